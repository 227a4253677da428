/*
 * Each function opens its own connection to $DISPLAY and closes it before returning, so calls
 * share no state. The injecting functions queue XTEST events and sync before they close. The grab
 * check finds the key code through Xlib, then tries the grab over XCB and judges by the server's
 * answer.
 */
#include "tests/recorder/XKeys.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <xcb/xcb.h>

#include <cstdlib>

namespace qm::test {

bool PressKeyOnDisplay(const char* keysymName) {
  Display* d = XOpenDisplay(nullptr);
  if (!d) return false;
  const KeyCode code = XKeysymToKeycode(d, XStringToKeysym(keysymName));
  const bool ok =
      code && XTestFakeKeyEvent(d, code, True, CurrentTime) && XTestFakeKeyEvent(d, code, False, CurrentTime);
  // Waits until the server has processed the queued events, so they have taken effect when the
  // function returns.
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

// Tries the grab itself on a connection of XCB, whose checked request
// reports its own refusal (Xlib's error handler is one for the whole process,
// and the recorder's thread sets it too).
bool KeyGrabbedOnDisplay(const char* keysymName) {
  Display* d = XOpenDisplay(nullptr);
  if (!d) return false;
  const KeyCode code = XKeysymToKeycode(d, XStringToKeysym(keysymName));
  XCloseDisplay(d);
  if (!code) return false;
  int screen = 0;
  xcb_connection_t* c = xcb_connect(nullptr, &screen);
  xcb_screen_iterator_t it{};
  if (!xcb_connection_has_error(c)) {
    it = xcb_setup_roots_iterator(xcb_get_setup(c));
    // Steps to the default screen; rem stays zero when the connection failed or the screen does
    // not exist.
    for (int i = 0; i < screen && it.rem; ++i) xcb_screen_next(&it);
  }
  if (!it.rem) {
    xcb_disconnect(c);
    return false;
  }
  const xcb_window_t root = it.data->root;
  xcb_generic_error_t* refused = xcb_request_check(
      c, xcb_grab_key_checked(c, 0, root, XCB_MOD_MASK_ANY, code, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
  // A grab that succeeded is given back at once, leaving the key free.
  if (!refused) xcb_request_check(c, xcb_ungrab_key_checked(c, code, root, XCB_MOD_MASK_ANY));
  // The server answers BadAccess when another client holds the same combination; other errors do
  // not count as a grab.
  const bool grabbed = refused && refused->error_code == XCB_ACCESS;
  std::free(refused);
  xcb_disconnect(c);
  return grabbed;
}

}  // namespace qm::test
