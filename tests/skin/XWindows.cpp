/*
 * Looks at another process's X11 windows over a connection of its own. A search starts at the root
 * window's children, drops those that are not viewable or whose _NET_WM_PID differs from the given
 * pid, and can narrow the rest to the largest. The connection lasts from constructor to
 * destructor; when it cannot be opened, the queries answer zero, empty or false. The error handler
 * set on construction holds for the whole process, not just for this connection.
 */
#include "XWindows.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace skintest {

// Windows of the other program come and go (a popup menu closes) between
// finding them and asking about them: errors for them are ignored.
int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

XWindows::XWindows() : display_(XOpenDisplay(nullptr)) { XSetErrorHandler(IgnoreErrors); }

XWindows::~XWindows() {
  if (display_) XCloseDisplay(display_);
}

int XWindows::ScreenWidth() const { return display_ ? DisplayWidth(display_, DefaultScreen(display_)) : 0; }

int XWindows::ScreenHeight() const { return display_ ? DisplayHeight(display_, DefaultScreen(display_)) : 0; }

namespace {

bool OwnedBy(Display* display, Window window, pid_t pid) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, left = 0;
  unsigned char* data = nullptr;
  const Atom netWmPid = XInternAtom(display, "_NET_WM_PID", False);
  if (XGetWindowProperty(display, window, netWmPid, 0, 1, False, XA_CARDINAL, &type, &format, &count, &left, &data) !=
      Success)
    return false;
  // Xlib hands out format 32 data as unsigned long even where that is 64 bits wide, so it is read
  // as such and then narrowed. A window without the property also gives Success, but with type
  // None, and is turned down here.
  const bool owned = data && type == XA_CARDINAL && format == 32 && count == 1 &&
                     static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data)) == pid;
  if (data) XFree(data);
  return owned;
}

}  // namespace

std::vector<unsigned long> XWindows::TopLevels(pid_t pid) const {
  std::vector<unsigned long> found;
  if (!display_) return found;
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count)) return found;
  for (unsigned int i = 0; i < count; ++i)
    if (Geometry(children[i]).viewable && OwnedBy(display_, children[i], pid)) found.push_back(children[i]);
  if (children) XFree(children);
  return found;
}

unsigned long XWindows::FindTopLevel(pid_t pid) const {
  unsigned long found = 0;
  int area = 0;
  for (unsigned long w : TopLevels(pid)) {
    const XGeometry g = Geometry(w);
    // Strictly greater, so the first of two equal areas is kept and a window without area is not
    // chosen.
    if (g.width * g.height > area) {
      found = w;
      area = g.width * g.height;
    }
  }
  return found;
}

XGeometry XWindows::Geometry(unsigned long window) const {
  XGeometry g;
  XWindowAttributes a;
  // A window that has gone leaves g at its defaults, not viewable, and so TopLevels drops it.
  if (!display_ || !XGetWindowAttributes(display_, window, &a)) return g;
  Window child = 0;
  // The attributes hold a position relative to the parent; this gives the one on the screen.
  XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &g.x, &g.y, &child);
  g.width = a.width;
  g.height = a.height;
  g.viewable = a.map_state == IsViewable;
  return g;
}

bool XWindows::MovePointer(int x, int y) const {
  int event = 0, error = 0, major = 0, minor = 0;
  if (!display_ || !XTestQueryExtension(display_, &event, &error, &major, &minor)) return false;
  Window root = 0, child = 0;
  int fromX = x, fromY = y, wx = 0, wy = 0;
  unsigned int mask = 0;
  XQueryPointer(display_, DefaultRootWindow(display_), &root, &child, &fromX, &fromY, &wx, &wy, &mask);
  const int steps = 8;
  // Multiplying before dividing makes the last step land exactly on the target: from 0 to 20 the
  // stops are 2, 5, 7, 10, 12, 15, 17, 20.
  for (int i = 1; i <= steps; ++i)
    XTestFakeMotionEvent(display_, DefaultScreen(display_), fromX + (x - fromX) * i / steps,
                         fromY + (y - fromY) * i / steps, CurrentTime);
  XFlush(display_);
  return true;
}

bool XWindows::AskedToBeIconic(unsigned long window) const {
  if (!display_) return false;
  XWMHints* hints = XGetWMHints(display_, window);
  if (!hints) return false;
  // initial_state means something only when StateHint is set.
  const bool iconic = (hints->flags & StateHint) && hints->initial_state == IconicState;
  XFree(hints);
  return iconic;
}

unsigned long XWindows::Pixel(unsigned long window, int x, int y) const {
  if (!display_) return 0;
  XImage* image = XGetImage(display_, window, x, y, 1, 1, AllPlanes, ZPixmap);
  if (!image) return 0;
  const unsigned long pixel = XGetPixel(image, 0, 0);
  XDestroyImage(image);
  return pixel;
}

}  // namespace skintest
