// Rectangles, colours, regions and the font, pen and brush objects.
#include <gtest/gtest.h>

#include "toolkit/gui/Graphics.h"

namespace tk {
namespace {

// An intersection takes the larger left and top and the smaller right and bottom: max(0, 5),
// max(0, -5), min(10, 20) and min(10, 5) give (5, 0, 10, 5).
TEST(GraphicsRects, IntersectAndUnion) {
  TRect r;
  EXPECT_TRUE(IntersectRect(r, Rect(0, 0, 10, 10), Rect(5, -5, 20, 5)));
  EXPECT_EQ(r, Rect(5, 0, 10, 5));
  // Touching edges share nothing (right and bottom are exclusive).
  EXPECT_FALSE(IntersectRect(r, Rect(0, 0, 10, 10), Rect(10, 0, 20, 10)));
  // A failed intersection also clears the result instead of leaving the earlier rectangle in it.
  EXPECT_EQ(r, TRect{});
  EXPECT_TRUE(UnionRect(r, Rect(0, 0, 1, 1), Rect(5, 5, 6, 6)));
  EXPECT_EQ(r, Rect(0, 0, 6, 6));
  // An empty rectangle is ignored; counting its zero corner would stretch the union to (0, 0, 6,
  // 6).
  EXPECT_TRUE(UnionRect(r, TRect{}, Rect(5, 5, 6, 6)));
  EXPECT_EQ(r, Rect(5, 5, 6, 6));
}

TEST(GraphicsRects, ArithmeticSaturatesAtTheIntegerRange) {
  TRect r = Rect(MinInt, 0, MaxInt, 1);
  // The width is 4294967295, which needs 64 bits.
  EXPECT_EQ(r.Width(), Int64(MaxInt) - MinInt);
  OffsetRect(r, 10, 0);
  EXPECT_EQ(r.Right, MaxInt);
  InflateRect(r, 5, 5);
  // The offset moved the left edge to MinInt + 10 while the right one stuck at MaxInt; growing by
  // 5 then takes the left to MinInt + 5.
  EXPECT_EQ(r.Left, MinInt + 5);
  EXPECT_EQ(Bounds(MaxInt - 1, 0, 100, 1).Right, MaxInt);
}

TEST(GraphicsColors, SystemColoursResolveThroughTheTable) {
  // A system colour has 0xFF in its top byte and a table index below, here 5.
  EXPECT_EQ(clWindow, TColor(0xFF000005u));
  EXPECT_EQ(clHighlight, TColor(0xFF00000Du));
  EXPECT_EQ(clBtnFace, TColor(0xFF00000Fu));
  EXPECT_EQ(ColorToRGB(clWindow), clWhite);
  SetSysColor(COLOR_HIGHLIGHT, clRed);
  EXPECT_EQ(ColorToRGB(clHighlight), clRed);
  // The table is shared, so without the reset later tests would see red highlights.
  ResetSysColors();
  EXPECT_NE(ColorToRGB(clHighlight), clRed);
  // Plain colours and the no-colour values pass unchanged; a system index outside the table
  // is black.
  EXPECT_EQ(ColorToRGB(clSkyBlue), clSkyBlue);
  EXPECT_EQ(ColorToRGB(clNone), clNone);
  EXPECT_EQ(ColorToRGB(SystemColor(200)), clBlack);
  // -1 resolves to black, so a caller that must tell it from real black has to ask IsNoColor
  // first.
  EXPECT_EQ(ColorToRGB(-1), clBlack);
  EXPECT_TRUE(IsNoColor(clNone));
  EXPECT_TRUE(IsNoColor(-1));
  EXPECT_FALSE(IsNoColor(clBlack));
}

TEST(GraphicsColors, IdentifiersRoundTrip) {
  for (TColor c : {clSkyBlue, clWindowText, clNone, clBtnFace, clMenuBar}) {
    std::string ident;
    ASSERT_TRUE(ColorToIdent(c, ident));
    EXPECT_EQ(StringToColor(ident), c) << ident;
  }
  EXPECT_EQ(ColorToString(TColor(0x00123456)), "$00123456");
  EXPECT_EQ(StringToColor("$00123456"), 0x123456);
  EXPECT_EQ(StringToColor("clwindow"), clWindow);
  EXPECT_EQ(StringToColor("-1"), -1);
  EXPECT_THROW(StringToColor("clNoSuchColour"), EConvertError);
  // Nine hex digits do not fit 32 bits.
  EXPECT_THROW(StringToColor("$123456789"), EConvertError);
}

TEST(GraphicsRegions, ExcludeLeavesDisjointPieces) {
  TRegion r(Rect(0, 0, 10, 10));
  r.Exclude(Rect(3, 3, 6, 6));
  EXPECT_EQ(r.Kind(), COMPLEXREGION);
  Integer area = 0;
  // Overlapping pieces would be counted twice, so an exact 91 shows that they are disjoint.
  for (const TRect& p : r.Rects()) area += Integer(p.Width() * p.Height());
  EXPECT_EQ(area, 100 - 9);
  EXPECT_FALSE(r.Contains({4, 4}));
  EXPECT_TRUE(r.Contains({2, 4}));
  EXPECT_EQ(r.BoundingBox(), Rect(0, 0, 10, 10));
  // This rectangle lies wholly inside the hole, so nothing remains.
  r.Intersect(Rect(4, 4, 5, 5));
  EXPECT_EQ(r.Kind(), NULLREGION);
}

// A point is 1/72 inch: 12 points at 96 dots are 12 * 96 / 72 = 16 pixels, stored negative. At 600
// dots those 16 pixels read as 1.92, rounded to 2.
TEST(GraphicsFont, SizeAndHeightFollowTheResolution) {
  TFont f;
  f.setPixelsPerInch(96);
  f.setSize(12);
  EXPECT_EQ(f.getHeight(), -16);
  EXPECT_EQ(f.getSize(), 12);
  f.setPixelsPerInch(600);
  EXPECT_EQ(f.getHeight(), -16);  // the height stays; only the size reading changes
  EXPECT_EQ(f.getSize(), 2);
  EXPECT_EQ(FontSizeToHeight(10, 600), -83);
  EXPECT_EQ(FontHeightToSize(MinInt, 1), MaxInt);  // saturates
}

TEST(GraphicsFont, ChangesNotifyOnceAndAssignCopies) {
  TFont a;
  int changes = 0;
  a.OnChange = [&](TObject* Sender) {
    EXPECT_EQ(Sender, &a);
    ++changes;
  };
  a.setStyle(TFontStyles{fsBold, fsItalic});
  a.setStyle(TFontStyles{fsBold, fsItalic});  // no change, no event
  EXPECT_EQ(changes, 1);
  a.BeginUpdate();
  a.setName(u"Courier New");
  a.setColor(clRed);
  a.setHeight(-20);
  EXPECT_EQ(changes, 1);
  a.EndUpdate();
  // Three changes between BeginUpdate and EndUpdate arrive as one event.
  EXPECT_EQ(changes, 2);
  a.setName(u"");  // an empty name is not a face
  EXPECT_EQ(a.getName(), u"Courier New");

  TFont b;
  b.Assign(&a);
  EXPECT_TRUE(b.SameAs(a));
  EXPECT_TRUE(b.getStyle().contains(fsItalic));
  EXPECT_EQ(b.getColor(), clRed);
  TPen p;
  EXPECT_THROW(b.Assign(&p), EConvertError);
}

TEST(GraphicsPenBrush, DefaultsAndNormalisation) {
  TPen p;
  EXPECT_EQ(p.getColor(), clBlack);
  EXPECT_EQ(p.getWidth(), 1);
  EXPECT_EQ(p.getMode(), pmCopy);
  p.setWidth(-5);
  EXPECT_EQ(p.getWidth(), 1);
  // The dash periods the painter uses to keep a dashed line continuous while scrolling.
  EXPECT_EQ(DashPatternOf(psSolid).Period(), 1);
  EXPECT_EQ(DashPatternOf(psDash).Period(), 24);
  EXPECT_EQ(DashPatternOf(psDot).Period(), 6);
  EXPECT_EQ(DashPatternOf(psDashDot).Period(), 24);
  EXPECT_EQ(DashPatternOf(psDashDotDot).Period(), 24);

  TBrush b;
  EXPECT_EQ(b.getColor(), clWhite);
  b.setStyle(bsClear);
  // Setting a colour turns a clear brush solid again, so to end up with a clear brush the style
  // must be set last.
  b.setColor(clRed);
  EXPECT_EQ(b.getStyle(), bsSolid);
}

}  // namespace
}  // namespace tk
