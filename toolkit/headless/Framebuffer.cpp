/*
 * Draws fills, strokes and blits straight into a pixel image. Each routine works out the
 * rectangles or pixels a figure covers, cuts them to the image and the optional clip region, and
 * combines the rest with the destination through the raster mode. Solid fills and plain copies
 * skip that mode and write whole rows directly. Every path leaves the pixels it writes opaque.
 */
#include "toolkit/headless/Framebuffer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "toolkit/gui/ImageCodecs.h"

namespace tk::headless {

namespace {

inline void combine(TPixel& Dst, Cardinal Src, TRop2 Rop) {
  // A raster mode can change the top byte too (an inversion flips it), so alpha is dropped from
  // the result and set to opaque.
  Dst = (Rop.Apply(Src, Dst) & 0xFFFFFFu) | 0xFF000000u;
}

// Calls Fn(rect) for each part of R inside the framebuffer and the clip.
template <class Fn>
void forEachVisible(const TFramebuffer& Fb, const TRegion* Clip, const TRect& R, Fn&& F) {
  TRect inside;
  if (!IntersectRect(inside, R, Fb.Bounds())) return;
  if (Clip == nullptr) {
    F(inside);
    return;
  }
  // F runs once per clip rectangle, so this relies on the region's rectangles not overlapping; a
  // pixel in two of them would be combined twice, and xor would cancel itself.
  for (const TRect& c : Clip->Rects()) {
    TRect part;
    if (IntersectRect(part, inside, c)) F(part);
  }
}

inline bool visible(const TFramebuffer& Fb, const TRegion* Clip, Integer X, Integer Y) {
  // The image bounds are tested even with a clip, since a region may reach outside the image and
  // the callers index rows directly.
  return X >= 0 && Y >= 0 && X < Fb.Width() && Y < Fb.Height() &&
         (Clip == nullptr || Clip->Contains({X, Y}));
}

void thinStroke(TFramebuffer& Fb, const TRegion* Clip, const TStroke& S, Cardinal Src, TRop2 Rop) {
  std::vector<TPoint> pixels;
  ThinStrokePixels(S, pixels);
  for (const TPoint& p : pixels)
    if (visible(Fb, Clip, p.X, p.Y)) combine(Fb.Row(p.Y)[p.X], Src, Rop);
}

void wideStroke(TFramebuffer& Fb, const TRegion* Clip, const TStroke& S, Cardinal Src, TRop2 Rop) {
  const Integer w = S.Width;
  // Slanted: the quadrilateral around the segment, filled by pixel centres.
  const double x0 = S.From.X + 0.5, y0 = S.From.Y + 0.5, x1 = S.To.X + 0.5, y1 = S.To.Y + 0.5;
  // RasterStroke returns early when both ends are equal, so len is not zero in the divisions
  // below.
  const double len = std::hypot(x1 - x0, y1 - y0);
  // The segment's normal, scaled to half the pen width. For a move of (3, 4) with width 10, len is
  // 5 and the offset is (-4, 3); adding and subtracting it at both ends gives the four corners.
  const double nx = -(y1 - y0) / len * w / 2, ny = (x1 - x0) / len * w / 2;
  const double px[4] = {x0 + nx, x1 + nx, x1 - nx, x0 - nx};
  const double py[4] = {y0 + ny, y1 + ny, y1 - ny, y0 - ny};
  const double minY = *std::min_element(py, py + 4), maxY = *std::max_element(py, py + 4);
  const Integer yFrom = std::max<Integer>(0, Integer(std::floor(minY)));
  const Integer yTo = std::min<Integer>(Fb.Height() - 1, Integer(std::ceil(maxY)));
  for (Integer y = yFrom; y <= yTo; ++y) {
    const double cy = y + 0.5;
    double lo = 1e18, hi = -1e18;
    for (int e = 0; e < 4; ++e) {
      const double ax = px[e], ay = py[e], bx = px[(e + 1) % 4], by = py[(e + 1) % 4];
      // An edge counts at its upper end but not at its lower one, so a corner shared by two edges
      // is not taken twice. Horizontal edges are skipped, which also avoids dividing by zero.
      if ((cy < std::min(ay, by)) || (cy >= std::max(ay, by)) || ay == by) continue;
      const double x = ax + (cy - ay) * (bx - ax) / (by - ay);
      lo = std::min(lo, x);
      hi = std::max(hi, x);
    }
    if (lo > hi) continue;
    // A pixel belongs to the row when its centre lies in [lo, hi). With lo 2.3 and hi 5.5, the
    // bounds are ceil(1.8) = 2 and ceil(5.0) = 5, so pixels 2 to 4 are drawn.
    const Integer xFrom = std::max<Integer>(0, Integer(std::ceil(lo - 0.5)));
    const Integer xTo = std::min<Integer>(Fb.Width(), Integer(std::ceil(hi - 0.5)));
    for (Integer x = xFrom; x < xTo; ++x)
      if (visible(Fb, Clip, x, y)) combine(Fb.Row(y)[x], Src, Rop);
  }
}

}  // namespace

void RasterFillRect(TFramebuffer& Fb, const TRegion* Clip, const TRect& R, const TFill& Fill,
                    TRop2 Rop) {
  const Cardinal src = PixelOf(Fill.Rgb), back = PixelOf(Fill.BackRgb);
  // Solid copies (every background) are most of the fills: one value a row.
  const bool solidCopy = Fill.Style == bsSolid && Rop.IsCopy();
  const TPixel solid = (src & 0xFFFFFFu) | 0xFF000000u;
  forEachVisible(Fb, Clip, R, [&](const TRect& part) {
    for (Integer y = part.Top; y < part.Bottom; ++y) {
      TPixel* row = Fb.Row(y);
      if (solidCopy) {
        std::fill(row + part.Left, row + part.Right, solid);
        continue;
      }
      for (Integer x = part.Left; x < part.Right; ++x) {
        // The pattern is tested at image coordinates, not relative to the part, so it runs on
        // unbroken across clip pieces. Uncovered pixels stay as they are unless the background is
        // opaque.
        if (HatchCovers(Fill.Style, x, y)) combine(row[x], src, Rop);
        else if (Fill.OpaqueBack) combine(row[x], back, Rop);
      }
    }
  });
}

void RasterStroke(TFramebuffer& Fb, const TRegion* Clip, const TStroke& S, TColor Rgb, TRop2 Rop) {
  if (S.From == S.To) return;
  std::vector<TRect> rects;
  if (AxisStrokeRects(S, rects)) {
    for (const TRect& r : rects) {
      forEachVisible(Fb, Clip, r, [&](const TRect& part) {
        for (Integer y = part.Top; y < part.Bottom; ++y)
          for (Integer x = part.Left; x < part.Right; ++x) combine(Fb.Row(y)[x], PixelOf(Rgb), Rop);
      });
    }
  } else if (S.Width <= 1) {
    thinStroke(Fb, Clip, S, PixelOf(Rgb), Rop);
  } else {
    wideStroke(Fb, Clip, S, PixelOf(Rgb), Rop);
  }
}

void RasterBlit(TFramebuffer& Fb, const TRegion* Clip, TPoint Dest, const TRasterImage& Src,
                const TRect& SrcRect, TRop2 Rop, TColor TransparentRgb) {
  TRect from;
  if (!IntersectRect(from, SrcRect, Src.Bounds())) return;
  // The offset comes from SrcRect before clipping, so cutting the source does not shift the
  // picture. With SrcRect.Left -3 and Dest.X 10, offX is 13 and source column 0 lands at 13.
  const Int64 offX = Int64(Dest.X) - SrcRect.Left, offY = Int64(Dest.Y) - SrcRect.Top;
  const TRect to{ClampToInteger(from.Left + offX), ClampToInteger(from.Top + offY),
                 ClampToInteger(from.Right + offX), ClampToInteger(from.Bottom + offY)};
  // Overlapping copies within one framebuffer read from a snapshot.
  TRasterImage snapshot;
  const TRasterImage* source = &Src;
  if (&Src == &Fb) {
    snapshot = Src.Crop(from);
    source = &snapshot;
  }
  // The snapshot starts at the corner of from, so its coordinates are shifted by that much. With
  // from.Left 20 and offX 5, destination x 25 reads snapshot column 25 - 5 - 20 = 0.
  const Int64 baseX = &Src == &Fb ? -Int64(from.Left) : 0, baseY = &Src == &Fb ? -Int64(from.Top) : 0;
  // A TransparentRgb of -1 turns keying off; otherwise source pixels of that colour leave the
  // destination untouched in any raster mode.
  const bool keyed = TransparentRgb != -1;
  // Plain copies (scrolling, the line bitmap onto the window) are most of the blits.
  const bool plainCopy = !keyed && Rop.IsCopy();
  forEachVisible(Fb, Clip, to, [&](const TRect& part) {
    for (Integer y = part.Top; y < part.Bottom; ++y) {
      const TPixel* s = source->Row(Integer(y - offY + baseY));
      TPixel* d = Fb.Row(y);
      if (plainCopy) {
        const TPixel* from = s + (part.Left - offX + baseX);
        for (Integer x = part.Left; x < part.Right; ++x) d[x] = *from++ | 0xFF000000u;
        continue;
      }
      for (Integer x = part.Left; x < part.Right; ++x) {
        const TPixel p = s[x - offX + baseX];
        if (keyed && ColorOfPixel(p) == TransparentRgb) continue;
        combine(d[x], p, Rop);
      }
    }
  });
}

void SaveFramebufferToPng(const TFramebuffer& Fb, const UnicodeString& FileName) {
  SaveImageToPng(Fb, FileName);
}

}  // namespace tk::headless
