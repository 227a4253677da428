#pragma once
// A static control that shows one picture and scrolls it with a horizontal
// and a vertical scroll bar when it is larger than the control, and the
// picture object it draws with. The exam paper and exercise windows show
// question pictures in it.
#include <memory>
#include <string>
#include <string_view>

#include "platform/image/Image.h"
#include "platform/ui/Controls.h"
#include "platform/win/Gdi.h"

namespace classroom {

// A decoded picture. Its own units are hundredths of a millimetre at 96
// pixels per inch; the part shown is given in them.
class CPicture {
 public:
  // Non-zero when the file or the bytes decode; the old picture is freed
  // either way.
  int Load(const std::string& path);
  int Load(std::string_view bytes);
  // The size in pixels as drawn on that context (96 pixels per inch).
  void UpdateSizeOnDC(HDC dc);
  // Draws the picture, or the part chosen last while the bars are shown, at
  // its own scale into the rectangle's top-left corner, clipped to it.
  // Transparent pixels show white.
  void Show(HDC dc, const RECT& rect) const;
  // The part of a larger picture to show (picture units), with the picture
  // control's bars-shown flag and its layout mode (1 to 4).
  void PicSetShowPartArea(const RECT& part, int barsShown, int mode);
  void FreePictureData();

  bool Loaded() const { return m_image.IsValid(); }
  // Size in pixels after the last UpdateSizeOnDC.
  int Width() const { return m_width; }
  int Height() const { return m_height; }
  // Width and height in the picture's own units.
  int WidthUnits() const;
  int HeightUnits() const;
  const RECT& ShownPart() const { return m_part; }
  int BarsShown() const { return m_barsShown; }
  int Mode() const { return m_mode; }

 private:
  qm::Image m_image;
  int m_width = 0;
  int m_height = 0;
  RECT m_part{};
  int m_barsShown = 0;
  int m_mode = 4;
};

// Where the scroll bars go for a picture of w x h pixels in the client
// rectangle, with the vertical bar's width vw and the horizontal bar's
// height hh. Each bar shown takes its own room off the visible rectangle:
// the horizontal bar's height off the bottom, the vertical bar's width off
// the right.
struct PictureBarLayout {
  bool horizontal = false;
  bool vertical = false;
  RECT hBar{};  // place of the horizontal bar
  RECT vBar{};  // place of the vertical bar
  int hPage = 0;
  int vPage = 0;
  RECT visible{};
  int mode = 4;  // 1 horizontal bar only, 2 vertical bar only, 3 both, 4 none
};
PictureBarLayout LayoutPictureBars(const RECT& client, int w, int h, int vw, int hh);

// A bar's new offset for a scroll code, from the bar's position, track
// position, range and page; any other code keeps the offset.
int ScrollOffset(UINT code, int position, int trackPosition, int minimum, int maximum, int page, int offset);

class CPictureCtrl : public CStatic {
 public:
  static constexpr UINT kVerticalBarId = 300;
  static constexpr UINT kHorizontalBarId = 301;
  static constexpr int kLineStep = 20;

  CPictureCtrl();
  ~CPictureCtrl() override;

  // Loads the file (when the path is not empty) and shows the picture: the
  // display rectangle's size becomes the display size unless it is empty,
  // the second rectangle's width and height the bar sizes when positive,
  // and its left and top the offsets of the part shown.
  void SetPicture(const std::string& path, const RECT& display, const RECT& second);
  // The picture from bytes; false when they do not decode (the picture is
  // then empty).
  bool LoadPictureBytes(std::string_view bytes);
  // Hides the bars and the control and forgets the picture.
  void FreePicture();

  CPicture& Picture() { return m_picture; }
  const CPicture& Picture() const { return m_picture; }
  SIZE DisplaySize() const { return m_displaySize; }
  const RECT& Visible() const { return m_visible; }
  int Mode() const { return m_mode; }
  bool BarsShown() const { return m_barsShown; }
  int VerticalOffset() const { return m_vOffset; }
  int HorizontalOffset() const { return m_hOffset; }
  CScrollBar* VerticalBar() { return m_vBar.get(); }
  CScrollBar* HorizontalBar() { return m_hBar.get(); }

  void OnPaint();
  void OnVScroll(UINT code, UINT position, CWnd* bar);
  void OnHScroll(UINT code, UINT position, CWnd* bar);

 private:
  bool EnsureBars();
  void LayoutBars();
  void SetShownPart();
  void Scroll(CScrollBar* bar, UINT code, int& offset);

  CPicture m_picture;
  SIZE m_displaySize{400, 300};
  RECT m_visible{};
  int m_mode = 3;
  std::unique_ptr<CScrollBar> m_vBar;  // made on first use
  std::unique_ptr<CScrollBar> m_hBar;
  int m_vOffset = 0;
  int m_hOffset = 0;
  int m_vBarWidth = 20;
  int m_hBarHeight = 20;
  HBRUSH m_background = nullptr;  // the system window colour, shared
  HBITMAP m_shown = nullptr;      // what the control shows: background and picture part
  bool m_barsShown = false;
  DECLARE_MESSAGE_MAP()
};

}  // namespace classroom
