// The field-by-field comparison of highlighting after edits with highlighting from scratch,
// and the codes written out readably (shared with the tests).
#pragma once

#include <string>

#include "core/HighlightCodes.h"
#include "core/KeywordApply.h"
#include "tests/core/support/CodeText.h"
#include "support/Check.h"

namespace vpfuzz {
using namespace vp;

using vptest::CodeKind;
using vptest::Codes;

// The first field in which A and B differ with both values, or empty. StopKLen is left out:
// it marks whichever code was in effect when a stop key was last found, so it depends on the
// edits made; it only hints the pipeline to widen a re-parse.
inline std::string CodeDifference(const DynInfoRec& A, const DynInfoRec& B, bool WithOffset) {
  auto differ = [](const char* Field, long X, long Y) {
    return std::string(Field) + " " + std::to_string(X) + ", from scratch " + std::to_string(Y);
  };
  if (WithOffset && A.DynOffset != B.DynOffset) return differ("DynOffset", A.DynOffset, B.DynOffset);
  if (A.DynStyle != B.DynStyle) return differ("DynStyle", A.DynStyle, B.DynStyle);
  if (!IsExtendedDyn(A) && !IsExtendedDyn(B)) return {};
  if (A.Level != B.Level) return differ("Level", A.Level, B.Level);
  if (A.CollpsLevel != B.CollpsLevel) return differ("CollpsLevel", A.CollpsLevel, B.CollpsLevel);
  if (!(A.CollpsState == B.CollpsState))
    return differ("CollpsState", A.CollpsState.toInt(), B.CollpsState.toInt());
  if (A.Backgnd != B.Backgnd) return differ("Backgnd", A.Backgnd, B.Backgnd);
  if (A.Foregnd != B.Foregnd) return differ("Foregnd", A.Foregnd, B.Foregnd);
  if (A.Context != B.Context) return differ("Context", A.Context, B.Context);
  if (A.Cursor != B.Cursor) return differ("Cursor", A.Cursor, B.Cursor);
  for (int l = 0; l <= std::min<int>(A.Level, MaxDynLevel); ++l)
    if (A.KeyIndex[l] != B.KeyIndex[l])
      return differ(("KeyIndex[" + std::to_string(l) + "]").c_str(), A.KeyIndex[l], B.KeyIndex[l]);
  if (A.StartKlen != B.StartKlen) return differ("StartKlen", A.StartKlen, B.StartKlen);
  return {};
}

}  // namespace vpfuzz
