/*
 * Starts programs with fork and exec, polls for their end and turns the raw wait status into a
 * single number. A child is tracked by its pid and an optional status: a positive pid without a
 * status means a process is still to be reaped, and once the status is set the pid is neither
 * signalled nor waited for again. Wait polls Running, which does the reaping, and Stop goes
 * through both before it forces the end.
 */
#include "x11/support/Processes.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>
#include <utility>

extern char** environ;

namespace x11test {

namespace {

// The map holds one value per name, so a change replaces the inherited entry instead of standing
// beside it.
std::vector<std::string> MergedEnvironment(const TEnvChanges& Changes) {
  std::map<std::string, std::string> vars;
  for (char** e = environ; *e != nullptr; ++e) {
    const char* eq = std::strchr(*e, '=');
    if (eq != nullptr) vars[std::string(*e, std::size_t(eq - *e))] = eq + 1;
  }
  for (const auto& [name, value] : Changes) {
    if (value)
      vars[name] = *value;
    else
      vars.erase(name);
  }
  std::vector<std::string> out;
  for (const auto& [name, value] : vars) out.push_back(name + "=" + value);
  return out;
}

// The pointers lead into the strings' own buffers, so Strings must outlive the result unchanged;
// exec needs the null at the end.
std::vector<char*> Pointers(std::vector<std::string>& Strings) {
  std::vector<char*> out;
  for (std::string& s : Strings) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

// exit(3) gives 3, and death by SIGKILL (9) gives 128 + 9 = 137.
int StatusOf(int Raw) {
  if (WIFEXITED(Raw)) return WEXITSTATUS(Raw);
  if (WIFSIGNALED(Raw)) return 128 + WTERMSIG(Raw);
  return -1;
}

}  // namespace

void SleepFor(TDuration D) { std::this_thread::sleep_for(D); }

TChild::TChild(TChild&& Other) noexcept
    : fPid(std::exchange(Other.fPid, -1)), fStatus(Other.fStatus) {}

TChild& TChild::operator=(TChild&& Other) noexcept {
  if (this != &Other) {
    if (fPid > 0 && !fStatus) Stop();
    fPid = std::exchange(Other.fPid, -1);
    fStatus = Other.fStatus;
  }
  return *this;
}

TChild::~TChild() {
  if (fPid > 0 && !fStatus) Stop();
}

TChild TChild::Start(const std::vector<std::string>& Argv, const TEnvChanges& Env,
                     const std::string* StdoutFile, const std::string* StderrFile,
                     const std::vector<int>& Keep) {
  // Everything that allocates is done before the fork: in the child, a heap lock held by another
  // thread would never be released.
  std::vector<std::string> args = Argv;
  std::vector<std::string> env = MergedEnvironment(Env);
  std::vector<char*> argp = Pointers(args);
  std::vector<char*> envp = Pointers(env);

  const int parent = getpid();
  TChild child;
  const pid_t pid = fork();
  if (pid == 0) {
    // Only calls that are safe between fork and exec. The child goes with the test, even
    // when the test dies before it could stop it: an X server or application left behind
    // would keep the test's output open and its runner waiting.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // If the parent ended before prctl took effect, no death signal will come; the changed parent
    // pid shows it.
    if (getppid() != parent) _exit(127);
    auto redirect = [](const std::string* File, int Fd) {
      if (File == nullptr) return true;
      const int fd = open(File->c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      return fd >= 0 && dup2(fd, Fd) >= 0;
    };
    if (!redirect(StdoutFile, STDOUT_FILENO) || !redirect(StderrFile, STDERR_FILENO)) _exit(127);
    for (const int fd : Keep) {
      const int flags = fcntl(fd, F_GETFD);
      if (flags >= 0) fcntl(fd, F_SETFD, flags & ~FD_CLOEXEC);
    }
    execvpe(argp[0], argp.data(), envp.data());
    _exit(127);
  }
  if (pid < 0) {
    // A failed fork looks like a failed exec: Wait returns 127 at once.
    child.fStatus = 127;
    return child;
  }
  child.fPid = pid;
  return child;
}

bool TChild::Running() {
  if (fStatus || fPid <= 0) return false;
  int raw = 0;
  const pid_t r = waitpid(fPid, &raw, WNOHANG);
  // The pid comes back only on the call that reaps the child, so the status must be kept here.
  if (r == fPid) fStatus = StatusOf(raw);
  return !fStatus;
}

std::optional<int> TChild::Wait(TDuration Timeout) {
  if (fPid <= 0 && !fStatus) return std::nullopt;
  WaitUntil([&] { return !Running(); }, Timeout);
  return fStatus;
}

int TChild::Stop() {
  if (Running()) {
    kill(fPid, SIGTERM);
    if (!Wait(2s)) {
      kill(fPid, SIGKILL);
      int raw = 0;
      waitpid(fPid, &raw, 0);
      fStatus = StatusOf(raw);
    }
  }
  return fStatus.value_or(-1);
}

int Run(const std::vector<std::string>& Argv, const TEnvChanges& Env, std::string* Out,
        TDuration Timeout) {
  char path[] = "/tmp/x11test-out-XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) return -1;
  close(fd);
  const std::string file = path;
  TChild child = TChild::Start(Argv, Env, &file);
  const std::optional<int> status = child.Wait(Timeout);
  // Past the deadline the child is stopped before the file is read, so Out still gets what it
  // wrote, though the result is then -1.
  const int result = status ? *status : child.Stop();
  if (Out != nullptr) {
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    *Out = text.str();
  }
  unlink(path);
  return status ? result : -1;
}

}  // namespace x11test
