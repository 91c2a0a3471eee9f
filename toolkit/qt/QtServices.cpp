/*
 * Provides clipboard, popup menus and common dialogs through Qt. Clipboard writes gather in a
 * pending QMimeData that is handed to the system only on Close, and reads look at that pending
 * data first. Menus and most dialogs are modal: a Qt object is filled from the toolkit's, run, and
 * its result copied back. The find window is the exception: it stays open beside the program and
 * calls the toolkit's dialog when a button is pressed. The print and page setup dialogs work on
 * one shared printer, so settings made in one are there for the other.
 */
#include "toolkit/qt/QtServices.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QColorDialog>
#include <QDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QGridLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

#include <map>

#include "toolkit/gui/Font.h"
#include "toolkit/qt/QtStrings.h"

namespace tk::qt {

namespace {

const char* kHtmlBlockMime = "application/x-qt-windows-mime;value=\"HTML Format\"";

// The HTML document inside an "HTML Format" block (between StartHTML and EndHTML).
QByteArray htmlOfBlock(const std::string& Block) {
  // Reads the number after a header key, or gives -1 when the key is missing. Base 10 is stated so
  // that leading zeros do not matter: "StartHTML:00000097" gives 97.
  auto number = [&](const char* key) -> long {
    auto at = Block.find(key);
    return at == std::string::npos ? -1 : std::strtol(Block.c_str() + at + std::strlen(key), nullptr, 10);
  };
  long start = number("StartHTML:"), end = number("EndHTML:");
  // With offsets that are missing, reversed or past the end, the whole block is returned instead
  // of a slice.
  if (start < 0 || end < start || std::size_t(end) > Block.size()) return QByteArray::fromStdString(Block);
  return QByteArray(Block.data() + start, end - start);
}

// Takes off all NULs at the end, not just one; those inside the string stay.
std::string withoutTerminator(std::string s) {
  while (!s.empty() && s.back() == '\0') s.pop_back();
  return s;
}

}  // namespace

// The three text formats share one MIME type, so SetData and GetData must look at Format again to
// choose the encoding. Other formats go by their registered name, or by number when they have
// none.
QString TQtClipboard::MimeTypeOf(Word Format) {
  if (Format == CF_TEXT || Format == CF_UNICODETEXT || Format == CF_OEMTEXT) return "text/plain";
  UnicodeString name = GetClipboardFormatName(Format);
  if (name.empty()) return QString("application/x-vexapad-format-%1").arg(Format);
  if (name == u"Rich Text Format") return "text/rtf";
  if (name == u"HTML Format") return kHtmlBlockMime;
  return "application/x-vexapad-format;name=\"" + ToQString(name) + "\"";
}

// Data set but not yet published comes first, so a program reads back its own writes before Close.
const QMimeData* TQtClipboard::current() const {
  if (fPending) return fPending.get();
  return QGuiApplication::clipboard()->mimeData();
}

bool TQtClipboard::Open(HWND) {
  // Opening does not nest: a second Open fails until Close has been called.
  if (fOpen) return false;
  fOpen = true;
  return true;
}

void TQtClipboard::Close() {
  fOpen = false;
  // The clipboard takes ownership, hence release; fPending is null afterwards and reads go to the
  // system again. Nothing is published when nothing was set or emptied.
  if (fPending) QGuiApplication::clipboard()->setMimeData(fPending.release());
}

// The system's clipboard keeps its contents until Close replaces them with whatever has been
// gathered by then.
void TQtClipboard::Empty() { fPending = std::make_unique<QMimeData>(); }

void TQtClipboard::SetData(Word Format, const std::string& Bytes) {
  if (!fPending) {
    // Adding to what is there: start from a copy of it.
    fPending = std::make_unique<QMimeData>();
    if (const QMimeData* now = QGuiApplication::clipboard()->mimeData()) {
      for (const QString& f : now->formats()) fPending->setData(f, now->data(f));
    }
  }
  QString mime = MimeTypeOf(Format);
  if (mime == "text/plain") {
    // Bytes in the other text formats are read as UTF-8 and end at the first NUL, because they
    // pass through c_str.
    fPending->setText(Format == CF_UNICODETEXT ? ToQString(ClipboardBytesToText(Bytes))
                                               : QString::fromUtf8(withoutTerminator(Bytes).c_str()));
    return;
  }
  fPending->setData(mime, QByteArray::fromStdString(Bytes));
  // The block is kept whole under its own type for GetData, and its HTML is stored a second time
  // as text/html, which other programs understand.
  if (mime == kHtmlBlockMime) fPending->setData("text/html", htmlOfBlock(withoutTerminator(Bytes)));
  // Replaces the entry written just above with one that has no NULs at the end.
  if (mime == "text/rtf") fPending->setData("text/rtf", QByteArray::fromStdString(withoutTerminator(Bytes)));
}

std::optional<std::string> TQtClipboard::GetData(Word Format) {
  const QMimeData* data = current();
  if (data == nullptr) return std::nullopt;
  QString mime = MimeTypeOf(Format);
  if (mime == "text/plain") {
    if (!data->hasText()) return std::nullopt;
    if (Format == CF_UNICODETEXT) return TextToClipboardBytes(FromQString(data->text()));
    // Text not asked for as Unicode goes out as UTF-8 with a terminating NUL.
    return data->text().toStdString() + '\0';
  }
  if (!data->hasFormat(mime)) return std::nullopt;
  QByteArray bytes = data->data(mime);
  return std::string(bytes.constData(), std::size_t(bytes.size()));
}

std::vector<Word> TQtClipboard::GetFormats() {
  std::vector<Word> formats;
  const QMimeData* data = current();
  if (data == nullptr) return formats;
  // Any text is announced once, as Unicode; GetData converts if another text format is asked for.
  if (data->hasText()) formats.push_back(CF_UNICODETEXT);
  for (const QString& f : data->formats()) {
    QString prefix = "application/x-vexapad-format;name=\"";
    Word id = 0;
    // Turns MIME types back into format numbers, the reverse of MimeTypeOf. For a named format the
    // prefix and the closing quote are cut off, so name="Foo" registers Foo. Types not recognised
    // keep id 0 and are left out.
    if (f == "text/rtf") id = RegisterClipboardFormat(u"Rich Text Format");
    else if (f == kHtmlBlockMime) id = RegisterClipboardFormat(u"HTML Format");
    else if (f.startsWith(prefix) && f.endsWith('"')) id = RegisterClipboardFormat(FromQString(f.mid(prefix.size()).chopped(1)));
    if (id != 0 && std::find(formats.begin(), formats.end(), id) == formats.end()) formats.push_back(id);
  }
  return formats;
}

// --- Menus -----------------------------------------------------------------------------------

namespace {
// Builds the Qt menu recursively, leaving out invisible items. Only items that can be chosen enter
// Map; separators and submenu titles do not, so a lookup always yields a leaf.
void fill(QMenu& Q, TMenuItem* Item, std::map<QAction*, TMenuItem*>& Map) {
  for (Integer i = 0; i < Item->getCount(); ++i) {
    TMenuItem* it = Item->getItems(i);
    if (!it->getVisible()) continue;
    if (it->IsLine()) {
      Q.addSeparator();
      continue;
    }
    if (it->getCount() > 0) {
      QMenu* sub = Q.addMenu(ToQString(it->getCaption()));
      sub->setEnabled(it->getEnabled());
      fill(*sub, it, Map);
      continue;
    }
    QAction* a = Q.addAction(ToQString(it->getCaption()));
    a->setEnabled(it->getEnabled());
    // Radio items are checkable even while unchecked; setChecked has no effect on an action that
    // is not checkable.
    a->setCheckable(it->getChecked() || it->getRadioItem());
    a->setChecked(it->getChecked());
    if (it->getDefault()) Q.setDefaultAction(a);
    Map[a] = it;
  }
}
}  // namespace

TMenuItem* TQtMenus::TrackPopupMenu(TPopupMenu& Menu, Integer X, Integer Y) {
  QMenu menu;
  std::map<QAction*, TMenuItem*> map;
  fill(menu, Menu.getItems(), map);
  // Blocks until the menu closes. Dismissing it gives a null action, which is not in the map, so
  // the caller gets nullptr.
  QAction* chosen = menu.exec(QPoint(X, Y));
  auto it = map.find(chosen);
  return it == map.end() ? nullptr : it->second;
}

// --- Dialogs ---------------------------------------------------------------------------------

TModalResult TQtDialogs::MessageBox(const TMessageBoxRequest& R) {
  QMessageBox box;
  box.setWindowTitle(ToQString(R.Caption));
  box.setText(ToQString(R.Text));
  switch (R.Type) {
    case mtWarning: box.setIcon(QMessageBox::Warning); break;
    case mtError: box.setIcon(QMessageBox::Critical); break;
    case mtInformation: box.setIcon(QMessageBox::Information); break;
    case mtConfirmation: box.setIcon(QMessageBox::Question); break;
    case mtCustom: break;
  }
  const std::pair<TMsgDlgBtn, QMessageBox::StandardButton> buttons[] = {
      {mbYes, QMessageBox::Yes},       {mbNo, QMessageBox::No},           {mbOK, QMessageBox::Ok},
      {mbCancel, QMessageBox::Cancel}, {mbAbort, QMessageBox::Abort},     {mbRetry, QMessageBox::Retry},
      {mbIgnore, QMessageBox::Ignore}, {mbAll, QMessageBox::YesToAll},    {mbNoToAll, QMessageBox::NoToAll},
      {mbYesToAll, QMessageBox::YesToAll}, {mbHelp, QMessageBox::Help},   {mbClose, QMessageBox::Close}};
  QMessageBox::StandardButtons set;
  for (auto& [b, q] : buttons) {
    if (R.Buttons.contains(b)) set |= q;
  }
  box.setStandardButtons(set);
  int answer = box.exec();
  for (auto& [b, q] : buttons) {
    // mbAll and mbYesToAll share one Qt button, so the request is checked as well: if only
    // mbYesToAll was asked for, the mbAll row is passed over.
    if (answer == q && R.Buttons.contains(b)) return ModalResultOf(b);
  }
  return mrCancel;
}

bool TQtDialogs::InputQuery(const UnicodeString& Caption, const UnicodeString& Prompt, UnicodeString& Value) {
  bool ok = false;
  QString text = QInputDialog::getText(nullptr, ToQString(Caption), ToQString(Prompt), QLineEdit::Normal, ToQString(Value), &ok);
  // Value is left as it was on cancel; an empty text that is confirmed counts as an answer.
  if (ok) Value = FromQString(text);
  return ok;
}

bool TQtDialogs::ExecuteFileDialog(TOpenDialog& D) {
  QStringList filters;
  for (auto& [desc, patterns] : D.FilterPairs()) {
    QString p = ToQString(patterns);
    // Qt separates patterns by spaces: "Text" with "*.txt;*.log" becomes "Text (*.txt *.log)".
    p.replace(';', ' ');
    filters << ToQString(desc) + " (" + p + ")";
  }
  QFileDialog dialog(nullptr, ToQString(D.getTitle()), ToQString(D.getInitialDir()));
  dialog.setNameFilters(filters);
  // The toolkit counts filters from 1 and Qt's list from 0; an index outside the list leaves Qt's
  // own choice.
  if (D.getFilterIndex() >= 1 && D.getFilterIndex() <= filters.size()) dialog.selectNameFilter(filters[D.getFilterIndex() - 1]);
  dialog.setDefaultSuffix(ToQString(D.getDefaultExt()));
  if (D.isSaveDialog()) {
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    if (!D.getOptions().contains(ofOverwritePrompt)) dialog.setOption(QFileDialog::DontConfirmOverwrite);
  } else {
    dialog.setFileMode(D.getOptions().contains(ofAllowMultiSelect) ? QFileDialog::ExistingFiles
                                                                   : QFileDialog::ExistingFile);
  }
  if (!D.getFileName().empty()) dialog.selectFile(ToQString(D.getFileName()));
  // D is changed only after this point, so a cancelled dialog keeps its earlier files and filter.
  if (dialog.exec() != QDialog::Accepted) return false;
  std::vector<UnicodeString> files;
  for (const QString& f : dialog.selectedFiles()) files.push_back(FromQString(f));
  if (files.empty()) return false;
  D.setFiles(files);
  D.setFileName(files.front());
  // Back to counting from 1; a filter not in the list gives -1 + 1 = 0.
  D.setFilterIndex(Integer(filters.indexOf(dialog.selectedNameFilter())) + 1);
  return true;
}

bool TQtDialogs::ExecuteColorDialog(TColorDialog& D) {
  TColor c = D.getColor();
  // TColor holds red in its lowest byte, so 0x0000FF is pure red; the result is packed the same
  // way.
  QColor initial(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
  QColor chosen = QColorDialog::getColor(initial, nullptr, ToQString(D.getTitle()));
  if (!chosen.isValid()) return false;
  D.setColor(TColor(chosen.red() | (chosen.green() << 8) | (chosen.blue() << 16)));
  return true;
}

bool TQtDialogs::ExecuteFontDialog(TFontDialog& D) {
  TFont* f = D.getFont();
  QFont initial(ToQString(f->getName()));
  // Qt accepts only point sizes above zero.
  initial.setPointSize(std::max(1, f->getSize()));
  TFontStyles st = f->getStyle();
  initial.setBold(st.contains(fsBold));
  initial.setItalic(st.contains(fsItalic));
  initial.setUnderline(st.contains(fsUnderline));
  initial.setStrikeOut(st.contains(fsStrikeOut));
  bool ok = false;
  QFont chosen = QFontDialog::getFont(&ok, initial, nullptr, ToQString(D.getTitle()));
  if (!ok) return false;
  f->setName(FromQString(chosen.family()));
  // pointSize is -1 for a font sized in pixels; the old size is then kept.
  if (chosen.pointSize() > 0) f->setSize(chosen.pointSize());
  TFontStyles s;
  if (chosen.bold()) s += fsBold;
  if (chosen.italic()) s += fsItalic;
  if (chosen.underline()) s += fsUnderline;
  if (chosen.strikeOut()) s += fsStrikeOut;
  f->setStyle(s);
  return true;
}

namespace {
// Qt has no find dialog of its own: a small modeless one with the usual controls.
class TFindWindow : public QDialog {
 public:
  TFindWindow(TFindDialog& D) : fDialog(&D) {
    setWindowTitle(D.isReplace() ? "Replace" : "Find");
    auto* grid = new QGridLayout(this);
    fFind = new QLineEdit(ToQString(D.getFindText()));
    grid->addWidget(new QLabel("Find what:"), 0, 0);
    grid->addWidget(fFind, 0, 1);
    int row = 1;
    if (auto* r = dynamic_cast<TReplaceDialog*>(&D)) {
      fReplace = new QLineEdit(ToQString(r->getReplaceText()));
      grid->addWidget(new QLabel("Replace with:"), row, 0);
      grid->addWidget(fReplace, row++, 1);
    }
    fCase = new QCheckBox("Match &case");
    fWhole = new QCheckBox("Match &whole word only");
    fUp = new QCheckBox("Search &up");
    fCase->setChecked(D.getOptions().contains(frMatchCase));
    fWhole->setChecked(D.getOptions().contains(frWholeWord));
    fUp->setChecked(!D.getOptions().contains(frDown));
    grid->addWidget(fCase, row++, 1);
    grid->addWidget(fWhole, row++, 1);
    if (!D.isReplace()) grid->addWidget(fUp, row++, 1);
    auto* next = new QPushButton("Find &Next");
    grid->addWidget(next, 0, 2);
    connect(next, &QPushButton::clicked, this, [this] { press(0); });
    if (D.isReplace()) {
      auto* one = new QPushButton("&Replace");
      auto* all = new QPushButton("Replace &All");
      grid->addWidget(one, 1, 2);
      grid->addWidget(all, 2, 2);
      connect(one, &QPushButton::clicked, this, [this] { press(1); });
      connect(all, &QPushButton::clicked, this, [this] { press(2); });
    }
    auto* close = new QPushButton("Close");
    grid->addWidget(close, 3, 2);
    // Closing goes through the toolkit's dialog instead of closing the window directly.
    connect(close, &QPushButton::clicked, this, [this] { if (fDialog) fDialog->CloseDialog(); });
  }
  // Cuts the link to the dialog; buttons pressed afterwards do nothing.
  void forget() { fDialog = nullptr; }

 private:
  // Button is 0 for find, 1 for replace, 2 for replace all. Texts and options are written to the
  // dialog first, so that Find or Replace works with what the window shows.
  void press(int Button) {
    if (!fDialog) return;
    fDialog->setFindText(FromQString(fFind->text()));
    TFindOptions o = fDialog->getOptions();
    o.set(frMatchCase, fCase->isChecked());
    o.set(frWholeWord, fWhole->isChecked());
    // A replace window does not offer the direction, so frDown keeps its value there.
    if (!fDialog->isReplace()) o.set(frDown, !fUp->isChecked());
    fDialog->setOptions(o);
    if (auto* r = dynamic_cast<TReplaceDialog*>(fDialog); r != nullptr && fReplace != nullptr) {
      r->setReplaceText(FromQString(fReplace->text()));
      if (Button > 0) {
        r->Replace(Button == 2);
        return;
      }
    }
    fDialog->Find();
  }
  // Not owned; null once forget has been called.
  TFindDialog* fDialog;
  QLineEdit* fFind = nullptr;
  // Stays null unless the dialog is a TReplaceDialog.
  QLineEdit* fReplace = nullptr;
  QCheckBox* fCase = nullptr;
  QCheckBox* fWhole = nullptr;
  QCheckBox* fUp = nullptr;
};

// One window per dialog, keyed by address. QPointer turns null by itself when Qt deletes a window,
// so an entry may outlive its window.
std::map<TFindDialog*, QPointer<TFindWindow>>& findWindows() {
  static std::map<TFindDialog*, QPointer<TFindWindow>> m;
  return m;
}
}  // namespace

bool TQtDialogs::ShowFindDialog(TFindDialog& D) {
  auto& w = findWindows()[&D];
  if (!w) {
    w = new TFindWindow(D);
    // A window the user closes is deleted; the next ShowFindDialog finds a null pointer and builds
    // a new one from the dialog's current texts.
    w->setAttribute(Qt::WA_DeleteOnClose);
  }
  w->show();
  w->raise();
  return true;
}

void TQtDialogs::CloseFindDialog(TFindDialog& D) {
  auto it = findWindows().find(&D);
  if (it == findWindows().end()) return;
  if (it->second) {
    // Must come before close, so the window no longer reaches a dialog that may be going away.
    it->second->forget();
    it->second->close();
  }
  // Erased so that a later dialog at the same address does not find this entry.
  findWindows().erase(it);
}

QPrinter& DialogPrinter() {
  static QPrinter printer(QPrinter::HighResolution);
  return printer;
}

bool TQtDialogs::ExecutePrintDialog(TPrintDialog& D) {
  QPrintDialog dialog(&DialogPrinter());
  dialog.setWindowTitle(ToQString(D.getTitle()));
  QAbstractPrintDialog::PrintDialogOptions o = QAbstractPrintDialog::PrintShowPageSize;
  if (D.getOptions().contains(poPageNums)) o |= QAbstractPrintDialog::PrintPageRange;
  if (D.getOptions().contains(poSelection)) o |= QAbstractPrintDialog::PrintSelection;
  if (D.getOptions().contains(poPrintToFile)) o |= QAbstractPrintDialog::PrintToFile;
  dialog.setOptions(o);
  // Limits are set only when a last page is known, and the first is at least 1.
  if (D.getMaxPage() > 0) dialog.setMinMax(std::max(1, D.getMinPage()), D.getMaxPage());
  if (D.getFromPage() > 0) dialog.setFromTo(D.getFromPage(), D.getToPage());
  if (dialog.exec() != QDialog::Accepted) return false;
  switch (dialog.printRange()) {
    case QAbstractPrintDialog::Selection: D.setPrintRange(prSelection); break;
    case QAbstractPrintDialog::PageRange:
      D.setPrintRange(prPageNums);
      D.setFromPage(dialog.fromPage());
      D.setToPage(dialog.toPage());
      break;
    default: D.setPrintRange(prAllPages); break;
  }
  // Qt's dialog stores copies and collation in the printer, so they are read from there.
  D.setCopies(DialogPrinter().copyCount());
  D.setCollate(DialogPrinter().collateCopies());
  return true;
}

bool TQtDialogs::ExecutePrinterSetupDialog(TPrinterSetupDialog&) {
  QPageSetupDialog dialog(&DialogPrinter());
  // The choices stay in the shared printer; the toolkit's dialog object receives nothing but the
  // result.
  return dialog.exec() == QDialog::Accepted;
}

}  // namespace tk::qt
