// The main window off screen, driven by Qt key events as a person would: open, type, undo,
// save with Ctrl+S; the title follows the modified flag; the screenshot shows highlighting.
#include <gtest/gtest.h>

#include <QApplication>
#include <QAction>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QMimeData>
#include <QProcess>
#include <QStatusBar>
#include <QTest>

#include "apps/editor/MainWindow.h"
#include "apps/editor/Screenshot.h"
#include "apps/editor/Trace.h"
#include "apps/support/AppFixture.h"
#include "editor/Vexapad.h"
#include "highlighters/CPPHilit.h"

namespace vexedit {
namespace {

// Shows a new window for each test with interaction switched off, so that no dialog waits for an
// answer. Tests that need the questions or dialogs switch it on themselves.
class MainWindowTest : public AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    window = std::make_unique<MainWindow>();
    window->setInteractive(false);
    window->resize(640, 400);
    window->show();
    // Key events and painting depend on a window that is really on screen. If it does not appear,
    // the failed assertion in SetUp keeps the test body from running.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  }
  void TearDown() override {
    window.reset();
    // Handles the events still queued after the window is gone, before the base fixture is taken
    // down.
    QApplication::processEvents();
    AppFixture::TearDown();
  }
  // The widget that takes the keys is the focus proxy, not the editor widget itself. QTest sends
  // an event straight to the widget it is given, so the tests must name this one.
  QWidget* text() const { return window->editorWidget()->focusProxy(); }
  // Formatting goes on while events are handled, so this polls for about a second, 100 times 10
  // ms. The assertion leaves only this function; the calling test carries on after a failure.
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
  // Set before the file is opened, so that the load becomes the first line of the trace.
  window->setTrace(&log);
  ASSERT_TRUE(window->openFile(path("t.cpp")));
  EXPECT_EQ(window->windowTitle(), "t.cpp[*] - vexapad-edit");
  EXPECT_FALSE(window->isWindowModified());
  EXPECT_EQ(window->language(), Language::Cpp);
  EXPECT_EQ(QApplication::focusWidget(), text());

  QTest::keyClick(text(), Qt::Key_End);
  QTest::keyClicks(text(), " x");
  QApplication::processEvents();  // the title and status follow once the keys are done
  EXPECT_TRUE(window->isWindowModified());
  EXPECT_EQ(window->editor()->getParsArray(0), u"int a; x");
  QStringList shown;
  for (const QLabel* l : window->statusBar()->findChildren<QLabel*>()) shown << l->text();
  for (const char* field : {"1:9", "3 paragraphs", "Modified", "UTF-8", "CRLF"})
    EXPECT_TRUE(shown.contains(field)) << field << " in " << shown.join('|').toStdString();
  QTest::keyClick(text(), Qt::Key_Return);
  QTest::keyClicks(text(), "y");
  // Typing in a row is one step.
  QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(window->editor()->getParsArray(0), u"int a;");
  EXPECT_EQ(window->editor()->getParagraphCount(), 3);
  // The caret is not moved first: the z lands behind "int a;" only because undo has put the caret
  // back there as well.
  QTest::keyClick(text(), Qt::Key_Return);
  QTest::keyClicks(text(), "z");
  QTest::keyClick(text(), Qt::Key_S, Qt::ControlModifier);
  EXPECT_FALSE(window->isWindowModified());
  EXPECT_EQ(readFile(path("t.cpp")), "int a;\r\nz\r\nint b;\r\n");
  // The trace must not be read before formatting is done, or its "formatted" line could still be
  // missing.
  waitFormatted();

  const QStringList lines = QString::fromUtf8(readFile(path("trace.log"))).split('\n', Qt::SkipEmptyParts);
  ASSERT_FALSE(lines.isEmpty());
  EXPECT_TRUE(lines.first().startsWith("loaded 3 ")) << lines.first().toStdString();
  EXPECT_TRUE(lines.contains("painted"));
  EXPECT_TRUE(lines.contains("formatted"));
  EXPECT_TRUE(lines.contains("saved " + path("t.cpp")));
  // Nine keys are sent in all, counting End, the undo and the save; the check asks for at least
  // six of them.
  EXPECT_GE(lines.filter(QRegularExpression("^key [0-9]+$")).size(), 6);
}

// Answers the question the window is about to ask with Button.
void answerQuestion(QMessageBox::StandardButton Button) {
  // Must be called before the action that asks. The dialog runs its own event loop and blocks that
  // action, so a click written after it would come too late; the zero timer fires inside that loop
  // instead.
  QTimer::singleShot(0, [Button] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr) << "no question was asked";
    box->button(Button)->click();
  });
}

TEST_F(MainWindowTest, UnsavedChangesAreAskedAbout) {
  writeFile(path("q.txt"), "old\n");
  ASSERT_TRUE(window->openFile(path("q.txt")));
  window->setInteractive(true);
  // The caret is at the start after a load, so the file later reads "new old".
  QTest::keyClicks(text(), "new ");
  QApplication::processEvents();
  ASSERT_TRUE(window->isWindowModified());

  answerQuestion(QMessageBox::Cancel);
  // Cancel has to stop the closing itself and also leave the file untouched.
  EXPECT_FALSE(window->close());
  EXPECT_TRUE(window->isVisible());
  // The keys go to the text again (no window manager gives it back here).
  for (int i = 0; i < 100 && QApplication::focusWidget() != text(); ++i) QTest::qWait(5);
  EXPECT_EQ(QApplication::focusWidget(), text());
  EXPECT_EQ(readFile(path("q.txt")), "old\n");

  answerQuestion(QMessageBox::Save);
  EXPECT_TRUE(window->close());
  EXPECT_EQ(readFile(path("q.txt")), "new old\n");

  // Closing only hid the window, since the fixture still owns it, so it can be shown again for the
  // third answer.
  window->show();
  QTest::keyClicks(text(), "x");
  answerQuestion(QMessageBox::Discard);
  window->findChild<QAction*>("fileNew")->trigger();
  EXPECT_EQ(window->editor()->getCharCount(), 0);
  EXPECT_EQ(window->windowTitle(), "Untitled[*] - vexapad-edit");
  EXPECT_EQ(readFile(path("q.txt")), "new old\n");
  // Nothing to ask about: no question.
  EXPECT_TRUE(window->close());
}

TEST_F(MainWindowTest, RecentFilesNewestFirstAndReopened) {
  window->setInteractive(true);
  writeFile(path("a.txt"), "first\n");
  writeFile(path("b.txt"), "second\n");
  ASSERT_TRUE(window->openFile(path("a.txt")));
  ASSERT_TRUE(window->openFile(path("b.txt")));
  // Opening a.txt a second time must move it to the top and not list it twice: a, b, a gives a, b.
  ASSERT_TRUE(window->openFile(path("a.txt")));
  QMenu* recent = nullptr;
  for (QMenu* m : window->findChildren<QMenu*>())
    if (m->title() == "Open &Recent") recent = m;
  ASSERT_NE(recent, nullptr);
  QStringList listed;
  for (QAction* a : recent->actions()) listed << a->text();
  EXPECT_EQ(listed, (QStringList{QFileInfo(path("a.txt")).absoluteFilePath(), QFileInfo(path("b.txt")).absoluteFilePath()}));
  recent->actions().at(1)->trigger();
  EXPECT_EQ(window->editor()->getParsArray(0), u"second");
  // A new window finds them too.
  MainWindow other;
  // This window has opened nothing, so its two entries can only come from a list kept outside the
  // first window.
  for (QMenu* m : other.findChildren<QMenu*>()) {
    if (m->title() == "Open &Recent") {
      EXPECT_EQ(m->actions().size(), 2);
    }
  }
}

TEST_F(MainWindowTest, AnotherEncodingAndLineBreakAreSavedWhenChosen) {
  writeFile(path("f.txt"), "a\nb\n");
  ASSERT_TRUE(window->openFile(path("f.txt")));
  // The text is the same, but the bytes to be written are not, so a new format alone counts as a
  // change.
  window->setFormat({Encoding::Utf16BE, LineBreak::CRLF});
  EXPECT_TRUE(window->isWindowModified());
  ASSERT_TRUE(window->save());
  // Two bytes for the mark and two for each of a, CR, LF, b, CR and LF make 14. The length is
  // given because the zero bytes would end the literal early.
  EXPECT_EQ(readFile(path("f.txt")), QByteArray("\xFE\xFF\0a\0\r\0\n\0b\0\r\0\n", 14));
  ASSERT_TRUE(window->openFile(path("f.txt")));
  EXPECT_EQ(window->format(), (TextFormat{Encoding::Utf16BE, LineBreak::CRLF}));
}

TEST_F(MainWindowTest, CtrlWithALetterTypesNothing) {
  window->editor()->setText(u"text");
  window->editor()->setModified(false);
  // In ASCII, Ctrl+H is the backspace and Ctrl+J the line feed, so a handler that took such a code
  // for typed input would change the text or its modified flag.
  for (Qt::Key k : {Qt::Key_P, Qt::Key_T, Qt::Key_B, Qt::Key_J, Qt::Key_U, Qt::Key_H, Qt::Key_K})
    QTest::keyClick(text(), k, Qt::ControlModifier);
  EXPECT_EQ(window->editor()->getText(), u"text");
  EXPECT_FALSE(window->editor()->getModified());
}

TEST_F(MainWindowTest, AFailedSaveKeepsTheTextModifiedAndSaysSo) {
  writeFile(path("file"), "x");
  window->editor()->setText(u"text");
  window->editor()->setModified(true);
  // "file" is a regular file and cannot hold t.txt. The window must not take over a name it failed
  // to save under, hence the unchanged title and the empty path. With interaction off, the message
  // goes to errors() instead of a dialog.
  EXPECT_FALSE(window->saveTo(path("file/t.txt")));
  EXPECT_EQ(window->errors().size(), 1);
  EXPECT_TRUE(window->isWindowModified());
  EXPECT_EQ(window->windowTitle(), "Untitled[*] - vexapad-edit");
  EXPECT_TRUE(window->filePath().isEmpty());
}

TEST_F(MainWindowTest, FindBothWaysWrapsRound) {
  window->editor()->setText(u"one two\r\ntwo Two\r\ntwofold");
  window->editor()->setSelStart(0);
  // Offsets count a break as two characters: the first "two" covers 4 to 7, the second 9 to 12.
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
  // Nothing lies before the first match, so the search goes round to the end, passes over
  // "twofold" and "Two" and stops at the second "two". Going backwards, the caret ends up in front
  // of the match, at 9 and not 12.
  EXPECT_EQ(window->editor()->getSelStart(), 9);
  EXPECT_FALSE(window->find(FindQuery{"three", true, false, false}));
}

TEST_F(MainWindowTest, FindBarAndGoToLineFromTheKeys) {
  window->setInteractive(true);
  window->editor()->setText(u"alpha\r\nbeta alpha\r\ngamma");
  window->editor()->setSelStart(0);
  QTest::keyClick(text(), Qt::Key_F, Qt::ControlModifier);
  ASSERT_TRUE(window->findBar()->isVisible());
  // Ctrl+F has moved the focus into the bar, so the focus widget is now its input field.
  QWidget* field = QApplication::focusWidget();
  ASSERT_NE(field, text());
  QTest::keyClicks(field, "alpha");
  QTest::keyClick(field, Qt::Key_Return);
  EXPECT_EQ(window->editor()->getSelText(), u"alpha");
  EXPECT_EQ(window->editor()->getSelPar(), 0);
  QTest::keyClick(field, Qt::Key_F3);
  EXPECT_EQ(window->editor()->getSelPar(), 1);
  QTest::keyClick(field, Qt::Key_Escape);
  EXPECT_FALSE(window->findBar()->isVisible());
  EXPECT_EQ(QApplication::focusWidget(), text());
  // The selection is still the "alpha" in the second paragraph; Shift+F3 searches backwards from
  // there, and works with the bar closed.
  QTest::keyClick(text(), Qt::Key_F3, Qt::ShiftModifier);
  EXPECT_EQ(window->editor()->getSelPar(), 0);

  // Queued before Ctrl+G is sent, because the key click does not return until the dialog is
  // closed.
  QTimer::singleShot(0, [] {
    auto* box = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr) << "no line was asked for";
    box->setIntValue(3);
    box->accept();
  });
  QTest::keyClick(text(), Qt::Key_G, Qt::ControlModifier);
  EXPECT_EQ(window->editor()->getSelPar(), 2);
  EXPECT_EQ(window->editor()->getSelLength(), 0);
  // Back once the window is active again.
  for (int i = 0; i < 100 && QApplication::focusWidget() != text(); ++i) QTest::qWait(5);
  EXPECT_EQ(QApplication::focusWidget(), text());
}

TEST_F(MainWindowTest, ScreenshotShowsHighlightedText) {
  writeFile(path("s.cpp"), "#include <x>\n// note\nint main() { return *this ? 1 : 0; }\n");
  ASSERT_TRUE(window->openFile(path("s.cpp")));
  // There is no waitFormatted before this, so the picture has to show the highlighting even when
  // it is taken right after the load.
  const QImage shot = RenderWindow(*window);
  ASSERT_FALSE(shot.isNull());
  // Limits the count to the editor, so that colours in the menu or status bar cannot make the test
  // pass.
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

// C++ keywords right after an operator: the highlighter's own delimiters missed them.
TEST_F(MainWindowTest, KeywordsNextToOperatorsAreHighlighted) {
  // One line: offsets in the text are the file's.
  const QByteArray source = "x = *this; if (!sizeof x) y = ~0;\n";
  writeFile(path("k.cpp"), source);
  ASSERT_TRUE(window->openFile(path("k.cpp")));
  vp::TVexapad& m = *window->editor();
  // Reads the look of a word at its first occurrence in the source. It waits for formatting each
  // time, since a look read too early would be that of plain text.
  auto look = [&](const char* Word) {
    waitFormatted();
    vp::TVexaNavigator nav(&m);
    nav.setPos(vp::Integer(source.indexOf(Word)) + 1);  // the look of the word's first letter
    const vp::DynInfoRec a = nav.getDynAttr();
    return std::make_tuple(a.DynStyle, a.Foregnd, a.Backgnd, a.KeyIndex[0]);
  };
  EXPECT_NE(look("this"), look("x"));
  EXPECT_NE(look("sizeof"), look("x"));
  EXPECT_NE(look("if"), look("x"));
  // The plain name y is the counter-check: it must look like x, or the differences above would
  // prove nothing about keywords.
  EXPECT_EQ(look("y"), look("x"));

  auto* h = dynamic_cast<vp::TCustomExtHighlighter*>(m.getHighlighter());
  ASSERT_NE(h, nullptr);
  // Goes back to the narrower set to show that the delimiters make the difference: "if" follows a
  // space and is still found, while "this" follows *, which is no delimiter in that set. The keys
  // are applied again and the whole text is formatted before the looks are compared.
  h->setDelimiters(vp::CPPDelimiters);
  h->ReApplyKeys();
  m.FormatNow(0, m.getParagraphCount() - 1, false, true);
  EXPECT_NE(look("if"), look("x"));
  EXPECT_EQ(look("this"), look("x"));
}

TEST_F(MainWindowTest, ADroppedFileIsOpened) {
  writeFile(path("dropped.sql"), "select 1;\n");
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(path("dropped.sql"))});
  const QPoint at = window->editorWidget()->mapTo(window.get(), QPoint(20, 20));
  // Qt offers a drop only to a widget that accepted the drag on entry, so the enter event comes
  // first and must be accepted.
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window.get(), &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window.get(), &drop);
  EXPECT_TRUE(drop.isAccepted());
  // Lets queued events run before the result is checked, so the window may open the file after the
  // drop handler has returned.
  QApplication::processEvents();
  EXPECT_EQ(window->filePath(), QFileInfo(path("dropped.sql")).absoluteFilePath());
  EXPECT_EQ(window->language(), Language::Sql);
  EXPECT_EQ(window->editor()->getParsArray(0), u"select 1;");
}

// The program itself: picks the off-screen platform without a display, writes the picture.
class ProgramTest : public AppFixture {
 protected:
  // Runs the program and returns its exit code and error output. Display variables and scale
  // factor of the surrounding session are removed first, so they cannot affect the result, and Env
  // is added after that. The settings folder is set last and always lies in the test's own
  // directory.
  std::pair<int, QString> run(const QStringList& Args, const QStringList& Env = {}) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "QT_SCALE_FACTOR"}) env.remove(name);
    // Splits at the first = only, so a value may itself contain that sign.
    for (const QString& e : Env) env.insert(e.section('=', 0, 0), e.section('=', 1));
    env.insert("XDG_CONFIG_HOME", path("config"));
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(VEXAPAD_EDIT_PROGRAM, Args);
    // The function returns a value, so a fatal assertion cannot be used here; after a timeout the
    // checks on the exit code still follow.
    EXPECT_TRUE(p.waitForFinished(20000));
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardError())};
  }
};

TEST_F(ProgramTest, WritesAScreenshotAndExits) {
  writeFile(path("p.cpp"), "int main() { return 0; }\n");
  auto [rc, err] = run({"--geometry", "320x200", "--screenshot", path("p.png"), path("p.cpp")});
  EXPECT_EQ(rc, 0) << err.toStdString();
  EXPECT_EQ(QImage(path("p.png")).size(), QSize(320, 200));
  // p.png is now a regular file, so nothing can be written below it.
  std::tie(rc, err) = run({"--screenshot", path("p.png/no.png"), path("p.cpp")});
  EXPECT_NE(rc, 0);
  EXPECT_TRUE(err.contains("cannot write")) << err.toStdString();
  std::tie(rc, err) = run({"--geometry", "big"});
  // A faulty command line gives exactly 2 together with the usage text.
  EXPECT_EQ(rc, 2);
  EXPECT_TRUE(err.contains("usage:")) << err.toStdString();
}

// At twice the pixels the text is drawn at the finer grid, not enlarged from the coarse one
// (which would leave every 2x2 block of the picture one colour).
TEST_F(ProgramTest, TextIsDrawnAtTheDevicePixelRatio) {
  writeFile(path("d.txt"), "Wavy lines of slanted text: ///\\\\ xyz WMW\nabcdefghijklmnopqrstuvwxyz\n");
  auto [rc, err] = run({"--geometry", "300x120", "--screenshot", path("d.png"), path("d.txt")}, {"QT_SCALE_FACTOR=2"});
  ASSERT_EQ(rc, 0) << err.toStdString();
  const QImage shot(path("d.png"));
  // 300x120 at a scale of 2.
  ASSERT_EQ(shot.size(), QSize(600, 240));
  // Inside the text, clear of the menu and status bars that Qt draws itself.
  int fine = 0;
  // Both loops start at even values and go in steps of two, so (x, y) is the top left pixel of one
  // 2x2 block. From an odd start a block would straddle its neighbours, and even an enlarged
  // picture would show differences. Of 30 rows of 285 blocks, 8550 in all, more than 300 must hold
  // more than one colour.
  for (int y = 44; y < 104; y += 2)
    for (int x = 10; x < 580; x += 2) {
      const QRgb c = shot.pixel(x, y);
      fine += shot.pixel(x + 1, y) != c || shot.pixel(x, y + 1) != c || shot.pixel(x + 1, y + 1) != c;
    }
  EXPECT_GT(fine, 300) << fine;
}

}  // namespace
}  // namespace vexedit
