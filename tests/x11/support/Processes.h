// Child processes for the end-to-end tests: started with a changed environment, waited for
// with a deadline, and always reaped (a test that fails half-way leaves no process behind).
#pragma once

#include <sys/types.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace x11test {

using namespace std::chrono_literals;
using TDuration = std::chrono::milliseconds;

// Variables to set (a value) or to remove (std::nullopt), on top of this process's environment.
using TEnvChanges = std::map<std::string, std::optional<std::string>>;

class TChild {
 public:
  TChild() = default;
  TChild(const TChild&) = delete;
  TChild& operator=(const TChild&) = delete;
  TChild(TChild&& Other) noexcept;
  TChild& operator=(TChild&& Other) noexcept;
  // A child still running is ended (SIGTERM, then SIGKILL) and reaped.
  ~TChild();

  // Starts Argv[0] (looked up on PATH) with the changes to the environment; StdoutFile and
  // StderrFile, when given, receive the child's output (else it is the test's). Fds named in
  // Keep stay open in the child. Failure to start is the child exiting with 127. The child is
  // killed when the test's process ends.
  static TChild Start(const std::vector<std::string>& Argv, const TEnvChanges& Env = {},
                      const std::string* StdoutFile = nullptr,
                      const std::string* StderrFile = nullptr, const std::vector<int>& Keep = {});

  pid_t Pid() const { return fPid; }
  bool Running();
  // The exit status (a code, or 128 + the signal), or nullopt when it is still running at the
  // deadline.
  std::optional<int> Wait(TDuration Timeout);
  // SIGTERM, a short grace, then SIGKILL; returns how it ended as Wait does.
  int Stop();

 private:
  pid_t fPid = -1;
  std::optional<int> fStatus;
};

// Runs a command to its end (at most Timeout) and returns its exit status, its standard output
// in Out.
int Run(const std::vector<std::string>& Argv, const TEnvChanges& Env, std::string* Out,
        TDuration Timeout = 10s);

void SleepFor(TDuration D);

// Polls Ready every few milliseconds until it is true or Timeout passes.
template <class F>
bool WaitUntil(F Ready, TDuration Timeout) {
  const auto end = std::chrono::steady_clock::now() + Timeout;
  for (;;) {
    if (Ready()) return true;
    if (std::chrono::steady_clock::now() >= end) return false;
    SleepFor(TDuration(10));
  }
}

}  // namespace x11test
