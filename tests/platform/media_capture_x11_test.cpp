// Screen capture on the real (Xvfb) display: a window painted in known
// colours comes back in the frame at its place, upright, with the cursor
// drawn where the pointer is only when asked for.
#include <gtest/gtest.h>

#include <QGuiApplication>

#include "WinTestUtil.h"
#include "platform/media/ScreenCapture.h"

using namespace qmtest;
using qm::media::Frame24;
using qm::media::ScreenCapture;

namespace {

constexpr int kX = 200, kY = 150, kW = 160, kH = 120;
const COLORREF kQuarters[4] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 0)};

// Four quarters in four colours: left-top, right-top, left-bottom, right-bottom.
bool QuarterAnswer(HWND h, UINT m, WPARAM, LPARAM, LRESULT*) {
  if (m != WM_PAINT) return false;
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(h, &ps);
  for (int q = 0; q < 4; ++q) {
    RECT rc{(q % 2) * kW / 2, (q / 2) * kH / 2, (q % 2 + 1) * kW / 2, (q / 2 + 1) * kH / 2};
    HBRUSH b = CreateSolidBrush(kQuarters[q]);
    FillRect(dc, &rc, b);
    DeleteObject(b);
  }
  EndPaint(h, &ps);
  return true;
}

bool PixelIs(const Frame24& f, int x, int y, COLORREF c) {
  const std::uint8_t* p = f.Row(y) + 3 * x;
  return std::abs(p[2] - GetRValue(c)) < 8 && std::abs(p[1] - GetGValue(c)) < 8 && std::abs(p[0] - GetBValue(c)) < 8;
}

class CaptureX11 : public ::testing::Test {
 protected:
  void SetUp() override {
    WinApp();
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs the X display";
    Answer() = QuarterAnswer;
    window_ = MakeTop(RecClass(), kX, kY, kW, kH, WS_POPUP | WS_VISIBLE);
    SetWindowPos(window_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    ASSERT_TRUE(WaitExposed(window_));
    SetCursorPos(0, 0);
    ASSERT_TRUE(capture_.Open()) << capture_.Error();
  }
  void TearDown() override {
    Answer() = nullptr;
    if (window_) DestroyWindow(window_);
  }
  // Grabs until the window's colours are on the screen (the server may not
  // have drawn them yet).
  bool GrabWhenShown(Frame24& f, int left, int top, bool cursor, int wx, int wy) {
    return PumpUntil([&] { return capture_.Grab(left, top, f, cursor) && PixelIs(f, wx, wy, kQuarters[0]); });
  }
  HWND window_ = nullptr;
  ScreenCapture capture_;
};

TEST_F(CaptureX11, WindowComesBackAtItsPlaceUpright) {
  EXPECT_EQ(capture_.ScreenWidth(), GetSystemMetrics(SM_CXSCREEN));
  EXPECT_EQ(capture_.ScreenHeight(), GetSystemMetrics(SM_CYSCREEN));
  Frame24 f;
  ASSERT_TRUE(f.Allocate(kW + 40, kH + 40));
  ASSERT_TRUE(GrabWhenShown(f, kX - 20, kY - 20, false, 30, 30));
  EXPECT_TRUE(PixelIs(f, 20 + kW - 10, 30, kQuarters[1]));
  EXPECT_TRUE(PixelIs(f, 30, 20 + kH - 10, kQuarters[2]));
  EXPECT_TRUE(PixelIs(f, 20 + kW - 10, 20 + kH - 10, kQuarters[3]));
  EXPECT_FALSE(PixelIs(f, 5, 5, kQuarters[0]));  // outside the window
}

TEST_F(CaptureX11, WholeScreenAndPartsOutsideItStayBlack) {
  Frame24 whole;
  ASSERT_TRUE(whole.Allocate(capture_.ScreenWidth(), capture_.ScreenHeight()));
  ASSERT_TRUE(GrabWhenShown(whole, 0, 0, false, kX + 10, kY + 10));
  EXPECT_TRUE(PixelIs(whole, kX + kW - 10, kY + kH - 10, kQuarters[3]));

  // A rectangle hanging over the left and top edges of the screen.
  Frame24 edge;
  ASSERT_TRUE(edge.Allocate(64, 64));
  ASSERT_TRUE(capture_.Grab(-32, -32, edge, false)) << capture_.Error();
  EXPECT_TRUE(PixelIs(edge, 0, 0, RGB(0, 0, 0)));
  EXPECT_TRUE(PixelIs(edge, 31, 31, RGB(0, 0, 0)));
}

TEST_F(CaptureX11, CursorIsDrawnAtThePointerOnlyWhenAsked) {
  const int px = kX + kW / 4, py = kY + kH / 4;  // inside the red quarter
  SetCursorPos(px, py);
  PumpUntil([&] {
    POINT p;
    return GetCursorPos(&p) && p.x == px && p.y == py;
  });
  Frame24 plain, withCursor;
  ASSERT_TRUE(plain.Allocate(kW, kH));
  ASSERT_TRUE(withCursor.Allocate(kW, kH));
  ASSERT_TRUE(GrabWhenShown(plain, kX, kY, false, 2, 2));
  ASSERT_TRUE(capture_.Grab(kX, kY, withCursor, true));
  // The cursor image covers some pixels near the pointer and none far away.
  int changedNear = 0, changedFar = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const bool differs = std::memcmp(plain.Row(y) + 3 * x, withCursor.Row(y) + 3 * x, 3) != 0;
      const bool near = std::abs(x - kW / 4) < 40 && std::abs(y - kH / 4) < 40;
      (near ? changedNear : changedFar) += differs;
    }
  EXPECT_GT(changedNear, 0);
  EXPECT_EQ(changedFar, 0);
}

}  // namespace
