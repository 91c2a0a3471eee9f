// Virtual-key codes, with their customary numbers: key handlers and listeners compare them.
// Letters and digits are their upper-case ASCII codes ('A' = 65, '0' = 48).
#pragma once

#include "toolkit/rtl/Types.h"

namespace tk {

// Names the key numbers that key messages, handlers and shortcuts compare. All of them fit in the
// low byte, which ShortCut() in Menus.cpp relies on when it adds modifier bits above it. They are
// key codes, not characters, although both ranges overlap: 0x2E is VK_DELETE here but '.' in
// ASCII. Mouse buttons share the same number space.
inline constexpr Word VK_LBUTTON = 0x01;
inline constexpr Word VK_RBUTTON = 0x02;
// Sits between the mouse buttons but is not one of them, so a range test from VK_LBUTTON to
// VK_XBUTTON2 would include it.
inline constexpr Word VK_CANCEL = 0x03;
inline constexpr Word VK_MBUTTON = 0x04;
inline constexpr Word VK_XBUTTON1 = 0x05;
inline constexpr Word VK_XBUTTON2 = 0x06;
inline constexpr Word VK_BACK = 0x08;
inline constexpr Word VK_TAB = 0x09;
inline constexpr Word VK_CLEAR = 0x0C;
inline constexpr Word VK_RETURN = 0x0D;
// The side-neutral codes for Shift, Ctrl and Alt; the left and right keys have their own codes
// from VK_LSHIFT on, so comparing with one form does not match the other.
inline constexpr Word VK_SHIFT = 0x10;
inline constexpr Word VK_CONTROL = 0x11;
inline constexpr Word VK_MENU = 0x12;  // Alt
inline constexpr Word VK_PAUSE = 0x13;
inline constexpr Word VK_CAPITAL = 0x14;
inline constexpr Word VK_ESCAPE = 0x1B;
inline constexpr Word VK_SPACE = 0x20;
// From here to VK_DOWN the navigation keys are consecutive, 0x21 to 0x28, and can be tested as a
// range.
inline constexpr Word VK_PRIOR = 0x21;  // Page Up
inline constexpr Word VK_NEXT = 0x22;   // Page Down
inline constexpr Word VK_END = 0x23;
inline constexpr Word VK_HOME = 0x24;
inline constexpr Word VK_LEFT = 0x25;
inline constexpr Word VK_UP = 0x26;
inline constexpr Word VK_RIGHT = 0x27;
inline constexpr Word VK_DOWN = 0x28;
inline constexpr Word VK_SELECT = 0x29;
inline constexpr Word VK_PRINT = 0x2A;
inline constexpr Word VK_EXECUTE = 0x2B;
inline constexpr Word VK_SNAPSHOT = 0x2C;
inline constexpr Word VK_INSERT = 0x2D;
inline constexpr Word VK_DELETE = 0x2E;
inline constexpr Word VK_HELP = 0x2F;
inline constexpr Word VK_LWIN = 0x5B;
inline constexpr Word VK_RWIN = 0x5C;
inline constexpr Word VK_APPS = 0x5D;  // the context-menu key
inline constexpr Word VK_SLEEP = 0x5F;
// The keypad digits are consecutive, so digit n is VK_NUMPAD0 + n, for example 0x67 for 7. They
// differ from the main row's '0' to '9', and 0x61 is also ASCII 'a', so letters must be compared
// in upper case.
inline constexpr Word VK_NUMPAD0 = 0x60;
inline constexpr Word VK_NUMPAD1 = 0x61;
inline constexpr Word VK_NUMPAD2 = 0x62;
inline constexpr Word VK_NUMPAD3 = 0x63;
inline constexpr Word VK_NUMPAD4 = 0x64;
inline constexpr Word VK_NUMPAD5 = 0x65;
inline constexpr Word VK_NUMPAD6 = 0x66;
inline constexpr Word VK_NUMPAD7 = 0x67;
inline constexpr Word VK_NUMPAD8 = 0x68;
inline constexpr Word VK_NUMPAD9 = 0x69;
inline constexpr Word VK_MULTIPLY = 0x6A;
inline constexpr Word VK_ADD = 0x6B;
inline constexpr Word VK_SEPARATOR = 0x6C;
inline constexpr Word VK_SUBTRACT = 0x6D;
inline constexpr Word VK_DECIMAL = 0x6E;
inline constexpr Word VK_DIVIDE = 0x6F;
// Function key n is VK_F1 + n - 1: F12 is 0x70 + 11 = 0x7B.
inline constexpr Word VK_F1 = 0x70;
inline constexpr Word VK_F2 = 0x71;
inline constexpr Word VK_F3 = 0x72;
inline constexpr Word VK_F4 = 0x73;
inline constexpr Word VK_F5 = 0x74;
inline constexpr Word VK_F6 = 0x75;
inline constexpr Word VK_F7 = 0x76;
inline constexpr Word VK_F8 = 0x77;
inline constexpr Word VK_F9 = 0x78;
inline constexpr Word VK_F10 = 0x79;
inline constexpr Word VK_F11 = 0x7A;
inline constexpr Word VK_F12 = 0x7B;
inline constexpr Word VK_F13 = 0x7C;
// Follows the same rule, 0x70 + 23 = 0x87; the codes between VK_F13 and this one are valid but
// unnamed here.
inline constexpr Word VK_F24 = 0x87;
inline constexpr Word VK_NUMLOCK = 0x90;
inline constexpr Word VK_SCROLL = 0x91;
inline constexpr Word VK_LSHIFT = 0xA0;
inline constexpr Word VK_RSHIFT = 0xA1;
inline constexpr Word VK_LCONTROL = 0xA2;
inline constexpr Word VK_RCONTROL = 0xA3;
inline constexpr Word VK_LMENU = 0xA4;
inline constexpr Word VK_RMENU = 0xA5;
// Punctuation keys, with the characters of a US layout beside them; other layouts may print
// different characters on these keys, so typed text should come from WM_CHAR. The codes run in two
// blocks, 0xBA to 0xC0 and 0xDB to 0xDE.
inline constexpr Word VK_OEM_1 = 0xBA;       // ;:
inline constexpr Word VK_OEM_PLUS = 0xBB;    // =+
inline constexpr Word VK_OEM_COMMA = 0xBC;   // ,<
inline constexpr Word VK_OEM_MINUS = 0xBD;   // -_
inline constexpr Word VK_OEM_PERIOD = 0xBE;  // .>
inline constexpr Word VK_OEM_2 = 0xBF;       // /?
inline constexpr Word VK_OEM_3 = 0xC0;       // `~
inline constexpr Word VK_OEM_4 = 0xDB;       // [{
inline constexpr Word VK_OEM_5 = 0xDC;       // \|
inline constexpr Word VK_OEM_6 = 0xDD;       // ]}
inline constexpr Word VK_OEM_7 = 0xDE;       // '"
inline constexpr Word VK_OEM_102 = 0xE2;
inline constexpr Word VK_PROCESSKEY = 0xE5;  // a key the input method consumed

}  // namespace tk
