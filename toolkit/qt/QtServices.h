// Qt's clipboard, popup menus and standard dialogs behind the toolkit's service interfaces.
#pragma once

#include <QMimeData>

#include <memory>

#include "toolkit/gui/Clipboard.h"
#include "toolkit/gui/Dialogs.h"
#include "toolkit/gui/Menus.h"

class QPrinter;

namespace tk::qt {

// Formats travel as MIME types: text as text/plain, "Rich Text Format" as text/rtf, "HTML
// Format" as text/html (its header stripped, and the whole block under its own type so that a
// program of ours reads it back unchanged), every other registered name under a type of its own.
class TQtClipboard : public IClipboardService {
 public:
  bool Open(HWND Owner) override;
  void Close() override;
  void Empty() override;
  void SetData(Word Format, const std::string& Bytes) override;
  std::optional<std::string> GetData(Word Format) override;
  std::vector<Word> GetFormats() override;

  static QString MimeTypeOf(Word Format);

 private:
  const QMimeData* current() const;
  std::unique_ptr<QMimeData> fPending;  // what the open session writes
  bool fOpen = false;
};

class TQtMenus : public IMenuService {
 public:
  TMenuItem* TrackPopupMenu(TPopupMenu& Menu, Integer X, Integer Y) override;
};

class TQtDialogs : public IDialogService {
 public:
  TModalResult MessageBox(const TMessageBoxRequest& Request) override;
  bool InputQuery(const UnicodeString& Caption, const UnicodeString& Prompt, UnicodeString& Value) override;
  bool ExecuteFileDialog(TOpenDialog& Dialog) override;
  bool ExecuteColorDialog(TColorDialog& Dialog) override;
  bool ExecuteFontDialog(TFontDialog& Dialog) override;
  bool ShowFindDialog(TFindDialog& Dialog) override;
  void CloseFindDialog(TFindDialog& Dialog) override;
  bool ExecutePrintDialog(TPrintDialog& Dialog) override;
  bool ExecutePrinterSetupDialog(TPrinterSetupDialog& Dialog) override;
};

// The printer the print and printer-setup dialogs configure (made on first use).
QPrinter& DialogPrinter();

}  // namespace tk::qt
