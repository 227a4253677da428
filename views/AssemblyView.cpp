/*
 * Turns the mouse, wheel and key messages of the 3-D window into camera moves, highlighting,
 * selection, and the placing and taking off of parts in the document's model. WindowProc hands
 * each message to its handler; a press fixes the mode and the start point, moves work from the
 * last point, and the release tells a drag from a click. Open CASCADE exceptions from camera
 * changes and picks become warnings in the frame instead of leaving the handlers. Create must come
 * first, since without a view the guarded operations do nothing, and the mouse handlers ignore
 * input while a camera flight runs.
 */
#include "views/AssemblyView.h"

#include <AIS_Shape.hxx>
#include <Aspect_GradientFillMethod.hxx>
#include <Standard_Failure.hxx>

#include <cmath>

#include "core/AssemblyDoc.h"
#include "core/AssemblyFrame.h"
#include "core/GlobalInfor.h"
#include "core/LanguageTexts.h"
#include "core/Publishing.h"
#include "platform/SharedIds.h"
#include "platform/ui/Menu.h"
#include "views/ViewZoom.h"

bool g_mouseInMainView = false;
// Starts as true, so OnMouseWheel ignores the wheel until this is cleared.
bool g_startWindowOpen = true;

namespace {

// Without the global settings both helpers answer false, which means manual mode and no tips.
bool AutoMode() { return g_pGlobalInfor && g_pGlobalInfor->m_autoMode; }
bool ShowTips() { return g_pGlobalInfor && g_pGlobalInfor->m_showTip; }

// Scales the 8-bit channels to 0..1, so 128 becomes about 0.502. The sRGB tag matters: read as
// linear values, the colours would come out too light.
Quantity_Color ColorOf(COLORREF c) {
  return Quantity_Color(GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0, Quantity_TOC_sRGB);
}

}  // namespace

CAssemblyView::CAssemblyView() = default;

CAssemblyView::~CAssemblyView() {
  Destroy();
  // Freed here and not in Destroy(), which returns early when there is no window.
  if (m_viewMenu) DestroyMenu(m_viewMenu);
}

bool CAssemblyView::Create(HWND parent, const RECT& rect, CAssemblyDoc* doc) {
  if (!doc || doc->GetViewer().IsNull()) return false;
  m_doc = doc;
  if (!OcctViewWindow::Create(parent, rect, doc->GetViewer())) return false;
  // The camera helper, the tip and the overlay need the view or window that the base class has
  // just made, so they cannot be set up earlier.
  m_camera = qm::ViewCamera(m_view);
  m_tip.CreateTip(m_hWnd);
  Guarded("view", [&] {
    const Handle(Graphic3d_Camera)& camera = m_view->Camera();
    camera->SetProjectionType(Graphic3d_Camera::Projection_Perspective);
    camera->SetFOVy(45.0);  // pi / 4
  });
  SetOverlay(doc->GetContext(), [this](const qm::OverlayPass& pass) { DrawOverlay(pass); });
  ApplyBackgroundGradient(false);
  GetClientRect(m_hWnd, &m_client);
  g_pMainView = this;
  g_pLibraryView = this;
  return true;
}

void CAssemblyView::Destroy() {
  if (!m_hWnd) return;
  // Timers and flight stop first so that they cannot act on a model being cleared. The model is
  // cleared while the view still exists, and the global pointers are reset only if they still name
  // this view, not a later one.
  KillAnimationTimers();
  CancelFlight();
  if (m_doc) m_doc->ClearAssemblyModel();
  if (g_pMainView == this) g_pMainView = nullptr;
  if (g_pLibraryView == this) g_pLibraryView = nullptr;
  m_camera = qm::ViewCamera(Handle(V3d_View)());
  OcctViewWindow::Destroy();
}

bool CAssemblyView::SetNavigationMode(int mode) {
  if (mode < 0 || mode > 5) return false;
  // Takes effect at the next left press, because a running drag keeps the mode it began with. A
  // mode outside 0 to 5 leaves the old one in place.
  m_navMode = mode;
  return true;
}

// Runs a change of the view and returns false if there is no view or Open CASCADE throws; other
// exceptions pass through. Steps done before the throw are not undone.
bool CAssemblyView::Guarded(const char* what, const std::function<void()>& change) {
  if (m_view.IsNull()) return false;
  try {
    change();
    return true;
  } catch (const Standard_Failure& e) {
    if (g_pAssemblyFrame) g_pAssemblyFrame->Warning("Open CASCADE failure in %s: %s", what, e.GetMessageString());
    return false;
  }
}

// ------------------------------------------------------------ camera operations

void CAssemblyView::CameraZoom2(int y, int previousY) {
  Guarded("zoom", [&] { qm::Zoom2(m_view, y, previousY); });
}

void CAssemblyView::CameraPan(int dx, int dy) {
  Guarded("pan", [&] { m_view->Pan(dx, dy, 1.0); });
}

void CAssemblyView::CameraStartRotation(int x, int y) {
  // Rotation() measures from this point, so a press must call this before any move calls
  // CameraRotation.
  Guarded("rotation", [&] { m_view->StartRotation(x, y, 0); });
}

void CAssemblyView::CameraRotation(int x, int y, bool redraw) {
  if (Guarded("rotation", [&] { m_view->Rotation(x, y); }) && redraw) Redraw();
}

void CAssemblyView::CameraSetZoom(int dx, int dy, double factor) {
  Guarded("zoom", [&] { qm::SetZoom(m_view, dx, dy, factor); });
}

void CAssemblyView::BandBegin(int x, int y) {
  if (m_doc) Guarded("window zoom", [&] { m_band.Begin(m_doc->GetContext(), m_view, x, y); });
}

void CAssemblyView::BandUpdate(int x, int y) {
  // A band that never began is skipped, so moves and releases may call these methods freely.
  if (m_band.IsActive()) Guarded("window zoom", [&] { m_band.Update(x, y); });
}

void CAssemblyView::BandEnd(int x, int y, bool zoom) {
  if (m_band.IsActive()) Guarded("window zoom", [&] { m_band.End(x, y, zoom); });
}

void CAssemblyView::FitAll() {
  Guarded("fit", [&] {
    // The margin is 1 percent, and false holds back drawing until the depth range is fitted too.
    m_view->FitAll(0.01, false);
    m_view->ZFitAll(1.0);
  });
  Redraw();
}

void CAssemblyView::ZFitAll() {
  Guarded("fit", [&] { m_view->ZFitAll(1.0); });
}

void CAssemblyView::Redraw() {
  if (m_view.IsNull()) return;
  try {
    // The qualified name reaches the base method; a plain Redraw() would call itself without end.
    OcctViewWindow::Redraw();
  } catch (const Standard_Failure& e) {
    if (g_pAssemblyFrame) g_pAssemblyFrame->Warning("Open CASCADE failure in redraw: %s", e.GetMessageString());
  }
}

void CAssemblyView::ApplyPreset(V3d_TypeOfOrientation direction) {
  Guarded("view", [&] {
    // Keeps the steps in between off the screen. The fit is repeated after SetProj because the
    // extent of the model on screen depends on the direction.
    m_view->SetImmediateUpdate(false);
    m_view->FitAll(0.01, false);
    m_view->ZFitAll(1.0);
    m_view->SetProj(direction);
    m_view->FitAll(0.01, false);
    m_view->ZFitAll(1.0);
    m_view->SetImmediateUpdate(true);
  });
  m_camera.ResetReference();
  Redraw();
}

// The constants name the side the eye stands on: V3d_Yneg looks from negative Y towards positive
// Y.
void CAssemblyView::ViewTop() { ApplyPreset(V3d_Zpos); }
void CAssemblyView::ViewFront() { ApplyPreset(V3d_Yneg); }
void CAssemblyView::ViewLeft() { ApplyPreset(V3d_Xneg); }
void CAssemblyView::ViewBottom() { ApplyPreset(V3d_Zneg); }
void CAssemblyView::ViewAxonometric() { ApplyPreset(V3d_XposYnegZpos); }

void CAssemblyView::ApplyBackgroundGradient(bool update) {
  if (!g_pGlobalInfor) return;
  const Quantity_Color up = ColorOf(g_pGlobalInfor->m_bgColorUp);
  const Quantity_Color down = ColorOf(g_pGlobalInfor->m_bgColorDown);
  Guarded("background", [&] { m_view->SetBgGradientColors(up, down, Aspect_GradientFillMethod_Vertical, update); });
}

std::string CAssemblyView::CameraText() const {
  if (m_view.IsNull()) return std::string();
  return qm::FormatStoredCamera(m_camera.Read());
}

void CAssemblyView::CopyCameraToClipboard() {
  const std::string text = CameraText();
  // Without camera text the clipboard keeps its old contents.
  if (text.empty() || !OpenClipboard(m_hWnd)) return;
  EmptyClipboard();
  SetClipboardText(text.c_str());
  CloseClipboard();
}

void CAssemblyView::SetWaitCursor(bool wait) { SetCursor(LoadCursor(nullptr, wait ? IDC_WAIT : IDC_ARROW)); }

void CAssemblyView::UseDragCursor(bool drag) {
  SetCursor(drag && m_dragCursor ? m_dragCursor : LoadCursor(nullptr, IDC_ARROW));
}

// ------------------------------------------------------------ pointer input

void CAssemblyView::OnLButtonDown(WPARAM flags, int x, int y) {
  if (IsFlying()) return;
  SetFocus(m_hWnd);
  // With the capture, moves and the release arrive even when the pointer leaves the window;
  // OnLButtonUp gives it back.
  SetCapture(m_hWnd);
  m_modeAtPress = m_navMode;
  m_anchor = m_last = POINT{x, y};
  if (flags & MK_CONTROL) {
    // Control turns any left drag into a zoom without changing the chosen navigation mode.
    m_modeAtPress = kNavZoom;
    return;
  }
  switch (m_modeAtPress) {
    case kNavWindowZoom:
      SetCursor(LoadCursor(nullptr, IDC_CROSS));
      BandBegin(x, y);
      break;
    case kNavRotate:
      CameraStartRotation(x, y);
      break;
    default:
      break;
  }
}

void CAssemblyView::OnMButtonDown(WPARAM flags, int x, int y) {
  if (IsFlying()) return;
  const bool rotate = (flags & MK_MBUTTON) || ((flags & MK_LBUTTON) && (flags & MK_RBUTTON));
  // With Control held the drag pans instead, starting from the point stored below.
  if (rotate && !(flags & MK_CONTROL)) CameraStartRotation(x, y);
  m_last = POINT{x, y};
}

void CAssemblyView::OnRButtonDown(WPARAM flags, int x, int y) {
  if (IsFlying()) return;
  if (flags & MK_CONTROL) CameraStartRotation(x, y);
  m_anchor = m_last = m_rightPress = POINT{x, y};
}

void CAssemblyView::OnMouseMove(WPARAM flags, int x, int y) {
  if (IsFlying()) return;
  const bool left = flags & MK_LBUTTON, right = flags & MK_RBUTTON, middle = flags & MK_MBUTTON;
  if (middle || (left && right)) {
    if (flags & MK_CONTROL) {
      // Window y grows downwards but Pan counts upwards, hence the reversed difference: from y 100
      // to 90 gives +10.
      CameraPan(x - m_last.x, m_last.y - y);
      m_last = POINT{x, y};
    } else {
      CameraRotation(x, y, true);
    }
  } else if (!left && !right) {
    m_last = POINT{x, y};
    if (!ShowTips()) {
      if (m_doc) m_doc->m_model.ClearHighlight();
    } else if (flags & MK_SHIFT) {
      MultiMoveEvent(x, y);
    } else {
      MoveEvent(x, y);
    }
  } else if (right) {
    if (flags & MK_CONTROL) CameraRotation(x, y, false);
  } else {
    switch (m_modeAtPress) {
      case kNavZoom:
        CameraZoom2(y, m_last.y);
        break;
      case kNavWindowZoom:
        BandUpdate(x, y);
        break;
      case kNavPan:
        CameraPan(x - m_last.x, m_last.y - y);
        break;
      case kNavRotate:
        CameraRotation(x, y, true);
        break;
      default:
        break;
    }
    m_last = POINT{x, y};
  }
  // Shows the drag cursor again after each move while a part waits to be placed in manual mode.
  if (!AutoMode() && m_dragCursor && !m_pending.empty()) SetCursor(m_dragCursor);
}

void CAssemblyView::EndGesture(int x, int y) {
  if (m_modeAtPress == kNavWindowZoom) BandEnd(x, y, true);
  m_modeAtPress = kNavNone;
}

void CAssemblyView::OnLButtonUp(WPARAM flags, int x, int y) {
  if (IsFlying()) return;
  ReleaseCapture();
  const bool moved = x != m_anchor.x || y != m_anchor.y;
  // One pixel of movement makes a drag if a mode was active: a press at (200,150) and release at
  // (201,150) selects nothing. Without a mode, movement is ignored and the release still counts as
  // a click.
  if (AutoMode() || AnimationRunning() || (m_modeAtPress != kNavNone && moved)) {
    EndGesture(x, y);
    return;
  }
  // A click without movement closes the band without zooming, then goes on as a normal click.
  if (m_modeAtPress == kNavWindowZoom) BandEnd(x, y, false);
  m_modeAtPress = kNavNone;
  if (!m_pending.empty()) {
    ClickPlace(x, y);
  } else if (flags & MK_SHIFT) {
    MultiInputEvent(x, y);
  } else {
    InputEvent(x, y);
  }
}

void CAssemblyView::OnRButtonUp(WPARAM flags, int x, int y) {
  if (IsFlying() || (flags & MK_CONTROL)) return;
  POINT screen{x, y};
  if (AutoMode()) {
    HMENU bar = LoadMenu(nullptr, static_cast<int>(qm::kMenuMain));
    HMENU speed = bar ? GetSubMenu(bar, 1) : nullptr;
    if (speed) {
      LocalizeSpeedMenu(speed);
      ShowViewMenu(screen, speed);
    }
    // The submenu belongs to the bar and goes with it, so the bar must outlive ShowViewMenu.
    if (bar) DestroyMenu(bar);
    return;
  }
  const bool atPress = x == m_rightPress.x && y == m_rightPress.y;
  if (!AnimationRunning() && (m_modeAtPress == kNavNone || atPress) && m_pending.empty()) ClickTakeOff(x, y);
}

void CAssemblyView::OnMouseWheel(int delta, POINT screen) {
  if (IsFlying() || !g_mouseInMainView || g_startWindowOpen) return;
  POINT p = screen;
  ScreenToClient(m_hWnd, &p);
  RECT r;
  GetClientRect(m_hWnd, &r);
  const int cx = r.right / 2, cy = r.bottom / 2;
  // Offsets are taken from the middle of the client area: in 800 by 600, a pointer at (500,200)
  // gives (-100,-100). The reciprocal lets a step back undo a step forward; the size of delta is
  // not used.
  CameraSetZoom(cx - p.x, p.y - cy, delta > 0 ? kWheelFactor : 1.0 / kWheelFactor);
}

void CAssemblyView::MoveEvent(int x, int y) {
  if (AnimationRunning() || !m_doc) return;
  const Handle(AIS_InteractiveContext)& context = m_doc->GetContext();
  Guarded("detection", [&] { context->MoveTo(x, y, m_view, true); });
  if (!ShowTips()) return;
  Handle(AIS_Shape) shape;
  // The detection above has to run first. A detected object that is not an AIS_Shape gives a null
  // handle, and so hides the tip.
  if (context->HasDetected()) shape = Handle(AIS_Shape)::DownCast(context->DetectedInteractive());
  const std::string text = shape.IsNull() ? std::string() : m_doc->m_model.GetObjectTip(shape);
  if (text.empty()) {
    m_tip.HideTip();
    return;
  }
  if (text != m_tip.GetText()) m_tip.HideTip();
  m_tip.SetText(text);
  m_tip.ShowAt(POINT{x, y - 10});
}

void CAssemblyView::MultiMoveEvent(int x, int y) {
  if (m_doc) Guarded("detection", [&] { m_doc->GetContext()->MoveTo(x, y, m_view, true); });
}

void CAssemblyView::InputEvent(int, int) {
  // Selects what the last MoveTo detected, which is why the coordinates are unused. Replace drops
  // the earlier selection, while XOR in MultiInputEvent toggles one object.
  if (m_doc) Guarded("selection", [&] { m_doc->GetContext()->SelectDetected(AIS_SelectionScheme_Replace); });
  Redraw();
}

void CAssemblyView::MultiInputEvent(int, int) {
  if (m_doc) Guarded("selection", [&] { m_doc->GetContext()->SelectDetected(AIS_SelectionScheme_XOR); });
  Redraw();
}

void CAssemblyView::ClickPlace(int x, int y) {
  if (!m_doc) return;
  AssemblyModel& model = m_doc->m_model;
  // A copy, so the name stays the same even if m_pending changes during the call.
  const std::string element = m_pending;
  auto pick = [&] { return model.PickAt(m_view, x, y); };
  try {
    model.ClickPlace(element, pick, m_doc->GetCurrentToolId());
  } catch (const Standard_Failure& e) {
    if (g_pAssemblyFrame) g_pAssemblyFrame->Warning("Open CASCADE failure in placement: %s", e.GetMessageString());
  }
  Redraw();
}

void CAssemblyView::ClickTakeOff(int x, int y) {
  if (!m_doc) return;
  AssemblyModel& model = m_doc->m_model;
  auto pick = [&] { return model.PickObject(m_view, x, y, false); };
  // Stays true if the take-off throws, so the menu opens only when the model reports that nothing
  // was found.
  bool found = true;
  try {
    found = model.ClickTakeOff(pick, m_doc->GetCurrentToolId());
  } catch (const Standard_Failure& e) {
    if (g_pAssemblyFrame) g_pAssemblyFrame->Warning("Open CASCADE failure in take-off: %s", e.GetMessageString());
  }
  Redraw();
  if (!found) ShowViewMenu(POINT{x, y}, nullptr);
}

// ------------------------------------------------------------ keys

bool CAssemblyView::HandleShortcut(UINT vk, bool shift) {
  // Called with Control already down. True means the key is used up; false passes it to the base
  // class. The mode decides what S does: it stops the steps in automatic mode and goes to the
  // frame in manual mode.
  const bool automatic = AutoMode();
  if (vk == 'V' && shift) {
    CopyCameraToClipboard();
  } else if (vk == 'A') {
    FitAll();
  } else if (automatic && vk == VK_LEFT) {
    PreviousStep();
  } else if (automatic && vk == VK_RIGHT) {
    NextStep();
  } else if (automatic && vk == 'P') {
    PlaySteps();
  } else if (automatic && vk == 'S') {
    StopSteps();
  } else if (!automatic && vk == 'B') {
    const std::string question = LangText().GetValueNoMark("AssemblyView", "MSG_QUERY_PUBLISH");
    const char* text =
        question.empty() ? "Publish the model package? Its files in the data folder are replaced." : question.c_str();
    if (m_doc && MessageBox(m_hWnd, text, "", MB_YESNO | MB_ICONQUESTION) == IDYES) PublishModel(m_doc->m_model);
  } else if (!automatic && (vk == 'E' || vk == 'O' || vk == 'S')) {
    return FrameShortcut(static_cast<char>(vk));
  } else {
    return false;
  }
  return true;
}

bool CAssemblyView::FrameShortcut(char key) {
  // Without a callback the key counts as unhandled.
  if (!m_frameShortcut) return false;
  m_frameShortcut(key);
  return true;
}

// ------------------------------------------------------------ messages

LRESULT CAssemblyView::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  // The signed macros matter during capture: a pointer 5 pixels left of the window gives -5, not
  // 65531. For the wheel these are screen coordinates, which its handler converts.
  const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
  switch (msg) {
    case WM_LBUTTONDOWN:
      OnLButtonDown(wParam, x, y);
      return 0;
    case WM_LBUTTONUP:
      OnLButtonUp(wParam, x, y);
      return 0;
    case WM_MBUTTONDOWN:
      OnMButtonDown(wParam, x, y);
      return 0;
    case WM_RBUTTONDOWN:
      OnRButtonDown(wParam, x, y);
      return 0;
    case WM_RBUTTONUP:
      OnRButtonUp(wParam, x, y);
      return 0;
    case WM_MOUSEMOVE:
      OnMouseMove(wParam, x, y);
      return 0;
    case WM_MOUSEWHEEL:
      OnMouseWheel(GET_WHEEL_DELTA_WPARAM(wParam), POINT{x, y});
      return 0;
    case WM_TIMER:
      OnTimer(wParam);
      return 0;
    case WM_COMMAND:
      OnCommand(LOWORD(wParam));
      return 0;
    case WM_KEYDOWN:
      if ((GetKeyState(VK_CONTROL) & 0x8000) &&
          HandleShortcut(static_cast<UINT>(wParam), GetKeyState(VK_SHIFT) & 0x8000))
        return 0;
      break;
    case WM_SIZE:
      // An empty size, as when minimised, is skipped so that m_client keeps the last usable area.
      if (LOWORD(lParam) > 0 && HIWORD(lParam) > 0) SetRect(&m_client, 0, 0, LOWORD(lParam), HIWORD(lParam));
      break;
    default:
      break;
  }
  return OcctViewWindow::WindowProc(msg, wParam, lParam);
}
