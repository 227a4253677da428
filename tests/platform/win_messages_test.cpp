// Window classes, handles, procedures and subclassing, sending, posting
// across threads, timers, modal loops and destruction order.
#include <gtest/gtest.h>

#include <QPointer>
#include <QTimer>
#include <atomic>
#include <thread>

#include "WinTestUtil.h"

using namespace qmtest;

namespace {

// Keeps the windows made through Top so that TearDown can destroy whatever a test leaves over. The
// hook set through Answer is shared state: it is emptied before and after each test, and a test
// that installs one sees the messages of all its recording windows.
class WinMessages : public ::testing::Test {
 protected:
  void SetUp() override {
    WinApp();
    Log().clear();
    Answer() = nullptr;
  }
  void TearDown() override {
    // Emptied before the windows go, so that their last messages do not reach a test's handler.
    Answer() = nullptr;
    for (HWND h : made)
      if (IsWindow(h)) DestroyWindow(h);
    PumpFor(5);
  }
  // Without WS_VISIBLE in the style the window starts hidden. Tests that depend on WM_SHOWWINDOW
  // pass the flag themselves.
  HWND Top(DWORD style = WS_POPUP) {
    HWND h = MakeTop(RecClass(), 10, 10, 200, 100, style);
    made.push_back(h);
    return h;
  }
  std::vector<HWND> made;
};

// Collects the order in which the procedures ran. It is global because SubProc is a plain function
// and cannot capture anything.
std::vector<std::string> g_order;
// The procedure that SubProc replaced. It has to be set before SubProc forwards a message.
WNDPROC g_old = nullptr;

// Covers both kinds of subclassing: WM_USER + 1 is noted and still passed down the chain, WM_USER
// + 2 ends here with its own result. Whatever else arrives must go on to the old procedure, or the
// window would lose its normal handling.
LRESULT SubProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_USER + 1) g_order.push_back("sub");
  if (m == WM_USER + 2) return 77;  // answered here, not passed on
  return CallWindowProc(g_old, h, m, wp, lp);
}

}  // namespace

TEST_F(WinMessages, HandlesAreSmallDistinctIntegersAndDieWithTheWindow) {
  HWND a = Top(), b = Top();
  ASSERT_TRUE(a && b);
  EXPECT_NE(a, b);
  EXPECT_LT(HandleToInt(a), 0x100000);
  EXPECT_GT(HandleToInt(a), 1);  // never one of the z-order placeholders
  EXPECT_TRUE(IsWindow(a));
  DestroyWindow(a);
  EXPECT_FALSE(IsWindow(a));
  // A dead handle is harmless to both calls: sending gives 0 and posting reports failure.
  EXPECT_EQ(SendMessage(a, WM_USER, 0, 0), 0);
  EXPECT_FALSE(PostMessage(a, WM_USER, 0, 0));
  HWND c = Top();
  EXPECT_NE(c, a);  // not reused
}

TEST_F(WinMessages, CreationSendsNcCreateCreateSizeMoveInOrderAndUnknownClassFails) {
  // WS_VISIBLE is what brings the fifth message, WM_SHOWWINDOW, into the sequence.
  HWND h = Top(WS_POPUP | WS_VISIBLE);
  auto seq = Messages(h, {WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW});
  ASSERT_GE(seq.size(), 5u);
  EXPECT_EQ(seq[0], WM_NCCREATE);
  EXPECT_EQ(seq[1], WM_CREATE);
  EXPECT_EQ(seq[2], WM_SIZE);
  EXPECT_EQ(seq[3], WM_MOVE);
  EXPECT_EQ(seq[4], WM_SHOWWINDOW);
  // A bare popup has no frame, so the client size in WM_SIZE equals the 200 by 100 asked for.
  EXPECT_EQ(LOWORD(Last(WM_SIZE, h)->lp), 200);
  EXPECT_EQ(HIWORD(Last(WM_SIZE, h)->lp), 100);
  EXPECT_EQ(CreateWindowEx(0, "NoSuchClass", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
  // Class names ignore case; registering a name twice fails.
  WNDCLASS wc;
  wc.lpfnWndProc = RecordingProc;
  wc.lpszClassName = "BODWINDOW:121";
  ATOM atom = RegisterClass(&wc);
  EXPECT_NE(atom, 0);
  wc.lpszClassName = "bodwindow:121";
  EXPECT_EQ(RegisterClass(&wc), 0);
  HWND byName = CreateWindowEx(WS_EX_TOOLWINDOW, "BodWindow:121", "", WS_POPUP, 0, 0, 5, 5, nullptr, nullptr,
                               GetModuleHandle(nullptr), nullptr);
  ASSERT_NE(byName, nullptr);
  char cls[32];
  GetClassName(byName, cls, sizeof cls);
  // The name comes back as it was registered, not in the spelling used to create the window.
  EXPECT_STREQ(cls, "BODWINDOW:121");
  // The window has to go first, since a class cannot be unregistered while a window of it exists.
  DestroyWindow(byName);
  EXPECT_TRUE(UnregisterClass("BODWINDOW:121", nullptr));

  // WM_CREATE answering -1 fails the creation and leaves no window behind.
  int before = qm::win::WindowCount();
  Answer() = [](HWND, UINT m, WPARAM, LPARAM, LRESULT* r) {
    if (m != WM_CREATE) return false;
    *r = -1;
    return true;
  };
  EXPECT_EQ(MakeTop(RecClass(), 0, 0, 10, 10), nullptr);
  EXPECT_EQ(qm::win::WindowCount(), before);
}

TEST_F(WinMessages, SubclassedProcedureSeesMessagesFirstAndChains) {
  HWND h = Top();
  g_order.clear();
  Answer() = [](HWND, UINT m, WPARAM, LPARAM, LRESULT* r) {
    if (m != WM_USER + 1) return false;
    g_order.push_back("base");
    *r = 5;
    return true;
  };
  // The call returns the procedure it replaces, and SubProc needs exactly that value to chain.
  g_old = reinterpret_cast<WNDPROC>(SetWindowLongPtr(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SubProc)));
  EXPECT_EQ(g_old, &RecordingProc);
  EXPECT_EQ(GetWindowLongPtr(h, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(&SubProc));
  // The 5 is set by the hook under the old procedure and comes back unchanged through SubProc.
  EXPECT_EQ(SendMessage(h, WM_USER + 1, 0, 0), 5);
  EXPECT_EQ((std::vector<std::string>{"sub", "base"}), g_order);
  Log().clear();
  EXPECT_EQ(SendMessage(h, WM_USER + 2, 0, 0), 77);
  EXPECT_EQ(Count(WM_USER + 2), 0);  // the old procedure never saw it
  // Putting the old procedure back ends the subclassing.
  SetWindowLongPtr(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_old));
  g_order.clear();
  SendMessage(h, WM_USER + 1, 0, 0);
  EXPECT_EQ((std::vector<std::string>{"base"}), g_order);
}

// Each handler with wParam below 3 sends the next number before it returns. 1, 2 and 3 go in on
// the way down; then the innermost returns 30, logged as 130, the middle one 20, logged as 120,
// and the outermost gives the 10 that the test receives.
TEST_F(WinMessages, SendInsideSendNestsAndReturnsEachResult) {
  HWND a = Top(), b = Top();
  // Static, so that the handler can reach it without a capture.
  static HWND sb;
  sb = b;
  static std::vector<int> trace;
  trace.clear();
  Answer() = [](HWND h, UINT m, WPARAM wp, LPARAM, LRESULT* r) {
    if (m != WM_USER + 5) return false;
    trace.push_back(static_cast<int>(wp));
    if (wp < 3) {
      LRESULT inner = SendMessage(sb, WM_USER + 5, wp + 1, 0);
      trace.push_back(100 + static_cast<int>(inner));
    }
    *r = static_cast<LRESULT>(wp * 10);
    (void)h;
    return true;
  };
  EXPECT_EQ(SendMessage(a, WM_USER + 5, 1, 0), 10);
  EXPECT_EQ((std::vector<int>{1, 2, 3, 130, 120}), trace);
}

TEST_F(WinMessages, PostFromWorkerArrivesOnMainThreadInOrder) {
  HWND h = Top();
  static std::thread::id seen;
  static std::vector<WPARAM> got;
  got.clear();
  const auto mainId = std::this_thread::get_id();
  Answer() = [](HWND, UINT m, WPARAM wp, LPARAM, LRESULT*) {
    if (m == WM_USER + 9) {
      got.push_back(wp);
      seen = std::this_thread::get_id();
    }
    return false;
  };
  // PostMessage does not wait for the receiver, so the worker can be joined before anything is
  // pumped. The vector needs no lock, as it is filled while the main thread handles the messages.
  std::thread worker([h] {
    for (int i = 0; i < 200; ++i) PostMessage(h, WM_USER + 9, static_cast<WPARAM>(i), 0);
  });
  worker.join();
  ASSERT_TRUE(PumpUntil([] { return got.size() == 200; }));
  EXPECT_EQ(seen, mainId);
  // The order is checked too: message i must carry the number i.
  for (int i = 0; i < 200; ++i) ASSERT_EQ(got[i], static_cast<WPARAM>(i));
}

TEST_F(WinMessages, SendFromWorkerRunsOnMainThreadAndReturnsTheResult) {
  HWND h = Top();
  static std::thread::id seen;
  Answer() = [](HWND, UINT m, WPARAM wp, LPARAM, LRESULT* r) {
    if (m != WM_USER + 3) return false;
    seen = std::this_thread::get_id();
    *r = static_cast<LRESULT>(wp + 1);
    return true;
  };
  std::atomic<LRESULT> result{0};
  std::atomic<bool> done{false};
  std::thread worker([&] {
    // Blocks the worker until the main thread has handled the message and the result is back, here
    // 41 + 1.
    result = SendMessage(h, WM_USER + 3, 41, 0);
    done = true;
  });
  // Must come before the join: the send can finish only while this thread pumps, so joining first
  // would leave both threads waiting for each other.
  EXPECT_TRUE(PumpUntil([&] { return done.load(); }));
  worker.join();
  EXPECT_EQ(result.load(), 42);
  EXPECT_EQ(seen, std::this_thread::get_id());
}

TEST_F(WinMessages, TimersFireByIdAndStop) {
  HWND h = Top();
  SetTimer(h, 7, 20, nullptr);
  SetTimer(h, 9, 60, nullptr);
  auto ticks = [&](WPARAM id) {
    int n = 0;
    for (const Msg& m : Log())
      if (m.hwnd == h && m.msg == WM_TIMER && m.wp == id) ++n;
    return n;
  };
  // Waits for two ticks of the slow timer, about 120 ms, in which the fast one should have fired
  // more often.
  ASSERT_TRUE(PumpUntil([&] { return ticks(9) >= 2; }, 3000));
  EXPECT_GT(ticks(7), ticks(9));
  EXPECT_TRUE(KillTimer(h, 7));
  EXPECT_FALSE(KillTimer(h, 7));
  // Lets a tick that was already on its way arrive before the count is taken.
  PumpFor(30);
  int sevens = ticks(7);
  PumpFor(150);
  EXPECT_EQ(ticks(7), sevens);
  EXPECT_GT(ticks(9), 2);
  // A window's timers die with it.
  DestroyWindow(h);
  // Nothing is left to kill, because destroying the window removed timer 9.
  EXPECT_FALSE(KillTimer(h, 9));
}

TEST_F(WinMessages, SettingATimerIdAgainRestartsItAndTimerProcGetsTheTick) {
  HWND h = Top();
  static int procTicks;
  procTicks = 0;
  SetTimer(h, 3, 5000, nullptr);
  // The same window and id replace the first timer instead of adding one, so the 20 ms period
  // counts and not the 5000 ms one.
  SetTimer(h, 3, 20, [](HWND, UINT m, UINT_PTR id, DWORD) {
    if (m == WM_TIMER && id == 3) ++procTicks;
  });
  ASSERT_TRUE(PumpUntil([] { return procTicks >= 2; }));
  EXPECT_EQ(Count(WM_TIMER, h), 0);  // the procedure got them instead
  KillTimer(h, 3);
}

TEST_F(WinMessages, RegisteredNamesGiveOneNumberEach) {
  UINT a = RegisterWindowMessage("WM_USER_GENERIC_MSG");
  UINT b = RegisterWindowMessage("WM_USER_SAVECURSOR_MSG");
  // Registered messages are numbered from 0xC000 up, clear of the WM_USER range that the tests use
  // for their own messages.
  EXPECT_GE(a, 0xC000u);
  EXPECT_NE(a, b);
  EXPECT_EQ(RegisterWindowMessage("WM_USER_GENERIC_MSG"), a);
  EXPECT_EQ(RegisterWindowMessage(""), 0u);
}

// Message 1 is handled in the outer loop at depth 1 and opens a second loop from inside its
// handler. Message 2 is handled there at depth 2 and ends only that loop, whose 22 returns to the
// handler of message 1. That handler then ends the outer loop with 11.
TEST_F(WinMessages, ModalLoopsNestAndEndInnermostFirst) {
  HWND h = Top();
  static std::vector<int> trace;
  trace.clear();
  Answer() = [](HWND h, UINT m, WPARAM wp, LPARAM, LRESULT*) {
    if (m != WM_USER + 20) return false;
    if (wp == 1) {
      trace.push_back(qm::win::ModalLoopDepth());
      trace.push_back(IsWindowEnabled(h) ? 100 : 200);  // the owner is disabled while its loop runs
      // Posted before the inner loop starts, because the next line does not return until something
      // ends that loop.
      PostMessage(h, WM_USER + 20, 2, 0);
      trace.push_back(qm::win::RunModalLoop(h));  // inner loop
      qm::win::EndModalLoop(11);                  // then the outer one
    } else if (wp == 2) {
      trace.push_back(qm::win::ModalLoopDepth());
      qm::win::EndModalLoop(22);
    }
    return false;
  };
  // The message has to be waiting already, since nothing after RunModalLoop runs until the loop is
  // over.
  PostMessage(h, WM_USER + 20, 1, 0);
  int outer = qm::win::RunModalLoop(h);
  EXPECT_EQ(outer, 11);
  EXPECT_EQ((std::vector<int>{1, 200, 2, 22}), trace);
  EXPECT_EQ(qm::win::ModalLoopDepth(), 0);
  EXPECT_TRUE(IsWindowEnabled(h));
}

TEST_F(WinMessages, QuitEndsTheModalLoopAndIsPostedAgainForTheOuterLoop) {
  Top();
  PostQuitMessage(3);
  // A loop ended by a quit returns -1 and not the exit code; the code 3 stays with the WM_QUIT
  // that GetMessage then finds.
  EXPECT_EQ(qm::win::RunModalLoop(nullptr), -1);
  MSG m;
  EXPECT_FALSE(GetMessage(&m, nullptr, 0, 0));
  EXPECT_EQ(m.message, WM_QUIT);
  EXPECT_EQ(m.wParam, 3u);
}

TEST_F(WinMessages, GetMessageFilterAndPeekWithoutRemoving) {
  HWND a = Top(), b = Top();
  PostMessage(a, WM_USER + 30, 1, 0);
  PostMessage(b, WM_USER + 31, 2, 0);
  MSG m;
  // Skips the older message for the other window, and leaves its own in the queue for the next
  // call to find again.
  ASSERT_TRUE(PeekMessage(&m, b, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(m.message, WM_USER + 31u);
  ASSERT_TRUE(PeekMessage(&m, b, 0, 0, PM_REMOVE));
  // The message was taken out by the call before, so the same filter now finds nothing.
  EXPECT_FALSE(PeekMessage(&m, b, WM_USER + 31, WM_USER + 31, PM_REMOVE));
  ASSERT_TRUE(GetMessage(&m, nullptr, WM_USER + 30, WM_USER + 30));
  EXPECT_EQ(m.hwnd, a);
}

// Builds a small tree: c1 and c2 under top, g under c1, and a popup that top owns but that is not
// its child. GetParent answers for both relations, IsChild only for real children.
TEST_F(WinMessages, DestroyOrderAndChildEnumeration) {
  HWND top = Top();
  // For a child window the menu argument is the control id, which GetDlgItem and GetDlgCtrlID use
  // below.
  HWND c1 = CreateWindowEx(0, RecClass(), "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, top, reinterpret_cast<HMENU>(5),
                           nullptr, nullptr);
  HWND c2 =
      CreateWindowEx(0, RecClass(), "", WS_CHILD, 0, 0, 10, 10, top, reinterpret_cast<HMENU>(6), nullptr, nullptr);
  HWND g = CreateWindowEx(0, RecClass(), "", WS_CHILD, 0, 0, 5, 5, c1, nullptr, nullptr, nullptr);
  HWND owned = CreateWindowEx(0, RecClass(), "", WS_POPUP, 0, 0, 5, 5, top, nullptr, nullptr, nullptr);
  EXPECT_EQ(GetParent(c1), top);
  EXPECT_EQ(GetParent(owned), top);
  EXPECT_EQ(GetDlgItem(top, 6), c2);
  EXPECT_EQ(GetDlgCtrlID(c1), 5);
  EXPECT_TRUE(IsChild(top, g));
  EXPECT_FALSE(IsChild(top, owned));
  static std::vector<HWND> seen;
  seen.clear();
  EnumChildWindows(
      top,
      [](HWND h, LPARAM) -> BOOL {
        seen.push_back(h);
        return TRUE;
      },
      0);
  // c1, c2 and g: the enumeration goes down into grandchildren but leaves out owned windows.
  EXPECT_EQ(seen.size(), 3u);
  EXPECT_NE(std::find(seen.begin(), seen.end(), g), seen.end());
  EXPECT_EQ(std::find(seen.begin(), seen.end(), owned), seen.end());

  Log().clear();
  DestroyWindow(top);
  EXPECT_FALSE(IsWindow(c1) || IsWindow(c2) || IsWindow(g) || IsWindow(owned));
  std::vector<std::pair<HWND, UINT>> seq;
  for (const Msg& m : Log())
    if (m.msg == WM_DESTROY || m.msg == WM_NCDESTROY) seq.push_back({m.hwnd, m.msg});
  // Gives the place of one window's message in the destruction sequence, so that the order can be
  // checked pair by pair and the messages in between do not matter.
  auto pos = [&](HWND h, UINT m) { return std::find(seq.begin(), seq.end(), std::make_pair(h, m)) - seq.begin(); };
  EXPECT_LT(pos(owned, WM_NCDESTROY), pos(top, WM_DESTROY));  // owned windows go first
  EXPECT_LT(pos(top, WM_DESTROY), pos(c1, WM_DESTROY));       // parent's WM_DESTROY before the children's
  EXPECT_LT(pos(g, WM_NCDESTROY), pos(c1, WM_NCDESTROY));
  EXPECT_LT(pos(c1, WM_NCDESTROY), pos(top, WM_NCDESTROY));  // and its WM_NCDESTROY after them
}

TEST_F(WinMessages, UserDataPropertiesTextAndStyles) {
  HWND h = Top();
  SetWindowLongPtr(h, GWLP_USERDATA, 1234);
  EXPECT_EQ(GetWindowLongPtr(h, GWLP_USERDATA), 1234);
  int x = 0;
  EXPECT_TRUE(SetProp(h, "duHWNDOBJ", &x));
  EXPECT_EQ(GetProp(h, "duHWNDOBJ"), &x);
  EXPECT_EQ(RemoveProp(h, "duHWNDOBJ"), &x);
  EXPECT_EQ(GetProp(h, "duHWNDOBJ"), nullptr);
  SetWindowText(h, "Quillmar Assembly");
  char buf[8];
  // The buffer of 8 takes seven characters and the terminating zero, and the result counts only
  // the characters. The window keeps the full text of 17.
  EXPECT_EQ(GetWindowText(h, buf, sizeof buf), 7);
  EXPECT_STREQ(buf, "Quillma");
  EXPECT_EQ(GetWindowTextLength(h), 17);
  EXPECT_FALSE(GetWindowLong(h, GWL_STYLE) & WS_VISIBLE);
  ShowWindow(h, SW_SHOW);
  EXPECT_TRUE(GetWindowLong(h, GWL_STYLE) & WS_VISIBLE);
  EXPECT_TRUE(IsWindowVisible(h));
  // The result tells whether the window was disabled before the call, not whether the call worked:
  // false the first time, true when it is enabled again.
  EXPECT_FALSE(EnableWindow(h, FALSE));
  EXPECT_FALSE(IsWindowEnabled(h));
  EXPECT_TRUE(EnableWindow(h, TRUE));
  EXPECT_EQ(Count(WM_ENABLE, h), 2);
}

TEST_F(WinMessages, WidgetsOfDestroyedWindowsAreFreedByTheMessageLoop) {
  HWND a = Top(), b = Top();
  // A guarded pointer, which becomes null when the widget is really deleted. That makes the moment
  // of deletion visible apart from the end of the handle.
  QPointer<QWidget> wa = qm::win::WidgetOf(a);
  ASSERT_TRUE(wa);
  DestroyWindow(a);
  // The handle loses its widget at once, while the widget object itself may live on until the
  // message loop runs.
  EXPECT_EQ(qm::win::WidgetOf(a), nullptr);
  // Posted only after 10 ms, so that GetMessage has to wait and turn the event loop, which is
  // where the widget gets deleted.
  QTimer::singleShot(10, [b] { PostMessage(b, WM_USER + 50, 0, 0); });
  MSG m;
  ASSERT_TRUE(GetMessage(&m, nullptr, WM_USER + 50, WM_USER + 50));
  EXPECT_TRUE(wa.isNull());
}
