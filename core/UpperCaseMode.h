// The upper-casing used for case-insensitive matching of keywords and section keys, chosen per
// list and per control.
#pragma once

#include "toolkit/rtl/Types.h"

namespace vp {
using namespace tk;

enum TvpUpperCase : Byte { vpuAscii, vpuAnsi, vpuUserDefined };

// Upper-cases a zero-terminated buffer in place; it must keep the buffer's length.
using TvpUpperCaseProc = void (*)(PWideChar Buffer);

// The application's routine for vpuUserDefined; while it is unassigned (null) the ASCII
// routine serves.
extern TvpUpperCaseProc UserUpperCaseProc;

// The routine of Kind: ASCII letters only, the system's wide upper-casing, or the user's.
TvpUpperCaseProc GetUpperCaseProc(TvpUpperCase Kind);

// Upper-cases S in place with the routine of Kind.
void UpperCaseInPlace(TvpUpperCase Kind, UnicodeString& S);

}  // namespace vp

namespace vp {
// Upper-cases Len characters of Text in place with the routine of Kind; NULs stay and do not
// end the text.
void UpperCaseBuffer(TvpUpperCase Kind, Char* Text, Integer Len);
}  // namespace vp
