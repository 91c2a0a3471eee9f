/*
 * Turns drawing calls into device calls: an operation reads colours, modes and position from
 * fState, gets the device through getHandle and cuts its geometry to the device before handing it
 * over. Changes to the canvas' font, pen and brush arrive through OnChange and are copied into
 * fState; fSelecting silences those handlers while the canvas itself writes to the objects. SaveDC
 * and RestoreDC copy fState as a whole, after which the objects and the device clip are brought
 * back in line. A change of clip or device must be followed by applyClip, since that is where the
 * device learns the clip.
 */
#include "toolkit/gui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "toolkit/gui/Graphic.h"

namespace tk {

namespace {

// How far outside the device a stroke is kept before it is cut: far enough that the cut end
// never shows, small enough that a device never sees a huge coordinate.
constexpr Int64 kStrokeMargin = 64;

// Callers add in 64 bits and narrow here, so an edge such as X + Width saturates near the Integer
// limit instead of wrapping to a negative value.
TRect clampRect(Int64 Left, Int64 Top, Int64 Right, Int64 Bottom) {
  return {ClampToInteger(Left), ClampToInteger(Top), ClampToInteger(Right), ClampToInteger(Bottom)};
}

// Cuts the segment From..To to the box (Liang-Barsky); false when nothing of it is inside.
// T0 receives where along the segment (0..1) the kept part starts.
bool clipSegment(double& X0, double& Y0, double& X1, double& Y1, double MinX, double MinY,
                 double MaxX, double MaxY) {
  double t0 = 0, t1 = 1;
  const double dx = X1 - X0, dy = Y1 - Y0;
  // Each side of the box demands p * t <= q. A negative p means the segment enters across that
  // side and raises t0; a positive p means it leaves and lowers t1. For (0, 0) to (10, 0) and a
  // box with X from 2 to 6, the left side gives -2 / -10 = 0.2 and the right 6 / 10 = 0.6, so X 2
  // to 6 is kept.
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {X0 - MinX, MaxX - X0, Y0 - MinY, MaxY - Y0};
  for (int i = 0; i < 4; ++i) {
    // Parallel to this side: the segment is either wholly beyond it or not limited by it, and
    // dividing by p must be avoided.
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0) {
      if (t > t1) return false;
      t0 = std::max(t0, t);
    } else {
      if (t < t0) return false;
      t1 = std::min(t1, t);
    }
  }
  // The new start is held back until the end is computed, because both are measured from the
  // original X0 and Y0.
  const double x0 = X0 + t0 * dx, y0 = Y0 + t0 * dy;
  X1 = X0 + t1 * dx;
  Y1 = Y0 + t1 * dy;
  X0 = x0;
  Y0 = y0;
  return true;
}

}  // namespace

TCanvas::TCanvas() {
  fFont.OnChange = [this](TObject*) { fontChanged(); };
  fPen.OnChange = [this](TObject*) { penChanged(); };
  fBrush.OnChange = [this](TObject*) { brushChanged(); };
  // No OnChange has fired yet, so these calls bring the objects' initial data into fState.
  fontChanged();
  penChanged();
  brushChanged();
}

TCanvas::~TCanvas() {
  // The handlers capture this, so they must not fire once destruction has begun.
  fFont.OnChange = nullptr;
  fPen.OnChange = nullptr;
  fBrush.OnChange = nullptr;
}

// --- Device ---------------------------------------------------------------------------------

TDrawingDevice* TCanvas::getHandle() {
  // CreateHandle may leave the device null, so callers test the result; the next call then tries
  // again.
  if (fDevice == nullptr) CreateHandle();
  return fDevice;
}

void TCanvas::setHandle(TDrawingDevice* Device) {
  if (Device == fDevice) return;
  std::unique_ptr<TDrawingDevice> old;
  // A device the canvas owned lives in old until attach has switched away from it. The new device
  // is only borrowed and stays the caller's to free.
  if (fOwnedDevice && fOwnedDevice.get() != Device) old = std::move(fOwnedDevice);
  attach(Device);
}

// Takes ownership, unlike setHandle. The device owned before is freed on return, after attach has
// moved to the new one; an empty pointer leaves the canvas without a device.
void TCanvas::AdoptHandle(std::unique_ptr<TDrawingDevice> Device) {
  TDrawingDevice* raw = Device.get();
  std::unique_ptr<TDrawingDevice> old = std::move(fOwnedDevice);
  fOwnedDevice = std::move(Device);
  fDevice = nullptr;
  attach(raw);
}

void TCanvas::attach(TDrawingDevice* Device) {
  fDevice = Device;
  // The realized font is dropped with the old device, while the clip lives in fState and is
  // applied to the new one. DeviceChanged runs last and so finds both settled.
  fRealized.reset();
  fRealizedEngine = nullptr;
  applyClip();
  DeviceChanged();
}

TRect TCanvas::deviceBounds() const {
  if (fDevice == nullptr) return {};
  const TDeviceCaps caps = fDevice->GetCaps();
  return {0, 0, caps.Width, caps.Height};
}

void TCanvas::applyClip() {
  // Null means no clip at all; an empty region with Clipped set is still passed on as a clip.
  if (fDevice != nullptr) fDevice->SetClip(fState.Clipped ? &fState.Clip : nullptr);
}

// --- Selected objects -----------------------------------------------------------------------

void TCanvas::fontChanged() {
  if (fSelecting) return;
  fState.Font = fFont.getData();
  fState.FontColor = fFont.getColor();
  fState.FontPixelsPerInch = fFont.getPixelsPerInch();
  fState.TextColor = fFont.getColor();
  fRealized.reset();
}

void TCanvas::penChanged() {
  if (fSelecting) return;
  fState.Pen = fPen.getData();
  fState.Rop2 = PenModeToRop2(fState.Pen.Mode);
}

void TCanvas::brushChanged() {
  if (fSelecting) return;
  fState.Brush = fBrush.getData();
  fState.BkColor = fState.Brush.Color;
  // Only a solid brush makes the background opaque; brushFill hands this mode to the device with
  // the fill.
  fState.BkMode = fState.Brush.Style == bsSolid ? OPAQUE : TRANSPARENT;
}

// Returns the former data by value, so the caller can select it back later. A null Font changes
// nothing and just reads the current one.
TFontData TCanvas::SelectObject(const TFont* Font) {
  TFontData old = fState.Font;
  if (Font != nullptr) SelectObject(Font->getData());
  return old;
}

TPenData TCanvas::SelectObject(const TPen* Pen) {
  TPenData old = fState.Pen;
  if (Pen != nullptr) SelectObject(Pen->getData());
  return old;
}

TBrushData TCanvas::SelectObject(const TBrush* Brush) {
  TBrushData old = fState.Brush;
  if (Brush != nullptr) SelectObject(Brush->getData());
  return old;
}

// Selecting changes the object alone, not the text colour, background or raster mode that
// assigning the canvas' own objects would also set.
void TCanvas::SelectObject(const TFontData& Font) {
  fSelecting = true;
  fFont.setData(Font);
  fSelecting = false;
  fState.Font = fFont.getData();
  fRealized.reset();
}

void TCanvas::SelectObject(const TPenData& Pen) {
  fSelecting = true;
  fPen.setData(Pen);
  fSelecting = false;
  fState.Pen = fPen.getData();
  fState.Rop2 = PenModeToRop2(fState.Pen.Mode);
}

void TCanvas::SelectObject(const TBrushData& Brush) {
  fSelecting = true;
  fBrush.setData(Brush);
  fSelecting = false;
  fState.Brush = fBrush.getData();
}

// The device is fetched first because its extent and reachable box limit the result, which is
// empty without one. With a clip of several parts this is their bounding box, so it may cover
// pixels the clip excludes.
TRect TCanvas::getClipRect() {
  getHandle();
  TRect bounds;
  if (fDevice == nullptr || !IntersectRect(bounds, deviceBounds(), fDevice->ReachableBox())) return {};
  if (!fState.Clipped) return bounds;
  TRect r;
  IntersectRect(r, fState.Clip.BoundingBox(), bounds);
  return r;
}

// --- Lines and areas ------------------------------------------------------------------------

TFill TCanvas::brushFill() const {
  return {ResolveRgb(fState.Brush.Color), fState.Brush.Style, ResolveRgb(fState.BkColor),
          fState.BkMode == OPAQUE};
}

void TCanvas::fillArea(const TRect& R, const TFill& Fill, TRop2 Rop) {
  TDrawingDevice* dev = getHandle();
  if (dev == nullptr) return;
  TRect r;
  if (!IntersectRect(r, R, deviceBounds())) return;
  dev->FillRect(r, Fill, Rop);
}

void TCanvas::fillColor(Int64 Left, Int64 Top, Int64 Right, Int64 Bottom, TColor Color) {
  if (IsNoColor(Color)) return;
  TFill f;
  f.Rgb = ResolveRgb(Color);
  fillArea(clampRect(Left, Top, Right, Bottom), f, Rop2Copy);
}

bool TCanvas::MoveToEx(Integer X, Integer Y, TPoint* Old) {
  if (Old != nullptr) *Old = fState.PenPos;
  fState.PenPos = {X, Y};
  // A move starts a new line, so the dashes start over; successive LineTo calls carry the phase
  // on.
  fPatternPhase = 0;
  return true;
}

bool TCanvas::GetCurrentPositionEx(TPoint* P) const {
  if (P == nullptr) return false;
  *P = fState.PenPos;
  return true;
}

void TCanvas::stroke(TPoint From, TPoint To) {
  const TPenData& pen = fState.Pen;
  const Int64 dx = Int64(To.X) - From.X, dy = Int64(To.Y) - From.Y;
  const Int64 length = std::max(std::llabs(dx), std::llabs(dy));
  const Integer phase = fPatternPhase;
  const TDashPattern dash = DashPatternOf(pen.Style);
  // The phase advances even when nothing is drawn below, so dashes stay in step along joined
  // lines. Length counts steps along the longer axis: with a period of 24, phase 20 and length 10
  // leave 6. Period must not be 0 for any style, since this runs before the style is tested.
  fPatternPhase = Integer((phase + length) % dash.Period());
  if (length == 0 || pen.Style == psClear) return;
  const TRop2 rop = TRop2::FromCode(fState.Rop2);
  // A pen without colour can still draw in modes that ignore the colour.
  if (rop.UsesSource() && IsNoColor(pen.Color)) return;
  TDrawingDevice* dev = getHandle();
  if (dev == nullptr) return;

  TStroke s;
  // A pen wider than any device covers it all; bounding it keeps the arithmetic small.
  s.Width = std::clamp<Integer>(pen.Width, 1, 65536);
  // Styled pens are cosmetic: wider ones draw solid.
  s.Style = s.Width > 1 ? psSolid : pen.Style;
  const TRect b = deviceBounds();
  // The width is added because a wide line running outside the device can still reach into it; a
  // pen 10 wide gives 74.
  const Int64 margin = kStrokeMargin + s.Width;
  const bool inside = std::min(From.X, To.X) >= b.Left - margin &&
                      std::max(From.X, To.X) <= b.Right + margin &&
                      std::min(From.Y, To.Y) >= b.Top - margin &&
                      std::max(From.Y, To.Y) <= b.Bottom + margin;
  if (inside) {
    s.From = From;
    s.To = To;
    s.PatternOffset = phase;
  } else {
    double x0 = From.X, y0 = From.Y, x1 = To.X, y1 = To.Y;
    if (!clipSegment(x0, y0, x1, y1, double(b.Left - margin), double(b.Top - margin),
                     double(b.Right + margin), double(b.Bottom + margin)))
      return;
    s.From = {Integer(std::lround(x0)), Integer(std::lround(y0))};
    s.To = {Integer(std::lround(x1)), Integer(std::lround(y1))};
    const Int64 skipped =
        std::max(std::llabs(Int64(s.From.X) - From.X), std::llabs(Int64(s.From.Y) - From.Y));
    s.PatternOffset = Integer((phase + skipped) % dash.Period());
    if (s.From == s.To) return;
  }
  dev->DrawStroke(s, ResolveRgb(pen.Color), rop);
}

void TCanvas::LineTo(Integer X, Integer Y) {
  stroke(fState.PenPos, {X, Y});
  fState.PenPos = {X, Y};
}

void TCanvas::Polyline(const TPoint* Points, Integer Count) {
  if (Points == nullptr || Count < 2) return;
  // The figure has its own dash run, and restoring the phase lets an interrupted series of LineTo
  // calls go on unchanged. The pen position is not touched.
  const Integer savedPhase = fPatternPhase;
  fPatternPhase = 0;
  for (Integer i = 1; i < Count; ++i) stroke(Points[i - 1], Points[i]);
  fPatternPhase = savedPhase;
}

void TCanvas::Rectangle(Integer Left, Integer Top, Integer Right, Integer Bottom) {
  const TRect r = NormalizeRect({Left, Top, Right, Bottom});
  if (r.IsEmpty()) return;
  const TRop2 rop = TRop2::FromCode(fState.Rop2);
  const TPenData& pen = fState.Pen;
  const Integer w = std::max<Integer>(1, pen.Width);

  Int64 l = r.Left, t = r.Top, rr = r.Right, bb = r.Bottom;
  if (pen.Style == psClear) {
    // Without an outline the inside is one pixel smaller, as with an outline drawn.
    rr -= 1;
    bb -= 1;
  } else {
    if (w > 1 && pen.Style != psInsideFrame) {
      // A wide pen is centred on the outline, the odd pixel going right and down: width 3 grows
      // the box by 1 on each side, width 4 by 1 at left and top and 2 at right and bottom.
      // psInsideFrame skips this and stays within the box.
      l -= (w - 1) / 2;
      t -= (w - 1) / 2;
      rr += w / 2;
      bb += w / 2;
    }
    const bool drawFrame = !(rop.UsesSource() && IsNoColor(pen.Color));
    const TDashPattern dash = DashPatternOf(pen.Style);
    if (drawFrame && w == 1 && dash.Count > 0) {
      // A styled outline runs around once, each edge leaving its end to the next.
      const TPoint corners[5] = {{r.Left, r.Top}, {r.Right - 1, r.Top}, {r.Right - 1, r.Bottom - 1},
                                 {r.Left, r.Bottom - 1}, {r.Left, r.Top}};
      Polyline(corners, 5);
    } else if (drawFrame) {
      TFill f;
      f.Rgb = ResolveRgb(pen.Color);
      // The limits keep the four strips from overlapping in a box thinner than two pen widths,
      // since a mode that inverts would undo pixels painted twice. With t = 0, bb = 3 and w = 2
      // the top strip is 0 to 2, the bottom one 2 to 3, and the sides are empty.
      const Int64 innerTop = std::min(bb, t + w), innerBottom = std::max(innerTop, bb - w);
      const Int64 innerLeft = std::min(rr, l + w), innerRight = std::max(innerLeft, rr - w);
      fillArea(clampRect(l, t, rr, innerTop), f, rop);
      fillArea(clampRect(l, innerBottom, rr, bb), f, rop);
      fillArea(clampRect(l, innerTop, innerLeft, innerBottom), f, rop);
      fillArea(clampRect(innerRight, innerTop, rr, innerBottom), f, rop);
    }
    // The inset applies even when the frame was skipped for lack of a colour, so the inside keeps
    // its size.
    l += w;
    t += w;
    rr -= w;
    bb -= w;
  }
  if (rr <= l || bb <= t || fState.Brush.Style == bsClear) return;
  if (rop.UsesSource() && IsNoColor(fState.Brush.Color)) return;
  fillArea(clampRect(l, t, rr, bb), brushFill(), rop);
}

void TCanvas::FillRect(const TRect& R) {
  if (R.IsEmpty() || fState.Brush.Style == bsClear || IsNoColor(fState.Brush.Color)) return;
  fillArea(R, brushFill(), Rop2Copy);
}

void TCanvas::FrameRect(const TRect& R) {
  if (R.IsEmpty() || IsNoColor(fState.Brush.Color)) return;
  TFill f;
  f.Rgb = ResolveRgb(fState.Brush.Color);
  // The frame uses the brush colour but ignores its style and the raster mode. The sides run
  // between the top and bottom rows, and the height and width tests drop strips that would repeat
  // a row or column already painted.
  fillArea({R.Left, R.Top, R.Right, R.Top + 1}, f, Rop2Copy);
  if (R.Height() > 1) fillArea({R.Left, R.Bottom - 1, R.Right, R.Bottom}, f, Rop2Copy);
  if (R.Height() > 2) {
    fillArea({R.Left, R.Top + 1, R.Left + 1, R.Bottom - 1}, f, Rop2Copy);
    if (R.Width() > 1) fillArea({R.Right - 1, R.Top + 1, R.Right, R.Bottom - 1}, f, Rop2Copy);
  }
}

void TCanvas::InvertRect(const TRect& R) {
  if (R.IsEmpty()) return;
  // Rop2Not takes nothing from the source, so the default fill serves as a filler.
  fillArea(R, TFill{}, Rop2Not);
}

Integer TCanvas::SetROP2(Integer Mode) {
  // 0 reports an invalid code and leaves the mode as it was.
  if (!IsValidRop2Code(Mode)) return 0;
  const Integer old = fState.Rop2;
  fState.Rop2 = Mode;
  return old;
}

TColor TCanvas::getPixels(Integer X, Integer Y) {
  TDrawingDevice* dev = getHandle();
  return dev == nullptr ? -1 : dev->GetPixel(X, Y);
}

void TCanvas::setPixels(Integer X, Integer Y, TColor Color) {
  TDrawingDevice* dev = getHandle();
  if (dev == nullptr || IsNoColor(Color)) return;
  // The clip is tested here before the device is called; the raster mode plays no part.
  if (fState.Clipped && !fState.Clip.Contains({X, Y})) return;
  dev->SetPixel(X, Y, ResolveRgb(Color));
}

// --- Copying --------------------------------------------------------------------------------

bool TCanvas::BitBlt(Integer X, Integer Y, Integer Width, Integer Height, TCanvas* Source,
                     Integer SX, Integer SY, Cardinal Rop) {
  TRop2 rop;
  if (!CopyModeToRop2(Rop, rop)) return false;
  return blit(X, Y, Width, Height, Source, SX, SY, rop, -1);
}

bool TCanvas::TransparentBlt(Integer X, Integer Y, Integer Width, Integer Height,
                             TCanvas* Source, Integer SX, Integer SY, TColor TransparentColor) {
  // -1 switches transparency off, which makes this a plain copy.
  return blit(X, Y, Width, Height, Source, SX, SY, Rop2Copy,
              IsNoColor(TransparentColor) ? -1 : ResolveRgb(TransparentColor));
}

bool TCanvas::blit(Integer X, Integer Y, Integer Width, Integer Height, TCanvas* Source,
                   Integer SX, Integer SY, TRop2 Rop, TColor TransparentRgb) {
  if (Width < 0 || Height < 0) return false;
  TDrawingDevice* dev = getHandle();
  if (dev == nullptr) return false;
  const TRect dest = clampRect(X, Y, Int64(X) + Width, Int64(Y) + Height);
  // An operation that ignores the source becomes a fill, so Source may be null in that case.
  if (!Rop.UsesSource()) {
    fillArea(dest, TFill{}, Rop);
    return true;
  }
  if (Source == nullptr) return false;
  TDrawingDevice* src = Source->getHandle();
  if (src == nullptr) return false;
  // Keep only what lands on the device, moving the source along.
  TRect visible;
  // Landing wholly outside the device counts as success.
  if (!IntersectRect(visible, dest, deviceBounds())) return true;
  // The source moves by as much as was cut from the destination: with X = -10, Width = 50 and SX =
  // 5, columns 0 to 40 are visible and the source runs from 15 to 55. It is not cut to the
  // source's own extent here, so CopyFrom has to cope with parts beyond it.
  const TRect srcRect = clampRect(Int64(SX) + (visible.Left - Int64(X)),
                                  Int64(SY) + (visible.Top - Int64(Y)),
                                  Int64(SX) + (visible.Right - Int64(X)),
                                  Int64(SY) + (visible.Bottom - Int64(Y)));
  dev->CopyFrom(visible.TopLeft(), *src, srcRect, Rop, TransparentRgb);
  return true;
}

void TCanvas::CopyRect(const TRect& Dest, TCanvas* Source, const TRect& SourceRect) {
  // Nothing is stretched: a source 100 wide and a destination 60 wide copy the left 60 columns.
  const Int64 w = std::min(Dest.Width(), SourceRect.Width());
  const Int64 h = std::min(Dest.Height(), SourceRect.Height());
  if (w <= 0 || h <= 0) return;
  BitBlt(Dest.Left, Dest.Top, ClampToInteger(w), ClampToInteger(h), Source, SourceRect.Left,
         SourceRect.Top, fState.CopyMode);
}

void TCanvas::Draw(Integer X, Integer Y, TGraphic* Graphic) {
  if (Graphic != nullptr && !Graphic->getEmpty()) Graphic->Draw(this, X, Y);
}

// --- Device state ---------------------------------------------------------------------------

Integer TCanvas::SaveDC() {
  fSaved.push_back(fState);
  // The level is the new stack depth, counted from 1, so 0 is never a valid level for RestoreDC.
  return Integer(fSaved.size());
}

bool TCanvas::RestoreDC(Integer Saved) {
  const Int64 size = Int64(fSaved.size());
  // Negative values count back from the latest save: with three saved, -1 is level 3 and -3 is
  // level 1.
  const Int64 level = Saved < 0 ? size + Saved + 1 : Saved;
  if (Saved == 0 || level < 1 || level > size) return false;
  // The entry is copied out before resize removes it along with every later one, so restoring
  // level 1 of 3 empties the stack.
  fState = fSaved[std::size_t(level - 1)];
  fSaved.resize(std::size_t(level - 1));
  restoreObjects();
  applyClip();
  return true;
}

void TCanvas::restoreObjects() {
  // With the handlers active, each setter would derive the text colour, background and raster mode
  // from its object and overwrite the values just restored.
  fSelecting = true;
  fFont.setData(fState.Font);
  fFont.setColor(fState.FontColor);
  fFont.setPixelsPerInch(fState.FontPixelsPerInch);
  fPen.setData(fState.Pen);
  fBrush.setData(fState.Brush);
  fSelecting = false;
  fRealized.reset();
}

TRegion& TCanvas::narrowableClip() {
  // Without a clip there is no region to cut from, so the whole device becomes the start. Callers
  // fetch the handle first, because deviceBounds is empty without a device.
  if (!fState.Clipped) {
    fState.Clip = TRegion(deviceBounds());
    fState.Clipped = true;
  }
  return fState.Clip;
}

Integer TCanvas::ExcludeClipRect(Integer Left, Integer Top, Integer Right, Integer Bottom) {
  if (getHandle() == nullptr) return RGN_ERROR;
  narrowableClip().Exclude(NormalizeRect({Left, Top, Right, Bottom}));
  applyClip();
  return fState.Clip.Kind();
}

Integer TCanvas::IntersectClipRect(Integer Left, Integer Top, Integer Right, Integer Bottom) {
  if (getHandle() == nullptr) return RGN_ERROR;
  narrowableClip().Intersect(NormalizeRect({Left, Top, Right, Bottom}));
  applyClip();
  return fState.Clip.Kind();
}

// Replaces the clip instead of narrowing it, and null removes it. No device is needed: the clip
// stays in fState, and attach applies it to a device that comes later.
Integer TCanvas::SelectClipRect(const TRect* R) {
  if (R == nullptr) {
    fState.Clipped = false;
    fState.Clip = TRegion();
    applyClip();
    return SIMPLEREGION;
  }
  fState.Clip = TRegion(NormalizeRect(*R));
  fState.Clipped = true;
  applyClip();
  return fState.Clip.Kind();
}

}  // namespace tk
