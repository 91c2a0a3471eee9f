// The C and C++ highlighter: keywords, strings with escapes, line and block comments,
// preprocessor directives and numbers, each group with a look of its own.
#pragma once

#include "highlighters/LangHilit.h"

namespace vp {

// The unit's confirmation, assigned by the design-time registration.
extern TConfirmFunc CPPConfirmFunc;
// Tab, space and " ' ( ) , - . / : ; < = > [ ] { }.
extern TvpCharSet CPPDelimiters;

class TCPPHighlighter : public TLanguageHighlighter {
 public:
  // Section definitions, by index.
  enum : Integer { ssString, ssLineComment, ssDirective, ssBlockComment };
  // Keywords added after the original 97, whose entries keep their numbering: corrections of
  // misspelt entries.
  static constexpr Integer BuiltInKeywords = 97;

  explicit TCPPHighlighter(TComponent* AOwner = nullptr);

  bool FindStart(TVexaNavigator* From, TVexaNavigator* Limit, Integer SSBase) override;
  bool MayStartSection(TEngineHost* Host, ParInfo& Par, Integer ParNb, Integer From,
                       Integer Limit, Integer SSBase) override;
  // Also over a quote that the backslashes an edit touched may escape or free.
  bool FixRange(TVexaNavigator* Start, TVexaNavigator* Stop, Integer KeywordBase,
                Integer SSBase) override;

  THighlightInfo* getCPPKeywords() const { return fCPPKeywords; }
  void setCPPKeywords(THighlightInfo* Value) { fCPPKeywords->Assign(Value); }
  THighlightInfo* getStrings() const { return fStrings; }
  void setStrings(THighlightInfo* Value) { fStrings->Assign(Value); }
  THighlightInfo* getCommentSingleLine() const { return fCommentSingleLine; }
  void setCommentSingleLine(THighlightInfo* Value) { fCommentSingleLine->Assign(Value); }
  THighlightInfo* getCommentMultiLine() const { return fCommentMultiLine; }
  void setCommentMultiLine(THighlightInfo* Value) { fCommentMultiLine->Assign(Value); }
  THighlightInfo* getDirectives() const { return fDirectives; }
  void setDirectives(THighlightInfo* Value) { fDirectives->Assign(Value); }
  THighlightInfo* getNumbers() const { return fNumbersLook; }
  void setNumbers(THighlightInfo* Value) { fNumbersLook->Assign(Value); }

 protected:
  bool ConfirmStart(Integer Definition, const ParInfo& Par, Integer Offset) override;
  bool ConfirmStop(Integer Definition, const ParInfo& Par, Integer KeyStart,
                   Integer KeyEnd) override;

 private:
  THighlightInfo* fCPPKeywords;
  THighlightInfo* fStrings;
  THighlightInfo* fCommentSingleLine;
  THighlightInfo* fCommentMultiLine;
  THighlightInfo* fDirectives;
  THighlightInfo* fNumbersLook;
};

}  // namespace vp
