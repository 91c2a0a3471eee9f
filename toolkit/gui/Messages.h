// Window messages: the record every window procedure receives and the message numbers.
// The numbers are the ones listeners and controls compare, so they keep their customary values.
#pragma once

#include "toolkit/rtl/Types.h"

namespace tk {

// A handle names a window without owning it. Handles are never reused, so a message for a
// window that is gone finds nobody and is dropped.
using HWND = std::uint64_t;
using HCURSOR = std::uint32_t;
using HMENU = std::uint64_t;

struct TMessage {
  Cardinal Msg = 0;
  WPARAM WParam = 0;
  LPARAM LParam = 0;
  LRESULT Result = 0;
};

// Parts of a parameter, as the senders pack them.
constexpr Word LoWord(std::uintptr_t v) { return Word(v & 0xFFFF); }
constexpr Word HiWord(std::uintptr_t v) { return Word((v >> 16) & 0xFFFF); }
constexpr LPARAM MakeLParam(Integer lo, Integer hi) {
  return LPARAM(std::uint32_t(Word(lo)) | (std::uint32_t(Word(hi)) << 16));
}
constexpr WPARAM MakeWParam(Integer lo, Integer hi) { return WPARAM(std::uint32_t(MakeLParam(lo, hi))); }
// Mouse coordinates are signed 16-bit values: a captured mouse may be left of or above the window.
constexpr SmallInt GetXParam(LPARAM l) { return SmallInt(LoWord(std::uintptr_t(l))); }
constexpr SmallInt GetYParam(LPARAM l) { return SmallInt(HiWord(std::uintptr_t(l))); }

inline constexpr Cardinal WM_NULL = 0x0000;
inline constexpr Cardinal WM_CREATE = 0x0001;
inline constexpr Cardinal WM_DESTROY = 0x0002;
inline constexpr Cardinal WM_MOVE = 0x0003;
inline constexpr Cardinal WM_SIZE = 0x0005;
inline constexpr Cardinal WM_ACTIVATE = 0x0006;
inline constexpr Cardinal WM_SETFOCUS = 0x0007;
inline constexpr Cardinal WM_KILLFOCUS = 0x0008;
inline constexpr Cardinal WM_ENABLE = 0x000A;
inline constexpr Cardinal WM_SETTEXT = 0x000C;
inline constexpr Cardinal WM_GETTEXT = 0x000D;
inline constexpr Cardinal WM_GETTEXTLENGTH = 0x000E;
inline constexpr Cardinal WM_PAINT = 0x000F;
inline constexpr Cardinal WM_CLOSE = 0x0010;
inline constexpr Cardinal WM_QUIT = 0x0012;
inline constexpr Cardinal WM_ERASEBKGND = 0x0014;
inline constexpr Cardinal WM_SHOWWINDOW = 0x0018;
inline constexpr Cardinal WM_CANCELMODE = 0x001F;
inline constexpr Cardinal WM_SETCURSOR = 0x0020;
inline constexpr Cardinal WM_MOUSEACTIVATE = 0x0021;
inline constexpr Cardinal WM_SETFONT = 0x0030;
inline constexpr Cardinal WM_CONTEXTMENU = 0x007B;
inline constexpr Cardinal WM_GETDLGCODE = 0x0087;
inline constexpr Cardinal WM_KEYFIRST = 0x0100;
inline constexpr Cardinal WM_KEYDOWN = 0x0100;
inline constexpr Cardinal WM_KEYUP = 0x0101;
inline constexpr Cardinal WM_CHAR = 0x0102;
inline constexpr Cardinal WM_DEADCHAR = 0x0103;
inline constexpr Cardinal WM_SYSKEYDOWN = 0x0104;
inline constexpr Cardinal WM_SYSKEYUP = 0x0105;
inline constexpr Cardinal WM_SYSCHAR = 0x0106;
inline constexpr Cardinal WM_KEYLAST = 0x0108;
inline constexpr Cardinal WM_IME_STARTCOMPOSITION = 0x010D;
inline constexpr Cardinal WM_IME_ENDCOMPOSITION = 0x010E;
inline constexpr Cardinal WM_IME_COMPOSITION = 0x010F;
inline constexpr Cardinal WM_COMMAND = 0x0111;
inline constexpr Cardinal WM_TIMER = 0x0113;
inline constexpr Cardinal WM_HSCROLL = 0x0114;
inline constexpr Cardinal WM_VSCROLL = 0x0115;
inline constexpr Cardinal WM_MOUSEFIRST = 0x0200;
inline constexpr Cardinal WM_MOUSEMOVE = 0x0200;
inline constexpr Cardinal WM_LBUTTONDOWN = 0x0201;
inline constexpr Cardinal WM_LBUTTONUP = 0x0202;
inline constexpr Cardinal WM_LBUTTONDBLCLK = 0x0203;
inline constexpr Cardinal WM_RBUTTONDOWN = 0x0204;
inline constexpr Cardinal WM_RBUTTONUP = 0x0205;
inline constexpr Cardinal WM_RBUTTONDBLCLK = 0x0206;
inline constexpr Cardinal WM_MBUTTONDOWN = 0x0207;
inline constexpr Cardinal WM_MBUTTONUP = 0x0208;
inline constexpr Cardinal WM_MBUTTONDBLCLK = 0x0209;
inline constexpr Cardinal WM_MOUSEWHEEL = 0x020A;
inline constexpr Cardinal WM_XBUTTONDOWN = 0x020B;
inline constexpr Cardinal WM_XBUTTONUP = 0x020C;
inline constexpr Cardinal WM_XBUTTONDBLCLK = 0x020D;
inline constexpr Cardinal WM_MOUSEHWHEEL = 0x020E;
inline constexpr Cardinal WM_MOUSELAST = 0x020E;
inline constexpr Cardinal WM_CAPTURECHANGED = 0x0215;
inline constexpr Cardinal WM_MOUSELEAVE = 0x02A3;
inline constexpr Cardinal WM_CUT = 0x0300;
inline constexpr Cardinal WM_COPY = 0x0301;
inline constexpr Cardinal WM_PASTE = 0x0302;
inline constexpr Cardinal WM_CLEAR = 0x0303;
inline constexpr Cardinal WM_UNDO = 0x0304;
inline constexpr Cardinal WM_USER = 0x0400;

// The toolkit's own notifications between controls.
inline constexpr Cardinal CM_BASE = 0xB000;
inline constexpr Cardinal CM_ACTIVATE = CM_BASE + 0;
inline constexpr Cardinal CM_DEACTIVATE = CM_BASE + 1;
inline constexpr Cardinal CM_GOTFOCUS = CM_BASE + 2;
inline constexpr Cardinal CM_LOSTFOCUS = CM_BASE + 3;
inline constexpr Cardinal CM_CANCELMODE = CM_BASE + 4;
inline constexpr Cardinal CM_DIALOGKEY = CM_BASE + 5;
inline constexpr Cardinal CM_DIALOGCHAR = CM_BASE + 6;
inline constexpr Cardinal CM_FOCUSCHANGED = CM_BASE + 7;
inline constexpr Cardinal CM_PARENTFONTCHANGED = CM_BASE + 8;
inline constexpr Cardinal CM_PARENTCOLORCHANGED = CM_BASE + 9;
inline constexpr Cardinal CM_HITTEST = CM_BASE + 10;
inline constexpr Cardinal CM_VISIBLECHANGED = CM_BASE + 11;
inline constexpr Cardinal CM_ENABLEDCHANGED = CM_BASE + 12;
inline constexpr Cardinal CM_COLORCHANGED = CM_BASE + 13;
inline constexpr Cardinal CM_FONTCHANGED = CM_BASE + 14;
inline constexpr Cardinal CM_CURSORCHANGED = CM_BASE + 15;
inline constexpr Cardinal CM_CTL3DCHANGED = CM_BASE + 16;
inline constexpr Cardinal CM_PARENTCTL3DCHANGED = CM_BASE + 17;
inline constexpr Cardinal CM_TEXTCHANGED = CM_BASE + 18;
inline constexpr Cardinal CM_MOUSEENTER = CM_BASE + 19;
inline constexpr Cardinal CM_MOUSELEAVE = CM_BASE + 20;
inline constexpr Cardinal CM_MENUCHANGED = CM_BASE + 21;
inline constexpr Cardinal CM_APPKEYDOWN = CM_BASE + 22;
inline constexpr Cardinal CM_APPSYSCOMMAND = CM_BASE + 23;
inline constexpr Cardinal CM_BUTTONPRESSED = CM_BASE + 24;
inline constexpr Cardinal CM_SHOWINGCHANGED = CM_BASE + 25;
inline constexpr Cardinal CM_ENTER = CM_BASE + 26;
inline constexpr Cardinal CM_EXIT = CM_BASE + 27;
inline constexpr Cardinal CM_DESIGNHITTEST = CM_BASE + 28;
inline constexpr Cardinal CM_ICONCHANGED = CM_BASE + 29;
inline constexpr Cardinal CM_WANTSPECIALKEY = CM_BASE + 30;
inline constexpr Cardinal CM_INVOKEHELP = CM_BASE + 31;
inline constexpr Cardinal CM_WINDOWHOOK = CM_BASE + 32;
inline constexpr Cardinal CM_RELEASE = CM_BASE + 33;
inline constexpr Cardinal CM_SHOWHINTCHANGED = CM_BASE + 34;
inline constexpr Cardinal CM_PARENTSHOWHINTCHANGED = CM_BASE + 35;
inline constexpr Cardinal CM_SYSCOLORCHANGE = CM_BASE + 36;
inline constexpr Cardinal CM_WININICHANGE = CM_BASE + 37;
inline constexpr Cardinal CM_FONTCHANGE = CM_BASE + 38;
inline constexpr Cardinal CM_TIMECHANGE = CM_BASE + 39;
inline constexpr Cardinal CM_TABSTOPCHANGED = CM_BASE + 40;
inline constexpr Cardinal CM_UIACTIVATE = CM_BASE + 41;
inline constexpr Cardinal CM_UIDEACTIVATE = CM_BASE + 42;
inline constexpr Cardinal CM_DOCWINDOWACTIVATE = CM_BASE + 43;
inline constexpr Cardinal CM_CONTROLLISTCHANGE = CM_BASE + 44;
inline constexpr Cardinal CM_GETDATALINK = CM_BASE + 45;
inline constexpr Cardinal CM_CHILDKEY = CM_BASE + 46;
inline constexpr Cardinal CM_DRAG = CM_BASE + 47;
inline constexpr Cardinal CM_HINTSHOW = CM_BASE + 48;
inline constexpr Cardinal CM_DIALOGHANDLE = CM_BASE + 49;
inline constexpr Cardinal CM_ISTOOLCONTROL = CM_BASE + 50;
inline constexpr Cardinal CM_RECREATEWND = CM_BASE + 51;
inline constexpr Cardinal CM_INVALIDATE = CM_BASE + 52;
inline constexpr Cardinal CM_SYSFONTCHANGED = CM_BASE + 53;
inline constexpr Cardinal CM_CONTROLCHANGE = CM_BASE + 54;
inline constexpr Cardinal CM_CHANGED = CM_BASE + 55;

// WM_SIZE kinds.
inline constexpr WPARAM SIZE_RESTORED = 0;
inline constexpr WPARAM SIZE_MINIMIZED = 1;
inline constexpr WPARAM SIZE_MAXIMIZED = 2;

// Buttons and modifier keys held, in the WParam of mouse messages.
inline constexpr WPARAM MK_LBUTTON = 0x0001;
inline constexpr WPARAM MK_RBUTTON = 0x0002;
inline constexpr WPARAM MK_SHIFT = 0x0004;
inline constexpr WPARAM MK_CONTROL = 0x0008;
inline constexpr WPARAM MK_MBUTTON = 0x0010;
inline constexpr WPARAM MK_XBUTTON1 = 0x0020;
inline constexpr WPARAM MK_XBUTTON2 = 0x0040;
// Windows have no Alt bit in mouse messages; the toolkit carries it here so that a synthetic
// message keeps the state the sender meant (the customary bits stay untouched).
inline constexpr WPARAM MK_ALT = 0x2000;

// One notch of the wheel, in the high word of WM_MOUSEWHEEL's WParam.
inline constexpr Integer WHEEL_DELTA = 120;

// Key data (LParam of key messages): repeat count in the low word, bit 29 = Alt held,
// bit 30 = key was down before, bit 31 = key is being released.
inline constexpr LPARAM KF_ALTDOWN_BIT = LPARAM(1) << 29;
inline constexpr LPARAM KF_REPEAT_BIT = LPARAM(1) << 30;
inline constexpr LPARAM KF_UP_BIT = LPARAM(1) << 31;

// Answers to WM_GETDLGCODE.
inline constexpr LRESULT DLGC_WANTARROWS = 0x0001;
inline constexpr LRESULT DLGC_WANTTAB = 0x0002;
inline constexpr LRESULT DLGC_WANTALLKEYS = 0x0004;
inline constexpr LRESULT DLGC_WANTMESSAGE = 0x0004;
inline constexpr LRESULT DLGC_HASSETSEL = 0x0008;
inline constexpr LRESULT DLGC_DEFPUSHBUTTON = 0x0010;
inline constexpr LRESULT DLGC_UNDEFPUSHBUTTON = 0x0020;
inline constexpr LRESULT DLGC_RADIOBUTTON = 0x0040;
inline constexpr LRESULT DLGC_WANTCHARS = 0x0080;
inline constexpr LRESULT DLGC_STATIC = 0x0100;
inline constexpr LRESULT DLGC_BUTTON = 0x2000;

// Hit-test codes carried by WM_SETCURSOR (low word of LParam).
inline constexpr Integer HTERROR = -2;
inline constexpr Integer HTTRANSPARENT = -1;
inline constexpr Integer HTNOWHERE = 0;
inline constexpr Integer HTCLIENT = 1;
inline constexpr Integer HTCAPTION = 2;
inline constexpr Integer HTHSCROLL = 6;
inline constexpr Integer HTVSCROLL = 7;
inline constexpr Integer HTBORDER = 18;

// Scroll-bar requests (low word of WM_HSCROLL / WM_VSCROLL's WParam; the high word carries the
// thumb position for SB_THUMBPOSITION and SB_THUMBTRACK).
inline constexpr Word SB_LINEUP = 0;
inline constexpr Word SB_LINELEFT = 0;
inline constexpr Word SB_LINEDOWN = 1;
inline constexpr Word SB_LINERIGHT = 1;
inline constexpr Word SB_PAGEUP = 2;
inline constexpr Word SB_PAGELEFT = 2;
inline constexpr Word SB_PAGEDOWN = 3;
inline constexpr Word SB_PAGERIGHT = 3;
inline constexpr Word SB_THUMBPOSITION = 4;
inline constexpr Word SB_THUMBTRACK = 5;
inline constexpr Word SB_TOP = 6;
inline constexpr Word SB_LEFT = 6;
inline constexpr Word SB_BOTTOM = 7;
inline constexpr Word SB_RIGHT = 7;
inline constexpr Word SB_ENDSCROLL = 8;

// Builds the record from its parts.
inline TMessage MakeMessage(Cardinal Msg, WPARAM WParam = 0, LPARAM LParam = 0) {
  TMessage m;
  m.Msg = Msg;
  m.WParam = WParam;
  m.LParam = LParam;
  return m;
}

}  // namespace tk
