/*
 * Runs a form from its registration with Screen through showing, closing and deletion, and
 * remembers which of its controls is active. For a modal form, Close and Escape only set
 * fModalResult; the loop in ShowModal notices it, asks CloseQuery and then hides the form.
 * Handlers may destroy the form, so ShowModal checks a life token after DoShow, the loop and
 * DoClose, and Close checks one after DoClose. Release defers deletion through a posted CM_RELEASE
 * while the form has a window.
 */
#include "toolkit/gui/Forms.h"

#include "toolkit/gui/Application.h"
#include "toolkit/gui/KeyCodes.h"
#include "toolkit/gui/SystemSettings.h"

namespace tk {

// Climbs to the topmost control, so a form placed inside another form yields the outer one. The
// result is null when the topmost control is not a form.
TCustomForm* GetParentForm(TControl* Control) {
  if (Control == nullptr) return nullptr;
  TControl* c = Control;
  while (c->getParent() != nullptr) c = c->getParent();
  return dynamic_cast<TCustomForm*>(c);
}

TCustomForm::TCustomForm(TComponent* AOwner) : TWinControl(AOwner) {
  setControlStyle(getControlStyle() + TControlStyle{csAcceptsControls, csSetCaption});
  setVisible(false);
  SetBounds(0, 0, 320, 240);
  setColor(clBtnFace);
  Screen->AddForm(this);
}

TCustomForm::~TCustomForm() {
  Destroying();
  Screen->RemoveForm(this);
  if (Application->getMainForm() == this) Application->setMainForm(nullptr);
  DestroyHandle();
}

void TCustomForm::setBorderStyle(TFormBorderStyle Value) {
  if (fBorderStyle == Value) return;
  fBorderStyle = Value;
  // The border is expressed in the window styles that CreateParams works out, so a new border
  // needs a new window.
  RecreateWnd();
}

void TCustomForm::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  // Only a top-level form gets a frame of its own; one with a parent keeps the child style,
  // whatever its border style.
  if (getParent() == nullptr && getParentWindow() == 0) {
    Params.Style &= ~WS_CHILD;
    switch (fBorderStyle) {
      case bsNone: Params.Style |= WS_POPUP; break;
      case bsSingle:
      case bsToolWindow: Params.Style |= WS_CAPTION | WS_SYSMENU | WS_BORDER; break;
      case bsDialog: Params.Style |= WS_POPUP | WS_CAPTION | WS_SYSMENU; Params.ExStyle |= WS_EX_DLGMODALFRAME; break;
      case bsSizeable:
      case bsSizeToolWin: Params.Style |= WS_OVERLAPPEDWINDOW; break;
    }
    if (fBorderStyle == bsToolWindow || fBorderStyle == bsSizeToolWin) Params.ExStyle |= WS_EX_TOOLWINDOW;
  }
}

void TCustomForm::setActiveControl(TWinControl* Control) {
  if (fActiveControl == Control) return;
  if (Control != nullptr && (Control == this || !ContainsControl(Control))) {
    throw EInvalidOperation("Invalid control for the active control of a form");
  }
  // The free notification moves along with fActiveControl, so that Notification can clear the
  // pointer when the control is destroyed.
  if (fActiveControl != nullptr) fActiveControl->RemoveFreeNotification(this);
  fActiveControl = Control;
  if (Control != nullptr) Control->FreeNotification(this);
  if (Control != nullptr && getVisible() && HandleAllocated() && Control->CanFocus()) Control->SetFocus();
}

void TCustomForm::FocusedControlChanged(TWinControl* Control) {
  // Follows a focus change that has already happened, so it records the control without calling
  // SetFocus as setActiveControl does.
  if (Control == this || Control == nullptr || !ContainsControl(Control)) return;
  if (fActiveControl != nullptr) fActiveControl->RemoveFreeNotification(this);
  fActiveControl = Control;
  Control->FreeNotification(this);
}

void TCustomForm::Notification(TComponent* AComponent, TOperation Operation) {
  TWinControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == fActiveControl) fActiveControl = nullptr;
}

void TCustomForm::placeOnScreen() {
  if (fPosition != poScreenCenter && fPosition != poDesktopCenter && fPosition != poMainFormCenter &&
      fPosition != poOwnerFormCenter) {
    return;
  }
  const TSystemSettings& s = SystemSettings();
  SetBounds((s.ScreenWidth - getWidth()) / 2, (s.ScreenHeight - getHeight()) / 2, getWidth(), getHeight());
}

void TCustomForm::DoShow() {
  if (OnShow) OnShow(this);
}

void TCustomForm::DoHide() {
  if (OnHide) OnHide(this);
}

void TCustomForm::DoClose(TCloseAction& Action) {
  if (OnClose) OnClose(this, Action);
}

bool TCustomForm::CloseQuery() {
  bool can = true;
  if (OnCloseQuery) OnCloseQuery(this, can);
  return can;
}

TModalResult TCustomForm::ShowModal() {
  if (getVisible() || fModal) throw EInvalidOperation("Cannot make a visible window modal");
  TLifeToken life = LifeToken();
  ResetDoubleClick();
  fModalResult = mrNone;
  fModal = true;
  placeOnScreen();
  DoShow();
  if (!life.Alive()) return mrCancel;
  setVisible(true);
  HandleNeeded();
  HWND focusBefore = GetFocus();
  if (fActiveControl != nullptr && fActiveControl->CanFocus()) fActiveControl->SetFocus();
  else tk::SetFocus(getHandle());
  // Other forms take no input while this one is modal.
  std::vector<HWND> disabled;
  for (Integer i = 0; i < Screen->getFormCount(); ++i) {
    TCustomForm* f = Screen->getForms(i);
    // Windows already disabled are left off the list. With nested modal forms, the end of the
    // inner one must not enable what the outer one had disabled.
    if (f != this && f->HandleAllocated() && IsWindowEnabled(f->getHandle())) {
      disabled.push_back(f->getHandle());
      EnableWindow(f->getHandle(), false);
    }
  }
  auto done = [&] {
    // A destroyed form or a terminating application ends the loop without asking CloseQuery. A
    // refused close resets the result to mrNone, so the loop goes on until a new result is set.
    if (!life.Alive() || Application->getTerminated()) return true;
    if (fModalResult == mrNone) return false;
    if (!CloseQuery()) {
      fModalResult = mrNone;
      return false;
    }
    return true;
  };
  TWindow* window = FindWindowObject(getHandle());
  bool finished = window != nullptr &&
                  WindowSystem().RunModalLoop(*window, done, [] { Application->ProcessMessages(); });
  // Comes before the life check, since the other forms must take input again even if this one was
  // destroyed during the loop.
  for (HWND h : disabled) EnableWindow(h, true);
  if (!life.Alive()) return mrCancel;
  if (!finished || fModalResult == mrNone) fModalResult = mrCancel;
  // Kept in a local because DoClose may destroy the form, after which the member cannot be read.
  TModalResult result = fModalResult;
  TCloseAction action = caHide;
  DoClose(action);
  if (!life.Alive()) return result;
  setVisible(false);
  DoHide();
  fModal = false;
  if (IsWindow(focusBefore)) tk::SetFocus(focusBefore);
  if (action == caFree) Release();
  return result;
}

void TCustomForm::Close() {
  if (fModal) {
    fModalResult = mrCancel;
    return;
  }
  if (!CloseQuery()) return;
  TCloseAction action = caHide;
  TLifeToken life = LifeToken();
  DoClose(action);
  if (!life.Alive()) return;
  if (action == caHide) {
    setVisible(false);
    DoHide();
  } else if (action == caFree) {
    Release();
  }
  if (Application->getMainForm() == this && action != caNone) Application->Terminate();
}

void TCustomForm::Release() {
  // Posting lets the handler that is running return before the form is deleted. Without a window
  // there is nothing to post to and the form is deleted at once, so callers must not touch it
  // after this call.
  if (HandleAllocated()) PostMessage(getHandle(), CM_RELEASE);
  else delete this;
}

void TCustomForm::KeyDown(Word& Key, TShiftState Shift) {
  TWinControl::KeyDown(Key, Shift);
  // The inherited handling runs first and can keep the form open by changing Key. Setting Key to 0
  // marks the Escape as used.
  if (Key == VK_ESCAPE && fModal && Shift.empty()) {
    fModalResult = mrCancel;
    Key = 0;
  }
}

void TCustomForm::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_CLOSE:
      Close();
      return;
    case CM_RELEASE:
      delete this;
      return;
    case WM_SETFOCUS:
      TWinControl::Dispatch(Message);
      // Focus passes on to the active control only if the form still holds it, since the inherited
      // handling may have moved it elsewhere.
      if (fActiveControl != nullptr && fActiveControl->CanFocus() && fActiveControl->HandleAllocated() &&
          GetFocus() == getHandle()) {
        fActiveControl->SetFocus();
      }
      return;
    default:
      TWinControl::Dispatch(Message);
      return;
  }
}

}  // namespace tk
