// vexapad-edit: the editor application.
#include <QApplication>
#include <QFileInfo>

#include <cstdio>

#include "apps/editor/CommandLine.h"
#include "apps/editor/MainWindow.h"
#include "apps/editor/Screenshot.h"
#include "apps/editor/Trace.h"
#include "toolkit/qt/QtBackend.h"

// Exits with 2 for a bad command line or a trace that cannot be opened, 1 for a picture that
// fails, and otherwise 0 or the event loop's result.
int main(int argc, char** argv) {
  QStringList args;
  for (int i = 1; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
  vexedit::Options options;
  QString error;
  if (!vexedit::ParseCommandLine(args, options, error)) {
    std::fprintf(stderr, "vexapad-edit: %s\n%s", qUtf8Printable(error), qUtf8Printable(vexedit::Usage()));
    return 2;
  }
  if (options.help) {
    std::fputs(qUtf8Printable(vexedit::Usage()), stdout);
    return 0;
  }
  // A picture needs no display: without one, the window is drawn off screen.
  if (!options.screenshot.isEmpty() && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") &&
      qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
    qputenv("QT_QPA_PLATFORM", "offscreen");

  // Qt picks its platform while this is constructed, so the variable above has to be set before
  // it.
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("vexapad-edit"));
  QApplication::setOrganizationName(QStringLiteral("Vexapad"));
  tk::qt::InstallQtBackend();

  vexedit::TraceLog trace;
  if (!options.trace.isEmpty() && !trace.open(options.trace, error)) {
    std::fprintf(stderr, "vexapad-edit: cannot write the trace %s: %s\n", qUtf8Printable(options.trace),
                 qUtf8Printable(error));
    return 2;
  }
  int rc = 0;
  {
    // Declared after the application and the trace, the window is destroyed before both, on the
    // early return too; it keeps a plain pointer to the trace.
    vexedit::MainWindow window;
    // Passed even when no trace was asked for, since an unopened log drops its lines.
    window.setTrace(&trace);
    const bool picture = !options.screenshot.isEmpty();
    window.setInteractive(!picture);
    if (options.geometry.isValid()) window.resize(options.geometry);
    window.show();
    // Lets the window appear before a load, which holds the event loop.
    QApplication::processEvents();
    if (!options.file.isEmpty()) {
      // A name of a file still to be made starts it, as long as there is someone to type.
      if (!picture && !QFileInfo::exists(options.file))
        window.newFile(options.file);
      else if (!window.openFile(options.file) && picture)
        return 1;
    }
    // With a picture, a missing or unreadable file has already ended the program; with a user, the
    // window stays open and the loop runs.
    if (picture) {
      if (!vexedit::WriteScreenshot(window, options.screenshot, error)) {
        std::fprintf(stderr, "vexapad-edit: %s\n", qUtf8Printable(error));
        rc = 1;
      }
    } else {
      rc = QApplication::exec();
    }
  }
  return rc;
}
