#include "core/KeywordApply.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <initializer_list>
#include <memory>
#include <unordered_map>

#include "core/Highlighter.h"
#include "core/HighlightCodes.h"
#include "core/KeyMatcher.h"
#include "core/KeywordList.h"
#include "core/Navigator.h"
#include "core/ParagraphAccess.h"
#include "core/ParagraphsList.h"
#include "core/TextUtils.h"
#include "core/VPErrors.h"
#include "core/EngineHost.h"
#include "core/KeywordList.h"
#include "core/StartStopKeyList.h"

namespace vp {

// --- Shared numbering ---------------------------------------------------------------------------

bool KeywordKeyIndex(Integer KeywordBase, Integer Keyword, SmallInt& Entry) {
  const Int64 k = Int64(KeywordBase) + Keyword;
  if (Keyword < 0 || KeywordBase < 0 || k > MaxKeywordKey) return false;
  Entry = SmallInt(k);
  return true;
}

bool SectionKeyIndex(Integer SSBase, Integer Definition, SmallInt& Entry) {
  const Int64 d = Int64(SSBase) + Definition;
  if (Definition < 0 || SSBase < 0 || d > MaxSectionKey) return false;
  Entry = SmallInt(d - 32768);
  return true;
}

// --- Scratch navigators ---------------------------------------------------------------------

namespace {

struct TScratchPool {
  std::vector<std::unique_ptr<TVexaNavigator>> Navs;
  std::size_t InUse = 0;
};

// Shared by every editor, as the engine runs on the thread of the editors' windows only. Made
// as leases need them (five serve one parse); nested leases grow the pool.
TScratchPool gScratchPool;

}  // namespace

TScratchNavigators::TScratchNavigators(TEngineHost* Host, Integer Count)
    : fCount(std::clamp(Count, 0, MaxCount)) {
  TScratchPool& pool = gScratchPool;
  fFirst = pool.InUse;
  while (pool.Navs.size() < fFirst + std::size_t(fCount))
    pool.Navs.push_back(std::make_unique<TVexaNavigator>());
  for (Integer i = 0; i < fCount; ++i) {
    fNavs[i] = pool.Navs[fFirst + std::size_t(i)].get();
    fNavs[i]->AttachScratch(Host);
  }
  pool.InUse = fFirst + std::size_t(fCount);
}

TScratchNavigators::~TScratchNavigators() {
  for (Integer i = 0; i < fCount; ++i) fNavs[i]->DetachScratch();
  gScratchPool.InUse = fFirst;
}

// --- Writing regions ----------------------------------------------------------------------------

namespace {

// Codes From..To-1 of paragraph ParNb go next: what belongs to a collapsed section among them
// is shown first. Expanding works on the paragraphs themselves, reaching back into earlier
// ones, so the copies being edited are stored before and taken again after.
void expandBeforeRemoving(TEngineHost* Host, std::initializer_list<TParCodes*> Copies, Integer ParNb,
                          Integer From, Integer To) {
  for (TParCodes* c : Copies)
    if (c->Par != nullptr) c->Store();
  ExpandCollapsedCodes(Host, ParNb, From, To);
  for (TParCodes* c : Copies)
    if (c->Par != nullptr) c->Load(*c->Par, c->ParNb);
}

// The work of SetDynStyleP on paragraph numbers and offsets. Work holds the codes of the
// region's first paragraph; the region opens at offset AOff after its code At - 1 and ends at
// offset EOff of paragraph BParNb. Returns the index right after C in Work (At when C was not
// laid, having nothing to change).
Integer layRegion(TEngineHost* Host, TParagraphsList& Pars, TParCodes& Work, Integer At,
                  Integer AOff, Integer BParNb, Integer EOff, DynInfoRec C, bool Extended) {
  const Integer aParNb = Work.ParNb;
  ParInfo& aPar = *Work.Par;
  const Int64 ePos = Int64(Pars.getStartOffset(BParNb)) + EOff;

  DynInfoRec O = Work.AttrBefore(At);
  // Where O's code stands: what is left of its start key after the region is measured from
  // there, so that it does not depend on the order regions were laid in. What a paragraph
  // carries in has no key in it.
  const bool oCarried = At == 0;
  const Integer oOff = oCarried ? 0 : O.DynOffset;
  C.CollpsLevel = ShortInt(DynToCollapseLevel(O));
  if (Extended)
    C.DynStyle |= DynStartBit;
  else
    C.DynStyle = 0;
  if (IsExtendedDyn(C) && C.CollpsState.contains(vpdCollapsible)) ++C.CollpsLevel;
  C.CollpsState -= vpdCollapsed;
  Integer after = At;
  if (Extended || IsExtendedDyn(O)) {
    // Codes at A's offset left of C would apply to no character: they go, so that a region
    // written next to another has the same codes whichever of the two came first.
    const Integer dead = Work.FirstAfter(AOff - 1);
    if (dead < At) {
      if (Work.AnyCollapsed(dead, At)) expandBeforeRemoving(Host, {&Work}, aParNb, dead, At);
      Work.Erase(dead, At);
      At = dead;
    }
    C.DynOffset = AOff;
    Work.Insert(At, C);
    after = At + 1;
  }

  // O becomes the attribute the region interrupts at its end: the last code removed inside it.
  Int64 oPos = Int64(Pars.getStartOffset(aParNb)) + oOff;
  if (oCarried) O.StartKlen = 0;
  Integer restoreAt = 0;
  DynInfoRec* carried = nullptr;
  TParCodes last;
  for (Integer p = aParNb; p <= BParNb; ++p) {
    ParInfo& par = p == aParNb ? aPar : *Pars.getParPointers(p);
    MarkParUnformatted(Pars, p);
    if (p == aParNb || p == BParNb) {
      if (p != aParNb) last.Load(par, p);
      TParCodes& w = p == aParNb ? Work : last;
      const Integer first = p == aParNb ? after : 0;
      const Integer end = p == BParNb ? w.FirstAfter(EOff, first) : w.Count();
      if (end > first) {
        if (w.AnyCollapsed(first, end)) expandBeforeRemoving(Host, {&Work, &last}, p, first, end);
        O = w.Codes[std::size_t(end - 1)];
        oPos = Int64(Pars.getStartOffset(p)) + O.DynOffset;
        w.Erase(first, end);
      }
      if (p == BParNb) restoreAt = first;
    } else if (const Integer n = GetDynCount(par); n > 0) {
      bool anyCollapsed = false;
      for (Integer k = 0; k < n && !anyCollapsed; ++k)
        anyCollapsed = DynCodesOf(par).Value(k).CollpsState.contains(vpdCollapsed);
      if (anyCollapsed)
        expandBeforeRemoving(Host, {&Work}, p, 0, n);
      O = CodeAt(par, n - 1);
      oPos = Int64(Pars.getStartOffset(p)) + O.DynOffset;
      SetDynCount(par, 0);
    }
    if (p > aParNb) {
      if (IsExtendedDyn(C)) {
        if (carried == nullptr) {
          carried = NewSharedDynAttrib(C);
          carried->StartKlen = 0;  // the start key lies in the first paragraph
        }
        SetStartDynAttrib(par, carried, false);
      } else {
        SetStartDynAttrib(par, nullptr, false);
      }
    }
  }
  O.StartKlen = Word(std::max<Int64>(0, Int64(O.StartKlen) - (ePos - oPos)));
  if (ePos < Pars.fTextLen && (Extended || IsExtendedDyn(O))) {
    O.DynOffset = EOff;
    (BParNb == aParNb ? Work : last).Insert(restoreAt, O);
  }
  if (BParNb != aParNb) last.Store();
  return after;
}

// Writes the region of one keyword match from AOff to EOff of Work's paragraph, opening after
// its code At - 1 (see WriteKeywordRegion). Re-examining keyword regions, a keyword laid again
// where an old region starts takes that region's place and its nesting (Replaced), and regions
// whose own key ended at or before AOff count as over (PastEnded): the result is what a text
// without the old regions would get.
bool writeKeywordRegion(TEngineHost* Host, TParCodes& Work, Integer At, Integer AOff, Integer EOff,
                        const TKeywordInfo& Info, SmallInt KeyIndexEntry, bool PastEnded,
                        const DynInfoRec* Replaced) {
  auto code = [&](Integer i) -> DynInfoRec& { return Work.Codes[std::size_t(i)]; };
  Integer enclosingAt = At;
  if (PastEnded)
    while (enclosingAt > 0 && IsKeywordRegion(code(enclosingAt - 1)) &&
           code(enclosingAt - 1).DynOffset + code(enclosingAt - 1).StartKlen <= AOff)
      --enclosingAt;
  DynInfoRec c = Replaced != nullptr ? *Replaced : Work.AttrBefore(enclosingAt);
  const Integer level = Replaced != nullptr ? Replaced->Level - 1 : LevelOf(c);
  if (level >= MaxDynLevel) return false;
  const Integer length = std::clamp(EOff - AOff, 0, 0xFFFF);
  c.DynStyle = Byte((Info.Style.toInt() & 0x3F) | DynParsedBits);
  c.Level = ShortInt(level + 1);
  c.CollpsState = {};
  c.Backgnd = Info.Backgnd;
  c.Foregnd = Info.Foregnd;
  c.Context = Info.ContextNumber;
  c.Cursor = Info.Cursor;
  c.KeyIndex[level + 1] = KeyIndexEntry;
  c.StartKlen = Word(length);
  c.StopKLen = Word(length);
  // The enclosing region no longer ends with its stop key after its code: the code restoring
  // it after this region (a copy of it) takes the value over. A code standing at the region's
  // start goes with the region.
  const bool enclosingStays = enclosingAt == 0 || code(enclosingAt - 1).DynOffset < AOff;
  layRegion(Host, *Host->getIParList(), Work, At, AOff, Work.ParNb, EOff, c, true);
  if (level >= 0 && enclosingStays) {
    if (enclosingAt > 0)
      code(enclosingAt - 1).StopKLen = 0;
    else if (const TCodePlace earlier = CodeInEffect(*Host->getIParList(), Work.ParNb, 0))
      earlier.Edit([](DynInfoRec& d) { d.StopKLen = 0; });
  }
  return true;
}

}  // namespace

static void setDynStylePInCall(TParagraphsList* Paragraphs, TVexaNavigator* A, TVexaNavigator* B,
                  DynInfoRec C, bool Extended, bool ExtendMods) {
  if (B->getPos() < A->getPos()) std::swap(A, B);
  const Integer aParNb = A->getParNumber();
  const Integer bParNb = B->getParNumber();
  if (ExtendMods) Paragraphs->ExtendMods(aParNb, A->getParLine(), bParNb);
  ParInfo& aPar = *A->getPar();
  const Integer aOff = std::min(A->getParOffset(), GetParLength(aPar));
  const Integer eOff =
      std::min(B->getParOffset(), GetParLength(*Paragraphs->getParPointers(bParNb)));
  TParCodes work;
  work.Load(aPar, aParNb);
  const Integer after =
      layRegion(A->getHost(), *Paragraphs, work, A->getDynNb(), aOff, bParNb, eOff, C, Extended);
  work.Store();
  A->SetCodeIndex(after);
  ForgetCodeIndex(B);
}

void SetDynStyleP(TParagraphsList* Paragraphs, TVexaNavigator* A, TVexaNavigator* B,
                  DynInfoRec C, bool Extended, bool ExtendMods) {
  TEngineCall::Run([&] { setDynStylePInCall(Paragraphs, A, B, C, Extended, ExtendMods); });
}

static bool writeKeywordRegionInCall(TVexaNavigator* A, TVexaNavigator* B, const TKeywordInfo& Info,
                        SmallInt KeyIndexEntry) {
  ParInfo& par = *A->getPar();
  const Integer len = GetParLength(par);
  const Integer aOff = std::min(A->getParOffset(), len);
  const Integer eOff =
      B->getParNumber() == A->getParNumber() ? std::clamp(B->getParOffset(), aOff, len) : len;
  TParCodes work;
  work.Load(par, A->getParNumber());
  const bool written = writeKeywordRegion(A->getHost(), work, A->getDynNb(), aOff, eOff, Info,
                                          KeyIndexEntry, false, nullptr);
  work.Store();
  ForgetCodeIndex(A);
  ForgetCodeIndex(B);
  return written;
}

bool WriteKeywordRegion(TVexaNavigator* A, TVexaNavigator* B, const TKeywordInfo& Info,
                        SmallInt KeyIndexEntry) {
  bool result = false;
  TEngineCall::Run([&] { result = writeKeywordRegionInCall(A, B, Info, KeyIndexEntry); });
  return result;
}

// --- Matching the editor's keywords ---------------------------------------------------------
//
// The text asks for one substring search per keyword, in list order, each masking what it takes
// from the later ones. The same result comes from one pass over the window that finds every
// place where some keyword could match (an index by first character keeps that pass cheap),
// followed by replaying the list order over those places only.

namespace {

// What the index of a list was built from; a list that differs in any of it is indexed anew.
struct TKeywordShape {
  const TKeyInfoLen* Record;
  Integer KeyLen;
  Integer Context;
  Byte Options;
  Char First;
  Char Second;  // the buckets go by the first two characters
  const Char* Text;
  Integer TextLen;
  bool operator==(const TKeywordShape&) const = default;
};

// One keyword as the search needs it; Text points into the list's record, which does not
// change while the engine runs.
struct TIndexedKeyword {
  Integer Keyword;
  Integer Len;
  const Char* Text;
  // A whole-word keyword no two occurrences of which can overlap: an occurrence that fails
  // the whole-word test changes nothing, so it need not be recorded at all.
  bool WholeWordAlone;
  // A long keyword's linear matcher (index into the matcher's table), or -1.
  Integer Long = -1;
  // Whether occurrences of the keyword may overlap one another.
  bool SelfOverlapping = false;
};

// Whether a proper prefix of the key equals a suffix of it (then occurrences may overlap).
bool selfOverlapping(const Char* Key, std::size_t Len) {
  std::vector<std::size_t> border(Len, 0);
  for (std::size_t i = 1, k = 0; i < Len; ++i) {
    while (k > 0 && Key[i] != Key[k]) k = border[k - 1];
    if (Key[i] == Key[k]) ++k;
    border[i] = k;
  }
  return Len > 0 && border.back() > 0;
}
bool selfOverlapping(const UnicodeString& Key) { return selfOverlapping(Key.data(), Key.size()); }

// The keywords of one letter-case mode by their first two characters (one-character keywords
// by the first alone), each bucket in list order.
class TPrefixIndex {
 public:
  struct TBucket {
    const TIndexedKeyword* Begin = nullptr;
    const TIndexedKeyword* End = nullptr;
  };

  void Clear() {
    fFirst.reset();
    fWordStartsOnly = true;
    fSingles = false;
    fPending.clear();
    fEntries.clear();
    fAscii.clear();
    fOther.clear();
  }
  void Add(const TIndexedKeyword& K) {
    fFirst.set(K.Text[0]);
    fWordStartsOnly = fWordStartsOnly && K.WholeWordAlone;
    fSingles = fSingles || K.Len == 1;
    fPending.push_back(K);
  }
  // Lays the buckets out once every keyword was added.
  void Finish() {
    std::stable_sort(fPending.begin(), fPending.end(),
                     [](const TIndexedKeyword& a, const TIndexedKeyword& b) {
                       return keyOf(a) < keyOf(b);
                     });
    fEntries = std::move(fPending);
    fPending.clear();
    // Found only after MayStart, so an empty index needs no table.
    if (!fEntries.empty()) fAscii.assign(AsciiSlots, {0, 0});
    for (std::size_t i = 0; i < fEntries.size();) {
      std::size_t j = i;
      while (j < fEntries.size() && keyOf(fEntries[j]) == keyOf(fEntries[i])) ++j;
      const std::uint64_t k = keyOf(fEntries[i]);
      const std::pair<std::uint32_t, std::uint32_t> range{std::uint32_t(i), std::uint32_t(j)};
      if (const std::size_t slot = asciiSlot(k); slot < AsciiSlots)
        fAscii[slot] = range;
      else
        fOther.emplace(k, range);
      i = j;
    }
  }
  bool Any() const { return !fEntries.empty(); }
  const std::vector<TIndexedKeyword>& Entries() const { return fEntries; }
  bool MayStart(Char C) const { return fFirst[C]; }
  // Lets MayStart pass C too, for keywords another index holds.
  void AlsoStarts(Char C) { fFirst.set(C); }
  // Whether some keyword has one character only.
  bool HasSingles() const { return fSingles; }
  // Every keyword here is WholeWordAlone: only word starts need looking at.
  bool WordStartsOnly() const { return fWordStartsOnly; }
  // The keywords that begin with C0, C1 (Next false: the one-character keywords C0).
  TBucket Find(Char C0, Char C1, bool Next) const {
    std::pair<std::uint32_t, std::uint32_t> range{0, 0};
    if (C0 < 128 && (!Next || C1 < 128)) {
      range = fAscii[std::size_t(C0) * 129 + (Next ? std::size_t(C1) + 1 : 0)];
    } else if (auto it = fOther.find(key(C0, C1, Next)); it != fOther.end()) {
      range = it->second;
    }
    return {fEntries.data() + range.first, fEntries.data() + range.second};
  }

 private:
  // ASCII first characters with an ASCII second one (or none) have a slot of their own.
  static constexpr std::size_t AsciiSlots = 128 * 129;
  static std::uint64_t key(Char C0, Char C1, bool Next) {
    return (std::uint64_t(C0) << 17) | (std::uint64_t(Next ? C1 : 0) << 1) | (Next ? 1 : 0);
  }
  static std::uint64_t keyOf(const TIndexedKeyword& K) {
    return key(K.Text[0], K.Len > 1 ? K.Text[1] : Char(0), K.Len > 1);
  }
  static std::size_t asciiSlot(std::uint64_t K) {
    const std::uint64_t c0 = K >> 17, c1 = (K >> 1) & 0xFFFF;
    if (c0 >= 128 || c1 >= 128) return AsciiSlots;
    return std::size_t(c0) * 129 + ((K & 1) ? std::size_t(c1) + 1 : 0);
  }

  std::bitset<65536> fFirst;
  bool fWordStartsOnly = true;
  bool fSingles = false;
  std::vector<TIndexedKeyword> fPending;
  std::vector<TIndexedKeyword> fEntries;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> fAscii;
  std::unordered_map<std::uint64_t, std::pair<std::uint32_t, std::uint32_t>> fOther;
};

struct TCandidate {
  Integer Keyword;
  Integer Offset;
  Integer Len;
};

class TKeywordMatcher {
 public:
  const TKeywordList* List = nullptr;
  // The engine call in which the list was last found unchanged.
  Cardinal CheckedIn = 0;

  bool Fits(const TKeywordList& L) const {
    if (&L != List || L.getCount() != Integer(fShapes.size())) return false;
    std::size_t i = 0;
    for (const TKeyInfoLen* r : L.getKeyList()) {
      // A long keyword's matcher holds a copy of it, which a change in place would leave stale.
      if (!(shapeOf(r) == fShapes[i]) ||
          (fLongOf[i] >= 0 && fLong[std::size_t(fLongOf[i])].Key() != r->KeywordTrans))
        return false;
      ++i;
    }
    return true;
  }

  void Build(const TKeywordList& L) {
    List = &L;
    fShapes.clear();
    fLong.clear();
    fLongOf.clear();
    fCaseSensitive.Clear();
    fCaseInsensitive.Clear();
    fLongSensitive.Clear();
    fLongInsensitive.Clear();
    Integer k = 0;
    SmallInt entry;
    for (const TKeyInfoLen* r : L.getKeyList()) {
      const TKeywordShape s = shapeOf(r);
      fShapes.push_back(s);
      fLongOf.push_back(-1);
      const Integer len = Integer(r->KeywordTrans.size());
      if (s.Context != 0 && len > 0 && KeywordKeyIndex(0, k, entry)) {
        const bool overlapping = selfOverlapping(r->KeywordTrans);
        TIndexedKeyword indexed{k, len, r->KeywordTrans.data(),
                                r->BasicPart.Options.contains(woWholeWordsOnly) && !overlapping};
        indexed.SelfOverlapping = overlapping;
        const bool matchCase = r->BasicPart.Options.contains(woMatchCase);
        if (len >= LinearMatchFrom) {
          indexed.Long = fLongOf.back() = Integer(fLong.size());
          fLong.emplace_back(r->KeywordTrans);
          (matchCase ? fLongSensitive : fLongInsensitive).Add(indexed);
          // One filter serves both indexes of a letter case.
          (matchCase ? fCaseSensitive : fCaseInsensitive).AlsoStarts(indexed.Text[0]);
        } else {
          (matchCase ? fCaseSensitive : fCaseInsensitive).Add(indexed);
        }
      }
      ++k;
    }
    fCaseSensitive.Finish();
    fCaseInsensitive.Finish();
    fLongSensitive.Finish();
    fLongInsensitive.Finish();
  }

  // Every place in the window where a keyword matches text that is open to keywords, grouped
  // by keyword in list order and by offset within a keyword. Closed holds the stretches of the
  // window closed to keywords, in order.
  void FindCandidates(const Char* Raw, const Char* Up, Integer ScanStart, Integer ScanEnd,
                      Integer StartOff, Integer StopOff, Integer GetParLength, bool Reset,
                      const std::vector<std::pair<Integer, Integer>>& Closed,
                      const std::array<bool, 256>& Dels, std::vector<TCandidate>& Out) const {
    Out.clear();
    // Per long keyword: the offset up to which its occurrences were all found.
    if (!fLong.empty()) fLongDone.assign(fLong.size(), ScanStart);
    auto delimiterAt = [&](Integer off) { return Dels[vpChar(Raw[off])]; };
    // Over the whole window every keyword may match anywhere in it.
    const bool anywhere = (Reset || StartOff <= ScanStart) && StopOff >= ScanEnd;
    // Where the next stretch closed to keywords begins.
    std::size_t closed = 0;
    Integer nextClosed = Closed.empty() ? ScanEnd : Closed[0].first;
    // Text holds the characters searched from offset TextBase on.
    auto tryAll = [&](const TPrefixIndex& index, const Char* text, Integer textBase, Integer p) {
      const Integer i = p - textBase;
      const bool next = p + 1 < ScanEnd;
      for (int length = next ? 2 : 1; length >= (index.HasSingles() ? 1 : 2); --length) {
        const TPrefixIndex::TBucket bucket =
            index.Find(text[i], next ? text[i + 1] : Char(0), length == 2);
        for (const TIndexedKeyword* kp = bucket.Begin; kp != bucket.End; ++kp) {
          const TIndexedKeyword& k = *kp;
          if (p + k.Len > nextClosed) continue;
          if (!anywhere) {
            const Integer from =
                !Reset && StartOff - k.Len > ScanStart ? StartOff - k.Len : ScanStart;
            const Int64 cut = std::min<Int64>(ScanEnd, Int64(StopOff) + k.Len);
            if (p < from || Int64(p) + k.Len > cut) continue;
          }
          Integer j = length;
          while (j < k.Len && k.Text[j] == text[i + j]) ++j;
          if (j < k.Len) continue;
          if (k.WholeWordAlone && ((p > 0 && !delimiterAt(p - 1)) ||
                                   (p + k.Len < GetParLength && !delimiterAt(p + k.Len))))
            continue;
          Out.push_back({k.Keyword, p, k.Len});
        }
      }
    };
    // Long keywords run on from the place found as long as an occurrence is under way: a text
    // position is read once per keyword, whatever its length.
    auto tryLong = [&](const TPrefixIndex& index, const Char* text, Integer textBase, Integer p) {
      if (p + 1 >= ScanEnd) return;
      const Integer i = p - textBase;
      const TPrefixIndex::TBucket bucket = index.Find(text[i], text[i + 1], true);
      for (const TIndexedKeyword* kp = bucket.Begin; kp != bucket.End; ++kp) {
        const TIndexedKeyword& k = *kp;
        Integer& done = fLongDone[std::size_t(k.Long)];
        if (p < done || p + k.Len > nextClosed) continue;
        Int64 bound = nextClosed;
        if (!anywhere) {
          const Integer from =
              !Reset && StartOff - k.Len > ScanStart ? StartOff - k.Len : ScanStart;
          bound = std::min({bound, Int64(ScanEnd), Int64(StopOff) + k.Len});
          if (p < from || Int64(p) + k.Len > bound) continue;
        }
        TKeyMatcher::TScan scan(fLong[std::size_t(k.Long)], text, i, Integer(bound) - textBase);
        for (Integer q; (q = scan.Next(true)) >= 0;) {
          const Integer at = q + textBase;
          if (k.WholeWordAlone && ((at > 0 && !delimiterAt(at - 1)) ||
                                   (at + k.Len < GetParLength && !delimiterAt(at + k.Len))))
            continue;
          Out.push_back({k.Keyword, at, k.Len});
        }
        done = scan.Position() + textBase;
      }
    };
    const bool shortSensitive = fCaseSensitive.Any();
    const bool shortInsensitive = Up != nullptr && fCaseInsensitive.Any();
    const bool longSensitive = fLongSensitive.Any();
    const bool longInsensitive = Up != nullptr && fLongInsensitive.Any();
    const bool sensitive = shortSensitive || longSensitive;
    const bool insensitive = shortInsensitive || longInsensitive;
    const bool wordStarts = (!shortSensitive || fCaseSensitive.WordStartsOnly()) &&
                            (!shortInsensitive || fCaseInsensitive.WordStartsOnly()) &&
                            (!longSensitive || fLongSensitive.WordStartsOnly()) &&
                            (!longInsensitive || fLongInsensitive.WordStartsOnly());
    for (Integer p = ScanStart; p < ScanEnd; ++p) {
      if (p >= nextClosed) {
        p = Closed[closed].second - 1;
        ++closed;
        nextClosed = closed < Closed.size() ? Closed[closed].first : ScanEnd;
        continue;
      }
      if (wordStarts && p > 0 && !delimiterAt(p - 1)) continue;
      if (sensitive && fCaseSensitive.MayStart(Raw[p])) {
        if (shortSensitive) tryAll(fCaseSensitive, Raw, 0, p);
        if (longSensitive) tryLong(fLongSensitive, Raw, 0, p);
      }
      if (insensitive && fCaseInsensitive.MayStart(Up[p - ScanStart])) {
        if (shortInsensitive) tryAll(fCaseInsensitive, Up, ScanStart, p);
        if (longInsensitive) tryLong(fLongInsensitive, Up, ScanStart, p);
      }
    }
    std::stable_sort(Out.begin(), Out.end(),
                     [](const TCandidate& a, const TCandidate& b) { return a.Keyword < b.Keyword; });
  }

  // Calls Fn(keyword) for every keyword applied from the list whose text stands at offset P of
  // a paragraph of Len characters, compared in its letter-case mode: Raw is the paragraph's
  // text, Up its upper-cased copy from offset UpBase on (null when no keyword ignores case).
  template <class F>
  void ForEachAt(const Char* Raw, const Char* Up, Integer UpBase, Integer P, Integer Len,
                 F&& Fn) const {
    auto at = [&](const TPrefixIndex& index, const Char* text) {
      if (!index.Any() || !index.MayStart(text[0])) return;
      const bool next = P + 1 < Len;
      for (int length = next ? 2 : 1; length >= 1; --length) {
        const TPrefixIndex::TBucket bucket =
            index.Find(text[0], next ? text[1] : Char(0), length == 2);
        for (const TIndexedKeyword* k = bucket.Begin; k != bucket.End; ++k)
          if (P + k->Len <= Len && std::equal(k->Text + length, k->Text + k->Len, text + length))
            Fn(*k);
      }
    };
    at(fCaseSensitive, Raw + P);
    if (Up != nullptr) at(fCaseInsensitive, Up + (P - UpBase));
  }

  // Fn(P, keyword) for every occurrence of a keyword, long ones included, that starts in
  // From..To-1 (wherever it ends, before Len). Up is the upper-cased copy from UpBase on,
  // reaching the longest keyword past To. Long keywords are each scanned once over the
  // stretch, so the cost does not grow with their length.
  template <class F>
  void ForEachIn(const Char* Raw, const Char* Up, Integer UpBase, Integer From, Integer To,
                 Integer Len, F&& Fn) const {
    for (Integer p = From; p < To; ++p)
      ForEachAt(Raw, Up, UpBase, p, Len, [&](const TIndexedKeyword& k) { Fn(p, k); });
    auto scanLong = [&](const TPrefixIndex& index, const Char* text, Integer base) {
      for (const TIndexedKeyword& k : index.Entries()) {
        const Integer end = Integer(std::min<Int64>(Len, Int64(To) - 1 + k.Len));
        if (end - From < k.Len) continue;
        TKeyMatcher::TScan scan(fLong[std::size_t(k.Long)], text, From - base, end - base);
        for (Integer at = scan.Next(); at >= 0 && at + base < To; at = scan.Next())
          Fn(at + base, k);
      }
    };
    scanLong(fLongSensitive, Raw, 0);
    if (Up != nullptr) scanLong(fLongInsensitive, Up, UpBase);
  }

 private:
  static TKeywordShape shapeOf(const TKeyInfoLen* r) {
    const UnicodeString& t = r->KeywordTrans;
    return {r,
            r->KeyLen,
            r->BasicPart.ContextNumber,
            r->BasicPart.Options.toInt(),
            t.empty() ? Char(0) : t[0],
            t.size() < 2 ? Char(0) : t[1],
            t.data(),
            Integer(t.size())};
  }

  std::vector<TKeywordShape> fShapes;
  std::vector<TKeyMatcher> fLong;
  std::vector<Integer> fLongOf;  // per keyword: its matcher in fLong, or -1
  mutable std::vector<Integer> fLongDone;
  TPrefixIndex fCaseSensitive;
  TPrefixIndex fCaseInsensitive;
  // Keywords of LinearMatchFrom characters or more, found through their matchers.
  TPrefixIndex fLongSensitive;
  TPrefixIndex fLongInsensitive;
};

TKeywordMatcher& matcherFor(const TKeywordList& List) {
  static std::array<std::unique_ptr<TKeywordMatcher>, 4> cache;
  return RecentIndex(cache, List);
}

struct TKeywordMatch {
  Integer Keyword;
  Integer Offset;
  Integer Length;
};

// Working storage reused from call to call.
struct TKeywordScratch {
  TParCodes Work;
  // The editor's delimiters as a table, for the set last seen.
  TvpCharSet Delimiters;
  std::array<bool, 256> DelimiterTable{};
  std::vector<std::pair<Integer, Integer>> Closed;
  std::vector<Byte> Taken;
  std::vector<TCandidate> Candidates;
  std::vector<TKeywordMatch> Matches;
};

// The attribute below level Level in effect at the end of the paragraphs before ParNb.
DynInfoRec enclosingBefore(TParagraphsList& Pars, Integer ParNb, Integer Level) {
  for (Integer p = ParNb; p >= 0; --p) {
    const ParInfo& par = *Pars.getParPointers(p);
    for (Integer k = p == ParNb ? 0 : GetDynCount(par); k > 0; --k)
      if (LevelOf(CodeAt(par, k - 1)) < Level) return CodeAt(par, k - 1);
    if (LevelOf(*GetStartDynAttrib(par)) < Level || p == 0) return *GetStartDynAttrib(par);
  }
  return *EmptyDynAttrib();
}

bool closedToKeywords(const DynInfoRec& D, bool Reset) {
  return IsExtendedDyn(D) && D.Context != 0 && !(Reset && IsKeywordRegion(D));
}

}  // namespace

static void applyKeywordsListPInCall(TVexaNavigator* Start, TVexaNavigator* Stop) {
  TEngineHost* host = Start->getHost();
  if (host == nullptr) throw EVexapadError(SInternalError);
  TKeywordList* list = host->getKeywords();
  const Integer ownKeywords = list != nullptr ? list->getCount() : 0;
  if (TVexaHighlighter* h = host->getHighlighter()) h->ApplyKeywordsList(Start, Stop, ownKeywords);
  if (!host->getApplyKeyWords() || ownKeywords == 0) return;

  const Integer parNb = Start->getParNumber();
  ParInfo* par = Start->getPar();
  const Integer parLen = GetParLength(*par);
  const bool stopInPar = Stop->getParNumber() == parNb;
  const Integer startOff = std::clamp(Start->getParOffset(), 0, parLen);
  const Integer stopOff = stopInPar ? std::clamp(Stop->getParOffset(), startOff, parLen) : parLen;
  const Integer longest = list->getLongestKeyword();
  const bool reset = list->getResetKeywords();

  Integer scanStart = Int64(longest) + 1 < startOff ? startOff - longest - 1 : 0;
  Integer scanEnd = Int64(stopOff) + longest < parLen ? stopOff + longest : parLen;
  if (scanEnd <= scanStart) return;

  static TKeywordScratch scratch;
  TKeywordMatcher& matcher = matcherFor(*list);
  const Char* raw = par->ParText;
  const bool anyIgnoringCase = !list->getGlobalWordOptions().contains(woMatchCase);

  const TvpCharSet& delimiters = host->getDelimiters();
  if (!(scratch.Delimiters == delimiters)) {
    scratch.Delimiters = delimiters;
    for (int c = 0; c < 256; ++c) scratch.DelimiterTable[std::size_t(c)] = delimiters.contains(Byte(c));
  }
  auto isDelimiter = [&](Integer off) { return scratch.DelimiterTable[vpChar(raw[off])]; };

  // How an occurrence is decided depends on the occurrences before it: one of a keyword whose
  // occurrences may overlap hides the next, and one an earlier keyword took hides those of
  // later ones. Where occurrences cross an end of the window, it is widened until none does,
  // so that what is decided inside depends on nothing outside: as from scratch.
  auto occurrences = [&](Integer From, Integer To, auto&& Fn) {
    From = std::max(From, 0);
    To = std::min(To, parLen);
    if (To <= From) return;
    const Integer upEnd = Integer(std::min<Int64>(parLen, Int64(To) + longest));
    const Char* up = anyIgnoringCase ? host->GetUpText(par, parNb, From, upEnd - From) : nullptr;
    matcher.ForEachIn(raw, up, From, From, To, parLen, Fn);
  };
  auto quietBefore = [&](Integer B) {
    for (Integer was = -1; was != B && B > 0;) {
      was = B;
      occurrences(B - longest + 1, B, [&](Integer p, const TIndexedKeyword& k) {
        if (p + k.Len > was) B = std::min(B, p);
      });
    }
    return B;
  };
  auto quietAfter = [&](Integer B) {
    for (Integer was = -1; was != B && B < parLen;) {
      was = B;
      occurrences(B - longest + 1, B, [&](Integer p, const TIndexedKeyword& k) {
        if (p + k.Len > was) B = std::max(B, p + k.Len);
      });
    }
    return B;
  };
  auto own = [&](const DynInfoRec& d) { return IsOwnKeywordRegion(d, 0, ownKeywords); };
  // What the search is told: every keyword is searched from searchFrom on (less its length
  // without ResetKeywords) and up to searchTo (plus its length).
  Integer searchFrom = startOff;
  Integer searchTo = stopOff;
  // Whether the window is looked at again whole, its keyword regions with it.
  bool whole = reset;
  if (!reset) {
    // Regions stand closed, and each keyword is searched from its length before the stretch
    // to its length after it. An occurrence of a keyword whose occurrences overlap, crossing
    // where its search begins or ends, may hide or free one inside: then the window is looked
    // at again whole.
    occurrences(scanStart - longest + 1, startOff, [&](Integer p, const TIndexedKeyword& k) {
      const Integer from = startOff - k.Len > scanStart ? startOff - k.Len : scanStart;
      whole = whole || (k.SelfOverlapping && p < from && from < p + k.Len);
    });
    occurrences(stopOff - longest + 1, scanEnd, [&](Integer p, const TIndexedKeyword& k) {
      const Integer cut = Integer(std::min<Int64>(scanEnd, Int64(stopOff) + k.Len));
      whole = whole || (k.SelfOverlapping && p < cut && cut < p + k.Len);
    });
    // From scratch a keyword is searched for before the regions of those after it in the
    // list exist: an occurrence overlapping one of them takes its text, or, rejected, still
    // hides the next occurrence of its own keyword. Standing closed, the region would hide it.
    // A region reaching into the window from before it counts too.
    for (Integer i = FirstCodeAfter(*par, scanStart - longest);
         !whole && i < GetDynCount(*par) && CodeAt(*par, i).DynOffset < scanEnd; ++i) {
      const DynInfoRec& d = CodeAt(*par, i);
      if (!own(d)) continue;
      const Integer j = LevelKey(d);
      const Integer at = d.DynOffset;
      const Integer end = at + Integer(list->getKeyList().getItems(j)->KeywordTrans.size());
      occurrences(at - longest + 1, end, [&](Integer p, const TIndexedKeyword& k) {
        whole = whole ||
                (k.Keyword < j && p < end && at < p + k.Len &&
                 (!k.WholeWordAlone || ((p == 0 || isDelimiter(p - 1)) &&
                                        (p + k.Len == parLen || isDelimiter(p + k.Len)))));
      });
    }
  }
  if (whole) {
    scanStart = quietBefore(scanStart);
    scanEnd = quietAfter(scanEnd);
    // Regions laid end to end restore what they lay on only after the last of them: the run
    // is looked at again to its end.
    for (Integer k = FirstCodeAfter(*par, scanEnd - 1);
         scanEnd < parLen && k < GetDynCount(*par) && CodeAt(*par, k).DynOffset == scanEnd &&
         own(CodeAt(*par, k));
         k = FirstCodeAfter(*par, scanEnd - 1))
      scanEnd = quietAfter(
          std::min(parLen, scanEnd + std::max<Integer>(CodeAt(*par, k).StartKlen, 1)));
    searchFrom = scanStart;
    searchTo = scanEnd;
  }
  const Integer window = scanEnd - scanStart;

  // Keyword regions about to be looked at again go first, each giving way to what it lies on,
  // so that a region no longer found leaves nothing behind and one found again is laid anew.
  Integer firstChanged = MaxInt;
  if (whole) {
    TParCodes& work = scratch.Work;
    work.Load(*par, parNb);
    const Integer from = work.FirstAfter(scanStart - 1);
    for (Integer i = work.FirstAfter(scanEnd - 1, from) - 1; i >= from; --i) {
      const DynInfoRec region = work.Codes[std::size_t(i)];
      if (!own(region)) continue;
      const Integer at = region.DynOffset;
      // What the region lay on: what is in effect before it below its level (it opened one
      // level above what it lay on).
      DynInfoRec under;
      Integer j = i;
      while (j > 0 && LevelOf(work.Codes[std::size_t(j - 1)]) >= region.Level) --j;
      if (j > 0 || LevelOf(work.AttrBefore(0)) < region.Level) {
        under = work.AttrBefore(j);
        under.StartKlen = j > 0
                              ? Word(std::max(0, Integer(under.StartKlen) - (at - under.DynOffset)))
                              : Word(0);
      } else {
        under = enclosingBefore(*host->getIParList(), parNb, region.Level);
        under.StartKlen = 0;
      }
      // The code restoring it at the region's end may stand for a code the region replaced
      // at its start instead: the end of a section, say, or its start anew, whose key leaves
      // more after the region than the one beneath does.
      const DynInfoRec* next = i + 1 < work.Count() ? &work.Codes[std::size_t(i + 1)] : nullptr;
      if (next != nullptr && !own(*next) && next->DynOffset == at + region.StartKlen &&
          LevelOf(*next) == region.Level - 1 &&
          std::equal(region.KeyIndex, region.KeyIndex + region.Level, next->KeyIndex) &&
          (!SameDynAttribute(*next, under) ||
           next->StartKlen > std::max(0, under.StartKlen - Integer(region.StartKlen)))) {
        under = *next;
        under.StartKlen =
            next->StartKlen > 0 ? Word(std::min(0xFFFF, next->StartKlen + region.StartKlen)) : 0;
      }
      // A region over a code nothing tells of any more (a section starting under it at the
      // end of the text, say) stays, to be replaced if it is found again.
      if (LevelOf(under) != region.Level - 1) continue;
      under.DynOffset = at;
      work.Codes[std::size_t(i)] = under;
      firstChanged = std::min(firstChanged, at);
      // Codes that change nothing go: the one restoring what the region lay on, and the one
      // just made when the same lies before it (with no more of a key: else it starts anew).
      if (i + 1 < work.Count() && SameDynAttribute(work.Codes[std::size_t(i + 1)], under))
        work.Erase(i + 1, i + 2);
      const DynInfoRec& before = work.AttrBefore(i);
      const Integer keyLeft = i > 0 ? std::max(0, before.DynOffset + before.StartKlen - at) : 0;
      if (SameDynAttribute(under, before) && under.StartKlen <= keyLeft) work.Erase(i, i + 1);
    }
    if (firstChanged != MaxInt) {
      work.Store();
      MarkParUnformatted(*host->getIParList(), parNb);
    }
  }

  // The stretches whose attribute keeps keywords out.
  std::vector<std::pair<Integer, Integer>>& closed = scratch.Closed;
  closed.clear();
  {
    TCodeWalk walk(*par, scanStart);
    for (Integer at = scanStart; at < scanEnd;) {
      const bool shut = closedToKeywords(walk.At(at), reset);
      const Integer next = std::min(walk.NextOffset(), scanEnd);
      if (shut) {
        if (!closed.empty() && closed.back().second == at)
          closed.back().second = next;
        else
          closed.emplace_back(at, next);
      }
      at = next;
    }
  }
  auto invalidate = [&](Integer From) {
    if (From != MaxInt) InvalidateNavs(*host->getINavigators(), host->getIParList()->getStartOffset(parNb) + From, parNb);
  };
  auto standBoth = [&](Integer LastEnd) {
    StandAt(Start, parNb, startOff, true);
    if (stopInPar) StandAt(Stop, parNb, LastEnd, true);
  };
  if (closed.size() == 1 && closed[0] == std::pair<Integer, Integer>(scanStart, scanEnd)) {
    invalidate(firstChanged);
    if (firstChanged != MaxInt) standBoth(stopOff);
    return;
  }

  const Char* up = nullptr;
  if (anyIgnoringCase) up = host->GetUpText(par, parNb, scanStart, window);

  matcher.FindCandidates(raw, up, scanStart, scanEnd, searchFrom, searchTo, parLen, reset, closed,
                         scratch.DelimiterTable, scratch.Candidates);
  auto finish = [&](Integer FirstWritten, Integer LastEnd) {
    invalidate(std::min(FirstWritten, firstChanged));
    standBoth(LastEnd);
  };
  if (scratch.Candidates.empty()) return finish(MaxInt, stopOff);

  // Replay the list order: a keyword's occurrences do not overlap one another, and no keyword
  // matches text an earlier one took.
  std::vector<Byte>& taken = scratch.Taken;
  taken.assign(std::size_t(window), 0);
  std::vector<TKeywordMatch>& matches = scratch.Matches;
  matches.clear();
  Integer current = -1;
  Integer resume = 0;
  // Nothing of the window from clearFrom up to clearTo is taken: overlapping occurrences of a
  // long keyword do not read the same characters again (a short one reads them anew).
  Integer clearFrom = 0, clearTo = 0;
  for (const TCandidate& c : scratch.Candidates) {
    if (c.Keyword != current) {
      current = c.Keyword;
      resume = 0;
      clearFrom = clearTo = 0;
    }
    const TKeyInfoLen* r = list->getKeyList().getItems(c.Keyword);
    const Integer len = c.Len;
    if (c.Offset < resume) continue;
    const Integer w = c.Offset - scanStart;
    if (len < LinearMatchFrom) {
      if (std::any_of(taken.begin() + w, taken.begin() + w + len, [](Byte b) { return b != 0; }))
        continue;
    } else {
      if (w < clearFrom || w > clearTo) clearFrom = clearTo = w;
      while (clearTo < w + len && taken[std::size_t(clearTo)] == 0) ++clearTo;
      if (clearTo < w + len) continue;
    }
    resume = c.Offset + len;
    if (r->BasicPart.Options.contains(woWholeWordsOnly) &&
        ((c.Offset > 0 && !isDelimiter(c.Offset - 1)) ||
         (c.Offset + len < parLen && !isDelimiter(c.Offset + len))))
      continue;
    std::fill(taken.begin() + w, taken.begin() + w + len, Byte(1));
    clearFrom = clearTo = w + len;
    matches.push_back({c.Keyword, c.Offset, len});
  }
  if (matches.empty()) return finish(MaxInt, stopOff);

  // Write the regions in the order found, on a copy of the paragraph's codes.
  Integer firstWritten = MaxInt;
  Integer lastEnd = stopOff;
  {
    TParCodes& work = scratch.Work;
    work.Load(*par, parNb);
    for (const TKeywordMatch& m : matches) {
      SmallInt entry;
      KeywordKeyIndex(0, m.Keyword, entry);
      // The region opens right of the codes at its start; a keyword region re-examined there
      // is replaced rather than nested in.
      Integer at = work.FirstAfter(m.Offset - 1);
      bool replacing = false;
      DynInfoRec replaced;
      for (; at < work.Count() && work.Codes[std::size_t(at)].DynOffset == m.Offset; ++at) {
        if (reset && IsKeywordRegion(work.Codes[std::size_t(at)])) {
          replaced = work.Codes[std::size_t(at)];
          replacing = true;
          break;
        }
      }
      const TKeywordInfo info = list->getKeyList().getItems(m.Keyword)->BasicPart;
      if (!writeKeywordRegion(host, work, at, m.Offset, m.Offset + m.Length, info, entry, reset,
                              replacing ? &replaced : nullptr))
        continue;
      firstWritten = std::min(firstWritten, m.Offset);
      lastEnd = std::max(lastEnd, m.Offset + m.Length);
    }
    work.Store();
  }
  finish(firstWritten, lastEnd);
}

void ApplyKeywordsListP(TVexaNavigator* Start, TVexaNavigator* Stop) {
  TEngineCall::Run([&] { applyKeywordsListPInCall(Start, Stop); });
}

}  // namespace vp
