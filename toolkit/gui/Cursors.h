// Mouse cursors: the standard ids (negative numbers, 0 = the default), custom cursors that an
// application registers at run time under ids of its own, and the table the screen keeps.
#pragma once

#include <string>
#include <vector>

#include "toolkit/gui/Messages.h"

namespace tk {

inline constexpr TCursor crDefault = 0;
inline constexpr TCursor crNone = -1;
inline constexpr TCursor crArrow = -2;
inline constexpr TCursor crCross = -3;
inline constexpr TCursor crIBeam = -4;
inline constexpr TCursor crSizeNESW = -6;
inline constexpr TCursor crSizeNS = -7;
inline constexpr TCursor crSizeNWSE = -8;
inline constexpr TCursor crSizeWE = -9;
inline constexpr TCursor crUpArrow = -10;
inline constexpr TCursor crHourGlass = -11;
inline constexpr TCursor crDrag = -12;
inline constexpr TCursor crNoDrop = -13;
inline constexpr TCursor crHSplit = -14;
inline constexpr TCursor crVSplit = -15;
inline constexpr TCursor crMultiDrag = -16;
inline constexpr TCursor crSQLWait = -17;
inline constexpr TCursor crNo = -18;
inline constexpr TCursor crAppStart = -19;
inline constexpr TCursor crHelp = -20;
inline constexpr TCursor crHandPoint = -21;
inline constexpr TCursor crSizeAll = -22;
inline constexpr TCursor crSize = crSizeAll;
inline constexpr TCursor crFirstStandard = crSizeAll;  // the lowest standard id

// The picture of a custom cursor: rows of characters, '#' black, '.' white (and the outline),
// anything else transparent; the hot spot is the pixel the cursor points with.
struct TCursorImage {
  Integer Width = 0;
  Integer Height = 0;
  Integer HotX = 0;
  Integer HotY = 0;
  // Pixels as 0x00RRGGBB with the alpha in the top byte (0 = transparent), row by row.
  std::vector<std::uint32_t> Pixels;

  static TCursorImage FromPattern(const std::vector<std::string>& Rows, Integer HotX, Integer HotY);
};

// Handles of cursors made by the window system. A standard cursor's handle is fixed per id; a
// custom one is made from its picture and destroyed when no longer used.
HCURSOR LoadStandardCursor(TCursor Id);
HCURSOR CreateCursor(const TCursorImage& Image);
void DestroyCursor(HCURSOR Cursor);
// The id of the standard cursor a handle shows, or crDefault for custom and unknown handles.
TCursor StandardCursorOf(HCURSOR Cursor);
// The picture of a custom cursor (empty for standard and unknown handles).
const TCursorImage* CursorImageOf(HCURSOR Cursor);

// Shows a cursor for the window under the mouse (or the one that holds the capture) until the
// next WM_SETCURSOR; returns the cursor shown before.
HCURSOR SetCursor(HCURSOR Cursor);
HCURSOR GetCursor();

}  // namespace tk
