// TImageList: equally sized images (icons, glyphs) cut from strips and drawn by index, with
// an optional colour that stays transparent.
#pragma once

#include <memory>
#include <vector>

#include "toolkit/gui/Bitmap.h"
#include "toolkit/rtl/Component.h"

namespace tk {

class TImageList : public TComponent {
 public:
  explicit TImageList(TComponent* AOwner = nullptr);
  ~TImageList() override;

  Integer getWidth() const { return fWidth; }
  Integer getHeight() const { return fHeight; }
  // Changing the image size empties the list. Sizes below 1 are taken as 1.
  void setWidth(Integer Value);
  void setHeight(Integer Value);
  Integer getCount() const { return Integer(fImages.size()); }

  // Cuts Image into pieces of the list's size, left to right (a part narrower than the width
  // at the right end is dropped) and appends them; returns the index of the first. Pixels of
  // MaskColor are not drawn (clNone: every pixel is).
  Integer AddMasked(TBitmap* Image, TColor MaskColor);
  Integer Add(TBitmap* Image) { return AddMasked(Image, clNone); }
  void Delete(Integer Index);
  void Clear();

  // Draws image Index with its top-left corner at (X, Y). An index outside the list raises
  // EListError.
  void Draw(TCanvas* ACanvas, Integer X, Integer Y, Integer Index);
  // Copies image Index into Image.
  void GetBitmap(Integer Index, TBitmap* Image);

  TNotifyEvent OnChange;

 private:
  void changed();
  Integer fWidth = 16;
  Integer fHeight = 16;
  std::vector<std::unique_ptr<TBitmap>> fImages;
};

}  // namespace tk
