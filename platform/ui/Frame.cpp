/*
 * Provides the frame window, the view base and on-demand window classes. A click makes a view the
 * frame's active one, commands then try that view first, and the view withdraws itself when its
 * window is destroyed. Sizing the frame stretches the pane child, which is found by its id and
 * need not be the active view.
 */
#include "platform/ui/Frame.h"

#include <map>
#include <string>

#include "platform/ui/App.h"

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)
IMPLEMENT_DYNAMIC(CView, CWnd)

const CRect CFrameWnd::rectDefault(CW_USEDEFAULT, CW_USEDEFAULT, 0, 0);

const char* AfxRegisterWndClass(UINT classStyle, HCURSOR cursor, HBRUSH background, HICON icon) {
  // Map nodes do not move, so the returned name pointers stay valid as more classes are added.
  static std::map<std::string, std::string> made;
  // Handles enter the key by value, so two equal-looking brushes with different handles make two
  // classes.
  const std::string key = "QmWnd:" + std::to_string(classStyle) + ":" +
                          std::to_string(reinterpret_cast<std::uintptr_t>(cursor)) + ":" +
                          std::to_string(reinterpret_cast<std::uintptr_t>(background)) + ":" +
                          std::to_string(reinterpret_cast<std::uintptr_t>(icon));
  auto it = made.find(key);
  if (it != made.end()) return it->second.c_str();
  WNDCLASSEX wc;
  wc.style = classStyle;
  wc.lpfnWndProc = &FrameworkWindowProc;
  wc.hCursor = cursor;
  wc.hbrBackground = background;
  wc.hIcon = icon;
  wc.lpszClassName = key.c_str();
  RegisterClassEx(&wc);
  return made.emplace(key, key).first->second.c_str();
}

// ---------------------------------------------------------------------------
// Frames

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
ON_WM_SIZE()
END_MESSAGE_MAP()

BOOL CFrameWnd::Create(const char* className, const char* windowName, DWORD style, const RECT& rect, CWnd* parent,
                       DWORD exStyle) {
  return CreateEx(exStyle, className, windowName, style, rect, parent, 0);
}

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT& cs) {
  if (!cs.lpszClass) cs.lpszClass = qm::ui::FrameworkWindowClass();
  return TRUE;
}

BOOL CFrameWnd::OnCmdMsg(UINT id, int code) {
  // The first receiver to return TRUE ends the search.
  if (activeView_ && activeView_->OnCmdMsg(id, code)) return TRUE;
  if (CWnd::OnCmdMsg(id, code)) return TRUE;
  CWinApp* app = AfxGetApp();
  return app && app->OnCmdMsg(id, code);
}

void CFrameWnd::RecalcLayout() {
  HWND pane = ::GetDlgItem(m_hWnd, static_cast<int>(AFX_IDW_PANE_FIRST));
  if (!pane) return;
  RECT r;
  GetClientRect(&r);
  ::MoveWindow(pane, 0, 0, r.right, r.bottom, TRUE);
}

void CFrameWnd::OnSize(UINT type, int cx, int cy) {
  Default();
  // A minimized frame has no useful client area, and laying out then would collapse the pane.
  if (type != SIZE_MINIMIZED) RecalcLayout();
}

// Nothing may touch the object after this, so it must be made with new.
void CFrameWnd::PostNcDestroy() { delete this; }

// ---------------------------------------------------------------------------
// Views

BEGIN_MESSAGE_MAP(CView, CWnd)
ON_WM_PAINT()
ON_WM_DESTROY()
QM_UI_ENTRY(WM_MOUSEACTIVATE, 0, 0, 0, {
  return QM_UI_SELF->OnMouseActivate(CWnd::FromHandle(reinterpret_cast<HWND>(wp)), LOWORD(lp), HIWORD(lp));
})
END_MESSAGE_MAP()

BOOL CView::PreCreateWindow(CREATESTRUCT& cs) {
  if (!cs.lpszClass) cs.lpszClass = qm::ui::FrameworkWindowClass();
  return TRUE;
}

CFrameWnd* CView::GetParentFrame() const {
  // Starts at the parent and passes over windows that have no permanent object or are not frames.
  for (HWND h = ::GetParent(m_hWnd); h; h = ::GetParent(h))
    if (auto* f = dynamic_cast<CFrameWnd*>(CWnd::FromHandlePermanent(h))) return f;
  return nullptr;
}

void CView::OnPaint() {
  PAINTSTRUCT ps;
  // BeginPaint and EndPaint mark the area as painted; without them WM_PAINT would keep coming,
  // even if OnDraw draws nothing.
  HDC dc = BeginPaint(m_hWnd, &ps);
  OnDraw(dc);
  EndPaint(m_hWnd, &ps);
}

int CView::OnMouseActivate(CWnd*, UINT, UINT) {
  // The default answer is returned unchanged, so taking the active role does not alter how the
  // click is treated.
  const int r = static_cast<int>(Default());
  if (CFrameWnd* f = GetParentFrame()) f->SetActiveView(this);
  return r;
}

void CView::OnDestroy() {
  // Clears the frame's pointer before this object deletes itself, and only if it is this view, so
  // another active view is kept.
  if (CFrameWnd* f = GetParentFrame(); f && f->activeView_ == this) f->activeView_ = nullptr;
  Default();
}
