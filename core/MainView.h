#pragma once
// What the core asks of the main 3-D view. The view implements it and sets
// g_pMainView once it exists; until then (and in tests) the core runs
// without a view.
namespace KVT {
class ViewState;
}

class IMainView {
 public:
  virtual ~IMainView() = default;
  // Fit the whole scene (coefficient 0.01, no Z fit), then Z-fit, redraw.
  virtual void FitAll() = 0;
  // Start a camera flight to a stored view.
  virtual void FlyTo(const KVT::ViewState& view) = 0;
  // A camera flight is running; playback waits for it.
  virtual bool IsFlying() const = 0;
  // Invalidate the view window and repaint it at once.
  virtual void Redraw() = 0;
  // Stop the assembly, take-off, exploded-view and playback timers.
  virtual void StopAnimationTimers() = 0;
  // Start one of the main view's animation timers (platform/SharedIds.h ids).
  virtual void StartAnimationTimer(unsigned timerId) = 0;
  // Wait and arrow cursors around long work.
  virtual void SetWaitCursor(bool wait) = 0;

  // Playback and exploded view.
  // Start a flight to the stored view; false when the camera is already
  // there (no flight then).
  virtual bool FlyToViewState(const KVT::ViewState& view) {
    FlyTo(view);
    return IsFlying();
  }
  // Z-fit the scene to its depth (coefficient 1).
  virtual void ZFitAll() {}
  // Stop one animation timer; ask whether one runs.
  virtual void StopAnimationTimer(unsigned timerId) {}
  virtual bool IsAnimationTimerRunning(unsigned timerId) const { return false; }
  // The in-view step progress follows the model's state (no redraw).
  virtual void UpdateStepProgress() {}
};

extern IMainView* g_pMainView;
