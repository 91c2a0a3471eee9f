// Measuring and text output on the headless backend: fake fonts, run widths against drawn
// advances, the current position, alignment, justification and backgrounds.
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "support/GraphicsFixture.h"

namespace tk {
namespace {

using testing::GraphicsFixture;

class GraphicsText : public GraphicsFixture {
 protected:
  // Draws Text at the current position with base-line alignment and returns the advance.
  Integer DrawAtCP(const UnicodeString& Text) {
    const TPoint before = canvas.getPenPos();
    canvas.ExtTextOut(0, 0, 0, nullptr, Text.data(), Integer(Text.size()));
    return canvas.getPenPos().X - before.X;
  }
  void BaselineCP() { canvas.SetTextAlign(TA_BASELINE | TA_UPDATECP); }
};

TEST_F(GraphicsText, FakeFacesGiveTheirTablesAndBoldAddsAPixel) {
  EXPECT_EQ(Width(u"abc"), 24);
  EXPECT_EQ(Width(u" "), 8);
  UseFont(u"Test Mono", -16, {fsBold});
  EXPECT_EQ(Width(u"abc"), 27);
  // Widths scale with the em (8 at 16 pixels is 4 at 8 pixels).
  UseFont(u"Test Mono", -8);
  EXPECT_EQ(Width(u"abc"), 12);

  UseFont(u"Test Prop");
  EXPECT_EQ(Width(u"i"), 4);
  EXPECT_EQ(Width(u"m"), 13);
  EXPECT_EQ(Width(u"W"), 15);
  EXPECT_EQ(Width(u" "), 5);
  EXPECT_EQ(Width(u"  "), 10);
  UseFont(u"Test Prop", -16, {fsBold, fsItalic});
  EXPECT_EQ(Width(u"im"), 4 + 1 + 13 + 1);

  // Marks and joiners have no advance; a surrogate pair counts once, on its first unit.
  UseFont(u"Test Mono");
  EXPECT_EQ(Width(u"e\u0301"), 8);
  EXPECT_EQ(Width(u"\U0001F600"), 8);
  Integer adv[2] = {};
  const UnicodeString pair = u"\U0001F600";
  ASSERT_TRUE(canvas.GetCharAdvances(pair.data(), 2, adv));
  EXPECT_EQ(adv[0], 8);
  EXPECT_EQ(adv[1], 0);
}

TEST_F(GraphicsText, MetricsAreConsistentAndNeverZero) {
  TTextMetric tm;
  ASSERT_TRUE(canvas.GetTextMetrics(tm));
  EXPECT_EQ(tm.tmHeight, 18);  // em 16 plus 2 of internal leading
  EXPECT_EQ(tm.tmInternalLeading, 2);
  EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight);
  EXPECT_EQ(tm.tmMaxCharWidth, 8);
  EXPECT_EQ(tm.tmPitchAndFamily & 1, 0);  // fixed pitch
  EXPECT_EQ(canvas.TextHeight(u"x"), 18);
  // A positive height is the cell height.
  UseFont(u"Test Mono", 18);
  ASSERT_TRUE(canvas.GetTextMetrics(tm));
  EXPECT_EQ(tm.tmHeight, 18);

  // Extreme heights give a usable font: at least one pixel, bounded above.
  for (Integer h : {0, 1, -1, MaxInt, MinInt}) {
    UseFont(u"Test Prop", h);
    ASSERT_TRUE(canvas.GetTextMetrics(tm)) << h;
    EXPECT_GE(tm.tmHeight, 1) << h;
    EXPECT_GE(tm.tmMaxCharWidth, 1) << h;
    EXPECT_LE(tm.tmHeight, 20000) << h;
  }
}

TEST_F(GraphicsText, CharWidthsAndDeviceCaps) {
  UseFont(u"Test Prop");
  Integer w[4] = {};
  ASSERT_TRUE(canvas.GetCharWidth32('i', 'l', w));
  EXPECT_EQ(w[0], 4);   // i
  EXPECT_EQ(w[1], 4);   // j
  EXPECT_EQ(w[2], 9);   // k
  EXPECT_EQ(w[3], 4);   // l
  EXPECT_FALSE(canvas.GetCharWidth32('b', 'a', w));
  EXPECT_EQ(canvas.GetDeviceCaps(LOGPIXELSY), 96);
  EXPECT_EQ(canvas.GetDeviceCaps(HORZRES), 200);
  EXPECT_EQ(canvas.GetDeviceCaps(PHYSICALWIDTH), 200);
  EXPECT_EQ(canvas.GetDeviceCaps(12345), 0);
}

TEST_F(GraphicsText, UnknownFacesFallBackToTheDefaultFace) {
  UseFont(u"No Such Face Anywhere");
  EXPECT_EQ(canvas.RealizedFont()->FaceName(), u"Arial");
  canvas.getFont()->setPitch(fpFixed);
  EXPECT_EQ(canvas.RealizedFont()->FaceName(), u"Courier New");
  // Names compare without case.
  UseFont(u"test mono");
  EXPECT_EQ(canvas.RealizedFont()->FaceName(), u"Test Mono");
}

TEST_F(GraphicsText, KerningPairsAreMeasuredAndDrawnAlike) {
  headless::FakeFonts().SetKerning(u"Test Prop", U'A', U'V', -4);
  UseFont(u"Test Prop");
  EXPECT_EQ(Width(u"A"), 11);
  EXPECT_EQ(Width(u"AV"), 11 + 11 - 4);
  EXPECT_EQ(Width(u"VA"), 22);
  // The pixel measuring a caller does (pair less the first) gives the kerned advance.
  EXPECT_EQ(Width(u"AV") - Width(u"A"), 7);
  BaselineCP();
  canvas.MoveTo(10, 20);
  EXPECT_EQ(DrawAtCP(u"AVA"), Width(u"AVA"));
  // Configuring faces again reaches canvases that already realized the font.
  headless::FakeFonts().SetKerning(u"Test Prop", U'A', U'V', 0);
  EXPECT_EQ(Width(u"AV"), 22);
}

TEST_F(GraphicsText, DrawnAdvanceEqualsMeasuredWidthForEveryFace) {
  headless::FakeFonts().SetKerning(u"Test Prop", U'T', U'o', -2);
  const UnicodeString samples[] = {u"", u"x", u"Today, fill the wall!", u"tab\there",
                                   u"\u00e9t\u00e9 \U0001F600 \u4e2d\u6587"};
  BaselineCP();
  for (const char16_t* face : {u"Test Mono", u"Test Prop", u"Arial", u"Courier New"}) {
    for (TFontStyles style : {TFontStyles{}, TFontStyles{fsBold}, TFontStyles{fsItalic, fsUnderline}}) {
      UseFont(face, -13, style);
      for (const UnicodeString& s : samples) {
        canvas.MoveTo(3, 30);
        EXPECT_EQ(DrawAtCP(s), Width(s)) << StringToUtf8(s);
      }
    }
  }
}

TEST_F(GraphicsText, RunsDrawnOneAfterAnotherEqualTheWholeLine) {
  const UnicodeString line = u"The quick brown fox";
  BaselineCP();
  canvas.MoveTo(2, 25);
  DrawAtCP(line);
  const TRasterImage whole = *device.Framebuffer();
  device.Framebuffer()->Fill(PixelOf(clWhite));
  canvas.MoveTo(2, 25);
  for (std::size_t at = 0; at < line.size(); at += 4) DrawAtCP(line.substr(at, 4));
  EXPECT_TRUE(whole == *device.Framebuffer());
  EXPECT_GT(Count(clBlack), 0);
}

TEST_F(GraphicsText, AlignmentPlacesTheRunAndMovesTheCurrentPosition) {
  TTextMetric tm;
  canvas.GetTextMetrics(tm);
  canvas.getBrush()->setStyle(bsClear);
  struct Case {
    Cardinal Align;
    Integer ExpectedLeft;   // of the drawn run, for a reference point at x 100
    Integer ExpectedCP;     // current position afterwards
  } cases[] = {{TA_LEFT | TA_UPDATECP, 100, 124},
               {TA_RIGHT | TA_UPDATECP, 76, 76},
               {TA_CENTER | TA_UPDATECP, 88, 100}};
  for (const Case& c : cases) {
    device.SetRecording(true);
    device.ClearCalls();
    canvas.SetTextAlign(c.Align | TA_BASELINE);
    canvas.MoveTo(100, 30);
    canvas.ExtTextOut(0, 0, 0, nullptr, u"abc", 3);
    ASSERT_EQ(device.Calls().size(), 1u);
    EXPECT_EQ(device.Calls()[0].Baseline, Point(c.ExpectedLeft, 30));
    EXPECT_EQ(canvas.getPenPos(), Point(c.ExpectedCP, 30));
  }
  // Without update of the current position the point given is used and nothing moves.
  device.ClearCalls();
  canvas.SetTextAlign(TA_TOP);
  canvas.MoveTo(7, 7);
  canvas.ExtTextOut(50, 2, 0, nullptr, u"abc", 3);
  EXPECT_EQ(device.Calls()[0].Baseline, Point(50, 2 + tm.tmAscent));
  EXPECT_EQ(canvas.getPenPos(), Point(7, 7));
  device.ClearCalls();
  canvas.SetTextAlign(TA_BOTTOM);
  canvas.ExtTextOut(50, 30, 0, nullptr, u"abc", 3);
  EXPECT_EQ(device.Calls()[0].Baseline, Point(50, 30 - tm.tmDescent));
}

TEST_F(GraphicsText, TextOutLeavesThePenAtTheEnd) {
  canvas.TextOut(10, 5, u"abcd");
  EXPECT_EQ(canvas.getPenPos(), Point(42, 5));
}

// extra over spaces: q = extra div n each, and the remainder spread by an accumulator that
// starts at r div 2 and gives one pixel more whenever it reaches n.
std::vector<Integer> ExpectedSpaceExtras(Integer Extra, Integer Spaces) {
  std::vector<Integer> out;
  const Integer q = Extra / Spaces, r = Extra % Spaces;
  Integer acc = r / 2;
  for (Integer i = 0; i < Spaces; ++i) {
    Integer e = q;
    acc += r;
    if (acc >= Spaces) {
      ++e;
      acc -= Spaces;
    }
    out.push_back(e);
  }
  return out;
}

TEST_F(GraphicsText, JustificationSpreadsTheRemainderLikeTheCaretArithmetic) {
  const UnicodeString line = u"a b c d e";  // four spaces
  for (Integer extra : {0, 1, 2, 3, 4, 5, 7, 9, 13}) {
    canvas.SetTextJustification(extra, 4);
    Integer adv[9] = {};
    ASSERT_TRUE(canvas.GetCharAdvances(line.data(), 9, adv));
    const std::vector<Integer> expected = ExpectedSpaceExtras(extra, 4);
    for (Integer s = 0; s < 4; ++s) EXPECT_EQ(adv[1 + 2 * s] - 8, expected[s]) << extra;
    // Measuring does not use the remainder up: drawing after it gets the same advance.
    BaselineCP();
    canvas.MoveTo(0, 30);
    EXPECT_EQ(DrawAtCP(line), 9 * 8 + extra) << extra;
  }
  // Drawn in pieces, the remainder carries from piece to piece.
  canvas.SetTextJustification(5, 4);
  canvas.MoveTo(0, 30);
  Integer total = 0;
  for (const char16_t* piece : {u"a b", u" c", u" d e"}) total += DrawAtCP(piece);
  EXPECT_EQ(total, 9 * 8 + 5);
  canvas.SetTextJustification(0, 0);
  EXPECT_EQ(Width(line), 72);
}

TEST_F(GraphicsText, BackgroundModeAndBrushDecideTheCellFill) {
  canvas.getFont()->setColor(clBlack);
  canvas.getBrush()->setColor(clRed);
  EXPECT_EQ(canvas.GetBkMode(), OPAQUE);
  canvas.TextOut(0, 0, u"ab");
  EXPECT_EQ(Pixel(15, 1), clRed);  // the gap between the glyph boxes shows the background
  EXPECT_EQ(Pixel(20, 1), clWhite);
  device.Framebuffer()->Fill(PixelOf(clWhite));
  canvas.getBrush()->setStyle(bsClear);
  EXPECT_EQ(canvas.GetBkMode(), TRANSPARENT);
  canvas.TextOut(0, 0, u"ab");
  EXPECT_EQ(Count(clRed), 0);
  EXPECT_GT(Count(clBlack), 0);
  // The mode can be chosen apart from the brush.
  canvas.SetBkMode(OPAQUE);
  canvas.SetBkColor(clBlue);
  canvas.TextOut(0, 20, u"a");
  EXPECT_GT(Count(clBlue), 0);
  EXPECT_EQ(canvas.SetBkMode(99), 0);
}

TEST_F(GraphicsText, UnderlineAndStrikeOutSpanTheRun) {
  canvas.getBrush()->setStyle(bsClear);
  UseFont(u"Test Mono", -16, {fsUnderline});
  canvas.SetTextAlign(TA_BASELINE);
  canvas.TextOut(0, 20, u"a b");
  const Integer y = 20 + canvas.RealizedFont()->UnderlinePosition();
  EXPECT_EQ(CountInRow(y, clBlack), 24);
}

TEST_F(GraphicsText, ClippedOutputStaysInItsRectangle) {
  canvas.getBrush()->setColor(clYellow);
  const TRect r = Rect(4, 0, 12, 40);
  canvas.TextRect(r, 0, 0, u"WWWW");
  for (Integer y = 0; y < 40; ++y) {
    for (Integer x = 0; x < 200; ++x) {
      if (!r.Contains({x, y})) {
        ASSERT_EQ(Pixel(x, y), clWhite) << x << "," << y;
      }
    }
  }
  EXPECT_GT(Count(clYellow), 0);
  // The clip of the canvas is back as it was.
  EXPECT_EQ(canvas.getClipRect(), Rect(0, 0, 200, 40));
}

TEST_F(GraphicsText, ExplicitAdvancesReplaceTheMeasuredOnes) {
  BaselineCP();
  canvas.MoveTo(0, 30);
  const Integer dx[3] = {10, 20, 30};
  canvas.ExtTextOut(0, 0, 0, nullptr, u"abc", 3, dx);
  EXPECT_EQ(canvas.getPenPos().X, 60);
}

TEST_F(GraphicsText, BadRunsAreRefusedOrHarmless) {
  TSize s{5, 5};
  EXPECT_FALSE(canvas.GetTextExtentPoint32(u"abc", -1, s));
  EXPECT_EQ(s, TSize{});
  EXPECT_FALSE(canvas.ExtTextOut(0, 0, 0, nullptr, nullptr, 3));
  EXPECT_TRUE(canvas.GetTextExtentPoint32(nullptr, 0, s));
  EXPECT_EQ(s.cx, 0);
  EXPECT_EQ(s.cy, 18);

  // A 100 000-unit run: measured in one call, drawn where it shows, the position advanced
  // by all of it.
  const UnicodeString longRun(100000, u'x');
  EXPECT_EQ(Width(longRun), 800000);
  BaselineCP();
  canvas.getBrush()->setStyle(bsClear);
  canvas.MoveTo(-400000, 30);
  device.SetRecording(true);
  EXPECT_EQ(DrawAtCP(longRun), 800000);
  ASSERT_EQ(device.Calls().size(), 1u);
  EXPECT_LT(device.Calls()[0].Text.size(), 100u);  // only the visible part reaches the device
  EXPECT_EQ(CountInRow(29, clBlack), 200 - 200 / 8);

  // Positions near the ends of the integer range saturate instead of wrapping.
  canvas.MoveTo(MaxInt - 10, 30);
  DrawAtCP(u"abc");
  EXPECT_EQ(canvas.getPenPos().X, MaxInt);
  canvas.TextOut(MinInt, MinInt, u"abc");
  canvas.TextOut(MaxInt, MaxInt, longRun);

  // No device: measuring fails, drawing does nothing.
  TCanvas bare;
  EXPECT_FALSE(bare.GetTextExtentPoint32(u"a", 1, s));
  TTextMetric tm;
  EXPECT_FALSE(bare.GetTextMetrics(tm));
  bare.TextOut(0, 0, u"a");
  bare.LineTo(10, 10);
}

TEST_F(GraphicsText, NoColourTextDrawsNothingButStillAdvances) {
  canvas.getBrush()->setStyle(bsClear);
  for (TColor c : {clNone, TColor(-1)}) {
    canvas.getFont()->setColor(c);
    canvas.TextOut(0, 0, u"abc");
    EXPECT_EQ(canvas.getPenPos().X, 24);
  }
  EXPECT_EQ(Count(clWhite), 200 * 40);
}

TEST_F(GraphicsText, DrawTextBreaksWordsAlignsAndMeasures) {
  canvas.getBrush()->setStyle(bsClear);
  TRect r = Rect(0, 0, 80, 40);  // ten characters a line
  const UnicodeString text = u"one two three four";
  TRect calc = r;
  EXPECT_EQ(canvas.DrawText(text, calc, DT_WORDBREAK | DT_CALCRECT), 36);
  EXPECT_EQ(calc, Rect(0, 0, 80, 36));
  device.SetRecording(true);
  canvas.DrawText(text, r, DT_WORDBREAK | DT_RIGHT);
  ASSERT_EQ(device.Calls().size(), 2u);
  EXPECT_EQ(device.Calls()[0].Text, u"one two");
  EXPECT_EQ(device.Calls()[1].Text, u"three four");
  EXPECT_EQ(device.Calls()[0].Baseline.X, 80 - 56);
  // "&" marks an access key and is not drawn; "&&" is one ampersand.
  device.ClearCalls();
  TRect line = Rect(0, 0, 200, 20);
  canvas.DrawText(u"&File && more", line, DT_SINGLELINE);
  EXPECT_EQ(device.Calls()[0].Text, u"File & more");
  device.ClearCalls();
  canvas.DrawText(u"&File", line, DT_SINGLELINE | DT_NOPREFIX);
  EXPECT_EQ(device.Calls()[0].Text, u"&File");
  // A long paragraph breaks in linear time.
  UnicodeString many;
  for (int i = 0; i < 20000; ++i) many += u"word ";
  TRect big = Rect(0, 0, 400, 10);
  EXPECT_EQ(canvas.DrawText(many, big, DT_WORDBREAK | DT_CALCRECT), 2000 * 18);
}

}  // namespace
}  // namespace tk
