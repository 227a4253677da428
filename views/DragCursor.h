#pragma once
// The drag cursor of the library pick: the picked element's icon, the held
// tool's bitmap, or the element's icon with the tool's icon drawn over it,
// always with a blue crosshair whose centre (24, 24) is the hot spot.
// Magenta (255, 0, 255) is transparent in every picture.
#include <functional>
#include <string>

#include "platform/image/Image.h"
#include "platform/win/WinApi.h"

namespace qm {

constexpr COLORREF kDragTransparent = RGB(255, 0, 255);
constexpr int kDragHotSpot = 24;

// A picture file (BMP, PNG ...); false when it cannot be read.
bool LoadPicture(const std::string& path, Image& out);
// The element icon with the tool icon painted over it at (x, y), the tool's
// magenta pixels left out; parts beyond the element icon are clipped.
Image OverlayToolIcon(const Image& element, const Image& tool, int x = 0, int y = kDragHotSpot);
// The crosshair: lines at x = w/2 and y = w/2 from w/4 to 3(w/4) + 1, and a
// circle of radius trunc(h * 0.2) about the centre, in blue.
void DrawDragCrosshair(Image& picture);
// An uncompressed 24-bit BMP file; false when it cannot be written.
bool WriteBitmapFile(const Image& picture, const std::string& path);
// A cursor of the picture: magenta transparent, hot spot (24, 24); null
// when its masks cannot be made.
HCURSOR CreateDragCursorFromPicture(const Image& picture);

}  // namespace qm

// The drag cursor of the current pick, kept for the whole run. Installed as
// the catalogue's drag-cursor maker; the view is told of every new cursor.
class CDragCursor {
 public:
  CDragCursor() = default;
  ~CDragCursor();
  CDragCursor(const CDragCursor&) = delete;
  CDragCursor& operator=(const CDragCursor&) = delete;

  // Makes this object the catalogue's drag-cursor maker; `changed` gets each
  // new cursor.
  void Install(std::function<void(HCURSOR)> changed);
  void Uninstall();
  // With a path: the picture used when the pick holds only an element or
  // only a tool; both compose the element icon and the tool icon (through
  // "temp.bmp" in the data root). Without (null): built again from the pick
  // alone, the old cursor staying when the pick holds nothing. A picture
  // that cannot be loaded keeps the old cursor (false).
  bool Make(const std::string* picturePath);
  HCURSOR Get() const { return m_cursor; }

 private:
  HCURSOR m_cursor = nullptr;
  std::function<void(HCURSOR)> m_changed;
};
