/*
 * Colours paragraphs that begin with quote characters, treating each such paragraph as one section
 * from its first character to its end. FindStart counts the quote prefix, lays a code at offset 0
 * and puts Limit behind the prefix; FindStop closes the section once the stretch reaches the
 * paragraph's end and restores the attribute the quote interrupted. The quote levels take the
 * first five section numbers from SSBase, so what is passed on to the inherited highlighter is
 * moved up by QuoteLevels. Setters that change a value end in DesignChanged.
 */
#include "highlighters/EMailHilit.h"

#include <algorithm>

#include "core/EngineHost.h"
#include "core/HighlightCodes.h"
#include "core/KeywordApply.h"
#include "core/Navigator.h"
#include "core/ParagraphAccess.h"
#include "core/ParagraphsList.h"
#include "core/VPErrors.h"

namespace vp {

namespace {

constexpr TColor DefaultQuoteColours[TEmailHighlighter::QuoteLevels] = {
    0x008000, 0x0000FF, 0xFF0000, 0x800080, 0x800000};

// The attribute a section of level Level interrupts, walking back from code DynNb.
DynInfoRec attrBeforeLevel(TParagraphsList& List, Integer ParNb, Integer DynNb, Integer Level) {
  // With a quote at level 1 inside a section at level 0, the walk passes the codes of level 1 and
  // above and returns the nearest one of level 0, in this paragraph or an earlier one.
  Integer p = ParNb;
  Integer k = DynNb;
  for (;;) {
    const ParInfo& par = *List.getParPointers(p);
    for (; k > 0; --k)
      if (LevelOf(CodeAt(par, k - 1)) < Level) return CodeAt(par, k - 1);
    const DynInfoRec& carried = *GetStartDynAttrib(par);
    // The first paragraph has nothing before it, so its carried attribute is returned whatever its
    // level; this also ends the loop.
    if (LevelOf(carried) < Level || p == 0) return carried;
    --p;
    k = GetDynCount(*List.getParPointers(p));
  }
}

}  // namespace

TEmailHighlighter::TEmailHighlighter(TComponent* AOwner) : TCustomExtHighlighter(AOwner) {
  fContext = 4096;
  for (Integer q = 0; q < QuoteLevels; ++q) {
    fLooks[std::size_t(q)] =
        std::make_unique<THighlightInfo>(TFontStyles{}, clNoColour, DefaultQuoteColours[q]);
    fLooks[std::size_t(q)]->OnChange = [this](TObject* Sender) { HighlightChange(Sender); };
  }
}

TEmailHighlighter::~TEmailHighlighter() = default;

void TEmailHighlighter::HighlightChange(TObject*) { DesignChanged(); }

void TEmailHighlighter::setScope(Integer Value) {
  if (Value == fScope) return;
  fScope = Value;
  DesignChanged();
}
void TEmailHighlighter::setPriority(Integer Value) {
  if (Value == fPriority) return;
  fPriority = Value;
  DesignChanged();
}
void TEmailHighlighter::setContextNum(SmallInt Value) {
  if (Value == fContext) return;
  fContext = Value;
  DesignChanged();
}
THighlightInfo* TEmailHighlighter::getQuoteLevel(Integer Level) const {
  if (Level < 0 || Level >= QuoteLevels) RaiseListIndexError();
  return fLooks[std::size_t(Level)].get();
}
void TEmailHighlighter::setQuoteLevel(Integer Level, THighlightInfo* Value) {
  getQuoteLevel(Level)->Assign(Value);
}
void TEmailHighlighter::setQuoteChars(const UnicodeString& Value) {
  if (Value == fQuoteChars) return;
  fQuoteChars = Value;
  DesignChanged();
}
void TEmailHighlighter::setUnwrapQuotedText(bool Value) {
  if (Value == fUnwrapQuotedText) return;
  fUnwrapQuotedText = Value;
  DesignChanged();
}

bool TEmailHighlighter::FindStart(TVexaNavigator* From, TVexaNavigator* Limit, Integer SSBase) {
  TEngineHost* host = From->getHost();
  if (host == nullptr) throw EVexapadError(SInternalError);
  bool found = false;
  From->RightOfDyn();
  TParagraphsList& pars = *host->getIParList();
  const Integer parNb = From->getParNumber();
  ParInfo* par = From->getPar();
  const bool atParStart = From->getParOffset() == 0;
  const DynInfoRec attr = From->getDynAttr();
  const Integer context = DynToContext(attr);
  // A quote may begin where the carried context equals the scope, or where the priority is greater
  // than that context.
  if (fActive && atParStart && (context == fScope || context < fPriority)) {
    static const Char Empty[1] = {0};
    const Char* text = par->ParText != nullptr ? par->ParText : Empty;
    const Integer len = GetParLength(*par);
    Integer level = -1, keyLen = 0, p = 0;
    // Each quote character may be followed by one space: "> > x" is level 1 with 4 key
    // characters.
    while (p < len && fQuoteChars.find(text[p]) != UnicodeString::npos) {
      ++level;
      ++keyLen;
      ++p;
      if (p < len && text[p] == u' ') {
        ++keyLen;
        ++p;
      }
    }
    // The handler sees the counted values and may replace both. The key length is clamped
    // afterwards because it is used as an offset into this paragraph.
    if (OnGetQuoteLevel) OnGetQuoteLevel(this, text, level, keyLen);
    keyLen = std::clamp(keyLen, 0, len);
    SmallInt entry;
    // Deeper levels share the last look: level 7 gives q = 4. An unquoted paragraph gives q = -1,
    // which the test of level below keeps away from the section numbering and the look table.
    const Integer q = std::min(level, QuoteLevels - 1);
    const Integer outer = LevelOf(attr);
    if (level >= 0 && outer < MaxDynLevel && SectionKeyIndex(SSBase, q, entry)) {
      TEngineCall::Run([&] {
        const Integer fromDyn = From->getDynNb();
        if (outer >= 0) {
          if (const TCodePlace inEffect = CodeInEffect(pars, parNb, fromDyn))
            inEffect.Edit([](DynInfoRec& d) { d.StopKLen = 0; });
        }
        const THighlightInfo& look = *fLooks[std::size_t(q)];
        DynInfoRec code = attr;
        code.DynOffset = 0;
        code.DynStyle = Byte(look.StyleByte() | DynParsedBits);
        code.Level = ShortInt(outer + 1);
        code.CollpsLevel = ShortInt(DynToCollapseLevel(attr));
        code.CollpsState = {};
        code.KeyIndex[outer + 1] = entry;
        code.Cursor = look.getCursor();
        code.Backgnd = look.getBackground();
        code.Foregnd = look.getForeground();
        code.Context = fContext + q;
        code.StartKlen = Word(keyLen);
        code.StopKLen = 0;
        // Codes standing on the prefix are erased up to this index, so that the quote's code alone
        // governs those characters.
        const Integer last = FirstCodeAfter(*par, keyLen, fromDyn);
        ExpandCollapsedCodes(host, parNb, fromDyn, last);
        EraseCodes(*par, fromDyn, last);
        // A code at the paragraph start left of From would apply to no character.
        if (fromDyn > 0 && CodeAt(*par, fromDyn - 1).DynOffset == 0)
          SetCode(*par, fromDyn - 1, code);
        else
          InsertCode(*par, fromDyn, code);
        ForgetCodeIndex(From);
        StandAt(Limit, parNb, keyLen, true);
      });
      found = true;
    }
  }
  if (fUnwrapQuotedText && (found || atParStart)) {
    // At least the paragraph of From is handled, and the index stays inside the list even when
    // Limit stands past its end.
    const Integer last = std::max(parNb, std::min(Limit->getParNumber(), pars.getCount() - 1));
    for (Integer i = parNb; i <= last; ++i) {
      ParInfo& pi = *pars.getParPointers(i);
      // A paragraph whose no-wrap state already agrees with the result is passed over, so it keeps
      // its formatted state and is not laid out again.
      if (pi.ParState.contains(vppNoWrap) == found) continue;
      if (found)
        pi.ParState += vppNoWrap;
      else
        pi.ParState -= vppNoWrap;
      pi.ParState -= vppFormatted;
    }
  }
  if (found) return true;
  // The start/stop list is numbered after the five quote levels: its first definition is section
  // SSBase + 5, in agreement with OwnSectionOffset.
  return TCustomExtHighlighter::FindStart(From, Limit, SSBase + QuoteLevels);
}

bool TEmailHighlighter::FindStop(TVexaNavigator* From, TVexaNavigator* Limit, Integer SSBase) {
  TEngineHost* host = From->getHost();
  if (host == nullptr) throw EVexapadError(SInternalError);
  const DynInfoRec attr = From->getDynAttr();
  const Integer level = LevelOf(attr);
  if (level < 0) return false;
  const SmallInt e = attr.KeyIndex[level];
  const Integer q = SectionOfKey(e) - SSBase;
  // Keyword regions (index 0 included) and other sections are not quote levels.
  if (!fActive || e >= 0 || q < 0 || q >= QuoteLevels)
    return TCustomExtHighlighter::FindStop(From, Limit, SSBase + QuoteLevels);
  TParagraphsList& pars = *host->getIParList();
  const Integer parNb = From->getParNumber();
  ParInfo* par = From->getPar();
  const Integer len = GetParLength(*par);
  const Integer limitOff = Limit->getParNumber() == parNb ? Limit->getParOffset() : len;
  // A quote ends nowhere but at the paragraph's end, so a stretch that stops earlier leaves it
  // open.
  if (limitOff < len) return false;
  TEngineCall::Run([&] {
    // What the quote interrupted: found by level, not by position, so that codes inside the
    // quote and a quote code at the paragraph's first index are both right.
    DynInfoRec code = attrBeforeLevel(pars, parNb, From->getDynNb(), level);
    code.StartKlen = 0;
    code.DynOffset = len;
    // Appended behind the existing codes, which keeps the codes in offset order since none can
    // follow the paragraph's length.
    InsertCode(*par, GetDynCount(*par), code);
    ForgetCodeIndex(From);
    StandAt(Limit, parNb, len, false);
  });
  return true;
}

}  // namespace vp
