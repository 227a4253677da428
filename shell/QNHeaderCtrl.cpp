/*
 * Takes over a list's own header window and draws it from a skin image. AttachToList subclasses
 * the window and has InitSkin render the image once into a bitmap; painting then goes through an
 * off-screen buffer, where the control's default paint calls back into OnCustomDraw for the
 * columns and the strip after them. Mouse messages feed a tooltip that shows the heading under the
 * pointer. The bitmap and font belong to the header object and are released when the window is
 * destroyed or the object goes.
 */
#include "shell/QNHeaderCtrl.h"

#include <algorithm>
#include <cstdint>

#include "skin/Resources.h"
#include "skin/WindowManager.h"

namespace {

constexpr const char* kImageName = "headerctrl_image";
constexpr int kMaxHeading = 255;

// Gives at most 255 characters, as the size passed counts the terminator too; an item that cannot
// be read gives an empty string.
std::string Heading(const CHeaderCtrl& header, int index) {
  char text[kMaxHeading + 1] = {};
  HDITEM item;
  item.mask = HDI_TEXT;
  item.pszText = text;
  item.cchTextMax = kMaxHeading + 1;
  if (!header.GetItem(index, &item)) return std::string();
  return text;
}

// Null when there is no window manager, no resource of that name and type, or an image without
// area. Callers can therefore use the size directly as bitmap dimensions.
duImage* SkinImage() {
  if (!duWindowManager::Exists()) return nullptr;
  duResManager* res = duWindowManager::Instance()->duGetResManager();
  auto* image = res ? dynamic_cast<duImage*>(res->duGetResObj(kImageName, DU_RES_IMAGE)) : nullptr;
  return image && image->GetWidth() > 0 && image->GetHeight() > 0 ? image : nullptr;
}

// A null or unreadable bitmap counts as 0 by 0, which makes the drawing code skip it, so a header
// without a skin still gets its heading text.
SIZE BitmapSize(HBITMAP bitmap) {
  BITMAP bm{};
  if (!bitmap || !GetObject(bitmap, sizeof bm, &bm)) return SIZE{0, 0};
  return SIZE{bm.bmWidth, bm.bmHeight};
}

}  // namespace

HFONT CreateListFont() {
  // The negative height asks for a character height of 12 units rather than a cell height. The
  // caller owns the font and must delete it.
  return CreateFont(-12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, ANTIALIASED_QUALITY, 0,
                    "Microsoft Sans Serif");
}

CBufferedPaint::CBufferedPaint(HWND hwnd) : m_hwnd(hwnd) {
  // This empty pair marks the window as painted, without which WM_PAINT would keep coming. Drawing
  // then uses GetDC, which is not clipped to the update region, so the whole client area is
  // refreshed.
  PAINTSTRUCT ps;
  BeginPaint(hwnd, &ps);
  EndPaint(hwnd, &ps);
  GetClientRect(hwnd, &m_client);
  // An empty client area leaves m_memory null, and the destructor then has nothing to copy or
  // free.
  if (m_client.right <= 0 || m_client.bottom <= 0) return;
  m_window = GetDC(hwnd);
  m_memory = CreateCompatibleDC(m_window);
  m_buffer = CreateCompatibleBitmap(m_window, m_client.right, m_client.bottom);
  m_old = SelectObject(m_memory, m_buffer);
}

CBufferedPaint::~CBufferedPaint() {
  if (!m_memory) return;
  // The finished picture reaches the screen only here, so the object must outlive all drawing into
  // its memory context. The buffer is deselected before it is deleted.
  BitBlt(m_window, 0, 0, m_client.right, m_client.bottom, m_memory, 0, 0, SRCCOPY);
  SelectObject(m_memory, m_old);
  DeleteObject(m_buffer);
  DeleteDC(m_memory);
  ReleaseDC(m_hwnd, m_window);
}

// Keeps the left and right caps at their own width and stretches only the middle. With a 30-pixel
// image, caps of 10 and a target 100 wide, the caps stay 10 each and the middle 10 pixels are
// stretched to 80. A bitmap narrower than both caps together draws nothing.
void DrawThreeSlices(HDC dc, HBITMAP bitmap, const RECT& rect, int left, int right) {
  const SIZE size = BitmapSize(bitmap);
  if (size.cx < left + right || size.cy <= 0) return;
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  if (width <= 0 || height <= 0) return;
  HDC mem = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(mem, bitmap);
  // No room for both caps, such as a target 15 wide with caps of 10: the whole image is squeezed
  // in instead.
  if (width < left + right) {
    StretchBlt(dc, rect.left, rect.top, width, height, mem, 0, 0, size.cx, size.cy, SRCCOPY);
  } else {
    StretchBlt(dc, rect.left, rect.top, left, height, mem, 0, 0, left, size.cy, SRCCOPY);
    const int middle = size.cx - left - right;
    if (middle > 0 && width > left + right)
      StretchBlt(dc, rect.left + left, rect.top, width - left - right, height, mem, left, 0, middle, size.cy, SRCCOPY);
    StretchBlt(dc, rect.right - right, rect.top, right, height, mem, size.cx - right, 0, right, size.cy, SRCCOPY);
  }
  SelectObject(mem, old);
  DeleteDC(mem);
}

BEGIN_MESSAGE_MAP(CQNHeaderCtrl, CHeaderCtrl)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_MOUSEMOVE()
ON_WM_DESTROY()
ON_MESSAGE(HDM_LAYOUT, OnLayout)
ON_NOTIFY_REFLECT(NM_CUSTOMDRAW, OnCustomDraw)
END_MESSAGE_MAP()

CQNHeaderCtrl::CQNHeaderCtrl() = default;

CQNHeaderCtrl::~CQNHeaderCtrl() {
  ReleaseSkin();
  // The header window belongs to its list: it only gets its own procedure back.
  if (m_hWnd && IsWindow(m_hWnd)) UnsubclassWindow();
  m_hWnd = nullptr;
}

BOOL CQNHeaderCtrl::AttachToList(CListCtrl& list) {
  if (m_hWnd) return TRUE;
  CHeaderCtrl* own = list.GetHeaderCtrl();
  if (!own || !own->GetSafeHwnd() || !SubclassWindow(own->GetSafeHwnd())) return FALSE;
  InitSkin();
  return TRUE;
}

void CQNHeaderCtrl::InitSkin() {
  // The bitmap marks a finished set-up. If the skin image was not available, a later call tries
  // again but keeps the tooltip and font it already has.
  if (m_background) return;
  if (m_hWnd && !m_tip.GetSafeHwnd() && m_tip.Create(this)) m_tip.Activate(TRUE);
  if (!m_font) m_font = CreateListFont();
  duImage* image = SkinImage();
  if (!image) return;
  BITMAPINFO info;
  info.bmiHeader.biWidth = image->GetWidth();
  info.bmiHeader.biHeight = image->GetHeight();
  info.bmiHeader.biBitCount = 24;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bitmap || !bits) {
    if (bitmap) DeleteObject(bitmap);
    return;
  }
  HDC mem = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(mem, bitmap);
  const RECT whole{0, 0, image->GetWidth(), image->GetHeight()};
  // The image is drawn at its own size through both the context and the raw pixels; the pixels
  // belong to the bitmap and go with it.
  image->DrawStretch(mem, &whole, static_cast<std::uint8_t*>(bits), &whole, &whole);
  SelectObject(mem, old);
  DeleteDC(mem);
  m_background = bitmap;
}

// Handles are set to null after deletion because both OnDestroy and the destructor call this.
void CQNHeaderCtrl::ReleaseSkin() {
  if (m_background) DeleteObject(m_background);
  m_background = nullptr;
  if (m_font) DeleteObject(m_font);
  m_font = nullptr;
}

BOOL CQNHeaderCtrl::PreTranslateMessage(MSG* msg) {
  // The tooltip sees the header's mouse messages only through this relay.
  if (m_tip.GetSafeHwnd()) m_tip.RelayEvent(msg);
  return CHeaderCtrl::PreTranslateMessage(msg);
}

void CQNHeaderCtrl::OnDestroy() {
  if (m_tip.GetSafeHwnd()) m_tip.DestroyWindow();
  ReleaseSkin();
  Default();
}

LRESULT CQNHeaderCtrl::OnLayout(WPARAM wParam, LPARAM lParam) {
  auto* layout = reinterpret_cast<HDLAYOUT*>(lParam);
  // Read before Default, which may change the rectangle that the list's rows are placed in.
  const int top = layout && layout->prc ? layout->prc->top : 0;
  const LRESULT result = Default();
  if (result && layout && layout->prc && layout->pwpos) {
    // The fixed height replaces the default one in both places: the header is made kHeight tall
    // and the rows start that far below the saved top. Changing only one would leave a gap or an
    // overlap.
    layout->pwpos->cy = kHeight;
    layout->prc->top = top + kHeight;
  }
  return result;
}

// Reports the background as erased, since OnPaint fills the buffer and a separate erase would
// flicker.
BOOL CQNHeaderCtrl::OnEraseBkgnd(HDC) { return TRUE; }

void CQNHeaderCtrl::OnPaint() {
  CBufferedPaint paint(m_hWnd);
  if (!paint.Ready()) return;
  const RECT& client = paint.Client();
  const SIZE size = BitmapSize(m_background);
  if (size.cx > 0 && size.cy > 0) {
    HDC src = CreateCompatibleDC(paint.Memory());
    HGDIOBJ oldSrc = SelectObject(src, m_background);
    StretchBlt(paint.Memory(), 0, 0, client.right, client.bottom, src, 0, 0, std::min<int>(kBackWidth, size.cx),
               std::min<int>(kBackHeight, size.cy), SRCCOPY);
    SelectObject(src, oldSrc);
    DeleteDC(src);
  }
  // The buffer's context is passed as WPARAM so that the control paints there, over the
  // background, and sends its custom-draw notifications from within this call.
  DefWindowProc(WM_PAINT, reinterpret_cast<WPARAM>(paint.Memory()), 0);
}

void CQNHeaderCtrl::OnCustomDraw(NMHDR* hdr, LRESULT* result) {
  const auto& cd = *reinterpret_cast<NMCUSTOMDRAW*>(hdr);
  // Item and post-paint stages arrive only because the answer to the first stage asks for them.
  switch (cd.dwDrawStage) {
    case CDDS_PREPAINT:
      *result = CDRF_NOTIFYITEMDRAW | CDRF_NOTIFYPOSTPAINT;
      break;
    case CDDS_ITEMPREPAINT:
      *result = DrawColumn(cd);
      break;
    case CDDS_POSTPAINT:
      *result = DrawStrip(cd);
      break;
    default:
      *result = CDRF_DODEFAULT;
      break;
  }
}

LRESULT CQNHeaderCtrl::DrawColumn(const NMCUSTOMDRAW& cd) {
  const std::string text = Heading(*this, static_cast<int>(cd.dwItemSpec));
  DrawThreeSlices(cd.hdc, m_background, cd.rc, kColumnCap, kColumnCap);
  HGDIOBJ oldFont = m_font ? SelectObject(cd.hdc, m_font) : nullptr;
  SetBkMode(cd.hdc, TRANSPARENT);
  SetTextColor(cd.hdc, kTextColor);
  RECT rc = cd.rc;
  // DT_NOPREFIX shows an ampersand in a heading as it is; text too long for the column ends in an
  // ellipsis.
  DrawText(cd.hdc, text.c_str(), -1, &rc, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
  if (oldFont) SelectObject(cd.hdc, oldFont);
  return CDRF_SKIPDEFAULT;
}

LRESULT CQNHeaderCtrl::DrawStrip(const NMCUSTOMDRAW& cd) {
  const int count = GetItemCount();
  RECT last;
  if (count > 0 && GetItemRect(count - 1, &last)) {
    CRect client;
    GetClientRect(&client);
    // Fills the space right of the last column: if it ends at 300 in a client 400 wide, the strip
    // covers 300 to 400. Columns that reach the edge leave no strip.
    if (last.right < client.right)
      DrawThreeSlices(cd.hdc, m_background, RECT{last.right, last.top, client.right, last.bottom}, kStripCap,
                      kStripCap);
  }
  return CDRF_SKIPDEFAULT;
}

void CQNHeaderCtrl::OnMouseMove(UINT flags, CPoint point) {
  const int count = GetItemCount();
  for (int i = 0; i < count; ++i) {
    CRect rc;
    if (!GetItemRect(i, &rc) || !rc.PtInRect(point)) continue;
    // The tool is replaced only when the pointer enters another column; doing so on each move
    // would keep restarting the tip.
    if (i != m_tipColumn && m_tip.GetSafeHwnd()) {
      m_tip.DelTool(this);
      m_tip.AddTool(this, Heading(*this, i).c_str());
      m_tipColumn = i;
    }
    break;
  }
  Default();
}
