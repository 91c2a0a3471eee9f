// The number highlighter: decimal numbers, hexadecimal ones after a $ and, optionally, C-style
// 0x numbers, coloured where the context in effect allows. Used alone or inside the language
// highlighters, which call it after their own keywords.
#pragma once

#include "highlighters/ExtHilit.h"

namespace vp {

class TNumberHighlighter : public TCustomExtHighlighter {
 public:
  explicit TNumberHighlighter(TComponent* AOwner = nullptr);

  // Ignores Active and the sub-highlighter: numbers are all it colours.
  void ApplyKeywordsList(TVexaNavigator* Start, TVexaNavigator* Stop,
                         Integer KeywordBase) override;
  // Whether numbers may be coloured under the attribute Dyn.
  bool OkContext(const DynInfoRec& Dyn);

  bool getAltFont() const { return fAltFont; }
  void setAltFont(bool Value);
  TColor getBackground() const { return fBackgnd; }
  void setBackground(TColor Value);
  TColor getForeground() const { return fForegnd; }
  void setForeground(TColor Value);
  TFontStyles getStyle() const { return fStyle; }
  void setStyle(TFontStyles Value);
  SmallInt getContextNum() const { return fContext; }
  void setContextNum(SmallInt Value);
  bool getCTypeHex() const { return fCTypeHex; }
  void setCTypeHex(bool Value);
  Integer getScope() const { return fScope; }
  void setScope(Integer Value);
  Integer getPriority() const { return fPriority; }
  void setPriority(Integer Value);
  const TQueryHilitEvent& getOnQueryHilit() const { return fOnQueryHilit; }
  void setOnQueryHilit(TQueryHilitEvent Value) { fOnQueryHilit = std::move(Value); }

 private:
  bool fCTypeHex = false;
};

}  // namespace vp
