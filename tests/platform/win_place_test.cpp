// Placement, z-order, visibility, window flags of top-level styles,
// opacity, invalidation from another thread and the message box's loop.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QMessageBox>
#include <QTimer>
#include <atomic>
#include <thread>

#include "WinTestUtil.h"

using namespace qmtest;

namespace {

// Checks the window layer by its visible results: the messages a window receives, its geometry and
// the state of the Qt widget behind its handle. A test acts on the top window that SetUp makes at
// screen (50, 60), or on windows of its own, then reads the recorded messages back with Last,
// Count and Messages. The Answer() hook sees messages while a call is running, so it can alter or
// observe them. Log and hook are shared by all tests, which is why the fixture resets them. Work
// begun by a timer or another thread shows up only once the event loop runs.
class WinPlace : public ::testing::Test {
 protected:
  void SetUp() override {
    WinApp();
    // Cleared before the window exists, so messages from its creation can already be in the log
    // when a test begins. A test that counts from zero clears it again.
    Log().clear();
    Answer() = nullptr;
    top = MakeTop(RecClass(), 50, 60, 300, 200);
    // A fatal failure here keeps GoogleTest from running the test body, so tests use top without
    // checking it.
    ASSERT_TRUE(top);
  }
  void TearDown() override {
    // The hook goes first so that a test's lambda does not see the messages of the destruction
    // below.
    Answer() = nullptr;
    if (IsWindow(top)) DestroyWindow(top);
    PumpFor(5);
  }
  // Coordinates are relative to top's client area. Nothing destroys these children one by one:
  // they go with top in TearDown.
  HWND Child(int x, int y, int w, int h) {
    return CreateWindowEx(0, RecClass(), "", WS_CHILD | WS_VISIBLE, x, y, w, h, top, nullptr, nullptr, nullptr);
  }
  HWND top = nullptr;
};

}  // namespace

TEST_F(WinPlace, ChildCoordinatesAndSetWindowPosNotifications) {
  HWND c = Child(10, 20, 40, 30);
  RECT r;
  GetWindowRect(c, &r);
  // The top window has no frame, so its client area starts at (50, 60): 50 + 10 = 60 and 60 + 20 =
  // 80.
  EXPECT_EQ(r.left, 60);
  EXPECT_EQ(r.top, 80);
  POINT p{1, 2};
  ClientToScreen(c, &p);
  EXPECT_EQ(p.x, 61);
  EXPECT_EQ(p.y, 82);
  POINT q{61, 82};
  // The way back from screen to client: 61 - 50 = 11 and 82 - 60 = 22.
  MapWindowPoints(nullptr, top, &q, 1);
  EXPECT_EQ(q.x, 11);
  EXPECT_EQ(q.y, 22);

  // WM_WINDOWPOSCHANGING may change the placement before it is applied.
  Answer() = [](HWND, UINT m, WPARAM, LPARAM lp, LRESULT*) {
    if (m == WM_WINDOWPOSCHANGING) reinterpret_cast<WINDOWPOS*>(lp)->cx = 77;
    return false;
  };
  Log().clear();
  // The call asks for a width of 50, but the hook turns it into 77. The client width, the WM_SIZE
  // parameter and the later no-change call must all agree on 77.
  SetWindowPos(c, nullptr, 5, 6, 50, 50, SWP_NOZORDER);
  GetClientRect(c, &r);
  EXPECT_EQ(r.right, 77);
  const Msg* changed = Last(WM_WINDOWPOSCHANGED, c);
  ASSERT_NE(changed, nullptr);
  auto seq = Messages(c, {WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE});
  EXPECT_EQ((std::vector<UINT>{WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE}), seq);
  EXPECT_EQ(Last(WM_MOVE, c)->lp, MAKELPARAM(5, 6));
  EXPECT_EQ(Last(WM_SIZE, c)->lp, MAKELPARAM(77, 50));
  // Nothing changes: no notification.
  Answer() = nullptr;
  Log().clear();
  SetWindowPos(c, nullptr, 5, 6, 77, 50, SWP_NOZORDER);
  EXPECT_EQ(Count(WM_WINDOWPOSCHANGED, c), 0);
  // SWP_NOMOVE keeps the place, SWP_HIDEWINDOW hides.
  SetWindowPos(c, nullptr, 99, 99, 10, 10, SWP_NOMOVE | SWP_NOZORDER | SWP_HIDEWINDOW);
  GetWindowRect(c, &r);
  EXPECT_EQ(r.left, 55);
  EXPECT_FALSE(IsWindowVisible(c));
  EXPECT_EQ(Last(WM_SHOWWINDOW, c)->wp, static_cast<WPARAM>(FALSE));
  // A child is visible only while its parent is.
  ShowWindow(c, SW_SHOW);
  EXPECT_TRUE(IsWindowVisible(c));
  // Only the parent is hidden. The child was just shown itself, so the answer has to come from
  // looking at its ancestors too.
  ShowWindow(top, SW_HIDE);
  EXPECT_FALSE(IsWindowVisible(c));
}

TEST_F(WinPlace, ZOrderOfSiblings) {
  HWND a = Child(0, 0, 10, 10), b = Child(0, 0, 10, 10), c = Child(0, 0, 10, 10);
  // The last created lies on top.
  EXPECT_EQ(GetWindow(top, GW_CHILD), c);
  EXPECT_EQ(GetWindow(c, GW_HWNDNEXT), b);
  // Order from the top down: c, b, a at first, then a, c, b after this call, c, b, a after
  // HWND_BOTTOM, and b, c, a once c is placed behind b.
  SetWindowPos(a, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(GetWindow(top, GW_CHILD), a);
  SetWindowPos(a, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(GetWindow(top, GW_CHILD), c);
  EXPECT_EQ(GetWindow(c, GW_HWNDLAST), a);
  SetWindowPos(c, b, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);  // c goes right below b
  EXPECT_EQ(GetWindow(top, GW_CHILD), b);
  EXPECT_EQ(GetWindow(b, GW_HWNDNEXT), c);
  // Screen (55, 65) is client (5, 5), which lies inside all three 10 by 10 children, so z-order
  // alone decides the result.
  EXPECT_EQ(WindowFromPoint(POINT{55, 65}), b);
}

TEST_F(WinPlace, TopLevelStylesBecomeQtWindowFlags) {
  QWidget* w = qm::win::WidgetOf(top);
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->windowFlags() & Qt::FramelessWindowHint);  // no caption
  EXPECT_FALSE(w->windowFlags() & Qt::WindowStaysOnTopHint);
  SetWindowPos(top, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  // The pointer w was fetched before the change, so the handle must keep the same widget while its
  // flags change.
  EXPECT_TRUE(w->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_TRUE(GetWindowLong(top, GWL_EXSTYLE) & WS_EX_TOPMOST);
  SetWindowPos(top, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_FALSE(w->windowFlags() & Qt::WindowStaysOnTopHint);

  HWND tool = CreateWindowEx(WS_EX_TOOLWINDOW, RecClass(), "", WS_CHILD, 0, 0, 50, 50, GetDesktopWindow(), nullptr,
                             nullptr, nullptr);
  ASSERT_NE(tool, nullptr);
  QWidget* tw = qm::win::WidgetOf(tool);
  EXPECT_TRUE(tw->isWindow());  // a child of the desktop is a top-level window
  // Qt's window types share bits, so the type is masked out and compared whole; testing a single
  // bit could match another type.
  EXPECT_EQ(tw->windowFlags() & Qt::WindowType_Mask, Qt::Tool);
  EXPECT_EQ(GetParent(tool), nullptr);
  SetWindowPos(tool, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  EXPECT_TRUE(tw->testAttribute(Qt::WA_ShowWithoutActivating));
  EXPECT_TRUE(tw->isVisible());
  // This window is not a child of top, so TearDown would not remove it.
  DestroyWindow(tool);

  HWND framed = CreateWindowEx(0, RecClass(), "Quillmar Assembly", WS_OVERLAPPEDWINDOW, 10, 10, 200, 100, nullptr,
                               nullptr, nullptr, nullptr);
  EXPECT_FALSE(qm::win::WidgetOf(framed)->windowFlags() & Qt::FramelessWindowHint);
  EXPECT_EQ(qm::win::WidgetOf(framed)->windowTitle(), QString("Quillmar Assembly"));
  DestroyWindow(framed);
}

TEST_F(WinPlace, OpacityOfLayeredWindowsOnly) {
  EXPECT_FALSE(SetLayeredWindowAttributes(top, 0, 178, LWA_ALPHA));
  // The old bits are read and kept; only the layered bit is added.
  SetWindowLong(top, GWL_EXSTYLE, GetWindowLong(top, GWL_EXSTYLE) | WS_EX_LAYERED);
  EXPECT_TRUE(SetLayeredWindowAttributes(top, 0, 178, LWA_ALPHA));
  // 178 / 255 is about 0.698. One step of the alpha byte is about 0.004, so the tolerance leaves
  // room for rounding.
  EXPECT_NEAR(qm::win::WidgetOf(top)->windowOpacity(), 178 / 255.0, 0.01);
  // A colour key is refused even though the window is layered by now; only alpha is supported.
  EXPECT_FALSE(SetLayeredWindowAttributes(top, RGB(255, 0, 255), 0, LWA_COLORKEY));
}

TEST_F(WinPlace, InvalidationFromAnotherThreadPaintsOnTheMainThread) {
  // Lets the first paints of the new window finish, so that the count below starts from a settled
  // window.
  PumpFor(20);
  Log().clear();
  // Static because the hook lambda captures nothing but still has to write to it.
  static std::thread::id painter;
  Answer() = [](HWND, UINT m, WPARAM, LPARAM, LRESULT*) {
    if (m == WM_PAINT) painter = std::this_thread::get_id();
    return false;
  };
  std::thread worker([this] {
    RECT r{0, 0, 10, 10};
    InvalidateRect(top, &r, FALSE);
  });
  // The main thread runs no event loop while it waits here, so InvalidateRect must return without
  // its help. The paint can come only from the pumping that follows.
  worker.join();
  ASSERT_TRUE(PumpUntil([&] { return Count(WM_PAINT, top) > 0; }));
  EXPECT_EQ(painter, std::this_thread::get_id());
  PumpFor(20);
  EXPECT_EQ(Count(WM_PAINT, top), 1);  // validated: no second paint
}

TEST_F(WinPlace, MessagesGoOnWhileTheMessageBoxIsOpen) {
  static int seenWhileOpen = 0;
  // Set again because a static keeps its value when the test is repeated in one process.
  seenWhileOpen = 0;
  Answer() = [](HWND, UINT m, WPARAM, LPARAM, LRESULT*) {
    if (m == WM_USER + 40 && QApplication::activeModalWidget()) ++seenWhileOpen;
    return false;
  };
  // Posted before the box opens, so it waits in the queue. The hook counts it only if a modal
  // widget is active at delivery, which proves that the box's own loop delivered it.
  PostMessage(top, WM_USER + 40, 0, 0);
  // With a tick every 20 ms and the click after 200 ms, about ten ticks fit; asking for more than
  // two leaves a wide margin for a slow machine.
  SetTimer(top, 1, 20, nullptr);
  QTimer::singleShot(200, [] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      box->button(QMessageBox::No)->click();
    }
  });
  int r = MessageBox(top, "Continue the last examination?", "Quillmar", MB_YESNO | MB_ICONQUESTION);
  EXPECT_EQ(r, IDNO);
  EXPECT_EQ(seenWhileOpen, 1);
  EXPECT_GT(Count(WM_TIMER, top), 2);
  KillTimer(top, 1);
}

TEST_F(WinPlace, TheMessageBoxShowsItsTextAsPlainText) {
  // Starts as AutoText, so the check below passes only if the timer found the box and read
  // PlainText from it. With AutoText, Qt could take the tags for markup.
  static Qt::TextFormat format = Qt::AutoText;
  static QString shown;
  QTimer::singleShot(50, [] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      format = box->textFormat();
      shown = box->text();
      box->button(QMessageBox::Ok)->click();
    }
  });
  EXPECT_EQ(MessageBox(top, "<b>Bolt</b> & nut", "Quillmar", MB_OK), IDOK);
  EXPECT_EQ(format, Qt::PlainText);
  EXPECT_EQ(shown, QString("<b>Bolt</b> & nut"));
}

TEST_F(WinPlace, HiddenChildStaysHiddenWhenItsParentIsShown) {
  HWND hiddenTop = MakeTop(RecClass(), 0, 0, 100, 100, WS_POPUP);
  // Qt shows children along with their parent unless they were explicitly hidden, so a child
  // created without WS_VISIBLE needs that explicit state. The second child is the counter-check.
  HWND kid = CreateWindowEx(0, RecClass(), "", WS_CHILD, 0, 0, 10, 10, hiddenTop, nullptr, nullptr, nullptr);
  HWND shownKid =
      CreateWindowEx(0, RecClass(), "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, hiddenTop, nullptr, nullptr, nullptr);
  ShowWindow(hiddenTop, SW_SHOW);
  EXPECT_FALSE(qm::win::WidgetOf(kid)->isVisible());
  EXPECT_FALSE(IsWindowVisible(kid));
  EXPECT_TRUE(qm::win::WidgetOf(shownKid)->isVisible());
  EXPECT_TRUE(IsWindowVisible(shownKid));
  DestroyWindow(hiddenTop);
}

TEST_F(WinPlace, AMessageBoxAskedOnAWorkerIsShownByTheMainThread) {
  std::atomic<int> answer{0};
  std::atomic<bool> done{false};
  static std::thread::id shownOn;
  // A repeating timer, since the moment at which the worker's box appears is not known in advance.
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      shownOn = std::this_thread::get_id();
      box->button(QMessageBox::Yes)->click();
    }
  });
  poll.start(20);
  std::thread worker([&] {
    answer = MessageBox(nullptr, "Use default compressor ?", "Quillmar", MB_YESNO | MB_ICONWARNING);
    // Set after answer, so once done reads true the answer is complete.
    done = true;
  });
  // The main thread has to run its loop while the worker waits for the box; joining first would
  // leave both waiting for each other.
  EXPECT_TRUE(PumpUntil([&] { return done.load(); }, 5000));
  worker.join();
  EXPECT_EQ(answer.load(), IDYES);
  EXPECT_EQ(shownOn, std::this_thread::get_id());
}
