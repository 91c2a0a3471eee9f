// Keyword application: occurrences of keywords in a stretch of one paragraph become attribute
// codes, one region per match. Also the pieces every parser of the highlighting engine shares:
// the kinds of attribute, the shared numbering of keywords and sections in KeyIndex, writing a
// region over a range, and the scratch navigators.
#pragma once

#include <vector>

#include "core/DynInfo.h"
#include "core/KeywordInfo.h"

namespace vp {
using namespace tk;

class TParagraphsList;
class TVexaNavigator;
class TEngineHost;
struct ParInfo;

// --- Kinds of attribute -------------------------------------------------------------------------

// Deepest nesting level: KeyIndex has an entry for levels 0..15.
inline constexpr Integer MaxDynLevel = DynKeyLevels - 1;
inline constexpr Byte DynParsedBits = DynStartBit | DynContentBit;

constexpr bool IsExtendedDyn(const DynInfoRec& D) { return (D.DynStyle & DynStartBit) != 0; }
// Made by a parser and opening nesting level Level (a level KeyIndex can name).
constexpr bool IsLevelDyn(const DynInfoRec& D) {
  return (D.DynStyle & DynParsedBits) == DynParsedBits && D.Level >= 0 && D.Level <= MaxDynLevel;
}
// What opened the level of a level attribute: a keyword (0 or more) or a section (below -1).
constexpr SmallInt LevelKey(const DynInfoRec& D) { return D.KeyIndex[D.Level]; }
constexpr bool IsKeywordRegion(const DynInfoRec& D) { return IsLevelDyn(D) && LevelKey(D) >= 0; }
// A keyword region of the list whose keys are numbered Base..Base+Count-1.
constexpr bool IsOwnKeywordRegion(const DynInfoRec& D, Integer Base, Integer Count) {
  return IsKeywordRegion(D) && LevelKey(D) >= Base && LevelKey(D) < Base + Count;
}
constexpr bool IsSectionDyn(const DynInfoRec& D) { return IsLevelDyn(D) && LevelKey(D) < -1; }
// An application's region (SetDynStyle): the parsers neither search inside it nor remove it.
constexpr bool IsUserRegion(const DynInfoRec& D) { return IsExtendedDyn(D) && D.Level == -1; }
// The level a new region opened inside D would get, minus one: -1 outside any level.
constexpr Integer LevelOf(const DynInfoRec& D) {
  return (D.DynStyle & DynParsedBits) == DynParsedBits ? D.Level : -1;
}

// --- Shared numbering of keywords and sections --------------------------------------------------
//
// The control's own keywords and sections come first, a highlighter's after them (its Base is
// the control's count). A keyword is its index, a section definition its index - 32768; -1
// names nothing. What does not fit its kind is not applied, never wrapped into the other kind.

inline constexpr Integer MaxKeywordKey = 32767;
inline constexpr Integer MaxSectionKey = 32766;

bool KeywordKeyIndex(Integer KeywordBase, Integer Keyword, SmallInt& Entry);
bool SectionKeyIndex(Integer SSBase, Integer Definition, SmallInt& Entry);
// The definition a section entry names (its low 15 bits).
constexpr Integer SectionOfKey(SmallInt Entry) { return Integer(Word(Entry) & 0x7FFF); }

// --- Writing regions ----------------------------------------------------------------------------

// Lays the attribute C over the text from A to B (in either order), as one region: C is
// inserted at the start and the attribute in effect before the region is restored at its end;
// codes inside the range are removed (collapsed sections among them are expanded first) and the
// paragraphs after the first carry C in. Extended false lays plain text. ExtendMods widens the
// store's modified range over the region. A stands right of the inserted code afterwards, B at
// the region's end with its code index recounted.
void SetDynStyleP(TParagraphsList* Paragraphs, TVexaNavigator* A, TVexaNavigator* B,
                  DynInfoRec C, bool Extended, bool ExtendMods);

// Writes one keyword match from A to B as a region with the attributes of Info, naming it
// KeyIndexEntry at its level. The region opens after the codes left of A (callers usually stand
// A right of the codes at the match start first). False, writing nothing, when the level in
// effect at A leaves no room for another level. A and B must belong to one editor.
bool WriteKeywordRegion(TVexaNavigator* A, TVexaNavigator* B, const TKeywordInfo& Info,
                        SmallInt KeyIndexEntry);

// --- Applying the editor's keywords -------------------------------------------------------------

// Applies the editor's highlighter and then its own keyword list to the stretch Start..Stop of
// one paragraph (both navigators of the same editor, Stop at or after Start). On return Stop
// lies at or after the end of every match applied; both stay in the paragraph with fresh code
// indexes, and the editor's navigators whose caches the new codes invalidate are reset.
void ApplyKeywordsListP(TVexaNavigator* Start, TVexaNavigator* Stop);

// --- Scratch navigators ---------------------------------------------------------------------
//
// Navigators made once without an editor and lent to one for the length of a call. They read
// its text but are not in its navigator list, so its edits do not move them. A lease nested in
// another (a highlighter hook calling back into the engine) takes navigators of its own.
class TScratchNavigators {
 public:
  TScratchNavigators(TEngineHost* Host, Integer Count);
  ~TScratchNavigators();
  TScratchNavigators(const TScratchNavigators&) = delete;
  TScratchNavigators& operator=(const TScratchNavigators&) = delete;

  static constexpr Integer MaxCount = 8;
  TVexaNavigator* operator[](Integer i) const { return fNavs[std::size_t(i)]; }

 private:
  TVexaNavigator* fNavs[MaxCount] = {};
  Integer fCount;
  std::size_t fFirst;
};

}  // namespace vp
