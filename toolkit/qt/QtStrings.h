// Our strings and Qt's hold the same UTF-16 code units: a conversion is one copy.
#pragma once

#include <QString>

#include "toolkit/rtl/Types.h"

namespace tk::qt {

inline QString ToQString(const UnicodeString& S) {
  return QString::fromUtf16(S.data(), qsizetype(S.size()));
}

inline UnicodeString FromQString(const QString& S) {
  return UnicodeString(reinterpret_cast<const char16_t*>(S.utf16()), std::size_t(S.size()));
}

}  // namespace tk::qt
