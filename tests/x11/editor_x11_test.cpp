// The editor application as a person uses it: a real window on a private X server, typed into
// with real key events, saved with Ctrl+S and quit with Ctrl+Q; the file on disk is what the
// keystrokes make of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iostream>

#include "x11/support/EditorApp.h"
#include "x11/support/XServer.h"

namespace {

using namespace x11test;

constexpr auto Title = " - vexapad-edit";

class EditorUnderX : public ::testing::Test {
 protected:
  void SetUp() override {
    server = std::make_unique<TXServer>();
    if (server->Display().empty())
      GTEST_SKIP() << "no X server for the application's end-to-end test: " << server->Failure();
    ASSERT_FALSE(dir.Path().empty());
  }

  // The application (app) on File, its window found and holding the keyboard focus.
  void Open(const std::string& File, TDuration LoadTimeout = 20s) {
    app = std::make_unique<TEditorApp>(server->Display(), dir,
                                       std::vector<std::string>{"--geometry", "800x600", File});
    const std::string name = std::filesystem::path(File).filename().string();
    EXPECT_TRUE(app->FindWindow("^" + EscapeRegex(name + Title) + "$", LoadTimeout))
        << "no window titled \"" << name << Title << "\"";
    EXPECT_TRUE(app->Focus());
  }

  void TearDown() override {
    // What the application said it did, for a failure's report (progress lines left out).
    if (HasFailure() && app) {
      std::cout << "trace of the application:\n";
      for (const std::string& line : app->Trace())
        if (line.rfind("formatting ", 0) != 0) std::cout << "  " << line << "\n";
    }
  }

  // Waits for the application to end after a quit; its status.
  static std::optional<int> Ended(TEditorApp& App) { return App.Process().Wait(15s); }

  std::unique_ptr<TXServer> server;
  TScratchDir dir;
  std::unique_ptr<TEditorApp> app;  // goes first: the folder and the server outlive it
};

// One step of a person's typing: text typed, or named keys pressed.
struct TStroke {
  enum { Text, Keys } Kind;
  std::string What;
};

struct TLineBreakCase {
  const char* Name;
  const char* Break;
};
void PrintTo(const TLineBreakCase& Case, std::ostream* Out) { *Out << Case.Name; }

class TypingAndSaving : public EditorUnderX,
                        public ::testing::WithParamInterface<TLineBreakCase> {};

// The same keystrokes on a file with CR LF and one with LF breaks: the file saved holds the
// typed text, and the new break is the file's own.
TEST_P(TypingAndSaving, FileOnDiskIsWhatTheKeystrokesMake) {
  const std::string br = GetParam().Break;
  auto withBreaks = [&](std::string S) {
    std::string out;
    for (const char c : S) out += c == '\n' ? br : std::string(1, c);
    return out;
  };
  const std::filesystem::path file = dir / "notes.txt";
  WriteFile(file, withBreaks("alpha\nbeta\n"));

  Open(file.string());
  ASSERT_TRUE(app->WaitForTrace("painted", 20s)) << "the window was never painted";
  const std::vector<TStroke> strokes = {
      {TStroke::Keys, "End"},   {TStroke::Text, " one"}, {TStroke::Keys, "Return"},
      {TStroke::Text, "x y"},   {TStroke::Keys, "BackSpace"}, {TStroke::Text, "z"},
      {TStroke::Keys, "Home"},  {TStroke::Text, "> "},   {TStroke::Keys, "Down End"},
      {TStroke::Text, "!"},
  };
  for (const TStroke& s : strokes)
    ASSERT_TRUE(s.Kind == TStroke::Text ? app->Type(s.What) : app->Key(s.What)) << s.What;

  std::string title;
  EXPECT_TRUE(app->WaitForTitle([](const std::string& t) { return t == "notes.txt*" + std::string(Title); },
                                10s, title))
      << "title: " << title;
  ASSERT_TRUE(app->Key("ctrl+s"));
  ASSERT_TRUE(app->WaitForTrace("saved", 10s)) << "no save in the trace";
  EXPECT_EQ(app->Trace()[*app->WaitForTrace("saved", 0s)], "saved " + file.string());
  EXPECT_EQ(ReadFile(file), withBreaks("alpha one\n> x z\nbeta!\n"));
  EXPECT_TRUE(app->WaitForTitle([](const std::string& t) { return t == "notes.txt" + std::string(Title); },
                                10s, title))
      << "title after saving: " << title;

  // Saved: Ctrl+Q quits without a question.
  ASSERT_TRUE(app->Key("ctrl+q"));
  EXPECT_EQ(Ended(*app), std::optional<int>(0));
}

INSTANTIATE_TEST_SUITE_P(LineBreaks, TypingAndSaving,
                         ::testing::Values(TLineBreakCase{"CRLF", "\r\n"}, TLineBreakCase{"LF", "\n"}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

constexpr std::size_t LargeFileBytes = 100'000'000;

void WriteLargeCppFile(const std::filesystem::path& Path, std::size_t Bytes) {
  const std::string sample = ReadFile(VEXAPAD_SAMPLE_PATH);
  ASSERT_FALSE(sample.empty()) << "no sample at " << VEXAPAD_SAMPLE_PATH;
  std::string block;
  while (block.size() < 4'000'000) block += sample;
  std::ofstream out(Path, std::ios::binary | std::ios::trunc);
  for (std::size_t written = 0; written < Bytes; written += block.size())
    out.write(block.data(), std::streamsize(std::min(block.size(), Bytes - written)));
  ASSERT_TRUE(out.good());
}

// A large file with word wrap on (the setting the application remembers), so that dividing
// its lines takes seconds: a key pressed while that runs is handled before it ends, and the
// title shows the change. Quitting then asks about the unsaved change; a person tabs from
// Save to Discard and presses Space, and the file stays as it was.
TEST_F(EditorUnderX, WindowAnswersWhileALargeFileIsFormatted) {
  const std::filesystem::path file = dir / "large.cpp";
  WriteLargeCppFile(file, LargeFileBytes);
  std::filesystem::create_directories(dir / "config" / "Vexapad");
  WriteFile(dir / "config" / "Vexapad" / "vexapad-edit.conf", "[view]\nwordWrap=true\n");

  Open(file.string(), 120s);
  ASSERT_TRUE(app->WaitForTrace("loaded", 120s)) << "the file did not load";
  ASSERT_TRUE(app->WaitForTrace("painted", 20s)) << "no paint after the load";
  // What the trace held when the key went out: formatting had ended already, or it runs.
  const bool formattedBeforeKey = app->WaitForTrace("formatted", 0s).has_value();
  ASSERT_TRUE(app->Type("x"));
  std::string title;
  EXPECT_TRUE(app->WaitForTitle([](const std::string& t) { return t == "large.cpp*" + std::string(Title); },
                                60s, title))
      << "title: " << title;
  const std::optional<std::size_t> key = app->WaitForTrace("key", 60s);
  ASSERT_TRUE(key) << "the key was never handled";
  const std::optional<std::size_t> formatted = app->WaitForTrace("formatted", 0s);
  if (formattedBeforeKey) {
    std::cout << "note: formatting of the large file ended before the key was sent; this "
                 "machine formats faster than the test can type\n";
  } else {
    EXPECT_TRUE(!formatted || *key < *formatted)
        << "the key, sent while formatting ran, was handled only after it had ended";
  }

  ASSERT_TRUE(app->Key("ctrl+q"));
  const std::string question = app->FindOtherWindow();
  ASSERT_FALSE(question.empty()) << "no question about the unsaved change";
  ASSERT_TRUE(app->Focus(question));
  ASSERT_TRUE(app->Key("Tab space"));
  EXPECT_EQ(Ended(*app), std::optional<int>(0));
  EXPECT_FALSE(app->WaitForTrace("saved", 0s)) << "Discard saved the file";
  EXPECT_EQ(std::filesystem::file_size(file), LargeFileBytes);
}

}  // namespace
