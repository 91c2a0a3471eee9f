/*
 * Draws the toolkit's fills, strokes, glyphs and pixel blocks through a QPainter, which is either
 * opened on demand over an image or paint device, or lent by the caller. Drawing methods fetch it
 * with Painter() and give up if it is inactive; methods that touch the image directly call Flush
 * first, which ends the device's own painter. The clip is kept in the device and put back each
 * time a painter is opened, so it survives a flush. Coordinates are logical throughout, and fRatio
 * turns them into image pixels where the image itself is read.
 */
#include "toolkit/qt/QtPainterDevice.h"

#include <QGlyphRun>
#include <QGuiApplication>
#include <QPaintDevice>
#include <QRegion>

#include <algorithm>
#include <cmath>
#include <utility>

#include "toolkit/headless/Framebuffer.h"
#include "toolkit/rtl/Exceptions.h"
#include "toolkit/qt/QtFontEngine.h"
#include "toolkit/qt/QtGraphics.h"

namespace tk::qt {

namespace {

QColor toQColor(TColor Rgb) { return QColor(GetRValue(Rgb), GetGValue(Rgb), GetBValue(Rgb)); }
QRect toQRect(const TRect& R) { return QRect(R.Left, R.Top, Integer(R.Width()), Integer(R.Height())); }

// What a raster operation does in QPainter terms: a composition mode, possibly with the
// source colour replaced (black, white and the inverted pen are plain copies).
struct TQtRop {
  // Set for the operation that leaves the destination as it is; the fill and stroke methods return
  // before painting.
  bool Skip = false;
  QPainter::CompositionMode Mode = QPainter::CompositionMode_SourceOver;
  enum { Same, Black, White, Inverted } Source = Same;
};

// Table is read as a four-bit truth table: bit 2*s+d holds the result for source bit s and
// destination bit d. So 6 (binary 0110) is set where the two differ, which is XOR; 12 (1100)
// follows the source, a plain copy; 10 (1010) follows the destination and paints nothing. 15 falls
// to the default, white.
TQtRop qtRop(TRop2 Rop) {
  using P = QPainter;
  TQtRop r;
  switch (Rop.Table) {
    case 0: r.Source = TQtRop::Black; break;
    case 1: r.Mode = P::RasterOp_NotSourceAndNotDestination; break;
    case 2: r.Mode = P::RasterOp_NotSourceAndDestination; break;
    case 3: r.Source = TQtRop::Inverted; break;
    case 4: r.Mode = P::RasterOp_SourceAndNotDestination; break;
    case 5: r.Mode = P::RasterOp_NotDestination; break;
    case 6: r.Mode = P::RasterOp_SourceXorDestination; break;
    case 7: r.Mode = P::RasterOp_NotSourceOrNotDestination; break;
    case 8: r.Mode = P::RasterOp_SourceAndDestination; break;
    case 9: r.Mode = P::RasterOp_NotSourceXorDestination; break;
    case 10: r.Skip = true; break;
    case 11: r.Mode = P::RasterOp_NotSourceOrDestination; break;
    case 12: break;
    case 13: r.Mode = P::RasterOp_SourceOrNotDestination; break;
    case 14: r.Mode = P::RasterOp_SourceOrDestination; break;
    default: r.Source = TQtRop::White; break;
  }
  return r;
}

TColor sourceColor(const TQtRop& R, TColor Rgb) {
  switch (R.Source) {
    case TQtRop::Black: return clBlack;
    case TQtRop::White: return clWhite;
    // Flips the 24 colour bits only: 0x0000FF becomes 0xFFFF00. Without the mask the top byte
    // would be set as well.
    case TQtRop::Inverted: return ~Rgb & 0xFFFFFF;
    default: return Rgb;
  }
}

Qt::BrushStyle qtBrushStyle(TBrushStyle S) {
  switch (S) {
    case bsHorizontal: return Qt::HorPattern;
    case bsVertical: return Qt::VerPattern;
    case bsFDiagonal: return Qt::FDiagPattern;
    case bsBDiagonal: return Qt::BDiagPattern;
    case bsCross: return Qt::CrossPattern;
    case bsDiagCross: return Qt::DiagCrossPattern;
    // Paints nothing, so with a clear brush only FillRect's opaque background can show.
    case bsClear: return Qt::NoBrush;
    default: return Qt::SolidPattern;
  }
}

bool isHighSurrogate(Char c) { return c >= 0xD800 && c <= 0xDBFF; }

}  // namespace

TRasterImage FromQImage(const QImage& Image) {
  if (Image.isNull()) return {};
  // This format fixes the byte order in memory whatever the machine's own: bytes 11 22 33 FF pack
  // into 0xFF332211, red lowest.
  const QImage rgba = Image.convertToFormat(QImage::Format_RGBA8888);
  TRasterImage out(rgba.width(), rgba.height());
  for (Integer y = 0; y < out.Height(); ++y) {
    const uchar* src = rgba.constScanLine(y);
    TPixel* dst = out.Row(y);
    for (Integer x = 0; x < out.Width(); ++x) {
      const uchar* p = src + std::size_t(x) * 4;
      dst[x] = TPixel(p[0]) | (TPixel(p[1]) << 8) | (TPixel(p[2]) << 16) | (TPixel(p[3]) << 24);
    }
  }
  return out;
}

// The source's alpha byte is dropped; qRgb makes each pixel opaque. Red moves from the low byte of
// a TPixel to the place QRgb has for it.
QImage ToQImage(const TRasterImage& Image) {
  if (Image.Empty()) return {};
  QImage out(Image.Width(), Image.Height(), QImage::Format_RGB32);
  for (Integer y = 0; y < Image.Height(); ++y) {
    const TPixel* src = Image.Row(y);
    QRgb* dst = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (Integer x = 0; x < Image.Width(); ++x)
      dst[x] = qRgb(int(src[x] & 0xFF), int((src[x] >> 8) & 0xFF), int((src[x] >> 16) & 0xFF));
  }
  return out;
}

TQtPainterDevice::TQtPainterDevice(Integer Width, Integer Height, qreal Ratio) {
  Width = std::max<Integer>(0, Width);
  Height = std::max<Integer>(0, Height);
  // A ratio of zero or less asks the application, or takes 1 when there is none; the clamp then
  // keeps the result between 1 and 8.
  if (Ratio <= 0) Ratio = qGuiApp != nullptr ? qGuiApp->devicePixelRatio() : 1.0;
  fRatio = std::clamp<qreal>(Ratio, 1.0, 8.0);
  // Rounded up so that the last logical pixel is fully covered: 101 x 50 at ratio 1.5 makes an
  // image of 152 x 75.
  const Int64 w = Int64(std::ceil(Width * fRatio)), h = Int64(std::ceil(Height * fRatio));
  // Counted in device pixels and in 64 bits, so the ratio is included and a large product does not
  // wrap before the comparison.
  if (w * h > TRasterImage::MaxPixels) throw EOutOfResources("Out of system resources");
  fImage = std::make_unique<QImage>(int(w), int(h), QImage::Format_RGB32);
  // A size with a zero side leaves a null image and is no error; begin then opens no painter on
  // it, and drawing does nothing. A null image for a real size means the allocation failed.
  if (Width > 0 && Height > 0) {
    if (fImage->isNull()) throw EOutOfResources("Out of system resources");
    fImage->fill(Qt::white);
  }
  // From here on a painter on this image takes logical coordinates and scales them itself.
  fImage->setDevicePixelRatio(fRatio);
  fCaps.Width = Width;
  fCaps.Height = Height;
  fCaps.LogPixelsX = fCaps.LogPixelsY = ScreenPixelsPerInch();
  fCapsGiven = true;
  fTarget = fImage.get();
}

// Rounds outwards, so partly covered pixels are included. At ratio 1.5 the logical columns 1 to 3
// become device columns 1 to 5 (1.5 down, 4.5 up). Neighbouring rectangles can therefore share a
// device pixel.
QRect TQtPainterDevice::DeviceRect(const TRect& R) const {
  if (fRatio == 1) return toQRect(R);
  const int l = int(std::floor(R.Left * fRatio)), t = int(std::floor(R.Top * fRatio));
  const int r = int(std::ceil(R.Right * fRatio)), b = int(std::ceil(R.Bottom * fRatio));
  return QRect(l, t, r - l, b - t);
}

TQtPainterDevice::TQtPainterDevice(QPaintDevice* Target, const TDeviceCaps* Caps) : fTarget(Target) {
  if (Caps != nullptr) {
    fCaps = *Caps;
    fCapsGiven = true;
  }
}

TQtPainterDevice::TQtPainterDevice(QPainter* Painter, const TDeviceCaps& Caps)
    : fExternal(Painter), fCaps(Caps), fCapsGiven(true) {
  if (fExternal != nullptr) fExternal->save();
}

// The caller's painter gets back the state saved in the constructor and is not ended here; Flush
// ends only the painter this device opened.
TQtPainterDevice::~TQtPainterDevice() {
  if (fExternal != nullptr) fExternal->restore();
  Flush();
}

// Opens the device's own painter at the first drawing after construction or a flush. A new painter
// has no clip, so the stored one is applied again; fOwnPainter must be set before that call,
// because SetClip looks there for the painter to change.
void TQtPainterDevice::begin() const {
  if (fExternal != nullptr || fOwnPainter || fTarget == nullptr) return;
  if (fImage && fImage->isNull()) return;
  fOwnPainter = std::make_unique<QPainter>(fTarget);
  auto* self = const_cast<TQtPainterDevice*>(this);
  self->SetClip(fClipped ? &self->fClip : nullptr);
}

// Gives a usable reference in every case: when there is nothing to paint on, the painter is
// inactive, and callers must test isActive before drawing.
QPainter& TQtPainterDevice::Painter() {
  begin();
  if (fExternal != nullptr) return *fExternal;
  if (!fOwnPainter) fOwnPainter = std::make_unique<QPainter>();  // an inactive painter
  return *fOwnPainter;
}

// Ending the painter frees the image for direct reading and writing. References obtained from
// Painter() are dead afterwards, and pen, brush and composition mode start afresh in the next one.
void TQtPainterDevice::Flush() {
  if (fOwnPainter) {
    if (fOwnPainter->isActive()) fOwnPainter->end();
    fOwnPainter.reset();
  }
}

QImage* TQtPainterDevice::Image() {
  Flush();
  return fImage.get();
}

TDeviceCaps TQtPainterDevice::GetCaps() const {
  // Without given caps the target is asked at each call, so a widget that has been resized reports
  // its present size.
  if (fCapsGiven || fTarget == nullptr) return fCaps;
  TDeviceCaps c;
  c.Width = fTarget->width();
  c.Height = fTarget->height();
  c.LogPixelsX = std::max(1, fTarget->logicalDpiX());
  c.LogPixelsY = std::max(1, fTarget->logicalDpiY());
  c.BitsPixel = fTarget->depth();
  return c;
}

TFontEngine& TQtPainterDevice::GetFontEngine() { return QtFonts(); }

// A null Clip means no clipping, while an empty region means nothing is drawn. The region is
// remembered in any case; with no active painter it takes effect when begin opens one.
void TQtPainterDevice::SetClip(const TRegion* Clip) {
  fClipped = Clip != nullptr;
  // begin passes fClip itself, which must not be copied onto itself or replaced.
  if (Clip != &fClip) fClip = Clip != nullptr ? *Clip : TRegion();
  QPainter* p = fExternal != nullptr ? fExternal : fOwnPainter.get();
  if (p == nullptr || !p->isActive()) return;
  if (!fClipped) {
    p->setClipping(false);
    return;
  }
  const std::vector<TRect>& rects = fClip.Rects();
  if (rects.size() == 1) {
    p->setClipRect(toQRect(rects[0]));  // a paint's usual clip, without a region
  } else {
    QRegion region;
    for (const TRect& r : rects) region += toQRect(r);
    p->setClipRegion(region);  // an empty region clips everything away
  }
  p->setClipping(true);
}

void TQtPainterDevice::setRop(TRop2 Rop) {
  Painter().setCompositionMode(qtRop(Rop).Mode);
}

void TQtPainterDevice::FillRect(const TRect& R, const TFill& Fill, TRop2 Rop) {
  const TQtRop rop = qtRop(Rop);
  QPainter& p = Painter();
  if (rop.Skip || !p.isActive() || R.IsEmpty()) return;
  p.setCompositionMode(rop.Mode);
  // Qt's pattern brushes paint only their lines and leave the gaps untouched, so an opaque
  // background has to go down first.
  if (Fill.Style != bsSolid && Fill.OpaqueBack)
    p.fillRect(toQRect(R), toQColor(sourceColor(rop, Fill.BackRgb)));
  // Patterns are anchored at the device's origin, not at the rectangle, so the hatching of
  // adjoining fills lines up.
  p.setBrushOrigin(0, 0);
  p.fillRect(toQRect(R), QBrush(toQColor(sourceColor(rop, Fill.Rgb)), qtBrushStyle(Fill.Style)));
}

void TQtPainterDevice::DrawStroke(const TStroke& Stroke, TColor Rgb, TRop2 Rop) {
  const TQtRop rop = qtRop(Rop);
  QPainter& p = Painter();
  if (rop.Skip || !p.isActive()) return;
  const QColor color = toQColor(sourceColor(rop, Rgb));
  p.setCompositionMode(rop.Mode);
  std::vector<TRect> rects;
  // Strokes that can be expressed as rectangles are filled as such and need no pen; the pen below
  // is left for the wide remaining ones.
  if (AxisStrokeRects(Stroke, rects)) {
    for (const TRect& r : rects) p.fillRect(toQRect(r), color);
    return;
  }
  if (Stroke.Width <= 1) {
    // Qt's own thin lines drop the first pixel or draw the last depending on the direction:
    // the pixels are the ones every backend lights.
    std::vector<TPoint> pixels;
    ThinStrokePixels(Stroke, pixels);
    for (const TPoint& px : pixels) p.fillRect(QRect(px.X, px.Y, 1, 1), color);
    return;
  }
  QPen pen(color);
  pen.setCapStyle(Qt::FlatCap);
  pen.setJoinStyle(Qt::MiterJoin);
  pen.setWidth(Stroke.Width);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  // Half a pixel moves the ends from pixel corners to pixel centres: a stroke from (2, 3) starts
  // at (2.5, 3.5). The flat cap set above adds no length beyond them.
  p.drawLine(QPointF(Stroke.From.X + 0.5, Stroke.From.Y + 0.5),
             QPointF(Stroke.To.X + 0.5, Stroke.To.Y + 0.5));
}

// Walks the text in clusters, placing each by the sum of the advances before it, not by Qt's own
// measuring. Characters with a glyph in the face are collected and drawn as one run at the end;
// the others are drawn at once with drawText.
void TQtPainterDevice::DrawGlyphs(const TRealizedFont& Font, TPoint Baseline, const Char* Text,
                                  const Integer* Advances, Integer Count, TColor Rgb) {
  QPainter& p = Painter();
  if (!p.isActive() || Count <= 0) return;
  // The raw face is needed for glyph lookup, so a font realized by another engine draws nothing.
  const auto* font = dynamic_cast<const TQtRealizedFont*>(&Font);
  if (font == nullptr) return;
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  p.setPen(toQColor(Rgb));
  const QRawFont& raw = font->RawFont();
  const QChar* chars = reinterpret_cast<const QChar*>(Text);
  QList<quint32> glyphs;
  QList<QPointF> positions;
  glyphs.reserve(Count);
  positions.reserve(Count);
  Int64 x = 0;
  for (Integer i = 0; i < Count;) {
    // A cluster: a unit with an advance and the units without one that follow it.
    Integer n = 1;
    if (isHighSurrogate(Text[i]) && i + 1 < Count) n = 2;
    while (i + n < Count && Advances[i + n] == 0) ++n;
    // Plain is a single unit or a surrogate pair with nothing attached. For "e", a combining
    // accent and "x" with advances 7, 0, 8, the first cluster has two units and is not plain, so
    // Qt shapes it at 0; "x" follows at 7.
    const bool plain = n == 1 || (n == 2 && isHighSurrogate(Text[i]));
    // Spaces and control characters are not looked up. Alone they draw nothing and only move x on;
    // with marks attached they go to drawText.
    const quint32 glyph = plain && !(Text[i] <= u' ') ? font->GlyphOf(Text + i, n) : 0;
    if (glyph != 0) {
      glyphs << glyph;
      // Relative to the baseline, which drawGlyphRun adds below; drawText takes the full position
      // instead.
      positions << QPointF(qreal(x), 0);
    } else if (!(n == 1 && Text[i] <= u' ')) {
      // Marks and characters the face lacks: let Qt shape the cluster, with its fallback
      // fonts, at the position the measuring gave.
      p.setFont(font->Font());
      p.drawText(QPointF(qreal(Baseline.X + x), qreal(Baseline.Y)), QString(chars + i, n));
    }
    // Adds up the whole cluster, since the second unit of a surrogate pair may carry an advance
    // too.
    for (Integer k = 0; k < n; ++k) x += Advances[i + k];
    i += n;
  }
  if (!glyphs.isEmpty()) {
    QGlyphRun run;
    run.setRawFont(raw);
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    p.drawGlyphRun(QPointF(Baseline.X, Baseline.Y), run);
  }
}

// The result covers only the part of R inside the device, so it can be smaller than asked for, and
// is empty when nothing overlaps or there is no image of its own.
TRasterImage TQtPainterDevice::ReadPixels(const TRect& R) const {
  if (!fImage || fImage->isNull()) return {};
  const_cast<TQtPainterDevice*>(this)->Flush();
  TRect r;
  if (!IntersectRect(r, R, {0, 0, fCaps.Width, fCaps.Height})) return {};
  if (fRatio == 1) return FromQImage(fImage->copy(toQRect(r)));
  // One logical pixel reads as the device pixel at its top-left.
  QImage part = fImage->copy(DeviceRect(r));
  part.setDevicePixelRatio(1);
  // The fast transformation picks existing pixels and blends none, so the colours read are ones
  // the image really holds.
  return FromQImage(part.scaled(int(r.Width()), int(r.Height()), Qt::IgnoreAspectRatio,
                                Qt::FastTransformation));
}

void TQtPainterDevice::DrawPixels(TPoint Dest, const TRasterImage& Src, const TRect& SrcRect,
                                  TRop2 Rop, TColor TransparentRgb) {
  TRect from;
  if (!IntersectRect(from, SrcRect, Src.Bounds())) return;
  // Moves the destination by as much as was cut off the source: with SrcRect.Left at -3 and Dest.X
  // at 10, the visible part starts at 13. The sum is made in 64 bits and then clamped.
  const TPoint at{ClampToInteger(Int64(Dest.X) + from.Left - SrcRect.Left),
                  ClampToInteger(Int64(Dest.Y) + from.Top - SrcRect.Top)};
  QPainter& p = Painter();
  if (!p.isActive()) return;
  // -1 stands for no colour key.
  if (Rop.IsCopy() && TransparentRgb == -1) {
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.drawImage(QPoint(at.X, at.Y), ToQImage(Src.Crop(from)));
    return;
  }
  if (!fImage) {
    // A device we cannot read back (a widget, a printer): a colour key becomes transparency;
    // other raster operations have nothing to combine with and copy.
    QImage img = ToQImage(Src.Crop(from)).convertToFormat(QImage::Format_ARGB32);
    if (TransparentRgb != -1) {
      // Both sides are compared with alpha forced to opaque, so only the colour counts; a matching
      // pixel becomes fully transparent.
      const QRgb key = qRgb(GetRValue(TransparentRgb), GetGValue(TransparentRgb), GetBValue(TransparentRgb));
      for (int y = 0; y < img.height(); ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x)
          if ((row[x] | 0xFF000000u) == (key | 0xFF000000u)) row[x] = 0;
      }
    }
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.drawImage(QPoint(at.X, at.Y), img);
    return;
  }
  // Other operations and colour keys are done exactly in software on the pixels there, which
  // then go back as a copy (the painter's clip still applies).
  TRect shown;
  if (!IntersectRect(shown, Bounds(at.X, at.Y, Integer(from.Width()), Integer(from.Height())),
                     {0, 0, fCaps.Width, fCaps.Height}))
    return;
  // Reading flushes, which deletes the painter that p refers to; p must not be used after this.
  TRasterImage here = ReadPixels(shown);
  // The position is relative to the part that was read: drawing at -4 with shown starting at 0
  // gives -4, and the blit skips the columns outside.
  headless::RasterBlit(here, nullptr,
                       {ClampToInteger(Int64(at.X) - shown.Left), ClampToInteger(Int64(at.Y) - shown.Top)},
                       Src, from, Rop, TransparentRgb);
  // Opens a new painter, on which begin has put the stored clip back.
  QPainter& q = Painter();
  q.setCompositionMode(QPainter::CompositionMode_SourceOver);
  q.drawImage(QPoint(shown.Left, shown.Top), ToQImage(here));
}

void TQtPainterDevice::CopyFrom(TPoint Dest, TDrawingDevice& Src, const TRect& SrcRect, TRop2 Rop,
                                TColor TransparentRgb) {
  auto* qt = dynamic_cast<TQtPainterDevice*>(&Src);
  if (qt != nullptr && qt->fImage && Rop.IsCopy() && TransparentRgb == -1) {
    TRect from;
    if (qt->fImage->isNull() || !IntersectRect(from, SrcRect, {0, 0, qt->fCaps.Width, qt->fCaps.Height}))
      return;
    const QPoint at(ClampToInteger(Int64(Dest.X) + from.Left - SrcRect.Left),
                    ClampToInteger(Int64(Dest.Y) + from.Top - SrcRect.Top));
    // Drawn at the source's logical size. Another device's pixels are read where they lie: the
    // raster painter writes them at once, so its own painter stays open (the line bitmap
    // composes the next line without beginning again). A copy within this device goes through
    // a copy of the part, since source and destination may overlap.
    if (qt == this) {
      // Image() ends the open painter, so it has to come before Painter().
      const QImage part = Image()->copy(DeviceRect(from));
      QPainter& p = Painter();
      if (!p.isActive()) return;
      p.setCompositionMode(QPainter::CompositionMode_SourceOver);
      p.drawImage(at, part);
      return;
    }
    QPainter& p = Painter();
    if (!p.isActive()) return;
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // The source rectangle counts the image's device pixels, while the position is in this
    // device's logical ones.
    p.drawImage(at, std::as_const(*qt->fImage), qt->DeviceRect(from));
    return;
  }
  // Raster operations, colour keys and sources without an image of their own take the base class's
  // way.
  TDrawingDevice::CopyFrom(Dest, Src, SrcRect, Rop, TransparentRgb);
}

TColor TQtPainterDevice::GetPixel(Integer X, Integer Y) const {
  if (!fImage || X < 0 || Y < 0 || X >= fCaps.Width || Y >= fCaps.Height) return -1;
  // Takes the device pixel at the logical pixel's top-left, as ReadPixels does: X = 3 at ratio 1.5
  // reads column 4.
  const int dx = int(std::floor(X * fRatio)), dy = int(std::floor(Y * fRatio));
  if (!fImage->valid(dx, dy)) return -1;
  const_cast<TQtPainterDevice*>(this)->Flush();
  const QRgb c = fImage->pixel(dx, dy);
  return RGB(Byte(qRed(c)), Byte(qGreen(c)), Byte(qBlue(c)));
}

void TQtPainterDevice::SetPixel(Integer X, Integer Y, TColor Rgb) {
  if (fImage && fRatio == 1) {
    // No painter is involved in the direct write, so the clip has to be tested by hand.
    if (!fImage->valid(X, Y) || (fClipped && !fClip.Contains({X, Y}))) return;
    Flush();
    fImage->setPixel(X, Y, qRgb(GetRValue(Rgb), GetGValue(Rgb), GetBValue(Rgb)));
    return;
  }
  if (fImage && (X < 0 || Y < 0 || X >= fCaps.Width || Y >= fCaps.Height)) return;
  QPainter& p = Painter();
  if (!p.isActive()) return;
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  // At a higher ratio one logical pixel covers several device pixels, which the painter fills
  // together under its clip.
  p.fillRect(QRect(X, Y, 1, 1), toQColor(Rgb));
}

}  // namespace tk::qt
