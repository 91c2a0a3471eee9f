// Start-stop parsing: finding starts and stops, the codes of a section, chaining, nesting, and
// how a change of the state at a paragraph end travels to the following paragraphs.
#include <gtest/gtest.h>

#include "core/InsertBuf.h"
#include "support/HighlightTestSupport.h"

namespace vptest {
namespace {

class StartStopParse : public HighlightFixture {
 public:
  bool SSDone(Integer ParNb) const { return Par(ParNb).ParState.contains(vppSSDone); }
  // Sections of paragraph ParNb as a text edit in it would have them parsed again.
  void Reparse(Integer ParNb) {
    DynInfoRec old;
    ParseStretch(ParNb, 0, GetParLength(Par(ParNb)), old);
  }
};

TEST_F(StartStopParse, SectionsWithinAParagraph) {
  struct Case {
    const char* Name;
    const char16_t* Start;
    const char16_t* Stop;
    bool EndAtPar;
    TWordOptions Options;
    const char16_t* Text;
    std::string Expected;
  } cases[] = {
      {"string to its closing quote", u"'", u"'", true, {woMatchCase}, u"x = 'abc' + y",
       "4:S0 9:."},
      {"unclosed string ends with its paragraph", u"'", u"'", true, {woMatchCase}, u"x 'abc",
       "2:S0 6:."},
      {"several sections", u"'", u"'", true, {woMatchCase}, u"'a' 'b'", "0:S0 3:. 4:S0 7:."},
      {"section right after a section", u"'", u"'", true, {woMatchCase}, u"'a''b'",
       "0:S0 3:S0 6:."},
      {"stop key never overlaps the start key", u"/*", u"*/", false, {woMatchCase}, u"/*/ */",
       "0:S0 6:."},
      {"whole-word keys not inside words", u"begin", u"end", false,
       {woMatchCase, woWholeWordsOnly}, u"beginning begin x endless end y", "10:S0 29:."},
      {"whole-word check skipped at the paragraph start", u"begin", u"end", false,
       {woMatchCase, woWholeWordsOnly}, u"begin end", "0:S0 9:."},
      {"case-insensitive keys", u"REM", u";", false, {}, u"x rem y; Rem", "2:S0 8:. 9:S0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Memo->getStartStopKeys()->Clear();
    AddSection(c.Start, c.Stop, 1, c.EndAtPar, c.Options);
    Load(c.Text);
    ParseAll();
    EXPECT_EQ(CodesOf(0), c.Expected);
    Memo->CheckIntegrity();
  }
}

TEST_F(StartStopParse, WholeWordStopKeyIsCheckedAlsoNearTheParagraphEnds) {
  // The stretch parsed is the whole paragraph, whose ends the search window reaches: the checks
  // are waived only at the paragraph's very start and end.
  AddSection(u"begin", u"end", 1, false, {woMatchCase, woWholeWordsOnly});
  Load(u"begin\r\nxend endless end\r\nend");
  ParseAll();
  EXPECT_EQ(CodesOf(1), "[S0] 16:.");
  EXPECT_EQ(CodesOf(2), "");
}

TEST_F(StartStopParse, SectionCodesCarryTheDefinitionAndTheKeyLengths) {
  Memo->getStartStopKeys()->AddStartStopKey(u"/*", u"*/", {woMatchCase}, {vfsItalic}, 3, 2,
                                            0x010203, 0x040506, false);
  Load(u"a /* b */ c");
  ParseAll();
  ASSERT_EQ(CodesOf(0), "2:S0 9:.");
  const DynInfoRec& s = CodeAt(Par(0), 0);
  EXPECT_EQ(s.DynStyle, 0xC0 | 0x02);
  EXPECT_EQ(s.Level, 0);
  EXPECT_EQ(s.KeyIndex[0], SmallInt(-32768));
  EXPECT_EQ(s.Context, 3);
  EXPECT_EQ(s.Cursor, 2);
  EXPECT_EQ(s.Backgnd, 0x010203);
  EXPECT_EQ(s.Foregnd, 0x040506);
  EXPECT_EQ(s.StartKlen, 2);
  EXPECT_EQ(s.StopKLen, 2);  // the stop marker: the stop key ends this code's stretch
  const DynInfoRec& e = CodeAt(Par(0), 1);
  EXPECT_EQ(e.DynStyle, 0);  // what was in effect before: plain text
  EXPECT_EQ(e.StartKlen, 0);
}

TEST_F(StartStopParse, ListOrderDecidesBetweenKeysAtOnePosition) {
  AddSection(u"//", u"", 1, true);
  AddSection(u"/", u"/", 2);
  Load(u"a // b / c");
  ParseAll();
  EXPECT_EQ(CodesOf(0), "2:S0 10:.");
  Memo->getStartStopKeys()->Clear();
  AddSection(u"/", u"/", 2);
  AddSection(u"//", u"", 1, true);
  Memo->ReApplyKeywords();
  ParseAll();
  EXPECT_EQ(CodesOf(0), "2:S0 4:. 7:S0");
}

TEST_F(StartStopParse, SectionRunsOnIntoTheFollowingParagraphs) {
  AddSection(u"/*", u"*/", 1);
  Load(u"a /* b\r\nc\r\nd */ e\r\nf");
  ParseStartStopNow(*Memo, 0);
  EXPECT_EQ(CodesOf(0), "2:S0");
  // The next paragraph carries the comment in and waits to be parsed.
  EXPECT_EQ(CodesOf(1), "[S0]");
  EXPECT_FALSE(SSDone(1));
  ParseStartStopNow(*Memo, 3);
  EXPECT_EQ(CodesOf(1), "[S0]");
  EXPECT_EQ(CodesOf(2), "[S0] 4:.");
  EXPECT_EQ(CodesOf(3), "");
  EXPECT_EQ(Pars().fLastStartStopParsed, 3);
  // The stop marker reaches back to the code that opened the section.
  EXPECT_EQ(CodeAt(Par(0), 0).StopKLen, 2);
}

TEST_F(StartStopParse, ChangeTravelsOnlyAsFarAsItMatters) {
  AddSection(u"/*", u"*/", 1);
  Load(u"a /* b\r\nc\r\nd */ e\r\nf\r\ng");
  ParseAll();
  // Deleting the stop key by hand, then parsing the paragraph as an edit would.
  Load(u"a /* b\r\nc\r\nd e\r\nf\r\ng");
  ParseAll();
  EXPECT_EQ(CodesOf(4), "[S0]");
  // The stop key is back: the comment ends in paragraph 2 again, and paragraph 3 is the only
  // one handed the new state; 4 waits until parsing reaches it.
  TVexaNavigator* a = NewNav();
  a->setParNumber(2);
  a->setParOffset(2);
  TVexaNavigator* b = NewNav();
  b->Assign(*a);
  Integer change = 0, lines = 0;
  bool removed = false;
  InsertBuf(Pars(), u"*/", *a, *b, false, false, change, lines, removed);
  delete a;
  delete b;
  Reparse(2);
  EXPECT_EQ(CodesOf(2), "[S0] 4:.");
  EXPECT_FALSE(SSDone(3));
  EXPECT_EQ(CodesOf(3), "");
  EXPECT_TRUE(SSDone(4));
  EXPECT_EQ(CodesOf(4), "[S0]");
  ParseStartStopNow(*Memo, 4);
  EXPECT_EQ(CodesOf(3), "");
  EXPECT_EQ(CodesOf(4), "");  // handed on by paragraph 3, whose end state changed too
  Memo->CheckIntegrity();
}

TEST_F(StartStopParse, PropagationStopsWhereTheOldAndNewEndsMeet) {
  AddSection(u"/*", u"*/", 1);
  Load(u"x\r\ny\r\nz");
  ParseAll();
  // A change inside paragraph 0 that leaves its end state as it was hands nothing on.
  Reparse(0);
  EXPECT_TRUE(SSDone(1));
  EXPECT_TRUE(SSDone(2));
}

TEST_F(StartStopParse, ChainedSectionsContinueAtTheStopKey) {
  AddSection(u"<<", u"|", 1);
  AddSection(u"<<", u";", 2);
  Load(u"<<x|ab; c");
  ParseAll();
  EXPECT_EQ(CodesOf(0), "0:S0 4:S1 7:.");
  EXPECT_EQ(CodeAt(Par(0), 1).Context, 2);
  EXPECT_EQ(CodeAt(Par(0), 1).StartKlen, 0);
}

TEST_F(StartStopParse, ChainedStopKeyRightAfterTheChainPointIsFound) {
  AddSection(u"<<", u"|", 1);
  AddSection(u"<<", u";", 2);
  Load(u"<<x|; c");
  ParseAll();
  EXPECT_EQ(CodesOf(0), "0:S0 4:S1 5:.");
}

TEST_F(StartStopParse, SectionStartInsideAKeywordOpensAtTheLevelBeneathIt) {
  AddSection(u"$", u"$", 0);
  AddKeyword(u"a$b", 1, {woMatchCase});
  Load(u"a$b");
  ParseAll();
  // Parsed before the keywords came, the text had a section; parsing the stretch again once
  // the keyword region stands finds the start key inside it, as it found it before the
  // keyword came: at the level of the plain text beneath.
  Memo->ReApplyKeywords();
  ApplyKeywords(0, 0, 3);
  ASSERT_EQ(CodesOf(0), "0:K0");
  DynInfoRec old;
  ParseStretch(0, 1, 2, old);
  EXPECT_EQ(CodesOf(0), "0:K0 1:S0");
  EXPECT_EQ(CodeAt(Par(0), 1).KeyIndex[0], SmallInt(-32768));
}

TEST_F(StartStopParse, NoSectionStartsBeyondTheDeepestLevel) {
  AddSection(u"/*", u"*/", 1);
  Load(u"a /* b");
  DynInfoRec deep = MakeCode(0);
  deep.DynStyle = 0xC0;
  deep.Level = 15;
  // Opened by neither a keyword (which the parser sees through) nor a section.
  deep.KeyIndex[15] = -1;
  AddCode(0, deep);
  Pars().fLastStartStopParsed = 0;
  DynInfoRec old;
  ParseStretch(0, 1, 6, old);
  EXPECT_EQ(CodesOf(0), "0:S32767^15");
}

TEST_F(StartStopParse, ApplicationRegionsAreNeitherSearchedNorRemoved) {
  AddSection(u"/*", u"*/", 1);
  Load(u"a /* b */ c /* d");
  AddCode(0, MakeCode(2, 0, 7));  // an application's region over "/* b */ c "
  DynInfoRec plain;
  plain.DynOffset = 12;
  AddCode(0, plain);
  Reparse(0);
  EXPECT_EQ(CodesOf(0), "2:U 12:S0");
}

TEST_F(StartStopParse, CollapsedSectionWhoseCodesGoIsShownFirst) {
  // A collapsible section of a highlighter's, collapsed; parsing its first paragraph again with
  // the editor's own lists removes its codes, so its paragraphs must be shown first.
  Memo->Layout.WordWrap = false;
  Load(u"a\r\nb\r\nc\r\nd");
  const Integer visible = Pars().fVisibleLineCount;
  DynInfoRec section = MakeCode(0, 0, 3);
  section.DynStyle = 0xC0;
  section.Level = 0;
  section.KeyIndex[0] = SmallInt(5 - 32768);
  section.CollpsState = {vpdCollapsible};
  TVexaNavigator* from = NewNav(0);
  TVexaNavigator* to = NewNav(7);
  SetDynStyleP(&Pars(), from, to, section, true, true);
  for (Integer p = 0; p < 4; ++p) Par(p).ParState += vppSSDone;
  Pars().fLastStartStopParsed = 3;
  TVexaNavigator* at = NewNav(1);
  ASSERT_TRUE(at->Collapse(false));
  ASSERT_TRUE(Par(2).ParState.contains(vppHidden));
  Reparse(0);
  for (Integer p = 0; p < 4; ++p) EXPECT_FALSE(Par(p).ParState.contains(vppHidden)) << p;
  EXPECT_EQ(Pars().fVisibleLineCount, visible);
  Memo->CheckIntegrity();
}

TEST_F(StartStopParse, ParagraphLeftUnparsedBeforeAParsedOneIsStillParsed) {
  AddSection(u"/*", u"*/", 1);
  Load(u"/* a\r\nb\r\nc");
  ParseStartStopNow(*Memo, 0);  // paragraph 1 now waits, carrying the comment in
  ASSERT_FALSE(SSDone(1));
  Par(2).ParState += vppSSDone;
  Reparse(2);  // an edit in paragraph 2 parses it out of order
  EXPECT_EQ(Pars().fLastStartStopParsed, 0);
  ParseStartStopNow(*Memo, 2);
  EXPECT_TRUE(SSDone(1));
  EXPECT_EQ(CodesOf(2), "[S0]");
}

TEST_F(StartStopParse, EquivalenceOfEndAttributes) {
  DynInfoRec plain, other;
  other.Context = 5;
  other.Level = 3;
  EXPECT_TRUE(EquivalentEndAttributes(plain, other));  // neither starts an attribute
  DynInfoRec a;
  a.DynStyle = 0xC0 | 0x01;
  a.Level = 1;
  a.Context = 2;
  a.KeyIndex[0] = -32768;
  a.KeyIndex[1] = 4;
  a.KeyIndex[5] = 9;
  DynInfoRec b = a;
  b.DynStyle = 0xC0;
  b.Foregnd = 0x123;
  b.StartKlen = 7;
  b.KeyIndex[5] = 1;  // above the level: does not count
  EXPECT_TRUE(EquivalentEndAttributes(a, b));
  b.KeyIndex[1] = 3;
  EXPECT_FALSE(EquivalentEndAttributes(a, b));
  b = a;
  b.Context = 3;
  EXPECT_FALSE(EquivalentEndAttributes(a, b));
  b = a;
  b.DynStyle = 0x80;
  EXPECT_FALSE(EquivalentEndAttributes(a, b));
}

TEST_F(StartStopParse, BadInputNeverBreaksTheCodes) {
  const UnicodeString surrogate(1, Char(0xD800));
  AddSection(u"/*", u"*/", 1);
  AddSection(u"\"", u"\"", 2, true);
  AddSection(u"\u00ff\u0002", surrogate, 3);  // a style code and a lone surrogate in keys
  AddKeyword(u"\u0002x");
  UnicodeString nested;
  for (int i = 0; i < 3000; ++i) nested += u"/* \" \u00ff\u0002 " + surrogate + u" ";
  Load(nested + u"\r\n" + nested + u"\r\n\u0002x \"" + UnicodeString(5000, u'/'));
  ParseAll();
  Memo->CheckIntegrity();
  for (Integer p = 0; p < Pars().getCount(); ++p) EXPECT_TRUE(SSDone(p));
}

}  // namespace
}  // namespace vptest
