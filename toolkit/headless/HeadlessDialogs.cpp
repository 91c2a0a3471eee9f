/*
 * Three separate queues feed the answers: results for message boxes, texts for input prompts and
 * scripts for the common dialogs, which all pass through runScript. Each dialog is first added to
 * the shown list, with Scripted telling whether an answer was waiting, and only then answered.
 */
#include "toolkit/headless/HeadlessDialogs.h"

namespace tk::headless {

TModalResult THeadlessDialogs::MessageBox(const TMessageBoxRequest& Request) {
  TShownDialog shown;
  shown.Kind = TShownDialog::dkMessageBox;
  shown.Caption = Request.Caption;
  shown.Text = Request.Text;
  shown.Type = Request.Type;
  shown.Buttons = Request.Buttons;
  shown.Scripted = !fAnswers.empty();
  fShown.push_back(shown);
  if (!fAnswers.empty()) {
    TModalResult r = fAnswers.front();
    fAnswers.pop_front();
    return r;
  }
  // A box offering only Yes and No answers No. The loop below covers boxes with none of these
  // three buttons and takes the first offered in enum order.
  for (TMsgDlgBtn b : {mbCancel, mbNo, mbOK}) {
    if (Request.Buttons.contains(b)) return ModalResultOf(b);
  }
  for (int b = mbYes; b <= mbClose; ++b) {
    if (Request.Buttons.contains(TMsgDlgBtn(b))) return ModalResultOf(TMsgDlgBtn(b));
  }
  return mrCancel;
}

bool THeadlessDialogs::InputQuery(const UnicodeString& Caption, const UnicodeString& Prompt,
                                  UnicodeString& Value) {
  TShownDialog shown;
  shown.Kind = TShownDialog::dkInput;
  shown.Caption = Caption;
  shown.Text = Prompt;
  shown.Scripted = !fInputs.empty();
  fShown.push_back(shown);
  if (fInputs.empty()) return false;
  auto answer = std::move(fInputs.front());
  fInputs.pop_front();
  // A queued nullopt is used up like any answer, but Value keeps what the caller put in.
  if (!answer) return false;
  Value = *answer;
  return true;
}

bool THeadlessDialogs::runScript(TShownDialog::TKind Kind, TCommonDialog& Dialog) {
  TShownDialog shown;
  shown.Kind = Kind;
  shown.Caption = Dialog.getTitle();
  shown.Scripted = !fScripts.empty();
  fShown.push_back(shown);
  if (fScripts.empty()) return false;
  // Taken off the queue before it runs, so a script that opens another dialog gets the next script
  // and not itself again.
  TDialogScript script = std::move(fScripts.front());
  fScripts.pop_front();
  return script(Dialog);
}

bool THeadlessDialogs::ExecuteFileDialog(TOpenDialog& Dialog) {
  return runScript(Dialog.isSaveDialog() ? TShownDialog::dkSave : TShownDialog::dkOpen, Dialog);
}

bool THeadlessDialogs::ExecuteColorDialog(TColorDialog& Dialog) {
  return runScript(TShownDialog::dkColor, Dialog);
}

bool THeadlessDialogs::ExecuteFontDialog(TFontDialog& Dialog) {
  return runScript(TShownDialog::dkFont, Dialog);
}

bool THeadlessDialogs::ShowFindDialog(TFindDialog& Dialog) {
  // Set before the script runs, so that the script can find the dialog through getOpenFindDialog.
  // The script's own result is ignored.
  fOpenFind = &Dialog;
  // The script plays the user's presses while the dialog is open; the dialog stays open.
  runScript(Dialog.isReplace() ? TShownDialog::dkReplace : TShownDialog::dkFind, Dialog);
  return true;
}

void THeadlessDialogs::CloseFindDialog(TFindDialog& Dialog) {
  // Closing an older dialog must not forget a newer one.
  if (fOpenFind == &Dialog) fOpenFind = nullptr;
}

bool THeadlessDialogs::ExecutePrintDialog(TPrintDialog& Dialog) {
  return runScript(TShownDialog::dkPrint, Dialog);
}

bool THeadlessDialogs::ExecutePrinterSetupDialog(TPrinterSetupDialog& Dialog) {
  return runScript(TShownDialog::dkPrinterSetup, Dialog);
}

THeadlessDialogs* HeadlessDialogs() { return dynamic_cast<THeadlessDialogs*>(&DialogService()); }

}  // namespace tk::headless
