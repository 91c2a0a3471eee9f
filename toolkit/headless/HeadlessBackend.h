// The default backend: headless devices and fake fonts, in-memory windows, clipboard, scripted
// menus and dialogs, a recording launcher, the system clock. Deterministic everywhere.
#pragma once

#include "toolkit/gui/Backend.h"
#include "toolkit/gui/GraphicsBackend.h"

namespace tk::headless {

class THeadlessGraphicsBackend : public TGraphicsBackend {
 public:
  const char* Name() const override { return "headless"; }
  std::unique_ptr<TDrawingDevice> CreateBitmapDevice(Integer Width, Integer Height) override;
  TFontEngine& ScreenFontEngine() override;
  Integer ScreenPixelsPerInch() const override { return 96; }
};

THeadlessGraphicsBackend& HeadlessGraphics();

// The headless description, made of process-wide instances.
const TBackend& HeadlessBackend();

}  // namespace tk::headless
