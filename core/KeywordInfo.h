// The attributes a keyword or a section definition gives the text it matches.
#pragma once

#include "core/StyleCodes.h"
#include "toolkit/rtl/Set.h"
#include "toolkit/rtl/Types.h"

namespace vp {
using namespace tk;

enum TWordOption : Byte { woMatchCase, woWholeWordsOnly, woFirstParWord, woFirstNonBlank, woStartPar };
using TWordOptions = Set<TWordOption, Byte>;

struct TKeywordInfo {
  TWordOptions Options;
  TVexaFontStyles Style;      // given to matched text
  Integer ContextNumber = 0;  // 0: the control's own matcher leaves the keyword alone
  TCursor Cursor = 0;         // 0: the default cursor
  TColor Backgnd = 0;         // 0x1FFFFFFF (or -1): no colour of its own
  TColor Foregnd = 0;

  bool operator==(const TKeywordInfo&) const = default;
};
using pKeyInfo = TKeywordInfo*;

}  // namespace vp
