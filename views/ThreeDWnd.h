#pragma once
// C3DWnd: a self-contained 3-D window with its own graphic device, viewer,
// interactive context and view, so that a pane shows any set of shapes
// without touching the model's display. The owner fills it (DisplayShape,
// SetShapeTransparency, FitAll, RemoveAll); the window offers rotation,
// panning, dynamic and wheel zoom, optional hover names, and a logo in the
// bottom-left corner while it displays nothing.
//
// A window whose graphic device cannot be made is unusable: it paints its
// background plainly and every operation on it does nothing.
#include <AIS_InteractiveContext.hxx>
#include <AIS_Shape.hxx>
#include <Graphic3d_GraphicDriver.hxx>
#include <TopoDS_Shape.hxx>

#include <functional>
#include <map>
#include <string>

#include "platform/Color.h"
#include "platform/win/WinApi.h"
#include "views/OcctViewWindow.h"
#include "views/ToolTip2.h"

class C3DWnd : public qm::OcctViewWindow {
 public:
  using DeviceMaker = std::function<Handle(Graphic3d_GraphicDriver)()>;
  static constexpr double kWheelFactor = 1.2;
  static constexpr int kLogoSize = 128;

  C3DWnd() = default;
  ~C3DWnd() override;

  // Creates the window at `rect` of the parent with its own device, viewer,
  // context and view. When the device cannot be made the message box
  // "Fatal Error During Graphic Initialisation" is shown and the window is
  // made unusable (plain); false then. False without a window when even
  // that cannot be made.
  bool Create(HWND parent, const RECT& rect);
  void Destroy();
  bool IsUsable() const { return !m_context.IsNull(); }
  HWND GetSafeHwnd() const { return m_plain ? m_plain : OcctViewWindow::GetSafeHwnd(); }

  // Shows the shape in the colour (RGB bytes) and material (0 to 20; others
  // keep the default material); a shape already displayed (same underlying
  // shape and location) is displayed again and the view fitted. With
  // `eraseFirst` every object is erased and every hover name forgotten
  // first. A non-empty name is recorded for the object (a recorded name
  // stays).
  void DisplayShape(COLORREF color, const TopoDS_Shape& shape, int material, bool eraseFirst, const std::string& name);
  void SetShapeTransparency(const TopoDS_Shape& shape, bool on);
  void FitAll();
  // Removes every object and forgets every hover name.
  void RemoveAll();

  void SetShowHoverNames(bool on) { m_showHoverNames = on; }
  bool GetShowHoverNames() const { return m_showHoverNames; }
  const Handle(AIS_InteractiveContext) & Context() const { return m_context; }
  const CToolTip2& HoverTip() const { return m_tip; }
  size_t HoverNameCount() const { return m_names.size(); }
  int GetNavigationMode() const { return m_navMode; }
  // Which graphic device new windows make (tests stand in for a failure).
  static void SetDeviceMaker(DeviceMaker maker);

 protected:
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
  void ShowHoverName(int x, int y);

 private:
  Handle(AIS_Shape) FindDisplayed(const TopoDS_Shape& shape) const;
  void DrawLogo(const qm::OverlayPass& pass);
  static LRESULT PlainProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

  CToolTip2 m_tip;
  POINT m_anchor{0, 0};
  POINT m_previous{600, 600};
  Handle(V3d_Viewer) m_viewer;
  Handle(AIS_InteractiveContext) m_context;
  Handle(Graphic3d_GraphicDriver) m_device;
  int m_navMode = 0;
  bool m_showHoverNames = false;
  std::map<AIS_Shape*, std::pair<Handle(AIS_Shape), std::string>> m_names;
  HWND m_plain = nullptr;  // the window of an unusable 3-D window
};

// The preview pane of the main frame and the 3-D view of the teaching page:
// 3-D windows that the main frame tells apart by their class.
class CAssemblyPreview : public C3DWnd {};
class CTeachOpenglView : public C3DWnd {};
