// A view of another drawing device: an origin inside it and a clip that every drawing stays
// within. Windows hand these out as their paint devices (the back buffer seen through the
// invalid region), and windowless controls draw on their parent's device through one.
#pragma once

#include <vector>

#include "toolkit/gui/DrawingDevice.h"

namespace tk {

// A region made of the given disjoint rectangles.
TRegion RegionOfRects(const std::vector<TRect>& Rects);
// The common part of two regions.
TRegion IntersectRegions(const TRegion& A, const TRegion& B);

class TViewDevice : public TDrawingDevice {
 public:
  // Origin: where the view's (0, 0) lies on Target. Clip: what the view may touch, in view
  // coordinates; the view's extent is Size.
  TViewDevice(TDrawingDevice& Target, TPoint Origin, TSize Size, const TRegion& Clip);
  ~TViewDevice() override;

  // Several views may share a target; whoever draws on the target directly calls this first so
  // that no view's clip stays on it.
  static void ReleaseTargetClip(TDrawingDevice& Target);
  // The same without touching the target (it is being replaced).
  static void ForgetClipOwner(TDrawingDevice& Target);

  TDrawingDevice& getTarget() const { return fTarget; }
  TPoint getOrigin() const { return fOrigin; }
  const TRegion& getBaseClip() const { return fBaseClip; }
  // Whether anything was drawn through the view since it was made.
  bool getDrawn() const { return fDrawn; }

  TDeviceCaps GetCaps() const override;
  TFontEngine& GetFontEngine() override { return fTarget.GetFontEngine(); }
  void SetClip(const TRegion* Clip) override;
  TRect ReachableBox() const override { return fBaseClip.BoundingBox(); }
  void FillRect(const TRect& R, const TFill& Fill, TRop2 Rop) override;
  void DrawStroke(const TStroke& Stroke, TColor Rgb, TRop2 Rop) override;
  void DrawGlyphs(const TRealizedFont& Font, TPoint Baseline, const Char* Text, const Integer* Advances,
                  Integer Count, TColor Rgb) override;
  TRasterImage ReadPixels(const TRect& R) const override;
  void DrawPixels(TPoint Dest, const TRasterImage& Src, const TRect& SrcRect, TRop2 Rop,
                  TColor TransparentRgb) override;
  void CopyFrom(TPoint Dest, TDrawingDevice& Src, const TRect& SrcRect, TRop2 Rop,
                TColor TransparentRgb) override;
  TColor GetPixel(Integer X, Integer Y) const override;
  void SetPixel(Integer X, Integer Y, TColor Rgb) override;
  void Flush() override { fTarget.Flush(); }

 private:
  TPoint toTarget(TPoint P) const { return {P.X + fOrigin.X, P.Y + fOrigin.Y}; }
  TRect toTarget(const TRect& R) const;
  void applyClip();
  void ensureClip();

  TDrawingDevice& fTarget;
  TPoint fOrigin;
  TSize fSize;
  TRegion fBaseClip;
  TRegion fCanvasClip;
  bool fCanvasClipped = false;
  bool fDrawn = false;
};

}  // namespace tk
