#pragma once
// The splash window: a borderless tool window whose face is the skin layout
// "splash_window". It shows the progress of the worker that displays the
// model's parts at start-up ("splash_progress", "splash_text_desc") and lets
// the trainee cancel the display. When it closes after the display ended
// (finished or cancelled) the main frame is prepared and shown once the
// worker has ended; any other close (the system's close command) stops the
// worker and ends the program.
//
// The worker (shell/ModelLoadWorker.h) runs on a thread the splash owns
// (RunWorker) and publishes its progress through the ModelDisplayProgress
// calls; the values are handed over under a lock and read by the main
// thread in the splash's timer, which alone touches the window. The worker
// reads g_cancelModelDisplay after each part.
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "platform/ui/Wnd.h"
#include "shell/ModelLoadWorker.h"
#include "skin/HostEvents.h"
#include "skin/Plugin.h"

class duWindow;

class CSplashWnd : public CWnd, public ModelDisplayProgress {
 public:
  static constexpr UINT kTimerId = 130;
  static constexpr UINT kTimerPeriodMs = 50;
  static constexpr const char* kClassName = "QuillmarSplashWnd";
  static constexpr const char* kLayoutName = "splash_window";

  // What the splash's destruction leads to, once the worker has ended. The
  // program's roads (ProgramRoads) unless a test puts its own in.
  struct Roads {
    std::function<void()> showMainFrame;  // the main frame is prepared for the model and shown
    std::function<void()> endProgram;     // the program ends (deferred)
  };
  static Roads ProgramRoads();
  using Worker = std::function<void(CSplashWnd& splash)>;

  CSplashWnd();
  ~CSplashWnd() override;  // stops and joins the worker when it still runs

  void SetRoads(Roads roads) { m_roads = std::move(roads); }

  // Creates the window as a visible popup tool window on its skin layout,
  // centred on the screen; FALSE (no window) when the layout is missing.
  BOOL CreateSplash(CWnd* parent = nullptr);
  static bool RegisterSplashClass();

  // Starts the worker on a thread of its own; the cancel flag is cleared
  // first. Failures thrown by the worker are caught; the splash closes as
  // completed when the worker ends, whether or not it reached the maximum.
  // FALSE when a worker was started before.
  BOOL RunWorker(Worker worker);
  // Waits for the worker to end (nothing when none runs).
  void JoinWorker();
  bool WorkerEnded() const { return m_workerEnded.load(); }

  // ModelDisplayProgress, from any thread.
  void SetMaximum(int maximum) override;
  void SetProgress(int done) override;
  void SetText(const std::string& text) override;

  int GetMaximum() const;
  int GetProgress() const;
  std::string GetText() const;
  // The percentage the bar shows: the integer part of done * 100 / maximum
  // (0 for a maximum of 0 or less).
  static int Percent(int done, int maximum);

  // Ends the display: sets the cancel flag, stops the timer, marks the
  // window done and asks it to close.
  void Cancel();
  bool IsDone() const { return m_done != 0; }

  duPlugin* GetProgressBar() const { return m_progressBar.get(); }
  duPlugin* GetTextControl() const { return m_textControl.get(); }

  // The skin's event handler (public for the event table).
  void OnCancelClicked(duPlugin* source, std::intptr_t first, std::intptr_t second);

 protected:
  DECLARE_MESSAGE_MAP()
  int OnCreate(CREATESTRUCT* cs);
  void OnDestroy();
  void OnTimer(UINT_PTR id);
  LRESULT OnSkinNotify(WPARAM wParam, LPARAM lParam);

 private:
  // One timer step: shows the published values, closes at the maximum.
  void ShowProgress();
  duWindow* SkinWindow() const;

  int m_done = 0;
  bool m_created = false;  // the creation went through
  // Published by the worker, read by the main thread.
  mutable std::mutex m_lock;
  int m_maximum = 100;
  int m_progress = -1;
  std::string m_text;

  duPluginRef m_progressBar;
  duPluginRef m_textControl;
  Roads m_roads;
  std::thread m_worker;
  std::atomic<bool> m_workerEnded{false};
  static const duEventRow<CSplashWnd> kEvents[];
};
