// The headless glyph boxes: as wide as the glyph whatever advance places it, and leaning for
// italic, so that tests can see both.
#include <gtest/gtest.h>

#include "toolkit/support/GraphicsFixture.h"

namespace tk::testing {
namespace {

using GlyphBoxes = GraphicsFixture;

TEST_F(GlyphBoxes, ExplicitAdvancesPlaceBoxesWithoutStretchingThem) {
  canvas.getBrush()->setColor(clWhite);
  canvas.FillRect(Rect(0, 0, 200, 40));
  canvas.SetBkMode(TRANSPARENT);
  const Integer dx[2] = {40, 40};
  canvas.ExtTextOut(10, 5, 0, nullptr, u"HH", 2, dx);
  const Integer y = 5 + 10;
  // "Test Mono" glyphs are 8 pixels: boxes of 7, then the gap up to the next advance.
  EXPECT_EQ(Pixel(10, y), clBlack);
  EXPECT_EQ(Pixel(16, y), clBlack);
  EXPECT_EQ(Pixel(17, y), clWhite);
  EXPECT_EQ(Pixel(49, y), clWhite);
  EXPECT_EQ(Pixel(50, y), clBlack);
}

TEST_F(GlyphBoxes, ItalicLeansAndRegularDoesNot) {
  auto draw = [&](TFontStyles Style) {
    UseFont(u"Test Mono", -32, Style);
    canvas.getBrush()->setColor(clWhite);
    canvas.FillRect(Rect(0, 0, 200, 40));
    canvas.TextOut(10, 0, u"H");
    return device.Framebuffer()->Crop(Rect(0, 0, 200, 40));
  };
  const TRasterImage regular = draw({});
  const TRasterImage italic = draw({fsItalic});
  EXPECT_FALSE(regular == italic);
  // The top of an italic box stands further right than its foot.
  auto leftmost = [](const TRasterImage& Img, Integer Y) {
    for (Integer x = 0; x < Img.Width(); ++x)
      if (ColorOfPixel(Img.At(x, Y)) == clBlack) return x;
    return -1;
  };
  TTextMetric tm;
  canvas.GetTextMetrics(tm);
  const Integer foot = tm.tmAscent - 1;
  const Integer head = tm.tmInternalLeading + 1;
  EXPECT_EQ(leftmost(regular, head), leftmost(regular, foot));
  EXPECT_GT(leftmost(italic, head), leftmost(italic, foot));
}

}  // namespace
}  // namespace tk::testing
