/*
 * Holds a clip area as rectangles that do not overlap. The constructor drops an empty rectangle,
 * Intersect trims each piece and discards those outside, and Exclude replaces a piece by up to
 * four smaller ones. Since empty pieces are not stored, Kind can judge the region by the count
 * alone.
 */
#include "toolkit/gui/Region.h"

#include <algorithm>

namespace tk {

TRegion::TRegion(const TRect& R) {
  if (!R.IsEmpty()) fRects.push_back(R);
}

TRect TRegion::BoundingBox() const {
  TRect b;
  for (const TRect& r : fRects) UnionRect(b, b, r);
  return b;
}

Integer TRegion::Kind() const {
  return fRects.empty() ? NULLREGION : fRects.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

bool TRegion::Contains(TPoint P) const {
  return std::any_of(fRects.begin(), fRects.end(), [&](const TRect& r) { return r.Contains(P); });
}

void TRegion::Intersect(const TRect& R) {
  std::vector<TRect> out;
  for (const TRect& r : fRects) {
    TRect c;
    if (IntersectRect(c, r, R)) out.push_back(c);
  }
  fRects = std::move(out);
}

// Cutting (2,2,5,5) out of (0,0,10,10) leaves the bands (0,0,10,2) and (0,5,10,10) and the sides
// (0,2,2,5) and (5,2,10,5).
void TRegion::Exclude(const TRect& R) {
  if (R.IsEmpty()) return;
  std::vector<TRect> out;
  for (const TRect& r : fRects) {
    TRect c;
    if (!IntersectRect(c, r, R)) {
      out.push_back(r);
      continue;
    }
    // What is left of r around c: a band above, one below, and the two sides between.
    if (r.Top < c.Top) out.push_back({r.Left, r.Top, r.Right, c.Top});
    if (c.Bottom < r.Bottom) out.push_back({r.Left, c.Bottom, r.Right, r.Bottom});
    if (r.Left < c.Left) out.push_back({r.Left, c.Top, c.Left, c.Bottom});
    if (c.Right < r.Right) out.push_back({c.Right, c.Top, r.Right, c.Bottom});
  }
  fRects = std::move(out);
}

void TRegion::Offset(Integer DX, Integer DY) {
  for (TRect& r : fRects) OffsetRect(r, DX, DY);
}

}  // namespace tk
