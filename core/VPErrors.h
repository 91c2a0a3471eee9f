// Errors raised by the support unit. Messages are fixed English texts; callers catch by class.
#pragma once

#include <string>

#include "toolkit/rtl/Exceptions.h"

namespace vp {

inline constexpr const char* STextTooLong = "Text too long";
inline constexpr const char* SInternalError = "Internal Vexapad error";

class EVexapadError : public tk::Exception {
  using tk::Exception::Exception;
};

// A whole-text position or length would no longer fit in 32 bits.
class ETextTooLong : public EVexapadError {
 public:
  ETextTooLong() : EVexapadError(STextTooLong) {}
};

// Raised by the store integrity checks; the message names the failed check, ParNb the
// paragraph where it failed (-1 for a check over the whole text).
class EIntegrityError : public EVexapadError {
 public:
  EIntegrityError(std::string Message, tk::Integer ParNb)
      : EVexapadError(std::move(Message)), ParNb(ParNb) {}
  tk::Integer ParNb;
};

}  // namespace vp
