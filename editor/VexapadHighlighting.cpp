// The editor's side of highlighting: when paragraphs are parsed, the properties that switch
// highlighting sources on and off, and the highlighter link.
#include <algorithm>

#include "core/Highlighter.h"
#include "core/ParseDriver.h"
#include "editor/Vexapad.h"

namespace vp {

void TVexapad::ReApplyKeywords() {
  if (isLoading()) return;
  ResetHighlighting(*this);
  Invalidate();
}

void TVexapad::ParseStartStopNow(Integer ParNb) { vp::ParseStartStopNow(*this, ParNb); }

void TVexapad::DoDynParse(Integer StartPar, Integer StopPar, bool SectionsOnly) {
  vp::DoDynParse(*this, StartPar, StopPar, SectionsOnly);
}

void TVexapad::ParseChangedStretch(TVexaNavigator* Start, TVexaNavigator* Stop,
                                   DynInfoRec& OldFinal) {
  vp::ParseChangedStretch(*this, Start, Stop, OldFinal);
}

void TVexapad::setHighlighter(TVexaHighlighter* Value) {
  if (Value == fHighlighter) return;
  if (fHighlighter != nullptr) fHighlighter->MemoList.Remove(this);
  fHighlighter = Value;
  if (Value != nullptr && !Value->MemoList.Contains(this)) Value->MemoList.Add(this);
  if (isDesigning() && !isLoading()) ReApplyKeywords();
}

bool TVexapad::HasHighlighting() const { return vp::HasHighlighting(*this); }

void TVexapad::setApplyKeyWords(bool Value) {
  if (Value == fApplyKeyWords) return;
  fApplyKeyWords = Value;
  if (isDesigning()) ReApplyKeywords();
}

void TVexapad::setApplyStartStopKeys(bool Value) {
  if (Value == fApplyStartStopKeys) return;
  fApplyStartStopKeys = Value;
  if (isDesigning()) ReApplyKeywords();
}

void TVexapad::setUpperCaseType(TvpUpperCase Value) {
  if (Value == fUpperCaseType) return;
  fUpperCaseType = Value;
  fKeywords->setUpperCaseType(Value);
  fStartStopKeys->setUpperCaseType(Value);
  if (isDesigning()) ReApplyKeywords();
}

void TVexapad::setDelimiters(const TvpCharSet& Value) {
  fDelimiters = Value + TvpCharSet{10, 13};
  fStartStopKeys->setDelChecked(false);
  if (isDesigning()) ReApplyKeywords();
}

}  // namespace vp
