// Static collapsible blocks: making, removing, collapsing and expanding them keeps the visible
// line numbering exact and never leaves text hidden without a block to show it again.
#include <gtest/gtest.h>

#include <random>

#include "support/BlockTestSupport.h"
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
  for (Integer i = 3; i <= 6; ++i) EXPECT_EQ(par(i).StartLine, lines[2] + 2) << i;
  EXPECT_EQ(list.fVisibleLineCount, visible - 4);
  EXPECT_EQ(list.fModLinesOffset, -4);
  EXPECT_TRUE(vpsGetParCollapsed(par(4), 1));
  Check();

  EXPECT_TRUE(CollapseExpandBlock(list, 2, 1, false));
  EXPECT_EQ(StartLines(list), lines);
  EXPECT_EQ(list.fVisibleLineCount, visible);
  EXPECT_EQ(list.fModLinesOffset, 0);
  Check();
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
  SetDynCount(p, 3);
  auto& codes = p.ParExtra->DynCodes;
  codes[0] = DynInfoRec{};
  codes[0].DynOffset = 1;
  codes[0].DynStyle = DynStartBit;
  codes[0].CollpsLevel = 1;
  codes[1] = codes[0];
  codes[1].DynOffset = 3;
  codes[1].CollpsLevel = 2;
  codes[1].CollpsState = dInfoCollpsStates{vpdCollapsible, vpdCollapsed};
  codes[2] = DynInfoRec{};
  codes[2].DynOffset = 5;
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

}  // namespace
