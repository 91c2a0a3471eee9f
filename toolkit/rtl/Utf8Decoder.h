// UTF-8 decoded piece by piece as the bytes arrive, straight into a caller's UTF-16 buffer:
// for loaders that must not hold the whole text twice. Each maximal ill-formed part of a
// sequence becomes one U+FFFD, as Unicode recommends, so a stray byte never swallows the text
// after it.
#pragma once

#include <cstddef>

#include "toolkit/rtl/Types.h"

namespace tk {

class TUtf8Decoder {
 public:
  // Decodes bytes In[0..InLen) into Out (room for OutRoom code units); returns the units
  // written and sets Used to the bytes consumed. A sequence cut off by the end of In is left
  // unconsumed unless Final says that no bytes follow (then it becomes U+FFFD). A character
  // beyond U+FFFF that finds room for one unit only writes its high surrogate; the low one
  // comes first on the next call.
  std::size_t Decode(const Byte* In, std::size_t InLen, Char* Out, std::size_t OutRoom,
                     bool Final, std::size_t& Used);

 private:
  Char fPendingLow = 0;
};

}  // namespace tk
