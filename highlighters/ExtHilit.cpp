/*
 * Turns a list of keywords and a list of start/stop definitions into attribute codes stored in a
 * paragraph. MayStartSection rules out stretches without a start key, FindStart lays a section's
 * first code, FindStop closes the section in effect, ApplyKeywordsList lays keyword regions over
 * the result, and FixRange widens a stretch whose outcome depends on text further on. Work is
 * handed on to the sub-highlighter with the bases moved past this highlighter's own entries, so
 * the numbering must agree in all of them. The keyword index and the start-key tables are kept
 * between calls and checked once per engine call.
 */
#include "highlighters/ExtHilit.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/EngineHost.h"
#include "core/HighlightCodes.h"
#include "core/KeyListStorage.h"
#include "core/KeywordApply.h"
#include "core/Navigator.h"
#include "core/ParagraphAccess.h"
#include "core/ParagraphsList.h"
#include "core/TextUtils.h"
#include "core/VPErrors.h"
#include "highlighters/CharScan.h"

namespace vp {

TvpCharSet ExtDefaultDelimiters() { return TvpCharSet{9, ' ', ',', '.', ';'}; }

// --- THighlightInfo ------------------------------------------------------------------------------

void THighlightInfo::changed() {
  if (OnChange) OnChange(this);
}

// Copies the look but not OnChange, so the target keeps reporting to its own owner, and reports
// once for all four fields. A source of another type is left to TPersistent.
void THighlightInfo::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<THighlightInfo*>(Source);
  if (source == nullptr) {
    TPersistent::Assign(Source);
    return;
  }
  fAltFont = source->fAltFont;
  fStyle = source->fStyle;
  fBackground = source->fBackground;
  fForeground = source->fForeground;
  changed();
}

void THighlightInfo::setAltFont(bool Value) {
  if (Value == fAltFont) return;
  fAltFont = Value;
  changed();
}

void THighlightInfo::setStyle(TFontStyles Value) {
  if (Value == fStyle) return;
  fStyle = Value;
  changed();
}

void THighlightInfo::setBackground(TColor Value) {
  if (Value == fBackground) return;
  fBackground = Value;
  changed();
}

void THighlightInfo::setForeground(TColor Value) {
  if (Value == fForeground) return;
  fForeground = Value;
  changed();
}

// The low four bits carry the font style and 0x20 the alternate font: a style value of 3 with the
// alternate font gives 0x23.
Byte THighlightInfo::StyleByte() const {
  return Byte((fStyle.toInt() & 0x0F) | (fAltFont ? 0x20 : 0));
}

bool THighlightInfo::SameLook(const THighlightInfo& Other) const {
  return fAltFont == Other.fAltFont && fStyle == Other.fStyle &&
         fBackground == Other.fBackground && fForeground == Other.fForeground;
}

// --- Lists ---------------------------------------------------------------------------------------

Integer TExtKeywordList::getScope(Integer Index) const { return record(Index)->Scope; }
void TExtKeywordList::setScope(Integer Index, Integer Value) { record(Index)->Scope = Value; }
Integer TExtKeywordList::getPriority(Integer Index) const { return record(Index)->Priority; }
void TExtKeywordList::setPriority(Integer Index, Integer Value) {
  record(Index)->Priority = Value;
}

Integer TExtKeywordList::AddExtKeyWord(const UnicodeString& KeyWord, TWordOptions Options,
                                       TVexaFontStyles Style, SmallInt ContextNumber,
                                       SmallInt Scope, SmallInt Priority, TCursor Cursor,
                                       TColor Backgnd, TColor Foregnd) {
  // The inherited method knows nothing of scope and priority, so they are set afterwards through
  // the index it returns.
  const Integer i = AddKeyWord(KeyWord, Options, Style, ContextNumber, Cursor, Backgnd, Foregnd);
  setScope(i, Scope);
  setPriority(i, Priority);
  return i;
}

void TExtKeywordList::LoadIniEntry(const UnicodeString& KeyWord, TIniNumberReader& Numbers) {
  const TKeywordInfo a = Numbers.NextKeywordInfo();
  SmallInt scope = 0, priority = 0;
  // Scope and priority are optional in a stored entry; a shorter one gets 0 for both. Numbers are
  // consumed as they are read, so the order of these calls is the stored order.
  if (!Numbers.AtEnd()) {
    scope = SmallInt(Numbers.Next());
    priority = SmallInt(Numbers.Next());
  }
  AddExtKeyWord(KeyWord, a.Options, a.Style, SmallInt(a.ContextNumber), scope, priority,
                a.Cursor, a.Backgnd, a.Foregnd);
}

Integer TExtStartStopList::getScope(Integer Index) const {
  if (Index < 0 || Index >= getCount()) RaiseListIndexError();
  return GetPointer(Index)->Scope;
}
void TExtStartStopList::setScope(Integer Index, Integer Value) {
  if (Index < 0 || Index >= getCount()) RaiseListIndexError();
  GetPointer(Index)->Scope = Value;
}
Integer TExtStartStopList::getPriority(Integer Index) const {
  if (Index < 0 || Index >= getCount()) RaiseListIndexError();
  return GetPointer(Index)->Priority;
}
void TExtStartStopList::setPriority(Integer Index, Integer Value) {
  if (Index < 0 || Index >= getCount()) RaiseListIndexError();
  GetPointer(Index)->Priority = Value;
}

Integer TExtStartStopList::AddExStartStopKey(const UnicodeString& StartKey,
                                             const UnicodeString& StopKey, TWordOptions Options,
                                             TVexaFontStyles Style, SmallInt ContextNumber,
                                             SmallInt Scope, SmallInt Priority, TCursor Cursor,
                                             TColor Backgnd, TColor Foregnd,
                                             TssOptions ssOptions) {
  const Integer i = AddStartStopKey(StartKey, StopKey, Options, Style, ContextNumber, Cursor,
                                    Backgnd, Foregnd, ssOptions.contains(ssoParStop));
  // The inherited method takes just the paragraph-stop flag; the full option set, with scope and
  // priority, is written into the record here.
  StartStopInfo& e = *GetPointer(i);
  e.Scope = Scope;
  e.Priority = Priority;
  e.ssOptions = ssOptions;
  return i;
}

void TExtStartStopList::LoadIniEntry(const UnicodeString& Keys, TIniNumberReader& Numbers) {
  const TKeywordInfo a = Numbers.NextKeywordInfo();
  // The meaning of this number depends on what follows it. With more numbers behind it, it is the
  // option set as bits; as the last number it is a plain flag, where anything but 0 means
  // ssoParStop.
  const Integer seventh = Numbers.Next();
  SmallInt scope = 0, priority = 0;
  TssOptions options;
  if (!Numbers.AtEnd()) {
    scope = SmallInt(Numbers.Next());
    priority = SmallInt(Numbers.Next());
    options = TssOptions::fromInt(Byte(seventh));
  } else if (seventh != 0) {
    options = ssoParStop;
  }
  UnicodeString startKey, stopKey;
  SplitIniKeys(Keys, startKey, stopKey);
  AddExStartStopKey(startKey, stopKey, a.Options, a.Style, SmallInt(a.ContextNumber), scope,
                    priority, a.Cursor, a.Backgnd, a.Foregnd, options);
}

// --- Work navigators -----------------------------------------------------------------------------

TCustomExtHighlighter::TWorkNavigators::TWorkNavigators(TCustomExtHighlighter& Owner,
                                                        TEngineHost* Host)
    : fNavs{Owner.fNav1.get(), Owner.fNav2.get(), Owner.fNav3.get()} {
  // The host each navigator had before is remembered, so that a lease taken while another is in
  // use can give the navigators back as it found them.
  for (int i = 0; i < 3; ++i) {
    fPrevious[i] = fNavs[i]->getHost();
    fNavs[i]->AttachScratch(Host);
  }
}

TCustomExtHighlighter::TWorkNavigators::~TWorkNavigators() {
  // Navigators that had a host return to it; the others are detached, so they hold no host after
  // the lease ends.
  for (int i = 0; i < 3; ++i) {
    if (fPrevious[i] != nullptr)
      fNavs[i]->AttachScratch(fPrevious[i]);
    else
      fNavs[i]->DetachScratch();
  }
}

// --- The highlighter -----------------------------------------------------------------------------

namespace {

// Stands in for a null paragraph text, so the scans can form pointers and ranges without a test of
// their own; the length is 0 in that case.
const Char EmptyText[1] = {0};
const Char* textOf(const ParInfo& Par) { return Par.ParText != nullptr ? Par.ParText : EmptyText; }

bool isBlank(Char C) { return C == u' ' || C == u'\t'; }

// Scope and priority rules shared by keywords and sections.
bool applies(Integer ItemScope, Integer ItemPriority, SmallInt Priority, SmallInt Context,
             bool Extended, bool StrictPlainScope) {
  // The rules are tried in order. Top priority applies everywhere; a plain item (scope 0) applies
  // where its priority beats the one in effect; otherwise the scope must equal the context. So
  // scope 0 with priority 1 applies inside a section of priority 0 and context 3, while scope 0
  // with priority 0 does not. StrictPlainScope additionally refuses a plain item that matches
  // context 0 on an extended attribute.
  const SmallInt scope = SmallInt(ItemScope);
  const SmallInt priority = SmallInt(ItemPriority);
  if (priority == TopPriority) return true;
  if (scope == 0 && priority > Priority) return true;
  if (scope != Context) return false;
  return !(StrictPlainScope && scope == 0 && Extended);
}

}  // namespace

// The keywords by first character, in list order, for the case as searched. Rebuilt when the
// list changed; looked at once per engine call.
struct TCustomExtHighlighter::TKeywordIndex {
  // What the index was built from, one per listed keyword. The text pointer is part of it because
  // the entries and slots point into the keyword's own string and must not outlive it.
  struct TShape {
    const TKeyInfoLen* Record;
    const Char* Text;
    std::size_t Len;
    Byte Options;
    Integer Context;
    Integer Scope;
    Integer Priority;
    bool operator==(const TShape&) const = default;
  };
  struct TEntry {
    Integer Keyword;
    Integer Len;
    const Char* Text;
    bool MatchCase;
    bool WholeWordAlone;  // whole-word and unable to overlap itself
  };

  const TKeywordList* List = nullptr;
  Cardinal CheckedIn = 0;
  TvpCharSet Delimiters;
  std::vector<TShape> Shapes;
  // Words looked up whole: open addressing over a power-of-two table, the entries of one word
  // kept together in list order.
  struct TWordTable {
    // First and Count select a run in Entries, so several keywords with the same spelling share
    // one slot.
    struct TSlot {
      const Char* Text = nullptr;
      Integer Len = 0;
      Integer First = 0;
      Integer Count = 0;
    };
    std::vector<TSlot> Slots;
    std::vector<TEntry> Entries;
    std::unordered_map<std::u16string_view, std::vector<TEntry>> Building;

    // The length is mixed into the starting value, and the final shift brings high bits down,
    // because the callers use just the low bits as a slot number.
    static std::size_t hash(const Char* T, Integer Len) {
      std::uint64_t h = 0xcbf29ce484222325ull ^ std::uint64_t(Len);
      for (Integer i = 0; i < Len; ++i) h = (h ^ T[i]) * 0x100000001b3ull;
      return std::size_t(h ^ (h >> 29));
    }
    bool empty() const { return Entries.empty(); }
    void clear() {
      Slots.clear();
      Entries.clear();
      Building.clear();
    }
    void add(std::u16string_view Word, const TEntry& E) { Building[Word].push_back(E); }
    // The table is at least twice as large as the number of distinct words, so there are free
    // slots and probing in find comes to an end. 100 words give 256 slots: 128 is still less than
    // 200.
    void finish() {
      std::size_t size = 16;
      while (size < 2 * Building.size()) size *= 2;
      Slots.assign(size, TSlot{});
      for (const auto& [word, entries] : Building) {
        std::size_t i = hash(word.data(), Integer(word.size())) & (size - 1);
        while (Slots[i].Text != nullptr) i = (i + 1) & (size - 1);
        Slots[i] = {word.data(), Integer(word.size()), Integer(Entries.size()),
                    Integer(entries.size())};
        Entries.insert(Entries.end(), entries.begin(), entries.end());
      }
      Building.clear();
    }
    // The entries of the word, or null (Count 0).
    const TEntry* find(const Char* T, Integer Len, Integer& Count) const {
      Count = 0;
      if (Slots.empty()) return nullptr;
      const std::size_t mask = Slots.size() - 1;
      // Probing follows the same step as finish, so reaching a free slot proves that the word is
      // absent.
      for (std::size_t i = hash(T, Len) & mask;; i = (i + 1) & mask) {
        const TSlot& s = Slots[i];
        if (s.Text == nullptr) return nullptr;
        if (s.Len == Len && std::equal(T, T + Len, s.Text)) {
          Count = s.Count;
          return Entries.data() + s.First;
        }
      }
    }
  };
  // Whole-word keywords without a delimiter inside are found by looking the word up.
  TWordTable Words[2];  // [MatchCase]
  // Bit L of WordLengths[c]: some looked-up word begins with c (c < 256) and has length L
  // (63 for all longer); a word no bit admits is not looked up.
  std::array<std::uint64_t, 256> WordLengths[2]{};
  bool WideWords[2] = {false, false};
  // The same for bucket keywords that are whole words with delimiters inside, by the length
  // of their first word.
  std::array<std::uint64_t, 256> PhraseLengths[2]{};
  bool WidePhrases[2] = {false, false};
  bool AnyBucket = false;
  // Entries by first character: ASCII directly, the rest in one sorted bucket list.
  std::array<std::vector<TEntry>, 256> Narrow;
  std::array<bool, 256> HasNarrow{};
  std::vector<std::pair<Char, std::vector<TEntry>>> Wide;
  bool AllWordStarts = true;
  bool AnyCaseInsensitive = false;
  // Where a keyword may apply, by the scopes and priorities of those found at all.
  bool AnyTopPriority = false;
  bool AnyPlainScope = false;
  SmallInt HighestPlainPriority = -32768;
  std::vector<SmallInt> Scopes;
  // Whether one may apply inside another's region; if not, text where none applies is skipped.
  bool InsideRegions = false;

  static TShape shapeOf(const TKeyInfoLen* R) {
    return {R, R->KeywordTrans.data(), R->KeywordTrans.size(), R->BasicPart.Options.toInt(),
            R->BasicPart.ContextNumber, R->Scope, R->Priority};
  }
  // Shapes are compared in list order, so inserting, removing or moving a keyword makes the index
  // unfit, as does a change to its options, context, scope or priority.
  bool fits(const TKeywordList& L, const TvpCharSet& Dels) const {
    if (&L != List || L.getCount() != Integer(Shapes.size()) || !(Dels == Delimiters))
      return false;
    std::size_t i = 0;
    for (const TKeyInfoLen* r : L.getKeyList())
      if (!(shapeOf(r) == Shapes[i++])) return false;
    return true;
  }
  // Looks for a shift at which the key's tail equals its own beginning. For "abab" the shift 2
  // compares "ab" with "ab" and gives true; "abc" has no such shift.
  static bool selfOverlapping(const UnicodeString& Key) {
    for (std::size_t b = 1; b < Key.size(); ++b)
      if (std::equal(Key.begin(), Key.begin() + std::ptrdiff_t(Key.size() - b),
                     Key.begin() + std::ptrdiff_t(b)))
        return true;
    return false;
  }
  // Every member is reset first, since the same object is built again and again. Keywords then go
  // one of two ways: whole words without delimiters into the lookup tables, the rest into buckets
  // by first character.
  void build(const TKeywordList& L, const TvpCharSet& Dels) {
    List = &L;
    Delimiters = Dels;
    Shapes.clear();
    for (auto& b : Narrow) b.clear();
    HasNarrow.fill(false);
    Wide.clear();
    Words[0].clear();
    Words[1].clear();
    WordLengths[0].fill(0);
    WordLengths[1].fill(0);
    WideWords[0] = WideWords[1] = false;
    PhraseLengths[0].fill(0);
    PhraseLengths[1].fill(0);
    WidePhrases[0] = WidePhrases[1] = false;
    AnyBucket = false;
    AllWordStarts = true;
    AnyCaseInsensitive = false;
    AnyTopPriority = AnyPlainScope = InsideRegions = false;
    HighestPlainPriority = -32768;
    Scopes.clear();
    std::vector<SmallInt> contexts;
    Integer k = 0;
    for (const TKeyInfoLen* r : L.getKeyList()) {
      // A shape is recorded and k counted for skipped keywords too. Keywords with context 0 or no
      // text are not searched for, yet the others must keep their list index as Keyword.
      Shapes.push_back(shapeOf(r));
      const UnicodeString& t = r->KeywordTrans;
      if (r->BasicPart.ContextNumber != 0 && !t.empty()) {
        const bool whole = r->BasicPart.Options.contains(woWholeWordsOnly);
        // An occurrence that begins inside another of the same key is a whole word only when
        // the key has a delimiter before its repeated part; without delimiters, hiding such
        // occurrences changes nothing. Checking self-overlap costs the key's length squared:
        // long keys count as overlapping.
        const bool plainWord =
            std::none_of(t.begin(), t.end(), [&](Char c) { return Dels.contains(vpChar(c)); });
        // An entry marked alone is tried at word starts and nowhere else, which is what lets the
        // scan jump from word to word.
        const bool alone = whole && (plainWord || (t.size() <= 64 && !selfOverlapping(t)));
        const TEntry e{k, Integer(t.size()), t.data(), r->BasicPart.Options.contains(woMatchCase),
                       alone};
        AllWordStarts = AllWordStarts && alone;
        AnyCaseInsensitive = AnyCaseInsensitive || !e.MatchCase;
        const SmallInt scope = SmallInt(r->Scope), priority = SmallInt(r->Priority);
        AnyTopPriority = AnyTopPriority || priority == TopPriority;
        // For plain keywords the highest priority is enough: if that one does not beat the
        // priority in effect, no other plain keyword does either.
        if (scope == 0) {
          AnyPlainScope = true;
          HighestPlainPriority = std::max(HighestPlainPriority, priority);
        }
        if (std::find(Scopes.begin(), Scopes.end(), scope) == Scopes.end())
          Scopes.push_back(scope);
        contexts.push_back(r->BasicPart.ContextNumber);
        if (alone && plainWord) {
          // Index 1 holds words compared with the text as it stands, index 0 those compared with
          // the upper-cased text.
          const int m = e.MatchCase ? 1 : 0;
          Words[m].add(std::u16string_view(t.data(), t.size()), e);
          if (t[0] < 256)
            WordLengths[m][t[0]] |= std::uint64_t(1) << std::min<std::size_t>(t.size(), 63);
          else
            WideWords[m] = true;
        } else {
          bucket(t[0]).push_back(e);
          AnyBucket = true;
          const int m = e.MatchCase ? 1 : 0;
          // Keywords that themselves begin with a delimiter are left out here, because the scan
          // tries them at the delimiter and does not ask phraseMay.
          if (alone && !Dels.contains(vpChar(t[0]))) {
            // Found only where a word as long as its first part begins.
            std::size_t part = 1;
            while (part < t.size() && !Dels.contains(vpChar(t[part]))) ++part;
            if (t[0] < 256)
              PhraseLengths[m][t[0]] |= std::uint64_t(1) << std::min<std::size_t>(part, 63);
            else
              WidePhrases[m] = true;
          }
        }
      }
      ++k;
    }
    Words[0].finish();
    Words[1].finish();
    // Inside a region the priority is the highest: only a keyword of the region's context as
    // scope, or of the highest priority, applies there.
    InsideRegions =
        AnyTopPriority || std::any_of(contexts.begin(), contexts.end(), [&](SmallInt c) {
          return std::find(Scopes.begin(), Scopes.end(), c) != Scopes.end();
        });
  }
  // Whether some keyword may apply where Context and the priority Priority() gives are in
  // effect; the priority is asked for only when it decides.
  template <class PriorityFn>
  bool mayApply(SmallInt Context, PriorityFn&& Priority) const {
    return AnyTopPriority || std::find(Scopes.begin(), Scopes.end(), Context) != Scopes.end() ||
           (AnyPlainScope && HighestPlainPriority > Priority());
  }
  std::vector<TEntry>& bucket(Char C) {
    if (C < 256) {
      HasNarrow[C] = true;
      return Narrow[C];
    }
    // The list is kept sorted by character, which the binary search here and in find relies on.
    auto it = std::lower_bound(Wide.begin(), Wide.end(), C,
                               [](const auto& P, Char V) { return P.first < V; });
    if (it == Wide.end() || it->first != C) it = Wide.insert(it, {C, {}});
    return it->second;
  }
  // Whether a bucket keyword that is a phrase may begin with a word of Len characters
  // starting with C.
  bool phraseMay(int M, Char C, Integer Len) const {
    if (C >= 256) return WidePhrases[M];
    // Lengths from 63 up share the top bit, just as build records them, so a long word is admitted
    // and then compared in full.
    return (PhraseLengths[M][C] >> std::min<Integer>(Len, 63) & 1) != 0;
  }
  const std::vector<TEntry>* find(Char C) const {
    if (C < 256) return Narrow[C].empty() ? nullptr : &Narrow[C];
    auto it = std::lower_bound(Wide.begin(), Wide.end(), C,
                               [](const auto& P, Char V) { return P.first < V; });
    return it == Wide.end() || it->first != C ? nullptr : &it->second;
  }
};

namespace {

// Stable; a paragraph's few matches are sorted in place without the merge buffer
// std::stable_sort takes from the heap each time.
template <class T, class Less>
void stableSort(std::vector<T>& V, Less L) {
  // Short lists use insertion sort. An element moves left only past those it is strictly less
  // than, so equal ones keep their order, as callers require.
  if (V.size() > 32) {
    std::stable_sort(V.begin(), V.end(), L);
    return;
  }
  for (std::size_t i = 1; i < V.size(); ++i) {
    T x = V[i];
    std::size_t j = i;
    for (; j > 0 && L(x, V[j - 1]); --j) V[j] = V[j - 1];
    V[j] = x;
  }
}

// An occurrence in the paragraph; Keyword is the index in this highlighter's own list, without
// KeywordBase.
struct TPendingMatch {
  Integer Keyword;
  Integer Offset;
  Integer Len;
};

// The codes of one paragraph rebuilt front to back while matches are written: what lies before
// the stretch being worked on is final (Out), the stretch itself is edited in Local, and the
// rest waits in the paragraph. Keeps writing many matches in a long paragraph linear.
struct TRegionWriter {
  TParagraphsList* Pars;
  ParInfo* Par;
  Integer ParNb;
  std::vector<DynInfoRec> In;
  std::size_t Next = 0;
  std::vector<DynInfoRec> Out;
  std::vector<DynInfoRec> Local;

  // Works from a copy of the codes, so the paragraph stays untouched until Flush or Finish stores
  // a result. Open and Close then have to be called with rising offsets, since codes moved to Out
  // are not taken back.
  void Begin(TParagraphsList* APars, ParInfo* APar, Integer AParNb) {
    Pars = APars;
    Par = APar;
    ParNb = AParNb;
    In.clear();
    if (GetDynCount(*Par) > 0) DynCodesOf(*Par).AppendTo(In, 0, GetDynCount(*Par));
    Next = 0;
    Out.clear();
    Local.clear();
  }
  // Local takes the codes from offset From to offset To, both included.
  void Open(Integer From, Integer To) {
    while (Next < In.size() && In[Next].DynOffset < From) Out.push_back(In[Next++]);
    Local.clear();
    while (Next < In.size() && In[Next].DynOffset <= To) Local.push_back(In[Next++]);
  }
  // Ends the stretch: its codes become final and the next Open goes on from the first code not yet
  // taken.
  void Close() { Out.insert(Out.end(), Local.begin(), Local.end()); Local.clear(); }
  // The attribute left of Local[i], looked for in the stretch, then in the finished codes, then in
  // what the paragraph carries over from the one before.
  const DynInfoRec& Before(std::size_t i) const {
    if (i > 0) return Local[i - 1];
    if (!Out.empty()) return Out.back();
    return *GetStartDynAttrib(*Par);
  }
  Integer InEffectOffset(std::size_t i) const {
    if (i > 0) return Local[i - 1].DynOffset;
    if (!Out.empty()) return Out.back().DynOffset;
    // -1 tells the caller that the attribute comes from an earlier paragraph and has no offset in
    // this one.
    return -1;
  }
  // The code that gives the attribute left of Local[i], here or in an earlier paragraph, its
  // stop key length cleared.
  void ClearStopKeyInEffect(std::size_t i) {
    if (i > 0)
      Local[i - 1].StopKLen = 0;
    else if (!Out.empty())
      Out.back().StopKLen = 0;
    else if (const TCodePlace c = CodeInEffect(*Pars, ParNb, 0))
      c.Edit([](DynInfoRec& d) { d.StopKLen = 0; });
  }
  // Everything back into the paragraph (Local and the rest included), the writer going on.
  void Flush() const {
    // Assembled in a separate vector, so Out, Local and Next stay as they are and further matches
    // can still be written.
    std::vector<DynInfoRec> all(Out);
    all.insert(all.end(), Local.begin(), Local.end());
    all.insert(all.end(), In.begin() + std::ptrdiff_t(Next), In.end());
    store(all);
  }
  void Finish() {
    Close();
    Out.insert(Out.end(), In.begin() + std::ptrdiff_t(Next), In.end());
    store(Out);
  }
  void store(const std::vector<DynInfoRec>& Codes) const {
    SetCodes(*Par, Codes.data(), Integer(Codes.size()));
  }
};

}  // namespace

// Working storage of keyword application, reused from call to call.
struct TCustomExtHighlighter::TScratch {
  TRegionWriter Writer;
  std::vector<TPendingMatch> Found;
  std::vector<TPendingMatch> Matches;
  std::vector<std::size_t> Order;
  // Group and Order hold indices into Matches, not matches themselves; an index in Matches also
  // stands for the place in list order.
  std::vector<std::size_t> Group;
  std::vector<Integer> LaidAt;
  // The usable start keys by first character, worked out once per engine call: compared
  // with the text itself ([0]) or, when case matters to them, upper-cased ([1]).
  Cardinal StartsCall = 0;
  Integer StartsCount = -1;
  TvpUpperCase StartsUpperCase = vpuAscii;
  std::array<bool, 256> FirstNarrow[2]{};
  // Characters from 256 up have no table entry. When one of these flags is set, the callers give
  // up the first-character filter, as it could miss a key.
  bool AnyWideFirst[2] = {false, false};
  bool AnyUpFirst = false;
  std::vector<char> RawStart;  // by definition: its start key is compared with the text itself
  // With no more than three first characters, all compared with the text itself, these: a
  // scan then tests several characters at once.
  Char FewFirst[3] = {0, 0, 0};
  int FewCount = -1;
  std::vector<const StartStopInfo*> Defs;
  const Char* nextRawStart(const Char* From, const Char* End) const;
  // Of the first 64 definitions, bit j: definition j's start key begins with the character.
  std::array<std::uint64_t, 256> FirstDefs[2]{};
  std::vector<std::pair<int, Char>> FirstDefsSet;
};

TCustomExtHighlighter::TCustomExtHighlighter(TComponent* AOwner)
    : TVexaHighlighter(AOwner),
      fKeywords(std::make_unique<TExtKeywordList>()),
      fStartStopKeys(std::make_unique<TExtStartStopList>()),
      fDelimiters(ExtDefaultDelimiters()),
      fNav1(std::make_unique<TVexaNavigator>()),
      fNav2(std::make_unique<TVexaNavigator>()),
      fNav3(std::make_unique<TVexaNavigator>()),
      fIndex(std::make_unique<TKeywordIndex>()),
      fScratch(std::make_unique<TScratch>()) {
  // Fills the lookup table from the default set, as no setter has run yet.
  delimitersChanged();
}

TCustomExtHighlighter::~TCustomExtHighlighter() {
  // Withdraws the request for notification, so the sub-highlighter does not later notify an object
  // that is gone.
  if (fSubHighlighter != nullptr) fSubHighlighter->RemoveFreeNotification(this);
}

void TCustomExtHighlighter::Notification(TComponent* AComponent, TOperation Operation) {
  TVexaHighlighter::Notification(AComponent, Operation);
  // Drops the pointer when the sub-highlighter goes away first, which keeps later calls down the
  // chain off a destroyed object.
  if (Operation == opRemove && AComponent == fSubHighlighter) fSubHighlighter = nullptr;
}

void TCustomExtHighlighter::ReApplyKeys() { ReApplyMemos(); }

void TCustomExtHighlighter::DesignChanged() {
  // Applies changes at once at design time, but not while properties are being loaded, when each
  // setter would start another pass. At run time the setters themselves do not reapply anything.
  if (isDesigning() && !isLoading()) ReApplyKeys();
}

void TCustomExtHighlighter::setActive(bool Value) {
  if (Value == fActive) return;
  fActive = Value;
  DesignChanged();
}

UnicodeString TCustomExtHighlighter::getSeparators() const {
  UnicodeString s;
  // Starts at 27 because setSeparators adds 0 to 26 by itself; the string therefore shows just the
  // characters that can be chosen.
  for (int c = 27; c < 256; ++c)
    if (fDelimiters.contains(Byte(c))) s.push_back(Char(c));
  return s;
}

void TCustomExtHighlighter::setSeparators(const UnicodeString& Value) {
  TvpCharSet set;
  // The control characters, tab among them, are delimiters whatever the string holds.
  for (int c = 0; c <= 26; ++c) set.include(Byte(c));
  for (Char c : Value) set.include(vpChar(c));
  setDelimiters(set);
}

void TCustomExtHighlighter::setDelimiters(const TvpCharSet& Value) {
  if (Value == fDelimiters) return;
  fDelimiters = Value;
  // The table has to be current and the definitions marked for a new delimiter check before
  // DesignChanged may reapply the keys. The keyword index needs no call here: fits compares the
  // delimiters.
  delimitersChanged();
  fStartStopKeys->setDelChecked(false);
  DesignChanged();
}

void TCustomExtHighlighter::setSubHighlighter(TVexaHighlighter* Value) {
  if (Value == fSubHighlighter) return;
  // A loop elsewhere in the chain (built before this check could see it) must not hang the
  // walk: it ends after as many steps as there can be distinct highlighters met.
  std::vector<const TVexaHighlighter*> seen;
  for (TVexaHighlighter* h = Value; h != nullptr;) {
    if (h == this) throw Exception(SCircularHighlighting);
    if (std::find(seen.begin(), seen.end(), h) != seen.end()) break;
    seen.push_back(h);
    // Only highlighters of this class have a successor; with another kind the chain ends.
    auto* ext = dynamic_cast<TCustomExtHighlighter*>(h);
    h = ext != nullptr ? ext->fSubHighlighter : nullptr;
  }
  // The old one is released before the pointer is overwritten, and the new one registered after
  // it, so Notification hears of the current sub-highlighter.
  if (fSubHighlighter != nullptr) fSubHighlighter->RemoveFreeNotification(this);
  fSubHighlighter = Value;
  if (Value != nullptr) Value->FreeNotification(this);
  DesignChanged();
}

Integer TCustomExtHighlighter::SectionCount() const { return fStartStopKeys->getCount(); }

// Section numbers run through the whole chain: the host's own definitions first, then each
// highlighter in turn. With 3 host definitions and 5 sections in the highlighter before this one,
// the base here is 8. The step limit ends the walk should the chain be a loop.
Integer TCustomExtHighlighter::ChainSSBase(TEngineHost* Host) const {
  TStartStopKeyList* own = Host->getStartStopKeys();
  Integer base = own != nullptr ? own->getCount() : 0;
  Integer steps = 0;
  for (TVexaHighlighter* h = Host->getHighlighter(); h != nullptr && h != this && steps < 1024;
       ++steps) {
    auto* ext = dynamic_cast<TCustomExtHighlighter*>(h);
    if (ext == nullptr) break;
    base += ext->SectionCount();
    h = ext->fSubHighlighter;
  }
  return base;
}

// The priority a new item has to beat at this place. Without a level it is 0, in a keyword region
// it is the top one, and in a section of this list it is that definition's own. A section of
// another highlighter counts as 0.
SmallInt TCustomExtHighlighter::GetPriority(const DynInfoRec& Dyn, Integer SSBase) const {
  if (!IsLevelDyn(Dyn)) return 0;
  const SmallInt key = LevelKey(Dyn);
  if (key >= 0) return SmallInt(TopPriority);
  const Integer d = SectionOfKey(key) - SSBase;
  if (key < -1 && d >= 0 && d < fStartStopKeys->getCount())
    return SmallInt(fStartStopKeys->GetPointer(d)->Priority);
  return 0;
}

// The three Confirm methods are the places where a derived highlighter can refuse a match that the
// lists alone would accept; here they accept. They are asked before the matching event is raised.
bool TCustomExtHighlighter::ConfirmKeyword(Integer, const ParInfo&, Integer, const DynInfoRec&,
                                           Integer) {
  return true;
}
bool TCustomExtHighlighter::ConfirmStart(Integer, const ParInfo&, Integer) { return true; }
bool TCustomExtHighlighter::ConfirmStop(Integer, const ParInfo&, Integer, Integer) {
  return true;
}

void TCustomExtHighlighter::delimitersChanged() {
  for (int c = 0; c < 256; ++c) fDelTable[std::size_t(c)] = fDelimiters.contains(Byte(c));
}

bool TCustomExtHighlighter::positionalOk(TWordOptions Options, const Char* Text,
                                         Integer Offset) const {
  // The first option present decides, so woStartPar outranks the other two. At offset 0 the ranges
  // below are empty and all three options are met; with two leading blanks, a key at offset 2
  // still passes woFirstNonBlank.
  if (Options.contains(woStartPar)) return Offset == 0;
  if (Options.contains(woFirstNonBlank))
    return std::all_of(Text, Text + Offset, isBlank);
  if (Options.contains(woFirstParWord))
    return std::all_of(Text, Text + Offset, [this](Char c) { return fDelTable[vpChar(c)]; });
  return true;
}

TCustomExtHighlighter::TKeywordIndex& TCustomExtHighlighter::keywordIndex() {
  TKeywordIndex& index = *fIndex;
  // Within one engine call the index is taken as checked, so comparing it with the whole keyword
  // list happens once per call and not once per paragraph.
  if (index.List == fKeywords.get() && index.CheckedIn == TEngineCall::Current()) return index;
  if (!index.fits(*fKeywords, fDelimiters)) index.build(*fKeywords, fDelimiters);
  index.CheckedIn = TEngineCall::Current();
  return index;
}

// --- Keywords ------------------------------------------------------------------------------------

void TCustomExtHighlighter::ApplyKeywordsList(TVexaNavigator* Start, TVexaNavigator* Stop,
                                              Integer KeywordBase) {
  TEngineHost* host = Start->getHost();
  if (host == nullptr) throw EVexapadError(SInternalError);
  const Integer ownCount = fKeywords->getCount();
  if (fActive && ownCount > 0) {
    TEngineCall::Run([&] {
      // Lent only when an event is to see them.
      std::optional<TWorkNavigators> lease;
      TParagraphsList& pars = *host->getIParList();
      const Integer parNb = Start->getParNumber();
      ParInfo* par = Start->getPar();
      const Integer len = GetParLength(*par);
      const Integer startOff = std::clamp(Start->getParOffset(), 0, len);
      const Integer stopOff = Stop->getParNumber() == parNb
                                  ? std::clamp(Stop->getParOffset(), startOff, len)
                                  : len;
      const Integer longest = fKeywords->getLongestKeyword();
      // The window reaches one longest keyword to either side, and one more character on the left,
      // so that keywords crossing the stretch's ends are seen whole. With a longest keyword of 10,
      // a stretch from 100 to 120 gives 89 to 130. Int64 keeps the sums from overflowing when a
      // keyword length is huge.
      const Integer ws = Int64(longest) + 1 < startOff ? startOff - longest - 1 : 0;
      const Integer we = Int64(stopOff) + longest < len ? stopOff + longest : len;
      // Leaves just the lambda; the sub-highlighter below still gets its turn.
      if (we <= ws) return;
      const Char* raw = textOf(*par);
      TKeywordIndex& index = keywordIndex();
      const Char* up = nullptr;  // up[0] is offset ws
      if (index.AnyCaseInsensitive && !fKeywords->getGlobalWordOptions().contains(woMatchCase))
        up = host->GetUpText(par, parNb, ws, we - ws);

      // Every occurrence in the window, then in list order with one keyword's occurrences
      // never overlapping.
      std::vector<TPendingMatch>& found = fScratch->Found;
      found.clear();
      auto tryBucket = [&](const std::vector<TKeywordIndex::TEntry>* bucket, bool matchCase,
                           Integer p) {
        if (bucket == nullptr) return;
        const bool wordStart = p == 0 || delimiterAt(raw, p - 1);
        for (const TKeywordIndex::TEntry& e : *bucket) {
          if (e.MatchCase != matchCase) continue;
          if (e.WholeWordAlone && !wordStart) continue;
          // Accepts occurrences that at least touch the stretch. For a keyword of 3 characters and
          // a stretch from 10 to 20, these begin at 7 to 20.
          const Integer from = startOff - e.Len > ws ? startOff - e.Len : ws;
          if (p < from || Int64(p) + e.Len > std::min<Int64>(we, Int64(stopOff) + e.Len)) continue;
          const Char* text = matchCase ? raw + p : up + (p - ws);
          if (!std::equal(e.Text, e.Text + e.Len, text)) continue;
          found.push_back({e.Keyword, p, e.Len});
        }
      };
      auto tryWord = [&](bool matchCase, Integer p, Integer q) {
        const int m = matchCase ? 1 : 0;
        const auto& words = index.Words[m];
        if (words.empty()) return;
        const Char* text = matchCase ? raw + p : up + (p - ws);
        // The length filter spares most words the hash. For "class" bit 5 must be set under "c";
        // words of 63 or more characters share the top bit.
        if (text[0] < 256 &&
            !(index.WordLengths[m][text[0]] >> std::min<Integer>(q - p, 63) & 1))
          return;
        if (text[0] >= 256 && !index.WideWords[m]) return;
        Integer n;
        const TKeywordIndex::TEntry* entries = words.find(text, q - p, n);
        for (Integer x = 0; x < n; ++x) {
          const TKeywordIndex::TEntry& e = entries[x];
          const Integer from = startOff - e.Len > ws ? startOff - e.Len : ws;
          // q is the end of the word, and the word is the whole keyword here, so this is the same
          // window test as in tryBucket.
          if (p < from || Int64(q) > std::min<Int64>(we, Int64(stopOff) + e.Len)) continue;
          found.push_back({e.Keyword, p, e.Len});
        }
      };
      const bool anyWords = !index.Words[0].empty() || !index.Words[1].empty();
      const bool anyBucket = index.AnyBucket, allWordStarts = index.AllWordStarts;
      auto tryBuckets = [&](Integer p) {
        const Char c = raw[p];
        if (c >= 256 || index.HasNarrow[c]) tryBucket(index.find(c), true, p);
        if (up != nullptr) {
          const Char u = up[p - ws];
          if (u >= 256 || index.HasNarrow[u]) tryBucket(index.find(u), false, p);
        }
      };
      // A match applies by what is in effect at its start. Unless a keyword may apply inside
      // another's region, none is sought where no keyword may apply: comments, strings.
      Integer ssBase = -1;
      auto sectionBase = [&] {
        // Worked out at first need, because it walks the chain of highlighters and many paragraphs
        // hold no match at all.
        if (ssBase < 0) ssBase = ChainSSBase(host) + OwnSectionOffset();
        return ssBase;
      };
      const bool skipping = !index.InsideRegions;
      const Integer codeCount = GetDynCount(*par);
      Integer nextCode = 0, runEnd = MaxInt;
      bool runApplies = true;
      // A run is the text between two neighbouring codes, where one attribute holds; a single
      // decision therefore serves until runEnd. nextCode only moves forward, so the codes are
      // passed once per paragraph.
      auto enterRun = [&](Integer p) {
        while (nextCode < codeCount && CodeAt(*par, nextCode).DynOffset <= p) ++nextCode;
        const DynInfoRec& attr = AttrBefore(*par, nextCode);
        const SmallInt context = SmallInt(DynToContext(attr));
        // A region of the list's own, kept from before, may give way to a match: looked at.
        const bool ownRegion = IsOwnKeywordRegion(attr, KeywordBase, ownCount);
        runApplies = ownRegion || (LevelOf(attr) < MaxDynLevel &&
                                   index.mayApply(context, [&] {
                                     return GetPriority(attr, sectionBase());
                                   }));
        runEnd = nextCode < codeCount ? CodeAt(*par, nextCode).DynOffset : MaxInt;
      };
      if (skipping) {
        nextCode = FirstCodeAfter(*par, ws);
        enterRun(ws);
      }
      for (Integer p = ws; p < we;) {
        // When nothing may be skipped, runEnd keeps its initial MaxInt and this is not reached, so
        // each position is searched.
        if (p >= runEnd) enterRun(p);
        if (!runApplies) {
          if (runEnd >= we) break;
          p = runEnd;
          continue;
        }
        if (delimiterAt(raw, p)) {
          // Keywords may begin with a delimiter too.
          if (anyBucket && (!allWordStarts || p == 0 || delimiterAt(raw, p - 1)) &&
              (raw[p] >= 256 || index.HasNarrow[raw[p]] || up != nullptr))
            tryBuckets(p);
          ++p;
          continue;
        }
        const bool wordStart = p == 0 || delimiterAt(raw, p - 1);
        if (wordStart && anyWords) {
          // The word's end is looked for up to the paragraph's end, not the window's, so a word
          // cut by the window is not mistaken for a shorter one.
          Integer q = p + 1;
          while (q < len && !delimiterAt(raw, q)) ++q;
          if (q <= we) {
            tryWord(true, p, q);
            if (up != nullptr) tryWord(false, p, q);
          }
          // If each bucket keyword has to begin at a word start as well, the scan can jump to the
          // end of the word. Otherwise it goes on character by character, because a keyword may
          // begin in the middle.
          if (!anyBucket || allWordStarts) {
            // No keyword begins inside a word.
            if (anyBucket) {
              if (index.phraseMay(1, raw[p], q - p)) tryBucket(index.find(raw[p]), true, p);
              if (up != nullptr && index.phraseMay(0, up[p - ws], q - p))
                tryBucket(index.find(up[p - ws]), false, p);
            }
            p = q;
            continue;
          }
        }
        if (anyBucket && (!allWordStarts || wordStart)) tryBuckets(p);
        ++p;
      }
      if (found.empty()) return;
      // Positions were visited in rising order, so a stable sort by keyword leaves the occurrences
      // of one keyword ordered by offset, which the overlap test below depends on.
      stableSort(found, [](const TPendingMatch& a, const TPendingMatch& b) {
        return a.Keyword < b.Keyword;
      });
      std::vector<TPendingMatch>& matches = fScratch->Matches;
      matches.clear();
      Integer current = -1, resume = 0;
      for (const TPendingMatch& m : found) {
        if (m.Keyword != current) {
          current = m.Keyword;
          resume = 0;
        }
        if (m.Offset < resume) continue;
        // Set before the whole-word test on purpose: an occurrence that fails it still hides those
        // overlapping it. In "aaa" the key "aa" is found at 0 and 1, and the one at 1 is dropped
        // whether or not the one at 0 is kept.
        resume = m.Offset + m.Len;
        const TKeyInfoLen& r = *fKeywords->getKeyList().getItems(m.Keyword);
        if (r.BasicPart.Options.contains(woWholeWordsOnly) &&
            ((m.Offset > 0 && !delimiterAt(raw, m.Offset - 1)) ||
             (m.Offset + m.Len < len && !delimiterAt(raw, m.Offset + m.Len))))
          continue;
        matches.push_back(m);
      }
      if (matches.empty()) return;

      // Matches that overlap or touch are written together in list order; groups apart from
      // one another are independent, so they are written front to back.
      std::vector<std::size_t>& order = fScratch->Order;
      order.resize(matches.size());
      for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
      stableSort(order, [&](std::size_t a, std::size_t b) {
        return matches[a].Offset < matches[b].Offset;
      });
      // Forces the value to be worked out, since ssBase itself is used in the loops below.
      sectionBase();
      TRegionWriter& w = fScratch->Writer;
      w.Begin(&pars, par, parNb);
      Integer firstWritten = MaxInt;
      const bool isLastPar = parNb == pars.getCount() - 1;
      std::vector<std::size_t>& group = fScratch->Group;
      // Where regions were laid in this call, in the group at hand (groups lie apart).
      std::vector<Integer>& laidAt = fScratch->LaidAt;
      for (std::size_t g = 0; g < order.size();) {
        laidAt.clear();
        Integer gs = matches[order[g]].Offset, ge = gs + matches[order[g]].Len;
        std::size_t h = g + 1;
        // Touching counts as overlapping, because two such matches share a code position. Matches
        // over 0-3, 3-5 and 7-9 form two groups, the first with two members.
        while (h < order.size() && matches[order[h]].Offset <= ge) {
          ge = std::max(ge, matches[order[h]].Offset + matches[order[h]].Len);
          ++h;
        }
        group.assign(order.begin() + std::ptrdiff_t(g), order.begin() + std::ptrdiff_t(h));
        // Indices into matches rise with the keyword's place in the list, so sorting them makes
        // earlier keywords lay their regions first and later ones meet those regions.
        std::sort(group.begin(), group.end());  // back to list order
        w.Open(gs, ge);
        bool first = true;
        for (std::size_t mi : group) {
          const TPendingMatch& m = matches[mi];
          const Integer a = m.Offset, e = m.Offset + m.Len;
          // Right of the codes at the match start.
          std::size_t at = 0;
          while (at < w.Local.size() && w.Local[at].DynOffset <= a) ++at;
          // A region of this list's own starting here that was kept from before (keywords
          // applied again over a paragraph's codes) gives way, as from scratch it would not be
          // there: what it lies on is in effect, and the match holds it whole or not at all.
          if (at > 0 && w.Local[at - 1].DynOffset == a &&
              IsOwnKeywordRegion(w.Local[at - 1], KeywordBase, ownCount) &&
              std::find(laidAt.begin(), laidAt.end(), a) == laidAt.end())
            --at;
          // Read anew for each match, as a match written earlier in the group may have changed
          // what is in effect here.
          const DynInfoRec attr = w.Before(at);
          const Integer level = LevelOf(attr);
          const SmallInt context = SmallInt(DynToContext(attr));
          const SmallInt priority = GetPriority(attr, ssBase);
          const TKeyInfoLen& r = *fKeywords->getKeyList().getItems(m.Keyword);
          // A new region needs the next level's place in KeyIndex, so nothing is laid at the
          // deepest level. The scan tested the attributes from before this call; here the regions
          // laid since count too.
          if (level >= MaxDynLevel ||
              !applies(r.Scope, r.Priority, priority, context, IsExtendedDyn(attr), false))
            continue;
          // A match may hold whole keyword regions, never cut one or a section.
          bool ok = true, nested = false;
          // Walks the codes strictly inside the match and keeps track of whether a keyword region
          // is open. A section code, a drop below the starting level, or an end without a
          // beginning inside the match means that the match would cut something.
          std::size_t i = at;
          for (; ok && i < w.Local.size() && w.Local[i].DynOffset < e; ++i) {
            const DynInfoRec& d = w.Local[i];
            if (IsSectionDyn(d) || LevelOf(d) < level) {
              ok = false;
            } else if (IsKeywordRegion(d)) {
              nested = true;
            } else if (LevelOf(d) < 0) {
              if (!nested) ok = false;
              nested = false;
            }
          }
          // A region held to the match's end closes there.
          if (ok && nested && i < w.Local.size() && w.Local[i].DynOffset == e &&
              LevelOf(w.Local[i]) <= level)
            nested = false;
          // A region still open at this point reaches past the match's end and would be cut in
          // two.
          if (!ok || nested) continue;
          if (!positionalOk(r.BasicPart.Options, raw, a)) continue;
          if (!ConfirmKeyword(m.Keyword, *par, a, attr, w.InEffectOffset(at))) continue;
          if (fOnKeyword) {
            // The handler looks at the paragraph through the navigators, so regions already
            // written in this group are stored there first. Navigators are set only after that, as
            // storing changes the codes they stand among.
            if (!first) w.Flush();
            if (!lease) lease.emplace(*this, host);
            StandAt(fNav1.get(), parNb, a, true);
            StandAt(fNav2.get(), parNb, e, false);
            bool accept = true;
            fOnKeyword(this, fNav1.get(), fNav2.get(), m.Keyword, accept);
            if (!accept) continue;
          }
          SmallInt entry;
          // A keyword whose number cannot be expressed as a key entry gets no region, since
          // nothing could later tell which keyword the region belongs to.
          if (!KeywordKeyIndex(KeywordBase, m.Keyword, entry)) continue;
          first = false;

          // The region: its code at the start, the codes inside gone, what it interrupted
          // restored at its end.
          DynInfoRec c = attr;
          // Starts as a copy of the attribute in effect, which keeps the key entries of the outer
          // levels; just the entry one level up is new. That is how the code records all the
          // regions it is nested in.
          c.DynOffset = a;
          c.DynStyle = Byte((r.BasicPart.Style.toInt() & 0x3F) | DynParsedBits);
          c.Level = ShortInt(level + 1);
          c.CollpsLevel = ShortInt(DynToCollapseLevel(attr));
          c.CollpsState = {};
          c.Backgnd = r.BasicPart.Backgnd;
          c.Foregnd = r.BasicPart.Foregnd;
          c.Context = r.BasicPart.ContextNumber;
          c.Cursor = r.BasicPart.Cursor;
          c.KeyIndex[level + 1] = entry;
          // Capped because the field is a Word: a longer keyword would wrap round to a small
          // length.
          c.StartKlen = Word(std::min(m.Len, 0xFFFF));
          c.StopKLen = c.StartKlen;
          // Codes at the start apply to no character any more, but a section starting there
          // stays: the keyword nests in it, and what ends inside the section must still find
          // the section's attribute walking back.
          std::size_t dead = at;
          // Tells a code that begins a section from one that merely returns to it. It is a
          // beginning if the level rises, or if the same level now carries a different key entry.
          auto opensSection = [&](std::size_t i) {
            const DynInfoRec& d = w.Local[i];
            const DynInfoRec& before = w.Before(i);
            if (!IsSectionDyn(d)) return false;
            if (LevelOf(before) < d.Level) return true;
            return before.KeyIndex[d.Level] != d.KeyIndex[d.Level];
          };
          while (dead > 0 && w.Local[dead - 1].DynOffset == a && !opensSection(dead - 1)) --dead;
          // The code in effect survives to the left of the match, and its stretch now ends at a
          // keyword instead of a stop key, so its recorded stop length must go.
          if (level >= 0 && dead == at) {
            w.ClearStopKeyInEffect(at);
          }
          // Codes at the end stay as they are: they give the attribute from there on, and a
          // section starting there must stay for what ends inside it.
          DynInfoRec o = attr;
          Integer oOff = a;
          std::size_t last = at;
          while (last < w.Local.size() && w.Local[last].DynOffset < e) ++last;
          if (last > at) {
            // The last code inside the match, if there is one, gives the attribute to restore;
            // otherwise it is the one that held at the start.
            o = w.Local[last - 1];
            oOff = o.DynOffset;
          }
          const bool codesAtEnd = last < w.Local.size() && w.Local[last].DynOffset == e;
          w.Local.erase(w.Local.begin() + std::ptrdiff_t(dead),
                        w.Local.begin() + std::ptrdiff_t(last));
          w.Local.insert(w.Local.begin() + std::ptrdiff_t(dead), c);
          // Keeps the part of a start key that lies past the match. A code at 12 with a start
          // length of 6 covers up to 18; after a match ending at 15, 3 characters are left. It
          // does not go below 0.
          o.StartKlen = Word(std::max<Integer>(0, Integer(o.StartKlen) - (e - oOff)));
          // No restoring code is needed where codes already stand at the end, or at the end of the
          // last paragraph, where no text follows.
          if (!codesAtEnd && !(isLastPar && e >= len)) {
            o.DynOffset = e;
            w.Local.insert(w.Local.begin() + std::ptrdiff_t(dead + 1), o);
          }
          firstWritten = std::min(firstWritten, a);
          laidAt.push_back(a);
        }
        w.Close();
        g = h;
      }
      w.Finish();
      // MaxInt means that no region was laid, and then neither the layout nor the navigators need
      // renewing. Otherwise the navigators are invalidated from the first region's start.
      if (firstWritten != MaxInt) {
        par->ParState -= vppFormatted;
        InvalidateNavs(*host->getINavigators(), host->getIParList()->getStartOffset(parNb) + firstWritten, parNb);
      }
      // Codes were added and removed, so a code index remembered by either navigator may point at
      // the wrong code.
      ForgetCodeIndex(Start);
      ForgetCodeIndex(Stop);
    });
  }
  // Runs whether or not this highlighter is active, and the base moves by its full keyword count
  // in both cases, so switching it off does not renumber the keywords behind it.
  if (fSubHighlighter != nullptr)
    fSubHighlighter->ApplyKeywordsList(Start, Stop, KeywordBase + ownCount);
}

// --- Sections ------------------------------------------------------------------------------------

const TCustomExtHighlighter::TScratch& TCustomExtHighlighter::startKeys(TvpUpperCase UpperCase) {
  TScratch& st = *fScratch;
  const TExtStartStopList& list = *fStartStopKeys;
  const Integer count = list.getCount();
  // The tables depend on the definitions and on the upper-casing in force; a new engine call,
  // another count or another upper-casing makes them stale.
  if (st.StartsCall != TEngineCall::Current() || st.StartsCount != count ||
      st.StartsUpperCase != UpperCase) {
    st.StartsCall = TEngineCall::Current();
    st.StartsCount = count;
    st.StartsUpperCase = UpperCase;
    st.FirstNarrow[0].fill(false);
    st.FirstNarrow[1].fill(false);
    st.AnyWideFirst[0] = st.AnyWideFirst[1] = st.AnyUpFirst = false;
    st.RawStart.assign(std::size_t(count), 0);
    st.Defs.resize(std::size_t(count));
    // Only the entries set last time are cleared: this runs once per engine call, at every
    // keystroke.
    for (const auto& [m, c] : st.FirstDefsSet) st.FirstDefs[m][c] = 0;
    st.FirstDefsSet.clear();
    st.FewCount = 0;
    for (Integer j = 0; j < count; ++j) {
      const StartStopInfo& d = *list.GetPointer(j);
      st.Defs[std::size_t(j)] = &d;
      if (d.StartLen <= 0 || Integer(d.StartKey.size()) < d.StartLen) continue;
      // A key is compared with the text itself if case matters to it or if it is case-neutral.
      // Upper-casing the text can then be left out entirely when this holds for the whole list.
      const bool rawKey = d.Attributes.Options.contains(woMatchCase) ||
                          CaseNeutralKey(d.StartKey, UpperCase);
      st.RawStart[std::size_t(j)] = rawKey;
      const int m = rawKey ? 0 : 1;
      const Char c = d.StartKey[0];
      if (c < 256) {
        // Collects distinct first characters up to three. A fourth sets the count to -1, and it
        // stays there, so the block scan is given up for the plain table loop.
        if (m == 0 && !st.FirstNarrow[0][c] && st.FewCount >= 0) {
          if (st.FewCount < 3)
            st.FewFirst[st.FewCount++] = c;
          else
            st.FewCount = -1;
        }
        st.FirstNarrow[m][c] = true;
        if (j < 64) {
          if (st.FirstDefs[m][c] == 0) st.FirstDefsSet.emplace_back(m, c);
          st.FirstDefs[m][c] |= std::uint64_t(1) << j;
        }
      } else {
        st.AnyWideFirst[m] = true;
      }
      st.AnyUpFirst = st.AnyUpFirst || m == 1;
    }
    // The block scan looks at the raw text for these few characters alone. With a key that needs
    // upper-cased text, or one beginning with a wide character, it would pass over possible
    // starts.
    if (st.AnyUpFirst || st.AnyWideFirst[0]) st.FewCount = -1;
  }
  return st;
}

// The first character of [From, End) a start key may begin with (keys compared with the text
// itself only), End if none.
const Char* TCustomExtHighlighter::TScratch::nextRawStart(const Char* From,
                                                          const Char* End) const {
  const bool* first = FirstNarrow[0].data();
  auto match = [first](Char C) { return C < 256 && first[C]; };
  // This loop does not report wide characters, so callers ask AnyWideFirst before they rely on it.
  if (FewCount < 0) {
    while (From < End && !match(*From)) ++From;
    return From;
  }
  if (FewCount == 0) return End;
  return charscan::FindOneOf(From, End, FewFirst, FewCount);
}

bool TCustomExtHighlighter::MayStartSection(TEngineHost* Host, ParInfo& Par, Integer ParNb,
                                            Integer From, Integer Limit, Integer SSBase) {
  const Integer count = fStartStopKeys->getCount();
  if (fActive && count > 0) {
    bool may = false;
    TEngineCall::Run([&] {
      const TScratch& st = startKeys(Host->getUpperCaseType());
      if (st.AnyWideFirst[0] || st.AnyWideFirst[1]) {
        // The tables cannot rule out a wide first character, so the answer is a cautious yes. A
        // true result promises no section; it means that FindStart has to look.
        may = true;
        return;
      }
      // The window of FindStart.
      const Integer len = GetParLength(Par);
      const Integer fromOff = std::clamp(From, 0, len);
      const Integer limitOff = std::clamp(Limit, fromOff, len);
      // One character more than the longest key, as FindStart uses it. From 50 to 60 with a
      // longest key of 2, the window is 47 to 63 and the start positions are 47 to 60. Both
      // methods must use the same window, or a start could be ruled out that FindStart would find.
      const Integer reach = Integer(fStartStopKeys->getLongestStartKey()) + 1;
      const Integer ws = fromOff - std::min(reach, fromOff);
      const Integer we = limitOff + std::min(reach, len - limitOff);
      if (we <= ws) return;
      const Integer lastStart = std::min(limitOff, we - 1);
      const Char* raw = textOf(Par);
      const Char* up = st.AnyUpFirst ? Host->GetUpText(&Par, ParNb, ws, we - ws)
                                     : nullptr;
      const bool* rawFirst = st.FirstNarrow[0].data();
      const bool* upFirst = st.FirstNarrow[1].data();
      const Char* c = raw + ws;
      const Char* const end = raw + lastStart + 1;
      if (up == nullptr) {
        may = st.nextRawStart(c, end) < end;
        return;
      }
      // Both texts advance together: u is the upper-cased form of the character at c.
      for (const Char* u = up; c < end && !may; ++c, ++u)
        may = (*c < 256 && rawFirst[*c]) || (*u < 256 && upFirst[*u]);
    });
    if (may) return true;
  }
  if (fSubHighlighter != nullptr)
    return fSubHighlighter->MayStartSection(Host, Par, ParNb, From, Limit,
                                            SSBase + SectionCount());
  return false;
}

bool TCustomExtHighlighter::FindStart(TVexaNavigator* From, TVexaNavigator* Limit,
                                      Integer SSBase) {
  TEngineHost* host = From->getHost();
  if (host == nullptr) throw EVexapadError(SInternalError);
  From->RightOfDyn();
  // At the deepest level there is no room for another key entry, so neither this list nor the
  // sub-highlighter is tried.
  if (LevelOf(From->getDynAttr()) >= MaxDynLevel) return false;
  bool found = false;
  const Integer count = fStartStopKeys->getCount();
  if (fActive && count > 0) {
    TEngineCall::Run([&] {
      // Lent only when an event is to see them.
      std::optional<TWorkNavigators> lease;
      TExtStartStopList& list = *fStartStopKeys;
      // Renews what the definitions derive from the delimiters; setDelimiters clears the flag, so
      // this runs once after each change.
      if (!list.getDelChecked())
        list.CheckDelimiters([this](Byte c) { return fDelimiters.contains(c); });
      TParagraphsList& pars = *host->getIParList();
      const Integer parNb = From->getParNumber();
      ParInfo* par = From->getPar();
      const Integer len = GetParLength(*par);
      const Integer fromOff = std::min(From->getParOffset(), len);
      const Integer fromDyn = From->getDynNb();
      const Integer limitOff =
          Limit->getParNumber() == parNb ? std::clamp(Limit->getParOffset(), 0, len) : len;
      const Integer reach = Integer(list.getLongestStartKey()) + 1;
      const Integer back = std::min(reach, fromOff);
      const Integer ws = fromOff - back;
      const Integer we = limitOff + std::min(reach, len - limitOff);
      const Integer span = we - ws;
      if (span <= 0) return;
      const Char* raw = textOf(*par);
      const Char* up = nullptr;
      // Fetched at first use, as many stretches hold no character that calls for a comparison
      // without case.
      auto upText = [&] {
        if (up == nullptr) up = host->GetUpText(par, parNb, ws, span);
        return up;
      };
      const TScratch& st = startKeys(host->getUpperCaseType());
      const std::array<bool, 256>& rawFirst = st.FirstNarrow[0];
      const std::array<bool, 256>& upFirst = st.FirstNarrow[1];
      const bool anyWideFirst = st.AnyWideFirst[0] || st.AnyWideFirst[1];
      const bool anyUpFirst = st.AnyUpFirst;
      const DynInfoRec fromCodeValue = fromDyn > 0 ? CodeAt(*par, fromDyn - 1) : DynInfoRec{};
      const DynInfoRec* fromCode = fromDyn > 0 ? &fromCodeValue : nullptr;
      // True when the code at From returns to a lower level, as after a section's stop. The test
      // of fromCodeLowers below treats such a place as open to a new start.
      const bool fromCodeLowers =
          fromCode != nullptr && LevelOf(*fromCode) < LevelOf(AttrBefore(*par, fromDyn - 1));
      TCodeWalk walk(*par, ws);
      const Integer lastStart = std::min(limitOff, we - 1);
      for (Integer pos = ws; pos <= lastStart; ++pos) {
        // Straight over the text to the next character a start key may begin with.
        if (!anyWideFirst) {
          if (!anyUpFirst) {
            const Char* const end = raw + lastStart + 1;
            const Char* c = st.nextRawStart(raw + pos, end);
            if (c == end) break;
            pos = Integer(c - raw);
          } else {
            const Char u = upText()[pos - ws];
            if ((raw[pos] > 255 || !rawFirst[raw[pos]]) && (u > 255 || !upFirst[u])) continue;
          }
        }
        const DynInfoRec& attr = walk.At(pos);
        if (IsUserRegion(attr)) continue;
        const SmallInt p = GetPriority(attr, SSBase);
        const SmallInt c = SmallInt(DynToContext(attr));
        const Integer i = pos - ws;
        // Only definitions whose key begins with the character here, where that is known.
        std::uint64_t candidates = ~std::uint64_t(0);
        // Above 64 definitions the mask stays all ones, so the test with j & 63 lets each of them
        // through.
        if (!anyWideFirst && count <= 64) {
          candidates = raw[pos] < 256 ? st.FirstDefs[0][raw[pos]] : 0;
          if (anyUpFirst && upText()[i] < 256) candidates |= st.FirstDefs[1][up[i]];
        }
        // Definitions are tried in list order and the first that passes wins at this position. A
        // short key listed before a longer one with the same beginning therefore takes the place,
        // unless a check or a handler refuses it.
        for (Integer j = 0; j < count; ++j) {
          if (!(candidates >> (j & 63) & 1)) continue;
          const StartStopInfo& d = *st.Defs[std::size_t(j)];
          const Integer sl = d.StartLen;
          if (sl <= 0 || Integer(d.StartKey.size()) < sl) continue;
          if (!applies(d.Scope, d.Priority, p, c, IsExtendedDyn(attr), true)) continue;
          // Skips keys that lie wholly left of From, which an earlier step had its chance at. With
          // 3 characters before From, a key of 2 at i = 1 ends at 3 and is skipped; with a right
          // check it stays, because the character after it is part of the decision.
          if (i + sl + (d.StartRightCheck ? 1 : 0) <= back || i + sl > span) continue;
          const Char* text = st.RawStart[std::size_t(j)] ? raw + pos : upText() + i;
          if (!std::equal(d.StartKey.begin(), d.StartKey.begin() + sl, text)) continue;
          // i is 0 here just at the paragraph's beginning, where no delimiter is needed. If the
          // window begins later, it reaches one character further back than the longest key, so a
          // key at its first character was already skipped above. The right side works the same
          // way at the paragraph's end.
          if (d.StartLeftCheck && i > 0 && !delimiterAt(raw, pos - 1)) continue;
          if (d.StartRightCheck && i + sl < span && !delimiterAt(raw, pos + sl)) continue;
          // Inside a context other than 0, a key at or left of the code at From does not start a
          // section, unless that code went down a level.
          if (c != 0 && fromCode != nullptr && fromCode->DynOffset >= pos && !fromCodeLowers)
            continue;
          if (!positionalOk(d.Attributes.Options, raw, pos)) continue;
          if (!ConfirmStart(j, *par, pos)) continue;
          if (fOnStart) {
            if (!lease) lease.emplace(*this, host);
            StandAt(fNav1.get(), parNb, pos, true);
            bool accept = true;
            fOnStart(this, fNav1.get(), nullptr, j, accept);
            if (!accept) continue;
          }
          // The stop of a section of the same definition whose keys are equal.
          if (IsSectionDyn(attr) && SectionOfKey(LevelKey(attr)) - SSBase == j &&
              d.StartKey == d.StopKey)
            break;
          SmallInt entry;
          if (!SectionKeyIndex(SSBase, j, entry)) continue;

          const Integer level = LevelOf(attr) + 1;
          // FindStop records the stop length on the code whose stretch a stop key ends. The
          // enclosing code's stretch now ends at a new section instead, so the length is cleared.
          if (level > 0) {
            if (const TCodePlace enclosing = CodeInEffect(pars, parNb, FirstCodeAfter(*par, pos)))
              enclosing.Edit([](DynInfoRec& e) { e.StopKLen = 0; });
          }
          DynInfoRec code = attr;
          code.DynOffset = pos;
          code.DynStyle = Byte((d.Attributes.Style.toInt() & 0x3F) | DynParsedBits);
          code.Level = ShortInt(level);
          code.CollpsLevel = ShortInt(DynToCollapseLevel(attr));
          code.CollpsState = {};
          // A collapsible section lies one collapse level deeper than its surroundings; other
          // sections keep the level around them.
          if (d.ssOptions.contains(ssoCollapsible)) {
            ++code.CollpsLevel;
            code.CollpsState = vpdCollapsible;
          }
          code.Backgnd = d.Attributes.Backgnd;
          code.Foregnd = d.Attributes.Foregnd;
          code.Context = d.Attributes.ContextNumber;
          code.Cursor = d.Attributes.Cursor;
          code.KeyIndex[level] = entry;
          code.StartKlen = Word(d.StartCheckLen + (d.StartRightCheck ? 1 : 0));
          code.StopKLen = Word(d.StopLen);
          LaySectionStart(host, parNb, pos, sl, code);
          // A stop found in this step past the new start (its code at Limit, perhaps past the
          // stretch parsed) now lies in the new section, found again from there if it still
          // holds.
          const Integer after = FirstCodeAfter(*par, pos + sl);
          Integer upTo = after;
          for (const Integer last = FirstCodeAfter(*par, limitOff, after);
               upTo < last && !IsUserRegion(CodeAt(*par, upTo));)
            ++upTo;
          ExpandCollapsedCodes(host, parNb, after, upTo);
          EraseCodes(*par, after, upTo);
          ForgetCodeIndex(From);
          // Limit now tells the caller where to go on: behind the start key, inside the new
          // section.
          StandAt(Limit, parNb, pos + sl, true);
          found = true;
          return;
        }
      }
    });
  }
  if (found) return true;
  // Asked only after this list found no start in the whole stretch, with the base moved past this
  // highlighter's sections.
  if (fSubHighlighter != nullptr)
    return fSubHighlighter->FindStart(From, Limit, SSBase + SectionCount());
  return false;
}

bool TCustomExtHighlighter::FindStop(TVexaNavigator* From, TVexaNavigator* Limit,
                                     Integer SSBase) {
  TEngineHost* host = From->getHost();
  if (host == nullptr) throw EVexapadError(SInternalError);
  const DynInfoRec attr = From->getDynAttr();
  if (!IsLevelDyn(attr)) return false;
  const SmallInt x = LevelKey(attr);
  // Turns the chain-wide section number into an index of this list. A negative one belongs to
  // something earlier in the chain; one past the end is passed on to the sub-highlighter.
  const Integer d = SectionOfKey(x) - SSBase;
  if (d < 0) return false;
  if (!fActive || x >= 0 || d >= fStartStopKeys->getCount()) {
    if (fSubHighlighter != nullptr)
      return fSubHighlighter->FindStop(From, Limit, SSBase + SectionCount());
    return false;
  }
  bool result = false;
  TEngineCall::Run([&] {
    std::optional<TWorkNavigators> lease;
    TExtStartStopList& list = *fStartStopKeys;
    if (!list.getDelChecked())
      list.CheckDelimiters([this](Byte c) { return fDelimiters.contains(c); });
    const StartStopInfo& def = *list.GetPointer(d);
    TParagraphsList& pars = *host->getIParList();
    const Integer parNb = From->getParNumber();
    ParInfo* par = From->getPar();
    const Integer len = GetParLength(*par);
    const Integer fromOff = std::min(From->getParOffset(), len);
    const Integer fromDyn = From->getDynNb();
    const Integer limitOff =
        Limit->getParNumber() == parNb ? std::clamp(Limit->getParOffset(), 0, len) : len;
    const bool delStop = def.ssOptions.contains(ssoDelStop);
    // With ssoDelStop the first delimiter ends the section and there is no key to match. The
    // length 0 makes the section end in front of the delimiter, which keeps the attribute outside.
    const Integer sl = delStop ? 0 : std::min<Integer>(def.StopLen, Integer(def.StopKey.size()));
    const bool leftCheck = def.StopLeftCheck && !delStop;
    bool lc = leftCheck;
    bool rc = def.StopRightCheck && !delStop;

    Integer back = sl + (lc ? 1 : 0);
    if (back > fromOff) {
      back = fromOff;
      lc = false;
    }
    Integer ws = fromOff - back;
    if (fromDyn > 0) {
      const DynInfoRec& inEffect = CodeAt(*par, fromDyn - 1);
      const Integer b = inEffect.DynOffset + inEffect.StartKlen;
      if (ws < b) ws = lc && b > 0 ? b - 1 : b;
    }
    // The whole-word checks are waived only where the paragraph itself begins or ends, so
    // that parsing a stretch and parsing the whole paragraph find the same stops.
    const Integer we = Integer(std::min<Int64>(Int64(limitOff) + sl + (rc ? 1 : 0), len));
    if (we <= ws) lc = false;
    const Char* raw = textOf(*par);

    Integer keyStart = -1, keyEnd = -1;
    Integer from = lc ? ws + 1 : ws;
    // Keys beginning up to the limit; the right check reads the text itself, past the window.
    const Integer searchEnd = std::min(limitOff + sl, len);
    // Each pass finds the next candidate; one that is refused sends the search on from the
    // following character.
    while (from < searchEnd) {
      Integer q = -1;
      if (delStop) {
        for (Integer k = from; k < searchEnd; ++k)
          if (delimiterAt(raw, k)) {
            q = k;
            break;
          }
      } else if (sl > 0 && searchEnd - from >= sl) {
        // The raw text is used when case matters or the key is case-neutral, which saves
        // upper-casing the stretch.
        const bool matchCase = def.Attributes.Options.contains(woMatchCase) ||
                               CaseNeutralKey(def.StopKey, host->getUpperCaseType());
        const Char* text = matchCase ? raw + from
                                     : host->GetUpText(par, parNb, from, searchEnd - from);
        const std::u16string_view hay(text, std::size_t(searchEnd - from));
        const std::u16string_view key(def.StopKey.data(), std::size_t(sl));
        // A candidate that fails a delimiter check moves the search on by one character, not by
        // the key's length, so overlapping candidates are tried as well.
        for (std::size_t at = hay.find(key); at != std::u16string_view::npos;
             at = hay.find(key, at + 1)) {
          const Integer k = from + Integer(at);
          // Checked wherever the window starts: only the paragraph's ends waive them.
          if (leftCheck && k > 0 && !delimiterAt(raw, k - 1)) continue;
          if (rc && k + sl < len && !delimiterAt(raw, k + sl)) continue;
          q = k;
          break;
        }
      }
      if (q < 0) break;
      // ConfirmStop comes before the event, so a handler is not asked about a stop the highlighter
      // itself refuses. In the C++ highlighter the text "a\"b" in quotes has its inner quote at 3
      // refused for the backslash, and the search goes on from 4 to find the one at 5.
      if (ConfirmStop(d, *par, q, q + sl)) {
        bool accept = true;
        if (fOnStop) {
          if (!lease) lease.emplace(*this, host);
          StandAt(fNav1.get(), parNb, q + sl, false);
          fOnStop(this, From, fNav1.get(), d, accept);
        }
        if (accept) {
          keyStart = q;
          keyEnd = q + sl;
          break;
        }
      }
      from = q + 1;
    }
    Integer stopAt;
    if (keyStart >= 0) {
      stopAt = keyEnd;
      // The key belongs to the section: codes on it go.
      const Integer firstCode = std::max(fromDyn, FirstCodeAfter(*par, keyStart - 1));
      const Integer lastCode = FirstCodeAfter(*par, keyEnd, firstCode);
      if (sl > 0) {
        ExpandCollapsedCodes(host, parNb, firstCode, lastCode);
        EraseCodes(*par, firstCode, lastCode);
      }
    } else if (def.ssOptions.contains(ssoParStop) && limitOff == len) {
      // Without a key, a section with ssoParStop ends at the paragraph's end, but not before the
      // stretch reaches that far: in a shorter stretch the key may still follow.
      stopAt = len;
    } else {
      return;
    }
    if (const TCodePlace inEffect = CodeInEffect(pars, parNb, fromDyn))
      inEffect.Edit([&](DynInfoRec& e) { e.StopKLen = Word(sl + (def.StopLeftCheck ? 1 : 0)); });
    // What follows: the section this one chains to, or what it interrupted.
    Integer chained = -1;
    // The first later definition that names this one as Previous, with equal scope and priority,
    // takes over where the stop stands.
    for (Integer e = d + 1; e < list.getCount() && chained < 0; ++e) {
      const StartStopInfo& n = *list.GetPointer(e);
      if (n.Previous == d && n.Scope == def.Scope && n.Priority == def.Priority) chained = e;
    }
    DynInfoRec code;
    SmallInt entry;
    if (chained >= 0 && SectionKeyIndex(SSBase, chained, entry)) {
      const StartStopInfo& n = *list.GetPointer(chained);
      // A chained section replaces this one at the same level: the copied attribute keeps the
      // level and the outer key entries, and just this level's entry changes.
      code = attr;
      code.DynStyle = Byte((n.Attributes.Style.toInt() & 0x3F) | DynParsedBits);
      code.KeyIndex[attr.Level] = entry;
      code.Backgnd = n.Attributes.Backgnd;
      code.Foregnd = n.Attributes.Foregnd;
      code.Context = n.Attributes.ContextNumber;
      code.Cursor = n.Attributes.Cursor;
      code.StartKlen = 0;
      code.StopKLen = Word(n.StopLen);
    } else {
      // Goes back to what was in effect outside this section's level. The start length is cleared,
      // as no start key stands at a stop.
      code = EnclosingAttr(pars, parNb, fromDyn, attr.Level);
      code.StartKlen = 0;
    }
    code.DynOffset = stopAt;
    // Placed behind codes already at this offset, so it is the one that governs the text from here
    // on.
    InsertCode(*par, FirstCodeAfter(*par, stopAt, fromDyn), code);
    ForgetCodeIndex(From);
    StandAt(Limit, parNb, stopAt, false);
    result = true;
  });
  return result;
}

bool TCustomExtHighlighter::FixRange(TVexaNavigator* Start, TVexaNavigator* Stop,
                                     Integer KeywordBase, Integer SSBase) {
  const TWordOptions positional{woFirstParWord, woFirstNonBlank};
  // Just the two options that depend on the text before a key matter here. If no keyword or
  // definition uses either, an edit cannot change a match further right through them.
  const TWordOptions used =
      (fKeywords->getGlobalWordOptions() + fStartStopKeys->getGlobalWordOptions()) * positional;
  bool moved = false;
  if (fActive && !used.empty()) {
    ParInfo* par = Stop->getPar();
    const Integer parNb = Stop->getParNumber();
    const Integer len = GetParLength(*par);
    const Integer stopOff = Stop->getParOffset();
    if (stopOff < len) {
      const Char* raw = textOf(*par);
      // Looks at the paragraph's first code when Stop stands before it. If that code opens a
      // region whose key depends on being first, an edit to its left may make it invalid, so the
      // stretch is extended up to it.
      if (Stop->getDynNb() == 0 && GetDynCount(*par) > 0) {
        const DynInfoRec& first = CodeAt(*par, 0);
        const DynInfoRec& carried = *GetStartDynAttrib(*par);
        if (IsLevelDyn(first) && LevelOf(first) > LevelOf(carried)) {
          const SmallInt key = LevelKey(first);
          TWordOptions options;
          if (key >= 0 && key - KeywordBase >= 0 && key - KeywordBase < fKeywords->getCount())
            options = fKeywords->getKeyInfos(key - KeywordBase).Options;
          // Start/stop definitions may be numbered behind other sections of the same highlighter,
          // hence the additional offset.
          const Integer def = SectionOfKey(key) - SSBase - OwnSectionOffset();
          if (key < -1 && def >= 0 && def < fStartStopKeys->getCount())
            options = fStartStopKeys->GetPointer(def)->Attributes.Options;
          if (!(options * positional).empty() && first.DynOffset > stopOff) {
            StandAt(Stop, parNb, first.DynOffset, false);
            moved = true;
          }
        }
      }
      // Finds the first place where a positional key could now stand. With three leading blanks
      // and an edit at offset 1, Stop moves to 3, so that a key beginning there is examined again.
      Integer i = 0;
      if (used.contains(woFirstParWord)) {
        while (i < len && delimiterAt(raw, i)) ++i;
      } else {
        while (i < len && isBlank(raw[i])) ++i;
      }
      // Stop's offset is read again because the step above may have moved it; Stop is moved
      // forward, not back.
      if (i > Stop->getParOffset()) {
        StandAt(Stop, parNb, i, false);
        moved = true;
      }
    }
  }
  // The sub-highlighter is called before moved is looked at; in the other order a true value would
  // skip the call and its own widening of the stretch.
  if (fSubHighlighter != nullptr)
    moved = fSubHighlighter->FixRange(Start, Stop, KeywordBase + fKeywords->getCount(),
                                      SSBase + SectionCount()) ||
            moved;
  return moved;
}

}  // namespace vp
