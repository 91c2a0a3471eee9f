#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/InsertBuf.h"
#include "support/ControlFixture.h"

using namespace vp;
using vptest::ControlFixture;
using vptest::MakeCode;

namespace {

class NavigatorTest : public ControlFixture {};

// --- Positions -------------------------------------------------------------------------------

TEST_F(NavigatorTest, PositionsFallInParagraphsAndPositionsOutsideTheTextAtItsEnds) {
  LoadText(u"ab\r\ncd");
  struct Case {
    Integer Pos, Par, Offset;
    Char Text;
    Integer ClampedPos;
  } cases[] = {
      {0, 0, 0, u'a', 0},  {1, 0, 1, u'b', 1}, {2, 0, 2, 13, 2},     {3, 0, 3, 10, 3},
      {4, 1, 0, u'c', 4},  {6, 1, 2, 13, 6},
      {7, 1, 2, 13, 6},  // from inside the last paragraph: its end, as from anywhere else
      {-5, 0, 0, u'a', 0},  {100, 1, 2, 13, 6},
      {MinInt, 0, 0, u'a', 0}, {MaxInt, 1, 2, 13, 6},
  };
  TVexaNavigator* nav = NewNav();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Pos);
    nav->setPos(c.Pos);
    EXPECT_EQ(nav->getText(), c.Text);
    EXPECT_EQ(nav->getParNumber(), c.Par);
    EXPECT_EQ(nav->getParOffset(), c.Offset);
    EXPECT_EQ(nav->getPos(), c.ClampedPos);
    EXPECT_EQ(nav->getWord(), c.Par == 0 ? u"ab" : u"cd");
  }
}

TEST_F(NavigatorTest, TextCopyReadsBreaksAsCrLfAndRefusesToRunPastTheEnd) {
  LoadText(u"ab\r\ncd");
  TVexaNavigator* nav = NewNav();
  struct Case {
    Integer Pos, Len;
    UnicodeString Text;
  } cases[] = {{1, 4, u"b\r\nc"}, {2, 1, u"\r"}, {3, 2, u"\nc"}, {0, 6, u"ab\r\ncd"}, {6, 0, u""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Pos);
    nav->setPos(c.Pos);
    std::vector<Char> buf(std::size_t(c.Len) + 1, u'#');
    nav->GetTextBuf(buf.data(), c.Len);
    EXPECT_EQ(UnicodeString(buf.data()), c.Text);
  }
  nav->setPos(4);
  Char buf[8] = {u'#', 0};
  EXPECT_THROW(nav->GetTextBuf(buf, 3), EListError);
  EXPECT_EQ(buf[0], u'#');  // nothing written
  nav->setPos(-7);          // outside: copies from the start it clamps to
  Char two[3] = {};
  nav->GetTextBuf(two, 2);
  EXPECT_EQ(UnicodeString(two), u"ab");
}

TEST_F(NavigatorTest, LookupsAgreeWithABinarySearchOnALongSkewedText) {
  // Long paragraphs cluster at the start and the end: interpolation alone would walk far.
  std::vector<Integer> lengths;
  UnicodeString text;
  for (Integer i = 0; i < 40000; ++i) {
    const Integer len = (i < 200 || i > 39900) ? 700 + i % 13 : i % 5;
    lengths.push_back(len);
    if (i > 0) text += u"\r\n";
    text.append(std::size_t(len), u'x');
  }
  Pars().setParsPerChunk(TParagraphsList::DefaultParsPerChunk);  // the editor's own geometry
  LoadText(text);
  HideParagraphs(20000, 20999);
  std::vector<Integer> starts, lines;
  Integer pos = 0;
  for (Integer i = 0; i < Integer(lengths.size()); ++i) {
    starts.push_back(pos);
    lines.push_back(Pars().getStartLine(i));
    pos += lengths[std::size_t(i)] + 2;
  }
  const Integer textLen = Pars().fTextLen;
  const Integer visible = Pars().fVisibleLineCount;
  TVexaNavigator* nav = NewNav();
  std::uint32_t seed = 12345;
  auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
  for (int k = 0; k < 3000; ++k) {
    const Integer p = k < 1500 ? Integer(next() % std::uint32_t(textLen + 1))
                               : Integer(Int64(k - 1500) * textLen / 1500);  // a sweep
    nav->setPos(p);
    const Integer expected =
        Integer(std::upper_bound(starts.begin(), starts.end(), p) - starts.begin()) - 1;
    ASSERT_EQ(nav->getParNumber(), expected) << p;
    ASSERT_EQ(nav->getParOffset(), p - starts[std::size_t(expected)]);

    const Integer n = Integer(next() % std::uint32_t(visible));
    nav->setVisibleLineNumber(n);
    const Integer line =
        Integer(std::upper_bound(lines.begin(), lines.end(), n) - lines.begin()) - 1;
    ASSERT_EQ(nav->getParNumber(), line) << n;
    ASSERT_FALSE(Par(line).ParState.contains(vppHidden));
  }
}

TEST_F(NavigatorTest, LookupsStayExactWhileEditsMoveTheParagraphsUnderThem) {
  // Several chunks of paragraphs. Nobody tells the navigators' lookups about the edits below:
  // every answer is checked against the paragraphs as they are now.
  UnicodeString text;
  for (Integer i = 0; i < 5000; ++i) {
    if (i > 0) text += u"\r\n";
    text.append(std::size_t(i % 7 == 0 ? 300 : i % 3), u'x');
  }
  Pars().setParsPerChunk(64);
  LoadText(text);
  TVexaNavigator* nav = NewNav();
  std::uint32_t seed = 99;
  auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
  auto lookUpEverywhere = [&] {
    std::vector<Integer> starts, lines;
    for (Integer i = 0; i < Pars().getCount(); ++i) {
      starts.push_back(Pars().getStartOffset(i));
      lines.push_back(Pars().getStartLine(i));
    }
    for (int k = 0; k < 400; ++k) {
      const Integer p = Integer(next() % std::uint32_t(Pars().fTextLen + 1));
      nav->setPos(p);
      ASSERT_EQ(nav->getParNumber(),
                Integer(std::upper_bound(starts.begin(), starts.end(), p) - starts.begin()) - 1)
          << p;
      const Integer n = Integer(next() % std::uint32_t(Pars().fVisibleLineCount));
      nav->setVisibleLineNumber(n);
      ASSERT_EQ(nav->getParNumber(),
                Integer(std::upper_bound(lines.begin(), lines.end(), n) - lines.begin()) - 1)
          << n;
    }
  };
  lookUpEverywhere();

  UnicodeString manyBreaks;
  for (int i = 0; i < 3000; ++i) manyBreaks += u"yy\r\n";
  struct Edit {
    Integer From, To;
    UnicodeString Text;
  } edits[] = {
      {0, 0, u"z"},                     // every later offset moves by one
      {40, 40, u"\r\n\r\n\r\n"},        // every later paragraph moves to a later index
      {100, 60000, u""},                // paragraphs of many chunks go
      {20, 20, manyBreaks},             // and more chunks than before come
  };
  TVexaNavigator* from = NewNav();
  TVexaNavigator* to = NewNav();
  for (const Edit& e : edits) {
    SCOPED_TRACE(e.From);
    from->setPos(e.From);
    to->setPos(e.To);
    Integer lengthChange = 0, linesChange = 0;
    bool removedDyn = false;
    InsertBuf(Pars(), e.Text.c_str(), *from, *to, false, false, lengthChange, linesChange,
              removedDyn);
    nav->Invalidate();
    lookUpEverywhere();
  }
  HideParagraphs(1000, 3999);  // start lines move, offsets stay
  lookUpEverywhere();
}

// --- Display lines ---------------------------------------------------------------------------

TEST_F(NavigatorTest, WrapPointsBelongToTheLaterLineUnlessReachedByOffset) {
  LoadText(u"aaaa bbbb cccc");
  SetLines(0, {5, 10});
  TVexaNavigator* nav = NewNav(5);
  EXPECT_EQ(nav->getParLine(), 1);  // looked up: the later line
  nav->setPos(2);
  EXPECT_EQ(nav->getParLine(), 0);
  nav->setParOffset(5);             // recounted: stays at the end of the earlier line
  EXPECT_EQ(nav->getParLine(), 0);
  nav->setPos(7);                   // forward: the known line advances
  EXPECT_EQ(nav->getParLine(), 1);
  EXPECT_EQ(nav->getCol(), 2);
  EXPECT_EQ(nav->getTrueLineNumber(), 1);
  EXPECT_EQ(nav->getLine(), u"bbbb ");

  nav->setCol(-3);  // clamped below as well as above
  EXPECT_EQ(nav->getPos(), 5);
  EXPECT_EQ(nav->getParLine(), 1);
  nav->setCol(99);  // the end of the line, still on it
  EXPECT_EQ(nav->getPos(), 10);
  EXPECT_EQ(nav->getParLine(), 1);
  nav->setParLine(-1);
  EXPECT_EQ(nav->getPos(), 0);
  nav->setParLine(7);
  EXPECT_EQ(nav->getPos(), 10);
  EXPECT_EQ(nav->getParLine(), 2);
  nav->setParOffset(99);
  EXPECT_EQ(nav->getParOffset(), 14);
  nav->setParOffset(-4);
  EXPECT_EQ(nav->getParOffset(), 0);
  EXPECT_THROW(nav->setParNumber(1), EListError);
}

TEST_F(NavigatorTest, LineNumbersSkipCollapsedParagraphs) {
  LoadText(u"p0 wraps\r\np1\r\np2\r\np3\r\np4");
  SetLines(0, {3});
  HideParagraphs(2, 3);  // visible lines: p0 0-1, p1 2, p4 3
  TVexaNavigator* nav = NewNav();
  struct Case {
    Integer Line, Par, ParLine;
  } cases[] = {{0, 0, 0}, {1, 0, 1}, {2, 1, 0}, {3, 4, 0}, {-2, 0, 0}, {99, 4, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Line);
    nav->setVisibleLineNumber(c.Line);
    EXPECT_EQ(nav->getParNumber(), c.Par);
    EXPECT_EQ(nav->getParLine(), c.ParLine);
  }
  nav->setParNumber(3);
  EXPECT_FALSE(nav->getIsVisible());
  EXPECT_EQ(nav->getVisibleLineNumber(), 3);  // a hidden paragraph shows as the next line
  nav->setTrueLineNumber(2);
  EXPECT_EQ(nav->getParNumber(), 1);

  Memo->Layout.WordWrap = false;  // one line per paragraph: true lines are paragraphs
  nav->setTrueLineNumber(3);
  EXPECT_EQ(nav->getParNumber(), 3);
  EXPECT_EQ(nav->getTrueLineNumber(), 3);
  nav->setVisibleLineNumber(3);
  EXPECT_EQ(nav->getParNumber(), 4);
}

// --- Attribute codes -------------------------------------------------------------------------

TEST_F(NavigatorTest, CodesAtOneOffsetArePassedOneByOneOrAllAtOnce) {
  LoadText(u"abcdef\r\nxyz");
  AddCode(0, MakeCode(2, 0, 1));
  AddCode(0, MakeCode(2, 0, 2));
  AddCode(0, MakeCode(4, 0, 3));
  TVexaNavigator* nav = NewNav(2);
  EXPECT_EQ(nav->getDynNb(), 0);  // left of every code at its offset
  EXPECT_EQ(nav->getContext(), 0);
  EXPECT_TRUE(nav->AdvanceDyn());
  EXPECT_EQ(nav->getContext(), 1);
  EXPECT_TRUE(nav->AdvanceDyn());
  EXPECT_FALSE(nav->AdvanceDyn());
  EXPECT_EQ(nav->getDynNb(), 2);
  EXPECT_EQ(nav->getContext(), 2);

  TVexaNavigator* other = NewNav(2);
  other->RightOfDyn();
  EXPECT_EQ(other->getDynNb(), 2);
  try {
    other->RemoveDyn();  // code 2 lies at offset 4, not here
    FAIL();
  } catch (const EVexapadError& e) {
    EXPECT_STREQ(e.what(), "Internal Vexapad error");
  }
  EXPECT_EQ(GetDynCount(Par(0)), 3);
  other->setPos(4);
  other->RemoveDyn();
  EXPECT_EQ(GetDynCount(Par(0)), 2);

  other->setPos(3);
  other->AddDyn(other->getDynAttr());  // a copy of the code in effect
  EXPECT_EQ(other->getDynNb(), 3);
  EXPECT_EQ(DynCodesOf(Par(0))[2].DynOffset, 3);
  EXPECT_EQ(DynCodesOf(Par(0))[2].Context, 2);
  other->setPos(7);  // between CR and LF: a new code goes to the paragraph end
  other->AddDyn(MakeCode(0, 0, 9));
  EXPECT_EQ(DynCodesOf(Par(0))[3].DynOffset, 6);
}

TEST_F(NavigatorTest, AddingACodeLeavesAParagraphSharingTheCodesAlone) {
  LoadText(u"abc\r\nabc");
  AddCode(0, MakeCode(1, 0, 1));
  SetParDyns(Par(1), GetDynArray(Par(0)));
  TVexaNavigator* nav = NewNav(7);
  nav->AddDyn(MakeCode(0, 0, 5));
  EXPECT_EQ(GetDynCount(Par(1)), 2);
  EXPECT_EQ(GetDynCount(Par(0)), 1);
  nav->setPos(6);
  nav->RemoveDyn();
  EXPECT_EQ(GetDynCount(Par(0)), 1);
}

TEST_F(NavigatorTest, WalkingCodesAcrossParagraphs) {
  LoadText(u"abcdef\r\nxyz\r\n\r\nq");
  AddCode(0, MakeCode(2, 0, 1));
  AddCode(0, MakeCode(2, 0, 2));
  AddCode(0, MakeCode(4, 0, 3));
  AddCode(1, MakeCode(1, 0, 4));
  TVexaNavigator* nav = NewNav(0);
  EXPECT_FALSE(nav->ForwardToDyn(1));  // the next code lies beyond the limit
  EXPECT_EQ(nav->getPos(), 0);
  EXPECT_EQ(nav->getDynNb(), 0);
  EXPECT_TRUE(nav->ForwardToDyn(2));
  EXPECT_EQ(nav->getPos(), 2);
  EXPECT_EQ(nav->getDynNb(), 0);

  nav->setPos(5);
  EXPECT_FALSE(nav->ForwardToDyn(8));  // the next one, at 9, is beyond
  EXPECT_EQ(nav->getPos(), 5);
  EXPECT_TRUE(nav->ForwardToDyn(MaxInt));
  EXPECT_EQ(nav->getPos(), 9);
  EXPECT_EQ(nav->getDynNb(), 0);
  EXPECT_FALSE(nav->BackToDyn(5));     // the last code before, at 4, is below the limit
  EXPECT_TRUE(nav->BackToDyn(0));
  EXPECT_EQ(nav->getPos(), 4);
  EXPECT_EQ(nav->getDynNb(), 2);

  struct Step {
    bool Forward;
    bool Result;
    Integer Pos, DynNb;
  } steps[] = {
      {true, true, 4, 3},   // right of the code at 4
      {true, true, 9, 1},   // on into the next paragraph
      {true, false, 9, 1},  // no code after it
      {false, true, 8, 0},  // back to the paragraph start
      {false, true, 2, 2},  // the code before the one carried in
      {false, true, 2, 1},
      {false, true, 0, 0},
      {false, false, 0, 0},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.Pos);
    EXPECT_EQ(s.Forward ? nav->NextDyn() : nav->PreviousDyn(), s.Result);
    EXPECT_EQ(nav->getPos(), s.Pos);
    EXPECT_EQ(nav->getDynNb(), s.DynNb);
  }
}

TEST_F(NavigatorTest, InvalidateNavsForgetsIndexesOfNavigatorsInTheRangeOnly) {
  LoadText(u"abc\r\ndef\r\nghi");
  TVexaNavigator* before = NewNav(1);
  TVexaNavigator* inside = NewNav(6);
  TVexaNavigator* after = NewNav(11);
  for (TVexaNavigator* n : {before, inside, after}) {
    n->getDynNb();
    n->getParLine();
  }
  InvalidateNavs(*Memo->getINavigators(), 5, 1);
  EXPECT_EQ(before->getCache().DynNb, 0);
  EXPECT_EQ(inside->getCache().DynNb, -1);
  EXPECT_EQ(inside->getCache().ParLine, -1);
  EXPECT_NE(inside->getCache().Par, nullptr);  // the paragraph stays known
  EXPECT_EQ(after->getCache().DynNb, 0);
}

// --- Words -----------------------------------------------------------------------------------

TEST_F(NavigatorTest, WordMovesAndTheWordAtThePosition) {
  //          0123456789012 3 4 56789
  LoadText(u"one two,three\r\nfour");
  const TvpCharSet& dels = Memo->getDelimiters();
  enum Op { EndOfWord, StartOfWord, NextWord, PreviousWord };
  struct Case {
    Op Move;
    Integer From, To;
  } cases[] = {
      {EndOfWord, 1, 3},     {EndOfWord, 3, 3},      {EndOfWord, 16, 19},
      {StartOfWord, 6, 4},   {StartOfWord, 3, 0},    {StartOfWord, 15, 15},
      {NextWord, 0, 4},      {NextWord, 5, 8},       {NextWord, 13, 15},
      {NextWord, 19, 19},    {NextWord, 16, 19},     {PreviousWord, 8, 4},
      {PreviousWord, 15, 8}, {PreviousWord, 0, 0},   {PreviousWord, 2, 0},
  };
  TVexaNavigator* nav = NewNav();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Move << " from " << c.From);
    nav->setPos(c.From);
    switch (c.Move) {
      case EndOfWord: nav->ToEndOfWord(dels); break;
      case StartOfWord: nav->ToStartOfWord(dels); break;
      case NextWord: nav->ToNextWord(dels); break;
      case PreviousWord: nav->ToPreviousWord(dels); break;
    }
    EXPECT_EQ(nav->getPos(), c.To);
  }
  struct WordCase {
    Integer Pos;
    UnicodeString Word;
  } words[] = {{2, u"one"}, {3, u"one"}, {7, u"two"}, {13, u"three"}, {14, u"three"}, {15, u"four"}};
  for (const WordCase& w : words) {
    nav->setPos(w.Pos);
    EXPECT_EQ(nav->getWord(), w.Word) << w.Pos;
  }
}

// --- Pixel positions -------------------------------------------------------------------------

TEST_F(NavigatorTest, TabsEndAtStopsCountedFromTheLineStart) {
  LoadText(u"ff\tx");
  Memo->Layout.TabStops = 4;  // 4 spaces of 7 pixels
  ASSERT_EQ(Memo->Layout.SpaceWidth, vptest::FixtureSpaceWidth);
  TVexaNavigator* nav = NewNav(2);
  EXPECT_EQ(nav->getDisplayX(), 8 + 10);
  nav->setPos(3);
  EXPECT_EQ(nav->getDisplayX(), 8 + 28);
  Memo->Layout.TabStops = -40;
  EXPECT_EQ(nav->getDisplayX(), 8 + 40);
  Memo->Layout.TabStops = 0;  // a tab without width
  EXPECT_EQ(nav->getDisplayX(), 8 + 10);

  // Stops are counted from where the line starts, whatever the alignment, so the line is as
  // wide as the formatter measured it.
  LineInfo line;
  line.LineWidth = 50;
  line.JustifyStart = MaxInt;
  SetLines(0, {}, {line});
  Memo->Layout.TabStops = 4;
  Memo->Layout.Alignment = taRightJustify;
  const Integer start = Memo->LayoutWidth() - 8 - 50;
  const Integer afterTab = start + 28;
  nav->setPos(3);
  EXPECT_EQ(nav->getDisplayX(), afterTab);
  nav->setDisplayX(afterTab + 4);
  EXPECT_EQ(nav->getParOffset(), 3);
}

TEST_F(NavigatorTest, LeftEdgeFollowsAlignmentAndKerningLandsWhereDrawingPutsIt) {
  LoadText(u"AVm");
  LineInfo wide;
  wide.LineWidth = 100;
  wide.JustifyStart = MaxInt;
  SetLines(0, {}, {wide});
  TVexaNavigator* nav = NewNav(1);
  const Integer width = Memo->LayoutWidth();
  EXPECT_EQ(nav->getDisplayX(), 8 + 11 + vptest::FixtureKernAV);
  Memo->Layout.Alignment = taRightJustify;
  EXPECT_EQ(nav->getDisplayX(), width - 8 - 100 + 8);
  Memo->Layout.Alignment = taCenter;
  EXPECT_EQ(nav->getDisplayX(), 8 + (width - 16 - 100) / 2 + 8);
  Memo->Layout.Alignment = taLeftJustify;
  Memo->Layout.LeftOrigin = 5;
  EXPECT_EQ(nav->getDisplayX(), 8 + 8 - 5);
}

TEST_F(NavigatorTest, AJustifiedLineReachesTheRightMargin) {
  //          012345 67
  LoadText(u"a b c ef");
  LineInfo stretched;
  stretched.LineWidth = 9 + 7 + 9 + 7 + 9;
  stretched.Spaces = 2;
  stretched.JustifyStart = 0;
  SetLines(0, {6}, {stretched});
  Memo->Layout.Justified = true;
  TVexaNavigator* nav = NewNav(5);
  EXPECT_EQ(nav->getDisplayX(), Memo->LayoutWidth() - 8);
  const Integer extra = Memo->LayoutWidth() - 16 - stretched.LineWidth;
  nav->setPos(2);  // after the first space: its share, the remainder starting at half
  EXPECT_EQ(nav->getDisplayX(), 8 + 16 + extra / 2);
  nav->setPos(6);  // the last line is not stretched
  EXPECT_EQ(nav->getParLine(), 1);
  EXPECT_EQ(nav->getDisplayX(), 8);
}

TEST_F(NavigatorTest, ALineBrokenInsideAWordKeepsItsAlignmentWhenJustified) {
  // Such a line has JustifyStart = Stop below the paragraph length: it is not stretched and
  // painting aligns it, so the caret must be aligned as well.
  LoadText(u"abcdefgh");
  LineInfo broken;
  broken.LineWidth = 45;
  broken.JustifyStart = 5;
  SetLines(0, {5}, {broken});
  ASSERT_EQ(Line(0, 0).JustifyStart, 5);
  Memo->Layout.Justified = true;
  Memo->Layout.Alignment = taRightJustify;
  TVexaNavigator* nav = NewNav(0);
  const Integer edge = Memo->LayoutWidth() - 8 - 45;
  EXPECT_EQ(nav->getDisplayX(), edge);
  TVexaNavigator* click = NewNav(0);
  click->setDisplayX(edge + 9 + 5);  // past the middle of "b"
  EXPECT_EQ(click->getParOffset(), 2);
}

TEST_F(NavigatorTest, WritingTheXReadForAColumnGivesTheColumnBack) {
  // Line 0: a kerned pair, a bold attribute, a tab, stretchable spaces after it. Line 1:
  // static style codes (no width, the caret goes after them) and an italic attribute.
  //                   0123456789012345    6789    0 1    2 3    4 5
  const UnicodeString text = u"AVab cd\tef gh ij\x02kl\x02m \x15n\x15o";
  LoadText(text);
  Memo->setStaticFormat(true);
  AddCode(0, MakeCode(2, 0x01));  // bold from "ab" on
  AddCode(0, MakeCode(5));        // plain again
  AddCode(0, MakeCode(19, 0x02)); // italic on the second line
  LineInfo first;
  first.LineWidth = 120;
  first.Spaces = 2;
  first.JustifyStart = 7;  // the tab
  LineInfo last;
  last.LineWidth = 60;
  last.JustifyStart = MaxInt;
  SetLines(0, {16}, {first, last});
  Memo->Layout.TabStops = 3;

  const TAlignment alignments[] = {taLeftJustify, taRightJustify, taCenter};
  for (TAlignment alignment : alignments) {
    for (bool justified : {false, true}) {
      for (Integer origin : {0, 13}) {
        Memo->Layout.Alignment = alignment;
        Memo->Layout.Justified = justified;
        Memo->Layout.LeftOrigin = origin;
        TVexaNavigator* reader = NewNav();
        TVexaNavigator* writer = NewNav();
        for (Integer line = 0; line < 2; ++line) {
          const LineInfo l = Line(0, line);
          Integer previous = MinInt;
          for (Integer c = 0; c <= l.Stop - l.Start; ++c) {
            SCOPED_TRACE(testing::Message() << "alignment " << int(alignment) << " justified "
                                            << justified << " origin " << origin << " line "
                                            << line << " column " << c);
            reader->setParNumber(0);
            reader->setParLine(line);
            reader->setCol(c);
            const Integer x = reader->getDisplayX();
            EXPECT_GE(x, previous);
            previous = x;
            writer->setParNumber(0);
            writer->setParLine(line);
            writer->setDisplayX(x);
            Integer expected = c;  // or after the style codes that share its boundary
            while (l.Start + expected < l.Stop && IsStyleCode(text[std::size_t(l.Start + expected)]))
              ++expected;
            EXPECT_EQ(writer->getCol(), expected);
            EXPECT_EQ(writer->getParLine(), line);
          }
        }
        delete reader;
        delete writer;
      }
    }
  }
}

TEST_F(NavigatorTest, WritingXPicksTheNearerBoundary) {
  LoadText(u"mm");
  TVexaNavigator* nav = NewNav();
  struct Case {
    Integer X, Col;
  } cases[] = {{-50, 0}, {8 + 6, 0}, {8 + 7, 1}, {8 + 19, 1}, {8 + 20, 2}, {1000, 2}};
  for (const Case& c : cases) {
    nav->setDisplayX(c.X);
    EXPECT_EQ(nav->getCol(), c.Col) << c.X;
  }
}

TEST_F(NavigatorTest, VerticalPositionsAreClampedToTheText) {
  LoadText(u"one\r\ntwo\r\nthree");
  const Integer lh = Memo->Layout.LineHeight;
  ASSERT_GT(lh, 0);
  TVexaNavigator* nav = NewNav(6);
  EXPECT_EQ(nav->getDisplayY(), lh + Memo->Layout.LineBase);
  Memo->Layout.TopOrigin = lh;
  EXPECT_EQ(nav->getDisplayY(), Memo->Layout.LineBase);
  Memo->Layout.TopOrigin = 0;

  nav->setDisplayY(-3 * lh);  // above the text: the first line
  EXPECT_EQ(nav->getPos(), 0);
  nav->setDisplayY(2 * lh + 1);
  EXPECT_EQ(nav->getParNumber(), 2);
  nav->setDisplayY(3 * lh);  // below: the end of the text
  EXPECT_EQ(nav->getPos(), Pars().fTextLen);
  nav->setDisplayPos({8 + 9, lh + 2});
  EXPECT_EQ(nav->getPos(), 5 + 1);
  EXPECT_EQ(nav->getDisplayPos(), (TPoint{8 + 5, lh + Memo->Layout.LineBase}));
  nav->setDisplayPos({8 + 9, -100});
  EXPECT_EQ(nav->getPos(), 1);
  nav->setDisplayPos({0, 10 * lh});
  EXPECT_EQ(nav->getPos(), Pars().fTextLen);
}

TEST_F(NavigatorTest, DisplayWidthOfTheCharacterInItsOwnStyle) {
  LoadText(u"m\x02m\tx");
  Memo->setStaticFormat(true);
  AddCode(0, MakeCode(0, 0x01));  // bold: one pixel more
  Memo->Layout.TabStops = -40;
  TVexaNavigator* nav = NewNav(0);
  EXPECT_EQ(nav->getDisplayWidth(), 14);
  EXPECT_EQ(nav->getDynNb(), 1);  // stepped right of the code first
  nav->setPos(1);
  EXPECT_EQ(nav->getDisplayWidth(), 0);  // a style code
  nav->setPos(3);
  EXPECT_EQ(nav->getDisplayWidth(), 40 - 28);  // the tab's gap up to its stop
  nav->setPos(5);
  EXPECT_EQ(nav->getDisplayWidth(), 0);  // the paragraph end
}

// --- Life cycle ------------------------------------------------------------------------------

TEST_F(NavigatorTest, NavigatorsJoinAndLeaveTheirEditor) {
  tk::TComponent plain(nullptr);
  try {
    TVexaNavigator bad(&plain);
    FAIL();
  } catch (const EVexapadError& e) {
    EXPECT_STREQ(e.what(), "Internal error: component is not a TVexapad");
  }
  const Integer own = Memo->getINavigators()->getCount();
  int freed = 0;
  {
    TVexaNavigator nav(Memo.get());
    nav.setOnFree([&](TObject* Sender) {
      EXPECT_EQ(Sender, &nav);
      ++freed;
    });
    EXPECT_EQ(Memo->getINavigators()->getCount(), own + 1);
  }
  EXPECT_EQ(freed, 1);
  EXPECT_EQ(Memo->getINavigators()->getCount(), own);

  LoadText(u"abc\r\ndef");
  TVexaNavigator scratch;
  scratch.AttachScratch(Memo.get());
  scratch.setPos(6);
  EXPECT_EQ(scratch.getParNumber(), 1);
  EXPECT_EQ(Memo->getINavigators()->getCount(), own);  // lent, not listed
  TVexaNavigator copy;
  copy.Assign(scratch);
  EXPECT_EQ(copy.getCache().ParNb, 1);
  EXPECT_EQ(copy.getCache().Offset, 1);
  scratch.DetachScratch();
  EXPECT_EQ(scratch.getHost(), nullptr);
  EXPECT_THROW(scratch.getParNumber(), EVexapadError);
}

}  // namespace
