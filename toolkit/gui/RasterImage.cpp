/*
 * Stores pixels row by row in one vector of width times height. Resize and Crop build their result
 * through the sizing constructor, so its extent check covers them too. At and Set check
 * coordinates, while Row does not.
 */
#include "toolkit/gui/RasterImage.h"

#include <algorithm>

#include "toolkit/rtl/Exceptions.h"

namespace tk {

namespace {
void checkExtent(Integer Width, Integer Height) {
  // The product is 64-bit: 65536 x 65536 would wrap to 0 in 32 bits. 16384 x 16384 is exactly 2^28
  // and still passes.
  if (Width < 0 || Height < 0 || Int64(Width) * Int64(Height) > TRasterImage::MaxPixels)
    throw EOutOfResources("Out of system resources");
}
}  // namespace

TRasterImage::TRasterImage(Integer Width, Integer Height, TPixel Fill) {
  checkExtent(Width, Height);
  fWidth = Width;
  fHeight = Height;
  fPixels.assign(std::size_t(Width) * std::size_t(Height), Fill);
}

TPixel TRasterImage::At(Integer X, Integer Y) const {
  if (X < 0 || Y < 0 || X >= fWidth || Y >= fHeight) return 0;
  return Row(Y)[X];
}

void TRasterImage::Set(Integer X, Integer Y, TPixel P) {
  if (X < 0 || Y < 0 || X >= fWidth || Y >= fHeight) return;
  Row(Y)[X] = P;
}

void TRasterImage::Resize(Integer Width, Integer Height, TPixel Fill) {
  if (Width == fWidth && Height == fHeight) return;
  TRasterImage r(Width, Height, Fill);
  // Growing 4x4 to 6x2 copies 4 pixels in each of 2 rows; the last two columns keep Fill.
  const Integer w = std::min(Width, fWidth), h = std::min(Height, fHeight);
  for (Integer y = 0; y < h; ++y) std::copy_n(Row(y), std::size_t(w), r.Row(y));
  *this = std::move(r);
}

void TRasterImage::Fill(TPixel P) { std::fill(fPixels.begin(), fPixels.end(), P); }

TRasterImage TRasterImage::Crop(const TRect& R) const {
  TRect c;
  // An R wholly outside gives an empty image, and a partly outside one gives a result smaller than
  // R.
  if (!IntersectRect(c, R, Bounds())) return {};
  TRasterImage r(Integer(c.Width()), Integer(c.Height()));
  for (Integer y = c.Top; y < c.Bottom; ++y)
    std::copy_n(Row(y) + c.Left, std::size_t(c.Width()), r.Row(y - c.Top));
  return r;
}

}  // namespace tk
