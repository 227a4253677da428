// Frames and views: command routing from the active view to the frame and
// the application, painting through OnDraw, the pane view's layout and the
// end of the main window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WinTestUtil.h"
#include "platform/ui/App.h"
#include "platform/ui/Frame.h"

namespace {

// Checks how application, frame and view work together: who gets a command, how the view is sized
// and painted, and what goes away with the main window; also window class registration and
// creation by run-time class. The command handlers append a word to the list behind Handled, so
// its contents show who took each command and in what order. Frames and views are made with new
// because they delete themselves with their windows, so their pointers must not be used after
// that.
constexpr UINT kViewCmd = 32001;
constexpr UINT kFrameCmd = 32002;
constexpr UINT kAppCmd = 32003;
// Both the frame and the application handle this one, which shows that the frame comes first and
// that routing stops there.
constexpr UINT kSharedCmd = 32004;

std::vector<std::string>& Handled() {
  static std::vector<std::string> h;
  return h;
}

class TestApp : public CWinApp {
 public:
  TestApp() : CWinApp("Frame test") {}
  void OnAppCmd() { Handled().push_back("app"); }
  void OnShared() { Handled().push_back("app shared"); }
  DECLARE_MESSAGE_MAP()
};

// Commands missing from this map are looked up next in the map of the base class named second.
BEGIN_MESSAGE_MAP(TestApp, CWinApp)
ON_COMMAND(kAppCmd, OnAppCmd)
ON_COMMAND(kSharedCmd, OnShared)
END_MESSAGE_MAP()

class TestFrame : public CFrameWnd {
 public:
  void OnFrameCmd() { Handled().push_back("frame"); }
  void OnShared() { Handled().push_back("frame shared"); }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(TestFrame, CFrameWnd)
ON_COMMAND(kFrameCmd, OnFrameCmd)
ON_COMMAND(kSharedCmd, OnShared)
END_MESSAGE_MAP()

class TestView : public CView {
 public:
  // The counter belongs to the test, so it does not go away when the view deletes itself.
  explicit TestView(int* draws) : draws_(draws) {}
  void OnDraw(HDC dc) override {
    ++*draws_;
    RECT r{0, 0, 4, 4};
    // A stock brush belongs to the system and is not deleted here.
    FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  }
  void OnViewCmd() { Handled().push_back("view"); }
  DECLARE_MESSAGE_MAP()

 private:
  int* draws_;
};

// kSharedCmd has no entry here, so the active view lets it pass on to the frame.
BEGIN_MESSAGE_MAP(TestView, CView)
ON_COMMAND(kViewCmd, OnViewCmd)
END_MESSAGE_MAP()

TEST(UiFrameTest, CommandsGoToTheActiveViewThenTheFrameThenTheApplication) {
  qmtest::WinApp();
  Handled().clear();
  TestApp app;
  auto* frame = new TestFrame;
  ASSERT_TRUE(frame->Create(nullptr, "frame", WS_OVERLAPPEDWINDOW, CRect(10, 10, 310, 210)));
  // Makes this frame the application's main window; destroying it is what clears the pointer and
  // ends Run below.
  app.m_pMainWnd = frame;
  int draws = 0;
  auto* view = new TestView(&draws);
  // The id marks the view as the frame's pane, which the frame stretches over its client area, so
  // the 10 by 10 rectangle is only a start.
  ASSERT_TRUE(view->Create(nullptr, nullptr, WS_VISIBLE, CRect(0, 0, 10, 10), frame, AFX_IDW_PANE_FIRST));
  frame->SetActiveView(view);
  // Five commands go in and four words come out: 32999 has no handler and leaves no trace.
  for (UINT id : {kViewCmd, kFrameCmd, kAppCmd, kSharedCmd, 32999u}) frame->SendMessage(WM_COMMAND, id);
  EXPECT_EQ(Handled(), (std::vector<std::string>{"view", "frame", "app", "frame shared"}));

  // The pane view fills the client area when the frame's size changes.
  frame->MoveWindow(10, 10, 200, 120);
  RECT client, pane;
  frame->GetClientRect(&client);
  view->GetClientRect(&pane);
  EXPECT_EQ(pane.right, client.right);
  EXPECT_EQ(pane.bottom, client.bottom);

  // The view paints through OnDraw.
  frame->ShowWindow(SW_SHOW);
  view->Invalidate();
  // Invalidate only marks the view for painting; UpdateWindow paints it now. Showing the frame may
  // have painted it already, hence at least one draw and not exactly one.
  view->UpdateWindow();
  EXPECT_GE(draws, 1);

  // The main window's end deletes the frame and its view and ends the loop.
  HWND fh = frame->m_hWnd, vh = view->m_hWnd;
  frame->DestroyWindow();
  EXPECT_FALSE(IsWindow(fh));
  EXPECT_FALSE(IsWindow(vh));
  EXPECT_EQ(app.m_pMainWnd, nullptr);
  // The end of the main window has already asked the loop to quit, so Run returns 0 instead of
  // waiting for messages.
  EXPECT_EQ(app.Run(), 0);
}

TEST(UiFrameTest, RegisteredClassesAreSharedByTheirProperties) {
  qmtest::WinApp();
  const char* a = AfxRegisterWndClass(0);
  const char* b = AfxRegisterWndClass(0);
  const char* c = AfxRegisterWndClass(CS_DBLCLKS, LoadCursor(nullptr, IDC_ARROW));
  // Equal properties give an equal class name. The text is compared, so the two pointers may
  // differ.
  EXPECT_STREQ(a, b);
  EXPECT_STRNE(a, c);
  WNDCLASSEX wc;
  ASSERT_TRUE(GetClassInfoEx(nullptr, c, &wc));
  EXPECT_EQ(wc.style, CS_DBLCLKS);
  EXPECT_EQ(wc.hCursor, LoadCursor(nullptr, IDC_ARROW));
  auto* frame = new TestFrame;
  ASSERT_TRUE(frame->Create(a, "plain", WS_POPUP, CRect(0, 0, 50, 50)));
  EXPECT_EQ(CWnd::FromHandlePermanent(frame->m_hWnd), frame);
  frame->DestroyWindow();  // deletes the frame
}

// DYNCREATE adds a factory to the class record, so CreateObject can make a view without naming its
// type.
class MadeByRecord : public CView {
  DECLARE_DYNCREATE(MadeByRecord)
  void OnDraw(HDC) override {}
};
IMPLEMENT_DYNCREATE(MadeByRecord, CView)

class OnlyKnown : public CFrameWnd {
  // DYNAMIC gives type information without a factory, which is why CreateObject returns null for
  // this class below.
  DECLARE_DYNAMIC(OnlyKnown)
};
IMPLEMENT_DYNAMIC(OnlyKnown, CFrameWnd)

TEST(UiFrameTest, AViewIsMadeFromItsRunTimeClassAndKnowsItsBases) {
  qmtest::WinApp();
  const CRuntimeClass* rc = RUNTIME_CLASS(MadeByRecord);
  EXPECT_STREQ(rc->m_lpszClassName, "MadeByRecord");
  CObject* made = rc->CreateObject();
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(made->IsKindOf(RUNTIME_CLASS(CView)));
  EXPECT_TRUE(made->IsKindOf(RUNTIME_CLASS(CWnd)));
  EXPECT_FALSE(made->IsKindOf(RUNTIME_CLASS(CFrameWnd)));
  // CreateObject returns the CObject base; the IsKindOf check for CView above is what backs this
  // cast.
  auto* view = static_cast<CView*>(made);
  CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, nullptr, "p", WS_POPUP, CRect(0, 0, 50, 50), nullptr, 0));
  ASSERT_TRUE(view->Create(nullptr, nullptr, WS_VISIBLE, CRect(0, 0, 10, 10), &parent, 136));
  // Looks up the child by its id, then the C++ object by its handle; getting the same pointer
  // shows that the window is attached to the created view.
  EXPECT_EQ(CWnd::FromHandlePermanent(::GetDlgItem(parent.m_hWnd, 136)), view);
  parent.DestroyWindow();  // the view deletes itself with its window
  EXPECT_EQ(RUNTIME_CLASS(OnlyKnown)->CreateObject(), nullptr);
  OnlyKnown known;
  EXPECT_EQ(known.GetRuntimeClass(), RUNTIME_CLASS(OnlyKnown));
  EXPECT_TRUE(RUNTIME_CLASS(OnlyKnown)->IsDerivedFrom(RUNTIME_CLASS(CCmdTarget)));
}

}  // namespace
