// The attribute codes of a paragraph written out readably, for tests and fuzz targets alike.
// Free of the test framework.
#pragma once

#include <string>

#include "core/HighlightCodes.h"
#include "core/KeywordApply.h"

namespace vptest {
using namespace vp;

// One code as text: "." for a code back to plain text, "K<k>" for a keyword region, "S<d>" for
// a section of definition d, "U" for an application's region, "A" for any other attribute;
// levels above 0 follow as "^<level>".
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

// The codes of a paragraph as "offset:kind" items, after the carried-in attribute in brackets
// when the paragraph carries one in.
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

}  // namespace vptest
