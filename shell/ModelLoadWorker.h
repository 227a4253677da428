#pragma once
// The worker that displays a loaded model's parts one by one behind the
// splash window, so the splash can show the progress.
//
// The worker builds each part's presentation in the interactive context
// without redrawing any viewer; the main thread redraws once it prepares
// the main frame. While the worker runs, the main frame and its views are
// hidden and the main thread only runs the splash's timer, so the worker
// alone uses the context. It stops after the part it is displaying when
// g_cancelModelDisplay (shell/ShellGlobals.h) is set, catches every failure
// and always reports completion: the progress reaches the total unless it
// was cancelled.
//
// Every road that closes the splash or the main frame calls
// StopModelDisplay() (or WaitForModelDisplay() when the worker is to
// finish) before anything the worker uses is destroyed.
#include <string>

class AssemblyModel;
class CSplashWnd;

// Where the worker publishes its progress; the calls come from the worker's
// thread, so an implementation hands the values over under a lock or as
// atomics.
class ModelDisplayProgress {
 public:
  virtual ~ModelDisplayProgress() = default;
  // The number of steps (the model's parts).
  virtual void SetMaximum(int total) = 0;
  // The text of the step under way ("Loading part ..." for the part).
  virtual void SetText(const std::string& text) = 0;
  // The number of steps done.
  virtual void SetProgress(int done) = 0;
};

// The worker's whole run on the calling thread: displays the model's parts
// in model order, publishing each step, then hides them all again (the
// model starts from its initial display when the main frame is prepared).
// Returns 0; a failure ends the run early with the progress at the total.
int DisplayModelParts(AssemblyModel& model, ModelDisplayProgress& progress);

// Starts the worker for the document's model on the splash window's worker
// thread, reporting to the splash; false when a worker still runs or none
// can start. g_cancelModelDisplay is cleared first.
bool LoadModelParts(CSplashWnd* splash);

// Whether the worker last started still runs.
bool ModelDisplayRunning();
// Waits for the worker to end (no-op when none runs).
void WaitForModelDisplay();
// Sets g_cancelModelDisplay and waits for the worker to end.
void StopModelDisplay();
