// The main view's timers: playback, the assembly and take-off animations,
// the explosion and camera flights; the cameras of automatic and manual
// mode, and the view slots with their popup.
#include <Standard_Failure.hxx>

#include <cmath>

#include "core/AssemblyDoc.h"
#include "core/AssemblyFrame.h"
#include "core/GlobalInfor.h"
#include "core/KvtModel.h"
#include "core/LanguageTexts.h"
#include "platform/SharedIds.h"
#include "platform/ui/Menu.h"
#include "views/AssemblyView.h"

namespace {

// Without the global settings the view counts as being in manual mode.
bool AutoMode() { return g_pGlobalInfor && g_pGlobalInfor->m_autoMode; }

// Share of the remaining way that flight frame k (1 to 11) covers.
double FlightWeight(int k) { return k <= 3 ? 0.3 : (k <= 7 ? 0.4 : 0.5); }

}  // namespace

// Reuses the const lookup; casting the const away is valid because this object is not const here.
UINT_PTR* CAssemblyView::TimerSlot(unsigned timerId) {
  return const_cast<UINT_PTR*>(static_cast<const CAssemblyView*>(this)->TimerSlot(timerId));
}

// The flight timer has no entry, so the public start, stop and query calls ignore its id, as they
// do unknown ones.
const UINT_PTR* CAssemblyView::TimerSlot(unsigned timerId) const {
  switch (timerId) {
    case qm::kTimerPlayback:
      return &m_playbackTimer;
    case qm::kTimerAssembly:
      return &m_assemblyTimer;
    case qm::kTimerTakeOff:
      return &m_takeOffTimer;
    case qm::kTimerExplode:
      return &m_explodeTimer;
    default:
      return nullptr;
  }
}

// A slot holds what SetTimer returned, 0 on failure, so a non-zero slot means a running timer.
// Starting an id again replaces its timer and period.
void CAssemblyView::StartTimer(UINT_PTR& slot, UINT_PTR id, UINT periodMs) {
  if (!m_hWnd) return;
  slot = SetTimer(m_hWnd, id, periodMs, nullptr);
}

// Harmless on a stopped timer. The slot is cleared even without a window, so the running tests
// turn false.
void CAssemblyView::StopTimer(UINT_PTR& slot) {
  if (slot && m_hWnd) KillTimer(m_hWnd, slot);
  slot = 0;
}

// The setting depends on whether a component or a part moves and in which direction: 5 gives 100
// ms, 6 gives 200 ms. With no moving object or no settings it is 100 ms.
unsigned CAssemblyView::AnimationPeriod(bool takeOff) const {
  const KVT::AssemblyObject* moving = m_doc ? m_doc->m_model.m_movingObject : nullptr;
  if (!moving || !g_pGlobalInfor) return 100;
  const CGlobalInfor& s = *g_pGlobalInfor;
  const int setting = moving->IsComponent() ? (takeOff ? s.m_compDisasmFrames : s.m_compAsmFrames)
                                            : (takeOff ? s.m_partDisasmFrames : s.m_partAsmFrames);
  return setting >= 6 ? 200 : 100;
}

// Playback and explosion tick every 250 ms. The other two periods are worked out here once, so the
// model's moving object must be set before the start.
void CAssemblyView::StartAnimationTimer(unsigned timerId) {
  UINT_PTR* slot = TimerSlot(timerId);
  if (!slot) return;
  unsigned period = 250;
  if (timerId == qm::kTimerAssembly) period = AnimationPeriod(false);
  if (timerId == qm::kTimerTakeOff) period = AnimationPeriod(true);
  StartTimer(*slot, timerId, period);
}

void CAssemblyView::StopAnimationTimer(unsigned timerId) {
  if (UINT_PTR* slot = TimerSlot(timerId)) StopTimer(*slot);
}

bool CAssemblyView::IsAnimationTimerRunning(unsigned timerId) const {
  const UINT_PTR* slot = TimerSlot(timerId);
  return slot && *slot != 0;
}

// The flight timer is left alone: a camera flight goes on after this call.
void CAssemblyView::KillAnimationTimers() {
  StopTimer(m_takeOffTimer);
  StopTimer(m_playbackTimer);
  StopTimer(m_assemblyTimer);
  StopTimer(m_explodeTimer);
}

// The base version has no progress display of its own; with false it does nothing.
void CAssemblyView::UpdateStepProgress(bool redraw) {
  if (redraw) Redraw();
}

// A WM_TIMER message can still be queued after KillTimer, so each branch also tests its slot and a
// late tick is dropped. During a flight the other timers keep running but their ticks are skipped,
// so the models wait for the camera.
void CAssemblyView::OnTimer(UINT_PTR id) {
  if (id == qm::kTimerFlight) {
    if (m_flightTimer) FlightFrame();
    return;
  }
  if (IsFlying() || !m_doc) return;
  AssemblyModel& model = m_doc->m_model;
  const Handle(AIS_InteractiveContext)& context = m_doc->GetContext();
  try {
    if (id == qm::kTimerPlayback && m_playbackTimer) {
      const bool more = model.OnPlaybackTimer();
      if (!more) {
        StopTimer(m_playbackTimer);
        // The end of playback leads back to the manual camera only if the model asks for it and
        // automatic mode is still on.
        if (model.m_playbackState == qm::kPlaybackLeaveAuto && AutoMode()) LeaveAutoView();
      }
      UpdateStepProgress(false);
    } else if (id == qm::kTimerAssembly && m_assemblyTimer) {
      // False means the movement has ended. The timer stops first, then the moving object is
      // released, and the library elements are recounted before the bar is rebuilt.
      if (!model.AssembleTick()) {
        StopTimer(m_assemblyTimer);
        model.m_movingObject = nullptr;
        if (!context.IsNull()) context->UpdateSelected(false);
        RecountLibraryElements();
        if (g_pLibraryBar) g_pLibraryBar->RebuildLibraryBar();
      }
      UpdateStepProgress(false);
    } else if (id == qm::kTimerTakeOff && m_takeOffTimer) {
      if (!model.TakeOffTick()) {
        StopTimer(m_takeOffTimer);
        model.m_movingObject = nullptr;
      }
      UpdateStepProgress(false);
    } else if (id == qm::kTimerExplode && m_explodeTimer) {
      const bool onPage = g_pGlobalInfor && g_pGlobalInfor->m_explodedView;
      // The page test comes first, so leaving the exploded view ends the animation without another
      // model step.
      if (!onPage || !model.ExplodeTick(nullptr, false)) {
        StopTimer(m_explodeTimer);
        if (!context.IsNull()) context->UpdateSelected(false);
      }
    } else {
      return;
    }
  } catch (const Standard_Failure& e) {
    // The exception must not leave the window procedure; it becomes a warning and the redraw below
    // still follows.
    if (g_pAssemblyFrame) g_pAssemblyFrame->Warning("Open CASCADE failure in an animation: %s", e.GetMessageString());
  }
  Redraw();
}

// ------------------------------------------------------------ flights

bool CAssemblyView::Usable(const KVT::ViewState& v) const {
  const std::array<double, 14> n = v.GetNumbers();
  bool finite = true;
  for (double d : n) finite = finite && std::isfinite(d);
  // Both extents must be positive: umin -50 and umax 50 pass with 100, equal bounds are refused.
  if (finite && v.m_umax - v.m_umin > 0 && v.m_vmax - v.m_vmin > 0) return true;
  if (g_pAssemblyFrame)
    g_pAssemblyFrame->Warning("The view %s has no usable window (%g %g %g %g)", v.m_name, v.m_umin, v.m_vmin, v.m_umax,
                              v.m_vmax);
  return false;
}

bool CAssemblyView::IsAtViewState(const KVT::ViewState& target) const {
  if (m_view.IsNull()) return false;
  return m_camera.IsAt(qm::FromViewState(target));
}

bool CAssemblyView::ApplyViewState(const KVT::ViewState& target) {
  // Checked before the conversion, so a refused state leaves the camera as it was.
  if (!Usable(target)) return false;
  const qm::StoredCamera s = qm::FromViewState(target);
  return Guarded("view state", [&] { m_camera.Apply(s); });
}

// Also resets the frame count, so the next flight begins at frame 1.
void CAssemblyView::CancelFlight() {
  StopTimer(m_flightTimer);
  m_flightFrame = 0;
}

// A running flight is cancelled before the new target is checked, so a refused target ends it too.
// False means that no flight started, which includes a camera already at the target.
bool CAssemblyView::FlyToViewState(const KVT::ViewState& view) {
  CancelFlight();
  if (m_view.IsNull() || !Usable(view)) return false;
  m_flightTarget = qm::FromViewState(view);
  if (m_camera.IsAt(m_flightTarget)) return false;
  StartTimer(m_flightTimer, qm::kTimerFlight, kFlightPeriodMs);
  return m_flightTimer != 0;
}

// Twelve frames of 80 ms, about one second. Frames 1 to 11 each cover a share of the way left:
// 0.7^3 * 0.6^4 * 0.5^4 leaves about 0.3 percent, and frame 12 sets the target exactly, so no
// rounding error stays.
void CAssemblyView::FlightFrame() {
  ++m_flightFrame;
  // The second test ends the flight at once if the camera reached the target between the start and
  // the first tick.
  const bool last = m_flightFrame >= kFlightFrames || (m_flightFrame == 1 && m_camera.IsAt(m_flightTarget));
  Guarded("flight", [&] {
    // Holds back drawing during the camera change; the Redraw at the end shows the finished frame.
    m_view->SetImmediateUpdate(false);
    if (last)
      m_camera.Apply(m_flightTarget);
    else
      m_camera.StepTowards(m_flightTarget, FlightWeight(m_flightFrame));
    m_view->SetImmediateUpdate(true);
  });
  if (last) CancelFlight();
  Redraw();
}

// Flies only in manual mode, with no flight, assembly or take-off running. The id must match
// exactly one object that can be assembled now; with two matches the target would be ambiguous.
void CAssemblyView::FlyToObjectView(const std::string& id) {
  if (IsFlying() || AutoMode() || AnimationRunning() || !m_doc) return;
  AssemblyModel& model = m_doc->m_model;
  const std::vector<KVT::AssemblyObject*> objects = model.CollectByLibraryId(id);
  if (objects.size() != 1 || !model.CanAssembleNow(objects[0])) return;
  if (objects[0]->m_viewState) FlyToViewState(*objects[0]->m_viewState);
}

// ------------------------------------------------------------ playback

int CAssemblyView::GetPlaybackState() const { return m_doc ? m_doc->m_model.m_playbackState : qm::kPlaybackStop; }

void CAssemblyView::PlaySteps() {
  if (m_doc) m_doc->m_model.PlaySteps();
}

void CAssemblyView::PauseSteps() {
  if (m_doc) m_doc->m_model.PauseSteps();
}

void CAssemblyView::StopSteps() {
  if (!m_doc) return;
  m_doc->m_model.StopSteps();
  // Goes through the virtual hook, so a subclass can renew its progress display along with the
  // redraw.
  UpdateStepProgress(true);
}

void CAssemblyView::PreviousStep() {
  if (m_doc) m_doc->m_model.PreviousStep();
}

void CAssemblyView::NextStep() {
  if (m_doc) m_doc->m_model.NextStep();
}

// ------------------------------------------------------------ two cameras

void CAssemblyView::EnterAutoView() {
  // Brings back the automatic camera. The first entry keeps the default orientation and mapping
  // and stores them; later entries copy the stored camera over the view's.
  if (!m_doc) return;
  SetWaitCursor(true);
  Guarded("automatic view", [&] {
    m_doc->m_model.RedisplayAnimated();
    m_view->SetViewOrientationDefault();
    m_view->SetViewMappingDefault();
    if (m_autoFirst) {
      // A copy, not a shared handle: later navigation must not change the stored camera.
      m_autoCamera = new Graphic3d_Camera(m_view->Camera());
      m_autoFirst = false;
    } else if (!m_autoCamera.IsNull()) {
      m_view->Camera()->Copy(m_autoCamera);
    }
  });
  // The view's camera was changed without going through m_camera, so its reference is reset, as in
  // LeaveAutoView.
  m_camera.ResetReference();
  SetWaitCursor(false);
  // 0 reports automatic mode to the frame, 1 manual mode.
  if (g_pAssemblyFrame) g_pAssemblyFrame->ViewStateChanged(0);
  SetFocus(m_hWnd);
  Redraw();
}

void CAssemblyView::LeaveAutoView() {
  if (!m_doc) return;
  Guarded("manual view", [&] {
    m_doc->m_model.RedisplayManual();
    m_doc->m_model.HideTools();
    // The copy must be taken before Reset, which would overwrite the automatic camera.
    m_autoCamera = new Graphic3d_Camera(m_view->Camera());
    // From now on EnterAutoView uses the saved camera, even if this mode was never entered through
    // it.
    m_autoFirst = false;
    m_view->Reset(false);
  });
  m_camera.ResetReference();
  if (g_pAssemblyFrame) g_pAssemblyFrame->ViewStateChanged(1);
  SetFocus(m_hWnd);
  Redraw();
}

// ------------------------------------------------------------ view slots

void CAssemblyView::SaveViewSlot(unsigned command) {
  // Command 32792 gives slot 2. Converting to int first makes a command below the base negative
  // instead of wrapping round.
  const int slot = static_cast<int>(command) - static_cast<int>(kCmdSaveView0);
  if (slot < 0 || slot >= kViewSlots || m_view.IsNull()) return;
  m_slots[slot] = m_camera.Read();
}

// Loading flies to the camera rather than jumping. False also comes back when the camera is
// already there.
bool CAssemblyView::LoadViewSlot(unsigned command) {
  const int slot = static_cast<int>(command) - static_cast<int>(kCmdLoadView0);
  if (!IsViewSlotFilled(slot)) return false;
  KVT::ViewState v;
  qm::ToViewState(*m_slots[slot], v);
  return FlyToViewState(v);
}

// A passed menu must begin with three items of its own: they are kept and everything after them is
// replaced. The view's own popup is created once and then reused.
HMENU CAssemblyView::BuildViewMenu(HMENU menu) {
  auto text = [](const char* key) { return LangText().GetValueNoMark("AssemblyView", key); };
  const std::string save = text("SAVEVIEW"), load = text("LOADVIEW");
  HMENU target = menu;
  if (!target) {
    if (!m_viewMenu) m_viewMenu = CreatePopupMenu();
    target = m_viewMenu;
  }
  // The items are laid anew each time: the popup never grows.
  const int keep = menu ? 3 : 0;
  while (GetMenuItemCount(target) > keep) DeleteMenu(target, static_cast<UINT>(keep), MF_BYPOSITION);
  if (menu) AppendMenu(target, MF_SEPARATOR, 0, nullptr);
  // Three of the eight slots are offered: slots 0 to 2, shown as 1 to 3.
  for (int i = 0; i < 3; ++i)
    AppendMenu(target, MF_STRING, kCmdSaveView0 + i, (save + "-" + std::to_string(i + 1)).c_str());
  AppendMenu(target, MF_SEPARATOR, 0, nullptr);
  // Empty slots are greyed from their state at this moment, so the menu has to be rebuilt after a
  // save.
  for (int i = 0; i < 3; ++i)
    AppendMenu(target, MF_STRING | (IsViewSlotFilled(i) ? MF_ENABLED : MF_GRAYED), kCmdLoadView0 + i,
               (load + "-" + std::to_string(i + 1)).c_str());
  return target;
}

void CAssemblyView::ShowViewMenu(POINT client, HMENU menu) {
  HMENU popup = BuildViewMenu(menu);
  ClientToScreen(m_hWnd, &client);
  // The choice reaches the window as a command message, as the flags do not ask for it as the
  // return value.
  TrackPopupMenu(popup, TPM_RIGHTBUTTON, client.x, client.y, 0, m_hWnd, nullptr);
}

// The menu must already hold three items at positions 0 to 2. ModifyMenu gives them their command
// ids, and only then can CheckMenuItem find them by command.
void CAssemblyView::LocalizeSpeedMenu(HMENU menu) {
  struct Item {
    const char* key;
    unsigned command;
    int speed;
  };
  static constexpr Item kItems[] = {
      {"ANIMFAST", kCmdFastSpeed, 1}, {"ANIMNORMAL", kCmdNormalSpeed, 0}, {"ANIMSLOW", kCmdSlowSpeed, -1}};
  const int current = g_pGlobalInfor ? g_pGlobalInfor->m_playSpeed : 0;
  for (int i = 0; i < 3; ++i) {
    const Item& item = kItems[i];
    const std::string text = LangText().GetValueNoMark("AssemblyView", item.key);
    ModifyMenu(menu, static_cast<UINT>(i), MF_BYPOSITION | MF_STRING, item.command, text.c_str());
    CheckMenuItem(menu, item.command, MF_BYCOMMAND | (item.speed == current ? MF_CHECKED : MF_UNCHECKED));
  }
}

void CAssemblyView::OnCommand(unsigned command) {
  // Saving takes 32790 to 32797 and loading 32810 to 32817, so the ranges do not overlap.
  if (command >= kCmdSaveView0 && command < kCmdSaveView0 + kViewSlots) {
    SaveViewSlot(command);
  } else if (command >= kCmdLoadView0 && command < kCmdLoadView0 + kViewSlots) {
    LoadViewSlot(command);
  } else if (g_pGlobalInfor && (command == kCmdFastSpeed || command == kCmdNormalSpeed || command == kCmdSlowSpeed)) {
    g_pGlobalInfor->m_playSpeed = command == kCmdFastSpeed ? 1 : (command == kCmdSlowSpeed ? -1 : 0);
  }
}
