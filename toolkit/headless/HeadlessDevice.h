// The headless drawing device: a raster framebuffer that really draws (the fake font's glyphs
// are boxes), and that can also record every call for tests. A device without pixels only
// records and measures (a printer page, a measuring canvas).
#pragma once

#include <memory>
#include <vector>

#include "toolkit/gui/DrawingDevice.h"
#include "toolkit/headless/Framebuffer.h"

namespace tk::headless {

class TFakeFontEngine;

enum TDrawCallKind : std::uint8_t { dcFillRect, dcStroke, dcGlyphs, dcPixels, dcSetPixel };

struct TDrawCall {
  TDrawCallKind Kind = dcFillRect;
  TRect Rect;          // fill rectangle; for glyphs the cell box; for pixels the target
  TStroke Stroke;      // dcStroke
  TColor Rgb = 0;
  TRop2 Rop;
  TFill Fill;          // dcFillRect
  UnicodeString Text;  // dcGlyphs
  std::vector<Integer> Advances;
  UnicodeString Face;
  TPoint Baseline;
};

class THeadlessDevice : public TDrawingDevice {
 public:
  // A framebuffer of its own, filled white.
  THeadlessDevice(Integer Width, Integer Height);
  // Draws into a framebuffer the caller keeps alive (a window's client area); the device
  // follows its size.
  explicit THeadlessDevice(TFramebuffer* Target);
  // Records and measures only; Caps gives its size and resolution.
  explicit THeadlessDevice(const TDeviceCaps& Caps);
  ~THeadlessDevice() override;

  // The pixels (nullptr for a measuring device).
  TFramebuffer* Framebuffer() { return fTarget; }
  const TFramebuffer* Framebuffer() const { return fTarget; }
  // Replaces size-independent capabilities (resolution, physical page) for printer-like use.
  void SetResolution(Integer LogPixelsX, Integer LogPixelsY);
  void SetCaps(const TDeviceCaps& Caps);
  void SetFontEngine(TFontEngine* Engine);  // nullptr: the fake fonts

  void SetRecording(bool On) { fRecording = On; }
  bool Recording() const { return fRecording; }
  const std::vector<TDrawCall>& Calls() const { return fCalls; }
  void ClearCalls() { fCalls.clear(); }
  const TRegion* CurrentClip() const { return fClipped ? &fClip : nullptr; }

  TDeviceCaps GetCaps() const override;
  TFontEngine& GetFontEngine() override;
  void SetClip(const TRegion* Clip) override;
  void FillRect(const TRect& R, const TFill& Fill, TRop2 Rop) override;
  void DrawStroke(const TStroke& Stroke, TColor Rgb, TRop2 Rop) override;
  void DrawGlyphs(const TRealizedFont& Font, TPoint Baseline, const Char* Text,
                  const Integer* Advances, Integer Count, TColor Rgb) override;
  TRasterImage ReadPixels(const TRect& R) const override;
  void DrawPixels(TPoint Dest, const TRasterImage& Src, const TRect& SrcRect, TRop2 Rop,
                  TColor TransparentRgb) override;
  void CopyFrom(TPoint Dest, TDrawingDevice& Src, const TRect& SrcRect, TRop2 Rop,
                TColor TransparentRgb) override;
  TColor GetPixel(Integer X, Integer Y) const override;
  void SetPixel(Integer X, Integer Y, TColor Rgb) override;

  // Saves the framebuffer as PNG (nothing for a measuring device).
  void SaveToPng(const UnicodeString& FileName) const;

 private:
  std::unique_ptr<TFramebuffer> fOwned;
  TFramebuffer* fTarget = nullptr;
  TDeviceCaps fCaps;
  bool fCapsFixed = false;  // size taken from fCaps rather than from the framebuffer
  TFontEngine* fEngine = nullptr;
  bool fClipped = false;
  TRegion fClip;
  bool fRecording = false;
  std::vector<TDrawCall> fCalls;
};

}  // namespace tk::headless
