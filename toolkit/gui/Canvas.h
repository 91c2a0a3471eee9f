// TCanvas: the drawing surface. It carries the selected font, pen and brush, the text
// alignment and current position, text justification, background mode, raster mode and clip
// region, and it turns every call into exact primitives of a TDrawingDevice. The device is
// attached from outside (a bitmap, a window's paint device, a printer or preview device) or
// made on demand by a derived canvas (CreateHandle).
//
// Measuring and drawing share one source: every drawn advance is built from the same per-unit
// widths (kerning pairs and justification included) that measuring sums, so the width of a run
// always equals the advance of drawing it.
#pragma once

#include <memory>
#include <vector>

#include "toolkit/gui/Brush.h"
#include "toolkit/gui/DrawingDevice.h"
#include "toolkit/gui/Font.h"
#include "toolkit/gui/Pen.h"

namespace tk {

class TGraphic;

// Text alignment (SetTextAlign).
enum : Cardinal {
  TA_NOUPDATECP = 0,
  TA_UPDATECP = 1,
  TA_LEFT = 0,
  TA_RIGHT = 2,
  TA_CENTER = 6,
  TA_TOP = 0,
  TA_BOTTOM = 8,
  TA_BASELINE = 24,
  TA_MASK = TA_BASELINE | TA_CENTER | TA_UPDATECP,
  GDI_ERROR = 0xFFFFFFFF,
};

// Background modes.
enum : Integer { TRANSPARENT = 1, OPAQUE = 2 };

// ExtTextOut options.
enum : Cardinal { ETO_OPAQUE = 0x0002, ETO_CLIPPED = 0x0004 };

// DrawText formats.
enum : Cardinal {
  DT_TOP = 0x0000,
  DT_LEFT = 0x0000,
  DT_CENTER = 0x0001,
  DT_RIGHT = 0x0002,
  DT_VCENTER = 0x0004,
  DT_BOTTOM = 0x0008,
  DT_WORDBREAK = 0x0010,
  DT_SINGLELINE = 0x0020,
  DT_EXPANDTABS = 0x0040,
  DT_NOCLIP = 0x0100,
  DT_CALCRECT = 0x0400,
  DT_NOPREFIX = 0x0800,
};

// GetDeviceCaps indexes.
enum : Integer {
  HORZRES = 8,
  VERTRES = 10,
  BITSPIXEL = 12,
  LOGPIXELSX = 88,
  LOGPIXELSY = 90,
  PHYSICALWIDTH = 110,
  PHYSICALHEIGHT = 111,
  PHYSICALOFFSETX = 112,
  PHYSICALOFFSETY = 113,
};

// Everything SaveDC keeps.
struct TCanvasState {
  TFontData Font;
  TColor FontColor = clBlack;
  Integer FontPixelsPerInch = 96;
  TPenData Pen;
  TBrushData Brush;
  TPoint PenPos;
  Cardinal TextAlign = TA_LEFT | TA_TOP | TA_NOUPDATECP;
  Integer BkMode = OPAQUE;
  TColor BkColor = clWhite;
  TColor TextColor = clBlack;
  Integer Rop2 = R2_COPYPEN;
  Cardinal CopyMode = SRCCOPY;
  bool Clipped = false;  // false: the whole device
  TRegion Clip;
  // Justification: each break character gets BreakExtra div BreakCount more pixels; the
  // remainder is spread by an accumulator that starts at half of it and gives one pixel more
  // whenever it reaches BreakCount.
  Integer BreakExtra = 0;
  Integer BreakCount = 0;
  Integer BreakAccumulator = 0;
};

class TCanvas : public TPersistent {
 public:
  TCanvas();
  ~TCanvas() override;

  // --- The device ---------------------------------------------------------------------------
  // The attached device; a canvas without one asks CreateHandle first. nullptr when none can
  // be had (measuring then fails and drawing does nothing).
  TDrawingDevice* getHandle();
  // Attaches a device the caller keeps alive (nullptr detaches). The canvas state (font, pen,
  // brush, alignment, clip, ...) carries over, as it does for a device context that gets a new
  // surface (a device intersects the clip with its own area).
  void setHandle(TDrawingDevice* Device);
  // Attaches a device the canvas owns from now on.
  void AdoptHandle(std::unique_ptr<TDrawingDevice> Device);
  bool HandleAllocated() const { return fDevice != nullptr; }

  // --- Selected objects -------------------------------------------------------------------
  // Changing them (directly or by assigning) selects them into the device state.
  TFont* getFont() { return &fFont; }
  void setFont(TFont* Value) { fFont.Assign(Value); }
  TPen* getPen() { return &fPen; }
  void setPen(TPen* Value) { fPen.Assign(Value); }
  TBrush* getBrush() { return &fBrush; }
  void setBrush(TBrush* Value) { fBrush.Assign(Value); }
  // Selecting returns what was selected, so that it can be selected again afterwards.
  TFontData SelectObject(const TFont* Font);
  TPenData SelectObject(const TPen* Pen);
  TBrushData SelectObject(const TBrush* Brush);
  void SelectObject(const TFontData& Font);
  void SelectObject(const TPenData& Pen);
  void SelectObject(const TBrushData& Brush);

  TPoint getPenPos() const { return fState.PenPos; }
  void setPenPos(TPoint P) { fState.PenPos = P; }
  Cardinal getCopyMode() const { return fState.CopyMode; }
  void setCopyMode(Cardinal Rop3) { fState.CopyMode = Rop3; }
  // The bounding box of the clip region (the device area when not clipped).
  TRect getClipRect();

  // --- Measuring ----------------------------------------------------------------------------
  // Width and height of Count UTF-16 units. False (and a zero size) without a device or for
  // a negative count.
  bool GetTextExtentPoint32(const Char* Text, Integer Count, TSize& Size);
  bool GetTextExtentPoint(const Char* Text, Integer Count, TSize& Size) {
    return GetTextExtentPoint32(Text, Count, Size);
  }
  TSize TextExtent(const UnicodeString& Text);
  Integer TextWidth(const UnicodeString& Text);
  Integer TextHeight(const UnicodeString& Text);
  bool GetTextMetrics(TTextMetric& Metrics);
  // Advances of the code points First..Last, written to Widths[0..Last-First].
  bool GetCharWidth32(Cardinal First, Cardinal Last, Integer* Widths);
  // The advance of each UTF-16 unit of a run as drawing would place it (kerning pairs and the
  // current justification included; a surrogate pair's advance is on its first unit).
  bool GetCharAdvances(const Char* Text, Integer Count, Integer* Advances);
  Integer GetDeviceCaps(Integer Index);
  // The realized font in use (nullptr without a device).
  TRealizedFontPtr RealizedFont();

  // --- Text output --------------------------------------------------------------------------
  Cardinal SetTextAlign(Cardinal Flags);  // returns the previous alignment
  Cardinal GetTextAlign() const { return fState.TextAlign; }
  // BreakCount 0 (or less) resets justification.
  bool SetTextJustification(Integer BreakExtra, Integer BreakCount);
  Integer SetBkMode(Integer Mode);  // returns the previous mode, 0 for an invalid one
  Integer GetBkMode() const { return fState.BkMode; }
  TColor SetBkColor(TColor Color);
  TColor GetBkColor() const { return fState.BkColor; }
  TColor SetTextColor(TColor Color);
  TColor GetTextColor() const { return fState.TextColor; }

  bool MoveToEx(Integer X, Integer Y, TPoint* Old = nullptr);
  void MoveTo(Integer X, Integer Y) { MoveToEx(X, Y); }
  bool GetCurrentPositionEx(TPoint* P) const;

  // Draws Count units at (X, Y) (or at the current position with TA_UPDATECP, which is then
  // advanced). Dx, when given, holds the advance of every unit and replaces the measured ones.
  // ETO_OPAQUE fills Rect with the background colour first; ETO_CLIPPED clips to Rect.
  bool ExtTextOut(Integer X, Integer Y, Cardinal Options, const TRect* Rect, const Char* Text,
                  Integer Count, const Integer* Dx = nullptr);
  // Draws Text at (X, Y) with the background of the brush (none for a clear brush) and leaves
  // the pen position at the end of the text.
  void TextOut(Integer X, Integer Y, const UnicodeString& Text);
  // The same clipped to Rect, which is filled with the brush first unless it is clear.
  void TextRect(const TRect& Rect, Integer X, Integer Y, const UnicodeString& Text);
  // Formatted text in a rectangle: alignment, word breaking, tabs, "&" prefixes. Returns the
  // height of the text; DT_CALCRECT only measures and adjusts Rect.
  Integer DrawText(const UnicodeString& Text, TRect& Rect, Cardinal Format);

  // --- Lines and areas ----------------------------------------------------------------------
  void LineTo(Integer X, Integer Y);
  void Polyline(const TPoint* Points, Integer Count);
  // Outline with the pen, inside with the brush, both in the raster mode; the right and
  // bottom edges are exclusive.
  void Rectangle(Integer Left, Integer Top, Integer Right, Integer Bottom);
  void Rectangle(const TRect& R) { Rectangle(R.Left, R.Top, R.Right, R.Bottom); }
  // Fills with the brush (raster mode ignored).
  void FillRect(const TRect& R);
  // A one-pixel frame in the brush colour.
  void FrameRect(const TRect& R);
  void InvertRect(const TRect& R);
  Integer SetROP2(Integer Mode);  // returns the previous mode, 0 for an invalid one
  Integer GetROP2() const { return fState.Rop2; }
  TColor getPixels(Integer X, Integer Y);
  void setPixels(Integer X, Integer Y, TColor Color);

  // --- Copying -------------------------------------------------------------------------------
  bool BitBlt(Integer X, Integer Y, Integer Width, Integer Height, TCanvas* Source, Integer SX,
              Integer SY, Cardinal Rop);
  // Copies like SRCCOPY, leaving the destination alone where the source has TransparentColor.
  bool TransparentBlt(Integer X, Integer Y, Integer Width, Integer Height, TCanvas* Source,
                      Integer SX, Integer SY, TColor TransparentColor);
  // Copies SourceRect of Source onto Dest (same size; the smaller extent is used) with
  // CopyMode.
  void CopyRect(const TRect& Dest, TCanvas* Source, const TRect& SourceRect);
  void Draw(Integer X, Integer Y, TGraphic* Graphic);

  // --- Device state --------------------------------------------------------------------------
  // Returns the saved level (1, 2, ...).
  Integer SaveDC();
  // Saved > 0: back to that level; Saved < 0: that many levels back. False for a level that
  // does not exist.
  bool RestoreDC(Integer Saved);
  Integer ExcludeClipRect(Integer Left, Integer Top, Integer Right, Integer Bottom);
  Integer IntersectClipRect(Integer Left, Integer Top, Integer Right, Integer Bottom);
  // nullptr removes clipping.
  Integer SelectClipRect(const TRect* R);

  const TCanvasState& State() const { return fState; }

 protected:
  // Called when a device is needed and none is attached; a derived canvas attaches one here.
  virtual void CreateHandle() {}
  // Called after the device changed (attached, replaced or detached).
  virtual void DeviceChanged() {}

 private:
  void fontChanged();
  void penChanged();
  void brushChanged();
  void applyClip();
  // The clip as a region, made from the device area the first time it is narrowed.
  TRegion& narrowableClip();
  bool ensureFont();
  TRect deviceBounds() const;
  void attach(TDrawingDevice* Device);
  void fillArea(const TRect& R, const TFill& Fill, TRop2 Rop);
  void fillColor(Int64 Left, Int64 Top, Int64 Right, Int64 Bottom, TColor Color);
  void stroke(TPoint From, TPoint To);
  void drawRun(Int64 X, Int64 Baseline, const Char* Text, Integer Count, const Integer* Advances);
  void computeAdvances(const Char* Text, Integer Count, const Integer* Dx, Integer* Out,
                       bool Consume);
  // Draws a run as ExtTextOut does and returns its width.
  Int64 outputText(Integer X, Integer Y, Cardinal Options, const TRect* Rect, const Char* Text,
                   Integer Count, const Integer* Dx);
  void restoreObjects();
  bool blit(Integer X, Integer Y, Integer Width, Integer Height, TCanvas* Source, Integer SX,
            Integer SY, TRop2 Rop, TColor TransparentRgb);
  TFill brushFill() const;

  TFont fFont;
  TPen fPen;
  TBrush fBrush;
  TCanvasState fState;
  std::vector<TCanvasState> fSaved;
  TDrawingDevice* fDevice = nullptr;
  std::unique_ptr<TDrawingDevice> fOwnedDevice;
  TRealizedFontPtr fRealized;
  TFontEngine* fRealizedEngine = nullptr;
  Integer fRealizedPPI = 0;
  Integer fRealizedRevision = 0;
  std::vector<Integer> fAdvances;  // scratch for measuring and drawing runs
  Integer fPatternPhase = 0;  // dash phase carried from one LineTo to the next
  bool fSelecting = false;
};

}  // namespace tk
