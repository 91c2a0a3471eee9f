#include "highlighters/NbHilit.h"

#include <algorithm>
#include <vector>

#include "core/EngineHost.h"
#include "core/HighlightCodes.h"
#include "core/KeywordApply.h"
#include "core/Navigator.h"
#include "core/ParagraphAccess.h"
#include "core/ParagraphsList.h"
#include "core/TextUtils.h"
#include "core/VPErrors.h"
#include "highlighters/CharScan.h"

namespace vp {

TNumberHighlighter::TNumberHighlighter(TComponent* AOwner) : TCustomExtHighlighter(AOwner) {
  fContext = 3000;
  fForegnd = 0x0000FF;
}

void TNumberHighlighter::setAltFont(bool Value) {
  if (Value == fAltFont) return;
  fAltFont = Value;
  DesignChanged();
}
void TNumberHighlighter::setBackground(TColor Value) {
  if (Value == fBackgnd) return;
  fBackgnd = Value;
  DesignChanged();
}
void TNumberHighlighter::setForeground(TColor Value) {
  if (Value == fForegnd) return;
  fForegnd = Value;
  DesignChanged();
}
void TNumberHighlighter::setStyle(TFontStyles Value) {
  if (Value == fStyle) return;
  fStyle = Value;
  DesignChanged();
}
void TNumberHighlighter::setContextNum(SmallInt Value) {
  if (Value == fContext) return;
  fContext = Value;
  DesignChanged();
}
void TNumberHighlighter::setCTypeHex(bool Value) {
  if (Value == fCTypeHex) return;
  fCTypeHex = Value;
  DesignChanged();
}
void TNumberHighlighter::setScope(Integer Value) {
  if (Value == fScope) return;
  fScope = Value;
  DesignChanged();
}
void TNumberHighlighter::setPriority(Integer Value) {
  if (Value == fPriority) return;
  fPriority = Value;
  DesignChanged();
}

bool TNumberHighlighter::OkContext(const DynInfoRec& Dyn) {
  SmallInt scope = 0;
  if ((Dyn.DynStyle & DynStartBit) != 0)
    scope = (Dyn.DynStyle & DynContentBit) != 0 ? SmallInt(Dyn.Context) : SmallInt(-32768);
  bool ok = scope == SmallInt(fScope) || fPriority > 0;
  if (fOnQueryHilit) fOnQueryHilit(this, scope, ok);
  return ok;
}

namespace {

bool isHex(Char C) {
  return (C >= u'0' && C <= u'9') || (C >= u'A' && C <= u'F') || (C >= u'a' && C <= u'f');
}
bool isDigit(Char C) { return C >= u'0' && C <= u'9'; }

}  // namespace

void TNumberHighlighter::ApplyKeywordsList(TVexaNavigator* Start, TVexaNavigator* Stop,
                                           Integer KeywordBase) {
  TEngineHost* host = Start->getHost();
  if (host == nullptr) throw EVexapadError(SInternalError);
  SmallInt entry;
  if (!KeywordKeyIndex(KeywordBase, 0, entry)) return;
  TEngineCall::Run([&] {
    TParagraphsList& pars = *host->getIParList();
    const Integer parNb = Start->getParNumber();
    ParInfo* par = Start->getPar();
    const Integer len = GetParLength(*par);
    if (len == 0) return;
    const Char* t = par->ParText;
    const Integer startOff = std::clamp(Start->getParOffset(), 0, len);
    const Integer stopOff =
        Stop->getParNumber() == parNb ? std::clamp(Stop->getParOffset(), startOff, len) : len;
    auto del = [&](Integer i) { return i >= len || delimiterAt(t, i); };
    // Only words that begin so can be numbers.
    auto mayBeNumber = [](Char C) { return (C >= u'0' && C <= u'9') || C == u'$'; };
    // The first character at or after From, before To, a number may begin with.
    auto nextCandidate = [&](Integer From, Integer To) {
      return Integer(charscan::FindDigitOrDollar(t + From, t + To) - t);
    };

    Integer i = startOff > 0 ? startOff - 1 : 0;
    while (i > 0 && !del(i - 1)) --i;
    const Integer end = stopOff < len ? stopOff + 1 : stopOff;
    // Most stretches hold no digit at all.
    if (nextCandidate(i, end) == end) return;

    // The codes walked alongside the text: cur is in effect, code k is the next one.
    const Integer n = GetDynCount(*par);
    Integer k = FirstCodeAfter(*par, i);
    DynInfoRec cur = AttrBefore(*par, k);
    auto nextOff = [&] { return k < n ? CodeAt(*par, k).DynOffset : MaxInt; };
    Integer next = nextOff();
    bool ok = OkContext(cur);
    auto pass = [&] {
      cur = CodeAt(*par, k);
      ++k;
      next = nextOff();
      ok = OkContext(cur);
    };
    static std::vector<std::pair<Integer, Integer>> numbers;
    numbers.clear();
    while (i < end) {
      while (i < end && delimiterAt(t, i)) ++i;
      while (next <= i && i <= end && k < n) pass();
      if (!ok) {
        while (i < end && !ok) {
          if (next == MaxInt) {
            i = end;
            break;
          }
          i = next;
          pass();
        }
        while (i < end && !del(i)) ++i;
        while (i < end && del(i)) ++i;
        if (!ok || next <= i) continue;
      }
      if (i >= end) break;
      // Over the words up to the next code that cannot be numbers.
      {
        const Integer limit = std::min(end, next);
        Integer c = nextCandidate(i, limit);
        while (c < limit && c > 0 && !delimiterAt(t, c - 1)) c = nextCandidate(c + 1, limit);
        if (c >= limit) {
          if (limit == end) break;
          // On at the first word from the code on, where the word loop would stand.
          i = limit;
          if (!delimiterAt(t, i - 1))
            while (i < len && !delimiterAt(t, i)) ++i;
          continue;
        }
        i = c;
      }
      const Integer s = i;
      Integer e = s + 1;
      while (e < len && !delimiterAt(t, e)) ++e;
      i = e;
      if (!mayBeNumber(t[s])) continue;
      if (e > next) continue;  // the word crosses a code
      // A word that begins where a closed region ends is no number: the scan jumping over
      // that region skips it, and a scan that starts nearer must agree.
      if (k > 0 && CodeAt(*par, k - 1).DynOffset == s) {
        Integer j = k - 1;
        while (j > 0 && CodeAt(*par, j - 1).DynOffset == s) --j;
        if (!OkContext(AttrBefore(*par, j))) continue;
      }
      bool number;
      if (t[s] == u'$') {
        number = std::all_of(t + s + 1, t + e, isHex);
      } else if (fCTypeHex && t[s] == u'0' && s + 1 < e && t[s + 1] == u'x') {
        number = std::all_of(t + s + 2, t + e, isHex);
      } else {
        number = isDigit(t[s]) && std::all_of(t + s + 1, t + e, isDigit);
      }
      if (number) numbers.emplace_back(s, e);
    }
    if (numbers.empty()) return;

    // Numbers never overlap and no code lies inside one, so the codes are rebuilt in one pass:
    // each number's code replaces those at its start, and what was in effect comes back at
    // its end.
    const bool lastPar = parNb == pars.getCount() - 1;
    static std::vector<DynInfoRec> out;
    out.clear();
    out.reserve(std::size_t(n) + 2 * numbers.size());
    Integer at = 0;
    Integer firstWritten = MaxInt;
    auto before = [&]() -> const DynInfoRec& {
      return out.empty() ? *GetStartDynAttrib(*par) : out.back();
    };
    for (const auto& [s, e] : numbers) {
      while (at < n && CodeAt(*par, at).DynOffset < s) out.push_back(CodeAt(*par, at++));
      Integer atStart = at;
      while (at < n && CodeAt(*par, at).DynOffset == s) ++at;
      const DynInfoRec attr = at > atStart ? CodeAt(*par, at - 1) : before();
      const Integer level = LevelOf(attr);
      if (level >= MaxDynLevel) {
        while (atStart < at) out.push_back(CodeAt(*par, atStart++));
        continue;
      }
      DynInfoRec c = attr;
      c.DynOffset = s;
      c.DynStyle = Byte((fStyle.toInt() & 0x0F) | (fAltFont ? 0x20 : 0) | DynParsedBits);
      c.Level = ShortInt(level + 1);
      c.KeyIndex[level + 1] = entry;
      c.CollpsLevel = ShortInt(DynToCollapseLevel(attr));
      c.CollpsState = {};
      c.Cursor = 0;
      c.Backgnd = fBackgnd;
      c.Foregnd = fForegnd;
      c.Context = fContext;
      c.StartKlen = Word(std::min(e - s, 0xFFFF));
      c.StopKLen = c.StartKlen;
      out.push_back(c);
      // Codes at the end stay: they give the attribute from there on.
      DynInfoRec o = attr;
      o.StartKlen = Word(std::max<Integer>(0, Integer(o.StartKlen) - (e - s)));
      const bool codesAtEnd = at < n && CodeAt(*par, at).DynOffset == e;
      if (!codesAtEnd && !(lastPar && e >= len)) {
        o.DynOffset = e;
        out.push_back(o);
      }
      firstWritten = std::min(firstWritten, s);
    }
    if (firstWritten == MaxInt) return;
    while (at < n) out.push_back(CodeAt(*par, at++));
    SetCodes(*par, out.data(), Integer(out.size()));
    par->ParState -= vppFormatted;
    const Integer parStart = host->getIParList()->getStartOffset(parNb);
    InvalidateNavs(*host->getINavigators(), parStart, parNb);
    ForgetCodeIndex(Start);
    ForgetCodeIndex(Stop);
  });
}

}  // namespace vp
