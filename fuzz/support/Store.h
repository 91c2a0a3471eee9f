// The store as the fuzz targets see it: paragraph texts in and out, the whole text as one
// string, and the invariant checker turned into a fuzz failure.
#pragma once

#include <string>
#include <vector>

#include "core/VPSupport.h"
#include "support/Check.h"

namespace vpfuzz {
using namespace vp;

inline UnicodeString ParString(const ParInfo& Par) {
  const Integer len = GetParLength(Par);
  return len > 0 ? UnicodeString(Par.ParText, std::size_t(len)) : UnicodeString();
}

inline std::vector<UnicodeString> Paragraphs(const TParagraphsList& List) {
  std::vector<UnicodeString> out;
  for (Integer i = 0; i < List.getCount(); ++i) out.push_back(ParString(*List.getParPointers(i)));
  return out;
}

// Every break as CR LF, as whole-text positions count it.
inline UnicodeString WholeText(const TParagraphsList& List) {
  UnicodeString out;
  for (Integer i = 0; i < List.getCount(); ++i) {
    if (i > 0) out += u"\r\n";
    out += ParString(*List.getParPointers(i));
  }
  return out;
}

inline std::string WideBytes(const UnicodeString& Text) {
  std::string out;
  out.reserve(Text.size() * 2);
  for (Char c : Text) {
    out.push_back(char(c & 0xFF));
    out.push_back(char(c >> 8));
  }
  return out;
}

// The invariant checker; Where says which step broke the store.
inline void CheckStore(const TParagraphsList& List, const std::string& Where) {
  try {
    CheckStoreIntegrity(List);
  } catch (const EIntegrityError& e) {
    Fail(Where + ": integrity check: " + e.Message() + " (paragraph " + std::to_string(e.ParNb) + ")");
  }
}

// Where two paragraph lists first differ, or empty.
inline std::string FirstDifference(const std::vector<UnicodeString>& Got,
                                   const std::vector<UnicodeString>& Want) {
  if (Got == Want) return {};
  for (std::size_t i = 0; i < std::min(Got.size(), Want.size()); ++i)
    if (Got[i] != Want[i])
      return "paragraph " + std::to_string(i) + " is \"" + Show(Got[i]) + "\", expected \"" +
             Show(Want[i]) + "\"";
  return std::to_string(Got.size()) + " paragraphs, expected " + std::to_string(Want.size());
}

}  // namespace vpfuzz
