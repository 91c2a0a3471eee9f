// Lookups the navigator shares between its source files: paragraphs by a monotone key, lines
// and codes of one paragraph by offset. Internal to the navigator.
#pragma once

#include <algorithm>

#include "core/ParagraphAccess.h"
#include "core/ParagraphsList.h"

namespace vp::navigator_detail {

// Largest paragraph index i with Key(i) <= Target, for a key that never decreases along the
// list and Key(0) <= Target. Interpolation search guarded by bisection: a step that fails to
// halve the bracket is followed by a halving one, so skewed keys cost at most about twice a
// binary search while even keys settle in a few probes. Hint, when a valid index, is tried
// first together with its successor (the sequential case). All arithmetic is 64-bit.
template <class KeyFn>
Integer LastParAtMost(Integer Count, Int64 Target, Integer Hint, KeyFn Key) {
  Integer lo = 0;
  Integer hi = Count - 1;
  Int64 kLo = 0;
  bool haveLo = false;
  if (Hint >= 0 && Hint < Count) {
    const Int64 k = Key(Hint);
    if (k <= Target) {
      if (Hint + 1 >= Count || Key(Hint + 1) > Target) return Hint;
      lo = Hint + 1;
      kLo = Key(lo);
      haveLo = true;
    } else {
      hi = Hint - 1;
      if (hi <= 0) return 0;
    }
  }
  if (!haveLo) kLo = Key(lo);
  Int64 kHi = Key(hi);
  if (kHi <= Target) return hi;
  // Now Key(lo) <= Target < Key(hi): the answer lies in lo..hi - 1.
  bool bisect = false;
  while (hi - lo > 1) {
    const Integer span = hi - lo;
    Integer m;
    if (bisect || kHi <= kLo) {
      m = lo + span / 2;
    } else {
      m = lo + Integer((Target - kLo) * span / (kHi - kLo));
      m = std::clamp(m, lo + 1, hi - 1);
    }
    const Int64 k = Key(m);
    if (k <= Target) {
      lo = m;
      kLo = k;
    } else {
      hi = m;
      kHi = k;
    }
    bisect = !bisect && 2 * (hi - lo) > span;
  }
  return lo;
}

// Line Index of Par; a compact paragraph's single line is made up from its fields.
inline LineInfo LineOf(const ParInfo& Par, Integer Index) {
  if (!HasExtra(Par)) return CompactFirstLine(Par);
  return Index == 0 ? Par.ParExtra->FirstLine : Par.ParExtra->Lines[std::size_t(Index - 1)];
}

// The first line from From on that is the last one or stops after Offset: an offset at a wrap
// point belongs to the later line.
inline Integer LineOfOffset(const ParInfo& Par, Integer Offset, Integer From = 0) {
  if (!HasExtra(Par)) return 0;
  const ParExtraInfo& e = *Par.ParExtra;
  const Integer last = Integer(e.Lines.size());
  if (From <= 0) {
    if (e.FirstLine.Stop > Offset || last == 0) return 0;
    From = 1;
  }
  if (From >= last) return last;
  // Lines[j] is line j + 1.
  auto first = e.Lines.begin() + (From - 1);
  auto end = e.Lines.end() - 1;  // the last line ends the search whatever its Stop
  auto it = std::upper_bound(first, end, Offset,
                             [](Integer off, const LineInfo& l) { return off < l.Stop; });
  return Integer(it - e.Lines.begin()) + 1;
}

// Number of lines after the first that start before Offset: an offset at a wrap point stays
// on the earlier line, at its end.
inline Integer LinesStartingBefore(const ParInfo& Par, Integer Offset) {
  if (!HasExtra(Par)) return 0;
  const auto& lines = Par.ParExtra->Lines;
  auto it = std::lower_bound(lines.begin(), lines.end(), Offset,
                             [](const LineInfo& l, Integer off) { return l.Start < off; });
  return Integer(it - lines.begin());
}

// Number of codes of Par from From on whose offset lies before Offset, plus From.
inline Integer CodesBefore(const ParInfo& Par, Integer Offset, Integer From = 0) {
  if (!HasExtra(Par)) return 0;
  const TDynInfoArray& codes = Par.ParExtra->DynCodes;
  const DynInfoRec* b = codes.begin();
  const DynInfoRec* e = codes.end();
  if (b == nullptr) return 0;
  const DynInfoRec* it = std::lower_bound(
      b + std::min<Integer>(From, codes.Length()), e, Offset,
      [](const DynInfoRec& d, Integer off) { return d.DynOffset < off; });
  return Integer(it - b);
}

}  // namespace vp::navigator_detail
