// Helpers shared by the highlighting tests: an editor fixture with section and keyword
// definitions at hand, whole-text parsing as the drivers do it, and the codes of a paragraph
// written out readably.
#pragma once

#include <string>

#include "core/HighlightCodes.h"
#include "core/KeywordApply.h"
#include "core/StartStopParse.h"
#include "ControlFixture.h"
#include "core/support/CodeText.h"

namespace vptest {
using namespace vp;

inline constexpr TColor NoColour = 0x1FFFFFFF;


class HighlightFixture : public ControlFixture {
 public:
  // Loads Text as the editor's content, unparsed, with one display line per paragraph.
  void Load(const UnicodeString& Text) {
    LoadText(Text);
    RecountLines();
  }

  Integer AddSection(const UnicodeString& StartKey, const UnicodeString& StopKey,
                     Integer Context, bool EndAtPar = false, TWordOptions Options = {woMatchCase}) {
    return Memo->getStartStopKeys()->AddStartStopKey(StartKey, StopKey, Options, {}, Context, 0,
                                                     NoColour, NoColour, EndAtPar);
  }
  Integer AddKeyword(const UnicodeString& Word, Integer Context = 1,
                     TWordOptions Options = {woMatchCase, woWholeWordsOnly}) {
    return Memo->getKeywords()->AddKeyWord(Word, Options, {}, Context, 0, NoColour, NoColour);
  }

  // Sections of every paragraph in order, then keywords of every paragraph.
  void ParseAll() {
    Pars().fUpdateStartPar = 0;
    DoDynParse(*Memo, 0, Pars().getCount() - 1, false);
  }

  std::string CodesOf(Integer ParNb) const { return Codes(Par(ParNb)); }

  // Parses sections of the stretch From..To (offsets of one paragraph) as after an edit.
  void ParseStretch(Integer ParNb, Integer From, Integer To, DynInfoRec& OldFinal) {
    TVexaNavigator* a = NewNav();
    TVexaNavigator* b = NewNav();
    a->setParNumber(ParNb);
    a->setParOffset(From);
    b->setParNumber(ParNb);
    b->setParOffset(To);
    ApplyStartStopKeyListP(a, b, OldFinal);
    delete a;
    delete b;
  }

  // Applies keywords to the stretch From..To of one paragraph.
  void ApplyKeywords(Integer ParNb, Integer From, Integer To) {
    TVexaNavigator* a = NewNav();
    TVexaNavigator* b = NewNav();
    a->setParNumber(ParNb);
    a->setParOffset(From);
    b->setParNumber(ParNb);
    b->setParOffset(To);
    ApplyKeywordsListP(a, b);
    delete a;
    delete b;
  }
};

}  // namespace vptest
