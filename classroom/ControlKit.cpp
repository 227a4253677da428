#include "classroom/ControlKit.h"

#include <ctime>
#include <string_view>

#include "platform/ui/ControlsApi.h"
#include "platform/win/Gdi.h"

namespace classroom {

HBRUSH DialogLabelBrush(CWnd* control, UINT kind) {
  char cls[32] = {};
  if (kind != CTLCOLOR_STATIC || !control || !GetClassName(control->GetSafeHwnd(), cls, sizeof cls)) return nullptr;
  return std::string_view(cls) == WC_STATIC ? GetSysColorBrush(COLOR_BTNFACE) : nullptr;
}

BEGIN_MESSAGE_MAP(CColorStaticST, CWnd)
ON_WM_TIMER()
ON_WM_DESTROY()
END_MESSAGE_MAP()

void CColorStaticST::SetBlinkTextColors(COLORREF first, COLORREF second) {
  m_colors[0] = first;
  m_colors[1] = second;
  if (GetSafeHwnd()) Invalidate();
}

void CColorStaticST::StartTextBlink(bool blink) {
  if (blink == m_blinking) return;
  m_blinking = blink;
  m_phase = 0;
  if (!GetSafeHwnd()) return;
  if (blink)
    SetTimer(kBlinkTimer, kBlinkMs);
  else
    KillTimer(kBlinkTimer);
  Invalidate();
}

// Not blinking, the label keeps the dialog's text colour.
COLORREF CColorStaticST::TextColor() const { return m_blinking ? m_colors[m_phase] : GetSysColor(COLOR_WINDOWTEXT); }

void CColorStaticST::OnTimer(UINT_PTR id) {
  if (id != kBlinkTimer) {
    Default();
    return;
  }
  m_phase = 1 - m_phase;
  Invalidate();
}

void CColorStaticST::OnDestroy() {
  KillTimer(kBlinkTimer);
  m_blinking = false;
  Default();
}

BOOL CColorStaticST::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message != WM_CTLCOLORSTATIC) return CWnd::OnChildNotify(message, wParam, lParam, result);
  SetTextColor(reinterpret_cast<HDC>(wParam), TextColor());
  *result = reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
  return TRUE;
}

BEGIN_MESSAGE_MAP(CClockST, CWnd)
ON_WM_TIMER()
ON_WM_DESTROY()
END_MESSAGE_MAP()

void CClockST::Start() {
  if (!GetSafeHwnd()) return;
  ShowTime();
  SetTimer(kClockTimer, 1000);
}

void CClockST::ShowTime() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[16];
  std::strftime(text, sizeof text, "%H:%M:%S", &local);
  SetWindowText(text);
}

void CClockST::OnTimer(UINT_PTR id) {
  if (id == kClockTimer)
    ShowTime();
  else
    Default();
}

void CClockST::OnDestroy() {
  KillTimer(kClockTimer);
  Default();
}

BEGIN_MESSAGE_MAP(CResizingDialog, CDialog)
ON_WM_SIZE()
END_MESSAGE_MAP()

void CResizingDialog::AddAnchor(int controlId, int code) { m_anchors.push_back({controlId, code, {}}); }

BOOL CResizingDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  RECT client;
  GetClientRect(&client);
  m_startClient = {client.right - client.left, client.bottom - client.top};
  for (Entry& e : m_anchors) {
    if (CWnd* control = GetDlgItem(e.id)) {
      control->GetWindowRect(&e.start);
      ScreenToClient(&e.start);
    }
  }
  m_ready = true;
  return TRUE;
}

void CResizingDialog::OnSize(UINT, int cx, int cy) {
  if (!m_ready) return;
  const int dx = cx - m_startClient.cx, dy = cy - m_startClient.cy;
  for (const Entry& e : m_anchors) {
    CWnd* control = GetDlgItem(e.id);
    if (!control) continue;
    RECT r = e.start;
    if (e.code & kMoveX) r.left += dx, r.right += dx;
    if (e.code & kSizeX) r.right += dx;
    if (e.code & kMoveY) r.top += dy, r.bottom += dy;
    if (e.code & kSizeY) r.bottom += dy;
    control->MoveWindow(r);
  }
}

}  // namespace classroom
