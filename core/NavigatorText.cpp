// Reading characters through a navigator, and moving it by words.
#include <cstring>

#include "core/Navigator.h"
#include "core/NavigatorSupport.h"
#include "core/TextUtils.h"
#include "core/EngineHost.h"

namespace vp {

using namespace navigator_detail;

namespace {
}  // namespace

Char TVexaNavigator::getText() {
  ensurePar();
  const Integer len = parLength();
  if (fOffset < len) return fPar->ParText[fOffset];
  return fOffset == len ? CR : LF;
}

Byte TVexaNavigator::getAnsiText() { return vpChar(getText()); }

UnicodeString TVexaNavigator::getLine() {
  ensureLine();
  const LineInfo l = LineOf(*fPar, fParLine);
  if (fPar->ParText == nullptr || l.Stop <= l.Start) return {};
  return UnicodeString(fPar->ParText + l.Start, std::size_t(l.Stop - l.Start));
}

// Scans right to the word's end, then left from there, so a position just behind a word finds that
// word: in "ab cd", with the space as delimiter, offset 2 gives "ab" and offset 3 gives "cd".
// Between two delimiters the result is empty.
UnicodeString TVexaNavigator::getWord() {
  ensurePar();
  const PCWideChar text = fPar->ParText;
  const Integer len = parLength();
  if (text == nullptr) return {};
  const TvpCharSet& dels = fHost->getDelimiters();
  Integer e = std::min(fOffset, len);
  while (e < len && !dels.contains(vpChar(text[e]))) ++e;
  Integer s = e;
  while (s > 0 && !dels.contains(vpChar(text[s - 1]))) --s;
  return UnicodeString(text + s, std::size_t(e - s));
}

TVexaFontStyles TVexaNavigator::getStyle() {
  if (!pars().getStaticFormat()) return {};
  ensureLine();
  const LineInfo l = LineOf(*fPar, fParLine);
  // Starting from the style stored for the line means only the line's own characters up to the
  // position need scanning, not the whole paragraph.
  TVexaFontStyles style = l.StartAttrib;
  const Integer stop = std::min(fOffset, parLength());
  for (Integer i = l.Start; i < stop; ++i) XORStyleCode(style, fPar->ParText[i]);
  return style;
}

void TVexaNavigator::GetTextBuf(PWideChar Buffer, Integer Len) {
  ensurePar();
  TParagraphsList& list = pars();
  Len = std::max(Len, 0);
  // Tested before anything is written; it also keeps the loop below from running past the last
  // paragraph.
  if (Int64(Len) > Int64(list.fTextLen) - fPos) RaiseListIndexError();
  const ParInfo* par = fPar;
  Integer parNb = fParNb;
  Integer off = fOffset;
  Integer written = 0;
  while (written < Len) {
    const Integer len = GetParLength(*par);
    if (off < len) {
      const Integer n = std::min(len - off, Len - written);
      std::memcpy(Buffer + written, par->ParText + off, std::size_t(n) * sizeof(Char));
      written += n;
      off += n;
      continue;
    }
    Buffer[written++] = off == len ? CR : LF;
    // Past the characters, off takes two more values: len for CR and len + 1 for LF. Reading three
    // characters from offset 1 of "ab" gives b, CR and LF.
    if (++off > len + 1) {
      par = list.getParPointers(++parNb);
      off = 0;
    }
  }
  Buffer[written] = 0;
}

// --- Words ---------------------------------------------------------------------------------

void TVexaNavigator::ToEndOfWord(const TvpCharSet& Dels) {
  ensurePar();
  while (fOffset < parLength() && !Dels.contains(getAnsiText())) setPos(fPos + 1);
}

void TVexaNavigator::ToStartOfWord(const TvpCharSet& Dels) {
  while (getParOffset() > 0 && Dels.contains(getAnsiText())) setPos(fPos - 1);
  // Steps back onto the delimiter before the word, then one forward, so a start at the word's
  // first character ends where it began. A paragraph break stops the loop only if Dels contains
  // its characters.
  while (fPos > 0) {
    setPos(fPos - 1);
    if (Dels.contains(getAnsiText())) {
      setPos(fPos + 1);
      break;
    }
  }
}

void TVexaNavigator::ToNextWord(const TvpCharSet& Dels) {
  ensurePar();
  const Integer textLen = pars().fTextLen;
  // From a paragraph end the move covers just CR LF, even if the next paragraph opens with
  // delimiters; at the end of the text the minimum keeps the position in place.
  if (fOffset == parLength()) {
    setPos(std::min(fPos + 2, textLen));
    return;
  }
  while (fPos < textLen && !Dels.contains(getAnsiText())) setPos(fPos + 1);
  while (fPos < textLen && Dels.contains(getAnsiText())) setPos(fPos + 1);
}

void TVexaNavigator::ToPreviousWord(const TvpCharSet& Dels) {
  if (fPos <= 0) return;
  // The first step is unconditional, so from the start of a word it reaches the word before: in
  // "ab cd", from 3 to 0.
  do {
    setPos(fPos - 1);
  } while (fPos > 0 && Dels.contains(getAnsiText()));
  while (fPos > 0) {
    setPos(fPos - 1);
    if (Dels.contains(getAnsiText())) {
      setPos(fPos + 1);
      break;
    }
  }
}

}  // namespace vp
