// Setters of the editor's properties. Each stores its value and keeps the values derived from
// it consistent; reformatting, repainting and scrolling follow from the parts of the editor
// that own them.
#include "editor/Vexapad.h"

namespace vp {

void TVexapad::setAlignment(TAlignment Value) {
  fLayout.Alignment = Value;
  fLayout.LeftOrigin = 0;
}

void TVexapad::setWordWrap(bool Value) { fLayout.WordWrap = Value; }

void TVexapad::setJustified(bool Value) {
  fLayout.Justified = Value;
  fLayout.LeftOrigin = 0;
}

void TVexapad::setLeftMargin(Integer Value) { fLayout.LeftMargin = Value; }
void TVexapad::setRightMargin(Integer Value) { fLayout.RightMargin = Value; }
void TVexapad::setTabStops(Integer Value) { fLayout.TabStops = Value; }
void TVexapad::setColumnWrap(Integer Value) { fLayout.ColumnWrap = Value; }
void TVexapad::setWordWrapChars(const UnicodeString& Value) { fLayout.WordWrapChars = Value; }
void TVexapad::setStaticFormat(bool Value) { fParagraphs->setStaticFormat(Value); }
void TVexapad::setAltFont(TFont* Value) { fAltFont->Assign(Value); }
void TVexapad::setLeftOrigin(Integer Value) { fLayout.LeftOrigin = Value; }
void TVexapad::setTopOrigin(Integer Value) { fLayout.TopOrigin = Value; }

Integer TVexapad::getLineHeight() {
  if (fAutoLineHeight && isDesigning()) return 0;  // so that it is not stored
  return fLayout.LineHeight;
}

void TVexapad::setLineHeight(Integer Value) {
  if (Value <= 0) {
    fAutoLineHeight = true;
    fLayout.LineHeight = AutoLineHeight();
    return;
  }
  fAutoLineHeight = false;
  fLayout.LineHeight = std::min(Value, Integer(65535));
}

void TVexapad::setSeparators(const std::string& Value) {
  setDelimiters(TvpCharSet::FromString(Value));
}

void TVexapad::setOptions(TVexapadOptions Value) {
  if (Value == fOptions) return;
  fOptions = Value;
  RecomputeFixedBackground();
}

void TVexapad::setKeywords(TKeywordList* Value) { fKeywords->Assign(Value); }
void TVexapad::setStartStopKeys(TStartStopKeyList* Value) { fStartStopKeys->Assign(Value); }

}  // namespace vp
