// Dialog services: message boxes, confirmation, input prompts and the common dialogs (open and
// save file, colour, font, find and replace, print and printer setup). The dialogs are
// components that an application configures and executes; a backend shows them.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "toolkit/gui/Menus.h"
#include "toolkit/rtl/Component.h"
#include "toolkit/rtl/Set.h"

namespace tk {

class TFont;

using TModalResult = Integer;
inline constexpr TModalResult mrNone = 0;
inline constexpr TModalResult mrOk = 1;
inline constexpr TModalResult mrCancel = 2;
inline constexpr TModalResult mrAbort = 3;
inline constexpr TModalResult mrRetry = 4;
inline constexpr TModalResult mrIgnore = 5;
inline constexpr TModalResult mrYes = 6;
inline constexpr TModalResult mrNo = 7;
inline constexpr TModalResult mrAll = 8;
inline constexpr TModalResult mrNoToAll = 9;
inline constexpr TModalResult mrYesToAll = 10;
inline constexpr TModalResult mrClose = 11;

enum TMsgDlgType : std::uint8_t { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum TMsgDlgBtn : std::uint8_t {
  mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp, mbClose
};
using TMsgDlgButtons = Set<TMsgDlgBtn, std::uint16_t>;
inline const TMsgDlgButtons mbYesNoCancel{mbYes, mbNo, mbCancel};
inline const TMsgDlgButtons mbOKCancel{mbOK, mbCancel};

// The modal result a button gives.
TModalResult ModalResultOf(TMsgDlgBtn Button);

// The not-found text of the search dialogs; %s stands for the text searched for.
inline constexpr const char16_t* SSearchTextNotFound = u"Search string '%s' not found";
UnicodeString SearchTextNotFoundMessage(const UnicodeString& FindText);

// Shows a message box and returns the modal result of the button pressed.
TModalResult MessageDlg(const UnicodeString& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons,
                        Integer HelpCtx = 0);
void ShowMessage(const UnicodeString& Msg);
// Asks a yes-or-no question; true for yes.
bool Confirm(const UnicodeString& Msg);
// Asks for a line of text; Value is the proposal and, when confirmed, the answer.
bool InputQuery(const UnicodeString& ACaption, const UnicodeString& APrompt, UnicodeString& Value);
UnicodeString InputBox(const UnicodeString& ACaption, const UnicodeString& APrompt,
                       const UnicodeString& ADefault);

class TCommonDialog : public TComponent {
 public:
  using TComponent::TComponent;
  // Shows the dialog; true when the user confirmed it.
  virtual bool Execute() = 0;
  const UnicodeString& getTitle() const { return fTitle; }
  void setTitle(const UnicodeString& Value) { fTitle = Value; }

  TNotifyEvent OnShow;
  TNotifyEvent OnClose;

 protected:
  void DoShow() { if (OnShow) OnShow(this); }
  void DoClose() { if (OnClose) OnClose(this); }

 private:
  UnicodeString fTitle;
};

enum TOpenOption : std::uint8_t {
  ofReadOnly, ofOverwritePrompt, ofHideReadOnly, ofNoChangeDir, ofShowHelp, ofNoValidate,
  ofAllowMultiSelect, ofExtensionDifferent, ofPathMustExist, ofFileMustExist, ofCreatePrompt,
  ofShareAware, ofNoReadOnlyReturn, ofNoTestFileCreate, ofNoNetworkButton, ofNoLongNames,
  ofOldStyleDialog, ofNoDereferenceLinks, ofEnableIncludeNotify, ofEnableSizing,
  ofDontAddToRecent, ofForceShowHidden
};
using TOpenOptions = Set<TOpenOption, std::uint32_t>;

class TOpenDialog : public TCommonDialog {
 public:
  explicit TOpenDialog(TComponent* AOwner = nullptr);
  bool Execute() override;

  // The chosen file; with ofAllowMultiSelect all of them are in Files.
  const UnicodeString& getFileName() const { return fFileName; }
  void setFileName(const UnicodeString& Value) { fFileName = Value; }
  const std::vector<UnicodeString>& getFiles() const { return fFiles; }
  void setFiles(std::vector<UnicodeString> Value) { fFiles = std::move(Value); }
  // "Text files|*.txt|All files|*" pairs of description and patterns (patterns separated by ;).
  const UnicodeString& getFilter() const { return fFilter; }
  void setFilter(const UnicodeString& Value) { fFilter = Value; }
  Integer getFilterIndex() const { return fFilterIndex; }  // 1-based
  void setFilterIndex(Integer Value) { fFilterIndex = Value; }
  const UnicodeString& getInitialDir() const { return fInitialDir; }
  void setInitialDir(const UnicodeString& Value) { fInitialDir = Value; }
  const UnicodeString& getDefaultExt() const { return fDefaultExt; }
  void setDefaultExt(const UnicodeString& Value) { fDefaultExt = Value; }
  TOpenOptions getOptions() const { return fOptions; }
  void setOptions(TOpenOptions Value) { fOptions = Value; }
  virtual bool isSaveDialog() const { return false; }

  // The filter as (description, patterns) pairs; a malformed tail is ignored.
  std::vector<std::pair<UnicodeString, UnicodeString>> FilterPairs() const;

 private:
  UnicodeString fFileName;
  std::vector<UnicodeString> fFiles;
  UnicodeString fFilter;
  Integer fFilterIndex = 1;
  UnicodeString fInitialDir;
  UnicodeString fDefaultExt;
  TOpenOptions fOptions{ofHideReadOnly, ofEnableSizing};
};

class TSaveDialog : public TOpenDialog {
 public:
  using TOpenDialog::TOpenDialog;
  bool isSaveDialog() const override { return true; }
};

class TColorDialog : public TCommonDialog {
 public:
  using TCommonDialog::TCommonDialog;
  bool Execute() override;
  TColor getColor() const { return fColor; }
  void setColor(TColor Value) { fColor = Value; }

 private:
  TColor fColor = 0;
};

class TFontDialog : public TCommonDialog {
 public:
  explicit TFontDialog(TComponent* AOwner = nullptr);
  ~TFontDialog() override;
  bool Execute() override;
  TFont* getFont() const { return fFont.get(); }
  // Copies the font.
  void setFont(TFont* Value);

 private:
  std::unique_ptr<TFont> fFont;
};

enum TFindOption : std::uint8_t {
  frDown, frFindNext, frHideMatchCase, frHideWholeWord, frHideUpDown, frMatchCase,
  frDisableMatchCase, frDisableUpDown, frDisableWholeWord, frReplace, frReplaceAll, frWholeWord,
  frShowHelp
};
using TFindOptions = Set<TFindOption, std::uint16_t>;

// The find dialog stays open while the user works: Execute shows it and returns; every press of
// its find button calls Find, which fires OnFind with frFindNext among the options.
class TFindDialog : public TCommonDialog {
 public:
  explicit TFindDialog(TComponent* AOwner = nullptr);
  ~TFindDialog() override;
  bool Execute() override;
  void CloseDialog();
  bool isShowing() const { return fShowing; }
  bool isReplace() const { return isReplaceDialog(); }

  const UnicodeString& getFindText() const { return fFindText; }
  void setFindText(const UnicodeString& Value) { fFindText = Value; }
  TFindOptions getOptions() const { return fOptions; }
  void setOptions(TFindOptions Value) { fOptions = Value; }

  // The dialog's buttons, called by the backend.
  void Find();

  TNotifyEvent OnFind;

 protected:
  virtual bool isReplaceDialog() const { return false; }

 private:
  UnicodeString fFindText;
  TFindOptions fOptions{frDown};
  bool fShowing = false;
};

class TReplaceDialog : public TFindDialog {
 public:
  using TFindDialog::TFindDialog;
  const UnicodeString& getReplaceText() const { return fReplaceText; }
  void setReplaceText(const UnicodeString& Value) { fReplaceText = Value; }
  // The replace buttons: one with frReplace, "replace all" with frReplaceAll among the options.
  void Replace(bool All);
  using TFindDialog::setOptions;

  TNotifyEvent OnReplace;

 protected:
  bool isReplaceDialog() const override { return true; }

 private:
  UnicodeString fReplaceText;
};

enum TPrintRange : std::uint8_t { prAllPages, prSelection, prPageNums };
enum TPrintDialogOption : std::uint8_t {
  poPrintToFile, poPageNums, poSelection, poWarning, poHelp, poDisablePrintToFile
};
using TPrintDialogOptions = Set<TPrintDialogOption, std::uint8_t>;

class TPrintDialog : public TCommonDialog {
 public:
  using TCommonDialog::TCommonDialog;
  bool Execute() override;

  bool getCollate() const { return fCollate; }
  void setCollate(bool Value) { fCollate = Value; }
  Integer getCopies() const { return fCopies; }
  void setCopies(Integer Value) { fCopies = Value < 1 ? 1 : Value; }
  Integer getFromPage() const { return fFromPage; }
  void setFromPage(Integer Value) { fFromPage = Value; }
  Integer getToPage() const { return fToPage; }
  void setToPage(Integer Value) { fToPage = Value; }
  Integer getMinPage() const { return fMinPage; }
  void setMinPage(Integer Value) { fMinPage = Value; }
  Integer getMaxPage() const { return fMaxPage; }
  void setMaxPage(Integer Value) { fMaxPage = Value; }
  TPrintDialogOptions getOptions() const { return fOptions; }
  void setOptions(TPrintDialogOptions Value) { fOptions = Value; }
  TPrintRange getPrintRange() const { return fPrintRange; }
  void setPrintRange(TPrintRange Value) { fPrintRange = Value; }
  bool getPrintToFile() const { return fPrintToFile; }
  void setPrintToFile(bool Value) { fPrintToFile = Value; }

 private:
  bool fCollate = false;
  Integer fCopies = 1;
  Integer fFromPage = 0;
  Integer fToPage = 0;
  Integer fMinPage = 0;
  Integer fMaxPage = 0;
  TPrintDialogOptions fOptions;
  TPrintRange fPrintRange = prAllPages;
  bool fPrintToFile = false;
};

class TPrinterSetupDialog : public TCommonDialog {
 public:
  using TCommonDialog::TCommonDialog;
  bool Execute() override;
};

struct TMessageBoxRequest {
  UnicodeString Caption;
  UnicodeString Text;
  TMsgDlgType Type = mtInformation;
  TMsgDlgButtons Buttons;
};

// What a backend offers. Each Execute-like call returns whether the user confirmed.
class IDialogService {
 public:
  virtual ~IDialogService() = default;
  virtual TModalResult MessageBox(const TMessageBoxRequest& Request) = 0;
  virtual bool InputQuery(const UnicodeString& Caption, const UnicodeString& Prompt,
                          UnicodeString& Value) = 0;
  virtual bool ExecuteFileDialog(TOpenDialog& Dialog) = 0;
  virtual bool ExecuteColorDialog(TColorDialog& Dialog) = 0;
  virtual bool ExecuteFontDialog(TFontDialog& Dialog) = 0;
  // Shows the modeless find or replace dialog; the backend then calls Find or Replace.
  virtual bool ShowFindDialog(TFindDialog& Dialog) = 0;
  virtual void CloseFindDialog(TFindDialog& Dialog) = 0;
  virtual bool ExecutePrintDialog(TPrintDialog& Dialog) = 0;
  virtual bool ExecutePrinterSetupDialog(TPrinterSetupDialog& Dialog) = 0;
};

// The installed backend's dialogs (toolkit/gui/Backend.h).
IDialogService& DialogService();

}  // namespace tk
