// The paragraph formatter on the headless fake fonts: where lines break and what each line
// record says, partial rebuilds against formatting from scratch, the column arithmetic, the
// output primitives and the font metrics.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "support/FormatterFixture.h"
#include "toolkit/headless/HeadlessDevice.h"

using namespace vp;
using namespace vptest;

namespace {

// At 10 pixels a character, "aaa bbb" needs 70 of the 75 pixels and "ccc" cannot follow. The blank
// between them stays on the first line and may hang past the limit, so LineWidth is 70 while
// TotalWidth is 80.
TEST_F(FormatterTest, BlanksAtAWrapEndTheEarlierLine) {
  LoadText(u"aaa bbb ccc");
  const TFormatResult r = Format(0, 75);
  EXPECT_EQ(LineTexts(0), (Texts{"aaa bbb ", "ccc"}));
  EXPECT_EQ(r.StartLine, 0);
  EXPECT_EQ(r.StopLine, 1);
  EXPECT_EQ(r.LinesChange, 1);
  EXPECT_EQ(r.LineCount, 2);
  const std::vector<LineInfo> l = Lines(0);
  EXPECT_EQ(l[0].LineWidth, 70);  // without the blank at the wrap
  EXPECT_EQ(l[0].TotalWidth, 80);
  EXPECT_EQ(l[0].Spaces, 1);      // the blank at the wrap is not stretched
  EXPECT_EQ(l[0].JustifyStart, 0);
  EXPECT_EQ(l[1].LineWidth, 30);
  EXPECT_EQ(l[1].TotalWidth, 30);
  EXPECT_EQ(l[1].Spaces, 0);
  // JustifyStart equal to the line's end, here the paragraph's length of 11, leaves no part of the
  // line to stretch.
  EXPECT_EQ(l[1].JustifyStart, 11);  // the last line is never stretched
  EXPECT_TRUE(Par(0).ParState.contains(vppFormatted));
  EXPECT_TRUE(Par(0).ParState.contains(vppKeywDone));
}

// A paragraph of a single line, empty or not, is expected to hold its line without the extra
// record, so formatting must not allocate one for it.
TEST_F(FormatterTest, AnEmptyParagraphIsOneEmptyLineAndStaysCompact) {
  LoadText(u"\r\nabc");
  const TFormatResult r = Format(0, 100);
  EXPECT_EQ(r.LineCount, 1);
  EXPECT_FALSE(HasExtra(Par(0)));
  const LineInfo l = Lines(0)[0];
  EXPECT_EQ(l.Start, 0);
  EXPECT_EQ(l.Stop, 0);
  Format(1, 100);
  EXPECT_FALSE(HasExtra(Par(1)));
  EXPECT_EQ(Lines(1)[0].LineWidth, 30);
}

// A word too wide for a line first moves to a line of its own and is broken only there: at width
// 45, "ab abcdefgh" leaves "ab " alone although two more characters would fit. The rest of a
// broken word shares its line normally, as "ef " does, but "ef gh" would need 50 pixels.
TEST_F(FormatterTest, WordsWiderThanTheLineBreakBetweenCharactersAndAreNotJustified) {
  struct Case {
    const char16_t* Text;
    Integer Width;
    Texts Expected;
  } cases[] = {
      {u"abcdefghij", 35, {"abc", "def", "ghi", "j"}},
      {u"abcd", 1, {"a", "b", "c", "d"}},  // at least one character on each line
      {u"ab abcdefgh", 45, {"ab ", "abcd", "efgh"}},
      {u"abcdef gh", 45, {"abcd", "ef ", "gh"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(StringToUtf8(c.Text));
    LoadText(c.Text);
    Format(0, c.Width);
    EXPECT_EQ(LineTexts(0), c.Expected);
    ExpectConsistent(0);
    for (const LineInfo& l : Lines(0)) {
      // Only the third case passes this filter, with "abcd" starting at 3 and "efgh" at 7. Both
      // are pieces of the broken word, so nothing in them may be stretched.
      if (l.Stop - l.Start == 4 && l.Start > 0) {
        EXPECT_EQ(l.JustifyStart, l.Stop);
        EXPECT_EQ(l.LineWidth, l.TotalWidth);
        EXPECT_EQ(l.Spaces, 0);
      }
    }
  }
}

TEST_F(FormatterTest, WordWrapCharactersEndWords) {
  // With "-" ending a word, "one-" can stand alone at 40 pixels, and "two" starts the next line
  // because "one-two" needs 70 of the 65 available.
  Memo->Layout.WordWrapChars = u"-";
  LoadText(u"one-two three");
  Format(0, 65);
  EXPECT_EQ(LineTexts(0), (Texts{"one-", "two ", "three"}));  // without them "one-two" is broken
  EXPECT_EQ(Lines(0)[0].LineWidth, 40);
  Memo->Layout.WordWrapChars = u"/-";
  LoadText(u"a/b-cd/efgh");
  // The break falls after the last wrap character that fits: "a/b-" takes 40 pixels, and adding
  // "cd/" would make 70. "cd/" in turn cannot take "efgh" within 45.
  Format(0, 45);
  EXPECT_EQ(LineTexts(0), (Texts{"a/b-", "cd/", "efgh"}));
  // Without wrap characters "one-two" is one word of 70 pixels, so it is cut after six characters.
  // The remaining "o " cannot take "three", which would make 70 again.
  Memo->Layout.WordWrapChars = u"";
  LoadText(u"one-two three");
  Format(0, 65);
  EXPECT_EQ(LineTexts(0), (Texts{"one-tw", "o ", "three"}));
}

// With stops every 4 columns, "ab" ends at 2, the tab reaches 4, "cd" ends at 6 and the second tab
// reaches 8. "efgh" would end at 12, past the limit of 10, so the line wraps there and its final
// tab counts in TotalWidth but not in LineWidth.
TEST_F(FormatterTest, ColumnWrapCountsColumnsWithTabsToTheirStops) {
  Memo->Layout.ColumnWrap = 10;
  LoadText(u"ab\tcd\tefgh ij klmnopqrstu");
  Format(0, 1000);
  EXPECT_EQ(LineTexts(0), (Texts{"ab\tcd\t", "efgh ij ", "klmnopqrst", "u"}));
  const std::vector<LineInfo> l = Lines(0);
  EXPECT_EQ(l[0].LineWidth, 6);
  EXPECT_EQ(l[0].TotalWidth, 8);
  EXPECT_EQ(l[0].JustifyStart, 5);  // the last tab
  EXPECT_EQ(l[1].LineWidth, 7);
  EXPECT_EQ(l[2].LineWidth, 10);
  for (const LineInfo& line : l) EXPECT_LE(line.LineWidth, 10);
  // Negative: a pixel width.
  Memo->Layout.ColumnWrap = -45;
  LoadText(u"aa bb cc");
  // The 45 pixels taken from the negative setting override the 1000 passed here: "aa bb" would
  // need 50, so each word gets a line.
  Format(0, 1000);
  EXPECT_EQ(LineTexts(0), (Texts{"aa ", "bb ", "cc"}));
}

// Positive stops count space widths: 4 puts the stop at 40 pixels, and "b" ends at 50. With 1 the
// tab runs from 10 to 20. A negative value is a distance in pixels, so -25 gives 25 + 10 = 35, and
// with 0 the tab has no width at all.
TEST_F(FormatterTest, TabsReachTheirStops) {
  struct Case {
    Integer TabStops;
    Integer Width;  // of "a<tab>b"
  } cases[] = {{4, 50}, {1, 30}, {-25, 35}, {0, 20}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.TabStops);
    Memo->Layout.TabStops = c.TabStops;
    LoadText(u"a\tb");
    Format(0, 1000);
    EXPECT_EQ(Lines(0)[0].LineWidth, c.Width);
  }
}

// "a b" ends at 30, the tab reaches 40 and "c d e" ends at 90. The blank makes 100, and "fff"
// would end at 130, past 120. Stretching text before a tab would shift the tab's position, so only
// blanks after it count.
TEST_F(FormatterTest, JustificationStartsAtTheLastTab) {
  LoadText(u"a b\tc d e fff");
  Format(0, 120);
  EXPECT_EQ(LineTexts(0), (Texts{"a b\tc d e ", "fff"}));
  const LineInfo l = Lines(0)[0];
  EXPECT_EQ(l.JustifyStart, 3);
  EXPECT_EQ(l.Spaces, 2);  // between c, d and e; not before the tab, not at the wrap
  EXPECT_EQ(l.LineWidth, 90);
  EXPECT_EQ(l.TotalWidth, 100);
}

TEST_F(FormatterTest, StyleCodesSelectTheFontWithoutWidth) {
  Memo->setStaticFormat(true);
  // The literal is split because a hex escape takes every hex digit that follows, and "b" is one.
  LoadText(u"aaaa \x02" u"bb");
  Format(0, 60);
  // The code has no width and stays on the line it follows, so the next line must carry the bold
  // attribute in StartAttrib to be measured correctly. "aaaa " plus two bold characters would need
  // 72 of the 60 pixels.
  EXPECT_EQ(LineTexts(0), (Texts{"aaaa ^B", "bb"}));
  const std::vector<LineInfo> l = Lines(0);
  EXPECT_TRUE(l[1].StartAttrib.contains(vfsBold));
  EXPECT_EQ(l[1].LineWidth, 22);  // bold adds a pixel per character
  // Without static format a code is an ordinary character.
  Memo->setStaticFormat(false);
  Format(0, 1000);
  // Eight characters of 10 pixels: the code now counts as one of them, and "bb" is no longer bold.
  EXPECT_EQ(Lines(0)[0].LineWidth, 80);
}

// Three plain and three bold characters make 30 + 33 = 63 pixels, which fits in 65, so the word
// stays whole across the code. StartDynNb tells how many codes precede a line: none for the first,
// one for the second, whose two characters are therefore measured bold.
TEST_F(FormatterTest, AttributeCodesInsideAWordChangeTheFontButDoNotBreakIt) {
  LoadText(u"abcdef gh");
  AddCode(0, MakeCode(3, 1 << vfsBold));
  Format(0, 65);
  EXPECT_EQ(LineTexts(0), (Texts{"abcdef ", "gh"}));
  const std::vector<LineInfo> l = Lines(0);
  EXPECT_EQ(l[0].LineWidth, 63);
  EXPECT_EQ(l[0].StartDynNb, 0u);
  EXPECT_EQ(l[1].StartDynNb, 1u);
  EXPECT_EQ(l[1].LineWidth, 22);
}

TEST_F(FormatterTest, AParagraphFormattedForTheFirstTimeGetsItsKeywords) {
  Memo->getKeywords()->AddKeyWord(u"for", {woWholeWordsOnly}, {vfsBold}, 1, 0, -1, -1);
  LoadText(u"x for y");
  ASSERT_FALSE(Par(0).ParState.contains(vppKeywDone));
  Format(0, 1000);
  EXPECT_TRUE(Par(0).ParState.contains(vppKeywDone));
  // One code starts the bold text and one ends it. Seven characters make 70 pixels, and the three
  // bold ones add a pixel each.
  EXPECT_EQ(GetDynCount(Par(0)), 2);
  EXPECT_EQ(Lines(0)[0].LineWidth, 73);  // "for" measured bold
  // Once done, they are not applied again.
  SetDynCount(Par(0), 0);
  Format(0, 1000);
  EXPECT_EQ(GetDynCount(Par(0)), 0);
}

// At 45 pixels each word needs its own line. Centred and right-aligned text wraps even with
// WordWrap off, while vppNoWrap on the paragraph overrides both settings.
TEST_F(FormatterTest, WhereParagraphsWrap) {
  struct Case {
    bool WordWrap;
    TAlignment Alignment;
    bool NoWrap;
    Integer Lines;
  } cases[] = {
      {true, taLeftJustify, false, 3},  {false, taLeftJustify, false, 1},
      {false, taCenter, false, 3},      {false, taRightJustify, false, 3},
      {true, taCenter, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.WordWrap << " " << int(c.Alignment) << " " << c.NoWrap);
    Memo->Layout.WordWrap = c.WordWrap;
    Memo->Layout.Alignment = c.Alignment;
    LoadText(u"aaa bbb ccc");
    if (c.NoWrap) Par(0).ParState += vppNoWrap;
    EXPECT_EQ(Format(0, 45).LineCount, c.Lines);
  }
}

TEST_F(FormatterTest, TheWidestLineIsRecorded) {
  Memo->Layout.WordWrap = false;
  LoadText(u"ab\r\nabcdef\r\nabc");
  // Without wrapping every paragraph is one line, so the start line equals the paragraph index.
  for (Integer i = 0; i < 3; ++i) Pars().setStartLine(i, i);
  Integer widest = 0;
  for (Integer i = 0; i < 3; ++i) widest = std::max(widest, Format(i, 1000).WidestLine);
  EXPECT_EQ(widest, 60);
}

TEST_F(FormatterTest, WithoutACanvasAParagraphIsOneLine) {
  LoadText(u"aaa bbb ccc ddd");
  Format(0, 45);
  ASSERT_EQ(Lines(0).size(), 4u);
  TCanvas noDevice;  // nothing to measure with
  // Going from four lines to one gives a LinesChange of -3, and the single line must span all 15
  // characters with nothing left to stretch.
  const TFormatResult r = Format(0, 45, 0, true, &noDevice);
  EXPECT_EQ(r.LinesChange, -3);
  EXPECT_EQ(r.LineCount, 1);
  ASSERT_EQ(Lines(0).size(), 1u);
  EXPECT_EQ(Lines(0)[0].Stop, 15);
  EXPECT_EQ(Lines(0)[0].JustifyStart, 15);
}

// --- Partial rebuilds --------------------------------------------------------------------------

TEST_F(PartialFormatTest, AWordMovesUpWhenTheLineStartIsDeleted) {
  LoadText(u"aaa bb ccc dd");
  Format(0, 80);
  ASSERT_EQ(LineTexts(0), (Texts{"aaa bb ", "ccc dd"}));
  // Deleting "cc" leaves "c dd" on the second line. "aaa bb c" is exactly 80 pixels, so the
  // shortened word now fits above, and the rebuild has to start one line before the edit.
  const TFormatResult r = Edit(7, 9, u"", 80);
  EXPECT_EQ(LineTexts(0), (Texts{"aaa bb c ", "dd"}));
  EXPECT_EQ(r.StartLine, 0);  // the line before changed too
  EXPECT_EQ(r.LinesChange, 0);
  EXPECT_EQ(r.StopLine, 1);
}

TEST_F(PartialFormatTest, TypingInALongParagraphRewritesOnlyTheLinesItTouches) {
  UnicodeString text;
  for (int i = 0; i < 200; ++i) text += u"word ";
  LoadText(text);
  Format(0, 100);
  const std::vector<LineInfo> before = Lines(0);
  ASSERT_EQ(before.size(), 100u);
  const TFormatResult r = Edit(before[50].Start + 1, before[50].Start + 1, u"x", 100);
  EXPECT_GE(r.StartLine, 49);
  EXPECT_LE(r.StopLine, 52);
  EXPECT_EQ(LineTexts(0)[50], "wxord word ");
  EXPECT_EQ(LineTexts(0)[51], "word word ");
  ExpectConsistent(0);
}

// Random edits, each rebuilt partially, give the lines a rebuild from scratch gives, under each
// way of laying lines out.
TEST_F(PartialFormatTest, APartialRebuildEqualsFormattingFromScratch) {
  // Characters of different widths make the breaks depend on which characters stand on a line, not
  // just on how many.
  Memo->getFont()->setName(FixtureFace);
  Memo->getAltFont()->setName(FixtureFace);
  Memo->UpdateFontDependantFields();
  Memo->setStaticFormat(true);
  struct Layout {
    Integer ColumnWrap;
    Integer TabStops;
    const char16_t* WordWrapChars;
    bool WordWrap;
    TAlignment Alignment;
  } layouts[] = {
      {0, 4, u"-", true, taLeftJustify},    {0, -30, u"-w", true, taLeftJustify},
      {7, 4, u"-", true, taLeftJustify},    {3, -5, u"", true, taLeftJustify},
      {-50, 4, u"", true, taCenter},        {0, 0, u"-", false, taRightJustify},
  };
  // The fixed seed repeats the same edits on each run. All choices draw from this one generator,
  // so adding or removing a draw changes everything after it.
  std::mt19937 rng(20240611);
  const char16_t pieces[] = u"aaiiwwmmAVAVW@--\t    \x02\x01\xD83D\xDE00";
  auto randomText = [&](int n) {
    UnicodeString s;
    // The -1 keeps the literal's terminating NUL out of the choice. Units are picked singly, so
    // the two halves of the surrogate pair also turn up alone.
    for (int i = 0; i < n; ++i) s += pieces[rng() % (sizeof(pieces) / sizeof(pieces[0]) - 1)];
    return s;
  };
  const Integer widths[] = {1, 20, 37, 90, 160};
  int resynchronised = 0;
  for (const Layout& layout : layouts) {
    Memo->Layout.ColumnWrap = layout.ColumnWrap;
    Memo->Layout.TabStops = layout.TabStops;
    Memo->Layout.WordWrapChars = layout.WordWrapChars;
    Memo->Layout.WordWrap = layout.WordWrap;
    Memo->Layout.Alignment = layout.Alignment;
    for (int round = 0; round < 14; ++round) {
      const Integer width = widths[round % 5];
      LoadText(randomText(60 + int(rng() % 200)));
      // Rounds 0, 3, 6, 9 and 12 use the widths 1, 90, 20, 160 and 37, so attribute codes are
      // tried at each of the five widths.
      if (round % 3 == 0) {
        const Integer len = GetParLength(Par(0));
        AddCode(0, MakeCode(len / 3, 1 << vfsBold));
        AddCode(0, MakeCode(len / 2, 1 << vfsAltFont));
      }
      Format(0, width);
      for (int step = 0; step < 25; ++step) {
        SCOPED_TRACE(testing::Message() << "column wrap " << layout.ColumnWrap << " tabs "
                                        << layout.TabStops << " round " << round << " step "
                                        << step);
        const Integer len = GetParLength(Par(0));
        // The range may start at the paragraph's end, which makes the edit an append. It covers up
        // to five units, and an empty range with nothing inserted is possible too.
        const Integer from = Integer(rng() % Cardinal(len + 1));
        const Integer to = std::min<Integer>(len, from + Integer(rng() % 6));
        const UnicodeString inserted = randomText(int(rng() % 5));
        const std::vector<LineInfo> before = Lines(0);
        const TFormatResult r = Edit(from, to, inserted, width);
        const std::vector<LineInfo> partial = Lines(0);
        // Lines before the reported start are the ones that were there.
        for (Integer i = 0; i < r.StartLine; ++i) {
          EXPECT_EQ(partial[i].Start, before[i].Start);
          EXPECT_EQ(partial[i].Stop, before[i].Stop);
        }
        EXPECT_EQ(r.LineCount, Integer(partial.size()));
        // The partial result has to be saved before the full Format below, which replaces the
        // paragraph's lines.
        const std::vector<std::string> partialTexts = LineTexts(0);
        // A rebuild that ends before the last line has met the old breaks again and kept the lines
        // after them.
        if (r.StopLine < r.LineCount - 1) ++resynchronised;
        const TFormatResult full = Format(0, width);
        const std::vector<LineInfo> scratch = Lines(0);
        EXPECT_EQ(full.LinesChange, 0);
        EXPECT_EQ(partialTexts, LineTexts(0)) << "replaced " << from << ".." << to;
        // Stops here on a different line count, since the loop below indexes both lists with the
        // same number.
        ASSERT_EQ(partial.size(), scratch.size());
        for (std::size_t i = 0; i < scratch.size(); ++i) {
          SCOPED_TRACE(testing::Message() << "line " << i);
          EXPECT_EQ(partial[i].Start, scratch[i].Start);
          EXPECT_EQ(partial[i].Stop, scratch[i].Stop);
          EXPECT_EQ(partial[i].LineWidth, scratch[i].LineWidth);
          EXPECT_EQ(partial[i].TotalWidth, scratch[i].TotalWidth);
          EXPECT_EQ(partial[i].Spaces, scratch[i].Spaces);
          EXPECT_EQ(partial[i].JustifyStart, scratch[i].JustifyStart);
          EXPECT_EQ(partial[i].StartAttrib, scratch[i].StartAttrib);
          EXPECT_EQ(partial[i].StartDynNb, scratch[i].StartDynNb);
        }
        ExpectConsistent(0);
        // Later edits build on this paragraph, so the first failure ends the test instead of
        // repeating itself at every following step.
        if (HasFailure()) return;
      }
    }
  }
  // Six layouts, 14 rounds and 25 edits make 2100 rebuilds. Without this count, a formatter that
  // always rebuilt to the last line would pass every comparison above.
  EXPECT_GT(resynchronised, 1000);  // most rebuilds stopped early
}

// --- Bad input ---------------------------------------------------------------------------------

TEST_F(FormatterTest, BadInputLeavesConsistentLines) {
  Memo->setStaticFormat(true);
  const UnicodeString longWord(200000, u'x');
  const UnicodeString tabs(5000, u'\t');
  const UnicodeString codes(5000, BoldCode);
  UnicodeString mixed = u"a";
  // The NUL is added through the count constructor, because a string built from a plain literal
  // would end at it.
  mixed += UnicodeString(1, Char(0)) + u"b \xD83D\xDE00\xD83D\xDE00\xD83D\xDE00 c";
  struct Case {
    const char* Name;
    UnicodeString Text;
    Integer Width;
    Integer ColumnWrap;
    Integer TabStops;
  } cases[] = {
      {"long word", longWord, 100, 0, 4},
      {"long word in columns", longWord, 100, 7, 4},
      {"only tabs", tabs, 50, 0, 4},
      {"only codes", codes, 50, 0, 4},
      {"width 0", u"ab cd", 0, 0, 4},
      {"width 1", u"ab cd", 1, 0, 4},
      {"NUL and surrogates", mixed, 15, 0, 4},
      {"most negative column wrap", u"ab cd ef", 100, MinInt, 4},
      {"most negative tabs", u"a\tb\tc", 30, 0, MinInt},
      {"largest tabs", u"a\tb\tc", 30, 0, MaxInt},
      {"largest tabs in columns", u"a\tb\tc", 30, 5, MaxInt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Memo->Layout.ColumnWrap = c.ColumnWrap;
    Memo->Layout.TabStops = c.TabStops;
    LoadText(c.Text);
    Format(0, c.Width);
    ExpectConsistent(0);
  }
  // The last case leaves column wrapping and huge tab stops behind, and the checks below need
  // pixel widths. Ten characters fit in 100 pixels, so 200000 make 20000 lines.
  Memo->Layout.ColumnWrap = 0;
  Memo->Layout.TabStops = 4;
  LoadText(longWord);
  Format(0, 100);
  EXPECT_EQ(Lines(0).size(), 20000u);
  LoadText(mixed);
  Format(0, 15);
  // A line starting with a low surrogate, 0xDC00 to 0xDFFF, would have cut a pair, because each
  // one in this text follows its high half.
  for (const LineInfo& l : Lines(0))  // a pair is never split
    EXPECT_FALSE(l.Start > 0 && Par(0).ParText[l.Start] >= 0xDC00 && Par(0).ParText[l.Start] <= 0xDFFF);
}

// --- Columns -----------------------------------------------------------------------------------

TEST_F(FormatterTest, ColumnArithmetic) {
  // Offsets: a 0, b 1, tab 2, c 3, code 4, d 5, end 6. The literal is split because "d" would
  // otherwise be read as part of the hex escape.
  LoadText(u"ab\tc\x02" u"d");  // columns: a 1, b 2, tab to 4, c 5, code, d 6
  const ParInfo& p = Par(0);
  struct Case {
    Integer Col;
    Integer Tabs;
    bool Skip;
    Integer Offset;
    Integer Extra;
  } cases[] = {
      {0, 4, true, 0, 0},   {2, 4, true, 2, 0},  {3, 4, true, 2, 1},  // inside the tab
      {4, 4, true, 3, 0},   {5, 4, true, 5, 0},   // the code is passed with c
      {6, 4, true, 6, 0},   {9, 4, true, 6, 3},   // beyond the end
      {3, 0, true, 3, 0},   {3, -8, true, 3, 0},  // a tab is one column
      {5, 4, false, 4, 0},  {6, 4, false, 5, 0},  // the code is a character
      {-1, 4, true, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Col << " " << c.Tabs << " " << c.Skip);
    // The two functions divide a column into an offset and a remainder. Column 3 lies in the tab,
    // which starts at column 2, giving offset 2 and extra 1. Column 9 is 3 past the end at column
    // 6, and -1 gives offset 0 with extra -1.
    EXPECT_EQ(ColToOffset(p, c.Col, c.Tabs, c.Skip), c.Offset);
    EXPECT_EQ(ColToExtra(p, c.Col, c.Tabs, c.Skip), c.Extra);
  }
  EXPECT_EQ(OffsetToCol(p, 3, 4, true), 4);
  EXPECT_EQ(OffsetToCol(p, 5, 4, true), 5);
  EXPECT_EQ(OffsetToCol(p, 3, 0, true), 3);
  // Offsets outside the text are clamped to its end or start before they are converted.
  EXPECT_EQ(OffsetToCol(p, 100, 4, true), 6);
  EXPECT_EQ(OffsetToCol(p, -5, 4, true), 0);
  EXPECT_EQ(OffsetToCol(p, 6, 4, false), 7);
}

// --- Output primitives -------------------------------------------------------------------------

class OutputTest : public FormatterTest {
 protected:
  void SetUp() override {
    FormatterTest::SetUp();
    Device = std::make_unique<tk::headless::THeadlessDevice>(TDeviceCaps{400, 40});
    Device->SetRecording(true);
    Canvas.setHandle(Device.get());
    Canvas.getFont()->setName(MonoFace);
    Canvas.getFont()->setHeight(-16);
    // With TA_UPDATECP the canvas moves its current point after each text output, so consecutive
    // pieces join up.
    Canvas.SetTextAlign(TA_BASELINE | TA_UPDATECP);
  }
  void TearDown() override {
    // The canvas lets go of the device before the base fixture is torn down. Device is also
    // declared before Canvas, so it is destroyed after it.
    Canvas.setHandle(nullptr);
    FormatterTest::TearDown();
  }
  // Returns copies in drawing order, which stay usable after ClearCalls.
  std::vector<tk::headless::TDrawCall> Calls(tk::headless::TDrawCallKind Kind) const {
    std::vector<tk::headless::TDrawCall> out;
    for (const auto& c : Device->Calls())
      if (c.Kind == Kind) out.push_back(c);
    return out;
  }
  std::unique_ptr<tk::headless::THeadlessDevice> Device;
  TCanvas Canvas;
};

TEST_F(OutputTest, GetTextWidthSumsPieces) {
  const UnicodeString s = u"abcdefghij";
  EXPECT_EQ(GetTextWidth(&Canvas, s.data(), 10, 3), 100);
  EXPECT_EQ(GetTextWidth(&Canvas, s.data(), 10, 0), 100);  // a chunk of 0 still advances
  EXPECT_EQ(GetTextWidth(&Canvas, s.data(), 0, 3), 0);
}

TEST_F(OutputTest, PutTextDrawsInPiecesAndLeavesThePointAtTheEnd) {
  const UnicodeString s = u"ab cd";
  TPoint pt{5, 20};
  // Five characters from X 5 end at 55. The pieces of two must join without gaps, and the final
  // true draws the text in capitals.
  PutText(&Canvas, pt, s.data(), 5, 2, 1000, false, 0, true);
  EXPECT_EQ(pt.X, 55);
  UnicodeString drawn;
  for (const auto& c : Calls(tk::headless::dcGlyphs)) drawn += c.Text;
  EXPECT_EQ(drawn, u"AB CD");

  Device->ClearCalls();
  pt = {0, 20};
  PutText(&Canvas, pt, s.data(), 5, 100, 1000, true, 4, false);
  drawn.clear();
  for (const auto& c : Calls(tk::headless::dcGlyphs)) drawn += c.Text;
  EXPECT_EQ(drawn, u"ab\u00B7cd");
  // Four letters of 10 pixels plus the 4 passed for the blank, which is drawn as a middle dot.
  EXPECT_EQ(pt.X, 44);

  Device->ClearCalls();
  pt = {0, 20};
  // One character per piece: after the first the point is at 10, still within 15, and after the
  // second at 20, where drawing ends with three characters left.
  PutText(&Canvas, pt, s.data(), 5, 1, 15, false, 0, false);  // stops once past MaxX
  EXPECT_EQ(pt.X, 20);
}

TEST_F(OutputTest, PutTextSkipsTextFarLeftWithoutLosingWhatShows) {
  // One piece would span from far left into view: skipping it whole would lose the visible part.
  const UnicodeString s(3000, u'x');
  TPoint pt{-25000, 20};
  PutText(&Canvas, pt, s.data(), 3000, 3000, 400, false, 0, false);
  // 3000 characters of 10 pixels from -25000 end at 5000, so any text skipped on the left must
  // still move the point.
  EXPECT_EQ(pt.X, 5000);
  bool coversView = false;
  for (const auto& c : Calls(tk::headless::dcGlyphs))
    coversView |= c.Baseline.X <= 0 && c.Baseline.X + 10 * Integer(c.Text.size()) >= 400;
  EXPECT_TRUE(coversView);
}

TEST_F(OutputTest, WavyLineZigzagsToItsEnd) {
  Canvas.getPen()->setColor(clRed);
  // Each stroke moves 2 pixels across and 2 up or down, between 10 and 12. Only one pixel remains
  // after X 6, so the last stroke is cut short and ends halfway, at 11.
  WavyLine(&Canvas, 0, 7, 10, 2);
  std::vector<TPoint> points;
  for (const auto& c : Calls(tk::headless::dcStroke)) points.push_back(c.Stroke.To);
  EXPECT_EQ(points, (std::vector<TPoint>{{2, 10}, {4, 12}, {6, 10}, {7, 11}}));
  Device->ClearCalls();
  WavyLine(&Canvas, 0, 3, 10, 0);  // a flat amplitude still ends
  WavyLine(&Canvas, 5, 2, 10, 2);
  // Both calls are counted together. A step equal to the amplitude would be 0 and never reach the
  // end, so it must be at least one pixel, giving at most three strokes from 0 to 3.
  EXPECT_LE(Calls(tk::headless::dcStroke).size(), 3u);
}

// --- Font metrics ------------------------------------------------------------------------------

TEST_F(FormatterTest, FontMetricsFollowTheFont) {
  TTextMetric tm;
  Memo->getCanvas()->GetTextMetrics(tm);
  EXPECT_EQ(Memo->Layout.LineHeight, tm.tmHeight + 1);
  EXPECT_EQ(Memo->Layout.SpaceWidth, 10);
  // Limits one measuring or drawing call to the number of the widest characters that fit in 16384
  // pixels.
  EXPECT_EQ(Memo->Layout.MaxOneShotChars, 16384 / tm.tmMaxCharWidth);
  EXPECT_GT(Memo->Layout.LineBase, 0);
  EXPECT_LE(Memo->Layout.LineBase, Memo->Layout.LineHeight);
}

TEST_F(FormatterTest, AVeryWideFontStillMeasuresACharacterAtATime) {
  tk::headless::FakeFonts().RegisterFace(tk::headless::TFakeFace::FixedPitchFace(u"Vexa Wide", 255));
  Memo->getFont()->setName(u"Vexa Wide");
  Memo->getFont()->setHeight(-1600);  // 25500 pixels a character
  Memo->UpdateFontDependantFields();
  // 16384 / 25500 is 0 in whole numbers, and the result has to be raised to 1 for text to advance
  // at all. In 60000 pixels, two characters fit at 51000 and the blank hangs.
  EXPECT_EQ(Memo->Layout.MaxOneShotChars, 1);
  LoadText(u"ab cd");
  Format(0, 60000);
  EXPECT_EQ(LineTexts(0), (Texts{"ab ", "cd"}));
}

TEST_F(FormatterTest, TheAutomaticLineHeightKeepsTheTextHeightWithin32Bits) {
  struct Case {
    Integer VisibleLines;
    Integer MaxHeight;
  } cases[] = {{100000, MaxInt / 100001}, {MaxInt, 1}, {MaxInt / 3, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.VisibleLines);
    // The count is set directly, since the height depends on the number of lines and no text this
    // long could be loaded.
    Pars().fVisibleLineCount = c.VisibleLines;
    Memo->UpdateFontDependantFields();
    EXPECT_LE(Memo->Layout.LineHeight, c.MaxHeight);
    EXPECT_GE(Memo->Layout.LineHeight, 1);
    // Widened before multiplying, so that a height that is too large fails the comparison instead
    // of overflowing in it.
    EXPECT_LE(Int64(Memo->Layout.LineHeight) * c.VisibleLines, MaxInt);
  }
}

}  // namespace
