// The editor's side of highlighting: when paragraphs are parsed, the properties that switch
// highlighting sources on and off, the highlighter link and the upper-case text cache.
#include <algorithm>

#include "core/DynamicSections.h"
#include "core/HighlightCodes.h"
#include "core/Highlighter.h"
#include "core/KeywordApply.h"
#include "core/ParagraphAccess.h"
#include "core/StartStopParse.h"
#include "editor/Vexapad.h"
#include "toolkit/rtl/UpperCase.h"

namespace vp {

namespace {

// Stops at the first collapsed code. The start attribute of a paragraph is tested as well as its
// own codes, so a collapsed state held only there is found too.
bool anyCollapsedCode(const TParagraphsList& List) {
  for (Integer i = 0; i < List.getCount(); ++i) {
    const ParInfo& par = *List.getParPointers(i);
    if (GetStartDynAttrib(par)->CollpsState.contains(vpdCollapsed)) return true;
    for (Integer k = 0; k < GetDynCount(par); ++k)
      if (par.ParExtra->DynCodes[k].CollpsState.contains(vpdCollapsed)) return true;
  }
  return false;
}

// Upper-cases Len characters in place with the routine of Kind. The routines stop at a NUL, so
// the text is handed to them one NUL-free run at a time.
void upperCase(TvpUpperCase Kind, Char* Text, Integer Len) {
  // These two routines take a length, so a NUL inside the text does not stop them and no splitting
  // is needed.
  if (Kind == vpuAscii) return UpperCaseAsciiBuff(Text, std::size_t(Len));
  if (Kind == vpuAnsi) return UpperCaseUnicodeBuff(Text, std::size_t(Len));
  const TvpUpperCaseProc proc = GetUpperCaseProc(Kind);
  UnicodeString run;
  for (Integer i = 0; i < Len;) {
    Integer j = i;
    while (j < Len && Text[j] != 0) ++j;
    if (j > i) {
      // The copy gives the routine a terminated string, since the text itself need not have a NUL
      // at the end of the run. With "ab", NUL, "cd" and Len 5 the runs are 0 to 2 and 3 to 5, and
      // the NUL between them stays as it is.
      run.assign(Text + i, Text + j);
      proc(run.data());
      std::copy(run.begin(), run.end(), Text + i);
    }
    i = j + 1;
  }
}

}  // namespace

// Drops the codes and parse marks of every paragraph without parsing anything itself.
// ParseStartStopNow and DoDynParse build the codes again when they are next asked for a paragraph.
// While loading it does nothing.
void TVexapad::ReApplyKeywords() {
  if (isLoading()) return;
  // Collapsed sections live in the codes about to go: show their paragraphs first.
  if (anyCollapsedCode(*fParagraphs)) ExpandAll(true, false, true);
  TParagraphsList& pars = *fParagraphs;
  for (Integer i = 0; i < pars.getCount(); ++i) {
    ParInfo& par = *pars.getParPointers(i);
    // Both marks must go, because parseSections and applyKeywords return early when they find them
    // set.
    par.ParState -= TParStates{vppSSDone, vppKeywDone};
    MarkParUnformatted(pars, i);
    SetDynCount(par, 0);
    SetStartDynAttrib(par, nullptr, false);
  }
  for (TVexaNavigator* nav : fNavigators) {
    if (nav == nullptr) continue;
    // A navigator may still hold an index into the codes just removed, so its remembered code and
    // line are forgotten.
    nav->fDynNb = -1;
    nav->fParLine = -1;
  }
  // With -1 the next section parse begins at paragraph 0.
  pars.fLastStartStopParsed = -1;
  fUpParNb = -1;
  pars.MarkUnformatted();
  Invalidate();
}

namespace {

// Sections of paragraph ParNb when it waits for them, its keywords when it lacks them: the
// whole paragraph each time.
void parseSections(TParagraphsList& Pars, TScratchNavigators& Navs, Integer ParNb,
                   DynInfoRec& OldFinal) {
  ParInfo& par = *Pars.getParPointers(ParNb);
  if (par.ParState.contains(vppSSDone)) return;
  StandAt(Navs[0], ParNb, 0, false);
  StandAt(Navs[1], ParNb, GetParLength(par), false);
  ApplyStartStopKeyListP(Navs[0], Navs[1], OldFinal);
}

void applyKeywords(TParagraphsList& Pars, TScratchNavigators& Navs, Integer ParNb) {
  ParInfo& par = *Pars.getParPointers(ParNb);
  if (par.ParState.contains(vppKeywDone)) return;
  StandAt(Navs[0], ParNb, 0, false);
  StandAt(Navs[1], ParNb, GetParLength(par), false);
  ApplyKeywordsListP(Navs[0], Navs[1]);
  par.ParState += vppKeywDone;
}

}  // namespace

// Sections are parsed in paragraph order without gaps, and fLastStartStopParsed is the last one
// done. With it at 4, a request for 7 parses 5, 6 and 7, and a later request for 6 returns at
// once. An empty list clamps ParNb to -1, which returns as well.
void TVexapad::ParseStartStopNow(Integer ParNb) {
  TParagraphsList& pars = *fParagraphs;
  ParNb = std::min(ParNb, pars.getCount() - 1);
  if (pars.fLastStartStopParsed >= ParNb) return;
  TEngineCall call(this);
  TScratchNavigators navs(this, 2);
  for (Integer i = pars.fLastStartStopParsed + 1; i <= ParNb; ++i) {
    parseSections(pars, navs, i, fOldFinalDyn);
    pars.fLastStartStopParsed = std::max(pars.fLastStartStopParsed, i);
  }
}

// StartPar limits only the keywords; sections always go on from the last parsed paragraph, so none
// is skipped.
void TVexapad::DoDynParse(Integer StartPar, Integer StopPar, bool SectionsOnly) {
  TParagraphsList& pars = *fParagraphs;
  StopPar = std::min(StopPar, pars.getCount() - 1);
  if (SectionsOnly) return ParseStartStopNow(StopPar);
  TEngineCall call(this);
  TScratchNavigators navs(this, 2);
  // Keywords come after the sections of their paragraph; applying them right after those
  // sections, while the paragraph is at hand, gives the same codes as a second pass would.
  const Integer keywordsFrom = std::max({StartPar, pars.fUpdateStartPar, 0});
  // Splits the work: up to here only keywords can be lacking, after it sections come first. With
  // sections parsed up to 4, keywords wanted from 3 and StopPar 7, paragraphs 3 and 4 get
  // keywords, then 5 to 7 get both.
  const Integer parsedBefore = std::min(pars.fLastStartStopParsed, StopPar);
  for (Integer i = keywordsFrom; i <= parsedBefore; ++i) applyKeywords(pars, navs, i);
  for (Integer i = parsedBefore + 1; i <= StopPar; ++i) {
    parseSections(pars, navs, i, fOldFinalDyn);
    pars.fLastStartStopParsed = std::max(pars.fLastStartStopParsed, i);
    if (i >= keywordsFrom) applyKeywords(pars, navs, i);
  }
}

// Parses again only the stretch from Start to Stop, and only for the kinds of code the paragraph
// already had. A paragraph not yet parsed is left to the ordinary pass.
void TVexapad::ParseChangedStretch(TVexaNavigator* Start, TVexaNavigator* Stop,
                                   DynInfoRec& OldFinal) {
  TParagraphsList& pars = *fParagraphs;
  const Integer parNb = Start->getParNumber();
  ParInfo& par = *Start->getPar();
  if (fLockedCount > 0) {
    par.ParState -= TParStates{vppSSDone, vppKeywDone};
    // While locked, parsing is put off: with 9 parsed and a change in paragraph 5 the mark falls
    // to 4, so the next pass starts at 5.
    pars.fLastStartStopParsed = std::min(pars.fLastStartStopParsed, parNb - 1);
    return;
  }
  const Integer ownKeywords = fKeywords->getCount();
  const Integer ownSections = fStartStopKeys->getCount();
  auto keepInParagraph = [&] {
    // Moves the caller's Stop back to the end of the paragraph. It runs again before the keywords,
    // since the section step may have moved Stop.
    if (Stop->getParNumber() != parNb) {
      Stop->setParNumber(parNb);
      Stop->setParOffset(GetParLength(par));
    }
  };
  if (par.ParState.contains(vppSSDone)) {
    keepInParagraph();
    if (fHighlighter != nullptr) fHighlighter->FixRange(Start, Stop, ownKeywords, ownSections);
    ApplyStartStopKeyListP(Start, Stop, OldFinal);
  }
  if (par.ParState.contains(vppKeywDone)) {
    keepInParagraph();
    ApplyKeywordsListP(Start, Stop);
    par.ParState += vppKeywDone;
  }
}

// Returns a pointer into fUpText, which caches one unbroken range of one paragraph. A later call
// may reallocate it, so the pointer must not be kept. The text may run on past Len, as the NUL
// stands at the end of the cached range. Changed text is not noticed here; UpTextChanged has to
// report it.
PWideChar TVexapad::GetUpText(ParInfo* Par, Integer ParNb, Integer Start, Integer Len) {
  if (Par == nullptr) Par = fParagraphs->getParPointers(ParNb);
  const Integer parLen = GetParLength(*Par);
  Start = std::clamp(Start, 0, parLen);
  Len = std::clamp(Len, 0, parLen - Start);
  const Char* text = Par->ParText;
  // Copies text[From..To) upper-cased to fUpText at Into.
  auto take = [&](Integer From, Integer To, Integer Into) {
    if (To <= From) return;
    std::copy(text + From, text + To, fUpText.begin() + Into);
    upperCase(fUpperCaseType, fUpText.data() + Into, To - From);
  };
  const Integer cachedEnd = fUpOffset + fUpLength;
  // Ranges that merely touch are joined; a gap starts the cache afresh. With 10 to 20 cached, a
  // request at 20 extends it and one at 22 replaces it.
  if (fUpParNb != ParNb || Start + Len < fUpOffset || Start > cachedEnd) {
    fUpText.assign(std::size_t(Len) + 1, 0);
    take(Start, Start + Len, 0);
    fUpParNb = ParNb;
    fUpOffset = Start;
    fUpLength = Len;
  } else if (Start >= fUpOffset) {
    if (Start + Len > cachedEnd) {
      fUpText.resize(std::size_t(Start + Len - fUpOffset) + 1, 0);
      take(cachedEnd, Start + Len, fUpLength);
      fUpText[std::size_t(Start + Len - fUpOffset)] = 0;
      fUpLength = Start + Len - fUpOffset;
    }
  } else {
    // Growing to the front shifts the cached part. With 10 to 20 cached, Start 5 and Len 20, the
    // old ten characters land at index 5, then 5 to 10 and 20 to 25 are upper-cased around them.
    const Integer end = std::max(Start + Len, cachedEnd);
    UnicodeString cache(std::size_t(end - Start) + 1, 0);
    std::copy(fUpText.begin(), fUpText.begin() + fUpLength,
              cache.begin() + (fUpOffset - Start));
    fUpText.swap(cache);
    take(Start, fUpOffset, 0);
    take(cachedEnd, end, cachedEnd - Start);
    fUpOffset = Start;
    fUpLength = end - Start;
  }
  return fUpText.data() + (Start - fUpOffset);
}

// For a change of paragraphs 3 to 5 that removes two, a cached paragraph 2 stays, 4 is dropped and
// 8 becomes 6. An empty cache, at -1, stays empty.
void TVexapad::UpTextChanged(Integer StartPar, Integer OldStopPar, Integer ParCountChange) {
  if (fUpParNb < StartPar) return;
  if (fUpParNb > OldStopPar)
    fUpParNb += ParCountChange;
  else
    fUpParNb = -1;
}

void TVexapad::setHighlighter(TVexaHighlighter* Value) {
  if (Value == fHighlighter) return;
  // The old highlighter must drop this control before the pointer to it is overwritten.
  if (fHighlighter != nullptr) fHighlighter->MemoList.Remove(this);
  fHighlighter = Value;
  if (Value != nullptr && !Value->MemoList.Contains(this)) Value->MemoList.Add(this);
  if (isDesigning() && !isLoading()) ReApplyKeywords();
}

// A linked highlighter counts even when both switches are off; the control's own lists count only
// when switched on and not empty.
bool TVexapad::HasHighlighting() const {
  return (fApplyKeyWords && fKeywords->getCount() > 0) ||
         (fApplyStartStopKeys && fStartStopKeys->getCount() > 0) || fHighlighter != nullptr;
}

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
  // Both key lists follow the same upper-casing as the cached text.
  fKeywords->setUpperCaseType(Value);
  fStartStopKeys->setUpperCaseType(Value);
  // The cached text was upper-cased the old way.
  fUpParNb = -1;
  if (isDesigning()) ReApplyKeywords();
}

void TVexapad::setDelimiters(const TvpCharSet& Value) {
  // Line feed and carriage return are delimiters whatever the caller passes.
  fDelimiters = Value + TvpCharSet{10, 13};
  fStartStopKeys->setDelChecked(false);
  if (isDesigning()) ReApplyKeywords();
}

}  // namespace vp
