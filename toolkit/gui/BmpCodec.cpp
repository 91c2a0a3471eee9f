// BMP files: every uncompressed depth (1, 4, 8, 16, 24, 32 bits), bit-field masks and the
// run-length encoded 4- and 8-bit forms. Every size and offset in the header is checked
// against the file before it is used, and the extent against the data before the pixels are
// allocated: uncompressed rows must all be present; run-length data must be able to reach
// every pixel at 255 pixels per two bytes (see kRunPixelsPerTwoBytes).
#include <algorithm>
#include <bit>
#include <cstring>

#include "toolkit/gui/ImageCodecs.h"
#include "toolkit/gui/ImageFileBytes.h"

namespace tk {

namespace {

enum : Cardinal { BI_RGB = 0, BI_RLE8 = 1, BI_RLE4 = 2, BI_BITFIELDS = 3, BI_ALPHABITFIELDS = 6 };

[[noreturn]] void bad() { throw EInvalidGraphic(SInvalidImage); }

// No two bytes of run-length data reach more pixels than this: an encoded run draws at most 255,
// a literal run of n pixels takes more than n/2 bytes. The skips (end of line, delta, end of
// bitmap) leave pixels blank without drawing them, so they could claim any extent; they are
// granted no more than a run of the same bytes would draw. Encoders write every row with runs,
// so real files stay far inside, while a few bytes can no longer claim a huge blank image.
constexpr Int64 kRunPixelsPerTwoBytes = 255;

class TReader {
 public:
  explicit TReader(const std::vector<Byte>& D) : fData(D) {}
  Cardinal U8(std::size_t At) const { check(At, 1); return fData[At]; }
  Cardinal U16(std::size_t At) const { check(At, 2); return fData[At] | (fData[At + 1] << 8); }
  Cardinal U32(std::size_t At) const {
    check(At, 4);
    return Cardinal(fData[At]) | (Cardinal(fData[At + 1]) << 8) | (Cardinal(fData[At + 2]) << 16) |
           (Cardinal(fData[At + 3]) << 24);
  }
  Integer I32(std::size_t At) const { return Integer(U32(At)); }
  std::size_t Size() const { return fData.size(); }

 private:
  void check(std::size_t At, std::size_t N) const {
    if (At > fData.size() || N > fData.size() - At) bad();
  }
  const std::vector<Byte>& fData;
};

// A channel taken out of a pixel by its mask, scaled to 8 bits.
struct TChannel {
  Cardinal Mask = 0;
  int Shift = 0;
  int Bits = 0;
  explicit TChannel(Cardinal M = 0) : Mask(M) {
    if (M == 0) return;
    Shift = std::countr_zero(M);
    Bits = std::popcount(M >> Shift);
  }
  Byte Get(Cardinal Pixel) const {
    if (Mask == 0) return 0;
    const Cardinal v = (Pixel & Mask) >> Shift;
    const Cardinal max = Bits >= 32 ? 0xFFFFFFFFu : (1u << Bits) - 1;
    return Byte((Int64(v) * 255 + max / 2) / max);
  }
};

}  // namespace

TRasterImage ReadBmp(TStream* Stream) {
  const std::vector<Byte> data = ReadRemainingBytes(Stream);
  const TReader r(data);
  if (r.U8(0) != 'B' || r.U8(1) != 'M') bad();
  const Cardinal offBits = r.U32(10);
  const Cardinal headerSize = r.U32(14);
  Integer width, height;
  Cardinal bpp, compression = BI_RGB, colorsUsed = 0;
  std::size_t paletteAt = 14 + std::size_t(headerSize), paletteEntry = 4;
  if (headerSize == 12) {
    width = Integer(r.U16(18));
    height = Integer(r.U16(20));
    bpp = r.U16(24);
    paletteEntry = 3;
  } else if (headerSize >= 40 && headerSize <= 124) {
    width = r.I32(18);
    height = r.I32(22);
    bpp = r.U16(28);
    compression = r.U32(30);
    colorsUsed = r.U32(46);
  } else {
    bad();
  }
  const bool topDown = height < 0;
  if (width <= 0 || height == 0 || height == MinInt) bad();
  if (topDown) height = -height;
  const Int64 pixels = Int64(width) * height;
  if (pixels > MaxImagePixels()) throw EInvalidGraphic(SImageTooLarge);

  // Masks: inside a V4/V5 header, or after a plain one.
  Cardinal masks[4] = {0x00FF0000, 0x0000FF00, 0x000000FF, 0};
  if (bpp == 16 && compression == BI_RGB) {
    masks[0] = 0x7C00;
    masks[1] = 0x03E0;
    masks[2] = 0x001F;
  }
  if (compression == BI_BITFIELDS || compression == BI_ALPHABITFIELDS) {
    if (bpp != 16 && bpp != 32) bad();
    const std::size_t at = 14 + 40;
    const int n = compression == BI_ALPHABITFIELDS || headerSize >= 56 ? 4 : 3;
    for (int i = 0; i < n; ++i) masks[i] = r.U32(at + std::size_t(i) * 4);
    if (headerSize == 40) paletteAt += std::size_t(n) * 4;
  }
  const TChannel red(masks[0]), green(masks[1]), blue(masks[2]), alpha(masks[3]);

  std::vector<TPixel> palette;
  if (bpp <= 8) {
    if (bpp != 1 && bpp != 4 && bpp != 8) bad();
    const Cardinal maxColors = 1u << bpp;
    const Cardinal n = colorsUsed == 0 ? maxColors : std::min(colorsUsed, maxColors);
    for (Cardinal i = 0; i < n; ++i) {
      const std::size_t at = paletteAt + std::size_t(i) * paletteEntry;
      palette.push_back(PixelOf(RGB(Byte(r.U8(at + 2)), Byte(r.U8(at + 1)), Byte(r.U8(at)))));
    }
  } else if (bpp != 16 && bpp != 24 && bpp != 32) {
    bad();
  }
  auto paletteColor = [&](Cardinal index) -> TPixel {
    return index < palette.size() ? palette[index] : PixelOf(clBlack);
  };

  if (offBits >= r.Size()) bad();
  const Int64 dataBytes = Int64(r.Size()) - Int64(offBits);
  const bool rle = compression == BI_RLE8 || compression == BI_RLE4;
  std::size_t stride = 0;
  if (rle) {
    if ((compression == BI_RLE8) != (bpp == 8) || (compression == BI_RLE4 && bpp != 4) || topDown)
      bad();
    if (pixels > kRunPixelsPerTwoBytes * (dataBytes / 2)) throw EInvalidGraphic(SImageDataTooShort);
  } else {
    if (compression != BI_RGB && compression != BI_BITFIELDS && compression != BI_ALPHABITFIELDS)
      bad();
    stride = ((std::size_t(width) * bpp + 31) / 32) * 4;
    if (Int64(stride) * height > dataBytes) throw EInvalidGraphic(SImageDataTooShort);
  }

  TRasterImage out(width, height, PixelOf(clBlack));
  auto rowOf = [&](Integer fileRow) { return topDown ? fileRow : height - 1 - fileRow; };

  if (rle) {
    const bool four = compression == BI_RLE4;
    std::size_t at = offBits;
    Integer x = 0, y = 0;
    // Pixels past the right edge are dropped; x stops there so that it cannot overflow.
    auto put = [&](Cardinal index) {
      if (x < width && y < height) out.Row(rowOf(y))[x] = paletteColor(index);
      x = std::min(x + 1, width);
    };
    while (y < height) {
      const Cardinal count = r.U8(at), value = r.U8(at + 1);
      at += 2;
      if (count > 0) {
        for (Cardinal i = 0; i < count; ++i) put(four ? (i % 2 == 0 ? value >> 4 : value & 15) : value);
      } else if (value == 0) {
        x = 0;
        ++y;
      } else if (value == 1) {
        break;
      } else if (value == 2) {
        x = std::min(x + Integer(r.U8(at)), width);
        y += Integer(r.U8(at + 1));
        at += 2;
      } else {
        const Cardinal n = value;
        const std::size_t bytes = four ? (n + 1) / 2 : n;
        for (Cardinal i = 0; i < n; ++i) {
          const Cardinal b = r.U8(at + (four ? i / 2 : i));
          put(four ? (i % 2 == 0 ? b >> 4 : b & 15) : b);
        }
        at += (bytes + 1) & ~std::size_t(1);
      }
    }
    return out;
  }

  const bool useAlpha = alpha.Mask != 0;
  for (Integer fy = 0; fy < height; ++fy) {
    const Byte* src = data.data() + offBits + std::size_t(fy) * stride;
    TPixel* dst = out.Row(rowOf(fy));
    for (Integer x = 0; x < width; ++x) {
      switch (bpp) {
        case 1: dst[x] = paletteColor((src[x / 8] >> (7 - x % 8)) & 1); break;
        case 4: dst[x] = paletteColor(x % 2 == 0 ? src[x / 2] >> 4 : src[x / 2] & 15); break;
        case 8: dst[x] = paletteColor(src[x]); break;
        case 24: dst[x] = PixelOf(RGB(src[x * 3 + 2], src[x * 3 + 1], src[x * 3])); break;
        default: {
          const std::size_t at = std::size_t(x) * (bpp / 8);
          Cardinal p = src[at] | (Cardinal(src[at + 1]) << 8);
          if (bpp == 32) p |= (Cardinal(src[at + 2]) << 16) | (Cardinal(src[at + 3]) << 24);
          dst[x] = PixelOf(RGB(red.Get(p), green.Get(p), blue.Get(p)),
                           useAlpha ? alpha.Get(p) : 0xFF);
        }
      }
    }
  }
  return out;
}

void WriteBmp(TStream* Stream, const TRasterImage& Image) {
  if (Image.Empty()) throw EInvalidGraphic(SInvalidImage);
  const std::size_t stride = ((std::size_t(Image.Width()) * 3 + 3) / 4) * 4;
  const std::size_t pixelBytes = stride * std::size_t(Image.Height());
  const std::size_t fileSize = 14 + 40 + pixelBytes;
  std::vector<Byte> out(fileSize, 0);
  auto put16 = [&](std::size_t at, Cardinal v) { out[at] = Byte(v); out[at + 1] = Byte(v >> 8); };
  auto put32 = [&](std::size_t at, Cardinal v) {
    for (int i = 0; i < 4; ++i) out[at + std::size_t(i)] = Byte(v >> (8 * i));
  };
  out[0] = 'B';
  out[1] = 'M';
  put32(2, Cardinal(std::min<std::size_t>(fileSize, 0xFFFFFFFFu)));
  put32(10, 14 + 40);
  put32(14, 40);
  put32(18, Cardinal(Image.Width()));
  put32(22, Cardinal(Image.Height()));
  put16(26, 1);
  put16(28, 24);
  put32(34, Cardinal(std::min<std::size_t>(pixelBytes, 0xFFFFFFFFu)));
  put32(38, 3780);  // 96 pixels per inch
  put32(42, 3780);
  for (Integer y = 0; y < Image.Height(); ++y) {
    Byte* dst = out.data() + 54 + std::size_t(Image.Height() - 1 - y) * stride;
    const TPixel* src = Image.Row(y);
    for (Integer x = 0; x < Image.Width(); ++x) {
      dst[x * 3] = Byte(src[x] >> 16);
      dst[x * 3 + 1] = Byte(src[x] >> 8);
      dst[x * 3 + 2] = Byte(src[x]);
    }
  }
  Stream->WriteBuffer(out.data(), Int64(out.size()));
}

}  // namespace tk
