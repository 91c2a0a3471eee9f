// The highlighter base and the editor's parse drivers: the hooks and their shared numbering,
// the list of editors a highlighter serves, rebuilding highlighting and the property setters.
#include <gtest/gtest.h>

#include "core/Highlighter.h"
#include "support/HighlightTestSupport.h"

namespace vptest {
namespace {

// A highlighter with one keyword, "hl", and one section, from "{{" to "}}", that records how
// the editor calls it.
class TTestHighlighter : public TVexaHighlighter {
 public:
  using TVexaHighlighter::TVexaHighlighter;

  // Each hook appends the base it receives, so a test can check both the numbers and how many
  // calls were made.
  std::vector<Integer> KeywordBases, StartBases, StopBases, FixBases;

  // Searches the whole paragraph rather than only the stretch, then drops hits lying wholly
  // outside it. A hit that merely touches either end is kept: with Start at 5, "hl" at 3 ends at 5
  // and counts, while "hl" at 2 is skipped.
  void ApplyKeywordsList(TVexaNavigator* Start, TVexaNavigator* Stop,
                         Integer KeywordBase) override {
    KeywordBases.push_back(KeywordBase);
    const UnicodeString text = parText(Start);
    for (std::size_t at = text.find(u"hl"); at != UnicodeString::npos; at = text.find(u"hl", at + 2)) {
      const Integer off = Integer(at);
      if (off + 2 < Start->getParOffset() || off > Stop->getParOffset()) continue;
      TVexaNavigator a, b;
      // These navigators live on the stack for one hit, so each AttachScratch is paired with a
      // DetachScratch before the scope ends.
      a.AttachScratch(Start->getHost());
      b.AttachScratch(Start->getHost());
      a.setParNumber(Start->getParNumber());
      a.setParOffset(off);
      a.RightOfDyn();
      b.Assign(a);
      b.setParOffset(off + 2);
      TKeywordInfo info;
      info.ContextNumber = 9;
      SmallInt entry;
      // Entry 0 of this highlighter is shifted by the base, so after two editor keywords it
      // becomes 2. Nothing is written when no index can be formed.
      if (KeywordKeyIndex(KeywordBase, 0, entry)) WriteKeywordRegion(&a, &b, info, entry);
      a.DetachScratch();
      b.DetachScratch();
    }
  }

  bool FindStart(TVexaNavigator* Start, TVexaNavigator* Stop, Integer SSBase) override {
    StartBases.push_back(SSBase);
    const UnicodeString text = parText(Start);
    // Starts one character early so that a "{{" whose first brace lies just before Start is still
    // found. The clamp matters at offset 0, where -1 cast to size_t would become a huge position
    // and find nothing.
    const std::size_t at = text.find(u"{{", std::size_t(std::max(Start->getParOffset() - 1, 0)));
    if (at == UnicodeString::npos || Integer(at) > Stop->getParOffset()) return false;
    // Copying the attribute in effect keeps the key indexes of the enclosing levels; the new
    // section takes the next one. Level must be raised before it is used as the index into
    // KeyIndex.
    DynInfoRec code = Start->getDynAttr();
    code.Level = ShortInt(LevelOf(code) + 1);
    code.DynStyle = 0xC0;
    code.Context = 8;
    code.StartKlen = 2;
    SectionKeyIndex(SSBase, 0, code.KeyIndex[code.Level]);
    Stop->setParNumber(Start->getParNumber());
    // The code goes in at the first brace, and only then does Stop move past the two-character
    // marker.
    Stop->setParOffset(Integer(at));
    Stop->AddDyn(code);
    Stop->setParOffset(Integer(at) + 2);
    return true;
  }

  bool FindStop(TVexaNavigator* Start, TVexaNavigator* Stop, Integer SSBase) override {
    StopBases.push_back(SSBase);
    const UnicodeString text = parText(Start);
    // Unlike FindStart, this does not step back, so the search begins exactly at Start.
    const std::size_t at = text.find(u"}}", std::size_t(Start->getParOffset()));
    if (at == UnicodeString::npos || Integer(at) > Stop->getParOffset()) return false;
    Stop->setParNumber(Start->getParNumber());
    // The end code stands after "}}", which makes the marker part of the section. The default
    // record carries no section on.
    Stop->setParOffset(Integer(at) + 2);
    Stop->AddDyn(DynInfoRec{});
    return true;
  }

  bool FixRange(TVexaNavigator*, TVexaNavigator*, Integer KeywordBase, Integer SSBase) override {
    // Packs both bases into one number: one keyword and one section give 1001.
    FixBases.push_back(KeywordBase * 1000 + SSBase);
    return false;
  }

  void Changed() { ReApplyMemos(); }

 private:
  static UnicodeString parText(TVexaNavigator* Nav) {
    ParInfo* par = Nav->getPar();
    // An empty paragraph may have a null ParText; the explicit length avoids relying on a
    // terminator.
    return UnicodeString(par->ParText ? par->ParText : u"", std::size_t(GetParLength(*par)));
  }
};

class Highlighting : public HighlightFixture {
 public:
  std::unique_ptr<TTestHighlighter> H = std::make_unique<TTestHighlighter>();
};

TEST_F(Highlighting, HighlightersKeywordsAndSectionsAreNumberedAfterTheEditorsOwn) {
  AddKeyword(u"int");
  AddKeyword(u"for");
  AddSection(u"/*", u"*/", 1);
  Memo->setHighlighter(H.get());
  Load(u"int hl {{ x }} for");
  ParseAll();
  // The editor's keywords take K0 and K1 and its section S0, so the highlighter's "hl" is K2 and
  // its section S1. The section starts at 7 and ends at 14, just after "}}".
  EXPECT_EQ(CodesOf(0), "0:K0 3:. 4:K2 6:. 7:S1 14:. 15:K1");
  EXPECT_EQ(H->KeywordBases, std::vector<Integer>{2});
  EXPECT_EQ(H->StopBases.front(), 1);
  EXPECT_EQ(H->StartBases.front(), 1);
}

TEST_F(Highlighting, HighlighterIsAskedOnlyWhereTheEditorsOwnSectionsFindNothing) {
  // Shares the highlighter's start marker, but its "!" never occurs. Had the highlighter handled
  // the section, the result would show S1 and an end at 7.
  AddSection(u"{{", u"!", 1);
  Memo->setHighlighter(H.get());
  Load(u"{{ x }}");
  ParseAll();
  EXPECT_EQ(CodesOf(0), "0:S0");
}

TEST_F(Highlighting, HighlighterKeywordsApplyAlsoWithTheEditorsSwitchedOff) {
  AddKeyword(u"int");
  Memo->ApplyKeyWords = false;
  Memo->setHighlighter(H.get());
  Load(u"int hl");
  ParseAll();
  // The switched-off "int" gets no colour but still occupies number 0, so "hl" stays K1.
  EXPECT_EQ(CodesOf(0), "4:K1");
}

TEST_F(Highlighting, ChangedStretchIsFixedThenParsedForSectionsAndKeywords) {
  AddKeyword(u"int");
  AddSection(u"/*", u"*/", 1);
  Memo->setHighlighter(H.get());
  Load(u"int x");
  ParseAll();
  TVexaNavigator* a = NewNav(0);
  TVexaNavigator* b = NewNav(5);
  DynInfoRec old;
  ParseChangedStretch(*Memo, a, b, old);
  EXPECT_EQ(H->FixBases, std::vector<Integer>{1001});
  EXPECT_EQ(CodesOf(0), "0:K0 3:.");
  // Under the update lock the paragraph only waits for a later parse.
  Memo->BeginUpdate();
  ParseChangedStretch(*Memo, a, b, old);
  EXPECT_FALSE(Par(0).ParState.contains(vppSSDone));
  EXPECT_FALSE(Par(0).ParState.contains(vppKeywDone));
  // -1 means that no paragraph counts as parsed, so the next section parse begins at paragraph 0.
  EXPECT_EQ(Pars().fLastStartStopParsed, -1);
  Memo->EndUpdate();
}

TEST_F(Highlighting, EditorsJoinAndLeaveTheHighlightersList) {
  auto second = std::make_unique<TTestHost>(nullptr);
  Memo->setHighlighter(H.get());
  // Setting the same highlighter twice must not list the editor twice.
  Memo->setHighlighter(H.get());
  second->setHighlighter(H.get());
  EXPECT_EQ(H->MemoList.getCount(), 2);
  second.reset();  // a destroyed editor leaves
  EXPECT_EQ(H->MemoList.getCount(), 1);
  Memo->setHighlighter(nullptr);
  EXPECT_EQ(H->MemoList.getCount(), 0);
}

TEST_F(Highlighting, DestroyedHighlighterLeavesNoEditorPointingAtIt) {
  auto second = std::make_unique<TTestHost>(nullptr);
  Memo->setHighlighter(H.get());
  second->setHighlighter(H.get());
  H.reset();
  EXPECT_EQ(Memo->getHighlighter(), nullptr);
  EXPECT_EQ(second->getHighlighter(), nullptr);
  // A highlighter owned by the editor it serves goes with it.
  auto owner = std::make_unique<TTestHost>(nullptr);
  owner->setHighlighter(new TTestHighlighter(owner.get()));
  owner.reset();
}

TEST_F(Highlighting, SettingsChangeRebuildsEveryEditorUsingTheHighlighter) {
  Memo->setHighlighter(H.get());
  Load(u"hl");
  ParseAll();
  ASSERT_EQ(CodesOf(0), "0:K0");
  H->Changed();
  // The rebuild removes the codes and clears the done flag; colours return only with a later
  // parse.
  EXPECT_EQ(CodesOf(0), "");
  EXPECT_FALSE(Par(0).ParState.contains(vppKeywDone));
}

TEST_F(Highlighting, SwitchingOffAtRunTimeKeepsColoursUntilRebuilt) {
  AddKeyword(u"int");
  Load(u"int");
  ParseAll();
  // A plain field assignment, which by itself touches no existing codes.
  Memo->ApplyKeyWords = false;
  EXPECT_EQ(CodesOf(0), "0:K0");
  Memo->ReApplyKeywords();
  ParseAll();
  EXPECT_EQ(CodesOf(0), "");
}

TEST_F(Highlighting, RebuildingShowsCollapsedSectionsAgain) {
  Memo->Layout.WordWrap = false;
  Load(u"a\r\nb\r\nc\r\nd");
  const Integer visible = Pars().fVisibleLineCount;
  DynInfoRec section = MakeCode(0, 0, 3);
  section.CollpsState = {vpdCollapsible};
  TVexaNavigator* from = NewNav(0);
  // Each break counts two positions, so 7 lies just after "c" and the section spans the first
  // three paragraphs.
  TVexaNavigator* to = NewNav(7);
  SetDynStyleP(&Pars(), from, to, section, true, true);
  TVexaNavigator* at = NewNav(1);
  ASSERT_TRUE(at->Collapse(false));
  ASSERT_TRUE(Par(1).ParState.contains(vppHidden));
  Memo->ReApplyKeywords();
  for (Integer p = 0; p < 4; ++p) EXPECT_FALSE(Par(p).ParState.contains(vppHidden));
  EXPECT_EQ(Pars().fVisibleLineCount, visible);
  EXPECT_EQ(CodesOf(0), "");
  Memo->CheckIntegrity();
}

TEST_F(Highlighting, ParsingDriversWorkInParagraphOrder) {
  AddSection(u"/*", u"*/", 1);
  Load(u"/*\r\nx\r\ny");
  ParseStartStopNow(*Memo, 1);
  EXPECT_EQ(Pars().fLastStartStopParsed, 1);
  // Before the last paragraph parsed: nothing to do.
  Par(0).ParState -= vppSSDone;
  ParseStartStopNow(*Memo, 0);
  // The flag was cleared by hand, so finding it still clear proves that the call did not parse
  // paragraph 0 again.
  EXPECT_FALSE(Par(0).ParState.contains(vppSSDone));
  // Beyond the text: up to the last paragraph.
  ParseStartStopNow(*Memo, 99);
  EXPECT_EQ(Pars().fLastStartStopParsed, 2);
  // The unclosed comment reaches "y" without a code of its own there; the brackets show the
  // attribute carried in from above.
  EXPECT_EQ(CodesOf(2), "[S0]");
}

TEST_F(Highlighting, SectionsOnlyParseLeavesKeywordsForLater) {
  AddKeyword(u"x");
  AddSection(u"/*", u"*/", 1);
  Load(u"x /* */ x");
  DoDynParse(*Memo, 0, 0, true);
  // The last argument limits the parse to sections, so neither "x" is coloured yet.
  EXPECT_EQ(CodesOf(0), "2:S0 7:.");
  EXPECT_FALSE(Par(0).ParState.contains(vppKeywDone));
  ParseAll();
  EXPECT_EQ(CodesOf(0), "0:K0 1:. 2:S0 7:. 8:K0");
}

TEST_F(Highlighting, ActiveSourcesAreReported) {
  AddKeyword(u"int");
  Load(u"int");
  ParseAll();
  EXPECT_TRUE(HasHighlighting(*Memo));
  Memo->getKeywords()->Clear();
  // The answer depends on the configured sources: an empty keyword list gives false, and a
  // highlighter alone is enough for true.
  EXPECT_FALSE(HasHighlighting(*Memo));
  Memo->setHighlighter(H.get());
  EXPECT_TRUE(HasHighlighting(*Memo));
}

TEST_F(Highlighting, DelimitersAlwaysHoldLineBreaksAndRecheckSectionKeys) {
  AddSection(u"if", u"fi", 1, false, {woMatchCase, woWholeWordsOnly});
  Load(u"(if x fi)");
  ParseAll();
  EXPECT_EQ(CodesOf(0), "");  // "(" is no delimiter
  Memo->setDelimiters(TvpCharSet{'(', ')', ' '});
  EXPECT_TRUE(Memo->getDelimiters().contains(10));
  EXPECT_TRUE(Memo->getDelimiters().contains(13));
  EXPECT_FALSE(Memo->getStartStopKeys()->getDelChecked());
  // The text was already parsed with the old delimiters, so it needs a rebuild before "if" at 1
  // can count as a whole word after "(".
  Memo->ReApplyKeywords();
  ParseAll();
  EXPECT_EQ(CodesOf(0), "1:S0 8:.");
}

}  // namespace
}  // namespace vptest
