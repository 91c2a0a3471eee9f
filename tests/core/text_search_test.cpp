// Matching a search string inside one paragraph's text.
#include "core/TextSearch.h"

#include <gtest/gtest.h>

namespace vptest {
namespace {
using namespace vp;

// One text and pattern searched from both directions. Positions count UTF-16 units, and -1 in a
// Want field means no match. A match starting exactly at Limit is excluded: bc at 4 is not found
// with Limit 4.
struct MatchCase {
  const char* Name;
  const char16_t* Text;
  const char16_t* Pattern;
  bool Whole;
  Integer From;   // First from here
  Integer Limit;  // Last before here (-1: anywhere)
  Integer WantFirst;
  Integer WantLast;
};

// In the whole-word rows a candidate touching another letter is passed over: in "aaa aa" those at
// 0 and 1 fail, which leaves 4.
const MatchCase MatchCases[] = {
    {"Plain", u"abcabc", u"bc", false, 0, -1, 1, 4},
    {"FromPastFirst", u"abcabc", u"bc", false, 2, -1, 4, 4},
    {"LimitBeforeSecond", u"abcabc", u"bc", false, 0, 4, 1, 1},
    {"LimitAtFirstStart", u"abcabc", u"bc", false, 0, 1, 1, -1},
    {"AtTheEnds", u"abab", u"ab", false, 0, -1, 0, 2},
    {"PatternLongerThanText", u"ab", u"abc", false, 0, -1, -1, -1},
    {"FromPastTheEnd", u"abc", u"c", false, 9, -1, -1, 2},
    {"WholeInsideLongerWord", u"cartoon car", u"car", true, 0, -1, 8, 8},
    {"WholeBeforeComma", u"scar car,x", u"car", true, 0, -1, 5, 5},
    {"WholeOverlapRejectedThenFound", u"aaa aa", u"aa", true, 0, -1, 4, 4},
    {"WholeAtBothEnds", u"ab", u"ab", true, 0, -1, 0, 0},
    // A wide character whose low byte is a delimiter's code is no delimiter.
    {"WideCharNeverDelimits", u"\u012Ccar\u012C", u"car", true, 0, -1, -1, -1},
    {"WideNeighboursOfWholeWord", u"\u4E00 car", u"car", true, 0, -1, 2, 2},
};

class MatchTable : public ::testing::TestWithParam<MatchCase> {};

// The text, pattern and delimiters are named locals, so they outlive the matcher even if it keeps
// pointers to them.
TEST_P(MatchTable, FirstAndLastOccurrence) {
  const MatchCase& c = GetParam();
  const UnicodeString text = c.Text;
  const UnicodeString pat = c.Pattern;
  const TvpCharSet dels = DefaultDelimiters();
  const TTextMatcher m(pat.data(), Integer(pat.size()), c.Whole, dels);
  EXPECT_EQ(m.First(text.data(), Integer(text.size()), c.From), c.WantFirst);
  EXPECT_EQ(m.Last(text.data(), Integer(text.size()), c.Limit), c.WantLast);
}

// The row's Name becomes the test name's suffix, so it must be unique and use only characters
// GoogleTest accepts.
INSTANTIATE_TEST_SUITE_P(Search, MatchTable, ::testing::ValuesIn(MatchCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// An empty pattern gives -1 both ways rather than a match at every position. The last two checks
// test the delimiter lookup directly: 0x100 + ',' is 0x12C, whose low byte 0x2C is the comma, yet
// it must not count as one.
TEST(TextMatcher, EmptyPatternMatchesNothing) {
  const UnicodeString text = u"abc";
  const TvpCharSet dels = DefaultDelimiters();
  const TTextMatcher m(u"", 0, false, dels);
  EXPECT_EQ(m.First(text.data(), 3, 0), -1);
  EXPECT_EQ(m.Last(text.data(), 3, -1), -1);
  EXPECT_FALSE(IsWordDelimiter(dels, Char(0x100 + ',')));
  EXPECT_TRUE(IsWordDelimiter(dels, Char(',')));
}

}  // namespace
}  // namespace vptest
