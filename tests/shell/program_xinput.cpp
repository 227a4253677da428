/*
 * Sends synthetic pointer and key input to the X server, and asks it about child windows and the
 * input focus. The public functions each hand a lambda to WithDisplay, which opens a connection,
 * checks for XTEST, runs the lambda, waits for the server and closes the connection, so nothing is
 * kept between calls. Without a display or the extension the lambda is skipped: the input
 * functions return false, and the two queries give an empty list or false.
 */
#include "program_xinput.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <functional>

namespace qmtest {
namespace {

// Runs the input on a display of its own, flushed to the server before it
// is closed.
bool WithDisplay(const std::function<void(Display*)>& input) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return false;
  int event = 0, error = 0, major = 0, minor = 0;
  const bool ok = XTestQueryExtension(display, &event, &error, &major, &minor);
  if (ok) {
    input(display);
    // Waits until the server has processed the requests, so the input is issued before the caller
    // goes on.
    XSync(display, False);
  }
  XCloseDisplay(display);
  return ok;
}

}  // namespace

bool RightClickOnScreen(int x, int y) {
  return WithDisplay([&](Display* display) {
    XTestFakeMotionEvent(display, DefaultScreen(display), x, y, CurrentTime);
    XTestFakeButtonEvent(display, Button3, True, CurrentTime);
    XTestFakeButtonEvent(display, Button3, False, CurrentTime);
  });
}

bool DoubleClickOnScreen(int x, int y) {
  return WithDisplay([&](Display* display) {
    XTestFakeMotionEvent(display, DefaultScreen(display), x, y, CurrentTime);
    for (int click = 0; click < 2; ++click) {
      XTestFakeButtonEvent(display, Button1, True, CurrentTime);
      XTestFakeButtonEvent(display, Button1, False, CurrentTime);
    }
  });
}

bool MovePointerOnScreen(int x, int y) {
  return WithDisplay(
      [&](Display* display) { XTestFakeMotionEvent(display, DefaultScreen(display), x, y, CurrentTime); });
}

bool WheelOnScreen(int x, int y, bool down) {
  return WithDisplay([&](Display* display) {
    // X reports the wheel as buttons: 4 is a notch up, 5 a notch down.
    const unsigned int button = down ? Button5 : Button4;
    XTestFakeMotionEvent(display, DefaultScreen(display), x, y, CurrentTime);
    XTestFakeButtonEvent(display, button, True, CurrentTime);
    XTestFakeButtonEvent(display, button, False, CurrentTime);
  });
}

bool PressChordOnScreen(const char* held, const char* key) {
  return WithDisplay([&](Display* display) {
    const KeyCode heldCode = XKeysymToKeycode(display, XStringToKeysym(held));
    const KeyCode keyCode = XKeysymToKeycode(display, XStringToKeysym(key));
    // Code 0 means that no key carries the symbol; leaving here keeps the other key from being
    // pressed alone.
    if (heldCode == 0 || keyCode == 0) return;
    XTestFakeKeyEvent(display, heldCode, True, CurrentTime);
    XTestFakeKeyEvent(display, keyCode, True, CurrentTime);
    XTestFakeKeyEvent(display, keyCode, False, CurrentTime);
    // Released last, so the held key is down for the whole stroke of the other.
    XTestFakeKeyEvent(display, heldCode, False, CurrentTime);
  });
}

std::vector<ScreenRect> MappedChildrenOf(unsigned long topLevel) {
  std::vector<ScreenRect> out;
  WithDisplay([&](Display* display) {
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, topLevel, &root, &parent, &children, &count)) return;
    for (unsigned int i = 0; i < count; ++i) {
      XWindowAttributes attributes;
      // IsViewable also leaves out a mapped child whose ancestor is unmapped.
      if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable) continue;
      ScreenRect r;
      Window ignored = 0;
      // The attributes hold a position relative to the parent, so the child's own (0, 0) is
      // translated to the root instead.
      XTranslateCoordinates(display, children[i], root, 0, 0, &r.x, &r.y, &ignored);
      r.width = attributes.width;
      r.height = attributes.height;
      out.push_back(r);
    }
    if (children) XFree(children);
  });
  return out;
}

bool HasInputFocus(unsigned long topLevel) {
  bool inside = false;
  WithDisplay([&](Display* display) {
    Window focus = 0;
    int revert = 0;
    // The focus may be None (0) or PointerRoot, which are no windows to climb from; the result is
    // then false.
    XGetInputFocus(display, &focus, &revert);
    // Up from the focus window to the root: the top-level window is on the way.
    while (focus != 0 && focus != PointerRoot && !inside) {
      if (focus == topLevel) inside = true;
      Window root = 0, parent = 0;
      Window* children = nullptr;
      unsigned int count = 0;
      if (!XQueryTree(display, focus, &root, &parent, &children, &count)) break;
      if (children) XFree(children);
      if (parent == root) break;
      focus = parent;
    }
  });
  return inside;
}

}  // namespace qmtest
