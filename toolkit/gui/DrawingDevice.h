// The drawing side of a backend. A device is a surface with a size and a resolution that
// performs a handful of exact primitives; everything with state or semantics (current position,
// text alignment, justification, background mode, saved states, clip arithmetic, raster mode
// choice, colour resolution) lives in TCanvas, once for all backends.
//
// The canvas hands the device only resolved RGB colours, normalized rectangles and coordinates
// already clipped near the device area, so a device never sees a huge coordinate.
#pragma once

#include <cstdint>

#include <memory>
#include <vector>

#include "toolkit/gui/Brush.h"
#include "toolkit/gui/FontEngine.h"
#include "toolkit/gui/Pen.h"
#include "toolkit/gui/RasterImage.h"
#include "toolkit/gui/RasterOps.h"
#include "toolkit/gui/Region.h"

namespace tk {

// What GetDeviceCaps answers. A physical size of 0 means "the same as Width/Height".
struct TDeviceCaps {
  Integer Width = 0;   // drawable area in pixels
  Integer Height = 0;
  Integer LogPixelsX = 96;
  Integer LogPixelsY = 96;
  Integer PhysicalWidth = 0;
  Integer PhysicalHeight = 0;
  Integer PhysicalOffsetX = 0;
  Integer PhysicalOffsetY = 0;
  Integer BitsPixel = 32;
  bool IsPrinter = false;
};

// A straight stroke from From towards To (To itself is not drawn, so strokes chain without
// touching a pixel twice). Width 1 strokes follow the dash pattern of Style starting
// PatternOffset pixels into it; wider strokes are solid rectangles with flat ends.
struct TStroke {
  TPoint From;
  TPoint To;
  Integer Width = 1;
  TPenStyle Style = psSolid;
  Integer PatternOffset = 0;
};

// An area fill: a colour, a hatch style and, for hatches, the colour behind them (BackRgb is
// used only when OpaqueBack is set).
struct TFill {
  TColor Rgb = clWhite;
  TBrushStyle Style = bsSolid;
  TColor BackRgb = clWhite;
  bool OpaqueBack = false;
};

// The rectangles an axis-aligned stroke covers (one per lit dash), the same for every backend;
// false for a slanted stroke, which each backend rasterizes itself.
bool AxisStrokeRects(const TStroke& Stroke, std::vector<TRect>& Rects);
// The pixels a slanted one-pixel stroke lights, the same for every backend: each from the exact
// line, From drawn and To not, dashes applied. For strokes of width 1 only.
void ThinStrokePixels(const TStroke& Stroke, std::vector<TPoint>& Pixels);

class TDrawingDevice {
 public:
  TDrawingDevice();
  virtual ~TDrawingDevice() = default;
  TDrawingDevice(const TDrawingDevice&) = delete;
  TDrawingDevice& operator=(const TDrawingDevice&) = delete;

  // A number no other device of the process ever had: what caches key a device by, since a
  // new device may be made where a freed one lay.
  std::uint64_t getSerial() const { return fSerial; }

  virtual TDeviceCaps GetCaps() const = 0;
  // The engine that measures for this device (fonts are realized at its resolution).
  virtual TFontEngine& GetFontEngine() = 0;

  // nullptr: no clipping beyond the device area.
  virtual void SetClip(const TRegion* Clip) = 0;
  // The bounds of what drawing can reach at all, whatever clip is set: a paint device sees
  // only the window's invalid part, and a painter that knows it composes no more than that.
  virtual TRect ReachableBox() const {
    const TDeviceCaps caps = GetCaps();
    return {0, 0, caps.Width, caps.Height};
  }

  virtual void FillRect(const TRect& R, const TFill& Fill, TRop2 Rop) = 0;
  virtual void DrawStroke(const TStroke& Stroke, TColor Rgb, TRop2 Rop) = 0;
  // Draws Count UTF-16 units with their origins on the base line: unit i starts at
  // Baseline.X + the sum of Advances[0..i). Units with advance 0 (low surrogates, marks) are
  // drawn with the unit before them.
  virtual void DrawGlyphs(const TRealizedFont& Font, TPoint Baseline, const Char* Text,
                          const Integer* Advances, Integer Count, TColor Rgb) = 0;

  // The pixels of R (clipped to the device; a device without pixels answers an empty image).
  virtual TRasterImage ReadPixels(const TRect& R) const = 0;
  // Combines the part SrcRect of Src into the device at Dest with Rop; source pixels equal to
  // TransparentRgb (when it is not -1) leave the destination alone.
  virtual void DrawPixels(TPoint Dest, const TRasterImage& Src, const TRect& SrcRect, TRop2 Rop,
                          TColor TransparentRgb) = 0;
  // The same from another device; the default goes through ReadPixels. A backend may do
  // better for its own kind of device.
  virtual void CopyFrom(TPoint Dest, TDrawingDevice& Src, const TRect& SrcRect, TRop2 Rop,
                        TColor TransparentRgb);

  // -1 for a point outside the device or a device without pixels.
  virtual TColor GetPixel(Integer X, Integer Y) const = 0;
  virtual void SetPixel(Integer X, Integer Y, TColor Rgb) = 0;

  // Makes pending drawing visible (a painter-based device may batch).
  virtual void Flush() {}

 private:
  std::uint64_t fSerial;
};

}  // namespace tk
