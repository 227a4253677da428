/*
 * Adds button bars, a step progress bar and a procedure list to the assembly view and turns their
 * clicks into actions. WindowProc offers mouse events to the bars first and passes on what they do
 * not take; button messages reach OnBarMessage through its default branch. Mode and direction live
 * in g_pGlobalInfor and the steps in the document's model, so bars, tips and progress are
 * refreshed from there after a change. DrawBars runs in the view's overlay pass and shows one page
 * bar at a time: m_bar2 for practice, m_bar3 for the exploded view.
 */
#include "views/QMAssemblyView.h"

#include <Standard_Failure.hxx>

#include "core/AssemblyDoc.h"
#include "core/AssemblyFrame.h"
#include "core/GlobalInfor.h"
#include "core/LanguageTexts.h"
#include "core/LibraryCatalogue.h"
#include "platform/Paths.h"
#include "platform/SharedIds.h"
#include "platform/Utility.h"

namespace {

constexpr char kSection[] = "CQMAssemblyView";

bool AutoMode() { return g_pGlobalInfor && g_pGlobalInfor->m_autoMode; }
bool Disassembly() { return g_pGlobalInfor && g_pGlobalInfor->m_disassembly; }

std::string Tip(const char* key) { return LangText().GetValueNoMark(kSection, key); }

// One button of a bar: the message OnBarMessage acts on, and its picture's place in the strip,
// counted from 0.
struct Button {
  int message;
  bool radio;
  int image;
  const char* tip;  // null: none
};

// Operation bar: navigation, fit, transparency, presets, playback.
constexpr Button kOperation[] = {
    {4220, true, 0, "MYGLMENUVIEW0"},    {4221, true, 1, "MYGLMENUVIEW1"},    {4222, true, 2, "MYGLMENUVIEW2"},
    {4223, true, 3, "MYGLMENUVIEW3"},    {4224, true, 4, "MYGLMENUVIEW4"},    {4225, false, 5, "MYGLMENUVIEW5"},
    {4226, false, 6, "MYGLMENUVIEW6"},   {32777, false, 14, "MYGLMENUVIEW7"}, {32778, false, 15, "MYGLMENUVIEW8"},
    {32779, false, 16, "MYGLMENUVIEW9"}, {4227, false, 8, "MYGLMENUVIEW10"},  {4228, false, 9, "MYGLMENUVIEW11"},
    {4229, false, 10, "MYGLMENUVIEW12"}, {4230, false, 11, "MYGLMENUVIEW13"}, {4231, false, 12, "MYGLMENUVIEW14"},
    {4232, false, 13, nullptr}};
// Three buttons but four pictures: picture 1 is the first button's look in automatic mode, set by
// SetAutoButtons.
constexpr Button kMode[] = {
    {4300, false, 0, "MYGLMENUMODE0"}, {4302, true, 2, "MYGLMENUMODE1"}, {4303, true, 3, "MYGLMENUMODE2"}};
constexpr Button kExplode[] = {{4304, true, 0, "MYGLMENUEXPLODE0"}, {4305, true, 1, "MYGLMENUEXPLODE1"}};

// Pictures in each strip: operation.bmp, switch.bmp and explode.bmp (and
// their _check and _disable forms) hold 17, 4 and 2 pictures side by side.
constexpr int kOperationSlots = 17, kModeSlots = 4, kExplodeSlots = 2;

// Fills every entry of the table, also those beyond shown, so that SetAutoButtons can later change
// just the count. The picture number is separate from the position: the operation button at index
// 7 shows picture 14.
template <size_t N>
void Configure(CGLMenuBar& bar, HWND owner, const Button (&buttons)[N], int shown, int slots) {
  bar.m_owner = owner;
  bar.m_buttonCount = shown;
  bar.m_slotCount = slots;
  for (size_t i = 0; i < N; ++i) {
    bar.m_messages[i] = buttons[i].message;
    bar.m_images[i] = buttons[i].image;
    bar.m_flags[i] = buttons[i].radio ? CGLMenuBar::kRadioFlag : 0;
    bar.m_tips[i] = buttons[i].tip ? Tip(buttons[i].tip) : std::string();
  }
}

std::string PicturePath(const std::string& name) {
  return qm::ResolvePath(qm::JoinPath(GetLanIniPath(), "pic/" + name + ".bmp"));
}

// Looked up at each draw, because textures belong to the OpenGL context of the pass. The name
// switch gives switch.bmp, switch_check.bmp and switch_disable.bmp.
void BindTextures(CGLMenuBar& bar, const qm::OverlayPass& pass, const std::string& name) {
  bar.m_normalTexture = pass.BitmapTexture(PicturePath(name));
  bar.m_checkTexture = pass.BitmapTexture(PicturePath(name + "_check"));
  bar.m_disableTexture = pass.BitmapTexture(PicturePath(name + "_disable"));
}

// The bars stand a little above the bottom and below the top edge.
constexpr int kPageBarX = 10, kPageBarFromTop = 52;

}  // namespace

bool CAssemblyOpenglView::Create(HWND parent, const RECT& rect, CAssemblyDoc* doc) {
  if (!CAssemblyView::Create(parent, rect, doc)) return false;
  Configure(m_bar1, m_hWnd, kOperation, AutoMode() ? kAutoButtons : kManualButtons, kOperationSlots);
  Configure(m_bar2, m_hWnd, kMode, 3, kModeSlots);
  Configure(m_bar3, m_hWnd, kExplode, 2, kExplodeSlots);
  m_bar2.m_fixedX = m_bar3.m_fixedX = true;
  m_bar2.m_x = m_bar3.m_x = kPageBarX;
  m_bar2.m_states[1] = m_bar3.m_states[0] = CGLMenuBar::Checked;
  SetAutoButtons(AutoMode());
  ShowDirection();
  m_progress.m_min = 0;
  m_progress.m_max = 100;
  SetExtraOverlay([this](const qm::OverlayPass& pass) { DrawBars(pass); });
  // Without the popup the view still works; the methods that place, show or destroy it check its
  // window handle first.
  if (m_procedureList.Create(nullptr)) {
    m_procedureList.SetCallback([this](int index) { OnProcedureSelected(index); });
    PlaceProcedureList();
  }
  LayoutBars();
  UpdateStepProgress(false);
  return true;
}

void CAssemblyOpenglView::Destroy() {
  // The popup was created without a parent, so it does not go away with the view's window.
  if (m_procedureList.GetSafeHwnd()) m_procedureList.DestroyWindow();
  CAssemblyView::Destroy();
}

void CAssemblyOpenglView::PlaceProcedureList() {
  HWND list = m_procedureList.GetSafeHwnd();
  if (!list || !m_hWnd) return;
  RECT view, own;
  GetWindowRect(m_hWnd, &view);
  GetWindowRect(list, &own);
  const int w = own.right - own.left, h = own.bottom - own.top;
  // These are screen coordinates, as the popup has no parent: with the view's right edge at 1000
  // and a popup 200 wide, its left edge lands at 798, 2 pixels inside. The move does not take the
  // focus.
  SetWindowPos(list, nullptr, view.right - 2 - w, view.bottom - 2 - h, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CAssemblyOpenglView::ShowProcedureList(bool automatic) {
  HWND list = m_procedureList.GetSafeHwnd();
  if (!list || !Doc()) return;
  const AssemblyModel& model = Doc()->m_model;
  // With fewer than two procedures there is nothing to choose, so the list stays hidden even in
  // automatic mode.
  if (!automatic || model.m_procedures.size() < 2) {
    ShowWindow(list, SW_HIDE);
    return;
  }
  std::vector<std::string> names;
  for (const AssemblyProcedure& p : model.m_procedures) names.push_back(p.name);
  m_procedureList.SetItems(names);
  EnableWindow(list, TRUE);
  PlaceProcedureList();
  ShowWindow(list, SW_SHOWNOACTIVATE);
  // Comes after SetItems, which empties the list and with it the selection.
  m_procedureList.SetSelection(model.m_currentProcedureIndex);
}

void CAssemblyOpenglView::OnProcedureSelected(int index) {
  if (!AutoMode() || !Doc()) return;
  AssemblyModel& model = Doc()->m_model;
  // A choice made during playback is refused, and the list goes back to the model's current
  // procedure.
  if (IsAnimationTimerRunning(qm::kTimerPlayback)) {
    m_procedureList.SetSelection(model.m_currentProcedureIndex);
    return;
  }
  if (!model.SelectProcedure(index)) return;
  if (Disassembly())
    model.RewindDisassembly();
  else
    model.RewindAssembly();
  UpdateStepProgress(true);
}

bool CAssemblyOpenglView::PracticePage() { return !(g_pGlobalInfor && g_pGlobalInfor->m_explodedView); }

CGLMenuBar& CAssemblyOpenglView::PageBar() { return PracticePage() ? m_bar2 : m_bar3; }

// Called on resizing and again before a press or release is tested, so that hits are judged by the
// current client size. For 800 by 600 the page bars get y 548, and the progress bar spans x 700 to
// 790 and y 582 to 596.
void CAssemblyOpenglView::LayoutBars() {
  RECT r;
  GetClientRect(m_hWnd, &r);
  const int w = r.right, h = r.bottom;
  m_bar2.m_y = m_bar3.m_y = h - kPageBarFromTop;
  m_bar1.Layout(w, h);
  m_bar2.Layout(w, h);
  m_bar3.Layout(w, h);
  m_progress.m_left = w - 100;
  m_progress.m_right = w - 10;
  m_progress.m_bottom = h - 18;
  m_progress.m_top = h - 4;
  m_progress.m_viewportWidth = w;
  m_progress.m_viewportHeight = h;
}

void CAssemblyOpenglView::DrawBars(const qm::OverlayPass& pass) {
  BindTextures(m_bar1, pass, "operation");
  m_bar2.m_y = m_bar3.m_y = pass.height - kPageBarFromTop;
  m_bar1.Draw(pass.width, pass.height);
  if (PracticePage()) {
    BindTextures(m_bar2, pass, "switch");
    m_bar2.Draw(pass.width, pass.height);
    m_progress.m_viewportWidth = pass.width;
    m_progress.m_viewportHeight = pass.height;
    m_progress.Draw();
  } else {
    BindTextures(m_bar3, pass, "explode");
    m_bar3.Draw(pass.width, pass.height);
  }
}

void CAssemblyOpenglView::UpdateStepProgress(bool redraw) {
  if (!Doc()) return;
  AssemblyModel& model = Doc()->m_model;
  int total = 0, done = 0;
  // The two calls take their counts in opposite order: total first for playback, done first for
  // the assembled ratio. In disassembly the bar runs backwards, so a ratio of 0.25 gives position
  // 75, while the caption keeps the plain counts.
  const double r = AutoMode() ? model.GetPlaybackProgress(total, done) : model.GetAssembledRatio(done, total);
  m_progress.m_pos = static_cast<int>((Disassembly() ? 1.0 - r : r) * 100);
  m_progress.m_caption = std::to_string(done) + "/" + std::to_string(total);
  if (redraw) Redraw();
}

void CAssemblyOpenglView::LoadGLMenuTips() {
  // The current button count is passed back in, so reloading the tips does not change how many
  // buttons show. The other two bars get tips only: Configure would also give m_bar2's first
  // button its manual picture again.
  Configure(m_bar1, m_hWnd, kOperation, m_bar1.m_buttonCount, kOperationSlots);
  m_bar2.m_tips[0] = Tip(AutoMode() ? "MYGLMENUMODE01" : "MYGLMENUMODE0");
  m_bar2.m_tips[1] = Tip("MYGLMENUMODE1");
  m_bar2.m_tips[2] = Tip("MYGLMENUMODE2");
  m_bar3.m_tips[0] = Tip("MYGLMENUEXPLODE0");
  m_bar3.m_tips[1] = Tip("MYGLMENUEXPLODE1");
  if (g_pAssemblyFrame && g_pGlobalInfor) g_pAssemblyFrame->SetCaptionText(g_pGlobalInfor->GetViewTitle());
}

void CAssemblyOpenglView::SetAutoButtons(bool automatic) {
  m_bar2.m_messages[0] = automatic ? kMsgLeaveAuto : kMsgEnterAuto;
  m_bar2.m_images[0] = automatic ? 1 : 0;
  m_bar2.m_tips[0] = Tip(automatic ? "MYGLMENUMODE01" : "MYGLMENUMODE0");
  m_bar1.m_buttonCount = automatic ? kAutoButtons : kManualButtons;
}

void CAssemblyOpenglView::ShowDirection() {
  m_bar2.m_states[1] = Disassembly() ? CGLMenuBar::Normal : CGLMenuBar::Checked;
  m_bar2.m_states[2] = Disassembly() ? CGLMenuBar::Checked : CGLMenuBar::Normal;
}

void CAssemblyOpenglView::EnterAutoMode() {
  EnterAutoView();
  if (PracticePage()) SetAutoButtons(true);
}

void CAssemblyOpenglView::LeaveAutoMode() {
  LeaveAutoView();
  if (PracticePage()) SetAutoButtons(false);
}

bool CAssemblyOpenglView::ConfirmQuitProcedure() {
  const std::string text =
      LangText().GetValueNoMark(kSection, Disassembly() ? "MSG_QUERY_QUIT_CUR_DISASS" : "MSG_QUERY_QUIT_CUR_ASS");
  if (m_ask) return m_ask(text);
  return MessageBox(m_hWnd, text.c_str(), "", MB_OKCANCEL | MB_ICONQUESTION) == IDOK;
}

void CAssemblyOpenglView::SwitchDirection(bool disassembly) {
  if (!Doc() || !g_pGlobalInfor) return;
  AssemblyModel& model = Doc()->m_model;
  const bool automatic = AutoMode();
  if (!disassembly) {
    // Already at the start of assembly: nothing to do and no question. In automatic mode it is
    // enough that no part is shown; in manual mode none may be assembled either.
    const bool atStart = !Disassembly() && model.NoneShown() && (automatic || model.NoneAssembled());
    if (atStart || !ConfirmQuitProcedure()) return;
  } else {
    const bool atStart = Disassembly() && model.AllShown() && (automatic || model.AllAssembled());
    if (atStart) return;
    // An assembly not yet begun can be left without asking; after one assembled part the question
    // comes.
    const bool untouched = !Disassembly() && model.NoneAssembled() && model.NoneShown();
    if (!untouched && !ConfirmQuitProcedure()) return;
  }
  SetWaitCursor(true);
  StopAnimationTimer(qm::kTimerPlayback);
  // Set after the question, whose wording depends on the old direction, and before
  // UpdateStepProgress and LoadGLMenuTips, which read the new one.
  g_pGlobalInfor->m_disassembly = disassembly;
  // A failure is reported but does not end the method, so the steps below still run and the wait
  // cursor is taken off.
  try {
    if (disassembly)
      model.RewindDisassembly();
    else
      model.RewindAssembly();
  } catch (const Standard_Failure& e) {
    if (g_pAssemblyFrame) g_pAssemblyFrame->Warning("Open CASCADE failure in rewinding: %s", e.GetMessageString());
  }
  model.m_currentComponent = nullptr;
  if (!automatic) {
    if (disassembly) {
      if (g_pAssemblyFrame) g_pAssemblyFrame->ExhaustLibrary();
    } else {
      ResetLibraryCounts();
    }
    if (g_pLibraryBar) g_pLibraryBar->RebuildLibraryBar();
  }
  if (disassembly) FitAll();
  SetWaitCursor(false);
  UpdateStepProgress(true);
  LoadGLMenuTips();
}

// Shared by WM_COMMAND and the bars' messages; false means the number is no preset and the caller
// goes on with it.
bool CAssemblyOpenglView::ApplyPresetCommand(unsigned command) {
  switch (command) {
    case kCmdTop:
      ViewTop();
      break;
    case kCmdFront:
    case kCmdFront2:
      ViewFront();
      break;
    case kCmdLeft:
    case kCmdLeft2:
      ViewLeft();
      break;
    case kCmdAxonometric:
      ViewAxonometric();
      break;
    case kCmdBottom:
      ViewBottom();
      break;
    default:
      return false;
  }
  return true;
}

bool CAssemblyOpenglView::OnBarMessage(UINT msg, WPARAM wParam) {
  if (ApplyPresetCommand(msg)) return true;
  // wParam tells whether a navigation button went on or off; off makes the products below 0.
  const int mode = wParam ? 1 : 0;
  switch (msg) {
    case kMsgModeNone:
      SetNavigationMode(kNavNone);
      break;
    case kMsgWindowZoom:
      SetNavigationMode(mode * kNavWindowZoom);
      break;
    case kMsgZoom:
      SetNavigationMode(mode * kNavZoom);
      break;
    case kMsgPan:
      SetNavigationMode(mode * kNavPan);
      break;
    case kMsgRotate:
      SetNavigationMode(mode * kNavRotate);
      break;
    case kMsgFitAll:
      FitAll();
      break;
    case kMsgTransparency:
      m_translucent = !m_translucent;
      if (Doc()) Doc()->m_model.SetTranslucent(m_translucent);
      // Picture 7 belongs to no entry of the operation table; it is this button's look while the
      // model is translucent.
      m_bar1.m_images[6] = m_translucent ? 7 : 6;
      Redraw();
      break;
    case kMsgPlay:
      PlaySteps();
      break;
    case kMsgPause:
      PauseSteps();
      break;
    case kMsgStop:
      StopSteps();
      break;
    case kMsgPrevious:
    case kMsgNext:
      // A step may not start while another movement runs; the message still counts as handled.
      if (IsFlying() || AnimationRunning()) break;
      msg == kMsgNext ? NextStep() : PreviousStep();
      break;
    case kMsgEnterAuto:
      if (Doc()) Doc()->m_model.m_playbackState = qm::kPlaybackEnterAuto;
      EnterAutoMode();
      if (g_pGlobalInfor) g_pGlobalInfor->m_autoMode = true;
      ShowProcedureList(true);
      UpdateStepProgress(true);
      LoadGLMenuTips();
      break;
    case kMsgLeaveAuto: {
      if (Doc()) Doc()->m_model.m_playbackState = qm::kPlaybackLeaveAuto;
      // The timer stops before the mode changes, and m_autoMode is cleared only after
      // LeaveAutoMode, which is skipped when the mode was already off.
      StopAnimationTimer(qm::kTimerPlayback);
      if (AutoMode()) LeaveAutoMode();
      if (g_pGlobalInfor) g_pGlobalInfor->m_autoMode = false;
      ShowProcedureList(false);
      UpdateStepProgress(true);
      LoadGLMenuTips();
      break;
    }
    case kMsgAssembly:
    case kMsgDisassembly:
      SwitchDirection(msg == kMsgDisassembly);
      break;
    case kMsgAnimatedExplosion:
      if (Doc()) Doc()->m_model.StartAnimatedExplosion();
      break;
    case kMsgStaticExplosion:
      if (Doc()) Doc()->m_model.ShowStaticExplosion();
      Redraw();
      break;
    default:
      return false;
  }
  return true;
}

void CAssemblyOpenglView::OnBarLButtonDown(WPARAM flags, int x, int y) {
  if (IsFlying()) return;
  LayoutBars();
  // While an animation runs on the practice page the bars are passed over and the press goes to
  // the view. Otherwise the operation bar is asked first, and the page bar only if that one
  // declines.
  if (!(PracticePage() && AnimationRunning()) && (m_bar1.OnLButtonDown(x, y) || PageBar().OnLButtonDown(x, y))) {
    Redraw();
    return;
  }
  OnLButtonDown(flags, x, y);
}

void CAssemblyOpenglView::OnBarMouseMove(WPARAM flags, int x, int y) {
  if (IsFlying()) return;
  SetFocus(m_hWnd);
  const bool noButton = !(flags & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON));
  if ((flags & MK_LBUTTON) && GetModeAtPress() == kNavNone) {
    std::string ignored;
    // The single | lets both bars see the move; with || a hit on the first would keep it from the
    // second.
    if (m_bar1.OnMouseMove(x, y, ignored) | PageBar().OnMouseMove(x, y, ignored)) Redraw();
  } else if (noButton) {
    std::string tip;
    m_bar1.OnMouseMove(x, y, tip);
    PageBar().OnMouseMove(x, y, tip);
    if (!tip.empty()) {
      if (tip != m_tip.GetText()) m_tip.HideTip();
      m_tip.SetText(tip);
      m_tip.ShowAt(POINT{x, y - 10});
      return;
    }
    // A button without a tip, such as the last one of the operation table, still keeps the move
    // from the view.
    if (m_bar1.HitTest(x, y) >= 0 || PageBar().HitTest(x, y) >= 0) return;
    if (!(g_pGlobalInfor && g_pGlobalInfor->m_showTip)) m_tip.HideTip();
  }
  OnMouseMove(flags, x, y);
}

void CAssemblyOpenglView::OnBarLButtonUp(WPARAM flags, int x, int y) {
  if (IsFlying()) return;
  LayoutBars();
  // A release on a bar ends there: nothing behind the bar is placed or
  // selected.
  if (m_bar1.OnLButtonUp(x, y)) {
    ReleaseCapture();
    EndGesture(x, y);
    Redraw();
    return;
  }
  if (PracticePage() && m_bar2.OnLButtonUp(x, y)) {
    // The check marks follow m_disassembly and not the click, since SwitchDirection can turn the
    // change down.
    ShowDirection();
    ReleaseCapture();
    EndGesture(x, y);
    Redraw();
    return;
  }
  if (!PracticePage() && m_bar3.OnLButtonUp(x, y)) {
    const bool exploded = Doc() && Doc()->m_model.m_hasExplodedView;
    m_bar3.m_states[0] = exploded ? CGLMenuBar::Normal : CGLMenuBar::Checked;
    m_bar3.m_states[1] = exploded ? CGLMenuBar::Checked : CGLMenuBar::Normal;
    ReleaseCapture();
    EndGesture(x, y);
    Redraw();
    return;
  }
  OnLButtonUp(flags, x, y);
  const std::string pending = GetPendingPartName();
  // The release may have used up the last piece of the pending part; the pick then ends, as the
  // library has none left.
  if (!pending.empty() && g_pAssemblyFrame && g_pAssemblyFrame->GetLibraryElementCount(pending) < 1) {
    EndLibraryPick();
    Redraw();
  }
}

bool CAssemblyOpenglView::HandleShortcut(UINT vk, bool shift) {
  if (vk == 'E' && FrameShortcut('E')) return true;
  return CAssemblyView::HandleShortcut(vk, shift);
}

LRESULT CAssemblyOpenglView::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
  switch (msg) {
    case WM_LBUTTONDOWN:
      OnBarLButtonDown(wParam, x, y);
      return 0;
    case WM_MOUSEMOVE:
      OnBarMouseMove(wParam, x, y);
      return 0;
    case WM_LBUTTONUP:
      OnBarLButtonUp(wParam, x, y);
      return 0;
    case WM_COMMAND:
      if (ApplyPresetCommand(LOWORD(wParam))) return 0;
      break;
    case WM_SIZE: {
      const LRESULT r = CAssemblyView::WindowProc(msg, wParam, lParam);
      LayoutBars();
      PlaceProcedureList();
      return r;
    }
    case WM_TIMER: {
      // Read before the base handles the tick, because that may end the playback and the timer
      // with it.
      const bool playback = wParam == qm::kTimerPlayback && IsAnimationTimerRunning(qm::kTimerPlayback);
      CAssemblyView::WindowProc(msg, wParam, lParam);
      if (playback && Doc() && Doc()->m_model.m_playbackState == qm::kPlaybackLeaveAuto && PracticePage())
        SetAutoButtons(false);
      return 0;
    }
    default:
      if (OnBarMessage(msg, wParam)) return 0;
      break;
  }
  return CAssemblyView::WindowProc(msg, wParam, lParam);
}
