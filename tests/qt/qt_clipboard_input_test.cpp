// The editor on the Qt backend: text and column blocks through the real QClipboard, and an
// input method composing in place at the caret.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QThread>

#include "editor/Vexapad.h"
#include "toolkit/Toolkit.h"
#include "toolkit/qt/QtBackend.h"
#include "toolkit/qt/QtWindows.h"
#include "qt/support/QtEditorFixture.h"

namespace vp {
namespace {

class QtClipboardInput : public QtEditorFixture {
 protected:
  void SetUp() override {
    QtEditorFixture::SetUp();
    memo->setText(u"abcdef\r\nghijkl\r\nmnopqr");
  }
};

TEST_F(QtClipboardInput, TextAndColumnBlocksGoThroughQClipboard) {
  memo->SelectBlock(1, 0, 3, 2);
  memo->CopyToClipboard();
  QClipboard* qc = QGuiApplication::clipboard();
  EXPECT_EQ(qc->text(), QString("bc\r\nhi\r\nno\r\n"));
  const QMimeData* data = qc->mimeData();
  ASSERT_NE(data, nullptr);
  bool marked = false;
  for (const QString& f : data->formats())
    if (f.contains("Borland IDE Block Type")) marked = data->data(f) == QByteArray(1, '\x02');
  EXPECT_TRUE(marked);

  TVexapad other(nullptr);
  // No formatting thread: one let go at the end could outlive the backend.
  other.setUpdateMode(umImmediate);
  other.setWordWrap(false);
  other.setOptions(other.getOptions() + vpoBlockSelection);
  other.setText(u"12345\r\n1");
  other.setSelStart(3);
  other.PasteFromClipboard();
  EXPECT_EQ(other.getText(), u"123bc45\r\n1  hi\r\n   no");

  // What another program puts there pastes as text, without the marker.
  qc->setText("from Qt");
  memo->setSelStart(0);
  memo->PasteFromClipboard();
  EXPECT_EQ(memo->getText().substr(0, 7), u"from Qt");
  other.setSelStart(0);
  other.PasteFromClipboard();
  EXPECT_EQ(other.getText().substr(0, 10), u"from Qt123");
}

TEST_F(QtClipboardInput, ACompositionShowsUnderlinedAtTheCaretUntilCommitted) {
  // The composition goes to the focus window; activation may take a few rounds of events.
  memo->SetFocus();
  for (int i = 0; i < 200 && !memo->getFocused(); ++i) {
    QThread::msleep(5);
    Application->ProcessMessages();
    memo->SetFocus();
  }
  ASSERT_TRUE(memo->getFocused());
  memo->SelectRange(10, 0);
  const QImage before = widget->grab().toImage();

  QInputMethodEvent compose(QString::fromUtf16(u"\u304b\u306a"), {});
  QCoreApplication::sendEvent(widget, &compose);
  EXPECT_TRUE(memo->getInComposition());
  EXPECT_EQ(widget->PreeditText(), QString::fromUtf16(u"\u304b\u306a"));
  const QRect r = widget->PreeditRect();
  const QRect caret = widget->inputMethodQuery(Qt::ImCursorRectangle).toRect();
  EXPECT_EQ(r.topLeft(), caret.topLeft());
  // The control placed the composition at its caret (the second line).
  EXPECT_GT(memo->getCaretY(), 0);
  EXPECT_GE(caret.y(), memo->getCaretY());
  EXPECT_LT(caret.y(), memo->getCaretY() + memo->getLineHeightRT());
  const QImage during = widget->grab().toImage();
  // More pixels than the caret alone would change: the glyphs and their underline.
  int changed = 0;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) changed += before.pixel(x, y) != during.pixel(x, y);
  EXPECT_GT(changed, 3 * memo->getLineHeightRT());

  QInputMethodEvent commit;
  commit.setCommitString(QString::fromUtf16(u"\u304b"));
  QCoreApplication::sendEvent(widget, &commit);
  EXPECT_TRUE(widget->PreeditText().isEmpty());
  EXPECT_FALSE(memo->getInComposition());
}

}  // namespace
}  // namespace vp
