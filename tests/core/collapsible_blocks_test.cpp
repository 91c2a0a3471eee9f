// Static collapsible blocks: making, removing, collapsing and expanding them keeps the visible
// line numbering exact and never leaves text hidden without a block to show it again.
#include <gtest/gtest.h>

#include <random>

#include "core/InsertBuf.h"
#include "support/BlockTestSupport.h"
#include "support/ControlFixture.h"
#include "support/StoreTestSupport.h"

using namespace vp;
using namespace vptest;

namespace {

class CollapsibleBlocksTest : public ::testing::Test {
 protected:
  // Paragraphs "p0".."p<n-1>", each one line.
  void MakeText(int n) {
    UnicodeString text;
    for (int i = 0; i < n; ++i) {
      if (i) text += u"\r\n";
      text += u"p" + Utf8ToString(std::to_string(i));
    }
    Load(list, text);
    RenumberLines(list);
  }
  ParInfo& par(Integer i) { return *list.getParPointers(i); }
  void Check() {
    ASSERT_NO_THROW(CheckStoreIntegrity(list));
    ASSERT_EQ(BlockVisibilityFault(list), "");
  }

  TParagraphsList list;
};

TEST_F(CollapsibleBlocksTest, MakeRefusesEmptyRangesAndA32ndLevel) {
  MakeText(64);
  MakeCollapsibleBlock(list, 3, 3);
  MakeCollapsibleBlock(list, 5, 2);
  EXPECT_EQ(GetParBlockLevel(par(3)), 0);
  for (Integer k = 0; k < 31; ++k) MakeCollapsibleBlock(list, k, 63 - k);
  EXPECT_EQ(GetParBlockLevel(par(31)), 31);
  const std::string before = LevelMap(list);
  MakeCollapsibleBlock(list, 31, 32);
  EXPECT_EQ(LevelMap(list), before);
  Check();
  EXPECT_THROW(MakeCollapsibleBlock(list, 35, 64), EListError);
  EXPECT_EQ(LevelMap(list), before);
}

TEST_F(CollapsibleBlocksTest, CollapseHidesAllButTheStartAndExpandRestoresExactly) {
  MakeText(8);
  SetLineBreaks(list, 2, {1});  // paragraph 2 wraps into two lines
  SetLineBreaks(list, 4, {1});
  MakeCollapsibleBlock(list, 2, 5);
  Check();
  const auto lines = StartLines(list);
  const Integer visible = list.fVisibleLineCount;

  EXPECT_TRUE(CollapseExpandBlock(list, 2, 1, true));
  EXPECT_EQ(HiddenMap(list), "...hhh..");
  for (Integer i = 3; i <= 6; ++i) EXPECT_EQ(list.getStartLine(i), lines[2] + 2) << i;
  EXPECT_EQ(list.fVisibleLineCount, visible - 4);
  EXPECT_EQ(list.fModLinesOffset, -4);
  EXPECT_TRUE(vpsGetParCollapsed(par(4), 1));
  Check();

  EXPECT_TRUE(CollapseExpandBlock(list, 2, 1, false));
  EXPECT_EQ(StartLines(list), lines);
  EXPECT_EQ(list.fVisibleLineCount, visible);
  EXPECT_EQ(list.fModLinesOffset, 0);
  Check();

  // No block begins outside a block or in the middle of one: nothing to collapse there.
  EXPECT_FALSE(CollapseExpandBlock(list, 6, 1, true));
  EXPECT_FALSE(CollapseExpandBlock(list, 4, 2, true));
  EXPECT_EQ(HiddenMap(list), "........");
}

TEST_F(CollapsibleBlocksTest, ExpandingAnExpandedBlockKeepsTheNumbering) {
  MakeText(6);
  SetLineBreaks(list, 2, {1});
  MakeCollapsibleBlock(list, 1, 4);
  const auto lines = StartLines(list);
  EXPECT_FALSE(CollapseExpandBlock(list, 1, 1, false));
  EXPECT_EQ(StartLines(list), lines);
  Check();
}

TEST_F(CollapsibleBlocksTest, OuterExpandKeepsACollapsedInnerBlockHidden) {
  MakeText(10);
  MakeCollapsibleBlock(list, 1, 8);
  MakeCollapsibleBlock(list, 3, 5);
  EXPECT_EQ(LevelMap(list), "0112221110");
  CollapseExpandPar(list, 4, 2, 2, true);
  CollapseExpandPar(list, 4, 1, 1, true);
  EXPECT_EQ(HiddenMap(list), "..hhhhhhh.");
  Check();
  CollapseExpandPar(list, 7, 1, 1, false);
  EXPECT_EQ(HiddenMap(list), "....hh....");
  EXPECT_EQ(GetBlocksStates(par(4)), (std::vector<bool>{false, true}));
  Check();
}

TEST_F(CollapsibleBlocksTest, BlocksStatesListEveryLevel) {
  MakeText(10);
  MakeCollapsibleBlock(list, 0, 9);
  MakeCollapsibleBlock(list, 1, 8);
  MakeCollapsibleBlock(list, 2, 7);
  CollapseExpandPar(list, 4, 2, 2, true);
  EXPECT_EQ(GetBlocksStates(par(4)), (std::vector<bool>{false, true, false}));
  EXPECT_TRUE(GetBlocksStates(par(0)).size() == 1);
}

// Removing a block shows whatever it and its nested blocks hid, whichever of them were
// collapsed, and leaves a consistent level chain.
TEST_F(CollapsibleBlocksTest, RemoveExpandsAndRemovesNestedBlocks) {
  struct Case {
    const char* name;
    std::vector<std::pair<Integer, Integer>> blocks;
    std::vector<std::pair<Integer, Integer>> collapse;  // paragraph, level
    Integer remove;
    const char* levelsAfter;
  };
  const Case cases[] = {
      {"nested collapsed", {{1, 8}, {3, 5}}, {{4, 2}}, 2, "0000000000"},
      {"outer and nested collapsed", {{1, 8}, {3, 5}}, {{4, 2}, {4, 1}}, 1, "0000000000"},
      // the second sibling must be expanded too, though it is no deeper than the first
      {"two collapsed siblings", {{0, 9}, {2, 3}, {5, 7}}, {{2, 2}, {5, 2}}, 1, "0000000000"},
      {"nested block starting with the outer", {{1, 8}, {1, 4}}, {{3, 2}, {6, 1}}, 6,
       "0000000000"},
      {"inner only", {{0, 9}, {2, 6}, {3, 4}}, {{3, 3}, {2, 2}}, 5, "1111111111"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeText(10);
    for (auto [s, e] : c.blocks) MakeCollapsibleBlock(list, s, e);
    for (auto [p, l] : c.collapse) CollapseExpandPar(list, p, l, l, true);
    Check();
    RemoveCollapsibleBlock(list, c.remove);
    EXPECT_EQ(LevelMap(list), c.levelsAfter);
    EXPECT_EQ(HiddenMap(list), "..........");
    Check();
  }
}

TEST_F(CollapsibleBlocksTest, MakingABlockThatCutsACollapsedOneShowsTheRestsStart) {
  MakeText(10);
  MakeCollapsibleBlock(list, 2, 8);
  CollapseExpandPar(list, 2, 1, 1, true);
  MakeCollapsibleBlock(list, 0, 4);
  EXPECT_EQ(LevelMap(list), "1111111110");
  EXPECT_EQ(HiddenMap(list), "......hhh.");
  Check();
  EXPECT_TRUE(CollapseExpandPar(list, 5, 1, 1, false));
  EXPECT_EQ(HiddenMap(list), "..........");
  Check();
}

TEST_F(CollapsibleBlocksTest, CollapseAllAndExpandAll) {
  MakeText(12);
  MakeCollapsibleBlock(list, 0, 5);
  MakeCollapsibleBlock(list, 1, 3);
  MakeCollapsibleBlock(list, 7, 10);
  MakeCollapsibleBlock(list, 8, 9);

  CollapseExpandAllBlocks(list, false, true);
  EXPECT_EQ(HiddenMap(list), ".hhhhh..hhh.");
  EXPECT_FALSE(vpsGetParCollapsed(par(2), 2));
  Check();
  CollapseExpandAllBlocks(list, true, true);
  EXPECT_TRUE(vpsGetParCollapsed(par(2), 2));
  Check();
  CollapseExpandAllBlocks(list, false, false);
  EXPECT_EQ(HiddenMap(list), "..hh.....h..");
  Check();
  CollapseExpandAllBlocks(list, true, false);
  EXPECT_EQ(HiddenMap(list), "............");
  EXPECT_EQ(list.fVisibleLineCount, 12);
  Check();
}

TEST(BlockLevelsTest, DrawingLevelsOfStaticAndDynamicLines) {
  TParagraphsList list;
  Load(list, u"abcdef\r\nx");
  ParInfo& p = *list.getParPointers(0);
  DynInfoRec codes[3] = {};
  codes[0].DynOffset = 1;
  codes[0].DynStyle = DynStartBit;
  codes[0].CollpsLevel = 1;
  codes[1] = codes[0];
  codes[1].DynOffset = 3;
  codes[1].CollpsLevel = 2;
  codes[1].CollpsState = dInfoCollpsStates{vpdCollapsible, vpdCollapsed};
  codes[2].DynOffset = 5;
  SetCodes(p, codes, 3);
  Integer s, e, b;
  bool collapsed;
  vpsGetParLevels(p, GetFirstLine(p), s, e, b, collapsed);
  EXPECT_EQ((std::vector<Integer>{s, e, b}), (std::vector<Integer>{0, 2, 2}));
  EXPECT_TRUE(collapsed);
  LineInfo tail = GetFirstLine(p);
  tail.Start = 4;
  tail.StartDynNb = 2;
  vpsGetParLevels(p, tail, s, e, b, collapsed);
  EXPECT_EQ((std::vector<Integer>{s, e, b}), (std::vector<Integer>{2, 0, 2}));
  EXPECT_FALSE(collapsed);

  p.BlockState = TBlockStates{vpbLevel2, vpbStartBlock};
  SetParExtras(p);
  p.ParExtra->StartBlockCount = 2;
  SetParCollapsed(p, 2, true);
  vpsGetParLevels(p, GetFirstLine(p), s, e, b, collapsed);
  EXPECT_EQ((std::vector<Integer>{s, e, b}), (std::vector<Integer>{0, 2, 2}));
  EXPECT_TRUE(collapsed);
}

// Random blocks, collapses, expansions and removals on texts with wrapped paragraphs.
TEST_F(CollapsibleBlocksTest, RandomOperationsKeepTheStoreConsistent) {
  for (unsigned seed = 1; seed <= 20; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 rng(seed);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    MakeText(30);
    list.setParsPerChunk(8);  // collapses cross chunk boundaries
    for (Integer i = 0; i < 30; i += 3) SetLineBreaks(list, i, {1});
    for (int step = 0; step < 150; ++step) {
      const Integer a = pick(0, 29);
      const int op = pick(0, 5);
      switch (op) {
        case 0:
        case 1:
          MakeCollapsibleBlock(list, a, std::min(29, a + pick(1, 8)));
          break;
        case 2:
          RemoveCollapsibleBlock(list, a);
          break;
        case 3:
          CollapseExpandPar(list, a, pick(1, 4), pick(1, 4), pick(0, 1) == 1);
          break;
        case 4:
          CollapseExpandBlock(list, a, pick(1, 4), pick(0, 1) == 1);
          break;
        default:
          CollapseExpandAllBlocks(list, pick(0, 1) == 1, pick(0, 1) == 1);
          break;
      }
      ASSERT_NO_FATAL_FAILURE(Check()) << "step " << step;
    }
    CollapseExpandAllBlocks(list, true, false);
    EXPECT_EQ(HiddenMap(list), std::string(30, '.'));
  }
}

// --- Dynamic sections and the editor's operations ---------------------------------------------

// Six paragraphs "p0".."p5" (four positions each) on an editor without word wrap.
class CollapsibleSectionsTest : public ControlFixture {
 protected:
  void SetUp() override {
    ControlFixture::SetUp();
    Memo->Layout.WordWrap = false;
    LoadText(u"p0\r\np1\r\np2\r\np3\r\np4\r\np5");
    Nav = NewNav();
  }
  static DynInfoRec Code(Integer Offset, Integer Level, bool Opens) {
    DynInfoRec d = MakeCode(Offset);
    if (Level == 0) d.DynStyle = 0;  // back to plain text
    d.CollpsLevel = ShortInt(Level);
    if (Opens) d.CollpsState = dInfoCollpsStates{vpdCollapsible};
    return d;
  }
  // The attribute carried into each of paragraphs From..To.
  void Carry(Integer From, Integer To, DynInfoRec Attr) {
    for (Integer i = From; i <= To; ++i) SetStartDynAttrib(Par(i), &Attr, true);
  }
  // A section of level 1 opening at offset 1 of paragraph From and ending at EndOffset of
  // paragraph To.
  void Section(Integer From, Integer To, Integer EndOffset = 1) {
    const DynInfoRec open = Code(1, 1, true);
    AddCode(From, open);
    Carry(From + 1, To, open);
    AddCode(To, Code(EndOffset, 0, false));
  }
  bool Collapse(Integer Pos, bool Outer = false) {
    Nav->setPos(Pos);
    return Nav->Collapse(Outer);
  }
  bool Expand(Integer Pos, bool Outer = false) {
    Nav->setPos(Pos);
    return Nav->Expand(Outer);
  }
  // Replaces positions From..To as the editor does, under its update lock; true when codes
  // inside the range were dropped.
  bool Replace(Integer From, Integer To, const char16_t* Text) {
    TVexaNavigator* end = NewNav(To);
    Nav->setPos(From);
    Integer lengthChange, linesChange;
    bool removed;
    Memo->BeginUpdate();
    InsertBuf(Pars(), Text, *Nav, *end, false, false, lengthChange, linesChange, removed);
    Memo->EndUpdate();
    delete end;
    return removed;
  }
  void Check() { ASSERT_NO_THROW(Memo->CheckIntegrity()); }

  TVexaNavigator* Nav = nullptr;
};

TEST_F(CollapsibleSectionsTest, CollapseHidesTheSectionsParagraphsAndExpandShowsThem) {
  Section(1, 4);
  const auto lines = StartLines(Pars());
  Memo->Layout.WordWrap = true;
  EXPECT_FALSE(Collapse(6));
  EXPECT_EQ(HiddenMap(Pars()), "......");
  Memo->Layout.WordWrap = false;

  EXPECT_TRUE(Collapse(6));
  EXPECT_EQ(HiddenMap(Pars()), "..hhh.");
  EXPECT_EQ(Pars().fVisibleLineCount, 3);
  EXPECT_TRUE(DynCodesOf(Par(1))[0].CollpsState.contains(vpdCollapsed));
  EXPECT_TRUE(GetStartDynAttrib(Par(3))->CollpsState.contains(vpdCollapsed));
  Integer s, e, b;
  Nav->setPos(4);
  EXPECT_TRUE(Nav->GetCollapseLevels(s, e, b));
  Check();
  // Collapsing a collapsed section again is refused; only the outer form accepts it.
  EXPECT_FALSE(Collapse(6));

  EXPECT_FALSE(Expand(2));  // outside the section
  EXPECT_TRUE(Expand(6));
  EXPECT_EQ(HiddenMap(Pars()), "......");
  EXPECT_EQ(StartLines(Pars()), lines);
  EXPECT_FALSE(GetStartDynAttrib(Par(3))->CollpsState.contains(vpdCollapsed));
  Check();
}

TEST_F(CollapsibleSectionsTest, ASectionEndingAtAParagraphStartLeavesThatParagraphShown) {
  Section(1, 4, 0);
  EXPECT_TRUE(Collapse(6));
  EXPECT_EQ(HiddenMap(Pars()), "..hh..");
  Check();
  EXPECT_TRUE(Expand(6));
  EXPECT_EQ(HiddenMap(Pars()), "......");
}

TEST_F(CollapsibleSectionsTest, ACollapsedNestedSectionStaysHiddenUntilItselfExpanded) {
  // Outer section p1..p5; the nested one, at level 2, opens in p2 and ends inside p3 or right
  // at the start of p4, which collapsing it therefore leaves shown.
  struct Case {
    const char* name;
    Integer backPar, backOffset;
  };
  const Case cases[] = {{"ending inside a paragraph", 3, 1}, {"ending at a paragraph start", 4, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoadText(u"p0\r\np1\r\np2\r\np3\r\np4\r\np5");
    const DynInfoRec outer = Code(1, 1, true);
    const DynInfoRec inner = Code(1, 2, true);
    const DynInfoRec back = Code(c.backOffset, 1, false);
    AddCode(1, outer);
    Carry(2, 2, outer);
    AddCode(2, inner);
    Carry(3, c.backPar, inner);
    AddCode(c.backPar, back);
    Carry(c.backPar + 1, 5, back);
    AddCode(5, Code(1, 0, false));

    EXPECT_TRUE(Collapse(10));   // inner, from p2
    EXPECT_EQ(HiddenMap(Pars()), "...h..");
    EXPECT_TRUE(Collapse(6));    // outer, from p1
    EXPECT_EQ(HiddenMap(Pars()), "..hhhh");
    EXPECT_TRUE(Expand(6));
    EXPECT_EQ(HiddenMap(Pars()), "...h..");
    Check();
    EXPECT_TRUE(Collapse(6));
    // From inside the inner section every collapsed section around the position opens.
    Nav->setPos(12);
    EXPECT_TRUE(Nav->ExpandAllLevels());
    EXPECT_EQ(HiddenMap(Pars()), "......");
    Check();
  }
}

TEST_F(CollapsibleSectionsTest, EditingInsideACollapsedSectionExpandsItFirst) {
  Section(1, 4);
  ASSERT_TRUE(Collapse(6));
  Replace(13, 14, u"x");
  EXPECT_EQ(HiddenMap(Pars()), "......");
  EXPECT_EQ(ParString(Pars(), 3), u"px");
  Check();
}

// A replacement that drops the first code of a collapsed section leaves nothing that could
// show the paragraphs the section hid: the section is expanded before its code goes.
TEST_F(CollapsibleSectionsTest, DroppingTheFirstCodeOfACollapsedSectionShowsWhatItHid) {
  struct Case {
    const char* name;
    Integer from, to;  // the section's first code lies at position 5
    const char16_t* text;
  };
  const Case cases[] = {
      {"typing at the code", 5, 5, u"x"},
      {"deleting up to the code", 4, 5, u""},
      {"joining up to the code", 2, 5, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoadText(u"p0\r\np1\r\np2\r\np3\r\np4\r\np5");
    Section(1, 4);
    ASSERT_TRUE(Collapse(6));
    EXPECT_TRUE(Replace(c.from, c.to, c.text));
    EXPECT_EQ(HiddenMap(Pars()), std::string(std::size_t(Pars().getCount()), '.'));
    Check();
  }
}

}  // namespace
