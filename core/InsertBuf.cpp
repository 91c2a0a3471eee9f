#include "core/InsertBuf.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

#include "core/CollapsibleBlocks.h"
#include "core/Navigator.h"
#include "core/ParagraphAccess.h"
#include "core/StyleCodes.h"
#include "core/TextUtils.h"
#include "core/VPErrors.h"
#include "core/VisibleLineChanges.h"

namespace vp {

namespace {


bool isBlank(Char C) { return C == u' ' || C == u'\t'; }

void copyChars(PWideChar To, PCWideChar From, Int64 Count) {
  if (Count > 0) std::memcpy(To, From, std::size_t(Count) * sizeof(Char));
}

// One line of the inserted text, without its break.
struct Piece {
  PCWideChar Text;
  Int64 Length;
};

// CR, LF, CR LF and LF CR each end a piece.
std::vector<Piece> cutIntoPieces(PCWideChar T, Int64 Length) {
  std::vector<Piece> pieces;
  Int64 start = 0;
  for (Int64 i = 0; i < Length; ++i) {
    const Char c = T[i];
    if (c != CR && c != LF) continue;
    pieces.push_back({T + start, i - start});
    if (i + 1 < Length && (T[i + 1] == CR || T[i + 1] == LF) && T[i + 1] != c) ++i;
    start = i + 1;
  }
  pieces.push_back({T + start, Length - start});
  return pieces;
}

void toggleStyles(TVexaFontStyles& Styles, PCWideChar Text, Int64 Length) {
  for (Int64 i = 0; i < Length; ++i) XORStyleCode(Styles, Text[i]);
}

// Codes appended after the inserted text so that what follows keeps its static style: one per
// style whose net toggles over the removed and inserted text do not cancel.
UnicodeString rebalancingCodes(TVexaFontStyles F) {
  UnicodeString k;
  if (F.contains(vfsUnderline)) k += UnderlineCode;
  if (F.contains(vfsItalic)) k += ItalicCode;
  if (F.contains(vfsBold)) k += BoldCode;
  if (F.contains(vfsHighlight)) k += HighlightCode;
  if (F.contains(vfsAltFont)) k += AltFontCode;
  return k;
}

// A paragraph buffer of Length characters with its growth allowance; every size passes
// through here, so the 32-bit limit is checked in one place, before anything is touched.
Integer bufferSize(Int64 Length) {
  const Int64 size = Length + Length / 64 + 1;
  if (size > MaxInt) throw ETextTooLong();
  return Integer(size);
}

PWideChar allocParText(Int64 Length) {
  return Length > 0 ? vpStrAlloc(bufferSize(Length)) : nullptr;
}

// Sets a new record's length; a record that had to become extended gets its single line over
// the whole paragraph.
void setNewLength(ParInfo& Par, Integer Length) {
  SetParLength(Par, Length);
  if (HasExtra(Par)) Par.ParExtra->FirstLine.Stop = Par.ParExtra->FirstLine.JustifyStart = Length;
}

LineInfo& lineAt(ParExtraInfo& E, Integer i) {
  return i == 0 ? E.FirstLine : E.Lines[std::size_t(i - 1)];
}

// The display line holding Offset: an offset at a wrap point belongs to the later line.
Integer lineOfOffset(const ParInfo& Par, Integer Offset) {
  if (!HasExtra(Par)) return 0;
  const auto& lines = Par.ParExtra->Lines;
  if (lines.empty() || Par.ParExtra->FirstLine.Stop > Offset) return 0;
  auto it = std::upper_bound(lines.begin(), lines.end() - 1, Offset,
                             [](Integer off, const LineInfo& l) { return off < l.Stop; });
  return Integer(it - lines.begin()) + 1;
}

void placeNav(TVexaNavigator& Nav, ParInfo* Par, Integer ParNb, Integer Offset, Integer DynNb,
              Integer Line) {
  Nav.PlaceAt(Par, ParNb, Offset, DynNb, Line);
}

// A navigator between the CR and the LF of a break stands at its paragraph's end instead.
void leaveBreak(TVexaNavigator& Nav) {
  const Integer len = GetParLength(*Nav.getPar());
  if (Nav.getParOffset() > len) Nav.setParOffset(len);
}

// The common end of both cases: the paragraphs from FromPar on move by the changes of length
// and of visible lines, and the store's counters take them.
void bookChanges(TParagraphsList& List, Integer FromPar, Integer LengthChange,
                 Integer LinesChange, Integer VisibleChange) {
  if (VisibleChange != 0)
    List.UpdateOffsetsLines(FromPar, LengthChange, VisibleChange);
  else if (LengthChange != 0)
    List.UpdateOffsets(FromPar, LengthChange);
  List.fTextLen += LengthChange;
  List.fTrueLineCount += LinesChange;
  List.fVisibleLineCount += VisibleChange;
  List.fModLinesOffset += VisibleChange;
}

// New paragraph records under construction; released again unless committed, so that a
// failed allocation leaves the store as it was.
struct NewParagraphs {
  std::vector<ParInfo> Pars;
  bool Committed = false;
  ~NewParagraphs() {
    if (!Committed)
      for (ParInfo& p : Pars) ReleaseParagraph(p);
  }
};

// Everything both cases need, measured before the store is touched.
struct Edit {
  Edit(TParagraphsList& L, TVexaNavigator& N1, TVexaNavigator& N2, std::vector<Piece> P)
      : List(L), Nav1(N1), Nav2(N2), Pieces(std::move(P)) {}

  TParagraphsList& List;
  TVexaNavigator& Nav1;
  TVexaNavigator& Nav2;
  std::vector<Piece> Pieces;
  UnicodeString K;  // re-balancing codes
  Integer P1 = 0, P2 = 0, O1 = 0, O2 = 0;
  Integer K1 = 0, K2 = 0;  // code indexes of the navigators
  Int64 Replaced = 0;
  DynInfoRec D1;  // the attribute in effect at Nav1, by value: its record may be released
  bool Removed = false;
  // Lengths of the paragraphs that take the place of P1..P2: the first begins with P1's head,
  // the last ends with K and P2's tail (one paragraph when nothing breaks).
  std::vector<Int64> Lengths;
  Int64 Change = 0;  // of the text length

  Integer n() const { return Integer(Pieces.size()) - 1; }
  Integer klen() const { return Integer(K.size()); }
  ParInfo& par(Integer i) const { return *List.getParPointers(i); }

  // Before anything is touched: every new paragraph and the text must stay within 32 bits.
  void planLengths() {
    const Integer n = this->n();
    Lengths.assign(std::size_t(n + 1), 0);
    for (Integer j = 0; j <= n; ++j) Lengths[std::size_t(j)] = Pieces[std::size_t(j)].Length;
    Lengths[0] += O1;
    Lengths[std::size_t(n)] += klen() + GetParLength(par(P2)) - O2;
    Change = klen() - Replaced + 2 * Int64(n);
    for (const Piece& piece : Pieces) Change += piece.Length;
    for (Int64 len : Lengths) bufferSize(len);
    if (List.fTextLen + Change > MaxInt) throw ETextTooLong();
  }
};

// A change inside one paragraph, done in place with its display lines patched.
void replaceInParagraph(Edit& E, Integer& LengthChange, Integer& LinesChange) {
  TParagraphsList& list = E.List;
  ParInfo& p = E.par(E.P1);
  const Integer oldLen = GetParLength(p);
  const Piece ins = E.Pieces[0];
  const Integer c = Integer(E.Lengths[0]);
  const Integer delta = c - oldLen;
  const Integer mid = E.O1 + Integer(ins.Length) + E.klen();

  // Allocations first: a failure leaves the paragraph as it was.
  const bool own = p.ParState.contains(vppOwnTextBuffer);
  const Integer room = own ? vpStrBufSize(p.ParText) : 0;
  // Kept while it holds the text and is at most an eighth too large.
  const bool inPlace = own && c > 0 && c + 1 <= room && (room - 1) - c <= c / 8;
  PWideChar fresh = (!inPlace && c > 0) ? allocParText(c) : nullptr;
  // The inserted text may lie in the buffer being rewritten.
  UnicodeString aliased;
  PCWideChar insText = ins.Text;
  if (own && p.ParText != nullptr && ins.Length > 0 &&
      !std::less<PCWideChar>()(ins.Text, p.ParText) &&
      std::less<PCWideChar>()(ins.Text, p.ParText + room)) {
    aliased.assign(ins.Text, std::size_t(ins.Length));
    insText = aliased.data();
  }
  try {
    if (!HasExtra(p) && c > MaxCompactParLength) SetParExtras(p);
    if (GetDynCount(p) > 0) OwnDynCodes(p).SetLength(GetDynCount(p));  // own copy
  } catch (...) {
    vpStrFree(fresh);
    throw;
  }

  // Codes: those after the range keep their characters, those inside it go.
  if (GetDynCount(p) > 0) {
    TDynInfoArray& codes = OwnDynCodes(p);
    const Integer count = codes.Length();
    for (Integer i = E.K2; i < count; ++i) codes.SetOffset(i, codes.Offset(i) + delta);
    codes.Erase(E.K1, E.K2);
  }

  // Characters.
  PWideChar old = p.ParText;
  const Integer tail = oldLen - E.O2;
  if (inPlace) {
    std::memmove(old + mid, old + E.O2, std::size_t(tail + 1) * sizeof(Char));
    copyChars(old + E.O1, insText, ins.Length);
    copyChars(old + E.O1 + ins.Length, E.K.data(), E.klen());
  } else {
    if (fresh != nullptr) {
      copyChars(fresh, old, E.O1);
      copyChars(fresh + E.O1, insText, ins.Length);
      copyChars(fresh + E.O1 + ins.Length, E.K.data(), E.klen());
      copyChars(fresh + mid, old + E.O2, tail);
      fresh[c] = 0;
    }
    if (own) vpStrFree(old);
    p.ParText = fresh;
  }
  p.ParState.include(vppOwnTextBuffer);
  SetParLength(p, c);
  LengthChange = delta;

  // Display lines: patched so that formatting can resume at the modified line.
  if (HasExtra(p)) {
    ParExtraInfo& e = *p.ParExtra;
    const Integer lineCount = GetLineCount(p);
    const Integer l1 = lineOfOffset(p, E.O1);
    const Integer l2 = std::max(l1, lineOfOffset(p, E.O2));
    if (l1 < l2) {
      lineAt(e, l1).Stop = mid;
      for (Integer i = l1 + 1; i < l2; ++i) lineAt(e, i).Start = lineAt(e, i).Stop = mid;
      lineAt(e, l2).Start = mid;
    }
    lineAt(e, l2).Stop += delta;
    for (Integer i = l2 + 1; i < lineCount; ++i) {
      LineInfo& l = lineAt(e, i);
      l.Start += delta;
      l.Stop += delta;
      l.JustifyStart += delta;
    }
    list.fNoCompleteFormat = true;
    if (E.Removed) {
      // Codes went: the rest of the paragraph must be formatted anew.
      e.Lines.resize(std::size_t(l1));
      lineAt(e, l1).Stop = c;
      LinesChange = l1 + 1 - lineCount;
      list.fNoCompleteFormat = false;
    }
  }
  bookChanges(list, E.P1 + 1, delta, LinesChange, IsParHidden(p) ? 0 : LinesChange);

  placeNav(E.Nav2, &p, E.P1, mid, E.K1, -1);
}

// A change across paragraphs, or one that inserts breaks: new records take the place of the
// replaced ones.
void replaceParagraphs(Edit& E, Integer& LengthChange, Integer& LinesChange) {
  TParagraphsList& list = E.List;
  const Integer n = E.n();
  const Integer oldCount = list.getCount();
  const Integer c0 = n - (E.P2 - E.P1);
  ParInfo& p1 = E.par(E.P1);
  ParInfo& p2 = E.par(E.P2);
  const Integer len2 = GetParLength(p2);
  const Integer tail2 = len2 - E.O2;

  const std::vector<Int64>& lens = E.Lengths;
  const Int64 beforeK = E.Pieces[std::size_t(n)].Length + (n == 0 ? E.O1 : 0);

  // Block states: the new paragraphs are visible when P1 is, so the blocks beginning at a
  // visible P1 must not stay collapsed in them.
  const bool hidden = IsParHidden(p1);
  const Integer level1 = GetParBlockLevel(p1);
  const Integer startLevel1 = vpsGetParBlockStartLevel(p1);
  TBlockStates blocks = p1.BlockState - vpbEndBlock;
  Cardinal collapsedBits = HasExtra(p1) ? p1.ParExtra->BlocksCollapsed : 0;
  std::vector<Integer> reopened;
  if (!hidden) {
    for (Integer k = startLevel1 + 1; k <= level1; ++k) {
      if (!vpsGetParCollapsed(p1, k)) continue;
      reopened.push_back(k);
      if (k == 1)
        blocks -= vpbCollapsed;
      else
        collapsedBits &= ~(Cardinal(1) << (k - 2));
    }
  }
  // e: the level left when the replaced paragraphs are gone.
  Integer e = vpsGetParBlockEndLevel(p2);
  for (Integer i = E.P1; i <= E.P2; ++i) e = std::min(e, GetParBlockLevel(E.par(i)));

  // Build the new records; nothing in the store changes until they all exist.
  NewParagraphs fresh;
  fresh.Pars.resize(std::size_t(n + 1));
  const TParStates hiddenFlag = p1.ParState * TParStates{vppHidden};
  for (Integer j = 0; j <= n; ++j) {
    ParInfo& r = fresh.Pars[std::size_t(j)];
    const Int64 len = lens[std::size_t(j)];
    r.ParState = hiddenFlag + vppOwnTextBuffer;
    // The first paragraph goes on as P1: a change beginning in it still honours its request
    // to parse it whole.
    if (j == 0) {
      r.ParState += p1.ParState * TParStates{vppNoWrap, vppSSDone, vppKeywDone, vppParseAll};
      // Joined into one, it also carries P2's tail with its codes, parsed or not: it stays
      // marked parsed only where both were.
      if (n == 0 && E.P2 != E.P1) {
        const TParStates parsed{vppSSDone, vppKeywDone};
        r.ParState -= parsed - p2.ParState * parsed;
      }
    }
    r.ParText = allocParText(len);
    PWideChar at = r.ParText;
    if (j == 0) {
      copyChars(at, p1.ParText, E.O1);
      at += E.O1;
    }
    const Piece& piece = E.Pieces[std::size_t(j)];
    copyChars(at, piece.Text, piece.Length);
    at += piece.Length;
    if (j == n) {
      copyChars(at, E.K.data(), E.klen());
      copyChars(at + E.klen(), p2.ParText + E.O2, tail2);
    }
    if (r.ParText != nullptr) r.ParText[len] = 0;
    setNewLength(r, Integer(len));

    r.BlockState = blocks;
    if (level1 >= 2) {
      SetParExtras(r);
      r.ParExtra->BlocksCollapsed = collapsedBits;
    }
    SetParStartBlock(r, j == 0 ? startLevel1 : level1);
    if (j == n) SetParEndBlock(r, e);
  }
  ParInfo& first = fresh.Pars.front();
  ParInfo& last = fresh.Pars.back();
  // The application's data of P1 stays with the paragraph that goes on as P1.
  if (HasExtra(p1)) {
    vpsSetParBackgnd(first, p1.ParExtra->Backgnd);
    vpsSetParForegnd(first, p1.ParExtra->Foregnd);
    if (p1.ParExtra->pObject != nullptr) {
      SetParExtras(first);
      first.ParExtra->pObject = p1.ParExtra->pObject;
    }
  }

  // Codes before the range stay in the first paragraph, codes after it move to the last one,
  // each keeping its character.
  const Integer tailCodes = GetDynCount(p2) - E.K2;
  const Integer headCodes = E.K1;
  const Integer firstCodes = headCodes + (n == 0 ? tailCodes : 0);
  if (firstCodes > 0) SetDynCount(first, firstCodes);
  if (n > 0 && tailCodes > 0) SetDynCount(last, tailCodes);
  if (headCodes > 0) OwnDynCodes(first).CopyFrom(DynCodesOf(p1), 0, headCodes, 0);
  if (tailCodes > 0) {
    TDynInfoArray& to = OwnDynCodes(last);
    const Integer at = n == 0 ? headCodes : 0;
    to.CopyFrom(DynCodesOf(p2), E.K2, tailCodes, at);
    const Integer shift = Integer(beforeK) + E.klen() - E.O2;
    for (Integer i = at; i < at + tailCodes; ++i) to.SetOffset(i, to.Offset(i) + shift);
  }

  // Carried-in attributes and start styles.
  DynInfoRec* carried1 = GetStartDynAttrib(p1);
  SetStartDynAttrib(first, carried1, false);
  const bool staticFormat = list.getStaticFormat();
  TVexaFontStyles style = staticFormat ? GetStartAttrib(p1) : TVexaFontStyles();
  SetStartAttrib(first, style);
  if (n > 0) {
    DynInfoRec* carried = nullptr;
    if (E.K1 == 0)
      carried = carried1;
    else if (E.D1.DynStyle & DynStartBit)
      carried = &E.D1;
    if (carried != nullptr && (carried->DynStyle & DynStartBit)) {
      DynInfoRec* shared = carried;
      if (carried == &E.D1) {
        shared = NewSharedDynAttrib(E.D1);
        shared->StartKlen = 0;  // no key of it lies in the new paragraphs
      }
      for (Integer j = 1; j <= n; ++j) SetStartDynAttrib(fresh.Pars[std::size_t(j)], shared, false);
    }
    if (staticFormat) {
      for (Integer j = 1; j <= n; ++j) {
        const ParInfo& before = fresh.Pars[std::size_t(j - 1)];
        toggleStyles(style, before.ParText, GetParLength(before));
        SetStartAttrib(fresh.Pars[std::size_t(j)], style);
      }
    }
  }

  // Offsets and start lines: one line each until formatted.
  Integer visibleChange = hidden ? 0 : n + 1;
  LinesChange = n + 1;
  {
    Integer offset = list.getStartOffset(E.P1);
    Integer line = list.getStartLine(E.P1);
    for (ParInfo& r : fresh.Pars) {
      r.StartOffset = offset;
      offset += GetParLength(r) + 2;
      r.StartLine = line;
      if (!hidden) ++line;
    }
  }
  for (Integer i = E.P1; i <= E.P2; ++i) {
    const ParInfo& old = E.par(i);
    LinesChange -= GetLineCount(old);
    visibleChange -= VisibleLineCount(old);
  }
  // The store changes only once the records' new places are allocated.
  const Integer nextLevel = E.P2 + 1 < oldCount ? vpsGetParBlockEndLevel(p2) : 0;
  list.ReplaceRecords(E.P1, E.P2 - E.P1 + 1, fresh.Pars.data(), n + 1,
                      [](ParInfo& old) { ReleaseParagraph(old); });
  fresh.Committed = true;
  bool nextModified = false;
  const Integer nextNb = E.P1 + n + 1;
  if (nextNb < list.getCount() && e < nextLevel) {
    // The rest of a block whose start was replaced begins at the next paragraph now; it is
    // shown as that block's start unless a block around it still hides it.
    ParInfo& next = E.par(nextNb);
    SetParStartBlock(next, e);
    nextModified = true;
    if (IsParHidden(next) && !ParCollapsedUpTo(next, e)) {
      next.ParState.exclude(vppHidden);
      // The shift of the paragraphs after the new ones adds its lines back.
      list.setStartLine(nextNb, list.getStartLine(nextNb) - GetLineCount(next));
      visibleChange += GetLineCount(next);
    }
  }
  const Integer count = list.getCount();
  if (count + count / 16 + 8 < list.getCapacity()) list.setCapacity(count + count / 32 + 4);

  // The waiting range follows the paragraphs it names.
  if (E.P1 < list.fUpdateStartPar)
    list.fUpdateStartPar = E.P2 < list.fUpdateStartPar ? list.fUpdateStartPar + c0 : E.P1;
  list.fUpdateStopPar = list.fUpdateStopPar > E.P2 ? list.fUpdateStopPar + c0 : E.P1 + n;

  LengthChange = Integer(E.Change);
  bookChanges(list, E.P1 + n + 1, LengthChange, LinesChange, visibleChange);
  list.fModStopPar += c0;
  if (nextModified) list.fModStopPar = std::max(list.fModStopPar, E.P1 + n + 1);

  ParInfo* firstPar = list.getParPointers(E.P1);
  placeNav(E.Nav1, firstPar, E.P1, E.O1, E.K1, -1);
  // With no break the last paragraph is the first one, which still holds P1's codes before
  // Nav1: Nav2 stands right of those.
  placeNav(E.Nav2, list.getParPointers(E.P1 + n), E.P1 + n, Integer(beforeK) + E.klen(),
           n == 0 ? E.K1 : 0, 0);

  // The rest of a collapsed block whose start received the new paragraphs is shown as well,
  // so that the block is expanded as a whole.
  for (Integer k : reopened) CollapseExpandBlock(list, E.P1, k, false);
}

}  // namespace

void InsertBuf(TParagraphsList& List, PCWideChar t, TVexaNavigator& Nav1, TVexaNavigator& Nav2,
               bool TrimSpaces, bool CheckFormat, Integer& LengthChange, Integer& LinesChange,
               bool& RemovedDyn) {
  List.TextChanged();
  LengthChange = 0;
  LinesChange = 0;
  RemovedDyn = false;
  const bool staticFormat = List.getStaticFormat();

  Int64 tlen = 0;
  if (t != nullptr)
    while (t[tlen] != 0) ++tlen;
  Edit E(List, Nav1, Nav2, cutIntoPieces(t, tlen));
  TVexaFontStyles F;
  if (staticFormat) toggleStyles(F, t, tlen);

  leaveBreak(Nav1);
  leaveBreak(Nav2);
  if (TrimSpaces) {
    std::vector<Piece>& pieces = E.Pieces;
    const Piece& head = pieces.front();
    if (pieces.size() > 1 && std::all_of(head.Text, head.Text + head.Length, isBlank)) {
      const ParInfo& p = *Nav1.getPar();
      Integer o = Nav1.getParOffset();
      while (o > 0 && isBlank(p.ParText[o - 1])) --o;
      Nav1.setParOffset(o);
    }
    const bool endsParagraph = Nav2.getParOffset() >= GetParLength(*Nav2.getPar());
    for (std::size_t j = 0; j < pieces.size(); ++j) {
      if (j + 1 == pieces.size() && !endsParagraph) break;
      while (pieces[j].Length > 0 && isBlank(pieces[j].Text[pieces[j].Length - 1]))
        --pieces[j].Length;
    }
  }
  E.P1 = Nav1.getParNumber();
  E.O1 = Nav1.getParOffset();
  E.P2 = Nav2.getParNumber();
  E.O2 = Nav2.getParOffset();
  E.Replaced = Int64(Nav2.getPos()) - Nav1.getPos();

  // The static style of the removed text counts with that of the inserted text.
  if (staticFormat) {
    for (Integer i = E.P1; i <= E.P2; ++i) {
      const ParInfo& p = E.par(i);
      const Integer from = i == E.P1 ? E.O1 : 0;
      const Integer to = i == E.P2 ? E.O2 : GetParLength(p);
      if (to > from) toggleStyles(F, p.ParText + from, to - from);
    }
  }
  if (CheckFormat && !F.empty()) E.K = rebalancingCodes(F);

  E.planLengths();
  const bool inOneParagraph = E.P1 == E.P2 && E.n() == 0;

  List.fModified = true;
  List.ExtendMods(E.P1, Nav1.getParLine(), E.P2);
  Nav1.ExpandAllLevels();
  Nav2.ExpandAllLevels();
  const Integer leftOfCodes = Nav2.getDynNb();
  Nav2.RightOfDyn();
  // A collapsed section opening right at the end of the range loses its first code with the
  // range, and nothing could show what it hides afterwards: show it now.
  if (Nav2.getDynNb() != leftOfCodes) Nav2.ExpandAllLevels();

  E.K1 = Nav1.getDynNb();
  E.D1 = Nav1.getDynAttr();
  E.K2 = Nav2.getDynNb();
  if (E.P1 == E.P2) {
    E.Removed = E.K1 < E.K2;
  } else {
    E.Removed = GetDynCount(E.par(E.P1)) > E.K1 || E.K2 > 0;
    for (Integer i = E.P1 + 1; i < E.P2 && !E.Removed; ++i) E.Removed = GetDynCount(E.par(i)) > 0;
  }

  if (inOneParagraph)
    replaceInParagraph(E, LengthChange, LinesChange);
  else
    replaceParagraphs(E, LengthChange, LinesChange);
  RemovedDyn = E.Removed;
}

void TParagraphsList::InsertBuf(PCWideChar t, TVexaNavigator& Nav1, TVexaNavigator& Nav2,
                                bool TrimSpaces, bool CheckFormat, Integer& LengthChange,
                                Integer& LinesChange, bool& RemovedDyn) {
  vp::InsertBuf(*this, t, Nav1, Nav2, TrimSpaces, CheckFormat, LengthChange, LinesChange,
                RemovedDyn);
}

}  // namespace vp
