// The headless window system: windows exist only as the toolkit's model (client area with a
// framebuffer and invalid region, scroll bars, caret, capture, focus, cursor and input-method
// state, all readable through Window.h, Caret.h and friends), nothing blocks, and modal loops
// are answered by scripts. Input comes from the test through the functions below, which feed the
// same routing a real backend feeds, so a test types, clicks and looks as a user would.
#pragma once

#include <deque>
#include <functional>

#include "toolkit/gui/Controls.h"
#include "toolkit/gui/WindowSystem.h"

namespace tk::headless {

class THeadlessWindowSystem : public IWindowSystem {
 public:
  // Plays the user's part while a modal window shows: it may click, type or set ModalResult.
  using TModalScript = std::function<void(TWinControl* Window)>;

  const char* Name() const override { return "headless"; }
  std::unique_ptr<IWindowPeer> CreatePeer(TWindow& Window) override;
  bool RunModalLoop(TWindow& Window, const std::function<bool()>& Done, const std::function<void()>& Idle) override;
  void ShowHint(const UnicodeString& Text, TPoint ScreenPos) override;

  void PushModalScript(TModalScript Script) { fModalScripts.push_back(std::move(Script)); }
  // The hint showing now (empty when none) and where.
  const UnicodeString& getHintText() const { return fHintText; }
  TPoint getHintPos() const { return fHintPos; }

 private:
  std::deque<TModalScript> fModalScripts;
  UnicodeString fHintText;
  TPoint fHintPos;
};

THeadlessWindowSystem& HeadlessWindowSystem();

// --- Input as a user gives it -----------------------------------------------------------------
// Presses and releases a key; the characters it types follow the key-down as WM_CHAR (letters
// by Shift, Ctrl+letter as its control character, Enter, Tab, Backspace and Escape as theirs).
void PressKey(Word VirtualKey, TShiftState Shift = {});
// Types text: one key press per UTF-16 unit (a unit without a key comes as WM_CHAR alone).
void TypeText(const UnicodeString& Text);
// The characters a key gives with a shift state ("" for keys that type nothing).
UnicodeString KeyText(Word VirtualKey, TShiftState Shift);

void MoveMouse(TControl* Control, Integer X, Integer Y, TShiftState Shift = {});
void PressButton(TControl* Control, Integer X, Integer Y, TMouseButton Button = mbLeft, TShiftState Shift = {});
void ReleaseButton(TControl* Control, Integer X, Integer Y, TMouseButton Button = mbLeft, TShiftState Shift = {});
// Move, press and release at one point.
void Click(TControl* Control, Integer X, Integer Y, TMouseButton Button = mbLeft, TShiftState Shift = {});
// Two clicks with no time between them.
void DoubleClick(TControl* Control, Integer X, Integer Y, TShiftState Shift = {});
// Delta in 120ths of a notch; positive turns away from the user.
void TurnWheel(TControl* Control, Integer X, Integer Y, Integer Delta, TShiftState Shift = {});
// An input-method composition that commits Text.
void Compose(const UnicodeString& Text);

}  // namespace tk::headless
