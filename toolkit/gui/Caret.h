// The caret: one per program, owned by one window at a time. It is made hidden; ShowCaret and
// HideCaret nest (each hide needs a show). The backend draws it over its window (the Qt one
// blinks it); the headless one only records it.
#pragma once

#include "toolkit/gui/GraphicsTypes.h"
#include "toolkit/gui/Messages.h"

namespace tk {

struct TCaretState {
  bool Exists = false;
  HWND Owner = 0;
  Integer Width = 0;
  Integer Height = 0;
  TPoint Pos;           // client coordinates of the owner
  Integer HideCount = 0;
  bool Visible() const { return Exists && HideCount == 0; }
};

// Width 0 stands for the system's caret width (1 pixel). Replaces a caret another window owns.
bool CreateCaret(HWND Window, Integer Bitmap, Integer Width, Integer Height);
bool DestroyCaret();
// Window 0 stands for the owner.
bool ShowCaret(HWND Window);
bool HideCaret(HWND Window);
bool SetCaretPos(Integer X, Integer Y);
bool GetCaretPos(TPoint& P);
Cardinal GetCaretBlinkTime();

const TCaretState& CaretState();
// For the window system: a window is being destroyed.
void CaretOwnerDestroyed(HWND Window);

}  // namespace tk
