#include "tests/recorder/XKeys.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace qm::test {

namespace {

bool g_refused = false;

int NoteRefusal(Display*, XErrorEvent* e) {
  if (e->error_code == BadAccess) g_refused = true;
  return 0;
}

}  // namespace

bool PressKeyOnDisplay(const char* keysymName) {
  Display* d = XOpenDisplay(nullptr);
  if (!d) return false;
  const KeyCode code = XKeysymToKeycode(d, XStringToKeysym(keysymName));
  const bool ok =
      code && XTestFakeKeyEvent(d, code, True, CurrentTime) && XTestFakeKeyEvent(d, code, False, CurrentTime);
  XSync(d, False);
  XCloseDisplay(d);
  return ok;
}

bool LeftButtonOnDisplay(int x, int y, bool press) {
  Display* d = XOpenDisplay(nullptr);
  if (!d) return false;
  const bool ok = XTestFakeMotionEvent(d, -1, x, y, CurrentTime) &&
                  XTestFakeButtonEvent(d, Button1, press ? True : False, CurrentTime);
  XSync(d, False);
  XCloseDisplay(d);
  return ok;
}

bool KeyGrabbedOnDisplay(const char* keysymName) {
  Display* d = XOpenDisplay(nullptr);
  if (!d) return false;
  const KeyCode code = XKeysymToKeycode(d, XStringToKeysym(keysymName));
  g_refused = false;
  auto* previous = XSetErrorHandler(NoteRefusal);
  XGrabKey(d, code, AnyModifier, DefaultRootWindow(d), False, GrabModeAsync, GrabModeAsync);
  XSync(d, False);
  XUngrabKey(d, code, AnyModifier, DefaultRootWindow(d));
  XSync(d, False);
  XSetErrorHandler(previous);
  XCloseDisplay(d);
  return g_refused;
}

}  // namespace qm::test
