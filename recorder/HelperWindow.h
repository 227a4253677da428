#pragma once
// The recorder's own top-level windows (recorder, region, flashing frame):
// hidden popups of a class of their own whose messages go to the object that
// made them.
#include "platform/win/WinApi.h"

namespace recorder {

struct HelperWindowSpec {
  const char* className;
  UINT classStyle;
  HBRUSH background;  // null: the window paints everything itself
  const char* title;
  DWORD exStyle;
  int width;
  int height;
  HCURSOR cursor = nullptr;  // the class cursor; null: the arrow
};

// Registers the class when it is missing and creates the
// hidden popup at (0, 0), its messages sent to proc with self kept in the
// window's user data; null when it cannot.
HWND CreateHelperWindow(const HelperWindowSpec& spec, WNDPROC proc, void* self);

// The window procedure of a helper window made by an object of class T: the
// object's Handle(msg, wParam, lParam).
template <class T>
LRESULT HelperWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<T*>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
  return self ? self->Handle(msg, wParam, lParam) : DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace recorder
