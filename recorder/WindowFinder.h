#pragma once
// The window finder of the recording settings: the smallest window under a
// point, its frame drawn by inversion, and a tip with its rectangle.
#include <string>

#include "platform/win/WinApi.h"

namespace recorder {

// The smallest window under the point (in the dialog's client coordinates):
// a top-level window itself, or of a child and its siblings the smallest
// holding the point below the screen's size; null for none.
HWND SmallestWindowFromPoint(HWND dialog, POINT clientPoint);

// Inverts a frame 3 border widths thick along the inside of the window;
// drawing it twice removes it.
void InvertWindowFrame(HWND window);

// A small topmost tip that follows the mouse and takes no input.
class CFinderTip {
 public:
  CFinderTip() = default;
  ~CFinderTip();
  CFinderTip(const CFinderTip&) = delete;
  CFinderTip& operator=(const CFinderTip&) = delete;

  void Show(const std::string& text, POINT screenPoint);
  void Hide();
  bool Visible() const;
  const std::string& Text() const { return text_; }

 private:
  template <class T>
  friend LRESULT HelperWindowProc(HWND, UINT, WPARAM, LPARAM);
  LRESULT Handle(UINT msg, WPARAM wParam, LPARAM lParam);

  HWND hwnd_ = nullptr;
  std::string text_;
};

}  // namespace recorder
