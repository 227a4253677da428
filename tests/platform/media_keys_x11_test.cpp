// The recorder's interrupt keys on the real (Xvfb) display: Escape grabbed on
// the whole screen, refused while another client holds it, pressed keys
// polled, given back at once; and a refusal reported as such while another
// thread of the process sets an X error handler of its own.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <atomic>
#include <cstdlib>
#include <thread>

#include "WinTestUtil.h"
#include "platform/media/ScreenCapture.h"

// X's headers define names (Status, Bool) that Qt's and GoogleTest's use.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <xcb/xcb.h>

using namespace qmtest;
using qm::media::InterruptKeys;

namespace {

constexpr int kVkEscape = 27;

// Another program on the display, on a connection of its own.
class OtherClient {
 public:
  OtherClient() {
    int screen = 0;
    c_ = xcb_connect(nullptr, &screen);
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c_));
    for (int i = 0; i < screen; ++i) xcb_screen_next(&it);
    root_ = it.data->root;
    Display* d = XOpenDisplay(nullptr);
    escape_ = XKeysymToKeycode(d, XK_Escape);
    XCloseDisplay(d);
  }
  ~OtherClient() { xcb_disconnect(c_); }
  // Takes the key; false when some client holds it.
  bool Grab() {
    xcb_generic_error_t* e = xcb_request_check(
        c_, xcb_grab_key_checked(c_, 0, root_, XCB_MOD_MASK_ANY, escape_, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    std::free(e);
    return !e;
  }
  void Ungrab() { std::free(xcb_request_check(c_, xcb_ungrab_key_checked(c_, escape_, root_, XCB_MOD_MASK_ANY))); }
  // True when some other client holds the key.
  bool SeesItHeld() {
    if (!Grab()) return true;
    Ungrab();
    return false;
  }

 private:
  xcb_connection_t* c_ = nullptr;
  xcb_window_t root_ = 0;
  xcb_keycode_t escape_ = 0;
};

void PressEscape() {
  Display* d = XOpenDisplay(nullptr);
  const KeyCode code = XKeysymToKeycode(d, XK_Escape);
  XTestFakeKeyEvent(d, code, True, CurrentTime);
  XTestFakeKeyEvent(d, code, False, CurrentTime);
  XSync(d, False);
  XCloseDisplay(d);
}

class InterruptKeysX11 : public ::testing::Test {
 protected:
  void SetUp() override {
    WinApp();
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs the X display";
  }
};

TEST_F(InterruptKeysX11, EscapeIsHeldPolledRefusedWhileTakenAndGivenBack) {
  OtherClient other;
  InterruptKeys keys;
  EXPECT_EQ(keys.Poll(), 0);  // nothing grabbed, nothing to read

  ASSERT_TRUE(other.Grab());
  EXPECT_FALSE(keys.Grab());
  EXPECT_FALSE(keys.Grabbed());
  other.Ungrab();

  ASSERT_TRUE(keys.Grab());
  EXPECT_TRUE(keys.Grabbed());
  EXPECT_TRUE(keys.Grab());  // a second call keeps the grab
  EXPECT_TRUE(other.SeesItHeld());

  PressEscape();
  EXPECT_TRUE(PumpUntil([&] { return keys.Poll() == kVkEscape; }));
  EXPECT_EQ(keys.Poll(), 0);  // one press is read once

  keys.Release();
  EXPECT_FALSE(keys.Grabbed());
  EXPECT_FALSE(other.SeesItHeld());  // free as soon as Release returns
}

// Xlib hands the errors of every connection of a process to one handler: a
// grab refused while another thread of the process holds the key and sets
// an error handler of its own must be reported as refused.
TEST_F(InterruptKeysX11, AGrabIsReportedAsItIsWhileAnotherThreadSetsItsOwnErrorHandler) {
  OtherClient checker;
  for (int round = 0; round < 20; ++round) {
    std::atomic<bool> holding{false}, stop{false};
    std::thread rival([&] {
      Display* d = XOpenDisplay(nullptr);
      const KeyCode code = XKeysymToKeycode(d, XK_Escape);
      XGrabKey(d, code, AnyModifier, DefaultRootWindow(d), False, GrabModeAsync, GrabModeAsync);
      XSync(d, False);
      holding = true;
      while (!stop) XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
      XUngrabKey(d, code, AnyModifier, DefaultRootWindow(d));
      XCloseDisplay(d);
    });
    while (!holding) std::this_thread::yield();
    InterruptKeys keys;
    const bool grabbed = keys.Grab();
    stop = true;
    rival.join();
    ASSERT_FALSE(grabbed) << "round " << round;
    ASSERT_TRUE(PumpUntil([&] { return keys.Grab(); })) << "round " << round;
    ASSERT_TRUE(checker.SeesItHeld()) << "round " << round;
    keys.Release();
  }
}

}  // namespace
