// How a fuzz target reports a broken rule: a message on stderr, then abort, which libFuzzer
// turns into a saved reproducer.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include "toolkit/rtl/Types.h"

namespace vpfuzz {

// With VEXAPAD_FUZZ_TRACE set, targets print what they decode, to explain a reproducer.
inline bool Tracing() {
  static const bool on = std::getenv("VEXAPAD_FUZZ_TRACE") != nullptr;
  return on;
}

inline void Trace(const std::string& Line) {
  if (Tracing()) std::fprintf(stderr, "%s\n", Line.c_str());
}

[[noreturn]] inline void Fail(const std::string& What) {
  std::fprintf(stderr, "\n*** fuzz check failed: %s\n", What.c_str());
  std::fflush(stderr);
  std::abort();
}

// The message is only built when the check fails: the checks run in the inner loops.
#define FUZZ_CHECK(Ok, ...)                       \
  do {                                            \
    if (!(Ok)) ::vpfuzz::Fail(__VA_ARGS__);       \
  } while (false)

// A text for a message: printable ASCII as it is, everything else as \uXXXX.
inline std::string Show(const tk::UnicodeString& Text, std::size_t Max = 200) {
  std::string out;
  for (std::size_t i = 0; i < Text.size() && i < Max; ++i) {
    const char16_t c = Text[i];
    if (c >= 32 && c < 127) {
      out.push_back(char(c));
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04X", unsigned(c));
      out += buf;
    }
  }
  if (Text.size() > Max) out += "...(" + std::to_string(Text.size()) + " units)";
  return out;
}

}  // namespace vpfuzz
