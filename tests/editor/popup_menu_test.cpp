// The built-in context menu: opened by a right click, its items enabled for the control's state,
// OnInternalPopup with the menu as sender, the chosen item's action, and when it stays shut.
#include <gtest/gtest.h>

#include "editor/support/MouseFixture.h"
#include "toolkit/gui/Clipboard.h"
#include "toolkit/headless/HeadlessMenus.h"

using namespace vp;
using vptest::MouseFixture;

namespace {

// Opens the context menu by right click, by key and by direct call, then reads what the headless
// menu layer recorded as shown. SetUp gives a known text with an empty undo history, an empty
// popup record and an empty clipboard, so each enabled item can be traced to what the test did.
// Table-driven tests call SetUp again for each row.
class PopupMenuTest : public MouseFixture {
 protected:
  void SetUp() override {
    MouseFixture::SetUp();
    Show(u"alpha beta gamma");
    Memo->ClearUndo();
    Menus().ClearShown();
    Clipboard()->Clear();
  }
  static tk::headless::THeadlessMenus& Menus() { return *tk::headless::HeadlessMenus(); }
  void RightClick(TPoint P) {
    Send(WM_RBUTTONDOWN, P, MK_RBUTTON);
    Send(WM_RBUTTONUP, P);
  }
  // Enabled state of Undo, Redo, Cut, Copy, Paste, Select all in the popup shown last.
  std::string Enabled() {
    std::string s;
    // Separators are skipped, so the eight entries of the built-in menu give six digits. back()
    // needs at least one recorded popup, so show a menu before calling this.
    for (const auto& item : Menus().getShown().back().Items)
      if (item.Caption != u"-") s += item.Enabled ? '1' : '0';
    return s;
  }
};

TEST_F(PopupMenuTest, ARightClickShowsTheItemTable) {
  RightClick(At(3));
  ASSERT_EQ(Menus().getShown().size(), 1u);
  const auto& items = Menus().getShown()[0].Items;
  const std::vector<std::pair<UnicodeString, NativeInt>> expected = {
      {u"&Undo", 100}, {u"&Redo", 101},  {u"-", 0}, {u"Cu&t", 102},
      {u"&Copy", 103}, {u"&Paste", 104}, {u"-", 0}, {u"&Select all", 105}};
  ASSERT_EQ(items.size(), expected.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    EXPECT_EQ(items[i].Caption, expected[i].first);
    EXPECT_EQ(items[i].Tag, expected[i].second);
  }
  EXPECT_EQ(Memo->getInternalPopup()->getOwner(), Memo.get());
}

TEST_F(PopupMenuTest, TheContextMenuKeyShowsItTooUnlessTheApplicationTakesTheKey) {
  Memo->Perform(WM_KEYDOWN, VK_APPS, 0);
  ASSERT_EQ(Menus().getShown().size(), 1u);
  EXPECT_EQ(Menus().getShown()[0].Items.size(), 8u);
  // The record is not cleared between the two key presses, so a count that stays at 1 means the
  // second press showed nothing.
  Memo->OnContextPopup = [](TObject*, TPoint, bool& Handled) { Handled = true; };
  Memo->Perform(WM_KEYDOWN, VK_APPS, 0);
  EXPECT_EQ(Menus().getShown().size(), 1u);
}

TEST_F(PopupMenuTest, ItemsAreEnabledForTheState) {
  struct Case {
    const char* Name;
    std::function<void()> Prepare;
    std::string Enabled;  // undo, redo, cut, copy, paste, select all
  };
  const Case cases[] = {
      {"nothing to do", [] {}, "000001"},
      {"a selection", [&] { Memo->SelectRange(0, 5); }, "001101"},
      {"text on the clipboard", [&] { Clipboard()->setAsText(u"x"); }, "000011"},
      {"a change made", [&] { Memo->setSelText(u"x"); }, "100001"},
      {"a change undone", [&] {
         // Undoing the only change empties the undo side and fills the redo side, hence 010001.
         Memo->setSelText(u"x");
         Memo->Undo();
       }, "010001"},
      {"read-only with everything", [&] {
         // Undo, cut and paste would all have something to work on here, so their zeros in 000101
         // come from read-only alone.
         Memo->setSelText(u"x");
         Memo->SelectRange(0, 5);
         Clipboard()->setAsText(u"x");
         Memo->setReadOnly(true);
       }, "000101"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    SetUp();
    Memo->setReadOnly(false);
    c.Prepare();
    Memo->ShowPopupMenu(5, 5);
    ASSERT_FALSE(Menus().getShown().empty());
    EXPECT_EQ(Enabled(), c.Enabled);
  }
}

TEST_F(PopupMenuTest, OnInternalPopupGetsTheMenuAndMayChangeIt) {
  TObject* sender = nullptr;
  Memo->OnInternalPopup = [&](TObject* Sender) {
    sender = Sender;
    // The index counts separators: entry 7 is Select all, the only item enabled in the fresh
    // state, so 000001 becomes 000000. The change shows up in the record only if the handler runs
    // before the menu is shown.
    Memo->getInternalPopup()->getItems()->getItems(7)->setEnabled(false);
  };
  Memo->ShowPopupMenu(5, 5);
  EXPECT_EQ(sender, Memo->getInternalPopup());
  EXPECT_EQ(Enabled(), "000000");
}

TEST_F(PopupMenuTest, ChosenItemsRunTheirActions) {
  // The choice is set up before the popup that consumes it. The steps build on each other: select
  // all gives cut its selection, cut fills the clipboard and the undo history, undo makes redo
  // possible, and redo empties the text for paste.
  Menus().ChooseNextByTag(105);
  RightClick(At(3));
  // The length is signed, negative when the caret is at the selection's end, so only its size, 16
  // here, is compared.
  EXPECT_EQ(std::abs(Memo->getSelLength()), Memo->getCharCount());
  Menus().ChooseNextByTag(102);
  Memo->ShowPopupMenu(5, 5);
  EXPECT_EQ(Memo->getText(), u"");
  EXPECT_EQ(Clipboard()->getAsText(), u"alpha beta gamma");
  Menus().ChooseNextByTag(100);
  Memo->ShowPopupMenu(5, 5);
  EXPECT_EQ(Memo->getText(), u"alpha beta gamma");
  Menus().ChooseNextByTag(101);
  Memo->ShowPopupMenu(5, 5);
  EXPECT_EQ(Memo->getText(), u"");
  Menus().ChooseNextByTag(104);
  Memo->ShowPopupMenu(5, 5);
  EXPECT_EQ(Memo->getText(), u"alpha beta gamma");
}

TEST_F(PopupMenuTest, StaysShutWhereItShouldNot) {
  struct Case {
    const char* Name;
    std::function<void()> Prepare;
  };
  TPopupMenu own(nullptr);
  const Case cases[] = {
      {"display only", [&] { Memo->setDisplayOnly(true); }},
      {"no default popup", [&] { Memo->setOptions(Memo->getOptions() + vpoNoDefaultPopup); }},
      {"a context handler that clears LastContext", [&] {
         // The attribute covers positions 0 to 5, so the click at 2 lands on context 7 and fires
         // OnContext.
         Memo->SetDynStyle(0, 5, TVexaFontStyles{}, false, 7, 0, clNone, clNone, false);
         Memo->OnContext = [&](TObject*, Integer, Integer, Integer) { Memo->LastContext = 0; };
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    SetUp();
    c.Prepare();
    RightClick(At(2));
    EXPECT_TRUE(Menus().getShown().empty());
    // Undo the row's settings, so that the next row's menu stays shut for its own reason and the
    // assigned menu below can open.
    Memo->setDisplayOnly(false);
    Memo->setOptions(Memo->getOptions() - vpoNoDefaultPopup);
    Memo->OnContext = nullptr;
  }
  // An assigned menu shows instead of the built-in one.
  own.getItems()->Add(new TMenuItem(nullptr));
  Memo->setPopupMenu(&own);
  RightClick(At(2));
  ASSERT_EQ(Menus().getShown().size(), 1u);
  // One item tells the assigned menu from the built-in one, which has eight entries.
  EXPECT_EQ(Menus().getShown()[0].Items.size(), 1u);
  // Detach the menu before the local object is destroyed, since the control belongs to the fixture
  // and outlives it.
  Memo->setPopupMenu(nullptr);
}

}  // namespace
