// TVexapad: the editor control. It owns the paragraph store, the navigators over it, the
// keyword and start-stop lists, pens, fonts and the background picture; each concern of the
// control lives in its own source file under editor/.
#pragma once

#include <algorithm>
#include <deque>
#include <functional>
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
#include "core/VPErrors.h"
#include "core/VPSupport.h"
#include "editor/VexapadStrings.h"
#include "editor/VexapadTypes.h"
#include "toolkit/gui/Bitmap.h"
#include "toolkit/gui/Controls.h"
#include "toolkit/gui/Menus.h"
#include "toolkit/gui/Messages.h"
#include "toolkit/gui/Pen.h"
#include "toolkit/gui/Picture.h"
#include "toolkit/gui/ScrollBars.h"
#include "toolkit/rtl/Encoding.h"
#include "toolkit/rtl/List.h"
#include "toolkit/rtl/Stream.h"

namespace vp {
using namespace tk;

class TVexaHighlighter;

// A dynamic text (SetDynText) whose records or offsets do not fit its length.
inline constexpr const char* SInvalidDynText = "Invalid dynamic text";
class EDynTextError : public EVexapadError {
 public:
  EDynTextError() : EVexapadError(SInvalidDynText) {}
};

// An undo stream whose level, count or entries cannot be a saved list.
inline constexpr const char* SInvalidUndoStream = "Invalid undo stream";
class EUndoStreamError : public EVexapadError {
 public:
  EUndoStreamError() : EVexapadError(SInvalidUndoStream) {}
};

// One entry of the undo list: putting UndoText back into [UndoStart, UndoStop) undoes it.
struct TUndoRecord {
  Integer UndoStart = 0;
  Integer UndoStop = 0;
  Integer LockCount = 0;
  PWideChar UndoText = nullptr;
};

// The highest line height, fixed or automatic.
inline constexpr Integer MaxLineHeight = 65535;

class TVexapad : public TCustomControl, public TEngineHost, public IvpEditAction {
 public:
  explicit TVexapad(TComponent* AOwner = nullptr);
  // Destroys every navigator still attached (their OnFree is called) and releases the store.
  // A handler may destroy the control while one of its messages is being processed: the
  // message path finds out through the control's life token and touches nothing afterwards.
  ~TVexapad() override;

  void Loaded() override;
  // Notes whether the view ends inside the text first, so that growing the window does not
  // leave blank space below the last line.
  void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;
  // Every message: the message listeners hear it first (vpeMessage, WinMsg holding it) and
  // may swallow it by setting WinMsg.Result to 127; then it is dispatched; then they hear it
  // again with its result (vpeAfterMessage).
  void WndProc(TMessage& Message) override;

  // --- The store, its navigators and listeners -----------------------------------------------
  TParagraphsList* getIParList() const override { return fParagraphs.get(); }
  // Every navigator attached to this editor, its own included.
  TList<TVexaNavigator>* getINavigators() override { return &fNavigators; }
  TList<IvpsNotify>* getNotifyList() { return &fNotifyList; }
  TList<IvpsNotify>* getMsgList() { return &fMsgList; }
  // Calls Notify on every listener of List in order; listeners leave by writing null into
  // their entry. Walks nest (a listener's call back may notify again): the list is packed
  // when the outermost walk over it ends, so no walk skips or repeats a listener. Stops at
  // once when a listener destroyed the control.
  void NotifyListeners(TList<IvpsNotify>& List, TvpEvents Events);
  // After an edit or a load: vpeChange to the listeners, CM_TEXTCHANGED to the control itself
  // while message listeners exist, then OnChange.
  virtual void Change();

  // --- Edit actions --------------------------------------------------------------------------
  bool CanCut() override;
  bool CanCopy() override;
  bool CanPaste() override;
  bool CanSelectAll() override;
  bool CanDelete() override;
  bool CanRedo() override;
  bool CanUndo() override;
  void CutToClipboard() override;
  void CopyToClipboard() override;
  void PasteFromClipboard() override;
  void SelectAll() override;
  void ClearSelection() override;
  void ScrollInView() override;
  void Undo() override;
  void Redo() override;

  // --- Collapse handler ----------------------------------------------------------------------
  TvpsCollapseHandler* getCollapseHandler() const { return fCollpsComp; }
  IvpCollapseHandler* getCollapseHandlerIntf() const { return fCollpsHandler; }
  void setCollapseHandler(TvpsCollapseHandler* Value);

  TVexaNavigator* getCurrentPosNav() const { return fcp; }
  TVexaNavigator* getSelStartNav() const { return fSelStart; }
  TVexaNavigator* getSelStopNav() const { return fSelStop; }
  TVexaNavigator* getDisplayStartNav() const { return fDisplayTop; }
  TVexaNavigator* getMouseNav() const { return fMouseNav; }

  Integer getCharCount() const { return fParagraphs->fTextLen; }
  // Caret offset and signed selection length (positive: the selection lies after the caret).
  Integer getSelStart() const { return fcp->getPos(); }
  Integer getSelLength() const { return fSelLen; }
  Integer getCaretX() const { return fCaretX; }
  Integer getCaretY() const { return fCaretY; }
  // Caret paragraph, display line (visible lines) and column (virtual columns included).
  Integer getSelLine() { return fcp->getVisibleLineNumber(); }
  Integer getSelCol() { return fcp->getCol() + Integer(fExtraCols.size()); }
  // Context number and combined style at the caret.
  Integer getSelContext() { return fcp->getContext(); }
  Byte getSelStyle() { return AttrToExtFontStyles(fcp->getStyle(), fcp->getDynAttr().DynStyle); }
  UnicodeString getCurrentWord() { return fcp->getWord(); }
  // Virtual characters between the end of the line and the caret.
  const UnicodeString& getExtraCols() const { return fExtraCols; }
  Integer getFirstVisibleLine() { return fDisplayTop->getVisibleLineNumber(); }
  void setFirstVisibleLine(Integer Value) {
    setTopOrigin(Integer(std::clamp<Int64>(Int64(Value) * fLayout.LineHeight, 0, MaxInt)));
  }
  TRect getEditRect() { return getClientRect(); }
  bool getColumnBlockSelection() const { return fBlockSelection; }
  // Left and right column (smaller first), top and bottom line; all 0 without a block.
  TRect getColumnBlockXY() const {
    if (!fBlockSelection) return TRect{};
    return Rect(std::min(fBlockStartCol, fBlockStopCol), fSelStart->getTrueLineNumber(),
                std::max(fBlockStartCol, fBlockStopCol), fSelStop->getTrueLineNumber());
  }
  bool getDraggingSelection() const { return fDragging; }
  bool getMouseIsDown() const { return fMouseDown; }
  Integer getLoadStreamSize() const { return fLoadStreamSize; }
  Integer getUndoLevel() const { return fUndoLevel; }
  bool getUndoBreak() const { return fUndoBreak; }
  void setUndoBreak(bool Value) { fUndoBreak = Value; }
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
  void setDisplayOnly(bool Value);
  bool getWantTabs() const { return fWantTabs; }
  void setWantTabs(bool Value) { fWantTabs = Value; }
  bool getHideSelection() const { return fHideSelection; }
  void setHideSelection(bool Value);
  bool getShowEndParSelected() const { return fShowEndParSelected; }
  void setShowEndParSelected(bool Value) { fShowEndParSelected = Value; }
  bool getEnableHotKeys() const { return fEnableHotKeys; }
  void setEnableHotKeys(bool Value) { fEnableHotKeys = Value; }
  bool getPassOverCodes() const { return fPassOver; }
  void setPassOverCodes(bool Value) { fPassOver = Value; }
  bool getOverwrite() const { return fOverWrite; }
  void setOverwrite(bool Value);
  TBorderStyle getBorderStyle() const { return fBorderStyle; }
  void setBorderStyle(TBorderStyle Value);
  TScrollStyle getScrollBars() const;
  void setScrollBars(TScrollStyle Value);
  // 0 = automatic (line height div 14 + 1); negative values count as 0, at most 255.
  Integer getCaretWidth() const { return fAutoCaretWidth ? 0 : fCaretWidth; }
  // The width the caret is made with.
  Integer getCaretWidthRT() const { return fCaretWidth; }
  void setCaretWidth(Integer Value);
  TColor getHighlightColor() const { return fHTColor; }
  void setHighlightColor(TColor Value);
  TColor getHighlightBackgnd() const { return fHBColor; }
  void setHighlightBackgnd(TColor Value);
  TColor getSelBackColor() const { return fSelBackColor; }
  void setSelBackColor(TColor Value);
  TColor getSelTextColor() const { return fSelTextColor; }
  void setSelTextColor(TColor Value);
  TPen* getEndOfTextMark() const { return fEndOfTextPen.get(); }
  void setEndOfTextMark(TPen* Value) { fEndOfTextPen->Assign(Value); }
  TPen* getRightLinePen() const { return fRightLinePen.get(); }
  void setRightLinePen(TPen* Value) { fRightLinePen->Assign(Value); }
  TPen* getSpecUnderline() const { return fSpecUnderlinePen.get(); }
  void setSpecUnderline(TPen* Value) { fSpecUnderlinePen->Assign(Value); }
  Integer getRightLinePos() const { return fRightLinePos; }
  // 0 = none; negative values count as 0.
  void setRightLinePos(Integer Value);
  TPicture* getBackgroundBmp() const { return fBackground.get(); }
  void setBackgroundBmp(TPicture* Value) { fBackground->Assign(Value); }
  Integer getScrollTime() const { return fScrollTime; }
  // 0: no smooth scrolling; negative: smooth at constant speed over -Value ms (SetTopLeft
  // bounds the time of a scroll).
  void setScrollTime(Integer Value) { fScrollTime = Value; }
  Integer getMouseWheelFactor() const { return fMouseWheelFact; }
  // -1 (and any other negative value) = the system setting.
  void setMouseWheelFactor(Integer Value) { fMouseWheelFact = Value < 0 ? -1 : Value; }
  Char getNullReplacement() const { return fNull; }
  void setNullReplacement(Char Value) { fNull = Value; }
  TVexaLineBreak getLineBreak() const { return fLineBreak; }
  void setLineBreak(TVexaLineBreak Value) { fLineBreak = Value; }
  Cardinal getProgressInterval() const { return fProgressInterval; }
  void setProgressInterval(Cardinal Value) { fProgressInterval = Value; }
  TvpNonPrintChars getShowNonPrintChars() const { return fShowNonPrintChars; }
  void setShowNonPrintChars(TvpNonPrintChars Value);
  Integer getUndoMaxSpace() const { return fUndoMaxSpace; }
  // Trims the list to the new limits (declared with the undo list).
  void setUndoMaxSpace(Integer Value);
  Integer getUndoMaxLevel() const { return fUndoMaxLevel; }
  void setUndoMaxLevel(Integer Value);
  const char* getVersion() const;
  // Read-only: setting does nothing.
  void setVersion(const char*) {}
  bool getFocused() const { return fFocused; }

  // --- Indexed properties --------------------------------------------------------------------
  // Each raises EListError for an index outside its list unless said otherwise.
  // The character at text offset Pos (CR and LF at paragraph ends).
  Char getChars(Integer Pos);
  // Text of display line i; empty out of range.
  UnicodeString getLinesArray(Integer i);
  // A zero-terminated copy of display line i; null out of range.
  std::unique_ptr<Char[]> getLinesBuf(Integer i);
  // A zero-terminated copy of paragraph i.
  std::unique_ptr<Char[]> getPargrphBuf(Integer i);
  // Replaces paragraph i, appending empty paragraphs first when i is past the last one; the
  // selection keeps its text.
  void setPargrphBuf(Integer i, const Char* Text);
  UnicodeString getParsArray(Integer i);
  void setParsArray(Integer i, const UnicodeString& Value);
  // The paragraph holding offset Pos, 0 <= Pos <= CharCount.
  Integer getPargrphNumber(Integer Pos);
  Integer getPargrphOffset(Integer i);
  // Paragraph i's own characters (not a copy; valid until the next change); null when empty.
  const Char* getParBuffers(Integer i);
  TColor getParagraphsBackground(Integer i);
  void setParagraphsBackground(Integer i, TColor Value);
  TColor getParagraphsForeground(Integer i);
  void setParagraphsForeground(Integer i, TColor Value);
  bool getParagraphsWrapable(Integer i);
  void setParagraphsWrapable(Integer i, bool Value);
  Integer getSelPar() { return fcp->getParNumber(); }
  // Moves the caret to the start of paragraph Value and drops the selection.
  void setSelPar(Integer Value);
  // Copies at most BufSize - 1 characters and a terminating zero; nothing at all when BufSize
  // is 0 or less. Returns the characters copied.
  Integer GetTextBuf(Char* Buffer, Integer BufSize);
  Integer GetSelTextBuf(Char* Buffer, Integer BufSize);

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
  // The message table of the control.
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

  // === Text changes: the modification pipeline (defined with the text changes) =============
  // Every change of the text goes through SetSelTextBuf: OnBeforeChange (which may substitute
  // the text) and vpeBeforeChange, the replacement, the attached navigators moved with the
  // text, the edited stretch parsed again, cancelling style-code pairs stripped, the selection
  // collapsed to the end of the inserted text and, unless locked, the end of modifications.
  // Null or empty Text deletes the selection (or the column block).
  virtual void SetSelTextBuf(const Char* Text);
  // Selects everything, replaces it by Text, caret to 0 and, unless locked, the view at the top.
  void SetTextBuf(const Char* Text);
  UnicodeString getText();
  // A NUL in Value becomes NullReplacement, or ends the text when that is NUL (as in a load).
  void setText(const UnicodeString& Value);
  // The selected characters, or the column block's rows joined by CR LF.
  UnicodeString getSelText();
  // Puts the virtual columns before Value when the options ask for them, then replaces the
  // selection.
  void setSelText(const UnicodeString& Value);
  Integer GetTextLen() const { return getCharCount(); }
  // Characters max(Start, 0) .. min(Stop, CharCount); empty for an empty or inverted range.
  UnicodeString GetTextPart(Integer Start, Integer Stop);
  // The same as a zero-terminated copy; null for an empty or inverted range.
  std::unique_ptr<Char[]> GetTextPartBuf(Integer Start, Integer Stop);
  // Loads an empty text (the undo list goes too).
  void Clear();
  // Replaces the whole text by the stream's rest, in byte form (Ascii) or UTF-16LE. A read
  // that fails leaves a consistent, possibly partial text and passes the error on, with
  // neither OnChange nor vpeNewContent reported.
  virtual void LoadFromStream(TStream* Stream, bool Ascii);
  // The same for UTF-8 bytes, decoded straight into the store (bad bytes become U+FFFD).
  void LoadFromUtf8Stream(TStream* Stream);
  virtual void SaveToStream(TStream* Stream, bool Ascii);

  // Static style toggles on the selection (StaticFormat only): the selection is wrapped in a
  // pair of codes; without a selection the caret lands between the two.
  void SetBold();
  void SetItalic();
  void SetUnderline();
  void SetHighlight();
  void SetAltFont();

  // Lays a user attribute over Start..Stop; the attribute in force at Stop resumes after it.
  void SetDynStyle(Integer Start, Integer Stop, TVexaFontStyles Style, bool ContentDependant,
                   Integer Context, TCursor Cursor, TColor Backgnd, TColor Foregnd,
                   bool Collapsible);
  void SetDynStyle(TVexaNavigator* Start, TVexaNavigator* Stop, TVexaFontStyles Style,
                   bool ContentDependant, Integer Context, TCursor Cursor, TColor Backgnd,
                   TColor Foregnd, bool Collapsible);
  // Removes the attribute region around Pos / every region of FromRange..ToRange.
  void ClearStyle(Integer Pos);
  void ClearStyleRange(Integer FromRange, Integer ToRange);

  // The range Start..Stop (either order) with its attributes, as a string in the dynamic-text
  // layout (little-endian records, then the characters); empty when Start = Stop.
  UnicodeString DynText(Integer Start, Integer Stop);
  // Replaces Start..Stop by the characters of a dynamic text and lays its attributes as user
  // attributes; the selection keeps its place. A malformed string raises EDynTextError and
  // changes nothing.
  void SetDynText(Integer Start, Integer Stop, const UnicodeString& DText);

  // Inserts the lines of Block as a column block at the caret's column, one per paragraph.
  void InsertBlock(const UnicodeString& Block);
  // Shows the caret at Position without changing the selection (the drop point of a drag).
  void MoveCp(Integer Position);
  // The caret at Pos with Len characters selected after it (before it when negative), both
  // clamped to the text: a selection made by the program.
  void SelectRange(Integer Pos, Integer Len) { PlaceSelection(Pos, Len); }

  // The string views of the text and the encoding their stream operations remember.
  TVexaLinesStrings* getLines();
  void setLines(TStrings* Value);
  TVexaParaStrings* getParagraphs();
  TEncoding* getEncoding() const { return fEncoding; }
  void setEncoding(TEncoding* Value) { fEncoding = Value; }
  // === End of text changes ===================================================================
  friend class TVexaParaStrings;
  friend class TVexaLinesStrings;

  // === Painting, caret and scrolling (defined with the painter, the caret and the scrolling) ==
  // Draws visible lines StartLine..StopLine onto a foreign Canvas (a printer page, a preview):
  // line i's text rectangle starts at x = LeftMargin + Pos.X and at y = Pos.Y +
  // round((i - StartLine) * VertSpacing). No background, collapse marks, end mark or right line.
  void DrawLines(Integer StartLine, Integer StopLine, TCanvas* Canvas, TPoint Pos, float VertSpacing);
  // Fills R on DC with Color or, with UsePicture, the background picture (fixed: anchored to
  // the window's top-left; else tiled and moving with the origins). Y is R's window row.
  void BackgroundFill(TCanvas* DC, const TRect& R, TColor Color, Integer PictureWidth,
                      Integer PictureHeight, Integer Y, bool Fixed, bool UsePicture);
  // Moves the view. ScTime > 0: smooth over ScTime ms with easing; < 0: at constant speed over
  // |ScTime| ms; 0: at once. OnHScroll/OnVScroll and vpeHScroll/vpeVScroll report a move.
  void SetTopLeft(Integer NewTopOrigin, Integer NewLeftOrigin, Integer ScTime);
  // Keeps the first shown line within the text, repaints at once and updates the caret.
  void RefreshDisplay();
  // Recomputes the caret position (recreating the caret when asked), places it and reports
  // caret moves and style changes (OnSelMove, OnStyleChange, vpeSelMove, vpeStyleChange).
  void UpdateCaret(bool Recreate);
  // Moves the system caret to CaretX, CaretY.
  void PlaceCaret();
  // The caret's width: the character's under the caret in wide overwrite mode, else CaretWidth.
  Integer GetCaretWidth();
  // Caret column (virtual columns counted) and display line; writing moves the caret there and
  // drops the selection.
  void setSelCol(Integer Value);
  void setSelLine(Integer Value);
  // Scroll-bar units per pixel position.
  Integer getVScrollFactor() const { return fVScrollfact; }
  Integer getHScrollFactor() const { return fHScrollFact; }
  // Whole lines that can at least partly be seen.
  Integer getDisplayLines() const { return fDisplayLines; }

 protected:
  void Paint() override;

 private:
  struct TLinePaint;
  void WMPaint(TMessage& Message);
  void WMVSCROLL(TMessage& Message);
  void WMHSCROLL(TMessage& Message);
  // Composes display line LineIdx of paragraph ParNb on DC, its top at Top, its text area
  // from TextLeft, Width the width lines are laid out in; Screen: into the line bitmap with
  // background, selection and the window's origins.
  void PaintLine(TCanvas* DC, Integer ParNb, Integer LineIdx, Integer Top, Integer TextLeft,
                 Integer Width, bool Screen);
  // The selection band of a line and the character offsets drawn selected.
  void SelectionBand(TLinePaint& P);
  // Run colours for the state of P.
  void RunColors(TLinePaint& P);
  // The x of Offset on line LineIdx of paragraph ParNb, as the caret would stand there.
  Integer OffsetX(Integer ParNb, Integer LineIdx, Integer Offset);
  // Both scroll bars' range, page and factor; setVScrollParams answers whether the client
  // width changed.
  bool setVScrollParams();
  void setHScrollParams();
  // One step of SetTopLeft by (DX, DY): the window contents move and what they uncover is
  // invalidated (all of it with a fixed picture or beyond 16 bits).
  void ScrollClient(Integer DX, Integer DY);
  // The largest TopOrigin that still shows the last line.
  Int64 LastTopOrigin();
  Integer LinesPerWindow();
  // OnSelMove when a report is due and not suppressed.
  void DoSelMove();

  TVexaNavigator* fPaintNav = nullptr;   // positions measured while painting
  TVexaNavigator* fScrollNav = nullptr;  // the text a smooth scroll goes to
  // A small background picture repeated into a tile of a few hundred pixels, so that tiling a
  // line takes a few copies; remade after the picture changes.
  std::unique_ptr<TBitmap> fBackgroundTile;
  Byte fsStyle = 0;
  Integer fsPos = -1;
  UnicodeString fsExtraCols;
  Integer fsSelLen = 0;
  bool fsSelLenDirty = false;
  bool fsPosDirty = false;
  Integer fSelMoveUpdateCount = 0;

 public:
  // === End of painting, caret and scrolling ==================================================

  // === Undo, clipboard, popup and focus (defined with the undo list, the clipboard, the popup
  // menu and the focus handling) ================================================================
  // Empties the undo list.
  void ClearUndo();
  Integer getUndoCount() const { return Integer(fUndoList.size()); }
  // Entry i; its UndoText points into the stored entry (valid until the list changes).
  TUndoRecord getUndoList(Integer i) const;
  // The list as little-endian bytes: level, count, then per entry its size in characters and
  // the entry itself (24-byte header, text, terminator).
  void SaveUndo(TStream* Stream);
  // Replaces the list by one saved with SaveUndo. A stream that ends early or holds an
  // impossible level, count or entry raises (EUndoStreamError for the contents) and leaves
  // the current list unchanged.
  void LoadUndo(TStream* Stream);
  // The built-in context menu, made on first read.
  TPopupMenu* getInternalPopup();
  // The context menu at client (X, Y): the assigned PopupMenu, else the built-in one unless
  // vpoNoDefaultPopup is set or the control is DisplayOnly.
  void ShowPopupMenu(Integer X, Integer Y);
  // An input-method composition is open.
  bool getInComposition() const { return fInComposition; }
  // The id of the column-block marker format, registered on first use.
  static Word ColumnBlockFormat();

 private:
  struct TUndoEntry {
    std::unique_ptr<Char[]> Buf;  // header of 12 characters, the text, a terminating 0
    Integer Size = 0;             // characters, text length + 13
  };
  // A replacement about to be recorded, committed once the store accepted it.
  struct TPendingUndo {
    bool Active = false;
    bool Merge = false;
    Integer Start = 0;
    UnicodeString Text;    // what the replacement removes
    UnicodeString Blanks;  // the blanks before Start that trimming may take along
  };
  void CommitUndo(Integer NewStart, Integer NewStop);
  void RemoveUndoEntry(Integer i);
  void AppendUndoEntry(TUndoEntry Entry);
  // The group of the outermost operation running, drawn on its first recorded change.
  Integer CurrentUndoGroup();
  // Whether entry j belongs with entry i in one undo step.
  bool SameUndoGroup(Integer i, Integer j) const;
  // Swaps entry i with the text in its range (the core of Undo and Redo).
  void SwapUndoEntry(Integer i);
  // Runs undo or redo steps under the lock with fInUndo raised; what is typed next starts a new
  // entry. Steps gets the control's life token: a handler may destroy the control.
  void RunUndoSteps(const std::function<void(const TLifeToken&)>& Steps);
  void CreatePopupMenu();
  void PopupClickHandler(TObject* Sender);
  void SetCompositionWindow(bool SetPos, bool SetFont);
  void WMCut(TMessage& Message);
  void WMCopy(TMessage& Message);
  void WMPaste(TMessage& Message);
  void WMUndo(TMessage& Message);
  void WMChar(TMessage& Message);
  void WMImeStartComposition(TMessage& Message);
  void WMIMEEndComp(TMessage& Message);
  // Routes the messages of this block; false for any other message.
  bool DispatchUndoClipboardFocus(TMessage& Message);

  std::deque<TUndoEntry> fUndoList;
  TPendingUndo fPendingUndo;
  Integer fUndoGroup = 0;     // the running operation's group, 0 = none yet
  Integer fUndoGroupSeq = 0;  // the last group drawn
  Integer fSetSelDepth = 0;   // nesting of SetSelTextBuf
  TPopupMenu* fInternalPopup = nullptr;  // owned as a component
  TMenuItem* fInternalPopupItems[8] = {};

 public:
  // === End of undo, clipboard, popup and focus ================================================

  // === Mouse, selection and drag (defined with the mouse and the drag handling) =============
  // Caret at Value, nothing selected, virtual columns and the kept pixel column dropped.
  void setSelStart(Integer Value);
  // Length measured from the caret end, clamped to the text; a column block ends.
  void setSelLength(Integer Value);
  // A column block (no word wrap only): the caret at column StopCol of paragraph StopLine
  // (virtual spaces beyond its end), the selection back to column StartCol of StartLine.
  // Columns count characters, a tab up to its stop, like the column-block text.
  void SelectBlock(Integer StartCol, Integer StartLine, Integer StopCol, Integer StopLine);
  // Widens the selection to whole words (the end too with ExtendEnd); the caret keeps its end.
  void SelectWords(bool ExtendEnd);
  // Around an edit under vpoNoOverwriteBlocks: without persistent blocks the selection just
  // collapses at the caret; with them its ends (and block columns) are kept in two navigators
  // that follow the edit, under the update lock, and EndKeepBlock selects them again.
  void PrepareKeepBlock(TVexaNavigator*& Nav1, TVexaNavigator*& Nav2, TPoint& Cols);
  void EndKeepBlock(TVexaNavigator* Nav1, TVexaNavigator* Nav2, TPoint Cols);
  // The direction the view scrolls in while the button is held beyond an edge.
  enum TMouseScrollType : Byte { msNoScroll, msUp, msDown, msLeft, msRight };
  TMouseScrollType getMouseScroll() const { return fMouseScroll; }
  Integer getScrollRate() const { return fScrollRate; }
  // Milliseconds between two lines of automatic scrolling at Rate (pixels beyond the edge
  // div 3); 0, right at the edge, is the slowest.
  static Cardinal AutoScrollInterval(Integer Rate);

 protected:
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void DblClick() override;
  bool DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos) override;

 private:
  enum THover : Byte { hvNone, hvMargin, hvSelection, hvAttribute };
  // The margin cursor while hovering in the line-selection margin, the drag cursors while
  // dragging; false leaves the message to the control's own cursor.
  bool WMSetCursor(TMessage& Message);
  // fMouseNav to the character at client (X, Y); below the text: its end.
  void PlaceMouseNav(Integer X, Integer Y);
  bool InLineMargin(Integer X) const;
  // The visible line at client Y within the window.
  Integer MouseLine(Integer Y);
  // Hover state and cursors for a move without the button.
  void UpdateHover(Integer X, Integer Y);
  void EnterHover(THover Kind, TCursor Cursor);
  void EndHover();
  // Whether the mouse position may start a drag of the selection.
  bool OverSelection();
  // The virtual spaces from fMouseNav to client X, at a line end or inside a tab.
  UnicodeString MouseExtraCols(Integer X);
  // The caret's column counted as the column-block text counts it, virtual columns included.
  Integer CaretColumn();
  // The selection end that stays put while the other one follows the mouse.
  Integer AnchorOffset() const;
  // Offset where display line Line starts; past the last one, the end of the text.
  Integer VisibleLineStart(Integer Line);
  void SelectLines(Integer FromLine, Integer ToLine);
  void PressLeft(TShiftState Shift, Integer X, Integer Y);
  void SelectWithButton(TShiftState Shift, Integer X, Integer Y);
  // Sets fMouseScroll and fScrollRate for a move to (X, Y) with the button held.
  void SetScrollDirection(Integer X, Integer Y);
  // Scrolls a line at a time while the direction stays set; message processing inside it may
  // change the direction, release the button or destroy the control.
  void AutoScroll();
  // OnContext and the context notifications for a click; false when a handler cleared
  // LastContext (no popup then).
  bool ReportContext(TMouseButton Button);
  // Drag and drop inside the control (defined with the drag handling).
  void StartDrag();
  void DragMove(TShiftState Shift, Integer X, Integer Y);
  void Drop(TShiftState Shift, Integer X, Integer Y);
  void ShowDragCursor();

  Integer fMouseDownPos = 0;
  bool fDblClick = false;
  bool fMouseInSel = false;
  bool fMouseInContext = false;
  bool fLineSelecting = false;
  bool fDraggingOutside = false;
  bool fDragCopy = false;
  bool fInAutoScroll = false;
  THover fHover = hvNone;
  TCursor fSavedCursor = crDefault;
  TMouseScrollType fMouseScroll = msNoScroll;
  Integer fScrollRate = 0;
  Int64 fMouseWheelAcc = 0;
  TPoint fLastMouse{};
  // The word a double click selected, which a drag after it keeps.
  Integer fDblWordStart = 0;
  Integer fDblWordStop = 0;
  // Whether the last release may open the built-in popup menu (a context handler that cleared
  // LastContext, or a drop, forbids it).
  bool fPopupAllowed = true;

 public:
  // === End of mouse, selection and drag ======================================================

  // === Keyboard and search (defined with the keyboard and the search) =========================
  // Searches from the caret (Global: from the first paragraph forwards, the last one
  // backwards) and selects the match, the caret after it forwards and before it backwards.
  // An empty Text or one holding a paragraph break finds nothing.
  bool FindTxt(const UnicodeString& Text, bool GoForward, bool MatchCase, bool WholeWordsOnly, bool Global);
  // The blanks a smart tab inserts: up to the next word start of the nearest paragraph above
  // that reaches beyond the caret's visual column; a tab with word wrap.
  UnicodeString SmartTabText();

 protected:
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(Char& Key) override;
  void KeyUp(Word& Key, TShiftState Shift) override;

 private:
  // Ctrl hot keys; false when Key is none of them.
  bool HotKey(Word Key, TShiftState Shift);
  // The view keys of a display-only control.
  void DisplayOnlyKey(Word Key, TShiftState Shift);
  // Navigation and editing keys below 48; false for a key they do not handle.
  bool EditKey(Word Key, TShiftState Shift, bool BlockKeys);
  // Moves ftmpnav1 (and fExtraCols) for a navigation key; false for a key that is no move.
  bool MoveTarget(Word Key, TShiftState Shift, bool BlockKeys);
  void MoveLeft(TShiftState Shift, bool Block);
  void MoveRight(TShiftState Shift, bool Block);
  // Up, Down, Page Up and Page Down: ftmpnav1 to visible line Line at the kept column.
  void VerticalMove(Integer Line, TShiftState Shift);
  // The selection after the target moved (extends with Shift, persistent blocks kept).
  void ApplyMove(TShiftState Shift);
  void BackspaceKey(TShiftState Shift);
  void DeleteKey(TShiftState Shift);
  void TypeEnter();
  void TypeTab();
  // Deletes the selection without putting virtual columns in.
  void DeleteSelection();
  // The selection kept across an edit under vpoNoOverwriteBlocks (PrepareKeepBlock), when
  // When, and selected again afterwards.
  struct TKeptSelection {
    TVexaNavigator* Nav1 = nullptr;
    TVexaNavigator* Nav2 = nullptr;
    TPoint Cols{};
    bool Active = false;
  };
  void KeepSelection(TKeptSelection& Kept, bool When);
  void RestoreSelection(TKeptSelection& Kept);
  // Leading blanks of the display line of the caret's paragraph or, when it is empty, of the
  // nearest non-empty paragraph above; sets FromOwnLine when it came from the caret's own.
  UnicodeString AutoIndentText(bool& FromOwnLine);
  // The context-menu key: the popup at the caret.
  void PopupAtCaret();

  bool fBlockOperation = false;
  // The first half of a character outside the basic plane, waiting for its second.
  Char fPendingHighSurrogate = 0;

 public:
  // === End of keyboard and search =============================================================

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
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void CreateParams(TCreateParams& Params) override;
  // Makes the line bitmap, the font metrics, the formatting thread (background mode), the
  // lines, the view at the top and the scroll bars.
  void CreateHandle() override;
  // The display stops being live; the formatting thread is let go without waiting.
  void DestroyWindowHandle() override;

 private:
  bool isReading() const { return getComponentState().contains(csReading); }
  // Picture changes: the derived fixed-background flag, then a repaint.
  void BackgroundChange();
  void RecomputeFixedBackground();
  // The post-edit pipeline: formats the changed paragraphs that are visible, scrolls what lies
  // below them, repaints the changed lines, hands the rest to the formatting driver, then
  // Change and the caret update. Runs when the update lock is released.
  void EndModifications();

  // --- Text changes (defined with the text changes) ------------------------------------------
  // Repaints visible lines FirstLine..LastLine (either order) across the line width.
  void InvalidateLines(Integer FirstLine, Integer LastLine, bool Erase);
  // Prepares the undo entry for the replacement of Start..Stop (before the store changes);
  // CommitUndo records it once the store took the change.
  void RecordUndo(Integer Start, Integer Stop);
  // The steps of SetSelTextBuf, each documented where it is defined.
  void ReplaceColumnBlock();
  void MoveNavigatorsWithText(Integer OldStart, Integer OldEnd, Integer OldEndPar,
                              Integer EndOffsetBefore, Integer LengthChange, Integer ParChange);
  bool FixReparseRange(bool RemovedDyn, DynInfoRec D);
  void ReparseEdited();
  void StripCancellingPairs(Integer FirstPar, Integer LastPar);
  // Steps 1-8 of the end of modifications.
  void FormatModified(bool Live);
  // The store and every navigator emptied for a new text (the undo list goes with them).
  void CleanUp();
  // Loading a new text: Read fills the emptied store and returns the line break met.
  void LoadContent(Int64 StreamSize, const std::function<void(TvpsLineBreak&)>& Read);
  // After a load: the scroll bars recomputed under the lock, both positions 0, the caret.
  void HoldingScrollUpdate();
  void ToggleStyle(Char Code);
  // The style code toggles and SetDynText lay attributes without a selection.
  void LayUserCode(TVexaNavigator* Start, TVexaNavigator* Stop, DynInfoRec Code, bool ExtendMods);
  // The canvas font metrics are taken from: the foreign one, the window's while it exists,
  // else a memory bitmap's, so that the metrics never depend on whether a window exists.
  TCanvas* MetricsCanvas();

  // Message handlers.
  void WMGetDlgCode(TMessage& Message);
  void WMSetFocus(TMessage& Message);
  void WMKillFocus(TMessage& Message);
  void CMFontChanged(TMessage& Message);
  void CMCtl3Dchanged(TMessage& Message);
  void WMEraseBkgnd(TMessage& Message);

  // --- View hooks ----------------------------------------------------------------------------
  // The display is live: the control has its window and line bitmap.
  bool DisplayLive() const { return fLineBmp != nullptr; }
  // The settings lines are divided by changed: every paragraph is formatted again and the view
  // refreshed.
  void LayoutChanged();
  // Repaints the whole client area while the display is live.
  void RefreshView();
  // Repaints the lines of the selection while the display is live and a selection exists.
  void RepaintSelection();
  // Repaints the lines of paragraph ParNb while the display is live.
  void RepaintParagraph(Integer ParNb);
  // Sets the range, page and position of both scroll bars from the text and the origins.
  void UpdateScrollBars();
  // UpdateCaret(false): the caret at the caret navigator, caret moves reported.
  void UpdateCaret();
  // Makes the caret (the caret width wide, Height high: line height - 1 when negative) and
  // shows it, while focused and not DisplayOnly; DestroyCaretNow takes it away.
  void CreateCaretNow(Integer Height = -1);
  void DestroyCaretNow();
  // The caret width the settings ask for.
  void ApplyCaretWidth();
  // Lines laid out anew and shown from the text's start, scroll bars and caret width in step;
  // OnVScroll reports it.
  void ShowFromTheTop();
  // Saves the whole text and loads it back after Switch ran (which changes how the text is
  // read or written); positions, paragraph colours and wrap states and Modified survive.
  void ReloadText(const std::function<void()>& Switch, bool DiscardTrailingSpaces);
  // Moves the caret to Pos with a selection of Len characters after it (before it when
  // negative), both clamped to the text.
  void PlaceSelection(Integer Pos, Integer Len);
  // Raises EListError unless 0 <= i < ParagraphCount.
  void CheckParIndex(Integer i) const;

  // How deep NotifyListeners walks each of the two lists; packs wait for 0.
  Integer fNotifyWalks = 0;
  Integer fMsgWalks = 0;
  bool fNotifyGaps = false;
  bool fMsgGaps = false;
  IvpCollapseHandler* fCollpsHandler = nullptr;
  TvpsCollapseHandler* fCollpsComp = nullptr;
  std::unique_ptr<TBitmap> fMetricsBmp;
  // Mouse, drag and column-block state, filled by the mouse and keyboard handling.
  bool fMouseDown = false;
  bool fDragging = false;
  bool fBlockSelection = false;
  Integer fBlockStartCol = 0;
  Integer fBlockStopCol = 0;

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
  // Text changes.
  DynInfoRec fOldFinalDyn;
  std::unique_ptr<TVexaParaStrings> fPars;
  std::unique_ptr<TVexaLinesStrings> fLines;
  TEncoding* fEncoding = nullptr;
};

}  // namespace vp
