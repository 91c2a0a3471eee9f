// TBitmap: an off-screen picture with a canvas of its own, made by the graphics backend in
// use. Resizing keeps the top-left part of the picture.
#pragma once

#include <memory>

#include "toolkit/gui/Canvas.h"
#include "toolkit/gui/Graphic.h"

namespace tk {

class TBitmap : public TGraphic {
 public:
  TBitmap();
  TBitmap(Integer Width, Integer Height);
  ~TBitmap() override;

  void Assign(TPersistent* Source) override;

  Integer getWidth() const override { return fWidth; }
  Integer getHeight() const override { return fHeight; }
  void setWidth(Integer Value) override { SetSize(Value, fHeight); }
  void setHeight(Integer Value) override { SetSize(fWidth, Value); }
  // Negative extents are taken as 0; extents too large for memory raise EOutOfResources.
  void SetSize(Integer Width, Integer Height);

  // The bitmap's own canvas; drawing on it changes the bitmap.
  TCanvas* getCanvas();

  void Draw(TCanvas* ACanvas, Integer X, Integer Y) override;

  // Reads a BMP or PNG image (chosen by its signature); writes BMP.
  void LoadFromStream(TStream* Stream) override;
  void SaveToStream(TStream* Stream) override;
  void SaveToPngStream(TStream* Stream);

  // The pixels, and replacing them all (the size follows the image).
  TRasterImage GetImage();
  void SetImage(const TRasterImage& Image);

 private:
  class TBitmapCanvas;
  void ensureDevice();

  Integer fWidth = 0;
  Integer fHeight = 0;
  std::unique_ptr<TDrawingDevice> fDevice;
  std::unique_ptr<TBitmapCanvas> fCanvas;
};

}  // namespace tk
