/*
 * Runs the message loop on top of the window system and keeps track of focus, forms, cursors and
 * hints. Posting fills one mutex-guarded queue and wakes the loop; a round then takes native
 * events, synchronized calls, the quit flag, a batch of posted messages and the paints, in that
 * order. When HandleMessage finds a round empty it does the idle work, where a hint's pause is
 * checked, and then waits. The focused control and the hint control are plain pointers, cleared
 * through free notifications when the control goes.
 */
#include "toolkit/gui/Application.h"

#include <deque>
#include <mutex>

#include "toolkit/gui/Dialogs.h"
#include "toolkit/gui/Forms.h"
#include "toolkit/gui/SystemSettings.h"
#include "toolkit/rtl/Clock.h"
#include "toolkit/rtl/Thread.h"

namespace tk {

namespace {

struct PostedMessage {
  HWND Window;
  TMessage Message;
};

struct PostedQueue {
  std::mutex mutex;
  std::deque<PostedMessage> items;
  bool quit = false;
};

PostedQueue& queue() {
  static PostedQueue q;
  return q;
}

// The lock covers just the swap. Handlers run after it is released, so they can post messages
// themselves without a deadlock.
std::deque<PostedMessage> takePosted() {
  auto& q = queue();
  std::lock_guard<std::mutex> lock(q.mutex);
  std::deque<PostedMessage> batch;
  batch.swap(q.items);
  return batch;
}

// Rounds of ProcessMessages before it returns although messages keep coming.
constexpr int kMaxRounds = 64;

}  // namespace

bool PostMessage(HWND Window, Cardinal Msg, WPARAM WParam, LPARAM LParam) {
  if (Window == 0) return false;
  {
    auto& q = queue();
    std::lock_guard<std::mutex> lock(q.mutex);
    q.items.push_back({Window, MakeMessage(Msg, WParam, LParam)});
  }
  WindowSystem().Wake();
  return true;
}

// Quitting is a flag beside the queue, not an entry in it: the round that sees it still delivers
// the messages already queued. The exit code is not kept.
void PostQuitMessage(Integer) {
  {
    auto& q = queue();
    std::lock_guard<std::mutex> lock(q.mutex);
    q.quit = true;
  }
  WindowSystem().Wake();
}

Integer PostedMessageCount() {
  auto& q = queue();
  std::lock_guard<std::mutex> lock(q.mutex);
  return Integer(q.items.size());
}

// --- TScreen ---------------------------------------------------------------------------------

TScreen::TScreen(TComponent* AOwner) : TComponent(AOwner) {
  for (TCursor id = crFirstStandard; id <= crNone; ++id) fCursors[id] = LoadStandardCursor(id);
  // getCursors falls back on this entry without checking that it exists, so setCursors resets it
  // and does not erase it.
  fCursors[crDefault] = LoadStandardCursor(crArrow);
}

void TScreen::setCursor(TCursor Value) {
  if (fCursor == Value) return;
  fCursor = Value;
  if (Value != crDefault) {
    SetCursor(getCursors(Value));
    return;
  }
  // Back to the controls' own cursors: ask the window under the mouse again.
  HWND h = GetCapture() != 0 ? GetCapture() : GetMouseWindow();
  if (h != 0) SendMessage(h, WM_SETCURSOR, WPARAM(h), MakeLParam(HTCLIENT, WM_MOUSEMOVE));
}

HCURSOR TScreen::getCursors(TCursor Index) const {
  auto it = fCursors.find(Index);
  if (it == fCursors.end() || it->second == 0) it = fCursors.find(crDefault);
  return it->second;
}

void TScreen::setCursors(TCursor Index, HCURSOR Handle) {
  if (Handle == 0) {
    // Unregistering a standard id gives it back its standard cursor.
    if (Index >= crFirstStandard && Index <= crNone) fCursors[Index] = LoadStandardCursor(Index);
    else if (Index == crDefault) fCursors[Index] = LoadStandardCursor(crArrow);
    else fCursors.erase(Index);
    return;
  }
  fCursors[Index] = Handle;
}

TCustomForm* TScreen::getForms(Integer Index) const {
  if (Index < 0 || Index >= getFormCount()) RaiseListIndexError();
  return fForms[std::size_t(Index)];
}

Integer TScreen::getPixelsPerInch() const { return SystemSettings().ScreenPixelsPerInch; }
Integer TScreen::getWidth() const { return SystemSettings().ScreenWidth; }
Integer TScreen::getHeight() const { return SystemSettings().ScreenHeight; }

void TScreen::FocusChanged(TWinControl* Control) {
  if (fActiveControl == Control) return;
  if (fActiveControl != nullptr) fActiveControl->RemoveFreeNotification(this);
  fActiveControl = Control;
  if (Control != nullptr) {
    Control->FreeNotification(this);
    // The active form changes only when the new control has a parent form; when the focus goes to
    // no control, the last form stays active.
    if (auto* form = dynamic_cast<TCustomForm*>(Control->getParentForm())) {
      fActiveForm = form;
      form->FocusedControlChanged(Control);
    }
  }
}

void TScreen::AddForm(TCustomForm* Form) {
  if (std::find(fForms.begin(), fForms.end(), Form) == fForms.end()) fForms.push_back(Form);
}

void TScreen::RemoveForm(TCustomForm* Form) {
  fForms.erase(std::remove(fForms.begin(), fForms.end(), Form), fForms.end());
  if (fActiveForm == Form) fActiveForm = nullptr;
}

void TScreen::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  // Otherwise the next FocusChanged would call RemoveFreeNotification on a destroyed control.
  if (Operation == opRemove && AComponent == fActiveControl) fActiveControl = nullptr;
}

// --- TApplication ----------------------------------------------------------------------------

TApplication::TApplication(TComponent* AOwner) : TComponent(AOwner) {}

TApplication::~TApplication() = default;

// True if synchronized calls, posted messages or paints were handled; native events and the quit
// flag alone do not count.
bool TApplication::processRound() {
  bool any = false;
  WindowSystem().ProcessNativeEvents();
  // One batch of synchronized calls a round: a thread that queues its next call while the last
  // one runs (background formatting) would otherwise hold the loop, and no key or paint would
  // pass until it stopped.
  if (IsMainThread() && CheckSynchronize(0)) any = true;
  {
    auto& q = queue();
    std::lock_guard<std::mutex> lock(q.mutex);
    if (q.quit) {
      // The request is used up here, so a loop run again after ResetTerminated does not end at
      // once.
      q.quit = false;
      fTerminated = true;
    }
  }
  // Only what was queued before this round: what the handlers post waits for the next one.
  for (PostedMessage& m : takePosted()) {
    any = true;
    if (m.Message.Msg == WM_QUIT) {
      fTerminated = true;
      continue;
    }
    SendMessage(m.Window, m.Message.Msg, m.Message.WParam, m.Message.LParam);
  }
  if (DispatchPendingPaints() > 0) any = true;
  return any;
}

void TApplication::ProcessMessages() {
  for (int round = 0; round < kMaxRounds; ++round) {
    if (!processRound()) break;
  }
  Idle();
}

void TApplication::HandleMessage() {
  if (processRound()) return;
  Idle();
  // A round that only took the quit flag counts as empty, and OnIdle may have called Terminate: in
  // both cases Run must get to its check without a wait.
  if (fTerminated) return;
  Cardinal wait = INFINITE;
  // A pending hint limits the wait, so that Idle runs again and can show it even if no input
  // comes.
  if (fHintControl != nullptr && !fHintShowing) wait = fHintPause;
  WindowSystem().WaitForEvents(wait);
}

void TApplication::Run() {
  while (!fTerminated) HandleMessage();
}

void TApplication::Terminate() {
  fTerminated = true;
  WindowSystem().Wake();
}

void TApplication::setMainForm(TCustomForm* Value) { fMainForm = Value; }

void TApplication::setHint(const UnicodeString& Value) {
  if (fHint == Value) return;
  fHint = Value;
  if (OnHint) OnHint(this);
}

void TApplication::setShowHint(bool Value) {
  fShowHint = Value;
  if (!Value) CancelHint();
}

void TApplication::setHintControl(TControl* Control) {
  if (fHintControl == Control) return;
  if (fHintControl != nullptr) fHintControl->RemoveFreeNotification(this);
  fHintControl = Control;
  if (Control != nullptr) Control->FreeNotification(this);
}

void TApplication::CancelHint() {
  if (fHintShowing) {
    fHintShowing = false;
    fShownHint.clear();
    WindowSystem().ShowHint(UnicodeString(), TPoint{});
  }
  fHintStart = GetTickCount();
}

void TApplication::ActivateHint(TPoint CursorPos) {
  if (fHintControl == nullptr || !fShowHint) return;
  UnicodeString text = fHintControl->getHint();
  // The part after '|' is the long hint, for status lines.
  auto bar = text.find(u'|');
  // "Save|Saves the file" sets the application's hint to "Saves the file" and pops up "Save". With
  // nothing before the bar, the long hint is set but no window is shown.
  setHint(bar == UnicodeString::npos ? text : text.substr(bar + 1));
  if (bar != UnicodeString::npos) text.resize(bar);
  if (text.empty()) return;
  fShownHint = text;
  fHintShowing = true;
  WindowSystem().ShowHint(text, TPoint{CursorPos.X, CursorPos.Y + 20});
}

void TApplication::HintMouseMessage(TControl* Control, TMessage& Message) {
  if (Message.Msg != WM_MOUSEMOVE) return;
  // The nearest control up the parents that wants to show a hint.
  TControl* c = Control;
  while (c != nullptr && !(c->getShowHint() && !c->getHint().empty())) c = c->getParent();
  // Moves within the same control do not restart the pause, so it counts from entering the control
  // and not from the last move.
  if (c == fHintControl) return;
  CancelHint();
  setHintControl(c);
  fHintStart = GetTickCount();
}

void TApplication::Idle() {
  // The unsigned difference stays right when the tick counter wraps. With a pause of 500, a start
  // at 1000 is due from 1500 on.
  if (fHintControl != nullptr && !fHintShowing && fShowHint &&
      Cardinal(GetTickCount() - fHintStart) >= fHintPause) {
    TPoint p;
    GetCursorPos(p);
    ActivateHint(p);
  }
  bool done = true;
  if (OnIdle) OnIdle(this, done);
}

void TApplication::HandleException(TObject* Sender) {
  std::exception_ptr e = std::current_exception();
  // Outside a catch block there is no current exception and nothing is reported. Otherwise it is
  // thrown again below to find its type, and e keeps it alive meanwhile.
  if (!e) return;
  try {
    std::rethrow_exception(e);
  } catch (const std::exception& ex) {
    if (OnException) OnException(Sender, ex);
    else ShowException(ex);
  } catch (...) {
    // Handlers take a std::exception, so anything else that was thrown is wrapped in one.
    Exception unknown("Unknown error");
    if (OnException) OnException(Sender, unknown);
    else ShowException(unknown);
  }
}

void TApplication::ShowException(const std::exception& E) {
  UnicodeString text = Utf8ToString(E.what());
  // "Disk full" becomes "Disk full."; a text that ends in a full stop, or an empty one, stays as
  // it is.
  if (!text.empty() && text.back() != u'.') text.push_back(u'.');
  MessageDlg(text, mtError, TMsgDlgButtons(mbOK));
}

void TApplication::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // The pointer is cleared directly, since setHintControl would call back into the control being
  // removed. CancelHint then hides the hint it may still be showing.
  if (AComponent == fHintControl) {
    fHintControl = nullptr;
    CancelHint();
  }
  if (AComponent == fMainForm) fMainForm = nullptr;
}

namespace {
TApplication& applicationObject() {
  static TApplication a;
  return a;
}
TScreen& screenObject() {
  static TScreen s;
  return s;
}
}  // namespace

// Both objects are built while this file's globals are initialized, before that the pointers are
// null: constructors of global objects in other files cannot count on them.
TApplication* Application = &applicationObject();
TScreen* Screen = &screenObject();

}  // namespace tk
