// Skinned menu bars: entries that do not fit go under ">>" (taking one more
// entry along when ">>" itself would not fit), the overflow popup holds deep
// copies, "MenuPopup" comes before a popup opens, hovering another item with
// a popup open switches to its popup, and the chosen command reaches the
// host.
#include "ControlFixture.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QTimer>

#include "platform/ui/Menu.h"
#include "skin/MenuBar.h"
#include "skin/Resources.h"

using namespace skintest;

namespace {

// Drives a skinned menu bar in a host window and plays the user in the Qt popups it opens. A click
// on an item does not return until its popup has closed, so a test first queues a step with
// WhenPopupOpen and then calls ClickItem. The step picks an entry or closes the popup, and the
// test pumps messages before it reads HostCommands. RecordPopups notes the "MenuPopup" events on
// the way, and expected widths are measured with the bar's own item style, so that they hold for
// whatever font is in use.
const char* const kEntries[] = {"File", "Edit", "A much longer entry", "Help"};

// Runs the step once a popup whose first action has the text is open (the
// popup runs Qt's own loop).
void WhenPopupOpen(const QString& firstAction, std::function<void(QMenu*)> step) {
  // The text and the step are captured by value because this function returns before the timer
  // fires.
  QTimer::singleShot(5, [firstAction, step] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu || !menu->isVisible() || menu->actions().isEmpty() || menu->actions().front()->text() != firstAction) {
      // Not open yet, or another popup is in front: wait again. Comparing the first action's text
      // keeps a step meant for the next popup from acting on the one that is closing.
      WhenPopupOpen(firstAction, step);
      return;
    }
    step(menu);
  });
}

QAction* ActionNamed(QMenu* menu, const QString& text) {
  for (QAction* a : menu->actions())
    if (a->text() == text) return a;
  return nullptr;
}

void Choose(QMenu* menu, const QString& text) {
  // ActionNamed gives null when no entry has the text, and then no entry is active when the key
  // arrives.
  menu->setActiveAction(ActionNamed(menu, text));
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  // sendEvent delivers at once, so the event can live on the stack.
  QCoreApplication::sendEvent(menu, &press);
}

// File: Open (101), a separator, Recent (One 111 checked, Two 112 grayed),
// Exit (102 disabled); Edit: Cut (201); the long entry: Inside (301); Help:
// About (401).
HMENU BuildMenu() {
  HMENU bar = CreateMenu();
  HMENU file = CreatePopupMenu(), recent = CreatePopupMenu();
  AppendMenu(recent, MF_STRING | MF_CHECKED, 111, "One");
  AppendMenu(recent, MF_STRING | MF_GRAYED, 112, "Two");
  AppendMenu(file, MF_STRING, 101, "Open");
  AppendMenu(file, MF_SEPARATOR, 0, nullptr);
  // With MF_POPUP the id argument holds the submenu's handle. An attached submenu belongs to its
  // parent, so destroying the bar's menu destroys all of these.
  AppendMenu(file, MF_POPUP, reinterpret_cast<UINT_PTR>(recent), "Recent");
  AppendMenu(file, MF_STRING | MF_DISABLED, 102, "Exit");
  const std::pair<const char*, UINT> singles[] = {{"Cut", 201}, {"Inside", 301}, {"About", 401}};
  AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), kEntries[0]);
  for (int i = 0; i < 3; ++i) {
    HMENU p = CreatePopupMenu();
    AppendMenu(p, MF_STRING, singles[i].second, singles[i].first);
    // The singles start at "Edit", one place after "File", hence the shift by one.
    AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(p), kEntries[i + 1]);
  }
  return bar;
}

class MenuBar : public ControlTest {
 protected:
  duMenuBar* OpenBar(int width = 400) {
    const std::string theme =
        "<theme><dsfont><font name=\"f\" height=\"12\" font=\"DejaVu Sans\" /></dsfont><dsstyle>"
        "<style name=\"bar_item\"><text font=\"f\" state=\"all\" halign=\"center\" valign=\"center\" /></style>"
        "</dsstyle></theme>";
    const std::string bar = "<menubar name=\"bar\" zorder=\"1\" left=\"0\" top=\"0\" width=\"" + std::to_string(width) +
                            "\" height=\"24\" itemstyle=\"bar_item\" itemfixleft=\"6\" itemfixright=\"6\" "
                            "itemstartx=\"4\" />";
    if (!Open(bar, theme, 420, 200)) return nullptr;
    ShowWindow(m_host, SW_SHOW);
    auto* b = Find<duMenuBar>("bar");
    // The bar takes the menu over: it destroys it when another is put or when the bar itself goes,
    // so tests do not free it.
    if (b) b->put_hmenu(BuildMenu());
    return b;
  }
  // An item's width on the bar: its text measured by the item style, plus
  // the fixed margins.
  int Width(duMenuBar* bar, const char* text) const {
    auto* group = static_cast<duStyleGroup*>(bar->GetResObj("bar_item", DU_RES_STYLEGROUP));
    int w = 0;
    group->GetTextExtent(qm::kStateNormal, text, &w, nullptr);
    // 12 is itemfixleft plus itemfixright, 6 each, from the markup in OpenBar.
    return 12 + w;
  }
  static std::string Items(const duMenuBar* bar) {
    std::string out;
    for (const duMenuBar::Item& item : bar->GetItems())
      out += (out.empty() ? "" : " ") + std::string(item.overflow ? ">>" : "") + std::to_string(item.position);
    return out;
  }
  void ClickItem(duMenuBar* bar, int index) {
    const RECT r = bar->GetItemRect(index);
    const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
    Mouse(WM_MOUSEMOVE, x, y);
    Mouse(WM_LBUTTONDOWN, x, y, MK_LBUTTON);
    Mouse(WM_LBUTTONUP, x, y);
  }
  // Records every "MenuPopup" with whether a popup was open when it came.
  void RecordPopups() {
    HostAction() = [this](duPlugin*, const Heard& h) {
      if (h.id != DU_EVENT_MENUPOPUP) return;
      m_popups.push_back(reinterpret_cast<HMENU>(h.first));
      // These three vectors grow together, one element an event, so an index means the same popup
      // in each.
      m_openAtEvent.push_back(QApplication::activePopupWidget() != nullptr);
      char text[64] = {};
      // The text must be read during the event: an overflow popup's menu is destroyed when it
      // closes, and its handle is useless to the test afterwards.
      GetMenuString(reinterpret_cast<HMENU>(h.first), 0, text, sizeof text, MF_BYPOSITION);
      m_firstText.push_back(text);
    };
  }
  std::vector<HMENU> m_popups;
  std::vector<bool> m_openAtEvent;
  std::vector<std::string> m_firstText;  // the first entry of each popup
};

TEST_F(MenuBar, EntriesThatDoNotFitGoUnderTheOverflowItem) {
  duMenuBar* bar = OpenBar();
  ASSERT_NE(bar, nullptr);
  const int w0 = Width(bar, kEntries[0]), w1 = Width(bar, kEntries[1]), w2 = Width(bar, kEntries[2]),
            w3 = Width(bar, kEntries[3]), wOv = Width(bar, ">>");
  // The cases rest on this: room for ">>" alone must be too little for the long entry or for
  // "Help", or these would fit and no overflow item would appear.
  ASSERT_LT(wOv, w2);
  ASSERT_LT(wOv, w3);
  struct Case {
    const char* what;
    int width;
    std::string items;
  };
  // An exact fit counts as fitting. One pixel less than "0 1 >>2" needs and "Edit" goes under ">>"
  // too. With only the start offset of 4 left, ">>" is placed all the same and holds every entry.
  const Case cases[] = {
      {"everything fits", 4 + w0 + w1 + w2 + w3, "0 1 2 3"},
      {"the last entry goes", 4 + w0 + w1 + w2 + wOv, "0 1 2 >>3"},
      {">> fits where the long entry does not", 4 + w0 + w1 + wOv, "0 1 >>2"},
      {">> does not fit: one more entry goes", 4 + w0 + w1 + wOv - 1, "0 >>1"},
      {"no room at all", 4, ">>0"},
  };
  for (const Case& c : cases) {
    bar->put_pos_width(c.width);
    bar->Resize(nullptr);
    EXPECT_EQ(Items(bar), c.items) << c.what;
  }
  // Items follow each other from the start offset over the bar's height.
  bar->put_pos_width(4 + w0 + w1 + w2 + w3);
  bar->Resize(nullptr);
  const RECT first = bar->GetItemRect(0), second = bar->GetItemRect(1);
  EXPECT_EQ(first.left, 4);
  EXPECT_EQ(first.right, 4 + w0);
  EXPECT_EQ(second.left, first.right);
  EXPECT_EQ(first.top, 0);
  EXPECT_EQ(first.bottom, 24);
}

TEST_F(MenuBar, TheOverflowCopyKeepsIdsStatesAndSeparatorsAtAnyDepth) {
  HMENU menu = BuildMenu();
  HMENU copy = duMenuBar::CopyEntries(menu, 0);
  ASSERT_TRUE(IsMenu(copy));
  ASSERT_EQ(GetMenuItemCount(copy), 4);
  char text[64] = {};
  GetMenuString(copy, 2, text, sizeof text, MF_BYPOSITION);
  EXPECT_STREQ(text, "A much longer entry");
  HMENU file = GetSubMenu(copy, 0);
  ASSERT_NE(file, nullptr);
  EXPECT_NE(file, GetSubMenu(menu, 0)) << "a copy, not the entry's own popup";
  ASSERT_EQ(GetMenuItemCount(file), 4);
  EXPECT_EQ(GetMenuItemID(file, 0), 101u);
  EXPECT_TRUE(GetMenuState(file, 1, MF_BYPOSITION) & MF_SEPARATOR);
  EXPECT_TRUE(GetMenuState(file, 3, MF_BYPOSITION) & MF_DISABLED);
  HMENU recent = GetSubMenu(file, 2);
  ASSERT_NE(recent, nullptr);
  EXPECT_EQ(GetMenuItemID(recent, 0), 111u);
  EXPECT_TRUE(GetMenuState(recent, 0, MF_BYPOSITION) & MF_CHECKED);
  EXPECT_EQ(GetMenuItemID(recent, 1), 112u);
  EXPECT_TRUE(GetMenuState(recent, 1, MF_BYPOSITION) & MF_GRAYED);
  // From a later entry on only.
  HMENU tail = duMenuBar::CopyEntries(menu, 3);
  // Starting at 3 leaves "Help" alone, now at position 0 of the copy.
  ASSERT_EQ(GetMenuItemCount(tail), 1);
  EXPECT_EQ(GetMenuItemID(GetSubMenu(tail, 0), 0), 401u);
  // The copy lives apart from the original.
  DestroyMenu(menu);
  // recent belongs to the copy, two levels down, so it outlives the original only if submenus were
  // copied and not shared. The caller destroys both copies itself.
  EXPECT_EQ(GetMenuItemID(recent, 0), 111u);
  DestroyMenu(copy);
  DestroyMenu(tail);
}

TEST_F(MenuBar, MenuPopupComesBeforeThePopupAndTheChosenCommandReachesTheHost) {
  duMenuBar* bar = OpenBar();
  ASSERT_NE(bar, nullptr);
  RecordPopups();
  WhenPopupOpen("Cut", [](QMenu* q) { Choose(q, "Cut"); });
  ClickItem(bar, 1);
  qm::win::PumpMessages();
  ASSERT_EQ(m_popups.size(), 1u);
  // An entry that fits opens its own submenu from the bar's menu, not a copy.
  EXPECT_EQ(m_popups[0], GetSubMenu(bar->get_hmenu(), 1));
  EXPECT_FALSE(m_openAtEvent[0]) << "the event comes before the popup opens";
  EXPECT_EQ(HostCommands(), std::vector<UINT>{201});
  // Once the popup has closed the bar must be back at rest, with no tracking and no hot item.
  EXPECT_FALSE(bar->IsTracking());
  EXPECT_EQ(bar->GetHotItem(), -1);
}

TEST_F(MenuBar, ACommandChosenInTheOverflowPopupIsTheEntrysOwn) {
  duMenuBar* bar = OpenBar();
  ASSERT_NE(bar, nullptr);
  bar->put_pos_width(4 + Width(bar, kEntries[0]) + Width(bar, kEntries[1]) + Width(bar, ">>"));
  bar->Resize(nullptr);
  ASSERT_EQ(Items(bar), "0 1 >>2");
  RecordPopups();
  WhenPopupOpen(kEntries[2], [](QMenu* q) {
    q->setActiveAction(ActionNamed(q, kEntries[2]));
    QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    // The Right key opens the submenu of the active entry, and the inner step then waits for that
    // second popup.
    QCoreApplication::sendEvent(q, &right);
    WhenPopupOpen("Inside", [](QMenu* inner) { Choose(inner, "Inside"); });
  });
  ClickItem(bar, 2);
  qm::win::PumpMessages();
  // One event in all: the submenu opened inside the overflow popup brings none of its own.
  ASSERT_EQ(m_popups.size(), 1u);
  EXPECT_FALSE(IsMenu(m_popups[0])) << "the copy goes when its popup closes";
  EXPECT_EQ(m_firstText, std::vector<std::string>{kEntries[2]});
  EXPECT_EQ(HostCommands(), std::vector<UINT>{301});
}

TEST_F(MenuBar, MovingOntoAnotherItemWithAPopupOpenSwitchesPopups) {
  duMenuBar* bar = OpenBar();
  ASSERT_NE(bar, nullptr);
  RecordPopups();
  const RECT edit = bar->GetItemRect(1);
  WhenPopupOpen("Open", [this, edit](QMenu*) {
    // The middle of "Edit" in client coordinates, turned into screen coordinates because
    // SetCursorPos takes those.
    POINT over{(edit.left + edit.right) / 2, (edit.top + edit.bottom) / 2};
    ClientToScreen(m_host, &over);
    SetCursorPos(over.x, over.y);
    // This stands for the idle message a host gets while a menu is open; on it the bar looks where
    // the cursor is and switches popups.
    SendMessage(m_host, WM_ENTERIDLE, MSGF_MENU, 0);
    WhenPopupOpen("Cut", [](QMenu* q) { Choose(q, "Cut"); });
  });
  ClickItem(bar, 0);
  qm::win::PumpMessages();
  ASSERT_EQ(m_popups.size(), 2u);
  EXPECT_EQ(m_popups[0], GetSubMenu(bar->get_hmenu(), 0));
  EXPECT_EQ(m_popups[1], GetSubMenu(bar->get_hmenu(), 1));
  // The first popup closes without a choice, so the one command is from "Edit".
  EXPECT_EQ(HostCommands(), std::vector<UINT>{201});
}

TEST_F(MenuBar, PuttingAnotherMenuDestroysTheOldOneButTheSameMenuStays) {
  duMenuBar* bar = OpenBar();
  ASSERT_NE(bar, nullptr);
  HMENU first = bar->get_hmenu();
  // Putting the same handle must not destroy it first, or the bar would be left with a dead menu.
  bar->put_hmenu(first);
  EXPECT_TRUE(IsMenu(first));
  EXPECT_EQ(bar->GetItems().size(), 4u);
  HMENU second = BuildMenu();
  bar->put_hmenu(second);
  EXPECT_FALSE(IsMenu(first));
  EXPECT_TRUE(IsMenu(second));
  // A handle that is not a menu leaves the bar empty.
  bar->put_hmenu(first);
  EXPECT_TRUE(bar->GetItems().empty());
  // The bar's menu goes with the bar.
  HMENU third = BuildMenu();
  bar->put_hmenu(third);
  m_window->RemovePlugin("bar");
  EXPECT_FALSE(IsMenu(third));
}

TEST_F(MenuBar, APressOrAQuickSecondPressOpensThePopupAgainAfterOneClosed) {
  duMenuBar* bar = OpenBar();
  ASSERT_NE(bar, nullptr);
  RecordPopups();
  const RECT r = bar->GetItemRect(1);
  const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
  // A second press soon after the first comes as a double click.
  for (UINT press : {WM_LBUTTONDOWN, WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}) {
    // Closing without a choice must leave the bar ready for the next press, and a fresh step is
    // queued for each round.
    WhenPopupOpen("Cut", [](QMenu* q) { q->close(); });
    Mouse(WM_MOUSEMOVE, x, y);
    Mouse(press, x, y, MK_LBUTTON);
    Mouse(WM_LBUTTONUP, x, y);
  }
  EXPECT_EQ(m_firstText, (std::vector<std::string>{"Cut", "Cut", "Cut"}));
  EXPECT_TRUE(HostCommands().empty());
}

TEST_F(MenuBar, ABarRemovedByItsMenuPopupHandlerOpensNothing) {
  // Item 1 is "Edit" in the first round and ">>" in the second, so both the bar's own popup and
  // the copied one are covered.
  for (bool overflow : {false, true}) {
    duMenuBar* bar = OpenBar();
    ASSERT_NE(bar, nullptr);
    if (overflow) {
      bar->put_pos_width(4 + Width(bar, kEntries[0]) + Width(bar, ">>"));
      bar->Resize(nullptr);
    }
    int popups = 0;
    HostAction() = [&](duPlugin*, const Heard& h) {
      if (h.id != DU_EVENT_MENUPOPUP) return;
      ++popups;
      // The bar is deleted inside its own event, before the popup would open, so it may not touch
      // its members once the event returns.
      m_window->RemovePlugin("bar");
    };
    // A popup that opens all the same is closed and counted.
    int opened = 0;
    // The timer fires only while an event loop runs. With no popup the click returns at once and
    // opened stays 0; a popup that did open would be closed here instead of blocking the test.
    QTimer closer;
    closer.setInterval(5);
    QObject::connect(&closer, &QTimer::timeout, [&] {
      if (QWidget* popup = QApplication::activePopupWidget()) {
        ++opened;
        popup->close();
      }
    });
    closer.start();
    ClickItem(bar, 1);
    closer.stop();
    EXPECT_EQ(popups, 1) << overflow;
    EXPECT_EQ(opened, 0) << overflow;
    EXPECT_EQ(Find("bar"), nullptr) << overflow;
    TearDown();
    SetUp();
  }
}

}  // namespace
