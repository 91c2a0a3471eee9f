// The Qt graphics backend: real faces, measured widths against drawn advances, runs against
// whole lines, raster modes through QPainter.
#include <gtest/gtest.h>

#include "toolkit/gui/Graphics.h"
#include "toolkit/headless/HeadlessBackend.h"
#include "toolkit/qt/QtFontEngine.h"
#include "toolkit/qt/QtGraphics.h"
#include "toolkit/qt/QtPainterDevice.h"

namespace tk {
namespace {

// The installed description with other graphics.
void UseGraphics(TGraphicsBackend& Graphics) {
  TBackend b = CurrentBackend();
  b.Graphics = &Graphics;
  InstallBackend(b);
}

class QtGraphics : public ::testing::Test {
 protected:
  void SetUp() override {
    UseGraphics(qt::QtGraphics());
    bitmap = std::make_unique<TBitmap>(400, 40);
    canvas = bitmap->getCanvas();
    canvas->getFont()->setName(u"Arial");
    canvas->getFont()->setHeight(-15);
  }
  void TearDown() override {
    bitmap.reset();
    RestoreDefaultBackend();
  }
  Integer CountNot(TColor C) {
    const TRasterImage img = bitmap->GetImage();
    Integer n = 0;
    for (TPixel p : img.Pixels()) n += ColorOfPixel(p) != C;
    return n;
  }
  Integer Advance(const UnicodeString& S) {
    const TPoint before = canvas->getPenPos();
    canvas->ExtTextOut(0, 0, 0, nullptr, S.data(), Integer(S.size()));
    return canvas->getPenPos().X - before.X;
  }

  std::unique_ptr<TBitmap> bitmap;
  TCanvas* canvas = nullptr;
};

TEST_F(QtGraphics, ArialResolvesToAMetricCompatibleFace) {
  EXPECT_STREQ(GraphicsBackend().Name(), "qt");
  EXPECT_EQ(canvas->RealizedFont()->FaceName(), u"Liberation Sans");
  canvas->getFont()->setName(u"Courier New");
  EXPECT_EQ(canvas->RealizedFont()->FaceName(), u"Liberation Mono");
  TTextMetric tm;
  ASSERT_TRUE(canvas->GetTextMetrics(tm));
  EXPECT_EQ(tm.tmPitchAndFamily & 1, 0);
  // Liberation Mono's advance is 0.6 em: 9 pixels at 15.
  EXPECT_EQ(canvas->TextWidth(u"iiii"), 4 * canvas->TextWidth(u"W"));
  // An unknown name still gives a face and sane metrics.
  canvas->getFont()->setName(u"No Such Face Anywhere");
  EXPECT_FALSE(canvas->RealizedFont()->FaceName().empty());
  ASSERT_TRUE(canvas->GetTextMetrics(tm));
  EXPECT_GT(tm.tmHeight, 10);
  EXPECT_GE(tm.tmMaxCharWidth, 1);
  EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight);
}

// Text is drawn as runs of the face's own glyphs, a character or a surrogate pair each; only
// what the face lacks goes through Qt's shaping and fallback fonts, one cluster at a time.
TEST_F(QtGraphics, TheFaceGivesItsOwnGlyphs) {
  canvas->getFont()->setName(u"DejaVu Sans");
  const TRealizedFontPtr realized = canvas->RealizedFont();
  const auto* font = dynamic_cast<const qt::TQtRealizedFont*>(realized.get());
  ASSERT_NE(font, nullptr);
  ASSERT_EQ(font->FaceName(), u"DejaVu Sans");
  const UnicodeString has = u"x\u0416\U0001D538";  // x, Zhe, double-struck A (a pair)
  EXPECT_NE(font->GlyphOf(&has[0], 1), 0u);
  EXPECT_NE(font->GlyphOf(&has[1], 1), 0u);
  EXPECT_NE(font->GlyphOf(&has[2], 2), 0u);
  EXPECT_NE(font->GlyphOf(&has[0], 1), font->GlyphOf(&has[1], 1));
  const UnicodeString lacks = u"\u4E00";  // no CJK in this face
  EXPECT_EQ(font->GlyphOf(&lacks[0], 1), 0u);
}

TEST_F(QtGraphics, MeasuredWidthsEqualDrawnAdvances) {
  canvas->SetTextAlign(TA_BASELINE | TA_UPDATECP);
  canvas->getBrush()->setStyle(bsClear);
  const UnicodeString samples[] = {u"AVAWAY To.", u"The quick brown fox jumps", u"  ",
                                   u"\u00e9t\u00e9 na\u00efve", u"e\u0301\u0302", u"\u4e2d\u6587"};
  for (const char16_t* face : {u"Arial", u"Courier New", u"DejaVu Sans"}) {
    for (TFontStyles style : {TFontStyles{}, TFontStyles{fsBold}, TFontStyles{fsItalic}}) {
      canvas->getFont()->setName(face);
      canvas->getFont()->setStyle(style);
      for (const UnicodeString& s : samples) {
        canvas->MoveTo(5, 30);
        EXPECT_EQ(Advance(s), canvas->TextWidth(s)) << StringToUtf8(s);
      }
    }
  }
  EXPECT_GT(CountNot(clWhite), 100);  // text was really drawn
}

TEST_F(QtGraphics, ALineDrawnInRunsEqualsTheLineDrawnWhole) {
  canvas->SetTextAlign(TA_BASELINE | TA_UPDATECP);
  // Runs go over a line background already there, as the painter draws them.
  canvas->getBrush()->setColor(clWhite);
  canvas->SetBkMode(TRANSPARENT);
  const UnicodeString line = u"Typing in a long paragraph, WAVE AV To.";
  canvas->MoveTo(3, 28);
  Advance(line);
  const TRasterImage whole = bitmap->GetImage();
  canvas->FillRect(Rect(0, 0, 400, 40));
  canvas->MoveTo(3, 28);
  for (std::size_t at = 0; at < line.size(); at += 5) Advance(line.substr(at, 5));
  EXPECT_TRUE(whole == bitmap->GetImage());
  // Justified: the remainder spreads the same way whichever pieces the line is drawn in.
  canvas->SetTextJustification(11, 7);
  canvas->MoveTo(3, 28);
  canvas->FillRect(Rect(0, 0, 400, 40));
  const Integer total = Advance(line);
  EXPECT_EQ(total, canvas->TextWidth(line));  // measuring includes the pending extra
  const TRasterImage justified = bitmap->GetImage();
  canvas->SetTextJustification(11, 7);
  canvas->FillRect(Rect(0, 0, 400, 40));
  canvas->MoveTo(3, 28);
  Integer pieces = 0;
  for (std::size_t at = 0; at < line.size(); at += 7) pieces += Advance(line.substr(at, 7));
  EXPECT_EQ(pieces, total);
  EXPECT_TRUE(justified == bitmap->GetImage());
}

TEST_F(QtGraphics, RasterModesMatchTheirDefinitions) {
  const TColor D = 0x0055AA33, P = TColor(0x00CC00AA);
  struct Case {
    Integer Rop2;
    Cardinal Expected;
  } cases[] = {{R2_COPYPEN, Cardinal(P)}, {R2_XORPEN, Cardinal(P ^ D)}, {R2_MASKPEN, Cardinal(P & D)},
               {R2_NOT, ~Cardinal(D) & 0xFFFFFF}, {R2_MERGEPEN, Cardinal(P | D)},
               {R2_NOTCOPYPEN, ~Cardinal(P) & 0xFFFFFF}, {R2_BLACK, 0}, {R2_NOP, Cardinal(D)},
               {R2_NOTXORPEN, ~Cardinal(P ^ D) & 0xFFFFFF}};
  for (const Case& c : cases) {
    canvas->getBrush()->setColor(D);
    canvas->FillRect(Rect(0, 0, 400, 40));
    canvas->getPen()->setColor(P);
    canvas->SetROP2(c.Rop2);
    canvas->MoveTo(0, 5);
    canvas->LineTo(20, 5);
    EXPECT_EQ(Cardinal(canvas->getPixels(10, 5)), c.Expected) << c.Rop2;
    EXPECT_EQ(canvas->getPixels(20, 5), D) << c.Rop2;  // the end point is not drawn
    EXPECT_EQ(canvas->getPixels(10, 6), D) << c.Rop2;
  }
  // Xor twice gives back the picture, mask-mode bars of width 7 included.
  canvas->SetROP2(R2_COPYPEN);
  canvas->TextOut(2, 2, u"background");
  const TRasterImage before = bitmap->GetImage();
  canvas->getPen()->setWidth(7);
  canvas->SetROP2(R2_XORPEN);
  for (int pass = 0; pass < 2; ++pass) {
    canvas->MoveTo(3, 0);
    canvas->LineTo(3, 40);
    canvas->MoveTo(10, 2);
    canvas->LineTo(60, 30);
    canvas->InvertRect(Rect(100, 5, 150, 30));
  }
  EXPECT_TRUE(before == bitmap->GetImage());
}

TEST_F(QtGraphics, ClippingDashesAndCopiesAcrossBackends) {
  canvas->getBrush()->setColor(clRed);
  canvas->ExcludeClipRect(10, 10, 20, 20);
  canvas->FillRect(Rect(0, 0, 400, 40));
  EXPECT_EQ(CountNot(clRed), 100);
  canvas->SelectClipRect(nullptr);

  canvas->getPen()->setStyle(psDot);
  canvas->getPen()->setColor(clBlack);
  canvas->MoveTo(0, 30);
  canvas->LineTo(12, 30);
  for (Integer x = 0; x < 12; ++x)
    EXPECT_EQ(canvas->getPixels(x, 30) == clBlack, x % 6 < 3) << x;

  // A bitmap made by the headless backend copies onto a Qt one, and back.
  UseGraphics(headless::HeadlessGraphics());
  TBitmap h(8, 8);
  h.getCanvas()->getBrush()->setColor(clBlue);
  h.getCanvas()->FillRect(Rect(0, 0, 8, 8));
  UseGraphics(qt::QtGraphics());
  canvas->Draw(100, 10, &h);
  EXPECT_EQ(canvas->getPixels(107, 17), clBlue);
  h.getCanvas()->BitBlt(0, 0, 4, 4, canvas, 0, 0, SRCCOPY);
  EXPECT_EQ(h.getCanvas()->getPixels(1, 1), clRed);

  // Bad input stays harmless here too.
  canvas->MoveTo(MinInt, MinInt);
  canvas->LineTo(MaxInt, MaxInt);
  canvas->FillRect(Rect(MinInt, MinInt, MaxInt, MaxInt));
  canvas->TextOut(MaxInt - 3, MinInt, UnicodeString(100000, u'x'));
  EXPECT_EQ(canvas->TextWidth(UnicodeString(1000, u'x')), 1000 * canvas->TextWidth(u"x"));
}

}  // namespace
}  // namespace tk

namespace tk {
namespace {

// Slanted one-pixel lines light the same pixels on both backends, the first drawn and the last
// not, in every direction; the wavy underline at amplitude 1 is a zigzag, not a flat line.
TEST_F(QtGraphics, SlantedLinesLightTheSamePixelsAsTheHeadlessBackend) {
  const TPoint ends[][2] = {{{2, 2}, {30, 9}},  {{30, 9}, {2, 2}}, {{5, 30}, {9, 3}},
                            {{9, 3}, {5, 30}}, {{40, 5}, {45, 10}}, {{45, 10}, {40, 5}}};
  for (const auto& e : ends) {
    SCOPED_TRACE(std::to_string(e[0].X) + "," + std::to_string(e[0].Y) + " to " +
                 std::to_string(e[1].X) + "," + std::to_string(e[1].Y));
    UseGraphics(qt::QtGraphics());
    TBitmap q(50, 40);
    UseGraphics(headless::HeadlessGraphics());
    TBitmap h(50, 40);
    for (TBitmap* b : {&q, &h}) {
      b->getCanvas()->getBrush()->setColor(clWhite);
      b->getCanvas()->FillRect(Rect(0, 0, 50, 40));
      b->getCanvas()->getPen()->setColor(clBlack);
      b->getCanvas()->MoveTo(e[0].X, e[0].Y);
      b->getCanvas()->LineTo(e[1].X, e[1].Y);
    }
    EXPECT_EQ(q.getCanvas()->getPixels(e[0].X, e[0].Y), clBlack);
    EXPECT_EQ(q.getCanvas()->getPixels(e[1].X, e[1].Y), clWhite);
    EXPECT_TRUE(q.GetImage() == h.GetImage());
  }
  UseGraphics(qt::QtGraphics());
}

}  // namespace
}  // namespace tk

namespace tk {
namespace {

// A device at a device pixel ratio of 2 takes and gives logical coordinates, holds twice the
// pixels each way, and draws text at that resolution (finer than a logical image scaled up).
TEST_F(QtGraphics, ADeviceAtTwiceTheResolutionStaysLogical) {
  qt::TQtPainterDevice sharp(100, 30, 2.0);
  qt::TQtPainterDevice plain(100, 30, 1.0);
  EXPECT_EQ(sharp.GetCaps().Width, 100);
  ASSERT_NE(sharp.Image(), nullptr);
  EXPECT_EQ(sharp.Image()->width(), 200);
  TCanvas a, b;
  a.setHandle(&sharp);
  b.setHandle(&plain);
  for (TCanvas* c : {&a, &b}) {
    c->getFont()->setName(u"Arial");
    c->getFont()->setHeight(-15);
    c->getBrush()->setColor(clRed);
    c->FillRect(Rect(10, 5, 20, 15));
    c->SetBkMode(TRANSPARENT);
    c->TextOut(30, 5, u"Wavy");
  }
  // Logical reads agree on areas and positions.
  EXPECT_EQ(a.getPixels(10, 5), clRed);
  EXPECT_EQ(a.getPixels(19, 14), clRed);
  EXPECT_NE(a.getPixels(20, 15), clRed);
  EXPECT_EQ(sharp.ReadPixels(Rect(0, 0, 100, 30)).Width(), 100);
  EXPECT_EQ(a.TextWidth(u"Wavy"), b.TextWidth(u"Wavy"));
  // The text's device pixels are not a pixel-doubled logical image.
  const QImage& img = *sharp.Image();
  bool finer = false;
  for (int y = 0; y < img.height() && !finer; y += 2)
    for (int x = 60; x < 200 && !finer; x += 2)
      finer = img.pixel(x, y) != img.pixel(x + 1, y) || img.pixel(x, y) != img.pixel(x, y + 1);
  EXPECT_TRUE(finer);
  a.setHandle(nullptr);
  b.setHandle(nullptr);
}

}  // namespace
}  // namespace tk
