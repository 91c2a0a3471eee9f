// Static styles kept in the text itself: single control characters that toggle one style bit
// for the text after them.
#pragma once

#include "toolkit/rtl/Set.h"
#include "toolkit/rtl/Types.h"

namespace vp {
using namespace tk;

// Bits 0-3 match the toolkit's font styles; highlight and the alternate font are the
// library's own.
enum TVexaFontStyle : Byte {
  vfsBold,
  vfsItalic,
  vfsUnderline,
  vfsStrikeOut,
  vfsHighlight,
  vfsAltFont,
};
using TVexaFontStyles = tk::Set<TVexaFontStyle, Byte>;

// The style-code characters; no other character toggles a style.
inline constexpr Char ItalicCode = 1;     // ^A
inline constexpr Char BoldCode = 2;       // ^B
inline constexpr Char HighlightCode = 3;  // ^C
inline constexpr Char AltFontCode = 4;    // ^D
inline constexpr Char UnderlineCode = 21; // ^U

// Bits of the extended style byte that AttrToExtFontStyles yields beyond TVexaFontStyles.
inline constexpr Byte WavyUnderlineBit = 0x80;

constexpr bool IsStyleCode(Char C) {
  return (C >= ItalicCode && C <= AltFontCode) || C == UnderlineCode;
}

// Flips the style bit of C in Style when C is a style code; false (Style unchanged) otherwise.
bool XORStyleCode(TVexaFontStyles& Style, Char C);

// S without its style-code characters, every other character kept in order.
UnicodeString StripCodes(const UnicodeString& S);

// The style byte drawn for text with static style StaticAttrib under the dynamic attribute
// whose DynStyle is DynAttrib (low byte counts). FontStyles are the styles of the control's
// font: outside a dynamic attribute a static code toggles them. Inside one, the attribute's
// bits rule; strike-out together with highlight means the special (wavy) underline, bit 7.
Byte AttrToExtFontStyles(TVexaFontStyles StaticAttrib, Word DynAttrib, TVexaFontStyles FontStyles);

}  // namespace vp
