// The attributes a keyword or a section definition gives the text it matches.
#pragma once

#include "toolkit/rtl/Set.h"
#include "toolkit/rtl/Types.h"

namespace vp {
using namespace tk;

enum TWordOption : Byte { woMatchCase, woWholeWordsOnly, woFirstParWord, woFirstNonBlank, woStartPar };
using TWordOptions = Set<TWordOption, Byte>;

// The style byte given to matched text, in the layout of the style codes: bit 0 bold, 1 italic,
// 2 underline, 3 strike-out, 4 highlight, 5 alternate font.
enum TKeywordStyle : Byte { ksBold, ksItalic, ksUnderline, ksStrikeOut, ksHighlight, ksAltFont };
using TKeywordStyles = Set<TKeywordStyle, Byte>;

struct TKeywordInfo {
  TWordOptions Options;
  TKeywordStyles Style;
  Integer ContextNumber = 0;  // 0: the control's own matcher leaves the keyword alone
  TCursor Cursor = 0;         // 0: the default cursor
  TColor Backgnd = 0;         // 0x1FFFFFFF (or -1): no colour of its own
  TColor Foregnd = 0;
};
using pKeyInfo = TKeywordInfo*;

}  // namespace vp
