// The owner-drawn popup menu: its layout, placement and hit test, how it is
// built, and its modal loop driven by keys, clicks and a fake clock. Steps
// of a test run inside the menu's own loop: each is a message posted to a
// driver window, which the loop dispatches like any other.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/ScopedOverride.h"
#include "platform/ui/Menu.h"
#include "platform/win/Application.h"
#include "platform/win/Gdi.h"
#include "platform/win/WinApi.h"
#include "pxmenu_fixture.h"
#include "shell/PXMenu.h"

namespace {

// A message number from the application's own range, so that it cannot be taken for a system
// message such as WM_COMMAND.
constexpr UINT kStep = WM_APP + 1;

// Timers on a clock of the test's own: an elapsed timer is delivered as
// WM_TIMER to its window when the test moves the clock on.
class FakeTimers : public CPXMenuTimers {
 public:
  // Keyed by window and id, so starting a pending timer again replaces its due time: started at 0
  // and again at 200 with a delay of 300, it is due at 500, not at 300.
  void Start(HWND hwnd, UINT id, UINT elapseMs) override { m_due[{hwnd, id}] = m_now + elapseMs; }
  void Stop(HWND hwnd, UINT id) override { m_due.erase({hwnd, id}); }
  bool Pending(HWND hwnd, UINT id) const { return m_due.count({hwnd, id}) != 0; }
  // Moves the clock on, delivering each timer as it comes due; a delivery
  // may run a nested menu loop, whose steps may move the clock again.
  void Advance(unsigned ms) {
    // The target is fixed on entry. Each pass then searches the whole map for the earliest timer
    // due by then, because a delivery may start or stop timers and no iterator can be kept across
    // it.
    const unsigned long target = m_now + ms;
    for (;;) {
      auto next = m_due.end();
      for (auto it = m_due.begin(); it != m_due.end(); ++it)
        if (it->second <= target && (next == m_due.end() || it->second < next->second)) next = it;
      if (next == m_due.end()) break;
      // A copy of the key, as the entry it comes from is erased before the delivery.
      const auto [hwnd, id] = next->first;
      // The clock stands at the due time during the delivery, so a timer started by the handler
      // counts from there and not from the target.
      if (next->second > m_now) m_now = next->second;
      // Erased before the delivery: a nested Advance would otherwise find the same timer again. It
      // also makes each timer fire once per Start.
      m_due.erase(next);
      // A window may be destroyed with a timer still pending; that timer is dropped without a
      // delivery.
      if (IsWindow(hwnd)) SendMessage(hwnd, WM_TIMER, id, 0);
    }
    // Nested calls may have moved the clock past this target, and it must not run backwards. With
    // a target of 300 and nested moves of 200, 400 and 300 during the delivery, the clock stays at
    // 1200.
    if (target > m_now) m_now = target;
  }

 private:
  unsigned long m_now = 0;
  std::map<std::pair<HWND, UINT>, unsigned long> m_due;
};

// Static, because OwnerProc is a plain callback that cannot reach the fixture. The queue therefore
// outlives a test, and the fixture clears it before and after each one.
std::deque<std::function<void()>>& Steps() {
  static std::deque<std::function<void()>> steps;
  return steps;
}

std::vector<UINT>& Commands() {
  static std::vector<UINT> commands;
  return commands;
}

// The owner: runs the next step when told and records the commands it gets.
LRESULT OwnerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == kStep) {
    // A step message can still arrive after the queue was cleared.
    if (Steps().empty()) return 0;
    // Taken off the queue before it runs: when the step enters a nested loop, the next message
    // must find the following step and not this one again.
    auto step = std::move(Steps().front());
    Steps().pop_front();
    // The next step is queued first: a step that opens a child menu runs
    // the child's loop, which must find it.
    if (!Steps().empty()) PostMessage(hwnd, kStep, 0, 0);
    step();
    return 0;
  }
  if (msg == WM_COMMAND) {
    Commands().push_back(static_cast<UINT>(wParam));
    return 0;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

// Gives each test an owner window, two empty menus and a fake clock. A test fills the menus,
// passes its steps to Track, and then checks the returned id, the commands the owner received and
// the state of the menus. Tests of layout, placement and hit testing call the menu directly and
// need no loop.
class PXMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static int argc = 1;
    static char name[] = "pxmenu_test";
    static char* argv[] = {name, nullptr};
    qm::win::StartApplication(argc, argv);
    // SetUp runs before each test, but the window class belongs to the process and is registered
    // once.
    static bool registered = false;
    if (!registered) {
      WNDCLASSEX wc;
      wc.lpfnWndProc = OwnerProc;
      wc.lpszClassName = "PXMenuTestOwner";
      ASSERT_NE(RegisterClassEx(&wc), 0);
      registered = true;
    }
    m_owner =
        CreateWindowEx(0, "PXMenuTestOwner", "owner", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(m_owner, nullptr);
    Steps().clear();
    Commands().clear();
    ASSERT_TRUE(m_menu.RegisterMenuClass());
    ASSERT_TRUE(m_child.RegisterMenuClass());
  }
  void TearDown() override {
    // Steps hold references to the locals of their test, so none may be left to run after it.
    Steps().clear();
    if (IsWindow(m_owner)) DestroyWindow(m_owner);
  }

  // A failed assertion here leaves only this helper; the calling test goes on, marked as failed.
  void BuildMenus() { ASSERT_TRUE(pxmenutest::BuildSampleMenus(m_menu, m_child)); }
  // Tracks the menu with the steps queued, which run inside its loop.
  UINT Track(std::vector<std::function<void()>> steps) {
    for (auto& s : steps) Steps().push_back(std::move(s));
    // Posted before TrackMenu, which does not return until the menu has ended: the message waits
    // in the queue and the menu's loop picks it up. The steps after the first are posted by
    // OwnerProc.
    PostMessage(m_owner, kStep, 0, 0);
    return m_menu.TrackMenu(200, 150, m_owner);
  }
  // Sent and not posted, so the menu has handled the key by the time the step returns.
  static void Key(const CPXMenu& menu, UINT key) { SendMessage(menu.GetSafeHwnd(), WM_KEYDOWN, key, 1); }
  // Moves the pointer over the middle of an item.
  static void Hover(const CPXMenu& menu, int item) {
    const PXMenuItem& it = menu.GetItems()[static_cast<size_t>(item)];
    // Client coordinates: for the first item, with top 3 and height 22, the point is (20, 14).
    SendMessage(menu.GetSafeHwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(20, it.top + it.height / 2));
  }

  HWND m_owner = nullptr;
  CPXMenu m_menu;
  CPXMenu m_child;
  FakeTimers m_clock;
  // Declared after m_clock, so the override begins once the clock exists and ends before the clock
  // is destroyed.
  qm::ScopedOverride<CPXMenuTimers> m_timers{g_pPXMenuTimers, &m_clock};
};

TEST_F(PXMenuTest, ItemsAreLaidOutDownTheMenuInsideAThreePixelMargin) {
  BuildMenus();
  m_menu.AppendItem("A rather longer item text", 104, 0, 0);
  m_menu.Layout();
  const auto& items = m_menu.GetItems();
  // A text item is 22 pixels high and a separator 5. The tops are thus 3, 25, 47, 52, 74 and 96,
  // the last item ends at 118, and the bottom margin makes the menu 121 high.
  const int expectedHeights[] = {22, 22, 5, 22, 22, 22};
  int y = 3;
  for (size_t i = 0; i < items.size(); ++i) {
    EXPECT_EQ(items[i].top, y) << i;
    EXPECT_EQ(items[i].height, expectedHeights[i]) << i;
    y += items[i].height;
  }
  EXPECT_EQ(m_menu.GetHeight(), y + 3);
  // The widest text sets the width: 20 pixels before the text, room for the
  // arrow after it.
  HDC dc = CreateCompatibleDC(nullptr);
  // The text is measured in the menu's own font, since the width depends on it. The old font is
  // selected back before the context is deleted.
  HGDIOBJ old = SelectObject(dc, PXMenuStyle().font);
  SIZE widest{};
  const std::string longest = "A rather longer item text";
  GetTextExtentPoint32(dc, longest.c_str(), static_cast<int>(longest.size()), &widest);
  SelectObject(dc, old);
  DeleteDC(dc);
  // The 81 pixels are all that is not text, the 20 before it included: a text 150 wide makes a
  // menu 231 wide.
  EXPECT_EQ(m_menu.GetWidth(), widest.cx + 81);
}

TEST_F(PXMenuTest, AppendedItemsKeepTheirStatesAndAMissingTextShowsEmpty) {
  // No text and no separator flag: the item gets the placeholder text. Of the three state bits
  // passed, only the grayed one is kept.
  m_menu.AppendItem(nullptr, 5, 77, MF_CHECKED | MF_GRAYED | 0x4000);
  ASSERT_EQ(m_menu.GetItems().size(), 1u);
  const PXMenuItem& item = m_menu.GetItems()[0];
  EXPECT_EQ(item.text, "( Empty )");
  EXPECT_EQ(item.state, PXMENU_GRAYED) << "no check mark and no foreign bits are kept";
  EXPECT_EQ(item.spare, 77u);
}

TEST_F(PXMenuTest, SetSubMenuRefusesBadItemsAndTakenChildren) {
  CPXMenu other, third;
  other.RegisterMenuClass();
  third.RegisterMenuClass();
  EXPECT_FALSE(m_menu.SetSubMenu(0, &m_child)) << "no items";
  BuildMenus();
  struct Case {
    int index;
    CPXMenu* child;
    bool ok;
  };
  // The rows run in order against the same menu. The sample menu has items 0 to 4, so 5 is the
  // first index out of range. Item 0 is still without a child after the refusal of m_child, which
  // belongs to item 4, and so it can take the other menu in the last row.
  const Case cases[] = {
      {-1, &other, false},  {5, &other, false},  // out of range
      {2, &other, false},                        // a separator
      {0, &m_child, false},                      // the child has a parent already
      {0, &other, true},
  };
  for (const Case& c : cases) EXPECT_EQ(m_menu.SetSubMenu(c.index, c.child) != FALSE, c.ok) << c.index;
  EXPECT_EQ(other.GetParentMenu(), &m_menu);
  EXPECT_TRUE(other.GetFlags() & PXMENU_IS_CHILD);
  EXPECT_TRUE(m_menu.GetItems()[0].state & PXMENU_POPUP);
  // Another child for the item releases the first.
  EXPECT_TRUE(m_menu.SetSubMenu(0, &third));
  EXPECT_EQ(other.GetParentMenu(), nullptr);
  EXPECT_FALSE(other.GetFlags() & PXMENU_IS_CHILD);
  // A null child detaches the present one and takes the popup state off the item.
  EXPECT_TRUE(m_menu.SetSubMenu(0, nullptr));
  EXPECT_EQ(third.GetParentMenu(), nullptr);
  EXPECT_FALSE(m_menu.GetItems()[0].state & PXMENU_POPUP);
}

TEST_F(PXMenuTest, LoadingAFrameworkMenuMakesChildMenusOfItsPopups) {
  HMENU menu = CreatePopupMenu();
  HMENU popup = CreatePopupMenu();
  AppendMenu(popup, MF_STRING, 301, "Inner");
  AppendMenu(menu, MF_STRING | MF_CHECKED, 300, "Checked");
  AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenu(menu, MF_STRING | MF_GRAYED, 302, "Gray");
  // With MF_POPUP the id argument carries the handle of the child menu.
  AppendMenu(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), "Sub");
  m_menu.LoadFromMenu(menu);
  // Destroyed before the checks, along with its popup: the loaded items must not depend on the
  // framework's menu any more.
  DestroyMenu(menu);
  const auto& items = m_menu.GetItems();
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[0].text, "Checked");
  EXPECT_EQ(items[0].id, 300u);
  EXPECT_EQ(items[0].state, 0u) << "the check mark is not kept";
  EXPECT_TRUE(items[1].IsSeparator());
  EXPECT_TRUE(items[2].IsGrayed());
  // An item that opens a child has no command of its own; its id is -1.
  EXPECT_EQ(items[3].id, static_cast<UINT>(-1));
  ASSERT_NE(items[3].subMenu, nullptr);
  EXPECT_EQ(items[3].subMenu->GetParentMenu(), &m_menu);
  ASSERT_EQ(items[3].subMenu->GetItems().size(), 1u);
  EXPECT_EQ(items[3].subMenu->GetItems()[0].id, 301u);
}

TEST_F(PXMenuTest, TheMenuOpensAwayFromTheEdgesOfTheWorkArea) {
  BuildMenus();
  // Place works from the sizes that Layout computes, so both menus are laid out first.
  m_menu.Layout();
  m_child.Layout();
  const int w = m_menu.GetWidth(), h = m_menu.GetHeight(), cw = m_child.GetWidth();
  const RECT work{0, 0, 800, 600};
  struct Case {
    const CPXMenu* menu;
    POINT at;
    POINT expected;
  };
  // A menu that would cross the right or bottom edge is put on the other side of the point,
  // separately for x and y. A child goes to the left of its parent instead: with w = 100 and cw =
  // 80, x = 790 becomes 790 + 6 - 100 - 80 = 616.
  const Case cases[] = {
      {&m_menu, {100, 100}, {100, 100}},
      {&m_menu, {790, 100}, {790 - w, 100}},  // left of the point
      {&m_menu, {100, 590}, {100, 590 - h}},  // above the point
      {&m_menu, {5, 590}, {5, 590 - h}},
      {&m_menu, {w - 10, 5}, {w - 10, 5}},
      {&m_child, {790, 100}, {790 + 6 - w - cw, 100}},  // left of its parent
      {&m_child, {10, 100}, {10, 100}},
  };
  for (const Case& c : cases) {
    const POINT p = c.menu->Place(c.at.x, c.at.y, work);
    EXPECT_EQ(p.x, c.expected.x) << c.at.x << "," << c.at.y;
    EXPECT_EQ(p.y, c.expected.y) << c.at.x << "," << c.at.y;
  }
  // Never off the top or left edge.
  m_menu.Layout();
  // The work area is just as large as the menu, so from its middle the menu fits on neither side.
  // Turning it over would give w / 2 - w, which is negative, and the position is held at 0.
  const POINT p = m_menu.Place(w / 2, h / 2, RECT{0, 0, w, h});
  EXPECT_EQ(p.x, 0);
  EXPECT_EQ(p.y, 0);
}

TEST_F(PXMenuTest, HitTestFindsTheItemUnderAPoint) {
  BuildMenus();
  m_menu.Layout();
  // The sample menu is 99 high: 3 + 93 + 3. So h - 3 is 96, already in the bottom margin, while h
  // - 4 is 95 and still hits the last item.
  const int w = m_menu.GetWidth(), h = m_menu.GetHeight();
  struct Case {
    int x, y, item;
  };
  // Items: 3..25, 25..47, separator 47..52, 52..74, 74..96.
  const Case cases[] = {
      {20, 4, 0},  {20, 25, 0}, {20, 26, 1},     {20, 50, 2},     {20, 52, 2},       {20, 53, 3},  {20, 95, 4},
      {3, 20, -1}, {20, 3, -1}, {w - 3, 20, -1}, {20, h - 3, -1}, {w - 4, h - 4, 4}, {-5, 20, -1},
  };
  // An item's range leaves out its top row and takes in its bottom one: y = 25 is item 0 and y =
  // 26 is item 1. Across, x = 3 and x = w - 3 both miss. The separator is hit like any other item.
  for (const Case& c : cases) EXPECT_EQ(m_menu.HitTest(c.x, c.y), c.item) << c.x << "," << c.y;
  EXPECT_EQ(m_child.HitTest(20, 20), -1) << "an empty menu hits nothing";
}

TEST_F(PXMenuTest, KeysMoveOverSeparatorsAndEnterChoosesTheItem) {
  BuildMenus();
  std::vector<int> seen;
  auto note = [&] { seen.push_back(m_menu.GetSelectedItem()); };
  const UINT chosen = Track({
      [&] { Key(m_menu, VK_DOWN); },
      note,  // the first item
      [&] { Key(m_menu, VK_UP); },
      note,  // wrapped to the last
      [&] { Key(m_menu, VK_UP); },
      note,                             // the grayed item
      [&] { Key(m_menu, VK_RETURN); },  // is not chosen
      [&] { seen.push_back(IsWindow(m_menu.GetSafeHwnd()) ? 100 : -100); },
      [&] { Key(m_menu, VK_UP); },
      note,  // over the separator
      [&] { Key(m_menu, VK_RETURN); },
  });
  // Down from no selection gives 0, up wraps to 4, up again stops on the grayed 3. Enter there
  // leaves the window open (100), and the next up passes the separator at 2 and lands on 1, which
  // is "Save".
  EXPECT_EQ(seen, (std::vector<int>{0, 4, 3, 100, 1}));
  EXPECT_EQ(chosen, 102u);
  EXPECT_EQ(Commands(), std::vector<UINT>{102});
  EXPECT_EQ(m_menu.GetSafeHwnd(), nullptr);
}

TEST_F(PXMenuTest, EndingWithoutAChoiceReturnsNoCommand) {
  struct Case {
    const char* how;
    std::function<void()> end;
  };
  HWND unrelated =
      CreateWindowEx(0, "PXMenuTestOwner", "other", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  // The endings are run one after another on the same menu, so each must also leave it fit to be
  // tracked again.
  const Case cases[] = {
      {"Escape", [this] { Key(m_menu, VK_ESCAPE); }},
      {"a click outside",
       [this] { SendMessage(m_menu.GetSafeHwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(-5, -5)); }},
      {"a right click outside",
       [this] { SendMessage(m_menu.GetSafeHwnd(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(500, 5)); }},
      {"another window activated",
       [this, unrelated] {
         // For WA_INACTIVE, lParam names the window that is being activated.
         SendMessage(m_menu.GetSafeHwnd(), WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(unrelated));
       }},
      {"a system key", [this] { SendMessage(m_menu.GetSafeHwnd(), WM_SYSKEYDOWN, VK_MENU, 0); }},
  };
  BuildMenus();
  for (const Case& c : cases) {
    Commands().clear();
    // An item is selected when the menu ends: still nothing was chosen.
    const UINT chosen = Track({[&] { Key(m_menu, VK_DOWN); }, [&] { c.end(); }});
    EXPECT_EQ(chosen, 0u) << c.how;
    EXPECT_TRUE(Commands().empty()) << c.how;
    EXPECT_EQ(m_menu.GetSafeHwnd(), nullptr) << c.how;
  }
  // Deactivation in favour of the owner keeps the menu.
  bool open = false;
  // The Escape at the end is needed because the menu stays open, and Track would not return
  // without it.
  Track({[&] { SendMessage(m_menu.GetSafeHwnd(), WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(m_owner)); },
         [&] { open = IsWindow(m_menu.GetSafeHwnd()); }, [&] { Key(m_menu, VK_ESCAPE); }});
  EXPECT_TRUE(open);
  DestroyWindow(unrelated);
}

TEST_F(PXMenuTest, ReleasingTheButtonChoosesOnlyAnEnabledCommand) {
  BuildMenus();
  bool openAfterGray = false;
  // Releasing over the grayed item does nothing and the loop goes on. The second release, at y =
  // 10, lies in the first item (3 to 25) and chooses 101.
  const UINT chosen = Track({
      [&] { Hover(m_menu, 3); },
      [&] {
        const PXMenuItem& gray = m_menu.GetItems()[3];
        SendMessage(m_menu.GetSafeHwnd(), WM_LBUTTONUP, 0, MAKELPARAM(20, gray.top + 5));
      },
      [&] { openAfterGray = IsWindow(m_menu.GetSafeHwnd()); },
      [&] { Hover(m_menu, 0); },
      [&] { SendMessage(m_menu.GetSafeHwnd(), WM_LBUTTONUP, 0, MAKELPARAM(20, 10)); },
  });
  EXPECT_TRUE(openAfterGray);
  EXPECT_EQ(chosen, 101u);
  EXPECT_EQ(Commands(), std::vector<UINT>{101});
}

TEST_F(PXMenuTest, AChildMenuOpensAndClosesAfterTheDelay) {
  BuildMenus();
  std::vector<std::string> log;
  auto childOpen = [&] { return IsWindow(m_child.GetSafeHwnd()) != FALSE; };
  // On the fake clock the child opens at 300. The pointer leaves at 300 and is back at 500, before
  // the 600 at which the child would close, so it is still open at 900. It leaves again at 900,
  // and the child closes at 1200.
  const UINT chosen = Track({
      [&] { Hover(m_menu, 4); },
      [&] { m_clock.Advance(299); },
      [&] { log.push_back(childOpen() ? "open early" : "closed at 299"); },
      // The child's own loop runs inside this step: the steps after it run
      // while the child is open.
      [&] { m_clock.Advance(1); },
      [&] { log.push_back(childOpen() ? "open at 300" : "closed at 300"); },
      [&] { log.push_back(m_menu.GetFlags() & PXMENU_CHILD_OPEN ? "flag" : "no flag"); },
      // Away and back within the delay: it stays open.
      [&] { Hover(m_menu, 1); },
      [&] { m_clock.Advance(200); },
      [&] { Hover(m_menu, 4); },
      [&] { m_clock.Advance(400); },
      [&] { log.push_back(childOpen() ? "kept" : "closed"); },
      // Away for the whole delay: it closes.
      [&] { Hover(m_menu, 0); },
      [&] { m_clock.Advance(300); },
      [&] { log.push_back(childOpen() ? "still open" : "closed after 300"); },
      [&] { log.push_back(m_menu.GetOpenItem() == -1 ? "none open" : "one open"); },
      [&] { Key(m_menu, VK_ESCAPE); },
  });
  EXPECT_EQ(
      log, (std::vector<std::string>{"closed at 299", "open at 300", "flag", "kept", "closed after 300", "none open"}));
  EXPECT_EQ(chosen, 0u);
}

TEST_F(PXMenuTest, EscapeInAChildClosesOnlyTheChild) {
  BuildMenus();
  std::vector<std::string> log;
  // The right arrow opens the child without the clock being moved. Escape then goes to the child's
  // window, and after it the remaining steps run in the parent's loop again.
  const UINT chosen = Track({
      [&] { Hover(m_menu, 4); },
      [&] { Key(m_menu, VK_RIGHT); },  // opens at once; the rest runs in the child's loop
      [&] { log.push_back(IsWindow(m_child.GetSafeHwnd()) ? "child open" : "no child"); },
      [&] { Key(m_child, VK_ESCAPE); },
      [&] { log.push_back(IsWindow(m_child.GetSafeHwnd()) ? "child open" : "no child"); },
      [&] { log.push_back(IsWindow(m_menu.GetSafeHwnd()) ? "menu open" : "no menu"); },
      [&] { log.push_back(m_menu.GetFlags() & PXMENU_CHILD_OPEN ? "flag" : "no flag"); },
      [&] { Key(m_menu, VK_ESCAPE); },
  });
  EXPECT_EQ(log, (std::vector<std::string>{"child open", "no child", "menu open", "no flag"}));
  EXPECT_EQ(chosen, 0u);
  EXPECT_TRUE(Commands().empty());
}

TEST_F(PXMenuTest, AChoiceInAChildEndsTheWholeChain) {
  BuildMenus();
  // Two downs in the child select "Zoom out" (202). No step closes the parent: the choice itself
  // must end both loops, or Track would not return.
  const UINT chosen = Track({
      [&] { Hover(m_menu, 4); },
      [&] { Key(m_menu, VK_RIGHT); },
      [&] { Key(m_child, VK_DOWN); },
      [&] { Key(m_child, VK_DOWN); },
      [&] { Key(m_child, VK_RETURN); },
  });
  EXPECT_EQ(chosen, 202u);
  // Exactly one command reaches the owner, although two menus were open.
  EXPECT_EQ(Commands(), std::vector<UINT>{202});
  EXPECT_EQ(m_menu.GetSafeHwnd(), nullptr);
  EXPECT_EQ(m_child.GetSafeHwnd(), nullptr);
}

TEST_F(PXMenuTest, AGrayedChildMenuItemDoesNotOpen) {
  // Built by hand, because the "More" item of the sample menus is enabled.
  m_menu.AppendItem("More", 0, 0, PXMENU_GRAYED);
  m_child.AppendItem("Inner", 201, 0, 0);
  ASSERT_TRUE(m_menu.SetSubMenu(0, &m_child));
  // Both start as true, so the test fails if the steps that set them do not run.
  bool timerStarted = true, opened = true;
  Track({
      [&] { Hover(m_menu, 0); },
      [&] { timerStarted = m_clock.Pending(m_menu.GetSafeHwnd(), PXMENU_TIMER_OPEN); },
      [&] { Key(m_menu, VK_RIGHT); },
      [&] { opened = IsWindow(m_child.GetSafeHwnd()); },
      [&] { Key(m_menu, VK_ESCAPE); },
  });
  EXPECT_FALSE(timerStarted);
  EXPECT_FALSE(opened);
}

TEST_F(PXMenuTest, AQuitRequestEndsTheLoopAndStaysForTheMainLoop) {
  BuildMenus();
  // The quit message arrives while the menu's loop is reading the queue. The selected first item
  // must not count as a choice.
  const UINT chosen = Track({[&] { Key(m_menu, VK_DOWN); }, [] { PostQuitMessage(3); }});
  EXPECT_EQ(chosen, 0u);
  EXPECT_EQ(m_menu.GetSafeHwnd(), nullptr);
  MSG msg;
  bool quit = false;
  // Empties the queue, so that the quit message does not reach a later test, and checks on the way
  // that it was still there with its exit code 3.
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
    if (msg.message == WM_QUIT) quit = msg.wParam == 3;
  EXPECT_TRUE(quit);
}

TEST_F(PXMenuTest, AnEmptyMenuEndsOnAnyKey) {
  // The menus are not filled here, so there is no item for a key to move to, and a letter is
  // enough to end the loop.
  const UINT chosen = Track({[&] { Key(m_menu, 'A'); }});
  EXPECT_EQ(chosen, 0u);
  EXPECT_EQ(m_menu.GetSafeHwnd(), nullptr);
}

TEST_F(PXMenuTest, ADeactivationThatNamesNoWindowLooksAtTheActiveOne) {
  BuildMenus();
  HWND unrelated = CreateWindowEx(0, "PXMenuTestOwner", "other", WS_POPUP | WS_VISIBLE, 300, 300, 10, 10, nullptr,
                                  nullptr, nullptr, nullptr);
  struct Case {
    HWND active;
    bool closes;
  };
  // With the owner active the menu stays, and the last step has to close it. With the unrelated
  // window active the menu closes by itself before that step runs.
  for (const Case& c : {Case{m_owner, false}, Case{unrelated, true}}) {
    bool escaped = false;
    const UINT chosen = Track({
        [&] { SetActiveWindow(c.active); },
        [&] { SendMessage(m_menu.GetSafeHwnd(), WM_ACTIVATE, WA_INACTIVE, 0); },
        [] {},  // the menu looks at the active window before this step
        [&] {
          // Set inside the last step, so it tells whether the menu's loop lived long enough to
          // reach it.
          escaped = true;
          Key(m_menu, VK_ESCAPE);
        },
    });
    // When the menu closed by itself the last step is still queued. It refers to variables of this
    // pass and must not run in a later loop.
    Steps().clear();
    EXPECT_EQ(chosen, 0u);
    EXPECT_EQ(escaped, !c.closes) << (c.closes ? "another window" : "the owner");
  }
  DestroyWindow(unrelated);
}

}  // namespace
