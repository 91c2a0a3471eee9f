// Lines, rectangles, fills, raster modes, inversion, saved states and clipping on the
// headless framebuffer.
#include <gtest/gtest.h>

#include <chrono>

#include "support/GraphicsFixture.h"

namespace tk {
namespace {

using testing::GraphicsFixture;

class GraphicsRaster : public GraphicsFixture {
 protected:
  void Paper(TColor C) { device.Framebuffer()->Fill(PixelOf(C)); }
};

TEST_F(GraphicsRaster, LineToStopsShortOfItsEndAndChains) {
  canvas.MoveTo(10, 5);
  canvas.LineTo(20, 5);
  EXPECT_EQ(CountInRow(5, clBlack), 10);
  EXPECT_EQ(Pixel(10, 5), clBlack);
  EXPECT_EQ(Pixel(20, 5), clWhite);
  EXPECT_EQ(canvas.getPenPos(), Point(20, 5));
  // In xor mode a closed path touches every pixel once: nothing is drawn twice.
  Paper(clWhite);
  canvas.getPen()->setMode(pmXor);
  canvas.getPen()->setColor(clWhite);
  canvas.MoveTo(5, 5);
  canvas.LineTo(15, 15);
  canvas.LineTo(25, 5);
  canvas.LineTo(5, 5);
  EXPECT_EQ(Count(clBlack), 10 + 10 + 20);
  // Zero length draws nothing.
  canvas.LineTo(5, 5);
  EXPECT_EQ(Count(clBlack), 40);
}

TEST_F(GraphicsRaster, EveryPenModeCombinesPenAndPixelAsNamed) {
  const Cardinal P = 0x00CC00AA, D = 0x0055AA33, M = 0xFFFFFF;
  struct Case {
    TPenMode Mode;
    Cardinal Expected;
  } cases[] = {
      {pmBlack, 0},          {pmWhite, M},           {pmNop, D},           {pmNot, ~D & M},
      {pmCopy, P},           {pmNotCopy, ~P & M},    {pmMergePenNot, (P | ~D) & M},
      {pmMaskPenNot, P & ~D}, {pmMergeNotPen, (~P | D) & M}, {pmMaskNotPen, ~P & D},
      {pmMerge, P | D},      {pmNotMerge, ~(P | D) & M}, {pmMask, P & D},
      {pmNotMask, ~(P & D) & M}, {pmXor, P ^ D},     {pmNotXor, ~(P ^ D) & M},
  };
  for (const Case& c : cases) {
    Paper(TColor(D));
    canvas.getPen()->setColor(TColor(P));
    canvas.getPen()->setMode(c.Mode);
    EXPECT_EQ(canvas.GetROP2(), PenModeToRop2(c.Mode));
    canvas.MoveTo(0, 3);
    canvas.LineTo(5, 3);
    EXPECT_EQ(Cardinal(Pixel(2, 3)), c.Expected) << int(c.Mode);
  }
  // SetROP2 sets the mode of the device state directly; invalid codes are refused.
  EXPECT_EQ(canvas.SetROP2(R2_XORPEN), PenModeToRop2(pmNotXor));
  EXPECT_EQ(canvas.SetROP2(0), 0);
  EXPECT_EQ(canvas.SetROP2(17), 0);
  EXPECT_EQ(canvas.GetROP2(), R2_XORPEN);
}

TEST_F(GraphicsRaster, MaskModeBarsDarkenOnlyWhatTheyCover) {
  // The collapse bars: a 7 pixel pen in mask mode over a coloured line background.
  Paper(TColor(0x00F0E0D0));
  canvas.getPen()->setColor(clSkyBlue);
  canvas.getPen()->setWidth(7);
  canvas.SetROP2(R2_MASKPEN);
  canvas.MoveTo(3, 0);
  canvas.LineTo(3, 18);
  const TColor expected = TColor(0x00F0E0D0 & clSkyBlue);
  for (Integer y = 0; y < 18; ++y) {
    EXPECT_EQ(Pixel(0, y), expected);
    EXPECT_EQ(Pixel(6, y), expected);
    EXPECT_EQ(Pixel(7, y), TColor(0x00F0E0D0)) << y;
  }
  EXPECT_EQ(Pixel(3, 18), TColor(0x00F0E0D0));  // flat end, stopping at the end point
  EXPECT_EQ(CountInRow(5, expected), 7);
}

TEST_F(GraphicsRaster, DashedStylesFollowTheirPatternAndKeepTheirPhase) {
  canvas.getPen()->setStyle(psDot);
  canvas.MoveTo(0, 1);
  canvas.LineTo(12, 1);
  // Dots of three on, three off.
  const char* expected = "###...###...";
  for (Integer x = 0; x < 12; ++x)
    EXPECT_EQ(Pixel(x, 1) == clBlack, expected[x] == '#') << x;
  // The pattern goes on over the next LineTo, and starts afresh at a MoveTo.
  canvas.LineTo(15, 1);
  EXPECT_EQ(Pixel(12, 1), clBlack);
  canvas.MoveTo(0, 3);
  canvas.LineTo(2, 3);
  canvas.LineTo(6, 3);
  EXPECT_EQ(CountInRow(3, clBlack), 3);
  canvas.getPen()->setStyle(psDash);
  canvas.MoveTo(0, 5);
  canvas.LineTo(48, 5);
  EXPECT_EQ(CountInRow(5, clBlack), 36);
  // A wider pen draws solid whatever its style.
  canvas.getPen()->setWidth(2);
  canvas.MoveTo(0, 10);
  canvas.LineTo(48, 10);
  EXPECT_EQ(CountInRow(10, clBlack), 48);
}

TEST_F(GraphicsRaster, RectangleFramesWithThePenAndFillsWithTheBrush) {
  canvas.getBrush()->setColor(clRed);
  canvas.Rectangle(2, 2, 8, 6);
  EXPECT_EQ(Pixel(2, 2), clBlack);
  EXPECT_EQ(Pixel(7, 5), clBlack);
  EXPECT_EQ(Pixel(8, 5), clWhite);
  EXPECT_EQ(Pixel(4, 3), clRed);
  EXPECT_EQ(Count(clBlack), 6 * 2 + 2 * 2);
  EXPECT_EQ(Count(clRed), 4 * 2);
  // Reversed corners are the same rectangle.
  Paper(clWhite);
  canvas.Rectangle(8, 6, 2, 2);
  EXPECT_EQ(Count(clRed), 8);
  // A clear brush leaves the inside, a clear pen the outline.
  Paper(clWhite);
  canvas.getBrush()->setStyle(bsClear);
  canvas.Rectangle(2, 2, 8, 6);
  EXPECT_EQ(Count(clRed), 0);
  EXPECT_EQ(Pixel(4, 3), clWhite);
  // In xor mode a thick frame still touches every pixel once.
  Paper(clWhite);
  canvas.getPen()->setWidth(3);
  canvas.getPen()->setColor(clWhite);
  canvas.getPen()->setMode(pmXor);
  canvas.Rectangle(10, 10, 14, 14);
  EXPECT_EQ(Count(clBlack), 6 * 6);
}

TEST_F(GraphicsRaster, FillFrameAndInvert) {
  canvas.getBrush()->setColor(clBlue);
  canvas.FillRect(Rect(0, 0, 10, 10));
  EXPECT_EQ(Count(clBlue), 100);
  canvas.FillRect(Rect(20, 0, 10, 10));  // not normalized: nothing
  EXPECT_EQ(Count(clBlue), 100);
  // Fills ignore the raster mode.
  canvas.SetROP2(R2_XORPEN);
  canvas.getBrush()->setColor(clRed);
  canvas.FillRect(Rect(0, 0, 5, 5));
  EXPECT_EQ(Count(clRed), 25);
  canvas.FrameRect(Rect(30, 0, 40, 10));
  EXPECT_EQ(Count(clRed), 25 + 36);
  // Inverting twice gives back what was there.
  const TRasterImage before = *device.Framebuffer();
  canvas.InvertRect(Rect(3, 3, 35, 8));
  EXPECT_EQ(Pixel(4, 4), clAqua);  // red inverted
  canvas.InvertRect(Rect(3, 3, 35, 8));
  EXPECT_TRUE(before == *device.Framebuffer());
  // Hatched brushes light their pattern and show the background colour between.
  Paper(clWhite);
  canvas.getBrush()->setStyle(bsHorizontal);
  canvas.getBrush()->setColor(clBlack);
  canvas.SetBkMode(TRANSPARENT);
  canvas.FillRect(Rect(0, 0, 16, 16));
  EXPECT_EQ(Count(clBlack), 2 * 16);
}

TEST_F(GraphicsRaster, SaveAndRestoreBringBackTheWholeState) {
  canvas.getPen()->setColor(clRed);
  canvas.SetTextAlign(TA_BASELINE);
  const Integer level = canvas.SaveDC();
  EXPECT_EQ(level, 1);
  canvas.getPen()->setColor(clBlue);
  canvas.getPen()->setWidth(5);
  canvas.getFont()->setName(u"Test Prop");
  canvas.getBrush()->setStyle(bsClear);
  canvas.SetTextAlign(TA_RIGHT | TA_UPDATECP);
  canvas.SetROP2(R2_XORPEN);
  canvas.ExcludeClipRect(0, 0, 50, 50);
  canvas.MoveTo(3, 4);
  canvas.SetTextJustification(10, 2);
  EXPECT_EQ(canvas.SaveDC(), 2);
  canvas.getPen()->setColor(clGreen);

  EXPECT_TRUE(canvas.RestoreDC(level));
  EXPECT_EQ(canvas.getPen()->getColor(), clRed);
  EXPECT_EQ(canvas.getPen()->getWidth(), 1);
  EXPECT_EQ(canvas.getFont()->getName(), u"Test Mono");
  EXPECT_EQ(Width(u"a b"), 24);  // font and justification back
  EXPECT_EQ(canvas.getBrush()->getStyle(), bsSolid);
  EXPECT_EQ(canvas.GetTextAlign(), Cardinal(TA_BASELINE));
  EXPECT_EQ(canvas.GetROP2(), R2_COPYPEN);
  EXPECT_EQ(canvas.getPenPos(), Point(0, 0));
  EXPECT_EQ(canvas.getClipRect(), Rect(0, 0, 200, 40));
  EXPECT_FALSE(canvas.RestoreDC(-1));  // nothing saved any more
  EXPECT_FALSE(canvas.RestoreDC(0));
  canvas.SaveDC();
  canvas.SaveDC();
  canvas.getPen()->setColor(clGreen);
  EXPECT_TRUE(canvas.RestoreDC(-2));
  EXPECT_EQ(canvas.getPen()->getColor(), clRed);
  EXPECT_FALSE(canvas.RestoreDC(5));
}

TEST_F(GraphicsRaster, ExcludedRectanglesAreNotPainted) {
  canvas.getBrush()->setColor(clRed);
  EXPECT_EQ(canvas.ExcludeClipRect(10, 10, 20, 20), COMPLEXREGION);
  canvas.ExcludeClipRect(50, 0, 60, 40);
  canvas.FillRect(Rect(0, 0, 200, 40));
  EXPECT_EQ(Count(clRed), 200 * 40 - 100 - 400);
  EXPECT_EQ(Pixel(15, 15), clWhite);
  // Lines, text and single pixels are clipped alike.
  Paper(clWhite);
  canvas.MoveTo(0, 15);
  canvas.LineTo(200, 15);
  canvas.setPixels(55, 5, clBlack);
  EXPECT_EQ(CountInRow(15, clBlack), 200 - 10 - 10);
  EXPECT_EQ(Pixel(55, 5), clWhite);
  EXPECT_EQ(canvas.IntersectClipRect(0, 0, 5, 5), SIMPLEREGION);
  EXPECT_EQ(canvas.getClipRect(), Rect(0, 0, 5, 5));
  EXPECT_EQ(canvas.SelectClipRect(nullptr), SIMPLEREGION);
  EXPECT_EQ(canvas.getClipRect(), Rect(0, 0, 200, 40));
}

TEST_F(GraphicsRaster, HugeAndNegativeCoordinatesClipQuickly) {
  const auto start = std::chrono::steady_clock::now();
  canvas.MoveTo(MinInt, 7);
  canvas.LineTo(MaxInt, 7);
  EXPECT_EQ(CountInRow(7, clBlack), 200);
  canvas.MoveTo(MinInt, MinInt);
  canvas.LineTo(MaxInt, MaxInt);  // the diagonal through the device
  EXPECT_EQ(Pixel(20, 20), clBlack);
  canvas.getPen()->setStyle(psDash);
  canvas.MoveTo(-1000000, 30);
  canvas.LineTo(1000000, 30);
  // The dash phase counts from the real start: x 0 lies 16 pixels into the 18 on, 6 off
  // pattern.
  EXPECT_EQ(Pixel(1, 30), clBlack);
  EXPECT_EQ(Pixel(2, 30), clWhite);
  EXPECT_EQ(Pixel(7, 30), clWhite);
  EXPECT_EQ(Pixel(8, 30), clBlack);
  canvas.getBrush()->setColor(clRed);
  canvas.FillRect(Rect(MinInt, MinInt, MaxInt, MaxInt));
  EXPECT_EQ(Count(clRed), 200 * 40);
  canvas.Rectangle(MinInt, MinInt, MaxInt, MaxInt);
  canvas.InvertRect(Rect(-5, -5, 0, 0));
  canvas.getPen()->setWidth(MaxInt);
  canvas.LineTo(0, 0);
  canvas.LineTo(0, 5);
  canvas.LineTo(MaxInt, 5);
  canvas.Rectangle(-3, -3, 3, 3);
  canvas.ExcludeClipRect(MinInt, MinInt, MaxInt, MaxInt);
  canvas.FillRect(Rect(0, 0, 10, 10));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST_F(GraphicsRaster, NoColourPensAndBrushesDrawNothing) {
  for (TColor c : {clNone, TColor(-1)}) {
    canvas.getPen()->setColor(c);
    canvas.getBrush()->setColor(c);
    canvas.MoveTo(0, 0);
    canvas.LineTo(100, 0);
    canvas.Rectangle(0, 0, 50, 30);
    canvas.FillRect(Rect(0, 0, 50, 30));
    canvas.setPixels(3, 3, c);
  }
  EXPECT_EQ(Count(clWhite), 200 * 40);
  // Modes that do not use the colour still work.
  canvas.getPen()->setMode(pmNot);
  canvas.MoveTo(0, 0);
  canvas.LineTo(10, 0);
  EXPECT_EQ(CountInRow(0, clBlack), 10);
  // A system colour outside the table draws black.
  canvas.getPen()->setMode(pmCopy);
  canvas.getPen()->setColor(SystemColor(200));
  canvas.MoveTo(0, 2);
  canvas.LineTo(10, 2);
  EXPECT_EQ(CountInRow(2, clBlack), 10);
}

TEST_F(GraphicsRaster, RecordingKeepsTheCalls) {
  device.SetRecording(true);
  canvas.getPen()->setColor(clRed);
  canvas.MoveTo(1, 2);
  canvas.LineTo(30, 2);
  canvas.InvertRect(Rect(0, 0, 3, 3));
  ASSERT_EQ(device.Calls().size(), 2u);
  EXPECT_EQ(device.Calls()[0].Kind, headless::dcStroke);
  EXPECT_EQ(device.Calls()[0].Stroke.From, Point(1, 2));
  EXPECT_EQ(device.Calls()[0].Rgb, clRed);
  EXPECT_EQ(device.Calls()[1].Kind, headless::dcFillRect);
  EXPECT_EQ(device.Calls()[1].Rop, Rop2Not);
  // A measuring device records and measures without pixels.
  TDeviceCaps caps;
  caps.Width = 4800;
  caps.Height = 6600;
  caps.LogPixelsX = caps.LogPixelsY = 600;
  caps.PhysicalOffsetX = 30;
  headless::THeadlessDevice printer(caps);
  TCanvas c;
  c.setHandle(&printer);
  c.getFont()->setPixelsPerInch(600);
  c.getFont()->setSize(12);
  EXPECT_EQ(c.GetDeviceCaps(LOGPIXELSY), 600);
  EXPECT_EQ(c.GetDeviceCaps(PHYSICALOFFSETX), 30);
  EXPECT_EQ(c.TextHeight(u"A"), 100 + 13);
  c.FillRect(Rect(0, 0, 10, 10));
  EXPECT_EQ(c.getPixels(1, 1), -1);
}

}  // namespace
}  // namespace tk

namespace tk {
namespace {

// A canvas that gets its device only when it first draws, as a window's canvas does.
class TLazyCanvas : public TCanvas {
 public:
  explicit TLazyCanvas(headless::TFramebuffer* Client) : fClient(Client) {}
  int Created = 0;
  int Changes = 0;

 protected:
  void CreateHandle() override {
    ++Created;
    fDevice = std::make_unique<headless::THeadlessDevice>(fClient);
    setHandle(fDevice.get());
  }
  void DeviceChanged() override { ++Changes; }

 private:
  headless::TFramebuffer* fClient;
  std::unique_ptr<headless::THeadlessDevice> fDevice;
};

TEST(GraphicsCanvasDevices, WindowCanvasesAttachOnDemandAndFollowTheirClientArea) {
  headless::TFramebuffer client(30, 10);
  TLazyCanvas canvas(&client);
  EXPECT_FALSE(canvas.HandleAllocated());
  canvas.getBrush()->setColor(clRed);  // state is kept before there is a device
  canvas.FillRect(Rect(0, 0, 5, 5));
  EXPECT_EQ(canvas.Created, 1);
  EXPECT_EQ(canvas.Changes, 1);
  EXPECT_EQ(ColorOfPixel(client.At(4, 4)), clRed);
  // The window grows: the same device answers the new size.
  client.Resize(60, 10);
  EXPECT_EQ(canvas.GetDeviceCaps(HORZRES), 60);
  canvas.FillRect(Rect(0, 0, 60, 10));
  EXPECT_EQ(ColorOfPixel(client.At(59, 9)), clRed);
  EXPECT_EQ(canvas.Created, 1);

  // The same canvas lent to a printer page and given back keeps its state.
  TDeviceCaps caps;
  caps.Width = 100;
  caps.Height = 100;
  caps.LogPixelsX = caps.LogPixelsY = 300;
  headless::THeadlessDevice page(caps);
  page.SetRecording(true);
  TDrawingDevice* own = canvas.getHandle();
  canvas.setHandle(&page);
  canvas.FillRect(Rect(0, 0, 10, 10));
  EXPECT_EQ(page.Calls().size(), 1u);
  EXPECT_EQ(page.Calls()[0].Rgb, clRed);
  canvas.setHandle(own);
  EXPECT_EQ(canvas.GetDeviceCaps(LOGPIXELSX), 96);
  EXPECT_EQ(canvas.Created, 1);
}

}  // namespace
}  // namespace tk
