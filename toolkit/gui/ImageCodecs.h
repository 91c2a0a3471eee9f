// Reading and writing image files as device-independent pixels.
#pragma once

#include "toolkit/gui/Graphic.h"
#include "toolkit/gui/RasterImage.h"

namespace tk {

// Reads a PNG or BMP image from the stream's current position, by its signature. Raises
// EInvalidGraphic for anything else or for damaged data.
TRasterImage ReadImage(TStream* Stream);
TRasterImage ReadPng(TStream* Stream);
TRasterImage ReadBmp(TStream* Stream);

// Writes the image (alpha kept in PNG; BMP is 24-bit).
void WritePng(TStream* Stream, const TRasterImage& Image);
void WriteBmp(TStream* Stream, const TRasterImage& Image);
void SaveImageToPng(const TRasterImage& Image, const UnicodeString& FileName);

}  // namespace tk
