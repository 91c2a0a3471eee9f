/*
 * Ties one text control to a window with menus, find bar, status panel, settings and files. The
 * menu, drop and close paths ask maybeSave before the text goes; fPath and fFormat hold where and
 * how the next save writes. The control reports back through callbacks: changes start a zero-delay
 * timer that refreshes title and status, and progress is read as loading, saving or formatting
 * according to fLoading and fSaving. After a load or a change of highlighter a watch polls until
 * formatting has caught up. maybeSave, saveAs, goToLine and reportError skip their dialogs when
 * fInteractive is false.
 */
#include "apps/editor/MainWindow.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontDialog>
#include <QInputDialog>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QSettings>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

#include <chrono>
#include <cstdio>

#include "apps/editor/StatusPanel.h"
#include "apps/editor/Trace.h"
#include "editor/Vexapad.h"
#include "toolkit/qt/QtWidgetAdapter.h"
#include "toolkit/qt/QtStrings.h"

namespace vexedit {

namespace {

constexpr int MaxRecent = 8;
constexpr int RightLineColumn = 80;

// Every use builds a QSettings of its own on the same names, so a value written by a menu action
// is seen by the next reader.
QSettings settings() { return QSettings(QStringLiteral("Vexapad"), QStringLiteral("vexapad-edit")); }

}  // namespace

// The control comes first, as the adapter, the probe and the menu actions all take a pointer or
// reference to it. createMenus precedes applySettings, which sets the actions it makes.
MainWindow::MainWindow(QWidget* Parent) : QMainWindow(Parent) {
  fMemo = std::make_unique<vp::TVexapad>();
  vp::TVexapad& m = *fMemo;
  m.SetBounds(0, 0, 640, 480);
  m.setStaticFormat(false);
  m.setWordWrap(false);
  m.setScrollTime(0);
  m.setScrollBars(vp::ssBoth);
  m.setUpdateMode(vp::umBackground);
  m.setOptions(m.getOptions() + vp::vpoAutoIndent);
  // Ctrl with a letter is a menu's: the control's own (style codes, page break, tab) are off.
  m.setEnableHotKeys(false);
  // Starting font only: applySettings below replaces family and size by the stored ones, if there
  // are any.
  m.getFont()->setName(tk::qt::FromQString(QFontDatabase::systemFont(QFontDatabase::FixedFont).family()));
  m.getFont()->setSize(10);

  auto* central = new QWidget(this);
  auto* column = new QVBoxLayout(central);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  fAdapter = new tk::qt::TQtControlWidget(fMemo.get(), central);
  fFindBar = new FindBar(central);
  fFindBar->hide();
  column->addWidget(fAdapter, 1);
  column->addWidget(fFindBar);
  setCentralWidget(central);
  fStatus = std::make_unique<StatusPanel>(statusBar());

  fProbe = std::make_unique<MessageProbe>(m);
  fProbe->onKey = [this](long long Us) { trace(QStringLiteral("key %1").arg(Us)); };
  fProbe->onPaint = [this] {
    // openFile sets the flag, so just the first paint after a load is traced.
    if (!fAwaitPaint) return;
    fAwaitPaint = false;
    trace(QStringLiteral("painted"));
  };
  // The title and status bar follow once the key or command that changed the text is done:
  // a burst of changes redraws them once, and a key's time is the control's own.
  fShowState = new QTimer(this);
  fShowState->setSingleShot(true);
  fShowState->setInterval(0);
  connect(fShowState, &QTimer::timeout, this, [this] {
    updateTitle();
    updateStatus();
    updatePosition();
  });
  m.OnChange = [this](vp::TObject*) {
    // While a file is read in this stays quiet; openFile refreshes title and status itself at the
    // end.
    if (!fLoading) fShowState->start();
  };
  m.OnSelMove = [this](vp::TObject*) {
    if (!fShowState->isActive()) fShowState->start();
  };
  m.OnProgress = [this](vp::TObject*) { onProgress(); };

  fFormatWatch = new QTimer(this);
  fFormatWatch->setInterval(100);
  connect(fFormatWatch, &QTimer::timeout, this, &MainWindow::checkFormatted);

  connect(fFindBar, &FindBar::findRequested, this, [this](const FindQuery& Q) {
    fLastQuery = Q;
    find(Q);
  });
  connect(fFindBar, &FindBar::closed, this, [this] { fAdapter->setFocus(); });

  createMenus();
  applySettings();
  setAcceptDrops(true);
  resize(800, 600);
  updateTitle();
  updateStatus();
  fAdapter->setFocus();
}

MainWindow::~MainWindow() {
  // The formatting thread ends here, not some time later: a thread let go when the window
  // goes may still wake the main loop while the program's statics are torn down.
  fMemo->Finalize();
  fMemo->setUpdateMode(vp::umOnNeed);
  // The callbacks capture this; cleared, they cannot run into the members destroyed below.
  fMemo->OnChange = nullptr;
  fMemo->OnSelMove = nullptr;
  fMemo->OnProgress = nullptr;
  fProbe.reset();
  // The adapter hands the control's window back before the control goes.
  delete fAdapter;
  fAdapter = nullptr;
  // The control holds a plain pointer to the highlighter, which fHighlighter still owns; it is
  // detached so that the control is destroyed without one.
  fMemo->setHighlighter(nullptr);
  fMemo.reset();
}

QWidget* MainWindow::editorWidget() const { return fAdapter; }

// --- Menus ---------------------------------------------------------------------------------

void MainWindow::createMenus() {
  QMenu* file = menuBar()->addMenu(tr("&File"));
  file->addAction(tr("&New"), QKeySequence::New, this, [this] {
        if (maybeSave()) newFile();
      })->setObjectName(QStringLiteral("fileNew"));
  file->addAction(tr("&Open..."), QKeySequence::Open, this, [this] {
    // Asked before the file dialog: a Cancel here leaves text and path as they are. Picking no
    // file afterwards does so too.
    if (!maybeSave()) return;
    const QString dir = fPath.isEmpty() ? QString() : QFileInfo(fPath).absolutePath();
    const QString path = QFileDialog::getOpenFileName(this, tr("Open"), dir);
    refocus();
    if (!path.isEmpty()) openFile(path);
  });
  fRecentMenu = file->addMenu(tr("Open &Recent"));
  file->addSeparator();
  file->addMenu(createFormatMenu());
  file->addSeparator();
  file->addAction(tr("&Save"), QKeySequence(Qt::CTRL | Qt::Key_S), this, [this] { save(); });
  file->addAction(tr("Save &As..."), QKeySequence::SaveAs, this, [this] { saveAs(); });
  file->addSeparator();
  file->addAction(tr("&Quit"), QKeySequence(Qt::CTRL | Qt::Key_Q), this, [this] { close(); });
  rebuildRecentMenu();

  QMenu* edit = menuBar()->addMenu(tr("&Edit"));
  vp::TVexapad* m = fMemo.get();
  fUndo = edit->addAction(tr("&Undo"), QKeySequence(Qt::CTRL | Qt::Key_Z), this, [m] { m->Undo(); });
  fRedo = edit->addAction(tr("&Redo"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), this, [m] { m->Redo(); });
  edit->addSeparator();
  fCut = edit->addAction(tr("Cu&t"), QKeySequence::Cut, this, [m] { m->CutToClipboard(); });
  fCopy = edit->addAction(tr("&Copy"), QKeySequence::Copy, this, [m] { m->CopyToClipboard(); });
  fPaste = edit->addAction(tr("&Paste"), QKeySequence::Paste, this, [m] { m->PasteFromClipboard(); });
  edit->addAction(tr("Select &All"), QKeySequence::SelectAll, this, [m] { m->SelectAll(); });
  edit->addSeparator();
  edit->addAction(tr("&Find..."), QKeySequence::Find, this, [this] {
    // A selection over several lines is no use to the one-line search field: the bar then opens
    // with its earlier text.
    const QString selected = fMemo->getSelLength() != 0 ? tk::qt::ToQString(fMemo->getSelText()) : QString();
    fFindBar->open(selected.contains('\n') || selected.contains('\r') ? QString() : selected);
  });
  edit->addAction(tr("Find &Next"), QKeySequence(Qt::Key_F3), this, [this] { findAgain(true); });
  edit->addAction(tr("Find Pre&vious"), QKeySequence(Qt::SHIFT | Qt::Key_F3), this, [this] { findAgain(false); });
  edit->addAction(tr("&Go to Line..."), QKeySequence(Qt::CTRL | Qt::Key_G), this, [this] { goToLine(); });
  // Greyed in the open menu where they would do nothing; enabled again when it closes, so
  // that their shortcuts need no bookkeeping of the control's state.
  connect(edit, &QMenu::aboutToShow, this, &MainWindow::updateEditActions);
  connect(edit, &QMenu::aboutToHide, this, [this] {
    for (QAction* a : {fUndo, fRedo, fCut, fCopy, fPaste}) a->setEnabled(true);
  });

  menuBar()->addMenu(createViewMenu());
  menuBar()->addMenu(createLanguageMenu());
}

QMenu* MainWindow::createViewMenu() {
  auto* view = new QMenu(tr("&View"), this);
  vp::TVexapad* m = fMemo.get();
  // On is the state after the click. setChecked does not emit triggered, so applySettings can tick
  // the action without writing the setting back.
  fWordWrap = view->addAction(tr("&Word Wrap"), this, [this, m](bool On) {
    m->setWordWrap(On);
    settings().setValue(QStringLiteral("view/wordWrap"), On);
  });
  fWordWrap->setCheckable(true);
  view->addAction(tr("&Font..."), this, [this] { chooseFont(); });
  fRightLine = view->addAction(tr("&Right Line"), this, [m](bool On) {
    m->setRightLinePos(On ? RightLineColumn : 0);
    settings().setValue(QStringLiteral("view/rightLine"), On);
  });
  fRightLine->setCheckable(true);
  fNonPrinting = view->addAction(tr("&Non-printing Characters"), this, [m](bool On) {
    m->setShowNonPrintChars(On ? vp::TvpNonPrintChars{vp::vpNPSpace, vp::vpNPTab, vp::vpNPReturn}
                               : vp::TvpNonPrintChars{});
    settings().setValue(QStringLiteral("view/nonPrinting"), On);
  });
  fNonPrinting->setCheckable(true);
  view->addSeparator();
  view->addAction(tr("&Collapse All"), this, [m] { m->CollapseAll(true, true, true); });
  view->addAction(tr("&Expand All"), this, [m] { m->ExpandAll(true, true, true); });
  return view;
}

namespace {
// One of the exclusive choices of Group, told apart by Data.
template <class Slot>
void addChoice(QMenu* Menu, QActionGroup* Group, const QString& Text, int Data, QObject* Context, Slot Chosen) {
  // The slot hangs on triggered, which setChecked does not emit: checkChoice can move the tick
  // without running the choice again.
  QAction* a = Menu->addAction(Text, Context, Chosen);
  a->setCheckable(true);
  a->setData(Data);
  Group->addAction(a);
}

void checkChoice(QActionGroup* Group, int Data) {
  for (QAction* a : Group->actions()) a->setChecked(a->data().toInt() == Data);
}
}  // namespace

QMenu* MainWindow::createFormatMenu() {
  auto* menu = new QMenu(tr("&Encoding and Line Breaks"), this);
  fEncodingGroup = new QActionGroup(this);
  for (Encoding e : {Encoding::Utf8, Encoding::Utf8Bom, Encoding::Utf16LE, Encoding::Utf16BE, Encoding::Latin1}) {
    addChoice(menu, fEncodingGroup, EncodingName(e), int(e), this, [this, e] {
      // Starts from the current format, so that only the encoding changes and the line break and
      // nul flag survive.
      TextFormat f = fFormat;
      f.encoding = e;
      setFormat(f);
    });
  }
  menu->addSeparator();
  fBreakGroup = new QActionGroup(this);
  for (LineBreak b : {LineBreak::CRLF, LineBreak::LF, LineBreak::CR}) {
    addChoice(menu, fBreakGroup, LineBreakName(b), int(b), this, [this, b] {
      TextFormat f = fFormat;
      f.lineBreak = b;
      setFormat(f);
    });
  }
  showFormat();
  return menu;
}

void MainWindow::setFormat(const TextFormat& Format) {
  // Choosing the ticked entry again must not mark the text as modified.
  if (Format == fFormat) return;
  fFormat = Format;
  // The text itself is the same, but the file would now be written differently, so it counts as
  // unsaved.
  fMemo->setModified(true);
  updateTitle();
  updateStatus();
}

void MainWindow::showFormat() {
  if (fEncodingGroup == nullptr || fBreakGroup == nullptr) return;  // the menus are still to come
  checkChoice(fEncodingGroup, int(fFormat.encoding));
  checkChoice(fBreakGroup, int(fFormat.lineBreak));
}

QMenu* MainWindow::createLanguageMenu() {
  auto* menu = new QMenu(tr("&Highlighting"), this);
  fLanguageGroup = new QActionGroup(this);
  for (Language l : {Language::None, Language::Cpp, Language::Pascal, Language::Sql, Language::Email})
    addChoice(menu, fLanguageGroup, LanguageName(l), int(l), this, [this, l] { setLanguage(l); });
  checkChoice(fLanguageGroup, int(fLanguage));
  return menu;
}

void MainWindow::applySettings() {
  QSettings s = settings();
  const bool wrap = s.value(QStringLiteral("view/wordWrap"), false).toBool();
  fWordWrap->setChecked(wrap);
  fMemo->setWordWrap(wrap);
  const bool right = s.value(QStringLiteral("view/rightLine"), false).toBool();
  fRightLine->setChecked(right);
  fMemo->setRightLinePos(right ? RightLineColumn : 0);
  const bool nonPrinting = s.value(QStringLiteral("view/nonPrinting"), false).toBool();
  // trigger, unlike setChecked, runs the action's slot, which hands the character set to the
  // control; the action starts unchecked, so this turns it on.
  if (nonPrinting) fNonPrinting->trigger();
  const QString family = s.value(QStringLiteral("view/fontFamily")).toString();
  const int size = s.value(QStringLiteral("view/fontSize"), 0).toInt();
  if (!family.isEmpty()) fMemo->getFont()->setName(tk::qt::FromQString(family));
  // 0 stands for no stored size, and chooseFont can store -1; both keep the default.
  if (size > 0) fMemo->getFont()->setSize(size);
}

void MainWindow::updateEditActions() {
  vp::TVexapad& m = *fMemo;
  fUndo->setEnabled(m.CanUndo());
  fRedo->setEnabled(m.CanRedo());
  fCut->setEnabled(m.CanCut());
  fCopy->setEnabled(m.CanCopy());
  fPaste->setEnabled(m.CanPaste());
}

// --- Files ---------------------------------------------------------------------------------

bool MainWindow::openFile(const QString& Path) {
  const auto started = TraceClock::now();
  // While this is set, progress counts as loading, OnChange schedules nothing and setLanguage does
  // not start the formatting watch.
  fLoading = true;
  fLoadBytes = QFileInfo(Path).size();
  fLoadPercent = 0;
  if (fLoadBytes > 0) fStatus->showProgress(tr("Loading"), 0);
  // The new text is highlighted while it is read in; the old one goes first, so that the
  // change of highlighter does not work through it.
  const Language language = LanguageForPath(Path);
  const LoadResult r = LoadDocument(*fMemo, Path, [&] {
    // With the same language the highlighter stays and LoadDocument alone replaces the text. This
    // function is not called for an unreadable file, so neither text nor language changes then.
    if (language == fLanguage) return;
    fMemo->Clear();
    setLanguage(language);
  });
  fLoading = false;
  fStatus->hideProgress();
  if (!r.ok) {
    reportError(tr("Open"), tr("Cannot open %1:\n%2").arg(QDir::toNativeSeparators(Path), r.error));
    // If the old text is still there, it keeps its path and format; if it went, the window is back
    // to an untitled one.
    if (r.cleared) {
      fPath.clear();
      fFormat = TextFormat{};
    }
    updateTitle();
    updateStatus();
    return false;
  }
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(TraceClock::now() - started).count();
  // Absolute, so that recent entries and later saves do not depend on the working directory.
  fPath = QFileInfo(Path).absoluteFilePath();
  fFormat = r.format;
  fAwaitPaint = true;
  trace(QStringLiteral("loaded %1 %2").arg(fMemo->getParagraphCount()).arg(ms));
  if (r.format.nul) fStatus->message(tr("The file holds NUL characters: they are shown as \u2400."));
  addRecent(fPath);
  updateTitle();
  updateStatus();
  updatePosition();
  // setLanguage left the watch alone during the load, so it begins here, whether or not the
  // language changed.
  startFormattingWatch();
  return true;
}

// Path may name a file that does not exist yet: nothing is read, but the next save goes there and
// its extension picks the highlighting. An empty Path gives an untitled text without highlighting.
void MainWindow::newFile(const QString& Path) {
  fMemo->Clear();
  fMemo->setModified(false);
  fPath = Path.isEmpty() ? QString() : QFileInfo(Path).absoluteFilePath();
  fFormat = TextFormat{};
  setLanguage(LanguageForPath(Path));
  updateTitle();
  updateStatus();
  updatePosition();
}

bool MainWindow::save() {
  if (fPath.isEmpty()) return saveAs();
  return saveTo(fPath);
}

bool MainWindow::saveAs() {
  if (!fInteractive) return false;
  const QString path = QFileDialog::getSaveFileName(this, tr("Save As"), fPath);
  refocus();
  if (path.isEmpty()) return false;
  if (!saveTo(path)) return false;
  // The language follows the new extension only after a successful save; a failure leaves path and
  // highlighting alone.
  setLanguage(LanguageForPath(path));
  return true;
}

bool MainWindow::saveTo(const QString& Path) {
  // Routes the progress reports made during SaveDocument to the "Saving" bar.
  fSaving = true;
  const SaveResult r = SaveDocument(*fMemo, Path, fFormat);
  fSaving = false;
  fStatus->hideProgress();
  // The save has taken over the progress bar. -1 matches no percentage, so the next checkFormatted
  // reports again even if its percentage is the same as before.
  if (fFormatting) fLastPercent = -1;
  if (!r.ok) {
    trace(QStringLiteral("save-failed %1").arg(Path));
    updateTitle();
    reportError(tr("Save"), tr("Cannot save %1:\n%2\n\nThe file on disk is unchanged.")
                                .arg(QDir::toNativeSeparators(Path), r.error));
    return false;
  }
  if (r.format.encoding != fFormat.encoding)
    fStatus->message(tr("Saved as %1: %2 cannot hold every character of the text.")
                         .arg(EncodingName(r.format.encoding), EncodingName(fFormat.encoding)));
  // After a fallback from Latin-1 this is now UTF-8, so menu and status show it and the next save
  // does not warn again.
  fFormat = r.format;
  fPath = QFileInfo(Path).absoluteFilePath();
  trace(QStringLiteral("saved %1").arg(Path));
  addRecent(fPath);
  updateTitle();
  updateStatus();
  return true;
}

bool MainWindow::maybeSave() {
  // True tells the caller it may drop the text. With fInteractive off that is the answer without a
  // question, even for a modified text.
  if (!fMemo->getModified() || !fInteractive) return true;
  const QString name = fPath.isEmpty() ? tr("Untitled") : QFileInfo(fPath).fileName();
  const auto answer = QMessageBox::warning(this, tr("vexapad-edit"),
                                           tr("%1 has unsaved changes. Save them?").arg(name),
                                           QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
                                           QMessageBox::Save);
  refocus();
  // A failed or cancelled save returns false, so the caller stops and the text stays.
  if (answer == QMessageBox::Save) return save();
  return answer == QMessageBox::Discard;
}

void MainWindow::reportError(const QString& Title, const QString& Text) {
  fErrors << Text;
  if (!fInteractive) {
    std::fprintf(stderr, "vexapad-edit: %s\n", qUtf8Printable(Text));
    return;
  }
  QMessageBox::warning(this, Title, Text);
  refocus();
}

void MainWindow::addRecent(const QString& Path) {
  if (!fInteractive) return;
  QSettings s = settings();
  QStringList recent = s.value(QStringLiteral("recentFiles")).toStringList();
  // Reopening a file moves it to the top rather than listing it twice. This compares strings, so
  // callers pass the absolute fPath.
  recent.removeAll(Path);
  recent.prepend(Path);
  while (recent.size() > MaxRecent) recent.removeLast();
  s.setValue(QStringLiteral("recentFiles"), recent);
  rebuildRecentMenu();
}

void MainWindow::rebuildRecentMenu() {
  fRecentMenu->clear();
  const QStringList recent = settings().value(QStringLiteral("recentFiles")).toStringList();
  for (const QString& path : recent) {
    fRecentMenu->addAction(QDir::toNativeSeparators(path), this, [this, path] {
      if (maybeSave()) openFile(path);
    });
  }
  fRecentMenu->setEnabled(!recent.isEmpty());
}

void MainWindow::setLanguage(Language L) {
  // A new highlighter works through the whole text again.
  if (L == fLanguage) return;
  // The old highlighter leaves the control before it goes.
  std::unique_ptr<vp::TVexaHighlighter> next = MakeHighlighter(L);
  fMemo->setDelimiters(DelimitersFor(L));
  fMemo->setHighlighter(next.get());
  fHighlighter = std::move(next);
  fLanguage = L;
  checkChoice(fLanguageGroup, int(L));
  if (!fLoading) startFormattingWatch();
}

// --- Search and moving ---------------------------------------------------------------------

bool MainWindow::find(const FindQuery& Q) {
  if (Q.text.isEmpty()) return false;
  const vp::UnicodeString text = tk::qt::FromQString(Q.text);
  vp::TVexapad& m = *fMemo;
  // From the end of the selection the way the search goes, so a match is not found again.
  if (m.getSelLength() != 0) {
    // The ends are ordered by min and max, so a negative length works too: start 10 with length -4
    // spans 6 to 10, and a forward search goes on from 10, a backward one from 6.
    const vp::Integer a = m.getSelStart(), b = a + m.getSelLength();
    m.setSelStart(Q.forward ? std::max(a, b) : std::min(a, b));
  }
  bool found = m.FindTxt(text, Q.forward, Q.matchCase, Q.wholeWord, false);
  if (!found) {
    // The first try stops at the end of the text in its direction; this one, with the last
    // argument true, starts over from the other end.
    found = m.FindTxt(text, Q.forward, Q.matchCase, Q.wholeWord, true);
    if (found) fStatus->message(Q.forward ? tr("Search went on from the top") : tr("Search went on from the bottom"));
  }
  if (!found) fStatus->message(tr("'%1' not found").arg(Q.text));
  return found;
}

void MainWindow::findAgain(bool Forward) {
  // The bar is asked only while the last query is empty; afterwards F3 repeats the last requested
  // query even if the bar has been edited since.
  if (fLastQuery.text.isEmpty()) fLastQuery = fFindBar->query(Forward);
  if (fLastQuery.text.isEmpty()) {
    fFindBar->open(QString());
    return;
  }
  FindQuery q = fLastQuery;
  q.forward = Forward;
  find(q);
}

void MainWindow::goToLine() {
  if (!fInteractive) return;
  bool ok = false;
  const int count = fMemo->getParagraphCount();
  // The lines are the control's paragraphs, counted from 1 for the user and from 0 in the control:
  // entering 1 selects paragraph 0. The dialog keeps the number within 1 to count.
  const int line = QInputDialog::getInt(this, tr("Go to Line"), tr("Line (1-%1):").arg(count),
                                        fMemo->getSelPar() + 1, 1, count, 1, &ok);
  refocus();
  if (!ok) return;
  fMemo->setSelPar(line - 1);
  fMemo->ScrollInView();
}

void MainWindow::chooseFont() {
  vp::TFont* f = fMemo->getFont();
  QFont current(tk::qt::ToQString(f->getName()), f->getSize());
  current.setBold(f->getStyle().contains(vp::fsBold));
  current.setItalic(f->getStyle().contains(vp::fsItalic));
  bool ok = false;
  const QFont chosen = QFontDialog::getFont(&ok, current, this, tr("Font"));
  refocus();
  if (!ok) return;
  f->setName(tk::qt::FromQString(chosen.family()));
  // pointSize is -1 for a font sized in pixels; the control then keeps its size.
  if (chosen.pointSize() > 0) f->setSize(chosen.pointSize());
  vp::TFontStyles styles;
  styles.set(vp::fsBold, chosen.bold());
  styles.set(vp::fsItalic, chosen.italic());
  f->setStyle(styles);
  QSettings s = settings();
  s.setValue(QStringLiteral("view/fontFamily"), chosen.family());
  s.setValue(QStringLiteral("view/fontSize"), chosen.pointSize());
}

// --- State shown ---------------------------------------------------------------------------

void MainWindow::updateTitle() {
  const QString name = fPath.isEmpty() ? tr("Untitled") : QFileInfo(fPath).fileName();
  setWindowTitle(name + QStringLiteral("[*] - vexapad-edit"));
  setWindowModified(fMemo->getModified());
}

void MainWindow::updateStatus() {
  fStatus->setParagraphs(fMemo->getParagraphCount());
  fStatus->setModified(fMemo->getModified());
  fStatus->setFormat(fFormat);
  showFormat();
  setWindowModified(fMemo->getModified());
}

void MainWindow::updatePosition() {
  vp::TVexapad& m = *fMemo;
  const vp::Integer par = m.getSelPar();
  // Both numbers are shown from 1. With a paragraph starting at offset 100 and the selection at
  // 104, the column is 5.
  fStatus->setPosition(par + 1, m.getSelStart() - m.getPargrphOffset(par) + 1);
}

void MainWindow::onProgress() {
  vp::TVexapad& m = *fMemo;
  if (fLoading) {
    // The last report, once the text is in, counts paragraphs: the bar stays where it was.
    if (fLoadBytes > 0) {
      // During a load the completed count is measured against the file's bytes. The product is
      // taken in 64 bits, as 30,000,000 * 100 would not fit an int; max keeps the bar from going
      // back.
      fLoadPercent = std::max(fLoadPercent, int(qint64(m.getFormatCompleted()) * 100 / fLoadBytes));
      fStatus->showProgress(tr("Loading"), fLoadPercent);
    }
    return;
  }
  // During a save the count is compared with paragraphs instead, at least 1 so that the division
  // is never by zero.
  if (fSaving) {
    // Reported for large texts only, as the interval has to pass first.
    fStatus->showProgress(tr("Saving"), int(qint64(m.getFormatCompleted()) * 100 /
                                            std::max<qint64>(m.getParagraphCount(), 1)));
    return;
  }
  checkFormatted();
}

bool MainWindow::shownFormatted() const {
  if (!fFormatting) return true;
  vp::TVexapad& m = *fMemo;
  // A paragraph takes a line at least: the shown ones end within as many paragraphs as lines.
  const qint64 lastShown = qint64(m.getDisplayStartNav()->getParNumber()) + m.getDisplayLines();
  // The completed number is a count and lastShown an index, hence the >. Top paragraph 100 with 40
  // lines gives 140; in a text of 120 paragraphs the limit is 119, so all 120 must be done.
  return m.getFormatCompleted() > std::min<qint64>(lastShown, m.getParagraphCount() - 1);
}

void MainWindow::startFormattingWatch() {
  fFormatting = true;
  fLastPercent = -1;
  // Checked at once: a text that is already formatted is announced here, and the timer is then not
  // started.
  checkFormatted();
  if (fFormatting) fFormatWatch->start();
}

void MainWindow::checkFormatted() {
  if (!fFormatting) return;
  vp::TVexapad& m = *fMemo;
  const qint64 count = m.getParagraphCount();
  const qint64 done = m.getFormatCompleted();
  if (done >= count) {
    // The flag and the timer are settled before formattingDone goes out, so a slot that asks
    // shownFormatted gets true.
    fFormatting = false;
    fFormatWatch->stop();
    fStatus->hideProgress();
    trace(QStringLiteral("formatted"));
    emit formattingDone();
    return;
  }
  const int percent = int(done * 100 / std::max<qint64>(count, 1));
  // Both the timer and OnProgress come through here; one report per whole percent keeps the trace
  // short.
  if (percent == fLastPercent) return;
  fLastPercent = percent;
  // Small texts finish before a bar would be seen.
  if (count > 20000) fStatus->showProgress(tr("Formatting"), percent);
  trace(QStringLiteral("formatting %1").arg(percent));
}

void MainWindow::refocus() {
  // Without a window manager nobody makes the window active again after a dialog.
  activateWindow();
  // With the find bar open the focus is left where it was, since the user may be typing there.
  if (!fFindBar->isVisible()) fAdapter->setFocus();
}

void MainWindow::trace(const QString& Line) {
  if (fTrace != nullptr) fTrace->write(Line);
}

// --- Window events -------------------------------------------------------------------------

void MainWindow::closeEvent(QCloseEvent* Event) {
  // Quit in the menu calls close() and so comes through this question too.
  if (maybeSave())
    Event->accept();
  else
    Event->ignore();
}

void MainWindow::showEvent(QShowEvent* Event) {
  QMainWindow::showEvent(Event);
  if (!fFindBar->isVisible()) fAdapter->setFocus();
}

namespace {
QString droppedFile(const QMimeData* Data) {
  // Only the first URL counts, and only if it is a local file; on an empty result dragEnterEvent
  // does not accept the drag.
  if (Data == nullptr || !Data->hasUrls() || Data->urls().isEmpty()) return {};
  const QUrl url = Data->urls().first();
  return url.isLocalFile() ? url.toLocalFile() : QString();
}
}  // namespace

void MainWindow::dragEnterEvent(QDragEnterEvent* Event) {
  if (!droppedFile(Event->mimeData()).isEmpty()) Event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* Event) {
  const QString path = droppedFile(Event->mimeData());
  if (path.isEmpty()) return;
  Event->acceptProposedAction();
  // The question waits until the drop has ended.
  QTimer::singleShot(0, this, [this, path] {
    // path is captured by value, since the drop event is gone by then.
    if (maybeSave()) openFile(path);
  });
}

}  // namespace vexedit
