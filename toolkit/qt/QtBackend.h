// The whole Qt backend as one description: graphics, windows, clipboard, menus, dialogs, the
// desktop launcher, the system clock and the user's settings read from the desktop (its window
// system also wakes the main loop). Makes the QApplication when there is none (QT_QPA_PLATFORM
// chooses the platform).
#pragma once

#include "toolkit/gui/Backend.h"

namespace tk::qt {

// The description, built afresh (the settings are read when it is made).
TBackend QtBackend();
// Installs QtBackend() and loads the desktop palette into the system colours; a second install
// only refreshes them. Main thread, no window alive (toolkit/gui/Backend.h).
void InstallQtBackend();
// Puts back the description InstallQtBackend replaced and the default system colours (the Qt
// application stays). Nothing happens when the Qt backend is not installed.
void UninstallQtBackend();

}  // namespace tk::qt
