// The editor application as a person uses it: a real window on a private X server, typed into
// with real key events, saved with Ctrl+S and quit with Ctrl+Q; the file on disk is what the
// keystrokes make of it.
#include <gtest/gtest.h>

#include <algorithm>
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

  // The application on File, its window found and holding the keyboard focus.
  std::unique_ptr<TEditorApp> Open(const std::string& File, TDuration LoadTimeout = 20s) {
    auto app = std::make_unique<TEditorApp>(server->Display(), dir,
                                            std::vector<std::string>{"--geometry", "800x600", File});
    const std::string name = std::filesystem::path(File).filename().string();
    EXPECT_TRUE(app->FindWindow("^" + EscapeRegex(name + Title) + "$", LoadTimeout))
        << "no window titled \"" << name << Title << "\"";
    EXPECT_TRUE(app->Focus());
    return app;
  }

  // Waits for the application to end after a quit; its status.
  static std::optional<int> Ended(TEditorApp& App) { return App.Process().Wait(15s); }

  std::unique_ptr<TXServer> server;
  TScratchDir dir;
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

  auto app = Open(file.string());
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

}  // namespace
