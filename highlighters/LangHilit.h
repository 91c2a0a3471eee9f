// What the language highlighters share: groups of keywords and sections that take their look
// from one THighlightInfo each, the embedded number highlighter, keywords formatted one by one
// (stored as "ModFormats"), and the confirmation asked before a group restyles every keyword.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "highlighters/ExtHilit.h"
#include "highlighters/NbHilit.h"
#include "toolkit/rtl/Filer.h"

namespace vp {

// Asked at design time before a keyword group's look changes every keyword; false refuses.
using TConfirmFunc = std::function<bool(const UnicodeString& Msg)>;

// The designer's view of a language highlighter's keyword list: the vocabulary is fixed, only
// the looks of its keywords change.
class TKeywordsOvr : public TPersistent {
 public:
  TKeywordsOvr(TComponent* Owner, TExtKeywordList* Keywords) : fOwner(Owner), fKeywords(Keywords) {}
  // From a keyword list, or another highlighter's KeywordsOvr: every keyword present in both
  // takes the source's options, style, context, cursor and colours; its text, scope and
  // priority stay.
  void Assign(TPersistent* Source) override;
  // The read-only "Formats" of older form files, when the highlighter reads them.
  void DefineProperties(TFiler* Filer) override;
  TPersistent* GetOwner() override { return fOwner; }
  TExtKeywordList* getKeywords() const { return fKeywords; }

  // Set by the highlighter: told after an assignment; reads "Formats".
  std::function<void()> OnChanged;
  TReaderProc ReadFormats;

 protected:
  // A keyword list receives a copy of the whole list.
  void AssignTo(TPersistent* Dest) override;

 private:
  TComponent* fOwner;
  TExtKeywordList* fKeywords;
};

class TLanguageHighlighter : public TCustomExtHighlighter {
 public:
  ~TLanguageHighlighter() override;

  // Its own keywords, the sub-highlighter's, then numbers.
  void ApplyKeywordsList(TVexaNavigator* Start, TVexaNavigator* Stop,
                         Integer KeywordBase) override;
  void Loaded() override;
  void DefineProperties(TFiler* Filer) override;
  // The OnChange of every group look.
  void HighlightChange(TObject* Sender);

  TNumberHighlighter* getNumberHighlighter() const { return fNumHilit.get(); }
  TKeywordsOvr* getKeywordsOvr() const { return fKeywordsOvr.get(); }

  // Keyword indices First..Last.
  struct TRange {
    Integer First, Last;
  };

 protected:
  TLanguageHighlighter(TComponent* AOwner, const TvpCharSet& Delimiters);

  // Keywords that keep individual looks; the group's change is applied to each as a change.
  struct TKeywordGroup {
    THighlightInfo* Look;
    std::unique_ptr<THighlightInfo> Previous;
    std::vector<TRange> Ranges;
    TWordOptions Options;
    Integer Context;
  };
  // Keywords that all take the group's look.
  struct TSymbolGroup {
    THighlightInfo* Look;
    TRange Range;
    bool WithAltFont;
  };
  struct TSectionGroup {
    THighlightInfo* Look;
    std::vector<Integer> Definitions;
  };

  // A group look, owned, reporting to HighlightChange.
  THighlightInfo* MakeLook(TFontStyles Style, TColor Background, TColor Foreground);
  void AddKeywordGroup(THighlightInfo* Look, std::vector<TRange> Ranges, TWordOptions Options,
                       Integer Context);
  void AddSymbolGroup(THighlightInfo* Look, TRange Range, bool WithAltFont);
  void AddSectionGroup(THighlightInfo* Look, std::vector<Integer> Definitions);
  void SetNumbersLook(THighlightInfo* Look) { fNumbers = Look; }
  // Adds keywords in one update bracket.
  void AddKeywords(const std::vector<const char16_t*>& Words, TWordOptions Options,
                   TVexaFontStyles Style, SmallInt Context, SmallInt Scope, TColor Backgnd,
                   TColor Foregnd);
  // The look a keyword is compared with for "ModFormats".
  const THighlightInfo* GroupOf(Integer Keyword) const;

  std::unique_ptr<TNumberHighlighter> fNumHilit;
  std::unique_ptr<TKeywordsOvr> fKeywordsOvr;
  bool fApplyHChange = false;
  // The unit's confirmation; null at run time.
  const TConfirmFunc* fConfirm = nullptr;
  // Reads "KeywordsOvr.Formats" of older form files (one look per keyword in list order).
  void ReadOldFormats();

 private:
  void applyKeywordGroup(TKeywordGroup& G);
  void writeFormats(TWriter* Writer);
  // "ModFormats" gives each look its keyword's index; "Formats" has them in list order.
  void readFormats(TReader* Reader, bool Indexed);
  // The look of keyword K as a form file stores it: options, style byte, context, cursor,
  // background, foreground; marked so that Loaded keeps it.
  void storeFormat(Integer K, const Integer (&Values)[6]);

  std::vector<std::unique_ptr<THighlightInfo>> fLooks;
  std::vector<TKeywordGroup> fKeywordGroups;
  std::vector<TSymbolGroup> fSymbolGroups;
  std::vector<TSectionGroup> fSectionGroups;
  THighlightInfo* fNumbers = nullptr;
};

}  // namespace vp
