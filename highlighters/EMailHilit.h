// The e-mail highlighter: a paragraph that begins with quote characters is a section of its
// quote level, coloured with one of five looks and optionally kept from word-wrapping. Besides
// that it is a full extended highlighter with lists and a sub-highlighter of its own.
#pragma once

#include <array>

#include "highlighters/ExtHilit.h"

namespace vp {

// Text: the paragraph's NUL-terminated text. QuoteLevel -1: not quoted; 0-4 select the looks
// (more counts as 4). KeyLen: the characters of the quote prefix.
using TGetQuoteLevelEvent =
    std::function<void(TObject* Sender, const Char* Text, Integer& QuoteLevel, Integer& KeyLen)>;

class TEmailHighlighter : public TCustomExtHighlighter {
 public:
  static constexpr Integer QuoteLevels = 5;

  explicit TEmailHighlighter(TComponent* AOwner = nullptr);
  ~TEmailHighlighter() override;

  bool FindStart(TVexaNavigator* From, TVexaNavigator* Limit, Integer SSBase) override;
  // Quote levels start at any paragraph start.
  bool MayStartSection(TEngineHost*, ParInfo&, Integer, Integer, Integer, Integer) override {
    return true;
  }
  bool FindStop(TVexaNavigator* From, TVexaNavigator* Limit, Integer SSBase) override;
  Integer SectionCount() const override { return QuoteLevels + fStartStopKeys->getCount(); }
  Integer OwnSectionOffset() const override { return QuoteLevels; }

  void HighlightChange(TObject* Sender);

  Integer getScope() const { return fScope; }
  void setScope(Integer Value);
  Integer getPriority() const { return fPriority; }
  void setPriority(Integer Value);
  SmallInt getContextNum() const { return fContext; }
  void setContextNum(SmallInt Value);
  // Level is 0-4 (QuoteLevel1 is level 0).
  THighlightInfo* getQuoteLevel(Integer Level) const;
  void setQuoteLevel(Integer Level, THighlightInfo* Value);
  const UnicodeString& getQuoteChars() const { return fQuoteChars; }
  void setQuoteChars(const UnicodeString& Value);
  bool getUnwrapQuotedText() const { return fUnwrapQuotedText; }
  void setUnwrapQuotedText(bool Value);

  TGetQuoteLevelEvent OnGetQuoteLevel;

 private:
  std::array<std::unique_ptr<THighlightInfo>, QuoteLevels> fLooks;
  UnicodeString fQuoteChars = u">|";
  bool fUnwrapQuotedText = false;
};

}  // namespace vp
