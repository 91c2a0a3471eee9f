// The Qt backend installs as one description and its uninstall puts back what it replaced.
#include <gtest/gtest.h>

#include "toolkit/Toolkit.h"
#include "toolkit/headless/HeadlessBackend.h"
#include "toolkit/qt/QtBackend.h"
#include "toolkit/qt/QtServices.h"
#include "toolkit/qt/QtWindows.h"

namespace tk {
namespace {

TEST(QtBackend, InstallsEveryServiceAtOnceAndUninstallRestoresThePreviousDescription) {
  TManualClock clock(42);
  TBackend before = headless::HeadlessBackend();
  before.Clock = &clock;
  before.Settings.WheelScrollLines = 11;
  InstallBackend(before);

  qt::InstallQtBackend();
  qt::InstallQtBackend();  // a second install keeps what the first replaced
  const TBackend& qt = CurrentBackend();
  EXPECT_EQ(qt.Name, "qt");
  EXPECT_STREQ(GraphicsBackend().Name(), "qt");
  EXPECT_NE(dynamic_cast<qt::TQtWindowSystem*>(&WindowSystem()), nullptr);
  EXPECT_NE(dynamic_cast<qt::TQtClipboard*>(&ClipboardService()), nullptr);
  EXPECT_NE(dynamic_cast<qt::TQtMenus*>(&MenuService()), nullptr);
  EXPECT_NE(dynamic_cast<qt::TQtDialogs*>(&DialogService()), nullptr);
  EXPECT_NE(dynamic_cast<TDesktopLauncher*>(&Launcher()), nullptr);
  EXPECT_NE(dynamic_cast<TSystemClock*>(&GetClock()), nullptr);
  EXPECT_NE(SystemSettings().WheelScrollLines, 11u);  // read from the desktop

  qt::UninstallQtBackend();
  EXPECT_EQ(CurrentBackend(), before);
  EXPECT_EQ(GetTickCount(), 42u);
  qt::UninstallQtBackend();  // nothing left to undo
  EXPECT_EQ(CurrentBackend(), before);
  RestoreDefaultBackend();
  EXPECT_EQ(CurrentBackend(), DefaultBackend());
}

}  // namespace
}  // namespace tk
