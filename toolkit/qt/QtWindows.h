// The Qt window system: one QWidget per window. The widget shows the window's back buffer,
// its frame, its scroll bars (QScrollBar children) and the blinking caret, and turns Qt's
// events into the toolkit's input (keys into virtual-key codes and one WM_CHAR per UTF-16
// unit, mouse, wheel, focus, resize, the input method), so controls see the same messages as
// under the headless system.
#pragma once

#include <QPointer>
#include <QWidget>

#include "toolkit/gui/WindowSystem.h"

class QScrollBar;
class QTimer;

namespace tk::qt {

class TQtWindowWidget : public QWidget {
  Q_OBJECT
 public:
  TQtWindowWidget(HWND Handle, QWidget* Parent);
  HWND getHandle() const { return fHandle; }
  // Places the widget and its scroll bars as the model says.
  void syncGeometry();
  void syncScrollBars();
  void syncCaret();
  // The widget forgets its window (the window is gone).
  void Detach();

  QSize sizeHint() const override;
  QVariant inputMethodQuery(Qt::InputMethodQuery Query) const override;
  // The input method's text while it composes, shown underlined where the composition window
  // was placed; empty when nothing is being composed.
  const QString& PreeditText() const { return fPreedit; }
  // Where the composition is shown, in widget coordinates.
  QRect PreeditRect() const;

 protected:
  bool event(QEvent* Event) override;
  void paintEvent(QPaintEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseDoubleClickEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void wheelEvent(QWheelEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;
  void keyReleaseEvent(QKeyEvent* Event) override;
  void focusInEvent(QFocusEvent* Event) override;
  void focusOutEvent(QFocusEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;
  void moveEvent(QMoveEvent* Event) override;
  void leaveEvent(QEvent* Event) override;
  void closeEvent(QCloseEvent* Event) override;
  void inputMethodEvent(QInputMethodEvent* Event) override;
  // Tab belongs to the control (its dialog code decides), not to Qt's focus chain.
  bool focusNextPrevChild(bool Next) override;

 private:
  QPoint clientOffset() const;
  void mouse(QMouseEvent* Event, Cardinal Msg);
  void scrollAction(Integer Bar, int Action);
  void blink();

  HWND fHandle;
  bool fSyncing = false;
  bool fComposing = false;
  QString fPreedit;
  bool fCaretOn = true;
  QScrollBar* fVBar = nullptr;
  QScrollBar* fHBar = nullptr;
  QTimer* fBlink = nullptr;
};

class TQtWindowSystem : public IWindowSystem {
 public:
  const char* Name() const override { return "qt"; }
  std::unique_ptr<IWindowPeer> CreatePeer(TWindow& Window) override;
  void ProcessNativeEvents() override;
  void WaitForEvents(Cardinal Timeout) override;
  void Wake() override;
  bool RunModalLoop(TWindow& Window, const std::function<bool()>& Done, const std::function<void()>& Idle) override;
  void ShowHint(const UnicodeString& Text, TPoint ScreenPos) override;
};

// The widget that shows a window (nullptr when there is none).
TQtWindowWidget* WidgetOf(HWND Window);

// Virtual-key code of a Qt key (0 when it has none).
Word VirtualKeyOf(int QtKey);

}  // namespace tk::qt
