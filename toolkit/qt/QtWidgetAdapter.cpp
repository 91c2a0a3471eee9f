/*
 * Nests two windows inside a Qt widget: a bare host window whose own widget becomes a child here,
 * and the control parented to that host. The host must exist before the control's handle is made.
 * Afterwards place() sizes both together on resize and show, and the life token guards use of a
 * control that may be destroyed first.
 */
#include "toolkit/qt/QtWidgetAdapter.h"

#include "toolkit/qt/QtBackend.h"
#include "toolkit/qt/QtWindows.h"

namespace tk::qt {

TQtControlWidget::TQtControlWidget(TWinControl* Control, QWidget* Parent)
    : QWidget(Parent), fControl(Control), fLife(Control->LifeToken()) {
  fHint = QSize(std::max(1, Control->getWidth()), std::max(1, Control->getHeight()));
  // A window of ours for the adapter's area; the control becomes its child.
  TCreateParams host;
  host.Style = WS_VISIBLE | WS_CLIPCHILDREN;
  host.Width = width();
  host.Height = height();
  fHost = CreateWindowEx(host, nullptr);
  if (TQtWindowWidget* w = WidgetOf(fHost)) {
    w->setParent(this);
    w->setFocusPolicy(Qt::NoFocus);
    w->show();
  }
  Control->setParentWindow(fHost);
  Control->SetBounds(0, 0, width(), height());
  Control->HandleNeeded();
  if (TQtWindowWidget* c = WidgetOf(Control->getHandle())) setFocusProxy(c);
  setFocusPolicy(Qt::StrongFocus);
}

TQtControlWidget::~TQtControlWidget() {
  // The control drops its handle before the host is destroyed, so the host does not take the
  // control's window down with it.
  if (fLife.Alive()) {
    fControl->DestroyHandle();
    fControl->setParentWindow(0);
  }
  DestroyWindow(fHost);
}

TWinControl* TQtControlWidget::getControl() const { return fLife.Alive() ? fControl : nullptr; }

QSize TQtControlWidget::sizeHint() const { return fHint; }

void TQtControlWidget::place() {
  MoveWindow(fHost, 0, 0, width(), height());
  if (fLife.Alive()) fControl->SetBounds(0, 0, width(), height());
}

void TQtControlWidget::resizeEvent(QResizeEvent*) { place(); }

void TQtControlWidget::showEvent(QShowEvent*) { place(); }

}  // namespace tk::qt
