// The extended highlighter: a highlighter with keyword and section lists of its own, in which
// every item carries a scope (the context it applies in, 0 for plain text) and a priority (what
// it may override). Sections may nest, be collapsible, end at the first delimiter, and be bound
// to the start of a paragraph; highlighters chain through SubHighlighter; events veto keywords,
// section starts and stops. THighlightInfo is the look the ready-made highlighters expose.
#pragma once

#include <array>
#include <functional>
#include <memory>

#include "core/CharSet.h"
#include "core/DynInfo.h"
#include "core/Highlighter.h"
#include "core/KeywordList.h"
#include "core/StartStopKeyList.h"
#include "core/TextUtils.h"
#include "toolkit/gui/Font.h"

namespace vp {
using namespace tk;

class TVexaNavigator;
class TEngineHost;
struct ParInfo;

inline constexpr const char* SCircularHighlighting = "Circular highlighting references";
inline constexpr TColor clNoColour = 0x1FFFFFFF;
// An item with this priority applies everywhere.
inline constexpr Integer TopPriority = 32767;

// --- Looks -------------------------------------------------------------------------------------

class THighlightInfo : public TPersistent {
 public:
  THighlightInfo() = default;
  THighlightInfo(TFontStyles AStyle, TColor ABackground, TColor AForeground)
      : fStyle(AStyle), fBackground(ABackground), fForeground(AForeground) {}

  // From another look: everything but the cursor, then OnChange.
  void Assign(TPersistent* Source) override;

  bool getAltFont() const { return fAltFont; }
  void setAltFont(bool Value);
  TFontStyles getStyle() const { return fStyle; }
  void setStyle(TFontStyles Value);
  TColor getBackground() const { return fBackground; }
  void setBackground(TColor Value);
  TColor getForeground() const { return fForeground; }
  void setForeground(TColor Value);
  TCursor getCursor() const { return fCursor; }
  void setCursor(TCursor Value) { fCursor = Value; }

  // The style byte of codes and keywords: font styles in bits 0-3, the alternate font 0x20.
  Byte StyleByte() const;
  // The same look, compared without the cursor.
  bool SameLook(const THighlightInfo& Other) const;

  TNotifyEvent OnChange;

 private:
  void changed();

  bool fAltFont = false;
  TFontStyles fStyle;
  TColor fBackground = clNoColour;
  TColor fForeground = clNoColour;
  TCursor fCursor = 0;
};

// --- Lists with scope and priority ---------------------------------------------------------------

class TExtKeywordList : public TKeywordList {
 public:
  Integer getScope(Integer Index) const;
  void setScope(Integer Index, Integer Value);
  Integer getPriority(Integer Index) const;
  void setPriority(Integer Index, Integer Value);

  Integer AddExtKeyWord(const UnicodeString& KeyWord, TWordOptions Options, TVexaFontStyles Style,
                        SmallInt ContextNumber, SmallInt Scope, SmallInt Priority, TCursor Cursor,
                        TColor Backgnd, TColor Foregnd);

 protected:
  // Scope and priority follow the six numbers when the line goes on.
  void LoadIniEntry(const UnicodeString& KeyWord, TIniNumberReader& Numbers) override;
};

class TExtStartStopList : public TStartStopKeyList {
 public:
  Integer getScope(Integer Index) const;
  void setScope(Integer Index, Integer Value);
  Integer getPriority(Integer Index) const;
  void setPriority(Integer Index, Integer Value);

  Integer AddExStartStopKey(const UnicodeString& StartKey, const UnicodeString& StopKey,
                            TWordOptions Options, TVexaFontStyles Style, SmallInt ContextNumber,
                            SmallInt Scope, SmallInt Priority, TCursor Cursor, TColor Backgnd,
                            TColor Foregnd, TssOptions ssOptions);

 protected:
  // With scope and priority after the seventh number, that number is the whole section
  // option set; without, it only says whether the section ends at its paragraph's end.
  void LoadIniEntry(const UnicodeString& Keys, TIniNumberReader& Numbers) override;
};

// --- The highlighter ---------------------------------------------------------------------------

using TKeywordEvent = std::function<void(TObject* Sender, TVexaNavigator* StartKey,
                                         TVexaNavigator* StopKey, Integer KIndex, bool& Accept)>;
using TQueryHilitEvent = std::function<void(TObject* Sender, SmallInt Scope, bool& DoHilit)>;

class TCustomExtHighlighter : public TVexaHighlighter {
 public:
  explicit TCustomExtHighlighter(TComponent* AOwner = nullptr);
  ~TCustomExtHighlighter() override;

  void ApplyKeywordsList(TVexaNavigator* Start, TVexaNavigator* Stop,
                         Integer KeywordBase) override;
  bool FindStart(TVexaNavigator* From, TVexaNavigator* Limit, Integer SSBase) override;
  bool FindStop(TVexaNavigator* From, TVexaNavigator* Limit, Integer SSBase) override;
  bool MayStartSection(TEngineHost* Host, ParInfo& Par, Integer ParNb, Integer From,
                       Integer Limit, Integer SSBase) override;
  bool FixRange(TVexaNavigator* Start, TVexaNavigator* Stop, Integer KeywordBase,
                Integer SSBase) override;

  // Rebuilds the highlighting of every host using this highlighter.
  void ReApplyKeys();
  // The priority in effect under Dyn, this highlighter's sections numbered from SSBase.
  SmallInt GetPriority(const DynInfoRec& Dyn, Integer SSBase) const;

  bool getActive() const { return fActive; }
  void setActive(bool Value);
  UnicodeString getSeparators() const;
  void setSeparators(const UnicodeString& Value);
  const TvpCharSet& getDelimiters() const { return fDelimiters; }
  void setDelimiters(const TvpCharSet& Value);
  TVexaHighlighter* getSubHighlighter() const { return fSubHighlighter; }
  // Raises "Circular highlighting references", keeping the old value, when the chain from
  // Value leads back here.
  void setSubHighlighter(TVexaHighlighter* Value);
  TExtKeywordList* getKeywords() const { return fKeywords.get(); }
  TExtStartStopList* getStartStopKeys() const { return fStartStopKeys.get(); }

  const TKeywordEvent& getOnKeyword() const { return fOnKeyword; }
  void setOnKeyword(TKeywordEvent Value) { fOnKeyword = std::move(Value); }
  const TKeywordEvent& getOnStart() const { return fOnStart; }
  void setOnStart(TKeywordEvent Value) { fOnStart = std::move(Value); }
  const TKeywordEvent& getOnStop() const { return fOnStop; }
  void setOnStop(TKeywordEvent Value) { fOnStop = std::move(Value); }

  // Section numbers this highlighter takes before its sub-highlighter's.
  virtual Integer SectionCount() const;
  // Where the own definitions start among them.
  virtual Integer OwnSectionOffset() const { return 0; }

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  // At design time (not while loading) a setting's change rebuilds the highlighting.
  void DesignChanged();

  // The checks a ready-made highlighter makes of its own items, before the events.
  // Attr is the attribute in effect at the match start; InEffectAt the offset of the code that
  // gives it (-1 when it comes from before the paragraph).
  virtual bool ConfirmKeyword(Integer Keyword, const ParInfo& Par, Integer Offset,
                              const DynInfoRec& Attr, Integer InEffectAt);
  virtual bool ConfirmStart(Integer Definition, const ParInfo& Par, Integer Offset);
  virtual bool ConfirmStop(Integer Definition, const ParInfo& Par, Integer KeyStart,
                           Integer KeyEnd);

  // The definitions' section number base of this highlighter under Host: Host's own count
  // plus what the highlighters before it in the chain take.
  Integer ChainSSBase(TEngineHost* Host) const;

  // Lends the work navigators to a host for one call, and takes them back whatever happens.
  class TWorkNavigators {
   public:
    TWorkNavigators(TCustomExtHighlighter& Owner, TEngineHost* Host);
    ~TWorkNavigators();
    TWorkNavigators(const TWorkNavigators&) = delete;
    TWorkNavigators& operator=(const TWorkNavigators&) = delete;

   private:
    TVexaNavigator* fNavs[3];
    TEngineHost* fPrevious[3];
  };

  std::unique_ptr<TExtKeywordList> fKeywords;
  std::unique_ptr<TExtStartStopList> fStartStopKeys;
  TvpCharSet fDelimiters;
  TVexaHighlighter* fSubHighlighter = nullptr;
  bool fActive = true;
  TKeywordEvent fOnKeyword;
  TKeywordEvent fOnStop;
  TKeywordEvent fOnStart;
  TQueryHilitEvent fOnQueryHilit;
  bool fAltFont = false;
  SmallInt fContext = 0;
  TColor fBackgnd = clNoColour;
  TColor fForegnd = clNoColour;
  TFontStyles fStyle;
  Integer fPriority = 0;
  Integer fScope = 0;
  std::unique_ptr<TVexaNavigator> fNav1;
  std::unique_ptr<TVexaNavigator> fNav2;
  std::unique_ptr<TVexaNavigator> fNav3;

  bool delimiterAt(const Char* Text, Integer Off) const { return fDelTable[vpChar(Text[Off])]; }

 private:
  struct TKeywordIndex;
  struct TScratch;
  TKeywordIndex& keywordIndex();
  // The start keys by first character, for this engine call.
  const TScratch& startKeys(TvpUpperCase UpperCase);
  void delimitersChanged();
  bool positionalOk(TWordOptions Options, const Char* Text, Integer Offset) const;

  std::unique_ptr<TKeywordIndex> fIndex;
  std::unique_ptr<TScratch> fScratch;
  std::array<bool, 256> fDelTable{};
};

// The extended highlighter for direct use, its lists and events set by the application.
class TExtHighlighter : public TCustomExtHighlighter {
 public:
  using TCustomExtHighlighter::TCustomExtHighlighter;
};

// The default delimiters of an extended highlighter: tab, space, comma, period, semicolon.
TvpCharSet ExtDefaultDelimiters();

}  // namespace vp
