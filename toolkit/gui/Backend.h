// The backend: everything the toolkit asks of the platform, described in one struct and
// installed as a whole. The application picks one at start-up; until then (and after
// RestoreDefaultBackend) the deterministic headless backend serves.
//
// Rules, the same for every service in the description:
// - Installing (InstallBackend, RestoreDefaultBackend, TBackendScope, TClockOverride) happens
//   on the main thread only; elsewhere it raises EBackendError.
// - A window keeps the peer and back buffer its window system and graphics made, so a
//   description that changes Windows or Graphics is refused (EBackendError) while any window
//   exists. The other services may change at any time on the main thread.
// - Reads (CurrentBackend and the service accessors: GraphicsBackend, WindowSystem,
//   ClipboardService, MenuService, DialogService, Launcher, GetClock, SystemSettings) are
//   lock-free from any thread, through one atomic pointer to the installed description. Each
//   installed description is kept until the process ends, so a thread that read the one before
//   never sees it freed; the services themselves are not owned: the installer keeps them alive
//   while they are installed and while another thread may still use them.
// - A description may leave services null: each null service is completed from the headless
//   default (and an empty Name becomes "custom"), so installing only a clipboard keeps headless
//   windows, graphics and clock. Settings are a value and are installed as given.
// - A scope (TBackendScope) that changed the window system must outlive the windows made in it.
#pragma once

#include <string_view>

#include "toolkit/gui/SystemSettings.h"
#include "toolkit/rtl/Exceptions.h"

namespace tk {

class TGraphicsBackend;
class IWindowSystem;
class IClipboardService;
class IMenuService;
class IDialogService;
class ILauncher;
class IClock;

struct TBackend {
  std::string_view Name;
  TGraphicsBackend* Graphics = nullptr;  // off-screen devices and the screen font engine
  IWindowSystem* Windows = nullptr;      // its Wake also wakes the main loop for queued calls
  IClipboardService* Clipboard = nullptr;
  IMenuService* Menus = nullptr;
  IDialogService* Dialogs = nullptr;
  ILauncher* Launcher = nullptr;
  IClock* Clock = nullptr;
  TSystemSettings Settings;

  bool operator==(const TBackend&) const = default;
};

inline constexpr const char* SBackendOffMainThread = "The backend can only be installed on the main thread";
inline constexpr const char* SBackendWindowsExist =
    "The window system and graphics cannot change while windows exist";

class EBackendError : public Exception {
 public:
  using Exception::Exception;
};

// The default: headless services, the system clock, the headless settings.
const TBackend& DefaultBackend();
// The installed description, completed.
const TBackend& CurrentBackend();
// Installs Backend (completed as above) and returns the description it replaced.
TBackend InstallBackend(const TBackend& Backend);
void RestoreDefaultBackend();

// Installs a description for a scope and puts the one before back.
class TBackendScope {
 public:
  explicit TBackendScope(const TBackend& Backend) : fPrevious(InstallBackend(Backend)) {}
  ~TBackendScope() { InstallBackend(fPrevious); }
  TBackendScope(const TBackendScope&) = delete;
  TBackendScope& operator=(const TBackendScope&) = delete;

 private:
  TBackend fPrevious;
};

}  // namespace tk
