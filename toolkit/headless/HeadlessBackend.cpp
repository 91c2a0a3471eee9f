#include "toolkit/headless/HeadlessBackend.h"

#include "toolkit/headless/FakeFonts.h"
#include "toolkit/headless/HeadlessDevice.h"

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

}  // namespace tk::headless
