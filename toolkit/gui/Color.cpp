/*
 * Holds the live table of system colours and converts colours to and from RGB values and text. A
 * system colour is only an index marked by its top byte; ColorToRGB looks it up in the table at
 * the moment of use, so a change made by SetSysColor shows the next time a colour is resolved. For
 * text, ColorToString and StringToColor try the names in kColorNames first and fall back to
 * numbers.
 */
#include "toolkit/gui/Color.h"

#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "toolkit/rtl/Exceptions.h"

namespace tk {

namespace {

// A classic light desktop palette, so that headless drawings look familiar and stay fixed.
constexpr std::array<TColor, SystemColorCount> kDefaultSysColors = {
    RGB(200, 200, 200),  // scroll bar
    RGB(0, 0, 0),        // desktop background
    RGB(153, 180, 209),  // active caption
    RGB(191, 205, 219),  // inactive caption
    RGB(240, 240, 240),  // menu
    RGB(255, 255, 255),  // window
    RGB(100, 100, 100),  // window frame
    RGB(0, 0, 0),        // menu text
    RGB(0, 0, 0),        // window text
    RGB(0, 0, 0),        // caption text
    RGB(180, 180, 180),  // active border
    RGB(244, 247, 252),  // inactive border
    RGB(171, 171, 171),  // application work space
    RGB(0, 120, 215),    // highlight
    RGB(255, 255, 255),  // highlight text
    RGB(240, 240, 240),  // button face
    RGB(160, 160, 160),  // button shadow
    RGB(109, 109, 109),  // grey text
    RGB(0, 0, 0),        // button text
    RGB(0, 0, 0),        // inactive caption text
    RGB(255, 255, 255),  // button highlight
    RGB(105, 105, 105),  // 3D dark shadow
    RGB(227, 227, 227),  // 3D light
    RGB(0, 0, 0),        // info text
    RGB(255, 255, 225),  // info background
    RGB(0, 0, 0),        // (unused index 25)
    RGB(0, 102, 204),    // hot light
    RGB(185, 209, 234),  // gradient active caption
    RGB(215, 228, 242),  // gradient inactive caption
    RGB(51, 153, 255),   // menu highlight
    RGB(240, 240, 240),  // menu bar
};

// The first call fills the table from the defaults. Both statics are initialised once even when
// several threads arrive together, so no caller sees a table that is only partly filled.
std::array<std::atomic<TColor>, SystemColorCount>& table() {
  static std::array<std::atomic<TColor>, SystemColorCount> t;
  static const bool filled = [] {
    for (std::size_t i = 0; i < t.size(); ++i) t[i] = kDefaultSysColors[i];
    return true;
  }();
  (void)filled;
  return t;
}

struct TColorName {
  TColor Color;
  const char* Name;
};

// The order matters when a value is turned into a name, since the first match wins. A lookup by
// name reaches the aliases too: clLtGray reads as 0xC0C0C0, which is written back as clSilver.
constexpr TColorName kColorNames[] = {
    {clBlack, "clBlack"},
    {clMaroon, "clMaroon"},
    {clGreen, "clGreen"},
    {clOlive, "clOlive"},
    {clNavy, "clNavy"},
    {clPurple, "clPurple"},
    {clTeal, "clTeal"},
    {clGray, "clGray"},
    {clSilver, "clSilver"},
    {clRed, "clRed"},
    {clLime, "clLime"},
    {clYellow, "clYellow"},
    {clBlue, "clBlue"},
    {clFuchsia, "clFuchsia"},
    {clAqua, "clAqua"},
    {clWhite, "clWhite"},
    {clMoneyGreen, "clMoneyGreen"},
    {clSkyBlue, "clSkyBlue"},
    {clCream, "clCream"},
    {clMedGray, "clMedGray"},
    {clLtGray, "clLtGray"},
    {clDkGray, "clDkGray"},
    {clScrollBar, "clScrollBar"},
    {clBackground, "clBackground"},
    {clActiveCaption, "clActiveCaption"},
    {clInactiveCaption, "clInactiveCaption"},
    {clMenu, "clMenu"},
    {clWindow, "clWindow"},
    {clWindowFrame, "clWindowFrame"},
    {clMenuText, "clMenuText"},
    {clWindowText, "clWindowText"},
    {clCaptionText, "clCaptionText"},
    {clActiveBorder, "clActiveBorder"},
    {clInactiveBorder, "clInactiveBorder"},
    {clAppWorkSpace, "clAppWorkSpace"},
    {clHighlight, "clHighlight"},
    {clHighlightText, "clHighlightText"},
    {clBtnFace, "clBtnFace"},
    {clBtnShadow, "clBtnShadow"},
    {clGrayText, "clGrayText"},
    {clBtnText, "clBtnText"},
    {clInactiveCaptionText, "clInactiveCaptionText"},
    {clBtnHighlight, "clBtnHighlight"},
    {cl3DDkShadow, "cl3DDkShadow"},
    {cl3DLight, "cl3DLight"},
    {clInfoText, "clInfoText"},
    {clInfoBk, "clInfoBk"},
    {clHotLight, "clHotLight"},
    {clGradientActiveCaption, "clGradientActiveCaption"},
    {clGradientInactiveCaption, "clGradientInactiveCaption"},
    {clMenuHighlight, "clMenuHighlight"},
    {clMenuBar, "clMenuBar"},
    {clNone, "clNone"},
    {clDefault, "clDefault"},
};

}  // namespace

TColor GetSysColor(Integer Index) {
  if (Index < 0 || Index >= SystemColorCount) return clBlack;
  // Relaxed order is enough because each entry stands alone and no other data depends on it.
  return table()[std::size_t(Index)].load(std::memory_order_relaxed);
}

void SetSysColor(Integer Index, TColor Rgb) {
  if (Index < 0 || Index >= SystemColorCount) return;
  // Clearing the top byte keeps system colours out of the table, so one lookup in ColorToRGB
  // always ends in a plain RGB value.
  table()[std::size_t(Index)].store(Rgb & 0xFFFFFF, std::memory_order_relaxed);
}

void ResetSysColors() {
  for (std::size_t i = 0; i < kDefaultSysColors.size(); ++i) table()[i] = kDefaultSysColors[i];
}

TColor ColorToRGB(TColor C) {
  // For example 0xFF000005 reads entry 5, the window colour. The value -1 also has 0xFF on top,
  // but its index 0xFFFFFF lies outside the table and gives black. clNone has 0x1F on top and
  // passes through.
  if (IsSystemColor(C)) return GetSysColor(Integer(Cardinal(C) & 0x00FFFFFFu));
  return C;
}

bool ColorToIdent(TColor C, std::string& Ident) {
  // Aliases (clLtGray, clDkGray) come after the names they share a value with.
  for (const auto& n : kColorNames) {
    if (n.Color == C) {
      Ident = n.Name;
      return true;
    }
  }
  return false;
}

bool IdentToColor(const std::string& Ident, TColor& C) {
  for (const auto& n : kColorNames) {
    const char* a = n.Name;
    std::size_t i = 0;
    for (; a[i] && i < Ident.size(); ++i) {
      auto lower = [](char ch) { return ch >= 'A' && ch <= 'Z' ? char(ch - 'A' + 'a') : ch; };
      if (lower(a[i]) != lower(Ident[i])) break;
    }
    // Both strings must end together, so a mere prefix such as "clBtn" matches nothing.
    if (a[i] == 0 && i == Ident.size()) {
      C = n.Color;
      return true;
    }
  }
  return false;
}

std::string ColorToString(TColor C) {
  std::string ident;
  if (ColorToIdent(C, ident)) return ident;
  char buf[16];
  // Zero padding gives eight digits in each case: 0x123456 becomes "$00123456", which
  // StringToColor accepts.
  std::snprintf(buf, sizeof buf, "$%08X", Cardinal(C));
  return buf;
}

TColor StringToColor(const std::string& S) {
  TColor c = 0;
  if (IdentToColor(S, c)) return c;
  if (!S.empty()) {
    const char* begin = S.c_str();
    char* end = nullptr;
    long long v = 0;
    if (S[0] == '$') {
      // At most eight digits are read, which fits 32 bits. For a lone "$" or a longer string end
      // stays null, and the check below rejects it.
      if (S.size() > 1 && S.size() <= 9) v = std::strtoll(begin + 1, &end, 16);
    } else {
      v = std::strtoll(begin, &end, 10);
    }
    // The whole string must have been used up. The range covers signed and unsigned spellings of
    // the same 32 bits, so "-1", "4294967295" and "$FFFFFFFF" all give the colour -1.
    if (end != nullptr && *end == 0 && v >= MinInt && v <= Int64(0xFFFFFFFFLL))
      return TColor(Cardinal(v));
  }
  throw EConvertError("Invalid colour value");
}

}  // namespace tk
