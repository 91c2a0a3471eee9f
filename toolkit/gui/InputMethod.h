// The input method: where its composition window stands and which font it uses, per window.
// A program without an input method gets a null context, and every placement is then skipped.
// A composition arrives as WM_IME_STARTCOMPOSITION, the committed characters as WM_CHAR and
// WM_IME_ENDCOMPOSITION.
#pragma once

#include "toolkit/gui/GraphicsTypes.h"
#include "toolkit/gui/Messages.h"

namespace tk {

class TFont;

using HIMC = std::uint64_t;

inline constexpr Cardinal CFS_DEFAULT = 0x0000;
inline constexpr Cardinal CFS_RECT = 0x0001;
inline constexpr Cardinal CFS_POINT = 0x0002;
inline constexpr Cardinal CFS_FORCE_POSITION = 0x0020;

struct TCompositionForm {
  Cardinal dwStyle = CFS_DEFAULT;
  TPoint ptCurrentPos;
  TRect rcArea;
};

// A font's logical description, as the input method takes it.
struct TLogFont {
  Integer lfHeight = 0;  // pixels; negative = character height without internal leading
  Integer lfWidth = 0;
  Integer lfWeight = 400;
  Byte lfItalic = 0;
  Byte lfUnderline = 0;
  Byte lfStrikeOut = 0;
  Byte lfCharSet = 1;
  UnicodeString lfFaceName;
};

TLogFont LogFontOf(const TFont& Font);

bool InputMethodAvailable();
// Backends and tests switch the input method on and off.
void SetInputMethodAvailable(bool Available);

// 0 when there is no input method or no such window.
HIMC ImmGetContext(HWND Window);
bool ImmReleaseContext(HWND Window, HIMC Context);
bool ImmSetCompositionWindow(HIMC Context, const TCompositionForm& Form);
bool ImmSetCompositionFont(HIMC Context, const TLogFont& Font);

// Composition input, fed by the backends to the focus window.
void CompositionStartInput();
void CompositionCommitInput(const UnicodeString& Text);
void CompositionEndInput();

}  // namespace tk
