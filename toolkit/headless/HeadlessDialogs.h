// Scripted dialogs: a test queues the answers, the dialogs take them in order and everything
// shown is recorded. A dialog without a queued answer is cancelled (a message box answers with
// its Cancel, No or OK button, in that order of preference), so that nothing ever waits.
#pragma once

#include <deque>
#include <functional>
#include <optional>

#include "toolkit/gui/Dialogs.h"

namespace tk::headless {

struct TShownDialog {
  enum TKind : std::uint8_t { dkMessageBox, dkInput, dkOpen, dkSave, dkColor, dkFont, dkFind, dkReplace,
                              dkPrint, dkPrinterSetup };
  TKind Kind = dkMessageBox;
  UnicodeString Caption;
  UnicodeString Text;  // message or prompt
  TMsgDlgType Type = mtInformation;
  TMsgDlgButtons Buttons;
  bool Scripted = false;
};

class THeadlessDialogs : public IDialogService {
 public:
  // Answers a common dialog: the function fills it (file name, colour, find text...) and may
  // press buttons (Find, Replace); it returns whether the dialog is confirmed.
  using TDialogScript = std::function<bool(TCommonDialog& Dialog)>;

  void PushMessageBoxAnswer(TModalResult Result) { fAnswers.push_back(Result); }
  // nullopt cancels the prompt.
  void PushInputAnswer(std::optional<UnicodeString> Answer) { fInputs.push_back(std::move(Answer)); }
  void PushDialogScript(TDialogScript Script) { fScripts.push_back(std::move(Script)); }

  const std::vector<TShownDialog>& getShown() const { return fShown; }
  void ClearShown() { fShown.clear(); }
  // The find or replace dialog now showing, if any.
  TFindDialog* getOpenFindDialog() const { return fOpenFind; }

  TModalResult MessageBox(const TMessageBoxRequest& Request) override;
  bool InputQuery(const UnicodeString& Caption, const UnicodeString& Prompt, UnicodeString& Value) override;
  bool ExecuteFileDialog(TOpenDialog& Dialog) override;
  bool ExecuteColorDialog(TColorDialog& Dialog) override;
  bool ExecuteFontDialog(TFontDialog& Dialog) override;
  bool ShowFindDialog(TFindDialog& Dialog) override;
  void CloseFindDialog(TFindDialog& Dialog) override;
  bool ExecutePrintDialog(TPrintDialog& Dialog) override;
  bool ExecutePrinterSetupDialog(TPrinterSetupDialog& Dialog) override;

 private:
  bool runScript(TShownDialog::TKind Kind, TCommonDialog& Dialog);

  std::deque<TModalResult> fAnswers;
  std::deque<std::optional<UnicodeString>> fInputs;
  std::deque<TDialogScript> fScripts;
  std::vector<TShownDialog> fShown;
  TFindDialog* fOpenFind = nullptr;
};

THeadlessDialogs* HeadlessDialogs();

}  // namespace tk::headless
