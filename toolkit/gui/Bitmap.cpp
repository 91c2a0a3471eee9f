/*
 * Holds a picture in one device from the graphics backend and replaces that device as a whole when
 * the size or the image changes. Each replacement is filled first, then device and extent are
 * swapped together, a canvas that already has a handle is pointed at the new device, and Changed
 * comes last. An exception while the new device is made or filled therefore leaves the old picture
 * in place.
 */
#include "toolkit/gui/Bitmap.h"

#include <algorithm>

#include "toolkit/gui/GraphicsBackend.h"
#include "toolkit/gui/ImageCodecs.h"

namespace tk {

// The bitmap's canvas asks the bitmap for its device when it first needs one.
class TBitmap::TBitmapCanvas : public TCanvas {
 public:
  explicit TBitmapCanvas(TBitmap* Owner) : fOwner(Owner) {}

 protected:
  void CreateHandle() override {
    fOwner->ensureDevice();
    setHandle(fOwner->fDevice.get());
  }

 private:
  TBitmap* fOwner;
};

TBitmap::TBitmap() = default;

TBitmap::TBitmap(Integer Width, Integer Height) { SetSize(Width, Height); }

TBitmap::~TBitmap() {
  // The canvas only borrows the device, so it is detached while both are still alive.
  if (fCanvas) fCanvas->setHandle(nullptr);
}

void TBitmap::ensureDevice() {
  if (!fDevice) fDevice = GraphicsBackend().CreateBitmapDevice(fWidth, fHeight);
}

TCanvas* TBitmap::getCanvas() {
  if (!fCanvas) fCanvas = std::make_unique<TBitmapCanvas>(this);
  return fCanvas.get();
}

void TBitmap::SetSize(Integer Width, Integer Height) {
  Width = std::max<Integer>(0, Width);
  Height = std::max<Integer>(0, Height);
  // An unchanged extent causes no Changed. A new bitmap set to 0 by 0 also ends here and gets its
  // device later from ensureDevice.
  if (Width == fWidth && Height == fHeight) return;
  std::unique_ptr<TDrawingDevice> next = GraphicsBackend().CreateBitmapDevice(Width, Height);
  if (fDevice) {
    // Going from 100 by 50 to 60 by 80 keeps 60 by 50 pixels.
    const TRect kept{0, 0, std::min(Width, fWidth), std::min(Height, fHeight)};
    if (!kept.IsEmpty()) next->CopyFrom({0, 0}, *fDevice, kept, Rop2Copy, -1);
  }
  // Keeps the former device alive until the return, because the canvas points at it until
  // setHandle below.
  std::unique_ptr<TDrawingDevice> old = std::move(fDevice);
  fDevice = std::move(next);
  fWidth = Width;
  fHeight = Height;
  if (fCanvas && fCanvas->HandleAllocated()) fCanvas->setHandle(fDevice.get());
  Changed();
}

void TBitmap::Assign(TPersistent* Source) {
  if (auto* b = dynamic_cast<TBitmap*>(Source)) {
    if (b == this) return;
    setTransparent(b->getTransparent());
    setTransparentColor(b->getTransparentColor());
    // GetImage returns an image without extent for an empty bitmap, so the size is copied on its
    // own.
    if (b->getEmpty()) {
      SetSize(b->fWidth, b->fHeight);
    } else {
      SetImage(b->GetImage());
    }
    return;
  }
  TGraphic::Assign(Source);
}

void TBitmap::Draw(TCanvas* ACanvas, Integer X, Integer Y) {
  if (ACanvas == nullptr || getEmpty()) return;
  if (getTransparent()) {
    ACanvas->TransparentBlt(X, Y, fWidth, fHeight, getCanvas(), 0, 0, getTransparentColor());
  } else {
    ACanvas->BitBlt(X, Y, fWidth, fHeight, getCanvas(), 0, 0, ACanvas->getCopyMode());
  }
}

TRasterImage TBitmap::GetImage() {
  if (getEmpty()) return {};
  ensureDevice();
  return fDevice->ReadPixels({0, 0, fWidth, fHeight});
}

void TBitmap::SetImage(const TRasterImage& Image) {
  std::unique_ptr<TDrawingDevice> next =
      GraphicsBackend().CreateBitmapDevice(Image.Width(), Image.Height());
  if (!Image.Empty()) next->DrawPixels({0, 0}, Image, Image.Bounds(), Rop2Copy, -1);
  std::unique_ptr<TDrawingDevice> old = std::move(fDevice);
  fDevice = std::move(next);
  fWidth = Image.Width();
  fHeight = Image.Height();
  if (fCanvas && fCanvas->HandleAllocated()) fCanvas->setHandle(fDevice.get());
  Changed();
}

void TBitmap::LoadFromStream(TStream* Stream) { SetImage(ReadImage(Stream)); }

void TBitmap::SaveToStream(TStream* Stream) { WriteBmp(Stream, GetImage()); }

void TBitmap::SaveToPngStream(TStream* Stream) { WritePng(Stream, GetImage()); }

}  // namespace tk
