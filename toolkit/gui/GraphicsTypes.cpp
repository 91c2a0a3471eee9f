/*
 * Rectangle arithmetic that widens coordinates to 64 bits before adding and saturates the result,
 * so that edges near the 32-bit limits do not wrap.
 */
#include "toolkit/gui/GraphicsTypes.h"

#include <algorithm>

namespace tk {

TRect Bounds(Integer Left, Integer Top, Integer Width, Integer Height) {
  // Left 2147483640 with Width 100 gives Right 2147483647, not a negative edge.
  return {Left, Top, ClampToInteger(Int64(Left) + Width), ClampToInteger(Int64(Top) + Height)};
}

bool IntersectRect(TRect& Dst, const TRect& A, const TRect& B) {
  // Computed in a local first, so Dst may be A or B itself. Rectangles that only touch (Right 10,
  // Left 10) count as disjoint.
  TRect r{std::max(A.Left, B.Left), std::max(A.Top, B.Top), std::min(A.Right, B.Right),
          std::min(A.Bottom, B.Bottom)};
  if (r.IsEmpty()) {
    Dst = TRect{};
    return false;
  }
  Dst = r;
  return true;
}

bool UnionRect(TRect& Dst, const TRect& A, const TRect& B) {
  if (A.IsEmpty()) {
    Dst = B.IsEmpty() ? TRect{} : B;
  } else if (B.IsEmpty()) {
    Dst = A;
  } else {
    Dst = {std::min(A.Left, B.Left), std::min(A.Top, B.Top), std::max(A.Right, B.Right),
           std::max(A.Bottom, B.Bottom)};
  }
  return !Dst.IsEmpty();
}

bool IsRectEmpty(const TRect& R) { return R.IsEmpty(); }
bool PtInRect(const TRect& R, TPoint P) { return R.Contains(P); }
bool EqualRect(const TRect& A, const TRect& B) { return A == B; }

void OffsetRect(TRect& R, Integer DX, Integer DY) {
  R = {ClampToInteger(Int64(R.Left) + DX), ClampToInteger(Int64(R.Top) + DY),
       ClampToInteger(Int64(R.Right) + DX), ClampToInteger(Int64(R.Bottom) + DY)};
}

void InflateRect(TRect& R, Integer DX, Integer DY) {
  // Negative amounts shrink and may cross the edges: 0..10 by -6 becomes 6..4, which IsEmpty
  // reports as empty.
  R = {ClampToInteger(Int64(R.Left) - DX), ClampToInteger(Int64(R.Top) - DY),
       ClampToInteger(Int64(R.Right) + DX), ClampToInteger(Int64(R.Bottom) + DY)};
}

TRect NormalizeRect(const TRect& R) {
  return {std::min(R.Left, R.Right), std::min(R.Top, R.Bottom), std::max(R.Left, R.Right),
          std::max(R.Top, R.Bottom)};
}

}  // namespace tk
