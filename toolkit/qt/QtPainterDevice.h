// Drawing through QPainter: over a QImage of its own (bitmaps), or over any paint device a
// caller hands in (a widget while it paints, a printer). Raster modes map onto QPainter's
// raster operations.
#pragma once

#include <QImage>
#include <QPainter>

#include <memory>

#include "toolkit/gui/DrawingDevice.h"

namespace tk::qt {

class TQtPainterDevice : public TDrawingDevice {
 public:
  // An image of its own (RGB32), filled white, Width x Height logical pixels rendered at Ratio
  // device pixels each (0: the screen's device pixel ratio), so that text and lines stay sharp
  // on high-density screens. Every coordinate the device takes or gives is logical.
  TQtPainterDevice(Integer Width, Integer Height, qreal Ratio = 0);
  // Paints on Target, which the caller keeps alive (a widget in its paint event, a printer).
  // Caps, when given, replaces what the paint device reports (a printer's physical page).
  explicit TQtPainterDevice(QPaintDevice* Target, const TDeviceCaps* Caps = nullptr);
  // Paints with a painter the caller has begun and keeps (state is saved and restored).
  TQtPainterDevice(QPainter* Painter, const TDeviceCaps& Caps);
  ~TQtPainterDevice() override;

  // The image of a device made with a size (nullptr otherwise), at the device pixel ratio.
  // Flushes pending drawing.
  QImage* Image();
  qreal PixelRatio() const { return fRatio; }
  // The image's pixels under the logical rectangle R.
  QRect DeviceRect(const TRect& R) const;
  QPainter& Painter();

  TDeviceCaps GetCaps() const override;
  TFontEngine& GetFontEngine() override;
  void SetClip(const TRegion* Clip) override;
  void FillRect(const TRect& R, const TFill& Fill, TRop2 Rop) override;
  void DrawStroke(const TStroke& Stroke, TColor Rgb, TRop2 Rop) override;
  void DrawGlyphs(const TRealizedFont& Font, TPoint Baseline, const Char* Text,
                  const Integer* Advances, Integer Count, TColor Rgb) override;
  TRasterImage ReadPixels(const TRect& R) const override;
  void DrawPixels(TPoint Dest, const TRasterImage& Src, const TRect& SrcRect, TRop2 Rop,
                  TColor TransparentRgb) override;
  void CopyFrom(TPoint Dest, TDrawingDevice& Src, const TRect& SrcRect, TRop2 Rop,
                TColor TransparentRgb) override;
  TColor GetPixel(Integer X, Integer Y) const override;
  void SetPixel(Integer X, Integer Y, TColor Rgb) override;
  void Flush() override;

 private:
  void begin() const;
  void setRop(TRop2 Rop);

  std::unique_ptr<QImage> fImage;
  qreal fRatio = 1;
  QPaintDevice* fTarget = nullptr;
  mutable std::unique_ptr<QPainter> fOwnPainter;
  QPainter* fExternal = nullptr;
  TDeviceCaps fCaps;
  bool fCapsGiven = false;
  bool fClipped = false;
  TRegion fClip;
};

// QImage (any format) to device-independent pixels and back.
TRasterImage FromQImage(const QImage& Image);
QImage ToQImage(const TRasterImage& Image);

}  // namespace tk::qt
