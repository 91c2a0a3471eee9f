/*
 * Picks an image reader by signature and holds what the readers share: the process-wide pixel
 * limit and the bounded loading of a stream's bytes.
 */
#include "toolkit/gui/ImageCodecs.h"

#include <algorithm>
#include <atomic>
#include <vector>

#include "toolkit/gui/ImageFileBytes.h"

namespace tk {

namespace {
std::atomic<Int64> gMaxImagePixels{TRasterImage::MaxPixels};
}  // namespace

Int64 MaxImagePixels() { return gMaxImagePixels.load(std::memory_order_relaxed); }

Int64 SetMaxImagePixels(Int64 Pixels) {
  // The swap is atomic and hands back the old limit, so a caller can restore it later; a negative
  // value becomes 0.
  return gMaxImagePixels.exchange(std::clamp<Int64>(Pixels, 0, TRasterImage::MaxPixels));
}

TRasterImage ReadImage(TStream* Stream) {
  const Int64 start = Stream->getPosition();
  Byte signature[8] = {};
  const Int64 got = Stream->Read(signature, sizeof signature);
  // Rewinds so that the chosen reader starts at the signature; the stream must therefore be
  // seekable.
  Stream->setPosition(start);
  static constexpr Byte kPng[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  if (got == 8 && std::equal(signature, signature + 8, kPng)) return ReadPng(Stream);
  if (got >= 2 && signature[0] == 'B' && signature[1] == 'M') return ReadBmp(Stream);
  throw EInvalidGraphic(SUnknownImageFormat);
}

void SaveImageToPng(const TRasterImage& Image, const UnicodeString& FileName) {
  TFileStream s(FileName, fmCreate);
  WritePng(&s, Image);
  s.Close();
}

std::vector<Byte> ReadRemainingBytes(TStream* Stream) {
  std::vector<Byte> data;
  Byte chunk[65536];
  for (;;) {
    const Int64 n = Stream->Read(chunk, sizeof chunk);
    if (n <= 0) break;
    // Checked before the chunk is appended, so the buffer never exceeds the limit; a file of
    // exactly that size passes.
    if (Int64(data.size()) + n > kMaxImageFileBytes) throw EInvalidGraphic(SInvalidImage);
    data.insert(data.end(), chunk, chunk + n);
  }
  return data;
}

}  // namespace tk
