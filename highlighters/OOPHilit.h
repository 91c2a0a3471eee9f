// The Pascal highlighter with embedded assembler: Pascal keywords, property directives inside
// property declarations, strings and character constants, three comment forms, compiler
// directives, asm blocks with their own keywords, symbols and numbers.
#pragma once

#include "highlighters/LangHilit.h"

namespace vp {

extern TConfirmFunc OOPConfirmFunc;
// Tab, space and " ' ( ) * + , - . / : ; < = > [ ] ^ { }.
extern TvpCharSet OOPDelimiters;

class TOOPHighlighter : public TLanguageHighlighter {
 public:
  enum : Integer {
    ssProperty, ssString, ssCharConstant, ssLineComment, ssDirective, ssBraceComment,
    ssParAstComment, ssAsmString, ssAsmLineComment, ssAsmDirective, ssAsmBraceComment,
    ssAsmParAstComment, ssAsm
  };
  static constexpr Integer FirstAsmKeyword = 85;
  static constexpr Integer FirstSymbol = 251;
  static constexpr Integer Keywords = 266;

  explicit TOOPHighlighter(TComponent* AOwner = nullptr);

  // Character constants (#13) end at the first character that is not a digit.
  bool FindStop(TVexaNavigator* From, TVexaNavigator* Limit, Integer SSBase) override;

  THighlightInfo* getKeywordsOOP() const { return fKeywordsOOP; }
  THighlightInfo* getKeywordsASM() const { return fKeywordsASM; }
  THighlightInfo* getASMHighlight() const { return fASMHighlight; }
  THighlightInfo* getStrings() const { return fStrings; }
  THighlightInfo* getCommentSingleLine() const { return fCommentSingleLine; }
  THighlightInfo* getCommentBrace() const { return fCommentBrace; }
  THighlightInfo* getCommentParAst() const { return fCommentParAst; }
  THighlightInfo* getDirectives() const { return fDirectives; }
  THighlightInfo* getNumbers() const { return fNumbersLook; }
  THighlightInfo* getProperties() const { return fProperties; }
  THighlightInfo* getSymbols() const { return fSymbols; }

 protected:
  bool ConfirmKeyword(Integer Keyword, const ParInfo& Par, Integer Offset,
                      const DynInfoRec& Attr, Integer InEffectAt) override;

 private:
  THighlightInfo* fKeywordsOOP;
  THighlightInfo* fKeywordsASM;
  THighlightInfo* fASMHighlight;
  THighlightInfo* fStrings;
  THighlightInfo* fCommentSingleLine;
  THighlightInfo* fCommentBrace;
  THighlightInfo* fCommentParAst;
  THighlightInfo* fDirectives;
  THighlightInfo* fNumbersLook;
  THighlightInfo* fProperties;
  THighlightInfo* fSymbols;
};

}  // namespace vp
