// The editor's construction and destruction, its update lock, listener notification and the
// style rules shared by measuring and painting.
#include "editor/Vexapad.h"

#include "core/VPSupport.h"

namespace vp {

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

  setCursor(crIBeam);
  setParentColor(false);
  setParentFont(false);
  setColor(clWindow);
  SetBounds(getLeft(), getTop(), 100, 60);
  setTabStop(true);
  getFont()->setName(u"Arial");
  fLayout.LineHeight = AutoLineHeight();
}

TVexapad::~TVexapad() {
  HostDestroying();
  // The window goes while this object is still whole: its messages may reach our handlers.
  DestroyHandle();
  setHighlighter(nullptr);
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
}

void TVexapad::BackgroundChange() {
  RecomputeFixedBackground();
  Invalidate();
}

void TVexapad::RecomputeFixedBackground() {
  fFixedBMPBackground = fOptions.contains(vpoFixedBackground) &&
                        fBackground->getWidth() > 0 && fBackground->getHeight() > 0;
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

void TVexapad::EndModifications() {
  // The modification pipeline (formatting the changed paragraphs, repainting, OnChange) hooks
  // in here. A background slice that arrived under the lock did nothing and did not signal
  // again, so the thread is woken whenever paragraphs still wait.
  ResumeBackgroundFormatting();
}

void TVexapad::NotifyListeners(TList<IvpsNotify>& List, TvpEvents Events) {
  bool gaps = false;
  // By index against the current count: a listener may join or leave during the walk.
  for (Integer i = 0; i < List.getCount(); ++i) {
    IvpsNotify* listener = List.getItems(i);
    if (listener == nullptr) {
      gaps = true;
      continue;
    }
    listener->Notify(this, Events);
  }
  for (Integer i = 0; !gaps && i < List.getCount(); ++i) gaps = List.getItems(i) == nullptr;
  if (gaps) List.Pack();
}

// --- Styles ----------------------------------------------------------------------------------

void TVexapad::SetupFont(TFont* AFont, Byte Style) {
  AFont->Assign(Style & (1 << vfsAltFont) ? fAltFont.get() : getFont());
  AFont->setStyle(TFontStyles::fromInt(Byte(Style & 0x0F)));
}

Byte TVexapad::AttrToExtFontStyles(TVexaFontStyles StaticAttrib, Word DynAttrib) const {
  return vp::AttrToExtFontStyles(StaticAttrib, DynAttrib,
                                 TVexaFontStyles::fromInt(getFont()->getStyle().toInt()));
}

void TVexapad::FontChanged() {
  TCustomControl::FontChanged();
  if (fAutoLineHeight) fLayout.LineHeight = AutoLineHeight();
  NotifyListeners(fNotifyList, vpeFontChanged);
}

Integer TVexapad::AutoLineHeight() const {
  const Integer h = getFont()->getHeight();
  return (h < 0 ? -h : h) + 1;
}

const char* TVexapad::getVersion() const { return VexapadVersion; }

void TVexapad::CheckIntegrity() {
  CheckStoreIntegrity(*fParagraphs, getCharCount(), getLineCount());
}

}  // namespace vp
