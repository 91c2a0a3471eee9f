// Lookups the navigator shares between its source files: paragraphs by a monotone key, lines
// and codes of one paragraph by offset. Internal to the navigator.
#pragma once

#include <algorithm>
#include <cassert>

#include "core/ParagraphAccess.h"
#include "core/ParagraphsList.h"

namespace vp::navigator_detail {

// Largest index i below Count with Key(i) <= Target, for a key that never decreases and
// Key(0) <= Target. Interpolation guarded by bisection: a step that fails to halve the bracket
// is followed by a halving one, so skewed keys cost at most about twice a binary search while
// even keys settle in a few probes. A bracket of ScanSpan keys is finished by a forward scan,
// which the memory prefetches when the keys lie close together (keys far apart want none).
// All arithmetic is 64-bit.
template <class KeyFn>
Integer LastAtMost(Integer Count, Int64 Target, KeyFn Key, Integer ScanSpan = 16) {
  Integer lo = 0;
  Integer hi = Count - 1;
  Int64 kLo = Key(lo);
  Int64 kHi = Key(hi);
  if (kHi <= Target) return hi;
  // Key(lo) <= Target < Key(hi): the answer lies in lo..hi - 1.
  bool bisect = false;
  while (hi - lo > ScanSpan) {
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
  while (lo + 1 < hi && Key(lo + 1) <= Target) ++lo;
  return lo;
}

// Inside one chunk, whose records lie side by side: the last of the N records at Base whose
// Key is at most Target (the first one's is). Each dependent probe into a cold chunk costs a
// memory round trip, so there are few: two interpolation probes, each checked against its
// neighbour, settle even keys at once; otherwise the block of 32 records is found among the
// blocks' first records, and the records of that block, one run of cache lines, are
// compared without waiting for each other.
template <class KeyFn>
Integer LastInChunk(const ParInfo* Base, Integer N, Int64 Target, KeyFn Key) {
  constexpr Integer Block = 32;
  Int64 kHi = Key(Base[N - 1]);
  if (kHi <= Target) return N - 1;
  Integer lo = 0;
  Integer hi = N - 1;  // Key(lo) <= Target < Key(hi)
  Int64 kLo = Key(Base[0]);
  for (int probe = 0; probe < 2 && hi - lo > Block && kHi > kLo; ++probe) {
    const Integer m =
        std::clamp(lo + Integer((Target - kLo) * (hi - lo) / (kHi - kLo)), lo + 1, hi - 1);
    const Int64 k = Key(Base[m]);
    if (k <= Target) {
      const Int64 next = Key(Base[m + 1]);
      if (next > Target) return m;
      lo = m + 1;
      kLo = next;
    } else {
      const Int64 previous = Key(Base[m - 1]);
      if (previous <= Target) return m - 1;
      hi = m - 1;
      kHi = previous;
    }
  }
  const Integer blocks = (hi - lo + Block - 1) / Block;
  const Integer block =
      LastAtMost(blocks, Target, [Base, lo, &Key](Integer j) { return Key(Base[lo + j * Block]); });
  const Integer from = lo + block * Block;
  const Integer to = std::min(hi, from + Block);
  Integer i = from;
  for (Integer j = from + 1; j < to; ++j) i += Key(Base[j]) <= Target ? 1 : 0;
  return i;
}

// The last paragraph of List whose Key (non-decreasing along the list, the first one at most
// Target) is at most Target. A few paragraphs after Hint are tried first (a navigator moving
// forward); then the chunk is found among the chunks' first records, which are few and stay
// in the cache; then the paragraph inside the chunk.
template <class KeyFn>
Integer FindLastParAtMost(const TParagraphsList& List, Int64 Target, Integer Hint, KeyFn Key) {
  constexpr Integer per = TParagraphsList::ParsPerChunk;
  constexpr Integer Ahead = 4;  // 128 bytes: the pair of cache lines fetched together
  assert(List.getElementsPerBuffer() == per && List.getElementSpace() == Integer(sizeof(ParInfo)));
  const Integer count = List.getCount();
  if (Hint >= 0 && Hint < count && Key(*List.getParPointers(Hint)) <= Target) {
    const ParInfo* p = List.getParPointers(Hint);
    const Integer stop = std::min({count, Hint + Ahead, (Hint / per + 1) * per});
    Integer i = Hint;
    while (i + 1 < stop && Key(p[i + 1 - Hint]) <= Target) ++i;
    if (i + 1 < stop || i + 1 >= count) return i;
  }
  const Integer chunks = (count - 1) / per + 1;
  const Integer chunk = LastAtMost(
      chunks, Target, [&List, &Key](Integer c) { return Key(*List.getParPointers(c * per)); }, 1);
  const Integer first = chunk * per;
  return first + LastInChunk(List.getParPointers(first), std::min(per, count - first), Target, Key);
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
