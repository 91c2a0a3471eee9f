// Store behaviour found wanting on review: each test holds one fault that was mended.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>

#include "support/StoreTestSupport.h"

using namespace vp;

namespace {

TEST(StoreAuditTest, SavesParagraphsThatHaveNoText) {
  // A new editor's paragraph and an emptied paragraph with its own buffer hold no text pointer
  // at all; saving them writes just the breaks.
  TParagraphsList list;
  vptest::InitEmpty(list);
  list.Add(ParInfo{});
  MakeOwnTextBuffer(&list, 1, nullptr);
  list.fTextLen = 2;
  list.fTrueLineCount = list.fVisibleLineCount = 2;
  list.getParPointers(1)->StartOffset = 2;
  list.getParPointers(1)->StartLine = 1;
  ASSERT_NO_THROW(CheckStoreIntegrity(list));
  EXPECT_EQ(vptest::Save(list, false, psbLFCR), vptest::WideBytes(u"\n\r"));
  EXPECT_EQ(vptest::Save(list, true, psbCR), "\r");
}

TEST(StoreAuditTest, SaveProgressSpacingCountsFromTheEndOfTheHandler) {
  // A handler slower than the interval must not be called again for the very next paragraph.
  TParagraphsList list;
  UnicodeString text;
  for (int i = 0; i < 200; ++i) text += u"x\n";
  vptest::Load(list, text);
  vptest::TTickingClock clock(1);
  TClockOverride useClock(&clock);
  std::vector<Integer> reports;
  TMemoryStream out;
  list.SaveToStream(&out, false, false, false, psbLF,
                    [&](TObject*) {
                      reports.push_back(list.fSavePosition);
                      clock.Sleep(100);
                    },
                    25);
  ASSERT_GE(reports.size(), 3u);
  EXPECT_EQ(reports.back(), list.getCount());
  Integer closest = MaxInt;
  for (std::size_t k = 1; k + 1 < reports.size(); ++k)
    closest = std::min(closest, reports[k] - reports[k - 1]);
  EXPECT_GE(closest, 2) << "paragraphs between two reports";
}

TEST(StoreAuditTest, IntegrityCoversTheCarriedInAttributes) {
  auto failure = [](const TParagraphsList& list) -> std::pair<std::string, Integer> {
    try {
      CheckStoreIntegrity(list);
    } catch (const EIntegrityError& e) {
      return {e.Message(), e.ParNb};
    }
    return {"", 0};
  };
  TParagraphsList list;
  vptest::Load(list, u"ab\r\ncd");
  DynInfoRec look;
  look.DynStyle = DynStartBit;
  DynInfoRec* shared = NewSharedDynAttrib(look);
  SetStartDynAttrib(*list.getParPointers(1), shared, false);
  ASSERT_NO_THROW(CheckStoreIntegrity(list));

  shared->DynOffset = 0;  // referred to, but counted by nobody: the next release frees it early
  EXPECT_EQ(failure(list), std::make_pair(std::string(SIntegrityCarriedIn) + VexapadVersion, 1));
  shared->DynOffset = 1;

  // Compact paragraphs all read the one empty attribute: a write into it is a fault of the store.
  EmptyDynAttrib()->Context = 5;
  const auto written = failure(list);
  EmptyDynAttrib()->Context = 0;
  EXPECT_EQ(written, std::make_pair(std::string(SIntegrityEmptyAttrib) + VexapadVersion, -1));
  EXPECT_NO_THROW(CheckStoreIntegrity(list));
}

}  // namespace
