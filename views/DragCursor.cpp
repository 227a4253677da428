/*
 * Turns the icons of the current library pick into a mouse cursor with a blue crosshair and
 * circle. Install registers Make as the library's cursor maker; on a call, Make loads one picture
 * or composes two, draws the crosshair, builds the cursor and hands it to the installed handler.
 * CDragCursor owns the cursor and destroys it on replacement or at its own end, so receivers only
 * borrow the handle. One colour, kDragTransparent, marks see-through pixels from the composing
 * step through to the cursor masks.
 */
#include "views/DragCursor.h"

#include <cmath>
#include <cstdio>
#include <fstream>

#include "core/LibraryCatalogue.h"
#include "platform/Paths.h"
#include "platform/Utility.h"
#include "platform/win/DibBuffer.h"
#include "platform/win/Gdi.h"

namespace qm {

bool LoadPicture(const std::string& path, Image& out) {
  std::string bytes;
  return !path.empty() && ReadWholeFile(path, bytes) && out.Decode(bytes, 0);
}

// The result keeps the element's size; tool pixels beyond its right or bottom edge are cut off,
// and transparent ones let the element show.
Image OverlayToolIcon(const Image& element, const Image& tool, int x, int y) {
  Image out = element;
  for (int ty = 0; ty < tool.GetHeight(); ++ty)
    for (int tx = 0; tx < tool.GetWidth(); ++tx) {
      const COLORREF c = tool.GetPixelColor(tx, ty);
      const int px = x + tx, py = y + ty;
      if (c != kDragTransparent && px < out.GetWidth() && py < out.GetHeight()) out.SetPixelColor(px, py, c);
    }
  return out;
}

void DrawDragCrosshair(Image& picture) {
  const int w = picture.GetWidth(), h = picture.GetHeight();
  const COLORREF blue = RGB(0, 0, 255);
  // For a 32 pixel picture both lines run from 8 to 25 and cross at (16, 16).
  for (int i = w / 4; i <= 3 * (w / 4) + 1; ++i) {
    picture.SetPixelColor(w / 2, i, blue);
    picture.SetPixelColor(i, w / 2, blue);
  }
  // Four fifths of a quarter of the height: 32 gives 6.4, cut to 6. The 56 steps then exceed the
  // circumference of about 38 pixels, so the circle has no gaps.
  const int r = static_cast<int>(h * 0.25 * 0.8);
  const double cx = w / 2 + 0.5, cy = h / 2.0;
  // One pixel a step round the circle through the box (w/2 - r + 1, h/2 - r)
  // to (w/2 + r + 1, h/2 + r).
  const int steps = 8 * (r + 1);
  for (int k = 0; k < steps; ++k) {
    const double a = 2 * 3.14159265358979 * k / steps;
    picture.SetPixelColor(static_cast<int>(cx + r * std::cos(a)), static_cast<int>(cy + r * std::sin(a)), blue);
  }
}

// Writes an uncompressed 24-bit bitmap. The pixel bytes go out as they stand, so the image must
// already hold them in the file's row layout.
bool WriteBitmapFile(const Image& picture, const std::string& path) {
  if (!picture.IsValid()) return false;
  std::ofstream out(path, std::ios::binary);
  if (!out) return false;
  const std::uint32_t image = static_cast<std::uint32_t>(picture.GetImageSize());
  // Low byte first, as the format requires, whatever the machine's byte order.
  auto u16 = [&](std::uint16_t v) { out.put(static_cast<char>(v & 0xFF)).put(static_cast<char>(v >> 8)); };
  auto u32 = [&](std::uint32_t v) {
    u16(static_cast<std::uint16_t>(v & 0xFFFF));
    u16(static_cast<std::uint16_t>(v >> 16));
  };
  out.write("BM", 2);
  // 54 is the 14 byte file header plus the 40 byte info header; a 32 x 32 picture with 3072 image
  // bytes makes 3126.
  u32(54 + image);
  u16(0);
  u16(0);
  u32(54);
  u32(40);
  u32(static_cast<std::uint32_t>(picture.GetWidth()));
  u32(static_cast<std::uint32_t>(picture.GetHeight()));
  u16(1);
  u16(24);
  for (int i = 0; i < 6; ++i) u32(0);
  out.write(reinterpret_cast<const char*>(picture.GetBits()), static_cast<std::streamsize>(image));
  // A failed stream stays failed, so this one test covers all the writes above.
  return static_cast<bool>(out);
}

HCURSOR CreateDragCursorFromPicture(const Image& picture) {
  const int w = picture.GetWidth(), h = picture.GetHeight();
  DibBuffer mask(w, h), color(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const COLORREF c = picture.GetPixelColor(x, y);
      const bool transparent = c == kDragTransparent;
      // White mask with black colour leaves the screen unchanged; black mask shows the colour
      // pixel.
      mask.SetPixel(x, y, transparent ? RGB(255, 255, 255) : 0);
      color.SetPixel(x, y, transparent ? 0 : c);
    }
  ICONINFO info;
  // FALSE asks for a cursor, for which the hot spot counts.
  info.fIcon = FALSE;
  info.xHotspot = kDragHotSpot;
  info.yHotspot = kDragHotSpot;
  info.hbmMask = CreateBitmapFromDib(mask);
  info.hbmColor = CreateBitmapFromDib(color);
  HCURSOR cursor = info.hbmMask && info.hbmColor ? CreateIconIndirect(&info) : nullptr;
  // CreateIconIndirect copies both bitmaps, so they are released here on success and on failure.
  if (info.hbmMask) DeleteObject(info.hbmMask);
  if (info.hbmColor) DeleteObject(info.hbmColor);
  return cursor;
}

}  // namespace qm

namespace {

// Element icon and tool icon composed, written to temp.bmp of the data root
// and read back; the file is gone afterwards.
bool ComposedPicture(const LibraryPick& pick, qm::Image& out) {
  qm::Image element, tool;
  if (!qm::LoadPicture(pick.elementIconPath, element) || !qm::LoadPicture(pick.toolIconPath, tool)) return false;
  const std::string temp = qm::ResolvePath(qm::JoinPath(GetLanIniPath(), "temp.bmp"));
  const bool ok = qm::WriteBitmapFile(qm::OverlayToolIcon(element, tool), temp) && qm::LoadPicture(temp, out);
  // Runs after a failed write or load too, so no partial file stays behind.
  std::remove(temp.c_str());
  return ok;
}

}  // namespace

CDragCursor::~CDragCursor() {
  // The maker holds this object's address, so it is withdrawn before the object goes.
  Uninstall();
  if (m_cursor) DestroyCursor(m_cursor);
}

// The handler must not be empty, since Uninstall takes it as the sign of being installed. The
// object must not move while installed.
void CDragCursor::Install(std::function<void(HCURSOR)> changed) {
  m_changed = std::move(changed);
  SetDragCursorMaker([this](const std::string* path) { return Make(path); });
}

void CDragCursor::Uninstall() {
  if (m_changed) SetDragCursorMaker(nullptr);
  m_changed = nullptr;
}

// With both icons the given path is ignored; with one, it takes precedence over the pick's own.
// With neither there is nothing to make, and true is returned with the old cursor kept.
bool CDragCursor::Make(const std::string* picturePath) {
  const LibraryPick& pick = GetLibraryPick();
  const bool element = !pick.elementIconPath.empty(), tool = !pick.toolBitmapPath.empty();
  qm::Image picture;
  if (element && tool) {
    if (!ComposedPicture(pick, picture)) return false;
  } else if (element || tool) {
    const std::string& path = picturePath ? *picturePath : (element ? pick.elementIconPath : pick.toolBitmapPath);
    if (!qm::LoadPicture(path, picture)) return false;
  } else {
    return true;
  }
  qm::DrawDragCrosshair(picture);
  HCURSOR cursor = qm::CreateDragCursorFromPicture(picture);
  if (!cursor) {
    MessageBox(nullptr, "Cannot create And and Xor masks...!", "", MB_OK);
    return false;
  }
  // The old cursor goes only once the new one exists, so a failure above leaves it usable. The
  // handler then gets the new handle and must drop the old one.
  if (m_cursor) DestroyCursor(m_cursor);
  m_cursor = cursor;
  if (m_changed) m_changed(m_cursor);
  return true;
}
