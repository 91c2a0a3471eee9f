// TGraphic: the base of pictures that can draw themselves on a canvas.
#pragma once

#include "toolkit/gui/Color.h"
#include "toolkit/gui/GraphicsTypes.h"
#include "toolkit/rtl/Stream.h"

namespace tk {

class TCanvas;

// Raised for image data that cannot be read (bad signature, truncated or corrupt file).
class EInvalidGraphic : public Exception { using Exception::Exception; };

inline constexpr const char* SInvalidImage = "Invalid image";
inline constexpr const char* SUnknownImageFormat = "Unknown picture format";
inline constexpr const char* SImageTooLarge = "Image exceeds the pixel limit";
inline constexpr const char* SImageDataTooShort = "Image data too short for its size";

class TGraphic : public TPersistent {
 public:
  virtual Integer getWidth() const = 0;
  virtual Integer getHeight() const = 0;
  virtual void setWidth(Integer Value) = 0;
  virtual void setHeight(Integer Value) = 0;
  bool getEmpty() const { return getWidth() <= 0 || getHeight() <= 0; }

  // Pixels of this colour are not drawn when Transparent is set.
  bool getTransparent() const { return fTransparent; }
  void setTransparent(bool Value);
  TColor getTransparentColor() const { return fTransparentColor; }
  void setTransparentColor(TColor Value);

  // Draws the whole picture with its top-left corner at (X, Y).
  virtual void Draw(TCanvas* ACanvas, Integer X, Integer Y) = 0;

  virtual void LoadFromStream(TStream* Stream) = 0;
  virtual void SaveToStream(TStream* Stream) = 0;
  void LoadFromFile(const UnicodeString& FileName);
  void SaveToFile(const UnicodeString& FileName);

  TNotifyEvent OnChange;

 protected:
  virtual void Changed();

 private:
  bool fTransparent = false;
  TColor fTransparentColor = clWhite;
};

}  // namespace tk
