// The settings window as a user opens it: a real click on the main frame's
// settings button, then real clicks in the window over the disabled frame.
#include <gtest/gtest.h>

#include <QTimer>

#include "XPointer.h"
#include "settings_frame_fixture.h"
#include "skin/Buttons.h"
#include "skin/Window.h"
#include "skin/WindowManager.h"

using namespace qmtest;

namespace {

// Clicks the centre of a skin control of a window.
bool ClickControl(HWND window, const char* name) {
  duWindow* skin = duWindowManager::Instance()->duGetWindow(window);
  duPlugin* control = skin ? skin->FindPlugin(name) : nullptr;
  if (!control) return false;
  RECT rc;
  control->GetRect(&rc);
  POINT pt{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
  ClientToScreen(window, &pt);
  return ClickOnScreen(pt.x, pt.y);
}

bool Checked(HWND window, const char* name) {
  duWindow* skin = duWindowManager::Instance()->duGetWindow(window);
  auto* check = skin ? dynamic_cast<duCheckBox*>(skin->FindPlugin(name)) : nullptr;
  return check && check->get_checked();
}

using SettingsFromFrame = SampleMainFrame;

TEST_F(SettingsFromFrame, TheWindowTakesClicksAndCancelClosesIt) {
  frame->EnterPracticeMode();
  frame->MoveWindow(0, 0, 1280, 800);
  frame->ShowWindow(SW_SHOW);
  ASSERT_TRUE(WaitExposed(hwnd));
  ASSERT_TRUE(PumpUntil([&] { return !GetUpdateRect(hwnd, nullptr, FALSE); }));

  // Played from a timer of the settings window's modal loop: a check box,
  // then Cancel once the box shows the click; the run ends when the window
  // is gone, so Cancel has closed it.
  HWND settings = nullptr;
  bool before = false;
  bool cancelled = false;
  QTimer driver;
  driver.setInterval(20);
  QObject::connect(&driver, &QTimer::timeout, [&] {
    HWND active = ::GetActiveWindow();
    if (!settings && active && active != hwnd && duWindowManager::Instance()->duGetWindow(active)) {
      if (!IsWindowVisible(active) || GetUpdateRect(active, nullptr, FALSE)) return;
      settings = active;
      before = Checked(settings, "show_tooltip_3d");
      EXPECT_TRUE(ClickControl(settings, "show_tooltip_3d"));
    }
    if (!settings || cancelled || Checked(settings, "show_tooltip_3d") == before) return;
    cancelled = true;
    EXPECT_TRUE(ClickControl(settings, "button_cancel"));
  });
  driver.start();
  ASSERT_TRUE(ClickControl(hwnd, "shezhi_btn"));
  ASSERT_TRUE(PumpUntil([&] { return cancelled && !IsWindow(settings); }, 20000));
  EXPECT_TRUE(frame->IsWindowEnabled());
}

}  // namespace
