/*
 * Turns dialog calls into requests to the backend that DialogService() returns; nothing is drawn
 * here. The message helpers all funnel into MessageDlg, which packs its arguments into one
 * request. The modal dialogs fire OnShow, hand themselves to the backend, then fire OnClose
 * whether or not the user confirmed. Find and replace are modeless: fShowing tracks the open
 * window between Execute and CloseDialog, and button presses come back through Find and Replace.
 */
#include "toolkit/gui/Dialogs.h"

#include "toolkit/gui/Graphics.h"

namespace tk {

TModalResult ModalResultOf(TMsgDlgBtn Button) {
  switch (Button) {
    case mbYes: return mrYes;
    case mbNo: return mrNo;
    case mbOK: return mrOk;
    case mbCancel: return mrCancel;
    case mbAbort: return mrAbort;
    case mbRetry: return mrRetry;
    case mbIgnore: return mrIgnore;
    case mbAll: return mrAll;
    case mbNoToAll: return mrNoToAll;
    case mbYesToAll: return mrYesToAll;
    case mbClose: return mrClose;
    case mbHelp: return mrNone;
  }
  return mrNone;
}

UnicodeString SearchTextNotFoundMessage(const UnicodeString& FindText) {
  UnicodeString text = SSearchTextNotFound;
  auto at = text.find(u"%s");
  // Replaces the two characters of the placeholder once, so a "%s" inside FindText stays as typed.
  // SSearchTextNotFound must keep its placeholder, since the position is used unchecked.
  text.replace(at, 2, FindText);
  return text;
}

namespace {
const char16_t* captionOf(TMsgDlgType Type) {
  switch (Type) {
    case mtWarning: return u"Warning";
    case mtError: return u"Error";
    case mtInformation: return u"Information";
    case mtConfirmation: return u"Confirm";
    case mtCustom: break;
  }
  return u"";
}
}  // namespace

TModalResult MessageDlg(const UnicodeString& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, Integer) {
  if (Buttons.empty()) Buttons = TMsgDlgButtons(mbOK);
  TMessageBoxRequest request;
  request.Caption = captionOf(DlgType);
  request.Text = Msg;
  request.Type = DlgType;
  request.Buttons = Buttons;
  return DialogService().MessageBox(request);
}

void ShowMessage(const UnicodeString& Msg) { MessageDlg(Msg, mtCustom, TMsgDlgButtons(mbOK)); }

bool Confirm(const UnicodeString& Msg) {
  return MessageDlg(Msg, mtConfirmation, TMsgDlgButtons{mbYes, mbNo}) == mrYes;
}

bool InputQuery(const UnicodeString& ACaption, const UnicodeString& APrompt, UnicodeString& Value) {
  // The backend edits a copy, so a cancelled prompt leaves Value untouched; InputBox relies on
  // this to return its default.
  UnicodeString answer = Value;
  if (!DialogService().InputQuery(ACaption, APrompt, answer)) return false;
  Value = answer;
  return true;
}

UnicodeString InputBox(const UnicodeString& ACaption, const UnicodeString& APrompt,
                       const UnicodeString& ADefault) {
  UnicodeString value = ADefault;
  InputQuery(ACaption, APrompt, value);
  return value;
}

TOpenDialog::TOpenDialog(TComponent* AOwner) : TCommonDialog(AOwner) {}

bool TOpenDialog::Execute() {
  DoShow();
  bool ok = DialogService().ExecuteFileDialog(*this);
  // Keeps both views of the choice filled: a backend that sets only the name gets a one-element
  // list, and one that sets only the list gets its first entry as the name.
  if (ok && fFiles.empty() && !fFileName.empty()) fFiles = {fFileName};
  if (ok && fFileName.empty() && !fFiles.empty()) fFileName = fFiles.front();
  DoClose();
  return ok;
}

std::vector<std::pair<UnicodeString, UnicodeString>> TOpenDialog::FilterPairs() const {
  std::vector<UnicodeString> parts;
  std::size_t start = 0;
  // Using <= lets a trailing bar yield an empty last part: "A|" becomes the pair ("A", "").
  while (start <= fFilter.size() && !fFilter.empty()) {
    std::size_t bar = fFilter.find(u'|', start);
    if (bar == UnicodeString::npos) {
      parts.push_back(fFilter.substr(start));
      break;
    }
    parts.push_back(fFilter.substr(start, bar - start));
    start = bar + 1;
  }
  std::vector<std::pair<UnicodeString, UnicodeString>> pairs;
  // An unpaired last part is dropped: "Text|*.txt|All" gives three parts but one pair.
  for (std::size_t i = 0; i + 1 < parts.size(); i += 2) pairs.emplace_back(parts[i], parts[i + 1]);
  return pairs;
}

bool TColorDialog::Execute() {
  DoShow();
  bool ok = DialogService().ExecuteColorDialog(*this);
  DoClose();
  return ok;
}

TFontDialog::TFontDialog(TComponent* AOwner) : TCommonDialog(AOwner), fFont(std::make_unique<TFont>()) {}
// Defined here because the header only forward-declares TFont, and unique_ptr needs the full type
// to delete it.
TFontDialog::~TFontDialog() = default;

void TFontDialog::setFont(TFont* Value) {
  if (Value != nullptr) fFont->Assign(Value);
}

bool TFontDialog::Execute() {
  DoShow();
  bool ok = DialogService().ExecuteFontDialog(*this);
  DoClose();
  return ok;
}

TFindDialog::TFindDialog(TComponent* AOwner) : TCommonDialog(AOwner) {}

TFindDialog::~TFindDialog() {
  // Goes straight to the backend, so OnClose does not fire on destruction.
  if (fShowing) DialogService().CloseFindDialog(*this);
}

bool TFindDialog::Execute() {
  if (fShowing) return true;
  DoShow();
  fShowing = DialogService().ShowFindDialog(*this);
  return fShowing;
}

void TFindDialog::CloseDialog() {
  if (!fShowing) return;
  // Cleared before the backend call, so a nested CloseDialog returns at once and OnClose fires
  // once.
  fShowing = false;
  DialogService().CloseFindDialog(*this);
  DoClose();
}

void TFindDialog::Find() {
  fOptions += frFindNext;
  // Options persist between presses, so the marks of an earlier Replace must go.
  fOptions -= TFindOptions{frReplace, frReplaceAll};
  if (OnFind) OnFind(this);
}

void TReplaceDialog::Replace(bool All) {
  // Strips the previous action but keeps the search settings: {frDown, frFindNext} with All set
  // becomes {frDown, frReplaceAll}.
  TFindOptions o = getOptions() - TFindOptions{frFindNext, frReplace, frReplaceAll};
  setOptions(o + (All ? frReplaceAll : frReplace));
  if (OnReplace) OnReplace(this);
}

bool TPrintDialog::Execute() {
  DoShow();
  bool ok = DialogService().ExecutePrintDialog(*this);
  DoClose();
  return ok;
}

bool TPrinterSetupDialog::Execute() {
  DoShow();
  bool ok = DialogService().ExecutePrinterSetupDialog(*this);
  DoClose();
  return ok;
}

}  // namespace tk
