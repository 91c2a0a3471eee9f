/*
 * Picks the upper-casing routine for a mode and applies it to a terminated string or to a counted
 * buffer that may hold NULs.
 */
#include "core/UpperCaseMode.h"

#include <algorithm>

#include "core/TextUtils.h"
#include "toolkit/rtl/UpperCase.h"

namespace vp {

TvpUpperCaseProc UserUpperCaseProc = nullptr;

TvpUpperCaseProc GetUpperCaseProc(TvpUpperCase Kind) {
  switch (Kind) {
    case vpuAnsi:
      return &vpCharUpper;
    case vpuUserDefined:
      if (UserUpperCaseProc != nullptr) return UserUpperCaseProc;
      break;
    case vpuAscii:
      break;
  }
  return &UpperCaseAsciiZ;
}

void UpperCaseInPlace(TvpUpperCase Kind, UnicodeString& S) {
  if (!S.empty()) GetUpperCaseProc(Kind)(S.data());
}

void UpperCaseBuffer(TvpUpperCase Kind, Char* Text, Integer Len) {
  if (Kind == vpuAscii) return UpperCaseAsciiBuff(Text, std::size_t(Len));
  if (Kind == vpuAnsi) return UpperCaseUnicodeBuff(Text, std::size_t(Len));
  // The user's routine stops at a NUL: hand it one NUL-free run at a time.
  const TvpUpperCaseProc proc = GetUpperCaseProc(Kind);
  // The routine works on a copy because Text need not have a NUL at Len. For "ab", NUL, "cd" the
  // runs are 0..2 and 3..5, and the NUL is stepped over by j + 1.
  UnicodeString run;
  for (Integer i = 0; i < Len;) {
    Integer j = i;
    while (j < Len && Text[j] != 0) ++j;
    if (j > i) {
      run.assign(Text + i, Text + j);
      proc(run.data());
      std::copy(run.begin(), run.end(), Text + i);
    }
    i = j + 1;
  }
}

}  // namespace vp
