// FindTxt: forwards and backwards from the caret or from the ends, case and whole words,
// across paragraphs and at the ends of the text; the match selected with the caret after it
// (forwards) or before it (backwards).
#include "editor/support/EditorFixture.h"

namespace vptest {
namespace {

// One search and its outcome. On a miss the expected values equal the starting caret with length
// 0, so a failed search must leave the position alone.
struct FindCase {
  const char* Name;
  const char16_t* Text;
  Integer Caret;
  const char16_t* Find;
  // Same order as the flags of FindTxt. Global starts from an end of the text, so Caret then
  // matters only for a miss.
  bool Forward, MatchCase, Whole, Global;
  bool Found;
  // The caret's side of the match: its end after a forward search, its start after a backward one.
  Integer WantStart;  // SelStart afterwards
  // Negative when the selection reaches back from the caret: "two" at 4..7 found forwards gives 7
  // and -3, found backwards 4 and 3.
  Integer WantLen;    // SelLength afterwards
};

// "one two\r\nTwo one\r\ntwo": paragraphs start at 0, 9 and 18.
const char16_t* const Three = u"one two\r\nTwo one\r\ntwo";

// A backward match need only start before the caret: from 2, inside "one", the match at 0 counts
// although it ends at 3. A search string holding a paragraph break is not found even where the
// text contains it.
const FindCase FindCases[] = {
    {"ForwardFromCaret", Three, 0, u"two", true, true, false, false, true, 7, -3},
    {"ForwardNextParagraph", Three, 7, u"two", true, true, false, false, true, 21, -3},
    {"ForwardIgnoringCase", Three, 7, u"two", true, false, false, false, true, 12, -3},
    {"ForwardNoneAfterLast", Three, 21, u"two", true, true, false, false, false, 21, 0},
    {"ForwardGlobalFromStart", Three, 21, u"one", true, true, false, true, true, 3, -3},
    {"BackwardFromCaret", Three, 21, u"one", false, true, false, false, true, 13, 3},
    {"BackwardMatchBeforeCaret", Three, 7, u"two", false, true, false, false, true, 4, 3},
    {"BackwardNoneBeforeFirst", Three, 0, u"one", false, true, false, false, false, 0, 0},
    {"BackwardOverlappingCaret", Three, 2, u"one", false, true, false, false, true, 0, 3},
    {"BackwardGlobalFromEnd", Three, 0, u"two", false, true, false, true, true, 18, 3},
    {"BackwardIgnoringCaseEarlierParagraph", Three, 18, u"TWO", false, false, false, false, true, 9, 3},
    {"CaseKept", Three, 0, u"TWO", true, true, false, false, false, 0, 0},
    {"WholeWordSkipsLongerWord", u"cartoon\r\ncar,x", 0, u"car", true, true, true, false, true, 12, -3},
    {"WholeWordBackward", u"car\r\ncartoon", 12, u"car", false, true, true, false, true, 0, 3},
    {"BreakNeverFound", Three, 0, u"two\r\nTwo", true, false, false, true, false, 0, 0},
    {"EmptyFindsNothing", Three, 0, u"", true, true, false, false, false, 0, 0},
    {"LongerThanText", u"ab", 0, u"abc", true, false, false, true, false, 0, 0},
    {"AtTheTextEnd", u"ab\r\nxyz", 0, u"yz", true, true, false, false, true, 7, -2},
};

class FindTable : public EditorFixture, public ::testing::WithParamInterface<FindCase> {};

TEST_P(FindTable, SelectsTheMatch) {
  const FindCase& c = GetParam();
  LoadText(c.Text);
  // An empty selection, so that a miss can be told by its length staying 0.
  Memo->SelectRange(c.Caret, 0);
  EXPECT_EQ(Memo->FindTxt(c.Find, c.Forward, c.MatchCase, c.Whole, c.Global), c.Found);
  EXPECT_EQ(Memo->getSelStart(), c.WantStart);
  EXPECT_EQ(Memo->getSelLength(), c.WantLen);
}

// The row names become test names, so they must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Search, FindTable, ::testing::ValuesIn(FindCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(EditorFixture, RepeatedSearchesWalkTheOccurrences) {
  LoadText(u"x ab ab\r\nab");
  Memo->SelectRange(0, 0);
  std::vector<Integer> forward;
  while (Memo->FindTxt(u"ab", true, true, false, false)) forward.push_back(Memo->getSelStart());
  // The ends of the matches at 2, 5 and 9; each search resumes at the caret the last one left.
  EXPECT_EQ(forward, (std::vector<Integer>{4, 7, 11}));
  // Backwards right after a forward match finds that match again: it starts before the caret.
  EXPECT_TRUE(Memo->FindTxt(u"ab", false, true, false, false));
  EXPECT_EQ(Memo->getSelStart(), 9);
  // The caret now stands at 9, the start of a match, so the next search must pass to 5 or the loop
  // would never end.
  std::vector<Integer> backward;
  while (Memo->FindTxt(u"ab", false, true, false, false)) backward.push_back(Memo->getSelStart());
  EXPECT_EQ(backward, (std::vector<Integer>{5, 2}));
}

TEST_F(EditorFixture, CaseFoldingFollowsTheUpperCaseMode) {
  LoadText(u"stra\u00DFe \u00E9t\u00E9");
  Memo->SelectRange(0, 0);
  Memo->setUpperCaseType(vpuAscii);
  // Global searches, so the caret left by one does not affect the next.
  EXPECT_FALSE(Memo->FindTxt(u"\u00C9T\u00C9", true, false, false, true));
  EXPECT_TRUE(Memo->FindTxt(u"STRA", true, false, false, true));
  Memo->setUpperCaseType(vpuAnsi);
  EXPECT_TRUE(Memo->FindTxt(u"\u00C9T\u00C9", true, false, false, true));
  EXPECT_EQ(Memo->getSelStart(), 10);
}

TEST_F(EditorFixture, StyleCodesArePartOfTheSearchedText) {
  Memo->setStaticFormat(true);
  // The literal is split because b and c are hex digits and would be read into the \x02 escape.
  LoadText(u"a\x02" u"bc\x02 bc");
  Memo->SelectRange(0, 0);
  EXPECT_TRUE(Memo->FindTxt(u"bc", true, true, false, false));
  // The code at 1 counts as a position: "bc" covers 2..4, and the closing code at 4 stays outside.
  EXPECT_EQ(Memo->getSelStart(), 4);
  EXPECT_TRUE(Memo->FindTxt(u"bc", true, true, false, false));
  EXPECT_EQ(Memo->getSelStart(), 8);
}

}  // namespace
}  // namespace vptest
