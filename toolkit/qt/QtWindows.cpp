/*
 * Gives each toolkit window a Qt widget and carries traffic both ways between them. State changes
 * go through the window's peer to the widget, which reads the current values back from the window
 * object; Qt's events go from the widget into the toolkit's input functions in client coordinates.
 * Widgets keep only a handle and look the window up on each use, because handlers can destroy it
 * at any moment. The window system part creates the peers and lets the toolkit's message queue and
 * modal loops run from Qt's event loop.
 */
#include "toolkit/qt/QtWindows.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QEventLoop>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QTimer>
#include <QToolTip>
#include <QWheelEvent>

#include <atomic>
#include <utility>

#include "toolkit/gui/Application.h"
#include "toolkit/gui/Caret.h"
#include "toolkit/gui/Controls.h"
#include "toolkit/gui/Cursors.h"
#include "toolkit/gui/InputMethod.h"
#include "toolkit/gui/KeyCodes.h"
#include "toolkit/gui/SystemSettings.h"
#include "toolkit/gui/Window.h"
#include "toolkit/qt/QtPainterDevice.h"
#include "toolkit/qt/QtStrings.h"

namespace tk::qt {

namespace {

// Key events leave B at its default, so their state holds modifiers only; mouse events pass the
// buttons that are down as well.
TShiftState shiftOf(Qt::KeyboardModifiers M, Qt::MouseButtons B = Qt::NoButton) {
  TShiftState s;
  if (M & Qt::ShiftModifier) s += ssShift;
  if (M & Qt::ControlModifier) s += ssCtrl;
  if (M & Qt::AltModifier) s += ssAlt;
  if (B & Qt::LeftButton) s += ssLeft;
  if (B & Qt::RightButton) s += ssRight;
  if (B & Qt::MiddleButton) s += ssMiddle;
  return s;
}

Qt::CursorShape shapeOf(TCursor Id) {
  switch (Id) {
    case crNone: return Qt::BlankCursor;
    case crCross: return Qt::CrossCursor;
    case crIBeam: return Qt::IBeamCursor;
    case crSizeNESW: return Qt::SizeBDiagCursor;
    case crSizeNS: return Qt::SizeVerCursor;
    case crSizeNWSE: return Qt::SizeFDiagCursor;
    case crSizeWE: return Qt::SizeHorCursor;
    case crUpArrow: return Qt::UpArrowCursor;
    case crHourGlass:
    case crSQLWait: return Qt::WaitCursor;
    case crDrag:
    case crMultiDrag: return Qt::DragMoveCursor;
    case crNoDrop:
    case crNo: return Qt::ForbiddenCursor;
    case crHSplit: return Qt::SplitHCursor;
    case crVSplit: return Qt::SplitVCursor;
    case crAppStart: return Qt::BusyCursor;
    case crHelp: return Qt::WhatsThisCursor;
    case crHandPoint: return Qt::PointingHandCursor;
    case crSizeAll: return Qt::SizeAllCursor;
    default: return Qt::ArrowCursor;
  }
}

// A handle with its own image is built pixel by pixel from row-major data: with a width of 32, the
// pixel at x 3, y 2 is entry 2 * 32 + 3 = 67. Other handles map to a standard Qt shape, and an id
// not in the table becomes the arrow.
QCursor cursorOf(HCURSOR Handle) {
  if (const TCursorImage* img = CursorImageOf(Handle)) {
    QImage image(img->Width, img->Height, QImage::Format_ARGB32);
    for (Integer y = 0; y < img->Height; ++y) {
      for (Integer x = 0; x < img->Width; ++x) {
        image.setPixel(x, y, img->Pixels[std::size_t(y) * std::size_t(img->Width) + std::size_t(x)]);
      }
    }
    return QCursor(QPixmap::fromImage(image), img->HotX, img->HotY);
  }
  return QCursor(shapeOf(StandardCursorOf(Handle)));
}

class TQtPeer : public IWindowPeer {
 public:
  explicit TQtPeer(TQtWindowWidget* W) : fWidget(W) {}
  ~TQtPeer() override {
    // Detaching comes first: hide() can deliver events at once, and with the handle already 0 they
    // no longer reach the window that is going away.
    if (fWidget) {
      fWidget->Detach();
      fWidget->hide();
      fWidget->deleteLater();  // it may be inside one of its own event handlers now
    }
  }
  void GeometryChanged() override { if (fWidget) fWidget->syncGeometry(); }
  // If Qt has already deleted the widget, handle 0 is looked up. That must find no window, because
  // the body then uses fWidget without a further test. The enabled, caption and cursor notices
  // rely on the same rule.
  void VisibleChanged() override {
    if (TWindow* w = FindWindowObject(fWidget ? fWidget->getHandle() : 0)) fWidget->setVisible(w->isVisible());
  }
  void EnabledChanged() override {
    if (TWindow* w = FindWindowObject(fWidget ? fWidget->getHandle() : 0)) fWidget->setEnabled(w->isEnabled());
  }
  void CaptionChanged() override {
    if (TWindow* w = FindWindowObject(fWidget ? fWidget->getHandle() : 0)) fWidget->setWindowTitle(ToQString(w->getCaption()));
  }
  void ScrollBarsChanged() override { if (fWidget) fWidget->syncScrollBars(); }
  void Present(const TRect& Area) override { if (fWidget) fWidget->update(); (void)Area; }
  void PaintRequested() override { if (fWidget) fWidget->update(); }
  void CursorChanged() override {
    if (TWindow* w = FindWindowObject(fWidget ? fWidget->getHandle() : 0)) fWidget->setCursor(cursorOf(w->getCursor()));
  }
  // Only gaining focus is passed on to Qt. The hasFocus() test here and the GetFocus() test in
  // focusInEvent stop the two focus systems from calling each other in a circle.
  void FocusChanged(bool Focused) override {
    if (fWidget && Focused && !fWidget->hasFocus()) fWidget->setFocus(Qt::OtherFocusReason);
  }
  void CaretChanged() override { if (fWidget) fWidget->syncCaret(); }
  void InputMethodChanged() override {
    if (fWidget && fWidget->hasFocus()) QGuiApplication::inputMethod()->update(Qt::ImCursorRectangle | Qt::ImFont);
  }
  void Destroying() override {}

 private:
  // A guarded pointer, because a Qt parent deletes its child widgets and may do so before this
  // peer is destroyed.
  QPointer<TQtWindowWidget> fWidget;
};

}  // namespace

// Returns 0 for a key without a virtual code, and keyPressEvent then sends its text alone. The
// shifted and unshifted characters of a punctuation key share one code, since Qt reports the
// character while a virtual key names the key: both ; and : give VK_OEM_1. The runs are mapped by
// offset, so F5 is VK_F1 + 4.
Word VirtualKeyOf(int K) {
  if (K >= Qt::Key_A && K <= Qt::Key_Z) return Word('A' + (K - Qt::Key_A));
  if (K >= Qt::Key_0 && K <= Qt::Key_9) return Word('0' + (K - Qt::Key_0));
  if (K >= Qt::Key_F1 && K <= Qt::Key_F24) return Word(VK_F1 + (K - Qt::Key_F1));
  switch (K) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab: case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Return: case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    case Qt::Key_Pause: return VK_PAUSE;
    case Qt::Key_CapsLock: return VK_CAPITAL;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Print: return VK_SNAPSHOT;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Help: return VK_HELP;
    case Qt::Key_Menu: return VK_APPS;
    case Qt::Key_NumLock: return VK_NUMLOCK;
    case Qt::Key_ScrollLock: return VK_SCROLL;
    case Qt::Key_Semicolon: case Qt::Key_Colon: return VK_OEM_1;
    case Qt::Key_Equal: case Qt::Key_Plus: return VK_OEM_PLUS;
    case Qt::Key_Comma: case Qt::Key_Less: return VK_OEM_COMMA;
    case Qt::Key_Minus: case Qt::Key_Underscore: return VK_OEM_MINUS;
    case Qt::Key_Period: case Qt::Key_Greater: return VK_OEM_PERIOD;
    case Qt::Key_Slash: case Qt::Key_Question: return VK_OEM_2;
    case Qt::Key_QuoteLeft: case Qt::Key_AsciiTilde: return VK_OEM_3;
    case Qt::Key_BracketLeft: case Qt::Key_BraceLeft: return VK_OEM_4;
    case Qt::Key_Backslash: case Qt::Key_Bar: return VK_OEM_5;
    case Qt::Key_BracketRight: case Qt::Key_BraceRight: return VK_OEM_6;
    case Qt::Key_Apostrophe: case Qt::Key_QuoteDbl: return VK_OEM_7;
    default: return 0;
  }
}

TQtWindowWidget::TQtWindowWidget(HWND Handle, QWidget* Parent) : QWidget(Parent), fHandle(Handle) {
  setAttribute(Qt::WA_InputMethodEnabled);
  // Qt no longer clears the widget before paintEvent, which avoids flicker but leaves the filling
  // of the area to that method.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::StrongFocus);
  // Without tracking, Qt reports moves only while a button is held, and the window would miss
  // plain hovering.
  setMouseTracking(true);
  fVBar = new QScrollBar(Qt::Vertical, this);
  fHBar = new QScrollBar(Qt::Horizontal, this);
  fVBar->hide();
  fHBar->hide();
  connect(fVBar, &QScrollBar::actionTriggered, this, [this](int a) { scrollAction(SB_VERT, a); });
  connect(fHBar, &QScrollBar::actionTriggered, this, [this](int a) { scrollAction(SB_HORZ, a); });
  // Releasing the thumb is a signal of its own and not a slider action, so -1 stands for it in
  // scrollAction.
  connect(fVBar, &QScrollBar::sliderReleased, this, [this] { scrollAction(SB_VERT, -1); });
  connect(fHBar, &QScrollBar::sliderReleased, this, [this] { scrollAction(SB_HORZ, -1); });
  fBlink = new QTimer(this);
  connect(fBlink, &QTimer::timeout, this, [this] { blink(); });
  syncGeometry();
  syncScrollBars();
  if (TWindow* w = FindWindowObject(fHandle)) {
    setWindowTitle(ToQString(w->getCaption()));
    setEnabled(w->isEnabled());
    setVisible(w->isVisible());
  }
}

// Cuts the widget off from its window while it waits for deletion. With handle 0, WidgetOf no
// longer finds it and the paint and input methods have no window to act on.
void TQtWindowWidget::Detach() {
  fHandle = 0;
  fBlink->stop();
}

// Distance from the widget's corner to the client area. Qt positions include the frame and toolkit
// positions do not, so input subtracts this and painting adds it.
QPoint TQtWindowWidget::clientOffset() const {
  TWindow* w = FindWindowObject(fHandle);
  Integer f = w != nullptr ? w->FrameWidth() : 0;
  return {f, f};
}

void TQtWindowWidget::syncGeometry() {
  TWindow* w = FindWindowObject(fHandle);
  if (w == nullptr) return;
  // setGeometry can call resizeEvent and moveEvent directly; the flag keeps them from writing the
  // same bounds back into the window.
  fSyncing = true;
  TRect b = w->getBounds();
  QPoint origin(b.Left, b.Top);
  // A child's bounds count from its parent's client area, but Qt places it from the parent
  // widget's corner. With a parent frame of 2, a child at Left 10 gets x 12.
  if (TWindow* p = w->getParent()) origin += QPoint(p->FrameWidth(), p->FrameWidth());
  setGeometry(origin.x(), origin.y(), int(b.Width()), int(b.Height()));
  fSyncing = false;
  syncScrollBars();
}

void TQtWindowWidget::syncScrollBars() {
  TWindow* w = FindWindowObject(fHandle);
  if (w == nullptr) return;
  TRect c = w->ClientRect();
  QPoint o = clientOffset();
  const TSystemSettings& s = SystemSettings();
  auto sync = [&](QScrollBar* bar, const TScrollBarState& st, QRect place) {
    // Setting the slider position can itself raise actionTriggered, which would come back through
    // scrollAction as if the user had dragged the thumb.
    QSignalBlocker block(bar);
    bar->setRange(st.Min, st.MaxPos());
    bar->setPageStep(int(st.Page));
    bar->setSliderPosition(st.Pos);
    bar->setEnabled(st.Enabled);
    bar->setGeometry(place);
    bar->setVisible(st.Visible);
  };
  // The bars lie just outside the client area. With a frame of 2 and a client width of 200, the
  // vertical bar starts at x 202.
  sync(fVBar, w->ScrollBar(SB_VERT), QRect(o.x() + int(c.Width()), o.y(), s.VScrollWidth, int(c.Height())));
  sync(fHBar, w->ScrollBar(SB_HORZ), QRect(o.x(), o.y() + int(c.Height()), int(c.Width()), s.HScrollHeight));
}

// Turns a Qt slider action into a scroll request for the window. The handle and a guarded pointer
// are taken beforehand, because the control's scroll handler may destroy the window and this
// widget with it.
void TQtWindowWidget::scrollAction(Integer Bar, int Action) {
  TWindow* w = FindWindowObject(fHandle);
  if (w == nullptr) return;
  QScrollBar* bar = Bar == SB_VERT ? fVBar : fHBar;
  Word request;
  switch (Action) {
    case QAbstractSlider::SliderSingleStepAdd: request = SB_LINEDOWN; break;
    case QAbstractSlider::SliderSingleStepSub: request = SB_LINEUP; break;
    case QAbstractSlider::SliderPageStepAdd: request = SB_PAGEDOWN; break;
    case QAbstractSlider::SliderPageStepSub: request = SB_PAGEUP; break;
    case QAbstractSlider::SliderToMinimum: request = SB_TOP; break;
    case QAbstractSlider::SliderToMaximum: request = SB_BOTTOM; break;
    case QAbstractSlider::SliderMove: request = SB_THUMBTRACK; break;
    case -1: request = SB_THUMBPOSITION; break;
    default: return;
  }
  HWND h = fHandle;
  QPointer<TQtWindowWidget> self(this);
  // While actionTriggered is being sent, Qt has moved sliderPosition() but not yet value(), so
  // only the former holds the requested place.
  ScrollBarInput(h, Bar, request, bar->sliderPosition());
  if (request == SB_THUMBPOSITION) ScrollBarInput(h, Bar, SB_ENDSCROLL);
  // The control decides where the thumb stands: show its position, not Qt's.
  if (self && (w = FindWindowObject(h)) != nullptr) bar->setSliderPosition(w->ScrollBar(Bar).Pos);
}

void TQtWindowWidget::syncCaret() {
  const TCaretState& c = CaretState();
  if (c.Visible() && c.Owner == fHandle) {
    // A caret that has just moved or appeared starts in its visible phase, so it does not vanish
    // while the user types. A blink time of 0 starts no timer.
    fCaretOn = true;
    Cardinal t = GetCaretBlinkTime();
    if (t > 0 && !fBlink->isActive()) fBlink->start(int(t));
  } else {
    fBlink->stop();
  }
  update();
}

void TQtWindowWidget::blink() {
  fCaretOn = !fCaretOn;
  update();
}

QSize TQtWindowWidget::sizeHint() const {
  TWindow* w = FindWindowObject(fHandle);
  if (w == nullptr) return QWidget::sizeHint();
  return QSize(int(w->getBounds().Width()), int(w->getBounds().Height()));
}

QVariant TQtWindowWidget::inputMethodQuery(Qt::InputMethodQuery Query) const {
  TWindow* w = FindWindowObject(fHandle);
  if (w == nullptr) return QWidget::inputMethodQuery(Query);
  const TCompositionState& c = w->Composition();
  QPoint o = clientOffset();
  switch (Query) {
    case Qt::ImCursorRectangle: {
      const TCaretState& caret = CaretState();
      // The place the control set for the composition wins, then the caret if this window owns it,
      // then the client origin. Without a caret of its own the height falls back to 16.
      TPoint p = c.HasPosition ? c.Position : (caret.Owner == fHandle ? caret.Pos : TPoint{});
      Integer h = caret.Owner == fHandle ? caret.Height : 16;
      return QRect(o.x() + p.X, o.y() + p.Y, 1, h);
    }
    case Qt::ImFont: {
      QFont font = QWidget::font();
      if (c.HasFont) {
        font.setFamily(ToQString(c.FontName));
        // The height may carry either sign, so -16 and 16 both give 16 pixels. Zero keeps the
        // widget's own size, as Qt accepts only positive pixel sizes.
        if (c.FontHeight != 0) font.setPixelSize(std::abs(c.FontHeight));
      }
      return font;
    }
    case Qt::ImEnabled: return InputMethodAvailable();
    default: return QWidget::inputMethodQuery(Query);
  }
}

bool TQtWindowWidget::event(QEvent* Event) {
  if (Event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(Event);
    TWinControl* c = FindControl(fHandle);
    if (c != nullptr) {
      QPoint o = clientOffset();
      // A control without a window of its own gets no tooltip event, so the one under the pointer
      // is looked up here; if there is none, the window's own control supplies the hint.
      TControl* at = c->ControlAtPos({help->pos().x() - o.x(), help->pos().y() - o.y()});
      TControl* src = at != nullptr ? at : c;
      UnicodeString hint = src->getHint();
      // Only the part before the bar is shown: "Save|Saves the file" gives "Save". With no bar,
      // find returns npos and substr keeps the whole text.
      hint = hint.substr(0, hint.find(u'|'));
      if (src->getShowHint() && !hint.empty()) QToolTip::showText(help->globalPos(), ToQString(hint), this);
      else QToolTip::hideText();
    }
    return true;
  }
  return QWidget::event(Event);
}

void TQtWindowWidget::paintEvent(QPaintEvent*) {
  HWND h = fHandle;
  // Update() runs the control's paint code, which may destroy this widget. The painter is
  // therefore opened only after the check below.
  QPointer<TQtWindowWidget> self(this);
  // What the window system still owes: paint it into the back buffer first.
  if (TWindow* w = FindWindowObject(h); w != nullptr && !w->getUpdateRegion().Empty()) w->Update();
  if (!self) return;
  TWindow* w = FindWindowObject(h);
  QPainter p(this);
  if (w == nullptr) {
    p.fillRect(rect(), palette().window());
    return;
  }
  QPoint o = clientOffset();
  Integer frame = w->FrameWidth();
  if (frame > 0) {
    p.setPen(palette().color(QPalette::Mid));
    // A one pixel pen draws one pixel beyond the rectangle's width and height, so both shrink by
    // 1: a widget 100 wide gets its right edge at x 99 and not outside at 100.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
  }
  auto* device = dynamic_cast<TQtPainterDevice*>(w->getBackBuffer());
  TRect c = w->ClientRect();
  if (device != nullptr && device->Image() != nullptr) {
    // The buffer holds device pixels: its client part is drawn at its logical size.
    p.drawImage(o, *device->Image(), device->DeviceRect(Rect(0, 0, Integer(c.Width()), Integer(c.Height()))));
  } else {
    // Without a Qt image behind the back buffer, a snapshot of the window is converted and drawn
    // instead.
    TRasterImage img = w->Snapshot();
    p.drawImage(o, ToQImage(img));
  }
  const TSystemSettings& s = SystemSettings();
  // When both bars show, the square where they meet belongs to neither bar nor to the client area,
  // so it is filled here.
  if (w->ScrollBar(SB_VERT).Visible && w->ScrollBar(SB_HORZ).Visible) {
    p.fillRect(QRect(o.x() + int(c.Width()), o.y() + int(c.Height()), s.VScrollWidth, s.HScrollHeight),
               palette().window());
  }
  const TCaretState& caret = CaretState();
  if (!fPreedit.isEmpty()) {
    // An input method composing in place: its text over the window until it is committed.
    const QRect r = PreeditRect();
    QFont font = inputMethodQuery(Qt::ImFont).value<QFont>();
    font.setUnderline(true);
    p.setFont(font);
    p.fillRect(r, palette().base());
    p.setPen(palette().text().color());
    p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, fPreedit);
    return;  // the caret stands behind the composition
  }
  if (caret.Visible() && caret.Owner == h && fCaretOn) {
    // Exclusive-or with white inverts what lies below, so the caret shows on light and dark alike:
    // 336699 becomes CC9966.
    p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    p.fillRect(QRect(o.x() + caret.Pos.X, o.y() + caret.Pos.Y, caret.Width, caret.Height), Qt::white);
  }
}

// Starts at the input method's cursor rectangle and is as wide as the text in the composition font
// plus one pixel. The height is never less than the caret's, so the fill covers the line there.
// Empty when nothing is being composed.
QRect TQtWindowWidget::PreeditRect() const {
  if (fPreedit.isEmpty()) return {};
  const QRect at = inputMethodQuery(Qt::ImCursorRectangle).toRect();
  const QFontMetrics metrics(inputMethodQuery(Qt::ImFont).value<QFont>());
  return QRect(at.x(), at.y(), metrics.horizontalAdvance(fPreedit) + 1, std::max(metrics.height(), at.height()));
}

void TQtWindowWidget::mouse(QMouseEvent* Event, Cardinal Msg) {
  QPoint pt = Event->position().toPoint() - clientOffset();
  MouseInput(fHandle, Msg, {pt.x(), pt.y()}, shiftOf(Event->modifiers(), Event->buttons()));
}

namespace {
Cardinal downOf(Qt::MouseButton B) {
  switch (B) {
    case Qt::LeftButton: return WM_LBUTTONDOWN;
    case Qt::RightButton: return WM_RBUTTONDOWN;
    case Qt::MiddleButton: return WM_MBUTTONDOWN;
    default: return 0;
  }
}
}  // namespace

void TQtWindowWidget::mousePressEvent(QMouseEvent* Event) {
  if (Cardinal m = downOf(Event->button())) mouse(Event, m);
}

// Double clicks are recognized by the window system itself (by its time and distance rules
// and the window's class style), so Qt's counts as another press.
void TQtWindowWidget::mouseDoubleClickEvent(QMouseEvent* Event) { mousePressEvent(Event); }

void TQtWindowWidget::mouseReleaseEvent(QMouseEvent* Event) {
  // Each button's up message is numbered one after its down message, so one table serves both.
  // Buttons outside the table give 0 and are dropped.
  if (Cardinal m = downOf(Event->button())) mouse(Event, m + 1);
}

void TQtWindowWidget::mouseMoveEvent(QMouseEvent* Event) { mouse(Event, WM_MOUSEMOVE); }

void TQtWindowWidget::wheelEvent(QWheelEvent* Event) {
  QPoint pt = Event->position().toPoint() - clientOffset();
  QPoint d = Event->angleDelta();
  // The wheel counts as horizontal only when there is no vertical movement; a diagonal step of
  // (40, 120) is sent as vertical 120.
  bool horizontal = d.y() == 0 && d.x() != 0;
  WheelInput(fHandle, horizontal ? d.x() : d.y(), {pt.x(), pt.y()}, shiftOf(Event->modifiers(), Event->buttons()),
             horizontal);
  Event->accept();
}

void TQtWindowWidget::keyPressEvent(QKeyEvent* Event) {
  Word vk = VirtualKeyOf(Event->key());
  TShiftState shift = shiftOf(Event->modifiers());
  QString text = Event->text();
  // Ctrl+letter types its control character, whatever the platform put in the text.
  if (shift.contains(ssCtrl) && !shift.contains(ssAlt) && vk >= 'A' && vk <= 'Z') text = QChar(char16_t(vk - 'A' + 1));
  // X keyboards give Delete the character DEL; the key types nothing, as on the other backends.
  if (vk == VK_DELETE) text.clear();
  UnicodeString units = FromQString(text);
  if (vk == 0 && units.empty()) {
    QWidget::keyPressEvent(Event);
    return;
  }
  // Text without a virtual key, such as an exclamation mark, goes in as characters only. Otherwise
  // key and text travel together in one call.
  if (vk == 0) {
    CharInput(units);
  } else {
    KeyInput(vk, true, units, shift, Event->isAutoRepeat());
  }
  Event->accept();
}

void TQtWindowWidget::keyReleaseEvent(QKeyEvent* Event) {
  Word vk = VirtualKeyOf(Event->key());
  // Auto-repeat may arrive as pairs of release and press. Dropping these releases means a held key
  // gives repeated downs and a single up at the end.
  if (vk == 0 || Event->isAutoRepeat()) return;
  KeyInput(vk, false, UnicodeString(), shiftOf(Event->modifiers()));
}

// Qt would otherwise use Tab and Backtab to move its own focus. Refusing lets them arrive in
// keyPressEvent like other keys.
bool TQtWindowWidget::focusNextPrevChild(bool) { return false; }

void TQtWindowWidget::focusInEvent(QFocusEvent*) {
  if (fHandle != 0 && GetFocus() != fHandle) SetFocus(fHandle);
}

void TQtWindowWidget::focusOutEvent(QFocusEvent* Event) {
  // When another application or a popup takes over, the toolkit's focus stays where it is, so that
  // it is still there on return.
  if (Event->reason() == Qt::ActiveWindowFocusReason || Event->reason() == Qt::PopupFocusReason) return;
  QWidget* now = QApplication::focusWidget();
  // If another toolkit widget has the focus, its focusInEvent moves the toolkit's focus itself. It
  // is cleared here only when Qt's focus went to a foreign widget or to none.
  if (qobject_cast<TQtWindowWidget*>(now) == nullptr && GetFocus() == fHandle) SetFocus(0);
}

void TQtWindowWidget::resizeEvent(QResizeEvent*) {
  if (fSyncing) return;
  TWindow* w = FindWindowObject(fHandle);
  if (w == nullptr) return;
  TRect b = w->getBounds();
  // Comparing sizes stops an echo: the window hears only of a size it does not have yet, such as
  // one set by the user or a Qt layout.
  if (b.Width() != width() || b.Height() != height()) {
    TRect nb = Bounds(b.Left, b.Top, width(), height());
    w->SetBounds(nb);
  }
  syncScrollBars();
}

void TQtWindowWidget::moveEvent(QMoveEvent*) {
  if (fSyncing) return;
  TWindow* w = FindWindowObject(fHandle);
  if (w == nullptr || w->getParent() != nullptr) return;
  TRect b = w->getBounds();
  // A window without a toolkit parent can still sit inside a Qt widget, as the adapter's host
  // does. Its x and y are then relative to that widget and must not become its bounds, hence
  // isWindow().
  if (isWindow() && (b.Left != x() || b.Top != y())) w->SetBounds(Bounds(x(), y(), int(b.Width()), int(b.Height())));
}

void TQtWindowWidget::leaveEvent(QEvent*) {
  // During a capture the mouse still belongs to the capturing window, even outside its area, so
  // leaving is not reported.
  if (GetMouseWindow() == fHandle && GetCapture() == 0) MouseLeftInput();
}

void TQtWindowWidget::closeEvent(QCloseEvent* Event) {
  // The window's control decides (a form may refuse); Qt does not close it by itself.
  Event->ignore();
  if (fHandle != 0) SendMessage(fHandle, WM_CLOSE);
}

// Keeps start, commit and end in balance. The first preedit text opens a composition and an empty
// preedit closes it, after any commit in the same event. Text committed with no composition open
// gets a start and end of its own. A commit that arrives with new preedit text leaves the
// composition open for that text.
void TQtWindowWidget::inputMethodEvent(QInputMethodEvent* Event) {
  QPointer<TQtWindowWidget> self(this);
  if (Event->preeditString() != fPreedit) {
    fPreedit = Event->preeditString();
    update();
  }
  if (!fComposing && !Event->preeditString().isEmpty()) {
    fComposing = true;
    CompositionStartInput();
  }
  QString commit = Event->commitString();
  if (!commit.isEmpty()) {
    if (!fComposing) CompositionStartInput();
    CompositionCommitInput(FromQString(commit));
    if (!self) return;
    if (!fComposing) CompositionEndInput();
    if (!self) return;
  }
  if (fComposing && Event->preeditString().isEmpty()) {
    fComposing = false;
    CompositionEndInput();
  }
  Event->accept();
}

// --- TQtWindowSystem -------------------------------------------------------------------------

std::unique_ptr<IWindowPeer> TQtWindowSystem::CreatePeer(TWindow& Window) {
  QWidget* parent = nullptr;
  // The parent's widget is found through its handle, so a parent window must have its peer before
  // its children do; otherwise the new widget has no Qt parent.
  if (TWindow* p = Window.getParent()) parent = WidgetOf(p->getHandle());
  auto* widget = new TQtWindowWidget(Window.getHandle(), parent);
  return std::make_unique<TQtPeer>(widget);
}

void TQtWindowSystem::ProcessNativeEvents() {
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void TQtWindowSystem::WaitForEvents(Cardinal Timeout) {
  QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance();
  if (d == nullptr) return;
  QTimer timer;
  // The largest value means no time limit, so no timer runs and only an event ends the wait. Other
  // values are capped at 2 to the power of 30 so that they stay positive as an int; the timer's
  // expiry is then the event that wakes the dispatcher.
  if (Timeout != 0xFFFFFFFFu) {
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [] {});
    timer.start(int(std::min<Cardinal>(Timeout, 1u << 30)));
  }
  d->processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents);
}

namespace {
std::atomic<bool> gPumpQueued{false};
// Main thread only: a pass of the pump is running, and one more was asked for meanwhile.
bool gPumping = false;
bool gPumpDeferred = false;
}  // namespace

void TQtWindowSystem::Wake() {
  // Posted messages and synchronized calls are served from Qt's loop too, so that a Qt
  // application that embeds our controls needs no loop of ours.
  QCoreApplication* app = QCoreApplication::instance();
  // Many wakes share one queued call: the exchange lets only the first through until that call
  // starts. The application is tested first, so that a wake without one does not leave the flag
  // set and block later wakes. The flag is atomic because other threads may post.
  if (app == nullptr || gPumpQueued.exchange(true)) return;
  QMetaObject::invokeMethod(app, [] {
    gPumpQueued = false;
    // The pass running now reaches here again through the Qt events it processes. Served
    // there, a thread that keeps posting (background formatting) would nest pass in pass
    // without end, and Qt's loop could not even quit until it stopped: the running pass
    // serves the queue, and Qt's loop asks again once that pass has returned.
    if (gPumping) {
      gPumpDeferred = true;
      return;
    }
    {
      // The destructor clears the flag even if a message handler throws; otherwise later passes
      // would take themselves for nested ones and serve nothing.
      struct TPass {
        TPass() { gPumping = true; }
        ~TPass() { gPumping = false; }
      } pass;
      Application->ProcessMessages();
    }
    // Clears the request and queues a fresh pass, which gives Qt's loop a turn in between.
    if (std::exchange(gPumpDeferred, false)) WindowSystem().Wake();
  }, Qt::QueuedConnection);
}

// Calls Idle and then Done every 10 milliseconds while Qt's loop handles events. Both also run
// once beforehand, because quit() has no effect on a loop that has not started, and a dialog that
// is already done must not wait for a tick. Done and Idle are captured by reference, which holds
// because the timer lives no longer than this call.
bool TQtWindowSystem::RunModalLoop(TWindow&, const std::function<bool()>& Done, const std::function<void()>& Idle) {
  QEventLoop loop;
  QTimer tick;
  QObject::connect(&tick, &QTimer::timeout, [&] {
    Idle();
    if (Done()) loop.quit();
  });
  tick.start(10);
  Idle();
  if (!Done()) loop.exec(QEventLoop::DialogExec);
  return Done();
}

void TQtWindowSystem::ShowHint(const UnicodeString& Text, TPoint ScreenPos) {
  if (Text.empty()) QToolTip::hideText();
  else QToolTip::showText(QPoint(ScreenPos.X, ScreenPos.Y), ToQString(Text));
}

// Searches all widgets of the application and returns null if none matches. The test for 0 matters
// because detached widgets awaiting deletion carry handle 0.
TQtWindowWidget* WidgetOf(HWND Window) {
  for (QWidget* w : QApplication::allWidgets()) {
    auto* ww = qobject_cast<TQtWindowWidget*>(w);
    if (ww != nullptr && ww->getHandle() == Window && Window != 0) return ww;
  }
  return nullptr;
}

}  // namespace tk::qt
