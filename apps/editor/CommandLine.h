// vexapad-edit [--geometry WxH] [--screenshot FILE.png] [--trace FILE] [FILE]
#pragma once

#include <QSize>
#include <QString>
#include <QStringList>

namespace vexedit {

struct Options {
  QSize geometry;      // invalid: the window's own size
  QString screenshot;  // render, write this picture, exit
  QString trace;       // the event log
  QString file;        // opened at start
  bool help = false;
};

QString Usage();
// Arguments after the program's name; false with the reason for an unknown option, a missing
// or malformed value, or a second file.
bool ParseCommandLine(const QStringList& Args, Options& Out, QString& Error);

}  // namespace vexedit
