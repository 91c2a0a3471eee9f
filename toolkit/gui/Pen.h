// TPen: colour, width, style (with its dash pattern) and raster mode of lines.
#pragma once

#include "toolkit/gui/Color.h"
#include "toolkit/gui/GraphicsTypes.h"

namespace tk {

enum TPenStyle : std::uint8_t {
  psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame, psUserStyle, psAlternate
};

// How the pen colour P combines with the pixel D already there, in the traditional order.
enum TPenMode : std::uint8_t {
  pmBlack, pmWhite, pmNop, pmNot, pmCopy, pmNotCopy, pmMergePenNot, pmMaskPenNot,
  pmMergeNotPen, pmMaskNotPen, pmMerge, pmNotMerge, pmMask, pmNotMask, pmXor, pmNotXor
};

struct TPenData {
  TColor Color = clBlack;
  Integer Width = 1;
  TPenStyle Style = psSolid;
  TPenMode Mode = pmCopy;
  bool operator==(const TPenData&) const = default;
};

// The on/off lengths of a style's dash pattern in pixels (for a pen of width 1), starting with
// "on"; empty for styles drawn solid. psAlternate lights every other pixel.
struct TDashPattern {
  Integer Count = 0;
  Integer Lengths[6] = {};
  Integer Period() const;
};
TDashPattern DashPatternOf(TPenStyle Style);

class TPen : public TPersistent {
 public:
  TPen() = default;

  void Assign(TPersistent* Source) override;

  TColor getColor() const { return fData.Color; }
  void setColor(TColor Value);
  // Widths below 1 are taken as 1.
  Integer getWidth() const { return fData.Width; }
  void setWidth(Integer Value);
  TPenStyle getStyle() const { return fData.Style; }
  void setStyle(TPenStyle Value);
  TPenMode getMode() const { return fData.Mode; }
  void setMode(TPenMode Value);

  const TPenData& getData() const { return fData; }
  void setData(const TPenData& Value);

  TNotifyEvent OnChange;

 protected:
  virtual void Changed();

 private:
  TPenData fData;
};

}  // namespace tk
