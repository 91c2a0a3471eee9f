// Device-independent pixels: rows of 32-bit values whose bytes are R, G, B, A in memory order,
// so that (pixel & 0xFFFFFF) is the TColor of the pixel. Used by the headless framebuffer, by
// image files and for copying between devices of different backends.
#pragma once

#include <cstdint>
#include <vector>

#include "toolkit/gui/Color.h"
#include "toolkit/gui/GraphicsTypes.h"

namespace tk {

using TPixel = std::uint32_t;

constexpr TPixel PixelOf(TColor Rgb, Byte Alpha = 0xFF) {
  return TPixel(Cardinal(Rgb) & 0xFFFFFFu) | (TPixel(Alpha) << 24);
}
constexpr TColor ColorOfPixel(TPixel P) { return TColor(P & 0xFFFFFFu); }

class TRasterImage {
 public:
  TRasterImage() = default;
  // Raises EOutOfResources for negative or too large dimensions.
  TRasterImage(Integer Width, Integer Height, TPixel Fill = PixelOf(clWhite));

  Integer Width() const { return fWidth; }
  Integer Height() const { return fHeight; }
  bool Empty() const { return fWidth <= 0 || fHeight <= 0; }
  TRect Bounds() const { return {0, 0, fWidth, fHeight}; }

  TPixel* Row(Integer Y) { return fPixels.data() + std::size_t(Y) * std::size_t(fWidth); }
  const TPixel* Row(Integer Y) const {
    return fPixels.data() + std::size_t(Y) * std::size_t(fWidth);
  }
  // Pixels outside the image read as 0 and are not written.
  TPixel At(Integer X, Integer Y) const;
  void Set(Integer X, Integer Y, TPixel P);

  // Keeps the top-left part that still fits and fills new area with Fill.
  void Resize(Integer Width, Integer Height, TPixel Fill = PixelOf(clWhite));
  void Fill(TPixel P);
  // A copy of the part R (clipped to the image).
  TRasterImage Crop(const TRect& R) const;

  const std::vector<TPixel>& Pixels() const { return fPixels; }
  bool operator==(const TRasterImage&) const = default;

  // Largest pixel count accepted (guards the 64-bit size product of untrusted dimensions).
  static constexpr Int64 MaxPixels = Int64(1) << 28;

 private:
  Integer fWidth = 0;
  Integer fHeight = 0;
  std::vector<TPixel> fPixels;
};

}  // namespace tk
