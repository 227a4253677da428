#pragma once
// The region window: a topmost popup over the whole screen, showing the
// screen as it was when it appeared, on which the trainee places the
// fixed-size band with a click or drags a region. Its band becomes the
// record rectangle.
#include "platform/media/Frame.h"
#include "recorder/CaptureArea.h"
#include "recorder/RecorderState.h"

namespace recorder {

// Posted to the window that asked for a region pick when it has one.
constexpr UINT kRegionPickedMsg = WM_USER + 0x100;

class CRegionWnd {
 public:
  explicit CRegionWnd(RecorderState& state) : state_(state) {}
  ~CRegionWnd();
  CRegionWnd(const CRegionWnd&) = delete;
  CRegionWnd& operator=(const CRegionWnd&) = delete;

  // Creates the hidden window and sets the record rectangle to the screen.
  bool Create();
  HWND GetSafeHwnd() const { return hwnd_; }

  // Prepares the capture area of the state's capture mode: shows the window
  // for a fixed-size band or a dragged region; the whole screen at once.
  void PrepareCaptureArea();
  // Shows the window over the whole screen for a pick.
  void ShowOverScreen();

  const RECT& Band() const { return band_; }
  const RECT& LastBand() const { return lastBand_; }

  // The label drawn beside a band.
  static std::string LabelText(const RECT& band);

 private:
  template <class T>
  friend LRESULT HelperWindowProc(HWND, UINT, WPARAM, LPARAM);
  LRESULT Handle(UINT msg, WPARAM wParam, LPARAM lParam);
  void OnMouseMove(int x, int y);
  void OnLButtonDown(int x, int y);
  void OnLButtonUp();
  void OnEscape();
  void Hide();
  void ShowBand(const RECT& band);  // the band drawn, none for an empty one
  void Paint();

  RecorderState& state_;
  HWND hwnd_ = nullptr;
  qm::media::Frame24 screen_;  // what the screen showed when the window appeared
  RECT band_{};
  RECT lastBand_{};
  RECT shown_{};  // the band on the window now
  BandOffsets offsets_;
  POINT anchor_{};
  bool dragging_ = false;
};

}  // namespace recorder
