// The shell's popup windows: where a drop-down list goes and how far it
// scrolls, the window map and message tables of the small window class,
// the skinned drop-down list run under a real box (picks by a click,
// closing by a click outside, by Escape and when the host loses
// activation), and the translucent selection popup.
#include "XPointer.h"
#include "shell/PopupWindows.h"
#include "skin/ListBox.h"
#include "skin/ScrollBar.h"
#include "windows_fixture.h"

using namespace shelltest;

namespace {

// Every case uses entries 24 pixels high. The visible rows are the whole entries that fit in the
// final height, so 100 pixels give 4 rows and the 4 pixels left over count for nothing. The bar is
// due once the entries outnumber those rows: 3 entries need none, 9 do. The rows follow the height
// after it is cut: 900 asked above a box whose top is at 640 becomes 640, which gives 26 rows.
TEST(PopupLayout, TheListDropsBelowItsBoxInsideTheWorkArea) {
  const RECT work{0, 0, 1000, 700};
  const struct {
    RECT box;
    int height, entries;
    RECT rect;
    int rows;
    bool bar;
  } cases[] = {
      // Room below: under the box with the asked height.
      {{100, 100, 300, 124}, 100, 3, {100, 124, 300, 224}, 4, false},
      {{100, 100, 300, 124}, 100, 9, {100, 124, 300, 224}, 4, true},
      // More room above than below: above the box, within the room there.
      {{100, 640, 300, 664}, 200, 3, {100, 440, 300, 640}, 8, false},
      {{100, 640, 300, 664}, 900, 40, {100, 0, 300, 640}, 26, true},
      // Less room above: below, cut to the room left.
      {{100, 300, 300, 324}, 500, 30, {100, 324, 300, 700}, 15, true},
      // Kept inside the work area sideways.
      {{900, 100, 1100, 124}, 100, 1, {800, 124, 1000, 224}, 4, false},
      {{-50, 100, 150, 124}, 100, 1, {0, 124, 200, 224}, 4, false},
      // Nothing asked, nothing shown.
      {{100, 100, 300, 124}, 0, 2, {100, 124, 300, 124}, 0, true},
  };
  for (const auto& c : cases) {
    const PopupListLayout l = LayoutPopupList(c.box, c.height, work, c.entries, 24);
    EXPECT_TRUE(EqualRect(&l.rect, &c.rect)) << c.box.left << "," << c.box.top << " -> " << l.rect.left << ","
                                             << l.rect.top << "," << l.rect.right << "," << l.rect.bottom;
    EXPECT_EQ(l.visibleRows, c.rows) << c.box.top << " " << c.height;
    EXPECT_EQ(l.scrollBar, c.bar) << c.box.top << " " << c.height;
  }
}

// The first row shown stays between 0 and count minus visible. With 10 entries and 4 rows the last
// allowed first row is 6, so 5+1 gives 6 and 6+1 stays there. A start already past the end is
// pulled back even when no lines are asked for, as 9+0 gives 6. A list shorter than its window, or
// an empty one, stays at 0.
TEST(PopupLayout, LineScrollingStopsAtBothEnds) {
  // The two extreme line counts are the largest and smallest int. The smallest is written as
  // -2147483647 - 1 because 2147483648 does not fit an int before the minus sign is applied.
  const struct {
    int first, lines, count, visible, result;
  } cases[] = {
      {0, 1, 10, 4, 1},  {5, 1, 10, 4, 6},  {6, 1, 10, 4, 6},          {6, 20, 10, 4, 6},
      {2, -1, 10, 4, 1}, {0, -1, 10, 4, 0}, {3, -20, 10, 4, 0},        {0, 1, 3, 4, 0},
      {0, 5, 0, 4, 0},   {9, 0, 10, 4, 6},  {0, 2147483647, 10, 4, 6}, {0, -2147483647 - 1, 10, 4, 0},
      {1, 1, 10, 0, 2},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ScrollPopupLines(c.first, c.lines, c.count, c.visible), c.result)
        << c.first << "+" << c.lines << " of " << c.count << " showing " << c.visible;
}

// A window of the small class with a table of its own over the popup's.
class CountingWindow : public CBODNoActivePopupWindow {
 public:
  // This has no entry in the table below. It is reached through the creation entry of the base
  // table, so the counter shows that a virtual override is enough there.
  LRESULT OnCreate(WPARAM, LPARAM) override {
    ++created;
    return 0;
  }
  LRESULT OnUser(WPARAM wParam, LPARAM) { return static_cast<LRESULT>(wParam) * 2; }
  const MessageTable* GetMessageTable() const override {
    // The handler is cast to the base class's member pointer type so that entries of different
    // window classes share one layout. The entry with a null handler ends the list, and new
    // messages have to go in before it.
    static const MessageEntry entries[] = {
        {WM_USER + 1, static_cast<Handler>(&CountingWindow::OnUser), 0, 0, 0},
        {0, nullptr, 0, 0, 0},
    };
    // The link to the base table lets messages without an entry here fall back to the popup's own
    // handling. The qualified call matters: an unqualified one would be virtual and enter this
    // same function again.
    static const MessageTable table = {CBODNoActivePopupWindow::GetMessageTable(), entries};
    return &table;
  }
  int created = 0;
};

class PopupWindows : public SkinnedWindowTest {};

TEST_F(PopupWindows, WindowsAreMappedToTheirObjectsAndDispatchThroughTheTables) {
  // The count is compared with the value at the start, not with zero, so windows that other
  // objects still have mapped do not disturb the test.
  const std::size_t before = CBODWindowBase::WindowCount();
  HWND h = nullptr;
  {
    CountingWindow w;
    ASSERT_TRUE(w.Create(nullptr, "counting", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, nullptr));
    h = w.GetHwnd();
    EXPECT_EQ(CBODWindowBase::FromHandle(h), &w);
    EXPECT_EQ(w.created, 1) << "the base table's creation entry, overridden";
    EXPECT_EQ(SendMessage(h, WM_USER + 1, 21, 0), 42) << "the class's own table";
    EXPECT_EQ(SendMessage(h, WM_USER + 2, 21, 0), 0) << "no entry: the default procedure";
    EXPECT_FALSE(CBODWindowBase::InsertWindow(h, &w)) << "a handle already mapped";
    EXPECT_FALSE(CBODWindowBase::InsertWindow(nullptr, &w));
    EXPECT_FALSE(CBODWindowBase::InsertWindow(h, nullptr));
    // A press outside the client area asks the popup to close.
    SendMessage(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
    EXPECT_FALSE(w.IsClosing());
    // The window is 50 by 50, so (-5, 70) lies left of it and below it. MAKELPARAM keeps only the
    // low 16 bits of each coordinate, so -5 travels as 0xFFFB and counts as outside only if it is
    // read back as a signed value.
    SendMessage(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(-5, 70));
    EXPECT_TRUE(w.IsClosing());
    // The press only marked the popup as closing. Destroying the window is what takes it out of
    // the map and clears the object's handle.
    DestroyWindow(h);
    EXPECT_EQ(CBODWindowBase::FromHandle(h), nullptr);
    EXPECT_EQ(w.GetHwnd(), nullptr);
  }
  EXPECT_EQ(CBODWindowBase::WindowCount(), before);

  // Subclassing an existing window, once.
  WNDCLASSEX wc;
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = "PopupPlainWindow";
  RegisterClassEx(&wc);
  HWND plain = CreateWindowEx(0, "PopupPlainWindow", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  {
    // The inner scope ends the object while the plain window still exists, so the checks after it
    // show that the destructor unmaps the window and restores its procedure.
    CountingWindow w;
    EXPECT_TRUE(w.Subclass(plain));
    EXPECT_FALSE(w.Subclass(plain));
    EXPECT_EQ(SendMessage(plain, WM_USER + 1, 4, 0), 8);
  }
  EXPECT_EQ(CBODWindowBase::FromHandle(plain), nullptr);
  EXPECT_EQ(SendMessage(plain, WM_USER + 1, 4, 0), 0) << "the old procedure is back";
  DestroyWindow(plain);
}

// A skinned host window with a box (the static "label") to drop a list
// from, active.
class ComboboxPopup : public SkinnedWindowTest {
 protected:
  // The list depends on which window is active, so the host has to be visible and active before a
  // test body starts. Both states are waited for with the message pump running, because they need
  // not hold as soon as the calls return.
  void SetUp() override {
    SkinnedWindowTest::SetUp();
    WNDCLASSEX wc;
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "PopupHost";
    RegisterClassEx(&wc);
    host_ = CreateWindowEx(0, "PopupHost", "host", WS_OVERLAPPEDWINDOW, 100, 100, 100, 100, nullptr, nullptr, nullptr,
                           nullptr);
    ASSERT_TRUE(duWindowManager::Instance()->duAttach(host_, "controls_simple"));
    ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(host_) != 0; }));
    SetForegroundWindow(host_);
    SetActiveWindow(host_);
    ASSERT_TRUE(PumpUntil([&] { return GetActiveWindow() == host_; }));
    box_ = Control(host_, "label");
    ASSERT_NE(box_, nullptr);
    // No test that dismisses the list picks this text, so finding it unchanged afterwards proves
    // that nothing was written to the box.
    box_->put_text("Chinese");
  }
  void TearDown() override {
    // The skin's window object goes before the handle it is attached to, and the base fixture is
    // taken down last.
    duWindowManager::Instance()->duDeleteWindow(host_);
    ::DestroyWindow(host_);
    SkinnedWindowTest::TearDown();
  }
  // Waits for the list to show its entries.
  static duListBox* WaitForList(CComboboxPopupWnd& popup) {
    duListBox* list = nullptr;
    // EXPECT is used because ASSERT cannot return from a function that gives back a value. After a
    // timeout the result is the last pointer seen, which may be null, so callers check it before
    // use.
    EXPECT_TRUE(PumpUntil([&] {
      list = popup.GetListBox();
      return list && popup.GetHwnd() && IsWindowVisible(popup.GetHwnd()) &&
             list->GetItemCount() == static_cast<int>(popup.GetEntries().size());
    }));
    return list;
  }
  // The screen point of a list entry.
  static POINT EntryOnScreen(CComboboxPopupWnd& popup, duListBox* list, int index) {
    // Adds up the heights from the first visible entry to the wanted one and then goes half an
    // entry further. With rows of 24 pixels and nothing scrolled, entry 1 is hit 36 pixels below
    // the list's top. An index above the first visible entry would give a point in the wrong row,
    // so the entry must be in view.
    RECT r;
    list->GetRect(&r);
    int top = r.top;
    for (int i = list->GetFirstVisible(); i < index; ++i) top += list->GetItemHeight(i);
    POINT p{r.left + 20, top + list->GetItemHeight(index) / 2};
    ClientToScreen(popup.GetHwnd(), &p);
    return p;
  }

  HWND host_ = nullptr;
  // Looked up from the skin attached to the host and not deleted here. It is used only while that
  // skin window exists.
  duPlugin* box_ = nullptr;
};

TEST_F(ComboboxPopup, AClickOnAnEntryPutsItIntoTheBox) {
  CComboboxPopupWnd popup(duWindowManager::Instance());
  // "Eng" is also the beginning of "English", which comes before it. The click on index 1
  // therefore writes "Eng", while the value lookup by the box's text stops at index 0 and gives
  // 10, not 11.
  for (const char* e : {"English", "Eng", "Chinese"}) ASSERT_TRUE(popup.AddEntry(e));
  EXPECT_FALSE(popup.AddEntry(nullptr));
  for (int v : {10, 11, 12}) popup.AddEntryValue(v);
  RECT placed{};
  // ShowBelowControl returns only when the list has closed, so whatever acts on the open list has
  // to be set up before the call and run inside its message loop. The other tests that open a list
  // follow the same order.
  RunInLoop probe([&] {
    duListBox* list = WaitForList(popup);
    ASSERT_NE(list, nullptr);
    // Taken while the list is open, since its window no longer exists when the call returns.
    GetWindowRect(popup.GetHwnd(), &placed);
    UpdateWindow(popup.GetHwnd());
    qm::win::PumpMessages();
    Screenshot("combobox_popup_list");
    const POINT at = EntryOnScreen(popup, list, 1);
    EXPECT_TRUE(qmtest::ClickOnScreen(at.x, at.y));
  });
  EXPECT_EQ(popup.ShowBelowControl(box_, host_, 100, nullptr), 0);
  EXPECT_EQ(popup.GetHwnd(), nullptr) << "the list's window exists only while it runs";
  EXPECT_STREQ(box_->get_text(), "Eng");
  // The first entry that begins with the box's text gives the value.
  EXPECT_EQ(popup.GetSelectedEntryValue(), 10);
  RECT box;
  box_->GetRect(&box);
  // Passing the rectangle as two points converts both corners from the host's client area to the
  // screen, where the list's position was measured.
  MapWindowPoints(host_, nullptr, reinterpret_cast<POINT*>(&box), 2);
  EXPECT_EQ(placed.left, box.left);
  EXPECT_EQ(placed.top, box.bottom);
  EXPECT_EQ(placed.right - placed.left, box.right - box.left);
  EXPECT_EQ(placed.bottom - placed.top, 100);
}

TEST_F(ComboboxPopup, AClickOutsideClosesTheListWithoutChangingTheBox) {
  CComboboxPopupWnd popup(duWindowManager::Instance());
  popup.AddEntry("English");
  popup.AddEntry("Chinese");
  RunInLoop probe([&] {
    ASSERT_NE(WaitForList(popup), nullptr);
    RECT r;
    GetWindowRect(host_, &r);
    // The point is measured from the host's bottom right corner, so the click falls on the host
    // itself and not on another window.
    EXPECT_TRUE(qmtest::ClickOnScreen(r.right - 20, r.bottom - 20));
  });
  EXPECT_EQ(popup.ShowBelowControl(box_, host_, 80, nullptr), 0);
  EXPECT_STREQ(box_->get_text(), "Chinese");
  // The box's text matches the second entry, but without a value beside it the lookup gives -1.
  EXPECT_EQ(popup.GetSelectedEntryValue(), -1) << "no values given";
}

TEST_F(ComboboxPopup, KeysScrollTheListWithinItsEntriesAndEscapeCloses) {
  CComboboxPopupWnd popup(duWindowManager::Instance());
  const int count = 12;
  for (int i = 0; i < count; ++i) popup.AddEntry(("Server " + std::to_string(i + 1)).c_str());
  // The start values fail the checks below. A failed ASSERT inside the probe leaves only the
  // lambda, so these also catch a probe that stopped early.
  int afterDowns = -1, afterUps = -1, page = 0;
  bool barShown = false;
  RunInLoop probe([&] {
    duListBox* list = WaitForList(popup);
    ASSERT_NE(list, nullptr);
    auto* bar = dynamic_cast<duScroll*>(list->GetVertScrollBar());
    ASSERT_NE(bar, nullptr);
    barShown = bar->get_visible() != 0;
    // The page is the number of entries in view and gives the expected end of scrolling. If it
    // were 4, the 30 steps down would stop at 12 - 4 = 8, and page-ups from there would reach 0
    // with the last key press having nothing left to scroll.
    page = bar->get_page();
    // Keys reach the list through the host, which keeps the activation.
    for (int i = 0; i < 30; ++i) SendMessage(popup.GetHwnd(), WM_KEYDOWN, VK_DOWN, 0);
    afterDowns = list->GetFirstVisible();
    EXPECT_EQ(bar->get_pos(), afterDowns);
    SendMessage(popup.GetHwnd(), WM_KEYDOWN, VK_PRIOR, 0);
    SendMessage(popup.GetHwnd(), WM_KEYDOWN, VK_PRIOR, 0);
    SendMessage(popup.GetHwnd(), WM_KEYDOWN, VK_PRIOR, 0);
    SendMessage(popup.GetHwnd(), WM_KEYDOWN, VK_UP, 0);
    afterUps = list->GetFirstVisible();
    // Posted, not sent: a sent message would go straight to the host's window procedure and never
    // pass through the loop the list is running.
    PostMessage(host_, WM_KEYDOWN, VK_ESCAPE, 0);
  });
  EXPECT_EQ(popup.ShowBelowControl(box_, host_, 100, nullptr), 0);
  EXPECT_TRUE(barShown);
  EXPECT_GT(page, 0);
  EXPECT_EQ(afterDowns, count - page) << "the last entry shows at the bottom, no further";
  EXPECT_EQ(afterUps, 0);
  EXPECT_STREQ(box_->get_text(), "Chinese");
}

TEST_F(ComboboxPopup, TheListClosesWhenTheHostLosesActivation) {
  CComboboxPopupWnd popup(duWindowManager::Instance());
  popup.AddEntry("English");
  // Created without an owner, so its activation really takes it away from the host. A window owned
  // by the host would leave the list open.
  HWND other = CreateWindowEx(0, "PopupHost", "other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 400, 400, 100, 100, nullptr,
                              nullptr, nullptr, nullptr);
  RunInLoop probe([&] {
    ASSERT_NE(WaitForList(popup), nullptr);
    SetActiveWindow(other);
  });
  EXPECT_EQ(popup.ShowBelowControl(box_, host_, 60, nullptr), 0);
  EXPECT_STREQ(box_->get_text(), "Chinese");
  ::DestroyWindow(other);
}

// The edit of a skinned box floats above the host as a window the host
// owns; while it is active the host counts as active.
TEST_F(ComboboxPopup, AWindowTheHostOwnsMayHoldTheActivation) {
  // With WS_POPUP the parent argument makes the host the owner, not the parent, and ownership is
  // what the list has to recognise here.
  HWND owned =
      CreateWindowEx(0, "PopupHost", "edit", WS_POPUP | WS_VISIBLE, 120, 140, 80, 20, host_, nullptr, nullptr, nullptr);
  SetActiveWindow(owned);
  ASSERT_TRUE(PumpUntil([&] { return GetActiveWindow() == owned; }));
  CComboboxPopupWnd popup(duWindowManager::Instance());
  popup.AddEntry("anna");
  popup.AddEntry("ben");
  bool listShown = false;
  RunInLoop probe([&] {
    // Shows that the list really opened with the owned window active, instead of closing at once.
    listShown = WaitForList(popup) != nullptr;
    PostMessage(host_, WM_KEYDOWN, VK_RETURN, 0);
  });
  EXPECT_EQ(popup.ShowBelowControl(box_, host_, 60, nullptr), 0);
  EXPECT_TRUE(listShown);
  EXPECT_STREQ(box_->get_text(), "anna") << "Enter picks the first entry shown";
  ::DestroyWindow(owned);
}

// On an X server without a window manager nothing may be active: the list
// runs all the same, and a pick closes it.
TEST_F(ComboboxPopup, WithNothingActiveTheListRunsUntilAPick) {
  HWND passing = CreateWindowEx(0, "PopupHost", "passing", WS_POPUP | WS_VISIBLE, 500, 500, 40, 40, nullptr, nullptr,
                                nullptr, nullptr);
  // Activating a window and then destroying it is how the test reaches a state with no active
  // window. Both waits are needed, or the list could start while the host still counts as active.
  SetActiveWindow(passing);
  ASSERT_TRUE(PumpUntil([&] { return GetActiveWindow() == passing; }));
  ::DestroyWindow(passing);
  ASSERT_TRUE(PumpUntil([&] { return GetActiveWindow() == nullptr; }));
  CComboboxPopupWnd popup(duWindowManager::Instance());
  popup.AddEntry("English");
  popup.AddEntry("Chinese");
  bool listShown = false;
  RunInLoop probe([&] {
    duListBox* list = WaitForList(popup);
    listShown = list != nullptr;
    if (!list) return;
    const POINT at = EntryOnScreen(popup, list, 0);
    EXPECT_TRUE(qmtest::ClickOnScreen(at.x, at.y));
  });
  EXPECT_EQ(popup.ShowBelowControl(box_, host_, 60, nullptr), 0);
  EXPECT_TRUE(listShown);
  EXPECT_STREQ(box_->get_text(), "English");
}

TEST_F(ComboboxPopup, WithoutAControlOrAHostNothingShows) {
  CComboboxPopupWnd popup(duWindowManager::Instance());
  popup.AddEntry("English");
  EXPECT_EQ(popup.ShowBelowControl(nullptr, host_, 60, nullptr), -1);
  EXPECT_EQ(popup.ShowBelowControl(box_, nullptr, 60, nullptr), -1);
  EXPECT_EQ(popup.GetSelectedEntryValue(), -1);
  // Closing the skin takes away the layout the list's window is built from, so this has to follow
  // the checks that need the skinned box.
  CloseSkin();
  CComboboxPopupWnd unskinned(duWindowManager::Instance());
  EXPECT_EQ(unskinned.Show(host_, 0, 0, 10, 10, nullptr), -1) << "no layout: the window is not made";
}

TEST_F(PopupWindows, TheSelectionPopupIsTranslucentAndReportsChanges) {
  CGeneralSelectDlg select;
  ASSERT_TRUE(select.Create(CGeneralSelectDlg::IDD, nullptr));
  EXPECT_TRUE(GetWindowLongPtr(select.GetSafeHwnd(), GWL_EXSTYLE) & WS_EX_LAYERED);
  std::vector<int> chosen;
  select.SetSelectionCallback([&](int index) { chosen.push_back(index); });
  select.SetItems({"Procedure 1", "Procedure 2", "Procedure 3"});
  EXPECT_EQ(select.GetComboBox().GetCount(), 3);
  // A second call replaces the items instead of adding to them, so the count is 2 and not 5.
  select.SetItems({"Dismantle", "Assemble"});
  EXPECT_EQ(select.GetComboBox().GetCount(), 2);
  select.GetComboBox().SetCurSel(1);
  // SetCurSel does not send CBN_SELCHANGE, so the notification a user's choice would cause is sent
  // by hand. The callback then receives index 1, once.
  select.SendMessage(WM_COMMAND, MAKEWPARAM(CGeneralSelectDlg::kComboId, CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(select.GetComboBox().GetSafeHwnd()));
  EXPECT_EQ(chosen, (std::vector<int>{1}));
  select.DestroyWindow();
}

}  // namespace
