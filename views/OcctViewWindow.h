#pragma once
// The base of the 3-D windows: a native child window (a real X11 window)
// that shows an Open CASCADE view of a given viewer. The view is attached
// with Xw_Window on the window's X11 id, follows the window's size and is
// redrawn on WM_PAINT. Subclasses handle the other messages in
// WindowProc and call the base for what they leave.
#include "platform/win/WinApi.h"
#include "views/ViewOverlay.h"

#include <AIS_InteractiveContext.hxx>
#include <Image_PixMap.hxx>
#include <V3d_View.hxx>
#include <V3d_Viewer.hxx>
#include <Xw_Window.hxx>

namespace qm {

class OcctViewWindow {
 public:
  OcctViewWindow() = default;
  virtual ~OcctViewWindow();
  OcctViewWindow(const OcctViewWindow&) = delete;
  OcctViewWindow& operator=(const OcctViewWindow&) = delete;

  // Creates the visible child window at `rect` of the parent's client
  // area, then the view on the viewer, attached to the window. False, with
  // nothing left behind, when the window or the view cannot be made.
  bool Create(HWND parent, const RECT& rect, const Handle(V3d_Viewer) & viewer, int id = 0);
  // Removes the view and destroys the window.
  void Destroy();

  HWND GetSafeHwnd() const { return m_hWnd; }
  const Handle(V3d_View) & View() const { return m_view; }
  const Handle(Xw_Window) & NativeWindow() const { return m_native; }

  // Draws an overlay into this view after each redraw (ViewOverlay); the
  // context must be the one of the view's viewer. A second call replaces
  // the callback. The overlay outlives the context's RemoveAll: every
  // redraw of the window displays it again when the context has lost it.
  void SetOverlay(const Handle(AIS_InteractiveContext) & context, OverlayCallback callback);

  // Redraws the view with its overlay (as WM_PAINT does); use it rather
  // than View()->Redraw() after the context's objects were replaced.
  void Redraw();

  // The view drawn into a picture of the window's size (BGR, 3 bytes a
  // pixel), overlay included; false when there is no view.
  bool RenderToImage(Image_PixMap& image);

 protected:
  // Messages of the window. The base handles WM_PAINT (redraw), WM_SIZE
  // (the view follows) and WM_ERASEBKGND (nothing to erase: OpenGL paints
  // all); everything else goes to DefWindowProc.
  virtual LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam);

  HWND m_hWnd = nullptr;
  Handle(V3d_View) m_view;
  Handle(Xw_Window) m_native;
  Handle(AIS_InteractiveContext) m_overlayContext;
  Handle(ViewOverlay) m_overlay;

 private:
  // Displays the overlay again when its context no longer shows it.
  void RestoreOverlay();
  static LRESULT StaticProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
};

}  // namespace qm
