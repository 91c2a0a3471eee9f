#include "core/StartStopParse.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <memory>
#include <optional>
#include <string_view>

#include "core/Highlighter.h"
#include "core/HighlightCodes.h"
#include "core/KeyMatcher.h"
#include "core/KeywordApply.h"
#include "core/Navigator.h"
#include "core/ParagraphsList.h"
#include "core/StartStopKeyList.h"
#include "core/TextUtils.h"
#include "core/VPErrors.h"
#include "core/EngineHost.h"
#include "core/KeywordList.h"
#include "core/StartStopKeyList.h"

namespace vp {

namespace {

// A position takes a section start unless it lies inside a section already (the editor's own
// sections do not nest) or inside an application's region, which the parser leaves alone.
bool openToStarts(const DynInfoRec& D) { return !IsSectionDyn(D) && !IsUserRegion(D); }

// Definitions that can start a section, with a filter on the first character of their keys.
class TStartIndex {
 public:
  const TStartStopKeyList* List = nullptr;
  // The engine call in which the list was last found unchanged.
  Cardinal CheckedIn = 0;

  bool Fits(const TStartStopKeyList& L) const {
    if (&L != List || L.getCount() != Integer(fShapes.size()) ||
        L.getUpperCaseType() != fUpperCase)
      return false;
    for (Integer j = 0; j < L.getCount(); ++j) {
      const StartStopInfo& d = *L.GetPointer(j);
      // A long start key's matcher holds a copy of it, which a change in place would leave
      // stale.
      if (!(shapeOf(d) == fShapes[std::size_t(j)])) return false;
      if (const Integer slot = LongStart[std::size_t(j)];
          slot >= 0 && LongStarts[std::size_t(slot)].Key() !=
                           std::u16string_view(d.StartKey).substr(0, std::size_t(d.StartLen)))
        return false;
    }
    return true;
  }

  void Build(const TStartStopKeyList& L) {
    List = &L;
    fUpperCase = L.getUpperCaseType();
    fShapes.clear();
    Usable.clear();
    RawText.clear();
    LongStart.clear();
    LongStarts.clear();
    fRawFirst.reset();
    fUpFirst.reset();
    SmallInt entry;
    for (Integer j = 0; j < L.getCount(); ++j) {
      const StartStopInfo& d = *L.GetPointer(j);
      fShapes.push_back(shapeOf(d));
      const bool raw = d.Attributes.Options.contains(woMatchCase) ||
                       CaseNeutralKey(d.StartKey, fUpperCase);
      RawText.push_back(raw);
      LongStart.push_back(-1);
      if (d.StartLen <= 0 || Integer(d.StartKey.size()) < d.StartLen ||
          !SectionKeyIndex(0, j, entry))
        continue;
      Usable.push_back(j);
      (raw ? fRawFirst : fUpFirst).set(d.StartKey[0]);
      if (d.StartLen >= LinearMatchFrom) {
        LongStart.back() = Integer(LongStarts.size());
        LongStarts.emplace_back(std::u16string_view(d.StartKey).substr(0, std::size_t(d.StartLen)));
      }
    }
    NeedsUpText = fUpFirst.any();
  }

  bool MayStart(Char Raw, Char Up) const { return fRawFirst[Raw] || fUpFirst[Up]; }
  // The first offset from From up to To (excluded) where a start key may begin; To if none.
  // Up, when given, is the upper-cased text from offset UpBase on.
  Integer NextStart(const Char* Raw, const Char* Up, Integer UpBase, Integer From,
                    Integer To) const {
    if (Up == nullptr) {
      while (From < To && !fRawFirst[Raw[From]]) ++From;
    } else {
      while (From < To && !MayStart(Raw[From], Up[From - UpBase])) ++From;
    }
    return From;
  }

  std::vector<Integer> Usable;  // in list order
  std::vector<bool> RawText;    // per definition: its keys are compared with the text itself
  // Per definition: the matcher of its long start key in LongStarts, or -1.
  std::vector<Integer> LongStart;
  std::vector<TKeyMatcher> LongStarts;
  bool NeedsUpText = false;

 private:
  struct TShape {
    SmallInt StartLen;
    SmallInt StopLen;
    Byte Options;
    Char First;
    bool operator==(const TShape&) const = default;
  };
  static TShape shapeOf(const StartStopInfo& d) {
    return {d.StartLen, d.StopLen, d.Attributes.Options.toInt(),
            d.StartKey.empty() ? Char(0) : d.StartKey[0]};
  }

  TvpUpperCase fUpperCase = vpuAscii;
  std::vector<TShape> fShapes;
  std::bitset<65536> fRawFirst;
  std::bitset<65536> fUpFirst;
};

TStartIndex& startIndexFor(const TStartStopKeyList& List) {
  static std::array<std::unique_ptr<TStartIndex>, 4> cache;
  return RecentIndex(cache, List);
}

void ensureChecks(TEngineHost* Host, TStartStopKeyList& List) {
  if (List.getDelChecked()) return;
  const TvpCharSet& dels = Host->getDelimiters();
  List.CheckDelimiters([&dels](Byte c) { return dels.contains(c); });
}

void placeRight(TVexaNavigator* Nav, Integer ParNb, Integer Offset) {
  StandAt(Nav, ParNb, Offset, true);
}

void placeLeft(TVexaNavigator* Nav, Integer ParNb, Integer Offset) {
  StandAt(Nav, ParNb, Offset, false);
}

bool delimiterAt(const TvpCharSet& Dels, const Char* Text, Integer Off) {
  return Dels.contains(vpChar(Text[Off]));
}

// The long start keys of one search for a section start, found by their matchers: each scan
// starts where its key may first begin and streams its occurrences as the search moves on.
class TLongStarts {
 public:
  // Whether the long start key of definition J occurs at Pos, for positions asked in
  // increasing order. Raw is the paragraph's text, Up its window Ws..We upper-cased.
  bool At(const TStartIndex& Index, Integer J, const Char* Raw, const Char* Up, Integer Ws,
          Integer We, Integer Pos) {
    if (fScans.empty()) fScans.resize(Index.LongStarts.size());
    const Integer slot = Index.LongStart[std::size_t(J)];
    TScan& s = fScans[std::size_t(slot)];
    const bool raw = Index.RawText[std::size_t(J)];
    auto next = [&] {
      const Integer at = s.Scan.Next();
      return at >= 0 && !raw ? at + Ws : at;
    };
    if (!s.Started) {
      const TKeyMatcher& m = Index.LongStarts[std::size_t(slot)];
      s.Scan = raw ? TKeyMatcher::TScan(m, Raw, Pos, We)
                   : TKeyMatcher::TScan(m, Up, Pos - Ws, We - Ws);
      s.Started = true;
      s.Next = next();
    }
    while (s.Next >= 0 && s.Next < Pos) s.Next = next();
    return s.Next == Pos;
  }

 private:
  struct TScan {
    bool Started = false;
    Integer Next = -1;  // the occurrence at or after the position asked last; -1: none left
    TKeyMatcher::TScan Scan;
  };
  std::vector<TScan> fScans;
};

bool findOwnStart(TEngineHost* Host, TStartStopKeyList& List, TVexaNavigator* From,
                  TVexaNavigator* Limit) {
  const TStartIndex& index = startIndexFor(List);
  if (index.Usable.empty()) return false;
  TParagraphsList& pars = *Host->getIParList();
  const Integer parNb = From->getParNumber();
  ParInfo* par = From->getPar();
  const Integer len = GetParLength(*par);
  const Integer fromOff = std::min(From->getParOffset(), len);
  const Integer limitOff =
      Limit->getParNumber() == parNb ? std::clamp(Limit->getParOffset(), 0, len) : len;
  const Integer reach = Integer(List.getLongestStartKey()) + 1;
  const Integer back = std::min(reach, fromOff);
  const Integer ws = fromOff - back;
  const Integer we = limitOff + std::min(reach, len - limitOff);
  const Integer span = we - ws;
  if (span <= 0) return false;

  const Char* raw = par->ParText;
  const Char* up = nullptr;  // the window upper-cased: up[0] is offset ws
  if (index.NeedsUpText) up = Host->GetUpText(par, parNb, ws, span);
  const TvpCharSet& dels = Host->getDelimiters();
  const Integer lastStart = std::min(limitOff, we - 1);
  TLongStarts longStarts;
  TCodeWalk walk(*par, ws);
  for (Integer pos = ws; pos <= lastStart; ++pos) {
    const DynInfoRec& inEffect = walk.At(pos);
    const Integer nextCode = walk.NextOffset();
    const Integer under =
        IsKeywordRegion(inEffect) ? BeneathKeywords(*par, FirstCodeAfter(*par, pos)) : -1;
    const DynInfoRec attr = under < 0 ? inEffect : AttrBefore(*par, under);
    if (!openToStarts(attr) || LevelOf(attr) >= MaxDynLevel) {
      if (nextCode > lastStart) break;
      pos = nextCode - 1;
      continue;
    }
    // Up to the next code the attribute stays: on to the next character a key may begin with.
    pos = index.NextStart(raw, up, ws, pos, std::min(lastStart, nextCode - 1) + 1);
    if (pos > lastStart) break;
    if (pos >= nextCode) {
      --pos;
      continue;
    }
    const Integer i = pos - ws;
    for (Integer j : index.Usable) {
      const StartStopInfo& d = *List.GetPointer(j);
      const Integer sl = d.StartLen;
      if (i + sl + (d.StartRightCheck ? 1 : 0) <= back || i + sl > span) continue;
      if (sl >= LinearMatchFrom) {
        if (!longStarts.At(index, j, raw, up, ws, we, pos)) continue;
      } else {
        const Char* text = index.RawText[std::size_t(j)] ? raw + pos : up + i;
        if (!std::equal(d.StartKey.begin(), d.StartKey.begin() + sl, text)) continue;
      }
      if (d.StartLeftCheck && i > 0 && !delimiterAt(dels, raw, pos - 1)) continue;
      if (d.StartRightCheck && i + sl < span && !delimiterAt(dels, raw, pos + sl)) continue;

      // The section starts here, one level inside what is in effect.
      const Integer level = LevelOf(attr) + 1;
      if (level > 0) {
        if (const TCodePlace enclosing =
                CodeInEffect(pars, parNb, under < 0 ? FirstCodeAfter(*par, pos) : under))
          enclosing.Edit([](DynInfoRec& e) { e.StopKLen = 0; });
      }
      SmallInt entry;
      SectionKeyIndex(0, j, entry);
      DynInfoRec code = attr;
      code.DynOffset = pos;
      code.DynStyle = Byte((d.Attributes.Style.toInt() & 0x3F) | DynParsedBits);
      code.Level = ShortInt(level);
      code.CollpsLevel = 0;
      code.CollpsState = {};
      code.Backgnd = d.Attributes.Backgnd;
      code.Foregnd = d.Attributes.Foregnd;
      code.Context = d.Attributes.ContextNumber;
      code.Cursor = d.Attributes.Cursor;
      code.KeyIndex[level] = entry;
      code.StartKlen = Word(d.StartCheckLen + (d.StartRightCheck ? 1 : 0));
      code.StopKLen = Word(d.StopLen);
      LaySectionStart(Host, parNb, pos, sl, code);
      ForgetCodeIndex(From);
      placeRight(Limit, parNb, pos + sl);
      return true;
    }
  }
  return false;
}

// Paragraph offset of the first occurrence of Key within offsets From..To whose neighbours
// are delimiters where asked (or the paragraph's start or end), or -1. Text holds the
// characters searched from offset TextBase on; Raw is the paragraph's own text of Len
// characters, which the checks read.
Integer findLongStopKey(std::u16string_view Key, const Char* Text, Integer TextBase,
                        const Char* Raw, Integer Len, Integer From, Integer To, bool LeftCheck,
                        bool RightCheck, const TvpCharSet& Dels) {
  const Integer sl = Integer(Key.size());
  const TKeyMatcher matcher(Key);
  TKeyMatcher::TScan scan(matcher, Text, From - TextBase, To - TextBase);
  for (Integer at; (at = scan.Next()) >= 0;) {
    const Integer q = at + TextBase;
    if (LeftCheck && q > 0 && !delimiterAt(Dels, Raw, q - 1)) continue;
    if (RightCheck && q + sl < Len && !delimiterAt(Dels, Raw, q + sl)) continue;
    return q;
  }
  return -1;
}

Integer findStopKey(std::u16string_view Key, const Char* Text, Integer TextBase, const Char* Raw,
                    Integer Len, Integer From, Integer To, bool LeftCheck, bool RightCheck,
                    const TvpCharSet& Dels) {
  const Integer sl = Integer(Key.size());
  if (sl == 0 || To - From < sl) return -1;
  // A naive find compares most of a long key at every position of a text like it.
  if (sl >= LinearMatchFrom)
    return findLongStopKey(Key, Text, TextBase, Raw, Len, From, To, LeftCheck, RightCheck, Dels);
  const std::u16string_view hay(Text + (From - TextBase), std::size_t(To - From));
  for (std::size_t at = hay.find(Key); at != std::u16string_view::npos; at = hay.find(Key, at + 1)) {
    const Integer q = From + Integer(at);
    if (LeftCheck && q > 0 && !delimiterAt(Dels, Raw, q - 1)) continue;
    if (RightCheck && q + sl < Len && !delimiterAt(Dels, Raw, q + sl)) continue;
    return q;
  }
  return -1;
}

// Whether a stop key of the editor's section D may begin within the start key's length after
// Offset. An old parse that had the section start at Offset could not see such a key, one that
// is in the section from further back can: the ends are equivalent, but what follows is not.
bool stopMayFollow(TEngineHost* Host, const ParInfo& Par, Integer ParNb, Integer Offset,
                   const DynInfoRec& D) {
  if (!IsSectionDyn(D)) return false;
  TStartStopKeyList* list = Host->getStartStopKeys();
  const Integer d = SectionOfKey(LevelKey(D));
  if (list == nullptr || d >= list->getCount()) return false;
  const StartStopInfo& def = *list->GetPointer(d);
  const Integer sl = std::min<Integer>(def.StopLen, Integer(def.StopKey.size()));
  const Integer len = GetParLength(Par);
  const Integer end = Integer(std::min<Int64>(Int64(Offset) + def.StartLen - 1 + sl, len));
  if (sl == 0 || end - Offset < sl) return false;
  const bool rawKey = def.Attributes.Options.contains(woMatchCase) ||
                      CaseNeutralKey(def.StopKey, list->getUpperCaseType());
  const Char* text =
      rawKey ? Par.ParText : Host->GetUpText(const_cast<ParInfo*>(&Par), ParNb, Offset, end - Offset);
  return findStopKey(std::u16string_view(def.StopKey.data(), std::size_t(sl)), text,
                     rawKey ? 0 : Offset, Par.ParText, len, Offset, end, def.StopLeftCheck,
                     def.StopRightCheck, Host->getDelimiters()) >= 0;
}

// Whether keyword region Region opens its level on Attr.
bool laidOn(const DynInfoRec& Region, const DynInfoRec& Attr) {
  return Region.Level - 1 == LevelOf(Attr) &&
         std::equal(Region.KeyIndex, Region.KeyIndex + Region.Level, Attr.KeyIndex);
}

// Whether the code after the stretch ending at N2Off ends what was in effect there before by a
// stop key that began inside the stretch: it was found from how the stretch was parsed before.
// The key's length is the one marked on the old end attribute or, for an end of the section in
// effect, that of the section's stop key.
bool oldStopReachesBack(TEngineHost* Host, const ParInfo& Par, Integer N2Off,
                        const DynInfoRec& OldFinal, const DynInfoRec& EndAttr) {
  const Integer k = FirstCodeAfter(Par, N2Off);
  if (k >= GetDynCount(Par)) return false;
  const DynInfoRec atK = CodeAt(Par, k);
  const Integer at = atK.DynOffset;
  const DynInfoRec* next = &atK;
  // A keyword region was laid on what was in effect before it: when that is not what the
  // stretch ends in now, a section ended or began beneath it.
  if (IsKeywordRegion(*next) && !laidOn(*next, AttrBefore(Par, BeneathKeywords(Par, k))))
    return true;
  TStartStopKeyList* list = Host->getStartStopKeys();
  const StartStopInfo* def =
      IsSectionDyn(EndAttr) && list != nullptr && SectionOfKey(LevelKey(EndAttr)) < list->getCount()
          ? list->GetPointer(SectionOfKey(LevelKey(EndAttr)))
          : nullptr;
  // A keyword region may stand for the codes it replaced at its start, an end of the section
  // and a new start of it say: the code restoring after it tells.
  Integer r = k;
  while (r < GetDynCount(Par) && IsKeywordRegion(CodeAt(Par, r))) ++r;
  DynInfoRec restore;
  if (r > k && r < GetDynCount(Par)) {
    restore = CodeAt(Par, r);
    const Integer ownKey = def != nullptr ? def->StartCheckLen + (def->StartRightCheck ? 1 : 0) : 0;
    const bool startedAnew = restore.StartKlen > 0 && restore.StartKlen <= ownKey &&
                             restore.StartKlen >= ownKey - (restore.DynOffset - at);
    if (!SameDynAttribute(restore, EndAttr) || startedAnew) next = &restore;
  }
  Integer reach = IsExtendedDyn(OldFinal) ? OldFinal.StopKLen : 0;
  if (def != nullptr && !IsKeywordRegion(*next) && LevelOf(*next) <= EndAttr.Level)
    reach = std::max<Integer>(reach, def->StopLen + (def->StopLeftCheck ? 1 : 0));
  return at - reach < N2Off;
}

// The codes restoring after keyword regions what the regions lay on keep what is left of the
// start key beneath them. Past a stretch parsed again the text between may have changed, so
// those after the stretch are measured anew, up to the first that keeps nothing of a key (the
// ones after it, further from the key, keep nothing either). A restored section whose key
// begins within the keyword (the section started anew there) keeps its own measure, and so do
// the ones after it.
void measureKeyRests(TEngineHost* Host, ParInfo& Par, Integer From) {
  const Integer below = BeneathKeywords(Par, From);
  const Integer reach =
      below > 0 ? CodeOffset(Par, below - 1) + CodeAt(Par, below - 1).StartKlen : 0;
  Integer ownKey = -1;
  const DynInfoRec under = AttrBefore(Par, below);
  if (TStartStopKeyList* list = Host->getStartStopKeys();
      list != nullptr && IsSectionDyn(under) && SectionOfKey(LevelKey(under)) < list->getCount()) {
    const StartStopInfo& def = *list->GetPointer(SectionOfKey(LevelKey(under)));
    ownKey = def.StartCheckLen + (def.StartRightCheck ? 1 : 0);
  }
  for (Integer i = From, j = From; i < GetDynCount(Par); i = j + 1) {
    // Regions laid end to end restore only after the last of them.
    const DynInfoRec region = CodeAt(Par, i);
    if (!IsKeywordRegion(region) || BeneathKeywords(Par, i) != below) return;
    for (j = i + 1; j < GetDynCount(Par) && IsKeywordRegion(CodeAt(Par, j)); ++j) {
    }
    if (j >= GetDynCount(Par)) return;
    DynInfoRec restore = CodeAt(Par, j);
    if (!SameDynAttribute(restore, under)) return;
    const Word rest = Word(std::max(0, reach - restore.DynOffset));
    if (rest == 0 && restore.StartKlen == 0) return;
    if (restore.StartKlen > 0 && restore.StartKlen <= ownKey &&
        restore.StartKlen >= ownKey - (restore.DynOffset - region.DynOffset))
      return;  // the ones after it are measured from there
    restore.StartKlen = rest;
    SetCode(Par, j, restore);
  }
}

// Whether parsing the stretch StartOff..StopOff of the paragraph can find nothing at all, so
// that the general loop may be skipped: no code from the stretch on, no section in effect, no
// character in reach that a start key of the editor's begins with, and a highlighter (if any)
// that can start nothing there and has nothing in effect to end.
bool holdsNoSection(TEngineHost* Host, ParInfo& Par, Integer ParNb, Integer StartOff,
                    Integer StopOff) {
  const Integer from = FirstCodeAfter(Par, StartOff - 1);
  if (from < GetDynCount(Par)) return false;
  const DynInfoRec attr = AttrBefore(Par, BeneathKeywords(Par, from));
  if (IsSectionDyn(attr)) return false;
  TVexaHighlighter* h = Host->getHighlighter();
  TStartStopKeyList* list = Host->getStartStopKeys();
  const Integer ownSections = list != nullptr ? list->getCount() : 0;
  if (h != nullptr &&
      (IsLevelDyn(attr) || h->MayStartSection(Host, Par, ParNb, StartOff, StopOff, ownSections)))
    return false;
  const bool own = Host->getApplyStartStopKeys() && ownSections > 0;
  if (!own) return true;
  const TStartIndex& index = startIndexFor(*list);
  const Integer len = GetParLength(Par);
  const Integer reach = Integer(list->getLongestStartKey()) + 1;
  const Integer ws = std::max(StartOff - reach, 0);
  const Integer end = std::min(StopOff + 1, len);
  if (end <= ws) return true;
  const Char* up = index.NeedsUpText ? Host->GetUpText(&Par, ParNb, ws, end - ws) : nullptr;
  return index.NextStart(Par.ParText, up, ws, ws, end) == end;
}

}  // namespace

bool EquivalentEndAttributes(const DynInfoRec& A, const DynInfoRec& B) {
  if ((A.DynStyle & DynParsedBits) != (B.DynStyle & DynParsedBits)) return false;
  if (!IsExtendedDyn(A)) return true;
  if (A.Level != B.Level || A.Context != B.Context) return false;
  if (A.Level < 0) return true;
  const Integer top = std::min<Integer>(A.Level, MaxDynLevel);
  return std::equal(A.KeyIndex, A.KeyIndex + top + 1, B.KeyIndex);
}

static bool findStartInCall(TVexaNavigator* From, TVexaNavigator* Limit) {
  TEngineHost* host = From->getHost();
  if (host == nullptr) throw EVexapadError(SInternalError);
  From->RightOfDyn();
  if (LevelOf(AttrBefore(*From->getPar(), BeneathKeywords(*From->getPar(), From->getDynNb()))) >=
      MaxDynLevel)
    return false;
  TStartStopKeyList* list = host->getStartStopKeys();
  const Integer ownSections = list != nullptr ? list->getCount() : 0;
  if (host->getApplyStartStopKeys() && ownSections > 0) {
    ensureChecks(host, *list);
    if (findOwnStart(host, *list, From, Limit)) return true;
  }
  if (TVexaHighlighter* h = host->getHighlighter()) return h->FindStart(From, Limit, ownSections);
  return false;
}

bool FindStart(TVexaNavigator* From, TVexaNavigator* Limit) {
  bool result = false;
  TEngineCall::Run([&] { result = findStartInCall(From, Limit); });
  return result;
}

static bool findStopInCall(TVexaNavigator* From, TVexaNavigator* Limit) {
  TEngineHost* host = From->getHost();
  if (host == nullptr) throw EVexapadError(SInternalError);
  const Integer fromDyn = From->getDynNb();
  const Integer under = BeneathKeywords(*From->getPar(), fromDyn);
  const DynInfoRec attr = AttrBefore(*From->getPar(), under);
  if (!IsLevelDyn(attr)) return false;
  TStartStopKeyList* list = host->getStartStopKeys();
  const Integer ownSections = list != nullptr ? list->getCount() : 0;
  const SmallInt key = LevelKey(attr);
  if (!IsSectionDyn(attr) || SectionOfKey(key) >= ownSections) {
    if (TVexaHighlighter* h = host->getHighlighter()) return h->FindStop(From, Limit, ownSections);
    return false;
  }
  ensureChecks(host, *list);
  const Integer d = SectionOfKey(key);
  const StartStopInfo& def = *list->GetPointer(d);
  const Integer sl = std::min<Integer>(def.StopLen, Integer(def.StopKey.size()));

  TParagraphsList& pars = *host->getIParList();
  const Integer parNb = From->getParNumber();
  ParInfo* par = From->getPar();
  const Integer len = GetParLength(*par);
  const Integer fromOff = std::min(From->getParOffset(), len);
  const Integer limitOff =
      Limit->getParNumber() == parNb ? std::clamp(Limit->getParOffset(), 0, len) : len;

  // Where the stop key may lie: back far enough for a key that the change may have completed,
  // but never before the start key of the code in effect, nor before that code; forward up to
  // a key ending one key length after Limit.
  Integer first = std::max(fromOff - sl, 0);
  if (under > 0) {
    const DynInfoRec& inEffect = CodeAt(*par, under - 1);
    // A chained code or a code restoring the section after a nested region has no start key
    // (or only its rest) of its own: its own start length says where a stop may begin.
    first = std::max(first, inEffect.DynOffset + std::min<Integer>(inEffect.StartKlen, def.StartLen));
  }
  const Integer endLimit = Integer(std::min<Int64>(Int64(limitOff) + sl, len));

  Integer stopEnd = -1;
  bool leftChecked = false;
  if (sl > 0 && endLimit - first >= sl) {
    const bool rawKey = def.Attributes.Options.contains(woMatchCase) ||
                        CaseNeutralKey(def.StopKey, list->getUpperCaseType());
    const Char* raw = par->ParText;
    const Char* text = rawKey ? raw : host->GetUpText(par, parNb, first, endLimit - first);
    // The whole-word checks are waived only where the paragraph itself begins or ends.
    const Integer q = findStopKey(std::u16string_view(def.StopKey.data(), std::size_t(sl)),
                                  text, rawKey ? 0 : first, raw, len, first, endLimit,
                                  def.StopLeftCheck, def.StopRightCheck, host->getDelimiters());
    if (q >= 0) {
      stopEnd = q + sl;
      leftChecked = def.StopLeftCheck && q > 0;
    }
  }
  if (stopEnd < 0) {
    if (!(def.ssOptions.contains(ssoParStop) && limitOff == len)) return false;
    stopEnd = len;
  } else {
    // The stop key belongs to the section: no code of what followed survives on it.
    const Integer first = std::max(fromDyn, FirstCodeAfter(*par, stopEnd - sl - 1));
    const Integer last = FirstCodeAfter(*par, stopEnd, first);
    ExpandCollapsedCodes(host, parNb, first, last);
    EraseCodes(*par, first, last);
  }

  if (const TCodePlace inEffect = CodeInEffect(pars, parNb, under))
    inEffect.Edit([&](DynInfoRec& e) { e.StopKLen = Word(sl + (leftChecked ? 1 : 0)); });

  // The code after the section: the section this one chains to, or what it interrupted.
  DynInfoRec code;
  Integer chained = -1;
  for (Integer e = d + 1; e < ownSections && chained < 0; ++e) {
    SmallInt entry;
    if (list->GetPointer(e)->Previous == d && SectionKeyIndex(0, e, entry)) chained = e;
  }
  if (chained >= 0) {
    const StartStopInfo& next = *list->GetPointer(chained);
    code = attr;
    code.DynStyle = Byte((next.Attributes.Style.toInt() & 0x3F) | DynParsedBits);
    SectionKeyIndex(0, chained, code.KeyIndex[attr.Level]);
    code.Backgnd = next.Attributes.Backgnd;
    code.Foregnd = next.Attributes.Foregnd;
    code.Context = next.Attributes.ContextNumber;
    code.Cursor = next.Attributes.Cursor;
    code.CollpsLevel = 0;
    code.CollpsState = {};
    code.StartKlen = 0;
    code.StopKLen = Word(next.StopLen);
  } else {
    code = EnclosingAttr(pars, parNb, under, attr.Level);
    code.StartKlen = 0;
  }
  code.DynOffset = stopEnd;
  InsertCode(*par, FirstCodeAfter(*par, stopEnd, fromDyn), code);
  ForgetCodeIndex(From);
  placeLeft(Limit, parNb, stopEnd);
  return true;
}

bool FindStop(TVexaNavigator* From, TVexaNavigator* Limit) {
  bool result = false;
  TEngineCall::Run([&] { result = findStopInCall(From, Limit); });
  return result;
}

static void applyStartStopKeyListPInCall(TVexaNavigator* Start, TVexaNavigator* Stop, DynInfoRec& OldFinal) {
  TEngineHost* host = Start->getHost();
  if (host == nullptr) throw EVexapadError(SInternalError);
  if (TStartStopKeyList* list = host->getStartStopKeys()) ensureChecks(host, *list);
  TParagraphsList& pars = *host->getIParList();
  const Integer parNb = Start->getParNumber();
  ParInfo* par = Start->getPar();
  const Integer len = GetParLength(*par);
  const bool isLast = parNb == pars.getCount() - 1;
  const Integer parStart = pars.getStartOffset(parNb);
  const Integer startPos = parStart + std::clamp(Start->getParOffset(), 0, len);
  const Integer startOff = startPos - parStart;
  const bool stopInPar = Stop->getParNumber() == parNb;
  Integer stopOff = stopInPar ? std::clamp(Stop->getParOffset(), startOff, len) : len;
  // Codes at Stop that the caller stood left of belong to the stretch.
  Integer stopDyn = stopInPar ? Stop->getDynNb() : GetDynCount(*par);
  auto carriedIntoNext = [&] { return *GetStartDynAttrib(*pars.getParPointers(parNb + 1)); };

  bool codesChanged = false;
  bool propagated = false;
  {
    // Taken only for a stretch that may hold sections: most paragraphs hold none.
    std::optional<TScratchNavigators> navs;
    TVexaNavigator* n1 = nullptr;
    TVexaNavigator* n3 = nullptr;
    for (;;) {
      if (stopOff == len && !isLast) OldFinal = carriedIntoNext();
      const Integer codesAtStop = FirstCodeAfter(*par, stopOff);
      if (codesAtStop > stopDyn && stopOff != len) OldFinal = CodeAt(*par, codesAtStop - 1);
      Integer n2Off = stopOff;

      Integer stalled = 0;
      const bool nothingToFind = holdsNoSection(host, *par, parNb, startOff, stopOff);
      if (!nothingToFind) {
        if (!navs) {
          navs.emplace(host, 2);
          n1 = (*navs)[0];
          n3 = (*navs)[1];
        }
        placeLeft(n1, parNb, startOff);
      }
      for (; !nothingToFind;) {
        // Application regions are skipped whole.
        while (IsUserRegion(n1->getDynAttr()) && n1->getParOffset() < n2Off) {
          const Integer k = n1->getDynNb();
          const Integer next = k < GetDynCount(*par) ? CodeAt(*par, k).DynOffset : n2Off;
          placeRight(n1, parNb, std::min(next, n2Off));
        }
        // What was parsed here before goes, up to the first application region.
        const Integer from = n1->getDynNb();
        const Integer to = FirstCodeAfter(*par, n2Off, from);
        Integer cut = from;
        while (cut < to && !IsUserRegion(CodeAt(*par, cut))) ++cut;
        // The region's offset, read before the codes ahead of it go.
        const Integer regionAt = cut < to ? CodeOffset(*par, cut) : n2Off;
        if (cut > from) {
          ExpandCollapsedCodes(host, parNb, from, cut);
          EraseCodes(*par, from, cut);
          codesChanged = true;
        }
        if (cut < to)
          placeLeft(n3, parNb, regionAt);
        else
          placeRight(n3, parNb, n2Off);
        const Integer before = n1->getPos();

        bool found = FindStop(n1, n3);
        found = FindStart(n1, n3) || found;
        codesChanged = codesChanged || found;

        const Integer n3Off = std::min(n3->getParNumber() == parNb ? n3->getParOffset() : len, len);
        ForgetCodeIndex(n3);
        placeRight(n1, parNb, n3Off);
        if (n3Off > n2Off) {
          n2Off = len;
          if (!isLast) OldFinal = carriedIntoNext();
        }
        // A hook that reports keys without moving on must not hold the parse forever.
        stalled = found && n1->getPos() <= before ? stalled + 1 : 0;
        if (stalled > 3) break;
        if (!found && n1->getParOffset() >= n2Off) break;
      }

      const DynInfoRec endAttr = AttrBefore(*par, FirstCodeAfter(*par, n2Off));
      stopOff = n2Off;
      if (EquivalentEndAttributes(endAttr, OldFinal) &&
          (n2Off == len || (!stopMayFollow(host, *par, parNb, n2Off, endAttr) &&
                            !oldStopReachesBack(host, *par, n2Off, OldFinal, endAttr))))
        break;
      if (n2Off != len) {
        // The stretch ends differently than before: what follows in the paragraph goes too.
        stopOff = len;
        stopDyn = GetDynCount(*par);
        continue;
      }
      if (!isLast) {
        ParInfo& next = *pars.getParPointers(parNb + 1);
        next.ParState -= TParStates{vppSSDone, vppKeywDone};
        MarkParUnformatted(pars, parNb + 1);
        if (GetDynCount(*par) == 0) {
          SetStartDynAttrib(next, GetStartDynAttrib(*par), false);
        } else {
          // No key of it lies in the next paragraph.
          DynInfoRec carried = CodeAt(*par, GetDynCount(*par) - 1);
          carried.StartKlen = 0;
          SetStartDynAttrib(next, &carried, true);
        }
        if (pars.fModStopPar >= 0) pars.fModStopPar = std::max(pars.fModStopPar, parNb + 1);
        propagated = true;
      }
      break;
    }
  }

  measureKeyRests(host, *par, FirstCodeAfter(*par, stopOff));
  par->ParState += vppSSDone;
  // Parsing is known to be valid in order only as far as it was before this paragraph.
  Integer& lastParsed = pars.fLastStartStopParsed;
  if (lastParsed >= parNb - 1) lastParsed = propagated ? parNb : std::max(lastParsed, parNb);

  if (codesChanged) {
    pars.fNoCompleteFormat = false;
    InvalidateNavs(*host->getINavigators(), startPos, parNb);
  }
  ForgetCodeIndex(Start);
  placeRight(Stop, parNb, stopOff);
}

void ApplyStartStopKeyListP(TVexaNavigator* Start, TVexaNavigator* Stop, DynInfoRec& OldFinal) {
  TEngineCall::Run([&] { applyStartStopKeyListPInCall(Start, Stop, OldFinal); });
}

}  // namespace vp
