#include "core/KeywordApply.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <memory>
#include <unordered_map>

#include "core/Highlighter.h"
#include "core/HighlightCodes.h"
#include "core/KeywordList.h"
#include "core/Navigator.h"
#include "core/ParagraphAccess.h"
#include "core/ParagraphsList.h"
#include "core/TextUtils.h"
#include "core/VPErrors.h"
#include "editor/Vexapad.h"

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

TScratchPool& scratchPool() {
  // Five serve one parse; nested leases grow the pool.
  thread_local TScratchPool pool = [] {
    TScratchPool p;
    for (int i = 0; i < 5; ++i) p.Navs.push_back(std::make_unique<TVexaNavigator>());
    return p;
  }();
  return pool;
}

}  // namespace

TScratchNavigators::TScratchNavigators(TVexapad* Vpad, Integer Count) {
  TScratchPool& pool = scratchPool();
  fFirst = pool.InUse;
  while (pool.Navs.size() < fFirst + std::size_t(Count))
    pool.Navs.push_back(std::make_unique<TVexaNavigator>());
  for (Integer i = 0; i < Count; ++i) {
    TVexaNavigator* nav = pool.Navs[fFirst + std::size_t(i)].get();
    nav->AttachScratch(Vpad);
    fNavs.push_back(nav);
  }
  pool.InUse = fFirst + std::size_t(Count);
}

TScratchNavigators::~TScratchNavigators() {
  for (TVexaNavigator* nav : fNavs) nav->DetachScratch();
  scratchPool().InUse = fFirst;
}

// --- Writing regions ----------------------------------------------------------------------------

void SetDynStyleP(TParagraphsList* Paragraphs, TVexaNavigator* A, TVexaNavigator* B,
                  DynInfoRec C, bool Extended, bool ExtendMods) {
  if (B->getPos() < A->getPos()) std::swap(A, B);
  TEngineCall call(A->fVpad);
  const Integer aParNb = A->getParNumber();
  const Integer bParNb = B->getParNumber();
  if (ExtendMods) Paragraphs->ExtendMods(aParNb, A->getParLine(), bParNb);
  const Integer ePos = B->getPos();
  ParInfo* bPar = Paragraphs->getParPointers(bParNb);
  const Integer eOff = std::min(B->getParOffset(), GetParLength(*bPar));

  DynInfoRec O = A->getDynAttr();
  C.CollpsLevel = ShortInt(DynToCollapseLevel(O));
  if (Extended)
    C.DynStyle |= DynStartBit;
  else
    C.DynStyle = 0;
  if (IsExtendedDyn(C) && C.CollpsState.contains(vpdCollapsible)) ++C.CollpsLevel;
  C.CollpsState -= vpdCollapsed;
  if (Extended || IsExtendedDyn(O)) {
    // Codes at A's offset left of C would apply to no character: they go, so that a region
    // written next to another has the same codes whichever of the two came first.
    ParInfo* aPar = A->getPar();
    const Integer at = A->getDynNb();
    const Integer dead = FirstCodeAfter(*aPar, A->getParOffset() - 1);
    if (dead < at) {
      ExpandCollapsedCodes(A->fVpad, aParNb, dead, at);
      EraseCodes(*aPar, dead, at);
      A->fDynNb = dead;
    }
    A->AddDyn(C);
  }

  // O becomes the attribute the region interrupts at its end: the last code removed inside it.
  Integer oPos = A->getPos();
  Integer restoreAt = 0;
  DynInfoRec* carried = nullptr;
  for (Integer p = aParNb; p <= bParNb; ++p) {
    ParInfo* par = Paragraphs->getParPointers(p);
    par->ParState -= vppFormatted;
    const Integer first = p == aParNb ? A->getDynNb() : 0;
    const Integer last = p == bParNb ? FirstCodeAfter(*par, eOff, first) : GetDynCount(*par);
    if (last > first) {
      ExpandCollapsedCodes(A->fVpad, p, first, last);
      O = CodeAt(*par, last - 1);
      if (p == bParNb) oPos = par->StartOffset + O.DynOffset;
      EraseCodes(*par, first, last);
    } else if (p == bParNb && p > aParNb) {
      oPos = par->StartOffset;
    }
    if (p > aParNb) {
      if (IsExtendedDyn(C)) {
        if (carried == nullptr) carried = NewSharedDynAttrib(C);
        SetStartDynAttrib(*par, carried, false);
      } else {
        SetStartDynAttrib(*par, nullptr, false);
      }
    }
    if (p == bParNb) restoreAt = first;
  }
  O.StartKlen = Word(std::max<Int64>(0, Int64(O.StartKlen) - (Int64(ePos) - oPos)));
  if (ePos < Paragraphs->fTextLen && (Extended || IsExtendedDyn(O))) {
    O.DynOffset = eOff;
    InsertCode(*bPar, restoreAt, O);
  }
  ForgetCodeIndex(B);
}

namespace {

// Writes the region of one keyword match (see WriteKeywordRegion). Re-examining keyword
// regions, a keyword laid again where an old region starts takes that region's place and its
// nesting (Replaced), and regions whose own key ended at or before A count as over
// (PastEnded): the result is what a text without the old regions would get.
bool writeKeywordRegion(TVexaNavigator* A, TVexaNavigator* B, const TKeywordInfo& Info,
                        SmallInt KeyIndexEntry, bool PastEnded, const DynInfoRec* Replaced) {
  TParagraphsList* pars = A->fVpad->getIParList();
  const Integer parNb = A->getParNumber();
  const ParInfo& par = *A->getPar();
  const Integer aOff = A->getParOffset();
  Integer enclosingAt = A->getDynNb();
  if (PastEnded)
    while (enclosingAt > 0 && IsKeywordRegion(CodeAt(par, enclosingAt - 1)) &&
           CodeAt(par, enclosingAt - 1).DynOffset + CodeAt(par, enclosingAt - 1).StartKlen <= aOff)
      --enclosingAt;
  DynInfoRec c = Replaced != nullptr ? *Replaced : AttrBefore(par, enclosingAt);
  const Integer level = Replaced != nullptr ? Replaced->Level - 1 : LevelOf(c);
  if (level >= MaxDynLevel) return false;
  const Integer length = std::clamp(B->getPos() - A->getPos(), 0, 0xFFFF);
  c.DynOffset = 0;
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
  SetDynStyleP(pars, A, B, c, true, false);
  if (level >= 0) {
    // The enclosing region no longer ends with its stop key after its code: the code that
    // restores it after this region (a copy made above) has taken the value over.
    if (DynInfoRec* enclosing = CodeInEffect(*pars, parNb, enclosingAt)) enclosing->StopKLen = 0;
  }
  return true;
}

}  // namespace

bool WriteKeywordRegion(TVexaNavigator* A, TVexaNavigator* B, const TKeywordInfo& Info,
                        SmallInt KeyIndexEntry) {
  TEngineCall call(A->fVpad);
  return writeKeywordRegion(A, B, Info, KeyIndexEntry, false, nullptr);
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
  bool operator==(const TKeywordShape&) const = default;
};

class TFirstCharIndex {
 public:
  void Clear() {
    fSeen.reset();
    for (auto& b : fLow) b.clear();
    fHigh.clear();
  }
  void Add(Char C, Integer Keyword) {
    fSeen.set(C);
    if (C < 256)
      fLow[C].push_back(Keyword);
    else
      fHigh[C].push_back(Keyword);
  }
  bool Any() const { return fSeen.any(); }
  // The keywords beginning with C, in list order; null when none.
  const std::vector<Integer>* Find(Char C) const {
    if (!fSeen.test(C)) return nullptr;
    if (C < 256) return &fLow[C];
    auto it = fHigh.find(C);
    return it == fHigh.end() ? nullptr : &it->second;
  }

 private:
  std::bitset<65536> fSeen;
  std::array<std::vector<Integer>, 256> fLow;
  std::unordered_map<Char, std::vector<Integer>> fHigh;
};

struct TCandidate {
  Integer Keyword;
  Integer Offset;
};

class TKeywordMatcher {
 public:
  const TKeywordList* List = nullptr;

  bool Fits(const TKeywordList& L) const {
    if (&L != List || L.getCount() != Integer(fShapes.size())) return false;
    std::size_t i = 0;
    for (const TKeyInfoLen* r : L.getKeyList())
      if (!(shapeOf(r) == fShapes[i++])) return false;
    return true;
  }

  void Build(const TKeywordList& L) {
    List = &L;
    fShapes.clear();
    fCaseSensitive.Clear();
    fCaseInsensitive.Clear();
    Integer k = 0;
    SmallInt entry;
    for (const TKeyInfoLen* r : L.getKeyList()) {
      const TKeywordShape s = shapeOf(r);
      fShapes.push_back(s);
      if (s.Context != 0 && s.KeyLen > 0 && KeywordKeyIndex(0, k, entry)) {
        if (r->BasicPart.Options.contains(woMatchCase))
          fCaseSensitive.Add(s.First, k);
        else
          fCaseInsensitive.Add(s.First, k);
      }
      ++k;
    }
  }

  // Every place in the window where a keyword matches text that is open to keywords, grouped
  // by keyword in list order and by offset within a keyword.
  void FindCandidates(const TKeywordList& L, const Char* Raw, const Char* Up, Integer ScanStart,
                      Integer ScanEnd, Integer StartOff, Integer StopOff, bool Reset,
                      const std::vector<Integer>& OpenPrefix, std::vector<TCandidate>& Out) const {
    Out.clear();
    const TList<TKeyInfoLen>& records = L.getKeyList();
    // Text holds the characters searched from offset TextBase on.
    auto tryAll = [&](const std::vector<Integer>* keywords, const Char* text, Integer textBase,
                      Integer p) {
      if (keywords == nullptr) return;
      for (Integer k : *keywords) {
        const TKeyInfoLen* r = records.getItems(k);
        const Integer len = Integer(r->KeywordTrans.size());
        const Integer from = !Reset && StartOff - len > ScanStart ? StartOff - len : ScanStart;
        const Integer cut = std::min<Int64>(ScanEnd, Int64(StopOff) + len);
        if (p < from || Int64(p) + len > cut) continue;
        const Integer w = p - ScanStart;
        if (OpenPrefix[std::size_t(w + len)] - OpenPrefix[std::size_t(w)] != len) continue;
        if (!std::equal(r->KeywordTrans.begin() + 1, r->KeywordTrans.end(),
                        text + (p - textBase) + 1))
          continue;
        Out.push_back({k, p});
      }
    };
    const bool sensitive = fCaseSensitive.Any();
    const bool insensitive = Up != nullptr && fCaseInsensitive.Any();
    for (Integer p = ScanStart; p < ScanEnd; ++p) {
      const Integer w = p - ScanStart;
      if (OpenPrefix[std::size_t(w + 1)] == OpenPrefix[std::size_t(w)]) continue;
      if (sensitive) tryAll(fCaseSensitive.Find(Raw[p]), Raw, 0, p);
      if (insensitive) tryAll(fCaseInsensitive.Find(Up[w]), Up, ScanStart, p);
    }
    std::stable_sort(Out.begin(), Out.end(),
                     [](const TCandidate& a, const TCandidate& b) { return a.Keyword < b.Keyword; });
  }

 private:
  static TKeywordShape shapeOf(const TKeyInfoLen* r) {
    return {r, r->KeyLen, r->BasicPart.ContextNumber, r->BasicPart.Options.toInt(),
            r->KeywordTrans.empty() ? Char(0) : r->KeywordTrans[0]};
  }

  std::vector<TKeywordShape> fShapes;
  TFirstCharIndex fCaseSensitive;
  TFirstCharIndex fCaseInsensitive;
};

// The indexes of the lists met last; a list is indexed again only when it changed.
TKeywordMatcher& matcherFor(const TKeywordList& List) {
  thread_local std::array<std::unique_ptr<TKeywordMatcher>, 4> cache;
  for (std::size_t i = 0; i < cache.size(); ++i) {
    if (cache[i] && cache[i]->List == &List) {
      std::rotate(cache.begin(), cache.begin() + Integer(i), cache.begin() + Integer(i) + 1);
      if (!cache[0]->Fits(List)) cache[0]->Build(List);
      return *cache[0];
    }
  }
  std::rotate(cache.begin(), cache.end() - 1, cache.end());
  if (!cache[0]) cache[0] = std::make_unique<TKeywordMatcher>();
  cache[0]->Build(List);
  return *cache[0];
}

struct TKeywordMatch {
  Integer Keyword;
  Integer Offset;
  Integer Length;
};

// Working storage reused from call to call.
struct TKeywordScratch {
  std::vector<Integer> OpenPrefix;
  std::vector<Byte> Taken;
  std::vector<TCandidate> Candidates;
  std::vector<TKeywordMatch> Matches;
};

bool closedToKeywords(const DynInfoRec& D, bool Reset) {
  return IsExtendedDyn(D) && D.Context != 0 && !(Reset && IsKeywordRegion(D));
}

}  // namespace

void ApplyKeywordsListP(TVexaNavigator* Start, TVexaNavigator* Stop) {
  TVexapad* vpad = Start->fVpad;
  if (vpad == nullptr) throw EVexapadError(SInternalError);
  TEngineCall call(vpad);
  TKeywordList* list = vpad->getKeywords();
  const Integer ownKeywords = list != nullptr ? list->getCount() : 0;
  if (TVexaHighlighter* h = vpad->getHighlighter()) h->ApplyKeywordsList(Start, Stop, ownKeywords);
  if (!vpad->getApplyKeyWords() || ownKeywords == 0) return;

  const Integer parNb = Start->getParNumber();
  ParInfo* par = Start->getPar();
  const Integer parLen = GetParLength(*par);
  const bool stopInPar = Stop->getParNumber() == parNb;
  const Integer startOff = std::clamp(Start->getParOffset(), 0, parLen);
  const Integer stopOff = stopInPar ? std::clamp(Stop->getParOffset(), startOff, parLen) : parLen;
  const Integer longest = list->getLongestKeyword();
  const bool reset = list->getResetKeywords();

  const Integer scanStart = Int64(longest) + 1 < startOff ? startOff - longest - 1 : 0;
  const Integer scanEnd = Int64(stopOff) + longest < parLen ? stopOff + longest : parLen;
  if (scanEnd <= scanStart) return;
  const Integer window = scanEnd - scanStart;

  thread_local TKeywordScratch scratch;
  // Positions whose attribute keeps keywords out count as taken from the start.
  std::vector<Integer>& open = scratch.OpenPrefix;
  open.assign(std::size_t(window) + 1, 0);
  {
    TCodeWalk walk(*par, scanStart);
    for (Integer i = 0; i < window; ++i) {
      const DynInfoRec& attr = walk.At(scanStart + i);
      open[std::size_t(i) + 1] = open[std::size_t(i)] + (closedToKeywords(attr, reset) ? 0 : 1);
    }
  }
  if (open[std::size_t(window)] == 0) return;

  const Char* raw = par->ParText;
  const Char* up = nullptr;
  if (!list->getGlobalWordOptions().contains(woMatchCase))
    up = vpad->GetUpText(par, parNb, scanStart, window);

  TKeywordMatcher& matcher = matcherFor(*list);
  matcher.FindCandidates(*list, raw, up, scanStart, scanEnd, startOff, stopOff, reset, open,
                         scratch.Candidates);

  // Replay the list order: a keyword's occurrences do not overlap one another, and no keyword
  // matches text an earlier one took.
  const TvpCharSet& delimiters = vpad->getDelimiters();
  auto isDelimiter = [&](Integer off) { return delimiters.contains(vpChar(raw[off])); };
  std::vector<Byte>& taken = scratch.Taken;
  taken.assign(std::size_t(window), 0);
  std::vector<TKeywordMatch>& matches = scratch.Matches;
  matches.clear();
  Integer current = -1;
  Integer resume = 0;
  for (const TCandidate& c : scratch.Candidates) {
    if (c.Keyword != current) {
      current = c.Keyword;
      resume = 0;
    }
    const TKeyInfoLen* r = list->getKeyList().getItems(c.Keyword);
    const Integer len = Integer(r->KeywordTrans.size());
    if (c.Offset < resume) continue;
    const Integer w = c.Offset - scanStart;
    if (std::any_of(taken.begin() + w, taken.begin() + w + len, [](Byte b) { return b != 0; }))
      continue;
    resume = c.Offset + len;
    if (r->BasicPart.Options.contains(woWholeWordsOnly) &&
        ((c.Offset > 0 && !isDelimiter(c.Offset - 1)) ||
         (c.Offset + len < parLen && !isDelimiter(c.Offset + len))))
      continue;
    std::fill(taken.begin() + w, taken.begin() + w + len, Byte(1));
    matches.push_back({c.Keyword, c.Offset, len});
  }
  if (matches.empty()) return;

  // Write the regions in the order found.
  Integer firstWritten = MaxInt;
  Integer lastEnd = stopOff;
  {
    TScratchNavigators navs(vpad, 2);
    TVexaNavigator* a = navs[0];
    TVexaNavigator* b = navs[1];
    for (const TKeywordMatch& m : matches) {
      SmallInt entry;
      KeywordKeyIndex(0, m.Keyword, entry);
      a->setParNumber(parNb);
      a->setParOffset(m.Offset);
      // The region opens right of the codes at its start; a keyword region re-examined there
      // is replaced rather than nested in.
      bool replacing = false;
      DynInfoRec replaced;
      for (;;) {
        const Integer k = a->getDynNb();
        if (k >= GetDynCount(*par) || CodeAt(*par, k).DynOffset != m.Offset) break;
        if (reset && IsKeywordRegion(CodeAt(*par, k))) {
          replaced = CodeAt(*par, k);
          replacing = true;
          break;
        }
        a->AdvanceDyn();
      }
      b->Assign(*a);
      b->setParOffset(m.Offset + m.Length);
      const TKeywordInfo info = list->getKeyList().getItems(m.Keyword)->BasicPart;
      if (!writeKeywordRegion(a, b, info, entry, reset, replacing ? &replaced : nullptr))
        continue;
      firstWritten = std::min(firstWritten, m.Offset);
      lastEnd = std::max(lastEnd, m.Offset + m.Length);
    }
  }
  if (firstWritten != MaxInt)
    InvalidateNavs(*vpad->getINavigators(), par->StartOffset + firstWritten, parNb);
  ForgetCodeIndex(Start);
  Start->setParOffset(startOff);
  Start->RightOfDyn();
  if (stopInPar) {
    ForgetCodeIndex(Stop);
    Stop->setParOffset(lastEnd);
    Stop->RightOfDyn();
  }
}

}  // namespace vp
