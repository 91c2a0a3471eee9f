/*
 * Reads the arguments left to right into a freshly reset Options and stops at the first one it
 * cannot accept. After a false return Out may be half filled and Error holds the reason. A help
 * option does not end the pass, so a bad argument after it still fails.
 */
#include "apps/editor/CommandLine.h"

#include <QRegularExpression>

namespace vexedit {

QString Usage() {
  return QStringLiteral(
      "usage: vexapad-edit [--geometry WxH] [--screenshot FILE.png] [--trace FILE] [FILE]\n"
      "  --geometry WxH        window size in pixels\n"
      "  --screenshot FILE.png render the window once FILE is shown, write the picture, exit\n"
      "  --trace FILE          append one line per load, paint, key, formatting step and save\n");
}

bool ParseCommandLine(const QStringList& Args, Options& Out, QString& Error) {
  Out = Options{};
  for (qsizetype i = 0; i < Args.size(); ++i) {
    const QString& a = Args[i];
    // Moves i onto the value it takes, so the loop does not read it again. The value may itself
    // begin with a dash: "--trace --help" names a trace file.
    auto value = [&](QString& Into) {
      if (i + 1 >= Args.size() || Args[i + 1].isEmpty()) {
        Error = QStringLiteral("%1 needs a value").arg(a);
        return false;
      }
      Into = Args[++i];
      return true;
    };
    if (a == "--help" || a == "-h") {
      Out.help = true;
    } else if (a == "--geometry") {
      QString g;
      if (!value(g)) return false;
      // At most five digits a side and no leading zero, so toInt cannot overflow: 800x600 passes,
      // 0x600 does not.
      static const QRegularExpression form(QStringLiteral("^([1-9][0-9]{0,4})x([1-9][0-9]{0,4})$"));
      const QRegularExpressionMatch m = form.match(g);
      if (!m.hasMatch()) {
        Error = QStringLiteral("--geometry wants WIDTHxHEIGHT, not '%1'").arg(g);
        return false;
      }
      Out.geometry = QSize(m.captured(1).toInt(), m.captured(2).toInt());
    } else if (a == "--screenshot") {
      if (!value(Out.screenshot)) return false;
    } else if (a == "--trace") {
      if (!value(Out.trace)) return false;
    } else if (a == "--") {
      if (i + 1 < Args.size()) {
        if (!Out.file.isEmpty() || i + 2 < Args.size()) {
          Error = QStringLiteral("one file at a time");
          return false;
        }
        Out.file = Args[i + 1];
      }
      break;
    } else if (a.startsWith('-') && a.size() > 1) {
      Error = QStringLiteral("unknown option %1").arg(a);
      return false;
    } else {
      // A lone "-" ends up here as a file name.
      if (!Out.file.isEmpty()) {
        Error = QStringLiteral("one file at a time");
        return false;
      }
      Out.file = a;
    }
  }
  return true;
}

}  // namespace vexedit
