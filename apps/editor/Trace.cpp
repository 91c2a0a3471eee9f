/*
 * Provides a line log that stays silent until opened, and a probe that enters itself in the
 * control's message list. The probe pairs the notices before and after a message and passes the
 * results to its callbacks; it does not write to the log itself.
 */
#include "apps/editor/Trace.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include "editor/Vexapad.h"

namespace vexedit {

TraceLog::~TraceLog() {
  if (fFile != nullptr) std::fclose(fFile);
}

bool TraceLog::open(const QString& Path, QString& Error) {
  fFile = std::fopen(QFile::encodeName(Path).constData(), "a");
  if (fFile == nullptr) {
    Error = QString::fromLocal8Bit(std::strerror(errno));
    return false;
  }
  return true;
}

void TraceLog::write(const QString& Line) {
  if (fFile == nullptr) return;
  const QByteArray bytes = Line.toUtf8() + '\n';
  std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), fFile);
  std::fflush(fFile);
}

MessageProbe::MessageProbe(vp::TVexapad& Memo) : fMemo(Memo) { fMemo.getMsgList()->Add(this); }

MessageProbe::~MessageProbe() {
  // Leaving by a null entry keeps a walk of the list in step.
  vp::TList<vp::IvpsNotify>& list = *fMemo.getMsgList();
  const vp::Integer i = list.IndexOf(this);
  if (i >= 0) list.setItems(i, nullptr);
}

void MessageProbe::Notify(vp::TComponent*, vp::TvpEvents Events) {
  const vp::Cardinal msg = fMemo.WinMsg.Msg;
  const bool key = msg == vp::WM_KEYDOWN || msg == vp::WM_CHAR;
  if (Events.contains(vp::vpeMessage)) {
    if (key) fStarts.push_back(TraceClock::now());
  } else if (Events.contains(vp::vpeAfterMessage)) {
    // The innermost key message ends first, so the last start is its own: begun at 0 and 10, ended
    // at 30 and 50, they report 20 and then 50. An end without a start, as when the probe joins
    // midway, is skipped.
    if (key && !fStarts.empty()) {
      const auto took = TraceClock::now() - fStarts.back();
      fStarts.pop_back();
      if (onKey) onKey(std::chrono::duration_cast<std::chrono::microseconds>(took).count());
    } else if (msg == vp::WM_PAINT && onPaint) {
      onPaint();
    }
  }
}

}  // namespace vexedit
