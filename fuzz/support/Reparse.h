// The library's replacement and re-parse steps (core/TextReplace.h, core/ParseDriver.h) under
// the names the fuzz targets use.
#pragma once

#include "core/ParseDriver.h"
#include "core/TextReplace.h"

namespace vpfuzz {
using namespace vp;

inline TPendingReparse Replace(TEngineHost& Host, Integer Pos, Integer Len,
                               const UnicodeString& Text) {
  return ReplaceText(Host, Pos, Len, Text);
}

inline void Reparse(TEngineHost& Host, TPendingReparse& R, Integer Visible, bool Locked = false) {
  ReparseReplaced(Host, R, Visible, Locked);
}

}  // namespace vpfuzz
