#include "toolkit/rtl/Encoding.h"
#include "toolkit/rtl/Types.h"

namespace tk {

// One UTF-8 codec serves the whole toolkit: the encoding's (no mark is written or expected).
UnicodeString Utf8ToString(const std::string& s) {
  return TEncoding::Default()->GetString(reinterpret_cast<const Byte*>(s.data()), s.size());
}

std::string StringToUtf8(const UnicodeString& s) {
  const TBytes bytes = TEncoding::Default()->GetBytes(s);
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace tk
