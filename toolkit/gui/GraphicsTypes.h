// Points, sizes and rectangles in device pixels. Coordinates are 32-bit; a rectangle's Right
// and Bottom are exclusive, so its width is Right - Left.
#pragma once

#include <functional>

#include "toolkit/rtl/Object.h"

namespace tk {

struct TPoint {
  Integer X = 0;
  Integer Y = 0;
  constexpr bool operator==(const TPoint&) const = default;
};

struct TSize {
  Integer cx = 0;
  Integer cy = 0;
  constexpr bool operator==(const TSize&) const = default;
};

struct TRect {
  Integer Left = 0;
  Integer Top = 0;
  Integer Right = 0;
  Integer Bottom = 0;

  // Differences in 64 bits: a rectangle may span the whole 32-bit range.
  constexpr Int64 Width() const { return Int64(Right) - Left; }
  constexpr Int64 Height() const { return Int64(Bottom) - Top; }
  constexpr bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
  constexpr TPoint TopLeft() const { return {Left, Top}; }
  constexpr TPoint BottomRight() const { return {Right, Bottom}; }
  constexpr bool Contains(TPoint P) const {
    return P.X >= Left && P.X < Right && P.Y >= Top && P.Y < Bottom;
  }
  constexpr bool operator==(const TRect&) const = default;
};

constexpr TPoint Point(Integer X, Integer Y) { return {X, Y}; }
constexpr TRect Rect(Integer Left, Integer Top, Integer Right, Integer Bottom) {
  return {Left, Top, Right, Bottom};
}
// A rectangle from its origin and extent; the far edges saturate instead of overflowing.
TRect Bounds(Integer Left, Integer Top, Integer Width, Integer Height);

// Dst := the common part of A and B. Returns false (and an all-zero Dst) when it is empty.
bool IntersectRect(TRect& Dst, const TRect& A, const TRect& B);
// Dst := the smallest rectangle holding A and B; empty inputs are ignored.
bool UnionRect(TRect& Dst, const TRect& A, const TRect& B);
bool IsRectEmpty(const TRect& R);
bool PtInRect(const TRect& R, TPoint P);
bool EqualRect(const TRect& A, const TRect& B);
// Moves and grows a rectangle; results saturate at the 32-bit range.
void OffsetRect(TRect& R, Integer DX, Integer DY);
void InflateRect(TRect& R, Integer DX, Integer DY);
// Swaps edges so that Left <= Right and Top <= Bottom.
TRect NormalizeRect(const TRect& R);

// Saturating conversion of a 64-bit coordinate into the 32-bit range.
constexpr Integer ClampToInteger(Int64 V) {
  return V < MinInt ? MinInt : V > MaxInt ? MaxInt : Integer(V);
}

}  // namespace tk
