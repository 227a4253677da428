// The hover tip: text split, placement against the point, show and hide.
#include "views/ToolTip2.h"
#include "platform/win/Gdi.h"
#include "platform/win/WinApi.h"

#include <gtest/gtest.h>
#include <QApplication>

namespace {

TEST(ToolTip2Text, SplitsAtLineFeedsAfterTrimmingTheEnd) {
  struct Case {
    const char* text;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"Bolt", {"Bolt"}},         {"Bolt\nNut", {"Bolt", "Nut"}},
      {"Bolt\n", {"Bolt"}},       {"Bolt \t\r\n\n", {"Bolt"}},
      {"a\n\nb", {"a", "", "b"}}, {"a\r\nb", {"a", "b"}},
      {"  lead", {"  lead"}},     {"螺栓\n螺母 M8", {"螺栓", "螺母 M8"}},
  };
  for (const Case& c : cases) {
    CToolTip2 tip;
    tip.SetText(c.text);
    EXPECT_EQ(tip.GetLines(), c.lines) << c.text;
  }
  CToolTip2 tip;
  tip.SetText("x \n");
  EXPECT_EQ(tip.GetText(), "x");
}

TEST(ToolTip2Text, RectangleEndsAtThePoint) {
  const RECT r = CToolTip2::TipRect(POINT{100, 80}, 40, 15, 2);
  EXPECT_EQ(r.left, 105);
  EXPECT_EQ(r.right, 150);  // text width + 5 wide
  EXPECT_EQ(r.top, 45);     // 2 lines x 15 + 5 high
  EXPECT_EQ(r.bottom, 80);
}

class ToolTip2Window : public testing::Test {
 protected:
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
    m_parent = CreateWindowEx(0, "QmTipParent", "", WS_POPUP | WS_VISIBLE, 100, 50, 400, 300, nullptr, nullptr, nullptr,
                              nullptr);
    ASSERT_NE(m_parent, nullptr);
    ASSERT_TRUE(m_tip.CreateTip(m_parent));
  }
  void TearDown() override { DestroyWindow(m_parent); }

  // Width of the widest line and line height in the tip's font.
  void Measure(const std::vector<std::string>& lines, int& width, int& height) {
    HDC dc = GetDC(m_tip.GetSafeHwnd());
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
    SelectObject(dc, old);
    DeleteObject(font);
    ReleaseDC(m_tip.GetSafeHwnd(), dc);
  }

  HWND m_parent = nullptr;
  CToolTip2 m_tip;
};

TEST_F(ToolTip2Window, ShowsAboveRightOfThePointWithTheWiderLine) {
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
  EXPECT_EQ(r.left, 100 + 40 + 5 + 1);
  EXPECT_EQ(r.right - r.left, width + 5);
  EXPECT_EQ(r.bottom, 50 + 120);
  EXPECT_EQ(r.bottom - r.top, 2 * height + 5);

  // Painted: black frame, tooltip background inside.
  qm::win::PumpMessages();
  HDC dc = GetDC(m_tip.GetSafeHwnd());
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(dc, r.right - r.left - 2, r.bottom - r.top - 2), GetSysColor(COLOR_INFOBK));
  ReleaseDC(m_tip.GetSafeHwnd(), dc);
}

TEST_F(ToolTip2Window, ShowAtRepeatsOnlyForANewPoint) {
  EXPECT_FALSE(m_tip.ShowAt(POINT{10, 50}));  // no text yet
  EXPECT_FALSE(m_tip.IsShown());
  EXPECT_EQ(m_tip.GetPoint().x, 0);
  m_tip.SetText("Shaft");
  EXPECT_TRUE(m_tip.ShowAt(POINT{10, 50}));
  EXPECT_FALSE(m_tip.ShowAt(POINT{10, 50}));
  EXPECT_TRUE(m_tip.ShowAt(POINT{11, 50}));
  RECT r;
  GetWindowRect(m_tip.GetSafeHwnd(), &r);
  EXPECT_EQ(r.left, 100 + 11 + 6);
  m_tip.HideTip();
  EXPECT_FALSE(m_tip.IsShown());
  EXPECT_FALSE(IsWindowVisible(m_tip.GetSafeHwnd()));
  EXPECT_EQ(m_tip.GetPoint().x, -10);
  EXPECT_EQ(m_tip.GetPoint().y, -10);
  EXPECT_FALSE(m_tip.ShowAt(POINT{-10, -10}));
  EXPECT_TRUE(m_tip.ShowAt(POINT{0, 0}));
}

}  // namespace
