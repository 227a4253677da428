#include "login_xkeys.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <cctype>

namespace qmtest {
namespace {

// The keys on the display, each pressed and released, with Shift held for
// the ones that need it.
bool SendKeys(const std::string& text, const char* named) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return false;
  int event = 0, error = 0, major = 0, minor = 0;
  const bool ok = XTestQueryExtension(display, &event, &error, &major, &minor);
  const KeyCode shift = XKeysymToKeycode(display, XK_Shift_L);
  auto press = [&](KeySym sym) {
    const KeyCode code = XKeysymToKeycode(display, sym);
    if (code == 0) return;
    // Shift when the key's plain symbol is not the one asked for.
    const bool shifted = XkbKeycodeToKeysym(display, code, 0, 0) != sym;
    if (shifted) XTestFakeKeyEvent(display, shift, True, CurrentTime);
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    if (shifted) XTestFakeKeyEvent(display, shift, False, CurrentTime);
    XSync(display, False);
  };
  if (ok) {
    if (named) press(XStringToKeysym(named));
    for (unsigned char c : text) press(c == ' ' ? XK_space : static_cast<KeySym>(c));
  }
  XCloseDisplay(display);
  return ok;
}

}  // namespace

bool TypeOnScreen(const std::string& text) { return SendKeys(text, nullptr); }

bool PressKeyOnScreen(const char* keyName) { return SendKeys({}, keyName); }

}  // namespace qmtest
