// The editor's indexed properties and buffer accessors.
#include <algorithm>
#include <cstring>

#include "core/EditorUpdateLock.h"
#include "core/TextReplace.h"
#include "core/VPErrors.h"
#include "editor/Vexapad.h"
#include "toolkit/rtl/Stream.h"

namespace vp {

namespace {

// The paragraph whose text (or paragraph end) holds offset Pos; Pos within the text.
Integer ParAtOffset(const TParagraphsList& Pars, Integer Pos) {
  // Binary search in which the answer stays within lo..hi. Mid is rounded up because the first
  // branch keeps mid itself: with lo 0 and hi 1, rounding down would give mid 0 again and the loop
  // would not end.
  Integer lo = 0;
  Integer hi = Pars.getCount() - 1;
  while (lo < hi) {
    const Integer mid = lo + (hi - lo + 1) / 2;
    if (Pars.getStartOffset(mid) <= Pos)
      lo = mid;
    else
      hi = mid - 1;
  }
  return lo;
}

// The caller owns the result, which has room for Len characters and a closing zero. The copy is
// skipped for Len 0, so Text may be null then.
std::unique_ptr<Char[]> ZeroTerminatedCopy(const Char* Text, Integer Len) {
  auto buf = std::make_unique<Char[]>(std::size_t(Len) + 1);
  if (Len > 0) std::memcpy(buf.get(), Text, std::size_t(Len) * sizeof(Char));
  buf[std::size_t(Len)] = 0;
  return buf;
}

}  // namespace

void TVexapad::CheckParIndex(Integer i) const {
  if (i < 0 || i >= fParagraphs->getCount()) RaiseListIndexError();
}

// A paragraph end takes two offsets of its own. With "ab" at offset 0, offsets 0 and 1 give the
// letters, 2 gives CR and 3 gives LF.
Char TVexapad::getChars(Integer Pos) {
  if (Pos < 0 || Pos >= getCharCount()) RaiseListIndexError();
  const Integer parNb = ParAtOffset(*fParagraphs, Pos);
  const ParInfo& par = *fParagraphs->getParPointers(parNb);
  const Integer off = Pos - fParagraphs->getStartOffset(parNb);
  const Integer len = GetParLength(par);
  if (off < len) return par.ParText[off];
  return off == len ? Char(13) : Char(10);
}

// A line number out of range gives an empty string, where the paragraph accessors raise an error.
// The line is looked up within its paragraph only after FormatUpToLine, and lineNb is then checked
// again against that paragraph's own lines.
UnicodeString TVexapad::getLinesArray(Integer i) {
  if (i < 0 || i >= fParagraphs->fVisibleLineCount) return {};
  const Integer parNb = FormatUpToLine(i);
  ParInfo* par = fParagraphs->getParPointers(parNb);
  TLinesList view;
  view.LLPar = par;
  const Integer lineNb = i - fParagraphs->getStartLine(parNb);
  if (lineNb < 0 || lineNb >= view.getCount()) return {};
  const LineInfo line = view.getItems(lineNb);
  const Integer len = GetParLength(*par);
  // Both ends are clamped so that 0 <= start <= stop <= len; the pointer range below can then
  // neither run backwards nor leave the text.
  const Integer start = std::clamp(line.Start, Integer(0), len);
  const Integer stop = std::clamp(line.Stop, start, len);
  if (par->ParText == nullptr) return {};
  return UnicodeString(par->ParText + start, par->ParText + stop);
}

// Null means that there is no such line; an existing empty line gives a buffer holding just the
// zero.
std::unique_ptr<Char[]> TVexapad::getLinesBuf(Integer i) {
  if (i < 0 || i >= fParagraphs->fVisibleLineCount) return nullptr;
  const UnicodeString line = getLinesArray(i);
  return ZeroTerminatedCopy(line.data(), Integer(line.size()));
}

std::unique_ptr<Char[]> TVexapad::getPargrphBuf(Integer i) {
  CheckParIndex(i);
  const ParInfo& par = *fParagraphs->getParPointers(i);
  return ZeroTerminatedCopy(par.ParText, GetParLength(par));
}

UnicodeString TVexapad::getParsArray(Integer i) {
  CheckParIndex(i);
  const ParInfo& par = *fParagraphs->getParPointers(i);
  const Integer len = GetParLength(par);
  if (len == 0 || par.ParText == nullptr) return {};
  return UnicodeString(par.ParText, par.ParText + len);
}

// Value travels as a zero-terminated string, so anything after an embedded zero is dropped.
void TVexapad::setParsArray(Integer i, const UnicodeString& Value) {
  setPargrphBuf(i, Value.c_str());
}

void TVexapad::setPargrphBuf(Integer i, const Char* Text) {
  if (i < 0) RaiseListIndexError();
  // The text is copied before anything changes, since Text may point into the very paragraph being
  // replaced, as a pointer from getParBuffers does. Null counts as empty text.
  const UnicodeString text = Text != nullptr ? UnicodeString(Text) : UnicodeString();
  // An index past the end makes the text grow: with 3 paragraphs and i = 5, three breaks are
  // appended and paragraph 5 is the new last one. The sum below is taken in 64 bits, with two
  // characters for each break.
  const Integer missing = std::max(i - fParagraphs->getCount() + 1, Integer(0));
  if (Int64(getCharCount()) + 2 * Int64(missing) + Int64(text.size()) > MaxInt) throw ETextTooLong();

  // A paragraph is written through the modification pipeline like any other change: the
  // navigators move with the text, and the end of the lock re-parses, formats and repaints.
  const Integer caretPar = fcp->getParNumber();
  // A caret inside the paragraph to be replaced goes to its start first, so the position saved
  // next stays valid whatever the length of the new text.
  if (caretPar == i) PlaceSelection(fParagraphs->getStartOffset(i), 0);
  Integer selStart = getSelStart();
  const Integer selLen = fSelLen;
  Integer oldLen = 0;
  UnderUpdateLock(*this, [&] {
    if (missing > 0) {
      UnicodeString breaks;
      breaks.reserve(std::size_t(missing) * 2);
      for (Integer k = 0; k < missing; ++k) breaks += u"\r\n";
      PlaceSelection(getCharCount(), 0);
      SetSelTextBuf(breaks.c_str());
    }
    // Looked up after the breaks are in, because paragraph i may not have existed before.
    const ParInfo& par = *fParagraphs->getParPointers(i);
    oldLen = GetParLength(par);
    PlaceSelection(fParagraphs->getStartOffset(i), oldLen);
    SetSelTextBuf(text.c_str());
  });
  // Text ahead of the caret's paragraph shifts the caret by the change in length: 10 characters
  // replaced by 4 move it back by 6.
  if (i < caretPar) selStart += Integer(text.size()) - oldLen;
  PlaceSelection(selStart, i == caretPar ? 0 : selLen);
}

// Unlike getChars, this accepts Pos equal to the character count, the caret's place after the last
// character.
Integer TVexapad::getPargrphNumber(Integer Pos) {
  if (Pos < 0 || Pos > getCharCount()) RaiseListIndexError();
  return ParAtOffset(*fParagraphs, Pos);
}

Integer TVexapad::getPargrphOffset(Integer i) {
  CheckParIndex(i);
  return fParagraphs->getStartOffset(i);
}

// Hands out the paragraph's own storage, not a copy: the caller must not free it.
const Char* TVexapad::getParBuffers(Integer i) {
  CheckParIndex(i);
  return fParagraphs->getParPointers(i)->ParText;
}

TColor TVexapad::getParagraphsBackground(Integer i) {
  CheckParIndex(i);
  return vpsGetParBackgnd(*fParagraphs->getParPointers(i));
}

void TVexapad::setParagraphsBackground(Integer i, TColor Value) {
  CheckParIndex(i);
  vpsSetParBackgnd(*fParagraphs->getParPointers(i), Value);
  RepaintParagraph(i);
}

TColor TVexapad::getParagraphsForeground(Integer i) {
  CheckParIndex(i);
  return vpsGetParForegnd(*fParagraphs->getParPointers(i));
}

void TVexapad::setParagraphsForeground(Integer i, TColor Value) {
  CheckParIndex(i);
  vpsSetParForegnd(*fParagraphs->getParPointers(i), Value);
  RepaintParagraph(i);
}

bool TVexapad::getParagraphsWrapable(Integer i) {
  CheckParIndex(i);
  return !fParagraphs->getParPointers(i)->ParState.contains(vppNoWrap);
}

void TVexapad::setParagraphsWrapable(Integer i, bool Value) {
  // The getter also checks the index, so this call has to come before the paragraph is fetched.
  if (getParagraphsWrapable(i) == Value) return;
  ParInfo& par = *fParagraphs->getParPointers(i);
  if (Value)
    par.ParState.exclude(vppNoWrap);
  else
    par.ParState.include(vppNoWrap);
  // Without word wrap the flag is just stored; there are no line breaks to work out again.
  if (!fLayout.WordWrap) return;
  par.ParState.exclude(vppFormatted);
  fParagraphs->ExtendMods(i, 0, i);
  // The paragraph waits to be formatted like any other.
  TParagraphsList& pars = *fParagraphs;
  // A range that is reversed or starts past the last paragraph counts as empty and is set to i
  // alone. Otherwise it is widened to take i in: 4..6 with i = 9 becomes 4..9.
  if (pars.fUpdateStopPar < pars.fUpdateStartPar || pars.fUpdateStartPar >= pars.getCount()) {
    pars.fUpdateStartPar = i;
    pars.fUpdateStopPar = i;
  } else {
    pars.fUpdateStartPar = std::min(pars.fUpdateStartPar, i);
    pars.fUpdateStopPar = std::max(pars.fUpdateStopPar, i);
  }
  if (fLockedCount == 0) EndModifications();
}

void TVexapad::setSelPar(Integer Value) {
  CheckParIndex(Value);
  PlaceSelection(fParagraphs->getStartOffset(Value), 0);
}

// Pos is the caret and Len, which may be negative, leads to the other end. PlaceSelection(10, -3)
// gives start 7, stop 10, fSelLen -3 and the caret on fSelStop. The navigators stay in order, and
// the sign of fSelLen tells on which side of the caret the other end lies. The sum is taken in 64
// bits and both ends are clamped to the text.
void TVexapad::PlaceSelection(Integer Pos, Integer Len) {
  RepaintSelection();  // the old band goes
  const Integer count = getCharCount();
  const Integer caret = std::clamp(Pos, Integer(0), count);
  const Integer other = Integer(std::clamp<Int64>(Int64(caret) + Len, 0, count));
  fSelStart->setPos(std::min(caret, other));
  fSelStop->setPos(std::max(caret, other));
  fcp = other >= caret ? fSelStart : fSelStop;
  fSelLen = other - caret;
  RepaintSelection();
  UpdateCaret();
}

// --- Copying text out ------------------------------------------------------------------------

namespace {
// Copies Count characters of the text from offset Start (paragraph ends as CR LF) to Out.
void CopyText(const TParagraphsList& Pars, Integer Start, Integer Count, Char* Out) {
  // Start may fall on the LF of a paragraph end, so off can begin at len + 1; the CR is skipped
  // then. With paragraphs "ab" and "c", Start 3 and Count 2 give LF and "c". Count may also run
  // out between CR and LF.
  Integer p = ParAtOffset(Pars, Start);
  Integer off = Start - Pars.getStartOffset(p);
  while (Count > 0 && p < Pars.getCount()) {
    const ParInfo& par = *Pars.getParPointers(p);
    const Integer len = GetParLength(par);
    if (off < len) {
      const Integer n = std::min(len - off, Count);
      std::memcpy(Out, par.ParText + off, std::size_t(n) * sizeof(Char));
      Out += n;
      Count -= n;
      off += n;
      continue;
    }
    if (off == len && Count > 0) {
      *Out++ = 13;
      --Count;
      ++off;
    }
    if (off == len + 1 && Count > 0) {
      *Out++ = 10;
      --Count;
    }
    ++p;
    off = 0;
  }
}
}  // namespace

// BufSize includes the closing zero and the result does not: ten characters into a buffer of 5
// copy 4 and return 4.
Integer TVexapad::GetTextBuf(Char* Buffer, Integer BufSize) {
  if (Buffer == nullptr || BufSize <= 0) return 0;
  const Integer n = std::min(getCharCount(), BufSize - 1);
  CopyText(*fParagraphs, 0, n, Buffer);
  Buffer[n] = 0;
  return n;
}

Integer TVexapad::GetSelTextBuf(Char* Buffer, Integer BufSize) {
  if (Buffer == nullptr || BufSize <= 0) return 0;
  const Integer start = fSelStart->getPos();
  const Integer n = std::min(fSelStop->getPos() - start, BufSize - 1);
  CopyText(*fParagraphs, start, n, Buffer);
  Buffer[n] = 0;
  return n;
}

// --- Edit actions ----------------------------------------------------------------------------

void TVexapad::ClearSelection() { setSelText(UnicodeString()); }

}  // namespace vp
