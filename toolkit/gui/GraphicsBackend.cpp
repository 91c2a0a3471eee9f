/*
 * Keeps the installed backend in one atomic pointer that readers and the installer share; while it
 * is null, the headless graphics answer.
 */
#include "toolkit/gui/GraphicsBackend.h"

#include <atomic>

#include "toolkit/headless/HeadlessBackend.h"

namespace tk {

namespace {
std::atomic<TGraphicsBackend*> gBackend{nullptr};
}

TGraphicsBackend& GraphicsBackend() {
  TGraphicsBackend* b = gBackend.load(std::memory_order_acquire);
  return b != nullptr ? *b : headless::HeadlessGraphics();
}

void SetGraphicsBackend(TGraphicsBackend* Backend) {
  gBackend.store(Backend, std::memory_order_release);
  // Read back through GraphicsBackend(), so null installs the headless resolution.
  SetScreenPixelsPerInch(GraphicsBackend().ScreenPixelsPerInch());
}

}  // namespace tk
