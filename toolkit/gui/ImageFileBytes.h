// Shared by the image readers: the bytes of an image file, read whole and bounded.
#pragma once

#include <vector>

#include "toolkit/gui/Graphic.h"

namespace tk {

inline constexpr Int64 kMaxImageFileBytes = Int64(1) << 30;

// The rest of the stream; EInvalidGraphic when it is larger than any image we accept.
std::vector<Byte> ReadRemainingBytes(TStream* Stream);

}  // namespace tk
