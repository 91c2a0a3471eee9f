// The editor application under test: started on a file with its trace in a scratch folder,
// its window found by title and driven with real X input events (xdotool sends them through
// the server's XTEST extension, as a keyboard would).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "x11/support/Processes.h"

namespace x11test {

// A folder of its own for one test, removed with everything in it at the end.
class TScratchDir {
 public:
  TScratchDir();
  ~TScratchDir();
  TScratchDir(const TScratchDir&) = delete;
  TScratchDir& operator=(const TScratchDir&) = delete;
  const std::filesystem::path& Path() const { return fPath; }
  std::filesystem::path operator/(const std::string& Name) const { return fPath / Name; }

 private:
  std::filesystem::path fPath;
};

std::string ReadFile(const std::filesystem::path& Path);
void WriteFile(const std::filesystem::path& Path, const std::string& Bytes);

class TEditorApp {
 public:
  // The application on Display (an X server's ":N"; empty: Qt's offscreen platform) with
  // Args, its trace written into Dir. Its settings live in Dir too.
  TEditorApp(const std::string& Display, const TScratchDir& Dir, std::vector<std::string> Args);

  TChild& Process() { return fApp; }
  const std::filesystem::path& TracePath() const { return fTrace; }

  // The trace so far, one entry a line.
  std::vector<std::string> Trace() const;
  // The index of the first trace line that starts with Word (the word alone, or followed by
  // a space), waiting for it until Timeout or until the application ends.
  std::optional<std::size_t> WaitForTrace(const std::string& Word, TDuration Timeout);

  // The main window: the application's visible top-level window whose title matches the
  // regular expression, waited for; the calls below look at it. False if none came.
  bool FindWindow(const std::string& TitlePattern, TDuration Timeout = 20s);
  // Another visible top-level window of the application (a dialog), waited for: its id, or
  // empty if none came.
  std::string FindOtherWindow(TDuration Timeout = 20s) const;
  std::string WindowName() const;
  // Waits until the title satisfies Ready; the last title seen is in Last.
  template <class F>
  bool WaitForTitle(F Ready, TDuration Timeout, std::string& Last) {
    return WaitUntil([&] { return Ready(Last = WindowName()); }, Timeout);
  }
  // Gives the window (by default the main one) the keyboard focus, as a click on it would.
  bool Focus(const std::string& Window = {});

  // Text typed key by key, and named keys (X keysym names, "ctrl+s").
  bool Type(const std::string& Text);
  bool Key(const std::string& Keys);

 private:
  // The ids of the application's visible windows whose titles match (xdotool matches a
  // window's class names too, so a title pattern alone does not tell windows apart).
  std::vector<std::string> Search(const std::string& TitlePattern, bool Sync, TDuration Timeout) const;
  bool Xdo(std::vector<std::string> Args, std::string* Out = nullptr, TDuration Timeout = 10s) const;

  std::string fDisplay;
  std::filesystem::path fTrace;
  TChild fApp;
  std::string fWindow;
};

// xdotool's regular expressions: Text matched literally.
std::string EscapeRegex(const std::string& Text);

}  // namespace x11test
