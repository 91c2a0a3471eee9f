#include "core/Formatter.h"

#include <algorithm>
#include <vector>

#include "core/KeywordApply.h"
#include "core/ParagraphAccess.h"
#include "core/ParagraphsList.h"
#include "core/EngineHost.h"
#include "core/LineLayout.h"
#include "core/ParseDriver.h"
#include "core/TextUtils.h"

namespace vp {

namespace {

constexpr Char SpaceChar = 32;
// Highlight never changes widths, so it never makes the formatter choose a font.
constexpr Integer HighlightBit = 1 << vfsHighlight;
// Characters of a word measured in one piece before the formatter checks whether the word
// alone is wider than the line.
constexpr Integer FirstPiece = 64;

bool IsHighSurrogate(Char C) { return C >= 0xD800 && C <= 0xDBFF; }
bool IsLowSurrogate(Char C) { return C >= 0xDC00 && C <= 0xDFFF; }

Int64 MeasureRun(TCanvas* DC, const Char* Text, Integer Len, Integer Chunk) {
  Chunk = std::max<Integer>(Chunk, 1);  // a chunk of 0 would never advance
  Int64 width = 0;
  TSize size;
  while (Len > 0) {
    Integer n = std::min(Len, Chunk);
    // Never split a surrogate pair between two pieces, not even with pieces of one unit.
    if (n < Len && IsHighSurrogate(Text[n - 1]) && IsLowSurrogate(Text[n])) n += n > 1 ? -1 : 1;
    if (DC->GetTextExtentPoint32(Text, n, size)) width += size.cx;
    Text += n;
    Len -= n;
  }
  return width;
}

// The font the formatter last chose and what it chose it for. Formatting runs on the main
// thread only; consecutive paragraphs carry the font over when everything still matches. The
// host and the device are known by serial numbers, never reused, so a host or device made
// where a freed one lay is not mistaken for it.
struct TChosenFont {
  std::uint64_t Host = 0;
  TCanvas* Canvas = nullptr;
  std::uint64_t Device = 0;
  Integer Style = -1;
  TFontData MainFont;
  TFontData AltFont;
  TFontData CanvasFont;
  Integer RunningSpaceWidth = 1;
  Integer SpaceKern = 0;
};
TChosenFont gChosen;

std::uint64_t deviceSerialOf(TCanvas* Canvas) {
  TDrawingDevice* device = Canvas->getHandle();
  return device != nullptr ? device->getSerial() : 0;
}

LineInfo& OldLine(ParInfo& Par, Integer Index) {
  ParExtraInfo& e = *Par.ParExtra;
  return Index == 0 ? e.FirstLine : e.Lines[std::size_t(Index - 1)];
}

bool SameLine(const LineInfo& A, const LineInfo& B) {
  return A.Start == B.Start && A.Stop == B.Stop && A.LineWidth == B.LineWidth &&
         A.TotalWidth == B.TotalWidth && A.Spaces == B.Spaces &&
         A.JustifyStart == B.JustifyStart && A.StartAttrib == B.StartAttrib &&
         A.StartDynNb == B.StartDynNb;
}

// Whether a line other than the paragraph's last ends inside a word, broken between characters:
// no other such line ends where its justification starts.
bool BreaksInsideWord(const LineInfo& Line) { return Line.JustifyStart == Line.Stop; }

// Replaces lines First..StopOld of Par by New.
void StoreLines(ParInfo& Par, Integer First, Integer StopOld, const std::vector<LineInfo>& New) {
  const Integer oldCount = GetLineCount(Par);
  const Integer n = Integer(New.size());
  if (!HasExtra(Par) && oldCount == 1 && First == 0 && n == 1) {
    SetFirstLine(Par, New[0]);
    return;
  }
  SetParExtras(Par);
  ParExtraInfo& e = *Par.ParExtra;
  std::size_t from = 0;
  Integer line = First;
  if (First == 0 && n > 0) {
    e.FirstLine = New[0];
    from = 1;
    line = 1;
  }
  // Lines[j] is line j + 1: the old lines line..StopOld sit at [line - 1, StopOld).
  const auto oldBegin = e.Lines.begin() + (line - 1);
  const auto oldEnd = e.Lines.begin() + StopOld;
  const std::size_t oldSpan = std::size_t(std::max<Integer>(0, StopOld - line + 1));
  const std::size_t newSpan = New.size() - from;
  const std::size_t common = std::min(oldSpan, newSpan);
  std::copy(New.begin() + std::ptrdiff_t(from), New.begin() + std::ptrdiff_t(from + common),
            oldBegin);
  if (newSpan > oldSpan) {
    e.Lines.insert(oldEnd, New.begin() + std::ptrdiff_t(from + common), New.end());
  } else if (oldSpan > newSpan) {
    e.Lines.erase(oldBegin + std::ptrdiff_t(common), oldEnd);
  }
}

// Number of codes before Offset.
Cardinal CodesBefore(const TDynInfoArray* Codes, Integer Count, Integer Offset) {
  return Count > 0 ? Cardinal(Codes->LowerBound(Offset)) : 0;
}

// One call of ReformatParP: the settings it reads and the state of the scan.
class TParFormatter {
 public:
  TParFormatter(TEngineHost& Memo, TCanvas* Canvas, Integer Width, ParInfo& Par,
                Integer& RunningSpaceWidth, Integer& SpaceKern)
      : fMemo(Memo),
        fLayout(Memo.getLayout()),
        fCanvas(Canvas),
        fPar(Par),
        fRsw(RunningSpaceWidth),
        fKern(SpaceKern),
        fWWChars(fLayout.WordWrapChars) {
    fText = Par.ParText;
    fLen = GetParLength(Par);
    if (fText == nullptr) fLen = 0;
    fCodes = &DynCodesOf(Par);
    fCodeCount = fCodes->Length();
    fCarried = GetStartDynAttrib(Par);
    fStaticFormat = Memo.getIParList()->getStaticFormat();
    fColumns = CountsColumns(fLayout);
    fChunk = std::max<Integer>(fLayout.MaxOneShotChars, 1);
    fWrap = WrapWidth(fLayout, Width, Par.ParState.contains(vppNoWrap));
  }

  // The widest line built so far.
  Integer Widest() const { return fWidest; }

  // Rebuilds from line StartLine; see ReformatParP.
  void Run(bool SelectFont, Integer& StartLine, Integer& StopLine, bool Complete,
           Integer& LinesChange, Integer& LineCount);

 private:
  struct TScanState {
    Integer Pos = 0;
    TVexaFontStyles Style;
    Integer CodeIndex = 0;
    const DynInfoRec* Dyn = nullptr;
  };

  Integer nextCodeOffset() const {
    return fAt.CodeIndex < fCodeCount ? fCodes->Offset(fAt.CodeIndex) : MaxInt;
  }
  // Every code at or before the position takes effect.
  void applyCodes() {
    bool any = false;
    while (fAt.CodeIndex < fCodeCount && fCodes->Offset(fAt.CodeIndex) <= fAt.Pos) {
      fAt.Dyn = &fCodes->Value(fAt.CodeIndex++);
      any = true;
    }
    if (any) updateFont(false);
  }
  void restore(const TScanState& State) {
    fAt = State;
    updateFont(false);
  }
  void updateFont(bool Force);
  std::uint64_t deviceSerial() const { return deviceSerialOf(fCanvas); }
  void chooseFont(Integer Style);
  // X and the result are measured from the line's start.
  Int64 nextTab(Int64 X) const { return NextTabStop(fLayout, X); }
  bool endsWord(Char C) const {
    return !fWWChars.empty() && fWWChars.find(C) != UnicodeString::npos;
  }
  bool isCode(Char C) const { return fStaticFormat && IsStyleCode(C); }
  // Width of the units From..From+Count, all in one font.
  Int64 measure(Integer From, Integer Count) {
    if (fColumns) return Count;
    return MeasureRun(fCanvas, fText + From, Count, fChunk);
  }
  // Scans the word at the position. Returns its width, or stops early with Alone set once the
  // word alone is known to be wider than the wrap width (the rest could only widen it).
  Int64 scanWord(bool& Alone);
  // Takes characters of the word at the position for as long as the width stays within the
  // wrap width, at least one; returns the width taken.
  Int64 breakWord(Integer WordEnd);
  void noteWidest(Integer LineWidth) { fWidest = std::max(fWidest, LineWidth); }

  // The steps of Run, over the paragraph's old lines and the state of the rebuild.
  class TOldLines;
  struct TRebuild;
  void chooseFirstLine(const TOldLines& Old, Integer StartLine, TRebuild& R) const;
  void startScan(const TOldLines& Old, bool SelectFont, TRebuild& R);
  bool takeBlanks(TRebuild& R);
  bool takeWord(TRebuild& R);
  void endLine(TRebuild& R, const LineInfo& Line);
  bool inStep(const TOldLines& Old, TRebuild& R, Integer Stop) const;
  bool resumesOldLines(const TOldLines& Old, TRebuild& R) const;
  Integer endParagraph(TRebuild& R);
  Integer firstChangedLine(const TOldLines& Old, TRebuild& R) const;
  LineInfo makeLine(Integer Start, Integer Stop, Int64 LineWidth, Int64 TotalWidth,
                    Integer Spaces, Integer JustifyStart, TVexaFontStyles StartAttrib) const {
    LineInfo l;
    l.Start = Start;
    l.Stop = Stop;
    l.LineWidth = ClampToInteger(LineWidth);
    l.TotalWidth = ClampToInteger(TotalWidth);
    l.Spaces = Spaces;
    l.JustifyStart = JustifyStart;
    l.StartAttrib = StartAttrib;
    l.StartDynNb = CodesBefore(fCodes, fCodeCount, Start);
    return l;
  }

  TEngineHost& fMemo;
  const TLayoutSettings& fLayout;
  TCanvas* fCanvas;
  ParInfo& fPar;
  Integer& fRsw;
  Integer& fKern;
  const Char* fText = nullptr;
  Integer fLen = 0;
  const TDynInfoArray* fCodes = nullptr;  // read in place: offsets and values
  Integer fCodeCount = 0;
  const DynInfoRec* fCarried = nullptr;
  bool fStaticFormat = false;
  bool fColumns = false;
  Integer fChunk = 1;
  const UnicodeString& fWWChars;
  Int64 fWrap = 1;
  Integer fWidest = 0;
  TScanState fAt;
  Integer fFontStyle = -1;
};

void TParFormatter::updateFont(bool Force) {
  if (fColumns) return;  // columns do not depend on fonts
  const Integer style =
      fMemo.AttrToExtFontStyles(fAt.Style, fAt.Dyn->DynStyle) & ~HighlightBit;
  if (style == fFontStyle && !Force) return;
  if (!Force && fFontStyle < 0) {
    // The first choice of the call: keep the font the canvas holds when it is the one the
    // last call chose for the same editor, style and fonts.
    const TChosenFont& c = gChosen;
    if (c.Host == fMemo.getEngineSerial() && c.Canvas == fCanvas && c.Style == style &&
        c.Device == deviceSerial() && c.CanvasFont == fCanvas->getFont()->getData() &&
        c.MainFont == fMemo.getMainFont()->getData() &&
        c.AltFont == fMemo.getAltFont()->getData()) {
      fFontStyle = style;
      fRsw = c.RunningSpaceWidth;
      fKern = c.SpaceKern;
      return;
    }
  }
  chooseFont(style);
}

void TParFormatter::chooseFont(Integer Style) {
  fMemo.SetupFont(fCanvas->getFont(), Byte(Style));
  fFontStyle = Style;
  static const Char spaces[2] = {SpaceChar, SpaceChar};
  TSize one, two;
  if (fCanvas->GetTextExtentPoint32(spaces, 1, one) && fCanvas->GetTextExtentPoint32(spaces, 2, two)) {
    fRsw = two.cx - one.cx;
    fKern = 2 * one.cx - two.cx;
  } else {
    fRsw = 1;
    fKern = 0;
  }
  TChosenFont& c = gChosen;
  c.Host = fMemo.getEngineSerial();
  c.Canvas = fCanvas;
  c.Device = deviceSerial();
  c.Style = Style;
  c.CanvasFont = fCanvas->getFont()->getData();
  c.MainFont = fMemo.getMainFont()->getData();
  c.AltFont = fMemo.getAltFont()->getData();
  c.RunningSpaceWidth = fRsw;
  c.SpaceKern = fKern;
}

Int64 TParFormatter::scanWord(bool& Alone) {
  Alone = false;
  Int64 width = 0;
  while (fAt.Pos < fLen) {
    if (fAt.Pos >= nextCodeOffset()) applyCodes();
    Char c = fText[fAt.Pos];
    if (c == TabChar || c == SpaceChar) break;
    if (isCode(c)) {
      XORStyleCode(fAt.Style, c);
      updateFont(false);
      ++fAt.Pos;
      continue;
    }
    // A run of one font reaches a style code, a code offset, a blank or the word's end. A word
    // far wider than the line must not be scanned to its end on every line it is broken over:
    // it is taken in pieces that grow from a size holding ordinary words up to one chunk, and
    // left as soon as it is known to be too wide on its own.
    const Integer limit = std::min(fLen, nextCodeOffset());
    Integer piece = std::min(fChunk, FirstPiece);
    bool ends = false;
    bool runDone = false;
    while (!runDone) {
      const Integer pieceEnd = Integer(std::min<Int64>(limit, Int64(fAt.Pos) + piece));
      Integer end = fAt.Pos;
      while (end < pieceEnd) {
        c = fText[end];
        if (c == TabChar || c == SpaceChar || isCode(c)) {
          runDone = true;
          break;
        }
        ++end;
        if (endsWord(c)) {
          ends = runDone = true;
          break;
        }
      }
      if (end >= limit) runDone = true;
      // Nor does a piece end inside a surrogate pair, whatever the chunk and the codes.
      if (end > fAt.Pos && end < fLen && IsHighSurrogate(fText[end - 1]) &&
          IsLowSurrogate(fText[end]))
        end += !runDone && end - fAt.Pos > 1 ? -1 : 1;
      width += measure(fAt.Pos, end - fAt.Pos);
      fAt.Pos = end;
      piece = Integer(std::min<Int64>(Int64(piece) * 2, fChunk));
      // Later pieces only widen the word.
      if (width - (fColumns ? 0 : fKern) > fWrap) {
        Alone = true;
        return width;
      }
    }
    if (ends) break;
  }
  if (!fColumns) width -= fKern;
  if (width > fWrap) Alone = true;
  return width;
}

Int64 TParFormatter::breakWord(Integer WordEnd) {
  Int64 width = 0;
  Integer taken = 0;
  TScanState before = fAt;
  Int64 widthBefore = 0;
  while (fAt.Pos < WordEnd && width <= fWrap) {
    if (fAt.Pos >= nextCodeOffset()) applyCodes();
    const Char c = fText[fAt.Pos];
    if (isCode(c)) {
      XORStyleCode(fAt.Style, c);
      updateFont(false);
      ++fAt.Pos;
      continue;
    }
    before = fAt;
    widthBefore = width;
    Integer units = 1;
    if (IsHighSurrogate(c) && fAt.Pos + 1 < WordEnd && IsLowSurrogate(fText[fAt.Pos + 1])) units = 2;
    width += measure(fAt.Pos, units);
    fAt.Pos += units;
    ++taken;
  }
  // The character that took the width beyond the line goes to the next line, unless it is
  // the only one.
  if (width > fWrap && taken > 1) {
    restore(before);
    width = widthBefore;
  }
  return width;
}

// The paragraph's lines as they were before the rebuild.
class TParFormatter::TOldLines {
 public:
  explicit TOldLines(ParInfo& Par)
      : fPar(Par),
        fCount(GetLineCount(Par)),
        fCompact(HasExtra(Par) ? LineInfo{} : CompactFirstLine(Par)) {}
  Integer Count() const { return fCount; }
  const LineInfo& operator[](Integer j) const {
    return HasExtra(fPar) ? OldLine(fPar, j) : fCompact;
  }

 private:
  ParInfo& fPar;
  Integer fCount;
  LineInfo fCompact;
};

// Where the rebuild stands: the lines built so far and the line being built.
struct TParFormatter::TRebuild {
  explicit TRebuild(std::vector<LineInfo>& Lines) : NewLines(Lines) { NewLines.clear(); }

  Integer First = 0;      // the first line rebuilt
  Integer Requested = 0;  // the line asked for
  bool Complete = true;
  std::vector<LineInfo>& NewLines;
  // The line before the first rebuilt one, which may receive blanks moved back.
  LineInfo Prev;
  bool PrevChanged = false;

  Integer S = 0;  // start of the line being built
  TVexaFontStyles LineStyle;
  Int64 X = 0;
  Integer JustifyStart = 0;
  Integer Spaces = 0;
  // The blanks before the current word: where they began and how many were spaces.
  Int64 BlanksX = 0;
  Integer RunSpaces = 0;

  Integer ResumeAt = -1;  // old line the rest of the paragraph is kept from
  Integer OldScan = 0;    // old lines before it end before the new lines do
  Integer Candidate = -1;  // old line the next new line must equal to resume

  LineInfo& Previous() { return NewLines.empty() ? Prev : NewLines.back(); }
  void StartLineAt(Integer Pos, TVexaFontStyles Style) {
    S = Pos;
    LineStyle = Style;
    JustifyStart = Pos;
    Spaces = 0;
  }
};

// The scan starts a line early: the first rebuilt line's words may now fit on the one before,
// and scanning that line again gives the lines a scan from the paragraph start would give. A
// word broken over lines counts from its first line: shortened, it may fit further up.
void TParFormatter::chooseFirstLine(const TOldLines& Old, Integer StartLine, TRebuild& R) const {
  R.Requested = std::clamp(StartLine, 0, Old.Count() - 1);
  R.First = R.Requested;
  while (R.First > 0 && BreaksInsideWord(Old[R.First - 1])) --R.First;
  R.First = std::max(R.First - 1, 0);
  // Lines that do not chain up to the paragraph's end are rebuilt from the start.
  const LineInfo& l = Old[R.First];
  if (Old[Old.Count() - 1].Stop != fLen || l.Start < 0 || l.Start > fLen ||
      (R.First > 0 && Old[R.First - 1].Stop != l.Start)) {
    R.First = 0;
    R.Requested = 0;
    R.Complete = true;
  }
}

void TParFormatter::startScan(const TOldLines& Old, bool SelectFont, TRebuild& R) {
  const LineInfo& startLine = Old[R.First];
  fAt.Pos = R.First == 0 ? 0 : startLine.Start;
  fAt.Style = startLine.StartAttrib;
  fAt.CodeIndex = Integer(CodesBefore(fCodes, fCodeCount, fAt.Pos));
  fAt.Dyn = fAt.CodeIndex > 0 ? &fCodes->Value(fAt.CodeIndex - 1) : fCarried;
  fFontStyle = -1;
  while (fAt.CodeIndex < fCodeCount && fCodes->Offset(fAt.CodeIndex) <= fAt.Pos)
    fAt.Dyn = &fCodes->Value(fAt.CodeIndex++);
  updateFont(SelectFont);
  R.Prev = R.First > 0 ? Old[R.First - 1] : LineInfo{};
  R.OldScan = R.First;
  R.StartLineAt(fAt.Pos, fAt.Style);
}

// Takes the blanks and style codes before a word; blanks at the start of a later line go to
// the end of the line before. False at the paragraph's end.
bool TParFormatter::takeBlanks(TRebuild& R) {
  R.BlanksX = R.X;
  R.RunSpaces = 0;
  const Integer runStart = fAt.Pos;
  Integer lastTab = -1;
  while (fAt.Pos < fLen) {
    if (fAt.Pos >= nextCodeOffset()) applyCodes();
    const Char c = fText[fAt.Pos];
    if (isCode(c)) {
      XORStyleCode(fAt.Style, c);
      updateFont(false);
    } else if (c == TabChar) {
      R.X = nextTab(R.X);
      R.JustifyStart = fAt.Pos;
      R.Spaces = 0;
      R.RunSpaces = 0;
      lastTab = fAt.Pos;
    } else if (c == SpaceChar) {
      R.X += fColumns ? 1 : fRsw;
      ++R.Spaces;
      ++R.RunSpaces;
    } else {
      break;
    }
    ++fAt.Pos;
  }
  const Integer lineIndex = R.First + Integer(R.NewLines.size());
  if (lineIndex > 0 && fAt.Pos > runStart && (lastTab < 0 ? runStart == R.S : lastTab == R.S)) {
    LineInfo& p = R.Previous();
    p.Stop = fAt.Pos;
    p.TotalWidth = ClampToInteger(Int64(p.TotalWidth) + R.X);
    if (R.NewLines.empty()) R.PrevChanged = true;
    R.X = 0;
    R.StartLineAt(fAt.Pos, fAt.Style);
  }
  return fAt.Pos < fLen;
}

// Takes the word at the position. True when it ended a line: the line ends before the word,
// or the word alone is wider than a line and is broken between characters.
bool TParFormatter::takeWord(TRebuild& R) {
  const Integer w = fAt.Pos;
  const TScanState atWord = fAt;
  const Int64 x1 = R.X;
  bool alone = false;
  const Int64 wordWidth = scanWord(alone);
  const Integer wordEnd = fAt.Pos;
  R.X += wordWidth;
  if (R.X <= fWrap && !alone) return false;

  if (w > R.S) {
    endLine(R, makeLine(R.S, w, R.BlanksX, x1, R.Spaces - R.RunSpaces, R.JustifyStart,
                        R.LineStyle));
    if (alone) {
      restore(atWord);
      R.StartLineAt(w, fAt.Style);
      R.X = 0;
    } else {
      R.StartLineAt(w, atWord.Style);
      R.X = wordWidth;
    }
  } else {
    restore(atWord);
    const Int64 width = breakWord(wordEnd);
    endLine(R, makeLine(R.S, fAt.Pos, width, width, 0, fAt.Pos, R.LineStyle));
    R.StartLineAt(fAt.Pos, fAt.Style);
    R.X = 0;
  }
  return true;
}

void TParFormatter::endLine(TRebuild& R, const LineInfo& Line) {
  R.NewLines.push_back(Line);
  noteWidest(Line.LineWidth);
}

// After a line ends at Stop: whether the old lines from there on are still valid.
bool TParFormatter::inStep(const TOldLines& Old, TRebuild& R, Integer Stop) const {
  const Integer oldCount = Old.Count();
  while (R.OldScan < oldCount && Old[R.OldScan].Start < Stop) ++R.OldScan;
  while (R.OldScan < oldCount - 1 && Old[R.OldScan].Start == Stop && Old[R.OldScan].Stop == Stop)
    ++R.OldScan;
  if (R.OldScan >= oldCount) return false;
  const LineInfo& l = Old[R.OldScan];
  return l.Start == Stop && l.Stop > Stop && Old[R.OldScan - 1].Stop == Stop &&
         l.StartAttrib == R.LineStyle && l.StartDynNb == CodesBefore(fCodes, fCodeCount, Stop);
}

// The old lines are kept from a line after the edited one once the line before it came out as
// it was, so that a line the edit shortened or lengthened is never kept. True when the rest of
// the paragraph keeps its old lines.
bool TParFormatter::resumesOldLines(const TOldLines& Old, TRebuild& R) const {
  const bool verified = R.Candidate >= 0 && SameLine(R.NewLines.back(), Old[R.Candidate]);
  R.Candidate = -1;
  if (!inStep(Old, R, R.NewLines.back().Stop)) return false;
  if (verified) {
    R.ResumeAt = R.OldScan;
    return true;
  }
  if (R.OldScan > R.Requested) R.Candidate = R.OldScan;
  return false;
}

// Ends the paragraph's last line. Returns the last old line the new lines replace.
Integer TParFormatter::endParagraph(TRebuild& R) {
  if (fAt.Pos > R.S || (R.NewLines.empty() && R.First == 0)) {
    endLine(R, makeLine(R.S, fLen, R.X, R.X, 0, fLen, R.LineStyle));
  } else {
    // The paragraph ends at the end of the line before: that line is its last one.
    LineInfo& last = R.Previous();
    last.LineWidth = last.TotalWidth;
    last.JustifyStart = last.Stop;
    last.Spaces = 0;
    if (R.NewLines.empty()) R.PrevChanged = true;
    noteWidest(last.LineWidth);
  }
  return GetLineCount(fPar) - 1;
}

// The first line that changed; the line before the first rebuilt one joins the new lines when
// it received blanks.
Integer TParFormatter::firstChangedLine(const TOldLines& Old, TRebuild& R) const {
  if (R.PrevChanged) {
    R.NewLines.insert(R.NewLines.begin(), R.Prev);
    return --R.First;
  }
  // Lines rescanned ahead of the requested one that came out as they were did not change.
  std::size_t same = 0;
  while (R.First + Integer(same) < R.Requested && same < R.NewLines.size() &&
         SameLine(R.NewLines[same], Old[R.First + Integer(same)]))
    ++same;
  return R.First + Integer(same);
}

void TParFormatter::Run(bool SelectFont, Integer& StartLine, Integer& StopLine, bool Complete,
                        Integer& LinesChange, Integer& LineCount) {
  const TOldLines old(fPar);
  static thread_local std::vector<LineInfo> lines;
  TRebuild r(lines);
  r.Complete = Complete;
  chooseFirstLine(old, StartLine, r);
  startScan(old, SelectFont, r);
  while (takeBlanks(r))
    if (takeWord(r) && !r.Complete && resumesOldLines(old, r)) break;
  const Integer stopOld = r.ResumeAt >= 0 ? r.ResumeAt - 1 : endParagraph(r);
  const Integer changedFrom = firstChangedLine(old, r);

  const Integer n = Integer(r.NewLines.size());
  const Integer delta = n - (stopOld - r.First + 1);
  StoreLines(fPar, r.First, stopOld, r.NewLines);
  StopLine = r.First + n - 1;
  LinesChange = delta;
  LineCount = old.Count() + delta;
  StartLine = changedFrom;
}

}  // namespace

TReformatResult ReformatParP(TEngineHost& Host, TCanvas* Canvas, bool SelectFont, Integer Width,
                             ParInfo* Par, Integer ParNb, Integer StartLine, bool Complete,
                             Integer& RunningSpaceWidth, Integer& SpaceKern) {
  TReformatResult r;
  if (Par == nullptr) Par = Host.getIParList()->getParPointers(ParNb);
  ParInfo& par = *Par;
  // A paragraph met for the first time gets its keywords; its codes change, so old lines
  // cannot be kept.
  if (!par.ParState.contains(vppKeywDone) && HasKeywordSources(Host)) {
    ApplyMissingKeywords(Host, ParNb, ParNb);
    // Codes may have come or gone anywhere in the paragraph, before the line asked for too.
    StartLine = 0;
    Complete = true;
  }
  par.ParState += vppFormatted;
  par.ParState += vppKeywDone;
  if (Canvas == nullptr || Canvas->getHandle() == nullptr) {
    // Nothing to measure with: the paragraph is one line.
    const Integer count = GetLineCount(par);
    if (HasExtra(par)) {
      ParExtraInfo& e = *par.ParExtra;
      const Integer len = e.ParLength;
      e.FirstLine.Start = 0;
      e.FirstLine.Stop = len;
      e.FirstLine.LineWidth = e.FirstLine.TotalWidth = e.FirstLine.Spaces = 0;
      e.FirstLine.JustifyStart = len;
      e.FirstLine.StartDynNb = 0;
      e.Lines.clear();
      r.LinesChange = 1 - count;
    }
    return r;
  }
  TParFormatter formatter(Host, Canvas, Width, par, RunningSpaceWidth, SpaceKern);
  r.FirstChanged = StartLine;
  formatter.Run(SelectFont, r.FirstChanged, r.LastWritten, Complete, r.LinesChange, r.LineCount);
  r.WidestLine = formatter.Widest();
  return r;
}

// --- Columns -----------------------------------------------------------------------------------

namespace {

// Walks Par from offset 0 while the column after the character stays within MaxCol and the
// offset is below MaxOffset; Col receives the column reached.
Integer WalkColumns(const ParInfo& Par, Int64 MaxCol, Integer MaxOffset, Integer Tabs,
                    bool SkipCodes, Int64& Col) {
  const Integer len = Par.ParText != nullptr ? GetParLength(Par) : 0;
  const Integer stop = std::clamp(MaxOffset, 0, len);
  Col = 0;
  Integer i = 0;
  for (; i < stop; ++i) {
    const Char c = Par.ParText[i];
    Int64 next;
    if (SkipCodes && IsStyleCode(c))
      next = Col;
    else if (c == TabChar && Tabs > 0)
      next = (Col / Tabs + 1) * Tabs;
    else
      next = Col + 1;
    if (next > MaxCol) break;
    Col = next;
  }
  return i;
}

}  // namespace

Integer ColToOffset(const ParInfo& Par, Integer Col, Integer Tabs, bool SkipCodes) {
  Int64 reached;
  return WalkColumns(Par, Col, MaxInt, Tabs, SkipCodes, reached);
}

Integer OffsetToCol(const ParInfo& Par, Integer Offset, Integer Tabs, bool SkipCodes) {
  Int64 reached;
  WalkColumns(Par, std::numeric_limits<Int64>::max(), Offset, Tabs, SkipCodes, reached);
  return ClampToInteger(reached);
}

Integer ColToExtra(const ParInfo& Par, Integer Col, Integer Tabs, bool SkipCodes) {
  Int64 reached;
  WalkColumns(Par, Col, MaxInt, Tabs, SkipCodes, reached);
  return ClampToInteger(Int64(Col) - reached);
}

// --- Text output -------------------------------------------------------------------------------

Integer GetTextWidth(TCanvas* DC, const Char* Text, Integer Len, Integer Chunk) {
  if (DC == nullptr || Text == nullptr || Len <= 0) return 0;
  return ClampToInteger(MeasureRun(DC, Text, Len, Chunk));
}

void PutText(TCanvas* DC, TPoint& Pt, const Char* Text, Integer Len, Integer Chunk, Integer MaxX,
             bool ShowSpaces, Integer DotAdvance, bool UpperCase) {
  if (DC == nullptr || Text == nullptr || Len <= 0) return;
  Chunk = std::max<Integer>(Chunk, 1);
  UnicodeString upper;
  if (UpperCase) {
    upper.assign(Text, std::size_t(Len));
    for (Char& c : upper)
      if (c >= u'a' && c <= u'z') c = Char(c - (u'a' - u'A'));
    Text = upper.data();
  }
  auto pieceLength = [&](Integer Limit) {
    Integer n = std::min(Len, Limit);
    if (n < Len && IsHighSurrogate(Text[n - 1]) && IsLowSurrogate(Text[n])) n += n > 1 ? -1 : 1;
    return n;
  };
  // Far left of the view: measure and skip, keeping device coordinates small. A piece that
  // would reach into view is halved until it does not, so no visible text is skipped.
  Integer limit = Chunk;
  while (Pt.X < -16383 && Len > 0) {
    const Integer n = pieceLength(limit);
    TSize size;
    if (!DC->GetTextExtentPoint32(Text, n, size)) size.cx = 0;
    if (Int64(Pt.X) + size.cx > 0) {
      if (n == 1 || limit == 1) break;  // one character, or one pair, is drawn
      limit = std::max(n / 2, 1);
      continue;
    }
    Pt.X += size.cx;
    Text += n;
    Len -= n;
  }
  while (Len > 0 && Pt.X < MaxX) {
    Integer n = pieceLength(Chunk);
    if (ShowSpaces) {
      const Char* space = std::find(Text, Text + n, SpaceChar);
      n = Integer(space - Text);
    }
    if (n > 0) {
      DC->MoveToEx(Pt.X, Pt.Y);
      DC->ExtTextOut(Pt.X, Pt.Y, 0, nullptr, Text, n);
      DC->GetCurrentPositionEx(&Pt);
      Text += n;
      Len -= n;
    }
    if (ShowSpaces && Len > 0 && *Text == SpaceChar) {
      static const Char dot = 0x00B7;
      DC->MoveToEx(Pt.X, Pt.Y);
      DC->ExtTextOut(Pt.X, Pt.Y, 0, nullptr, &dot, 1);
      Pt.X += DotAdvance;
      ++Text;
      --Len;
    }
  }
}

void WavyLine(TCanvas* DC, Integer X1, Integer X2, Integer Y, Integer Amplitude) {
  if (DC == nullptr) return;
  const Int64 a = std::max<Integer>(Amplitude, 1);  // a flat zigzag would never advance
  Int64 x = std::max<Integer>(X1, -32768);
  const Int64 end = std::min<Integer>(X2, 32767);
  const Int64 low = Int64(Y) + a;
  DC->MoveTo(Integer(x), ClampToInteger(low));
  bool rising = true;
  while (x < end) {
    const Int64 next = x + a;
    if (next > end) {
      const Int64 y = rising ? low - (end - x) : Int64(Y) + (end - x);
      DC->LineTo(Integer(end), ClampToInteger(y));
      break;
    }
    DC->LineTo(Integer(next), ClampToInteger(rising ? Int64(Y) : low));
    x = next;
    rising = !rising;
  }
}

}  // namespace vp
