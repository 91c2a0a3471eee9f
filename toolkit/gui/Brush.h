// TBrush: colour and style of filled areas (and of the text background).
#pragma once

#include "toolkit/gui/Color.h"
#include "toolkit/gui/GraphicsTypes.h"

namespace tk {

enum TBrushStyle : std::uint8_t {
  bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross
};

struct TBrushData {
  TColor Color = clWhite;
  TBrushStyle Style = bsSolid;
  bool operator==(const TBrushData&) const = default;
};

// Whether a hatch style lights the pixel (X, Y); solid lights every pixel, clear none. The
// pattern repeats every 8 pixels and is anchored at the device origin.
bool HatchCovers(TBrushStyle Style, Integer X, Integer Y);

class TBrush : public TPersistent {
 public:
  TBrush() = default;

  void Assign(TPersistent* Source) override;

  TColor getColor() const { return fData.Color; }
  // Choosing a colour on a clear brush makes it solid, as users of a brush expect.
  void setColor(TColor Value);
  TBrushStyle getStyle() const { return fData.Style; }
  void setStyle(TBrushStyle Value);

  const TBrushData& getData() const { return fData; }
  void setData(const TBrushData& Value);

  TNotifyEvent OnChange;

 protected:
  virtual void Changed();

 private:
  TBrushData fData;
};

}  // namespace tk
