/*
 * Passes drawing on to a target device, shifted by the view's origin and limited by its clip. A
 * target has one clip but may serve several views, so gClipOwner records whose clip is set, and
 * each drawing method calls ensureClip before it reaches the target. SetClip merely stores the
 * canvas clip; it takes effect with the next drawing. The region helpers at the top combine the
 * view's own clip with the canvas clip.
 */
#include "toolkit/gui/ViewDevice.h"

namespace tk {

// Takes the complement of the rectangles within their bounding box, then cuts that out of the box
// again. The result is disjoint, and rectangles that fill their box merge: halves 0..50 and
// 50..100 of equal height come back as one.
TRegion RegionOfRects(const std::vector<TRect>& Rects) {
  TRect box;
  for (const TRect& r : Rects) UnionRect(box, box, r);
  if (box.IsEmpty()) return TRegion();
  // The box less what the rectangles leave uncovered.
  TRegion uncovered(box);
  for (const TRect& r : Rects) uncovered.Exclude(r);
  TRegion result(box);
  for (const TRect& r : uncovered.Rects()) result.Exclude(r);
  return result;
}

TRegion IntersectRegions(const TRegion& A, const TRegion& B) {
  std::vector<TRect> parts;
  for (const TRect& a : A.Rects()) {
    for (const TRect& b : B.Rects()) {
      TRect c;
      if (IntersectRect(c, a, b)) parts.push_back(c);
    }
  }
  return RegionOfRects(parts);
}

namespace {
// The view whose clip is set on its target now: views sharing a target take turns.
const TViewDevice* gClipOwner = nullptr;
}  // namespace

TViewDevice::TViewDevice(TDrawingDevice& Target, TPoint Origin, TSize Size, const TRegion& Clip)
    : fTarget(Target), fOrigin(Origin), fSize(Size), fBaseClip(Clip) {
  fBaseClip.Intersect(Rect(0, 0, Size.cx, Size.cy));
}

TViewDevice::~TViewDevice() {
  // The target outlives the view, so neither the owner pointer nor the view's clip may stay
  // behind.
  if (gClipOwner == this) {
    gClipOwner = nullptr;
    fTarget.SetClip(nullptr);
  }
}

void TViewDevice::ReleaseTargetClip(TDrawingDevice& Target) {
  if (gClipOwner != nullptr && &gClipOwner->getTarget() == &Target) gClipOwner = nullptr;
  Target.SetClip(nullptr);
}

void TViewDevice::ForgetClipOwner(TDrawingDevice& Target) {
  if (gClipOwner != nullptr && &gClipOwner->getTarget() == &Target) gClipOwner = nullptr;
}

void TViewDevice::ensureClip() {
  if (gClipOwner != this) applyClip();
}

TRect TViewDevice::toTarget(const TRect& R) const {
  TRect r = R;
  OffsetRect(r, fOrigin.X, fOrigin.Y);
  return r;
}

// Both clips are in view coordinates, so they are intersected first and the result is shifted to
// the target's coordinates once.
void TViewDevice::applyClip() {
  TRegion clip = fCanvasClipped ? IntersectRegions(fBaseClip, fCanvasClip) : fBaseClip;
  clip.Offset(fOrigin.X, fOrigin.Y);
  fTarget.SetClip(&clip);
  gClipOwner = this;
}

TDeviceCaps TViewDevice::GetCaps() const {
  TDeviceCaps caps = fTarget.GetCaps();
  caps.Width = fSize.cx;
  caps.Height = fSize.cy;
  caps.PhysicalWidth = 0;
  caps.PhysicalHeight = 0;
  caps.PhysicalOffsetX = 0;
  caps.PhysicalOffsetY = 0;
  return caps;
}

void TViewDevice::SetClip(const TRegion* Clip) {
  fCanvasClipped = Clip != nullptr;
  if (Clip != nullptr) fCanvasClip = *Clip;
  // Giving up ownership makes the next drawing call apply the new clip.
  if (gClipOwner == this) gClipOwner = nullptr;
}

void TViewDevice::FillRect(const TRect& R, const TFill& Fill, TRop2 Rop) {
  fDrawn = true;
  ensureClip();
  fTarget.FillRect(toTarget(R), Fill, Rop);
}

void TViewDevice::DrawStroke(const TStroke& Stroke, TColor Rgb, TRop2 Rop) {
  fDrawn = true;
  TStroke s = Stroke;
  s.From = toTarget(s.From);
  s.To = toTarget(s.To);
  ensureClip();
  fTarget.DrawStroke(s, Rgb, Rop);
}

void TViewDevice::DrawGlyphs(const TRealizedFont& Font, TPoint Baseline, const Char* Text,
                             const Integer* Advances, Integer Count, TColor Rgb) {
  fDrawn = true;
  ensureClip();
  fTarget.DrawGlyphs(Font, toTarget(Baseline), Text, Advances, Count, Rgb);
}

// The part outside the view is cut off, so the image can be smaller than R, and it is empty when
// nothing of R lies inside.
TRasterImage TViewDevice::ReadPixels(const TRect& R) const {
  TRect r;
  if (!IntersectRect(r, R, Rect(0, 0, fSize.cx, fSize.cy))) return TRasterImage();
  return fTarget.ReadPixels(toTarget(r));
}

void TViewDevice::DrawPixels(TPoint Dest, const TRasterImage& Src, const TRect& SrcRect, TRop2 Rop,
                             TColor TransparentRgb) {
  fDrawn = true;
  ensureClip();
  fTarget.DrawPixels(toTarget(Dest), Src, SrcRect, Rop, TransparentRgb);
}

void TViewDevice::CopyFrom(TPoint Dest, TDrawingDevice& Src, const TRect& SrcRect, TRop2 Rop,
                           TColor TransparentRgb) {
  fDrawn = true;
  ensureClip();
  fTarget.CopyFrom(toTarget(Dest), Src, SrcRect, Rop, TransparentRgb);
}

TColor TViewDevice::GetPixel(Integer X, Integer Y) const {
  if (X < 0 || Y < 0 || X >= fSize.cx || Y >= fSize.cy) return -1;
  return fTarget.GetPixel(X + fOrigin.X, Y + fOrigin.Y);
}

void TViewDevice::SetPixel(Integer X, Integer Y, TColor Rgb) {
  TPoint p{X, Y};
  // Tested here so that a pixel outside the clip does not mark the view as drawn.
  bool inside = fBaseClip.Contains(p) && (!fCanvasClipped || fCanvasClip.Contains(p));
  if (!inside) return;
  fDrawn = true;
  ensureClip();
  fTarget.SetPixel(X + fOrigin.X, Y + fOrigin.Y, Rgb);
}

}  // namespace tk
