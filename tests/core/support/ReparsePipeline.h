// A text change as the editor's text-change pipeline makes it, reduced to what highlighting
// sees: the library's replacement and re-parse steps (core/TextReplace.h) under the names the
// tests use.
#pragma once

#include "core/TextReplace.h"

namespace vptest {
using namespace vp;

inline TPendingReparse Replace(TEngineHost& Host, Integer Pos, Integer Len,
                               const UnicodeString& Text) {
  return ReplaceText(Host, Pos, Len, Text);
}

inline void Reparse(TEngineHost& Host, TPendingReparse& R, Integer Visible, bool Locked = false) {
  ReparseReplaced(Host, R, Visible, Locked);
}

using vp::ReplaceAndReparse;

}  // namespace vptest
