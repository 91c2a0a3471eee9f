// What the engine (store, navigators, highlighting, formatting) needs of the component that
// holds a text. The editor control implements it; the engine's tests drive it through a small
// host of their own. Everything here is called on the thread of the host's window.
#pragma once

#include <cstdint>

#include "core/CharSet.h"
#include "core/LineLayout.h"
#include "core/StyleCodes.h"
#include "core/UpperCaseMode.h"
#include "toolkit/gui/Canvas.h"
#include "toolkit/gui/Font.h"
#include "toolkit/rtl/List.h"

namespace vp {
using namespace tk;

class TKeywordList;
class TParagraphsList;
class TStartStopKeyList;
class TVexaHighlighter;
class TVexaNavigator;

class TEngineHost {
 public:
  TEngineHost();
  TEngineHost(const TEngineHost&) = delete;
  TEngineHost& operator=(const TEngineHost&) = delete;

  // --- The text ------------------------------------------------------------------------------
  virtual TParagraphsList* getIParList() const = 0;
  // Every navigator attached to the host: edits move them with the text.
  virtual TList<TVexaNavigator>* getINavigators() = 0;

  // --- Layout and measuring ------------------------------------------------------------------
  virtual const TLayoutSettings& getLayout() const = 0;
  // The canvas text is measured on, and the width lines are laid out in.
  virtual TCanvas* MeasureCanvas() = 0;
  virtual Integer LayoutWidth() = 0;
  // Gives AFont the alternate font (Style bit 5) or the main font, with the font styles of
  // Style's bits 0-3.
  virtual void SetupFont(TFont* AFont, Byte Style) = 0;
  // The extended style drawn for the static style StaticAttrib under the attribute whose
  // DynStyle is DynAttrib.
  virtual Byte AttrToExtFontStyles(TVexaFontStyles StaticAttrib, Word DynAttrib) const = 0;
  // The fonts SetupFont chooses from.
  virtual TFont* getMainFont() const = 0;
  virtual TFont* getAltFont() const = 0;

  // --- Highlighting sources ------------------------------------------------------------------
  virtual TKeywordList* getKeywords() const = 0;
  virtual TStartStopKeyList* getStartStopKeys() const = 0;
  virtual bool getApplyKeyWords() const = 0;
  virtual bool getApplyStartStopKeys() const = 0;
  virtual TVexaHighlighter* getHighlighter() const = 0;
  // Joins the highlighter's list of hosts (null: leaves the current one).
  virtual void setHighlighter(TVexaHighlighter* Value) = 0;
  virtual const TvpCharSet& getDelimiters() const = 0;
  virtual TvpUpperCase getUpperCaseType() const = 0;
  // Rebuilds all highlighting, as after a change of the highlighting sources.
  virtual void ReApplyKeywords() = 0;
  // Upper-case text of paragraph ParNb (Par, when not null) from offset Start for Len
  // characters, upper-cased the host's way; valid until the next call or text change.
  PWideChar GetUpText(ParInfo* Par, Integer ParNb, Integer Start, Integer Len);

  // --- Update lock ---------------------------------------------------------------------------
  // Counted; the unlock that reaches 0 reformats and repaints what changed.
  virtual void BeginUpdate() = 0;
  virtual void EndUpdate() = 0;
  virtual Integer getLockedCount() const = 0;

  // A number no other host ever had, for caches that must not mistake a new host for a freed
  // one at the same address.
  std::uint64_t getEngineSerial() const { return fEngineSerial; }
  // Set once the host's destruction has begun: what is left of it must not be called.
  bool getHostDestroying() const { return fHostDestroying; }

 protected:
  ~TEngineHost() = default;
  // The first step of a host's destructor.
  void HostDestroying() { fHostDestroying = true; }

 private:
  std::uint64_t fEngineSerial;
  bool fHostDestroying = false;
};

// The host the component AComponent is, or null.
inline TEngineHost* AsEngineHost(TComponent* AComponent) {
  return dynamic_cast<TEngineHost*>(AComponent);
}

}  // namespace vp
