// The headless raster: exact, deterministic drawing into a TRasterImage. Every routine clips
// to the image and to an optional region and touches each pixel at most once, so raster modes
// such as xor and mask give the same result however a figure is split.
#pragma once

#include "toolkit/gui/DrawingDevice.h"

namespace tk::headless {

using TFramebuffer = TRasterImage;

void RasterFillRect(TFramebuffer& Fb, const TRegion* Clip, const TRect& R, const TFill& Fill,
                    TRop2 Rop);
void RasterStroke(TFramebuffer& Fb, const TRegion* Clip, const TStroke& S, TColor Rgb, TRop2 Rop);
// Combines SrcRect of Src at Dest; Src may be Fb itself (overlap is handled).
void RasterBlit(TFramebuffer& Fb, const TRegion* Clip, TPoint Dest, const TRasterImage& Src,
                const TRect& SrcRect, TRop2 Rop, TColor TransparentRgb);

// Writes the framebuffer to a PNG file, for looking at what a test drew.
void SaveFramebufferToPng(const TFramebuffer& Fb, const UnicodeString& FileName);

}  // namespace tk::headless
