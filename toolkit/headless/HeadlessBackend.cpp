/*
 * Assembles the headless backend's description from its services. It is built on the first request
 * and shared from then on: graphics and the window system come from their own accessor functions,
 * while the other services are created here and live as long as the process.
 */
#include "toolkit/headless/HeadlessBackend.h"

#include "toolkit/headless/FakeFonts.h"
#include "toolkit/headless/HeadlessClipboard.h"
#include "toolkit/headless/HeadlessDevice.h"
#include "toolkit/headless/HeadlessDialogs.h"
#include "toolkit/headless/HeadlessLauncher.h"
#include "toolkit/headless/HeadlessMenus.h"
#include "toolkit/headless/HeadlessWindows.h"
#include "toolkit/rtl/Clock.h"

namespace tk::headless {

std::unique_ptr<TDrawingDevice> THeadlessGraphicsBackend::CreateBitmapDevice(Integer Width,
                                                                             Integer Height) {
  return std::make_unique<THeadlessDevice>(Width, Height);
}

TFontEngine& THeadlessGraphicsBackend::ScreenFontEngine() { return FakeFonts(); }

THeadlessGraphicsBackend& HeadlessGraphics() {
  static THeadlessGraphicsBackend backend;
  return backend;
}

const TBackend& HeadlessBackend() {
  // Never destroyed: threads and static destructors may still read them at exit.
  static const TBackend* backend = [] {
    // Runs once, on the first call. Initialization of a local static is thread-safe, so callers
    // that arrive together wait and get the same finished description.
    auto* b = new TBackend;
    b->Name = "headless";
    b->Graphics = &HeadlessGraphics();
    b->Windows = &HeadlessWindowSystem();
    b->Clipboard = new THeadlessClipboard;
    b->Menus = new THeadlessMenus;
    b->Dialogs = new THeadlessDialogs;
    // Headless programs and tests never start programs by surprise: the launcher records.
    b->Launcher = new TRecordingLauncher;
    b->Clock = new TSystemClock;
    return b;
  }();
  return *backend;
}

}  // namespace tk::headless
