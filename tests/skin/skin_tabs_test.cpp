// Tabbed pages driven through a host window: tab buttons selecting among
// their siblings and showing their pages, and the self-drawn tab strip's
// selection, insertion and closing, its close button and its scrolling.
#include "ControlFixture.h"

#include "skin/ScriptTable.h"
#include "skin/TabCtrl.h"

using namespace skintest;

namespace {

// Tests that open a small layout in a host window, look its controls up by name and drive them
// with mouse messages, direct calls or their script tables. Results are read from the control's
// selection and state numbers, from which pages are visible and from the list of events the host
// heard. Tab buttons report a change of selection to the host, while the strip is checked to
// report nothing. A test that loops over cases destroys the window manager and the host window at
// the end of each turn, so that the next Open starts from a fresh layout.
class Tabs : public ControlTest {};

// Two tab buttons 40 x 20 at (10, 10) and (60, 10), each with a page.
const char* kTabButtons =
    "<tabbutton name=\"ta\" zorder=\"1\" left=\"10\" top=\"10\" width=\"40\" height=\"20\" tabpage=\"pa\""
    " selected=\"true\" />"
    "<tabbutton name=\"tb\" zorder=\"1\" left=\"60\" top=\"10\" width=\"40\" height=\"20\" tabpage=\"pb\" />"
    "<static name=\"pa\" left=\"0\" top=\"40\" width=\"200\" height=\"80\" />"
    "<static name=\"pb\" left=\"0\" top=\"40\" width=\"200\" height=\"80\" />";

TEST_F(Tabs, ClickingATabButtonMovesTheSelectionAndThePage) {
  ASSERT_NE(Open(kTabButtons), nullptr);
  auto* a = Find<duTabButton>("ta");
  auto* b = Find<duTabButton>("tb");
  // Both lookups must succeed before the pointers are used below; a failed one ends the test here.
  ASSERT_TRUE(a && b);
  // At creation the selected tab is checked and only its page shows.
  EXPECT_EQ(a->get_state(), 256);
  EXPECT_TRUE(Find("pa")->get_visible());
  EXPECT_FALSE(Find("pb")->get_visible());

  // The point (80, 20) lies inside tb, which covers 60 to 100 across and 10 to 30 down. The move
  // comes first so that the button is under the pointer before it is pressed.
  Mouse(WM_MOUSEMOVE, 80, 20);
  Mouse(WM_LBUTTONDOWN, 80, 20);
  EXPECT_EQ(b->get_state(), 4);
  Mouse(WM_LBUTTONUP, 80, 20);
  // The order matters: ta tells of its deselection with 0 before tb tells of its selection with 1.
  EXPECT_EQ(HostHeard(), (std::vector<Heard>{{"ta", 1, 0, 0}, {"tb", 1, 1, 0}}));
  EXPECT_FALSE(a->get_selected());
  EXPECT_TRUE(b->get_selected());
  EXPECT_EQ(a->get_state(), 1);
  // The pointer still rests on tb, so the selected button ends in 1024, not in the 256 that ta had
  // with no pointer over it.
  EXPECT_EQ(b->get_state(), 1024);
  EXPECT_FALSE(Find("pa")->get_visible());
  EXPECT_TRUE(Find("pb")->get_visible());

  // A click on the selected tab fires nothing.
  HostHeard().clear();
  Mouse(WM_LBUTTONDOWN, 80, 20);
  Mouse(WM_LBUTTONUP, 80, 20);
  EXPECT_TRUE(HostHeard().empty());
}

TEST_F(Tabs, PuttingSelectedFalseStillSelectsTheTab) {
  ASSERT_NE(Open(kTabButtons), nullptr);
  auto* b = Find<duTabButton>("tb");
  int id = duDispGetIdOfName(b->GetDispTable(), "selected");
  // The value put is a boolean 0. The property takes any put as a request to select, so the host
  // hears the same two events as after a click.
  duScriptValue arg{DU_SCRIPT_BOOL, 0, 0.0f, nullptr, ""};
  ASSERT_EQ(duDispInvoke(b, id, DU_DISP_PUT, &arg, 1, nullptr), duDispResult::kOk);
  EXPECT_TRUE(b->get_selected());
  EXPECT_FALSE(Find<duTabButton>("ta")->get_selected());
  EXPECT_TRUE(Find("pb")->get_visible());
  EXPECT_EQ(HostHeard(), (std::vector<Heard>{{"ta", 1, 0, 0}, {"tb", 1, 1, 0}}));
}

TEST_F(Tabs, ATabButtonRemovedByTheDeselectHandlerIsLeftAlone) {
  ASSERT_NE(Open(kTabButtons), nullptr);
  // The deselection event of ta arrives while the change of selection is still under way. Removing
  // ta at that moment means tb has to finish its own selection without going back to the old
  // button.
  HostAction() = [this](duPlugin*, const Heard& h) {
    if (h.source == "ta" && h.first == 0) m_window->RemovePlugin("ta");
  };
  Mouse(WM_MOUSEMOVE, 80, 20);
  Mouse(WM_LBUTTONDOWN, 80, 20);
  Mouse(WM_LBUTTONUP, 80, 20);
  EXPECT_EQ(Find("ta"), nullptr);
  EXPECT_TRUE(Find<duTabButton>("tb")->get_selected());
}

// A strip 200 x 20 at the window's top left and three pages.
const char* kStrip =
    "<tabctrl name=\"t\" zorder=\"1\" left=\"0\" top=\"0\" width=\"200\" height=\"20\" closebuttonleft=\"-12\""
    " closebuttontop=\"5\" closebuttonwidth=\"10\" closebuttonheight=\"10\" />"
    "<static name=\"p0\" left=\"0\" top=\"20\" width=\"200\" height=\"100\" />"
    "<static name=\"p1\" left=\"0\" top=\"20\" width=\"200\" height=\"100\" />"
    "<static name=\"p2\" left=\"0\" top=\"20\" width=\"200\" height=\"100\" />";

// Appends a fixed tab `width` wide, closable, with the page of that name.
bool Append(duTabCtrl* t, duPlugin* page, int width = 50, BOOL select = FALSE, int position = -1) {
  // The page's name doubles as the tab's text, which later tests read back; without a page the
  // text is empty. The default position of -1 appends at the end, and the zeros leave the tab
  // without pads or an icon.
  return t->InsertTab(position, page ? page->get_name() : "", FALSE, 0, 0, width, 20, "", 0, 0, 0, 0, page, select,
                      TRUE);
}

TEST_F(Tabs, InsertingMovesTheSelectionWithItsTab) {
  // An insert at or before the selected tab pushes the selection up by one. At position 1 the new
  // tab takes the place of p1, which moves to 2 and stays selected. Position 2 equals the count
  // and so appends behind it, leaving 1. Positions 3 and -2 are refused, and then even a request
  // to select changes nothing.
  struct Case {
    int position;
    BOOL select;
    BOOL result;
    int sel;  // after the insert; tab 1 of two was selected
  } cases[] = {
      {-1, TRUE, TRUE, 2}, {-1, FALSE, TRUE, 1}, {0, FALSE, TRUE, 2}, {1, FALSE, TRUE, 2},
      {2, FALSE, TRUE, 1}, {0, TRUE, TRUE, 0},   {3, TRUE, FALSE, 1}, {-2, TRUE, FALSE, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.position << " " << c.select);
    ASSERT_NE(Open(kStrip), nullptr);
    auto* t = Find<duTabCtrl>("t");
    // Only p1 is inserted with select set, which makes index 1 the selection each case starts
    // from.
    ASSERT_TRUE(Append(t, Find("p0")) && Append(t, Find("p1"), 50, TRUE));
    EXPECT_EQ(Append(t, Find("p2"), 50, c.select, c.position), c.result);
    EXPECT_EQ(t->GetCurSel(), c.sel);
    EXPECT_EQ(t->GetTabCount(), c.result ? 3 : 2);
    if (c.select && c.result) {
      EXPECT_TRUE(Find("p2")->get_visible());
      EXPECT_FALSE(Find("p1")->get_visible());
    }
    duWindowManager::DestroyInstance();
    ::DestroyWindow(m_host);
  }
}

TEST_F(Tabs, SetCurSelChecksItsRange) {
  ASSERT_NE(Open(kStrip), nullptr);
  auto* t = Find<duTabCtrl>("t");
  ASSERT_TRUE(Append(t, Find("p0"), 50, TRUE) && Append(t, Find("p1")));
  // With two tabs, 2 is the first index past the end. A refused call returns false and leaves the
  // selection at 0.
  EXPECT_FALSE(t->SetCurSel(2));
  EXPECT_FALSE(t->SetCurSel(-1));
  EXPECT_EQ(t->GetCurSel(), 0);
  EXPECT_TRUE(t->SetCurSel(1));
  EXPECT_EQ(t->GetTabState(0), 1);
  EXPECT_EQ(t->GetTabState(1), 256);
  EXPECT_FALSE(Find("p0")->get_visible());
  EXPECT_TRUE(Find("p1")->get_visible());
}

TEST_F(Tabs, DeletingKeepsTheSelectionOnItsTabOrOnNone) {
  // Deleting a tab before the selected one lowers the index: with 2 selected, deleting 0 gives 1,
  // still the same tab. Deleting the selected tab itself leaves -1; no neighbour takes over,
  // unlike with the close button.
  struct Case {
    int sel;
    int deleted;
    int after;
  } cases[] = {
      {2, 0, 1}, {2, 1, 1}, {2, 2, -1}, {0, 1, 0}, {1, 1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.sel << " " << c.deleted);
    ASSERT_NE(Open(kStrip), nullptr);
    auto* t = Find<duTabCtrl>("t");
    ASSERT_TRUE(Append(t, Find("p0")) && Append(t, Find("p1")) && Append(t, Find("p2")));
    ASSERT_TRUE(t->SetCurSel(c.sel));
    EXPECT_TRUE(t->DeleteTab(c.deleted, FALSE));
    EXPECT_EQ(t->GetCurSel(), c.after);
    // Two of the three tabs are left, so index 2 is now out of range and the call must fail.
    EXPECT_FALSE(t->DeleteTab(2, FALSE));
    duWindowManager::DestroyInstance();
    ::DestroyWindow(m_host);
  }
}

TEST_F(Tabs, DeletingWithThePageRemovesIt) {
  ASSERT_NE(Open(kStrip), nullptr);
  auto* t = Find<duTabCtrl>("t");
  ASSERT_TRUE(Append(t, Find("p0")) && Append(t, Find("p1")) && Append(t, Find("p2")));
  // TRUE removes the page from the window along with the tab. The remaining tabs close the gap, so
  // p1 is then found at index 0.
  EXPECT_TRUE(t->DeleteTab(0, TRUE));
  EXPECT_EQ(Find("p0"), nullptr);
  EXPECT_STREQ(t->GetTabText(0), "p1");
  // With FALSE the tabs go but their pages stay in the window.
  t->DeleteAllTabs(FALSE);
  EXPECT_EQ(t->GetTabCount(), 0);
  EXPECT_NE(Find("p1"), nullptr);
  EXPECT_NE(Find("p2"), nullptr);
}

TEST_F(Tabs, ClickingATabSelectsItAndShowsItsPage) {
  ASSERT_NE(Open(kStrip), nullptr);
  auto* t = Find<duTabCtrl>("t");
  ASSERT_TRUE(Append(t, Find("p0"), 50, TRUE) && Append(t, Find("p1")));
  // The tabs are 50 wide, so x = 70 falls in the second one. At y = 3 the pointer is above the
  // close button, whose top is at 5, so the click can only select.
  Mouse(WM_MOUSEMOVE, 70, 3);
  EXPECT_EQ(t->GetTabState(1), 2);
  Mouse(WM_LBUTTONDOWN, 70, 3);
  EXPECT_EQ(t->GetTabState(1), 4);
  Mouse(WM_LBUTTONUP, 70, 3);
  EXPECT_EQ(t->GetCurSel(), 1);
  EXPECT_EQ(t->GetTabState(0), 1);
  // The pointer is still over the tab, yet its state is 256; the strip has no separate state here
  // as a tab button does.
  EXPECT_EQ(t->GetTabState(1), 256);
  EXPECT_TRUE(Find("p1")->get_visible());
  EXPECT_FALSE(Find("p0")->get_visible());
  // The strip declares no events.
  EXPECT_TRUE(HostHeard().empty());
}

TEST_F(Tabs, TheCloseButtonClosesTheSelectedTab) {
  // Closing by the button keeps a tab selected while one is left: the index stays, or drops to the
  // new last tab. With 2 of three closed, two tabs remain and 1 is selected; with 0 closed, the
  // next tab moves into index 0. Closing the only tab gives -1.
  struct Case {
    int count;
    int sel;
    int after;
    int left;  // tabs left
  } cases[] = {
      {3, 2, 1, 2},
      {3, 0, 0, 2},
      {3, 1, 1, 2},
      {1, 0, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.count << " " << c.sel);
    ASSERT_NE(Open(kStrip), nullptr);
    auto* t = Find<duTabCtrl>("t");
    for (int i = 0; i < c.count; ++i) ASSERT_TRUE(Append(t, Find(("p" + std::to_string(i)).c_str())));
    ASSERT_TRUE(t->SetCurSel(c.sel));
    RECT close;
    // The rectangle is asked for after the selection is set, and the click goes two pixels inside
    // its corner.
    t->GetCloseButtonRect(c.sel, &close);
    EXPECT_EQ(close.right - close.left, 10);
    int x = close.left + 2, y = close.top + 2;
    Mouse(WM_MOUSEMOVE, x, y);
    Mouse(WM_LBUTTONDOWN, x, y);
    Mouse(WM_LBUTTONUP, x, y);
    EXPECT_EQ(t->GetTabCount(), c.left);
    EXPECT_EQ(t->GetCurSel(), c.after);
    // The closed tab's page hides; the page of the new selection shows.
    EXPECT_FALSE(Find(("p" + std::to_string(c.sel)).c_str())->get_visible());
    if (c.after >= 0) EXPECT_TRUE(t->GetTabPage(c.after)->get_visible());
    duWindowManager::DestroyInstance();
    ::DestroyWindow(m_host);
  }
}

TEST_F(Tabs, TheStripScrollsWhenTheTabsDoNotFit) {
  // A 240-pixel strip whose buttons take its last 40 pixels.
  ASSERT_NE(Open("<tabctrl name=\"t\" zorder=\"1\" left=\"0\" top=\"0\" width=\"240\" height=\"20\""
                 " showprenextbutton=\"true\" prenextbuttonleft=\"-40\" prenextbuttonwidth=\"40\""
                 " prenextbuttonheight=\"20\" prenextbuttonspace=\"2\" />",
                 "<theme />", 240, 120),
            nullptr);
  auto* t = Find<duTabCtrl>("t");
  RECT strip;
  t->GetTabStripRect(&strip);
  // The button offset of -40 counts from the right edge, so 240 - 40 leaves 200 for the tabs.
  EXPECT_EQ(strip.right, 200);
  // Five tabs of 60 need 300 pixels. Three end at 180 and fit; the fourth would end at 240, past
  // the 200 available, so tab 2 is the last that fits and tab 3 has no rectangle.
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(Append(t, nullptr, 60));
  EXPECT_FALSE(t->GetPreEnabled());
  EXPECT_TRUE(t->GetNextEnabled());
  EXPECT_EQ(t->GetLastFitTab(), 2);
  RECT r;
  EXPECT_TRUE(t->GetTabRect(2, &r));
  EXPECT_FALSE(t->GetTabRect(3, &r));

  RECT next;
  t->GetNextButtonRect(&next);
  // The two buttons share 40 pixels with a gap of 2, which makes each 19 wide: 200 + 19 + 2 = 221.
  EXPECT_EQ(next.left, 221);
  Mouse(WM_MOUSEMOVE, next.left + 2, 5);
  Mouse(WM_LBUTTONDOWN, next.left + 2, 5);
  Mouse(WM_LBUTTONUP, next.left + 2, 5);
  EXPECT_EQ(t->GetFirstShownTab(), 1);
  EXPECT_EQ(t->GetLastFitTab(), 3);
  EXPECT_TRUE(t->GetTabRect(3, &r));
  // Positions count from the first shown tab. With tab 1 at 0, tab 3 starts after two widths of
  // 60.
  EXPECT_EQ(r.left, 120);
  EXPECT_FALSE(t->GetTabShown(0));
  EXPECT_TRUE(t->GetPreEnabled());
  EXPECT_TRUE(t->GetNextEnabled());

  // Now tabs 2 to 4 are shown and the last one fits, so there is nothing further to scroll to. Two
  // steps back return to tab 0.
  t->ScrollNext();
  EXPECT_FALSE(t->GetNextEnabled());
  t->ScrollPrevious();
  t->ScrollPrevious();
  EXPECT_EQ(t->GetFirstShownTab(), 0);
  EXPECT_FALSE(t->GetPreEnabled());
}

TEST_F(Tabs, TabSizesIconsAndTheColumnDock) {
  ASSERT_NE(Open(kStrip), nullptr);
  auto* t = Find<duTabCtrl>("t");
  // Without a style group an autosize tab is its pads wide.
  ASSERT_TRUE(t->InsertTab(-1, "x", TRUE, 5, 7, 0, 20, "", -10, 2, 8, 8, nullptr, FALSE, FALSE));
  ASSERT_TRUE(Append(t, nullptr, 30));
  RECT r;
  ASSERT_TRUE(t->GetTabRect(1, &r));
  // The pads of 5 and 7 add up to 12, where the next tab starts; the width of 0 passed to the
  // insert plays no part.
  EXPECT_EQ(r.left, 12);
  t->SetTabPadAfter(0, 17);
  ASSERT_TRUE(t->GetTabRect(1, &r));
  // The pads are now 5 + 17 = 22.
  EXPECT_EQ(r.left, 22);
  // Turning autosize off keeps the size as the fixed size.
  t->SetTabAutoSize(0, FALSE);
  // The tab is fixed at 22 by now, so a wider pad no longer moves its neighbour.
  t->SetTabPadBefore(0, 50);
  ASSERT_TRUE(t->GetTabRect(1, &r));
  EXPECT_EQ(r.left, 22);
  // A negative icon offset counts from the tab's right edge.
  t->GetTabIconRect(0, &r);
  // With the tab 22 wide, the offset of -10 puts the icon at 12, and its width of 8 ends it at 20.
  EXPECT_EQ(r.left, 12);
  EXPECT_EQ(r.top, 2);
  EXPECT_EQ(r.right, 20);
  t->SetTabIconX(0, 1);
  t->GetTabIconRect(0, &r);
  EXPECT_EQ(r.left, 1);
  // Out of range reads give 0 and writes do nothing.
  t->SetTabIconX(5, 3);
  EXPECT_EQ(t->GetTabIconX(5), 0);
  EXPECT_STREQ(t->GetTabText(-1), "");
  EXPECT_EQ(t->GetTabPage(7), nullptr);
}

TEST_F(Tabs, AColumnStacksItsTabs) {
  ASSERT_NE(Open("<tabctrl name=\"t\" zorder=\"1\" docktype=\"1\" left=\"0\" top=\"0\" width=\"40\""
                 " height=\"100\" />"),
            nullptr);
  auto* t = Find<duTabCtrl>("t");
  for (int i = 0; i < 3; ++i)
    ASSERT_TRUE(t->InsertTab(-1, "", FALSE, 0, 0, 40, 30, "", 0, 0, 0, 0, nullptr, FALSE, FALSE));
  RECT r;
  ASSERT_TRUE(t->GetTabRect(2, &r));
  // Tabs of 30 stack downwards, so the third covers 60 to 90 of the 100 available. A fourth would
  // end at 120; it is inserted all the same but gets no rectangle.
  EXPECT_EQ(r.top, 60);
  EXPECT_EQ(r.bottom, 90);
  EXPECT_EQ(r.right - r.left, 40);
  ASSERT_TRUE(t->InsertTab(-1, "", FALSE, 0, 0, 40, 30, "", 0, 0, 0, 0, nullptr, FALSE, FALSE));
  EXPECT_FALSE(t->GetTabRect(3, &r));
  EXPECT_EQ(t->GetLastFitTab(), 2);
}

TEST_F(Tabs, ScriptTablesReachTheLayoutProperties) {
  ASSERT_NE(Open(kStrip + std::string(kTabButtons)), nullptr);
  auto* t = Find<duTabCtrl>("t");
  int id = duDispGetIdOfName(t->GetDispTable(), "closebuttonwidth");
  duScriptValue arg{DU_SCRIPT_INT, 14, 0.0f, nullptr, ""};
  ASSERT_EQ(duDispInvoke(t, id, DU_DISP_PUT, &arg, 1, nullptr), duDispResult::kOk);
  EXPECT_EQ(t->get_closebuttonwidth(), 14);
  // An id of -1 means the table has no such name: scripts cannot insert tabs.
  EXPECT_EQ(duDispGetIdOfName(t->GetDispTable(), "InsertTab"), -1);

  auto* b = Find<duTabButton>("tb");
  id = duDispGetIdOfName(b->GetDispTable(), "tabpage");
  duScriptValue page{DU_SCRIPT_OBJECT, 0, 0.0f, Find("p2"), ""};
  ASSERT_EQ(duDispInvoke(b, id, DU_DISP_PUT, &page, 1, nullptr), duDispResult::kOk);
  EXPECT_EQ(b->get_tabpage(), Find("p2"));
  // An icon put keeps only the name of an existing image.
  b->put_icon("nothing");
  EXPECT_STREQ(b->get_icon(), "");
}

// Calls a member of the control's script table by name.
duScriptValue Call(duPlugin* p, const char* name, std::vector<duScriptValue> args = {}) {
  duScriptValue out{};
  const int id = duDispGetIdOfName(p->GetDispTable(), name);
  // A function that returns a value cannot use the ASSERT macros, so a missing name is recorded as
  // a failure and the call still goes on.
  EXPECT_NE(id, -1) << name;
  EXPECT_EQ(duDispInvoke(p, id, DU_DISP_METHOD, args.data(), static_cast<int>(args.size()), &out), duDispResult::kOk)
      << name;
  return out;
}

duScriptValue Int(int v) { return duScriptValue{DU_SCRIPT_INT, v, 0.0f, nullptr, ""}; }
// A boolean travels in the integer field as 1 or 0, which is why the tests read boolean results
// from `i` as well.
duScriptValue Bool(bool v) { return duScriptValue{DU_SCRIPT_BOOL, v ? 1 : 0, 0.0f, nullptr, ""}; }
duScriptValue Text(const char* v) { return duScriptValue{DU_SCRIPT_STRING, 0, 0.0f, nullptr, v}; }

TEST_F(Tabs, TheScriptReachesTheTabsByIndex) {
  ASSERT_NE(Open(kStrip), nullptr);
  auto* t = Find<duTabCtrl>("t");
  for (const char* page : {"p0", "p1", "p2"}) ASSERT_TRUE(Append(t, Find(page)));
  EXPECT_EQ(Call(t, "GetTabCount").i, 3);
  // None of the tabs was inserted with select set, so nothing is selected yet.
  EXPECT_EQ(Call(t, "GetCurSel").i, -1);
  EXPECT_TRUE(Call(t, "SetCurSel", {Int(1)}).i);
  EXPECT_EQ(Call(t, "GetCurSel").i, 1);
  EXPECT_TRUE(Find("p1")->get_visible());
  EXPECT_FALSE(Call(t, "SetCurSel", {Int(3)}).i) << "out of range";
  EXPECT_EQ(Call(t, "GetCurSel").i, 1);

  Call(t, "SetTabText", {Int(2), Text("third")});
  EXPECT_STREQ(Call(t, "GetTabText", {Int(2)}).text, "third");
  EXPECT_STREQ(Call(t, "GetTabText", {Int(9)}).text, "") << "out of range";
  Call(t, "SetTabIconX", {Int(0), Int(7)});
  EXPECT_EQ(Call(t, "GetTabIconX", {Int(0)}).i, 7);
  EXPECT_EQ(Call(t, "GetTabPage", {Int(2)}).object, Find("p2"));
  EXPECT_EQ(Call(t, "GetFirstShownTab").i, 0);

  // Deleting with the page removes the page too.
  EXPECT_TRUE(Call(t, "DeleteTab", {Int(0), Bool(true)}).i);
  EXPECT_EQ(Find("p0"), nullptr);
  EXPECT_EQ(Call(t, "GetTabCount").i, 2);
  // Tab 1 was selected; with tab 0 gone the same tab has index 0.
  EXPECT_EQ(Call(t, "GetCurSel").i, 0) << "the selection stays on its tab";
  EXPECT_FALSE(Call(t, "DeleteTab", {Int(5), Bool(false)}).i);
  Call(t, "DeleteAllTabs", {Bool(false)});
  EXPECT_EQ(Call(t, "GetTabCount").i, 0);
  EXPECT_NE(Find("p1"), nullptr);
}

}  // namespace
