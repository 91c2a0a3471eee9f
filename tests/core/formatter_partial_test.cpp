// The paragraph formatter where a rebuild from a later line must still give the lines of a
// rebuild from scratch, and where column widths must follow the column rules.
#include <gtest/gtest.h>

#include "support/FormatterFixture.h"

using namespace vp;
using namespace vptest;

namespace {

// A word broken over lines starts at its first line: shortened by an edit on a later line, it
// may fit on the line before that one.
TEST_F(PartialFormatTest, AShortenedBrokenWordMovesUpWhole) {
  Memo->getFont()->setName(FixtureFace);  // i 4, W 15, @ 16, space 7 pixels
  Memo->UpdateFontDependantFields();
  struct Case {
    Integer From, To;
    const char16_t* Text;
    Texts Expected;
  } cases[] = {
      {4, 7, u"", {"i ii"}},
      {4, 4, u" ", {"i ii ", "W", "@", "@"}},  // a blank where the word was broken
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.From);
    LoadText(u"i iiW@@");
    Format(0, 20);
    ASSERT_EQ(LineTexts(0), (Texts{"i ", "ii", "W", "@", "@"}));
    const TFormatResult r = Edit(c.From, c.To, c.Text, 20);
    EXPECT_EQ(LineTexts(0), c.Expected);
    EXPECT_EQ(r.StartLine, 0);
    EXPECT_EQ(r.LineCount, Integer(c.Expected.size()));
  }
}

// An edit under the update lock leaves its paragraph to have its keywords applied when it is
// formatted next, which may be from a later line: the codes may change before that line too.
TEST_F(FormatterTest, KeywordsAppliedWhenFormattingFromALaterLineReformatTheWholeParagraph) {
  LoadText(u"abcdefghijkl");
  Format(0, 43);
  ASSERT_EQ(LineTexts(0), (Texts{"abcd", "efgh", "ijkl"}));
  Memo->getKeywords()->AddKeyWord(u"abcdefghijkl", {}, {vfsBold}, 1, 0, -1, -1);
  Par(0).ParState -= vppKeywDone;
  const TFormatResult r = Format(0, 43, 2, false);
  ASSERT_EQ(GetDynCount(Par(0)), 1);
  EXPECT_EQ(LineTexts(0), (Texts{"abc", "def", "ghi", "jkl"}));  // 11 pixels in bold
  EXPECT_EQ(Lines(0)[0].LineWidth, 33);
  for (const LineInfo& l : Lines(0)) EXPECT_EQ(l.StartDynNb, l.Start > 0 ? 1u : 0u);
  EXPECT_EQ(r.StartLine, 0);
  EXPECT_EQ(r.LineCount, 4);
}

// In columns every UTF-16 unit is a column, whether a word is kept whole or broken.
TEST_F(FormatterTest, InColumnsACharacterOfTwoUnitsIsTwoColumnsWhereverItStands) {
  Memo->Layout.ColumnWrap = 4;
  const UnicodeString face = u"\xD83D\xDE00";
  LoadText(face + face + face + u" " + face + face);
  Format(0, 1000);
  const std::vector<LineInfo> l = Lines(0);
  ASSERT_EQ(l.size(), 3u);
  EXPECT_EQ(l[0].Stop, 4);  // broken after two of the three
  EXPECT_EQ(l[0].LineWidth, 4);
  EXPECT_EQ(l[1].Stop, 7);
  EXPECT_EQ(l[1].LineWidth, 2);
  EXPECT_EQ(l[1].TotalWidth, 3);
  EXPECT_EQ(l[2].LineWidth, 4);  // whole
  for (const LineInfo& line : l)
    EXPECT_EQ(line.TotalWidth, OffsetToCol(Par(0), line.Stop, 4, false) -
                                   OffsetToCol(Par(0), line.Start, 4, false));
}

}  // namespace
