// Upper-casing of UTF-16 code units, locale-independent and length-preserving: each code unit
// maps on its own, so a surrogate unit (and a character without a one-unit upper case, such as
// the sharp s) stays unchanged. Two flavours: ASCII only (a-z), and the full simple case mapping
// of the Basic Multilingual Plane. The full mapping is a table lookup, built on first use.
#pragma once

#include <cstddef>

#include "toolkit/rtl/Types.h"

namespace tk {

inline constexpr Char UpCaseAscii(Char C) { return C >= u'a' && C <= u'z' ? Char(C - 32) : C; }
Char UpCaseUnicode(Char C);

// In place, Len code units.
void UpperCaseAsciiBuff(Char* Text, std::size_t Len);
void UpperCaseUnicodeBuff(Char* Text, std::size_t Len);

// In place, up to the terminating zero; a null buffer is left alone.
void UpperCaseAsciiZ(PWideChar Text);
// The wide-string upper-casing the editor's "ANSI" matching asks of the system.
void CharUpperW(PWideChar Text);

// Whole strings: UpperCase maps ASCII letters only, AnsiUpperCase every letter.
UnicodeString UpperCase(const UnicodeString& S);
UnicodeString AnsiUpperCase(const UnicodeString& S);

// Comparisons ignoring letter case, by code unit after upper-casing (ASCII-only for the plain
// forms, full for the Ansi forms): negative, 0 or positive.
Integer CompareText(const UnicodeString& S1, const UnicodeString& S2);
Integer AnsiCompareText(const UnicodeString& S1, const UnicodeString& S2);
bool SameText(const UnicodeString& S1, const UnicodeString& S2);
bool AnsiSameText(const UnicodeString& S1, const UnicodeString& S2);
// Case-sensitive comparison by code unit.
Integer CompareStr(const UnicodeString& S1, const UnicodeString& S2);

}  // namespace tk
