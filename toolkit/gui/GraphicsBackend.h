// The graphics service of a backend: who makes off-screen bitmaps and measures screen fonts.
#pragma once

#include <memory>

#include "toolkit/gui/DrawingDevice.h"

namespace tk {

class TGraphicsBackend {
 public:
  virtual ~TGraphicsBackend() = default;
  virtual const char* Name() const = 0;
  // A device with pixels, filled white. Raises EOutOfResources when it cannot be made.
  virtual std::unique_ptr<TDrawingDevice> CreateBitmapDevice(Integer Width, Integer Height) = 0;
  // The engine for screen fonts (what bitmaps and windows measure with).
  virtual TFontEngine& ScreenFontEngine() = 0;
  virtual Integer ScreenPixelsPerInch() const = 0;
};

// The installed backend's graphics (toolkit/gui/Backend.h). Bitmaps made before an install
// keep the devices they have.
TGraphicsBackend& GraphicsBackend();

}  // namespace tk
