// The support unit: text store, highlighting engine and formatting.
#pragma once

#include "toolkit/Toolkit.h"

namespace vp {
using namespace tk;

// Informational product text; it also ends every integrity-check message.
extern const char* const VexapadVersion;
}  // namespace vp
