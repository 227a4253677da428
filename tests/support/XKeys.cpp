/*
 * Sends fake key and mouse events through a short-lived Xlib connection, and grabs keys through an
 * XCB connection that stays open as long as the grab. Xlib also turns the keysym name into the
 * keycode that the XCB grab needs.
 */
#include "tests/support/XKeys.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <xcb/xcb.h>

#include <cstdlib>

namespace qm::test {

bool PressKeyOnDisplay(const char* keysymName) {
  Display* d = XOpenDisplay(nullptr);
  if (!d) return false;
  // The code is 0 when the keyboard has no such key; nothing is sent then.
  const KeyCode code = XKeysymToKeycode(d, XStringToKeysym(keysymName));
  const bool ok =
      code && XTestFakeKeyEvent(d, code, True, CurrentTime) && XTestFakeKeyEvent(d, code, False, CurrentTime);
  // Waits until the server has handled the events before the connection closes.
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

KeyHeldOnDisplay::KeyHeldOnDisplay(const char* keysymName) {
  Display* d = XOpenDisplay(nullptr);
  if (!d) return;
  code_ = XKeysymToKeycode(d, XStringToKeysym(keysymName));
  XCloseDisplay(d);
  if (!code_) return;
  int screen = 0;
  connection_ = xcb_connect(nullptr, &screen);
  if (xcb_connection_has_error(connection_)) return;
  xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection_));
  // XCB gives the default screen as a number, so the iterator is stepped that many times to reach
  // its root window.
  for (int i = 0; i < screen && it.rem; ++i) xcb_screen_next(&it);
  if (!it.rem) return;
  root_ = it.data->root;
  xcb_generic_error_t* error = xcb_request_check(
      connection_,
      xcb_grab_key_checked(connection_, 0, root_, XCB_MOD_MASK_ANY, code_, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
  // An access error means another client has the key. After a different error both flags stay
  // false.
  refused_ = error && error->error_code == XCB_ACCESS;
  held_ = !error;
  std::free(error);
}

KeyHeldOnDisplay::~KeyHeldOnDisplay() {
  // The ungrab is waited for: the key is free for others once this returns.
  if (held_)
    std::free(xcb_request_check(connection_, xcb_ungrab_key_checked(connection_, code_, root_, XCB_MOD_MASK_ANY)));
  if (connection_) xcb_disconnect(connection_);
}

// Tries the grab itself.
bool KeyGrabbedOnDisplay(const char* keysymName) { return KeyHeldOnDisplay(keysymName).Refused(); }

}  // namespace qm::test
