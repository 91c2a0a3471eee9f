// The main window off screen, driven by Qt key events as a person would: open, type, undo,
// save with Ctrl+S; the title follows the modified flag; the screenshot shows highlighting.
#include <gtest/gtest.h>

#include <QApplication>
#include <QProcess>
#include <QTest>

#include "apps/editor/MainWindow.h"
#include "apps/editor/Screenshot.h"
#include "apps/editor/Trace.h"
#include "apps/support/AppFixture.h"
#include "editor/Vexapad.h"

namespace vexedit {
namespace {

class MainWindowTest : public AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    window = std::make_unique<MainWindow>();
    window->setInteractive(false);
    window->resize(640, 400);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  }
  void TearDown() override {
    window.reset();
    QApplication::processEvents();
    AppFixture::TearDown();
  }
  QWidget* text() const { return window->editorWidget()->focusProxy(); }
  void waitFormatted() {
    for (int i = 0; i < 100 && !window->formatted(); ++i) QTest::qWait(10);
    ASSERT_TRUE(window->formatted());
  }

  std::unique_ptr<MainWindow> window;
};

TEST_F(MainWindowTest, OpenTypeUndoAndSaveWithTheKeys) {
  writeFile(path("t.cpp"), "int a;\r\nint b;\r\n");
  TraceLog log;
  QString error;
  ASSERT_TRUE(log.open(path("trace.log"), error));
  window->setTrace(&log);
  ASSERT_TRUE(window->openFile(path("t.cpp")));
  EXPECT_EQ(window->windowTitle(), "t.cpp[*] - vexapad-edit");
  EXPECT_FALSE(window->isWindowModified());
  EXPECT_EQ(window->language(), Language::Cpp);
  EXPECT_EQ(QApplication::focusWidget(), text());

  QTest::keyClick(text(), Qt::Key_End);
  QTest::keyClicks(text(), " x");
  EXPECT_TRUE(window->isWindowModified());
  EXPECT_EQ(window->editor()->getParsArray(0), u"int a; x");
  QTest::keyClick(text(), Qt::Key_Return);
  QTest::keyClicks(text(), "y");
  // Typing in a row is one step.
  QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(window->editor()->getParsArray(0), u"int a;");
  EXPECT_EQ(window->editor()->getParagraphCount(), 3);
  QTest::keyClick(text(), Qt::Key_Return);
  QTest::keyClicks(text(), "z");
  QTest::keyClick(text(), Qt::Key_S, Qt::ControlModifier);
  EXPECT_FALSE(window->isWindowModified());
  EXPECT_EQ(readFile(path("t.cpp")), "int a;\r\nz\r\nint b;\r\n");
  waitFormatted();

  const QStringList lines = QString::fromUtf8(readFile(path("trace.log"))).split('\n', Qt::SkipEmptyParts);
  ASSERT_FALSE(lines.isEmpty());
  EXPECT_TRUE(lines.first().startsWith("loaded 3 ")) << lines.first().toStdString();
  EXPECT_TRUE(lines.contains("painted"));
  EXPECT_TRUE(lines.contains("formatted"));
  EXPECT_TRUE(lines.contains("saved " + path("t.cpp")));
  EXPECT_GE(lines.filter(QRegularExpression("^key [0-9]+$")).size(), 6);
}

TEST_F(MainWindowTest, AFailedSaveKeepsTheTextModifiedAndSaysSo) {
  writeFile(path("file"), "x");
  window->editor()->setText(u"text");
  window->editor()->setModified(true);
  EXPECT_FALSE(window->saveTo(path("file/t.txt")));
  EXPECT_EQ(window->errors().size(), 1);
  EXPECT_TRUE(window->isWindowModified());
  EXPECT_EQ(window->windowTitle(), "Untitled[*] - vexapad-edit");
  EXPECT_TRUE(window->filePath().isEmpty());
}

TEST_F(MainWindowTest, FindBothWaysWrapsRound) {
  window->editor()->setText(u"one two\r\ntwo Two\r\ntwofold");
  window->editor()->setSelStart(0);
  FindQuery q{"two", true, true, true};
  ASSERT_TRUE(window->find(q));
  EXPECT_EQ(window->editor()->getSelStart(), 7);  // the caret after the match
  ASSERT_TRUE(window->find(q));
  EXPECT_EQ(window->editor()->getSelStart(), 12);
  // "Two" differs in case, "twofold" is no whole word: round to the first again.
  ASSERT_TRUE(window->find(q));
  EXPECT_EQ(window->editor()->getSelStart(), 7);
  q.forward = false;
  ASSERT_TRUE(window->find(q));
  EXPECT_EQ(window->editor()->getSelStart(), 9);
  EXPECT_FALSE(window->find(FindQuery{"three", true, false, false}));
}

TEST_F(MainWindowTest, ScreenshotShowsHighlightedText) {
  writeFile(path("s.cpp"), "#include <x>\n// note\nint main() { return *this ? 1 : 0; }\n");
  ASSERT_TRUE(window->openFile(path("s.cpp")));
  const QImage shot = RenderWindow(*window);
  ASSERT_FALSE(shot.isNull());
  const QRect area(window->editorWidget()->mapTo(window.get(), QPoint(0, 0)), window->editorWidget()->size());
  int coloured = 0;
  for (int y = area.top(); y < area.bottom(); ++y)
    for (int x = area.left(); x < area.right(); ++x) coloured += QColor(shot.pixel(x, y)).hsvSaturation() > 120;
  EXPECT_GT(coloured, 50);

  QString error;
  writeFile(path("plain"), "x");
  EXPECT_FALSE(WriteScreenshot(*window, path("plain/s.png"), error));
  EXPECT_FALSE(error.isEmpty());
}

// The program itself: picks the off-screen platform without a display, writes the picture.
TEST_F(MainWindowTest, ProgramWritesAScreenshotAndExits) {
  writeFile(path("p.cpp"), "int main() { return 0; }\n");
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) env.remove(name);
  auto run = [&](const QString& Picture) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(VEXAPAD_EDIT_PROGRAM, {"--geometry", "320x200", "--screenshot", Picture, path("p.cpp")});
    EXPECT_TRUE(p.waitForFinished(20000));
    return std::make_pair(p.exitCode(), QString::fromUtf8(p.readAllStandardError()));
  };
  auto [rc, err] = run(path("p.png"));
  EXPECT_EQ(rc, 0) << err.toStdString();
  const QImage png(path("p.png"));
  EXPECT_EQ(png.size(), QSize(320, 200));
  std::tie(rc, err) = run(path("p.png/no.png"));
  EXPECT_NE(rc, 0);
  EXPECT_TRUE(err.contains("cannot write")) << err.toStdString();
}

}  // namespace
}  // namespace vexedit
