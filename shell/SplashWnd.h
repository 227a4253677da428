#pragma once
// The splash window: a borderless tool window whose face is the skin layout
// "splash_window". It shows the progress of the worker that displays the
// model's parts at start-up ("splash_progress", "splash_text_desc") and lets
// the trainee cancel the display. When it closes after the display ended
// (finished or cancelled) the main frame is prepared and shown; any other
// close (the system's close command) ends the program.
//
// The worker runs on a thread the splash owns (RunWorker). It publishes its
// progress through SetMaximum, SetProgress and SetText, which may be called
// from any thread; the main thread reads the values in the splash's timer.
// The worker reads g_cancelModelDisplay after each part. The splash joins
// the worker before it decides anything on its destruction.
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "platform/ui/Wnd.h"
#include "skin/HostEvents.h"

class duPlugin;
class duWindow;

class CSplashWnd : public CWnd {
 public:
  static constexpr UINT kTimerId = 130;
  static constexpr UINT kTimerPeriodMs = 50;
  static constexpr const char* kClassName = "QuillmarSplashWnd";
  static constexpr const char* kLayoutName = "splash_window";

  // What happens once the window is gone: `completed` is true when the
  // display finished or was cancelled, false for any other close. The
  // default prepares and shows the main frame, or ends the program.
  using CloseHandler = std::function<void(bool completed)>;
  using Worker = std::function<void(CSplashWnd& splash)>;

  CSplashWnd();
  ~CSplashWnd() override;  // joins the worker when it still runs

  // Creates the window as a visible popup tool window on its skin layout,
  // centred on the screen; FALSE (no window) when the layout is missing.
  BOOL CreateSplash(CWnd* parent = nullptr);

  // Starts the worker on a thread of its own; the cancel flag is cleared
  // first. Failures thrown by the worker are caught; the splash closes as
  // completed when the worker ends, whether or not it reached the maximum.
  // FALSE when a worker was started before.
  BOOL RunWorker(Worker worker);
  // Waits for the worker to end (nothing when none runs).
  void JoinWorker();
  bool WorkerEnded() const { return m_workerEnded.load(); }

  // Progress, from any thread.
  void SetMaximum(int maximum);
  void SetProgress(int done);
  void SetText(const std::string& text);

  // What the main thread last read (for the timer and for tests).
  int GetMaximum() const;
  int GetProgress() const;
  std::string GetText() const;
  // The percentage the bar shows for a progress (0 for a maximum of 0 or
  // less); the integer part of done * 100 / maximum.
  static int Percent(int done, int maximum);

  // Ends the display: sets the cancel flag, stops the timer, marks the
  // window done and asks it to close.
  void Cancel();
  bool IsDone() const { return m_done != 0; }

  void SetCloseHandler(CloseHandler handler) { m_onClosed = std::move(handler); }

  // The skin's event handler (public for the event table).
  void OnCancelClicked(duPlugin* source, std::intptr_t first, std::intptr_t second);

 protected:
  DECLARE_MESSAGE_MAP()
  int OnCreate(CREATESTRUCT* cs);
  void OnDestroy();
  void OnTimer(UINT_PTR id);
  LRESULT OnSkinNotify(WPARAM wParam, LPARAM lParam);

 private:
  static bool RegisterSplashClass();
  // One timer step: shows the published values, closes at the maximum.
  void ShowProgress();
  void Finish();
  duWindow* SkinWindow() const;

  int m_done = 0;
  // Published by the worker, read by the main thread.
  mutable std::mutex m_lock;
  int m_maximum = 100;
  int m_spare = 0;
  int m_progress = -1;
  std::string m_text;

  duPlugin* m_progressBar = nullptr;
  duPlugin* m_textControl = nullptr;
  CloseHandler m_onClosed;
  std::thread m_worker;
  std::atomic<bool> m_workerEnded{false};
  static const duEventRow<CSplashWnd> kEvents[];
};
