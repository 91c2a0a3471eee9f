// The application and the screen: the message loop (posted messages, synchronized calls from
// other threads, paints), the terminating flag, hints, exception reporting, and the screen's
// cursors, active control and metrics.
#pragma once

#include <exception>
#include <functional>
#include <map>

#include "toolkit/gui/Controls.h"

namespace tk {

class TCustomForm;

// Queues a message for a window; it is delivered by the next ProcessMessages (dropped then if
// the window is gone). Any thread may post. False for the null handle.
bool PostMessage(HWND Window, Cardinal Msg, WPARAM WParam = 0, LPARAM LParam = 0);
// Asks the message loop to end: the application terminates at the next ProcessMessages.
void PostQuitMessage(Integer ExitCode);
Integer PostedMessageCount();

class TScreen : public TComponent {
 public:
  explicit TScreen(TComponent* AOwner = nullptr);

  // The screen cursor overrides every control's cursor while it is not crDefault.
  TCursor getCursor() const { return fCursor; }
  void setCursor(TCursor Value);
  // The cursor shown for an id: the standard ones are there from the start; an application
  // registers its own ids (positive numbers) at run time. Unknown ids give the default cursor.
  HCURSOR getCursors(TCursor Index) const;
  void setCursors(TCursor Index, HCURSOR Handle);

  TWinControl* getActiveControl() const { return fActiveControl; }
  TCustomForm* getActiveForm() const { return fActiveForm; }
  Integer getFormCount() const { return Integer(fForms.size()); }
  TCustomForm* getForms(Integer Index) const;
  Integer getPixelsPerInch() const;
  Integer getWidth() const;
  Integer getHeight() const;

  // For the toolkit: the focus moved.
  void FocusChanged(TWinControl* Control);
  void AddForm(TCustomForm* Form);
  void RemoveForm(TCustomForm* Form);

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  TCursor fCursor = crDefault;
  std::map<TCursor, HCURSOR> fCursors;
  TWinControl* fActiveControl = nullptr;
  TCustomForm* fActiveForm = nullptr;
  std::vector<TCustomForm*> fForms;
};

using TExceptionEvent = std::function<void(TObject* Sender, const std::exception& E)>;
using TIdleEvent = std::function<void(TObject* Sender, bool& Done)>;

class TApplication : public TComponent {
 public:
  explicit TApplication(TComponent* AOwner = nullptr);
  ~TApplication() override;

  // Handles everything that is waiting: the backend's events, synchronized calls, posted
  // messages and paints, until nothing is left (messages that keep posting more are served a
  // bounded number of rounds, so that the call returns). Then the idle work runs.
  void ProcessMessages();
  // Processes what is waiting or, when nothing is, waits for something.
  void HandleMessage();
  // The main loop, until Terminate.
  void Run();
  void Terminate();
  bool getTerminated() const { return fTerminated; }
  // For tests and programs that run again after a quit.
  void ResetTerminated() { fTerminated = false; }

  const UnicodeString& getTitle() const { return fTitle; }
  void setTitle(const UnicodeString& Value) { fTitle = Value; }
  TCustomForm* getMainForm() const { return fMainForm; }
  void setMainForm(TCustomForm* Value);

  // --- Hints ----------------------------------------------------------------------------------
  const UnicodeString& getHint() const { return fHint; }
  void setHint(const UnicodeString& Value);
  bool getShowHint() const { return fShowHint; }
  void setShowHint(bool Value);
  Cardinal getHintPause() const { return fHintPause; }
  void setHintPause(Cardinal Value) { fHintPause = Value; }
  // Hides the hint showing now; the control under the mouse shows its (possibly new) hint
  // again after the pause.
  void CancelHint();
  // Shows the hint of the control under the mouse now.
  void ActivateHint(TPoint CursorPos);
  bool getHintShowing() const { return fHintShowing; }
  const UnicodeString& getShownHint() const { return fShownHint; }
  TControl* getHintControl() const { return fHintControl; }
  // Called for every mouse message a control receives.
  void HintMouseMessage(TControl* Control, TMessage& Message);

  // --- Errors ---------------------------------------------------------------------------------
  // Reports the exception being handled (call inside a catch block): OnException when set,
  // else ShowException.
  void HandleException(TObject* Sender);
  void ShowException(const std::exception& E);

  // The idle work: hint timing, OnIdle, freeing device contexts held on demand.
  void Idle();

  TExceptionEvent OnException;
  TIdleEvent OnIdle;
  TNotifyEvent OnHint;

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  void setHintControl(TControl* Control);
  bool processRound();

  bool fTerminated = false;
  UnicodeString fTitle;
  TCustomForm* fMainForm = nullptr;
  UnicodeString fHint;
  bool fShowHint = true;
  Cardinal fHintPause = 500;
  TControl* fHintControl = nullptr;
  Cardinal fHintStart = 0;
  bool fHintShowing = false;
  UnicodeString fShownHint;
};

extern TApplication* Application;
extern TScreen* Screen;

}  // namespace tk
