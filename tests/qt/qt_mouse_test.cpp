// The editor under real Qt mouse and wheel events in a window: pressing, moving and releasing
// select, a double click selects a word, the wheel scrolls by the desktop's setting.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QWheelEvent>

#include <string>

#include "editor/Vexapad.h"
#include "toolkit/Toolkit.h"
#include "toolkit/qt/QtBackend.h"
#include "toolkit/qt/QtWindows.h"
#include "qt/support/QtEditorFixture.h"

namespace vp {
namespace {

class QtMouse : public QtEditorFixture {
 protected:
  void SetUp() override {
    QtEditorFixture::SetUp();
    UnicodeString text;
    for (int i = 0; i < 100; ++i) {
      const std::string n = std::to_string(i);
      text += UnicodeString(n.begin(), n.end()) + u" alpha beta gamma\r\n";
    }
    memo->setText(text);
    nav = new TVexaNavigator(memo);
  }
  // The middle of the character cell that starts at text position Pos.
  QPointF at(Integer Pos) {
    nav->setPos(Pos);
    const Integer lh = memo->getLineHeightRT();
    return QPointF(nav->getDisplayX() + 1, nav->getVisibleLineNumber() * lh - memo->getTopOrigin() + lh / 2);
  }
  void mouse(QEvent::Type Type, QPointF P, Qt::MouseButton Button, Qt::MouseButtons Buttons) {
    QMouseEvent e(Type, P, widget->mapToGlobal(P.toPoint()), Button, Buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &e);
  }

  TVexaNavigator* nav = nullptr;
};

TEST_F(QtMouse, PressMoveReleaseSelectsAndADoubleClickSelectsAWord) {
  // "0 alpha beta gamma": beta at 8..12.
  mouse(QEvent::MouseMove, at(8), Qt::NoButton, Qt::NoButton);
  mouse(QEvent::MouseButtonPress, at(8), Qt::LeftButton, Qt::LeftButton);
  mouse(QEvent::MouseMove, at(10), Qt::NoButton, Qt::LeftButton);
  mouse(QEvent::MouseMove, at(24), Qt::NoButton, Qt::LeftButton);  // into the next line
  mouse(QEvent::MouseButtonRelease, at(24), Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(memo->getSelStart(), 24);
  EXPECT_EQ(memo->getSelLength(), -16);
  EXPECT_FALSE(memo->getMouseIsDown());

  const QPointF word = at(2 + 20);  // "alpha" of the second line
  mouse(QEvent::MouseMove, word, Qt::NoButton, Qt::NoButton);
  mouse(QEvent::MouseButtonPress, word, Qt::LeftButton, Qt::LeftButton);
  mouse(QEvent::MouseButtonRelease, word, Qt::LeftButton, Qt::NoButton);
  mouse(QEvent::MouseButtonDblClick, word, Qt::LeftButton, Qt::LeftButton);
  mouse(QEvent::MouseButtonRelease, word, Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(memo->getSelText(), u"alpha");
}

TEST_F(QtMouse, TheWheelScrollsByTheDesktopSetting) {
  const Cardinal setting = SystemSettings().WheelScrollLines;
  ASSERT_NE(setting, WHEEL_PAGESCROLL);
  const QPointF p(50, 50);
  QWheelEvent down(p, widget->mapToGlobal(p.toPoint()), QPoint(), QPoint(0, -120), Qt::NoButton,
                   Qt::NoModifier, Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(widget, &down);
  EXPECT_EQ(memo->getFirstVisibleLine(), Integer(setting));
  QWheelEvent up(p, widget->mapToGlobal(p.toPoint()), QPoint(), QPoint(0, 120), Qt::NoButton,
                 Qt::NoModifier, Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(widget, &up);
  EXPECT_EQ(memo->getFirstVisibleLine(), 0);
}

}  // namespace
}  // namespace vp
