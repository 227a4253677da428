/*
 * Runs the start-up progress window between two threads. The worker hands its maximum, progress
 * and text over under m_lock, and a 50 ms timer on the main thread copies them out and paints
 * them. When the maximum is reached, the worker ends or the user cancels, m_done is set and
 * WM_CLOSE is posted. OnDestroy reads m_done to choose between the two roads, so it must be set
 * before the window is destroyed.
 */
#include "shell/SplashWnd.h"

#include <algorithm>

#include "platform/SharedIds.h"
#include "shell/App.h"
#include "shell/MainFrame.h"
#include "shell/ShellGlobals.h"
#include "shell/ShellWindowClass.h"
#include "skin/Containers.h"
#include "skin/Window.h"
#include "skin/WindowManager.h"

namespace {
constexpr int kEventClick = 1;
}  // namespace

const duEventRow<CSplashWnd> CSplashWnd::kEvents[] = {
    {"sysClose", kEventClick, &CSplashWnd::OnCancelClicked},
    {"button_cancel", kEventClick, &CSplashWnd::OnCancelClicked},
    {nullptr, 0, nullptr},
};

BEGIN_MESSAGE_MAP(CSplashWnd, CWnd)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_TIMER()
ON_MESSAGE(qm::kWmSkinNotify, OnSkinNotify)
END_MESSAGE_MAP()

CSplashWnd::Roads CSplashWnd::ProgramRoads() {
  Roads roads;
  roads.showMainFrame = [] {
    CMainFrame* frame = g_pMainFrame;
    if (!frame || !frame->GetSafeHwnd()) return;
    frame->RefreshForModel();
    frame->CenterWindow();
    frame->UpdateMessageBarTexts();
    frame->ShowWindow(SW_SHOW);
    frame->UpdateWindow();
    ::BringWindowToTop(frame->GetSafeHwnd());
  };
  roads.endProgram = [] { qm::shell::EndProgram(); };
  return roads;
}

CSplashWnd::CSplashWnd() : m_roads(ProgramRoads()) {}

CSplashWnd::~CSplashWnd() {
  // Destroying a window that came up runs OnDestroy, which joins the worker itself. The second
  // step covers a splash without such a window: destroying a std::thread that is still joinable
  // would terminate the program.
  if (m_hWnd) DestroyWindow();
  if (m_worker.joinable()) {
    g_cancelModelDisplay = true;
    m_worker.join();
  }
}

BOOL CSplashWnd::RunWorker(Worker worker) {
  // m_workerEnded stays true after the join, so a splash takes one worker in its lifetime.
  if (!worker || m_worker.joinable() || m_workerEnded) return FALSE;
  g_cancelModelDisplay = false;
  m_worker = std::thread([this, work = std::move(worker)] {
    // An exception leaving the thread function would terminate the program. The ended flag is set
    // on both paths, so the timer can close the window after a failure too.
    try {
      work(*this);
    } catch (...) {
    }
    m_workerEnded = true;
  });
  return TRUE;
}

void CSplashWnd::JoinWorker() {
  // A thread cannot join itself, so a call from the worker does nothing.
  if (m_worker.joinable() && m_worker.get_id() != std::this_thread::get_id()) m_worker.join();
}

bool CSplashWnd::RegisterSplashClass() { return qm::shell::RegisterShellWindowClass(kClassName); }

BOOL CSplashWnd::CreateSplash(CWnd* parent) {
  if (!RegisterSplashClass()) return FALSE;
  return CreateEx(WS_EX_TOOLWINDOW, kClassName, "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 0, 0), parent, 0);
}

duWindow* CSplashWnd::SkinWindow() const { return duFindWindow(m_hWnd); }

int CSplashWnd::OnCreate(CREATESTRUCT*) {
  if (Default() == -1) return -1;
  SetWindowLongPtr(m_hWnd, GWL_EXSTYLE,
                   GetWindowLongPtr(m_hWnd, GWL_EXSTYLE) & ~static_cast<LONG_PTR>(WS_EX_APPWINDOW));
  // Returning -1 from here makes the creation fail; m_created is then still false, so OnDestroy
  // takes neither road.
  if (!duWindowManager::Exists() || !duWindowManager::Instance()->duAttach(m_hWnd, kLayoutName)) return -1;
  duWindow* window = SkinWindow();
  if (!window) return -1;
  window->put_visible(TRUE);
  CenterWindow();
  m_progressBar = duPluginRef(window->FindPlugin("splash_progress"));
  m_textControl = duPluginRef(window->FindPlugin("splash_text_desc"));
  SetTimer(kTimerId, kTimerPeriodMs);
  m_created = true;
  return 0;
}

void CSplashWnd::OnDestroy() {
  KillTimer(kTimerId);
  if (duWindowManager::Exists()) duWindowManager::Instance()->duDetach(m_hWnd);
  Default();
  m_progressBar.reset();
  m_textControl.reset();
  // A window that failed to come up decides nothing: its creator takes the
  // road without a splash.
  if (!m_created) return;
  m_created = false;
  // The worker and the main thread never work on the model at once: the
  // worker has ended before the main frame is prepared or the program ends.
  if (m_done) {
    JoinWorker();
    if (m_roads.showMainFrame) m_roads.showMainFrame();
  } else {
    g_cancelModelDisplay = true;
    JoinWorker();
    if (m_roads.endProgram) m_roads.endProgram();
  }
}

void CSplashWnd::SetMaximum(int maximum) {
  std::lock_guard<std::mutex> hold(m_lock);
  m_maximum = maximum;
}

void CSplashWnd::SetProgress(int done) {
  std::lock_guard<std::mutex> hold(m_lock);
  m_progress = done;
}

void CSplashWnd::SetText(const std::string& text) {
  std::lock_guard<std::mutex> hold(m_lock);
  m_text = text;
}

int CSplashWnd::GetMaximum() const {
  std::lock_guard<std::mutex> hold(m_lock);
  return m_maximum;
}

int CSplashWnd::GetProgress() const {
  std::lock_guard<std::mutex> hold(m_lock);
  return m_progress;
}

std::string CSplashWnd::GetText() const {
  std::lock_guard<std::mutex> hold(m_lock);
  return m_text;
}

int CSplashWnd::Percent(int done, int maximum) {
  if (maximum <= 0) return 0;
  // Working in double keeps done * 100 from overflowing an int; 7 of 30 gives 23.33, shown as 23.
  return static_cast<int>(static_cast<double>(done) * 100.0 / static_cast<double>(maximum));
}

void CSplashWnd::OnTimer(UINT_PTR id) {
  if (id != kTimerId) {
    Default();
    return;
  }
  ShowProgress();
}

void CSplashWnd::ShowProgress() {
  int done, maximum;
  std::string text;
  {
    // Copied out under the lock and painted after its release, so the worker never waits for the
    // drawing.
    std::lock_guard<std::mutex> hold(m_lock);
    done = m_progress;
    maximum = m_maximum;
    text = m_text;
  }
  // A worker that ended short of the maximum (it failed) ends the display
  // all the same.
  const bool ended = m_workerEnded.load();
  // A negative count means nothing has been published yet; if the worker has ended, the step goes
  // on and shows 0 percent.
  if (done < 0 && !ended) return;
  const int percent = std::clamp(Percent(done, maximum), 0, 100);
  if ((done >= maximum || ended) && !m_done) {
    KillTimer(kTimerId);
    m_done = 1;
    // Posted rather than sent, so the last text and position below are still painted before the
    // window closes.
    PostMessage(WM_CLOSE);
  }
  if (duPlugin* label = m_textControl.get()) {
    label->put_text((text + "...").c_str());
    label->Redraw();
  }
  if (auto* bar = dynamic_cast<duProgress*>(m_progressBar.get())) {
    bar->put_position(static_cast<float>(percent));
    bar->Redraw();
  }
}

void CSplashWnd::Cancel() {
  g_cancelModelDisplay = true;
  KillTimer(kTimerId);
  // A cancelled display counts as done, so OnDestroy goes on to the main frame instead of ending
  // the program.
  m_done = 1;
  PostMessage(WM_CLOSE);
}

void CSplashWnd::OnCancelClicked(duPlugin*, std::intptr_t, std::intptr_t) { Cancel(); }

LRESULT CSplashWnd::OnSkinNotify(WPARAM wParam, LPARAM lParam) {
  return duDispatchSkinNotify(this, kEvents, wParam, lParam);
}
