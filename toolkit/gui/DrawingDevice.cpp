/*
 * Turns strokes into exact pixel geometry that backends can share, and supplies the default copy
 * between two devices. Horizontal and vertical strokes become rectangles, slanted one-pixel
 * strokes become a list of pixels. Both paths clear the caller's vector first, leave out the end
 * pixel and apply dashes from PatternOffset. The copy reads the source into an image and then
 * draws that image on the destination.
 */
#include "toolkit/gui/DrawingDevice.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>

namespace tk {

namespace {
std::atomic<std::uint64_t> gNextDeviceSerial{1};
}  // namespace

TDrawingDevice::TDrawingDevice() : fSerial(gNextDeviceSerial.fetch_add(1)) {}

bool AxisStrokeRects(const TStroke& S, std::vector<TRect>& Rects) {
  Rects.clear();
  const bool horizontal = S.From.Y == S.To.Y, vertical = S.From.X == S.To.X;
  if (!horizontal && !vertical) return false;
  // A stroke without length counts as handled: the answer is true with no rectangles, so a caller
  // does not go on to rasterize it as slanted.
  if (S.From == S.To) return true;
  // An even width puts its extra pixel before the line: width 4 covers offsets -2 to 1 across it,
  // width 3 covers -1 to 1.
  const Integer w = std::max<Integer>(1, S.Width), before = w / 2;
  const Integer from = horizontal ? S.From.X : S.From.Y, to = horizontal ? S.To.X : S.To.Y;
  const Integer step = from < to ? 1 : -1;
  const Int64 length = std::llabs(Int64(to) - from);
  // Runs of lit pixels along the stroke, from its start, the end itself left out.
  const TDashPattern dash = w > 1 ? TDashPattern{} : DashPatternOf(S.Style);
  auto emit = [&](Int64 a, Int64 b) {  // offsets [a, b) from the start
    // Offsets follow the direction of travel, so they are put in order here: going left from 10,
    // offsets [0, 3) light 10, 9 and 8 and give the span 8 to 11.
    const Int64 p0 = from + step * a, p1 = from + step * (b - 1);
    const Integer lo = ClampToInteger(std::min(p0, p1)), hi = ClampToInteger(std::max(p0, p1) + 1);
    const Int64 across = horizontal ? S.From.Y : S.From.X;
    const Integer a0 = ClampToInteger(across - before), a1 = ClampToInteger(across - before + w);
    if (horizontal) Rects.push_back({lo, a0, hi, a1});
    else Rects.push_back({a0, lo, a1, hi});
  };
  if (dash.Count == 0) {
    emit(0, length);
    return true;
  }
  const Integer period = dash.Period();
  Int64 i = 0;
  // The remainder of a negative offset is negative, so the period is added once more: -3 with
  // period 8 gives phase 5.
  Integer phase = ((S.PatternOffset % period) + period) % period;
  while (i < length) {
    // Find the segment of the pattern the phase lies in.
    Integer k = 0, into = phase;
    while (into >= dash.Lengths[k]) into -= dash.Lengths[k++];
    const Int64 run = std::min<Int64>(dash.Lengths[k] - into, length - i);
    if (k % 2 == 0) emit(i, i + run);
    i += run;
    phase = Integer((phase + run) % period);
  }
  return true;
}

void ThinStrokePixels(const TStroke& S, std::vector<TPoint>& Pixels) {
  Pixels.clear();
  const Int64 dx = Int64(S.To.X) - S.From.X, dy = Int64(S.To.Y) - S.From.Y;
  const Int64 n = std::max(std::llabs(dx), std::llabs(dy));
  if (n == 0) return;
  // Rounds down for negative values too, where plain division would round towards zero: -3 / 2
  // gives -2.
  auto floorDiv = [](Int64 A, Int64 B) { return A >= 0 ? A / B : -((-A + B - 1) / B); };
  const TDashPattern dash = DashPatternOf(S.Style);
  const Integer period = std::max<Integer>(dash.Period(), 1);
  auto lit = [&](Int64 i) {
    if (dash.Count == 0) return true;
    Integer at = Integer(((S.PatternOffset + i) % period + period) % period);
    for (Integer k = 0; k < dash.Count; ++k) {
      if (at < dash.Lengths[k]) return k % 2 == 0;
      at -= dash.Lengths[k];
    }
    return false;
  };
  Pixels.reserve(std::size_t(std::min<Int64>(n, 1 << 16)));
  for (Int64 i = 0; i < n; ++i) {
    if (!lit(i)) continue;
    // Adding n before dividing by 2n rounds to the nearest pixel, halves upwards. For dx 4 and dy
    // 2 the Y offsets are 0, 1, 1, 2.
    Pixels.push_back({ClampToInteger(S.From.X + floorDiv(2 * i * dx + n, 2 * n)),
                      ClampToInteger(S.From.Y + floorDiv(2 * i * dy + n, 2 * n))});
  }
}

void TDrawingDevice::CopyFrom(TPoint Dest, TDrawingDevice& Src, const TRect& SrcRect, TRop2 Rop,
                              TColor TransparentRgb) {
  TRasterImage part = Src.ReadPixels(SrcRect);
  if (part.Empty()) return;
  // ReadPixels clips to the source; shift the destination by what was cut on the left/top.
  TRect clipped;
  IntersectRect(clipped, SrcRect, {0, 0, Src.GetCaps().Width, Src.GetCaps().Height});
  TPoint at{ClampToInteger(Int64(Dest.X) + clipped.Left - SrcRect.Left),
            ClampToInteger(Int64(Dest.Y) + clipped.Top - SrcRect.Top)};
  DrawPixels(at, part, part.Bounds(), Rop, TransparentRgb);
}

}  // namespace tk
