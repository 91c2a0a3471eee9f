// Store behaviour found wanting on review: each test holds one fault that was mended.
#include <gtest/gtest.h>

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

}  // namespace
