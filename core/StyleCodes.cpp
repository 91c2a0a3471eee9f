/*
 * Toggles style bits for control characters found in text, strips those characters out, and merges
 * static, font and dynamic styles into one drawn byte.
 */
#include "core/StyleCodes.h"

namespace vp {

bool XORStyleCode(TVexaFontStyles& Style, Char C) {
  TVexaFontStyle bit;
  switch (C) {
    case ItalicCode: bit = vfsItalic; break;
    case BoldCode: bit = vfsBold; break;
    case HighlightCode: bit = vfsHighlight; break;
    case AltFontCode: bit = vfsAltFont; break;
    case UnderlineCode: bit = vfsUnderline; break;
    default: return false;
  }
  Style = TVexaFontStyles::fromInt(Byte(Style.toInt() ^ TVexaFontStyles(bit).toInt()));
  return true;
}

UnicodeString StripCodes(const UnicodeString& S) {
  UnicodeString out(S.size(), u'\0');
  std::size_t n = 0;
  for (Char c : S)
    if (!IsStyleCode(c)) out[n++] = c;
  out.resize(n);
  return out;
}

Byte AttrToExtFontStyles(TVexaFontStyles StaticAttrib, Word DynAttrib, TVexaFontStyles FontStyles) {
  const Byte dyn = Byte(DynAttrib & 0xFF);
  if ((dyn & 0x80) == 0) return Byte(StaticAttrib.toInt() ^ FontStyles.toInt());
  // Bit 7 reaches the result only here, as the wavy mark, and bits 3 and 4 are dropped: 0x99 gives
  // 0x81, while 0x89 gives 0x09 below.
  if ((dyn & 0x18) == 0x18) return Byte(dyn & 0xA7);
  return Byte(dyn & 0x3F);
}

}  // namespace vp
