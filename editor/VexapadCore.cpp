// The editor's construction and destruction, its window's life cycle, the message path with
// its listener lists, the update lock and the style rules shared by measuring and painting.
#include "editor/Vexapad.h"

#include "core/VPSupport.h"
#include "editor/VexapadCursors.h"
#include "toolkit/gui/Caret.h"
#include "toolkit/gui/WindowSystem.h"

namespace vp {

namespace {
// Listeners swallow a message by setting WinMsg.Result to this.
constexpr LRESULT SwallowResult = 127;
}  // namespace

TVexapad::TVexapad(TComponent* AOwner) : TCustomControl(AOwner) {
  fBackground = std::make_unique<TPicture>();
  fBackground->OnChange = [this](TObject*) { BackgroundChange(); };

  // Each registers itself in fNavigators, which owns them from here on.
  fDisplayTop = new TVexaNavigator(this);
  fSelStart = new TVexaNavigator(this);
  fSelStop = new TVexaNavigator(this);
  fcp = fSelStart;
  fIndependantCpNav = new TVexaNavigator(this);
  ftmpnav1 = new TVexaNavigator(this);
  ftmpnav2 = new TVexaNavigator(this);
  fformnav1 = new TVexaNavigator(this);
  fformnav2 = new TVexaNavigator(this);
  fMouseNav = new TVexaNavigator(this);

  TControlStyle style = getControlStyle();
  style += TControlStyle{csCaptureMouse, csClickEvents, csDoubleClicks, csReplicatable,
                         csNeedsBorderPaint};
  if (!NewStyleControls) style += csFramed;
  setControlStyle(style);
  EditorCursorsAcquire();

  fKeywords = std::make_unique<TKeywordList>();
  fStartStopKeys = std::make_unique<TStartStopKeyList>();

  auto makePen = [this](TColor Color) {
    auto pen = std::make_unique<TPen>();
    pen->setColor(Color);
    pen->OnChange = [this](TObject*) { Invalidate(); };
    return pen;
  };
  fEndOfTextPen = makePen(clRed);
  fRightLinePen = makePen(clGray);
  fSpecUnderlinePen = makePen(clRed);

  fParagraphs = std::make_unique<TParagraphsList>();
  fParagraphs->Add(ParInfo{});
  fParagraphs->fTrueLineCount = 1;
  fParagraphs->fVisibleLineCount = 1;

  fDelimiters = DefaultDelimiters();
  fAltFont = std::make_unique<TFont>();
  fAltFont->OnChange = [this](TObject*) {
    if (fLayout.WordWrap) Reformat();
    RefreshView();
  };

  setCursor(crIBeam);
  setParentColor(false);
  setParentFont(false);
  setColor(clWindow);
  SetBounds(getLeft(), getTop(), 100, 60);
  setTabStop(true);
  getFont()->setName(u"Arial");
  UpdateFontDependantFields();
}

TVexapad::~TVexapad() {
  HostDestroying();
  setCollapseHandler(nullptr);
  fFormatThread.reset();  // let go without waiting
  // Listeners hear nothing of the window's end: they are told through free notification.
  fMsgList.Clear();
  fNotifyList.Clear();
  // The window goes while this object is still whole: its messages may reach our handlers.
  DestroyHandle();
  fParagraphs->CleanUp();
  for (TVexaNavigator* nav : fNavigators)
    if (nav != nullptr) nav->Invalidate();
  fParagraphs.reset();
  // Every navigator still attached is detached, then destroyed (OnFree runs).
  std::vector<TVexaNavigator*> navs = fNavigators.Snapshot();
  fNavigators.Clear();
  for (TVexaNavigator* nav : navs) {
    if (nav == nullptr) continue;
    nav->ForgetHost();
    delete nav;
  }
  fLineBmp.reset();
  fAltFont->OnChange = nullptr;
  // Leaves the highlighter's list without the re-application a link change makes.
  if (fHighlighter != nullptr) fHighlighter->MemoList.Remove(this);
  fHighlighter = nullptr;
  EditorCursorsRelease();
}

void TVexapad::Loaded() {
  TCustomControl::Loaded();
  ClearUndo();
  if (HasHighlighting())
    ReApplyKeywords();
  else
    Reformat();
}

void TVexapad::BackgroundChange() {
  fBackgroundTile.reset();
  RecomputeFixedBackground();
  Invalidate();
}

void TVexapad::RecomputeFixedBackground() {
  fFixedBMPBackground = fOptions.contains(vpoFixedBackground) &&
                        fBackground->getWidth() > 0 && fBackground->getHeight() > 0;
}

// --- The window ------------------------------------------------------------------------------

void TVexapad::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  if (fVScrollBar) Params.Style |= WS_VSCROLL;
  if (fHScrollBar) Params.Style |= WS_HSCROLL;
  if (fBorderStyle == bsSingle) {
    if (NewStyleControls && getCtl3D()) {
      Params.Style &= ~WS_BORDER;
      Params.ExStyle |= WS_EX_CLIENTEDGE;
    } else {
      Params.Style |= WS_BORDER;
    }
  }
}

void TVexapad::CreateHandle() {
  TCustomControl::CreateHandle();
  if (!HandleAllocated()) return;
  fExtraCols.clear();
  fXCaretRunningPos = MinInt;
  fLineWidth = getClientWidth();
  fLineBmp = std::make_unique<TBitmap>();
  fLineBmp->SetSize(std::max(fLineWidth, Integer(1)), std::max(fLayout.LineHeight, Integer(1)));
  UpdateFontDependantFields();
  CreateFormatThread();
  ShowFromTheTop();
}

void TVexapad::ShowFromTheTop() {
  Reformat();
  fLayout.LeftOrigin = 0;
  fLayout.TopOrigin = 0;
  fDisplayTop->setPos(0);
  UpdateScrollBars();
  ApplyCaretWidth();
  SetScrollPos(getHandle(), SB_VERT, 0);
  SetScrollPos(getHandle(), SB_HORZ, 0);
  if (OnVScroll) OnVScroll(this);
}

void TVexapad::DestroyWindowHandle() {
  fLineBmp.reset();
  fFormatThread.reset();  // told to end; it frees itself
  if (fFocused) DestroyCaretNow();
  fFocused = false;
  TCustomControl::DestroyWindowHandle();
}

void TVexapad::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  const bool live = DisplayLive();
  auto lastTop = [this] {
    return Int64(fParagraphs->fVisibleLineCount) * fLayout.LineHeight - getClientHeight();
  };
  const bool withinText = live && fLayout.TopOrigin < lastTop() + 5;
  TLifeToken life = LifeToken();
  TCustomControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  if (!life.Alive() || !DisplayLive() || fInSetScroll) return;
  UpdateScrollBars();
  if (withinText && fLayout.TopOrigin > lastTop() + 3) {
    fLayout.TopOrigin = Integer(std::clamp<Int64>(lastTop() + 3, 0, MaxInt));
    fDisplayTop->setVisibleLineNumber(fLayout.TopOrigin / std::max(fLayout.LineHeight, 1));
    UpdateScrollBars();
    RefreshView();
  }
}

void TVexapad::Notification(TComponent* AComponent, TOperation Operation) {
  if (Operation == opRemove && AComponent != nullptr && AComponent == fCollpsComp) {
    // The interface is always the component's own (set together); a component being destroyed
    // no longer casts to it.
    fCollpsHandler = nullptr;
    fCollpsComp = nullptr;
  }
  TCustomControl::Notification(AComponent, Operation);
}

void TVexapad::setCollapseHandler(TvpsCollapseHandler* Value) {
  if (Value == fCollpsComp) return;
  if (fCollpsComp != nullptr) {
    IvpCollapseHandler* old = dynamic_cast<IvpCollapseHandler*>(fCollpsComp);
    if (old != nullptr && old == fCollpsHandler) {
      fCollpsHandler = nullptr;
      old->LinkMemo(this, false);
    }
    fCollpsComp->RemoveFreeNotification(this);
  }
  fCollpsComp = Value;
  if (Value == nullptr) return;
  if (IvpCollapseHandler* intf = dynamic_cast<IvpCollapseHandler*>(Value)) {
    if (fCollpsHandler != nullptr) fCollpsHandler->LinkMemo(this, false);
    fCollpsHandler = intf;
    intf->LinkMemo(this, true);
  }
  Value->FreeNotification(this);
}

// --- Update lock and listeners ---------------------------------------------------------------

void TVexapad::BeginUpdate() { ++fLockedCount; }

void TVexapad::EndUpdate() {
  if (fLockedCount <= 0) {
    fLockedCount = 0;
    return;
  }
  if (--fLockedCount == 0) EndModifications();
}

void TVexapad::NotifyListeners(TList<IvpsNotify>& List, TvpEvents Events) {
  // Lists of other objects are walked once, not nested.
  Integer outside = 0;
  bool outsideGaps = false;
  Integer& walks = &List == &fMsgList ? fMsgWalks : &List == &fNotifyList ? fNotifyWalks : outside;
  bool& gaps = &List == &fMsgList ? fMsgGaps : &List == &fNotifyList ? fNotifyGaps : outsideGaps;
  TLifeToken life = LifeToken();
  ++walks;
  try {
    // By index against the current count: a listener may join or leave during the walk.
    for (Integer i = 0; i < List.getCount(); ++i) {
      IvpsNotify* listener = List.getItems(i);
      if (listener == nullptr) {
        gaps = true;
        continue;
      }
      listener->Notify(this, Events);
      if (!life.Alive()) return;  // the control went, and its lists with it
    }
  } catch (...) {
    if (life.Alive()) --walks;
    throw;
  }
  if (--walks > 0) return;
  // Entries written null during the walk, before the walk reached them or after.
  for (Integer i = 0; !gaps && i < List.getCount(); ++i) gaps = List.getItems(i) == nullptr;
  if (gaps) List.Pack();
  gaps = false;
}

void TVexapad::Change() {
  TLifeToken life = LifeToken();
  NotifyListeners(fNotifyList, vpeChange);
  if (!life.Alive()) return;
  if (fMsgList.getCount() > 0) {
    Perform(CM_TEXTCHANGED);
    if (!life.Alive()) return;
  }
  if (OnChange) OnChange(this);
}

// --- The message path ------------------------------------------------------------------------

void TVexapad::WndProc(TMessage& Message) {
  TLifeToken life = LifeToken();
  // What an outer level's listeners are looking at, for when this nested message is done.
  const TMessage outer = WinMsg;
  ++fWndProcLevel;
  try {
    WinMsg = Message;
    NotifyListeners(fMsgList, vpeMessage);
    if (!life.Alive()) return;
    if (WinMsg.Result != SwallowResult) {
      TCustomControl::WndProc(Message);
      if (!life.Alive()) return;
    }
  } catch (...) {
    if (life.Alive()) --fWndProcLevel;
    throw;
  }
  --fWndProcLevel;
  WinMsg = Message;
  NotifyListeners(fMsgList, vpeAfterMessage);
  if (!life.Alive()) return;
  if (fWndProcLevel > 0) WinMsg = outer;
}

void TVexapad::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case VP_UPDATEBKG:
      VPUpdateBkg(Message);
      return;
    case WM_GETDLGCODE:
      WMGetDlgCode(Message);
      return;
    case WM_SETFOCUS:
      WMSetFocus(Message);
      return;
    case WM_KILLFOCUS:
      WMKillFocus(Message);
      return;
    case CM_FONTCHANGED:
      CMFontChanged(Message);
      return;
    case CM_CTL3DCHANGED:
      CMCtl3Dchanged(Message);
      return;
    case WM_ERASEBKGND:
      WMEraseBkgnd(Message);
      return;
    case WM_PAINT:
      WMPaint(Message);
      return;
    case WM_VSCROLL:
      WMVSCROLL(Message);
      return;
    case WM_HSCROLL:
      WMHSCROLL(Message);
      return;
    case WM_SIZE: {
      // Also when the window system resizes the window (no SetBounds then).
      TLifeToken life = LifeToken();
      TCustomControl::Dispatch(Message);
      if (life.Alive() && DisplayLive()) UpdateScrollBars();
      return;
    }
    case CM_TEXTCHANGED:
      // Sent to itself after every change for the message listeners; the window has no
      // caption to update and repaints what changed itself.
      return;
    case WM_SETCURSOR:
      if (!WMSetCursor(Message)) TCustomControl::Dispatch(Message);
      return;
    case WM_CAPTURECHANGED:
    case WM_CANCELMODE:
      // Losing the capture ends automatic scrolling (a release comes next or never).
      fMouseScroll = msNoScroll;
      TCustomControl::Dispatch(Message);
      return;
    default:
      // The edit messages, WM_CHAR and the input method's.
      if (DispatchUndoClipboardFocus(Message)) return;
      TCustomControl::Dispatch(Message);
      return;
  }
}

void TVexapad::CMFontChanged(TMessage& Message) {
  TLifeToken life = LifeToken();
  TCustomControl::Dispatch(Message);
  if (!life.Alive()) return;
  // Every metric of the font at once: line height, base line, space width, one-shot limit.
  UpdateFontDependantFields();
  if (DisplayLive()) {
    RefreshView();
    ShowFromTheTop();
    if (!life.Alive()) return;
    if (fFocused) CreateCaretNow();
  } else {
    Reformat();
  }
  NotifyListeners(fNotifyList, vpeFontChanged);
}

void TVexapad::CMCtl3Dchanged(TMessage& Message) {
  TLifeToken life = LifeToken();
  TCustomControl::Dispatch(Message);
  if (life.Alive()) RecreateWnd();
}

void TVexapad::WMEraseBkgnd(TMessage& Message) {
  // Painting covers every pixel of the lines it draws.
  Message.Result = 1;
}

// --- Edit actions ----------------------------------------------------------------------------

bool TVexapad::CanCut() { return !fReadOnly && !fDisplayOnly && fSelLen != 0; }
bool TVexapad::CanDelete() { return CanCut(); }
bool TVexapad::CanCopy() { return !fDisplayOnly && fSelLen != 0; }
bool TVexapad::CanPaste() { return !fReadOnly && !fDisplayOnly; }
bool TVexapad::CanSelectAll() { return !fDisplayOnly && getCharCount() > 0; }

// --- Styles ----------------------------------------------------------------------------------

void TVexapad::SetupFont(TFont* AFont, Byte Style) {
  AFont->Assign(Style & (1 << vfsAltFont) ? fAltFont.get() : getFont());
  AFont->setStyle(TFontStyles::fromInt(Byte(Style & 0x0F)));
}

Byte TVexapad::AttrToExtFontStyles(TVexaFontStyles StaticAttrib, Word DynAttrib) const {
  return vp::AttrToExtFontStyles(StaticAttrib, DynAttrib,
                                 TVexaFontStyles::fromInt(getFont()->getStyle().toInt()));
}

const char* TVexapad::getVersion() const { return VexapadVersion; }

void TVexapad::CheckIntegrity() {
  CheckStoreIntegrity(*fParagraphs, getCharCount(), getLineCount());
}

}  // namespace vp
