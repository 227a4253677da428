#pragma once
// Frame windows and views. A frame routes commands to its active view
// first, then to its own map, then to the application object. A view paints
// through OnDraw; the view with the id AFX_IDW_PANE_FIRST fills its frame's
// client area. Frames and views are made with new: they delete themselves
// when their window is gone.
#include <string>

#include "platform/ui/Wnd.h"

constexpr UINT AFX_IDW_PANE_FIRST = 0xE900;

class CView;

// A window class of the framework with these properties; the name is made
// from them, so the same properties give the same class.
const char* AfxRegisterWndClass(UINT classStyle, HCURSOR cursor = nullptr, HBRUSH background = nullptr,
                                HICON icon = nullptr);

class CFrameWnd : public CWnd {
  DECLARE_DYNCREATE(CFrameWnd)
  static const CRect rectDefault;  // the layer's default place and size

  BOOL Create(const char* className, const char* windowName, DWORD style = WS_OVERLAPPEDWINDOW,
              const RECT& rect = rectDefault, CWnd* parent = nullptr, DWORD exStyle = 0);
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  BOOL OnCmdMsg(UINT id, int code) override;

  CView* GetActiveView() const { return activeView_; }
  void SetActiveView(CView* view) { activeView_ = view; }
  // Places the pane view over the whole client area.
  virtual void RecalcLayout();

 protected:
  void OnSize(UINT type, int cx, int cy);
  void PostNcDestroy() override;
  DECLARE_MESSAGE_MAP()

 private:
  friend class CView;
  CView* activeView_ = nullptr;
};

class CView : public CWnd {
  DECLARE_DYNAMIC(CView)
  virtual void OnDraw(HDC dc) = 0;
  virtual void OnInitialUpdate() {}
  // The nearest frame among the view's parents.
  CFrameWnd* GetParentFrame() const;
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;

 protected:
  void OnPaint();
  int OnMouseActivate(CWnd* topParent, UINT hitTest, UINT message);
  void OnDestroy();
  void PostNcDestroy() override { delete this; }
  DECLARE_MESSAGE_MAP()
};
