// The attribute codes of a paragraph written out readably, and the field-by-field comparison
// of highlighting after edits with highlighting from scratch.
#pragma once

#include <string>

#include "core/HighlightCodes.h"
#include "core/KeywordApply.h"
#include "support/Check.h"

namespace vpfuzz {
using namespace vp;

// "." back to plain text, "K<k>" a keyword region, "S<d>" a section of definition d, "U" an
// application's region, "A" any other attribute; levels above 0 follow as "^<level>".
inline std::string CodeKind(const DynInfoRec& D) {
  if (!IsExtendedDyn(D)) return ".";
  if (IsUserRegion(D)) return "U";
  if (!IsLevelDyn(D)) return "A";
  const SmallInt key = LevelKey(D);
  std::string s(1, key >= 0 ? 'K' : 'S');
  s.append(std::to_string(key >= 0 ? Integer(key) : SectionOfKey(key)));
  if (D.Level > 0) s.append(1, '^').append(std::to_string(D.Level));
  return s;
}

// "offset:kind" items, after the carried-in attribute in brackets when there is one.
inline std::string Codes(const ParInfo& Par) {
  std::string s;
  const DynInfoRec& carried = *GetStartDynAttrib(Par);
  if (IsExtendedDyn(carried)) s.append(1, '[').append(CodeKind(carried)).append(1, ']');
  for (Integer i = 0; i < GetDynCount(Par); ++i) {
    const DynInfoRec& d = CodeAt(Par, i);
    if (!s.empty()) s.append(1, ' ');
    s.append(std::to_string(d.DynOffset)).append(1, ':').append(CodeKind(d));
  }
  return s;
}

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
