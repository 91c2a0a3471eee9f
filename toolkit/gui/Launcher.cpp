/*
 * Turns a target into an argument vector and passes it to a replaceable spawner, by default one
 * that starts the opener without a shell and does not wait for it. An unusable target becomes an
 * empty vector, which Launch reports as false before any spawner runs.
 */
#include "toolkit/gui/Launcher.h"

#include <cerrno>
#include <spawn.h>
#include <sys/wait.h>

#include <thread>


extern char** environ;

namespace tk {

std::vector<std::string> LauncherArguments(const std::string& Opener, const UnicodeString& Target) {
  // A NUL would cut the C string short and open a different target.
  if (Target.empty() || Target.find(u'\0') != UnicodeString::npos) return {};
  std::string target = StringToUtf8(Target);
  if (target[0] == '-') target = "./" + target;
  return {Opener, target};
}

TDesktopLauncher::TDesktopLauncher(std::string Opener, TSpawner Spawner)
    : fOpener(std::move(Opener)), fSpawner(Spawner ? std::move(Spawner) : TSpawner(&SpawnDetached)) {}

bool TDesktopLauncher::Launch(const UnicodeString& Target) {
  auto argv = LauncherArguments(fOpener, Target);
  if (argv.empty()) return false;
  return fSpawner(argv);
}

bool TDesktopLauncher::SpawnDetached(const std::vector<std::string>& Argv) {
  if (Argv.empty()) return false;
  std::vector<char*> args;
  args.reserve(Argv.size() + 1);
  // posix_spawnp wants non-const pointers; they point into Argv's strings, which must stay alive
  // until the call returns.
  for (const std::string& a : Argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return false;
  // The opener returns soon; reap it off the user-interface thread so that no zombie stays.
  std::thread([pid] {
    int status = 0;
    // A signal may interrupt the wait before the child has ended, so only EINTR repeats it.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return true;
}

bool ShellOpen(const UnicodeString& Target) { return Launcher().Launch(Target); }

}  // namespace tk
