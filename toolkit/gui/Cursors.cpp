#include "toolkit/gui/Cursors.h"

#include <map>

#include "toolkit/gui/Window.h"

namespace tk {

namespace {

// Standard cursors have the fixed handles 1..22 (the negated id; crNone is 1, the blank
// cursor); custom ones count up from here.
constexpr HCURSOR kFirstCustom = 0x1000;

struct CursorTable {
  std::map<HCURSOR, TCursorImage> custom;
  HCURSOR next = kFirstCustom;
  HCURSOR current = 0;
};

// Lives as long as the process: controls held by static objects release their cursors after
// every other static of this library is gone.
CursorTable& cursorTable() {
  static CursorTable* t = new CursorTable;
  return *t;
}

}  // namespace

TCursorImage TCursorImage::FromPattern(const std::vector<std::string>& Rows, Integer HotX, Integer HotY) {
  TCursorImage image;
  image.Height = Integer(Rows.size());
  for (const std::string& row : Rows) image.Width = std::max(image.Width, Integer(row.size()));
  image.HotX = std::clamp(HotX, 0, std::max(0, image.Width - 1));
  image.HotY = std::clamp(HotY, 0, std::max(0, image.Height - 1));
  image.Pixels.assign(std::size_t(image.Width) * std::size_t(image.Height), 0);
  for (Integer y = 0; y < image.Height; ++y) {
    const std::string& row = Rows[std::size_t(y)];
    for (Integer x = 0; x < Integer(row.size()); ++x) {
      std::uint32_t& p = image.Pixels[std::size_t(y) * std::size_t(image.Width) + std::size_t(x)];
      if (row[std::size_t(x)] == '#') p = 0xFF000000u;
      else if (row[std::size_t(x)] == '.') p = 0xFFFFFFFFu;
    }
  }
  return image;
}

HCURSOR LoadStandardCursor(TCursor Id) {
  if (Id >= crFirstStandard && Id <= crNone) return HCURSOR(-Id);
  return HCURSOR(-crArrow);  // crDefault and unknown ids show the arrow
}

HCURSOR CreateCursor(const TCursorImage& Image) {
  if (Image.Width <= 0 || Image.Height <= 0 ||
      Image.Pixels.size() != std::size_t(Image.Width) * std::size_t(Image.Height)) {
    return 0;
  }
  auto& t = cursorTable();
  HCURSOR h = t.next++;
  t.custom.emplace(h, Image);
  return h;
}

void DestroyCursor(HCURSOR Cursor) {
  auto& t = cursorTable();
  t.custom.erase(Cursor);
  if (t.current == Cursor) t.current = 0;
}

TCursor StandardCursorOf(HCURSOR Cursor) {
  if (Cursor >= 1 && Cursor <= HCURSOR(-crFirstStandard)) return TCursor(-Integer(Cursor));
  return crDefault;
}

const TCursorImage* CursorImageOf(HCURSOR Cursor) {
  auto& t = cursorTable();
  auto it = t.custom.find(Cursor);
  return it == t.custom.end() ? nullptr : &it->second;
}

HCURSOR SetCursor(HCURSOR Cursor) {
  auto& t = cursorTable();
  HCURSOR old = t.current;
  // A destroyed or unknown custom handle shows the arrow instead.
  if (Cursor >= kFirstCustom && CursorImageOf(Cursor) == nullptr) Cursor = LoadStandardCursor(crArrow);
  t.current = Cursor;
  HWND shown = GetCapture() != 0 ? GetCapture() : GetMouseWindow();
  if (TWindow* w = FindWindowObject(shown)) w->setCursor(Cursor);
  return old;
}

HCURSOR GetCursor() { return cursorTable().current; }

}  // namespace tk
