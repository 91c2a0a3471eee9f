// Clipboard sessions, popup menus, scripted dialogs, the launcher's argument vector, the input
// method, hints and modal forms.
#include "toolkit/support/WindowProbe.h"

#include "toolkit/headless/HeadlessClipboard.h"
#include "toolkit/headless/HeadlessDialogs.h"
#include "toolkit/headless/HeadlessMenus.h"
#include "toolkit/headless/HeadlessWindows.h"

namespace tk::testing {
namespace {

using headless::HeadlessClipboard;

class WindowsServices : public WindowsTest {};

TEST_F(WindowsServices, TheFirstWriteOfASessionEmptiesLaterWritesAddFormats) {
  Word marker = RegisterClipboardFormat(u"Borland IDE Block Type");
  EXPECT_GE(marker, CF_FIRSTREGISTERED);
  EXPECT_EQ(RegisterClipboardFormat(u"borland ide block type"), marker);  // once per process
  EXPECT_EQ(GetClipboardFormatName(marker), u"Borland IDE Block Type");
  TClipboard* cb = Clipboard();
  cb->setAsText(u"old");
  Integer emptied = HeadlessClipboard()->getEmptyCount();
  // Open and Close join the two writes into one session: the text empties the clipboard and the
  // marker block is added beside it. Without them SetBuffer would be a session of its own and the
  // text would go.
  cb->Open();
  cb->setAsText(u"row 1\r\nrow 2\r\n");
  const char block = 2;
  cb->SetBuffer(marker, &block, 1);
  cb->Close();
  EXPECT_EQ(HeadlessClipboard()->getEmptyCount(), emptied + 1);
  EXPECT_EQ(cb->getAsText(), u"row 1\r\nrow 2\r\n");
  ASSERT_TRUE(cb->HasFormat(marker));
  EXPECT_EQ(*cb->GetAsBytes(marker), std::string(1, '\2'));
  // A write of its own is a session of its own: the marker goes.
  cb->setAsText(u"plain");
  EXPECT_FALSE(cb->HasFormat(marker));
  EXPECT_TRUE(cb->HasFormat(CF_TEXT));  // the text formats stand in for each other
}

TEST_F(WindowsServices, AClipboardHeldElsewhereRaisesAndOddDataReadsSafely) {
  TClipboard* cb = Clipboard();
  HeadlessClipboard()->setHeldByOther(true);
  EXPECT_THROW(cb->setAsText(u"x"), EClipboardException);
  EXPECT_THROW(cb->getAsText(), EClipboardException);
  HeadlessClipboard()->setHeldByOther(false);
  EXPECT_FALSE(HeadlessClipboard()->isOpen());  // the failed session left nothing open
  // Text of an odd size, without terminator, or with text after a NUL; an empty block.
  IClipboardService& s = ClipboardService();
  s.Empty();
  // The length is given because the literal holds NULs. Five bytes make two UTF-16 units, a and b,
  // and a stray half that is dropped; no terminator follows.
  s.SetData(CF_UNICODETEXT, std::string("a\0b\0c", 5));
  EXPECT_EQ(cb->getAsText(), u"ab");
  // Six bytes are the units x, NUL and y: reading stops at the NUL.
  s.SetData(CF_UNICODETEXT, std::string("x\0\0\0y\0", 6));
  EXPECT_EQ(cb->getAsText(), u"x");
  Word fmt = RegisterClipboardFormat(u"Empty Block");
  // An empty block is present with no bytes, while a format that was not put there gives no value,
  // so a reader can tell the two apart.
  cb->SetBuffer(fmt, nullptr, 0);
  ASSERT_TRUE(cb->GetAsBytes(fmt).has_value());
  EXPECT_TRUE(cb->GetAsBytes(fmt)->empty());
  EXPECT_FALSE(cb->GetAsBytes(RegisterClipboardFormat(u"Never Put")).has_value());
  char small[2] = {};
  cb->setAsText(u"hello");
  // The five letters take ten bytes and the buffer holds two: the result is the number of bytes
  // copied, here one UTF-16 unit.
  EXPECT_EQ(cb->GetBuffer(CF_UNICODETEXT, small, sizeof small), 2u);  // no overrun
  EXPECT_EQ(RegisterClipboardFormat(u""), 0);
}

TEST_F(WindowsServices, PopupFiresOnPopupThenTheChosenItem) {
  TPopupMenu menu;
  std::vector<std::string> order;
  // Adds an item that logs its tag when clicked, or -1 for a wrong sender. The handler captures
  // item by value, as this local pointer is gone by the time of the click.
  auto add = [&](const char16_t* caption, NativeInt tag) {
    auto* item = new TMenuItem(&menu);
    item->setCaption(caption);
    item->setTag(tag);
    item->OnClick = [&order, item](TObject* Sender) {
      order.push_back("click:" + std::to_string(Sender == item ? item->getTag() : -1));
    };
    menu.getItems()->Add(item);
    return item;
  };
  add(u"&Undo", 100);
  add(cLineCaption, 0);
  TMenuItem* cut = add(u"Cu&t", 102);
  menu.OnPopup = [&](TObject* Sender) {
    order.push_back(Sender == &menu ? "popup" : "popup:wrong sender");
    cut->setEnabled(false);
  };
  // The choice is made after OnPopup has run, so the disabled Cut gives no click and the first
  // Popup logs just popup. The second logs popup and click:100.
  headless::HeadlessMenus()->ChooseNextByCaption(u"Cut");  // disabled by OnPopup: not chosen
  menu.Popup(5, 6);
  headless::HeadlessMenus()->ChooseNextByTag(100);
  menu.Popup(5, 6);
  EXPECT_EQ(order, (std::vector<std::string>{"popup", "popup", "click:100"}));
  const auto& shown = headless::HeadlessMenus()->getShown();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_FALSE(shown[1].Items[2].Enabled);
  EXPECT_EQ(StripHotkey(u"&Select all && more"), u"Select all & more");
  // An item that OnPopup deletes is not clicked afterwards.
  menu.OnPopup = [&](TObject*) { menu.getItems()->Delete(0); };
  TMenuItem* first = menu.getItems()->getItems(0);
  headless::HeadlessMenus()->ChooseNext([first](TPopupMenu&) { return first; });
  menu.Popup(0, 0);
  EXPECT_EQ(order.size(), 3u);
}

TEST_F(WindowsServices, DialogsTakeTheirScriptedAnswersAndCancelWithoutOne) {
  auto* dialogs = headless::HeadlessDialogs();
  // One answer is queued and Confirm uses it up. The next box finds none and gives mrCancel; the
  // one with a lone OK button gives mrOk.
  dialogs->PushMessageBoxAnswer(mrYes);
  EXPECT_TRUE(Confirm(u"Save?"));
  EXPECT_EQ(MessageDlg(u"Really?", mtWarning, mbYesNoCancel), mrCancel);
  EXPECT_EQ(MessageDlg(u"Done", mtInformation, TMsgDlgButtons(mbOK)), mrOk);
  ASSERT_EQ(dialogs->getShown().size(), 3u);
  EXPECT_EQ(dialogs->getShown()[1].Text, u"Really?");
  EXPECT_FALSE(dialogs->getShown()[1].Scripted);

  UnicodeString value = u"proposal";
  EXPECT_FALSE(InputQuery(u"Title", u"Name:", value));
  EXPECT_EQ(value, u"proposal");
  dialogs->PushInputAnswer(UnicodeString(u"typed"));
  EXPECT_EQ(InputBox(u"Title", u"Name:", u"x"), u"typed");

  TSaveDialog save;
  // The bars split the filter into label and mask by turns: Text with *.txt;*.text, then All with
  // *. The semicolon stays inside one mask, hence two pairs, not three.
  save.setFilter(u"Text|*.txt;*.text|All|*");
  EXPECT_EQ(save.FilterPairs().size(), 2u);
  // The script plays the user, and true means accepted. The cast holds because the save dialog is
  // the next one to execute. The script is then spent, so the open dialog below is cancelled.
  dialogs->PushDialogScript([](TCommonDialog& d) {
    static_cast<TSaveDialog&>(d).setFileName(u"/tmp/out.txt");
    return true;
  });
  ASSERT_TRUE(save.Execute());
  EXPECT_EQ(save.getFiles(), std::vector<UnicodeString>{u"/tmp/out.txt"});
  TOpenDialog open;
  EXPECT_FALSE(open.Execute());

  EXPECT_EQ(SearchTextNotFoundMessage(u"abc"), u"Search string 'abc' not found");
}

TEST_F(WindowsServices, FindAndReplaceDialogsReportTheirButtons) {
  TReplaceDialog dialog;
  std::vector<std::string> events;
  // Both handlers tell the buttons apart by the options, so these have to be set before the event
  // fires: Replace(true) puts frReplaceAll in, Replace(false) leaves it out.
  dialog.OnFind = [&](TObject*) { events.push_back(dialog.getOptions().contains(frFindNext) ? "find" : "?"); };
  dialog.OnReplace = [&](TObject*) {
    events.push_back(dialog.getOptions().contains(frReplaceAll) ? "all" : "one");
  };
  headless::HeadlessDialogs()->PushDialogScript([](TCommonDialog& d) {
    auto& r = static_cast<TReplaceDialog&>(d);
    r.setFindText(u"a");
    r.setReplaceText(u"b");
    r.Find();
    r.Replace(false);
    r.Replace(true);
    return true;
  });
  EXPECT_TRUE(dialog.Execute());
  // The dialog is modeless: Execute returns while it is still showing, and it stays the open find
  // dialog until CloseDialog.
  EXPECT_TRUE(dialog.isShowing());
  EXPECT_EQ(events, (std::vector<std::string>{"find", "one", "all"}));
  EXPECT_EQ(headless::HeadlessDialogs()->getOpenFindDialog(), &dialog);
  dialog.CloseDialog();
  EXPECT_EQ(headless::HeadlessDialogs()->getOpenFindDialog(), nullptr);
}

TEST_F(WindowsServices, TheLauncherPassesTheTargetAsOneArgumentNeverThroughAShell) {
  // An empty argv means the target is refused: Launch gives false and nothing is spawned.
  struct Case {
    UnicodeString target;
    std::vector<std::string> argv;
  };
  const Case cases[] = {
      {u"http://example.com/a b?x=1;rm -rf ~", {"xdg-open", "http://example.com/a b?x=1;rm -rf ~"}},
      {u"mailto:a@b.c", {"xdg-open", "mailto:a@b.c"}},
      {u"-version", {"xdg-open", "./-version"}},  // never read as an option
      {u"$(reboot) `x` \"q\"", {"xdg-open", "$(reboot) `x` \"q\""}},
      {u"", {}},
      {UnicodeString(u"a\0b", 3), {}},
  };
  // A recording function takes the place of a real spawn. Spaces, semicolons, quotes and dollar
  // signs arrive unchanged in one element. A target with a NUL is refused, since a C string
  // argument would end there.
  for (const Case& c : cases) {
    std::vector<std::vector<std::string>> spawned;
    TDesktopLauncher launcher("xdg-open", [&](const std::vector<std::string>& argv) {
      spawned.push_back(argv);
      return true;
    });
    bool ok = launcher.Launch(c.target);
    EXPECT_EQ(ok, !c.argv.empty());
    if (c.argv.empty()) EXPECT_TRUE(spawned.empty());
    else EXPECT_EQ(spawned, std::vector<std::vector<std::string>>{c.argv});
  }
  EXPECT_FALSE(TDesktopLauncher::SpawnDetached({"/nonexistent/opener-of-nothing", "x"}));
  EXPECT_TRUE(ShellOpen(u"www.example.com"));  // the default launcher records
}

TEST_F(WindowsServices, TheInputMethodPlacesItsWindowOrIsAbsent) {
  TForm* f = NewForm();
  TProbe* p = NewProbe(f, 0, 0, 100, 50);
  p->SetFocus();
  HIMC imc = ImmGetContext(p->getHandle());
  ASSERT_NE(imc, 0u);
  TCompositionForm form;
  form.dwStyle = CFS_POINT;
  form.ptCurrentPos = {12, 34};
  EXPECT_TRUE(ImmSetCompositionWindow(imc, form));
  TFont font;
  font.setName(u"Arial");
  EXPECT_TRUE(ImmSetCompositionFont(imc, LogFontOf(font)));
  ImmReleaseContext(p->getHandle(), imc);
  // The state belongs to the window, so what was set through the context can still be read after
  // its release.
  TCompositionState& state = FindWindowObject(p->getHandle())->Composition();
  EXPECT_EQ(state.Position, (TPoint{12, 34}));
  EXPECT_EQ(state.FontName, u"Arial");
  Log.Clear();
  // The two characters are U+65E5 = 26085 and U+672C = 26412, and the probe logs one KeyPress for
  // either. The log was cleared before so that it holds just what composing brings.
  headless::Compose(u"\u65e5\u672c");
  EXPECT_TRUE(p->Saw(WM_IME_STARTCOMPOSITION));
  EXPECT_TRUE(p->Saw(WM_IME_ENDCOMPOSITION));
  EXPECT_EQ(Log.Joined(), "p.KeyPress(26085) p.KeyPress(26412)");
  SetInputMethodAvailable(false);
  EXPECT_EQ(ImmGetContext(p->getHandle()), 0u);
  EXPECT_FALSE(ImmSetCompositionWindow(imc, form));
}

TEST_F(WindowsServices, AHintShowsAfterThePauseAndCancelRestartsIt) {
  TForm* f = NewForm();
  TProbe* p = NewProbe(f, 0, 0, 100, 50);
  // The part before the bar goes to the hint window, the part after it to the application's Hint.
  p->setHint(u"Short|Long text");
  p->setShowHint(true);
  auto& ws = headless::HeadlessWindowSystem();
  headless::MoveMouse(p, 10, 10);
  Application->ProcessMessages();
  EXPECT_FALSE(Application->getHintShowing());
  Clock.Advance(Application->getHintPause());
  Application->ProcessMessages();
  EXPECT_TRUE(Application->getHintShowing());
  EXPECT_EQ(ws.getHintText(), u"Short");
  EXPECT_EQ(Application->getHint(), u"Long text");
  // The new text shows up without further mouse movement, because CancelHint hides the hint and
  // starts the pause anew.
  p->setHint(u"Changed");
  Application->CancelHint();
  EXPECT_EQ(ws.getHintText(), u"");
  Clock.Advance(Application->getHintPause());
  Application->ProcessMessages();
  EXPECT_EQ(ws.getHintText(), u"Changed");
  // The hint is showing when its control is deleted, so the application has to let go of its
  // pointer before the clock runs on.
  delete p;  // the hint control goes: nothing dangles
  Clock.Advance(10000);
  Application->ProcessMessages();
  EXPECT_EQ(Application->getHintControl(), nullptr);
}

TEST_F(WindowsServices, ShowModalReturnsTheModalResultOrCancel) {
  TForm form;
  form.SetBounds(0, 0, 200, 100);
  auto* probe = new TProbe(&form, &Log);
  probe->SetBounds(0, 0, 50, 50);
  probe->setParent(&form);
  form.setActiveControl(probe);
  // The script runs inside ShowModal, once the form is up and its active control has the focus. K
  // pressed without Shift arrives as a small k, 107. The modal result then ends the loop.
  headless::HeadlessWindowSystem().PushModalScript([&](TWinControl* w) {
    EXPECT_EQ(w, &form);
    EXPECT_TRUE(probe->Focused());
    headless::PressKey('K');
    static_cast<TForm*>(w)->setModalResult(mrOk);
  });
  EXPECT_EQ(form.ShowModal(), mrOk);
  EXPECT_FALSE(form.getVisible());
  EXPECT_NE(Log.Joined().find("KeyPress(107)"), std::string::npos);
  EXPECT_EQ(form.ShowModal(), mrCancel);  // nobody answered
  form.OnCloseQuery = [](TObject*, bool& CanClose) { CanClose = false; };
  headless::HeadlessWindowSystem().PushModalScript([](TWinControl* w) { static_cast<TForm*>(w)->setModalResult(mrOk); });
  EXPECT_EQ(form.ShowModal(), mrCancel);  // the close was refused, so the loop ran dry
}

TEST_F(WindowsServices, ExceptionsFromDeliveredMessagesGoToTheApplication) {
  TForm* f = NewForm();
  TProbe* p = NewProbe(f, 0, 0, 100, 50);
  p->OnClick = [](TObject*) { throw EInvalidOperation("Broken handler"); };
  std::string seen;
  Application->OnException = [&](TObject*, const std::exception& E) { seen = E.what(); };
  headless::Click(p, 5, 5);
  EXPECT_EQ(seen, "Broken handler");
  Application->OnException = nullptr;
  // Past the double-click time, the next press at the same place counts as a fresh click and not
  // as the second half of a double click.
  Clock.Advance(SystemSettings().DoubleClickTime + 1);
  headless::Click(p, 5, 5);  // without a handler: an error box
  ASSERT_FALSE(headless::HeadlessDialogs()->getShown().empty());
  EXPECT_EQ(headless::HeadlessDialogs()->getShown().back().Type, mtError);
  // The click fires on the button's release, so the press passes quietly and the release throws.
  p->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(5, 5));
  EXPECT_THROW(p->Perform(WM_LBUTTONUP, 0, MakeLParam(5, 5)), EInvalidOperation);  // Perform passes it on
}

}  // namespace
}  // namespace tk::testing
