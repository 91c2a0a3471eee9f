// The paragraph formatter where a rebuild from a later line must still give the lines of a
// rebuild from scratch.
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

}  // namespace
