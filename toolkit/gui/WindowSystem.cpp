/*
 * Holds the installed window system as a bare pointer and falls back to the headless one while
 * none is set.
 */
#include "toolkit/gui/WindowSystem.h"

#include "toolkit/headless/HeadlessWindows.h"

namespace tk {

namespace {
IWindowSystem* gSystem = nullptr;
}  // namespace

IWindowSystem& WindowSystem() { return gSystem != nullptr ? *gSystem : headless::HeadlessWindowSystem(); }

void SetWindowSystem(IWindowSystem* System) { gSystem = System; }

}  // namespace tk
