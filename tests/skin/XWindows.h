#pragma once
// Another program's windows as the X server sees them: found by the
// program's process id, their place and size on the screen, and the state
// their program asks the window manager to give them.
// Kept apart from Qt's headers (Xlib's macros clash with them).
#include <sys/types.h>

#include <vector>

struct _XDisplay;

namespace skintest {

struct XGeometry {
  int x = 0, y = 0, width = 0, height = 0;
  bool viewable = false;
};

class XWindows {
 public:
  XWindows();
  ~XWindows();
  XWindows(const XWindows&) = delete;
  XWindows& operator=(const XWindows&) = delete;

  bool Open() const { return display_ != nullptr; }
  int ScreenWidth() const;
  int ScreenHeight() const;
  // The largest viewable top-level window of the process, 0 when none.
  unsigned long FindTopLevel(pid_t pid) const;
  // Every viewable top-level window of the process (popup menus too).
  std::vector<unsigned long> TopLevels(pid_t pid) const;
  XGeometry Geometry(unsigned long window) const;
  // The window's pixel at the point, as the server keeps it.
  unsigned long Pixel(unsigned long window, int x, int y) const;
  // Moves the pointer to the screen point with real input (XTEST), in a
  // few steps from where it is, as a hand would; false without XTEST.
  bool MovePointer(int x, int y) const;
  // Whether the window's hints ask the window manager to show it as an
  // icon.
  bool AskedToBeIconic(unsigned long window) const;

 private:
  ::_XDisplay* display_;
};

}  // namespace skintest
