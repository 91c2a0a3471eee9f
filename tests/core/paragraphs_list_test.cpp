// The chunked array and the paragraph list: geometry, index errors, address stability and the
// bookkeeping operations.
#include <gtest/gtest.h>

#include "support/StoreTestSupport.h"

using namespace vp;

namespace {

constexpr Integer PerChunk = TParagraphsList::DefaultParsPerChunk;

// A list of n empty paragraphs with consistent offsets and lines.
void MakeEmptyParagraphs(TParagraphsList& list, Integer n) {
  list.CleanUp();
  for (Integer i = 0; i < n; ++i) {
    ParInfo p;
    p.StartOffset = 2 * i;
    p.StartLine = i;
    list.Add(p);
  }
  list.fTextLen = 2 * (n - 1);
  list.fTrueLineCount = list.fVisibleLineCount = n;
}

TEST(DynArray2Test, CapacityIsWholeChunksAndNeverBelowUse) {
  TParagraphsList list;
  EXPECT_EQ(list.getCount(), 0);
  EXPECT_EQ(list.getElementSpace(), SmallInt(sizeof(ParInfo)));
  EXPECT_EQ(list.getElementsPerBuffer(), PerChunk);
  struct Case { Integer set; Integer capacity; };
  for (const Case c : {Case{0, PerChunk}, Case{1, PerChunk}, Case{-5, PerChunk},
                       Case{-PerChunk - 1, PerChunk}, Case{MinInt, PerChunk},
                       Case{PerChunk + 1, 2 * PerChunk}, Case{3 * PerChunk, 3 * PerChunk}}) {
    list.setCapacity(c.set);
    EXPECT_EQ(list.getCapacity(), c.capacity) << c.set;
  }
  list.setCount(-5);
  EXPECT_EQ(list.getCount(), 0);
  list.setCount(2 * PerChunk + 3);
  EXPECT_EQ(list.getCapacity(), 3 * PerChunk);
  list.setCapacity(0);  // would free chunks still in use
  EXPECT_EQ(list.getCapacity(), 3 * PerChunk);
  list.setCount(1);
  EXPECT_EQ(list.getCapacity(), 3 * PerChunk) << "shrinking the count keeps the chunks";
  list.setCount(0);
}

TEST(DynArray2Test, IndexErrorsRaiseAndChangeNothing) {
  TParagraphsList list;
  MakeEmptyParagraphs(list, 3);
  ParInfo p;
  p.StartOffset = 77;
  for (Integer bad : {-1, 3, MaxInt, MinInt}) {
    EXPECT_THROW(list.getParPointers(bad), EListError) << bad;
    EXPECT_THROW(list.getItems(bad), EListError) << bad;
    EXPECT_THROW(list.setItems(bad, p), EListError) << bad;
  }
  EXPECT_THROW(list.UpdateOffsets(-1, 5), EListError);
  EXPECT_EQ(list.getCount(), 3);
  vptest::InitEmpty(list);
  EXPECT_NO_THROW(CheckStoreIntegrity(list));
  try {
    list.getParPointers(1);
    FAIL();
  } catch (const EListError& e) {
    EXPECT_STREQ(e.what(), "List index out of bounds");
  }
}

TEST(ParagraphsListTest, AddressesStayWhileTheListGrows) {
  TParagraphsList list;
  for (Integer i = 0; i < 3 * PerChunk + 1; ++i) {
    ParInfo p;
    p.StartLine = i;
    EXPECT_EQ(list.Add(p), i);
  }
  ParInfo* first = list.getParPointers(5);
  ParInfo* boundary = list.getParPointers(PerChunk);
  for (Integer i = 0; i < PerChunk; ++i) list.Add(ParInfo{});
  EXPECT_EQ(list.getParPointers(5), first);
  EXPECT_EQ(list.getParPointers(PerChunk), boundary);
  EXPECT_EQ(list.getStartLine(PerChunk), PerChunk);
  EXPECT_EQ(list.getItems(PerChunk - 1).StartLine, PerChunk - 1);
  ParInfo changed = list.getItems(7);
  changed.StartOffset = 1234;
  list.setItems(7, changed);
  EXPECT_EQ(list.getStartOffset(7), 1234);
}

TEST(ParagraphsListTest, ShiftsCrossChunkBoundaries) {
  TParagraphsList list;
  MakeEmptyParagraphs(list, 2 * PerChunk + 10);
  list.UpdateOffsets(PerChunk - 1, 3);
  EXPECT_EQ(list.getStartOffset(PerChunk - 2), 2 * (PerChunk - 2));
  EXPECT_EQ(list.getStartOffset(PerChunk - 1), 2 * (PerChunk - 1) + 3);
  EXPECT_EQ(list.getStartOffset(PerChunk), 2 * PerChunk + 3);
  EXPECT_EQ(list.getStartOffset(2 * PerChunk + 9), 2 * (2 * PerChunk + 9) + 3);

  list.UpdateLines(PerChunk, -1);
  EXPECT_EQ(list.getStartLine(PerChunk - 1), PerChunk - 1);
  EXPECT_EQ(list.getStartLine(PerChunk), PerChunk - 1);

  list.UpdateOffsetsLines(2 * PerChunk, 10, 20);
  EXPECT_EQ(list.getStartOffset(2 * PerChunk), 4 * PerChunk + 13);
  EXPECT_EQ(list.getStartLine(2 * PerChunk), 2 * PerChunk + 19);
  list.UpdateOffsetsLines(list.getCount(), 1, 1);  // past the end: nothing
  EXPECT_EQ(list.getStartLine(list.getCount() - 1), 2 * PerChunk + 28);
}

TEST(ParagraphsListTest, ExtendModsWidensTheRange) {
  TParagraphsList list;
  MakeEmptyParagraphs(list, 10);
  // An empty range first moves past the end.
  list.fModStartPar = 10;
  list.fModStopPar = -1;
  list.fModStartLine = 10;
  list.fLastStartStopParsed = 8;
  list.fNoCompleteFormat = true;
  list.ExtendMods(4, 0, 6);
  EXPECT_EQ(list.fModStartPar, 4);
  EXPECT_EQ(list.fModStartLine, 4);
  EXPECT_EQ(list.fModStopPar, 6);
  EXPECT_EQ(list.fLastStartStopParsed, 3);
  EXPECT_FALSE(list.fNoCompleteFormat);

  list.ExtendMods(5, 0, 9);  // starts inside: only the stop moves
  EXPECT_EQ(list.fModStartPar, 4);
  EXPECT_EQ(list.fModStopPar, 9);
  list.ExtendMods(2, 1, 3);  // a later line of paragraph 2
  EXPECT_EQ(list.fModStartPar, 2);
  EXPECT_EQ(list.fModStartLine, 3);
  EXPECT_EQ(list.fModStopPar, 9);
  EXPECT_EQ(list.fLastStartStopParsed, 1);

  // An index error changes nothing.
  list.fModStopPar = -1;
  EXPECT_THROW(list.ExtendMods(-1, 0, 12), EListError);
  EXPECT_EQ(list.fModStartPar, 2);
  EXPECT_EQ(list.fModStopPar, -1);
}

TEST(ParagraphsListTest, MarkUnformattedAndCleanUp) {
  TParagraphsList list;
  vptest::Load(list, u"a\nb\nc");
  for (Integer i = 0; i < 3; ++i) list.getParPointers(i)->ParState.include(vppFormatted);
  list.MarkUnformatted();
  for (Integer i = 0; i < 3; ++i)
    EXPECT_FALSE(list.getParPointers(i)->ParState.contains(vppFormatted));
  EXPECT_EQ(list.fUpdateStartPar, 0);
  EXPECT_EQ(list.fUpdateStopPar, 2);

  ParInfo* own = list.getParPointers(1);
  MakeOwnTextBuffer(&list, 1, own);
  vpsSetParBackgnd(*own, 0xFF);
  own->BlockState = TBlockStates(vpbLevel1);
  list.CleanUp();
  EXPECT_EQ(list.getCount(), 0);
  EXPECT_EQ(list.getCapacity(), PerChunk);
  EXPECT_EQ(list.fTextLen, 0);
  EXPECT_EQ(list.fTrueLineCount, 0);
  EXPECT_EQ(list.fVisibleLineCount, 0);
  EXPECT_EQ(list.fUpdateStopPar, -1);
  EXPECT_TRUE(list.getBufferList().empty());
  EXPECT_THROW(list.getParPointers(0), EListError);
  list.CleanUp();  // twice is harmless
}

TEST(ParagraphsListTest, NewListDefaults) {
  TParagraphsList list;
  EXPECT_EQ(list.fUpdateStopPar, -1);
  EXPECT_EQ(list.fLastStartStopParsed, -1);
  EXPECT_EQ(list.fModStartPar, 0);
  EXPECT_FALSE(list.getStaticFormat());
  vptest::InitEmpty(list);
  const ParInfo& p = *list.getParPointers(0);
  EXPECT_EQ(p.ParText, nullptr);
  EXPECT_EQ(GetParLength(p), 0);
  EXPECT_NO_THROW(CheckStoreIntegrity(list));
}

}  // namespace
