// The backend seam: one description switches every service; the default comes back whole; a
// partial description is completed from the headless one; installs off the main thread, or that
// would move live windows to another window system, are refused.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "toolkit/Toolkit.h"
#include "toolkit/headless/HeadlessBackend.h"
#include "toolkit/headless/HeadlessClipboard.h"
#include "toolkit/headless/HeadlessDialogs.h"
#include "toolkit/headless/HeadlessLauncher.h"
#include "toolkit/headless/HeadlessMenus.h"
#include "toolkit/headless/HeadlessWindows.h"

namespace tk {
namespace {

// Headless graphics with a name and a resolution of its own: 144 pixels per inch against the
// default's 96, so a wrong service shows up in the value as well as in the address.
class TWideGraphics : public headless::THeadlessGraphicsBackend {
 public:
  const char* Name() const override { return "wide"; }
  Integer ScreenPixelsPerInch() const override { return 144; }
};

class TCountingWindows : public headless::THeadlessWindowSystem {
 public:
  // Counting is enough here: the test's main thread polls with CheckSynchronize and does not
  // depend on a real wake-up.
  void Wake() override { ++Wakes; }
  // Atomic because a worker thread that queues a call can cause the wake while the main thread
  // reads the count.
  std::atomic<int> Wakes{0};
};

// A full set of services of its own, none of them the default instances.
struct TOwnServices {
  TWideGraphics Graphics;
  TCountingWindows Windows;
  headless::THeadlessClipboard Clipboard;
  headless::THeadlessMenus Menus;
  headless::THeadlessDialogs Dialogs;
  headless::TRecordingLauncher Launcher;
  TManualClock Clock{777};

  // The description holds plain pointers to the members, so this object must outlive any install
  // of it. Repeated calls give equal descriptions, which lets tests compare against a fresh one.
  TBackend Describe() {
    TBackend b;
    b.Name = "own";
    b.Graphics = &Graphics;
    b.Windows = &Windows;
    b.Clipboard = &Clipboard;
    b.Menus = &Menus;
    b.Dialogs = &Dialogs;
    b.Launcher = &Launcher;
    b.Clock = &Clock;
    b.Settings.WheelScrollLines = 7;
    b.Settings.DoubleClickTime = 250;
    return b;
  }
};

// Every accessor answers from the same description.
void ExpectServedBy(const TBackend& B) {
  EXPECT_EQ(CurrentBackend().Name, B.Name);
  // Addresses are compared, so another instance of the same class would fail.
  EXPECT_EQ(&GraphicsBackend(), B.Graphics);
  EXPECT_EQ(&WindowSystem(), B.Windows);
  EXPECT_EQ(&ClipboardService(), B.Clipboard);
  EXPECT_EQ(&MenuService(), B.Menus);
  EXPECT_EQ(&DialogService(), B.Dialogs);
  EXPECT_EQ(&Launcher(), B.Launcher);
  EXPECT_EQ(&GetClock(), B.Clock);
  EXPECT_EQ(SystemSettings(), B.Settings);
  // Checks that the free function asks the installed graphics service: 144 with the wide one, 96
  // with the default.
  EXPECT_EQ(ScreenPixelsPerInch(), B.Graphics->ScreenPixelsPerInch());
}

class BackendTest : public ::testing::Test {
 protected:
  // Runs before the fixture's members are destroyed, so the toolkit no longer points at the
  // services in own when they go. It also covers tests that stop early on a failed assertion.
  void TearDown() override { RestoreDefaultBackend(); }
  TOwnServices own;
};

TEST_F(BackendTest, OneDescriptionSwitchesEveryServiceAndTheDefaultComesBackWhole) {
  const TBackend before = CurrentBackend();
  // The install returns the description it replaced, which is what a caller needs to put it back.
  const TBackend replaced = InstallBackend(own.Describe());
  EXPECT_EQ(replaced, before);
  ExpectServedBy(own.Describe());
  EXPECT_EQ(GetTickCount(), 777u);
  // Describe leaves the screen size alone, so the metric must equal that of default settings.
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), TSystemSettings().ScreenWidth);
  // What the toolkit does goes to the installed services.
  Clipboard()->setAsText(u"mine");
  // A missing format turns into empty text and fails the comparison instead of throwing.
  EXPECT_EQ(ClipboardBytesToText(own.Clipboard.GetData(CF_UNICODETEXT).value_or("")), u"mine");
  EXPECT_TRUE(ShellOpen(u"file.txt"));
  ASSERT_EQ(own.Launcher.getLaunched().size(), 1u);

  RestoreDefaultBackend();
  const TBackend& d = DefaultBackend();
  ExpectServedBy(d);
  EXPECT_EQ(d.Name, "headless");
  EXPECT_STREQ(GraphicsBackend().Name(), "headless");
  EXPECT_STREQ(WindowSystem().Name(), "headless");
  EXPECT_NE(headless::HeadlessClipboard(), nullptr);
  EXPECT_NE(headless::HeadlessMenus(), nullptr);
  EXPECT_NE(headless::HeadlessDialogs(), nullptr);
  EXPECT_NE(headless::RecordingLauncher(), nullptr);
  // The cast checks the real type of the clock, proving that the manual one is gone.
  EXPECT_NE(dynamic_cast<TSystemClock*>(&GetClock()), nullptr);
  EXPECT_EQ(SystemSettings(), TSystemSettings());
  EXPECT_EQ(ScreenPixelsPerInch(), 96);
}

TEST_F(BackendTest, NullServicesAreTakenFromTheHeadlessDefault) {
  TBackend partial;
  partial.Clipboard = &own.Clipboard;
  partial.Clock = &own.Clock;
  InstallBackend(partial);
  TBackend expected = DefaultBackend();
  // The partial description was given no name, and the install reports it as "custom".
  expected.Name = "custom";
  expected.Clipboard = &own.Clipboard;
  expected.Clock = &own.Clock;
  ExpectServedBy(expected);
  EXPECT_EQ(CurrentBackend(), expected);

  // A scope puts back exactly what it replaced.
  {
    // The scope installs on construction and restores on destruction. Since the partial backend
    // was in force before, that one comes back rather than the headless default.
    TBackendScope scope(own.Describe());
    ExpectServedBy(own.Describe());
  }
  ExpectServedBy(expected);
}

TEST_F(BackendTest, TheWindowSystemWakesTheMainThreadForQueuedCalls) {
  InstallBackend(own.Describe());
  std::atomic<bool> ran{false};
  // The worker hands its inner lambda to the main thread through Synchronize, and the loop below
  // runs it by calling CheckSynchronize.
  std::thread worker([&] { Synchronize([&] { ran = true; }); });
  while (!ran) CheckSynchronize(50);
  // Joined only after the call has run: a main thread waiting here earlier would not be serving
  // the queue.
  worker.join();
  EXPECT_GE(own.Windows.Wakes.load(), 1);
}

TEST_F(BackendTest, InstallsOffTheMainThreadAreRefused) {
  std::string message;
  // Exceptions are caught inside the thread, because one that escapes a std::thread function ends
  // the program. The text is read after join, so the two threads do not touch it at the same time.
  std::thread([&] {
    try {
      InstallBackend(own.Describe());
    } catch (const EBackendError& e) {
      message = e.what();
    }
    try {
      TClockOverride clock(&own.Clock);
    } catch (const EBackendError&) {
      // The bar marks the second refusal, so the final comparison proves that both the install and
      // the clock override threw.
      message += "|";
    }
  }).join();
  EXPECT_EQ(message, std::string(SBackendOffMainThread) + "|");
  ExpectServedBy(DefaultBackend());
}

TEST_F(BackendTest, LiveWindowsKeepTheirWindowSystemButOtherServicesMayChange) {
  auto form = std::make_unique<TForm>();
  form->SetBounds(0, 0, 100, 50);
  // Creates the actual window; the refusals below depend on a live one.
  form->HandleNeeded();
  ASSERT_TRUE(form->HandleAllocated());

  TBackend moved = DefaultBackend();
  moved.Windows = &own.Windows;
  EXPECT_THROW(InstallBackend(moved), EBackendError);
  TBackend redrawn = DefaultBackend();
  redrawn.Graphics = &own.Graphics;
  // Written as try and catch to check the text too. Graphics alone is refused as well, even though
  // the window system stays the same.
  try {
    InstallBackend(redrawn);
    ADD_FAILURE() << "graphics changed under a live window";
  } catch (const EBackendError& e) {
    EXPECT_STREQ(e.what(), SBackendWindowsExist);
  }
  // A refused install leaves the current backend untouched.
  ExpectServedBy(DefaultBackend());

  // Clipboard, settings and clock can change while the form's window is live.
  TBackend services = DefaultBackend();
  services.Clipboard = &own.Clipboard;
  services.Settings.WheelScrollLines = 9;
  InstallBackend(services);
  {
    TClockOverride clock(&own.Clock);
    EXPECT_EQ(GetTickCount(), 777u);
  }
  EXPECT_EQ(&ClipboardService(), &own.Clipboard);
  EXPECT_EQ(SystemSettings().WheelScrollLines, 9u);

  // With the last window gone, a backend with another window system and other graphics is
  // accepted.
  form.reset();
  InstallBackend(own.Describe());
  ExpectServedBy(own.Describe());
}

}  // namespace
}  // namespace tk
