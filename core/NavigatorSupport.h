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
// even keys settle in a few probes. A bracket of ScanSpan keys is finished by a forward scan.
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

// Paragraphs per span of the lookup cache (1 KB of records): a span lies inside one chunk.
inline constexpr Integer LookupSpan = 32;
inline constexpr Integer SpansPerChunk = TParagraphsList::ParsPerChunk / LookupSpan;
static_assert(TParagraphsList::ParsPerChunk % LookupSpan == 0);
inline constexpr Integer ParsPerCacheLine = std::max<Integer>(1, 64 / Integer(sizeof(ParInfo)));

// Largest index i in From..To - 1 with Keys[i] <= Target, or From when there is none; the keys
// are only a guess, so they need not be sorted. Without branches: the array is small and in
// the cache, where a mispredicted branch costs more than a comparison.
inline Integer LastKeyAtMost(const Integer* Keys, Integer From, Integer To, Int64 Target) {
  const Integer* base = Keys + From;
  for (Integer n = To - From; n > 1;) {
    const Integer half = n / 2;
    base = base[half] <= Target ? base + half : base;
    n -= half;
  }
  return Integer(base - Keys);
}

// The last paragraph of List whose Key (non-decreasing along the list, the first one at most
// Target) is at most Target. A few paragraphs after Hint are tried first (a navigator moving
// forward). Otherwise Cache names a chunk and a span in it, and one paragraph of the span is
// guessed between the span's cached keys; the guess is taken when its own key and its
// neighbour's bound Target, else the whole span is read when its first paragraph and the next
// span's bound Target. The paragraphs have the last word: a stale cache costs another try after
// the chunk keys, or that chunk's span keys, are read again, and never a wrong answer.
template <class KeyFn>
Integer FindLastParAtMost(const TParagraphsList& List, Int64 Target, Integer Hint,
                          TParagraphsList::TLookupKeys& Cache, KeyFn Key) {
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
  const Integer spans = (count - 1) / LookupSpan + 1;
  auto keyAt = [&List, &Key](Integer i) { return Key(*List.getParPointers(i)); };
  auto readChunkKeys = [&] {
    for (Integer c = 0; c < chunks; ++c) Cache.Chunks[std::size_t(c)] = Integer(keyAt(c * per));
  };
  if (Integer(Cache.Chunks.size()) != chunks) {
    Cache.Chunks.resize(std::size_t(chunks));
    Cache.Spans.resize(std::size_t(chunks) * SpansPerChunk);
    readChunkKeys();
  }
  for (int attempt = 0; attempt < 3; ++attempt) {
    const Integer c = LastKeyAtMost(Cache.Chunks.data(), 0, chunks, Target);
    const Integer fromSpan = c * SpansPerChunk;
    const Integer toSpan = std::min(spans, fromSpan + SpansPerChunk);
    const Integer s = LastKeyAtMost(Cache.Spans.data(), fromSpan, toSpan, Target);
    const Integer first = s * LookupSpan;
    const Integer end = std::min(count, first + LookupSpan);
    const ParInfo* base = List.getParPointers(first);
    // Fetched at once: when the guess misses, the whole span is read next.
    for (Integer j = 0; j < end - first; j += ParsPerCacheLine) __builtin_prefetch(base + j);
    auto keyOf = [&](Integer i) { return i < end ? Key(base[i - first]) : keyAt(i); };

    const Int64 kLo = Cache.Spans[std::size_t(s)];
    const Int64 kHi = s + 1 < spans ? Cache.Spans[std::size_t(s + 1)] : kLo;
    Integer m = first;
    if (kHi > kLo && Target > kLo)
      m += Integer(std::min<Int64>(end - 1 - first, (Target - kLo) * LookupSpan / (kHi - kLo)));
    if (keyOf(m) <= Target && (m + 1 == count || keyOf(m + 1) > Target)) return m;

    if (Key(base[0]) <= Target && (end == count || keyAt(end) > Target)) {
      // Counted rather than searched: the records are read side by side, not one after another.
      Integer i = first;
      for (Integer j = 1; j < end - first; ++j) i += Key(base[j]) <= Target ? 1 : 0;
      return i;
    }
    const Integer next = (c + 1) * per;
    if (keyAt(c * per) > Target || (next < count && keyAt(next) <= Target)) {
      readChunkKeys();
    } else {
      for (Integer k = fromSpan; k < toSpan; ++k)
        Cache.Spans[std::size_t(k)] = Integer(keyAt(k * LookupSpan));
    }
  }
  // Still no span bounds Target: the keys are out of order, and any answer in range will do.
  return LastAtMost(count, Target, keyAt);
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
