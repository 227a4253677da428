// The framework's window objects: message maps, reflection, objects that go
// while their messages are handled, modal loops, the application's loop.
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "WinTestUtil.h"
#include "platform/ui/App.h"
#include "platform/ui/ControlsApi.h"
#include "platform/ui/Wnd.h"

namespace {

// Exercises the CWnd and CWinApp layer by sending messages to small window classes and checking
// what their handlers left behind. The message map tests use the list in Trace(), to which the
// handlers append, so they check the order of calls as well as who was reached. The input tests
// keep copies of the offered messages, the modal tests compare what RunModalLoop returns, and the
// application tests run whole message loops to their end. Loops are started after the message or
// timer that will end them has been queued, because the call blocks.
constexpr UINT kPing = WM_APP + 1;
// Of the window classes, only BaseWnd maps this one, so a DerivedWnd can answer it only through
// its base's map. IdleApp uses the same number for the message it takes out of the loop.
constexpr UINT kBaseOnly = WM_APP + 2;
// The id the children are created with; the parent's map entries and the notifications must carry
// the same one.
constexpr UINT kClickedChild = 700;

// The list lives as long as the program and is shared by all tests, so UiWndTest::SetUp empties
// it.
std::vector<std::string>& Trace() {
  static std::vector<std::string> t;
  return t;
}

class BaseWnd : public CWnd {
 public:
  LRESULT OnBaseOnly(WPARAM, LPARAM) {
    Trace().push_back("base");
    return 11;
  }
  // Returns 1 where the derived handler returns 2, so the result of a ping tells which of the two
  // ran.
  LRESULT OnPing(WPARAM, LPARAM) {
    Trace().push_back("base ping");
    return 1;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(BaseWnd, CWnd)
ON_MESSAGE(kBaseOnly, OnBaseOnly)
ON_MESSAGE(kPing, OnPing)
END_MESSAGE_MAP()

class DerivedWnd : public BaseWnd {
 public:
  // This hides the base's method and does not override it, as neither is virtual. That it runs for
  // a ping is the work of the derived map being searched first.
  LRESULT OnPing(WPARAM wp, LPARAM) {
    Trace().push_back("derived ping " + std::to_string(wp));
    return 2;
  }
  void OnRange(UINT id) { Trace().push_back("range " + std::to_string(id)); }
  void OnChildClicked() {
    Trace().push_back("parent clicked");
    // This can run inside a message handler of the child itself, so the object is gone when
    // control goes back there.
    if (deleteChild) child.reset();
  }
  // The result 5 marks the parent's answer; the reflecting child answers 9.
  void OnChildNotify(NMHDR* nm, LRESULT* r) {
    Trace().push_back("parent notify " + std::to_string(nm->code));
    *r = 5;
  }
  // Owns the child object. TearDown destroys the parent window, and the child window with it,
  // while the object normally still exists.
  std::unique_ptr<CWnd> child;
  bool deleteChild = false;
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(DerivedWnd, BaseWnd)
ON_MESSAGE(kPing, OnPing)
ON_COMMAND_RANGE(100, 110, OnRange)
ON_BN_CLICKED(kClickedChild, OnChildClicked)
ON_NOTIFY(NM_CLICK, kClickedChild, OnChildNotify)
END_MESSAGE_MAP()

// A child that handles its own notifications by reflection.
class ReflectingChild : public CWnd {
 public:
  // A command carries no result for the handler to set, so the trace line is the evidence that it
  // ran.
  void OnReflectedClick() { Trace().push_back("child reflected"); }
  void OnReflectedNotify(NMHDR*, LRESULT* r) {
    Trace().push_back("child notify");
    *r = 9;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ReflectingChild, CWnd)
ON_CONTROL_REFLECT(BN_CLICKED, OnReflectedClick)
ON_NOTIFY_REFLECT(NM_CLICK, OnReflectedNotify)
END_MESSAGE_MAP()

// The same child without reflection entries.
class PlainChild : public CWnd {
 public:
  void OnLButtonUp(UINT, CPoint) {
    // The trace line comes before the send, because the object may no longer exist after it.
    Trace().push_back("child up");
    ::SendMessage(::GetParent(m_hWnd), WM_COMMAND, MAKEWPARAM(kClickedChild, BN_CLICKED),
                  reinterpret_cast<LPARAM>(m_hWnd));
    // The parent may have deleted this object: nothing of it is touched.
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(PlainChild, CWnd)
ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

class UiWndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qmtest::WinApp();
    Trace().clear();
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "parent", WS_POPUP, CRect(0, 0, 200, 100), nullptr, 0));
  }
  void TearDown() override {
    // A test may have destroyed the window already, which leaves m_hWnd null.
    if (parent.m_hWnd) parent.DestroyWindow();
    qm::win::PumpMessages();
  }
  // Returns the header by value. The test keeps it in a local, since the message carries a pointer
  // to it.
  NMHDR Notify(HWND from) const {
    NMHDR nm;
    nm.hwndFrom = from;
    nm.idFrom = kClickedChild;
    nm.code = NM_CLICK;
    return nm;
  }
  DerivedWnd parent;
};

TEST_F(UiWndTest, DerivedEntriesComeFirstAndUnmappedOnesReachTheBase) {
  EXPECT_EQ(parent.SendMessage(kPing, 3), 2);
  EXPECT_EQ(parent.SendMessage(kBaseOnly), 11);
  // The low word is the command id. The zero high word and the absent window handle make it a menu
  // command, not a control's notification.
  parent.SendMessage(WM_COMMAND, MAKEWPARAM(105, 0));
  parent.SendMessage(WM_COMMAND, MAKEWPARAM(111, 0));  // outside the range: nobody
  EXPECT_EQ(Trace(), (std::vector<std::string>{"derived ping 3", "base", "range 105"}));
  EXPECT_EQ(CWnd::FromHandlePermanent(parent.m_hWnd), &parent);
}

TEST_F(UiWndTest, ReflectedMessagesReachTheChildBeforeTheParent) {
  auto* child = new ReflectingChild;
  // The parent owns the child before the window is created, so a failed Create does not leak the
  // object.
  parent.child.reset(child);
  ASSERT_TRUE(child->Create(nullptr, "", WS_VISIBLE, CRect(0, 0, 20, 20), &parent, kClickedChild));
  // The child's handle in the last argument is what makes this a notification from a control,
  // which can be reflected to it.
  parent.SendMessage(WM_COMMAND, MAKEWPARAM(kClickedChild, BN_CLICKED), reinterpret_cast<LPARAM>(child->m_hWnd));
  NMHDR nm = Notify(child->m_hWnd);
  EXPECT_EQ(parent.SendMessage(WM_NOTIFY, kClickedChild, reinterpret_cast<LPARAM>(&nm)), 9);
  // No parent line appears: once the child has handled a reflected message, the parent's own
  // entries are not run.
  EXPECT_EQ(Trace(), (std::vector<std::string>{"child reflected", "child notify"}));
}

TEST_F(UiWndTest, NotificationsOfAChildWithoutReflectionReachTheParentsMap) {
  auto* child = new PlainChild;
  parent.child.reset(child);
  ASSERT_TRUE(child->Create(nullptr, "", WS_VISIBLE, CRect(0, 0, 20, 20), &parent, kClickedChild));
  NMHDR nm = Notify(child->m_hWnd);
  // The same notification as in the test before, now answered with the parent's 5 because
  // PlainChild has no entry for it.
  EXPECT_EQ(parent.SendMessage(WM_NOTIFY, kClickedChild, reinterpret_cast<LPARAM>(&nm)), 5);
  EXPECT_EQ(Trace(), (std::vector<std::string>{"parent notify " + std::to_string(NM_CLICK)}));
}

TEST_F(UiWndTest, AChildDeletedByItsParentWhileItNotifiesIsNotTouchedAfterwards) {
  auto* child = new PlainChild;
  parent.child.reset(child);
  parent.deleteChild = true;
  ASSERT_TRUE(child->Create(nullptr, "", WS_VISIBLE, CRect(0, 0, 20, 20), &parent, kClickedChild));
  // The handle is copied, because child may not be used after the message below.
  HWND h = child->m_hWnd;
  // The child's message handler sends to the parent, which deletes the child
  // object (and with it the window) before the handler returns.
  ::SendMessage(h, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  EXPECT_FALSE(IsWindow(h));
  EXPECT_EQ(parent.child, nullptr);
  // The entry in the handle map has to go as well, or a lookup would return the deleted object.
  EXPECT_EQ(CWnd::FromHandlePermanent(h), nullptr);
  EXPECT_EQ(Trace(), (std::vector<std::string>{"child up", "parent clicked"}));
}

TEST_F(UiWndTest, AWindowOfAnotherClassIsSubclassedAndChainsToItsOwnProcedure) {
  const char* cls = qmtest::RecClass("UiWndRec");
  BaseWnd w;
  ASSERT_TRUE(w.CreateEx(0, cls, "rec", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
  // Drops the messages logged during creation, so that the count below covers just the two sends
  // that follow.
  qmtest::Log().clear();
  EXPECT_EQ(w.SendMessage(kBaseOnly), 11);  // the map first
  w.SendMessage(WM_APP + 7, 1, 2);          // unmapped: the class's own procedure
  // One entry, not two: the message handled by the map never got to the class's own procedure.
  ASSERT_EQ(qmtest::Log().size(), 1u);
  EXPECT_EQ(qmtest::Log()[0].msg, WM_APP + 7);
}

TEST_F(UiWndTest, TemporaryWrappersServeWindowsWithoutObjectsUntilIdleTime) {
  const char* cls = qmtest::RecClass("UiWndRec");
  HWND raw = CreateWindowEx(0, cls, "raw", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  CWnd* temp = CWnd::FromHandle(raw);
  ASSERT_NE(temp, nullptr);
  EXPECT_EQ(temp->GetWindowText(), "raw");
  // The wrapper made by FromHandle does not count as a permanent object, so this lookup still
  // finds none.
  EXPECT_EQ(CWnd::FromHandlePermanent(raw), nullptr);
  // Deletes the wrapper, so temp must not be used from here on.
  CWnd::DeleteTempMap();
  EXPECT_TRUE(IsWindow(raw));  // a temporary wrapper never destroys its window
  DestroyWindow(raw);
  // No wrapper is made for a handle whose window is gone.
  EXPECT_EQ(CWnd::FromHandle(raw), nullptr);
}

class ColourWnd : public CWnd {
 public:
  // Records the kind and the control of each request. The control may be null, so its handle is
  // read only after a check.
  HBRUSH OnCtlColor(HDC, CWnd* control, UINT kind) {
    kinds.push_back(kind);
    controls.push_back(control ? control->m_hWnd : nullptr);
    return GetSysColorBrush(COLOR_WINDOW);
  }
  void OnContextMenu(CWnd*, CPoint at) { menuAt = at; }
  std::vector<UINT> kinds;
  std::vector<HWND> controls;
  // Starts at a value the test does not expect, so a handler that was not called shows up.
  CPoint menuAt{-1, -1};
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ColourWnd, CWnd)
ON_WM_CTLCOLOR()
ON_WM_CONTEXTMENU()
END_MESSAGE_MAP()

TEST_F(UiWndTest, TheColourRequestsOfEveryControlKindReachOneHandler) {
  ColourWnd w;
  ASSERT_TRUE(w.CreateEx(0, nullptr, "c", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
  HWND me = w.m_hWnd;
  // The window passes its own handle as the control, which saves creating one of each kind.
  for (UINT msg : {WM_CTLCOLOREDIT, WM_CTLCOLORSTATIC, WM_CTLCOLORBTN, WM_CTLCOLORLISTBOX})
    EXPECT_EQ(w.SendMessage(msg, 0, reinterpret_cast<LPARAM>(me)),
              reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW)));
  // The four messages arrive as one handler call each, with the message turned into the matching
  // kind.
  EXPECT_EQ(w.kinds, (std::vector<UINT>{CTLCOLOR_EDIT, CTLCOLOR_STATIC, CTLCOLOR_BTN, CTLCOLOR_LISTBOX}));
  EXPECT_EQ(w.controls, (std::vector<HWND>(4, me)));
  // The coordinates are packed as 16-bit halves and must be unpacked with their sign: -3 travels
  // as 0xFFFD, which would read as 65533 without it. Negative positions occur on monitors left of
  // the main one.
  w.SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(me), MAKELPARAM(-3, 40));
  EXPECT_EQ(w.menuAt, CPoint(-3, 40));
}

// ---------------------------------------------------------------------------
// Input that Qt gives the widget inside a control

class Swallower : public CWnd {
 public:
  BOOL PreTranslateMessage(MSG* m) override {
    // Stores a copy before deciding, so the list also holds the messages that are taken.
    seen.push_back(*m);
    return m->message == WM_RBUTTONDOWN || (m->message == WM_KEYDOWN && m->wParam == 'E');
  }
  std::vector<MSG> seen;
};

class Counter : public QObject {
 public:
  // Returns false so that the events go on to the widget; the filter counts and stops nothing.
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::MouseButtonPress) ++presses;
    if (e->type() == QEvent::KeyPress) ++keys;
    return false;
  }
  int presses = 0;
  int keys = 0;
};

TEST_F(UiWndTest, InputForAControlsQtWidgetIsOfferedToPreTranslateMessageFirst) {
  // The edit class must be registered before CreateWindowEx can find it.
  qm::ui::RegisterControlClasses();
  Swallower host;
  ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 100), nullptr, 0));
  HWND edit = CreateWindowEx(0, WC_EDIT, "", WS_CHILD | WS_VISIBLE, 10, 10, 100, 24, host.m_hWnd,
                             reinterpret_cast<HMENU>(5), nullptr, nullptr);
  ASSERT_NE(edit, nullptr);
  // The control's own widget hands its focus to the Qt widget inside it, and that inner one is
  // where Qt delivers the input.
  QWidget* inner = qm::win::WidgetOf(edit)->focusProxy();
  ASSERT_NE(inner, nullptr);
  Counter counter;
  inner->installEventFilter(&counter);
  auto press = [&](Qt::MouseButton b) {
    const QPoint at(7, 5);
    QMouseEvent e(QEvent::MouseButtonPress, QPointF(at), QPointF(inner->mapToGlobal(at)), b, b, Qt::NoModifier);
    QCoreApplication::sendEvent(inner, &e);
  };
  auto type = [&](int key) {
    QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(inner, &e);
  };
  press(Qt::RightButton);  // taken by the host
  press(Qt::LeftButton);
  type(Qt::Key_E);  // taken
  type(Qt::Key_F);
  // Two presses and two keys are sent. The host takes the right button and E, so one of each
  // reaches the widget.
  EXPECT_EQ(counter.presses, 1);
  EXPECT_EQ(counter.keys, 1);
  ASSERT_EQ(host.seen.size(), 4u);
  const QPoint global = inner->mapToGlobal(QPoint(7, 5));
  // The message must hold a position relative to the edit control, not to the inner widget, so the
  // expected point goes from the widget through the screen to the control.
  POINT client{global.x(), global.y()};
  ScreenToClient(edit, &client);
  // The window named is the control, because the inner Qt widget has no window handle of its own
  // to report.
  EXPECT_EQ(host.seen[0].hwnd, edit);
  EXPECT_EQ(host.seen[0].message, WM_RBUTTONDOWN);
  EXPECT_EQ(host.seen[0].wParam, MK_RBUTTON);
  EXPECT_EQ(host.seen[0].lParam, MAKELPARAM(client.x, client.y));
  EXPECT_EQ(host.seen[1].message, WM_LBUTTONDOWN);
  EXPECT_EQ(host.seen[2].message, WM_KEYDOWN);
  EXPECT_EQ(host.seen[2].wParam, static_cast<WPARAM>('E'));
  EXPECT_EQ(host.seen[3].wParam, static_cast<WPARAM>('F'));
}

// ---------------------------------------------------------------------------
// Modal loops

class LoopWnd : public CWnd {
 public:
  // Set by each test to what the window should do when kPing arrives; while it is empty the
  // message has no effect.
  std::function<void(WPARAM)> onStep;
  LRESULT OnStep(WPARAM wp, LPARAM) {
    if (onStep) onStep(wp);
    return 0;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(LoopWnd, CWnd)
ON_MESSAGE(kPing, OnStep)
END_MESSAGE_MAP()

class UiModalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qmtest::WinApp();
    ASSERT_TRUE(outer.CreateEx(0, nullptr, "outer", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    ASSERT_TRUE(inner.CreateEx(0, nullptr, "inner", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
  }
  void TearDown() override { qm::win::PumpMessages(); }
  LoopWnd outer;
  LoopWnd inner;
};

TEST_F(UiModalTest, AnOuterLoopEndedWhileAnInnerOneRunsEndsWhenTheInnerOneDoes) {
  std::vector<std::string> order;
  outer.onStep = [&](WPARAM) {
    // Posted before the inner loop starts, so that loop finds it. RunModalLoop is called from
    // within the outer loop's handler, which nests the two.
    inner.PostMessage(kPing);
    order.push_back("inner " + std::to_string(inner.RunModalLoop()));
  };
  inner.onStep = [&](WPARAM) {
    // The result 5 has to be kept until the inner loop has returned, since the outer one cannot go
    // on before that.
    outer.EndModalLoop(5);  // the outer loop is not the innermost one
    inner.EndModalLoop(6);
  };
  outer.PostMessage(kPing);
  order.push_back("outer " + std::to_string(outer.RunModalLoop()));
  // The inner line is first although the outer loop was told to end first.
  EXPECT_EQ(order, (std::vector<std::string>{"inner 6", "outer 5"}));
}

TEST_F(UiModalTest, AWindowDestroyedInItsOwnLoopEndsTheLoop) {
  inner.onStep = [&](WPARAM) { inner.DestroyWindow(); };
  inner.PostMessage(kPing);
  // No result was given through EndModalLoop, so the loop reports -1 when its window goes.
  EXPECT_EQ(inner.RunModalLoop(), -1);
  EXPECT_EQ(inner.m_hWnd, nullptr);
  EXPECT_FALSE(inner.ContinueModal());
}

TEST_F(UiModalTest, AnObjectDeletedWithItsWindowInItsOwnLoopEndsTheLoop) {
  auto* doomed = new LoopWnd;
  ASSERT_TRUE(doomed->CreateEx(0, nullptr, "doomed", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
  doomed->onStep = [doomed](WPARAM) { delete doomed; };
  doomed->PostMessage(kPing);
  // The object is deleted while this call is running, so the loop must finish without touching its
  // members, and the test looks at nothing but the returned value.
  EXPECT_EQ(doomed->RunModalLoop(), -1);
}

TEST_F(UiModalTest, AQuitEndsNestedLoopsAndIsPostedAgainForTheOuterLoop) {
  std::vector<int> results;
  outer.onStep = [&](WPARAM) {
    inner.PostMessage(kPing);
    results.push_back(inner.RunModalLoop());
  };
  inner.onStep = [&](WPARAM) { PostQuitMessage(3); };
  outer.PostMessage(kPing);
  results.push_back(outer.RunModalLoop());
  // The inner loop returns first. Each loop gives -1 on a quit and passes it on, otherwise the
  // outer one would go on waiting.
  EXPECT_EQ(results, (std::vector<int>{-1, -1}));
  MSG m;
  // GetMessage returns FALSE for the quit message and leaves its exit code in wParam. It also
  // takes the quit off the queue, where it would end the loop of a later test.
  EXPECT_FALSE(GetMessage(&m, nullptr, 0, 0));  // the quit is still there for the program's loop
  EXPECT_EQ(m.wParam, 3u);
}

TEST_F(UiModalTest, EndingALoopFromOutsideAnyMessageWakesIt) {
  // A Qt timer (no message of the layer) ends the loop.
  QTimer::singleShot(0, [&] { outer.EndModalLoop(8); });
  // The queue is empty while the loop waits, so setting the result is not enough: the loop must
  // also be woken to notice it.
  EXPECT_EQ(outer.RunModalLoop(), 8);
}

// ---------------------------------------------------------------------------
// The application's loop

class IdleApp : public CWinApp {
 public:
  IdleApp() : CWinApp("Idle test") {}
  // The count starts at 0 for each idle period. Returning TRUE for 0 asks for another call, and
  // FALSE for 1 lets the loop wait for messages.
  BOOL OnIdle(LONG count) override {
    CWinApp::OnIdle(count);
    log.push_back("idle " + std::to_string(count));
    // The flag holds the quit back until the window has had its message, in case an idle period
    // comes earlier.
    if (count == 1 && handled) PostQuitMessage(4);
    return count < 1;  // one more idle call, then wait
  }
  BOOL PreTranslateMessage(MSG* msg) override {
    if (msg->message == kBaseOnly) {
      log.push_back("taken");
      // TRUE means the message has been dealt with, so it is not dispatched to the window.
      return TRUE;
    }
    return FALSE;
  }
  std::vector<std::string> log;
  bool handled = false;
};

TEST(UiAppTest, TheLoopRunsIdleProcessingWhenTheQueueIsEmptyAndEndsWithTheQuitCode) {
  qmtest::WinApp();
  IdleApp app;
  // Constructing an application object makes it the current one.
  EXPECT_EQ(AfxGetApp(), &app);
  EXPECT_STREQ(app.m_pszAppName, "Idle test");
  LoopWnd w;
  ASSERT_TRUE(w.CreateEx(0, nullptr, "w", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
  w.onStep = [&](WPARAM) {
    app.log.push_back("message");
    app.handled = true;
  };
  w.PostMessage(kBaseOnly);  // taken by the application's PreTranslateMessage
  w.PostMessage(kPing);
  EXPECT_EQ(app.Run(), 4);
  // Both messages are worked off before the first idle call, and the quit posted in idle 1 ends
  // Run with 4.
  EXPECT_EQ(app.log, (std::vector<std::string>{"taken", "message", "idle 0", "idle 1"}));
}

TEST(UiAppTest, TheEndOfTheMainWindowEndsTheLoop) {
  qmtest::WinApp();
  CWinApp app("Main window test");
  CWnd main;
  ASSERT_TRUE(main.CreateEx(0, nullptr, "main", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
  // This is what ties the loop to the window: the application watches the one named here and quits
  // when it is destroyed.
  app.m_pMainWnd = &main;
  main.PostMessage(WM_CLOSE);  // the default closing destroys the window
  EXPECT_EQ(app.Run(), 0);
  // The pointer is cleared on destruction, so the application does not keep the address of a
  // window that has ended.
  EXPECT_EQ(app.m_pMainWnd, nullptr);
  EXPECT_EQ(main.m_hWnd, nullptr);
}

TEST(UiAppTest, TheCommandLineNamesTheFileToOpen) {
  qmtest::WinApp();
  CWinApp app("Command line test");
  struct Case {
    std::vector<std::string> args;
    int command;
    std::string file;
  };
  const Case cases[] = {
      {{"qmasm"}, CCommandLineInfo::FileNew, ""},
      {{"qmasm", "/tmp/a b.qmasm"}, CCommandLineInfo::FileOpen, "/tmp/a b.qmasm"},
      {{"qmasm", "-platform", "x.qmasm", "y"}, CCommandLineInfo::FileOpen, "x.qmasm"},
  };
  // The cases run from no argument, which means a new file, to the one with a switch: -platform is
  // passed over, x.qmasm is the file to open, and y after it is ignored.
  for (const Case& c : cases) {
    std::vector<char*> argv;
    // The pointers refer to the strings in c.args, which outlive argv. The cast is there because
    // argv takes non-const characters.
    for (const auto& a : c.args) argv.push_back(const_cast<char*>(a.c_str()));
    app.SetCommandLine(static_cast<int>(argv.size()), argv.data());
    // A new object for each case, so no file name is carried over from the one before.
    CCommandLineInfo info;
    app.ParseCommandLine(info);
    // The number of arguments differs between the cases (1, 2 and 4), so printing it tells which
    // one failed.
    EXPECT_EQ(info.m_nShellCommand, c.command) << c.args.size();
    EXPECT_EQ(info.m_strFileName, c.file) << c.args.size();
  }
}

TEST(UiAppTest, TheApplicationNameDefaultsToTheStringTable) {
  qmtest::WinApp();
  CWinApp app;
  // With no name given, the text comes from the resources; it is the one the resource tests expect
  // for string 57344.
  EXPECT_STREQ(app.m_pszAppName, "Quillmar");
}

}  // namespace
