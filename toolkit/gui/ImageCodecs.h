// Reading and writing image files as device-independent pixels.
#pragma once

#include "toolkit/gui/Graphic.h"
#include "toolkit/gui/RasterImage.h"

namespace tk {

// The most pixels an image file may declare (by default TRasterImage::MaxPixels, 256 M).
// Larger files are refused (EInvalidGraphic, SImageTooLarge) before their pixels are
// allocated. Safe from any thread.
Int64 MaxImagePixels();
// Sets the limit, clamped to 0 .. TRasterImage::MaxPixels; returns the one before.
Int64 SetMaxImagePixels(Int64 Pixels);

// Reads a PNG or BMP image from the stream's current position, by its signature. Raises
// EInvalidGraphic for anything else, for damaged data, for an image over MaxImagePixels and for
// one whose data could not fill it (SImageDataTooShort), before allocating its pixels.
TRasterImage ReadImage(TStream* Stream);
TRasterImage ReadPng(TStream* Stream);
TRasterImage ReadBmp(TStream* Stream);

// Writes the image (alpha kept in PNG; BMP is 24-bit).
void WritePng(TStream* Stream, const TRasterImage& Image);
void WriteBmp(TStream* Stream, const TRasterImage& Image);
void SaveImageToPng(const TRasterImage& Image, const UnicodeString& FileName);

}  // namespace tk
