/*
 * Builds a private Open CASCADE chain of device, viewer, context and view, shows shapes in it and
 * turns mouse messages into camera moves. Create either completes the chain or clears it and puts
 * a plain child window in its place; the context handle then tells the other methods whether they
 * may work. DisplayShape fills the context and the table of hover names, which ShowHoverName
 * searches for the object under the mouse. Display changes are mostly made without an update, so
 * the owner ends a series of them with FitAll.
 */
#include "views/ThreeDWnd.h"

#include <AIS_ListOfInteractive.hxx>
#include <Aspect_DisplayConnection.hxx>
#include <OpenGl_GraphicDriver.hxx>
#include <Standard_Failure.hxx>

#include "core/OcctTables.h"
#include "platform/win/Gdi.h"
#include "views/ViewZoom.h"

namespace {

// The function-local static is built on first use, so a maker can be set before any window exists.
// It is shared by all windows, and a replacement affects only later calls of Create.
C3DWnd::DeviceMaker& Maker() {
  static C3DWnd::DeviceMaker maker = []() -> Handle(Graphic3d_GraphicDriver) {
    return new OpenGl_GraphicDriver(new Aspect_DisplayConnection(), false);
  };
  return maker;
}

constexpr char kPlainClass[] = "Qm3DWndPlain";

}  // namespace

void C3DWnd::SetDeviceMaker(DeviceMaker maker) { Maker() = std::move(maker); }

C3DWnd::~C3DWnd() { Destroy(); }

bool C3DWnd::Create(HWND parent, const RECT& rect) {
  // A window that exists already, plain or usable, is left alone.
  if (GetSafeHwnd()) return false;
  try {
    m_device = Maker()();
  } catch (const Standard_Failure&) {
    m_device.Nullify();
  }
  if (!m_device.IsNull()) {
    try {
      m_viewer = new V3d_Viewer(m_device);
      m_viewer->SetDefaultViewSize(1000.0);
      m_viewer->SetDefaultViewProj(V3d_XposYnegZpos);
      m_viewer->SetDefaultBackgroundColor(Quantity_Color(Quantity_NOC_GRAY30));
      m_viewer->SetDefaultLights();
      m_viewer->SetLightOn();
      m_viewer->SetDefaultTypeOfView(V3d_PERSPECTIVE);
      m_context = new AIS_InteractiveContext(m_viewer);
      m_context->SetDeviationCoefficient(0.1);
    } catch (const Standard_Failure&) {
      m_context.Nullify();
      m_viewer.Nullify();
    }
  }
  if (m_context.IsNull() || !OcctViewWindow::Create(parent, rect, m_viewer)) {
    // An empty context is what marks the window unusable, so the chain is cleared even if only the
    // last step, the view window, failed.
    m_context.Nullify();
    m_viewer.Nullify();
    m_device.Nullify();
    MessageBox(parent, "Fatal Error During Graphic Initialisation", "", MB_OK);
    WNDCLASSEX wc;
    wc.lpfnWndProc = &C3DWnd::PlainProc;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = kPlainClass;
    // The result is not needed: for a second plain window the call fails because the class exists,
    // and the window is created from that class.
    RegisterClassEx(&wc);
    m_plain = CreateWindowEx(0, kPlainClass, "", WS_CHILD | WS_VISIBLE, rect.left, rect.top, rect.right - rect.left,
                             rect.bottom - rect.top, parent, nullptr, nullptr, nullptr);
    return false;
  }
  m_tip.CreateTip(m_hWnd);
  m_view->SetBackgroundColor(Quantity_Color(1, 1, 1, Quantity_TOC_RGB));
  SetOverlay(m_context, [this](const qm::OverlayPass& pass) { DrawLogo(pass); });
  return true;
}

LRESULT C3DWnd::PlainProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

// Works for both kinds of window and may be called again, as the destructor does. The handles are
// released from the dependent objects down to the device they rest on.
void C3DWnd::Destroy() {
  if (m_plain) {
    DestroyWindow(m_plain);
    m_plain = nullptr;
  }
  if (!m_hWnd) return;
  m_names.clear();
  if (!m_view.IsNull()) Redraw();
  OcctViewWindow::Destroy();
  m_context.Nullify();
  m_viewer.Nullify();
  m_device.Nullify();
}

// Callers check IsUsable first, since the context is used without a test. IsSame ignores
// orientation, so a reversed shape matches; the same part at another location does not.
Handle(AIS_Shape) C3DWnd::FindDisplayed(const TopoDS_Shape& shape) const {
  AIS_ListOfInteractive shown;
  m_context->DisplayedObjects(shown);
  for (const Handle(AIS_InteractiveObject) & object : shown) {
    Handle(AIS_Shape) s = Handle(AIS_Shape)::DownCast(object);
    if (!s.IsNull() && s->Shape().IsSame(shape) && s->Shape().Location().IsEqual(shape.Location())) return s;
  }
  return Handle(AIS_Shape)();
}

void C3DWnd::DisplayShape(COLORREF color, const TopoDS_Shape& shape, int material, bool eraseFirst,
                          const std::string& name) {
  if (!IsUsable() || shape.IsNull()) return;
  try {
    // The search has to precede the erasing below, because only displayed objects are listed and
    // an erased one would be created a second time.
    Handle(AIS_Shape) found = FindDisplayed(shape);
    if (eraseFirst) {
      m_names.clear();
      m_context->EraseAll(false);
    }
    if (!found.IsNull()) {
      if (!name.empty()) m_names.try_emplace(found.get(), found, name);
      m_context->Display(found, false);
      FitAll();
      return;
    }
    Handle(AIS_Shape) object = new AIS_Shape(shape);
    m_context->SetDisplayMode(object, AIS_Shaded, false);
    // The mask drops the top byte of the COLORREF, leaving the three colour bytes.
    m_context->SetColor(object, ColorFromRef(color & 0xFFFFFF), false);
    Graphic3d_NameOfMaterial named;
    if (MaterialFromIndex(material, named)) m_context->SetMaterial(object, Graphic3d_MaterialAspect(named), false);
    // A new shape is neither fitted nor redrawn here, unlike a repeated one, so many can be added
    // before a single FitAll.
    m_context->Display(object, false);
    if (!name.empty()) m_names.try_emplace(object.get(), object, name);
  } catch (const Standard_Failure&) {
    // A shape that cannot be shown leaves the window as it was.
  }
}

void C3DWnd::SetShapeTransparency(const TopoDS_Shape& shape, bool on) {
  if (!IsUsable()) return;
  Handle(AIS_Shape) found = FindDisplayed(shape);
  // No redraw follows; the change appears with the next one.
  if (!found.IsNull()) m_context->SetTransparency(found, on ? 0.5 : 0.0, false);
}

void C3DWnd::FitAll() {
  if (!IsUsable()) return;
  try {
    // Leaves a margin of one percent and postpones the update, so that the depth range is fitted
    // as well before the one redraw.
    m_view->FitAll(0.01, false);
    m_view->ZFitAll(1.0);
    Redraw();
  } catch (const Standard_Failure&) {
  }
}

void C3DWnd::RemoveAll() {
  m_names.clear();
  if (!IsUsable()) return;
  m_tip.HideTip();
  m_context->RemoveAll(true);
}

void C3DWnd::ShowHoverName(int x, int y) {
  try {
    m_context->MoveTo(x, y, m_view, true);
  } catch (const Standard_Failure&) {
    return;
  }
  Handle(AIS_Shape) shape;
  if (m_context->HasDetected()) shape = Handle(AIS_Shape)::DownCast(m_context->DetectedInteractive());
  // The table is keyed by address. Each entry also holds a handle, which keeps the object alive,
  // so its address cannot pass to another shape while the name is recorded.
  auto it = shape.IsNull() ? m_names.end() : m_names.find(shape.get());
  if (it == m_names.end()) {
    m_tip.HideTip();
    return;
  }
  // ShowAt does nothing at an unchanged point. Hiding first resets that point, so a new name
  // appears even if the mouse has not moved.
  if (it->second.second != m_tip.GetText()) m_tip.HideTip();
  m_tip.SetText(it->second.second);
  m_tip.ShowAt(POINT{x, y - 10});
}

LRESULT C3DWnd::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!IsUsable()) return OcctViewWindow::WindowProc(msg, wParam, lParam);
  const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
  const bool ctrl = (wParam & MK_CONTROL) != 0;
  const bool left = (wParam & MK_LBUTTON) != 0, right = (wParam & MK_RBUTTON) != 0;
  const bool middle = (wParam & MK_MBUTTON) != 0;
  try {
    switch (msg) {
      case WM_LBUTTONDOWN:
        SetFocus(m_hWnd);
        m_anchor = m_previous = POINT{x, y};
        // Dynamic zoom starts only with Ctrl held at the press and lasts until the left button is
        // released, even if Ctrl is let go earlier.
        if (ctrl) m_navMode = 1;
        break;
      case WM_LBUTTONUP:
        m_navMode = 0;
        break;
      case WM_MOUSEMOVE:
        if (left && !right) {
          if (m_navMode == 1) {
            qm::Zoom2(m_view, y, m_previous.y);
            m_previous = POINT{x, y};
          }
        } else if (middle || (left && right)) {
          if (ctrl) {
            // Window y grows downwards and Pan counts upwards, hence the swapped difference.
            // Moving from y = 100 to 90 pans by +10.
            m_view->Pan(x - m_previous.x, m_previous.y - y, 1.0);
            m_previous = POINT{x, y};
          } else {
            m_view->Rotation(x, y);
            Redraw();
          }
        } else if (right) {
          if (ctrl) m_view->Rotation(x, y);
        } else {
          // Followed while no button is down, so a pan with the middle button starts from the
          // latest position; its press does not set the point.
          m_previous = POINT{x, y};
          if (m_showHoverNames) ShowHoverName(x, y);
        }
        break;
      case WM_MBUTTONDOWN:
        if ((middle || (left && right)) && !ctrl) m_view->StartRotation(x, y, 0);
        break;
      case WM_RBUTTONDOWN:
        if (ctrl) m_view->StartRotation(x, y, 0);
        break;
      case WM_MOUSEWHEEL: {
        // Wheel messages carry screen coordinates, unlike the other mouse messages, so the centre
        // is taken from the window's screen rectangle. With edges at 100 and 500, cx is 300 and a
        // pointer at 400 gives -100.
        RECT r;
        GetWindowRect(m_hWnd, &r);
        const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
        qm::SetZoom(m_view, cx - x, y - cy, GET_WHEEL_DELTA_WPARAM(wParam) > 0 ? kWheelFactor : 1.0 / kWheelFactor);
        return 0;
      }
      default:
        break;
    }
  } catch (const Standard_Failure&) {
    // A navigation step Open CASCADE refuses changes nothing.
  }
  // Handled mouse messages go on to the base class too; only the wheel ends above.
  return OcctViewWindow::WindowProc(msg, wParam, lParam);
}
