// The attribute codes of one paragraph as the parsers read and write them: in place, by index,
// without a navigator per step. Also what makes a call of the engine safe to nest.
#pragma once

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "core/DynInfo.h"
#include "core/ParagraphAccess.h"
#include "core/UpperCaseMode.h"

namespace vp {

class TParagraphsList;
class TVexaNavigator;
class TEngineHost;

// Code i of a paragraph that has codes, as a value; its offset alone; a write of code i.
inline DynInfoRec CodeAt(const ParInfo& Par, Integer i) { return DynCodesOf(Par).Get(i); }
inline Integer CodeOffset(const ParInfo& Par, Integer i) {
  return DynCodesOf(Par).Offset(i);
}
inline void SetCode(ParInfo& Par, Integer i, const DynInfoRec& D) {
  OwnDynCodes(Par).Set(i, D);
}
// Code i read, changed by Edit and written back.
template <class F>
void EditCode(ParInfo& Par, Integer i, F&& Edit) {
  DynInfoRec d = CodeAt(Par, i);
  Edit(d);
  SetCode(Par, i, d);
}
// The paragraph's codes replaced by N codes (it gets its code slot when N > 0).
void SetCodes(ParInfo& Par, const DynInfoRec* Codes, Integer N);

// The first code from index From on whose offset lies beyond Offset (the code count if none).
Integer FirstCodeAfter(const ParInfo& Par, Integer Offset, Integer From = 0);
// The attribute in effect left of code DynNb: the code before it, or what the paragraph
// carries in.
DynInfoRec AttrBefore(const ParInfo& Par, Integer DynNb);
// The code that gives the attribute in effect left of code DynNb of paragraph ParNb, looking
// back through earlier paragraphs: its paragraph and index, or an empty place when no code lies
// before.
struct TCodePlace {
  ParInfo* Par = nullptr;
  Integer Index = -1;
  explicit operator bool() const { return Par != nullptr; }
  DynInfoRec Get() const { return CodeAt(*Par, Index); }
  void Set(const DynInfoRec& D) const { SetCode(*Par, Index, D); }
  template <class F>
  void Edit(F&& E) const {
    EditCode(*Par, Index, E);
  }
};
TCodePlace CodeInEffect(TParagraphsList& List, Integer ParNb, Integer DynNb);

// Keywords are applied after sections and are no part of them: the parsers see through keyword
// regions, and the codes restoring after them what they lay on, as they would have before the
// regions were laid. The index just past the last code before DynNb that is neither (0: what
// the paragraph carries in).
Integer BeneathKeywords(const ParInfo& Par, Integer DynNb);

// Whether two codes give the same attribute (wherever they stand and whatever keys they mark).
bool SameDynAttribute(const DynInfoRec& A, const DynInfoRec& B);

// Paragraph ParNb needs its lines laid out again: it loses vppFormatted and, when it had the
// flag, joins the paragraphs waiting for formatting, so that the drivers come back to it.
void MarkParUnformatted(TParagraphsList& List, Integer ParNb);

// Code D at index Index (the paragraph gets its extra record and codes of its own).
void InsertCode(ParInfo& Par, Integer Index, const DynInfoRec& D);
// Removes codes From..To-1.
void EraseCodes(ParInfo& Par, Integer From, Integer To);

// The codes of one paragraph copied out for a series of edits and stored back at once, so that
// the paragraph's array is resized once rather than once per code.
class TParCodes {
 public:
  void Load(ParInfo& APar, Integer AParNb);
  void Store() const;

  ParInfo* Par = nullptr;
  Integer ParNb = -1;
  std::vector<DynInfoRec> Codes;

  Integer Count() const { return Integer(Codes.size()); }
  // As the functions of the same names above, on the copy.
  Integer FirstAfter(Integer Offset, Integer From = 0) const;
  const DynInfoRec& AttrBefore(Integer Index) const;
  void Insert(Integer Index, const DynInfoRec& D);
  void Erase(Integer From, Integer To);
  bool AnyCollapsed(Integer From, Integer To) const;
};

// Walks the attribute in effect over increasing offsets of one paragraph: At(o) is the
// attribute of the last code at or before o, or the carried-in one before the first code.
class TCodeWalk {
 public:
  TCodeWalk(const ParInfo& Par, Integer FromOffset);
  const DynInfoRec& At(Integer Offset) {
    if (fNext < fCount && fCodes->Offset(fNext) <= Offset) {
      while (fNext + 1 < fCount && fCodes->Offset(fNext + 1) <= Offset) ++fNext;
      fAttr = fCodes->Get(fNext++);
    }
    return fAttr;
  }
  // Offset of the next code after the last one passed, or MaxInt.
  Integer NextOffset() const { return fNext < fCount ? fCodes->Offset(fNext) : MaxInt; }

 private:
  const TDynInfoArray* fCodes;
  Integer fCount;
  Integer fNext;
  DynInfoRec fAttr;
};

// The attribute a section of level Level interrupts: walking back from the attribute in effect
// left of code DynNb of paragraph ParNb until its level is below Level.
DynInfoRec EnclosingAttr(TParagraphsList& List, Integer ParNb, Integer DynNb, Integer Level);

// Whether a key translated to upper case can be compared with the text as it stands: none of
// its characters is the upper case of another character. Holds for ASCII characters other than
// letters under both built-in routines; an application's routine may map anything.
bool CaseNeutralKey(const UnicodeString& Key, TvpUpperCase Kind);

// The navigator operations of the same names, for the parsers' call sites.
void ForgetCodeIndex(TVexaNavigator* Nav);
void StandAt(TVexaNavigator* Nav, Integer ParNb, Integer Offset, bool RightOfCodes);

// Lays Code, the start of a section, at offset Pos of paragraph ParNb over its key of KeyLen
// characters. The key's characters belong to the section alone: a code at the key's start is
// replaced and the codes on the rest of the key go (collapsed sections among them expanded
// first).
void LaySectionStart(TEngineHost* Host, Integer ParNb, Integer Pos, Integer KeyLen,
                     const DynInfoRec& Code);

// Expands the collapsed sections that codes From..To-1 of paragraph ParNb belong to, before
// those codes are removed: hidden paragraphs must not lose what can show them again.
void ExpandCollapsedCodes(TEngineHost* Host, Integer ParNb, Integer From, Integer To);

// One call of the engine. Expanding a section takes the host's update lock; the outermost call
// holds it until the engine is done, so that the reformatting it triggers never runs in the
// middle of a parse. The engine checks its keyword and section indexes against the lists once
// per outermost call: a driver that parses paragraph by paragraph runs its loop as one call,
// and nothing may change the lists while it runs.
class TEngineCall {
 public:
  // Runs Body as one call. When the outermost call's body is done, the locks it took are
  // released: an error of the body passes on (errors of the releases are then dropped, one is
  // on its way already); otherwise every lock is released and the first error of the work
  // that follows passes on.
  template <class Body>
  static void Run(Body&& B) {
    enter();
    try {
      B();
    } catch (...) {
      leave(false);
      throw;
    }
    leave(true);
  }

  // Takes the update lock of Host until the outermost call ends.
  static void HoldUpdates(TEngineHost* Host);
  // Number of the outermost call running now (a new one each time): what the engine derives
  // from the lists stays valid within one call.
  static Cardinal Current();

 private:
  static void enter();
  static void leave(bool PassErrors);
};

// The index the engine built for a list, among those of the lists met last: a list is indexed
// again only when it changed, and looked at once per engine call. An Index has List,
// CheckedIn, Fits(List) and Build(List).
template <class Index, class List, std::size_t N>
Index& RecentIndex(std::array<std::unique_ptr<Index>, N>& Cache, const List& L) {
  if (Cache[0] && Cache[0]->List == &L && Cache[0]->CheckedIn == TEngineCall::Current())
    return *Cache[0];
  std::size_t i = 0;
  while (i < N && !(Cache[i] && Cache[i]->List == &L)) ++i;
  if (i == N) {
    i = N - 1;
    if (!Cache[i]) Cache[i] = std::make_unique<Index>();
    Cache[i]->List = nullptr;
  }
  std::rotate(Cache.begin(), Cache.begin() + std::ptrdiff_t(i), Cache.begin() + std::ptrdiff_t(i) + 1);
  Index& index = *Cache[0];
  if (!index.Fits(L)) index.Build(L);
  index.CheckedIn = TEngineCall::Current();
  return index;
}

}  // namespace vp
