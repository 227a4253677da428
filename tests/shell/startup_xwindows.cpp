/*
 * Asks the X server about another process's windows and sends one of them a close request. Both
 * entry points open their own display connection and close it before returning, so they share no
 * state and need no set order. The listing walks the root window's direct children, keeps the
 * viewable ones whose process id matches, and reads place, size and title from each. The id it
 * stores is what the close request takes.
 */
#include "startup_xwindows.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace qmtest {

namespace {

// The window's process id, or 0 when it carries none.
long WindowPid(Display* display, Window window, Atom pidAtom) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  long pid = 0;
  // Xlib returns format 32 data as an array of longs, eight bytes each on 64-bit Linux, so the
  // value is read through unsigned long and not a 32-bit type. A window without the property gives
  // no item and keeps pid at 0.
  if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) ==
          Success &&
      data && format == 32 && count == 1)
    pid = static_cast<long>(*reinterpret_cast<unsigned long*>(data));
  if (data) XFree(data);
  return pid;
}

std::string WindowTitle(Display* display, Window window) {
  XTextProperty text{};
  std::string title;
  const Atom utf8Name = XInternAtom(display, "_NET_WM_NAME", False);
  if (XGetTextProperty(display, window, &text, utf8Name) && text.value) {
    title.assign(reinterpret_cast<const char*>(text.value), text.nitems);
    XFree(text.value);
    return title;
  }
  if (XGetWMName(display, window, &text) && text.value) {
    title.assign(reinterpret_cast<const char*>(text.value), text.nitems);
    XFree(text.value);
  }
  return title;
}

}  // namespace

std::vector<ShownWindow> ShownWindowsOf(int pid) {
  std::vector<ShownWindow> shown;
  Display* display = XOpenDisplay(nullptr);
  if (!display) return shown;
  const Window root = DefaultRootWindow(display);
  const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
  Window rootReturn = 0, parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  if (XQueryTree(display, root, &rootReturn, &parent, &children, &count)) {
    for (unsigned int i = 0; i < count; ++i) {
      XWindowAttributes attributes;
      if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable) continue;
      if (WindowPid(display, children[i], pidAtom) != pid) continue;
      ShownWindow window;
      window.id = children[i];
      Window ignored = 0;
      // Translating the window's own origin (0, 0) to the root gives the corner of its inside,
      // past any border.
      XTranslateCoordinates(display, children[i], root, 0, 0, &window.x, &window.y, &ignored);
      window.width = attributes.width;
      window.height = attributes.height;
      window.title = WindowTitle(display, children[i]);
      shown.push_back(window);
    }
    if (children) XFree(children);
  }
  XCloseDisplay(display);
  return shown;
}

bool AskToClose(unsigned long window) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return false;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, window, False, NoEventMask, &event);
  // Xlib buffers requests, so the event is pushed out before the connection goes.
  XFlush(display);
  XCloseDisplay(display);
  return true;
}

}  // namespace qmtest
