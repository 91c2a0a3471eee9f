/*
 * Searches and edits the attribute codes of paragraphs and places navigators among them. Codes are
 * searched by offset, so they must stay in offset order, and an index into them marks a gap: the
 * code just before it is in effect there, or the paragraph's starting attribute when there is
 * none. Edits go straight to the paragraph, or to a working copy that is loaded, changed and
 * stored back. Replacing collapsed codes expands them first, which holds the host's updates until
 * the outermost engine call leaves.
 */
#include "core/HighlightCodes.h"

#include <algorithm>
#include <exception>
#include <vector>

#include "core/KeywordApply.h"
#include "core/Navigator.h"
#include "core/ParagraphsList.h"
#include "core/EngineHost.h"

namespace vp {

// Codes before index From are not examined, so the caller must know that they lie at or before
// Offset. A From at or past the end comes back unchanged.
Integer FirstCodeAfter(const ParInfo& Par, Integer Offset, Integer From) {
  const Integer n = GetDynCount(Par);
  if (From >= n) return std::max(From, n);
  return DynCodesOf(Par).UpperBound(Offset, From);
}

DynInfoRec AttrBefore(const ParInfo& Par, Integer DynNb) {
  return DynNb > 0 ? CodeAt(Par, DynNb - 1) : *GetStartDynAttrib(Par);
}

// Steps back over keyword regions and the codes that restore the attribute after them, until the
// code before the index is neither. With a section code, a region and its restoring code, index 3
// becomes 1, the gap right after the section code.
Integer BeneathKeywords(const ParInfo& Par, Integer DynNb) {
  for (;;) {
    while (DynNb > 0 && IsKeywordRegion(CodeAt(Par, DynNb - 1))) --DynNb;
    if (DynNb < 2 || !IsKeywordRegion(CodeAt(Par, DynNb - 2))) return DynNb;
    // Code DynNb - 1 restores what was in effect before the regions it follows when it gives
    // the same attribute with the rest of the same start key; else something began under them
    // (the section, say, ended and started anew).
    Integer below = DynNb - 2;
    while (below > 0 && IsKeywordRegion(CodeAt(Par, below - 1))) --below;
    const DynInfoRec restore = CodeAt(Par, DynNb - 1);
    const DynInfoRec before = AttrBefore(Par, below);
    // The part of the start key still ahead at the restoring code: a key of 8 begun at offset 10
    // leaves 4 at offset 14, and 0 from 18 on. With nothing below in this paragraph no key can be
    // running, so 0 is required.
    const Integer rest =
        below > 0 ? std::max(0, before.DynOffset + before.StartKlen - restore.DynOffset) : 0;
    if (!SameDynAttribute(restore, before) || restore.StartKlen != rest) return DynNb;
    DynNb = below;
  }
}

// DynNb limits the search in ParNb only; earlier paragraphs are searched from their last code. An
// empty place means that no code precedes the position in the whole list.
TCodePlace CodeInEffect(TParagraphsList& List, Integer ParNb, Integer DynNb) {
  for (Integer p = ParNb; p >= 0; --p) {
    ParInfo& par = *List.getParPointers(p);
    const Integer k = p == ParNb ? DynNb : GetDynCount(par);
    if (k > 0) return {&par, k - 1};
  }
  return {};
}

// Whether two codes give the same attribute (wherever they stand and whatever keys they mark).
bool SameDynAttribute(const DynInfoRec& A, const DynInfoRec& B) {
  if (A.DynStyle != B.DynStyle) return false;
  // Without the start bit the style alone decides, and the remaining fields may differ.
  if (!(A.DynStyle & DynStartBit)) return true;
  if (A.Level != B.Level || A.CollpsLevel != B.CollpsLevel || !(A.CollpsState == B.CollpsState) ||
      A.Backgnd != B.Backgnd || A.Foregnd != B.Foregnd || A.Context != B.Context ||
      A.Cursor != B.Cursor)
    return false;
  // Only the key entries for levels 0 to Level are compared, capped at the array's size; a
  // negative level has none to compare.
  const Integer top = std::min<Integer>(A.Level, (DynKeyLevels - 1));
  return top < 0 || std::equal(A.KeyIndex, A.KeyIndex + top + 1, B.KeyIndex);
}

void MarkParUnformatted(TParagraphsList& List, Integer ParNb) {
  ParInfo& par = *List.getParPointers(ParNb);
  if (!par.ParState.contains(vppFormatted)) return;
  par.ParState -= vppFormatted;
  // A load leaves the stop one past the last paragraph.
  if (List.fUpdateStartPar > std::min(List.fUpdateStopPar, List.getCount() - 1)) {
    // The pending range is empty, so it restarts at this paragraph instead of being widened. With
    // 10 paragraphs and both bounds at 10, marking paragraph 4 gives 4..4; widening would give
    // 4..10, past the end.
    List.fUpdateStartPar = ParNb;
    List.fUpdateStopPar = ParNb;
  } else {
    List.fUpdateStartPar = std::min(List.fUpdateStartPar, ParNb);
    List.fUpdateStopPar = std::max(List.fUpdateStopPar, ParNb);
  }
}

void InsertCode(ParInfo& Par, Integer Index, const DynInfoRec& D) {
  OwnDynCodes(Par).Insert(Index, D);
}

void EraseCodes(ParInfo& Par, Integer From, Integer To) {
  if (To <= From) return;
  OwnDynCodes(Par).Erase(From, To);
}

void SetCodes(ParInfo& Par, const DynInfoRec* Codes, Integer N) {
  // A paragraph without a code slot that is to receive no codes is left as it is.
  if (N <= 0 && Par.CodeSlot == 0) return;
  OwnDynCodes(Par).Assign(Codes, N);
}

// Copies the codes and remembers the paragraph, which must stay at the same address until Store.
// Changes made here reach the paragraph only through Store.
void TParCodes::Load(ParInfo& APar, Integer AParNb) {
  Par = &APar;
  ParNb = AParNb;
  Codes.clear();
  if (GetDynCount(APar) > 0) DynCodesOf(APar).AppendTo(Codes, 0, GetDynCount(APar));
}

void TParCodes::Store() const { SetCodes(*Par, Codes.data(), Count()); }

Integer TParCodes::FirstAfter(Integer Offset, Integer From) const {
  if (From >= Count()) return std::max(From, Count());
  return Integer(std::upper_bound(Codes.begin() + From, Codes.end(), Offset,
                                  [](Integer off, const DynInfoRec& d) { return off < d.DynOffset; }) -
                 Codes.begin());
}

const DynInfoRec& TParCodes::AttrBefore(Integer Index) const {
  return Index > 0 ? Codes[std::size_t(Index - 1)] : *GetStartDynAttrib(*Par);
}

void TParCodes::Insert(Integer Index, const DynInfoRec& D) {
  Codes.insert(Codes.begin() + Index, D);
}

void TParCodes::Erase(Integer From, Integer To) {
  if (To > From) Codes.erase(Codes.begin() + From, Codes.begin() + To);
}

bool TParCodes::AnyCollapsed(Integer From, Integer To) const {
  return std::any_of(Codes.begin() + From, Codes.begin() + To,
                     [](const DynInfoRec& d) { return d.CollpsState.contains(vpdCollapsed); });
}

// Starts after the codes at or before FromOffset, with the attribute of the last of them, or the
// paragraph's starting attribute when there are none.
TCodeWalk::TCodeWalk(const ParInfo& Par, Integer FromOffset)
    : fCodes(&DynCodesOf(Par)),
      fCount(GetDynCount(Par)),
      fNext(0),
      fAttr(*GetStartDynAttrib(Par)) {
  fNext = FirstCodeAfter(Par, FromOffset);
  if (fNext > 0) fAttr = fCodes->Get(fNext - 1);
}

void ExpandCollapsedCodes(TEngineHost* Host, Integer ParNb, Integer From, Integer To) {
  if (Host == nullptr) return;
  TParagraphsList& list = *Host->getIParList();
  for (Integer i = From; i < To; ++i) {
    if (!CodeAt(*list.getParPointers(ParNb), i).CollpsState.contains(vpdCollapsed)) continue;
    TEngineCall::HoldUpdates(Host);
    TVexaNavigator nav;
    nav.AttachScratch(Host);
    nav.setParNumber(ParNb);
    // Index i + 1 puts the navigator just after code i, which makes the collapsed code the one in
    // effect.
    nav.setDynNb(i + 1);
    nav.ExpandAllLevels();
    nav.DetachScratch();
  }
}

// Leaves Code as the single code from Pos to Pos + KeyLen, both ends included: with Pos 5 and
// KeyLen 3, the old codes at offsets 5 to 8 go. Collapsed ones are expanded before that, while
// their codes still exist.
void LaySectionStart(TEngineHost* Host, Integer ParNb, Integer Pos, Integer KeyLen,
                     const DynInfoRec& Code) {
  ParInfo& par = *Host->getIParList()->getParPointers(ParNb);
  const Integer first = FirstCodeAfter(par, Pos - 1);
  const Integer last = FirstCodeAfter(par, Pos + KeyLen, first);
  ExpandCollapsedCodes(Host, ParNb, first, last);
  if (first < last && CodeOffset(par, first) == Pos) {
    SetCode(par, first, Code);
    EraseCodes(par, first + 1, last);
  } else {
    EraseCodes(par, first, last);
    InsertCode(par, first, Code);
  }
}

void ForgetCodeIndex(TVexaNavigator* Nav) { Nav->ForgetCodeIndex(); }

void StandAt(TVexaNavigator* Nav, Integer ParNb, Integer Offset, bool RightOfCodes) {
  // The parsers place navigators at every step and never ask for their display line: it is
  // left to be found when asked.
  TEngineHost* host = Nav->getHost();
  if (host == nullptr) return Nav->StandAt(ParNb, Offset, RightOfCodes);
  TParagraphsList& pars = *host->getIParList();
  ParInfo* par = pars.getParPointers(ParNb);
  Offset = std::clamp(Offset, 0, GetParLength(*par));
  // Searching from Offset - 1 stops before the codes at Offset itself, which leaves the navigator
  // to their left.
  Nav->PlaceAt(par, ParNb, Offset, FirstCodeAfter(*par, RightOfCodes ? Offset : Offset - 1),
               -1);
}

namespace {

// Depth counts nested calls, Call numbers the outermost ones, and Held lists the hosts whose
// updates wait for the outermost call to end.
struct TEngineState {
  Integer Depth = 0;
  Cardinal Call = 0;
  std::vector<TEngineHost*> Held;
};

// The engine runs on the thread of the hosts' windows only, as their scratch navigators do.
constinit TEngineState gEngine;

}  // namespace

void TEngineCall::enter() {
  // 0 never numbers a call: it stands for "not checked yet".
  if (gEngine.Depth++ == 0 && ++gEngine.Call == 0) gEngine.Call = 1;
}

Cardinal TEngineCall::Current() { return gEngine.Call; }

void TEngineCall::leave(bool PassErrors) {
  if (--gEngine.Depth > 0 || gEngine.Held.empty()) return;
  std::vector<TEngineHost*> held;
  // The list is emptied before any host is released, so an engine call made during EndUpdate
  // starts its own list and does not release these hosts again.
  held.swap(gEngine.Held);
  std::exception_ptr failure;
  for (TEngineHost* host : held) {
    try {
      host->EndUpdate();
    } catch (...) {
      // One host's failure must not leave the others locked, so the loop goes on; the first error
      // is kept and passed on only if PassErrors allows it.
      if (!failure) failure = std::current_exception();
    }
  }
  if (failure && PassErrors) std::rethrow_exception(failure);
}

void TEngineCall::HoldUpdates(TEngineHost* Host) {
  if (gEngine.Depth == 0) return;  // no call to hold it for: the caller's own lock serves
  // One BeginUpdate per host, because leave calls EndUpdate once for each entry.
  if (std::find(gEngine.Held.begin(), gEngine.Held.end(), Host) != gEngine.Held.end()) return;
  Host->BeginUpdate();
  gEngine.Held.push_back(Host);
}

// Walks back from the given index, through earlier paragraphs if needed, to the nearest code whose
// level is below Level. At paragraph 0 the starting attribute is returned whatever its level.
DynInfoRec EnclosingAttr(TParagraphsList& List, Integer ParNb, Integer DynNb, Integer Level) {
  Integer p = ParNb;
  Integer k = DynNb;
  for (;;) {
    const ParInfo& par = *List.getParPointers(p);
    for (; k > 0; --k) {
      const DynInfoRec& d = CodeAt(par, k - 1);
      if (LevelOf(d) < Level) return d;
    }
    const DynInfoRec& carried = *GetStartDynAttrib(par);
    // A carried attribute of low enough level ends the search without visiting the paragraph it
    // came from.
    if (LevelOf(carried) < Level || p == 0) return carried;
    --p;
    k = GetDynCount(*List.getParPointers(p));
  }
}

// True when the key holds nothing but ASCII characters other than letters, such as digits and
// punctuation. User-defined case conversion could change even those, so it rules out every key.
bool CaseNeutralKey(const UnicodeString& Key, TvpUpperCase Kind) {
  if (Kind == vpuUserDefined) return false;
  return std::all_of(Key.begin(), Key.end(), [](Char c) {
    return c < 128 && !(c >= u'A' && c <= u'Z') && !(c >= u'a' && c <= u'z');
  });
}

}  // namespace vp
