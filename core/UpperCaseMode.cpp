#include "core/UpperCaseMode.h"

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

}  // namespace vp
