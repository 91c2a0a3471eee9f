// The user's settings that input handling and layout follow. They travel in the backend
// description (toolkit/gui/Backend.h): the Qt backend fills them from the desktop; the headless
// values are fixed so that tests are deterministic (a test installs other values to change them).
#pragma once

#include "toolkit/rtl/Types.h"

namespace tk {

// The wheel-lines value that means "scroll a page per notch".
inline constexpr Cardinal WHEEL_PAGESCROLL = 0xFFFFFFFFu;

struct TSystemSettings {
  Cardinal WheelScrollLines = 3;
  Cardinal DoubleClickTime = 500;   // milliseconds between the clicks of a double click
  Integer DoubleClickWidth = 4;     // the second click lies within this box around the first
  Integer DoubleClickHeight = 4;
  Cardinal CaretBlinkTime = 530;    // milliseconds per phase; 0 = no blinking
  Integer VScrollWidth = 16;        // thickness of a vertical window scroll bar
  Integer HScrollHeight = 16;
  Integer BorderWidth = 1;          // a plain border, each side
  Integer EdgeWidth = 2;            // a sunken client edge, each side
  Integer ScreenPixelsPerInch = 96;
  Integer ScreenWidth = 1920;
  Integer ScreenHeight = 1080;
  Cardinal HintPause = 500;         // milliseconds the mouse rests before a hint shows
  Cardinal HintHidePause = 2500;

  bool operator==(const TSystemSettings&) const = default;
};

// The installed backend's settings.
const TSystemSettings& SystemSettings();

// The customary metric ids, for code that asks by number.
inline constexpr Integer SM_CXSCREEN = 0;
inline constexpr Integer SM_CYSCREEN = 1;
inline constexpr Integer SM_CXVSCROLL = 2;
inline constexpr Integer SM_CYHSCROLL = 3;
inline constexpr Integer SM_CXBORDER = 5;
inline constexpr Integer SM_CYBORDER = 6;
inline constexpr Integer SM_CXEDGE = 45;
inline constexpr Integer SM_CYEDGE = 46;
inline constexpr Integer SM_CXDOUBLECLK = 36;
inline constexpr Integer SM_CYDOUBLECLK = 37;
Integer GetSystemMetrics(Integer Index);

}  // namespace tk
