// Modifier keys and mouse buttons held during an input event.
#pragma once

#include "toolkit/gui/Messages.h"
#include "toolkit/rtl/Set.h"

namespace tk {

enum TShiftStateItem : std::uint8_t { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
using TShiftState = Set<TShiftStateItem, std::uint8_t>;

enum TMouseButton : std::uint8_t { mbLeft, mbRight, mbMiddle };

// The state carried by a mouse message's WParam.
TShiftState KeysToShiftState(WPARAM Keys);
// The inverse, for synthetic mouse messages.
WPARAM ShiftStateToKeys(TShiftState Shift);
// The state of a key message: Shift and Ctrl from the key-state service, Alt from bit 29 of the
// key data (the message carries it, so a replayed message keeps it).
TShiftState KeyDataToShiftState(LPARAM KeyData);
// Shift, Ctrl and Alt as the key-state service reports them now.
TShiftState KeyboardStateToShiftState();

// Whether a key is held now (high bit of the result) and toggled (low bit), by virtual-key code.
SmallInt GetKeyState(Integer VirtualKey);

}  // namespace tk
