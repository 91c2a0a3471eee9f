// Lookups the navigator shares between its source files: lines and codes of one paragraph by
// offset. Internal to the navigator.
#pragma once

#include <algorithm>
#include <cassert>

#include "core/ParagraphAccess.h"
#include "core/ParagraphsList.h"

namespace vp::navigator_detail {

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
  const TDynInfoArray& codes = DynCodesOf(Par);
  if (codes.empty()) return 0;
  return codes.LowerBound(Offset, std::min<Integer>(From, codes.Length()));
}

}  // namespace vp::navigator_detail
