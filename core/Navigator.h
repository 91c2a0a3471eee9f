// TVexaNavigator: one position in the text of an editor, seen four ways at once — a whole-text
// position (the master value), a paragraph and an offset in it, a display line of that
// paragraph, and the index of the attribute code there. The last three are caches computed on
// first use and kept cheaply while the position moves forward inside a paragraph.
#pragma once

#include <functional>
#include <memory>

#include "core/CharSet.h"
#include "core/DynInfo.h"
#include "core/LinesList.h"
#include "core/ParagraphsList.h"
#include "core/ParagraphRecords.h"
#include "core/StyleCodes.h"
#include "toolkit/gui/GraphicsTypes.h"
#include "toolkit/rtl/Component.h"
#include "toolkit/rtl/List.h"

namespace vp {
using namespace tk;

class TEngineHost;

// Message of the error raised when a navigator is given a component that is not an editor.
inline constexpr const char* SNotAVexapad = "Internal error: component is not a TVexapad";

class TVexaNavigator : public TObject {
 private:
  bool fAdjustRight = false;
  TNotifyEvent fOnFree;
  // The host the navigator belongs to, or none (a scratch position).
  TEngineHost* fHost = nullptr;
  // Whole-text position; always valid.
  Integer fPos = 0;
  // Cached paragraph record; null = not known. While it is null, fParNb is only a hint for the
  // next lookup.
  ParInfo* fPar = nullptr;
  Integer fParNb = -1;
  // Cached offset in the paragraph (0..length + 1); -1 = not known.
  Integer fOffset = -1;
  // Cached code index: the paragraph's codes left of the position; -1 = not known.
  Integer fDynNb = -1;
  // Cached display line within the paragraph; -1 = not known.
  Integer fParLine = -1;
  // Line view of the cached paragraph, made on first use.
  std::unique_ptr<TLinesList> fNavLines;
  // Destroyed by the editor when the text on its far side of a replaced range is removed.
  bool fFreeOnDelete = false;

 public:
  // Free for the owner's use.
  Integer fExtra = 0;

  // AVexapad is a host of the engine, such as an editor (the navigator joins its navigator
  // list), or null. Any other component raises EVexapadError with SNotAVexapad.
  explicit TVexaNavigator(TComponent* AVexapad = nullptr);
  // Leaves the editor's list, then calls OnFree.
  ~TVexaNavigator() override;

  // Copies the position and every cache; not the flags, the callback, fExtra or the editor.
  void Assign(const TVexaNavigator& Source);
  // Forgets every cache; the position stays.
  void Invalidate();

  // Scratch navigators (made without an editor) are lent to one for the length of a call:
  // they read its text but stay out of its navigator list, so edits do not move them.
  void AttachScratch(TEngineHost* AHost);
  void DetachScratch();
  // The host, or null.
  TEngineHost* getHost() const { return fHost; }
  // The host is going: the navigator forgets it without leaving its list.
  void ForgetHost() {
    Invalidate();
    fHost = nullptr;
  }

  // --- Caches --------------------------------------------------------------------------------
  // What the navigator knows besides its position, for inspection (-1 / null: not known).
  struct TCache {
    ParInfo* Par;
    Integer ParNb;
    Integer Offset;
    Integer DynNb;
    Integer ParLine;
  };
  TCache getCache() const { return {fPar, fParNb, fOffset, fDynNb, fParLine}; }
  // The codes or the lines of the paragraph changed under the navigator: count the index
  // again on next use.
  void ForgetCodeIndex() { fDynNb = -1; }
  void ForgetLine() { fParLine = -1; }
  void ForgetCodeAndLine() {
    fDynNb = -1;
    fParLine = -1;
  }
  // Stands at Offset (clamped) of paragraph ParNb with its code index counted afresh, left or
  // right of the codes there; cheap when it stands in that paragraph already.
  void StandAt(Integer ParNb, Integer Offset, bool RightOfCodes);
  // Stands at Offset of paragraph ParNb, whose record is Par, with the code index DynNb and
  // the display line Line known (-1: not known). For code that has just computed them, such
  // as an edit moving navigators with the text.
  void PlaceAt(ParInfo* Par, Integer ParNb, Integer Offset, Integer DynNb, Integer Line);
  // Keeps the position and takes DynNb as its code index: the codes left of the position are
  // now DynNb many (a code was written at the position).
  void SetCodeIndex(Integer DynNb) { fDynNb = DynNb; }

  // --- Position ----------------------------------------------------------------------------
  Integer getPos() const { return fPos; }
  // Clamped to 0..text length (a position between CR and LF is one); without an editor, to 0
  // and above.
  void setPos(Integer Value);
  Integer getParNumber();
  // Moves to the start of paragraph Value; raises EListError outside the text.
  void setParNumber(Integer Value);
  Integer getParOffset();
  // Clamped to 0..paragraph length.
  void setParOffset(Integer Value);
  Integer getParLine();
  // Clamped to the paragraph's lines; moves to the start of that line.
  void setParLine(Integer Value);
  // Offset from the start of the display line, in characters.
  Integer getCol();
  // Clamped to 0..line length; the navigator stays on its display line.
  void setCol(Integer Value);
  Integer getTrueLineNumber();
  void setTrueLineNumber(Integer Value);
  Integer getVisibleLineNumber();
  void setVisibleLineNumber(Integer Value);
  bool getIsVisible();

  // --- Pixel positions in the editor's client area -----------------------------------------
  Integer getDisplayX();
  // Moves to the character boundary of the current display line nearest to Value.
  void setDisplayX(Integer Value);
  // The base line of the position's display line.
  Integer getDisplayY();
  void setDisplayY(Integer Value);
  TPoint getDisplayPos();
  void setDisplayPos(TPoint Value);
  // Width of the character at the position in its own style (0 at a paragraph end, for a
  // style code and for a tab that has no stop); first steps right of the codes there.
  Integer getDisplayWidth();

  // --- Reading the text --------------------------------------------------------------------
  // The character at the position; CR at a paragraph end, LF between CR and LF.
  Char getText();
  Byte getAnsiText();
  // The characters of the position's display line.
  UnicodeString getLine();
  // The word at the position, or the word ending there, by the editor's delimiters.
  UnicodeString getWord();
  // Static style in effect at the position (empty while the store has no static format).
  TVexaFontStyles getStyle();
  // Copies Len characters from the position and a NUL into Buffer (which holds Len + 1); a
  // paragraph break reads as CR LF. Raises EListError when fewer than Len remain.
  void GetTextBuf(PWideChar Buffer, Integer Len);

  // --- Attribute codes ---------------------------------------------------------------------
  Integer getDynNb();
  // 0: offset 0; k in 1..code count: right of code k - 1; anything else does nothing.
  void setDynNb(Integer Value);
  ParInfo* getPar();
  // The attribute in effect: code DynNb - 1, or the paragraph's carried-in attribute.
  DynInfoRec getDynAttr();
  Integer getContext();
  TLinesList* getNavLines();

  bool getAdjustRight() const { return fAdjustRight; }
  void setAdjustRight(bool Value) { fAdjustRight = Value; }
  bool getFreeOnDelete() const { return fFreeOnDelete; }
  void setFreeOnDelete(bool Value) { fFreeOnDelete = Value; }
  const TNotifyEvent& getOnFree() const { return fOnFree; }
  void setOnFree(TNotifyEvent Value) { fOnFree = std::move(Value); }

  // Inserts a copy of Dyn as code DynNb at the position and stands right of it.
  void AddDyn(const DynInfoRec& Dyn);
  // Removes code DynNb, which must lie at the position (else EVexapadError, nothing changed).
  void RemoveDyn();
  // Steps past code DynNb when it lies at the position.
  bool AdvanceDyn();
  // Steps past every code at the position.
  void RightOfDyn();
  // To the next code (from DynNb on, here or in a later paragraph) not beyond Max, standing
  // left of it; false and no move when there is none.
  bool ForwardToDyn(Integer Max);
  // To the last code before DynNb (here or in an earlier paragraph) not below Min, standing
  // left of it; false and no move when there is none.
  bool BackToDyn(Integer Min);
  // Right of the next code, across paragraphs.
  bool NextDyn();
  // Makes the code before the one in effect the one in effect, across paragraphs.
  bool PreviousDyn();

  // --- Words: Dels are the delimiters, wide characters tested through vpChar -----------------
  void ToEndOfWord(const TvpCharSet& Dels);
  void ToStartOfWord(const TvpCharSet& Dels);
  void ToNextWord(const TvpCharSet& Dels);
  void ToPreviousWord(const TvpCharSet& Dels);

  // === Collapsible dynamic sections (defined with the collapsible blocks) ===================
  // Levels for drawing the block bars of the navigator's display line; the result is whether
  // the line holds the start of a collapsed section.
  bool GetCollapseLevels(Integer& StartLevel, Integer& EndLevel, Integer& BarLevel);
  bool Collapse(bool DoOuterSection);
  bool Expand(bool DoOuterSection);
  bool ExpandAllLevels();
  // === End of collapsible dynamic sections ==================================================

 private:
  TParagraphsList& pars() const;
  // Looks up the paragraph of the position when it is not cached.
  void ensurePar();
  void ensureDyn();
  void ensureLine();
  // Stands at Offset of the cached paragraph with the given caches (-1 = unknown).
  void placeInPar(Integer Offset, Integer DynNb, Integer Line);
  // Moves to the cached paragraph ParNb / Par at the start of its line Line.
  void placeAtLine(Integer ParNb, Integer Line);
  // The same for a paragraph just found, record at hand.
  void placeAtLine(const TParagraphsList::TParAt& At, Integer Line);
  // Caches paragraph ParNb (its record Par when at hand).
  void selectPar(Integer ParNb);
  void selectPar(ParInfo* Par, Integer ParNb);
  // Moves to code Code of paragraph ParNb, standing left of it.
  void standLeftOfCode(Integer ParNb, Integer Code);
  Integer parLength() const;
  // Whether Value lies in the cached paragraph, which starts at Start.
  bool inCachedPar(Integer Value, Integer Start) const;
  // Whole-text position of the cached paragraph's start.
  Integer parStart() const;
  bool wrapsLines() const;
};

// For every navigator of List with a cached paragraph, standing at or after FromPos, in a
// paragraph up to ToPar: forget its line and code indexes. For changes of codes or lines that
// move no text.
void InvalidateNavs(const TList<TVexaNavigator>& List, Integer FromPos, Integer ToPar);

}  // namespace vp
