// Layout, hit tests and clicks of the in-view button bar and the progress
// bar's fill and caption.
#include "views/GLMenuBar.h"
#include "platform/win/WinApi.h"
#include "views/GLProgressBar.h"

#include <gtest/gtest.h>
#include <QApplication>

#include <vector>

namespace {

struct Sent {
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
};
std::vector<Sent> g_sent;

LRESULT RecordProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg >= 0x1000 && msg < 0x2000) {
    g_sent.push_back({msg, wParam, lParam});
    return 0;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

class MenuBarTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "glmenubar_test";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
    WNDCLASSEX wc;
    wc.lpfnWndProc = RecordProc;
    wc.lpszClassName = "QmMenuBarOwner";
    RegisterClassEx(&wc);
  }
  void SetUp() override {
    g_sent.clear();
    m_owner = CreateWindowEx(0, "QmMenuBarOwner", "", 0, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(m_owner, nullptr);
    m_bar.m_owner = m_owner;
    m_bar.m_buttonCount = 3;
    for (int i = 0; i < 3; ++i) {
      m_bar.m_messages[i] = 0x1100 + i;
      m_bar.m_images[i] = i;
      m_bar.m_tips[i] = "tip " + std::to_string(i);
    }
    m_bar.m_y = 10;
    m_bar.Layout(400, 300);
  }
  void TearDown() override { DestroyWindow(m_owner); }

  // Window point at the middle of button i (y down from the top).
  int X(int i) const { return m_bar.m_left + 2 + i * 34 + 16; }
  int Y() const { return 300 - 10 - 2 - 16; }

  HWND m_owner = nullptr;
  CGLMenuBar m_bar;
};

TEST_F(MenuBarTest, ThreeButtonsAre104By36Centred) {
  EXPECT_EQ(m_bar.m_right - m_bar.m_left, 104);
  EXPECT_EQ(m_bar.m_top - m_bar.m_bottom, 36);
  EXPECT_EQ(m_bar.m_left, 148);  // (400 - 104) / 2
  EXPECT_EQ(m_bar.m_bottom, 10);
  m_bar.m_x = -50;  // offset from the centre
  m_bar.Layout(401, 300);
  EXPECT_EQ(m_bar.m_left, 98);  // 148.5 - 50, truncated
  m_bar.m_fixedX = true;
  m_bar.Layout(401, 300);
  EXPECT_EQ(m_bar.m_left, -50);
  m_bar.m_x = 0;  // fixed but 0: centred
  m_bar.Layout(401, 300);
  EXPECT_EQ(m_bar.m_left, 148);
}

TEST_F(MenuBarTest, HitTestCountsTheGapToTheRight) {
  const int left = m_bar.m_left, y = Y();
  struct Case {
    int x, y, button;
  };
  const Case cases[] = {
      {left + 2, y, -1},   // the left gap: bounds excluded
      {left + 3, y, 0},    // first pixel of button 0
      {left + 35, y, 0},   // its right gap
      {left + 36, y, -1},  // the bound between 0 and 1
      {left + 37, y, 1},
      {left + 2 + 2 * 34 + 33, y, 2},  // inside the last gap
      {left + 2 + 2 * 34 + 34, y, -1},
      {X(1), 300 - 10 - 2, -1},  // the bottom gap
      {X(1), 300 - 10 - 3, 1},
      {X(1), 300 - 10 - 34, -1},  // top bound
      {X(1), 300 - 10 - 33, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(m_bar.HitTest(c.x, c.y), c.button) << c.x << "," << c.y;
  m_bar.m_buttonCount = 0;
  EXPECT_EQ(m_bar.HitTest(X(0), y), -1);
}

TEST_F(MenuBarTest, ClicksChangeStatesAndSendMessages) {
  m_bar.m_flags[0] = CGLMenuBar::kRadioFlag;
  m_bar.m_flags[1] = CGLMenuBar::kRadioFlag;
  // A radio button pressed and released becomes checked and sends 3.
  EXPECT_TRUE(m_bar.OnLButtonDown(X(0), Y()));
  EXPECT_EQ(m_bar.m_states[0], CGLMenuBar::Pressed);
  EXPECT_TRUE(m_bar.OnLButtonUp(X(0), Y()));
  EXPECT_EQ(m_bar.m_states[0], CGLMenuBar::Checked);
  ASSERT_EQ(g_sent.size(), 1u);
  EXPECT_EQ(g_sent[0].msg, 0x1100u);
  EXPECT_EQ(g_sent[0].wParam, 3u);
  EXPECT_EQ(g_sent[0].lParam, 0);

  // Checking another radio button clears the first, and a pressed push
  // button too.
  m_bar.m_states[2] = CGLMenuBar::Pressed;
  m_bar.OnLButtonDown(X(1), Y());
  m_bar.OnLButtonUp(X(1), Y());
  EXPECT_EQ(m_bar.m_states[0], CGLMenuBar::Normal);
  EXPECT_EQ(m_bar.m_states[1], CGLMenuBar::Checked);
  EXPECT_EQ(m_bar.m_states[2], CGLMenuBar::Normal);
  ASSERT_EQ(g_sent.size(), 2u);
  EXPECT_EQ(g_sent[1].msg, 0x1101u);
  EXPECT_EQ(g_sent[1].wParam, 3u);

  // A click on a checked button unchecks it and sends 0 (the press leaves
  // a checked state alone).
  EXPECT_TRUE(m_bar.OnLButtonDown(X(1), Y()));
  EXPECT_EQ(m_bar.m_states[1], CGLMenuBar::Checked);
  m_bar.OnLButtonUp(X(1), Y());
  EXPECT_EQ(m_bar.m_states[1], CGLMenuBar::Normal);
  ASSERT_EQ(g_sent.size(), 3u);
  EXPECT_EQ(g_sent[2].wParam, 0u);

  // A push button sends 0 and returns to normal.
  m_bar.OnLButtonDown(X(2), Y());
  m_bar.OnLButtonUp(X(2), Y());
  EXPECT_EQ(m_bar.m_states[2], CGLMenuBar::Normal);
  ASSERT_EQ(g_sent.size(), 4u);
  EXPECT_EQ(g_sent[3].msg, 0x1102u);
  EXPECT_EQ(g_sent[3].wParam, 0u);

  // A disabled button sends nothing, but the click is handled.
  m_bar.m_states[2] = CGLMenuBar::Disabled;
  EXPECT_TRUE(m_bar.OnLButtonDown(X(2), Y()));
  EXPECT_TRUE(m_bar.OnLButtonUp(X(2), Y()));
  EXPECT_EQ(m_bar.m_states[2], CGLMenuBar::Disabled);
  EXPECT_EQ(g_sent.size(), 4u);

  // A miss is not handled.
  EXPECT_FALSE(m_bar.OnLButtonDown(5, 5));
  EXPECT_FALSE(m_bar.OnLButtonUp(5, 5));

  // Without an owner nothing is sent.
  m_bar.m_owner = nullptr;
  m_bar.OnLButtonDown(X(0), Y());
  m_bar.OnLButtonUp(X(0), Y());
  EXPECT_EQ(g_sent.size(), 4u);
}

TEST_F(MenuBarTest, MovingOffAPressedButtonReleasesIt) {
  std::string tip;
  EXPECT_FALSE(m_bar.OnMouseMove(X(1), Y(), tip));
  EXPECT_EQ(tip, "tip 1");
  m_bar.OnLButtonDown(X(0), Y());
  tip.clear();
  EXPECT_FALSE(m_bar.OnMouseMove(X(0) + 5, Y(), tip));  // still on it
  EXPECT_EQ(tip, "tip 0");
  EXPECT_EQ(m_bar.m_states[0], CGLMenuBar::Pressed);
  EXPECT_TRUE(m_bar.OnMouseMove(X(1), Y(), tip));
  EXPECT_EQ(m_bar.m_states[0], CGLMenuBar::Normal);
  // Releasing outside sends nothing.
  EXPECT_FALSE(m_bar.OnLButtonUp(5, 5));
  EXPECT_TRUE(g_sent.empty());
}

TEST_F(MenuBarTest, ButtonCountIsClampedToTheArrays) {
  m_bar.m_buttonCount = 250;
  EXPECT_EQ(m_bar.ButtonCount(), 100);
  m_bar.Layout(4000, 300);
  EXPECT_EQ(m_bar.m_right - m_bar.m_left, 2 + 34 * 100);
  const int last = m_bar.m_left + 2 + 99 * 34 + 16;
  EXPECT_EQ(m_bar.HitTest(last, Y()), 99);
  EXPECT_EQ(m_bar.HitTest(last + 34, Y()), -1);
  std::string tip;
  m_bar.OnMouseMove(last + 34, Y(), tip);
  m_bar.m_buttonCount = -5;
  EXPECT_EQ(m_bar.ButtonCount(), 0);
  EXPECT_EQ(m_bar.HitTest(X(0), Y()), -1);
}

TEST(ProgressBar, FillAndCaption) {
  struct Case {
    int left, right, min, max, pos, filled;
  };
  const Case cases[] = {
      {10, 110, 0, 100, 100, 100}, {10, 110, 0, 100, 40, 40}, {0, 50, 0, 3, 1, 16},     {0, 50, 5, 5, 5, 0},
      {0, 50, 0, 10, 20, 50},      {0, 50, 0, 10, -3, 0},     {0, 100, 10, 20, 15, 50},
  };
  for (const Case& c : cases) {
    CGLProgressBar bar;
    bar.m_left = c.left, bar.m_right = c.right, bar.m_min = c.min, bar.m_max = c.max, bar.m_pos = c.pos;
    EXPECT_EQ(bar.FilledLength(), c.filled) << c.pos << " of " << c.min << ".." << c.max;
  }
  CGLProgressBar bar;
  bar.m_pos = 40;
  EXPECT_EQ(bar.CaptionText(), "40%");
  bar.m_caption = "3/12";
  EXPECT_EQ(bar.CaptionText(), "3/12");
}

}  // namespace
