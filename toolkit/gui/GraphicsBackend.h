// The graphics backend in use: who makes off-screen bitmaps and measures screen fonts. The
// application picks one at start-up; the deterministic headless backend is the default.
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

// The backend in use (the headless one unless another was installed).
TGraphicsBackend& GraphicsBackend();
// Installs a backend the caller keeps alive; nullptr goes back to the headless default.
// Bitmaps made before keep the devices they have.
void SetGraphicsBackend(TGraphicsBackend* Backend);

}  // namespace tk
