// The editor's main window: the control in the middle, menus for files, editing, the view
// and highlighting, the find bar and the status bar.
#pragma once

#include <QMainWindow>
#include <QStringList>

#include <memory>

#include "apps/editor/Document.h"
#include "apps/editor/FindBar.h"
#include "apps/editor/Language.h"

class QAction;
class QActionGroup;
class QMenu;
class QTimer;

namespace tk::qt {
class TQtControlWidget;
}
namespace vp {
class TVexapad;
class TVexaHighlighter;
}

namespace vexedit {

class MessageProbe;
class StatusPanel;
class TraceLog;

class MainWindow : public QMainWindow {
  Q_OBJECT
 public:
  explicit MainWindow(QWidget* Parent = nullptr);
  ~MainWindow() override;

  // Opens Path without asking about the current text; false (and says why) when it cannot be
  // read.
  bool openFile(const QString& Path);
  // An empty text; with a Path, one that saving writes there (a file to be made).
  void newFile(const QString& Path = {});
  // Save asks for a name while the text has none.
  bool save();
  bool saveAs();
  bool saveTo(const QString& Path);

  // Not interactive (tests, screenshots): questions take their default (discard), errors go to
  // errors() and stderr instead of message boxes, dialogs are not shown, and the files opened
  // are not added to the recent ones.
  void setInteractive(bool On) { fInteractive = On; }
  const QStringList& errors() const { return fErrors; }
  void setTrace(TraceLog* Trace) { fTrace = Trace; }

  vp::TVexapad* editor() const { return fMemo.get(); }
  QWidget* editorWidget() const;
  const QString& filePath() const { return fPath; }
  TextFormat format() const { return fFormat; }
  // The encoding and line break the next save writes (a change the text has to be saved for).
  void setFormat(const TextFormat& Format);
  Language language() const { return fLanguage; }
  void setLanguage(Language L);
  FindBar* findBar() const { return fFindBar; }
  // Runs a search from the caret, wrapping round at the end; false when nothing matches.
  bool find(const FindQuery& Query);
  // Formatting (and highlighting) of the loaded text has ended.
  bool formatted() const { return !fFormatting; }
  // Or at least of every paragraph the window shows.
  bool shownFormatted() const;

 signals:
  void formattingDone();

 protected:
  void closeEvent(QCloseEvent* Event) override;
  void showEvent(QShowEvent* Event) override;
  void dragEnterEvent(QDragEnterEvent* Event) override;
  void dropEvent(QDropEvent* Event) override;

 private:
  void createMenus();
  QMenu* createViewMenu();
  QMenu* createLanguageMenu();
  QMenu* createFormatMenu();
  void showFormat();
  void applySettings();
  // Whether the current text may go: saved, discarded, or (false) the user cancelled.
  bool maybeSave();
  void reportError(const QString& Title, const QString& Text);
  void updateTitle();
  void updateStatus();
  void updatePosition();
  void updateEditActions();
  void onProgress();
  // Ends the formatting state when nothing waits any more; a paint may have formatted the rest.
  void checkFormatted();
  void startFormattingWatch();
  void addRecent(const QString& Path);
  void rebuildRecentMenu();
  void findAgain(bool Forward);
  void goToLine();
  void chooseFont();
  // The keys back to the text after a dialog.
  void refocus();
  void trace(const QString& Line);

  std::unique_ptr<vp::TVexapad> fMemo;
  std::unique_ptr<vp::TVexaHighlighter> fHighlighter;
  std::unique_ptr<MessageProbe> fProbe;
  std::unique_ptr<StatusPanel> fStatus;
  tk::qt::TQtControlWidget* fAdapter = nullptr;
  FindBar* fFindBar = nullptr;
  QMenu* fRecentMenu = nullptr;
  QActionGroup* fLanguageGroup = nullptr;
  QActionGroup* fEncodingGroup = nullptr;
  QActionGroup* fBreakGroup = nullptr;
  QAction* fUndo = nullptr;
  QAction* fRedo = nullptr;
  QAction* fCut = nullptr;
  QAction* fCopy = nullptr;
  QAction* fPaste = nullptr;
  QAction* fWordWrap = nullptr;
  QAction* fRightLine = nullptr;
  QAction* fNonPrinting = nullptr;
  QTimer* fFormatWatch = nullptr;
  QTimer* fShowState = nullptr;
  QString fPath;
  TextFormat fFormat;
  Language fLanguage = Language::None;
  FindQuery fLastQuery;
  TraceLog* fTrace = nullptr;
  QStringList fErrors;
  bool fInteractive = true;
  bool fLoading = false;
  bool fSaving = false;
  qint64 fLoadBytes = 0;
  int fLoadPercent = 0;
  bool fFormatting = false;
  int fLastPercent = -1;
  bool fAwaitPaint = false;
};

}  // namespace vexedit
