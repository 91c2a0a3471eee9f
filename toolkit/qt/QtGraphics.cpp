/*
 * Connects the toolkit's graphics services to Qt: it hands out QImage-backed drawing devices, the
 * shared font engine and the screen's resolution, and copies the desktop palette into the system
 * colour table. QtGraphics and LoadDesktopColors both make sure an application object exists
 * before they touch Qt's GUI state, so either may be called first.
 */
#include "toolkit/qt/QtGraphics.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPalette>
#include <QScreen>

#include "toolkit/gui/Color.h"
#include "toolkit/qt/QtFontEngine.h"
#include "toolkit/qt/QtPainterDevice.h"

namespace tk::qt {

namespace {

void ensureApplication() {
  if (QCoreApplication::instance() != nullptr) return;
  // Widgets need a QApplication; a graphics-only program is served by it as well. It lives
  // as long as the process.
  static int argc = 1;
  // QApplication keeps using argc and argv after its constructor returns, so both have static
  // storage; locals would leave it with dangling references.
  static char name[] = "vexapad";
  static char* argv[] = {name, nullptr};
  new QApplication(argc, argv);
}

TColor fromQColor(const QColor& C) { return RGB(Byte(C.red()), Byte(C.green()), Byte(C.blue())); }

}  // namespace

void LoadDesktopColors() {
  ensureApplication();
  const QPalette pal = QGuiApplication::palette();
  // Copies one palette entry. Disabled text is a group of its own in Qt, not a role, which is why
  // the group is a parameter.
  auto set = [&](Integer Index, QPalette::ColorGroup G, QPalette::ColorRole R) {
    SetSysColor(Index, fromQColor(pal.color(G, R)));
  };
  using P = QPalette;
  set(COLOR_WINDOW, P::Active, P::Base);
  set(COLOR_WINDOWTEXT, P::Active, P::Text);
  set(COLOR_HIGHLIGHT, P::Active, P::Highlight);
  set(COLOR_HIGHLIGHTTEXT, P::Active, P::HighlightedText);
  set(COLOR_BTNFACE, P::Active, P::Button);
  set(COLOR_BTNTEXT, P::Active, P::ButtonText);
  set(COLOR_GRAYTEXT, P::Disabled, P::Text);
  set(COLOR_BTNSHADOW, P::Active, P::Mid);
  set(COLOR_BTNHIGHLIGHT, P::Active, P::Light);
  set(COLOR_3DLIGHT, P::Active, P::Midlight);
  set(COLOR_3DDKSHADOW, P::Active, P::Shadow);
  set(COLOR_INFOBK, P::Active, P::ToolTipBase);
  set(COLOR_INFOTEXT, P::Active, P::ToolTipText);
  set(COLOR_MENU, P::Active, P::Window);
  set(COLOR_MENUBAR, P::Active, P::Window);
  set(COLOR_MENUTEXT, P::Active, P::WindowText);
  set(COLOR_HOTLIGHT, P::Active, P::Link);
  set(COLOR_APPWORKSPACE, P::Active, P::Dark);
}

std::unique_ptr<TDrawingDevice> TQtGraphicsBackend::CreateBitmapDevice(Integer Width, Integer Height) {
  return std::make_unique<TQtPainterDevice>(Width, Height);
}

TFontEngine& TQtGraphicsBackend::ScreenFontEngine() { return QtFonts(); }

Integer TQtGraphicsBackend::ScreenPixelsPerInch() const {
  const QScreen* screen = QGuiApplication::primaryScreen();
  // Rounds to the nearest whole number, so 95.6 becomes 96, and never gives less than 1. Without a
  // screen the answer is 96.
  return screen != nullptr ? std::max(1, int(screen->logicalDotsPerInchY() + 0.5)) : 96;
}

TQtGraphicsBackend& QtGraphics() {
  ensureApplication();
  static TQtGraphicsBackend backend;
  return backend;
}

}  // namespace tk::qt
