// Forms: top-level windows holding controls, shown normally or modally (ShowModal returns the
// ModalResult that a button or the code set, or mrCancel when the window system ends the loop).
#pragma once

#include "toolkit/gui/Controls.h"
#include "toolkit/gui/Dialogs.h"

namespace tk {

enum TPosition : std::uint8_t {
  poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter, poDesktopCenter,
  poMainFormCenter, poOwnerFormCenter
};
enum TCloseAction : std::uint8_t { caNone, caHide, caFree, caMinimize };
using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = std::function<void(TObject* Sender, bool& CanClose)>;

class TCustomForm : public TWinControl {
 public:
  explicit TCustomForm(TComponent* AOwner = nullptr);
  ~TCustomForm() override;

  TFormBorderStyle getBorderStyle() const { return fBorderStyle; }
  void setBorderStyle(TFormBorderStyle Value);
  TPosition getPosition() const { return fPosition; }
  void setPosition(TPosition Value) { fPosition = Value; }
  bool getKeyPreview() const { return fKeyPreview; }
  void setKeyPreview(bool Value) { fKeyPreview = Value; }

  // The control that has (or gets, when the form is activated) the focus within the form.
  TWinControl* getActiveControl() const { return fActiveControl; }
  void setActiveControl(TWinControl* Control);

  TModalResult getModalResult() const { return fModalResult; }
  void setModalResult(TModalResult Value) { fModalResult = Value; }
  bool getModal() const { return fModal; }
  TModalResult ShowModal();
  void Close();
  // Deletes the form once the messages being handled now are done.
  void Release();
  bool CloseQuery();

  // For the screen: a control of this form got the focus.
  void FocusedControlChanged(TWinControl* Control);

  TNotifyEvent OnShow;
  TNotifyEvent OnHide;
  TCloseEvent OnClose;
  TCloseQueryEvent OnCloseQuery;
  TNotifyEvent OnActivate;

 protected:
  void CreateParams(TCreateParams& Params) override;
  void Dispatch(TMessage& Message) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  virtual void DoShow();
  virtual void DoHide();
  virtual void DoClose(TCloseAction& Action);

 private:
  void placeOnScreen();

  TFormBorderStyle fBorderStyle = bsSizeable;
  TPosition fPosition = poDesigned;
  bool fKeyPreview = false;
  TWinControl* fActiveControl = nullptr;
  TModalResult fModalResult = mrNone;
  bool fModal = false;
};

class TForm : public TCustomForm {
 public:
  using TCustomForm::TCustomForm;
};

// The form a control stands on (the outermost parent when it is a form), or nullptr.
TCustomForm* GetParentForm(TControl* Control);

}  // namespace tk
