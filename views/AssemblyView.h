#pragma once
// CAssemblyView: the main 3-D view. It shows the document's viewer, lets the
// trainee navigate (zoom, window zoom, pan, rotation, wheel zoom, presets),
// names the part under the pointer, turns a left click into the placement of
// the pending library element and a right click into a take-off, and owns
// every timer that moves the model or the camera: playback, the assembly and
// take-off animations, the explosion and camera flights. It draws the logo
// and the axis triad into the view's overlay.
//
// It is the core's main view (IMainView) and the library's view
// (ILibraryView); Create publishes it as both.
#include <Graphic3d_Camera.hxx>

#include <array>
#include <functional>
#include <optional>
#include <string>

#include "core/LibraryCatalogue.h"
#include "core/MainView.h"
#include "platform/win/WinApi.h"
#include "views/OcctViewWindow.h"
#include "views/StoredCamera.h"
#include "views/ToolTip2.h"
#include "views/WindowZoomBand.h"

class CAssemblyDoc;

class CAssemblyView : public qm::OcctViewWindow, public IMainView, public ILibraryView {
 public:
  // Navigation modes chosen by the in-view bar.
  enum NavigationMode { kNavNone = 0, kNavZoom = 1, kNavWindowZoom = 2, kNavPan = 3, kNavRotate = 5 };
  static constexpr int kFlightFrames = 12;
  static constexpr unsigned kFlightPeriodMs = 80;
  static constexpr double kWheelFactor = 1.2;
  static constexpr int kViewSlots = 8;
  // Commands of the view-slot popup and the playback-speed popup.
  static constexpr unsigned kCmdSaveView0 = 32790;
  static constexpr unsigned kCmdLoadView0 = 32810;
  static constexpr unsigned kCmdNormalSpeed = 32774;
  static constexpr unsigned kCmdSlowSpeed = 32775;
  static constexpr unsigned kCmdFastSpeed = 32776;

  CAssemblyView();
  ~CAssemblyView() override;

  // Creates the window and its view on the document's viewer, the hover tip
  // and the overlay, and publishes the view as g_pMainView and
  // g_pLibraryView. False when the window or the view cannot be made.
  bool Create(HWND parent, const RECT& rect, CAssemblyDoc* doc);
  // Clears the document's model, removes the view and the window.
  void Destroy();

  // Navigation. A mode outside 0 to 5 is refused (false, nothing changes).
  bool SetNavigationMode(int mode);
  int GetNavigationMode() const { return m_navMode; }
  int GetModeAtPress() const { return m_modeAtPress; }

  // The camera text: fourteen "%.3lf" numbers of the current camera.
  std::string CameraText() const;
  void CopyCameraToClipboard();
  void ViewTop();
  void ViewFront();
  void ViewLeft();
  void ViewBottom();
  void ViewAxonometric();
  // Vertical gradient from the settings' upper to lower background colour.
  void ApplyBackgroundGradient(bool update);
  // The shortcut keys with Ctrl held (key-down of `vk`); true when used.
  virtual bool HandleShortcut(UINT vk, bool shift);
  // What the main frame does for Ctrl+E and the application for Ctrl+O and
  // Ctrl+S in manual mode ('E', 'O', 'S').
  void SetFrameShortcutHandler(std::function<void(char key)> handler) { m_frameShortcut = std::move(handler); }
  const std::string& GetPendingPartName() const { return m_pending; }
  const CToolTip2& HoverTip() const { return m_tip; }

  // IMainView.
  void FitAll() override;
  void FlyTo(const KVT::ViewState& view) override { FlyToViewState(view); }
  bool IsFlying() const override { return m_flightTimer != 0; }
  void Redraw() override;
  void StopAnimationTimers() override { KillAnimationTimers(); }
  void StartAnimationTimer(unsigned timerId) override;
  void SetWaitCursor(bool wait) override;
  bool FlyToViewState(const KVT::ViewState& view) override;
  void ZFitAll() override;
  void StopAnimationTimer(unsigned timerId) override;
  bool IsAnimationTimerRunning(unsigned timerId) const override;
  void UpdateStepProgress() override { UpdateStepProgress(false); }

  // ILibraryView.
  void SetPendingPartName(const std::string& id) override { m_pending = id; }
  void FlyToObjectView(const std::string& id) override;
  void UseDragCursor(bool drag) override;
  // The drag cursor the library pick made (null: none).
  void SetDragCursor(HCURSOR cursor) { m_dragCursor = cursor; }

  // Camera flights and view states. A view state whose numbers are not
  // finite or whose window has no positive width and height is refused with
  // one warning row.
  bool IsAtViewState(const KVT::ViewState& target) const;
  bool ApplyViewState(const KVT::ViewState& target);
  int GetFlightFrame() const { return m_flightFrame; }
  void KillAnimationTimers();
  // The period of the assembly (take-off) timer for the moving object: 200 ms
  // from the frame setting 6 on, else 100 ms.
  unsigned AnimationPeriod(bool takeOff) const;

  // Playback driven from the view.
  void PlaySteps();
  void PauseSteps();
  void StopSteps();
  void PreviousStep();
  void NextStep();
  int GetPlaybackState() const;

  // The cameras of automatic and manual mode.
  void EnterAutoView();
  void LeaveAutoView();

  // View slots and the popups.
  void SaveViewSlot(unsigned command);
  bool LoadViewSlot(unsigned command);
  bool IsViewSlotFilled(int slot) const { return slot >= 0 && slot < kViewSlots && m_slots[slot].has_value(); }
  // Adds the view-slot items to `menu` (after a separator), or fills the
  // view's own popup when `menu` is null; the menu filled.
  HMENU BuildViewMenu(HMENU menu);
  void ShowViewMenu(POINT client, HMENU menu);
  // The three items of the playback-speed popup get their texts; the item
  // of the current speed is checked.
  static void LocalizeSpeedMenu(HMENU menu);

  virtual void UpdateStepProgress(bool redraw);

 protected:
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

  // Camera operations of the gestures, each guarded against Open CASCADE
  // failures (a failure becomes one warning row).
  virtual void CameraZoom2(int y, int previousY);
  virtual void CameraPan(int dx, int dy);
  virtual void CameraStartRotation(int x, int y);
  virtual void CameraRotation(int x, int y, bool redraw);
  virtual void CameraSetZoom(int dx, int dy, double factor);
  virtual void BandBegin(int x, int y);
  virtual void BandUpdate(int x, int y);
  // Ends the band; zooms to it when `zoom` and it spans 2 pixels or more.
  virtual void BandEnd(int x, int y, bool zoom);

  // Pointer hooks.
  virtual void MoveEvent(int x, int y);
  virtual void MultiMoveEvent(int x, int y);
  virtual void InputEvent(int x, int y);
  virtual void MultiInputEvent(int x, int y);
  // The click placement of the pending element at the point.
  virtual void ClickPlace(int x, int y);
  // The right click: take-off, or the view-slot popup over empty space.
  virtual void ClickTakeOff(int x, int y);

  // Message handlers; subclasses call them for what they leave.
  void OnLButtonDown(WPARAM flags, int x, int y);
  void OnLButtonUp(WPARAM flags, int x, int y);
  void OnMButtonDown(WPARAM flags, int x, int y);
  void OnRButtonDown(WPARAM flags, int x, int y);
  void OnRButtonUp(WPARAM flags, int x, int y);
  void OnMouseMove(WPARAM flags, int x, int y);
  void OnMouseWheel(int delta, POINT screen);
  void OnTimer(UINT_PTR id);
  void OnCommand(unsigned command);

  // Runs a camera change, turning an Open CASCADE failure into a warning.
  bool Guarded(const char* what, const std::function<void()>& change);
  // The overlay: logo, axis triad, then the subclass's extra drawing.
  void DrawOverlay(const qm::OverlayPass& pass);
  void SetExtraOverlay(qm::OverlayCallback extra) { m_extraOverlay = std::move(extra); }
  bool AnimationRunning() const { return m_assemblyTimer || m_takeOffTimer; }
  CAssemblyDoc* Doc() const { return m_doc; }
  void EndGesture(int x, int y);
  // Hands a key to the frame's shortcut handler; false without one.
  bool FrameShortcut(char key);

  CToolTip2 m_tip;
  RECT m_client{0, 0, 0, 0};
  CAssemblyDoc* m_doc = nullptr;

 private:
  void ApplyPreset(V3d_TypeOfOrientation direction);
  void FlightFrame();
  void CancelFlight();
  void StartTimer(UINT_PTR& slot, UINT_PTR id, UINT periodMs);
  void StopTimer(UINT_PTR& slot);
  UINT_PTR* TimerSlot(unsigned timerId);
  const UINT_PTR* TimerSlot(unsigned timerId) const;
  bool Usable(const KVT::ViewState& v) const;

  std::string m_pending;
  qm::ViewCamera m_camera{Handle(V3d_View)()};
  qm::WindowZoomBand m_band;
  int m_navMode = kNavNone;
  int m_modeAtPress = kNavNone;
  POINT m_anchor{0, 0};
  POINT m_last{0, 0};
  POINT m_rightPress{0, 0};
  UINT_PTR m_playbackTimer = 0;
  UINT_PTR m_assemblyTimer = 0;
  UINT_PTR m_takeOffTimer = 0;
  UINT_PTR m_explodeTimer = 0;
  UINT_PTR m_flightTimer = 0;
  int m_flightFrame = 0;
  qm::StoredCamera m_flightTarget;
  std::array<std::optional<qm::StoredCamera>, kViewSlots> m_slots;
  Handle(Graphic3d_Camera) m_autoCamera;
  bool m_autoFirst = true;
  HMENU m_viewMenu = nullptr;
  HCURSOR m_dragCursor = nullptr;
  qm::OverlayCallback m_extraOverlay;
  std::function<void(char)> m_frameShortcut;
};

// Whether the pointer is inside the main view (kept by the main frame) and
// whether the start window is still open (cleared by the login window); the
// wheel zooms only with the first set and the second clear.
extern bool g_mouseInMainView;
extern bool g_startWindowOpen;
