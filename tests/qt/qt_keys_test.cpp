// The editor under real Qt key events in a window: typing, arrows with Shift, the Delete key
// (which types no character), a character outside the basic plane and an input-method commit.
#include <gtest/gtest.h>

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>

#include "editor/Vexapad.h"
#include "toolkit/Toolkit.h"
#include "toolkit/qt/QtBackend.h"
#include "toolkit/qt/QtWindows.h"
#include "qt/support/QtEditorFixture.h"

namespace vp {
namespace {

class QtKeys : public QtEditorFixture {
 protected:
  void SetUp() override {
    QtEditorFixture::SetUp();
    memo->SetFocus();
    ASSERT_EQ(GetFocus(), memo->getHandle());
  }
  void press(int Key, const QString& Text = QString(), Qt::KeyboardModifiers Mods = Qt::NoModifier) {
    QKeyEvent down(QEvent::KeyPress, Key, Mods, Text);
    QCoreApplication::sendEvent(widget, &down);
    QKeyEvent up(QEvent::KeyRelease, Key, Mods, Text);
    QCoreApplication::sendEvent(widget, &up);
  }

};

TEST_F(QtKeys, TypingArrowsAndDelete) {
  press(Qt::Key_A, "a");
  press(Qt::Key_B, "b");
  press(Qt::Key_C, "c");
  EXPECT_EQ(memo->getText(), u"abc");
  press(Qt::Key_Left);
  press(Qt::Key_Left);
  press(Qt::Key_X, "X", Qt::ShiftModifier);
  EXPECT_EQ(memo->getText(), u"aXbc");
  // The X keyboard's DEL character is no character of the key: nothing is typed.
  int typed = 0;
  memo->OnKeyPress = [&](TObject*, Char&) { ++typed; };
  press(Qt::Key_Delete, QString(QChar(0x7F)));
  EXPECT_EQ(typed, 0);
  memo->OnKeyPress = nullptr;
  EXPECT_EQ(memo->getText(), u"aXc");
  press(Qt::Key_Right, QString(), Qt::ShiftModifier);
  EXPECT_EQ(memo->getSelText(), u"c");
  press(Qt::Key_Return, "\r");
  EXPECT_EQ(memo->getText(), u"aX\r\n");
  press(Qt::Key_Backspace, "\b");
  EXPECT_EQ(memo->getText(), u"aX");
  press(Qt::Key_Home, QString(), Qt::ControlModifier);
  EXPECT_EQ(memo->getSelStart(), 0);
}

TEST_F(QtKeys, CharacterOutsideTheBasicPlaneAndInputMethodCommit) {
  memo->setText(u"ab");
  memo->SelectRange(1, 0);
  press(0, QString::fromUcs4(U"\U0001F600", 1));
  EXPECT_EQ(memo->getText(), u"a\U0001F600b");
  EXPECT_EQ(memo->getSelStart(), 3);
  press(Qt::Key_Left);  // over the pair as one character
  EXPECT_EQ(memo->getSelStart(), 1);
  QInputMethodEvent compose(QString::fromUtf8("\xe6\xbc\xa2"), {});
  QCoreApplication::sendEvent(widget, &compose);
  QInputMethodEvent commit;
  commit.setCommitString(QString::fromUtf8("\xe6\xbc\xa2\xe5\xad\x97"));
  QCoreApplication::sendEvent(widget, &commit);
  EXPECT_EQ(memo->getText(), u"a\u6F22\u5B57\U0001F600b");
  EXPECT_EQ(memo->getSelStart(), 3);
}

}  // namespace
}  // namespace vp
