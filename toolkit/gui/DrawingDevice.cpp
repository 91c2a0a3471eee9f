#include "toolkit/gui/DrawingDevice.h"

namespace tk {

void TDrawingDevice::CopyFrom(TPoint Dest, TDrawingDevice& Src, const TRect& SrcRect, TRop2 Rop,
                              TColor TransparentRgb) {
  TRasterImage part = Src.ReadPixels(SrcRect);
  if (part.Empty()) return;
  // ReadPixels clips to the source; shift the destination by what was cut on the left/top.
  TRect clipped;
  IntersectRect(clipped, SrcRect, {0, 0, Src.GetCaps().Width, Src.GetCaps().Height});
  TPoint at{ClampToInteger(Int64(Dest.X) + clipped.Left - SrcRect.Left),
            ClampToInteger(Int64(Dest.Y) + clipped.Top - SrcRect.Top)};
  DrawPixels(at, part, part.Bounds(), Rop, TransparentRgb);
}

}  // namespace tk
