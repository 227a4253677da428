/*
 * Finds the smallest window at a point, marks a window by inverting its border and shows a text
 * tip beside a given point. The search and the border drawing keep no state. The tip keeps its
 * text, because Show only measures and places the window while the drawing happens later, in
 * Handle on WM_PAINT. Both use the same font so that the text fits.
 */
#include "recorder/WindowFinder.h"

#include "platform/win/Gdi.h"
#include "recorder/HelperWindow.h"

namespace recorder {

namespace {

// Edges included.
bool Holds(HWND w, POINT p) {
  RECT r;
  GetWindowRect(w, &r);
  return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
}

long long Area(HWND w) {
  RECT r;
  GetWindowRect(w, &r);
  // One side is widened before multiplying, so the product is computed in 64 bits.
  return static_cast<long long>(r.right - r.left) * (r.bottom - r.top);
}

bool IsChildWindow(HWND w) { return (GetWindowLongPtr(w, GWL_STYLE) & WS_CHILD) != 0; }

}  // namespace

HWND SmallestWindowFromPoint(HWND dialog, POINT p) {
  ClientToScreen(dialog, &p);
  HWND w = WindowFromPoint(p);
  if (!w) return nullptr;
  // The child under the point, hidden and disabled ones included.
  HWND c = nullptr;
  for (HWND k = GetWindow(w, GW_CHILD); k && !c; k = GetWindow(k, GW_HWNDNEXT))
    if (Holds(k, p)) c = k;
  if (!c) return w;
  if (!IsChildWindow(c)) return c;
  const long long screen =
      static_cast<long long>(GetSystemMetrics(SM_CXFULLSCREEN)) * GetSystemMetrics(SM_CYFULLSCREEN);
  HWND smallest = nullptr, first = nullptr;
  // Starting at the screen's area skips siblings that are not smaller than it. Of 300 x 200 and 80
  // x 20 holding the point, the second wins with 1600; on a tie the earlier sibling stays.
  long long best = screen;
  for (HWND k = GetWindow(c, GW_HWNDFIRST); k; k = GetWindow(k, GW_HWNDNEXT)) {
    if (!Holds(k, p)) continue;
    if (!first) first = k;
    if (Area(k) < best) {
      best = Area(k);
      smallest = k;
    }
  }
  // first serves when no sibling holding the point is smaller than the screen.
  return smallest ? smallest : first;
}

void InvertWindowFrame(HWND window) {
  RECT r;
  GetWindowRect(window, &r);
  const int w = r.right - r.left, h = r.bottom - r.top;
  const int t = 3 * GetSystemMetrics(SM_CXBORDER);
  HDC dc = GetWindowDC(window);
  PatBlt(dc, 0, 0, w, t, DSTINVERT);
  PatBlt(dc, 0, h - t, w, t, DSTINVERT);
  // The side bars leave out the corners, which would look untouched if inverted twice. With h =
  // 100 and t = 3 they cover rows 3 to 96.
  PatBlt(dc, 0, t, t, h - 2 * t, DSTINVERT);
  PatBlt(dc, w - t, t, t, h - 2 * t, DSTINVERT);
  ReleaseDC(window, dc);
}

CFinderTip::~CFinderTip() {
  if (hwnd_ && IsWindow(hwnd_)) DestroyWindow(hwnd_);
}

void CFinderTip::Show(const std::string& text, POINT at) {
  if (!hwnd_)
    hwnd_ = CreateHelperWindow({"QuillmarFinderTip", 0, reinterpret_cast<HBRUSH>(COLOR_INFOBK + 1), "",
                                WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_TRANSPARENT, 1, 1},
                               &HelperWindowProc<CFinderTip>, this);
  if (!hwnd_) return;
  text_ = text;
  HDC dc = GetDC(hwnd_);
  HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  SIZE size{};
  GetTextExtentPoint32(dc, text_.c_str(), static_cast<int>(text_.size()), &size);
  SelectObject(dc, old);
  ReleaseDC(hwnd_, dc);
  // The extra 8 and 4 are twice the text offset of 4 and 2 in Handle.
  SetWindowPos(hwnd_, HWND_TOPMOST, at.x + 16, at.y + 16, size.cx + 8, size.cy + 4, SWP_NOACTIVATE | SWP_SHOWWINDOW);
  // Without this, new text of the same size might not be repainted.
  InvalidateRect(hwnd_, nullptr, TRUE);
}

void CFinderTip::Hide() {
  if (hwnd_) ShowWindow(hwnd_, SW_HIDE);
}

bool CFinderTip::Visible() const { return hwnd_ && IsWindowVisible(hwnd_); }

LRESULT CFinderTip::Handle(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg != WM_PAINT) return DefWindowProc(hwnd_, msg, wParam, lParam);
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd_, &ps);
  RECT all;
  GetClientRect(hwnd_, &all);
  FrameRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_INFOTEXT));
  TextOut(dc, 4, 2, text_.c_str(), static_cast<int>(text_.size()));
  SelectObject(dc, old);
  EndPaint(hwnd_, &ps);
  return 0;
}

}  // namespace recorder
