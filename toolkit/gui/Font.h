// TFont: a font description (face name, height or size, styles, colour). A canvas realizes it
// on its device through the backend's font engine.
#pragma once

#include "toolkit/gui/Color.h"
#include "toolkit/gui/GraphicsTypes.h"
#include "toolkit/rtl/Set.h"

namespace tk {

enum TFontStyle : std::uint8_t { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = Set<TFontStyle, std::uint8_t>;

enum TFontPitch : std::uint8_t { fpDefault, fpVariable, fpFixed };

using TFontCharset = Byte;
inline constexpr TFontCharset ANSI_CHARSET = 0;
inline constexpr TFontCharset DEFAULT_CHARSET = 1;
inline constexpr TFontCharset SYMBOL_CHARSET = 2;
inline constexpr TFontCharset OEM_CHARSET = 255;

// What selects a face and its size. Height < 0 is the character height in pixels (the em),
// Height > 0 the cell height (em plus internal leading); 0 asks for the default size.
struct TFontData {
  Integer Height = 0;
  TFontPitch Pitch = fpDefault;
  TFontStyles Style;
  TFontCharset Charset = DEFAULT_CHARSET;
  Integer Orientation = 0;  // tenths of a degree; kept for callers, drawing ignores it
  UnicodeString Name;
  bool operator==(const TFontData&) const = default;
};

// The default font of new TFont objects (the backend may change it at start-up).
struct TDefaultFont {
  UnicodeString Name = u"Arial";
  Integer Size = 10;  // points
  TColor Color = clWindowText;
};
TDefaultFont& DefFontData();

// Pixels per inch of the screen, used by new fonts to convert between size and height.
Integer ScreenPixelsPerInch();
void SetScreenPixelsPerInch(Integer PPI);

class TFont : public TPersistent {
 public:
  TFont();

  void Assign(TPersistent* Source) override;

  const UnicodeString& getName() const { return fData.Name; }
  void setName(const UnicodeString& Value);
  // Size in points, derived from the height at the font's pixels per inch (rounded).
  Integer getSize() const;
  void setSize(Integer Points);
  Integer getHeight() const { return fData.Height; }
  void setHeight(Integer Value);
  Integer getPixelsPerInch() const { return fPixelsPerInch; }
  // Changes the resolution used by getSize/setSize; the height stays as it is.
  void setPixelsPerInch(Integer Value);
  TFontStyles getStyle() const { return fData.Style; }
  void setStyle(TFontStyles Value);
  TColor getColor() const { return fColor; }
  void setColor(TColor Value);
  TFontPitch getPitch() const { return fData.Pitch; }
  void setPitch(TFontPitch Value);
  TFontCharset getCharset() const { return fData.Charset; }
  void setCharset(TFontCharset Value);
  Integer getOrientation() const { return fData.Orientation; }
  void setOrientation(Integer Value);

  // Everything but the colour, as one value (what a canvas realizes).
  const TFontData& getData() const { return fData; }
  void setData(const TFontData& Value);

  // Several changes, one OnChange.
  void BeginUpdate();
  void EndUpdate();

  bool SameAs(const TFont& Other) const {
    return fData == Other.fData && fColor == Other.fColor && fPixelsPerInch == Other.fPixelsPerInch;
  }

  TNotifyEvent OnChange;

 protected:
  virtual void Changed();

 private:
  TFontData fData;
  TColor fColor;
  Integer fPixelsPerInch;
  Integer fUpdateCount = 0;
  bool fPendingChange = false;
};

// Size (points) and height (pixels) at a resolution, rounded half away from zero, computed in
// 64 bits and saturated.
Integer FontSizeToHeight(Integer Points, Integer PixelsPerInch);
Integer FontHeightToSize(Integer Height, Integer PixelsPerInch);

}  // namespace tk
