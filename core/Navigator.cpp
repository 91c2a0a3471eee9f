// The navigator's life cycle and its position caches.
#include "core/Navigator.h"

#include "core/NavigatorSupport.h"
#include "core/VPErrors.h"
#include "core/EngineHost.h"
#include "core/HighlightCodes.h"
#include "core/ParagraphsList.h"

namespace vp {

using namespace navigator_detail;

// A null owner leaves the navigator without a host, and pars() then raises. Otherwise it registers
// itself in the host's navigator list, which the destructor undoes.
TVexaNavigator::TVexaNavigator(TComponent* AVexapad) {
  if (AVexapad == nullptr) return;
  TEngineHost* host = AsEngineHost(AVexapad);
  if (host == nullptr) throw EVexapadError(SNotAVexapad);
  fHost = host;
  host->getINavigators()->Add(this);
}

TVexaNavigator::~TVexaNavigator() {
  if (fHost != nullptr) fHost->getINavigators()->Remove(this);
  fNavLines.reset();
  if (fOnFree) fOnFree(this);
}

// fHost is not copied. fPar is a borrowed pointer, so the copied caches make sense only between
// navigators on the same text.
void TVexaNavigator::Assign(const TVexaNavigator& Source) {
  fPos = Source.fPos;
  fPar = Source.fPar;
  fParNb = Source.fParNb;
  fParLine = Source.fParLine;
  fOffset = Source.fOffset;
  fDynNb = Source.fDynNb;
  if (fNavLines) fNavLines->LLPar = fPar;
}

// fPos is kept: the next ensurePar finds the paragraph again from it. A null fPar or a -1 index
// means "not known".
void TVexaNavigator::Invalidate() {
  fPar = nullptr;
  fParNb = -1;
  fOffset = -1;
  fDynNb = -1;
  fParLine = -1;
}

void TVexaNavigator::AttachScratch(TEngineHost* AHost) {
  Invalidate();
  fHost = AHost;
}

// AttachScratch sets fHost without registering, so fHost must be cleared here before destruction,
// or the destructor would ask the host to remove a navigator it never listed.
void TVexaNavigator::DetachScratch() {
  Invalidate();
  fHost = nullptr;
}

TParagraphsList& TVexaNavigator::pars() const {
  if (fHost == nullptr) throw EVexapadError(SInternalError);
  return *fHost->getIParList();
}

Integer TVexaNavigator::parLength() const { return GetParLength(*fPar); }

Integer TVexaNavigator::parStart() const { return pars().getStartOffset(fParNb); }

bool TVexaNavigator::wrapsLines() const { return !ParagraphsAreLines(fHost->getLayout()); }

void TVexaNavigator::StandAt(Integer ParNb, Integer Offset, bool RightOfCodes) {
  if (fPar == nullptr || fParNb != ParNb) setParNumber(ParNb);
  const ParInfo& par = *fPar;
  Offset = std::clamp(Offset, 0, GetParLength(par));
  if (fOffset != Offset) setParOffset(Offset);
  // Decides on which side of the codes standing exactly at Offset the navigator is. With codes at
  // 3, 5, 5 and 9 and Offset 5, fDynNb becomes 3 to the right of them and 1 to the left. It is set
  // last because setParNumber and setParOffset write fDynNb too.
  fDynNb = RightOfCodes ? FirstCodeAfter(par, Offset) : FirstCodeAfter(par, Offset - 1);
}

// Takes the caller's values unchecked; they must describe one and the same place. Only the
// paragraph's start is looked up, to derive fPos.
void TVexaNavigator::PlaceAt(ParInfo* Par, Integer ParNb, Integer Offset, Integer DynNb,
                             Integer Line) {
  fPar = Par;
  fParNb = ParNb;
  fOffset = Offset;
  fPos = pars().getStartOffset(ParNb) + Offset;
  fDynNb = DynNb;
  fParLine = Line;
  if (fNavLines) fNavLines->LLPar = Par;
}

void TVexaNavigator::selectPar(Integer ParNb) { selectPar(pars().getParPointers(ParNb), ParNb); }

// Switches the paragraph only. fOffset, fPos, fDynNb and fParLine still describe the old place
// until the caller sets them.
void TVexaNavigator::selectPar(ParInfo* Par, Integer ParNb) {
  fPar = Par;
  fParNb = ParNb;
  if (fNavLines) fNavLines->LLPar = fPar;
}

// Resolves fPos to a paragraph when none is cached, with fParNb as the search hint. The code and
// line indexes stay unknown until ensureDyn or ensureLine needs them, so moves that never ask for
// them cost no search.
void TVexaNavigator::ensurePar() {
  if (fPar != nullptr) return;
  TParagraphsList& list = pars();
  // A position outside the text stands at its nearer end: no lookup may yield an offset
  // outside its paragraph.
  fPos = std::clamp(fPos, 0, std::max(list.fTextLen, 0));
  const TParagraphsList::TParAt at = list.FindOffset(fPos, fParNb);
  selectPar(at.Par, at.Index);
  fOffset = fPos - at.StartOffset;
  fDynNb = -1;
  fParLine = -1;
}

void TVexaNavigator::ensureDyn() {
  ensurePar();
  if (fDynNb < 0) fDynNb = CodesBefore(*fPar, fOffset);
}

void TVexaNavigator::ensureLine() {
  ensurePar();
  if (fParLine < 0) fParLine = LineOfOffset(*fPar, fOffset);
}

void TVexaNavigator::placeInPar(Integer Offset, Integer DynNb, Integer Line) {
  fOffset = Offset;
  fPos = parStart() + Offset;
  fDynNb = DynNb;
  fParLine = Line;
}

void TVexaNavigator::placeAtLine(Integer ParNb, Integer Line) {
  selectPar(ParNb);
  Line = std::clamp(Line, 0, GetLineCount(*fPar) - 1);
  const LineInfo l = LineOf(*fPar, Line);
  // The line record already holds the code index at its start, so no search through the codes is
  // needed.
  placeInPar(l.Start, Integer(l.StartDynNb), Line);
}

void TVexaNavigator::placeAtLine(const TParagraphsList::TParAt& At, Integer Line) {
  selectPar(At.Par, At.Index);
  Line = std::clamp(Line, 0, GetLineCount(*fPar) - 1);
  const LineInfo l = LineOf(*fPar, Line);
  fOffset = l.Start;
  // Uses the start offset the lookup has already found, where the other overload asks the
  // paragraph list for it again.
  fPos = At.StartOffset + l.Start;
  fDynNb = Integer(l.StartDynNb);
  fParLine = Line;
}

// --- Position ------------------------------------------------------------------------------

// Whether Value lies in the cached paragraph: up to its end, or between its CR and LF, which
// the last paragraph has not.
bool TVexaNavigator::inCachedPar(Integer Value, Integer start) const {
  // With start 10 and length 5, the positions 10 to 15 match, and 16 as well if the text reaches
  // that far. Int64 keeps the sum from overflowing.
  const Int64 end = Int64(start) + parLength();
  return Value >= start &&
         (Value <= end || (Value == end + 1 && Value <= pars().fTextLen));
}

// A forward move within the cached paragraph advances the known indexes from their old values.
// Other moves forget both indexes, and the paragraph too if the new position lies outside it.
void TVexaNavigator::setPos(Integer Value) {
  const Integer start = fPar != nullptr ? parStart() : 0;
  if (fPar != nullptr && Value >= fPos) {
    if (inCachedPar(Value, start)) {
      // Forward inside the paragraph: the known indexes advance, nothing is looked up.
      fOffset = Value - start;
      if (fDynNb >= 0) fDynNb = CodesBefore(*fPar, fOffset, fDynNb);
      if (fParLine >= 0) fParLine = LineOfOffset(*fPar, fOffset, fParLine);
      fPos = Value;
      return;
    }
  }
  // A position outside the text stands at its nearer end at once, not at the next lookup.
  Value = fHost != nullptr ? std::clamp(Value, 0, std::max(pars().fTextLen, 0))
                            : std::max(Value, 0);
  fDynNb = -1;
  fParLine = -1;
  if (fPar != nullptr) {
    // Tested again because the first test covers forward moves only, and because clamping may have
    // brought Value back into this paragraph.
    if (inCachedPar(Value, start)) {
      fOffset = Value - start;
    } else {
      fPar = nullptr;  // fParNb stays as the next lookup's hint
      fOffset = -1;
    }
  }
  fPos = Value;
}

Integer TVexaNavigator::getParNumber() {
  ensurePar();
  return fParNb;
}

void TVexaNavigator::setParNumber(Integer Value) {
  selectPar(Value);
  // The start of a paragraph lies before its codes and on its first line, so both indexes are
  // known to be 0.
  placeInPar(0, 0, 0);
}

Integer TVexaNavigator::getParOffset() {
  ensurePar();
  return fOffset;
}

void TVexaNavigator::setParOffset(Integer Value) {
  ensurePar();
  const Integer a = std::clamp(Value, 0, parLength());
  // An index is recomputed only if it was known; otherwise it stays -1 for ensureDyn or ensureLine
  // to fill in.
  const Integer dyn = fDynNb >= 0 ? CodesBefore(*fPar, a) : -1;
  const Integer line = fParLine >= 0 ? LinesStartingBefore(*fPar, a) : -1;
  placeInPar(a, dyn, line);
}

Integer TVexaNavigator::getParLine() {
  ensureLine();
  return fParLine;
}

void TVexaNavigator::setParLine(Integer Value) {
  ensurePar();
  placeAtLine(fParNb, Value);
}

Integer TVexaNavigator::getCol() {
  ensureLine();
  return fOffset - LineOf(*fPar, fParLine).Start;
}

void TVexaNavigator::setCol(Integer Value) {
  ensureLine();
  const LineInfo l = LineOf(*fPar, fParLine);
  // On a line from 10 to 18, column 20 becomes 8, which is offset 18.
  const Integer c = std::clamp(Value, 0, l.Stop - l.Start);
  // Stays on this line even at its end, which is also the next line's start.
  placeInPar(l.Start + c, -1, fParLine);
}

bool TVexaNavigator::getIsVisible() {
  ensurePar();
  return !fPar->ParState.contains(vppHidden);
}

Integer TVexaNavigator::getTrueLineNumber() {
  // Without wrapping every paragraph is one line, so the paragraph number serves as the line
  // number.
  if (!wrapsLines()) return getParNumber();
  ensureLine();
  return pars().getStartLine(fParNb) + fParLine;
}

void TVexaNavigator::setTrueLineNumber(Integer Value) {
  TParagraphsList& list = pars();
  const Integer count = list.getCount();
  if (!wrapsLines()) {
    setParNumber(std::clamp(Value, 0, count - 1));
    return;
  }
  const Integer n = std::clamp(Value, 0, std::max(list.fTrueLineCount - 1, 0));
  const TParagraphsList::TParAt at = list.FindLine(n, fParNb);
  placeAtLine(at, n - at.StartLine);
}

Integer TVexaNavigator::getVisibleLineNumber() {
  ensureLine();
  const Integer start = pars().getStartLine(fParNb);
  // A hidden paragraph shows no lines of its own, so its inner line is not added.
  if (fPar->ParState.contains(vppHidden)) return start;
  return start + fParLine;
}

void TVexaNavigator::setVisibleLineNumber(Integer Value) {
  TParagraphsList& list = pars();
  const Integer count = list.getCount();
  Integer n = std::max(Value, 0);
  if (!wrapsLines()) {
    const Integer p = std::min(n, count - 1);
    const ParInfo par = list.getItems(p);
    if (!par.ParState.contains(vppHidden) && par.StartLine == p) {
      setParNumber(p);
      return;
    }
  }
  n = std::min(n, std::max(list.fVisibleLineCount - 1, 0));
  // The hidden paragraphs of a collapsed block share the start line of the next visible one,
  // so the last paragraph starting at or before n is visible.
  const TParagraphsList::TParAt at = list.FindLine(n, fParNb);
  placeAtLine(at, n - at.StartLine);
}

// --- Codes and records ---------------------------------------------------------------------

Integer TVexaNavigator::getDynNb() {
  ensureDyn();
  return fDynNb;
}

// Value n places the navigator just after the n-th code, at that code's offset, and 0 places it at
// the paragraph start before all codes. A value out of range is ignored rather than clamped.
void TVexaNavigator::setDynNb(Integer Value) {
  ensurePar();
  if (Value == 0) {
    const Integer line = fParLine >= 0 ? 0 : -1;
    placeInPar(0, 0, line);
    return;
  }
  if (Value < 0 || Value > GetDynCount(*fPar)) return;
  const Integer off = DynCodesOf(*fPar).Offset(Value - 1);
  const Integer line = fParLine >= 0 ? LineOfOffset(*fPar, off) : -1;
  placeInPar(off, Value, line);
}

ParInfo* TVexaNavigator::getPar() {
  ensurePar();
  return fPar;
}

DynInfoRec TVexaNavigator::getDynAttr() {
  ensureDyn();
  // With no code before the position, the attributes the paragraph starts with apply; otherwise
  // those of the nearest code before it, at index fDynNb - 1.
  if (fDynNb == 0) return *GetStartDynAttrib(*fPar);
  return DynCodesOf(*fPar).Get(fDynNb - 1);
}

Integer TVexaNavigator::getContext() {
  ensureDyn();
  const DynInfoRec& d =
      fDynNb == 0 ? *GetStartDynAttrib(*fPar) : DynCodesOf(*fPar).Value(fDynNb - 1);
  // The context counts only where a style is set.
  return d.DynStyle != 0 ? d.Context : 0;
}

// The navigator owns the one view it creates on first use. Moving to another paragraph re-points
// it, so a pointer obtained earlier does not stay with the old paragraph.
TLinesList* TVexaNavigator::getNavLines() {
  ensurePar();
  if (!fNavLines) fNavLines = std::make_unique<TLinesList>();
  fNavLines->LLPar = fPar;
  return fNavLines.get();
}

void InvalidateNavs(const TList<TVexaNavigator>& List, Integer FromPos, Integer ToPar) {
  for (TVexaNavigator* nav : List) {
    if (nav == nullptr) continue;
    const TVexaNavigator::TCache c = nav->getCache();
    // Navigators without a cached paragraph are skipped: ensurePar resets both indexes when it
    // looks the paragraph up.
    if (c.Par != nullptr && nav->getPos() >= FromPos && c.ParNb <= ToPar) nav->ForgetCodeAndLine();
  }
}

}  // namespace vp
