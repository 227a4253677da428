#pragma once
// What the X server shows of another process: its mapped top-level windows,
// found by the process id their toolkit puts on them (_NET_WM_PID). Kept
// apart from Qt's headers (Xlib's macros clash with them).
#include <string>
#include <vector>

namespace qmtest {

struct ShownWindow {
  unsigned long id = 0;
  int x = 0, y = 0, width = 0, height = 0;  // on the screen
  std::string title;
};

// The mapped top-level windows of the process on $DISPLAY; empty when there
// is no display.
std::vector<ShownWindow> ShownWindowsOf(int pid);

// Asks the window to close as a window manager's close button does
// (WM_DELETE_WINDOW); false when there is no display.
bool AskToClose(unsigned long window);

}  // namespace qmtest
