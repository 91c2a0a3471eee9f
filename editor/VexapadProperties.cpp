// Setters of the editor's properties: each stores its value (clamped where a value outside
// its range would break layout or painting) and then reformats, rescrolls, repaints or
// remakes the caret as the value asks.
#include <algorithm>

#include "editor/Vexapad.h"

namespace vp {

namespace {
// Margins, tab stops and wrap columns beyond this help nobody and overflow pixel sums.
constexpr Integer MaxLayoutExtent = 65535;

// Low is 0 for margins and the right line, and -65535 for tab stops and wrap columns, whose
// negative values are kept: -70000 becomes -65535.
Integer ClampExtent(Integer Value, Integer Low) {
  return std::clamp(Value, Low, MaxLayoutExtent);
}
}  // namespace

void TVexapad::setAlignment(TAlignment Value) {
  // Anything beyond taCenter falls back to left alignment.
  if (Value > taCenter) Value = taLeftJustify;
  const TAlignment old = fLayout.Alignment;
  fLayout.Alignment = Value;
  // The horizontal scroll goes back to the start, since lines get new left edges under the new
  // alignment.
  fLayout.LeftOrigin = 0;
  auto aligned = [](TAlignment A) { return A == taRightJustify || A == taCenter; };
  if (!fLayout.WordWrap && aligned(old) != aligned(Value)) {
    // Whether paragraphs are lines changes.
    LayoutChanged();
  } else if (DisplayLive()) {
    UpdateCaret();
    RefreshView();
  }
}

void TVexapad::setWordWrap(bool Value) {
  if (Value == fLayout.WordWrap) return;
  fLayout.WordWrap = Value;
  LayoutChanged();
}

void TVexapad::setJustified(bool Value) {
  fLayout.Justified = Value;
  fLayout.LeftOrigin = 0;
  if (DisplayLive()) {
    UpdateCaret();
    RefreshView();
  }
}

void TVexapad::setLeftMargin(Integer Value) {
  Value = ClampExtent(Value, 0);
  if (Value == fLayout.LeftMargin) return;
  fLayout.LeftMargin = Value;
  // The margin takes width from wrapped lines, so they have to be divided again; unwrapped text
  // just needs painting.
  if (fLayout.WordWrap) LayoutChanged();
  else RefreshView();
}

void TVexapad::setRightMargin(Integer Value) {
  Value = ClampExtent(Value, 0);
  if (Value == fLayout.RightMargin) return;
  fLayout.RightMargin = Value;
  if (fLayout.WordWrap) LayoutChanged();
  else RefreshView();
}

void TVexapad::setTabStops(Integer Value) {
  Value = ClampExtent(Value, -MaxLayoutExtent);
  if (Value == fLayout.TabStops) return;
  fLayout.TabStops = Value;
  // Unwrapped lines change their widths, not their division: the widest line is measured
  // again either way.
  LayoutChanged();
}

void TVexapad::setColumnWrap(Integer Value) {
  Value = ClampExtent(Value, -MaxLayoutExtent);
  if (Value == fLayout.ColumnWrap) return;
  fLayout.ColumnWrap = Value;
  // Without word wrap the value is just kept; turning wrapping on later lays the text out with it.
  if (fLayout.WordWrap) LayoutChanged();
}

void TVexapad::setWordWrapChars(const UnicodeString& Value) {
  if (Value == fLayout.WordWrapChars) return;
  fLayout.WordWrapChars = Value;
  if (fLayout.WordWrap && !isReading()) LayoutChanged();
}

void TVexapad::setStaticFormat(bool Value) {
  if (Value == fParagraphs->getStaticFormat()) return;
  if (isReading() || getCharCount() == 0) {
    // While the control is being read, or has no text, there is nothing to reload, so the flag is
    // switched directly.
    fParagraphs->setStaticFormat(Value);
    return;
  }
  // Written under the old reading, read under the new one.
  ReloadText([&] { fParagraphs->setStaticFormat(Value); }, false);
}

void TVexapad::setAltFont(TFont* Value) {
  if (Value != nullptr) fAltFont->Assign(Value);  // the font's change handler reformats
}

Integer TVexapad::getLineHeight() {
  if (fAutoLineHeight && isDesigning()) return 0;  // so that it is not stored
  return fLayout.LineHeight;
}

void TVexapad::setLineHeight(Integer Value) {
  const Integer oldHeight = fLayout.LineHeight;
  // Zero or less asks for the automatic height, and the old value stays until
  // UpdateFontDependantFields has run. A positive value is capped at MaxLineHeight.
  fAutoLineHeight = Value <= 0;
  if (!fAutoLineHeight) fLayout.LineHeight = std::min(Value, MaxLineHeight);
  // Automatic heights come from the font the same way on every path.
  UpdateFontDependantFields();
  const Integer newHeight = fLayout.LineHeight;
  if (!DisplayLive() || newHeight == oldHeight || oldHeight <= 0) return;
  const Int64 top = Int64(fLayout.TopOrigin % oldHeight) +
                    Int64(newHeight) * (fLayout.TopOrigin / oldHeight);
  fLayout.TopOrigin = Integer(std::clamp<Int64>(top, 0, MaxInt));
  UpdateScrollBars();
  RefreshView();
  UpdateCaret();
  if (fFocused) CreateCaretNow();
  if (OnVScroll) OnVScroll(this);
}

void TVexapad::setSeparators(const std::string& Value) {
  setDelimiters(TvpCharSet::FromString(Value));
}

void TVexapad::setOptions(TVexapadOptions Value) {
  if (Value == fOptions) return;
  const TVexapadOptions old = fOptions;
  // The exclusive or leaves the options that differ, whichever way they were switched.
  const TVexapadOptions changed = TVexapadOptions::fromInt(old.toInt() ^ Value.toInt());
  const bool discardOn =
      Value.contains(vpoDiscardTrailingSpaces) && !old.contains(vpoDiscardTrailingSpaces);
  fOptions = Value;
  RecomputeFixedBackground();
  // Switching discarding on affects text that is already there, so it is loaded again, and that
  // path replaces the updates below. Switching it off reloads nothing.
  if (discardOn && !isReading() && getCharCount() > 0) {
    ReloadText([] {}, true);
    return;
  }
  if (!DisplayLive()) return;
  if (changed.contains(vpoAutoScrollBars)) {
    UpdateScrollBars();
    if (isDesigning()) ReApplyKeywords();
  } else if (changed.contains(vpoKeepParBackgnd) || changed.contains(vpoFixedBackground)) {
    RefreshView();
  } else if (changed.contains(vpoWindowsSelColors) || changed.contains(vpoFullLineSelect)) {
    RepaintSelection();
  }
}

void TVexapad::setKeywords(TKeywordList* Value) { fKeywords->Assign(Value); }
void TVexapad::setStartStopKeys(TStartStopKeyList* Value) { fStartStopKeys->Assign(Value); }

void TVexapad::setBorderStyle(TBorderStyle Value) {
  if (Value == fBorderStyle) return;
  fBorderStyle = Value;
  RecreateWnd();
}

TScrollStyle TVexapad::getScrollBars() const {
  if (fHScrollBar) return fVScrollBar ? ssBoth : ssHorizontal;
  return fVScrollBar ? ssVertical : ssNone;
}

void TVexapad::setScrollBars(TScrollStyle Value) {
  if (Value == getScrollBars()) return;
  const bool vertical = Value == ssVertical || Value == ssBoth;
  // Compared before fVScrollBar is overwritten; the horizontal bar is left out because it takes no
  // width from the lines.
  const bool verticalChanged = vertical != fVScrollBar;
  fVScrollBar = vertical;
  fHScrollBar = Value == ssHorizontal || Value == ssBoth;
  if (!HandleAllocated()) return;
  // The window is made anew before the layout, so that lines are wrapped in the width the new
  // window has.
  RecreateWnd();
  // The bar takes or gives back width the lines wrap in.
  if (fLayout.WordWrap && verticalChanged) LayoutChanged();
}

void TVexapad::setCaretWidth(Integer Value) {
  Value = std::clamp(Value, Integer(0), Integer(255));
  // 0 means automatic: fCaretWidth is then not set from Value but left to ApplyCaretWidth.
  fAutoCaretWidth = Value == 0;
  if (!fAutoCaretWidth) fCaretWidth = Value;
  ApplyCaretWidth();
  if (fFocused) CreateCaretNow();
}

void TVexapad::setHighlightColor(TColor Value) {
  if (Value == fHTColor) return;
  fHTColor = Value;
  if (HandleAllocated()) RefreshView();
}

void TVexapad::setHighlightBackgnd(TColor Value) {
  if (Value == fHBColor) return;
  fHBColor = Value;
  if (HandleAllocated()) RefreshView();
}

void TVexapad::setSelBackColor(TColor Value) {
  if (Value == fSelBackColor) return;
  fSelBackColor = Value;
  RepaintSelection();
}

void TVexapad::setSelTextColor(TColor Value) {
  if (Value == fSelTextColor) return;
  fSelTextColor = Value;
  RepaintSelection();
}

void TVexapad::setRightLinePos(Integer Value) {
  Value = ClampExtent(Value, 0);
  if (Value == fRightLinePos) return;
  fRightLinePos = Value;
  RefreshView();
}

void TVexapad::setShowNonPrintChars(TvpNonPrintChars Value) {
  if (Value == fShowNonPrintChars) return;
  fShowNonPrintChars = Value;
  RefreshView();
}

void TVexapad::setHideSelection(bool Value) {
  if (Value == fHideSelection) return;
  fHideSelection = Value;
  // With the focus the selection is shown either way, so nothing changes on screen.
  if (!fFocused) RepaintSelection();
}

void TVexapad::setDisplayOnly(bool Value) {
  if (Value == fDisplayOnly) return;
  fDisplayOnly = Value;
  // A control without the focus has no caret to remove or bring back.
  if (!fFocused) return;
  if (Value)
    DestroyCaretNow();
  else
    CreateCaretNow(fLayout.LineHeight);
}

void TVexapad::setOverwrite(bool Value) {
  if (Value == fOverWrite) return;
  fOverWrite = Value;
  // The caret is made again for the new mode; a display-only control has none, even with the
  // focus.
  if (fFocused && !fDisplayOnly) CreateCaretNow();
}

}  // namespace vp
