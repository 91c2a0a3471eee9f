// The chunked array and the paragraph list: geometry, index errors, address stability and the
// bookkeeping operations.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "support/StoreTestSupport.h"

using namespace vp;

namespace {

// The chunk size the tests' lists are made with.
Integer PerChunk() { return TParagraphsList().getParsPerChunk(); }

// A list of n empty paragraphs with consistent offsets and lines.
void MakeEmptyParagraphs(TParagraphsList& list, Integer n) {
  // The list is emptied first, so records left from an earlier use cannot shift the indices of the
  // new ones.
  list.CleanUp();
  for (Integer i = 0; i < n; ++i) {
    ParInfo p;
    // A paragraph break takes two positions, so empty paragraphs start at 0, 2, 4 and so on.
    // StartLine equals the index because each paragraph takes one line.
    p.StartOffset = 2 * i;
    p.StartLine = i;
    list.Add(p);
  }
  // No break follows the last paragraph, so the text ends where that paragraph starts: n = 3 gives
  // starts 0, 2, 4 and a length of 4.
  list.fTextLen = 2 * (n - 1);
  list.fTrueLineCount = list.fVisibleLineCount = n;
}

TEST(DynArray2Test, CapacityIsWholeChunksAndNeverBelowUse) {
  TParagraphsList list;
  EXPECT_EQ(list.getCount(), 0);
  EXPECT_EQ(list.getElementSpace(), SmallInt(sizeof(ParInfo)));
  EXPECT_EQ(list.getElementsPerBuffer(), PerChunk());
  struct Case { Integer set; Integer capacity; };
  // Requests are rounded up to whole chunks with one chunk as the minimum: zero and negative
  // values give one, PerChunk() + 1 gives two, and the exact multiple 3 * PerChunk() gains no
  // spare chunk. MinInt is the value at which careless negating or rounding would overflow.
  for (const Case c : {Case{0, PerChunk()}, Case{1, PerChunk()}, Case{-5, PerChunk()},
                       Case{-PerChunk() - 1, PerChunk()}, Case{MinInt, PerChunk()},
                       Case{PerChunk() + 1, 2 * PerChunk()}, Case{3 * PerChunk(), 3 * PerChunk()}}) {
    list.setCapacity(c.set);
    EXPECT_EQ(list.getCapacity(), c.capacity) << c.set;
  }
  list.setCount(-5);
  EXPECT_EQ(list.getCount(), 0);
  // Three elements more than two full chunks hold, so setCount itself has to allocate a third
  // chunk.
  list.setCount(2 * PerChunk() + 3);
  EXPECT_EQ(list.getCapacity(), 3 * PerChunk());
  list.setCapacity(0);  // would free chunks still in use
  EXPECT_EQ(list.getCapacity(), 3 * PerChunk());
  list.setCount(1);
  EXPECT_EQ(list.getCapacity(), 3 * PerChunk()) << "shrinking the count keeps the chunks";
  list.setCount(0);
}

TEST(DynArray2Test, IndexErrorsRaiseAndChangeNothing) {
  TParagraphsList list;
  MakeEmptyParagraphs(list, 3);
  ParInfo p;
  p.StartOffset = 77;
  // With three paragraphs the valid indices are 0 to 2, so -1 and 3 are the nearest bad ones and
  // the two extremes catch index arithmetic that wraps.
  for (Integer bad : {-1, 3, MaxInt, MinInt}) {
    EXPECT_THROW(list.getParPointers(bad), EListError) << bad;
    EXPECT_THROW(list.getItems(bad), EListError) << bad;
    EXPECT_THROW(list.setItems(bad, p), EListError) << bad;
  }
  EXPECT_THROW(list.UpdateOffsets(-1, 5), EListError);
  EXPECT_EQ(list.getCount(), 3);
  vptest::InitEmpty(list);
  EXPECT_NO_THROW(CheckStoreIntegrity(list));
  // EXPECT_THROW cannot look at the message, so the exception is caught by hand. InitEmpty leaves
  // one paragraph, which makes 1 the first invalid index.
  try {
    list.getParPointers(1);
    FAIL();
  } catch (const EListError& e) {
    EXPECT_STREQ(e.what(), "List index out of bounds");
  }
}

TEST(ParagraphsListTest, AddressesStayWhileTheListGrows) {
  TParagraphsList list;
  // Fills three chunks and puts a single record into a fourth; Add returns the index of the new
  // record.
  for (Integer i = 0; i < 3 * PerChunk() + 1; ++i) {
    ParInfo p;
    p.StartLine = i;
    EXPECT_EQ(list.Add(p), i);
  }
  // One address lies inside the first chunk, the other is the first record of the second. Code
  // that holds a ParInfo* across an Add depends on records not being moved.
  ParInfo* first = list.getParPointers(5);
  ParInfo* boundary = list.getParPointers(PerChunk());
  // The count goes from 3 * PerChunk() + 1 to 4 * PerChunk() + 1, so the list has to gain a chunk
  // while both pointers are held.
  for (Integer i = 0; i < PerChunk(); ++i) list.Add(ParInfo{});
  EXPECT_EQ(list.getParPointers(5), first);
  EXPECT_EQ(list.getParPointers(PerChunk()), boundary);
  EXPECT_EQ(list.getStartLine(PerChunk()), PerChunk());
  EXPECT_EQ(list.getItems(PerChunk() - 1).StartLine, PerChunk() - 1);
  // This is a copy of the record, so the new offset reaches the list only through setItems.
  ParInfo changed = list.getItems(7);
  changed.StartOffset = 1234;
  list.setItems(7, changed);
  EXPECT_EQ(list.getStartOffset(7), 1234);
}

TEST(ParagraphsListTest, ShiftsCrossChunkBoundaries) {
  TParagraphsList list;
  MakeEmptyParagraphs(list, 2 * PerChunk() + 10);
  // The shift begins at the last record of the first chunk and runs to the end of the list. It
  // therefore covers part of one chunk, a whole one and a last one with ten records, while
  // paragraph PerChunk() - 2 must keep its offset.
  list.UpdateOffsets(PerChunk() - 1, 3);
  EXPECT_EQ(list.getStartOffset(PerChunk() - 2), 2 * (PerChunk() - 2));
  EXPECT_EQ(list.getStartOffset(PerChunk() - 1), 2 * (PerChunk() - 1) + 3);
  EXPECT_EQ(list.getStartOffset(PerChunk()), 2 * PerChunk() + 3);
  EXPECT_EQ(list.getStartOffset(2 * PerChunk() + 9), 2 * (2 * PerChunk() + 9) + 3);

  // Here the shift begins exactly on a chunk boundary. The last paragraph of the first chunk keeps
  // line PerChunk() - 1, and the next one drops from PerChunk() to that same line.
  list.UpdateLines(PerChunk(), -1);
  EXPECT_EQ(list.getStartLine(PerChunk() - 1), PerChunk() - 1);
  EXPECT_EQ(list.getStartLine(PerChunk()), PerChunk() - 1);

  // The shifts add up: the offset is 4 * PerChunk() + 3 + 10, and the line is 2 * PerChunk() - 1 +
  // 20.
  list.UpdateOffsetsLines(2 * PerChunk(), 10, 20);
  EXPECT_EQ(list.getStartOffset(2 * PerChunk()), 4 * PerChunk() + 13);
  EXPECT_EQ(list.getStartLine(2 * PerChunk()), 2 * PerChunk() + 19);
  list.UpdateOffsetsLines(list.getCount(), 1, 1);  // past the end: nothing
  // The last index is 2 * PerChunk() + 9, and 9 - 1 + 20 = 28; a result of 29 would mean that the
  // call past the end had shifted something.
  EXPECT_EQ(list.getStartLine(list.getCount() - 1), 2 * PerChunk() + 28);
}

// Records replaced, shifted and renumbered at random in small chunks, against a plain array:
// chunks split, merge and take over their neighbours' records within a few hundred
// paragraphs, and every record keeps its absolute position and every lookup its answer.
TEST(ParagraphsListTest, RandomReplacementsKeepPositionsAndChunkKeys) {
  // Tag is unique to a paragraph and is stored as ParLength, so a record that lands at the wrong
  // index is recognised. The length used for the offsets is derived from it separately.
  struct Model {
    Word Tag;
    bool Hidden;
  };
  for (const Integer perChunk : {8, 16}) {
    for (unsigned seed = 1; seed <= 4; ++seed) {
      SCOPED_TRACE(testing::Message() << perChunk << " per chunk, seed " << seed);
      // The generator is seeded with the number shown in the trace, so a failing sequence can be
      // run again.
      std::mt19937 rng(seed);
      auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
      TParagraphsList list;
      list.setParsPerChunk(perChunk);
      std::vector<Model> model;
      Word nextTag = 1;
      // Every paragraph is Tag % 5 characters long and one line unless hidden.
      auto offsetsAndLines = [&](std::vector<Integer>& Offsets, std::vector<Integer>& Lines) {
        Offsets.clear();
        Lines.clear();
        Integer off = 0, line = 0;
        for (const Model& m : model) {
          Offsets.push_back(off);
          Lines.push_back(line);
          // The 2 stands for the paragraph break: Tag 7 gives 7 % 5 = 2 characters and moves the
          // next start on by 4.
          off += m.Tag % 5 + 2;
          // A hidden paragraph takes no line, so the paragraph after it gets the same StartLine.
          line += m.Hidden ? 0 : 1;
        }
      };
      std::vector<Integer> offsets, lines;
      for (int step = 0; step < 300; ++step) {
        SCOPED_TRACE(step);
        const Integer count = Integer(model.size());
        const int op = pick(0, 9);
        // About seven steps in ten replace records, the others toggle a hidden flag. A toggle on
        // an empty list does nothing.
        if (op < 7) {
          const Integer at = pick(0, count);
          const bool big = pick(0, 9) == 0;
          // The range is cut at the end of the list. One replacement in ten may be big, and 60
          // records span several chunks of 8 or 16.
          const Integer remove = std::min(count - at, pick(0, big ? 60 : 3));
          // Above 500 paragraphs the ordinary insertions get smaller than the removals, which
          // keeps the list from growing on and on.
          const Integer insert = pick(0, big ? 60 : (count > 500 ? 2 : 4));
          offsetsAndLines(offsets, lines);
          // The old start of the first paragraph behind the range must be read before the model
          // changes, as the later shift is the new start minus this one. At the end of the list
          // nothing follows, and the 0 is not used.
          const Integer oldEnd = at + remove < count ? offsets[std::size_t(at + remove)] : 0;
          const Integer oldEndLine = at + remove < count ? lines[std::size_t(at + remove)] : 0;
          std::vector<Model> added;
          for (Integer k = 0; k < insert; ++k) added.push_back({nextTag++, pick(0, 3) == 0});
          model.erase(model.begin() + at, model.begin() + at + remove);
          model.insert(model.begin() + at, added.begin(), added.end());
          offsetsAndLines(offsets, lines);
          // The new records carry their final offsets and lines already, so only the paragraphs
          // behind them need a shift afterwards.
          std::vector<ParInfo> fresh;
          for (Integer k = 0; k < insert; ++k) {
            ParInfo r;
            r.ParLength = added[std::size_t(k)].Tag;
            r.StartOffset = offsets[std::size_t(at + k)];
            r.StartLine = lines[std::size_t(at + k)];
            if (added[std::size_t(k)].Hidden) r.ParState.include(vppHidden);
            fresh.push_back(r);
          }
          Integer released = 0;
          // The callback runs once for each removed record, which is the caller's chance to
          // release what the record owns.
          list.ReplaceRecords(at, remove, fresh.data(), insert, [&](ParInfo&) { ++released; });
          EXPECT_EQ(released, remove);
          const Integer after = at + insert;
          if (after < Integer(model.size()))
            list.UpdateOffsetsLines(after, offsets[std::size_t(after)] - oldEnd,
                                    lines[std::size_t(after)] - oldEndLine);
        } else if (count > 0) {
          // A paragraph is hidden or shown: the lines after it are renumbered one by one for a
          // stretch, then shifted.
          const Integer i = pick(0, count - 1);
          model[std::size_t(i)].Hidden = !model[std::size_t(i)].Hidden;
          ParInfo& r = *list.getParPointers(i);
          r.ParState = model[std::size_t(i)].Hidden ? TParStates{vppHidden} : TParStates();
          offsetsAndLines(offsets, lines);
          // The stretch may reach over three chunks, so absolute writes with setStartLine and the
          // relative shift meet at varying places within a chunk.
          const Integer stop = std::min(count, i + 1 + pick(0, 3 * perChunk));
          for (Integer j = i + 1; j < stop; ++j) list.setStartLine(j, lines[std::size_t(j)]);
          // The shift has to begin at stop: the lines before it are final already and would
          // otherwise be moved twice.
          list.UpdateLines(stop, model[std::size_t(i)].Hidden ? -1 : 1);
        }
        // A null result means the chunks are in order. Checking after every step ties a failure to
        // the operation that caused it.
        ASSERT_EQ(list.CheckChunks(), nullptr);
        offsetsAndLines(offsets, lines);
        ASSERT_EQ(list.getCount(), Integer(model.size()));
        for (Integer i = 0; i < list.getCount(); ++i) {
          const ParInfo r = list.getItems(i);
          ASSERT_EQ(r.ParLength, model[std::size_t(i)].Tag) << i;
          ASSERT_EQ(r.StartOffset, offsets[std::size_t(i)]) << i;
          ASSERT_EQ(r.StartLine, lines[std::size_t(i)]) << i;
          // The single-field getter has to agree with the whole record from getItems.
          ASSERT_EQ(list.getStartOffset(i), r.StartOffset) << i;
        }
        // Lookups need a paragraph to return, and back() on an empty vector is undefined.
        if (model.empty()) continue;
        for (int k = 0; k < 8; ++k) {
          // The hint may be -1 or any valid index and must not change the answer.
          const Integer hint = pick(-1, Integer(model.size()) - 1);
          const Integer p = pick(0, offsets.back() + 4);
          // The expected paragraph is the last one that starts at or before p: with starts 0, 4, 9
          // and p = 5, upper_bound stops at index 2, and one less is 1. A p beyond the text
          // belongs to the last paragraph.
          ASSERT_EQ(list.FindOffset(p, hint).Index,
                    Integer(std::upper_bound(offsets.begin(), offsets.end(), p) - offsets.begin()) - 1)
              << p << " from " << hint;
          const TParagraphsList::TParAt at = list.FindOffset(p, hint);
          ASSERT_EQ(at.Par, list.getParPointers(at.Index));
          ASSERT_EQ(at.StartOffset, offsets[std::size_t(at.Index)]);
          ASSERT_EQ(at.StartLine, lines[std::size_t(at.Index)]);
          const Integer n = pick(0, lines.back() + 1);
          ASSERT_EQ(list.FindLine(n, hint).Index,
                    Integer(std::upper_bound(lines.begin(), lines.end(), n) - lines.begin()) - 1)
              << n << " from " << hint;
        }
      }
    }
  }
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
  // The arguments are a paragraph, a line within it and the last paragraph. The start moves down
  // to 4, the stop up to 6, and fLastStartStopParsed falls from 8 to 3, the paragraph before the
  // change.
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
  // The stop was lowered to -1 just before, so a stop of 12 written ahead of the index check would
  // show.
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
  // The whole list, paragraphs 0 to 2, becomes the range to update.
  EXPECT_EQ(list.fUpdateStartPar, 0);
  EXPECT_EQ(list.fUpdateStopPar, 2);

  ParInfo* own = list.getParPointers(1);
  // The paragraph gets a text buffer of its own and, through the background colour, an extra
  // record, so CleanUp has both kinds of owned memory to free.
  MakeOwnTextBuffer(&list, 1, own);
  vpsSetParBackgnd(*own, 0xFF);
  own->BlockState = TBlockStates(vpbLevel1);
  list.CleanUp();
  EXPECT_EQ(list.getCount(), 0);
  // One chunk stays allocated even though the list is empty.
  EXPECT_EQ(list.getCapacity(), PerChunk());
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
  // A stop of -1 lies before a start of 0, so a new list begins with empty ranges.
  EXPECT_EQ(list.fUpdateStopPar, -1);
  EXPECT_EQ(list.fLastStartStopParsed, -1);
  EXPECT_EQ(list.fModStartPar, 0);
  EXPECT_FALSE(list.getStaticFormat());
  // An empty text is still one paragraph, with a null text pointer and length 0.
  vptest::InitEmpty(list);
  const ParInfo& p = *list.getParPointers(0);
  EXPECT_EQ(p.ParText, nullptr);
  EXPECT_EQ(GetParLength(p), 0);
  EXPECT_NO_THROW(CheckStoreIntegrity(list));
}

}  // namespace
