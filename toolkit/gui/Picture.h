// TPicture: holds a graphic (a bitmap read from a PNG or BMP file) for properties such as a
// background image, and tells its owner when it changes.
#pragma once

#include <memory>

#include "toolkit/gui/Bitmap.h"

namespace tk {

class TPicture : public TPersistent {
 public:
  TPicture();
  ~TPicture() override;

  void Assign(TPersistent* Source) override;

  // 0 while empty.
  Integer getWidth() const;
  Integer getHeight() const;
  bool getEmpty() const { return getWidth() <= 0 || getHeight() <= 0; }

  // The graphic held, or nullptr. Setting copies it; nullptr empties the picture.
  TGraphic* getGraphic() const { return fGraphic.get(); }
  void setGraphic(TGraphic* Value);
  // The graphic as a bitmap, made (empty) when the picture holds none.
  TBitmap* getBitmap();

  // Draws the picture with its top-left corner at (X, Y).
  void Draw(TCanvas* ACanvas, Integer X, Integer Y);
  // Draws the part Source of the picture with that part's top-left corner at (X, Y).
  void DrawPart(TCanvas* ACanvas, Integer X, Integer Y, const TRect& Source);

  // PNG or BMP, chosen by the file's signature. On an error the picture is left unchanged.
  void LoadFromFile(const UnicodeString& FileName);
  void LoadFromStream(TStream* Stream);
  void SaveToFile(const UnicodeString& FileName);
  void Clear();

  TNotifyEvent OnChange;

 protected:
  virtual void Changed();

 private:
  void hook();
  std::unique_ptr<TBitmap> fGraphic;
};

}  // namespace tk
