// The Qt graphics backend: bitmaps are QImages painted with QPainter, fonts come from Qt.
#pragma once

#include "toolkit/gui/GraphicsBackend.h"

namespace tk::qt {

class TQtGraphicsBackend : public TGraphicsBackend {
 public:
  const char* Name() const override { return "qt"; }
  std::unique_ptr<TDrawingDevice> CreateBitmapDevice(Integer Width, Integer Height) override;
  TFontEngine& ScreenFontEngine() override;
  Integer ScreenPixelsPerInch() const override;
};

// Installs the Qt graphics backend (needs a QGuiApplication, which is made when there is
// none; QT_QPA_PLATFORM chooses the platform). Returns the backend.
TQtGraphicsBackend& InstallQtGraphics();

}  // namespace tk::qt
