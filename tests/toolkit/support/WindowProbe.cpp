/*
 * Turns what a control goes through into text and lists that tests can compare, and puts the
 * window system back in order between tests. A message is copied in WndProc and then dispatched by
 * the inherited code; the input handlers this leads to append entries such as
 * "p.KeyDown(65,Shift)" to the log. They write the entry before calling the inherited method, so
 * it stands even when an event handler deletes the probe. Probes made by one fixture share its
 * log, which therefore shows the order of calls across controls.
 */
#include "toolkit/support/WindowProbe.h"

namespace tk::testing {

std::string TProbeLog::Joined() const {
  std::string s;
  for (const auto& e : entries) {
    if (!s.empty()) s += ' ';
    s += e;
  }
  return s;
}

// The enum value indexes names, so their order must match TShiftStateItem up to ssDouble. Shift
// with Alt gives "Shift+Alt"; an empty set gives an empty string, hence entries like
// "p.MouseMove(,10,12)".
std::string ShiftText(TShiftState Shift) {
  std::string s;
  const char* names[] = {"Shift", "Alt", "Ctrl", "Left", "Right", "Middle", "Double"};
  for (int i = 0; i <= ssDouble; ++i) {
    if (Shift.contains(TShiftStateItem(i))) s += std::string(s.empty() ? "" : "+") + names[i];
  }
  return s;
}

TProbe::TProbe(TComponent* AOwner, TProbeLog* ALog, std::string Name)
    : TCustomControl(AOwner), Log(ALog), ProbeName(std::move(Name)) {
  setTabStop(true);
}

bool TProbe::Saw(Cardinal Msg) const { return Count(Msg) > 0; }

Integer TProbe::Count(Cardinal Msg) const {
  Integer n = 0;
  for (const TMessage& m : Messages) n += m.Msg == Msg ? 1 : 0;
  return n;
}

void TProbe::WndProc(TMessage& Message) {
  // Copied before dispatch, which may change the message or delete the probe; the copy holds no
  // result.
  Messages.push_back(Message);
  TCustomControl::WndProc(Message);
}

void TProbe::Paint() {
  ClipRects.push_back(getCanvas()->getClipRect());
  getCanvas()->getBrush()->setColor(PaintColor);
  getCanvas()->FillRect(getClientRect());
  if (Log) Log->Add(ProbeName + ".Paint");
}

void TProbe::KeyDown(Word& Key, TShiftState Shift) {
  if (Log) Log->Add(ProbeName + ".KeyDown(" + std::to_string(Key) + (Shift.empty() ? "" : "," + ShiftText(Shift)) + ")");
  // The token is taken while the probe exists, so that ConsumeKeys, a member, is read only if the
  // probe survived.
  TLifeToken life = LifeToken();
  TCustomControl::KeyDown(Key, Shift);  // OnKeyDown may delete the probe
  if (life.Alive() && ConsumeKeys) Key = 0;
}

void TProbe::KeyPress(Char& Key) {
  if (Log) Log->Add(ProbeName + ".KeyPress(" + std::to_string(int(Key)) + ")");
  TCustomControl::KeyPress(Key);
}

void TProbe::KeyUp(Word& Key, TShiftState Shift) {
  if (Log) Log->Add(ProbeName + ".KeyUp(" + std::to_string(Key) + ")");
  TCustomControl::KeyUp(Key, Shift);
}

void TProbe::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (Log) {
    Log->Add(ProbeName + ".MouseDown(" + std::to_string(int(Button)) + "," + ShiftText(Shift) + "," +
             std::to_string(X) + "," + std::to_string(Y) + ")");
  }
  TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TProbe::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  if (Log) Log->Add(ProbeName + ".MouseMove(" + ShiftText(Shift) + "," + std::to_string(X) + "," + std::to_string(Y) + ")");
  TCustomControl::MouseMove(Shift, X, Y);
}

void TProbe::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (Log) {
    Log->Add(ProbeName + ".MouseUp(" + std::to_string(int(Button)) + "," + std::to_string(X) + "," +
             std::to_string(Y) + ")");
  }
  TCustomControl::MouseUp(Button, Shift, X, Y);
}

void TProbe::DblClick() {
  if (Log) Log->Add(ProbeName + ".DblClick");
  TCustomControl::DblClick();
}

void TProbe::Click() {
  if (Log) Log->Add(ProbeName + ".Click");
  TCustomControl::Click();
}

bool TProbe::DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos) {
  if (Log) Log->Add(ProbeName + ".Wheel(" + std::to_string(WheelDelta) + ")");
  return TCustomControl::DoMouseWheel(Shift, WheelDelta, MousePos);
}

// Runs from the initializer of Services, so the clock and the Fresh members must stay declared
// before it: their addresses are handed out here.
TBackend WindowsTest::FreshServices() {
  TBackend b = DefaultBackend();
  b.Clipboard = &FreshClipboard;
  b.Dialogs = &FreshDialogs;
  b.Menus = &FreshMenus;
  b.Launcher = &FreshLauncher;
  b.Clock = &Clock;
  return b;
}

WindowsTest::WindowsTest() {
  SetInputMethodAvailable(true);
  Screen->setCursor(crDefault);
  // Each test's clock starts at the same 1000000, so a press remembered from an earlier test could
  // pair with the first one here.
  ResetDoubleClick();
}

WindowsTest::~WindowsTest() {
  // Forms go first, while this test's services are still installed; messages they leave behind are
  // then pumped out.
  Owned.clear();
  Application->ProcessMessages();
  ReleaseCapture();
  SetFocus(0);
  for (Word k = 0; k < 256; ++k) SetKeyDown(k, false);
  Application->ResetTerminated();
}

TForm* WindowsTest::NewForm(Integer Width, Integer Height) {
  auto form = std::make_unique<TForm>();
  TForm* f = form.get();
  f->SetBounds(10, 20, Width, Height);
  f->Show();
  f->HandleNeeded();
  Owned.push_back(std::move(form));
  return f;
}

TProbe* WindowsTest::NewProbe(TWinControl* Parent, Integer X, Integer Y, Integer W, Integer H, std::string Name) {
  // The parent is also the owner, so a probe goes with its form unless a test deletes it earlier.
  auto* p = new TProbe(Parent, &Log, std::move(Name));
  p->SetBounds(X, Y, W, H);
  p->setParent(Parent);
  p->HandleNeeded();
  return p;
}

}  // namespace tk::testing
