/*
 * Ties a native window to a skin control by replacing its window procedure. Attach stores the
 * control in a window property, and HostingProc reads it back to route each message to the virtual
 * WindowProc. Position, visibility, focus and enabling are copied from the control to the window.
 */
#include "skin/HwndObj.h"

namespace {

constexpr const char* kProp = "duHWNDOBJ";

LRESULT HostingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* control = static_cast<duHwndObj*>(GetProp(hwnd, kProp));
  if (!control) return DefWindowProc(hwnd, msg, wParam, lParam);
  return control->WindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace

duHwndObj::~duHwndObj() { Detach(); }

BOOL duHwndObj::Attach(HWND hwnd) {
  // The property doubles as the mark of a hosted window, so attaching the same window twice is
  // refused as well.
  if (!hwnd || !IsWindow(hwnd) || GetProp(hwnd, kProp)) return FALSE;
  Detach();
  // The property goes in before the procedure is swapped, since HostingProc finds the control
  // through it.
  SetProp(hwnd, kProp, this);
  m_attached = hwnd;
  m_previous = reinterpret_cast<WNDPROC>(
      SetWindowLongPtr(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(static_cast<WNDPROC>(&HostingProc))));
  EnableWindow(hwnd, get_disable() ? FALSE : TRUE);
  Place();
  return TRUE;
}

void duHwndObj::Detach() {
  HWND hwnd = m_attached;
  m_attached = nullptr;
  // A window that is gone, or whose property names another control, is merely forgotten.
  if (!hwnd || !IsWindow(hwnd) || GetProp(hwnd, kProp) != this) return;
  RemoveProp(hwnd, kProp);
  SetWindowLongPtr(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_previous));
  m_previous = nullptr;
}

LRESULT duHwndObj::WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return m_previous ? CallWindowProc(m_previous, hwnd, msg, wParam, lParam) : DefWindowProc(hwnd, msg, wParam, lParam);
}

bool duHwndObj::Shown() const {
  // One hidden ancestor is enough to hide the native window, which knows nothing of the skin's
  // tree.
  for (const duPlugin* p = this; p; p = p->GetParent())
    if (!p->get_visible()) return false;
  return true;
}

void duHwndObj::Place() const {
  if (!m_attached || !IsWindow(m_attached)) return;
  RECT r;
  GetRect(&r);
  MoveWindow(m_attached, r.left, r.top, r.right - r.left, r.bottom - r.top, FALSE);
  ShowWindow(m_attached, Shown() ? SW_SHOW : SW_HIDE);
}

void duHwndObj::OnCreate() { Place(); }

void duHwndObj::Resize(const RECT* parentArea) {
  duPlugin::Resize(parentArea);
  Place();
}

void duHwndObj::OnShow(BOOL) {
  if (m_attached && IsWindow(m_attached)) ShowWindow(m_attached, Shown() ? SW_SHOW : SW_HIDE);
}

void duHwndObj::OnSetFocus(duPlugin*) {
  if (m_attached && IsWindow(m_attached)) SetFocus(m_attached);
}

void duHwndObj::OnKillFocus(duPlugin*) {
  if (HWND host = get_hwnd(); host && IsWindow(host)) SetFocus(host);
}

void duHwndObj::put_focus(BOOL focus) {
  if (focus)
    OnSetFocus(nullptr);
  else
    OnKillFocus(nullptr);
  duPlugin::put_focus(focus);
}

void duHwndObj::put_disable(BOOL disable) {
  if (m_attached && IsWindow(m_attached)) EnableWindow(m_attached, disable ? FALSE : TRUE);
  duPlugin::put_disable(disable);
}
