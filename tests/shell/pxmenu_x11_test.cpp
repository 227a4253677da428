// The owner-drawn popup menu on the real display: it paints its frame, its
// highlighted item and an open child menu, a real click outside ends it
// without a command, and a real click on an item chooses it. A picture of
// the menu with its child open is kept in the build's screenshots folder.
// Steps run from a timer of the owner, inside the menu's own loop, so that
// the menus paint between them.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "XPointer.h"
#include "platform/win/Application.h"
#include "platform/win/WinApi.h"
#include "pxmenu_fixture.h"
#include "shell/PXMenu.h"

namespace {

constexpr UINT_PTR kStepTimer = 7;
// At most this many ticks of 10 ms for the steps of one tracking.
constexpr int kMaxTicks = 1000;

// A step is done when it returns true; until then it is tried again at the
// next tick.
std::deque<std::function<bool()>>& Steps() {
  static std::deque<std::function<bool()>> steps;
  return steps;
}
int& Ticks() {
  static int ticks = 0;
  return ticks;
}
// Ends the menus when the steps take too long.
std::function<void()>& Abort() {
  static std::function<void()> abort;
  return abort;
}
std::vector<UINT>& Commands() {
  static std::vector<UINT> commands;
  return commands;
}

LRESULT OwnerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_TIMER && wParam == kStepTimer) {
    if (++Ticks() > kMaxTicks) {
      ADD_FAILURE() << "a step did not come true: " << Steps().size() << " left";
      Steps().clear();
      if (Abort()) Abort()();
    }
    if (Steps().empty()) {
      KillTimer(hwnd, kStepTimer);
      return 0;
    }
    // Taken off first: a step may run a child menu's loop, in which the
    // next steps run.
    auto step = Steps().front();
    Steps().pop_front();
    if (!step()) Steps().push_front(step);
    return 0;
  }
  if (msg == WM_COMMAND) {
    Commands().push_back(static_cast<UINT>(wParam));
    return 0;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

// The screen's pixel as 0xRRGGBB.
unsigned ScreenPixel(int x, int y) {
  const QImage shot = QGuiApplication::primaryScreen()->grabWindow(0, x, y, 1, 1).toImage();
  return shot.isNull() ? 0 : shot.pixel(0, 0) & 0xFFFFFF;
}

unsigned Rgb(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }

RECT ScreenRect(HWND hwnd) {
  RECT r{};
  GetWindowRect(hwnd, &r);
  return r;
}

class PXMenuOnScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    static int argc = 1;
    static char name[] = "pxmenu_x11_test";
    static char* argv[] = {name, nullptr};
    qm::win::StartApplication(argc, argv);
    WNDCLASSEX wc;
    wc.lpfnWndProc = OwnerProc;
    wc.lpszClassName = "PXMenuScreenOwner";
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    RegisterClassEx(&wc);
    m_owner = CreateWindowEx(0, "PXMenuScreenOwner", "owner", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr, nullptr,
                             nullptr, nullptr);
    ASSERT_NE(m_owner, nullptr);
    ASSERT_TRUE(m_menu.RegisterMenuClass());
    ASSERT_TRUE(m_child.RegisterMenuClass());
    ASSERT_TRUE(pxmenutest::BuildSampleMenus(m_menu, m_child));
    Steps().clear();
    Commands().clear();
    Abort() = [this] {
      for (HWND h : {m_child.GetSafeHwnd(), m_menu.GetSafeHwnd()})
        if (h) DestroyWindow(h);
    };
  }
  void TearDown() override {
    Steps().clear();
    if (IsWindow(m_owner)) DestroyWindow(m_owner);
  }
  UINT Track(std::vector<std::function<bool()>> steps) {
    for (auto& s : steps) Steps().push_back(std::move(s));
    Ticks() = 0;
    SetTimer(m_owner, kStepTimer, 10, nullptr);
    const UINT chosen = m_menu.TrackMenu(200, 150, m_owner);
    KillTimer(m_owner, kStepTimer);
    return chosen;
  }
  // The screen pixel inside an item of a menu, a few pixels in from its
  // left edge.
  static unsigned ItemPixel(const CPXMenu& menu, int item) {
    const RECT r = ScreenRect(menu.GetSafeHwnd());
    const PXMenuItem& it = menu.GetItems()[static_cast<size_t>(item)];
    return ScreenPixel(r.left + 8, r.top + it.top + 3);
  }
  static void Key(const CPXMenu& menu, UINT key) { SendMessage(menu.GetSafeHwnd(), WM_KEYDOWN, key, 1); }

  HWND m_owner = nullptr;
  CPXMenu m_menu;
  CPXMenu m_child;
};

TEST_F(PXMenuOnScreen, PaintsItsItemsAndAClickOutsideEndsItWithoutACommand) {
  const unsigned frame = 0xAAAAAA, lit = Rgb(PXMenuStyle().highlightFill), plain = Rgb(PXMenuStyle().background);
  bool framed = false, childPainted = false;
  const UINT chosen = Track({
      [&] {
        if (!IsWindowVisible(m_menu.GetSafeHwnd())) return false;
        const RECT r = ScreenRect(m_menu.GetSafeHwnd());
        return framed = ScreenPixel(r.left, r.top + 10) == frame;
      },
      [&] {
        Key(m_menu, VK_UP);  // from nothing to the last item
        return true;
      },
      [&] { return ItemPixel(m_menu, 4) == lit && ItemPixel(m_menu, 0) == plain; },
      [&] {
        Key(m_menu, VK_RIGHT);  // the child's loop runs the steps after this one
        return true;
      },
      [&] {
        if (!IsWindowVisible(m_child.GetSafeHwnd())) return false;
        const RECT r = ScreenRect(m_child.GetSafeHwnd());
        return childPainted = ScreenPixel(r.left, r.top + 10) == frame && ItemPixel(m_child, 0) == plain;
      },
      [&] {
        const RECT a = ScreenRect(m_menu.GetSafeHwnd()), b = ScreenRect(m_child.GetSafeHwnd());
        const QRect area = QRect(a.left, a.top, a.right - a.left, a.bottom - a.top)
                               .united(QRect(b.left, b.top, b.right - b.left, b.bottom - b.top))
                               .adjusted(-10, -10, 10, 10);
        const std::string folder = std::string(QM_BINARY_DIR) + "/screenshots";
        std::filesystem::create_directories(folder);
        QGuiApplication::primaryScreen()
            ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
            .save(QString::fromStdString(folder + "/pxmenu.png"));
        return true;
      },
      [&] {
        qmtest::ClickOnScreen(600, 450);  // on the owner, away from both menus
        return true;
      },
  });
  EXPECT_TRUE(framed);
  EXPECT_TRUE(childPainted);
  EXPECT_EQ(chosen, 0u);
  EXPECT_TRUE(Commands().empty());
  EXPECT_EQ(m_menu.GetSafeHwnd(), nullptr);
  EXPECT_EQ(m_child.GetSafeHwnd(), nullptr);
}

TEST_F(PXMenuOnScreen, AClickOnAnItemChoosesIt) {
  const UINT chosen = Track({
      [&] { return IsWindowVisible(m_menu.GetSafeHwnd()) != FALSE; },
      [&] {
        const RECT r = ScreenRect(m_menu.GetSafeHwnd());
        const PXMenuItem& save = m_menu.GetItems()[1];
        qmtest::ClickOnScreen(r.left + 30, r.top + save.top + save.height / 2);
        return true;
      },
  });
  EXPECT_EQ(chosen, 102u);
  EXPECT_EQ(Commands(), std::vector<UINT>{102});
}

TEST_F(PXMenuOnScreen, TheChildMenuOpensAndClosesOnTheWindowTimers) {
  auto hover = [this](int item) {
    const PXMenuItem& it = m_menu.GetItems()[static_cast<size_t>(item)];
    SendMessage(m_menu.GetSafeHwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(20, it.top + it.height / 2));
  };
  bool opened = false, closed = false;
  const UINT chosen = Track({
      [&] { return IsWindowVisible(m_menu.GetSafeHwnd()) != FALSE; },
      [&] {
        hover(4);
        return true;
      },
      // The child's loop runs inside the timer's message: the steps after
      // this one run in it.
      [&] { return opened = IsWindowVisible(m_child.GetSafeHwnd()) != FALSE; },
      [&] {
        hover(0);
        return true;
      },
      [&] { return closed = !IsWindow(m_child.GetSafeHwnd()); },
      [&] {
        Key(m_menu, VK_ESCAPE);
        return true;
      },
  });
  EXPECT_TRUE(opened);
  EXPECT_TRUE(closed);
  EXPECT_EQ(chosen, 0u);
}

}  // namespace
