// The toolkit's GUI interfaces: graphics (colours, fonts, canvases, bitmaps) and windowing
// (messages, controls, caret, scroll bars, clipboard, menus, input method, dialogs).
#pragma once

#include "toolkit/gui/Graphics.h"
#include "toolkit/gui/Windowing.h"
