// Bitmaps, copies between canvases, pictures and image files (written and read back here;
// small hand-made files show the header checks).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/GraphicsFixture.h"

namespace tk {
namespace {

using testing::GraphicsFixture;

class GraphicsBitmap : public GraphicsFixture {};

// A little picture with distinct pixels.
TRasterImage Pattern(Integer W, Integer H) {
  TRasterImage img(W, H);
  for (Integer y = 0; y < H; ++y)
    for (Integer x = 0; x < W; ++x) img.Set(x, y, PixelOf(RGB(Byte(x * 20), Byte(y * 30), Byte(x ^ y))));
  return img;
}

void Fill(TMemoryStream& S, const std::vector<Byte>& V) {
  S.Clear();
  if (!V.empty()) S.WriteBuffer(V.data(), Int64(V.size()));
  S.setPosition(0);
}

void Put32(std::vector<Byte>& V, std::size_t At, Cardinal X) {
  for (int i = 0; i < 4; ++i) V[At + std::size_t(i)] = Byte(X >> (8 * i));
}

// The header of a BMP file with a 40-byte info header.
std::vector<Byte> BmpHeader(Integer W, Integer H, int Bpp, Cardinal Compression, Cardinal Colors,
                            std::size_t PixelBytes) {
  const std::size_t palette = std::size_t(Colors) * 4, off = 54 + palette;
  std::vector<Byte> v(off + PixelBytes, 0);
  v[0] = 'B';
  v[1] = 'M';
  Put32(v, 2, Cardinal(v.size()));
  Put32(v, 10, Cardinal(off));
  Put32(v, 14, 40);
  Put32(v, 18, Cardinal(W));
  Put32(v, 22, Cardinal(H));
  v[26] = 1;
  v[28] = Byte(Bpp);
  Put32(v, 30, Compression);
  Put32(v, 46, Colors);
  return v;
}

TRasterImage ReadBytes(const std::vector<Byte>& V) {
  TMemoryStream s;
  Fill(s, V);
  return ReadImage(&s);
}

TEST_F(GraphicsBitmap, HasItsOwnCanvasAndCopiesToAnother) {
  TBitmap line(50, 18);
  EXPECT_EQ(line.getCanvas()->GetDeviceCaps(HORZRES), 50);
  line.getCanvas()->getBrush()->setColor(clYellow);
  line.getCanvas()->FillRect(Rect(0, 0, 50, 18));
  line.getCanvas()->getPen()->setColor(clRed);
  line.getCanvas()->MoveTo(0, 9);
  line.getCanvas()->LineTo(50, 9);
  // The line bitmap goes to its row of the window.
  EXPECT_TRUE(canvas.BitBlt(10, 20, 50, 18, line.getCanvas(), 0, 0, SRCCOPY));
  EXPECT_EQ(Pixel(10, 20), clYellow);
  EXPECT_EQ(Pixel(59, 29), clRed);
  EXPECT_EQ(Pixel(60, 29), clWhite);
  EXPECT_EQ(Count(clYellow) + Count(clRed), 50 * 18 - 0);
  // Copy modes combine with what is there.
  EXPECT_TRUE(canvas.BitBlt(10, 20, 50, 18, line.getCanvas(), 0, 0, SRCINVERT));
  EXPECT_EQ(Pixel(10, 20), clBlack);
  EXPECT_TRUE(canvas.BitBlt(0, 0, 5, 5, nullptr, 0, 0, BLACKNESS));
  EXPECT_EQ(Pixel(4, 4), clBlack);
  EXPECT_FALSE(canvas.BitBlt(0, 0, 5, 5, line.getCanvas(), 0, 0, 0x00F00021));  // uses a pattern
  EXPECT_FALSE(canvas.BitBlt(0, 0, -5, 5, line.getCanvas(), 0, 0, SRCCOPY));
}

TEST_F(GraphicsBitmap, CopiesClipAtBothEndsAndWithinOneCanvas) {
  TBitmap b;
  b.SetImage(Pattern(8, 8));
  // Partly off the destination and partly off the source.
  canvas.CopyRect(Rect(-2, -2, 6, 6), b.getCanvas(), Rect(0, 0, 8, 8));
  EXPECT_EQ(Pixel(0, 0), ColorOfPixel(Pattern(8, 8).At(2, 2)));
  canvas.BitBlt(195, 35, 8, 8, b.getCanvas(), 4, 4, SRCCOPY);
  EXPECT_EQ(Pixel(195, 35), ColorOfPixel(Pattern(8, 8).At(4, 4)));
  EXPECT_EQ(Pixel(198, 38), ColorOfPixel(Pattern(8, 8).At(7, 7)));
  EXPECT_EQ(Pixel(199, 39), clWhite);  // beyond the source nothing is copied
  // Overlapping copy inside the same canvas (scrolling a strip).
  canvas.BitBlt(1, 0, 6, 6, &canvas, 0, 0, SRCCOPY);
  EXPECT_EQ(Pixel(1, 0), ColorOfPixel(Pattern(8, 8).At(2, 2)));
  EXPECT_EQ(Pixel(2, 0), ColorOfPixel(Pattern(8, 8).At(3, 2)));
}

TEST_F(GraphicsBitmap, ResizingKeepsTheTopLeftAndFollowsTheCanvas) {
  TBitmap b(4, 4);
  TCanvas* c = b.getCanvas();
  c->getBrush()->setColor(clRed);
  c->FillRect(Rect(0, 0, 4, 4));
  c->getFont()->setName(u"Test Mono");
  c->getFont()->setHeight(-16);
  b.SetSize(10, 2);
  EXPECT_EQ(c->GetDeviceCaps(HORZRES), 10);
  EXPECT_EQ(c->getPixels(3, 1), clRed);
  EXPECT_EQ(c->getPixels(4, 1), clWhite);
  EXPECT_EQ(c->TextWidth(u"ab"), 16);  // the canvas keeps its font
  b.SetSize(-3, -3);
  EXPECT_TRUE(b.getEmpty());
  EXPECT_EQ(c->TextWidth(u"ab"), 16);  // an empty bitmap still measures
  EXPECT_THROW(b.SetSize(MaxInt, MaxInt), EOutOfResources);
  EXPECT_EQ(b.getWidth(), 0);
}

TEST_F(GraphicsBitmap, TransparentBitmapsLeaveTheirKeyColourOut) {
  TBitmap icon(4, 4);
  icon.getCanvas()->getBrush()->setColor(clBlue);
  icon.getCanvas()->FillRect(Rect(1, 1, 3, 3));
  icon.setTransparent(true);
  icon.setTransparentColor(clWhite);
  canvas.getBrush()->setColor(clLime);
  canvas.FillRect(Rect(0, 0, 10, 10));
  canvas.Draw(2, 2, &icon);
  EXPECT_EQ(Pixel(2, 2), clLime);
  EXPECT_EQ(Pixel(3, 3), clBlue);
  EXPECT_EQ(Count(clBlue), 4);
}

TEST_F(GraphicsBitmap, PngAndBmpRoundTrip) {
  const TRasterImage img = Pattern(7, 5);
  for (bool png : {true, false}) {
    TMemoryStream s;
    if (png) WritePng(&s, img);
    else WriteBmp(&s, img);
    s.setPosition(0);
    EXPECT_TRUE(ReadImage(&s) == img) << (png ? "png" : "bmp");
  }
  // Through a bitmap and a picture, and a file for a person to look at.
  TBitmap b;
  b.SetImage(img);
  TMemoryStream s;
  b.SaveToPngStream(&s);
  s.setPosition(0);
  TPicture pic;
  int changes = 0;
  pic.OnChange = [&](TObject*) { ++changes; };
  pic.LoadFromStream(&s);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(pic.getWidth(), 7);
  EXPECT_EQ(pic.getHeight(), 5);
  EXPECT_TRUE(pic.getBitmap()->GetImage() == img);
}

TEST_F(GraphicsBitmap, PictureDrawsAtAnOffsetAndInParts) {
  TPicture pic;
  EXPECT_TRUE(pic.getEmpty());
  pic.Draw(&canvas, 0, 0);  // nothing
  pic.getBitmap()->SetImage(Pattern(6, 6));
  pic.Draw(&canvas, 100, 10);
  EXPECT_EQ(Pixel(100, 10), ColorOfPixel(Pattern(6, 6).At(0, 0)));
  EXPECT_EQ(Pixel(105, 15), ColorOfPixel(Pattern(6, 6).At(5, 5)));
  // A band of the picture starting at its row 3, as a fixed background is drawn per line.
  pic.DrawPart(&canvas, 0, 0, Rect(0, 3, 6, 9));
  EXPECT_EQ(Pixel(0, 0), ColorOfPixel(Pattern(6, 6).At(0, 3)));
  EXPECT_EQ(Pixel(0, 3), clWhite);  // below the picture's end nothing is drawn
  TPicture copy;
  copy.Assign(&pic);
  EXPECT_TRUE(copy.getBitmap()->GetImage() == Pattern(6, 6));
  copy.Assign(nullptr);
  EXPECT_TRUE(copy.getEmpty());
}

TEST_F(GraphicsBitmap, BmpDepthsPalettesAndRunLengths) {
  // 2x2, 1 bit: palette black/white, rows bottom-up, padded to 4 bytes.
  std::vector<Byte> v = BmpHeader(2, 2, 1, 0, 2, 8);
  Put32(v, 54, 0x000000);
  Put32(v, 58, 0xFFFFFF);
  v[62] = 0x40;  // bottom row: 0 1
  v[66] = 0x80;  // top row: 1 0
  TRasterImage img = ReadBytes(v);
  EXPECT_EQ(ColorOfPixel(img.At(0, 0)), clWhite);
  EXPECT_EQ(ColorOfPixel(img.At(1, 0)), clBlack);
  EXPECT_EQ(ColorOfPixel(img.At(1, 1)), clWhite);

  // 3x1, 8-bit run-length: a run of two of colour 1, then one literal of colour 0, end.
  v = BmpHeader(3, 1, 8, 1, 2, 8);
  Put32(v, 54, 0x0000FF);  // blue (stored B, G, R)
  Put32(v, 58, 0xFF0000);  // red
  const Byte rle[] = {2, 1, 0, 0, 0, 1, 0, 0};
  std::memcpy(v.data() + 62, rle, sizeof rle);
  v[62 + 2] = 1;
  v[62 + 3] = 0;  // run of one of colour 0
  v[62 + 4] = 0;
  v[62 + 5] = 1;  // end of bitmap
  img = ReadBytes(v);
  EXPECT_EQ(ColorOfPixel(img.At(0, 0)), clRed);
  EXPECT_EQ(ColorOfPixel(img.At(1, 0)), clRed);
  EXPECT_EQ(ColorOfPixel(img.At(2, 0)), clBlue);

  // 32-bit with bit-field masks and an alpha channel, top-down.
  v = BmpHeader(1, -1, 32, 3, 0, 4 + 12);
  Put32(v, 54, 0x00FF0000);
  Put32(v, 58, 0x0000FF00);
  Put32(v, 62, 0x000000FF);
  Put32(v, 10, 54 + 12);
  Put32(v, 66, 0x80112233);
  img = ReadBytes(v);
  EXPECT_EQ(ColorOfPixel(img.At(0, 0)), RGB(0x11, 0x22, 0x33));
}

TEST_F(GraphicsBitmap, DamagedFilesAreRefusedAndLeaveThePictureAlone) {
  TPicture pic;
  pic.getBitmap()->SetImage(Pattern(3, 3));
  auto refused = [&](TMemoryStream& s) {
    EXPECT_THROW(pic.LoadFromStream(&s), EInvalidGraphic);
    EXPECT_EQ(pic.getWidth(), 3);
  };
  TMemoryStream empty;
  refused(empty);
  TMemoryStream garbage;
  Fill(garbage, {'G', 'I', 'F', '8', '9', 'a', 0, 0});
  refused(garbage);

  TMemoryStream png;
  WritePng(&png, Pattern(20, 20));
  const Int64 size = png.getSize();
  TMemoryStream cut;
  png.setPosition(0);
  cut.CopyFrom(&png, size / 2);
  cut.setPosition(0);
  refused(cut);

  // BMP headers that lie: huge extents, an offset past the end, a depth that does not exist,
  // too few pixel bytes, a run-length stream without its end.
  const std::vector<std::vector<Byte>> liars = {
      BmpHeader(1 << 20, 1 << 20, 24, 0, 0, 16),
      BmpHeader(-4, 4, 24, 0, 0, 64),
      BmpHeader(4, 0, 24, 0, 0, 64),
      BmpHeader(4, 4, 7, 0, 0, 64),
      BmpHeader(4, 4, 24, 0, 0, 10),
      BmpHeader(4, 4, 8, 9, 0, 64),
      BmpHeader(4, 4, 8, 1, 0, 4),
  };
  for (const auto& v : liars) {
    TMemoryStream s;
    Fill(s, v);
    refused(s);
  }
  std::vector<Byte> pastEnd = BmpHeader(1, 1, 24, 0, 0, 4);
  Put32(pastEnd, 10, 0x7FFFFFFF);
  TMemoryStream s;
  Fill(s, pastEnd);
  refused(s);
  EXPECT_THROW(pic.LoadFromFile(u"/nonexistent/picture.png"), EFOpenError);
}

// What reading the bytes raised ("" when the image was read).
std::string RefusalOf(const std::vector<Byte>& V) {
  try {
    ReadBytes(V);
    return "";
  } catch (const EInvalidGraphic& e) {
    return e.what();
  }
}

// Puts a pixel limit in place for a scope.
struct TPixelLimit {
  explicit TPixelLimit(Int64 Pixels) : Previous(SetMaxImagePixels(Pixels)) {}
  ~TPixelLimit() { SetMaxImagePixels(Previous); }
  Int64 Previous;
};

// A 215-byte RLE8 file declaring 16187139 x 8 pixels from 161 bytes of runs.
const std::vector<Byte> kRunLengthBomb = {
    0x42, 0x4d, 0x00, 0x4e, 0x00, 0x21, 0x00, 0x04, 0x00, 0x00, 0x36, 0x00, 0x00, 0x00, 0x28,
    0x00, 0x00, 0x00, 0x03, 0xff, 0xf6, 0x00, 0x08, 0x00, 0x00, 0x00, 0x01, 0x00, 0x08, 0x00,
    0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x01, 0x00,
    0x00, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x23, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08,
    0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08,
    0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x21, 0x00, 0x04,
    0x00, 0x00, 0x36, 0x00, 0x00, 0x00, 0x28, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x08,
    0x00, 0x00, 0x00, 0x01, 0x00, 0x08, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x02, 0x00, 0x00, 0x01, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x23, 0x08, 0x08, 0x08, 0x08, 0x08,
    0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08,
    0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x73, 0x20, 0x6e, 0x6f, 0x74, 0x20, 0x61,
    0x20, 0x76, 0x61, 0x6c, 0x69, 0x64, 0x20, 0x69, 0x6e, 0x74, 0x65, 0xff, 0xff, 0x60, 0x80,
    0x00, 0x04, 0xeb, 0x65, 0x29, 0x5b, 0xc3, 0xe0, 0xe0};

Cardinal Crc32(const Byte* P, std::size_t N) {
  Cardinal c = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < N; ++i) {
    c ^= P[i];
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
  }
  return ~c;
}

// A small PNG whose header is made to claim W x H pixels (its checksum mended).
std::vector<Byte> PngClaiming(Cardinal W, Cardinal H) {
  TMemoryStream s;
  WritePng(&s, Pattern(2, 2));
  std::vector<Byte> v(std::size_t(s.getSize()));
  s.setPosition(0);
  s.ReadBuffer(v.data(), Int64(v.size()));
  auto put32be = [&](std::size_t At, Cardinal X) {
    for (int i = 0; i < 4; ++i) v[At + std::size_t(i)] = Byte(X >> (24 - 8 * i));
  };
  put32be(16, W);
  put32be(20, H);
  put32be(29, Crc32(v.data() + 12, 17));  // over the chunk type and its 13 bytes
  return v;
}

TEST_F(GraphicsBitmap, FilesClaimingMorePixelsThanTheirDataHoldsAreRefusedBeforeAllocating) {
  // 58 bytes claiming 16384 x 16384 at 24 bits, with 4 bytes of pixels.
  const std::vector<Byte> huge = BmpHeader(16384, 16384, 24, 0, 0, 4);
  ASSERT_EQ(huge.size(), 58u);
  EXPECT_EQ(RefusalOf(huge), SImageDataTooShort);
  // The same claim run-length encoded: one colour, end of line, end of bitmap.
  std::vector<Byte> hugeRle = BmpHeader(16384, 16384, 8, 1, 1, 4);
  hugeRle[58 + 1] = 0;
  hugeRle[58 + 3] = 1;
  EXPECT_EQ(RefusalOf(hugeRle), SImageDataTooShort);
  EXPECT_EQ(RefusalOf(kRunLengthBomb), SImageDataTooShort);
  // A PNG header claiming the same over a few dozen bytes of compressed data.
  EXPECT_EQ(RefusalOf(PngClaiming(16384, 16384)), SImageDataTooShort);
  EXPECT_EQ(RefusalOf(PngClaiming(20000, 20000)), SImageTooLarge);

  // Through a bitmap and a picture: refused, and the picture keeps what it had.
  TMemoryStream bomb;
  Fill(bomb, kRunLengthBomb);
  TBitmap b;
  EXPECT_THROW(b.LoadFromStream(&bomb), EInvalidGraphic);
  EXPECT_TRUE(b.getEmpty());
  TPicture pic;
  pic.getBitmap()->SetImage(Pattern(3, 3));
  bomb.setPosition(0);
  EXPECT_THROW(pic.LoadFromStream(&bomb), EInvalidGraphic);
  EXPECT_EQ(pic.getWidth(), 3);
}

TEST_F(GraphicsBitmap, RunLengthDataReachesAtMost255PixelsPerTwoBytes) {
  // End of line, end of bitmap: four bytes may leave 510 pixels blank, not one more.
  for (Integer w : {510, 511}) {
    std::vector<Byte> v = BmpHeader(w, 1, 8, 1, 1, 4);
    v[58 + 3] = 1;
    EXPECT_EQ(RefusalOf(v), w == 510 ? "" : SImageDataTooShort) << w;
  }
}

TEST_F(GraphicsBitmap, ThePixelLimitIsTheUsersToSet) {
  TMemoryStream png, bmp;
  WritePng(&png, Pattern(40, 30));
  WriteBmp(&bmp, Pattern(40, 30));
  auto read = [](TMemoryStream& S) {
    S.setPosition(0);
    try {
      return ReadImage(&S) == Pattern(40, 30) ? std::string("read") : std::string("wrong");
    } catch (const EInvalidGraphic& e) {
      return std::string(e.what());
    }
  };
  EXPECT_EQ(MaxImagePixels(), TRasterImage::MaxPixels);
  {
    TPixelLimit limit(40 * 30 - 1);
    EXPECT_EQ(read(png), SImageTooLarge);
    EXPECT_EQ(read(bmp), SImageTooLarge);
  }
  {
    TPixelLimit limit(40 * 30);
    EXPECT_EQ(read(png), "read");
    EXPECT_EQ(read(bmp), "read");
  }
  {
    TPixelLimit limit(-5);
    EXPECT_EQ(MaxImagePixels(), 0);
    SetMaxImagePixels(Int64(1) << 40);
    EXPECT_EQ(MaxImagePixels(), TRasterImage::MaxPixels);
  }
  EXPECT_EQ(MaxImagePixels(), TRasterImage::MaxPixels);
}

// The palette entry of index I, stored B, G, R, 0.
TColor PaletteColor(Cardinal I) { return RGB(Byte(I * 37), Byte(255 - I * 11), Byte(I * 5)); }

void PutPalette(std::vector<Byte>& V, Cardinal Count) {
  for (Cardinal i = 0; i < Count; ++i) {
    const TColor c = PaletteColor(i);
    Put32(V, 54 + std::size_t(i) * 4, Cardinal(GetRValue(c)) << 16 | Cardinal(GetGValue(c)) << 8 | GetBValue(c));
  }
}

TEST_F(GraphicsBitmap, EveryUncompressedDepthReadsBack) {
  const Integer W = 13, H = 3;  // an odd width: every depth pads its rows
  for (int bpp : {1, 4, 8, 16, 24, 32}) {
    const Cardinal colors = bpp <= 8 ? (1u << bpp) : 0;
    const std::size_t stride = ((std::size_t(W) * std::size_t(bpp) + 31) / 32) * 4;
    std::vector<Byte> v = BmpHeader(W, H, bpp, 0, colors, stride * H);
    PutPalette(v, colors);
    TRasterImage expected(W, H);
    for (Integer y = 0; y < H; ++y) {
      Byte* row = v.data() + 54 + colors * 4 + std::size_t(H - 1 - y) * stride;  // bottom-up
      for (Integer x = 0; x < W; ++x) {
        const Cardinal i = Cardinal(x + 3 * y) % (bpp <= 8 ? colors : 32);
        TColor c = PaletteColor(i);
        switch (bpp) {
          case 1: row[x / 8] |= Byte(i << (7 - x % 8)); break;
          case 4: row[x / 2] |= Byte(x % 2 == 0 ? i << 4 : i); break;
          case 8: row[x] = Byte(i); break;
          case 16: {  // 5-5-5, each channel scaled up to 8 bits
            const Cardinal r = i, g = (i * 3) % 32, b = (i * 7) % 32;
            const Cardinal p = r << 10 | g << 5 | b;
            row[x * 2] = Byte(p);
            row[x * 2 + 1] = Byte(p >> 8);
            auto up = [](Cardinal c5) { return Byte((c5 * 255 + 15) / 31); };
            c = RGB(up(r), up(g), up(b));
            break;
          }
          default: {
            const std::size_t at = std::size_t(x) * std::size_t(bpp / 8);
            row[at] = GetBValue(c);
            row[at + 1] = GetGValue(c);
            row[at + 2] = GetRValue(c);
          }
        }
        expected.Set(x, y, PixelOf(c));
      }
    }
    EXPECT_TRUE(ReadBytes(v) == expected) << bpp << " bits";
  }
}

// Run-length encodes rows of indices (top row first) as an encoder does: runs of at most 255
// equal pixels (4-bit: pairs of equal nibbles), an end of line after each row, an end of bitmap.
std::vector<Byte> RunLengths(const std::vector<std::vector<Byte>>& Rows, bool Four) {
  std::vector<Byte> out;
  for (auto row = Rows.rbegin(); row != Rows.rend(); ++row) {
    for (std::size_t x = 0; x < row->size();) {
      std::size_t n = 1;
      while (x + n < row->size() && n < 255 && (*row)[x + n] == (*row)[x]) ++n;
      out.push_back(Byte(n));
      out.push_back(Four ? Byte((*row)[x] << 4 | (*row)[x]) : (*row)[x]);
      x += n;
    }
    out.insert(out.end(), {0, 0});
  }
  out.insert(out.end(), {0, 1});
  return out;
}

TEST_F(GraphicsBitmap, RunLengthImagesAsEncodersWriteThemRead) {
  for (bool four : {false, true}) {
    // Wide rows, a blank one among them, runs longer than 255.
    std::vector<std::vector<Byte>> rows(5, std::vector<Byte>(700, 0));
    for (std::size_t x = 0; x < 700; ++x) {
      rows[0][x] = Byte(x < 300 ? 1 : 2);
      rows[2][x] = Byte((x / 7) % 3 + 3);
      rows[4][x] = Byte(x % 2 == 0 ? 5 : 6);
    }
    const std::vector<Byte> data = RunLengths(rows, four);
    const Cardinal colors = four ? 16 : 7;
    std::vector<Byte> v = BmpHeader(700, 5, four ? 4 : 8, four ? 2 : 1, colors, data.size());
    PutPalette(v, colors);
    std::memcpy(v.data() + 54 + colors * 4, data.data(), data.size());
    TRasterImage expected(700, 5);
    for (Integer y = 0; y < 5; ++y)
      for (Integer x = 0; x < 700; ++x) expected.Set(x, y, PixelOf(PaletteColor(rows[y][x])));
    EXPECT_TRUE(ReadBytes(v) == expected) << (four ? "RLE4" : "RLE8");
  }
}

}  // namespace
}  // namespace tk

namespace tk {
namespace {

TEST_F(GraphicsBitmap, ImageListsCutStripsAndDrawByIndex) {
  // A strip of three 4x4 icons: a blue square on white, then red, then green.
  TBitmap strip(12, 4);
  const TColor colours[] = {clBlue, clRed, clGreen};
  for (Integer i = 0; i < 3; ++i) {
    strip.getCanvas()->getBrush()->setColor(colours[i]);
    strip.getCanvas()->FillRect(Rect(i * 4 + 1, 1, i * 4 + 3, 3));
  }
  TImageList icons;
  icons.setWidth(4);
  icons.setHeight(4);
  EXPECT_EQ(icons.AddMasked(&strip, clWhite), 0);
  ASSERT_EQ(icons.getCount(), 3);
  canvas.getBrush()->setColor(clYellow);
  canvas.FillRect(Rect(0, 0, 20, 20));
  icons.Draw(&canvas, 10, 10, 1);
  EXPECT_EQ(Pixel(10, 10), clYellow);  // white stays transparent
  EXPECT_EQ(Pixel(11, 11), clRed);
  EXPECT_EQ(Count(clRed), 4);
  EXPECT_THROW(icons.Draw(&canvas, 0, 0, 3), EListError);
  EXPECT_THROW(icons.Draw(&canvas, 0, 0, -1), EListError);
  icons.setWidth(5);  // a new size empties the list
  EXPECT_EQ(icons.getCount(), 0);
}

}  // namespace
}  // namespace tk
