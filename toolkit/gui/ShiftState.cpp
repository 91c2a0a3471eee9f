/*
 * Converts between message key flags and the set of held keys and buttons. Flags tell what held
 * when the message was made, while GetKeyState tells what the key table holds now. Its high bit is
 * the sign bit of a SmallInt, so a negative result means that the key is down.
 */
#include "toolkit/gui/ShiftState.h"

#include "toolkit/gui/KeyCodes.h"

namespace tk {

TShiftState KeysToShiftState(WPARAM Keys) {
  TShiftState s;
  if (Keys & MK_SHIFT) s += ssShift;
  if (Keys & MK_CONTROL) s += ssCtrl;
  if (Keys & MK_LBUTTON) s += ssLeft;
  if (Keys & MK_RBUTTON) s += ssRight;
  if (Keys & MK_MBUTTON) s += ssMiddle;
  // Alt counts when either the flag or the key table reports it.
  if ((Keys & MK_ALT) || GetKeyState(VK_MENU) < 0) s += ssAlt;
  return s;
}

WPARAM ShiftStateToKeys(TShiftState Shift) {
  WPARAM k = 0;
  if (Shift.contains(ssShift)) k |= MK_SHIFT;
  if (Shift.contains(ssCtrl)) k |= MK_CONTROL;
  if (Shift.contains(ssLeft)) k |= MK_LBUTTON;
  if (Shift.contains(ssRight)) k |= MK_RBUTTON;
  if (Shift.contains(ssMiddle)) k |= MK_MBUTTON;
  if (Shift.contains(ssAlt)) k |= MK_ALT;
  return k;
}

TShiftState KeyDataToShiftState(LPARAM KeyData) {
  TShiftState s;
  if (GetKeyState(VK_SHIFT) < 0) s += ssShift;
  if (GetKeyState(VK_CONTROL) < 0) s += ssCtrl;
  if (KeyData & KF_ALTDOWN_BIT) s += ssAlt;
  return s;
}

TShiftState KeyboardStateToShiftState() {
  TShiftState s;
  if (GetKeyState(VK_SHIFT) < 0) s += ssShift;
  if (GetKeyState(VK_CONTROL) < 0) s += ssCtrl;
  if (GetKeyState(VK_MENU) < 0) s += ssAlt;
  return s;
}

}  // namespace tk
