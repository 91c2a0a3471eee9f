#include "toolkit/gui/Backend.h"

#include <atomic>
#include <cstdlib>
#include <deque>

#include "toolkit/gui/Clipboard.h"
#include "toolkit/gui/Dialogs.h"
#include "toolkit/gui/Font.h"
#include "toolkit/gui/GraphicsBackend.h"
#include "toolkit/gui/Launcher.h"
#include "toolkit/gui/Menus.h"
#include "toolkit/gui/Window.h"
#include "toolkit/gui/WindowSystem.h"
#include "toolkit/headless/HeadlessBackend.h"
#include "toolkit/rtl/Clock.h"
#include "toolkit/rtl/Thread.h"

namespace tk {

namespace {

std::atomic<const TBackend*> gInstalled{nullptr};

// Installed descriptions, kept for readers on other threads (see the header). Only the main
// thread adds; an install equal to a kept one reuses it, so swapping back and forth does not grow.
std::deque<TBackend>& kept() {
  static auto* d = new std::deque<TBackend>;
  return *d;
}

TBackend completed(const TBackend& B) {
  const TBackend& d = DefaultBackend();
  TBackend c = B;
  if (c.Name.empty()) c.Name = "custom";
  if (c.Graphics == nullptr) c.Graphics = d.Graphics;
  if (c.Windows == nullptr) c.Windows = d.Windows;
  if (c.Clipboard == nullptr) c.Clipboard = d.Clipboard;
  if (c.Menus == nullptr) c.Menus = d.Menus;
  if (c.Dialogs == nullptr) c.Dialogs = d.Dialogs;
  if (c.Launcher == nullptr) c.Launcher = d.Launcher;
  if (c.Clock == nullptr) c.Clock = d.Clock;
  return c;
}

}  // namespace

const TBackend& DefaultBackend() { return headless::HeadlessBackend(); }

const TBackend& CurrentBackend() {
  const TBackend* b = gInstalled.load(std::memory_order_acquire);
  return b != nullptr ? *b : DefaultBackend();
}

TBackend InstallBackend(const TBackend& Backend) {
  if (!IsMainThread()) throw EBackendError(SBackendOffMainThread);
  const TBackend previous = CurrentBackend();
  const TBackend next = completed(Backend);
  if ((next.Windows != previous.Windows || next.Graphics != previous.Graphics) &&
      !AllWindows().empty())
    throw EBackendError(SBackendWindowsExist);

  const TBackend* slot = nullptr;
  if (next == DefaultBackend()) slot = &DefaultBackend();
  for (auto it = kept().rbegin(); slot == nullptr && it != kept().rend(); ++it) {
    if (*it == next) slot = &*it;
  }
  if (slot == nullptr) slot = &kept().emplace_back(next);
  gInstalled.store(slot, std::memory_order_release);

  SetScreenPixelsPerInch(next.Graphics->ScreenPixelsPerInch());
  if (next.Windows != previous.Windows) {
    IWindowSystem* windows = next.Windows;
    SetWakeMainThread([windows] { windows->Wake(); });
    // A thread let go by its owner may still wake the main thread while the program ends.
    // Handlers registered now run before the window systems made so far are destroyed: the
    // wake is dropped first, and once that returns no thread is inside it.
    static const bool dropWakeAtExit = [] { return std::atexit([] { SetWakeMainThread(nullptr); }) == 0; }();
    (void)dropWakeAtExit;
  }
  return previous;
}

void RestoreDefaultBackend() { InstallBackend(DefaultBackend()); }

TGraphicsBackend& GraphicsBackend() { return *CurrentBackend().Graphics; }
IWindowSystem& WindowSystem() { return *CurrentBackend().Windows; }
IClipboardService& ClipboardService() { return *CurrentBackend().Clipboard; }
IMenuService& MenuService() { return *CurrentBackend().Menus; }
IDialogService& DialogService() { return *CurrentBackend().Dialogs; }
ILauncher& Launcher() { return *CurrentBackend().Launcher; }
IClock& GetClock() { return *CurrentBackend().Clock; }
const TSystemSettings& SystemSettings() { return CurrentBackend().Settings; }

TClockOverride::TClockOverride(IClock* Clock) {
  TBackend b = CurrentBackend();
  fPrevious = b.Clock;
  b.Clock = Clock != nullptr ? Clock : DefaultBackend().Clock;
  InstallBackend(b);
}

TClockOverride::~TClockOverride() {
  TBackend b = CurrentBackend();
  b.Clock = fPrevious;
  InstallBackend(b);
}

}  // namespace tk
