// The SQL highlighter: keywords, operators, strings in either quote, block comments and
// comments to the end of the paragraph after -- (and, when asked, after #), and numbers.
#pragma once

#include "highlighters/LangHilit.h"

namespace vp {

extern TConfirmFunc SQLConfirmFunc;
// Tab, space and " ' ( ) , - . / : ; < = > [ ] { }.
extern TvpCharSet SQLDelimiters;

class TSQLHighlighter : public TLanguageHighlighter {
 public:
  enum : Integer { ssDoubleQuote, ssQuote, ssBlockComment, ssSharpComment, ssDashComment };
  // The original 212 keywords and 8 operators keep their indices; corrections of entries that
  // joined two words follow them.
  static constexpr Integer BuiltInKeywords = 212;
  static constexpr Integer FirstOperator = 212;
  static constexpr Integer Operators = 8;

  explicit TSQLHighlighter(TComponent* AOwner = nullptr);

  bool getUseSharpAsComment() const { return fUseSharpAsComment; }
  void setUseSharpAsComment(bool Value);
  Integer getScope() const { return fScope; }
  void setScope(Integer Value);

  THighlightInfo* getSQLKeywords() const { return fSQLKeywords; }
  void setSQLKeywords(THighlightInfo* Value) { fSQLKeywords->Assign(Value); }
  THighlightInfo* getStrings() const { return fStrings; }
  void setStrings(THighlightInfo* Value) { fStrings->Assign(Value); }
  THighlightInfo* getComments() const { return fComments; }
  void setComments(THighlightInfo* Value) { fComments->Assign(Value); }
  THighlightInfo* getNumbers() const { return fNumbersLook; }
  void setNumbers(THighlightInfo* Value) { fNumbersLook->Assign(Value); }
  THighlightInfo* getOperators() const { return fOperators; }
  void setOperators(THighlightInfo* Value) { fOperators->Assign(Value); }

 protected:
  bool ConfirmStart(Integer Definition, const ParInfo& Par, Integer Offset) override;

 private:
  bool fUseSharpAsComment = false;
  THighlightInfo* fSQLKeywords;
  THighlightInfo* fStrings;
  THighlightInfo* fComments;
  THighlightInfo* fNumbersLook;
  THighlightInfo* fOperators;
};

}  // namespace vp
