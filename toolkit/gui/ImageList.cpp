/*
 * Cuts strips into separately owned bitmaps of one common size and draws or copies them by index.
 * The list's width and height apply to all pieces, so a new size clears the list, and methods that
 * alter the contents report it through OnChange.
 */
#include "toolkit/gui/ImageList.h"

#include <algorithm>

namespace tk {

TImageList::TImageList(TComponent* AOwner) : TComponent(AOwner) {}
TImageList::~TImageList() = default;

void TImageList::setWidth(Integer Value) {
  Value = std::max<Integer>(1, Value);
  if (Value == fWidth) return;
  fWidth = Value;
  // The stored pieces have the old size. OnChange fires from here only if there were any.
  Clear();
}

void TImageList::setHeight(Integer Value) {
  Value = std::max<Integer>(1, Value);
  if (Value == fHeight) return;
  fHeight = Value;
  Clear();
}

Integer TImageList::AddMasked(TBitmap* Image, TColor MaskColor) {
  const Integer first = getCount();
  // Nothing is added here, so the returned index names no image yet.
  if (Image == nullptr || Image->getEmpty()) return first;
  const TRasterImage strip = Image->GetImage();
  // A strip 40 wide with fWidth 16 yields pieces at 0 and 16; the last 8 columns are dropped.
  for (Integer x = 0; x + fWidth <= strip.Width(); x += fWidth) {
    auto piece = std::make_unique<TBitmap>();
    piece->SetImage(strip.Crop({x, 0, x + fWidth, std::min(fHeight, strip.Height())}));
    // The crop may be lower than the list's height when the strip is; this brings every piece to
    // the common size.
    piece->SetSize(fWidth, fHeight);
    if (!IsNoColor(MaskColor)) {
      piece->setTransparentColor(MaskColor);
      piece->setTransparent(true);
    }
    fImages.push_back(std::move(piece));
  }
  changed();
  return first;
}

void TImageList::Delete(Integer Index) {
  if (Index < 0 || Index >= getCount()) RaiseListIndexError();
  fImages.erase(fImages.begin() + Index);
  changed();
}

void TImageList::Clear() {
  if (fImages.empty()) return;
  fImages.clear();
  changed();
}

void TImageList::Draw(TCanvas* ACanvas, Integer X, Integer Y, Integer Index) {
  if (Index < 0 || Index >= getCount()) RaiseListIndexError();
  if (ACanvas != nullptr) fImages[std::size_t(Index)]->Draw(ACanvas, X, Y);
}

void TImageList::GetBitmap(Integer Index, TBitmap* Image) {
  if (Index < 0 || Index >= getCount()) RaiseListIndexError();
  if (Image != nullptr) Image->Assign(fImages[std::size_t(Index)].get());
}

void TImageList::changed() {
  if (OnChange) OnChange(this);
}

}  // namespace tk
