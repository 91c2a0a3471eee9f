// PNG through libpng's simplified interface, which reports errors as return values (no
// long jumps through our frames).
#include <png.h>

#include <cstring>

#include "toolkit/gui/ImageCodecs.h"
#include "toolkit/gui/ImageFileBytes.h"

namespace tk {

namespace {
// Deflate never inflates one byte to more than this many.
constexpr Int64 kMaxInflateRatio = 1032;
}  // namespace

TRasterImage ReadPng(TStream* Stream) {
  const std::vector<Byte> data = ReadRemainingBytes(Stream);
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, data.data(), data.size()))
    throw EInvalidGraphic(SInvalidImage);
  const char* refusal = nullptr;
  const Int64 width = image.width, height = image.height;
  if (width == 0 || height == 0) {
    refusal = SInvalidImage;
  } else if (width > MaxInt || height > MaxInt || width * height > MaxImagePixels()) {
    refusal = SImageTooLarge;
  } else if (height * (1 + (width + 7) / 8) > kMaxInflateRatio * Int64(data.size())) {
    // Even one bit per pixel, each row behind its filter byte, is more than the file's
    // compressed bytes can inflate to.
    refusal = SImageDataTooShort;
  }
  if (refusal != nullptr) {
    png_image_free(&image);
    throw EInvalidGraphic(refusal);
  }
  image.format = PNG_FORMAT_RGBA;
  TRasterImage out(Integer(image.width), Integer(image.height));
  // Our pixels are R, G, B, A bytes in memory order: exactly PNG_FORMAT_RGBA.
  if (!png_image_finish_read(&image, nullptr, out.Row(0), 0, nullptr)) {
    png_image_free(&image);
    throw EInvalidGraphic(SInvalidImage);
  }
  return out;
}

void WritePng(TStream* Stream, const TRasterImage& Image) {
  if (Image.Empty()) throw EInvalidGraphic(SInvalidImage);
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = png_uint_32(Image.Width());
  image.height = png_uint_32(Image.Height());
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, Image.Row(0), 0, nullptr))
    throw EInvalidGraphic(SInvalidImage);
  std::vector<Byte> buffer(size);
  if (!png_image_write_to_memory(&image, buffer.data(), &size, 0, Image.Row(0), 0, nullptr))
    throw EInvalidGraphic(SInvalidImage);
  Stream->WriteBuffer(buffer.data(), Int64(size));
}

}  // namespace tk
