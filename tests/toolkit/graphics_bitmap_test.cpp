// Bitmaps, copies between canvases, pictures and image files (written and read back here;
// small hand-made files show the header checks).
#include <gtest/gtest.h>

#include <cstring>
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
