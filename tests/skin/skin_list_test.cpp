// List boxes, lists of child controls and panel nodes through a host window:
// item insertion, the visible range and the scroll bar it drives, selection
// events, a list of children seen through hooked host messages (with hosts
// that delete the pressed child), and panel nodes' members.
#include "ControlFixture.h"

#include <algorithm>

#include "skin/ListBox.h"
#include "skin/ScrollBar.h"

using namespace skintest;

namespace {

// Builds lists and panel nodes from markup in a host window, sends that window mouse and wheel
// messages, then compares the controls' state and the events the host heard. OpenList makes the
// tree and returns the list, or null so that the calling test stops. HostHeard, HostIds and
// HostAction are shared with the base fixture: the first two collect what arrives, and the last
// runs test code while an event is being fired, which is how controls get removed in the middle of
// a click. Tests that need several windows call TearDown and SetUp between them, after which the
// earlier control pointers are dead.
class ListBox : public ControlTest {
 protected:
  // A list 100 wide at (10, 10) with items 20 high and a scroll bar child
  // 10 wide along its right edge.
  duListBox* OpenList(int height, int items) {
    // The same height goes to the list and to its bar, so the bar spans the whole right edge. Its
    // left of 90 counts from the list, which puts it at 100 to 110 in the host.
    std::string h = std::to_string(height);
    std::string tree = "<listbox name=\"l\" zorder=\"1\" left=\"10\" top=\"10\" width=\"100\" height=\"" + h +
                       "\" itemheight=\"20\" vertscrollbar=\"bar\">"
                       "<scrollbar name=\"bar\" zorder=\"2\" left=\"90\" top=\"0\" width=\"10\" height=\"" +
                       h + "\" arrowheight=\"10\" /></listbox>";
    if (!Open(tree)) return nullptr;
    auto* l = Find<duListBox>("l");
    // Index -1 appends, so the texts run "item 0", "item 1" and so on in order.
    for (int i = 0; i < items; ++i) l->InsertItem(-1, ("item " + std::to_string(i)).c_str());
    return l;
  }
  void Click(int x, int y) {
    // The move goes first, as a real pointer would arrive over a point before pressing there.
    Mouse(WM_MOUSEMOVE, x, y);
    Mouse(WM_LBUTTONDOWN, x, y);
    Mouse(WM_LBUTTONUP, x, y);
  }
};

TEST_F(ListBox, InsertPlacesByIndexAndRefusesOthers) {
  duListBox* l = OpenList(50, 0);
  ASSERT_NE(l, nullptr);
  // The steps share one list, so each result depends on the rows before it. Index 1 is refused
  // while the list is empty, 0 then equals the count and is taken, -1 appends, 1 pushes "c" back,
  // 3 again equals the count, and 5 is past the four items present. Only -1 means append; -2 is
  // refused.
  struct Step {
    int index;
    const char* text;
    int result;
  } steps[] = {{1, "x", -1}, {0, "a", 0},  {-1, "c", 1},  {1, "b", 1},
               {3, "d", 3},  {5, "y", -1}, {-2, "z", -1}, {0, "first", 0}};
  for (const Step& s : steps) EXPECT_EQ(l->InsertItem(s.index, s.text), s.result) << s.index << " " << s.text;
  std::string order;
  for (int i = 0; i < l->GetItemCount(); ++i) order += std::string(l->GetItemText(i)) + " ";
  EXPECT_EQ(order, "first a b c d ");
  // Invalid indexes read as nothing and set nothing.
  EXPECT_STREQ(l->GetItemText(9), "");
  EXPECT_EQ(l->GetItemHeight(-1), 0);
  l->SetItemText(9, "nowhere");
  l->SetItemHeight(2, 33);
  EXPECT_EQ(l->GetItemHeight(2), 33);
  // Null text is stored as an empty string, so readers get a string they can use.
  l->SetItemText(1, nullptr);
  EXPECT_STREQ(l->GetItemText(1), "");
}

TEST_F(ListBox, TheVisibleRangeDrivesTheScrollBar) {
  struct Case {
    int height, items;
    // The last index that shows at least in part, or the item count when the items end before the
    // list does: two items fill 40 of 50 and give 2, not 1.
    int last;
    bool bar;
    // The highest position value and the page size, compared just when the bar shows. The first
    // equals the item count. The page is the number of whole rows, 50 / 20 = 2, but at least 1, as
    // the list 10 high shows. Three items in 60 fit exactly and still bring up the bar.
    int maxpos, page;
  } cases[] = {
      {50, 0, 0, false, 0, 0},
      {50, 2, 2, false, 0, 0},
      // Three of 20 in 50: the third shows in part; two show whole.
      {50, 3, 2, true, 3, 2},
      {50, 5, 2, true, 5, 2},
      {60, 3, 2, true, 3, 3},
      {10, 3, 0, true, 3, 1},
  };
  for (const Case& c : cases) {
    duListBox* l = OpenList(c.height, c.items);
    ASSERT_NE(l, nullptr);
    auto* bar = Find<duScroll>("bar");
    EXPECT_EQ(l->GetLastVisible(), c.last) << c.height << "/" << c.items;
    EXPECT_EQ(bool(bar->get_visible()), c.bar) << c.height << "/" << c.items;
    if (c.bar) {
      EXPECT_EQ(bar->get_maxpos(), c.maxpos) << c.height << "/" << c.items;
      EXPECT_EQ(bar->get_page(), c.page) << c.height << "/" << c.items;
    }
    // A fresh window for the next case; the final SetUp leaves one for the framework's own
    // TearDown.
    TearDown();
    SetUp();
  }
}

TEST_F(ListBox, TheBarScrollsUntilTheLastItemShowsWhole) {
  duListBox* l = OpenList(50, 3);
  ASSERT_NE(l, nullptr);
  auto* bar = Find<duScroll>("bar");
  // The bar's down arrow: (100, 50 .. 60).
  for (int i = 0; i < 3; ++i) Click(100, 55);
  // Three clicks move the bar by one only: with a maximum of 3 and a page of 2, position 3 - 2 = 1
  // is the end, and the other two clicks change nothing.
  EXPECT_EQ(bar->get_pos(), 1);
  EXPECT_EQ(l->GetFirstVisible(), 1);
  EXPECT_EQ(l->GetLastVisible(), 3);  // items 1 and 2 fit
  // Items 1 and 2 need just 40 of the 50, yet the bar must stay, since item 0 is scrolled out
  // above and the bar is the way back to it.
  EXPECT_TRUE(bar->get_visible());
  // The wheel over the list goes to its bar.
  m_window->SetFocusPlugin(l);
  // A positive delta scrolls towards the start, from position 1 to 0.
  Wheel(120, 50, 30);
  EXPECT_EQ(bar->get_pos(), 0);
  EXPECT_EQ(l->GetFirstVisible(), 0);
  // Laying the list out again tells nobody.
  HostIds().clear();
  // At 200 high the three items take 60 and all fit, so the layout has to update the bar without
  // the host receiving the id 0xF01.
  l->put_pos_height(200);
  l->Resize(nullptr);
  EXPECT_EQ(std::count(HostIds().begin(), HostIds().end(), 0xF01), 0);
  EXPECT_EQ(l->GetLastVisible(), 3);
}

TEST_F(ListBox, PressingItemsChangesTheSelection) {
  duListBox* l = OpenList(100, 3);
  ASSERT_NE(l, nullptr);
  Click(50, 10 + 45);  // item 2
  Click(50, 10 + 5);   // item 0
  // Pressing the selected item again still fires, with 0 as both the old and the new index.
  Click(50, 10 + 5);   // item 0 again
  EXPECT_EQ(l->GetSelIndex(), 0);
  Mouse(WM_MOUSEMOVE, 50, 10 + 25);
  Mouse(WM_RBUTTONDOWN, 50, 10 + 25);
  Mouse(WM_LBUTTONDBLCLK, 50, 10 + 25);
  Mouse(WM_MOUSEHOVER, 50, 10 + 25);
  // Id 1 carries the old and the new index, with -1 for no selection before the first press. The
  // right press, the double click and the hover follow as 3, 4 and 2 with the item under the
  // mouse, 1, and none of them adds a selection event.
  EXPECT_EQ(HostHeard(),
            (std::vector<Heard>{
                {"l", 1, -1, 2}, {"l", 1, 2, 0}, {"l", 1, 0, 0}, {"l", 3, 1, 0}, {"l", 4, 1, 0}, {"l", 2, 1, 0}}));
  // Below the items: no hot item, the selection goes, nothing is fired.
  HostHeard().clear();
  // Three items cover offsets 0 to 60 of a list 100 high, so offset 80 is inside the list but on
  // no item.
  Click(50, 10 + 80);
  EXPECT_EQ(l->GetSelIndex(), -1);
  EXPECT_EQ(l->GetHotIndex(), -1);
  EXPECT_TRUE(HostHeard().empty());
}

TEST_F(ListBox, HandlersMayEmptyOrRemoveTheList) {
  duListBox* l = OpenList(100, 3);
  ASSERT_NE(l, nullptr);
  // The items vanish while the click on item 1 is still being handled, so the list may not go on
  // using that index after the event returns.
  HostAction() = [l](duPlugin*, const Heard&) { l->RemoveAll(0, 0); };
  Click(50, 10 + 25);
  EXPECT_EQ(l->GetItemCount(), 0);
  EXPECT_EQ(l->GetSelIndex(), -1);
  // The next press needs an item under it, or no event would come to run the second handler.
  l->InsertItem(-1, "again");
  HostAction() = [this](duPlugin* source, const Heard&) { m_window->RemovePlugin(source->get_name()); };
  Click(50, 10 + 5);
  // The list is looked up by name because l now points to a deleted control.
  EXPECT_EQ(m_window->FindPlugin("l"), nullptr);
}

TEST_F(ListBox, RemovingItemsDropsTheirHotAndSelectedState) {
  duListBox* l = OpenList(50, 6);
  ASSERT_NE(l, nullptr);
  Click(50, 10 + 25);  // item 1
  EXPECT_EQ(l->GetSelIndex(), 1);
  EXPECT_TRUE(l->RemoveAt(1, 0));
  EXPECT_EQ(l->GetSelIndex(), -1);
  EXPECT_EQ(l->GetHotIndex(), -1);
  EXPECT_FALSE(l->RemoveAt(9, 0));
  // Action 2 goes to a position. Five items remain after the removal, and with two whole rows 5 -
  // 2 = 3 is the end.
  l->VScroll(2, 3);
  EXPECT_EQ(l->GetFirstVisible(), 3);
  l->RemoveAt(4, 0);
  // Four items are left. From item 1 on, three rows of 20 still cover the 50; from item 2 on, two
  // rows would leave 10 empty, so the list moves back to 1. After the next removal three items
  // remain and the same sum gives 0.
  EXPECT_EQ(l->GetFirstVisible(), 1);
  l->RemoveAt(0, 0);
  EXPECT_EQ(l->GetFirstVisible(), 0);
  l->VScroll(0, 2);  // action 0 does nothing
  EXPECT_EQ(l->GetFirstVisible(), 0);
}

// ---------------------------------------------------------------------------
// List of child controls

class ListBoxEx : public ControlTest {
 protected:
  // A list 100 x 50 at (10, 10) of four statics 20 high, a scroll bar 10
  // wide on its right, and a static outside it.
  duListBoxEx* OpenList() {
    // The hidden static stands between s1 and s2 so that a row wrongly kept for it would shift s2.
    // The statics name no width because the list sets it.
    std::string tree =
        "<listboxex name=\"lx\" zorder=\"1\" left=\"10\" top=\"10\" width=\"100\" height=\"50\""
        " vertscrollbar=\"xbar\">"
        "<static name=\"s0\" zorder=\"2\" height=\"20\" />"
        "<static name=\"s1\" zorder=\"2\" height=\"20\" />"
        "<static name=\"hidden\" zorder=\"2\" height=\"20\" visible=\"false\" />"
        "<static name=\"s2\" zorder=\"2\" height=\"20\" />"
        "<static name=\"s3\" zorder=\"2\" height=\"20\" />"
        "<scrollbar name=\"xbar\" zorder=\"3\" left=\"90\" top=\"0\" width=\"10\" height=\"50\" arrowheight=\"5\" />"
        "</listboxex>"
        "<static name=\"away\" zorder=\"2\" left=\"150\" top=\"10\" width=\"20\" height=\"20\" />";
    if (!Open(tree)) return nullptr;
    return Find<duListBoxEx>("lx");
  }
  // The events of this list carry child pointers as integers; this makes the matching value for a
  // comparison.
  static std::intptr_t Id(duPlugin* p) { return reinterpret_cast<std::intptr_t>(p); }
  void Click(int x, int y) {
    Mouse(WM_MOUSEMOVE, x, y);
    Mouse(WM_LBUTTONDOWN, x, y);
    Mouse(WM_LBUTTONUP, x, y);
  }
};

TEST_F(ListBoxEx, ChildrenStackInAColumnBesideTheBar) {
  duListBoxEx* lx = OpenList();
  ASSERT_NE(lx, nullptr);
  auto* bar = Find<duScroll>("xbar");
  EXPECT_TRUE(bar->get_visible());
  // A step of the bar is one row of 20. The maximum of 5 less the page of 3 allows two steps, 40,
  // which is enough for the 80 of visible rows to pass through a list 50 high.
  EXPECT_EQ(bar->get_page(), 3);
  EXPECT_EQ(bar->get_maxpos(), 5);
  // Tops are in host coordinates: 10 for the list plus 20 a row, and the hidden static takes no
  // row, so s2 is at 50. The width of 90 is the list's 100 less the bar's 10.
  struct Row {
    const char* name;
    int top;
  } rows[] = {{"s0", 10}, {"s1", 30}, {"s2", 50}, {"s3", 70}};
  for (const Row& r : rows) {
    EXPECT_EQ(Find(r.name)->get_top(), r.top) << r.name;
    EXPECT_EQ(Find(r.name)->get_width(), 90) << r.name;
  }
  EXPECT_EQ(lx->GetVertScrollBar(), bar);
}

TEST_F(ListBoxEx, HookedMessagesTrackHotSelectionAndEvents) {
  duListBoxEx* lx = OpenList();
  ASSERT_NE(lx, nullptr);
  duPlugin* s0 = Find("s0");
  duPlugin* s1 = Find("s1");
  Mouse(WM_MOUSEMOVE, 20, 35);
  EXPECT_EQ(lx->GetHotItem(), s1);
  Click(20, 15);
  EXPECT_EQ(lx->GetSelItem(), s0);
  Click(20, 35);
  EXPECT_EQ(lx->GetSelItem(), s1);
  Mouse(WM_LBUTTONDBLCLK, 20, 35);
  Mouse(WM_MOUSEHOVER, 20, 35);
  // No move comes before this press, so the press itself has to make s0 hot. The selection stays
  // on s1.
  Mouse(WM_RBUTTONDOWN, 20, 15);
  EXPECT_EQ(lx->GetHotItem(), s0);
  // The numbering differs from the plain list box: here 2 is the double click, 3 the hover and 4
  // the right press. A first selection has 0 as its old child.
  EXPECT_EQ(HostHeard(), (std::vector<Heard>{{"lx", 1, 0, Id(s0)},
                                             {"lx", 1, Id(s0), Id(s1)},
                                             {"lx", 2, Id(s1), 0},
                                             {"lx", 3, Id(s1), 0},
                                             {"lx", 4, Id(s0), 0}}));
  // Leaving the list clears the hot child.
  Mouse(WM_MOUSEMOVE, 160, 15);
  EXPECT_EQ(lx->GetHotItem(), nullptr);
  EXPECT_EQ(lx->GetSelItem(), s1);
}

TEST_F(ListBoxEx, AHostThatDeletesThePressedChildLeavesNoReference) {
  duListBoxEx* lx = OpenList();
  ASSERT_NE(lx, nullptr);
  HostAction() = [this](duPlugin*, const Heard& h) {
    // Only the selection event has a child in its second value; the others heard here carry 0, so
    // the id must be checked before the cast.
    if (h.id == DU_EVENT_LBEXSELCHANGED) m_window->RemovePlugin(reinterpret_cast<duPlugin*>(h.second)->get_name());
  };
  Click(20, 35);
  EXPECT_EQ(m_window->FindPlugin("s1"), nullptr);
  EXPECT_EQ(lx->GetSelItem(), nullptr);
  EXPECT_EQ(lx->GetPressItem(), nullptr);
  EXPECT_EQ(lx->GetHotItem(), nullptr);
  // The list still lays out and paints without it.
  lx->RefreshPane();
  // s2 moves up into the row that s1 had, 30 to 50, which is why the same point below now finds
  // s2.
  EXPECT_EQ(Find("s2")->get_top(), 30);
  SendMessage(m_host, WM_PAINT, 0, 0);
  Mouse(WM_MOUSEMOVE, 20, 35);
  EXPECT_EQ(lx->GetHotItem(), Find("s2"));
  // A host that removes the list itself in any of its events.
  for (UINT msg : {WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_RBUTTONDOWN, WM_MOUSEHOVER}) {
    TearDown();
    SetUp();
    ASSERT_NE(OpenList(), nullptr);
    HostAction() = [this](duPlugin* source, const Heard&) { m_window->RemovePlugin(source->get_name()); };
    Mouse(WM_MOUSEMOVE, 20, 35);
    Mouse(WM_LBUTTONDOWN, 20, 35);
    Mouse(msg, 20, 35);
    EXPECT_EQ(m_window->FindPlugin("lx"), nullptr) << msg;
    // One more message after the list is gone: the host must no longer pass it on to the deleted
    // list.
    Mouse(WM_MOUSEMOVE, 20, 15);
  }
}

TEST_F(ListBoxEx, TheWheelScrollsOnlyAfterAClickInside) {
  duListBoxEx* lx = OpenList();
  ASSERT_NE(lx, nullptr);
  auto* bar = Find<duScroll>("xbar");
  Wheel(-120, 20, 20);
  EXPECT_EQ(bar->get_pos(), 0);
  Click(160, 15);  // outside
  Wheel(-120, 20, 20);
  EXPECT_EQ(bar->get_pos(), 0);
  Click(20, 15);
  Wheel(-120, 20, 20);
  EXPECT_EQ(bar->get_pos(), 1);
  // One step is one row: s0 goes from 10 to -10 and s1 from 30 to 10, while the bar, also a child
  // of the list, keeps its place.
  EXPECT_EQ(Find("s0")->get_top(), -10);
  EXPECT_EQ(Find("s1")->get_top(), 10);
  EXPECT_EQ(bar->get_top(), 10);
}

TEST_F(ListBoxEx, SettersTakeOnlyVisibleDirectChildren) {
  duListBoxEx* lx = OpenList();
  ASSERT_NE(lx, nullptr);
  // The steps build on each other: a refused control leaves the former one in place, so "s2" stays
  // through three refusals until null clears it. The list is not its own child and is refused as
  // well.
  struct Step {
    const char* name;  // null for none
    const char* expected;
  } steps[] = {{"s2", "s2"}, {"away", "s2"}, {"hidden", "s2"}, {"lx", "s2"}, {nullptr, nullptr}, {"s0", "s0"}};
  for (const Step& s : steps) {
    lx->SetSelItem(s.name ? Find(s.name) : nullptr);
    lx->SetHotItem(s.name ? Find(s.name) : nullptr);
    lx->SetPressItem(s.name ? Find(s.name) : nullptr);
    duPlugin* expected = s.expected ? Find(s.expected) : nullptr;
    EXPECT_EQ(lx->GetSelItem(), expected) << (s.name ? s.name : "none");
    EXPECT_EQ(lx->GetHotItem(), expected) << (s.name ? s.name : "none");
    EXPECT_EQ(lx->GetPressItem(), expected) << (s.name ? s.name : "none");
  }
}

// ---------------------------------------------------------------------------
// Panel nodes

class PanelNode : public ControlTest {};

std::string ChildOrder(duPlugin* parent) {
  std::string order;
  // A space follows every name, the last included, so the expected strings end in one.
  for (duPlugin* c = parent->GetFirstChild(); c; c = c->GetNextSibling()) order += std::string(c->get_name()) + " ";
  return order;
}

TEST_F(PanelNode, MembersFollowTheNodeInAppendOrder) {
  duWindow* w = Open(
      "<impanelnode name=\"n\" zorder=\"1\" left=\"0\" top=\"0\" width=\"50\" height=\"20\" />"
      "<static name=\"a\" zorder=\"1\" top=\"30\" width=\"10\" height=\"10\" />"
      "<static name=\"b\" zorder=\"1\" top=\"40\" width=\"10\" height=\"10\" />"
      "<static name=\"c\" zorder=\"1\" top=\"50\" width=\"10\" height=\"10\" />"
      "<layout name=\"box\" zorder=\"1\" top=\"60\" width=\"10\" height=\"10\">"
      "  <static name=\"inner\" zorder=\"2\" width=\"5\" height=\"5\" />"
      "</layout>");
  ASSERT_NE(w, nullptr);
  auto* n = Find<duIMPanelNode>("n");
  // The window starts as n a b c box. Appending c moves it right behind the node; a and b then
  // already stand behind the member before them.
  struct Step {
    const char* member;
    const char* order;
  } steps[] = {
      {"c", "n c a b box "},
      {"a", "n c a b box "},  // already in place
      {"b", "n c a b box "},
      {"inner", "n c a b box "},  // another parent: joins, not moved
  };
  for (const Step& s : steps) {
    EXPECT_TRUE(n->AppendItem(Find(s.member))) << s.member;
    EXPECT_EQ(ChildOrder(w), s.order) << s.member;
  }
  EXPECT_FALSE(n->AppendItem(nullptr));
  EXPECT_EQ(n->GetItemCount(), 4);
  EXPECT_EQ(n->GetItem(0), Find("c"));
  EXPECT_EQ(n->GetItem(4), nullptr);
  // Appending behind the last member moves the control there.
  ASSERT_TRUE(n->RemoveItem("b"));
  EXPECT_EQ(n->GetItemCount(), 3);
  EXPECT_TRUE(n->AppendItem(Find("box")));
  // With b gone the last member is inner, whose parent is box and not the window. So box joins
  // without being moved, and inner stays inside it.
  EXPECT_EQ(ChildOrder(w), "n c a b box ");
  EXPECT_EQ(ChildOrder(Find("box")), "inner ");
}

TEST_F(PanelNode, ClicksExpandAndCollapseTheMembers) {
  duWindow* w = Open(
      "<impanelnode name=\"n\" zorder=\"1\" left=\"0\" top=\"0\" width=\"50\" height=\"20\" />"
      "<static name=\"a\" zorder=\"1\" top=\"30\" width=\"10\" height=\"10\" visible=\"false\" />"
      "<static name=\"b\" zorder=\"1\" top=\"40\" width=\"10\" height=\"10\" visible=\"false\" />");
  ASSERT_NE(w, nullptr);
  auto* n = Find<duIMPanelNode>("n");
  n->AppendItem(Find("a"));
  n->AppendItem(Find("b"));
  auto click = [&] {
    Mouse(WM_MOUSEMOVE, 10, 10);
    Mouse(WM_LBUTTONDOWN, 10, 10);
    Mouse(WM_LBUTTONUP, 10, 10);
  };
  click();
  EXPECT_TRUE(n->IsExpand());
  EXPECT_TRUE(Find("a")->get_visible());
  EXPECT_EQ(n->GetItem()->m_state, 256);
  click();
  EXPECT_FALSE(n->IsExpand());
  EXPECT_FALSE(Find("b")->get_visible());
  // The first value is 1 for expanding and 0 for collapsing.
  EXPECT_EQ(HostHeard(), (std::vector<Heard>{{"n", 1, 1, 0}, {"n", 1, 0, 0}}));
  // A removed member is forgotten; a handler that removes the node ends it.
  w->RemovePlugin("a");
  // b is still a member but does not move up into the first slot, which reads as null.
  EXPECT_EQ(n->GetItem(0), nullptr);
  HostAction() = [w](duPlugin* source, const Heard&) { w->RemovePlugin(source->get_name()); };
  click();
  EXPECT_EQ(w->FindPlugin("n"), nullptr);
}

}  // namespace

namespace {

// Clones of lists scroll with their own scroll bars.
TEST_F(ListBox, AClonedListScrollsWithItsOwnBar) {
  duListBox* l = OpenList(50, 3);
  ASSERT_NE(l, nullptr);
  auto* copy = dynamic_cast<duListBox*>(l->Clone(m_window, 7));
  // The number given to Clone is added to the names of the copy and of its children, so both sets
  // can live in one window.
  ASSERT_NE(copy, nullptr);
  EXPECT_STREQ(copy->get_name(), "l7");
  ASSERT_NE(copy->GetVertScrollBar(), nullptr);
  EXPECT_STREQ(copy->GetVertScrollBar()->get_name(), "bar7");
  EXPECT_EQ(copy->GetVertScrollBar()->GetParent(), copy);
  EXPECT_EQ(l->GetVertScrollBar(), Find("bar"));
  // Four inserts give a maximum of 4, so the copy began without the original's three items; the
  // original's bar keeps its 3.
  for (int i = 0; i < 4; ++i) copy->InsertItem(-1, "x");
  EXPECT_TRUE(copy->GetVertScrollBar()->get_visible());
  EXPECT_EQ(dynamic_cast<duScroll*>(copy->GetVertScrollBar())->get_maxpos(), 4);
  EXPECT_EQ(Find<duScroll>("bar")->get_maxpos(), 3);
}

TEST_F(ListBoxEx, AClonedListScrollsWithItsOwnBar) {
  duListBoxEx* lx = OpenList();
  ASSERT_NE(lx, nullptr);
  auto* copy = dynamic_cast<duListBoxEx*>(lx->Clone(m_window, 2));
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(copy->GetVertScrollBar(), nullptr);
  EXPECT_STREQ(copy->GetVertScrollBar()->get_name(), "xbar2");
  // Cloning must not point the original at the copy's bar.
  EXPECT_EQ(lx->GetVertScrollBar(), Find("xbar"));
}

}  // namespace
