/*
 * Each drawing method works in two stages. With recording on, it appends a TDrawCall holding the
 * arguments as given, before clipping; then, if there is a framebuffer, it draws there through the
 * current clip. A device without a target therefore still records, and a call that the clip hides
 * completely still appears in the list. CopyFrom ends in DrawPixels or in the base class, so it
 * adds no call kind of its own. Clip, capabilities and font engine are state set beforehand and
 * used by later calls.
 */
#include "toolkit/headless/HeadlessDevice.h"

#include <algorithm>

#include "toolkit/headless/FakeFonts.h"

namespace tk::headless {

// Negative sizes become 0. fOwned is declared before fTarget and so is initialised first; swapping
// the two members would make fTarget read an unset pointer.
THeadlessDevice::THeadlessDevice(Integer Width, Integer Height)
    : fOwned(std::make_unique<TFramebuffer>(std::max<Integer>(0, Width),
                                            std::max<Integer>(0, Height))),
      fTarget(fOwned.get()) {}

THeadlessDevice::THeadlessDevice(TFramebuffer* Target) : fTarget(Target) {}

THeadlessDevice::THeadlessDevice(const TDeviceCaps& Caps) : fCaps(Caps), fCapsFixed(true) {}

THeadlessDevice::~THeadlessDevice() = default;

void THeadlessDevice::SetResolution(Integer LogPixelsX, Integer LogPixelsY) {
  // At least 1, so that code dividing by the resolution never meets zero or a negative value.
  fCaps.LogPixelsX = std::max<Integer>(1, LogPixelsX);
  fCaps.LogPixelsY = std::max<Integer>(1, LogPixelsY);
}

void THeadlessDevice::SetCaps(const TDeviceCaps& Caps) {
  fCaps = Caps;
  // With a framebuffer the flag stays false, and GetCaps then replaces the width and height given
  // here with the framebuffer's. Only a device without pixels keeps the size in Caps.
  fCapsFixed = fTarget == nullptr;
}

void THeadlessDevice::SetFontEngine(TFontEngine* Engine) { fEngine = Engine; }

TDeviceCaps THeadlessDevice::GetCaps() const {
  TDeviceCaps c = fCaps;
  // The size is read anew at each call, so a framebuffer that is resized is reported correctly
  // without telling the device.
  if (!fCapsFixed && fTarget != nullptr) {
    c.Width = fTarget->Width();
    c.Height = fTarget->Height();
  }
  return c;
}

TFontEngine& THeadlessDevice::GetFontEngine() {
  // The engine is borrowed: the device never deletes it, so it must outlive its use here.
  return fEngine != nullptr ? *fEngine : FakeFonts();
}

void THeadlessDevice::SetClip(const TRegion* Clip) {
  // The flag tells "no clip" apart from a region that happens to be empty, which fClip alone could
  // not do.
  fClipped = Clip != nullptr;
  fClip = Clip != nullptr ? *Clip : TRegion();
}

void THeadlessDevice::FillRect(const TRect& R, const TFill& Fill, TRop2 Rop) {
  if (fRecording) {
    TDrawCall c;
    c.Kind = dcFillRect;
    c.Rect = R;
    c.Fill = Fill;
    c.Rgb = Fill.Rgb;
    c.Rop = Rop;
    fCalls.push_back(std::move(c));
  }
  if (fTarget != nullptr) RasterFillRect(*fTarget, CurrentClip(), R, Fill, Rop);
}

void THeadlessDevice::DrawStroke(const TStroke& Stroke, TColor Rgb, TRop2 Rop) {
  if (fRecording) {
    TDrawCall c;
    c.Kind = dcStroke;
    c.Stroke = Stroke;
    c.Rgb = Rgb;
    c.Rop = Rop;
    fCalls.push_back(std::move(c));
  }
  if (fTarget != nullptr) RasterStroke(*fTarget, CurrentClip(), Stroke, Rgb, Rop);
}

void THeadlessDevice::DrawGlyphs(const TRealizedFont& Font, TPoint Baseline, const Char* Text,
                                 const Integer* Advances, Integer Count, TColor Rgb) {
  const TTextMetric& m = Font.Metrics();
  if (fRecording) {
    TDrawCall c;
    c.Kind = dcGlyphs;
    // Text is taken by length and needs no terminating zero. Count must not be negative, and
    // Advances must hold Count entries.
    c.Text.assign(Text, std::size_t(Count));
    c.Advances.assign(Advances, Advances + Count);
    c.Face = Font.FaceName();
    c.Baseline = Baseline;
    c.Rgb = Rgb;
    // Summed in 64 bits and clamped only when the box is made, so a long run cannot overflow
    // Integer.
    Int64 width = 0;
    for (Integer i = 0; i < Count; ++i) width += Advances[i];
    c.Rect = {Baseline.X, ClampToInteger(Int64(Baseline.Y) - m.tmAscent),
              ClampToInteger(Baseline.X + width), ClampToInteger(Int64(Baseline.Y) + m.tmDescent)};
    fCalls.push_back(std::move(c));
  }
  if (fTarget == nullptr) return;
  // Glyphs are boxes as wide as the glyph's own advance (whatever advance it is placed with):
  // capitals and digits reach the cap height, lower case letters the x-height, the letters with
  // descenders go below the base line; blanks draw nothing. Italic boxes lean right, one pixel
  // per four rows above the base line.
  const Int64 capTop = Int64(Baseline.Y) - (m.tmAscent - m.tmInternalLeading);
  const Int64 xTop = Int64(Baseline.Y) - (m.tmAscent - m.tmInternalLeading) * 2 / 3;
  const Int64 below = Int64(Baseline.Y) + m.tmDescent / 2;
  const bool italic = Font.Data().Style.contains(fsItalic);
  TFill fill;
  fill.Rgb = Rgb;
  Int64 x = Baseline.X;
  for (Integer i = 0; i < Count; ++i) {
    const Char c = Text[i];
    const Integer adv = Advances[i];
    if (adv > 0 && c > u' ' && c != 0x7F && c != 0xA0) {
      char32_t cp = c;
      // A high surrogate followed by a low one is measured as one code point. The low unit still
      // gets its own turn in the loop, and draws nothing if its advance is 0.
      if (c >= 0xD800 && c <= 0xDBFF && i + 1 < Count && Text[i + 1] >= 0xDC00 && Text[i + 1] <= 0xDFFF)
        cp = 0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(Text[i + 1]) - 0xDC00);
      const Integer own = Font.CharWidth(cp);
      // The narrower of the two widths counts, so extra spacing leaves a gap and a tight advance
      // keeps the box inside its cell.
      const Integer width = own > 0 ? std::min(own, adv) : adv;
      const bool lower = c >= u'a' && c <= u'z';
      const bool descender = c == u'g' || c == u'j' || c == u'p' || c == u'q' || c == u'y';
      const Int64 top = lower ? xTop : capTop;
      const Int64 bottom = descender ? below : Int64(Baseline.Y);
      // Right edges are exclusive: a width of 8 fills 7 columns and leaves one blank before the
      // next glyph. The minimum of 1 keeps very narrow glyphs visible.
      const Int64 right = x + std::max<Integer>(1, width - 1);
      if (!italic) {
        const TRect box{ClampToInteger(x), ClampToInteger(top), ClampToInteger(right),
                        ClampToInteger(bottom)};
        RasterFillRect(*fTarget, CurrentClip(), box, fill, Rop2Copy);
      } else {
        for (Int64 y = top; y < bottom; y += 4) {
          const Int64 shift = std::max<Int64>(0, (Int64(Baseline.Y) - y - 1) / 4);
          const TRect band{ClampToInteger(x + shift), ClampToInteger(y),
                           ClampToInteger(right + shift), ClampToInteger(std::min(y + 4, bottom))};
          RasterFillRect(*fTarget, CurrentClip(), band, fill, Rop2Copy);
        }
      }
    }
    x += adv;
  }
}

TRasterImage THeadlessDevice::ReadPixels(const TRect& R) const {
  if (fTarget == nullptr) return {};
  return fTarget->Crop(R);
}

void THeadlessDevice::DrawPixels(TPoint Dest, const TRasterImage& Src, const TRect& SrcRect,
                                 TRop2 Rop, TColor TransparentRgb) {
  if (fRecording) {
    TDrawCall c;
    c.Kind = dcPixels;
    c.Rect = Bounds(Dest.X, Dest.Y, Integer(SrcRect.Width()), Integer(SrcRect.Height()));
    c.Rop = Rop;
    c.Rgb = TransparentRgb;
    fCalls.push_back(std::move(c));
  }
  if (fTarget != nullptr) RasterBlit(*fTarget, CurrentClip(), Dest, Src, SrcRect, Rop, TransparentRgb);
}

void THeadlessDevice::CopyFrom(TPoint Dest, TDrawingDevice& Src, const TRect& SrcRect, TRop2 Rop,
                               TColor TransparentRgb) {
  auto* headless = dynamic_cast<THeadlessDevice*>(&Src);
  // Only another headless device with pixels can hand over its framebuffer directly; other sources
  // take the base class's way. A device copying from itself passes the same framebuffer as source
  // and target.
  if (headless == nullptr || headless->fTarget == nullptr) {
    TDrawingDevice::CopyFrom(Dest, Src, SrcRect, Rop, TransparentRgb);
    return;
  }
  DrawPixels(Dest, *headless->fTarget, SrcRect, Rop, TransparentRgb);
}

TColor THeadlessDevice::GetPixel(Integer X, Integer Y) const {
  // -1 marks a point without a pixel. The clip plays no part in reading.
  if (fTarget == nullptr || X < 0 || Y < 0 || X >= fTarget->Width() || Y >= fTarget->Height())
    return -1;
  return ColorOfPixel(fTarget->At(X, Y));
}

void THeadlessDevice::SetPixel(Integer X, Integer Y, TColor Rgb) {
  if (fRecording) {
    TDrawCall c;
    c.Kind = dcSetPixel;
    c.Rect = {X, Y, X + 1, Y + 1};
    c.Rgb = Rgb;
    fCalls.push_back(std::move(c));
  }
  if (fTarget == nullptr) return;
  // No raster function is called here, so the clip has to be tested by hand.
  if (fClipped && !fClip.Contains({X, Y})) return;
  fTarget->Set(X, Y, PixelOf(Rgb));
}

void THeadlessDevice::SaveToPng(const UnicodeString& FileName) const {
  if (fTarget != nullptr && !fTarget->Empty()) SaveFramebufferToPng(*fTarget, FileName);
}

}  // namespace tk::headless
