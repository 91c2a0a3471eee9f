// Installs the whole Qt backend: graphics, windows, clipboard, menus, dialogs, the desktop
// launcher, the user's settings and the wake-up of the main loop. Makes the QApplication when
// there is none (QT_QPA_PLATFORM chooses the platform).
#pragma once

namespace tk::qt {

void InstallQtBackend();
// Back to the headless services (the Qt application stays).
void UninstallQtBackend();

}  // namespace tk::qt
