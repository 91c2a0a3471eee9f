// The default graphics backend: headless devices and fake fonts, deterministic everywhere.
#pragma once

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

}  // namespace tk::headless
