// Text insertion and deletion: the replaced characters, the codes and styles around them, the
// paragraph records and every counter of the store stay right, checked case by case and against
// a plain string model over thousands of random edits.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <random>

#include "core/CollapsibleBlocks.h"
#include "core/InsertBuf.h"
#include "core/support/TextModel.h"
#include "support/BlockTestSupport.h"
#include "support/ControlFixture.h"
#include "support/StoreTestSupport.h"

using namespace vp;
using namespace vptest;

namespace {

UnicodeString U(const char* s) { return Utf8ToString(s); }

// The whole text as one string, each break as CR LF.
UnicodeString WholeText(const TParagraphsList& List) {
  UnicodeString out;
  for (Integer i = 0; i < List.getCount(); ++i) {
    if (i) out += u"\r\n";
    const ParInfo& p = *List.getParPointers(i);
    if (GetParLength(p) > 0) out.append(p.ParText, std::size_t(GetParLength(p)));
  }
  return out;
}

class InsertBufTest : public ControlFixture {
 protected:
  struct Result {
    Integer LengthChange = 0;
    Integer LinesChange = 0;
    bool RemovedDyn = false;
  };

  void SetUp() override {
    ControlFixture::SetUp();
    Nav1 = NewNav();
    Nav2 = NewNav();
  }

  Result Replace(Integer From, Integer To, const UnicodeString& Text, bool Trim = false,
                 bool CheckFormat = true, bool Null = false) {
    Nav1->setPos(From);
    Nav2->setPos(To);
    return ReplaceAtNavs(Text, Trim, CheckFormat, Null);
  }
  Result ReplaceAtNavs(const UnicodeString& Text, bool Trim = false, bool CheckFormat = true,
                       bool Null = false) {
    Result r;
    Memo->BeginUpdate();
    InsertBuf(Pars(), Null ? nullptr : Text.c_str(), *Nav1, *Nav2, Trim, CheckFormat,
              r.LengthChange, r.LinesChange, r.RemovedDyn);
    Memo->EndUpdate();
    // The other navigators would be moved by the editor; here they only forget their caches.
    for (TVexaNavigator* nav : *Memo->getINavigators()) {
      if (nav == Nav1 || nav == Nav2) continue;
      nav->Invalidate();
      nav->setPos(std::min(nav->getPos(), Pars().fTextLen));
    }
    return r;
  }

  // The caches of Nav agree with a fresh lookup of its position.
  void ExpectCachesRight(TVexaNavigator& Nav) {
    TVexaNavigator fresh(Memo.get());
    fresh.setPos(Nav.getPos());
    const TVexaNavigator::TCache c = Nav.getCache();
    EXPECT_EQ(c.Par, fresh.getPar());
    EXPECT_EQ(c.ParNb, fresh.getParNumber());
    EXPECT_EQ(c.Offset, fresh.getParOffset());
    if (c.DynNb >= 0) {
      // Right of the codes at its offset at most: never past a code after it.
      EXPECT_GE(c.DynNb, fresh.getDynNb());
      Integer right = fresh.getDynNb();
      while (right < GetDynCount(*fresh.getPar()) &&
             DynCodesOf(*fresh.getPar())[right].DynOffset == fresh.getParOffset())
        ++right;
      EXPECT_LE(c.DynNb, right);
    }
    if (c.ParLine >= 0) {
      // At a wrap point either line holds the offset.
      TLinesList lines;
      lines.LLPar = fresh.getPar();
      ASSERT_LT(c.ParLine, lines.getCount());
      const LineInfo l = lines.getItems(c.ParLine);
      EXPECT_TRUE(l.Start <= c.Offset && c.Offset <= l.Stop) << c.ParLine;
    }
  }

  void Check() {
    ASSERT_NO_THROW(Memo->CheckIntegrity());
    ASSERT_EQ(BlockVisibilityFault(Pars()), "");
  }

  std::vector<UnicodeString> Texts() const { return Paragraphs(Pars()); }

  TVexaNavigator* Nav1 = nullptr;
  TVexaNavigator* Nav2 = nullptr;
};

TEST_F(InsertBufTest, TypingInsideAParagraphMovesTheCodesAfterIt) {
  LoadText(u"abcdef");
  AddCode(0, MakeCode(3, 0, 1));
  AddCode(0, MakeCode(4, 0, 2));
  Result r = Replace(3, 3, u"x");
  EXPECT_EQ(Texts(), std::vector<UnicodeString>{u"abcxdef"});
  EXPECT_EQ(r.LengthChange, 1);
  EXPECT_EQ(r.LinesChange, 0);
  // The code at the insertion point lies inside the range once Nav2 stands right of it.
  EXPECT_TRUE(r.RemovedDyn);
  ASSERT_EQ(GetDynCount(Par(0)), 1);
  EXPECT_EQ(DynCodesOf(Par(0))[0].DynOffset, 5);
  EXPECT_EQ(DynCodesOf(Par(0))[0].Context, 2);
  EXPECT_EQ(Nav2->getPos(), 4);
  ExpectCachesRight(*Nav1);
  ExpectCachesRight(*Nav2);
  Check();

  LoadText(u"abcdef");
  AddCode(0, MakeCode(4, 0, 2));
  r = Replace(3, 3, u"x");
  EXPECT_FALSE(r.RemovedDyn);
  EXPECT_EQ(DynCodesOf(Par(0))[0].DynOffset, 5);
}

TEST_F(InsertBufTest, BreaksSplitAndJoinParagraphs) {
  struct Case {
    const char* name;
    const char* text;
    Integer from, to;
    const char* insert;
    std::vector<const char*> after;
    Integer lengthChange, nav2Par, nav2Offset;
  };
  const Case cases[] = {
      {"split", "XY", 1, 1, "a\r\nb", {"Xa", "bY"}, 4, 1, 1},
      {"lone LF counts two", "XY", 1, 1, "\n", {"X", "Y"}, 2, 1, 0},
      {"LF CR is one break", "XY", 1, 1, "\n\r", {"X", "Y"}, 2, 1, 0},
      {"CR CR are two", "XY", 1, 1, "\r\r", {"X", "", "Y"}, 4, 2, 0},
      {"join", "ab\r\ncd\r\nef", 1, 9, "", {"af"}, -8, 0, 1},
      {"join with text", "ab\r\ncd\r\nef", 1, 9, "XY", {"aXYf"}, -6, 0, 3},
      {"end between CR and LF", "ab\r\ncd\r\nef", 1, 7, "", {"a", "ef"}, -5, 0, 1},
      {"replace across", "ab\r\ncd", 1, 5, "1\r\n2\r\n3", {"a1", "2", "3d"}, 3, 2, 1},
      {"at the text end", "ab", 2, 2, "\r\n", {"ab", ""}, 2, 1, 0},
      {"between CR and LF", "ab\r\ncd", 3, 3, "x", {"abx", "cd"}, 1, 0, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoadText(U(c.text));
    const Result r = Replace(c.from, c.to, U(c.insert));
    std::vector<UnicodeString> after;
    for (const char* p : c.after) after.push_back(U(p));
    EXPECT_EQ(Texts(), after);
    EXPECT_EQ(r.LengthChange, c.lengthChange);
    EXPECT_EQ(Nav2->getParNumber(), c.nav2Par);
    EXPECT_EQ(Nav2->getParOffset(), c.nav2Offset);
    ExpectCachesRight(*Nav1);
    ExpectCachesRight(*Nav2);
    Check();
  }
}

TEST_F(InsertBufTest, CodesOutsideTheRangeKeepTheirCharacters) {
  LoadText(u"ab\r\ncd\r\nefgh");
  AddCode(0, MakeCode(0, 0, 1));
  AddCode(1, MakeCode(1, 0, 2));
  AddCode(2, MakeCode(3, 0, 3));
  const Result r = Replace(1, 9, u"");  // from after "a" to after "e"
  EXPECT_EQ(Texts(), std::vector<UnicodeString>{u"afgh"});
  EXPECT_TRUE(r.RemovedDyn);
  ASSERT_EQ(GetDynCount(Par(0)), 2);
  EXPECT_EQ(DynCodesOf(Par(0))[0].Context, 1);
  EXPECT_EQ(DynCodesOf(Par(0))[1].Context, 3);
  EXPECT_EQ(DynCodesOf(Par(0))[1].DynOffset, 3);  // still on "h"
  // Nav2 stands right of the codes kept before it (the first paragraph's), not at index 0.
  EXPECT_EQ(Nav2->getCache().DynNb, 1);
  ExpectCachesRight(*Nav2);
  Check();
}

TEST_F(InsertBufTest, NewParagraphsCarryTheAttributeInEffectAtTheStart) {
  LoadText(u"abcd\r\nxy");
  DynInfoRec code = MakeCode(1, 0, 77);
  code.Foregnd = 0x123456;
  AddCode(0, code);
  // The attribute lies in the paragraph being replaced, whose record is released on the way.
  Replace(2, 7, u"1\r\n2\r\n");
  EXPECT_EQ(Texts(), (std::vector<UnicodeString>{u"ab1", u"2", u"y"}));
  for (Integer i = 1; i <= 2; ++i) {
    const DynInfoRec* carried = GetStartDynAttrib(Par(i));
    EXPECT_EQ(carried->Context, 77) << i;
    EXPECT_EQ(carried->Foregnd, 0x123456) << i;
  }
  // One shared record for both, counted twice.
  EXPECT_EQ(GetStartDynAttrib(Par(1)), GetStartDynAttrib(Par(2)));
  EXPECT_EQ(GetStartDynAttrib(Par(1))->DynOffset, 2);
  Check();
}

// The first new paragraph goes on as P1: what the application gave P1 stays with it.
TEST_F(InsertBufTest, TheFirstNewParagraphKeepsTheColoursAndParseRequestOfP1) {
  struct Case {
    const char* name;
    Integer from, to;
    const char* insert;
  };
  const Case cases[] = {
      {"split", 1, 1, "\r\n"},
      {"join with the next", 2, 4, ""},
      {"replace across", 1, 5, "x\r\ny"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoadText(u"ab\r\ncd\r\nef");
    vpsSetParBackgnd(Par(0), 0x00FF00);
    vpsSetParForegnd(Par(0), 0x0000FF);
    Par(0).ParState.include(vppParseAll);
    Replace(c.from, c.to, U(c.insert));
    EXPECT_EQ(vpsGetParBackgnd(Par(0)), 0x00FF00);
    EXPECT_EQ(vpsGetParForegnd(Par(0)), 0x0000FF);
    // The modification pipeline honours the request on the paragraph where the change begins.
    EXPECT_TRUE(Par(0).ParState.contains(vppParseAll));
    Check();
  }
}

TEST_F(InsertBufTest, AJoinStaysMarkedParsedOnlyWhereBothParagraphsWere) {
  LoadText(u"ab\r\ncd\r\nef");
  Par(0).ParState += TParStates{vppSSDone, vppKeywDone};
  Par(1).ParState += vppKeywDone;  // its sections were never parsed
  Replace(2, 4, u"");                // Backspace at the start of "cd"
  EXPECT_FALSE(Par(0).ParState.contains(vppSSDone));
  EXPECT_TRUE(Par(0).ParState.contains(vppKeywDone));
  Check();
}

TEST_F(InsertBufTest, StaticStylesAfterTheRangeKeepTheirState) {
  struct Case {
    const char* name;
    UnicodeString text;
    Integer from, to;
    UnicodeString insert;
    bool checkFormat;
    UnicodeString after;
  };
  const Case cases[] = {
      {"deleting one ^B puts one back", u"a\x02" "bc", 0, 2, u"", true, u"\x02" "bc"},
      {"deleting a pair puts none", u"a\x02" "b\x02" "c", 1, 4, u"", true, u"ac"},
      {"inserting codes re-balances", u"ab", 1, 1, u"\x01\x02x", true, u"a\x01\x02x\x01\x02" "b"},
      {"order underline italic bold highlight altfont", u"ab", 1, 1, u"\x04\x03\x02\x01\x15",
       true, u"a\x04\x03\x02\x01\x15\x15\x01\x02\x03\x04" "b"},
      {"without check nothing is added", u"a\x02" "bc", 0, 2, u"", false, u"bc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoadText(c.text);
    Pars().setStaticFormat(true);
    Replace(c.from, c.to, c.insert, false, c.checkFormat);
    EXPECT_EQ(WholeText(Pars()), c.after);
    Check();
  }
  // Across a break the new paragraph starts in the style the codes before it left.
  LoadText(u"ab");
  Pars().setStaticFormat(true);
  Replace(1, 1, u"\x02x\r\ny");
  EXPECT_EQ(Texts(), (std::vector<UnicodeString>{u"a\x02x", u"y\x02" "b"}));
  EXPECT_EQ(GetStartAttrib(Par(1)), TVexaFontStyles{vfsBold});
}

TEST_F(InsertBufTest, TrimSpacesDropsBlanksAtLineEnds) {
  LoadText(u"abc");
  Result r = Replace(3, 3, u" ", true);
  EXPECT_EQ(Texts(), std::vector<UnicodeString>{u"abc"});
  EXPECT_EQ(r.LengthChange, 0);

  LoadText(u"abc   ");
  r = Replace(6, 6, u"\r\n", true);
  EXPECT_EQ(Texts(), (std::vector<UnicodeString>{u"abc", u""}));
  EXPECT_EQ(Nav1->getPos(), 3);
  EXPECT_EQ(r.LengthChange, -1);

  // A piece followed by the rest of the paragraph keeps its blanks.
  LoadText(u"abcd");
  Replace(2, 2, u"x \t\r\ny ", true);
  EXPECT_EQ(Texts(), (std::vector<UnicodeString>{u"abx", u"y cd"}));
  Check();
}

TEST_F(InsertBufTest, LongParagraphsBecomeExtended) {
  LoadText(UnicodeString(65534, u'a'));
  EXPECT_FALSE(HasExtra(Par(0)));
  Replace(0, 0, u"b");
  EXPECT_TRUE(HasExtra(Par(0)));
  EXPECT_EQ(GetParLength(Par(0)), 65535);
  Check();
  LoadText(u"x\r\ny");
  Replace(1, 1, UnicodeString(70000, u'c') + u"\r\n");
  EXPECT_EQ(GetParLength(Par(0)), 70001);
  Check();
}

TEST_F(InsertBufTest, TooLongRaisesBeforeAnythingChanges) {
  LoadText(u"ab\r\ncd");
  const Integer realLength = Pars().fTextLen;
  Pars().fTextLen = MaxInt - 1;  // as if the text were that long
  Pars().fModified = false;
  for (const UnicodeString& insert : {UnicodeString(u"xy"), UnicodeString(u"x\r\ny")}) {
    Nav1->setPos(1);
    Nav2->setPos(1);
    Integer lengthChange, linesChange;
    bool removed;
    EXPECT_THROW(InsertBuf(Pars(), insert.c_str(), *Nav1, *Nav2, false, false, lengthChange,
                           linesChange, removed),
                 ETextTooLong);
    EXPECT_EQ(Texts(), (std::vector<UnicodeString>{u"ab", u"cd"}));
    EXPECT_FALSE(Pars().fModified);
    EXPECT_EQ(Pars().getCount(), 2);
  }
  Pars().fTextLen = realLength;
  Check();
}

TEST_F(InsertBufTest, DisplayLinesArePatchedInPlace) {
  LoadText(u"aaaa bbbb cccc");
  SetLines(0, {5, 10});
  const Result r = Replace(6, 6, u"XY");  // inside the second line
  EXPECT_EQ(r.LinesChange, 0);
  TLinesList lines;
  lines.LLPar = &Par(0);
  EXPECT_EQ(lines.getItems(1).Stop, 12);
  EXPECT_EQ(lines.getItems(2).Start, 12);
  EXPECT_TRUE(Pars().fNoCompleteFormat || Memo->getLockedCount() == 0);
  Check();

  // A deletion across lines empties the lines between and joins at the start line.
  LoadText(u"aaaa bbbb cccc dddd");
  SetLines(0, {5, 10, 15});
  Replace(2, 12, u"");
  EXPECT_EQ(lines.getItems(0).Stop, 2);
  EXPECT_EQ(lines.getItems(1).Start, 2);
  EXPECT_EQ(lines.getItems(1).Stop, 2);
  EXPECT_EQ(lines.getItems(2).Start, 2);
  Check();

  // Removed codes end the paragraph's lines at the edit: it is formatted anew from there.
  LoadText(u"aaaa bbbb cccc");
  AddCode(0, MakeCode(6));
  SetLines(0, {5, 10});
  const Result removed = Replace(6, 7, u"");
  EXPECT_TRUE(removed.RemovedDyn);
  EXPECT_EQ(removed.LinesChange, -1);
  EXPECT_EQ(GetLineCount(Par(0)), 2);
  Check();
}

TEST_F(InsertBufTest, ABreakInACollapsedBlocksStartExpandsTheBlock) {
  LoadText(u"p0\r\np1\r\np2\r\np3\r\np4\r\np5");
  MakeCollapsibleBlock(Pars(), 1, 4);
  CollapseExpandBlock(Pars(), 1, 1, true);
  ASSERT_EQ(HiddenMap(Pars()), "..hhh.");
  Replace(7, 7, u"\r\n");  // after "p1"
  EXPECT_EQ(Texts(), (std::vector<UnicodeString>{u"p0", u"p1", u"", u"p2", u"p3", u"p4", u"p5"}));
  EXPECT_EQ(HiddenMap(Pars()), ".......");
  EXPECT_FALSE(vpsGetParCollapsed(Par(1), 1));
  EXPECT_FALSE(vpsGetParCollapsed(Par(2), 1));
  EXPECT_EQ(LevelMap(Pars()), "0111110");
  Check();
}

TEST_F(InsertBufTest, EditsAcrossBlockBoundariesKeepTheLevelChain) {
  struct Case {
    const char* name;
    Integer from, to;  // whole-text positions in "p0".."p9" (4 per paragraph)
    const char* levelsAfter;
    const char* hiddenAfter;
  };
  // Blocks 2..5 (collapsed) and 7..8; the replacement text always holds one break.
  const Case cases[] = {
      // the rest of the collapsed block begins at p3 now, shown as its start
      {"replace the block start", 5, 9, "0001110110", "....hh...."},
      {"replace into the block", 5, 13, "000110110", "....h...."},
      {"replace over the whole block", 5, 25, "000110", "......"},
      // inside the collapsed block the new paragraphs are hidden and end it
      {"replace the block end", 17, 21, "0011110110", "...hhh...."},
      {"join two blocks", 17, 29, "00111110", "...hhh.."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoadText(u"p0\r\np1\r\np2\r\np3\r\np4\r\np5\r\np6\r\np7\r\np8\r\np9");
    MakeCollapsibleBlock(Pars(), 2, 5);
    MakeCollapsibleBlock(Pars(), 7, 8);
    CollapseExpandBlock(Pars(), 2, 1, true);
    Replace(c.from, c.to, u"ab\r\ncd");
    EXPECT_EQ(LevelMap(Pars()), c.levelsAfter);
    EXPECT_EQ(HiddenMap(Pars()), c.hiddenAfter);
    Check();
  }
}

TEST_F(InsertBufTest, LargeEditsMoveRecordsAcrossChunks) {
  const Integer n = 3 * TParagraphsList::DefaultParsPerChunk + 17;
  UnicodeString text;
  for (Integer i = 0; i < n; ++i) text += (i ? u"\r\n" : u"") + Utf8ToString(std::to_string(i));
  LoadText(text);
  UnicodeString model = text;
  auto insert = [&](Integer from, Integer to, const UnicodeString& t) {
    // Between CR and LF stands for the paragraph's end.
    if (model[std::size_t(from)] == u'\n') --from;
    if (model[std::size_t(to)] == u'\n') --to;
    Replace(from, to, t);
    UnicodeString normalized;
    for (Char ch : t) normalized += ch == u'\n' ? UnicodeString(u"\r\n") : UnicodeString(1, ch);
    model.replace(std::size_t(from), std::size_t(to - from), normalized);
    const UnicodeString whole = WholeText(Pars());
    const auto diff = std::mismatch(whole.begin(), whole.end(), model.begin(), model.end());
    ASSERT_TRUE(whole == model) << "first difference at " << (diff.first - whole.begin());
    Check();
  };
  UnicodeString breaks;
  for (int i = 0; i < 1500; ++i) breaks += u"x\n";
  insert(5, 5, breaks);
  insert(100, Integer(model.size()) - 100, u"");
  insert(10, 10, breaks + breaks);
  EXPECT_LT(Pars().getCapacity(), Pars().getCount() + Pars().getCount() / 16 + 8 + 1024);
}

// --- Random edits against a plain string model ------------------------------------------------


// Codes at one position may come in either order.
std::multiset<std::pair<Integer, Integer>> Sorted(const std::multimap<Integer, Integer>& Codes) {
  return {Codes.begin(), Codes.end()};
}

// Whether two carried-in attributes are the same code of the test (codes differ by context).
bool SameAttribute(const DynInfoRec& A, const DynInfoRec& B) {
  const bool starts = (A.DynStyle & DynStartBit) != 0;
  return starts == ((B.DynStyle & DynStartBit) != 0) && (!starts || A.Context == B.Context);
}

std::multimap<Integer, Integer> CodesOf(const TParagraphsList& List) {
  std::multimap<Integer, Integer> out;
  for (Integer i = 0; i < List.getCount(); ++i) {
    const ParInfo& p = *List.getParPointers(i);
    for (Integer k = 0; k < GetDynCount(p); ++k) {
      const DynInfoRec& code = DynCodesOf(p)[k];
      out.emplace(List.getStartOffset(i) + code.DynOffset, code.Context);
    }
  }
  return out;
}

TEST_F(InsertBufTest, RandomEditsMatchAStringModel) {
  const char16_t alphabet[] = {u'a', u'b', u' ', u'\t', 13, 10, 1, 2, 21};
  // Small chunks: the edits split, merge and rebase them.
  Pars().setParsPerChunk(8);
  for (unsigned seed = 1; seed <= 20; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 rng(seed);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const bool staticFormat = seed % 3 == 0;
    LoadText(u"one two\r\nthree\r\n\r\nfour five six\r\nseven");
    Pars().setStaticFormat(staticFormat);
    TTextModel model{WholeText(Pars()), {}};
    Integer nextContext = 1;
    // A position not between CR and LF.
    auto position = [&]() {
      Integer p = pick(0, Integer(model.Text.size()));
      if (p > 0 && p < Integer(model.Text.size()) && model.Text[std::size_t(p)] == 10) --p;
      return p;
    };

    for (int step = 0; step < 300; ++step) {
      SCOPED_TRACE(step);
      const int op = pick(0, 19);
      if (op < 13) {
        Integer a = position(), b = position();
        if (a > b) std::swap(a, b);
        if (op < 6) b = a;  // typing
        UnicodeString t;
        for (int k = pick(0, op < 6 ? 2 : 6); k > 0; --k) t += alphabet[pick(0, 8)];
        const bool trim = pick(0, 3) == 0;
        const bool check = pick(0, 1) == 1;
        const Integer before = Integer(model.Text.size());
        TTextModel next = model;
        const auto [start, length] = next.Replace(a, b, t, trim, check, staticFormat);

        // What the new paragraphs must carry in: the attribute and static style in effect where
        // the range finally begins.
        Integer p1, p2;
        DynInfoRec attrAtStart;
        {
          TVexaNavigator at(Memo.get());
          at.setPos(start);
          p1 = at.getParNumber();
          attrAtStart = at.getDynAttr();
          at.setPos(b);
          p2 = at.getParNumber();
        }
        const DynInfoRec p1Carried = *GetStartDynAttrib(Par(p1));
        const TVexaFontStyles p1Style = GetStartAttrib(Par(p1));
        // The pipeline consumed the last modification; some paragraphs wait for formatting.
        const Integer countBefore = Pars().getCount();
        const Integer visibleBefore = Pars().fVisibleLineCount;
        Pars().fModStartPar = countBefore;
        Pars().fModStartLine = Pars().fTrueLineCount;
        Pars().fModStopPar = -1;
        Pars().fModLinesOffset = 0;
        const Integer waitStart = pick(0, countBefore - 1);
        const Integer waitStop = pick(waitStart - 1, countBefore - 1);
        Pars().fUpdateStartPar = waitStart;
        Pars().fUpdateStopPar = waitStop;

        const Result r = Replace(a, b, t, trim, check, t.empty() && pick(0, 1) == 1);
        model = std::move(next);
        ASSERT_EQ(WholeText(Pars()), model.Text);
        EXPECT_EQ(r.LengthChange, Integer(model.Text.size()) - before);
        EXPECT_EQ(Nav1->getPos(), start);
        EXPECT_EQ(Nav2->getPos(), start + length);
        ExpectCachesRight(*Nav1);
        ExpectCachesRight(*Nav2);
        EXPECT_EQ(r.RemovedDyn, model.Dropped > 0);
        ASSERT_EQ(Sorted(CodesOf(Pars())), Sorted(model.Codes));

        const Integer n = Nav2->getParNumber() - p1;
        EXPECT_TRUE(SameAttribute(*GetStartDynAttrib(Par(p1)), p1Carried));
        EXPECT_EQ(GetStartAttrib(Par(p1)), p1Style);
        TVexaFontStyles style = p1Style;
        for (Integer j = 1; j <= n; ++j) {
          const ParInfo& p = Par(p1 + j);
          if (staticFormat)
            for (Integer k = Pars().getStartOffset(p1 + j - 1); k < Pars().getStartOffset(p1 + j); ++k)
              XORStyleCode(style, model.Text[std::size_t(k)]);
          EXPECT_TRUE(SameAttribute(*GetStartDynAttrib(p), attrAtStart)) << j;
          EXPECT_EQ(GetStartAttrib(p), style) << j;
        }

        // The modified range covers the new paragraphs and books the visible change once.
        EXPECT_LE(Pars().fModStartPar, p1);
        EXPECT_GE(Pars().fModStopPar, p1 + n);
        EXPECT_LT(Pars().fModStopPar, Pars().getCount());
        EXPECT_EQ(Pars().fModLinesOffset, Pars().fVisibleLineCount - visibleBefore);
        // Paragraphs that waited still wait under their new numbers, and the new ones with them
        // when the waiting range met the replaced paragraphs.
        const Integer c0 = Pars().getCount() - countBefore;
        auto waiting = [&](Integer i) {
          return Pars().fUpdateStartPar <= i && i <= Pars().fUpdateStopPar;
        };
        for (Integer i = waitStart; i <= waitStop; ++i) {
          if (i < p1) {
            EXPECT_TRUE(waiting(i)) << i;
          } else if (i > p2) {
            EXPECT_TRUE(waiting(i + c0)) << i;
          }
        }
        if (waitStart <= std::min(waitStop, p2) && waitStop >= p1) {
          for (Integer j = 0; j <= n; ++j) EXPECT_TRUE(waiting(p1 + j)) << j;
        }
      } else if (op < 15) {
        // An attribute code at a random place.
        TVexaNavigator nav(Memo.get());
        nav.setPos(position());
        nav.AddDyn(MakeCode(0, 0, nextContext));
        model.Codes.emplace(nav.getPos(), nextContext++);
      } else if (op < 16) {
        // A paragraph wraps into lines.
        const Integer i = pick(0, Pars().getCount() - 1);
        const Integer len = GetParLength(Par(i));
        if (len >= 2) SetLines(i, {pick(1, len - 1)});
      } else if (op < 17) {
        const Integer a = pick(0, Pars().getCount() - 1);
        MakeCollapsibleBlock(Pars(), a, std::min(Pars().getCount() - 1, a + pick(1, 4)));
      } else if (op < 19) {
        const Integer a = pick(0, Pars().getCount() - 1);
        const bool collapse = pick(0, 1) != 0;
        const Integer level = pick(1, 3);
        CollapseExpandPar(Pars(), a, level, level, collapse);
      } else {
        RemoveCollapsibleBlock(Pars(), pick(0, Pars().getCount() - 1));
      }
      ASSERT_NO_FATAL_FAILURE(Check());
    }
  }
}

}  // namespace
