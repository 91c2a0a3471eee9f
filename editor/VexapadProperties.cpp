// Setters of the editor's properties. Each stores its value and keeps the values derived from
// it consistent; reformatting, repainting and scrolling follow from the parts of the editor
// that own them.
#include "editor/Vexapad.h"

namespace vp {

void TVexapad::setAlignment(TAlignment Value) {
  fAlignment = Value;
  fDisplayLeft = 0;
}

void TVexapad::setWordWrap(bool Value) { fWordWrap = Value; }

void TVexapad::setJustified(bool Value) {
  fJustified = Value;
  fDisplayLeft = 0;
}

void TVexapad::setLeftMargin(Integer Value) { fLeftMargin = Value; }
void TVexapad::setRightMargin(Integer Value) { fRightMargin = Value; }
void TVexapad::setTabStops(Integer Value) { fTabStops = Value; }
void TVexapad::setColumnWrap(Integer Value) { fColumnWrap = Value; }
void TVexapad::setWordWrapChars(const UnicodeString& Value) { fWWChars = Value; }
void TVexapad::setStaticFormat(bool Value) { fParagraphs->setStaticFormat(Value); }
void TVexapad::setAltFont(TFont* Value) { fAltFont->Assign(Value); }
void TVexapad::setLeftOrigin(Integer Value) { fDisplayLeft = Value; }
void TVexapad::setTopOrigin(Integer Value) { fTopOrigin = Value; }

Integer TVexapad::getLineHeight() {
  if (fAutoLineHeight && isDesigning()) return 0;  // so that it is not stored
  return fLineHeight;
}

void TVexapad::setLineHeight(Integer Value) {
  if (Value <= 0) {
    fAutoLineHeight = true;
    fLineHeight = AutoLineHeight();
    return;
  }
  fAutoLineHeight = false;
  fLineHeight = std::min(Value, Integer(65535));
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
