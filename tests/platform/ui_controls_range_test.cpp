// Combo boxes, list boxes, scroll bars, up-downs with buddies, trackbars,
// progress bars and tooltips driven through their messages.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QScrollBar>
#include <QSlider>
#include <QToolButton>

#include "ControlsTestUtil.h"

using namespace qmtest;

namespace {

// Each test builds one or more controls with Make, drives them with messages, and compares three
// views of the result: the message answers, the Qt widget that Inner returns, and the codes logged
// for the parent. Lists, Ranges and ToolTips are aliases of one fixture, so the notification log
// from Notes and the callback slot from Hook are shared by the tests. A test that counts
// notifications clears the log after its setup. Hooks capture locals by reference and return true
// where they write an answer through their result pointer, false where they only watch.
LRESULT Str(HWND h, UINT msg, WPARAM wp, const char* s) { return SendMessage(h, msg, wp, reinterpret_cast<LPARAM>(s)); }

// Asks for the length first, because the text message carries no buffer size, and adds one byte
// for the terminator. A negative length becomes "<err>", so a bad index shows up as a failed
// comparison. Returning c_str() drops the terminator: for "fig" the buffer holds four characters,
// and as a string of four it would not equal "fig".
std::string ItemText(HWND h, UINT lenMsg, UINT textMsg, int i) {
  const LRESULT n = SendMessage(h, lenMsg, i, 0);
  if (n < 0) return "<err>";
  std::string buf(static_cast<std::size_t>(n) + 1, '\0');
  SendMessage(h, textMsg, i, reinterpret_cast<LPARAM>(buf.data()));
  return buf.c_str();
}

using Lists = ControlsTest;

// The messages of one kind of list, in the same order for both kinds.
struct ListMessages {
  // The two tables below fill these fields by position, and all of them are UINT, so swapped
  // entries would still compile. Keep the order here and in both tables the same.
  UINT add, insert, del, reset, count, getCur, setCur, textLen, text, find, findExact, setData, getData;
};
constexpr ListMessages kComboMessages{
    CB_ADDSTRING,    CB_INSERTSTRING, CB_DELETESTRING, CB_RESETCONTENT,    CB_GETCOUNT,    CB_GETCURSEL,  CB_SETCURSEL,
    CB_GETLBTEXTLEN, CB_GETLBTEXT,    CB_FINDSTRING,   CB_FINDSTRINGEXACT, CB_SETITEMDATA, CB_GETITEMDATA};
constexpr ListMessages kListMessages{
    LB_ADDSTRING,  LB_INSERTSTRING, LB_DELETESTRING, LB_RESETCONTENT,    LB_GETCOUNT,    LB_GETCURSEL,  LB_SETCURSEL,
    LB_GETTEXTLEN, LB_GETTEXT,      LB_FINDSTRING,   LB_FINDSTRINGEXACT, LB_SETITEMDATA, LB_GETITEMDATA};

struct ListCase {
  const char* name;
  const char* cls;
  DWORD style;
  // A reference to one of the namespace-level tables, which outlive every case, so the row copies
  // nothing.
  const ListMessages& m;
  std::vector<const char*> orderAfterAdds;  // after adding "pear", "Apple", "fig"
};

TEST_F(Lists, ItemsSelectionAndSearchOfBothKinds) {
  // The unsorted rows keep the order of adding, while the sorted rows place "Apple" and "fig"
  // before "pear" although "pear" was added first.
  const ListCase cases[] = {
      {"combo box", WC_COMBOBOX, CBS_DROPDOWNLIST, kComboMessages, {"pear", "Apple", "fig"}},
      {"sorted combo box", WC_COMBOBOX, CBS_DROPDOWN | CBS_SORT, kComboMessages, {"Apple", "fig", "pear"}},
      {"list box", WC_LISTBOX, LBS_NOTIFY, kListMessages, {"pear", "Apple", "fig"}},
      {"sorted list box", WC_LISTBOX, LBS_NOTIFY | LBS_SORT, kListMessages, {"Apple", "fig", "pear"}},
  };
  for (const ListCase& c : cases) {
    SCOPED_TRACE(c.name);
    HWND h = Make(c.cls, c.style, 3001, "", {10, 10, 200, 150});
    ASSERT_TRUE(h);
    // Drops whatever creation logged, so that the check for an empty log at the end covers just
    // the messages sent below.
    Notes().clear();
    for (const char* s : {"pear", "Apple", "fig"}) Str(h, c.m.add, 0, s);
    ASSERT_EQ(SendMessage(h, c.m.count, 0, 0), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(ItemText(h, c.m.textLen, c.m.text, i), c.orderAfterAdds[i]);
    // An explicit index wins over the sort style. The sorted kinds now hold Apple, <b>kiwi</b>,
    // fig, pear, and the others pear, <b>kiwi</b>, Apple, fig.
    EXPECT_EQ(Str(h, c.m.insert, 1, "<b>kiwi</b>"), 1);
    EXPECT_EQ(ItemText(h, c.m.textLen, c.m.text, 1), "<b>kiwi</b>");
    // A start index of -1 searches from the first item. "FI" has to match as a prefix regardless
    // of case and land on the same item as the exact search: index 2 in the sorted kinds, 3 in the
    // others.
    EXPECT_EQ(Str(h, c.m.find, static_cast<WPARAM>(-1), "FI"), Str(h, c.m.findExact, static_cast<WPARAM>(-1), "fig"));
    // The exact search needs the entire text, so a mere prefix finds nothing.
    EXPECT_EQ(Str(h, c.m.findExact, static_cast<WPARAM>(-1), "fi"), -1);
    // Adding and inserting leave the list without a selection.
    EXPECT_EQ(SendMessage(h, c.m.getCur, 0, 0), -1);
    EXPECT_EQ(SendMessage(h, c.m.setCur, 2, 0), 2);
    EXPECT_EQ(SendMessage(h, c.m.getCur, 0, 0), 2);
    SendMessage(h, c.m.setData, 2, 4242);
    EXPECT_EQ(SendMessage(h, c.m.getData, 2, 0), 4242);
    // The answer is the number of items left, 4 - 1 = 3. The item that carries 4242 slides from
    // index 2 to index 1.
    EXPECT_EQ(SendMessage(h, c.m.del, 0, 0), 3);
    EXPECT_EQ(SendMessage(h, c.m.getData, 1, 0), 4242);  // the data moved with its item
    // Index 9 lies beyond the three remaining items, so the length query must answer with the
    // error value instead of a length.
    EXPECT_EQ(SendMessage(h, c.m.textLen, 9, 0), -1);
    SendMessage(h, c.m.reset, 0, 0);
    EXPECT_EQ(SendMessage(h, c.m.count, 0, 0), 0);
    EXPECT_TRUE(CodesFrom(h).empty());  // changes by the program are not reported
    DestroyWindow(h);
  }
}

// The first entry is selected by message, which counts as the program's doing. The later changes
// are made on the Qt widget itself, which stands in for the user.
TEST_F(Lists, UserChoiceIsReportedOnlyWhenTheSelectionChanges) {
  HWND h = Make(WC_COMBOBOX, CBS_DROPDOWNLIST, 3001, "", {10, 10, 200, 30});
  for (const char* s : {"one", "two", "three"}) Str(h, CB_ADDSTRING, 0, s);
  SendMessage(h, CB_SETCURSEL, 0, 0);
  auto* combo = Inner<QComboBox>(h);
  Notes().clear();
  SendMessage(h, CB_SHOWDROPDOWN, TRUE, 0);
  EXPECT_TRUE(SendMessage(h, CB_GETDROPPEDSTATE, 0, 0));
  combo->setCurrentIndex(1);  // what the popup does with the choice
  combo->hidePopup();
  combo->setCurrentIndex(1);  // the same entry again: no change
  // One selection change, although setCurrentIndex ran twice, and it comes between the opening and
  // the closing of the list.
  EXPECT_EQ(CodesFrom(h), (std::vector<UINT>{CBN_DROPDOWN, CBN_SELCHANGE, CBN_CLOSEUP}));
  char text[32];
  GetWindowText(h, text, sizeof text);
  EXPECT_STREQ(text, "two");

  // With an editable combo box the window text is the content of the edit field. It comes from
  // creation or SetWindowText and needs no matching list item.
  HWND e = Make(WC_COMBOBOX, CBS_DROPDOWN, 3002, "typed", {10, 40, 200, 60});
  GetWindowText(e, text, sizeof text);
  EXPECT_STREQ(text, "typed");
  SetWindowText(e, "other");
  GetWindowText(e, text, sizeof text);
  EXPECT_STREQ(text, "other");
}

// The height given at creation or in a move includes the dropped list, so the window itself must
// shrink to the field. The rectangle is left, top, right, bottom, which makes the width 200 - 10 =
// 190.
TEST_F(Lists, ComboWindowIsAsHighAsItsSelectionField) {
  HWND h = Make(WC_COMBOBOX, CBS_DROPDOWNLIST, 3001, "", {10, 10, 200, 160});
  const int field = Inner<QComboBox>(h)->sizeHint().height();
  RECT r;
  GetWindowRect(h, &r);
  EXPECT_EQ(r.bottom - r.top, field);  // the rest was the dropped list's height
  EXPECT_EQ(r.right - r.left, 190);
  // MoveWindow takes a width and a height, unlike the rectangle above. The 300 asked for must not
  // stretch the field, and the list must still have room for more than five entries.
  MoveWindow(h, 10, 10, 150, 300, TRUE);
  GetWindowRect(h, &r);
  EXPECT_EQ(r.bottom - r.top, field);
  EXPECT_GT(Inner<QComboBox>(h)->maxVisibleItems(), 5);
}

TEST_F(Lists, ListBoxMultipleSelectionAndUserNotifications) {
  HWND h = Make(WC_LISTBOX, LBS_NOTIFY | LBS_EXTENDEDSEL, 5, "", {10, 10, 200, 150});
  for (const char* s : {"a", "b", "c"}) Str(h, LB_ADDSTRING, 0, s);
  // An index of -1 applies the selection to all the items, which gives the count of three.
  SendMessage(h, LB_SETSEL, TRUE, -1);
  EXPECT_EQ(SendMessage(h, LB_GETSELCOUNT, 0, 0), 3);
  // Takes only "b" out of the selection; "c" is checked next to show that its neighbour stayed
  // selected.
  SendMessage(h, LB_SETSEL, FALSE, 1);
  EXPECT_EQ(SendMessage(h, LB_GETSEL, 1, 0), 0);
  EXPECT_EQ(SendMessage(h, LB_GETSEL, 2, 0), 1);
  EXPECT_TRUE(CodesFrom(h).empty());
  // Changing the row on the widget counts as the user's action, so it is reported once, while the
  // LB_SETSEL calls above left the log empty.
  Inner<QListWidget>(h)->setCurrentRow(0);  // as a click does
  EXPECT_EQ(CodesFrom(h), (std::vector<UINT>{LBN_SELCHANGE}));
}

using Ranges = ControlsTest;

// The bar only asks for movement. Its owner is the one to set a new position, so the position must
// stay the same after each action until SBM_SETPOS is sent.
TEST_F(Ranges, ScrollBarKeepsTheOwnersPositionAndReportsActions) {
  HWND s = Make(WC_SCROLLBAR, SBS_VERT, 300, "", {0, 0, 17, 200});
  SCROLLINFO si;
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  si.nMin = 0;
  si.nMax = 99;
  si.nPage = 10;
  si.nPos = 95;  // beyond the last page: clamped
  // The highest position is nMax - nPage + 1 = 99 - 10 + 1 = 90, so 95 is cut to 90, and the
  // answer is the position after the cut.
  EXPECT_EQ(SendMessage(s, SBM_SETSCROLLINFO, TRUE, reinterpret_cast<LPARAM>(&si)), 90);
  EXPECT_EQ(SendMessage(s, SBM_GETPOS, 0, 0), 90);
  // SBM_SETPOS answers with the position before the change, which is 90 here.
  EXPECT_EQ(SendMessage(s, SBM_SETPOS, 20, TRUE), 90);
  std::vector<std::pair<WORD, WORD>> scrolls;
  Hook() = [&](UINT m, WPARAM wp, LPARAM lp, LRESULT*) {
    // The low word is the action and the high word the position. Comparing lParam with the handle
    // keeps out scroll messages that come from elsewhere.
    if (m == WM_VSCROLL && reinterpret_cast<HWND>(lp) == s) scrolls.emplace_back(LOWORD(wp), HIWORD(wp));
    return false;
  };
  auto* bar = Inner<QScrollBar>(s);
  bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  bar->triggerAction(QAbstractSlider::SliderPageStepSub);
  EXPECT_EQ(SendMessage(s, SBM_GETPOS, 0, 0), 20);  // the owner did not move it
  EXPECT_EQ(bar->value(), 20);
  // Both reports carry 20, the unchanged position, and not the 21 or 10 that the steps would lead
  // to.
  EXPECT_EQ(scrolls, (std::vector<std::pair<WORD, WORD>>{{SB_LINEDOWN, 20}, {SB_PAGEUP, 20}}));
  // Both start at -1, a value outside the range, so an output that was not written fails the
  // checks.
  int lo = -1, hi = -1;
  SendMessage(s, SBM_GETRANGE, reinterpret_cast<WPARAM>(&lo), reinterpret_cast<LPARAM>(&hi));
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 99);
}

// UDS_AUTOBUDDY picks the control made just before, so the edit must be created first.
TEST_F(Ranges, UpDownAsksTheOwnerAndFillsItsBuddy) {
  HWND buddy = Make(WC_EDIT, ES_NUMBER, 10, "", {10, 10, 110, 30});
  HWND ud =
      Make(UPDOWN_CLASS, UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS, 11, "", {0, 0, 16, 20});
  EXPECT_EQ(SendMessage(ud, UDM_GETBUDDY, 0, 0), reinterpret_cast<LRESULT>(buddy));
  RECT b, u;
  GetWindowRect(buddy, &b);
  GetWindowRect(ud, &u);
  EXPECT_EQ(u.left, b.right);  // beside the buddy, inside its old width
  // The buddy gives up part of its width for the arrows, and together they still span 110 - 10 =
  // 100.
  EXPECT_EQ(u.right - b.left, 100);
  SendMessage(ud, UDM_SETRANGE32, 0, 5);
  SendMessage(ud, UDM_SETPOS32, 0, 4);
  char text[16];
  GetWindowText(buddy, text, sizeof text);
  EXPECT_STREQ(text, "4");

  // The hook reads this by reference, so assigning it later changes the answer without installing
  // a new hook. TRUE refuses the step.
  LRESULT refuse = FALSE;
  std::vector<int> deltas;
  Hook() = [&](UINT m, WPARAM, LPARAM lp, LRESULT* r) {
    if (m != WM_NOTIFY || reinterpret_cast<NMHDR*>(lp)->code != UDN_DELTAPOS) return false;
    deltas.push_back(reinterpret_cast<NMUPDOWN*>(lp)->iDelta);
    *r = refuse;
    return true;
  };
  auto buttons = qm::win::WidgetOf(ud)->findChildren<QToolButton*>();
  // The clicks below index the list, so the count is asserted first. Index 0 is the up arrow and
  // index 1 the down arrow in this vertical control.
  ASSERT_EQ(buttons.size(), 2);
  Notes().clear();
  buttons[0]->click();  // up
  buttons[0]->click();  // at the top already: asked, not moved
  EXPECT_EQ(SendMessage(ud, UDM_GETPOS32, 0, 0), 5);
  refuse = TRUE;
  buttons[1]->click();  // down, refused
  EXPECT_EQ(SendMessage(ud, UDM_GETPOS32, 0, 0), 5);
  // The position went 4, 5, 5, 5. The second click at the top and the refused one were still put
  // to the owner, so three deltas are recorded for one real move.
  EXPECT_EQ(deltas, (std::vector<int>{1, 1, -1}));
  GetWindowText(buddy, text, sizeof text);
  EXPECT_STREQ(text, "5");
  refuse = FALSE;
  QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
  // The key goes to the focus proxy of the buddy's widget, which is where typing arrives. The step
  // is put to the owner as well, so refuse has to be FALSE for 5 to become 4.
  QCoreApplication::sendEvent(qm::win::WidgetOf(buddy)->focusProxy(), &down);  // arrow keys in the buddy
  EXPECT_EQ(SendMessage(ud, UDM_GETPOS32, 0, 0), 4);
}

// Without a range set, the position runs from 100 down to 0: the upper
// arrow reports a negative step.
TEST_F(Ranges, UpDownDefaultRangeRunsDownwards) {
  HWND ud = Make(UPDOWN_CLASS, UDS_HORZ | UDS_ARROWKEYS, 1001, "", {0, 0, 36, 22});
  std::vector<int> deltas;
  Hook() = [&](UINT m, WPARAM, LPARAM lp, LRESULT*) {
    if (m == WM_NOTIFY && reinterpret_cast<NMHDR*>(lp)->code == UDN_DELTAPOS)
      deltas.push_back(reinterpret_cast<NMUPDOWN*>(lp)->iDelta);
    return false;
  };
  auto buttons = qm::win::WidgetOf(ud)->findChildren<QToolButton*>();
  ASSERT_EQ(buttons.size(), 2);
  EXPECT_EQ(buttons[1]->arrowType(), Qt::RightArrow);
  // In a horizontal control the right arrow is the one that steps towards the maximum. That is 0
  // here, below the minimum of 100, hence -1; the left arrow steps back and gives 1.
  buttons[1]->click();
  buttons[0]->click();
  EXPECT_EQ(deltas, (std::vector<int>{-1, 1}));
}

TEST_F(Ranges, TrackbarAndProgressBar) {
  HWND t = Make(TRACKBAR_CLASS, TBS_HORZ, 20, "", {0, 0, 200, 30});
  SendMessage(t, TBM_SETRANGEMAX, TRUE, 10);
  SendMessage(t, TBM_SETPOS, TRUE, 7);
  EXPECT_EQ(SendMessage(t, TBM_GETPOS, 0, 0), 7);
  EXPECT_EQ(SendMessage(t, TBM_GETRANGEMAX, 0, 0), 10);
  // A position beyond the range is cut to the maximum of 10.
  SendMessage(t, TBM_SETPOS, TRUE, 99);
  EXPECT_EQ(SendMessage(t, TBM_GETPOS, 0, 0), 10);
  std::vector<std::pair<WORD, WORD>> scrolls;
  Hook() = [&](UINT m, WPARAM wp, LPARAM lp, LRESULT*) {
    if (m == WM_HSCROLL && reinterpret_cast<HWND>(lp) == t) scrolls.emplace_back(LOWORD(wp), HIWORD(wp));
    return false;
  };
  Inner<QSlider>(t)->triggerAction(QAbstractSlider::SliderSingleStepSub);
  EXPECT_EQ(SendMessage(t, TBM_GETPOS, 0, 0), 9);  // a trackbar moves itself
  // The report carries 9, the position after the step from 10, whereas the scroll bar reports the
  // position it still has.
  EXPECT_EQ(scrolls, (std::vector<std::pair<WORD, WORD>>{{TB_LINEUP, 9}}));

  HWND p = Make(PROGRESS_CLASS, 0, 21, "", {0, 40, 200, 60});
  SendMessage(p, PBM_SETRANGE32, 0, 12);
  // PBM_SETPOS answers with the previous position, so the first call gives 0.
  EXPECT_EQ(SendMessage(p, PBM_SETPOS, 3, 0), 0);
  EXPECT_EQ(SendMessage(p, PBM_GETPOS, 0, 0), 3);
  SendMessage(p, PBM_SETSTEP, 5, 0);
  // Moves by the step set above: 3 + 5 = 8.
  SendMessage(p, PBM_STEPIT, 0, 0);
  EXPECT_EQ(SendMessage(p, PBM_GETPOS, 0, 0), 8);
  // Answers with the old position 8, and 8 + 100 is cut to the upper limit of 12.
  EXPECT_EQ(SendMessage(p, PBM_DELTAPOS, 100, 0), 8);
  EXPECT_EQ(SendMessage(p, PBM_GETPOS, 0, 0), 12);
  // FALSE asks for the upper limit of the range, TRUE would ask for the lower one.
  EXPECT_EQ(SendMessage(p, PBM_GETRANGE, FALSE, 0), 12);
}

using ToolTips = ControlsTest;

TEST_F(ToolTips, RelayedMovesShowThePlainTextTipOfTheToolUnderTheMouse) {
  HWND tip = CreateWindowEx(WS_EX_TOPMOST, TOOLTIPS_CLASS, "", WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0, parent, nullptr,
                            nullptr, nullptr);
  ASSERT_TRUE(tip);
  TOOLINFO ti;
  ti.hwnd = parent;
  // The window and this id together name the tool. The same structure is used again for the text
  // update and the removal, so both fields must stay unchanged.
  ti.uId = 1;
  ti.rect = RECT{0, 0, 100, 100};
  ti.lpszText = const_cast<char*>("<b>bold?</b>");
  EXPECT_TRUE(SendMessage(tip, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&ti)));
  EXPECT_EQ(SendMessage(tip, TTM_GETTOOLCOUNT, 0, 0), 1);
  SendMessage(tip, TTM_SETMAXTIPWIDTH, 0, 200);
  // The delay of 10 is well below the 40 that PumpFor is given further down, so a tip that was
  // going to appear would have done so by then.
  SendMessage(tip, TTM_SETDELAYTIME, 3, 10);
  auto* label = qm::win::WidgetOf(tip)->findChild<QLabel*>();
  ASSERT_TRUE(label);
  MSG m;
  m.hwnd = parent;
  m.message = WM_MOUSEMOVE;
  m.lParam = MAKELPARAM(150, 150);  // outside the tool
  SendMessage(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&m));
  PumpFor(40);
  EXPECT_FALSE(label->isVisible());
  m.lParam = MAKELPARAM(50, 50);
  SendMessage(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&m));
  // The tip appears after the delay, not within the relay call, so events have to be pumped before
  // it can be seen.
  EXPECT_TRUE(PumpUntil([&] { return label->isVisible(); }));
  EXPECT_EQ(label->text(), "<b>bold?</b>");
  EXPECT_EQ(label->textFormat(), Qt::PlainText);
  // A plain QLabel detects the markup and draws only the bold text, which makes it the narrower
  // reference.
  QLabel rich("<b>bold?</b>");
  EXPECT_GT(label->sizeHint().width(), rich.sizeHint().width());  // the brackets are shown
  EXPECT_LE(label->width(), 200);

  ti.lpszText = const_cast<char*>("second");
  SendMessage(tip, TTM_UPDATETIPTEXT, 0, reinterpret_cast<LPARAM>(&ti));
  // The tip is on screen at this point, and the new text must reach it without another mouse move.
  EXPECT_EQ(label->text(), "second");
  m.message = WM_LBUTTONDOWN;
  // A relayed button press hides the tip at once; nothing is pumped before the check.
  SendMessage(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&m));
  EXPECT_FALSE(label->isVisible());

  SendMessage(tip, TTM_ACTIVATE, FALSE, 0);
  m.message = WM_MOUSEMOVE;
  SendMessage(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&m));
  PumpFor(40);
  EXPECT_FALSE(label->isVisible());  // inactive: no tips
  SendMessage(tip, TTM_DELTOOL, 0, reinterpret_cast<LPARAM>(&ti));
  EXPECT_EQ(SendMessage(tip, TTM_GETTOOLCOUNT, 0, 0), 0);
}

}  // namespace
