// Menus: the menu resource with its sub-menus, changes by command and by
// position, and popups tracked on QMenu with the chosen command delivered.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "WinTestUtil.h"
#include "platform/ui/Menu.h"

namespace {

// Runs the step once the popup menu is open (Qt runs the menu's own loop).
void WhenMenuOpen(std::function<void(QMenu*)> step, QMenu* notThis = nullptr) {
  // The timer fires in the event loop that runs while the popup is tracked, so this must be called
  // before TrackPopupMenu blocks. Both arguments are captured by value, because this function has
  // returned by then.
  QTimer::singleShot(5, [step, notThis] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    // While a sub-menu is opening, its parent can still be the active popup. Passing the parent as
    // notThis keeps the step from running on it.
    if (!menu || menu == notThis || !menu->isVisible()) {
      // Each miss arms a new 5 ms timer, so polling goes on until a suitable menu is found.
      WhenMenuOpen(step, notThis);
      return;
    }
    step(menu);
  });
}

// Compares the whole label and returns the first match, or null when no item has that text.
QAction* ActionNamed(QMenu* menu, const QString& text) {
  for (QAction* a : menu->actions())
    if (a->text() == text) return a;
  return nullptr;
}

void Choose(QMenu* menu, QAction* a) {
  // Return triggers the menu's active action, so the action has to be made active before the key
  // is sent.
  menu->setActiveAction(a);
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QCoreApplication::sendEvent(menu, &press);
}

class UiMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qmtest::WinApp();
    // The message log is shared between tests. Clearing it keeps Last from finding a message of an
    // earlier one.
    qmtest::Log().clear();
    owner = CreateWindowEx(0, qmtest::RecClass("UiMenuOwner"), "owner", WS_POPUP | WS_VISIBLE, 10, 10, 100, 100,
                           nullptr, nullptr, nullptr, nullptr);
  }
  void TearDown() override {
    DestroyWindow(owner);
    // Delivers what is still queued, so that it does not turn up in the next test.
    qm::win::PumpMessages();
  }
  HWND owner = nullptr;
};

TEST_F(UiMenuTest, TheMenuResourceHoldsItsSubMenusByPosition) {
  CMenu menu;
  ASSERT_TRUE(menu.LoadMenu(144));
  // Row i holds the command ids of the sub-menu at position i, in item order. Row 4, for instance,
  // is 32787 and 32788, which is why 32788 is looked up in sub-menu 4 below.
  const std::vector<std::vector<UINT>> ids = {{32771, 32772}, {32776, 32774, 32775}, {32785},
                                              {32786},        {32787, 32788},        {793, 794}};
  ASSERT_EQ(menu.GetMenuItemCount(), 6);
  for (int i = 0; i < 6; ++i) {
    CMenu* sub = menu.GetSubMenu(i);
    ASSERT_NE(sub, nullptr) << i;
    std::vector<UINT> got;
    for (int k = 0; k < sub->GetMenuItemCount(); ++k) got.push_back(sub->GetMenuItemID(k));
    EXPECT_EQ(got, ids[static_cast<size_t>(i)]) << i;
    EXPECT_EQ(menu.GetMenuItemID(i), static_cast<UINT>(-1));  // a popup item
  }
  EXPECT_EQ(menu.GetSubMenu(4)->GetMenuString(32788, MF_BYCOMMAND), "Tests(Network version)");
  EXPECT_EQ(menu.GetMenuString(1, MF_BYPOSITION), "ANIM");
  CMenu none;
  EXPECT_FALSE(none.LoadMenu(4242));
}

TEST_F(UiMenuTest, ItemsAreCheckedGreyedAndRelabelledByCommandAndByPosition) {
  CMenu menu;
  ASSERT_TRUE(menu.LoadMenu(144));
  CMenu* anim = menu.GetSubMenu(1);
  EXPECT_TRUE(anim->ModifyMenu(0, MF_BYPOSITION | MF_STRING, 32776, "Fast"));
  // By command the search reaches into the sub-menus of the whole menu.
  EXPECT_EQ(menu.CheckMenuItem(32774, MF_BYCOMMAND | MF_CHECKED), MF_UNCHECKED);
  // The return value is the state before the change; 0 means the item was enabled.
  EXPECT_EQ(menu.EnableMenuItem(32775, MF_BYCOMMAND | MF_GRAYED), 0u);
  EXPECT_EQ(anim->GetMenuString(0, MF_BYPOSITION), "Fast");
  EXPECT_EQ(anim->GetMenuState(32774, MF_BYCOMMAND) & MF_CHECKED, MF_CHECKED);
  // Position 2 is the item 32775 greyed above through the whole menu, so both ways of addressing
  // reach the same item.
  EXPECT_EQ(anim->GetMenuState(2, MF_BYPOSITION) & MF_GRAYED, MF_GRAYED);
  EXPECT_EQ(anim->CheckMenuItem(9999, MF_BYCOMMAND | MF_CHECKED), static_cast<UINT>(-1));
  // The sub-menu has three items, so position 7 does not exist.
  EXPECT_FALSE(anim->ModifyMenu(7, MF_BYPOSITION, 1, "none"));
}

TEST_F(UiMenuTest, ATrackedPopupShowsTheStatesAndPostsTheChosenCommand) {
  CMenu menu;
  ASSERT_TRUE(menu.LoadMenu(144));
  CMenu* anim = menu.GetSubMenu(1);
  // The tags in the label must come through as plain characters; the list compared below holds
  // them unchanged.
  anim->ModifyMenu(0, MF_BYPOSITION | MF_STRING, 32776, "Fast <b>1</b>");
  anim->CheckMenuItem(32774, MF_BYCOMMAND | MF_CHECKED);
  anim->EnableMenuItem(32775, MF_BYCOMMAND | MF_GRAYED);
  // Position 2 is where the third item stood, so the order becomes Fast, Normal, separator, Slow.
  anim->InsertMenu(2, MF_BYPOSITION | MF_SEPARATOR);
  std::vector<std::string> seen;
  WhenMenuOpen([&](QMenu* q) {
    // The pointer moving over the open menu tells the owner the menu is idle.
    const QPoint at = q->rect().center();
    QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(q->mapToGlobal(at)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(q, &move);
    // The items are read before Choose, which closes the menu.
    for (QAction* a : q->actions())
      seen.push_back(a->isSeparator() ? "-"
                                      : a->text().toStdString() + (a->isChecked() ? " checked" : "") +
                                            (a->isEnabled() ? "" : " grey"));
    Choose(q, ActionNamed(q, "Normal Playback"));
  });
  // Returns when the menu has closed, so the step has run by then and its references to locals
  // were still valid.
  EXPECT_TRUE(anim->TrackPopupMenu(TPM_RIGHTBUTTON, 40, 40, CWnd::FromHandle(owner)));
  EXPECT_EQ(seen, (std::vector<std::string>{"Fast <b>1</b>", "Normal Playback checked", "-", "Slow Playback grey"}));
  // The command is posted and not sent, so it arrives only once messages are pumped.
  ASSERT_TRUE(qmtest::PumpUntil([&] { return qmtest::Last(WM_COMMAND, owner) != nullptr; }));
  EXPECT_EQ(LOWORD(qmtest::Last(WM_COMMAND, owner)->wp), 32774);
  EXPECT_NE(qmtest::Last(WM_INITMENUPOPUP, owner), nullptr);
  ASSERT_NE(qmtest::Last(WM_ENTERIDLE, owner), nullptr);
  EXPECT_EQ(qmtest::Last(WM_ENTERIDLE, owner)->wp, MSGF_MENU);
}

TEST_F(UiMenuTest, APopupBuiltAtRunTimeOpensItsSubPopupAndReturnsTheCommand) {
  CMenu menu;
  ASSERT_TRUE(menu.LoadMenu(144));
  CMenu* record = menu.GetSubMenu(5);
  CMenu settings;
  ASSERT_TRUE(settings.CreatePopupMenu());
  for (UINT id : {32789u, 790u, 791u, 792u}) settings.AppendMenu(MF_STRING, id, ("area " + std::to_string(id)).c_str());
  // Detach takes the handle away from settings, so its destructor does not destroy the popup that
  // now belongs to the record menu.
  ASSERT_TRUE(record->AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(settings.Detach()), "Settings"));
  WhenMenuOpen([&](QMenu* q) {
    QAction* sub = ActionNamed(q, "Settings");
    q->setActiveAction(sub);
    // The Right key opens the sub-menu of the active action, hence the setActiveAction before it.
    QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    QCoreApplication::sendEvent(q, &right);
    // Passing q makes the wait skip the outer menu, which has no item called area 791.
    WhenMenuOpen([](QMenu* inner) { Choose(inner, ActionNamed(inner, "area 791")); }, q);
  });
  EXPECT_EQ(record->TrackPopupMenu(TPM_RETURNCMD, 40, 40, CWnd::FromHandle(owner)), 791);
  // Pumping first gives a wrongly posted command the chance to show up in the log.
  qm::win::PumpMessages();
  EXPECT_EQ(qmtest::Last(WM_COMMAND, owner), nullptr);  // returned, not posted
}

TEST_F(UiMenuTest, TheRightButtonChoosesOnlyWhenAllowed) {
  CMenu menu;
  ASSERT_TRUE(menu.LoadMenu(144));
  CMenu* exam = menu.GetSubMenu(4);
  for (UINT flags : {TPM_RETURNCMD, TPM_RETURNCMD | TPM_RIGHTBUTTON}) {
    WhenMenuOpen([](QMenu* q) {
      QAction* a = q->actions().front();
      q->setActiveAction(a);
      // actionGeometry is in the menu's own coordinates, so the point serves as the local position
      // and is mapped for the global one.
      const QPoint at = q->actionGeometry(a).center();
      QMouseEvent down(QEvent::MouseButtonPress, QPointF(at), QPointF(q->mapToGlobal(at)), Qt::RightButton,
                       Qt::RightButton, Qt::NoModifier);
      QCoreApplication::sendEvent(q, &down);
      QMouseEvent up(QEvent::MouseButtonRelease, QPointF(at), QPointF(q->mapToGlobal(at)), Qt::RightButton,
                     Qt::NoButton, Qt::NoModifier);
      QCoreApplication::sendEvent(q, &up);
      // Where the right button chooses nothing the menu stays open, and TrackPopupMenu would not
      // return without this close. With q as context, the timer is dropped if the menu is deleted
      // first.
      QTimer::singleShot(20, q, [q] { q->close(); });
    });
    const BOOL chosen = exam->TrackPopupMenu(flags, 40, 40, CWnd::FromHandle(owner));
    // With the flag the first item's id, 32787, comes back; without it the result is 0 for nothing
    // chosen.
    EXPECT_EQ(chosen, (flags & TPM_RIGHTBUTTON) ? 32787 : 0) << flags;
  }
}

TEST_F(UiMenuTest, DestroyingAMenuDestroysItsPopups) {
  HMENU menu = LoadMenu(nullptr, 144);
  HMENU sub = GetSubMenu(menu, 3);
  ASSERT_TRUE(IsMenu(sub));
  EXPECT_TRUE(DestroyMenu(menu));
  EXPECT_FALSE(IsMenu(sub));
  // The handle is stale from here on: destroying it again fails, and its item count is reported as
  // -1.
  EXPECT_FALSE(DestroyMenu(menu));
  EXPECT_EQ(GetMenuItemCount(menu), -1);
}

}  // namespace
