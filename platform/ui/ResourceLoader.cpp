/*
 * Turns the program's resource data into window-layer objects. Pictures arrive as rows of 0xRRGGBB
 * pixels and are copied one by one into a DibBuffer, from which the bitmap is made; a cursor needs
 * two such buffers, mask and colour. Bitmaps are made anew for each call, while cursors stay in a
 * map by id.
 */
#include "platform/ui/ResourceLoader.h"

#include <map>

#include "resources/ResourceData.h"

namespace qm::ui {
namespace {

// COLORREF holds red in its lowest byte, so the outer channels change places: 0x112233 becomes
// 0x00332211.
COLORREF ToColorRef(std::uint32_t rgb) { return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

DibBuffer ToDib(const res::Picture& p) {
  DibBuffer dib(p.width, p.height);
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) dib.SetPixel(x, y, ToColorRef(p.rgb[static_cast<size_t>(y) * p.width + x]));
  return dib;
}

}  // namespace

std::string LoadResString(UINT id) {
  const char* s = res::FindString(id);
  return s ? s : "";
}

HBITMAP LoadResourceBitmap(int id) {
  res::Picture p;
  if (!res::DrawBitmap(id, &p)) return nullptr;
  return CreateBitmapFromDib(ToDib(p));
}

HCURSOR LoadResourceCursor(int id) {
  static std::map<int, HCURSOR> made;
  if (auto it = made.find(id); it != made.end()) return it->second;
  res::CursorPicture c;
  // Returns before the map is touched, so an id that cannot be drawn leaves no entry.
  if (!res::DrawCursor(id, &c)) return nullptr;
  // The mask is white where the picture is transparent; the colour bitmap is
  // black there.
  DibBuffer mask(c.picture.width, c.picture.height);
  DibBuffer colour(c.picture.width, c.picture.height);
  for (int y = 0; y < c.picture.height; ++y)
    for (int x = 0; x < c.picture.width; ++x) {
      const std::uint32_t px = c.picture.rgb[static_cast<size_t>(y) * c.picture.width + x];
      const bool clear = px == res::kCursorTransparent;
      mask.SetPixel(x, y, clear ? RGB(255, 255, 255) : RGB(0, 0, 0));
      colour.SetPixel(x, y, clear ? RGB(0, 0, 0) : ToColorRef(px));
    }
  ICONINFO info;
  info.xHotspot = static_cast<DWORD>(c.hotX);
  info.yHotspot = static_cast<DWORD>(c.hotY);
  info.hbmMask = CreateBitmapFromDib(mask);
  info.hbmColor = CreateBitmapFromDib(colour);
  HCURSOR cursor = CreateIconIndirect(&info);
  // The bitmaps served only to build the cursor, and no one else has their handles.
  DeleteObject(info.hbmMask);
  DeleteObject(info.hbmColor);
  made[id] = cursor;
  return cursor;
}

}  // namespace qm::ui

HBITMAP LoadBitmap(HINSTANCE instance, int id) {
  return instance == GetModuleHandle(nullptr) ? qm::ui::LoadResourceBitmap(id) : nullptr;
}

// Icons come from the same map as cursors, so the shared handle rule holds here too.
HICON LoadIcon(HINSTANCE instance, int id) {
  return instance == GetModuleHandle(nullptr) ? qm::ui::LoadResourceCursor(id) : nullptr;
}
