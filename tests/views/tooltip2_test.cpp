// The hover tip: text split, placement against the point, show and hide,
// and how it follows the 3-D window that shows it.
#include "views/ToolTip2.h"
#include "RunUntil.h"
#include "platform/win/Gdi.h"
#include "platform/win/WinApi.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <functional>

namespace {

TEST(ToolTip2Text, SplitsAtLineFeedsAfterTrimmingTheEnd) {
  struct Case {
    const char* text;
    std::vector<std::string> lines;
  };
  // Blanks, tabs, carriage returns and line feeds are trimmed at the end only: leading blanks
  // stay, and so does an empty line between two others. A carriage return before an inner line
  // feed is dropped from its line.
  const Case cases[] = {
      {"Bolt", {"Bolt"}},         {"Bolt\nNut", {"Bolt", "Nut"}},
      {"Bolt\n", {"Bolt"}},       {"Bolt \t\r\n\n", {"Bolt"}},
      {"a\n\nb", {"a", "", "b"}}, {"a\r\nb", {"a", "b"}},
      {"  lead", {"  lead"}},     {"螺栓\n螺母 M8", {"螺栓", "螺母 M8"}},
  };
  for (const Case& c : cases) {
    // Splitting needs no window, so the tip is used without CreateTip.
    CToolTip2 tip;
    tip.SetText(c.text);
    EXPECT_EQ(tip.GetLines(), c.lines) << c.text;
  }
  CToolTip2 tip;
  // GetText returns the trimmed text too, not the string that was passed in.
  tip.SetText("x \n");
  EXPECT_EQ(tip.GetText(), "x");
}

TEST(ToolTip2Text, RectangleEndsAtThePoint) {
  // Arguments are the point, the text width, the line height and the number of lines. The left
  // edge is 100 + 5 = 105 and the right 105 + 40 + 5 = 150; the top is 80 - (2 x 15 + 5) = 45, so
  // the tip stands above the point and to its right.
  const RECT r = CToolTip2::TipRect(POINT{100, 80}, 40, 15, 2);
  EXPECT_EQ(r.left, 105);
  EXPECT_EQ(r.right, 150);  // text width + 5 wide
  EXPECT_EQ(r.top, 45);     // 2 lines x 15 + 5 high
  EXPECT_EQ(r.bottom, 80);
}

class ToolTip2Window : public testing::Test {
 protected:
  // ToolTip2InFrame inherits this, so it runs once for each of the two suites; the check on the
  // instance keeps a second QApplication from being made.
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "tooltip2_test";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
    WNDCLASSEX wc;
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "QmTipParent";
    RegisterClassEx(&wc);
  }
  void SetUp() override {
    // A popup without a border has its client area at its own corner, so (100, 50) is the offset
    // from client to screen coordinates in the sums below.
    m_parent = CreateWindowEx(0, "QmTipParent", "", WS_POPUP | WS_VISIBLE, 100, 50, 400, 300, nullptr, nullptr, nullptr,
                              nullptr);
    ASSERT_NE(m_parent, nullptr);
    ASSERT_TRUE(m_tip.CreateTip(m_parent));
  }
  void TearDown() override { DestroyWindow(m_parent); }

  // Width of the widest line and line height in the tip's font.
  void Measure(const std::vector<std::string>& lines, int& width, int& height) {
    HDC dc = GetDC(m_tip.GetSafeHwnd());
    // Must ask for the same font as the tip does, or the expected sizes no longer match the
    // window.
    HFONT font = CreateFont(15, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "MS Sans Serif");
    HGDIOBJ old = SelectObject(dc, font);
    width = 0;
    for (const std::string& l : lines) {
      SIZE s;
      GetTextExtentPoint32(dc, l.c_str(), static_cast<int>(l.size()), &s);
      width = std::max<int>(width, s.cx);
    }
    TEXTMETRIC tm;
    GetTextMetrics(dc, &tm);
    height = tm.tmHeight;
    // A font must not be deleted while it is selected in a device context, so the old one goes
    // back first.
    SelectObject(dc, old);
    DeleteObject(font);
    ReleaseDC(m_tip.GetSafeHwnd(), dc);
  }

  HWND m_parent = nullptr;
  CToolTip2 m_tip;
};

TEST_F(ToolTip2Window, ShowsAboveRightOfThePointWithTheWiderLine) {
  // The line feed at the end must not count as a third line; the height checked below allows for
  // two.
  m_tip.SetText("Bolt\nHexagon nut M8\n");
  int width = 0, height = 0;
  Measure({"Bolt", "Hexagon nut M8"}, width, height);
  ASSERT_GT(width, 0);
  ASSERT_GT(height, 0);
  EXPECT_TRUE(m_tip.ShowAt(POINT{40, 120}));
  EXPECT_TRUE(m_tip.IsShown());
  EXPECT_TRUE(IsWindowVisible(m_tip.GetSafeHwnd()));
  RECT r;
  GetWindowRect(m_tip.GetSafeHwnd(), &r);
  // The window sits one pixel further right than the rectangle from TipRect: 100 + 40 + 5 + 1 =
  // 146. The bottom has no such extra pixel: 50 + 120 = 170.
  EXPECT_EQ(r.left, 100 + 40 + 5 + 1);
  EXPECT_EQ(r.right - r.left, width + 5);
  EXPECT_EQ(r.bottom, 50 + 120);
  EXPECT_EQ(r.bottom - r.top, 2 * height + 5);

  // Painted: black frame, tooltip background inside.
  qm::win::PumpMessages();
  HDC dc = GetDC(m_tip.GetSafeHwnd());
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 0, 0));
  // One pixel in from the frame at the bottom right corner, where the background is expected.
  EXPECT_EQ(GetPixel(dc, r.right - r.left - 2, r.bottom - r.top - 2), GetSysColor(COLOR_INFOBK));
  ReleaseDC(m_tip.GetSafeHwnd(), dc);
}

TEST_F(ToolTip2Window, ShowAtRepeatsOnlyForANewPoint) {
  EXPECT_FALSE(m_tip.ShowAt(POINT{10, 50}));  // no text yet
  EXPECT_FALSE(m_tip.IsShown());
  // The refused call must not store its point, or the same point would count as a repeat once
  // there is a text.
  EXPECT_EQ(m_tip.GetPoint().x, 0);
  m_tip.SetText("Shaft");
  EXPECT_TRUE(m_tip.ShowAt(POINT{10, 50}));
  // False means that nothing was done because the point is unchanged; the tip stays up.
  EXPECT_FALSE(m_tip.ShowAt(POINT{10, 50}));
  EXPECT_TRUE(m_tip.ShowAt(POINT{11, 50}));
  RECT r;
  GetWindowRect(m_tip.GetSafeHwnd(), &r);
  EXPECT_EQ(r.left, 100 + 11 + 6);
  m_tip.HideTip();
  EXPECT_FALSE(m_tip.IsShown());
  EXPECT_FALSE(IsWindowVisible(m_tip.GetSafeHwnd()));
  // Hiding sets the point to (-10, -10), so the last real point counts as new and can show the tip
  // again. The price is that ShowAt refuses (-10, -10) itself, as checked below.
  EXPECT_EQ(m_tip.GetPoint().x, -10);
  EXPECT_EQ(m_tip.GetPoint().y, -10);
  EXPECT_FALSE(m_tip.ShowAt(POINT{-10, -10}));
  EXPECT_TRUE(m_tip.ShowAt(POINT{0, 0}));
}

// A tip shown by a 3-D window that is a child of a frame, as the views are.
class ToolTip2InFrame : public ToolTip2Window {
 protected:
  // Does not call the base SetUp: m_parent stays null and the tip is created once, on the child
  // view. Each test starts with the tip already shown at (40, 100) in the view's coordinates.
  void SetUp() override {
    m_frame = CreateWindowEx(0, "QmTipParent", "", WS_POPUP | WS_VISIBLE, 100, 50, 400, 300, nullptr, nullptr, nullptr,
                             nullptr);
    ASSERT_NE(m_frame, nullptr);
    m_view = CreateWindowEx(0, "QmTipParent", "", WS_CHILD | WS_VISIBLE, 20, 30, 200, 150, m_frame, nullptr, nullptr,
                            nullptr);
    ASSERT_NE(m_view, nullptr);
    ASSERT_TRUE(m_tip.CreateTip(m_view));
    m_tip.SetText("Bolt");
    ASSERT_TRUE(m_tip.ShowAt(POINT{40, 100}));
  }
  // Replaces the base version, whose m_parent is null here. Destroying the frame destroys its
  // child view as well.
  void TearDown() override { DestroyWindow(m_frame); }

  // The screen position of the tip's left edge for the current place of the
  // view.
  int ExpectedLeft() {
    // Asks for the view's present origin on each call, so the value stays right after either
    // window has moved.
    POINT origin{0, 0};
    ClientToScreen(m_view, &origin);
    return origin.x + 40 + 6;
  }
  int TipLeft() {
    RECT r;
    GetWindowRect(m_tip.GetSafeHwnd(), &r);
    return r.left;
  }

  HWND m_frame = nullptr;
  HWND m_view = nullptr;
};

// Owned by the frame, not stay-on-top over the whole desktop, transparent
// to the mouse.
TEST_F(ToolTip2InFrame, IsAToolWindowOfTheFrameThatTheMousePassesThrough) {
  const HWND tip = m_tip.GetSafeHwnd();
  // The tip was created for the view, but a child window cannot own another window, so the owner
  // is the view's top-level frame. GetParent returns the owner for a window that is not a child.
  EXPECT_EQ(GetWindow(tip, GW_OWNER), m_frame);
  EXPECT_EQ(GetParent(tip), m_frame);
  const LONG_PTR ex = GetWindowLongPtr(tip, GWL_EXSTYLE);
  EXPECT_EQ(ex & WS_EX_TOPMOST, 0);
  EXPECT_NE(ex & WS_EX_TRANSPARENT, 0);
  EXPECT_NE(ex & WS_EX_NOACTIVATE, 0);
  EXPECT_EQ(GetWindowLongPtr(tip, GWL_STYLE) & WS_CHILD, 0);
}

TEST_F(ToolTip2InFrame, MovesWithTheFrameAndWithTheView) {
  EXPECT_EQ(TipLeft(), 100 + 20 + 40 + 6);
  MoveWindow(m_frame, 300, 120, 400, 300, TRUE);
  // The tip may follow only once messages have been handled, so the test runs them until the edges
  // agree. The fixed sum after it checks the place without ExpectedLeft.
  EXPECT_TRUE(qmtest::RunUntil(m_frame, [&] { return TipLeft() == ExpectedLeft(); }));
  EXPECT_EQ(TipLeft(), 300 + 20 + 40 + 6);
  RECT r;
  GetWindowRect(m_tip.GetSafeHwnd(), &r);
  EXPECT_EQ(r.bottom, 120 + 30 + 100);

  // A child's position is relative to its parent's client area, so the view's left edge is now at
  // 300 + 60 on the screen.
  MoveWindow(m_view, 60, 30, 200, 150, TRUE);
  EXPECT_TRUE(qmtest::RunUntil(m_frame, [&] { return TipLeft() == ExpectedLeft(); }));
  EXPECT_EQ(TipLeft(), 300 + 60 + 40 + 6);
  EXPECT_TRUE(m_tip.IsShown());
  EXPECT_TRUE(IsWindowVisible(m_tip.GetSafeHwnd()));
}

// Whatever takes the view off the screen takes the tip with it; the next
// ShowAt shows it again.
TEST_F(ToolTip2InFrame, HidesWithTheView) {
  struct Case {
    const char* name;
    std::function<void(HWND frame, HWND view)> hide, show;
  };
  // Each show undoes its hide, because the next case starts from a visible view with its tip
  // shown.
  const Case cases[] = {
      {"view hidden", [](HWND, HWND view) { ShowWindow(view, SW_HIDE); },
       [](HWND, HWND view) { ShowWindow(view, SW_SHOW); }},
      {"frame hidden", [](HWND frame, HWND) { ShowWindow(frame, SW_HIDE); },
       [](HWND frame, HWND) { ShowWindow(frame, SW_SHOW); }},
      {"frame minimised", [](HWND frame, HWND) { ShowWindow(frame, SW_MINIMIZE); },
       [](HWND frame, HWND) { ShowWindow(frame, SW_RESTORE); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(m_tip.IsShown());
    c.hide(m_frame, m_view);
    EXPECT_TRUE(qmtest::RunUntil(m_frame, [&] { return !IsWindowVisible(m_tip.GetSafeHwnd()); }));
    EXPECT_FALSE(m_tip.IsShown());
    c.show(m_frame, m_view);
    qm::win::PumpMessages();
    // The same point as before is accepted, because hiding with the view also forgets the point.
    EXPECT_TRUE(m_tip.ShowAt(POINT{40, 100}));
    EXPECT_TRUE(IsWindowVisible(m_tip.GetSafeHwnd()));
  }
  // Comes last because the view cannot be brought back. The frame lives on, so RunUntil still has
  // a window to work with.
  DestroyWindow(m_view);
  EXPECT_TRUE(qmtest::RunUntil(m_frame, [&] { return !IsWindowVisible(m_tip.GetSafeHwnd()); }));
  EXPECT_FALSE(m_tip.IsShown());
}

}  // namespace
