/*
 * Ties a native child window to an Open CASCADE view through the window's X11 id. Create builds
 * the window and then the view; Destroy takes them down in reverse and also cleans up after a
 * failed Create and in the destructor. StaticProc finds the object through the window's user data
 * and hands messages to the virtual WindowProc, where painting ends in Redraw. Redraw and
 * RenderToImage both put a lost overlay back before they draw.
 */
#include "views/OcctViewWindow.h"

#include "platform/win/Gdi.h"

#include <Graphic3d_GraphicDriver.hxx>
#include <Standard_Failure.hxx>

namespace qm {
namespace {

constexpr char kClassName[] = "QmOcctView";

bool RegisterViewClass(WNDPROC proc) {
  // Registration runs once per process; later calls get the first result back, a failure included,
  // and their proc is not used.
  static const bool registered = [proc] {
    WNDCLASSEX wc;
    wc.style = CS_NATIVEWINDOW | CS_OWNDC;
    wc.lpfnWndProc = proc;
    wc.lpszClassName = kClassName;
    return RegisterClassEx(&wc) != 0;
  }();
  return registered;
}

}  // namespace

OcctViewWindow::~OcctViewWindow() { Destroy(); }

bool OcctViewWindow::Create(HWND parent, const RECT& rect, const Handle(V3d_Viewer) & viewer, int id) {
  if (m_hWnd || viewer.IsNull() || !RegisterViewClass(&OcctViewWindow::StaticProc)) return false;
  m_hWnd = CreateWindowEx(0, kClassName, "", WS_CHILD | WS_VISIBLE, rect.left, rect.top, rect.right - rect.left,
                          rect.bottom - rect.top, parent, reinterpret_cast<HMENU>(static_cast<std::intptr_t>(id)),
                          nullptr, nullptr);
  if (!m_hWnd) return false;
  // Messages sent while CreateWindowEx runs find no object yet and go to DefWindowProc, so
  // WindowProc is first reached once m_hWnd is set.
  SetWindowLongPtr(m_hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));

  const unsigned long xid = win::GetNativeWindowId(m_hWnd);
  const Handle(Aspect_DisplayConnection)& display = viewer->Driver()->GetDisplayConnection();
  if (xid == 0 || display.IsNull()) {
    Destroy();
    return false;
  }
  try {
    m_view = viewer->CreateView();
    m_native = new Xw_Window(display, static_cast<Aspect_Drawable>(xid));
    m_view->SetWindow(m_native);
    // A window that is not shown yet is mapped by its widget when it is
    // shown; mapping it here would put it on the screen while hidden.
    if (!m_native->IsMapped() && IsWindowVisible(m_hWnd)) m_native->Map();
    m_view->MustBeResized();
  } catch (const Standard_Failure&) {
    Destroy();
    return false;
  }
  return true;
}

void OcctViewWindow::Destroy() {
  // The overlay goes first, while its context and view still exist; the view goes before the
  // window it draws into.
  if (!m_overlay.IsNull()) ViewOverlay::Detach(m_overlayContext, m_overlay);
  m_overlay.Nullify();
  m_overlayContext.Nullify();
  if (!m_view.IsNull()) m_view->Remove();
  m_view.Nullify();
  m_native.Nullify();
  if (m_hWnd) {
    HWND h = m_hWnd;
    // Cleared before DestroyWindow, so that messages sent during destruction no longer reach the
    // virtual WindowProc. IsWindow covers a window already destroyed with its parent.
    m_hWnd = nullptr;
    if (IsWindow(h)) {
      SetWindowLongPtr(h, GWLP_USERDATA, 0);
      DestroyWindow(h);
    }
  }
}

void OcctViewWindow::SetOverlay(const Handle(AIS_InteractiveContext) & context, OverlayCallback callback) {
  if (m_view.IsNull() || context.IsNull()) return;
  if (!m_overlay.IsNull() && context == m_overlayContext) {
    m_overlay->SetCallback(std::move(callback));
    return;
  }
  if (!m_overlay.IsNull()) ViewOverlay::Detach(m_overlayContext, m_overlay);
  m_overlayContext = context;
  m_overlay = ViewOverlay::Attach(context, m_view, std::move(callback));
}

void OcctViewWindow::RestoreOverlay() {
  if (!m_overlay.IsNull() && !m_overlayContext->IsDisplayed(m_overlay)) ViewOverlay::Show(m_overlayContext, m_overlay);
}

void OcctViewWindow::Redraw() {
  if (m_view.IsNull()) return;
  RestoreOverlay();
  m_view->Redraw();
}

bool OcctViewWindow::RenderToImage(Image_PixMap& image) {
  if (m_view.IsNull()) return false;
  RestoreOverlay();
  int width = 0, height = 0;
  m_native->Size(width, height);
  if (width <= 0 || height <= 0) return false;
  image.SetTopDown(false);
  if (!image.InitZero(Image_Format_BGR, width, height)) return false;
  return m_view->ToPixMap(image, width, height);
}

LRESULT OcctViewWindow::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_PAINT: {
      // BeginPaint and EndPaint mark the window as painted; without them WM_PAINT would keep
      // coming. The drawing itself is left to OpenGL.
      PAINTSTRUCT ps;
      BeginPaint(m_hWnd, &ps);
      EndPaint(m_hWnd, &ps);
      Redraw();
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;
    case WM_SIZE: {
      const int width = LOWORD(lParam), height = HIWORD(lParam);
      // Widths and heights of 0 or 1, as for a collapsed window, are not passed to the view.
      if (!m_view.IsNull() && width > 1 && height > 1) m_view->MustBeResized();
      return 0;
    }
    default:
      return DefWindowProc(m_hWnd, msg, wParam, lParam);
  }
}

LRESULT OcctViewWindow::StaticProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<OcctViewWindow*>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
  if (self && self->m_hWnd == hwnd) return self->WindowProc(msg, wParam, lParam);
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace qm
