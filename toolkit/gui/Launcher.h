// Opening a document or an address with the user's default program. The desktop launcher runs
// the desktop's opener with the target as one argument of an argument vector: no shell ever sees
// the target, so quotes, spaces and semicolons in it are just characters.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/rtl/Types.h"

namespace tk {

class ILauncher {
 public:
  virtual ~ILauncher() = default;
  // True when the opener was started; false for an empty or unusable target or a failed start.
  virtual bool Launch(const UnicodeString& Target) = 0;
};

// The argument vector that opens Target with Opener. A target that would read as an option
// (a leading '-') is made a relative path ("./-x"); an empty target or one holding a NUL gives
// an empty vector.
std::vector<std::string> LauncherArguments(const std::string& Opener, const UnicodeString& Target);

class TDesktopLauncher : public ILauncher {
 public:
  // Starts a program from an argument vector; returns whether it started.
  using TSpawner = std::function<bool(const std::vector<std::string>& Argv)>;

  // The default spawner starts the program found on PATH without a shell and reaps it.
  explicit TDesktopLauncher(std::string Opener = "xdg-open", TSpawner Spawner = nullptr);
  bool Launch(const UnicodeString& Target) override;

  static bool SpawnDetached(const std::vector<std::string>& Argv);

 private:
  std::string fOpener;
  TSpawner fSpawner;
};

// The installed backend's launcher (toolkit/gui/Backend.h).
ILauncher& Launcher();
// Launcher().Launch(Target).
bool ShellOpen(const UnicodeString& Target);

}  // namespace tk
