/*
 * Ties the keywords, symbols and sections of a ready-made highlighter to shared looks, so that
 * editing one look restyles the items registered under it. Groups hold index ranges into fKeywords
 * and definition numbers in fStartStopKeys, and each look made by MakeLook reports its changes to
 * HighlightChange, which writes them into the matching records. Keyword groups are updated by
 * difference, so a keyword formatted on its own keeps what the look did not change. During loading
 * these changes are held back until Loaded applies the looks in full, sparing the keywords whose
 * own format was just streamed in.
 */
#include "highlighters/LangHilit.h"

#include <algorithm>

#include "core/Navigator.h"
#include "toolkit/rtl/Filer.h"

namespace vp {

namespace {

// Marks a keyword read from "ModFormats": Loaded keeps its own look.
constexpr Byte ModFormatMark = 0x80;

}  // namespace

// Takes a plain keyword list or another TKeywordsOvr and copies formats by position, not by word.
// Only the indexes present in both lists are touched: with 10 and 7 entries, 0 to 6 are copied and
// 7 to 9 keep their format.
void TKeywordsOvr::Assign(TPersistent* Source) {
  const TKeywordList* from = dynamic_cast<TKeywordList*>(Source);
  if (auto* other = dynamic_cast<TKeywordsOvr*>(Source)) from = other->fKeywords;
  if (from == nullptr) {
    TPersistent::Assign(Source);
    return;
  }
  if (from == fKeywords) return;
  fKeywords->BeginUpdate();
  for (Integer k = 0; k < std::min(fKeywords->getCount(), from->getCount()); ++k)
    fKeywords->getKeyList().getItems(k)->BasicPart = from->getKeyInfos(k);
  fKeywords->EndUpdate();
  if (OnChanged) OnChanged();
}

void TKeywordsOvr::AssignTo(TPersistent* Dest) {
  if (auto* list = dynamic_cast<TKeywordList*>(Dest)) {
    list->Assign(fKeywords);
    return;
  }
  TPersistent::AssignTo(Dest);
}

// ReadFormats is set by ReadOldFormats; until then "Formats" is not defined here at all.
void TKeywordsOvr::DefineProperties(TFiler* Filer) {
  // Never written: what it held now goes to "ModFormats".
  if (ReadFormats) Filer->DefineProperty(u"Formats", ReadFormats, nullptr, false);
}

TLanguageHighlighter::TLanguageHighlighter(TComponent* AOwner, const TvpCharSet& Delimiters)
    : TCustomExtHighlighter(AOwner),
      fNumHilit(std::make_unique<TNumberHighlighter>()),
      fKeywordsOvr(std::make_unique<TKeywordsOvr>(this, fKeywords.get())) {
  fKeywordsOvr->OnChanged = [this] { DesignChanged(); };
  setDelimiters(Delimiters);
  fNumHilit->setDelimiters(Delimiters);
  fNumHilit->setForeground(0x0000FF);
  fNumHilit->setContextNum(5);
}

TLanguageHighlighter::~TLanguageHighlighter() = default;

// The highlighter owns the look through fLooks. The returned pointer stays valid as more looks are
// added, because the vector moves only the unique_ptrs.
THighlightInfo* TLanguageHighlighter::MakeLook(TFontStyles Style, TColor Background,
                                               TColor Foreground) {
  fLooks.push_back(std::make_unique<THighlightInfo>(Style, Background, Foreground));
  THighlightInfo* look = fLooks.back().get();
  look->OnChange = [this](TObject* Sender) { HighlightChange(Sender); };
  return look;
}

// Previous starts as a copy of the look, giving applyKeywordGroup something to compare the first
// change with. Ranges include both ends.
void TLanguageHighlighter::AddKeywordGroup(THighlightInfo* Look, std::vector<TRange> Ranges,
                                           TWordOptions Options, Integer Context) {
  auto previous = std::make_unique<THighlightInfo>();
  previous->Assign(Look);
  fKeywordGroups.push_back({Look, std::move(previous), std::move(Ranges), Options, Context});
}

// WithAltFont decides whether the look's alternate font bit reaches the symbols or only its font
// styles do.
void TLanguageHighlighter::AddSymbolGroup(THighlightInfo* Look, TRange Range, bool WithAltFont) {
  fSymbolGroups.push_back({Look, Range, WithAltFont});
}

void TLanguageHighlighter::AddSectionGroup(THighlightInfo* Look, std::vector<Integer> Definitions) {
  fSectionGroups.push_back({Look, std::move(Definitions)});
}

void TLanguageHighlighter::AddKeywords(const std::vector<const char16_t*>& Words,
                                       TWordOptions Options, TVexaFontStyles Style,
                                       SmallInt Context, SmallInt Scope, TColor Backgnd,
                                       TColor Foregnd) {
  fKeywords->BeginUpdate();
  for (const char16_t* w : Words)
    fKeywords->AddExtKeyWord(w, Options, Style, Context, Scope, 0, 0, Backgnd, Foregnd);
  fKeywords->EndUpdate();
}

namespace {
bool inRanges(const std::vector<TLanguageHighlighter::TRange>& Ranges, Integer K) {
  for (const auto& r : Ranges)
    if (K >= r.First && K <= r.Last) return true;
  return false;
}
}  // namespace

// Keyword groups win over symbol groups. A keyword in neither falls back to the last keyword
// group, so the result is null only when there are no keyword groups and no symbol range matches.
const THighlightInfo* TLanguageHighlighter::GroupOf(Integer Keyword) const {
  for (const TKeywordGroup& g : fKeywordGroups)
    if (inRanges(g.Ranges, Keyword)) return g.Look;
  for (const TSymbolGroup& g : fSymbolGroups)
    if (Keyword >= g.Range.First && Keyword <= g.Range.Last) return g.Look;
  return fKeywordGroups.empty() ? nullptr : fKeywordGroups.back().Look;
}

void TLanguageHighlighter::ApplyKeywordsList(TVexaNavigator* Start, TVexaNavigator* Stop,
                                             Integer KeywordBase) {
  TCustomExtHighlighter::ApplyKeywordsList(Start, Stop, KeywordBase);
  fNumHilit->ApplyKeywordsList(Start, Stop, KeywordBase);
}

// Carries over just what changed between Previous and the current look. If the style byte goes
// from 0x01 to 0x02, added is 0x02 and removed 0x01, so a keyword at 0x05 becomes 0x06 and keeps
// its own 0x04 bit.
void TLanguageHighlighter::applyKeywordGroup(TKeywordGroup& G) {
  const THighlightInfo& now = *G.Look;
  const THighlightInfo& before = *G.Previous;
  const Byte added = Byte(now.StyleByte() & ~before.StyleByte());
  const Byte removed = Byte(before.StyleByte() & ~now.StyleByte());
  const bool background = now.getBackground() != before.getBackground();
  const bool foreground = now.getForeground() != before.getForeground();
  fKeywords->BeginUpdate();
  for (const TRange& r : G.Ranges) {
    for (Integer k = r.First; k <= r.Last && k < fKeywords->getCount(); ++k) {
      TKeyInfoLen& rec = *fKeywords->getKeyList().getItems(k);
      rec.BasicPart.Style = TVexaFontStyles::fromInt(
          Byte((rec.BasicPart.Style.toInt() | added) & ~removed));
      if (background) rec.BasicPart.Backgnd = now.getBackground();
      if (foreground) rec.BasicPart.Foregnd = now.getForeground();
    }
  }
  fKeywords->EndUpdate();
  // The next change is measured from here; without this step the same difference would be applied
  // again.
  G.Previous->Assign(G.Look);
}

void TLanguageHighlighter::HighlightChange(TObject* Sender) {
  if (isLoading() && !fApplyHChange) return;
  for (TKeywordGroup& g : fKeywordGroups) {
    if (g.Look != Sender) continue;
    if (g.Look->SameLook(*g.Previous)) return;
    // Asks only at design time, and only when fConfirm points to a handler that is set. If both
    // style and colour changed, the question mentions the style.
    if (isDesigning() && fConfirm != nullptr && *fConfirm) {
      const bool styleChanged = g.Look->StyleByte() != g.Previous->StyleByte();
      const UnicodeString msg = UnicodeString(u"Are you sure you want to change ") +
                                (styleChanged ? u"the style " : u"the color ") +
                                u"of all your keywords?";
      if (!(*fConfirm)(msg)) {
        // The handler is taken off while the old look is put back, since Assign fires OnChange and
        // would re-enter this method.
        const TNotifyEvent onChange = std::move(g.Look->OnChange);
        g.Look->OnChange = nullptr;
        g.Look->Assign(g.Previous.get());
        g.Look->OnChange = onChange;
        return;
      }
    }
    applyKeywordGroup(g);
  }
  // Symbols take the look's style and colours outright, not by difference; their options, context
  // and cursor stay.
  for (const TSymbolGroup& g : fSymbolGroups) {
    if (g.Look != Sender) continue;
    const Byte style = g.WithAltFont ? g.Look->StyleByte() : Byte(g.Look->getStyle().toInt());
    for (Integer k = g.Range.First; k <= g.Range.Last && k < fKeywords->getCount(); ++k) {
      TKeyInfoLen& rec = *fKeywords->getKeyList().getItems(k);
      rec.BasicPart.Style = TVexaFontStyles::fromInt(style);
      rec.BasicPart.Backgnd = g.Look->getBackground();
      rec.BasicPart.Foregnd = g.Look->getForeground();
    }
  }
  for (const TSectionGroup& g : fSectionGroups) {
    if (g.Look != Sender) continue;
    for (Integer d : g.Definitions) {
      if (d >= fStartStopKeys->getCount()) continue;
      StartStopInfo& def = *fStartStopKeys->GetPointer(d);
      def.Attributes.Style = TVexaFontStyles::fromInt(g.Look->StyleByte());
      def.Attributes.Backgnd = g.Look->getBackground();
      def.Attributes.Foregnd = g.Look->getForeground();
    }
  }
  if (fNumbers != nullptr && fNumbers == Sender) {
    fNumHilit->setBackground(fNumbers->getBackground());
    fNumHilit->setForeground(fNumbers->getForeground());
    fNumHilit->setStyle(fNumbers->getStyle());
    fNumHilit->setAltFont(fNumbers->getAltFont());
  }
  DesignChanged();
}

// Changes made to looks during loading were ignored by HighlightChange, so the final looks are
// written out here, after the streamed formats are in place.
void TLanguageHighlighter::Loaded() {
  TCustomExtHighlighter::Loaded();
  fKeywords->BeginUpdate();
  for (TKeywordGroup& g : fKeywordGroups) {
    g.Previous->Assign(g.Look);
    for (const TRange& r : g.Ranges) {
      for (Integer k = r.First; k <= r.Last && k < fKeywords->getCount(); ++k) {
        TKeyInfoLen& rec = *fKeywords->getKeyList().getItems(k);
        const Byte style = rec.BasicPart.Style.toInt();
        // The keyword came with its own format: only the mark is removed (0x82 becomes 0x02) and
        // the group's values are not applied.
        if (style & ModFormatMark) {
          rec.BasicPart.Style = TVexaFontStyles::fromInt(Byte(style & ~ModFormatMark));
          continue;
        }
        rec.BasicPart.Options = g.Options;
        rec.BasicPart.Style = TVexaFontStyles::fromInt(g.Look->StyleByte());
        rec.BasicPart.ContextNumber = g.Context;
        rec.BasicPart.Cursor = 0;
        rec.BasicPart.Backgnd = g.Look->getBackground();
        rec.BasicPart.Foregnd = g.Look->getForeground();
      }
    }
  }
  fKeywords->EndUpdate();
  // Lets the calls below through even if the component still counts as loading.
  fApplyHChange = true;
  for (const TSymbolGroup& g : fSymbolGroups) HighlightChange(g.Look);
  for (const TSectionGroup& g : fSectionGroups) HighlightChange(g.Look);
  if (fNumbers != nullptr) HighlightChange(fNumbers);
  fApplyHChange = false;
}

void TLanguageHighlighter::DefineProperties(TFiler* Filer) {
  TCustomExtHighlighter::DefineProperties(Filer);
  Filer->DefineProperty(
      u"ModFormats", [this](TReader* Reader) { readFormats(Reader, true); },
      [this](TWriter* Writer) { writeFormats(Writer); }, true);
  Filer->DefinePersistent(u"KeywordsOvr", fKeywordsOvr.get());
}

// The old layout has no keyword index: six numbers per keyword, in list order from 0. Must be
// called before the properties are read.
void TLanguageHighlighter::ReadOldFormats() {
  fKeywordsOvr->ReadFormats = [this](TReader* Reader) { readFormats(Reader, false); };
}

// An index outside the list is ignored, so a stored format without a matching keyword is dropped.
// Values run options, style, context, cursor, background, foreground; the style gets the mark that
// Loaded looks for.
void TLanguageHighlighter::storeFormat(Integer K, const Integer (&Values)[6]) {
  if (K < 0 || K >= fKeywords->getCount()) return;
  fKeywords->getKeyList().getItems(K)->BasicPart = {
      TWordOptions::fromInt(Byte(Values[0])), TVexaFontStyles::fromInt(Byte(Values[1] | ModFormatMark)),
      Values[2], TCursor(Values[3]), Values[4], Values[5]};
}

// Writes only keywords whose colours or style byte differ from their group's look. Each takes
// seven integers, the index first, in the order readFormats and storeFormat expect.
void TLanguageHighlighter::writeFormats(TWriter* Writer) {
  Writer->WriteListBegin();
  for (Integer k = 0; k < fKeywords->getCount(); ++k) {
    const THighlightInfo* g = GroupOf(k);
    if (g == nullptr) continue;
    const TKeywordInfo info = fKeywords->getKeyInfos(k);
    if (info.Backgnd == g->getBackground() && info.Foregnd == g->getForeground() &&
        info.Style.toInt() == g->StyleByte())
      continue;
    for (Integer v : {k, Integer(info.Options.toInt()), Integer(info.Style.toInt()),
                      info.ContextNumber, Integer(info.Cursor), info.Backgnd, info.Foregnd})
      Writer->WriteInteger(v);
  }
  Writer->WriteListEnd();
}

void TLanguageHighlighter::readFormats(TReader* Reader, bool Indexed) {
  Reader->ReadListBegin();
  for (Integer next = 0; !Reader->EndOfList(); ++next) {
    const Integer k = Indexed ? Reader->ReadInteger() : next;
    Integer v[6];
    // All six numbers are read before the index is checked, which keeps the reader in step when an
    // entry is dropped.
    for (Integer& x : v) x = Reader->ReadInteger();
    storeFormat(k, v);
  }
  Reader->ReadListEnd();
  // storeFormat writes straight into the records, so the list gets its update bracket once, after
  // the last entry.
  fKeywords->BeginUpdate();
  fKeywords->EndUpdate();
}

}  // namespace vp
