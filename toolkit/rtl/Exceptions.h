// The toolkit's exceptions. Each carries a fixed English message; callers catch by class.
#pragma once

#include <exception>
#include <string>

#include "toolkit/rtl/Types.h"

namespace tk {

// Base of the toolkit's errors. It owns its text, so a message built where the error is thrown
// outlives the scope that built it.
class Exception : public std::exception {
 public:
  explicit Exception(std::string message) : message_(std::move(message)) {}
  // The pointer is valid only as long as this exception object lives; copy the text to keep it
  // longer.
  const char* what() const noexcept override { return message_.c_str(); }
  const std::string& Message() const noexcept { return message_; }

 private:
  std::string message_;
};

inline constexpr const char* SListIndexError = "List index out of bounds";

class EListError : public Exception {
 public:
  EListError() : Exception(SListIndexError) {}
  explicit EListError(std::string message) : Exception(std::move(message)) {}
};

// Inherited constructors keep the access they have in the base, so they are public here although
// the using stands in the private part of the class.
class EConvertError : public Exception { using Exception::Exception; };
class EInvalidOperation : public Exception { using Exception::Exception; };
class EOutOfResources : public Exception { using Exception::Exception; };
class EThread : public Exception { using Exception::Exception; };

// Catching EStreamError also takes the open, create, read and write errors below; EFilerError
// takes just the last two.
class EStreamError : public Exception { using Exception::Exception; };
class EFilerError : public EStreamError { using EStreamError::EStreamError; };
class EReadError : public EFilerError { using EFilerError::EFilerError; };
class EWriteError : public EFilerError { using EFilerError::EFilerError; };
class EFOpenError : public EStreamError { using EStreamError::EStreamError; };
class EFCreateError : public EStreamError { using EStreamError::EStreamError; };

// Raises EListError with the standard message; the common exit of every index check.
[[noreturn]] void RaiseListIndexError();

}  // namespace tk
