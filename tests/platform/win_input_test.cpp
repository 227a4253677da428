// Qt input turned into Win32 messages: the non-client walk of a frameless
// window, client buttons with packed points, double clicks, hover and leave,
// capture, keys and characters, the wheel, the system commands and the
// move and size loop.
#include <gtest/gtest.h>

#include <QTimer>

#include "WinTestUtil.h"

using namespace qmtest;

namespace {

// A frameless window with a 4-pixel sizing border and a 20-pixel caption band.
LRESULT g_hit = HTCLIENT;
// Off unless a test turns it on. The flag outlives a test, so SetUp clears it again. While it is
// off, BorderAnswer claims nothing and hit tests get the ordinary answer.
bool g_useBorders = false;

// Returning true makes the value in r the result of the message; returning false leaves the
// message to its usual handling. The point arrives in screen coordinates and is turned into client
// ones first, so the bands stay right wherever the window has been moved to.
bool BorderAnswer(HWND h, UINT m, WPARAM, LPARAM lp, LRESULT* r) {
  if (m == WM_NCHITTEST && g_useBorders) {
    POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
    ScreenToClient(h, &p);
    RECT rc;
    GetClientRect(h, &rc);
    const int b = 4;
    // The far edges are exclusive: in a window 300 wide and 200 high the right band begins at 296
    // and the bottom band at 196. Corners must be tested before edges, since a corner point
    // satisfies both edge tests: (298, 198) has to give HTBOTTOMRIGHT, not HTRIGHT. The caption
    // comes last and so covers only y from 4 to 19 between the side bands.
    bool l = p.x < b, rr = p.x >= rc.right - b, t = p.y < b, bt = p.y >= rc.bottom - b;
    *r = t && l     ? HTTOPLEFT
         : t && rr  ? HTTOPRIGHT
         : bt && l  ? HTBOTTOMLEFT
         : bt && rr ? HTBOTTOMRIGHT
         : t        ? HTTOP
         : l        ? HTLEFT
         : rr       ? HTRIGHT
         : bt       ? HTBOTTOM
         : p.y < 20 ? HTCAPTION
                    : HTCLIENT;
    g_hit = *r;
    return true;
  }
  return false;
}

// Gives each test a fresh window at screen (100, 100), 300 wide and 200 high. The numbers expected
// in the tests follow from that: a client point of h plus 100 on both axes is its screen point
// until the window moves.
class WinInput : public ::testing::Test {
 protected:
  void SetUp() override {
    WinApp();
    Log().clear();
    g_useBorders = false;
    Answer() = BorderAnswer;
    h = MakeTop(RecClass(), 100, 100, 300, 200);
    ASSERT_TRUE(h);
    // Lets the messages of the creation arrive, so that the second clear drops them and the tests
    // count only what their own input causes.
    PumpFor(5);
    Log().clear();
  }
  void TearDown() override {
    // Goes first because DestroyWindow below still sends messages, and these should not run a
    // handler that a test installed.
    Answer() = nullptr;
    ReleaseCapture();
    // Some tests destroy h themselves and many never create the second window, so both the null
    // and the IsWindow check are needed.
    for (HWND w : {h, other})
      if (w && IsWindow(w)) DestroyWindow(w);
    // A test may end with a button still down, as the double click test does, and that must not
    // carry over into the next one.
    LetGoOfTheMouse();
    PumpFor(5);
  }
  HWND h = nullptr;
  // Stays null until a test needs a second window; TearDown destroys it.
  HWND other = nullptr;
};

}  // namespace

// The borders are off here, so the point counts as client area. WM_NCLBUTTONDOWN is in the filter
// as well, so that a press taken for a non-client one would show up in the sequence.
TEST_F(WinInput, ClientPressGivesHitTestCursorThenButtonWithPackedPoint) {
  Press(h, QPoint(150, 90));
  Release(h, QPoint(150, 90));
  PumpFor(5);
  auto seq = Messages(h, {WM_NCHITTEST, WM_SETCURSOR, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_NCLBUTTONDOWN});
  ASSERT_GE(seq.size(), 4u);
  EXPECT_EQ(seq[0], WM_NCHITTEST);
  EXPECT_EQ(seq[1], WM_SETCURSOR);
  EXPECT_EQ(seq[2], WM_LBUTTONDOWN);
  const Msg* hit = Last(WM_NCHITTEST, h);
  EXPECT_EQ(GET_X_LPARAM(hit->lp), 250);  // screen coordinates
  EXPECT_EQ(GET_Y_LPARAM(hit->lp), 190);
  const Msg* cur = Last(WM_SETCURSOR, h);
  EXPECT_EQ(reinterpret_cast<HWND>(cur->wp), h);
  // The low word of the WM_SETCURSOR lParam is the hit test code, the high word the mouse message
  // that caused it.
  EXPECT_EQ(LOWORD(cur->lp), HTCLIENT);
  const Msg* down = Last(WM_LBUTTONDOWN, h);
  EXPECT_EQ(down->lp, MAKELPARAM(150, 90));
  EXPECT_EQ(down->wp & MK_LBUTTON, MK_LBUTTON);
  // The wParam of a button message gives the state after the change, so the released button is no
  // longer in it.
  EXPECT_EQ(Last(WM_LBUTTONUP, h)->wp & MK_LBUTTON, 0u);
  EXPECT_EQ(Count(WM_NCLBUTTONDOWN, h), 0);
}

// Client (1, 100) lies in the left band only, so the hit test says HTLEFT. That code then has to
// travel through the cursor and the non-client button message and come out as the sizing direction
// of the system command.
TEST_F(WinInput, BorderPressWalksHitTestSetCursorNcButtonAndSysCommand) {
  g_useBorders = true;
  // The size loop of the layer runs until the button goes up: release it
  // from inside the loop.
  QTimer::singleShot(30, [this] {
    // Queued before the press, because the loop holds up whoever handles the press and nothing
    // after that call could be relied on to end it.
    Move(h, QPoint(-10, 100), Qt::LeftButton);
    Release(h, QPoint(-10, 100));
  });
  Press(h, QPoint(1, 100));
  PumpFor(80);
  auto seq = Messages(h, {WM_NCHITTEST, WM_SETCURSOR, WM_NCLBUTTONDOWN, WM_SYSCOMMAND, WM_LBUTTONDOWN});
  ASSERT_GE(seq.size(), 4u);
  // Only the first four are compared, as the loop and the release may add further messages behind
  // them.
  EXPECT_EQ((std::vector<UINT>{WM_NCHITTEST, WM_SETCURSOR, WM_NCLBUTTONDOWN, WM_SYSCOMMAND}),
            std::vector<UINT>(seq.begin(), seq.begin() + 4));
  EXPECT_EQ(Count(WM_LBUTTONDOWN, h), 0);
  EXPECT_EQ(LOWORD(Last(WM_SETCURSOR, h)->lp), HTLEFT);
  EXPECT_EQ(HIWORD(Last(WM_SETCURSOR, h)->lp), WM_LBUTTONDOWN);
  const Msg* nc = Last(WM_NCLBUTTONDOWN, h);
  EXPECT_EQ(static_cast<LRESULT>(nc->wp), HTLEFT);
  // Non-client messages carry screen coordinates: 100 + 1 and 100 + 100.
  EXPECT_EQ(nc->lp, MAKELPARAM(101, 200));
  EXPECT_EQ(Last(WM_SYSCOMMAND, h)->wp, SC_SIZE + WMSZ_LEFT);
  // The manual size loop moved the left edge by the mouse delta.
  RECT r;
  GetWindowRect(h, &r);
  // The press was at screen x 101 and the move went to 90, a delta of -11. The left edge goes from
  // 100 to 89 while the right edge stays at 400, which makes the width of 311 checked in WM_SIZE
  // below.
  EXPECT_EQ(r.left, 89);
  EXPECT_EQ(r.right, 400);
  // Sizing and position messages may repeat during the loop, so only the two ends of the sequence
  // are fixed.
  auto loop = Messages(h, {WM_ENTERSIZEMOVE, WM_SIZING, WM_WINDOWPOSCHANGED, WM_EXITSIZEMOVE});
  ASSERT_GE(loop.size(), 4u);
  EXPECT_EQ(loop.front(), WM_ENTERSIZEMOVE);
  EXPECT_EQ(loop.back(), WM_EXITSIZEMOVE);
  EXPECT_EQ(Last(WM_SIZING, h)->wp, static_cast<WPARAM>(WMSZ_LEFT));
  EXPECT_EQ(LOWORD(Last(WM_SIZE, h)->lp), 311);
}

// The first half drags by the caption and must change the position but not the size. The second
// half drags the bottom right corner much further than the limits allow.
TEST_F(WinInput, CaptionMoveFollowsTheMouseAndMinMaxLimitsSizing) {
  g_useBorders = true;
  QTimer::singleShot(20, [this] {
    Move(h, QPoint(60, 45), Qt::LeftButton);  // 10 right, 35 down of the press
    Release(h, QPoint(60, 45));
  });
  Press(h, QPoint(50, 10));
  PumpFor(60);
  EXPECT_EQ(Last(WM_SYSCOMMAND, h)->wp, SC_MOVE | HTCAPTION);
  RECT r;
  GetWindowRect(h, &r);
  // The origin moves by the same delta as the mouse: 100 + 10 and 100 + 35.
  EXPECT_EQ(r.left, 110);
  EXPECT_EQ(r.top, 135);
  EXPECT_EQ(r.right - r.left, 300);
  ASSERT_NE(Last(WM_MOVE, h), nullptr);
  EXPECT_EQ(Last(WM_MOVE, h)->lp, MAKELPARAM(110, 135));

  // WM_GETMINMAXINFO limits the size loop.
  Answer() = [](HWND hh, UINT m, WPARAM wp, LPARAM lp, LRESULT* res) {
    // Fills in the limits but returns false, so the message still gets its usual handling.
    // Everything else goes on to BorderAnswer, without which the corner press below would not be
    // seen as a border.
    if (m == WM_GETMINMAXINFO) {
      auto* mm = reinterpret_cast<MINMAXINFO*>(lp);
      mm->ptMinTrackSize = POINT{250, 150};
      mm->ptMaxTrackSize = POINT{320, 260};
      return false;
    }
    return BorderAnswer(hh, m, wp, lp, res);
  };
  QTimer::singleShot(20, [this] {
    // Asks for 200 more each way, that is 500 by 400, which the limits cut down to 320 by 260.
    Move(h, QPoint(298 + 200, 198 + 200), Qt::LeftButton);
    Release(h, QPoint(498, 398));
  });
  // The window has moved to (110, 135) but is still 300 by 200, so this client point is still in
  // the bottom right corner.
  Press(h, QPoint(298, 198));
  PumpFor(60);
  EXPECT_EQ(Last(WM_SYSCOMMAND, h)->wp, SC_SIZE + WMSZ_BOTTOMRIGHT);
  GetWindowRect(h, &r);
  EXPECT_EQ(r.right - r.left, 320);
  EXPECT_EQ(r.bottom - r.top, 260);
}

// Two ways out of the loop with the button still down: Escape, which puts the old rectangle back,
// and the loss of the window being dragged.
TEST_F(WinInput, EscapeCancelsTheSizeLoopAndDestroyingTheWindowEndsIt) {
  g_useBorders = true;
  QTimer::singleShot(20, [this] {
    // Pulls the corner by 52 each way first, so that Escape has a changed size to undo.
    Move(h, QPoint(350, 250), Qt::LeftButton);
    SendKey(h, QEvent::KeyPress, Qt::Key_Escape);
  });
  Press(h, QPoint(298, 198));
  PumpFor(60);
  RECT r;
  GetWindowRect(h, &r);
  EXPECT_EQ(r.right - r.left, 300);  // back to where it was
  EXPECT_EQ(r.bottom - r.top, 200);
  EXPECT_EQ(Count(WM_EXITSIZEMOVE, h), 1);
  // Escape ended the loop, not the press. The button has to come up before the next press can
  // start a new drag.
  Release(h, QPoint(298, 198));
  PumpFor(5);

  // The window goes away while its own move loop is running. The test gets past PumpFor only if
  // the loop notices that.
  QTimer::singleShot(20, [this] { DestroyWindow(h); });
  Press(h, QPoint(150, 10), 90000);  // the caption: a move loop
  PumpFor(60);
  EXPECT_FALSE(IsWindow(h));
  other = MakeTop(RecClass(), 500, 100, 100, 100);
  // The window that took the press is gone, so the release reaches another one. The key state must
  // still show the button as up.
  Release(other, QPoint(5, 5));  // the button comes up elsewhere
  PumpFor(5);
  EXPECT_EQ(GetKeyState(VK_LBUTTON) & 0x8000, 0);
}

TEST_F(WinInput, SystemCommandsMaximiseRestoreMinimiseAndClose) {
  // Without a button held the move and size loops do not start (the host
  // passes WM_NCLBUTTONDOWN on after the skin ran the loop already).
  SendMessage(h, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, 0);
  SendMessage(h, WM_SYSCOMMAND, SC_SIZE + WMSZ_LEFT, 0);
  EXPECT_EQ(Count(WM_ENTERSIZEMOVE, h), 0);
  // A popup without caption maximises over the whole screen (the screen
  // recorder's region window); a framed window over the work area.
  RECT wa = qm::win::GetWorkArea(h);
  RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  // Has a sizing frame but no caption, the case that is held to the height of the work area.
  other = CreateWindowEx(0, RecClass(), "", WS_POPUP | WS_THICKFRAME, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
  ShowWindow(other, SW_SHOWMAXIMIZED);
  RECT r;
  GetWindowRect(other, &r);
  EXPECT_EQ(r.bottom - r.top, wa.bottom - wa.top);
  // From here on the variable holds the whole screen, the expected rectangle for h.
  wa = screen;
  SendMessage(h, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  EXPECT_TRUE(IsZoomed(h));
  GetWindowRect(h, &r);
  EXPECT_EQ(r.left, wa.left);
  EXPECT_EQ(r.right - r.left, wa.right - wa.left);
  EXPECT_EQ(Last(WM_SIZE, h)->wp, SIZE_MAXIMIZED);
  EXPECT_NE(Last(WM_GETMINMAXINFO, h), nullptr);
  // Restoring brings back the rectangle from before the maximise, 100 to 400 across.
  SendMessage(h, WM_SYSCOMMAND, SC_RESTORE, 0);
  EXPECT_FALSE(IsZoomed(h));
  GetWindowRect(h, &r);
  EXPECT_EQ(r.left, 100);
  EXPECT_EQ(r.right, 400);
  EXPECT_EQ(Last(WM_SIZE, h)->wp, SIZE_RESTORED);
  SendMessage(h, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  EXPECT_TRUE(IsIconic(h));
  EXPECT_EQ(Last(WM_SIZE, h)->wp, SIZE_MINIMIZED);
  SendMessage(h, WM_SYSCOMMAND, SC_RESTORE, 0);
  EXPECT_FALSE(IsIconic(h));
  SendMessage(h, WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_FALSE(IsWindow(h));
  // The log is searched by handle value, so it can still be asked about a window that no longer
  // exists.
  EXPECT_GE(Count(WM_CLOSE, h), 1);
}

// The times given to Press and Release decide what counts as a double click, not how fast the test
// runs. The first two presses are 200 ms and one pixel apart and pair up. The third comes only 100
// ms later, but the pair is already used up, so it is a plain press again.
TEST_F(WinInput, DoubleClicksFollowTheWin32OrderOnlyWithTheClassStyle) {
  Press(h, QPoint(50, 50), 1000);
  Release(h, QPoint(50, 50), 1050);
  Press(h, QPoint(51, 50), 1200);
  Release(h, QPoint(51, 50), 1250);
  Press(h, QPoint(51, 50), 1300);  // a third click starts over
  Release(h, QPoint(51, 50), 1350);
  PumpFor(5);
  EXPECT_EQ(
      (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP}),
      Messages(h, {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK}));

  Log().clear();
  Press(h, QPoint(50, 50), 5000);  // too slow for a double click
  Release(h, QPoint(50, 50), 5010);
  // 700 ms after the press before it.
  Press(h, QPoint(50, 50), 5700);
  // The right button makes its own pair, 100 ms apart, whatever the left one did before.
  Press(h, QPoint(50, 50), 9000, Qt::RightButton);
  Press(h, QPoint(50, 50), 9100, Qt::RightButton);
  PumpFor(5);
  EXPECT_EQ((std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_RBUTTONDBLCLK}),
            Messages(h, {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_RBUTTONDOWN, WM_RBUTTONDBLCLK}));

  // Without CS_DBLCLKS both presses are plain presses.
  other = MakeTop(RecClass("RecWndNoDbl", 0), 500, 100, 100, 100);
  Log().clear();
  Press(other, QPoint(5, 5), 20000);
  Release(other, QPoint(5, 5), 20010);
  Press(other, QPoint(5, 5), 20100);
  PumpFor(5);
  EXPECT_EQ((std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONDOWN}), Messages(other, {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}));
}

// Hover and leave are armed together but end separately: the hover message uses up only the hover
// part, and the leave part goes on until the pointer is gone.
TEST_F(WinInput, HoverAfterRestingAndLeaveWhenThePointerGoesElsewhere) {
  other = MakeTop(RecClass(), 500, 100, 100, 100);
  Move(h, QPoint(40, 40));
  TRACKMOUSEEVENT tme;
  tme.dwFlags = TME_HOVER | TME_LEAVE;
  tme.hwndTrack = h;
  tme.dwHoverTime = 60;
  ASSERT_TRUE(TrackMouseEvent(&tme));
  // One pixel is too small a move to restart the hover time, yet the message reports this newer
  // point and not the one where tracking began.
  Move(h, QPoint(41, 40));  // within the hover rectangle
  ASSERT_TRUE(PumpUntil([&] { return Count(WM_MOUSEHOVER, h) > 0; }));
  EXPECT_EQ(Last(WM_MOUSEHOVER, h)->lp, MAKELPARAM(41, 40));
  // Twice the hover time, enough for a second message if tracking had gone on.
  PumpFor(120);
  EXPECT_EQ(Count(WM_MOUSEHOVER, h), 1);  // hover tracking ends with its message
  EXPECT_EQ(Count(WM_MOUSELEAVE, h), 0);
  Move(other, QPoint(10, 10));
  ASSERT_TRUE(PumpUntil([&] { return Count(WM_MOUSELEAVE, h) > 0; }));
  // The leave message ended the tracking, so another move outside h must not bring a second one.
  Move(other, QPoint(12, 10));
  PumpFor(10);
  EXPECT_EQ(Count(WM_MOUSELEAVE, h), 1);

  // Qt's own leave event ends tracking too; moving before the hover time restarts it.
  TrackMouseEvent(&tme);
  // The pointer rests 30 ms, jumps 30 pixels and rests another 40 ms. That is 70 ms in all, over
  // the hover time of 60, but neither rest reaches it alone, so the count stays at 1.
  Move(h, QPoint(100, 100));
  PumpFor(30);
  Move(h, QPoint(130, 100));
  PumpFor(40);
  EXPECT_EQ(Count(WM_MOUSEHOVER, h), 1);
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(qm::win::WidgetOf(h), &leave);
  ASSERT_TRUE(PumpUntil([&] { return Count(WM_MOUSELEAVE, h) == 2; }));
  // Longer than the hover time: a hover still pending when the leave came would fire in here.
  PumpFor(80);
  EXPECT_EQ(Count(WM_MOUSEHOVER, h), 1);
}

TEST_F(WinInput, CaptureKeepsMovesAfterLeavingTheWindow) {
  other = MakeTop(RecClass(), 500, 100, 100, 100);
  EXPECT_EQ(SetCapture(h), nullptr);
  EXPECT_EQ(GetCapture(), h);
  Move(other, QPoint(10, 20));  // over the other window: screen (510, 120)
  PumpFor(5);
  EXPECT_EQ(Count(WM_MOUSEMOVE, other), 0);
  ASSERT_NE(Last(WM_MOUSEMOVE, h), nullptr);
  // Captured moves are given in client coordinates of the capturing window, even outside it:
  // screen (510, 120) less the origin (100, 100) is (410, 20).
  EXPECT_EQ(GET_X_LPARAM(Last(WM_MOUSEMOVE, h)->lp), 410);
  EXPECT_EQ(GET_Y_LPARAM(Last(WM_MOUSEMOVE, h)->lp), 20);
  EXPECT_EQ(Count(WM_NCHITTEST, h), 0);  // no hit test while captured
  Move(h, QPoint(-30, -5));
  PumpFor(5);
  // Read with the signed macro: LOWORD would turn -30 into 65506.
  EXPECT_EQ(GET_X_LPARAM(Last(WM_MOUSEMOVE, h)->lp), -30);  // signed coordinates
  EXPECT_EQ(GET_Y_LPARAM(Last(WM_MOUSEMOVE, h)->lp), -5);

  // Taking the capture elsewhere tells the old window.
  SetCapture(other);
  // The lParam names the window that takes the capture over, and is 0 when ReleaseCapture leaves
  // nobody with it.
  EXPECT_EQ(reinterpret_cast<HWND>(Last(WM_CAPTURECHANGED, h)->lp), other);
  ReleaseCapture();
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(Last(WM_CAPTURECHANGED, other)->lp, 0);
  Log().clear();
  Move(other, QPoint(10, 20));
  PumpFor(5);
  EXPECT_EQ(Count(WM_MOUSEMOVE, other), 1);
  EXPECT_EQ(Count(WM_MOUSEMOVE, h), 0);
}

// The key events go to the widget of the top window, but the messages must arrive at the child
// that has the focus.
TEST_F(WinInput, KeysAsVirtualKeysWithFlagsAndCharactersAfterTranslation) {
  HWND child = CreateWindowEx(0, RecClass(), "", WS_CHILD | WS_VISIBLE, 10, 10, 50, 50, h, nullptr, nullptr, nullptr);
  SetFocus(child);
  EXPECT_EQ(GetFocus(), child);
  EXPECT_NE(Last(WM_SETFOCUS, child), nullptr);
  SendKey(h, QEvent::KeyPress, Qt::Key_A, "a");
  SendKey(h, QEvent::KeyPress, Qt::Key_A, "a", Qt::NoModifier, true);
  SendKey(h, QEvent::KeyRelease, Qt::Key_A, "a", Qt::NoModifier, true);  // auto-repeat release: dropped
  SendKey(h, QEvent::KeyRelease, Qt::Key_A, "a");
  SendKey(h, QEvent::KeyPress, Qt::Key_Left);
  PumpFor(5);
  // Each of the two presses of A gives a key and a character message, the real release one
  // WM_KEYUP, and the arrow key no character. The indexes into keys below follow this order.
  EXPECT_EQ((std::vector<UINT>{WM_KEYDOWN, WM_CHAR, WM_KEYDOWN, WM_CHAR, WM_KEYUP, WM_KEYDOWN}),
            Messages(child, {WM_KEYDOWN, WM_KEYUP, WM_CHAR}));
  std::vector<Msg> keys;
  for (const Msg& m : Log())
    if (m.hwnd == child && (m.msg == WM_KEYDOWN || m.msg == WM_KEYUP || m.msg == WM_CHAR)) keys.push_back(m);
  EXPECT_EQ(keys[0].wp, static_cast<WPARAM>('A'));
  EXPECT_EQ(LOWORD(keys[0].lp), 1);          // repeat count
  EXPECT_EQ(keys[0].lp & KF_REPEAT_BIT, 0);  // first press
  EXPECT_EQ(keys[1].wp, static_cast<WPARAM>('a'));
  EXPECT_NE(keys[2].lp & KF_REPEAT_BIT, 0);  // repeated press
  EXPECT_NE(keys[4].lp & KF_UP_BIT, 0);
  // For a release the previous state is down, so this bit is set even without auto-repeat.
  EXPECT_NE(keys[4].lp & KF_REPEAT_BIT, 0);
  EXPECT_EQ(keys[5].wp, static_cast<WPARAM>(VK_LEFT));
  EXPECT_NE(keys[5].lp & KF_EXTENDED_BIT, 0);
  // The arrow key is still held here; its release comes further down. A has been released.
  EXPECT_NE(GetKeyState(VK_LEFT) & 0x8000, 0);
  EXPECT_EQ(GetKeyState('A') & 0x8000, 0);

  // Control held: MK_CONTROL in mouse messages and the key state.
  Log().clear();
  // No key event for Control was sent. Its state comes from the modifiers of the mouse event
  // alone.
  SendMouse(child, QEvent::MouseButtonPress, QPoint(3, 4), Qt::LeftButton, Qt::LeftButton, 50000, Qt::ControlModifier);
  PumpFor(5);
  EXPECT_NE(Last(WM_LBUTTONDOWN, child)->wp & MK_CONTROL, 0u);
  EXPECT_NE(GetKeyState(VK_CONTROL) & 0x8000, 0);
  EXPECT_NE(GetKeyState(VK_LBUTTON) & 0x8000, 0);
  Release(child, QPoint(3, 4), 50010);
  SendKey(h, QEvent::KeyRelease, Qt::Key_Left);
  PumpFor(5);
  EXPECT_EQ(GetKeyState(VK_LBUTTON) & 0x8000, 0);

  // Alt makes system keys.
  Log().clear();
  // With Alt held the same kind of press gives WM_SYSKEYDOWN and WM_SYSCHAR in place of the plain
  // pair.
  SendKey(h, QEvent::KeyPress, Qt::Key_X, "x", Qt::AltModifier);
  PumpFor(5);
  ASSERT_NE(Last(WM_SYSKEYDOWN, child), nullptr);
  EXPECT_NE(Last(WM_SYSKEYDOWN, child)->lp & KF_ALTDOWN_BIT, 0);
  EXPECT_NE(Last(WM_SYSCHAR, child), nullptr);
  SendKey(h, QEvent::KeyRelease, Qt::Key_X, "x", Qt::AltModifier);
  PumpFor(5);
}

// Input that runs ahead of the loop: a Control+S chord whose four events
// all arrive before the first is handled still shows Control down while
// the S is handled, and up again after the Control release.
TEST_F(WinInput, TheKeyStateIsThatOfTheKeyMessageBeingHandled) {
  SetFocus(h);
  std::vector<std::pair<WPARAM, bool>> seen;  // key, Control down while it was handled
  // Writes into a local vector by reference, so BorderAnswer has to be put back before the test
  // returns and TearDown starts sending messages.
  Answer() = [&](HWND w, UINT m, WPARAM wp, LPARAM, LRESULT*) {
    if (w == h && (m == WM_KEYDOWN || m == WM_KEYUP)) seen.emplace_back(wp, (GetKeyState(VK_CONTROL) & 0x8000) != 0);
    return false;
  };
  // Nothing is pumped between the four events, so they are all waiting when the first message is
  // handled.
  SendKey(h, QEvent::KeyPress, Qt::Key_Control, QString(), Qt::ControlModifier);
  SendKey(h, QEvent::KeyPress, Qt::Key_S, "\x13", Qt::ControlModifier);
  SendKey(h, QEvent::KeyRelease, Qt::Key_S, "\x13", Qt::ControlModifier);
  SendKey(h, QEvent::KeyRelease, Qt::Key_Control);
  EXPECT_EQ(GetKeyState(VK_CONTROL) & 0x8000, 0);  // the input itself is done
  PumpFor(5);
  Answer() = BorderAnswer;
  EXPECT_EQ(seen,
            (std::vector<std::pair<WPARAM, bool>>{{VK_CONTROL, true}, {'S', true}, {'S', true}, {VK_CONTROL, false}}));
  EXPECT_EQ(GetKeyState(VK_CONTROL) & 0x8000, 0);
}

// The wheel turns at client (200, 150) of h, well outside the child, which covers 10 to 59. It
// reaches the child through the focus and not through the pointer.
TEST_F(WinInput, WheelGoesToTheFocusAndUnhandledClimbsToTheParent) {
  HWND child = CreateWindowEx(0, RecClass(), "", WS_CHILD | WS_VISIBLE, 10, 10, 50, 50, h, nullptr, nullptr, nullptr);
  SetFocus(child);
  Log().clear();
  SendWheel(h, QPoint(200, 150), -120, Qt::ShiftModifier);
  PumpFor(5);
  const Msg* m = Last(WM_MOUSEWHEEL, child);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(m->wp), -120);
  EXPECT_NE(GET_KEYSTATE_WPARAM(m->wp) & MK_SHIFT, 0);
  EXPECT_EQ(m->lp, MAKELPARAM(300, 250));      // screen point
  EXPECT_NE(Last(WM_MOUSEWHEEL, h), nullptr);  // DefWindowProc passed it up
}

TEST_F(WinInput, FocusMessagesCarryTheOtherWindow) {
  HWND a = CreateWindowEx(0, RecClass(), "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, h, nullptr, nullptr, nullptr);
  HWND b = CreateWindowEx(0, RecClass(), "", WS_CHILD | WS_VISIBLE, 20, 0, 10, 10, h, nullptr, nullptr, nullptr);
  SetFocus(a);
  Log().clear();
  EXPECT_EQ(SetFocus(b), a);
  // WM_KILLFOCUS names the window that gains the focus, WM_SETFOCUS the one that lost it.
  EXPECT_EQ(reinterpret_cast<HWND>(Last(WM_KILLFOCUS, a)->wp), b);
  EXPECT_EQ(reinterpret_cast<HWND>(Last(WM_SETFOCUS, b)->wp), a);
  DestroyWindow(b);
  // The focus does not pass to the sibling or the parent when its window is destroyed.
  EXPECT_EQ(GetFocus(), nullptr);
}

// Waiting moves merge only with their neighbours. The press splits them into two runs, x 10 to 19
// before it and 21 to 22 after it, and each run leaves one message. Merging across the press would
// report a drag position before the button went down.
TEST_F(WinInput, MouseMovesNotYetRetrievedCoalesce) {
  for (int x = 10; x < 20; ++x) Move(h, QPoint(x, 30));
  Press(h, QPoint(20, 30), 70000);
  Move(h, QPoint(21, 30), Qt::LeftButton);
  Move(h, QPoint(22, 30), Qt::LeftButton);
  PumpFor(5);
  EXPECT_EQ((std::vector<UINT>{WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_MOUSEMOVE}),
            Messages(h, {WM_MOUSEMOVE, WM_LBUTTONDOWN}));
  std::vector<LPARAM> moves;
  for (const Msg& m : Log())
    if (m.hwnd == h && m.msg == WM_MOUSEMOVE) moves.push_back(m.lp);
  EXPECT_EQ(moves.front(), MAKELPARAM(19, 30));  // the latest position of each run
  EXPECT_EQ(moves.back(), MAKELPARAM(22, 30));
  Release(h, QPoint(22, 30), 70100);
}
