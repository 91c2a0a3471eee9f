#include "toolkit/qt/QtBackend.h"

#include <QApplication>
#include <QScreen>
#include <QStyle>

#include "toolkit/gui/Launcher.h"
#include "toolkit/gui/SystemSettings.h"
#include "toolkit/qt/QtGraphics.h"
#include "toolkit/qt/QtServices.h"
#include "toolkit/qt/QtWindows.h"
#include "toolkit/rtl/Thread.h"

namespace tk::qt {

namespace {
TQtWindowSystem& windowSystem() {
  static TQtWindowSystem s;
  return s;
}

void ensureApplication() {
  if (QCoreApplication::instance() != nullptr) return;
  static int argc = 1;
  static char name[] = "vexapad";
  static char* argv[] = {name, nullptr};
  new QApplication(argc, argv);  // lives as long as the program
}
}  // namespace

void InstallQtBackend() {
  ensureApplication();
  InstallQtGraphics();
  SetWindowSystem(&windowSystem());
  SetClipboardService(std::make_unique<TQtClipboard>());
  SetMenuService(std::make_unique<TQtMenus>());
  SetDialogService(std::make_unique<TQtDialogs>());
  SetLauncher(std::make_unique<TDesktopLauncher>());
  TSystemSettings s = SystemSettings();
  s.WheelScrollLines = Cardinal(std::max(1, QApplication::wheelScrollLines()));
  s.DoubleClickTime = Cardinal(QApplication::doubleClickInterval());
  s.CaretBlinkTime = Cardinal(std::max(0, QApplication::cursorFlashTime() / 2));
  Integer extent = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  if (extent > 0) s.VScrollWidth = s.HScrollHeight = extent;
  s.DoubleClickWidth = s.DoubleClickHeight = 2 * std::max(2, QApplication::startDragDistance());
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    s.ScreenPixelsPerInch = Integer(screen->logicalDotsPerInch() + 0.5);
    s.ScreenWidth = screen->size().width();
    s.ScreenHeight = screen->size().height();
  }
  SetSystemSettings(s);
  SetWakeMainThread([] { windowSystem().Wake(); });
}

void UninstallQtBackend() {
  SetWakeMainThread(nullptr);
  SetWindowSystem(nullptr);
  SetClipboardService(nullptr);
  SetMenuService(nullptr);
  SetDialogService(nullptr);
  SetLauncher(nullptr);
  SetGraphicsBackend(nullptr);
  SetSystemSettings(TSystemSettings());
}

}  // namespace tk::qt
