// The sample skin's demo window on the real display: attached, shown and
// painted through its host's paint messages.
#include "SkinFixtures.h"

#include "platform/win/Gdi.h"

using namespace skintest;

namespace {

class SkinDisplay : public SkinTest {};

TEST_F(SkinDisplay, TheDemoWindowPaintsIntoItsHost) {
  ASSERT_NE(duWindowManager::Instance()->duOpenSkin(SampleArchive().c_str()), nullptr);
  WNDCLASSEX wc;
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = "SkinDisplayHost";
  RegisterClassEx(&wc);
  HWND h = CreateWindowEx(0, "SkinDisplayHost", "demo", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr, nullptr,
                          nullptr);
  ASSERT_NE(h, nullptr);
  ASSERT_TRUE(duWindowManager::Instance()->duAttach(h, "demo_window"));
  EXPECT_TRUE(IsWindowVisible(h));
  InvalidateRect(h, nullptr, TRUE);
  UpdateWindow(h);
  qm::win::PumpMessages();
  HDC dc = GetDC(h);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(GetPixel(dc, 300, 20), RGB(30, 40, 120));
  EXPECT_EQ(GetPixel(dc, 20, 50), RGB(0, 0, 128));
  EXPECT_EQ(GetPixel(dc, 250, 120), RGB(210, 214, 220));
  ReleaseDC(h, dc);
  duWindowManager::DestroyInstance();
  ::DestroyWindow(h);
}

}  // namespace
