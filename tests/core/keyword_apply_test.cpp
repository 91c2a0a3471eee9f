// Keyword application: which occurrences become regions, the codes of a region, the window an
// edit re-examines, and writing regions over ranges.
#include <gtest/gtest.h>

#include <functional>

#include "support/HighlightTestSupport.h"
#include "core/TextReplace.h"
#include "toolkit/rtl/UpperCase.h"

namespace vptest {
namespace {

class KeywordApply : public HighlightFixture {};

TEST_F(KeywordApply, ChoosesOccurrencesByListOrderOptionsAndContext) {
  struct Case {
    const char* Name;
    std::vector<std::pair<const char16_t*, TWordOptions>> Words;
    const char16_t* Text;
    std::string Expected;
  } cases[] = {
      {"first keyword in list order wins", {{u"ab", {woMatchCase}}, {u"abc", {woMatchCase}}},
       u"abc", "0:K0 2:."},
      {"reversed order", {{u"abc", {woMatchCase}}, {u"ab", {woMatchCase}}}, u"abc ", "0:K0 3:."},
      {"whole word not inside a longer word", {{u"int", {woMatchCase, woWholeWordsOnly}}},
       u"print integer", ""},
      {"whole word at paragraph start and end", {{u"int", {woMatchCase, woWholeWordsOnly}}},
       u"int a int", "0:K0 3:. 6:K0"},
      {"occurrences of one keyword do not overlap", {{u"aa", {woMatchCase}}}, u"aaaaa",
       "0:K0 2:K0 4:."},
      {"case-insensitive", {{u"Begin", {}}}, u"BEGIN begin", "0:K0 5:. 6:K0"},
      {"case-sensitive", {{u"Begin", {woMatchCase}}}, u"BEGIN begin Begin", "12:K0"},
      {"empty keyword never matches", {{u"", {}}}, u"abc", ""},
      {"keyword longer than the paragraph", {{u"abcdef", {}}}, u"abc", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Memo->getKeywords()->Clear();
    for (auto& [word, options] : c.Words) AddKeyword(word, 1, options);
    Load(c.Text);
    ParseAll();
    EXPECT_EQ(CodesOf(0), c.Expected);
    Memo->CheckIntegrity();
  }
}

TEST_F(KeywordApply, KeywordWithoutContextIsNeverApplied) {
  AddKeyword(u"int", 0);
  Load(u"int x");
  ParseAll();
  EXPECT_EQ(CodesOf(0), "");
}

TEST_F(KeywordApply, RegionCodeCarriesTheKeywordsAttributes) {
  Memo->getKeywords()->AddKeyWord(u"for", {woWholeWordsOnly}, {vfsBold, vfsItalic}, 7, 3, 0x112233,
                                  0x445566);
  Load(u"x for y");
  ParseAll();
  ASSERT_EQ(CodesOf(0), "2:K0 5:.");
  const DynInfoRec& c = CodeAt(Par(0), 0);
  EXPECT_EQ(c.DynStyle, 0xC0 | 0x03);
  EXPECT_EQ(c.Level, 0);
  EXPECT_EQ(c.Context, 7);
  EXPECT_EQ(c.Cursor, 3);
  EXPECT_EQ(c.Backgnd, 0x112233);
  EXPECT_EQ(c.Foregnd, 0x445566);
  EXPECT_EQ(c.StartKlen, 3);
  EXPECT_EQ(c.StopKLen, 3);
  EXPECT_EQ(c.CollpsLevel, 0);
  EXPECT_EQ(CodeAt(Par(0), 1).DynStyle, 0);  // back to the plain text around it
}

TEST_F(KeywordApply, MatchAtTheEndOfTheTextHasNoEndCode) {
  AddKeyword(u"end");
  Load(u"begin" u"\r\n" u"the end");
  ParseAll();
  EXPECT_EQ(CodesOf(1), "4:K0");
}

TEST_F(KeywordApply, MoreMatchesThanOneBatchAreAllApplied) {
  AddKeyword(u"ab");
  UnicodeString text;
  for (int i = 0; i < 40; ++i) text += u"ab ";
  Load(text);
  ParseAll();
  EXPECT_EQ(GetDynCount(Par(0)), 80);
  Memo->CheckIntegrity();
}

TEST_F(KeywordApply, KeywordsStayOutOfSectionsThatHaveAContext) {
  AddSection(u"/*", u"*/", 5);
  AddSection(u"<", u">", 0);
  AddKeyword(u"int");
  Load(u"/* int */ <int>");
  ParseAll();
  EXPECT_EQ(CodesOf(0), "0:S0 9:. 10:S1 11:K0^1 14:S1 15:.");
  // Inside the context-free section the keyword nests: the level below names the section.
  const DynInfoRec& keyword = CodeAt(Par(0), 3);
  EXPECT_EQ(keyword.KeyIndex[0], SmallInt(1 - 32768));
  EXPECT_EQ(keyword.KeyIndex[1], 0);
}

TEST_F(KeywordApply, AnEditReexaminesOnlyOccurrencesReachingIntoIt) {
  AddKeyword(u"int");
  AddKeyword(u"longerword");  // widens the window to the paragraph start
  Load(u"int int int");
  ApplyKeywords(0, 5, 6);
  EXPECT_EQ(CodesOf(0), "4:K0 7:.");
  // With ResetKeywords the whole window around the stretch is searched again, up to its end:
  // every region in it is looked at again.
  Memo->ReApplyKeywords();
  Memo->getKeywords()->setResetKeywords(true);
  ApplyKeywords(0, 5, 6);
  EXPECT_EQ(CodesOf(0), "0:K0 3:. 4:K0 7:. 8:K0");
}

TEST_F(KeywordApply, EditEndingRightBeforeAWholeWordKeepsItsCheck) {
  AddKeyword(u"int");
  Load(u"xint");
  ApplyKeywords(0, 0, 1);
  EXPECT_EQ(CodesOf(0), "");
}

TEST_F(KeywordApply, KeywordEndingWhereAClosedSectionBeginsIsFound) {
  // The stretch starts inside the comment, but a keyword that ends at its start is still
  // re-examined.
  AddSection(u"/*", u"*/", 5);
  AddKeyword(u"int");
  Load(u"int/* x");
  DynInfoRec old;
  ParseStretch(0, 0, 7, old);
  ApplyKeywords(0, 3, 7);
  EXPECT_EQ(CodesOf(0), "0:K0 3:S0");
}

TEST_F(KeywordApply, UpperCasingFollowsTheEditorsRoutine) {
  AddKeyword(u"\u00e9t\u00e9", 1, {});
  Load(u"\u00c9T\u00c9");
  ParseAll();
  EXPECT_EQ(CodesOf(0), "");  // ASCII upper-casing leaves the accented letters as they are
  Memo->setUpperCaseType(vpuAnsi);
  Memo->ReApplyKeywords();
  ParseAll();
  EXPECT_EQ(CodesOf(0), "0:K0");
}

// An application routine that reads "x" as "Y".
void upperXAsY(PWideChar Text) {
  for (; *Text; ++Text) *Text = *Text == u'x' ? u'Y' : UpCaseAscii(*Text);
}

TEST_F(KeywordApply, UpperCaseTextIsNotReusedAcrossARoutineChange) {
  UserUpperCaseProc = upperXAsY;
  AddKeyword(u"ay", 1, {});
  Load(u"ax ay");
  ParseAll();
  EXPECT_EQ(CodesOf(0), "3:K0");
  // The same stretch again: only a stale cache would keep the ASCII reading of "ax".
  Memo->setUpperCaseType(vpuUserDefined);
  ApplyKeywords(0, 0, 5);
  EXPECT_EQ(CodesOf(0), "0:K0 2:. 3:K0");
  UserUpperCaseProc = nullptr;
}

TEST_F(KeywordApply, RebuildingHighlightingUpperCasesAfresh) {
  Memo->setUpperCaseType(vpuUserDefined);
  AddKeyword(u"ay", 1, {});
  Load(u"ax ay");
  ParseAll();
  EXPECT_EQ(CodesOf(0), "3:K0");
  UserUpperCaseProc = upperXAsY;  // the application changed its routine
  Memo->ReApplyKeywords();
  ParseAll();
  EXPECT_EQ(CodesOf(0), "0:K0 2:. 3:K0");
  UserUpperCaseProc = nullptr;
}

TEST_F(KeywordApply, UpperCaseTextCacheGrowsAndAnswersStretches) {
  Load(u"abcdefghij");
  auto up = [&](Integer s, Integer l) {
    return UnicodeString(Memo->GetUpText(nullptr, 0, s, l), std::size_t(l));
  };
  EXPECT_EQ(up(3, 2), u"DE");
  EXPECT_EQ(up(4, 4), u"EFGH");   // extended to the right
  EXPECT_EQ(up(0, 2), u"AB");     // before and not touching: a new stretch
  EXPECT_EQ(up(1, 8), u"BCDEFGHI");
  EXPECT_EQ(up(8, 2), u"IJ");
  EXPECT_EQ(Memo->GetUpText(nullptr, 0, 8, 10)[2], 0);  // clamped to the paragraph
  EXPECT_EQ(up(0, 3), u"ABC");
}

// The upper-case text belongs to the store: every change of the text made through it drops
// what was upper-cased before, so a case-insensitive keyword meets the text as it is now.
TEST_F(KeywordApply, CaseInsensitiveKeywordsMeetTheTextAfterEveryChangeOfIt) {
  struct Case {
    const char* Name;
    std::function<void(KeywordApply&)> Change;
  } cases[] = {
      {"a load through the store",
       [](KeywordApply& t) {
         TMemoryStream stream;
         const UnicodeString text = u"for x";
         stream.Write(text.data(), Int64(text.size()) * 2);
         stream.setPosition(0);
         t.Pars().CleanUp();
         TvpsLineBreak lineBreak = psbCRLF;
         t.Pars().LoadFromStream(&stream, false, 0, false, lineBreak, nullptr, 0);
       }},
      {"an insertion", [](KeywordApply& t) { ReplaceAndReparse(*t.Memo, 0, 3, u"for", 3); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Memo->getKeywords()->Clear();
    AddKeyword(u"FOR", 1, {woWholeWordsOnly});
    Load(u"abc x");
    ParseAll();
    ASSERT_EQ(CodesOf(0), "");
    c.Change(*this);
    RecountLines();
    ParseAll();
    EXPECT_EQ(CodesOf(0), "0:K0 3:.");
  }
}

TEST_F(KeywordApply, KeywordIndexesThatDoNotFitAreNotApplied) {
  SmallInt entry = 0;
  EXPECT_TRUE(KeywordKeyIndex(32000, 767, entry));
  EXPECT_EQ(entry, 32767);
  EXPECT_FALSE(KeywordKeyIndex(32000, 768, entry));
  EXPECT_TRUE(SectionKeyIndex(32000, 766, entry));
  EXPECT_EQ(entry, -2);
  EXPECT_FALSE(SectionKeyIndex(32000, 767, entry));  // -1 names nothing

  TKeywordList& list = *Memo->getKeywords();
  list.BeginUpdate();
  for (int i = 0; i < 32768; ++i) list.AddKeyWord(u"zz", {woMatchCase}, {}, 1, 0, 0, 0);
  list.AddKeyWord(u"hit", {woMatchCase}, {}, 1, 0, 0, 0);
  list.EndUpdate();
  Load(u"hit");
  ParseAll();
  EXPECT_EQ(CodesOf(0), "");
}

TEST_F(KeywordApply, NoRegionBeyondTheDeepestLevel) {
  AddKeyword(u"x");
  Load(u"a x b");
  DynInfoRec deep = MakeCode(0);
  deep.DynStyle = 0xC0;
  deep.Level = 15;
  deep.KeyIndex[15] = -32768 + 3;
  AddCode(0, deep);
  ApplyKeywords(0, 0, 5);
  EXPECT_EQ(CodesOf(0), "0:S3^15");
}

TEST_F(KeywordApply, AppliesNothingWhenSwitchedOffOrEmpty) {
  Load(u"int");
  ParseAll();
  EXPECT_EQ(CodesOf(0), "");
  AddKeyword(u"int");
  Memo->ApplyKeyWords = false;
  Memo->ReApplyKeywords();
  ParseAll();
  EXPECT_EQ(CodesOf(0), "");
}

// --- Writing regions over ranges ----------------------------------------------------------------

class WriteRegion : public HighlightFixture {
 public:
  void Lay(Integer From, Integer To, DynInfoRec C, bool Extended) {
    TVexaNavigator* a = NewNav(From);
    TVexaNavigator* b = NewNav(To);
    SetDynStyleP(&Pars(), a, b, C, Extended, false);
    delete a;
    delete b;
  }
};

TEST_F(WriteRegion, RegionOverParagraphsCarriesItIntoEachAndRestoresAfter) {
  Load(u"aaaa\r\nbbbb\r\ncccc");
  AddCode(1, MakeCode(2, 0, 9));
  Lay(2, 14, MakeCode(0, 1, 4), true);  // from a|aa to cc|cc
  EXPECT_EQ(CodesOf(0), "2:U");
  EXPECT_EQ(CodesOf(1), "[U]");
  // The code inside the range goes; what was in effect at the end comes back after it.
  EXPECT_EQ(CodesOf(2), "[U] 2:U");
  EXPECT_EQ(CodeAt(Par(2), 0).Context, 9);
  EXPECT_EQ(GetStartDynAttrib(Par(1)), GetStartDynAttrib(Par(2)));  // one shared record
  EXPECT_FALSE(Par(1).ParState.contains(vppFormatted));
  Memo->CheckIntegrity();
}

TEST_F(WriteRegion, EitherOrderOfEndsAndPlainTextOverPlainText) {
  Load(u"abcdef");
  Lay(4, 1, MakeCode(0, 0, 2), true);
  EXPECT_EQ(CodesOf(0), "1:U 4:.");
  Lay(0, 6, MakeCode(0), false);  // plain over everything: the codes go, nothing is added
  EXPECT_EQ(CodesOf(0), "");
  Load(u"abcdef");
  Lay(0, 3, MakeCode(0), false);
  EXPECT_EQ(CodesOf(0), "");
}

TEST_F(WriteRegion, RestoredAttributeKeepsOnlyTheRestOfItsStartKey) {
  Load(u"abcdefgh");
  DynInfoRec section = MakeCode(0, 0, 1);
  section.DynStyle = 0xC0;
  section.Level = 0;
  section.KeyIndex[0] = -32768;
  section.StartKlen = 4;
  AddCode(0, section);
  Lay(1, 3, MakeCode(0, 0, 2), true);
  ASSERT_EQ(CodesOf(0), "0:S0 1:U 3:S0");
  // The key is 0..4: one character of it follows the restored code.
  EXPECT_EQ(CodeAt(Par(0), 2).StartKlen, 1);
}

TEST_F(WriteRegion, RegionOverACollapsedSectionShowsItFirst) {
  Memo->Layout.WordWrap = false;
  Load(u"aaaa\r\nbbbb\r\ncccc\r\ndddd\r\neeee");
  const Integer visible = Pars().fVisibleLineCount;
  DynInfoRec section = MakeCode(0, 0, 3);
  section.CollpsState = {vpdCollapsible};
  Lay(6, 20, section, true);  // paragraphs 1 to 3
  TVexaNavigator* at = NewNav(7);
  ASSERT_TRUE(at->Collapse(false));
  ASSERT_TRUE(Par(2).ParState.contains(vppHidden));
  Lay(1, 8, MakeCode(0, 0, 4), true);  // over the section's first code in paragraph 1
  for (Integer p = 0; p < 5; ++p) EXPECT_FALSE(Par(p).ParState.contains(vppHidden)) << p;
  EXPECT_EQ(Pars().fVisibleLineCount, visible);
  for (Integer p = 0; p < 5; ++p)
    for (Integer i = 0; i < GetDynCount(Par(p)); ++i)
      EXPECT_FALSE(CodeAt(Par(p), i).CollpsState.contains(vpdCollapsed)) << p << ":" << i;
  Memo->CheckIntegrity();
}

TEST_F(WriteRegion, CollapsibleRegionOpensACollapseLevel) {
  Load(u"abcdef");
  DynInfoRec c = MakeCode(0, 0, 1);
  c.CollpsState = {vpdCollapsible, vpdCollapsed};
  Lay(1, 3, c, true);
  EXPECT_EQ(CodeAt(Par(0), 0).CollpsLevel, 1);
  EXPECT_EQ(CodeAt(Par(0), 0).CollpsState, dInfoCollpsStates{vpdCollapsible});
  EXPECT_EQ(CodeAt(Par(0), 1).CollpsLevel, 0);
}

}  // namespace
}  // namespace vptest
