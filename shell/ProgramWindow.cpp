/*
 * Work reaches the main thread as posted messages: Push stores a task under the queue's lock and
 * wakes the window, Proc finds the object through the window's user data, and RunTasks empties the
 * list. The queue keeps its own copy of the window handle, so posters on other threads need not
 * read m_hwnd. Create must succeed before tasks are accepted.
 */
#include "shell/ProgramWindow.h"

#include "platform/ui/App.h"

namespace qm::shell {

namespace {

constexpr const char* kClassName = "QMASM ProgramWindow";
constexpr UINT kMsgEndProgram = WM_APP + 1;
constexpr UINT kMsgRunTasks = WM_APP + 2;

}  // namespace

ProgramWindow::~ProgramWindow() { Destroy(); }

bool ProgramWindow::Create() {
  if (m_hwnd) return true;
  // Registration runs once per process; a failure is remembered, and later calls fail too.
  static const bool registered = [] {
    WNDCLASSEX wc;
    wc.lpfnWndProc = Proc;
    wc.lpszClassName = kClassName;
    return RegisterClassEx(&wc) != 0;
  }();
  if (!registered) return false;
  m_hwnd = CreateWindowEx(0, kClassName, "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  if (!m_hwnd) return false;
  SetWindowLongPtr(m_hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  std::lock_guard guard(m_queue->lock);
  m_queue->hwnd = m_hwnd;
  return true;
}

void ProgramWindow::Destroy() {
  {
    // With the queue's handle cleared first, later pushes drop their tasks instead of posting to a
    // window that is going.
    std::lock_guard guard(m_queue->lock);
    m_queue->hwnd = nullptr;
    m_queue->tasks.clear();
  }
  if (!m_hwnd) return;
  HWND hwnd = m_hwnd;
  m_hwnd = nullptr;
  SetWindowLongPtr(hwnd, GWLP_USERDATA, 0);
  DestroyWindow(hwnd);
}

void ProgramWindow::PostEndProgram() {
  // Repeated requests collapse into one until EndProgram clears the flag.
  if (m_endPosted) return;
  if (!Create()) {
    PostQuitMessage(0);
    return;
  }
  m_endPosted = PostMessage(m_hwnd, kMsgEndProgram, 0, 0) != FALSE;
  if (!m_endPosted) PostQuitMessage(0);
}

void ProgramWindow::Queue::Push(std::function<void()> task) {
  std::lock_guard guard(lock);
  if (!hwnd) return;
  // Only a task entering an empty list posts a message: three tasks pushed before RunTasks give
  // one message and three calls.
  const bool wake = tasks.empty();
  tasks.push_back(std::move(task));
  if (wake) PostMessage(hwnd, kMsgRunTasks, 0, 0);
}

void ProgramWindow::PostTask(std::function<void()> task) { m_queue->Push(std::move(task)); }

std::function<void(std::function<void()>)> ProgramWindow::Poster() {
  std::weak_ptr<Queue> queue = m_queue;
  return [queue](std::function<void()> task) {
    if (auto q = queue.lock()) q->Push(std::move(task));
  };
}

void ProgramWindow::RunTasks() {
  std::vector<std::function<void()>> tasks;
  {
    // The list is swapped out so that tasks run without the lock; a task that posts another would
    // otherwise block on it.
    std::lock_guard guard(m_queue->lock);
    tasks.swap(m_queue->tasks);
  }
  for (auto& task : tasks) task();
}

void ProgramWindow::EndProgram() {
  m_endPosted = false;
  CWinApp* app = AfxGetApp();
  if (app && app->m_pMainWnd && app->m_pMainWnd->m_hWnd) {
    // The framework ends the loop when its main window is gone.
    app->m_pMainWnd->DestroyWindow();
    return;
  }
  PostQuitMessage(0);
}

LRESULT ProgramWindow::Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<ProgramWindow*>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
  if (self && msg == kMsgEndProgram) {
    self->EndProgram();
    return 0;
  }
  if (self && msg == kMsgRunTasks) {
    self->RunTasks();
    return 0;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace qm::shell
