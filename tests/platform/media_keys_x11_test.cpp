// The recorder's interrupt keys on the real (Xvfb) display: Escape grabbed on
// the whole screen, refused while another client holds it, pressed keys
// polled, given back at once; and a refusal reported as such while another
// thread of the process sets an X error handler of its own.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <atomic>
#include <thread>

#include "WinTestUtil.h"
#include "platform/media/ScreenCapture.h"
#include "tests/support/XKeys.h"

// X's headers define names (Status, Bool) that Qt's and GoogleTest's use.
#include <X11/Xlib.h>

using namespace qmtest;
using qm::media::InterruptKeys;
using qm::test::KeyGrabbedOnDisplay;
using qm::test::KeyHeldOnDisplay;

namespace {

constexpr int kVkEscape = 27;

class InterruptKeysX11 : public ::testing::Test {
 protected:
  void SetUp() override {
    WinApp();
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs the X display";
  }
};

TEST_F(InterruptKeysX11, EscapeIsHeldPolledRefusedWhileTakenAndGivenBack) {
  InterruptKeys keys;
  EXPECT_EQ(keys.Poll(), 0);  // nothing grabbed, nothing to read
  {
    KeyHeldOnDisplay other("Escape");
    ASSERT_TRUE(other.Held());
    EXPECT_FALSE(keys.Grab());
    EXPECT_FALSE(keys.Grabbed());
  }

  ASSERT_TRUE(keys.Grab());
  EXPECT_TRUE(keys.Grabbed());
  EXPECT_TRUE(keys.Grab());  // a second call keeps the grab
  EXPECT_TRUE(KeyGrabbedOnDisplay("Escape"));

  ASSERT_TRUE(qm::test::PressKeyOnDisplay("Escape"));
  EXPECT_TRUE(PumpUntil([&] { return keys.Poll() == kVkEscape; }));
  EXPECT_EQ(keys.Poll(), 0);  // one press is read once

  keys.Release();
  EXPECT_FALSE(keys.Grabbed());
  EXPECT_FALSE(KeyGrabbedOnDisplay("Escape"));  // free as soon as Release returns
}

// Xlib hands the errors of every connection of a process to one handler: a
// grab refused while another thread of the process holds the key and sets
// an error handler of its own must be reported as refused.
TEST_F(InterruptKeysX11, AGrabIsReportedAsItIsWhileAnotherThreadSetsItsOwnErrorHandler) {
  for (int round = 0; round < 20; ++round) {
    std::atomic<bool> ready{false}, holding{false}, stop{false};
    std::thread rival([&] {
      KeyHeldOnDisplay held("Escape");
      holding = held.Held();
      ready = true;
      while (!stop) XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    });
    while (!ready) std::this_thread::yield();
    InterruptKeys keys;
    const bool grabbed = keys.Grab();
    stop = true;
    rival.join();
    ASSERT_TRUE(holding) << "round " << round;
    ASSERT_FALSE(grabbed) << "round " << round;
    ASSERT_TRUE(PumpUntil([&] { return keys.Grab(); })) << "round " << round;
    ASSERT_TRUE(KeyGrabbedOnDisplay("Escape")) << "round " << round;
    keys.Release();
  }
}

}  // namespace
