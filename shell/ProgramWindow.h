#pragma once
// A hidden window of the application that runs work handed to the main
// thread: the deferred end of the program, and tasks posted from other
// threads (the classroom client's messages). Posted work runs from the
// message loop, whichever loop runs, once the poster's handler has returned.
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/win/WinApi.h"

namespace qm::shell {

class ProgramWindow {
 public:
  ProgramWindow() = default;
  ~ProgramWindow();
  ProgramWindow(const ProgramWindow&) = delete;
  ProgramWindow& operator=(const ProgramWindow&) = delete;

  // Creates the window (once); false when it cannot be made.
  bool Create();
  void Destroy();
  HWND GetSafeHwnd() const { return m_hwnd; }

  // Destroys the application's main window from a message of its own; when
  // there is none, ends the message loop. Main thread.
  void PostEndProgram();
  // Runs the task on the main thread; from any thread. Tasks not yet run
  // when the window goes are dropped.
  void PostTask(std::function<void()> task);
  // A poster for code that takes one.
  std::function<void(std::function<void()>)> Poster();

 private:
  static LRESULT Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  void RunTasks();
  void EndProgram();

  // Shared with posters on other threads: they reach it only while it lives.
  struct Queue {
    std::mutex lock;
    HWND hwnd = nullptr;
    std::vector<std::function<void()>> tasks;
    void Push(std::function<void()> task);
  };
  std::shared_ptr<Queue> m_queue = std::make_shared<Queue>();
  HWND m_hwnd = nullptr;
  bool m_endPosted = false;
};

}  // namespace qm::shell
