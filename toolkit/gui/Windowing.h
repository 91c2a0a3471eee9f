// The toolkit's windowing: messages and key codes, controls and forms, the window system and
// its services (caret, scroll bars, cursors, clipboard, menus, input method, dialogs, the
// document launcher, system settings) and the application with its message loop.
#pragma once

#include "toolkit/gui/Messages.h"
#include "toolkit/gui/KeyCodes.h"
#include "toolkit/gui/ShiftState.h"
#include "toolkit/gui/SystemSettings.h"
#include "toolkit/gui/WindowSystem.h"
#include "toolkit/gui/Window.h"
#include "toolkit/gui/ViewDevice.h"
#include "toolkit/gui/ScrollBars.h"
#include "toolkit/gui/Caret.h"
#include "toolkit/gui/Cursors.h"
#include "toolkit/gui/Clipboard.h"
#include "toolkit/gui/Menus.h"
#include "toolkit/gui/InputMethod.h"
#include "toolkit/gui/Dialogs.h"
#include "toolkit/gui/Launcher.h"
#include "toolkit/gui/Controls.h"
#include "toolkit/gui/Forms.h"
#include "toolkit/gui/Application.h"
#include "toolkit/gui/Backend.h"
