// A region as a list of disjoint rectangles: what a canvas clips to after intersecting and
// excluding rectangles. Small by nature (a few exclusions per paint), so a plain list serves.
#pragma once

#include <vector>

#include "toolkit/gui/GraphicsTypes.h"

namespace tk {

// Region kinds as the clipping calls report them.
enum : Integer { RGN_ERROR = 0, NULLREGION = 1, SIMPLEREGION = 2, COMPLEXREGION = 3 };

class TRegion {
 public:
  TRegion() = default;
  explicit TRegion(const TRect& R);

  const std::vector<TRect>& Rects() const { return fRects; }
  bool Empty() const { return fRects.empty(); }
  TRect BoundingBox() const;
  Integer Kind() const;
  bool Contains(TPoint P) const;

  void Intersect(const TRect& R);
  void Exclude(const TRect& R);
  void Offset(Integer DX, Integer DY);

  bool operator==(const TRegion&) const = default;

 private:
  std::vector<TRect> fRects;
};

}  // namespace tk
