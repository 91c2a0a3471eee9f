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

// The Qt graphics service, for a description (toolkit/gui/Backend.h). Makes the QApplication
// when there is none (QT_QPA_PLATFORM chooses the platform).
TQtGraphicsBackend& QtGraphics();
// Loads the desktop's palette into the system colour table.
void LoadDesktopColors();

}  // namespace tk::qt
