// The integrity checker: each check fires on the fault it names, with its message and the
// version text, and a consistent store passes.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

#include "support/StoreTestSupport.h"

using namespace vp;

namespace {

// The message and paragraph of the first fault the checker finds; empty when it finds none.
std::pair<std::string, Integer> failure(const TParagraphsList& list) {
  try {
    CheckStoreIntegrity(list);
  } catch (const EIntegrityError& e) {
    return {e.Message(), e.ParNb};
  }
  return {"", 0};
}

// Three paragraphs "ab", "cd", "ef"; paragraph 1 has two display lines, paragraphs 0 and 1
// form a static block.
void MakeStore(TParagraphsList& list) {
  vptest::Load(list, u"ab\r\ncd\r\nef");
  ParInfo& p0 = *list.getParPointers(0);
  ParInfo& p1 = *list.getParPointers(1);
  p0.BlockState = TBlockStates{vpbLevel1, vpbStartBlock};
  p1.BlockState = TBlockStates{vpbLevel1, vpbEndBlock};
  TLinesList lines;
  lines.LLPar = &p1;
  LineInfo first = lines.getItems(0);
  first.Stop = 1;
  lines.setItems(0, first);
  LineInfo second;
  second.Start = 1;
  second.Stop = 2;
  lines.Add(second);
  list.setStartLine(2, 3);
  list.fTrueLineCount = list.fVisibleLineCount = 4;
}

struct Fault {
  const char* message;
  Integer parNb;
  std::function<void(TParagraphsList&)> apply;
};

TEST(StoreIntegrityTest, EachCheckReportsItsFault) {
  auto par = [](TParagraphsList& l, Integer i) -> ParInfo& { return *l.getParPointers(i); };
  const Fault faults[] = {
      {"Error 1", 2, [&](TParagraphsList& l) { l.setStartLine(2, 2); }},
      {"Error 2 in ", 1, [&](TParagraphsList& l) { l.setStartOffset(1, 5); }},
      {"Error 7 in ", 1, [&](TParagraphsList& l) { par(l, 1).BlockState.include(vpbStartBlock); }},
      {"Error 3 in ", 1, [&](TParagraphsList& l) { par(l, 1).ParExtra->Lines[0].Start = 0; }},
      {"Error 4 in ", 1, [&](TParagraphsList& l) { par(l, 1).ParExtra->Lines[0].Stop = 3; }},
      {"Error 5 in ", -1, [](TParagraphsList& l) { l.fTextLen = 9; }},
      {"Error 6 in ", -1, [](TParagraphsList& l) { l.fVisibleLineCount = 3; }},
      {"Error 6.01 in ", -1, [](TParagraphsList& l) { l.fTrueLineCount = 5; }},
      {"No paragraph in ", -1, [](TParagraphsList& l) { l.CleanUp(); }},
      {"Paragraph text without terminator in ", 2,
       [&](TParagraphsList& l) { par(l, 2).ParText[2] = u'!'; }},
      {"Paragraph text without terminator in ", 2,
       [&](TParagraphsList& l) { par(l, 2).ParText = nullptr; }},
      {"Attribute code outside its paragraph in ", 2,
       [&](TParagraphsList& l) {
         SetDynCount(par(l, 2), 1);
         OwnDynCodes(par(l, 2)).SetOffset(0, 3);
       }},
      {"Attribute codes out of order in ", 0,
       [&](TParagraphsList& l) {
         SetDynCount(par(l, 0), 3);
         TDynInfoArray codes = GetDynArray(par(l, 0));
         codes.SetOffset(0, 1);
         codes.SetOffset(1, 1);
         codes.SetOffset(2, 0);
       }},
      {"Paragraph without its extra record in ", 2,
       [&](TParagraphsList& l) {
         par(l, 1).BlockState = TBlockStates{vpbLevel1};
         par(l, 2).BlockState = TBlockStates{vpbLevel2, vpbStartBlock};
       }},
  };
  {
    TParagraphsList list;
    MakeStore(list);
    ASSERT_NO_THROW(CheckStoreIntegrity(list));
  }
  for (const Fault& f : faults) {
    TParagraphsList list;
    MakeStore(list);
    f.apply(list);
    try {
      CheckStoreIntegrity(list);
      ADD_FAILURE() << "no error for " << f.message;
    } catch (const EIntegrityError& e) {
      EXPECT_EQ(e.Message(), std::string(f.message) + VexapadVersion);
      EXPECT_EQ(e.ParNb, f.parNb) << f.message;
    }
  }
}

TEST(StoreIntegrityTest, ACodeSlotNamedByTwoParagraphsIsCaught) {
  TParagraphsList list;
  MakeStore(list);
  ParInfo& p0 = *list.getParPointers(0);
  ParInfo& p2 = *list.getParPointers(2);
  SetDynCount(p0, 1);
  ASSERT_NO_THROW(CheckStoreIntegrity(list));
  p2.CodeSlot = p0.CodeSlot;  // a record copied past ReplaceRecords
  const auto shared = failure(list);
  p2.CodeSlot = 0;
  EXPECT_EQ(shared, std::make_pair(std::string(SIntegrityCodeSlot) + VexapadVersion, 2));
}

TEST(StoreIntegrityTest, HiddenParagraphsAddNoVisibleLines) {
  TParagraphsList list;
  MakeStore(list);
  list.getParPointers(1)->ParState.include(vppHidden);
  list.setStartLine(2, 1);
  list.fVisibleLineCount = 2;
  EXPECT_NO_THROW(CheckStoreIntegrity(list));
  EXPECT_THROW(CheckStoreIntegrity(list, list.fTextLen, 3), EIntegrityError)
      << "the total still counts the hidden lines";
}

TEST(StoreIntegrityTest, ChecksOnlyWhatTheEditorChecksWithoutRecordChecks) {
  TParagraphsList list;
  MakeStore(list);
  list.getParPointers(2)->ParText[2] = u'!';
  EXPECT_NO_THROW(CheckStoreIntegrity(list, false));
  EXPECT_THROW(CheckStoreIntegrity(list, true), EIntegrityError);
}

// A stored record holds its position relative to its chunk: an absolute position written into
// it past the list's accessors breaks the chunk's key on its first record and the start
// offset on any other.
TEST(StoreIntegrityTest, PositionsWrittenPastTheAccessorsAreCaught) {
  TParagraphsList list;
  list.setParsPerChunk(8);
  UnicodeString text;
  for (int i = 0; i < 20; ++i) text += u"ab\r\n";
  vptest::Load(list, text);
  ASSERT_EQ(failure(list).first, "");
  ParInfo& first = *list.getParPointers(8);  // the second chunk begins here
  first.StartOffset = list.getStartOffset(8);
  EXPECT_EQ(failure(list).first.rfind(SIntegrityChunks, 0), 0u) << failure(list).first;
  first.StartOffset = 0;
  list.getParPointers(9)->StartOffset = list.getStartOffset(9);
  EXPECT_EQ(failure(list), std::make_pair(std::string(SIntegrityStartOffset) + VexapadVersion, 9));
}

TEST(StoreIntegrityTest, IntegrityCoversTheCarriedInAttributes) {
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
