#include "core/HighlightCodes.h"

#include <algorithm>
#include <exception>
#include <vector>

#include "core/Navigator.h"
#include "core/ParagraphsList.h"
#include "editor/Vexapad.h"

namespace vp {

Integer FirstCodeAfter(const ParInfo& Par, Integer Offset, Integer From) {
  const Integer n = GetDynCount(Par);
  if (From >= n) return std::max(From, n);
  const DynInfoRec* codes = Par.ParExtra->DynCodes.data();
  return Integer(std::upper_bound(codes + From, codes + n, Offset,
                                  [](Integer off, const DynInfoRec& d) { return off < d.DynOffset; }) -
                 codes);
}

const DynInfoRec& AttrBefore(const ParInfo& Par, Integer DynNb) {
  return DynNb > 0 ? CodeAt(Par, DynNb - 1) : *GetStartDynAttrib(Par);
}

DynInfoRec* CodeInEffect(TParagraphsList& List, Integer ParNb, Integer DynNb) {
  for (Integer p = ParNb; p >= 0; --p) {
    ParInfo& par = *List.getParPointers(p);
    const Integer k = p == ParNb ? DynNb : GetDynCount(par);
    if (k > 0) return &CodeRef(par, k - 1);
  }
  return nullptr;
}

// Whether two codes give the same attribute (wherever they stand and whatever keys they mark).
bool SameDynAttribute(const DynInfoRec& A, const DynInfoRec& B) {
  if (A.DynStyle != B.DynStyle) return false;
  if (!(A.DynStyle & DynStartBit)) return true;
  if (A.Level != B.Level || A.CollpsLevel != B.CollpsLevel || !(A.CollpsState == B.CollpsState) ||
      A.Backgnd != B.Backgnd || A.Foregnd != B.Foregnd || A.Context != B.Context ||
      A.Cursor != B.Cursor)
    return false;
  const Integer top = std::min<Integer>(A.Level, (DynKeyLevels - 1));
  return top < 0 || std::equal(A.KeyIndex, A.KeyIndex + top + 1, B.KeyIndex);
}

void MarkParUnformatted(TParagraphsList& List, Integer ParNb) {
  ParInfo& par = *List.getParPointers(ParNb);
  if (!par.ParState.contains(vppFormatted)) return;
  par.ParState -= vppFormatted;
  // A load leaves the stop one past the last paragraph.
  if (List.fUpdateStartPar > std::min(List.fUpdateStopPar, List.getCount() - 1)) {
    List.fUpdateStartPar = ParNb;
    List.fUpdateStopPar = ParNb;
  } else {
    List.fUpdateStartPar = std::min(List.fUpdateStartPar, ParNb);
    List.fUpdateStopPar = std::max(List.fUpdateStopPar, ParNb);
  }
}

namespace {

// Resizes the paragraph's codes to N; an array made for the first code gets room for a few,
// since a paragraph that gets one code mostly gets more (shrinking keeps the room).
void resizeCodes(ParInfo& Par, Integer N) {
  constexpr Integer FirstRoom = 4;
  if (GetDynCount(Par) == 0 && N > 0 && N < FirstRoom) SetDynCount(Par, FirstRoom);
  SetDynCount(Par, N);
}

}  // namespace

void InsertCode(ParInfo& Par, Integer Index, const DynInfoRec& D) {
  const DynInfoRec code = D;  // D may live in the array that grows
  const Integer n = GetDynCount(Par);
  resizeCodes(Par, n + 1);
  TDynInfoArray& codes = Par.ParExtra->DynCodes;
  std::copy_backward(codes.begin() + Index, codes.begin() + n, codes.begin() + n + 1);
  codes[Index] = code;
}

void EraseCodes(ParInfo& Par, Integer From, Integer To) {
  if (To <= From) return;
  const Integer n = GetDynCount(Par);
  SetDynCount(Par, n);  // own the codes before moving them
  TDynInfoArray& codes = Par.ParExtra->DynCodes;
  std::copy(codes.begin() + To, codes.begin() + n, codes.begin() + From);
  SetDynCount(Par, n - (To - From));
}

void TParCodes::Load(ParInfo& APar, Integer AParNb) {
  Par = &APar;
  ParNb = AParNb;
  const Integer n = GetDynCount(APar);
  Codes.assign(n > 0 ? APar.ParExtra->DynCodes.begin() : nullptr,
               n > 0 ? APar.ParExtra->DynCodes.end() : nullptr);
}

void TParCodes::Store() const {
  resizeCodes(*Par, Count());
  if (!Codes.empty()) std::copy(Codes.begin(), Codes.end(), Par->ParExtra->DynCodes.begin());
}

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

TCodeWalk::TCodeWalk(const ParInfo& Par, Integer FromOffset)
    : fCodes(HasExtra(Par) ? Par.ParExtra->DynCodes.data() : nullptr),
      fCount(GetDynCount(Par)),
      fNext(0),
      fAttr(GetStartDynAttrib(Par)) {
  fNext = FirstCodeAfter(Par, FromOffset);
  if (fNext > 0) fAttr = &fCodes[fNext - 1];
}

void ForgetCodeIndex(TVexaNavigator* Nav) { Nav->fDynNb = -1; }

void StandAt(TVexaNavigator* Nav, Integer ParNb, Integer Offset, bool RightOfCodes) {
  if (Nav->fPar == nullptr || Nav->fParNb != ParNb) Nav->setParNumber(ParNb);
  const ParInfo& par = *Nav->fPar;
  Offset = std::clamp(Offset, 0, GetParLength(par));
  if (Nav->fOffset != Offset) {
    Nav->setParOffset(Offset);
  }
  Nav->fDynNb = RightOfCodes ? FirstCodeAfter(par, Offset) : FirstCodeAfter(par, Offset - 1);
}

void ExpandCollapsedCodes(TVexapad* Vpad, Integer ParNb, Integer From, Integer To) {
  if (Vpad == nullptr) return;
  TParagraphsList& list = *Vpad->getIParList();
  for (Integer i = From; i < To; ++i) {
    if (!CodeAt(*list.getParPointers(ParNb), i).CollpsState.contains(vpdCollapsed)) continue;
    TEngineCall::HoldUpdates(Vpad);
    TVexaNavigator nav;
    nav.AttachScratch(Vpad);
    nav.setParNumber(ParNb);
    nav.setDynNb(i + 1);
    nav.ExpandAllLevels();
    nav.DetachScratch();
  }
}

namespace {

struct TEngineState {
  Integer Depth = 0;
  Cardinal Call = 0;
  std::vector<TVexapad*> Held;
};

// The engine runs on the thread of the editors' windows only, as their scratch navigators do.
constinit TEngineState gEngine;

TEngineState& engineState() { return gEngine; }

}  // namespace

TEngineCall::TEngineCall(TVexapad*) {
  TEngineState& s = engineState();
  // 0 never numbers a call: it stands for "not checked yet".
  if (s.Depth++ == 0 && ++s.Call == 0) s.Call = 1;
}

Cardinal TEngineCall::Current() { return engineState().Call; }

TEngineCall::~TEngineCall() noexcept(false) {
  TEngineState& s = engineState();
  if (--s.Depth > 0 || s.Held.empty()) return;
  std::vector<TVexapad*> held;
  held.swap(s.Held);
  // Every lock is released; the first error of the work that follows is passed on, unless an
  // error already is on its way out.
  std::exception_ptr failure;
  for (TVexapad* vpad : held) {
    try {
      vpad->EndUpdate();
    } catch (...) {
      if (!failure) failure = std::current_exception();
    }
  }
  if (failure && std::uncaught_exceptions() == 0) std::rethrow_exception(failure);
}

void TEngineCall::HoldUpdates(TVexapad* Vpad) {
  TEngineState& s = engineState();
  if (std::find(s.Held.begin(), s.Held.end(), Vpad) != s.Held.end()) return;
  Vpad->BeginUpdate();
  s.Held.push_back(Vpad);
}

}  // namespace vp
