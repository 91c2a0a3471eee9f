/*
 * Turns the editor window into a picture on disk. One function runs the event loop until the shown
 * text is formatted, then grabs the window; the other saves that image and hands any failure back
 * as text.
 */
#include "apps/editor/Screenshot.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QImageWriter>
#include <QPixmap>

#include "apps/editor/MainWindow.h"

namespace vexedit {

namespace {
constexpr int FormattingWaitMs = 5000;
}

QImage RenderWindow(MainWindow& Window) {
  // Running out of time is no failure: the window is then drawn as it stands.
  QDeadlineTimer deadline(FormattingWaitMs);
  while (!Window.shownFormatted() && !deadline.hasExpired())
    QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
  QApplication::processEvents();
  return Window.grab().toImage();
}

bool WriteScreenshot(MainWindow& Window, const QString& Path, QString& Error) {
  const QImage picture = RenderWindow(Window);
  if (picture.isNull()) {
    Error = QStringLiteral("the window could not be drawn");
    return false;
  }
  QImageWriter writer(Path);
  if (!writer.write(picture)) {
    Error = QStringLiteral("cannot write %1: %2").arg(Path, writer.errorString());
    return false;
  }
  return true;
}

}  // namespace vexedit
