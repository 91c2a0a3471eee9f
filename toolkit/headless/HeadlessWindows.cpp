/*
 * Stands in for both the desktop and its user. The window system creates no native peers and
 * answers each modal loop with at most one queued script, while the free functions turn keys,
 * clicks and text into the toolkit's input calls. Mouse functions first translate a control's
 * coordinates to the window that receives them.
 */
#include "toolkit/headless/HeadlessWindows.h"

#include "toolkit/gui/InputMethod.h"
#include "toolkit/gui/KeyCodes.h"

namespace tk::headless {

std::unique_ptr<IWindowPeer> THeadlessWindowSystem::CreatePeer(TWindow&) { return nullptr; }

bool THeadlessWindowSystem::RunModalLoop(TWindow& Window, const std::function<bool()>& Done,
                                         const std::function<void()>& Idle) {
  HWND h = Window.getHandle();
  Idle();
  if (!fModalScripts.empty() && !Done()) {
    TModalScript script = std::move(fModalScripts.front());
    // Removed before it runs, so a script that opens a second modal window leaves that one the
    // next script in the queue.
    fModalScripts.pop_front();
    script(FindControl(h));
    Idle();
  }
  // May still be false when no script was queued or the script did not finish the window; the loop
  // returns anyway and does not wait.
  return Done();
}

void THeadlessWindowSystem::ShowHint(const UnicodeString& Text, TPoint ScreenPos) {
  fHintText = Text;
  fHintPos = ScreenPos;
}

THeadlessWindowSystem& HeadlessWindowSystem() {
  static THeadlessWindowSystem s;
  return s;
}

UnicodeString KeyText(Word VirtualKey, TShiftState Shift) {
  bool shift = Shift.contains(ssShift);
  bool ctrl = Shift.contains(ssCtrl);
  bool alt = Shift.contains(ssAlt);
  if (VirtualKey >= 'A' && VirtualKey <= 'Z') {
    // Ctrl+C gives 'C' - 'A' + 1 = 3. Ctrl together with Alt types nothing.
    if (ctrl && !alt) return UnicodeString(1, Char(VirtualKey - 'A' + 1));
    if (ctrl || alt) return {};
    return UnicodeString(1, Char(shift ? VirtualKey : VirtualKey + 32));
  }
  if (ctrl || alt) return {};
  if (VirtualKey >= '0' && VirtualKey <= '9') {
    // Indexed by the digit, as on a US keyboard: Shift+1 gives the exclamation mark, Shift+0 the
    // closing bracket.
    static const char16_t shifted[] = u")!@#$%^&*(";
    return UnicodeString(1, shift ? shifted[VirtualKey - '0'] : Char(VirtualKey));
  }
  switch (VirtualKey) {
    case VK_SPACE: return u" ";
    case VK_RETURN: return u"\r";
    case VK_TAB: return u"\t";
    case VK_BACK: return u"\b";
    case VK_ESCAPE: return u"\x1b";
    default: return {};
  }
}

void PressKey(Word VirtualKey, TShiftState Shift) {
  KeyInput(VirtualKey, true, KeyText(VirtualKey, Shift), Shift);
  KeyInput(VirtualKey, false, UnicodeString(), Shift);
}

void TypeText(const UnicodeString& Text) {
  for (Char c : Text) {
    Word vk = 0;
    TShiftState shift;
    if (c >= u'a' && c <= u'z') vk = Word(c - 32);
    else if (c >= u'A' && c <= u'Z') { vk = Word(c); shift = ssShift; }
    else if (c >= u'0' && c <= u'9') vk = Word(c);
    else if (c == u' ') vk = VK_SPACE;
    else if (c == u'\r') vk = VK_RETURN;
    else if (c == u'\t') vk = VK_TAB;
    // Characters such as punctuation have no key in the list above, so they arrive without
    // key-down or key-up.
    if (vk == 0) {
      CharInput(UnicodeString(1, c));
      continue;
    }
    KeyInput(vk, true, UnicodeString(1, c), shift);
    KeyInput(vk, false, UnicodeString(), shift);
  }
}

namespace {
// The window that receives mouse input for a control, and the point in its client area.
HWND mouseTarget(TControl* Control, Integer& X, Integer& Y) {
  // A windowed control takes the point as it is. Any other control is shifted into its parent: X 3
  // in a control at Left 10 becomes 13. Without a parent the handle is 0.
  if (auto* w = dynamic_cast<TWinControl*>(Control)) return w->getHandle();
  TWinControl* parent = Control->getParent();
  if (parent == nullptr) return 0;
  X += Control->getLeft();
  Y += Control->getTop();
  return parent->getHandle();
}

Cardinal downMsg(TMouseButton B) {
  return B == mbLeft ? WM_LBUTTONDOWN : B == mbRight ? WM_RBUTTONDOWN : WM_MBUTTONDOWN;
}
}  // namespace

void MoveMouse(TControl* Control, Integer X, Integer Y, TShiftState Shift) {
  HWND h = mouseTarget(Control, X, Y);
  MouseInput(h, WM_MOUSEMOVE, {X, Y}, Shift);
}

void PressButton(TControl* Control, Integer X, Integer Y, TMouseButton Button, TShiftState Shift) {
  HWND h = mouseTarget(Control, X, Y);
  MouseInput(h, downMsg(Button), {X, Y}, Shift);
}

void ReleaseButton(TControl* Control, Integer X, Integer Y, TMouseButton Button, TShiftState Shift) {
  HWND h = mouseTarget(Control, X, Y);
  // Each button-up message is numbered one above its button-down: WM_LBUTTONDOWN is 0x201 and
  // WM_LBUTTONUP 0x202.
  MouseInput(h, downMsg(Button) + 1, {X, Y}, Shift);
}

void Click(TControl* Control, Integer X, Integer Y, TMouseButton Button, TShiftState Shift) {
  // A handler may destroy the control during any step, so the token is asked before Control is
  // touched again. X and Y stay in the control's own coordinates, because each step translates its
  // own copies.
  TLifeToken life = Control->LifeToken();
  MoveMouse(Control, X, Y, Shift);
  if (life.Alive()) PressButton(Control, X, Y, Button, Shift);
  if (life.Alive()) ReleaseButton(Control, X, Y, Button, Shift);
}

void DoubleClick(TControl* Control, Integer X, Integer Y, TShiftState Shift) {
  TLifeToken life = Control->LifeToken();
  Click(Control, X, Y, mbLeft, Shift);
  // The first click may have closed the window the control was on.
  if (life.Alive()) Click(Control, X, Y, mbLeft, Shift);
}

void TurnWheel(TControl* Control, Integer X, Integer Y, Integer Delta, TShiftState Shift) {
  HWND h = mouseTarget(Control, X, Y);
  WheelInput(h, Delta, {X, Y}, Shift);
}

void Compose(const UnicodeString& Text) {
  CompositionStartInput();
  CompositionCommitInput(Text);
  CompositionEndInput();
}

}  // namespace tk::headless
