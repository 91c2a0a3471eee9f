// A small windowed control that records every message its window procedure sees and every
// dynamic handler that runs, for the windowing tests; and a fixture that gives each test a clean
// window system (focus, capture, services, clock).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "toolkit/Toolkit.h"
#include "toolkit/headless/HeadlessClipboard.h"
#include "toolkit/headless/HeadlessDialogs.h"
#include "toolkit/headless/HeadlessLauncher.h"
#include "toolkit/headless/HeadlessMenus.h"
#include "toolkit/rtl/Clock.h"

namespace tk::testing {

struct TProbeLog {
  std::vector<std::string> entries;
  void Add(std::string s) { entries.push_back(std::move(s)); }
  std::string Joined() const;
  void Clear() { entries.clear(); }
};

class TProbe : public TCustomControl {
 public:
  explicit TProbe(TComponent* AOwner = nullptr, TProbeLog* Log = nullptr, std::string Name = "p");

  std::vector<TMessage> Messages;
  std::vector<TPaintStruct> Paints;  // rcPaint of every WM_PAINT that began painting
  std::vector<TRect> ClipRects;      // the canvas's clip box in every Paint
  TColor PaintColor = clRed;
  bool ConsumeKeys = false;
  TProbeLog* Log;
  std::string ProbeName;

  bool Saw(Cardinal Msg) const;
  Integer Count(Cardinal Msg) const;
  void WndProc(TMessage& Message) override;
  using TWinControl::CreateParams;
  TCanvas* PublicCanvas() const { return getCanvas(); }

 protected:
  void Paint() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(Char& Key) override;
  void KeyUp(Word& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void DblClick() override;
  void Click() override;
  bool DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos) override;
};

std::string ShiftText(TShiftState Shift);

// Gives every test fresh services, headless settings, no focus, no capture and a manual clock.
class WindowsTest : public ::testing::Test {
 protected:
  WindowsTest();
  ~WindowsTest() override;

  // The headless backend with this test's own clipboard, dialogs, menus, launcher and clock.
  TBackend FreshServices();

  // A form on screen with a probe inside it.
  TForm* NewForm(Integer Width = 400, Integer Height = 300);
  TProbe* NewProbe(TWinControl* Parent, Integer X, Integer Y, Integer W, Integer H, std::string Name = "p");

  TManualClock Clock{1000000};
  headless::THeadlessClipboard FreshClipboard;
  headless::THeadlessDialogs FreshDialogs;
  headless::THeadlessMenus FreshMenus;
  headless::TRecordingLauncher FreshLauncher;
  TBackendScope Services{FreshServices()};
  TProbeLog Log;
  std::vector<std::unique_ptr<TComponent>> Owned;
};

}  // namespace tk::testing
