// Puts one of our windowed controls into a Qt application: the adapter is an ordinary QWidget
// for Qt's layouts, and the control fills it, keeps its size in step and gets its keys, mouse
// and focus as it would in a form of ours.
#pragma once

#include <QPointer>
#include <QWidget>

#include "toolkit/gui/Controls.h"

namespace tk::qt {

class TQtControlWidget : public QWidget {
  Q_OBJECT
 public:
  // The control is not owned; it gives its window back when the adapter goes.
  explicit TQtControlWidget(TWinControl* Control, QWidget* Parent = nullptr);
  ~TQtControlWidget() override;

  TWinControl* getControl() const;
  QSize sizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* Event) override;
  void showEvent(QShowEvent* Event) override;

 private:
  void place();

  TWinControl* fControl;
  TLifeToken fLife;
  HWND fHost = 0;
  QSize fHint;
};

}  // namespace tk::qt
