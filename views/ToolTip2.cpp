/*
 * Shows a small text window beside a point of a parent window and keeps it there while the parent
 * moves. CreateTip has to come first for anything to appear; SetText then stores the lines and
 * ShowAt places the window through DrawTip. The point is kept in the parent's client coordinates
 * and the parent's screen origin is remembered with it, so a timer can notice a move and place the
 * tip again. HideTip stops the timer and resets the point, which allows the next ShowAt at the
 * same place.
 */
#include "views/ToolTip2.h"

#include <algorithm>

namespace {

constexpr char kClassName[] = "QmToolTip2";
// While shown, the tip looks this often whether its 3-D window moved or was
// hidden.
constexpr UINT_PTR kFollowTimer = 1;
constexpr UINT kFollowMs = 50;

bool RegisterTipClass() {
  // The static runs the registration once per process, and its result, failure included, answers
  // every later call.
  static const bool registered = [] {
    WNDCLASSEX wc;
    wc.lpfnWndProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT { return DefWindowProc(h, m, w, l); };
    wc.lpszClassName = kClassName;
    return RegisterClassEx(&wc) != 0;
  }();
  return registered;
}

}  // namespace

CToolTip2::~CToolTip2() {
  // The system destroys an owned window together with its owner, so the handle may be dead by now.
  // Clearing the user data first keeps messages sent during the destruction away from this object.
  if (m_hWnd && IsWindow(m_hWnd)) {
    SetWindowLongPtr(m_hWnd, GWLP_USERDATA, 0);
    DestroyWindow(m_hWnd);
  }
  if (m_font) DeleteObject(m_font);
}

bool CToolTip2::CreateTip(HWND parent) {
  // A second call keeps the existing window and parent and returns true.
  if (m_hWnd || !RegisterTipClass()) return m_hWnd != nullptr;
  m_parent = parent;
  m_font = CreateFont(15, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0, 0, "MS Sans Serif");
  // Owned by the 3-D window's top-level window, so it stays above that
  // window only, not above other programs; transparent to the mouse, so
  // clicks reach the view beneath.
  const HWND owner = parent ? GetAncestor(parent, GA_ROOT) : nullptr;
  m_hWnd = CreateWindowEx(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE | WS_EX_TRANSPARENT, kClassName, "", WS_POPUP, 0, 0, 0, 0,
                          owner, nullptr, nullptr, nullptr);
  if (!m_hWnd) return false;
  SetWindowLongPtr(m_hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  SetWindowLongPtr(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CToolTip2::WindowProc));
  return true;
}

// Splits at line feeds and drops a carriage return before them: "a\r\nb" gives "a" and "b". An
// empty text gives one empty line, not none.
std::vector<std::string> CToolTip2::SplitText(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find('\n', start);
    std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

void CToolTip2::SetText(const std::string& text) {
  // Trailing white space would widen the tip or add blank lines, so "Gear \r\n" is kept as "Gear";
  // leading blanks stay.
  std::size_t end = text.size();
  while (end > 0 && (text[end - 1] == ' ' || text[end - 1] == '\t' || text[end - 1] == '\n' || text[end - 1] == '\r' ||
                     text[end - 1] == '\v' || text[end - 1] == '\f'))
    --end;
  m_text = text.substr(0, end);
  m_lines = SplitText(m_text);
}

// The tip stands above and to the right of the point. For point (100, 100), text 60 wide and two
// lines of 15, it spans 105 to 170 across and 65 to 100 down.
RECT CToolTip2::TipRect(POINT point, int textWidth, int lineHeight, int lines) {
  RECT r;
  r.left = point.x + 5;
  r.right = point.x + textWidth + 10;
  r.top = point.y - lines * lineHeight - 5;
  r.bottom = point.y;
  return r;
}

bool CToolTip2::ShowAt(POINT point) {
  if (m_text.empty() || (point.x == m_point.x && point.y == m_point.y)) return false;
  // Must come before the point is stored, because HideTip resets m_point.
  if (m_shown) HideTip();
  m_point = point;
  m_shown = true;
  DrawTip(point.x, point.y);
  return true;
}

void CToolTip2::HideTip() {
  if (m_hWnd) {
    KillTimer(m_hWnd, kFollowTimer);
    ShowWindow(m_hWnd, SW_HIDE);
  }
  m_shown = false;
  // A point outside the client area, so the next ShowAt inside it counts as a change.
  m_point = POINT{-10, -10};
}

void CToolTip2::Follow() {
  if (!m_shown || !m_parent) return;
  // A child of a minimised window still counts as visible, so the top-level window is asked
  // separately.
  if (!IsWindow(m_parent) || !IsWindowVisible(m_parent) || IsIconic(GetAncestor(m_parent, GA_ROOT))) {
    HideTip();
    return;
  }
  POINT origin{0, 0};
  ClientToScreen(m_parent, &origin);
  // The client point is unchanged; DrawTip works out the new screen position and remembers the new
  // origin.
  if (origin.x != m_origin.x || origin.y != m_origin.y) DrawTip(m_point.x, m_point.y);
}

// Paint uses the same measure and font, so the lines fit the rectangle that DrawTip sized. The
// former font is put back because the device context belongs to the caller.
void CToolTip2::Measure(HDC dc, int& textWidth, int& lineHeight) const {
  HGDIOBJ old = m_font ? SelectObject(dc, m_font) : nullptr;
  textWidth = 0;
  for (const std::string& line : m_lines) {
    SIZE size;
    GetTextExtentPoint32(dc, line.c_str(), static_cast<int>(line.size()), &size);
    textWidth = std::max<int>(textWidth, size.cx);
  }
  TEXTMETRIC tm;
  GetTextMetrics(dc, &tm);
  lineHeight = tm.tmHeight;
  if (old) SelectObject(dc, old);
}

void CToolTip2::DrawTip(int x, int y) {
  if (!m_hWnd) return;
  HDC dc = GetDC(m_hWnd);
  int textWidth = 0, lineHeight = 0;
  Measure(dc, textWidth, lineHeight);
  ReleaseDC(m_hWnd, dc);
  const RECT r = TipRect(POINT{x, y}, textWidth, lineHeight, static_cast<int>(m_lines.size()));
  m_origin = POINT{0, 0};
  if (m_parent) ClientToScreen(m_parent, &m_origin);
  // The tip is shown without activation, so the keyboard focus stays where it was.
  SetWindowPos(m_hWnd, HWND_TOP, m_origin.x + r.left + 1, m_origin.y + r.top, r.right - r.left, r.bottom - r.top,
               SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
  InvalidateRect(m_hWnd, nullptr, FALSE);
  // Setting a timer with the same number replaces the running one, so repeated drawing does not
  // pile timers up.
  SetTimer(m_hWnd, kFollowTimer, kFollowMs, nullptr);
}

void CToolTip2::Paint(HDC dc) {
  int textWidth = 0, lineHeight = 0;
  Measure(dc, textWidth, lineHeight);
  RECT client;
  GetClientRect(m_hWnd, &client);
  HGDIOBJ oldFont = m_font ? SelectObject(dc, m_font) : nullptr;
  HGDIOBJ oldBrush = SelectObject(dc, GetSysColorBrush(COLOR_INFOBK));
  HPEN pen = CreatePen(PS_SOLID, 0, RGB(0, 0, 0));
  HGDIOBJ oldPen = SelectObject(dc, pen);
  SetBkMode(dc, TRANSPARENT);
  // Fills the whole client area as well as framing it; the window class has no background brush
  // and nothing else clears old text.
  Rectangle(dc, 0, 0, client.right, client.bottom);
  SetTextColor(dc, GetSysColor(COLOR_INFOTEXT));
  for (std::size_t i = 0; i < m_lines.size(); ++i) {
    const std::string& line = m_lines[i];
    TextOut(dc, 3, static_cast<int>(i) * lineHeight + 1, line.c_str(), static_cast<int>(line.size()));
  }
  // The pen has to leave the device context before it can be deleted. The brush belongs to the
  // system and is only deselected.
  SelectObject(dc, oldPen);
  DeleteObject(pen);
  SelectObject(dc, oldBrush);
  if (oldFont) SelectObject(dc, oldFont);
}

LRESULT CToolTip2::WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<CToolTip2*>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
  if (self && msg == WM_PAINT) {
    PAINTSTRUCT ps;
    // BeginPaint also marks the area as painted; without it the system would keep sending
    // WM_PAINT.
    HDC dc = BeginPaint(hwnd, &ps);
    if (dc) self->Paint(dc);
    EndPaint(hwnd, &ps);
    return 0;
  }
  if (self && msg == WM_TIMER && wParam == kFollowTimer) {
    self->Follow();
    return 0;
  }
  if (msg == WM_NCHITTEST) return HTTRANSPARENT;
  return DefWindowProc(hwnd, msg, wParam, lParam);
}
