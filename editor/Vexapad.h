// TVexapad: the editor control. It owns the paragraph store, the navigators over it, the
// keyword and start-stop lists, pens, fonts and the background picture; each concern of the
// control lives in its own source file under editor/.
#pragma once

#include <memory>

#include "core/CharSet.h"
#include "core/EngineHost.h"
#include "core/FormatThread.h"
#include "core/DynInfo.h"
#include "core/KeywordList.h"
#include "core/LinesList.h"
#include "core/Navigator.h"
#include "core/ParagraphsList.h"
#include "core/StartStopKeyList.h"
#include "core/StyleCodes.h"
#include "core/UpperCaseMode.h"
#include "core/VPSupport.h"
#include "editor/VexapadTypes.h"
#include "toolkit/gui/Bitmap.h"
#include "toolkit/gui/Controls.h"
#include "toolkit/gui/Messages.h"
#include "toolkit/gui/Pen.h"
#include "toolkit/gui/Picture.h"
#include "toolkit/rtl/List.h"

namespace vp {
using namespace tk;

class TVexaHighlighter;

class TVexapad : public TCustomControl, public TEngineHost {
 public:
  explicit TVexapad(TComponent* AOwner = nullptr);
  // Destroys every navigator still attached (their OnFree is called) and releases the store.
  ~TVexapad() override;

  // --- The store, its navigators and listeners -----------------------------------------------
  TParagraphsList* getIParList() const override { return fParagraphs.get(); }
  // Every navigator attached to this editor, its own included.
  TList<TVexaNavigator>* getINavigators() override { return &fNavigators; }
  TList<IvpsNotify>* getNotifyList() { return &fNotifyList; }
  TList<IvpsNotify>* getMsgList() { return &fMsgList; }
  // Calls Notify on every listener of List in order; listeners leave by writing null into
  // their entry, and the list is packed afterwards.
  void NotifyListeners(TList<IvpsNotify>& List, TvpEvents Events);

  TVexaNavigator* getCurrentPosNav() const { return fcp; }
  TVexaNavigator* getSelStartNav() const { return fSelStart; }
  TVexaNavigator* getSelStopNav() const { return fSelStop; }
  TVexaNavigator* getDisplayStartNav() const { return fDisplayTop; }
  TVexaNavigator* getMouseNav() const { return fMouseNav; }

  Integer getCharCount() const { return fParagraphs->fTextLen; }
  // Display lines, hidden ones included.
  Integer getLineCount() const { return fParagraphs->fTrueLineCount; }
  Integer getParagraphCount() const { return fParagraphs->getCount(); }

  // --- Update lock ---------------------------------------------------------------------------
  // Counted; the unlock that reaches 0 runs the end of modifications.
  void BeginUpdate() override;
  void EndUpdate() override;
  Integer getLockedCount() const override { return fLockedCount; }

  // --- Styles --------------------------------------------------------------------------------
  // Gives AFont the alternate font (Style bit 5) or the main font, with the font styles of
  // Style's bits 0-3.
  void SetupFont(TFont* AFont, Byte Style) override;
  // The extended style drawn for the static style StaticAttrib under the attribute whose
  // DynStyle is DynAttrib (low byte counts), against this editor's font.
  Byte AttrToExtFontStyles(TVexaFontStyles StaticAttrib, Word DynAttrib) const override;
  TFont* getMainFont() const override { return getFont(); }

  // --- Line layout (the rules are core/LineLayout.h's) ---------------------------------------
  const TLayoutSettings& getLayout() const override { return fLayout; }
  // The width lines are laid out in: the foreign device's while formatting for one, else the
  // line bitmap's while the window exists, else the client width.
  Integer LayoutWidth() override;
  // The canvas text is measured on: the foreign one while formatting for another device,
  // else the editor's own.
  TCanvas* MeasureCanvas() override;
  // Line height, base line, space width and the other metrics of the current font.
  void UpdateFontDependantFields();

  // Verifies the paragraph store; raises EIntegrityError at the first failed check and
  // changes nothing.
  void CheckIntegrity();

  // --- Properties ----------------------------------------------------------------------------
  TAlignment getAlignment() const { return fLayout.Alignment; }
  void setAlignment(TAlignment Value);
  bool getWordWrap() const { return fLayout.WordWrap; }
  void setWordWrap(bool Value);
  bool getJustified() const { return fLayout.Justified; }
  void setJustified(bool Value);
  Integer getLeftMargin() const { return fLayout.LeftMargin; }
  void setLeftMargin(Integer Value);
  Integer getRightMargin() const { return fLayout.RightMargin; }
  void setRightMargin(Integer Value);
  Integer getTabStops() const { return fLayout.TabStops; }
  void setTabStops(Integer Value);
  Integer getColumnWrap() const { return fLayout.ColumnWrap; }
  void setColumnWrap(Integer Value);
  const UnicodeString& getWordWrapChars() const { return fLayout.WordWrapChars; }
  void setWordWrapChars(const UnicodeString& Value);
  bool getStaticFormat() const { return fParagraphs->getStaticFormat(); }
  void setStaticFormat(bool Value);
  TFont* getAltFont() const override { return fAltFont.get(); }
  void setAltFont(TFont* Value);

  Integer getLeftOrigin() const { return fLayout.LeftOrigin; }
  void setLeftOrigin(Integer Value);
  Integer getTopOrigin() const { return fLayout.TopOrigin; }
  void setTopOrigin(Integer Value);
  // Automatic (0 or less selects it) or fixed, at most 65535. Reads 0 at design time while
  // automatic.
  Integer getLineHeight();
  void setLineHeight(Integer Value);
  Integer getLineHeightRT() const { return fLayout.LineHeight; }
  Integer getLineBase() const { return fLayout.LineBase; }
  Integer getSpaceWidth() const { return fLayout.SpaceWidth; }
  Integer getMaxOneShotChars() const { return fLayout.MaxOneShotChars; }

  const TvpCharSet& getDelimiters() const override { return fDelimiters; }
  // CR and LF are always delimiters.
  void setDelimiters(const TvpCharSet& Value);
  // The delimiters as 8-bit characters in ascending code order.
  std::string getSeparators() const { return fDelimiters.toString(); }
  void setSeparators(const std::string& Value);

  TVexapadOptions getOptions() const { return fOptions; }
  void setOptions(TVexapadOptions Value);
  TvpUpdateMode getUpdateMode() const { return fUpdateMode; }
  void setUpdateMode(TvpUpdateMode Value);
  TvpUpperCase getUpperCaseType() const override { return fUpperCaseType; }
  void setUpperCaseType(TvpUpperCase Value);

  TKeywordList* getKeywords() const override { return fKeywords.get(); }
  void setKeywords(TKeywordList* Value);
  TStartStopKeyList* getStartStopKeys() const override { return fStartStopKeys.get(); }
  void setStartStopKeys(TStartStopKeyList* Value);
  bool getApplyKeyWords() const override { return fApplyKeyWords; }
  void setApplyKeyWords(bool Value);
  bool getApplyStartStopKeys() const override { return fApplyStartStopKeys; }
  void setApplyStartStopKeys(bool Value);
  TVexaHighlighter* getHighlighter() const override { return fHighlighter; }
  bool getKeywordsUpperCase() const { return fKeywordsUpperCase; }
  void setKeywordsUpperCase(bool Value) { fKeywordsUpperCase = Value; }
  bool getStripStrayCtrlCodes() const { return fStripStrayCtrlCodes; }
  void setStripStrayCtrlCodes(bool Value) { fStripStrayCtrlCodes = Value; }

  bool getModified() const { return fModified; }
  void setModified(bool Value) { fModified = Value; }
  bool getReadOnly() const { return fReadOnly; }
  void setReadOnly(bool Value) { fReadOnly = Value; }
  bool getDisplayOnly() const { return fDisplayOnly; }
  void setDisplayOnly(bool Value) { fDisplayOnly = Value; }
  bool getWantTabs() const { return fWantTabs; }
  void setWantTabs(bool Value) { fWantTabs = Value; }
  bool getHideSelection() const { return fHideSelection; }
  void setHideSelection(bool Value) { fHideSelection = Value; }
  bool getShowEndParSelected() const { return fShowEndParSelected; }
  void setShowEndParSelected(bool Value) { fShowEndParSelected = Value; }
  bool getEnableHotKeys() const { return fEnableHotKeys; }
  void setEnableHotKeys(bool Value) { fEnableHotKeys = Value; }
  bool getPassOverCodes() const { return fPassOver; }
  void setPassOverCodes(bool Value) { fPassOver = Value; }
  bool getOverwrite() const { return fOverWrite; }
  void setOverwrite(bool Value) { fOverWrite = Value; }
  TBorderStyle getBorderStyle() const { return fBorderStyle; }
  Integer getCaretWidth() const { return fCaretWidth; }
  TColor getHighlightColor() const { return fHTColor; }
  void setHighlightColor(TColor Value) { fHTColor = Value; }
  TColor getHighlightBackgnd() const { return fHBColor; }
  void setHighlightBackgnd(TColor Value) { fHBColor = Value; }
  TColor getSelBackColor() const { return fSelBackColor; }
  void setSelBackColor(TColor Value) { fSelBackColor = Value; }
  TColor getSelTextColor() const { return fSelTextColor; }
  void setSelTextColor(TColor Value) { fSelTextColor = Value; }
  TPen* getEndOfTextMark() const { return fEndOfTextPen.get(); }
  TPen* getRightLinePen() const { return fRightLinePen.get(); }
  TPen* getSpecUnderline() const { return fSpecUnderlinePen.get(); }
  Integer getRightLinePos() const { return fRightLinePos; }
  void setRightLinePos(Integer Value) { fRightLinePos = Value; }
  TPicture* getBackgroundBmp() const { return fBackground.get(); }
  void setBackgroundBmp(TPicture* Value) { fBackground->Assign(Value); }
  Integer getScrollTime() const { return fScrollTime; }
  void setScrollTime(Integer Value) { fScrollTime = Value; }
  Integer getMouseWheelFactor() const { return fMouseWheelFact; }
  void setMouseWheelFactor(Integer Value) { fMouseWheelFact = Value; }
  Char getNullReplacement() const { return fNull; }
  void setNullReplacement(Char Value) { fNull = Value; }
  TVexaLineBreak getLineBreak() const { return fLineBreak; }
  void setLineBreak(TVexaLineBreak Value) { fLineBreak = Value; }
  Cardinal getProgressInterval() const { return fProgressInterval; }
  void setProgressInterval(Cardinal Value) { fProgressInterval = Value; }
  TvpNonPrintChars getShowNonPrintChars() const { return fShowNonPrintChars; }
  Integer getUndoMaxSpace() const { return fUndoMaxSpace; }
  Integer getUndoMaxLevel() const { return fUndoMaxLevel; }
  const char* getVersion() const;

  // === Collapsible blocks: control wrappers (defined with the collapsible blocks) ===========
  // Each runs under the update lock, so the text is reformatted and repainted once.
  // Static blocks: StartPar..StopPar becomes a block nested in StartPar's innermost one.
  void MakeCollapsibleBlock(Integer StartPar, Integer StopPar);
  // The block from the selection start's paragraph to the selection stop's.
  void MakeSelCollapsible();
  // Removes the innermost block containing the paragraph (the caret's), with the blocks
  // nested in it.
  void RemoveCollapsibleBlock(Integer ParNumber);
  void RemoveSelCollapsible();
  // The block of level Level containing the paragraph; true when paragraphs were hidden or
  // shown.
  bool CollapseBlock(Integer ParNumber, Integer Level);
  bool ExpandBlock(Integer ParNumber, Integer Level);
  // At the caret: its innermost static block, or else the dynamic section there.
  bool CollapseSel();
  bool ExpandSel();
  // Every static block and/or dynamic section; the inner levels too when asked.
  void CollapseAll(bool CollapseInners, bool StaticBlocks, bool DynamicBlocks);
  void ExpandAll(bool ExpandInners, bool StaticBlocks, bool DynamicBlocks);
  // Entry i is the collapsed state of level i + 1 of the paragraph.
  std::vector<bool> GetBlocksStates(Integer ParNumber);
  // === End of collapsible blocks ============================================================

  // === Formatting driver (defined with the formatting driver) ===============================
  // Formats for a foreign canvas (a printer, a measuring bitmap) at Width pixels, or with no
  // canvas for the editor's own again; the font metrics are recomputed and everything is
  // reformatted.
  void FormatText(TCanvas* Canvas, Integer Width);
  // The lines of every paragraph are obsolete (font, width, wrapping or tabs changed).
  void Reformat();
  // Formats paragraphs StartPar..StopPar now. Without All only paragraphs still waiting are
  // formatted; with Progress, OnProgress reports at most every ProgressInterval ms.
  void FormatNow(Integer StartPar, Integer StopPar, bool Progress, bool All);
  // For operations that need the lines of paragraph ParNb: formats what waits up to it.
  void FormatUpToPar(Integer ParNb);
  // The paragraph holding visible line Line, once the paragraphs up to it are formatted (line
  // numbers shift while they are). Line is clamped to the text.
  Integer FormatUpToLine(Integer Line);
  // Progress: the load or save position while one runs, else the first paragraph waiting.
  Integer getFormatCompleted() const;
  // Ends the background thread and waits until it has ended.
  void Finalize();
  // The background thread, while there is one.
  TvpFormatThread* getFormatThread() const { return fFormatThread.get(); }
  // One background slice: formats waiting paragraphs for about 25 ms (WM_USER + 1).
  void VPUpdateBkg(TMessage& Message);
  void Dispatch(TMessage& Message) override;

 private:
  // What a run of the driver formats with and what it changed so far.
  struct TFormatRun {
    TCanvas* Canvas = nullptr;
    Integer Width = 0;
    bool SelectFont = true;  // the next paragraph chooses its font afresh
    bool Any = false;
    bool CaretLost = false;  // the caret's paragraph was formatted
    Integer TrueChange = 0;
    Integer VisibleChange = 0;
  };
  // Formats paragraph ParNb (Par) completely within Run; returns its line count.
  Integer FormatParagraph(ParInfo* Par, Integer ParNb, TFormatRun& Run);
  bool WaitingRangeEmpty() const;
  // Makes the background thread when the mode, the window and design state call for one.
  void CreateFormatThread();
  // Signals the background thread (made if missing) when paragraphs wait in background mode.
  void ResumeBackgroundFormatting();
  // Keeps the line shown at the top on the same text after lines above it changed.
  void KeepTopLine();
  // What the scroll bars and the caret do after formatting moved lines. True when the view
  // was repainted anew (formatting was then started over).
  bool ShowFormattedLines(bool VerticalRange, bool VerticalPos, bool Horizontal, bool Caret);

  std::unique_ptr<TvpFormatThread, TvpFormatThread::TReleaser> fFormatThread;

 public:
  // === End of formatting driver =============================================================

  // === Highlighting: parse drivers and the highlighter link (defined with the highlighting) ==
  // Rebuilds all highlighting: every attribute code goes (collapsed sections are expanded
  // first), and the text is parsed again as it is needed. Nothing while loading.
  void ReApplyKeywords() override;
  // The engine's parse drivers (core/ParseDriver.h) on this editor.
  void ParseStartStopNow(Integer ParNb);
  void DoDynParse(Integer StartPar, Integer StopPar, bool SectionsOnly);
  void ParseChangedStretch(TVexaNavigator* Start, TVexaNavigator* Stop, DynInfoRec& OldFinal);
  void setHighlighter(TVexaHighlighter* Value) override;
  // Whether any source of highlighting is active: own keywords or sections applied and
  // present, or a highlighter.
  bool HasHighlighting() const;
  // === End of highlighting ===================================================================

  // --- Events --------------------------------------------------------------------------------
  TNotifyEvent OnChange;
  TNotifyEvent OnStyleChange;
  TNotifyEvent OnSelMove;
  TNotifyEvent OnHScroll;
  TNotifyEvent OnVScroll;
  TNotifyEvent OnProgress;
  TParseEvent OnParse;
  TContextEvent OnContext;
  TvpBeforeChangeEvent OnBeforeChange;
  TMouseEvent OnAfterMouseDown;
  TNotifyEvent OnInternalPopup;

  // --- Public state --------------------------------------------------------------------------
  // The message being dispatched, for the message listeners.
  TMessage WinMsg;
  // Context number last reported to OnContext.
  Integer LastContext = 0;
  // Widest display line in pixels and its paragraph; -1 = must be recomputed.
  Integer fMaxLineWidth = 0;
  Integer fMaxLineNumber = -1;

 protected:
  void FontChanged() override;

 private:
  // Picture changes: the derived fixed-background flag, then a repaint.
  void BackgroundChange();
  void RecomputeFixedBackground();
  // The line height a font change gives while the height is automatic.
  Integer AutoLineHeight() const;
  // Runs when the update lock is released; the modification pipeline's entry.
  void EndModifications();

  std::unique_ptr<TParagraphsList> fParagraphs;
  // Layout settings and metrics (alignment, margins, tabs, wrapping, line height, origins).
  TLayoutSettings fLayout;
  bool fHScrollBar = false;
  bool fVScrollBar = true;
  TvpUpperCase fUpperCaseType = vpuAscii;
  Integer fSelLen = 0;
  TVexaNavigator* fcp = nullptr;
  TVexaNavigator* fDisplayTop = nullptr;
  TVexaNavigator* fMouseNav = nullptr;
  bool fAutoLineHeight = true;
  bool fModified = false;
  bool fReadOnly = false;
  bool fWantTabs = true;
  bool fHideSelection = true;
  bool fShowEndParSelected = true;
  bool fEnableHotKeys = true;
  bool fPassOver = true;
  bool fDisplayOnly = false;
  std::unique_ptr<TFont> fAltFont;
  TColor fHTColor = clRed;
  TColor fHBColor = clWindow;
  TBorderStyle fBorderStyle = bsSingle;
  Integer fCaretWidth = 1;
  std::unique_ptr<TKeywordList> fKeywords;
  std::unique_ptr<TStartStopKeyList> fStartStopKeys;
  bool fApplyKeyWords = true;
  bool fApplyStartStopKeys = true;
  TvpUpdateMode fUpdateMode = umBackground;
  bool fStripStrayCtrlCodes = true;
  TvpCharSet fDelimiters;
  std::unique_ptr<TPen> fEndOfTextPen;
  std::unique_ptr<TPen> fRightLinePen;
  std::unique_ptr<TPen> fSpecUnderlinePen;
  Integer fScrollTime = 300;
  Integer fRightLinePos = 0;
  bool fOverWrite = false;
  TVexapadOptions fOptions = DefaultVexapadOptions;
  bool fFixedBMPBackground = false;
  Integer fUndoLevel = 0;
  Integer fUndoMaxLevel = 65536;
  Integer fUndoMaxSpace = 4194304;
  Char fNull = 0;
  TVexaHighlighter* fHighlighter = nullptr;
  TVexaLineBreak fLineBreak = pbCRLF;
  Integer fMouseWheelFact = -1;
  std::unique_ptr<TPicture> fBackground;
  TColor fSelBackColor = clHighlight;
  TColor fSelTextColor = clHighlightText;
  TVexaNavigator* fSelStart = nullptr;
  TVexaNavigator* fSelStop = nullptr;
  Cardinal fProgressInterval = 300;
  TvpNonPrintChars fShowNonPrintChars;
  bool fKeywordsUpperCase = false;
  Integer fLineDescent = 0;
  Integer fWavyLinePos = 0;
  Integer fWavyLineAmplitude = 0;
  TVexaNavigator* fIndependantCpNav = nullptr;
  TList<TVexaNavigator> fNavigators;
  Cardinal fLastScrollTime = 0;
  bool fInternalScroll = false;
  Integer fDisplayLines = 0;
  bool fFocused = false;
  TVexaNavigator* ftmpnav1 = nullptr;
  TVexaNavigator* ftmpnav2 = nullptr;
  TVexaNavigator* fformnav1 = nullptr;
  TVexaNavigator* fformnav2 = nullptr;
  Integer fStartLineSelection = -1;
  Integer fCaretX = 0;
  Integer fCaretY = 0;
  bool fNoCheckFormat = false;
  bool fInSetScroll = false;
  Integer fVScrollfact = 1;
  Integer fHScrollFact = 1;
  bool fAutoCaretWidth = false;
  std::unique_ptr<TBitmap> fLineBmp;
  Integer fLineWidth = 0;
  bool fReceivedKeyUp = false;
  bool fNoPaint = false;
  bool fInStripCodes = false;
  TLinesList fTmpLines;
  TCanvas* fCanvas = nullptr;
  Integer fW = 0;
  Cardinal fLastProgress = 0;
  Integer fLoadStreamSize = 0;
  bool fLoadingContent = false;
  bool fSavingContent = false;
  Integer fRunningSpaceWidth = 0;
  Integer fSpaceKern = 0;
  UnicodeString fExtraCols;
  Integer fXCaretRunningPos = MinInt;
  Integer fUndoTotalSize = 0;
  bool fInUndo = false;
  bool fUndoBreak = false;
  Integer fLockedCount = 0;
  Integer fWndProcLevel = 0;
  bool fInComposition = false;
  TList<IvpsNotify> fMsgList;
  TList<IvpsNotify> fNotifyList;
};

}  // namespace vp
