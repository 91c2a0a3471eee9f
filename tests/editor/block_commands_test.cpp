// The editor's collapse commands: static blocks and dynamic sections under the update lock,
// the caret choosing between the block and the section it stands in.
#include <gtest/gtest.h>

#include <vector>

#include "core/support/BlockTestSupport.h"
#include "editor/support/EditorFixture.h"

using namespace vp;
using namespace vptest;

namespace {

class EditorBlockCommands : public EditorFixture {
 protected:
  void SetUp() override {
    EditorFixture::SetUp();
    Memo->setWordWrap(false);
    LoadText(u"p0\r\np1\r\np2\r\np3\r\np4\r\np5");
  }
  // A collapsible section of level 1 from offset 1 of paragraph From to offset 1 of To.
  void Section(Integer From, Integer To) {
    DynInfoRec open = MakeCode(1);
    open.CollpsLevel = 1;
    open.CollpsState = dInfoCollpsStates{vpdCollapsible};
    AddCode(From, open);
    for (Integer i = From + 1; i <= To; ++i) SetStartDynAttrib(Par(i), &open, true);
    DynInfoRec close = MakeCode(1);
    close.DynStyle = 0;
    AddCode(To, close);
  }
  void Check() { Memo->CheckIntegrity(); }
};

TEST_F(EditorBlockCommands, CollapseAllAndExpandAllCoverBlocksAndSections) {
  Section(1, 2);
  Memo->MakeCollapsibleBlock(3, 5);
  Memo->CollapseAll(true, true, false);
  EXPECT_EQ(HiddenMap(Pars()), "....hh");
  Memo->CollapseAll(true, false, true);
  EXPECT_EQ(HiddenMap(Pars()), "..h.hh");
  Check();
  Memo->ExpandAll(true, false, true);
  EXPECT_EQ(HiddenMap(Pars()), "....hh");
  Memo->ExpandAll(true, true, true);
  EXPECT_EQ(HiddenMap(Pars()), "......");
  Check();
}

TEST_F(EditorBlockCommands, TheCaretChoosesBetweenItsBlockAndItsSection) {
  Section(1, 2);
  Memo->MakeCollapsibleBlock(3, 5);
  Memo->getSelStartNav()->setPos(14);  // p3, in the static block
  EXPECT_TRUE(Memo->CollapseSel());
  EXPECT_EQ(HiddenMap(Pars()), "....hh");
  EXPECT_EQ(Memo->GetBlocksStates(4), std::vector<bool>{true});
  EXPECT_TRUE(Memo->ExpandSel());
  Memo->getSelStartNav()->setPos(6);   // p1, in the section
  EXPECT_TRUE(Memo->CollapseSel());
  EXPECT_EQ(HiddenMap(Pars()), "..h...");
  EXPECT_TRUE(Memo->ExpandSel());
  Memo->getSelStartNav()->setPos(14);
  Memo->RemoveSelCollapsible();
  EXPECT_EQ(LevelMap(Pars()), "000000");
  Memo->getSelStartNav()->setPos(2);
  Memo->getSelStopNav()->setPos(10);
  Memo->MakeSelCollapsible();
  EXPECT_EQ(LevelMap(Pars()), "111000");
  EXPECT_EQ(Memo->getLockedCount(), 0);
  Check();
}

}  // namespace
