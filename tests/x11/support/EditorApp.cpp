/*
 * Starts the editor as a child process in a scratch folder and drives it from outside: xdotool
 * finds its windows and sends keys, and a trace file tells what it did. The constructor launches
 * the application at once. FindWindow has to succeed before WindowName or a Focus without
 * argument, as both use the window id it stores. Type and Key name no window, so their input goes
 * to the one that holds the focus, and Focus comes before them.
 */
#include "x11/support/EditorApp.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace x11test {

namespace fs = std::filesystem;

// On success mkdtemp writes the real name over the X's in place. If it fails, the path stays
// empty, which the tests check and the destructor skips.
TScratchDir::TScratchDir() {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") +
                        "/vexapad-x11-XXXXXX";
  if (mkdtemp(pattern.data()) != nullptr) fPath = pattern;
}

TScratchDir::~TScratchDir() {
  std::error_code ignored;
  if (!fPath.empty()) fs::remove_all(fPath, ignored);
}

std::string ReadFile(const fs::path& Path) {
  std::ifstream in(Path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void WriteFile(const fs::path& Path, const std::string& Bytes) {
  std::ofstream out(Path, std::ios::binary | std::ios::trunc);
  out.write(Bytes.data(), std::streamsize(Bytes.size()));
}

TEditorApp::TEditorApp(const std::string& Display, const TScratchDir& Dir,
                       std::vector<std::string> Args)
    : fDisplay(Display), fTrace(Dir / "trace.txt") {
  std::vector<std::string> argv{VEXAPAD_EDIT_PATH, "--trace", fTrace.string()};
  argv.insert(argv.end(), Args.begin(), Args.end());
  // A private runtime folder too: Qt wants one, owned and readable by the user alone.
  const fs::path runtime = Dir / "runtime";
  std::error_code ignored;
  fs::create_directories(runtime, ignored);
  fs::permissions(runtime, fs::perms::owner_all, ignored);
  // Settings are looked up below config in the scratch folder, so a test can write them there
  // before it constructs the application.
  TEnvChanges env{{"XDG_CONFIG_HOME", (Dir / "config").string()},
                  {"XDG_RUNTIME_DIR", runtime.string()},
                  {"WAYLAND_DISPLAY", std::nullopt}};
  // The test programs run with the offscreen platform; the application here gets the X server.
  if (Display.empty()) {
    env["QT_QPA_PLATFORM"] = "offscreen";
    env["DISPLAY"] = std::nullopt;
  } else {
    env["QT_QPA_PLATFORM"] = "xcb";
    env["DISPLAY"] = Display;
  }
  fApp = TChild::Start(argv, env);
}

// Reads the whole file afresh. A last line still being written runs into the end of the file and
// is left out until its break is there.
std::vector<std::string> TEditorApp::Trace() const {
  std::vector<std::string> lines;
  std::istringstream in(ReadFile(fTrace));
  // A line is complete once its break is written.
  for (std::string line; std::getline(in, line);)
    if (!in.eof()) lines.push_back(line);
  return lines;
}

// Finds the earliest line whose first word is Word: key matches a line "key" or "key x", not
// "keyboard". The wait stops early when the application ends.
std::optional<std::size_t> TEditorApp::WaitForTrace(const std::string& Word, TDuration Timeout) {
  std::optional<std::size_t> found;
  bool ended = false;
  auto look = [&] {
    const std::vector<std::string> lines = Trace();
    for (std::size_t i = 0; i < lines.size(); ++i)
      if (lines[i].rfind(Word, 0) == 0 && (lines[i].size() == Word.size() || lines[i][Word.size()] == ' '))
        return found = i, true;
    return false;
  };
  WaitUntil([&] { return look() || (ended = !fApp.Running()); }, Timeout);
  // The line may have come just before the end.
  if (!found && ended) look();
  return found;
}

bool TEditorApp::Xdo(std::vector<std::string> Args, std::string* Out, TDuration Timeout) const {
  Args.insert(Args.begin(), "xdotool");
  return Run(Args, {{"DISPLAY", fDisplay}}, Out, Timeout) == 0;
}

std::vector<std::string> TEditorApp::Search(const std::string& TitlePattern, bool Sync,
                                            TDuration Timeout) const {
  std::vector<std::string> args{"search", "--onlyvisible", "--pid", std::to_string(fApp.Pid()),
                                "--name", TitlePattern};
  // An option of the search command, so it goes right after that word.
  if (Sync) args.insert(args.begin() + 1, "--sync");
  std::string out;
  std::vector<std::string> ids;
  if (!Xdo(args, &out, Timeout)) return ids;
  std::istringstream in(out);
  for (std::string id; in >> id;) ids.push_back(id);
  return ids;
}

bool TEditorApp::FindWindow(const std::string& TitlePattern, TDuration Timeout) {
  const std::vector<std::string> ids = Search(TitlePattern, true, Timeout);
  fWindow = ids.empty() ? std::string() : ids.front();
  return !fWindow.empty();
}

// Polls without --sync, which the main window would satisfy at once, since the pattern . matches a
// title of one character or more.
std::string TEditorApp::FindOtherWindow(TDuration Timeout) const {
  std::string other;
  WaitUntil(
      [&] {
        for (const std::string& id : Search(".", false, 5s))
          if (id != fWindow) other = id;
        return !other.empty();
      },
      Timeout);
  return other;
}

std::string TEditorApp::WindowName() const {
  std::string out;
  if (fWindow.empty() || !Xdo({"getwindowname", fWindow}, &out)) return {};
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

bool TEditorApp::Focus(const std::string& Window) {
  const std::string& w = Window.empty() ? fWindow : Window;
  return !w.empty() && Xdo({"windowfocus", "--sync", w});
}

bool TEditorApp::Type(const std::string& Text) {
  // The -- ends the options, so a text that begins with a dash is typed.
  return Xdo({"type", "--delay", "15", "--", Text}, nullptr, 30s);
}

bool TEditorApp::Key(const std::string& Keys) {
  std::vector<std::string> args{"key", "--delay", "15"};
  std::istringstream in(Keys);
  for (std::string k; in >> k;) args.push_back(k);
  return Xdo(args);
}

// For example, notes.txt becomes notes\.txt; a bare dot would match other characters too.
std::string EscapeRegex(const std::string& Text) {
  std::string out;
  for (const char c : Text) {
    if (std::string_view(".^$|()[]{}*+?\\").find(c) != std::string_view::npos) out += '\\';
    out += c;
  }
  return out;
}

}  // namespace x11test
