// The engine's host in tests: a component holding a store, its navigators, the highlighting
// sources and plain layout settings, measuring on a bitmap of the headless backend. Header-only,
// so that every test program can use it. It does what
// the engine asks of a host and nothing more (no window, no painting, no formatting driver), so
// engine tests see the engine alone.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "core/VPSupport.h"
#include "toolkit/gui/Bitmap.h"

namespace vptest {
using namespace vp;

class TTestHost : public TComponent, public TEngineHost {
 public:
  // One empty paragraph, 400 pixels to lay lines out in, the editor's default delimiters.
  explicit TTestHost(TComponent* AOwner = nullptr);
  // Leaves its highlighter and destroys the navigators still attached.
  ~TTestHost() override;

  // --- The engine host -------------------------------------------------------------------------
  TParagraphsList* getIParList() const override { return fParagraphs.get(); }
  TList<TVexaNavigator>* getINavigators() override { return &fNavigators; }
  const TLayoutSettings& getLayout() const override { return Layout; }
  TCanvas* MeasureCanvas() override { return fMeasure.getCanvas(); }
  Integer LayoutWidth() override { return fWidth; }
  void SetupFont(TFont* AFont, Byte Style) override;
  Byte AttrToExtFontStyles(TVexaFontStyles StaticAttrib, Word DynAttrib) const override;
  TFont* getMainFont() const override { return fFont.get(); }
  TFont* getAltFont() const override { return fAltFont.get(); }
  TKeywordList* getKeywords() const override { return fKeywords.get(); }
  TStartStopKeyList* getStartStopKeys() const override { return fStartStopKeys.get(); }
  bool getApplyKeyWords() const override { return ApplyKeyWords; }
  bool getApplyStartStopKeys() const override { return ApplyStartStopKeys; }
  TVexaHighlighter* getHighlighter() const override { return fHighlighter; }
  void setHighlighter(TVexaHighlighter* Value) override;
  const TvpCharSet& getDelimiters() const override { return fDelimiters; }
  TvpUpperCase getUpperCaseType() const override { return fUpperCaseType; }
  void ReApplyKeywords() override { ResetHighlighting(*this); }
  void BeginUpdate() override { ++fLocked; }
  void EndUpdate() override;
  Integer getLockedCount() const override { return fLocked; }

  // --- Settings, written by tests ----------------------------------------------------------
  TLayoutSettings Layout;
  bool ApplyKeyWords = true;
  bool ApplyStartStopKeys = true;
  // Called by the unlock that reaches 0, in place of an editor's end of modifications.
  std::function<void()> OnEndModifications;
  // Unlocks that reached 0.
  Integer EndModificationsCount = 0;

  TFont* getFont() const { return fFont.get(); }
  TCanvas* getCanvas() { return fMeasure.getCanvas(); }
  void setLayoutWidth(Integer Width) { fWidth = Width; }
  void setStaticFormat(bool Value) { fParagraphs->setStaticFormat(Value); }
  void setDelimiters(const TvpCharSet& Value);
  // Also the lists' upper-casing, as an editor does.
  void setUpperCaseType(TvpUpperCase Value);
  // The metrics of the main font into Layout, automatic line height.
  void UpdateFontDependantFields();
  void CheckIntegrity() const;

 private:
  std::unique_ptr<TParagraphsList> fParagraphs;
  TList<TVexaNavigator> fNavigators;
  std::unique_ptr<TKeywordList> fKeywords;
  std::unique_ptr<TStartStopKeyList> fStartStopKeys;
  std::unique_ptr<TFont> fFont;
  std::unique_ptr<TFont> fAltFont;
  TBitmap fMeasure{1, 1};
  Integer fWidth = 400;
  TvpCharSet fDelimiters;
  TvpUpperCase fUpperCaseType = vpuAscii;
  TVexaHighlighter* fHighlighter = nullptr;
  Integer fLocked = 0;
};

// --- Definitions -----------------------------------------------------------------------------

inline TTestHost::TTestHost(TComponent* AOwner)
    : TComponent(AOwner),
      fParagraphs(std::make_unique<TParagraphsList>()),
      fKeywords(std::make_unique<TKeywordList>()),
      fStartStopKeys(std::make_unique<TStartStopKeyList>()),
      fFont(std::make_unique<TFont>()),
      fAltFont(std::make_unique<TFont>()),
      fDelimiters(DefaultDelimiters()) {
  fParagraphs->Add(ParInfo{});
  fParagraphs->fTrueLineCount = 1;
  fParagraphs->fVisibleLineCount = 1;
}

inline TTestHost::~TTestHost() {
  HostDestroying();
  setHighlighter(nullptr);
  fParagraphs->CleanUp();
  const std::vector<TVexaNavigator*> navs = fNavigators.Snapshot();
  fNavigators.Clear();
  for (TVexaNavigator* nav : navs) {
    if (nav == nullptr) continue;
    nav->ForgetHost();
    delete nav;
  }
}

inline void TTestHost::SetupFont(TFont* AFont, Byte Style) {
  AFont->Assign(Style & (1 << vfsAltFont) ? fAltFont.get() : fFont.get());
  AFont->setStyle(TFontStyles::fromInt(Byte(Style & 0x0F)));
}

inline Byte TTestHost::AttrToExtFontStyles(TVexaFontStyles StaticAttrib, Word DynAttrib) const {
  return vp::AttrToExtFontStyles(StaticAttrib, DynAttrib,
                                 TVexaFontStyles::fromInt(fFont->getStyle().toInt()));
}

inline void TTestHost::setHighlighter(TVexaHighlighter* Value) {
  if (Value == fHighlighter) return;
  if (fHighlighter != nullptr) fHighlighter->MemoList.Remove(this);
  fHighlighter = Value;
  if (Value != nullptr && !Value->MemoList.Contains(this)) Value->MemoList.Add(this);
}

inline void TTestHost::EndUpdate() {
  if (fLocked <= 0 || --fLocked > 0) return;
  ++EndModificationsCount;
  if (OnEndModifications) OnEndModifications();
}

inline void TTestHost::setDelimiters(const TvpCharSet& Value) {
  fDelimiters = Value + TvpCharSet{10, 13};
  fStartStopKeys->setDelChecked(false);
}

inline void TTestHost::setUpperCaseType(TvpUpperCase Value) {
  fUpperCaseType = Value;
  fKeywords->setUpperCaseType(Value);
  fStartStopKeys->setUpperCaseType(Value);
}

inline void TTestHost::UpdateFontDependantFields() {
  MeasureLayoutMetrics(*fMeasure.getCanvas(), fFont.get(), true, fParagraphs->fVisibleLineCount,
                       Layout);
}

inline void TTestHost::CheckIntegrity() const {
  CheckStoreIntegrity(*fParagraphs, fParagraphs->fTextLen, fParagraphs->fTrueLineCount);
}

}  // namespace vptest
