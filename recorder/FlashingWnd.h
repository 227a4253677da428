#pragma once
// The flashing frame: a topmost, input-transparent popup whose window region
// is four corner marks just outside the recorded rectangle. The record
// thread paints it blue before each grab and yellow after it, by posting
// kFlashPaintMsg; kFlashShowMsg shows and hides it.
#include "recorder/RecorderState.h"

namespace recorder {

class CFlashingWnd {
 public:
  explicit CFlashingWnd(RecorderState& state) : state_(state) {}
  ~CFlashingWnd();
  CFlashingWnd(const CFlashingWnd&) = delete;
  CFlashingWnd& operator=(const CFlashingWnd&) = delete;

  bool Create();
  HWND GetSafeHwnd() const { return hwnd_; }

  // Frames the rectangle (left, top, width, height): the window around it
  // and its corner-mark region.
  void SetupRegion(int left, int top, int width, int height);
  // Fills the marks with the colour.
  void PaintBorder(COLORREF colour);
  COLORREF Colour() const { return colour_; }

 private:
  template <class T>
  friend LRESULT HelperWindowProc(HWND, UINT, WPARAM, LPARAM);
  LRESULT Handle(UINT msg, WPARAM wParam, LPARAM lParam);

  RecorderState& state_;
  HWND hwnd_ = nullptr;
  RECT framed_{};  // inclusive screen rectangle
  COLORREF colour_ = RGB(255, 255, 0);
};

}  // namespace recorder
