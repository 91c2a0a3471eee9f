/*
 * Gathers the Qt services, which are created once and shared by all descriptions, into a TBackend
 * together with settings read from the desktop. Installing remembers the backend that was there
 * before, and uninstalling puts it back and forgets it, so the pair can be repeated.
 */
#include "toolkit/qt/QtBackend.h"

#include <QApplication>
#include <QScreen>
#include <QStyle>

#include <optional>

#include "toolkit/gui/Color.h"
#include "toolkit/gui/Launcher.h"
#include "toolkit/qt/QtGraphics.h"
#include "toolkit/qt/QtServices.h"
#include "toolkit/qt/QtWindows.h"
#include "toolkit/rtl/Clock.h"

namespace tk::qt {

namespace {

struct TQtServices {
  TQtWindowSystem Windows;
  TQtClipboard Clipboard;
  TQtMenus Menus;
  TQtDialogs Dialogs;
  TDesktopLauncher Launcher;
  TSystemClock Clock;
};

TQtServices& services() {
  // Lives as long as the program, like the QApplication the services talk to.
  static auto* s = new TQtServices;
  return *s;
}

TSystemSettings desktopSettings() {
  TSystemSettings s;
  s.WheelScrollLines = Cardinal(std::max(1, QApplication::wheelScrollLines()));
  s.DoubleClickTime = Cardinal(QApplication::doubleClickInterval());
  // Qt gives the time of a full on-and-off cycle, the toolkit wants half of it: 1000 ms becomes
  // 500. A negative value becomes 0.
  s.CaretBlinkTime = Cardinal(std::max(0, QApplication::cursorFlashTime() / 2));
  Integer extent = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  if (extent > 0) s.VScrollWidth = s.HScrollHeight = extent;
  // The distance counts to both sides of the point, so 10 gives a box 20 wide.
  s.DoubleClickWidth = s.DoubleClickHeight = 2 * std::max(2, QApplication::startDragDistance());
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    s.ScreenPixelsPerInch = Integer(screen->logicalDotsPerInch() + 0.5);
    s.ScreenWidth = screen->size().width();
    s.ScreenHeight = screen->size().height();
  }
  return s;
}

std::optional<TBackend>& replaced() {
  static std::optional<TBackend> r;
  return r;
}

}  // namespace

TBackend QtBackend() {
  TBackend b;
  b.Name = "qt";
  // Must come first: the services and desktopSettings below need the application.
  b.Graphics = &QtGraphics();  // makes the QApplication
  TQtServices& s = services();
  b.Windows = &s.Windows;
  b.Clipboard = &s.Clipboard;
  b.Menus = &s.Menus;
  b.Dialogs = &s.Dialogs;
  b.Launcher = &s.Launcher;
  b.Clock = &s.Clock;
  b.Settings = desktopSettings();
  return b;
}

void InstallQtBackend() {
  TBackend previous = InstallBackend(QtBackend());
  // Only the first install is remembered. A second one gets the Qt backend itself as previous, and
  // storing that would make uninstalling restore Qt.
  if (!replaced()) replaced() = previous;
  LoadDesktopColors();
}

void UninstallQtBackend() {
  if (!replaced()) return;
  InstallBackend(*replaced());
  replaced().reset();
  ResetSysColors();
}

}  // namespace tk::qt
