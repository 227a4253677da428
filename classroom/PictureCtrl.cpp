/*
 * Decodes pictures and shows them through a static control whose scroll bars choose the part seen.
 * Setting a picture loads it, lays out the bars and records the visible part; a scroll message
 * changes one offset and records the part again. Painting composes the background and that part in
 * a bitmap, which the static then holds. Offsets and bar ranges count screen pixels while the
 * recorded part is in hundredths of a millimetre, so the control converts one way and the drawing
 * converts back.
 */
#include "classroom/PictureCtrl.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/Paths.h"
#include "platform/win/DibBuffer.h"

namespace classroom {

namespace {

constexpr int kUnitsPerInch = 2540;  // hundredths of a millimetre
constexpr int kPixelsPerInch = 96;

// Rounds to the nearest unit: 48 pixels are half an inch and give 1270.
int ToUnits(int pixels) { return static_cast<int>(std::lround(double(pixels) * kUnitsPerInch / kPixelsPerInch)); }

int RectWidth(const RECT& r) { return r.right - r.left; }
int RectHeight(const RECT& r) { return r.bottom - r.top; }

// Pixels with an alpha channel are laid over white once, when decoded.
void FlattenOnWhite(qm::Image& image) {
  if (!image.HasAlpha()) return;
  const std::uint8_t* alpha = image.GetAlpha();
  for (int row = 0; row < image.GetHeight(); ++row) {
    std::uint8_t* px = image.GetRow(row);
    const std::uint8_t* a = alpha + std::size_t(row) * image.GetWidth();
    for (int x = 0; x < image.GetWidth(); ++x)
      for (int c = 0; c < 3; ++c) {
        std::uint8_t& v = px[x * 3 + c];
        // Blends the channel with white by its alpha; the 127 rounds the division to the nearest
        // value. Black (0) at alpha 128 gives (0 + 255 * 127 + 127) / 255 = 127, and alpha 255
        // leaves the channel unchanged.
        v = static_cast<std::uint8_t>((v * a[x] + 255 * (255 - a[x]) + 127) / 255);
      }
  }
  // Dropped after the loop, which still reads the alpha plane. From here on the picture is drawn
  // as opaque.
  image.DropAlpha();
}

}  // namespace

int CPicture::Load(const std::string& path) {
  std::string bytes;
  if (!qm::ReadWholeFile(path, bytes)) {
    FreePictureData();
    return 0;
  }
  return Load(std::string_view(bytes));
}

// The old picture goes before the decoding, together with its part, bars flag and mode, so a
// failed load leaves an empty picture and a new one does not start with the part chosen for the
// last.
int CPicture::Load(std::string_view bytes) {
  FreePictureData();
  if (!m_image.Decode(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), qm::kImageFormatUnknown))
    return 0;
  FlattenOnWhite(m_image);
  return 1;
}

void CPicture::UpdateSizeOnDC(HDC dc) {
  // Pictures carry no resolution of their own: one pixel a screen pixel.
  const int dpi = dc ? GetDeviceCaps(dc, LOGPIXELSX) : kPixelsPerInch;
  // A missing context or a resolution of zero counts as 96. At 144 pixels per inch a picture 200
  // pixels wide gets the width 300.
  const int scale = dpi > 0 ? dpi : kPixelsPerInch;
  m_width = m_image.GetWidth() * scale / kPixelsPerInch;
  m_height = m_image.GetHeight() * scale / kPixelsPerInch;
}

int CPicture::WidthUnits() const { return ToUnits(m_image.GetWidth()); }
int CPicture::HeightUnits() const { return ToUnits(m_image.GetHeight()); }

void CPicture::PicSetShowPartArea(const RECT& part, int barsShown, int mode) {
  m_part = part;
  m_barsShown = barsShown;
  m_mode = mode;
}

void CPicture::Show(HDC dc, const RECT& rect) const {
  if (!m_image.IsValid() || !dc) return;
  int sx = 0, sy = 0;
  if (m_barsShown && WidthUnits() > 0) {
    // Turns the part's units back into picture pixels. For a picture 800 pixels wide the width is
    // 21167 units, about 26.46 a pixel, so a left edge of 529 units gives pixel 20. The height
    // uses the same factor, as both directions have the same scale.
    const double unitsPerPixel = double(WidthUnits()) / m_image.GetWidth();
    sx = static_cast<int>(std::lround(m_part.left / unitsPerPixel));
    sy = static_cast<int>(std::lround(m_part.top / unitsPerPixel));
  }
  sx = std::clamp(sx, 0, m_image.GetWidth());
  sy = std::clamp(sy, 0, m_image.GetHeight());
  // The size is cut to what the rectangle holds and to what remains of the picture after the
  // offset. Source and target use the same size, so the pixels are copied without stretching; an
  // offset at the picture's far edge leaves nothing to draw.
  const int w = std::min(RectWidth(rect), m_image.GetWidth() - sx);
  const int h = std::min(RectHeight(rect), m_image.GetHeight() - sy);
  if (w <= 0 || h <= 0) return;
  BITMAPINFO info{};
  info.bmiHeader.biWidth = m_image.GetWidth();
  info.bmiHeader.biHeight = m_image.GetHeight();
  // Source rows of a bottom-up picture count from its bottom edge.
  const int fromBottom = m_image.GetHeight() - sy - h;
  StretchDIBits(dc, rect.left, rect.top, w, h, sx, fromBottom, w, h, m_image.GetBits(), &info, DIB_RGB_COLORS, SRCCOPY);
}

void CPicture::FreePictureData() {
  m_image.Clear();
  m_width = m_height = 0;
  m_part = {};
  m_barsShown = 0;
  m_mode = 4;
}

// A bar takes room from the other direction, so one bar can make the second necessary. With a
// client of 400 x 300, bars of 20 and a picture of 390 x 500, the height needs the vertical bar;
// the 380 pixels left are then too few for the width, so the horizontal bar comes too. The pages
// become 380 and 280, and the mode 3.
PictureBarLayout LayoutPictureBars(const RECT& client, int w, int h, int vw, int hh) {
  PictureBarLayout out;
  const int cw = RectWidth(client), ch = RectHeight(client);
  out.visible = client;
  out.horizontal = w > cw || (h > ch && w > cw - vw);
  out.vertical = h > ch || (w > cw && h > ch - hh);
  if (out.horizontal) {
    out.hPage = h > ch - hh ? cw - vw : cw;
    out.hBar = {client.left, client.bottom - hh, client.left + out.hPage, client.bottom};
    out.visible.bottom -= hh;
    out.mode = 1;
  }
  if (out.vertical) {
    out.vPage = w > cw - vw ? ch - hh : ch;
    out.vBar = {client.right - vw, client.top, client.right, client.top + out.vPage};
    out.visible.right -= vw;
    // Relies on the horizontal bar having been handled above: a mode of 1 becomes 3 for both bars,
    // otherwise the vertical bar stands alone with 2.
    out.mode = out.mode == 1 ? 3 : 2;
  }
  return out;
}

// Page steps stop at the ends: with a maximum of 800, a page of 380 and a position of 300, a page
// down gives 420 and not 680. Line steps are not limited here and can leave the range; Scroll
// takes the limited value back from the bar. The end-of-scroll code falls to the default, which
// keeps the offset reached by tracking.
int ScrollOffset(UINT code, int position, int trackPosition, int minimum, int maximum, int page, int offset) {
  switch (code) {
    case SB_LINEUP:
      return position - CPictureCtrl::kLineStep;
    case SB_LINEDOWN:
      return position + CPictureCtrl::kLineStep;
    case SB_PAGEUP:
      return std::max(minimum, position - page);
    case SB_PAGEDOWN:
      return std::min(position + page, maximum - page);
    case SB_THUMBTRACK:
      return trackPosition;
    case SB_TOP:
      return minimum;
    case SB_BOTTOM:
      return maximum - page;
    default:
      return offset;
  }
}

BEGIN_MESSAGE_MAP(CPictureCtrl, CStatic)
ON_WM_PAINT()
ON_WM_VSCROLL()
ON_WM_HSCROLL()
END_MESSAGE_MAP()

CPictureCtrl::CPictureCtrl() : m_background(GetSysColorBrush(COLOR_WINDOW)) {}

CPictureCtrl::~CPictureCtrl() {
  // The bitmap made by the last paint belongs to the control. The background brush is a shared
  // system brush and is not deleted.
  if (m_shown) DeleteObject(m_shown);
}

// The bars are children of this control, so its window must exist first. Bars made earlier are
// kept, and after a failure a later call tries again for the missing one.
bool CPictureCtrl::EnsureBars() {
  if (!GetSafeHwnd()) return false;
  const RECT small{0, 0, 10, 10};
  const auto make = [&](std::unique_ptr<CScrollBar>& bar, DWORD style, UINT id) {
    if (bar) return true;
    auto made = std::make_unique<CScrollBar>();
    if (!made->Create(WS_CHILD | WS_VISIBLE | style, small, this, id)) return false;
    bar = std::move(made);
    return true;
  };
  return make(m_vBar, SBS_VERT | SBS_RIGHTALIGN, kVerticalBarId) &&
         make(m_hBar, SBS_HORZ | SBS_BOTTOMALIGN, kHorizontalBarId);
}

bool CPictureCtrl::LoadPictureBytes(std::string_view bytes) { return m_picture.Load(bytes) != 0; }

void CPictureCtrl::SetPicture(const std::string& path, const RECT& display, const RECT& second) {
  if (!EnsureBars()) return;
  // An empty path with a picture loaded goes on: the same picture is laid out again with the new
  // sizes and offsets.
  if (path.empty() && !m_picture.Loaded()) return;
  if (RectWidth(display) * RectHeight(display) != 0) m_displaySize = {RectWidth(display), RectHeight(display)};
  if (RectWidth(second) > 0) m_vBarWidth = RectWidth(second);
  if (RectHeight(second) > 0) m_hBarHeight = RectHeight(second);
  if (!path.empty()) m_picture.Load(path);
  // This sets both offsets to zero and works out the visible rectangle, so the caller's offsets
  // are stored after it, and the shown part is computed last from both.
  LayoutBars();
  m_hOffset = second.left;
  m_vOffset = second.top;
  SetShownPart();
  Invalidate();
}

void CPictureCtrl::LayoutBars() {
  m_vOffset = m_hOffset = 0;
  m_barsShown = false;
  HDC dc = ::GetDC(GetSafeHwnd());
  // The size in screen pixels must be current before the layout, which compares it with the client
  // rectangle.
  m_picture.UpdateSizeOnDC(dc);
  ::ReleaseDC(GetSafeHwnd(), dc);
  RECT client;
  GetClientRect(&client);
  const int w = m_picture.Width(), h = m_picture.Height();
  const PictureBarLayout layout = LayoutPictureBars(client, w, h, m_vBarWidth, m_hBarHeight);
  const auto place = [](CScrollBar* bar, bool shown, const RECT& r, int range, int page) {
    if (!shown) {
      bar->ShowWindow(SW_HIDE);
      return;
    }
    bar->MoveWindow(r);
    SCROLLINFO si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMin = 0;
    si.nMax = range;
    si.nPage = static_cast<UINT>(std::max(page, 0));
    si.nPos = 0;
    bar->SetScrollInfo(&si);
    bar->EnableWindow(range > page);
    bar->ShowWindow(SW_SHOW);
  };
  place(m_hBar.get(), layout.horizontal, layout.hBar, w, layout.hPage);
  place(m_vBar.get(), layout.vertical, layout.vBar, h, layout.vPage);
  m_visible = layout.visible;
  m_mode = layout.mode;
  m_barsShown = layout.horizontal || layout.vertical;
  Invalidate();
}

void CPictureCtrl::SetShownPart() {
  const int w = m_picture.Width();
  // Units for one screen pixel. Dividing by the drawn width takes the screen's resolution into
  // account; an empty picture has width 0 and uses 1 to avoid the division. At 96 pixels per inch,
  // an offset of 100 in a picture 800 wide gives 2645 after truncation.
  const float s = w > 0 ? float(m_picture.WidthUnits()) / float(w) : 1.0f;
  const int x = m_hOffset + m_visible.left, y = m_vOffset + m_visible.top;
  const RECT part{static_cast<LONG>(x * s), static_cast<LONG>(y * s),
                  static_cast<LONG>(x * s + s * RectWidth(m_visible)),
                  static_cast<LONG>(y * s + s * RectHeight(m_visible))};
  m_picture.PicSetShowPartArea(part, m_barsShown ? 1 : 0, m_mode);
}

// Works before the bars or the window exist, since both are checked. The control returns to the
// display size but keeps its place and its order among the windows.
void CPictureCtrl::FreePicture() {
  m_vOffset = m_hOffset = 0;
  m_barsShown = false;
  if (m_vBar) m_vBar->ShowWindow(SW_HIDE);
  if (m_hBar) m_hBar->ShowWindow(SW_HIDE);
  if (GetSafeHwnd()) {
    ShowWindow(SW_HIDE);
    SetWindowPos(nullptr, 0, 0, m_displaySize.cx, m_displaySize.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  m_picture.FreePictureData();
  if (GetSafeHwnd()) Invalidate();
}

// The static shows a bitmap of its client size: the background, then the
// part of the picture at the current offsets.
void CPictureCtrl::OnPaint() {
  PAINTSTRUCT ps;
  // The paint pair marks the window's area as painted and supplies the resolution for the size;
  // nothing is drawn on this context. The visible result is the bitmap given to the static below.
  HDC paint = ::BeginPaint(GetSafeHwnd(), &ps);
  m_picture.UpdateSizeOnDC(paint);
  ::EndPaint(GetSafeHwnd(), &ps);
  RECT client;
  GetClientRect(&client);
  if (RectWidth(client) <= 0 || RectHeight(client) <= 0) return;
  HBITMAP shown = CreateBitmapFromDib(qm::DibBuffer(RectWidth(client), RectHeight(client)));
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, shown);
  const RECT display{0, 0, m_displaySize.cx, m_displaySize.cy};
  FillRect(dc, &client, m_background);
  FillRect(dc, &display, m_background);
  // Without bars the drawing ignores the recorded part and starts at the picture's corner, so
  // there is nothing to refresh.
  if (m_barsShown) SetShownPart();
  m_picture.Show(dc, {0, 0, RectWidth(m_visible), RectHeight(m_visible)});
  // The bitmap is taken out of the memory context before the static receives it, because a bitmap
  // can be selected into one context at a time.
  SelectObject(dc, old);
  DeleteDC(dc);
  HBITMAP previous = SetBitmap(shown);
  // The static hands back the bitmap it held. It is deleted when it is the one from the last
  // paint; a bitmap set by someone else is left to its owner.
  if (previous && previous == m_shown) DeleteObject(previous);
  m_shown = shown;
}

void CPictureCtrl::Scroll(CScrollBar* bar, UINT code, int& offset) {
  if (!bar) return;
  SCROLLINFO si;
  bar->GetScrollInfo(&si);
  // The offset is a reference to the member for this direction. A line up from position 10 gives
  // -10 here; the bar holds it at its minimum of 0, and that value is read back below.
  offset = ScrollOffset(code, si.nPos, si.nTrackPos, si.nMin, si.nMax, static_cast<int>(si.nPage), offset);
  bar->SetScrollPos(offset);
  // The bar keeps its position inside its range; the part shown follows it.
  offset = bar->GetScrollPos();
  SetShownPart();
  // No erasing is needed, as the next paint fills the whole client area in its bitmap; this avoids
  // flicker.
  Invalidate(FALSE);
}

void CPictureCtrl::OnVScroll(UINT code, UINT, CWnd* bar) {
  // Messages from another scroll bar are ignored, while one without a bar is taken as meant for
  // the vertical bar.
  if (bar && bar->GetSafeHwnd() != (m_vBar ? m_vBar->GetSafeHwnd() : nullptr)) return;
  Scroll(m_vBar.get(), code, m_vOffset);
}

void CPictureCtrl::OnHScroll(UINT code, UINT, CWnd* bar) {
  if (bar && bar->GetSafeHwnd() != (m_hBar ? m_hBar->GetSafeHwnd() : nullptr)) return;
  Scroll(m_hBar.get(), code, m_hOffset);
}

}  // namespace classroom
