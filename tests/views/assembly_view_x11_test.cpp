// The main 3-D view on the sample gear pump: gestures, hover tip, click
// placement and take-off through the core, camera text, wheel zoom, camera
// flights, view slots and playback driven by the view's timer messages.
#include <gtest/gtest.h>

#include <AIS_Shape.hxx>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "SampleViewFixture.h"
#include "TempDir.h"
#include "core/KvtModel.h"
#include "core/LibraryCatalogue.h"
#include "platform/SharedIds.h"
#include "platform/ui/Menu.h"
#include "views/AssemblyView.h"

namespace {

// A view that notes the camera operations of the gestures and the clicks
// instead of running them.
class RecordingView : public CAssemblyView {
 public:
  // Calls are kept in the order they arrive, so comparing the whole vector catches a missing, an
  // extra and a misplaced camera action alike.
  std::vector<std::string> actions;

 protected:
  // Joins name and numbers without blanks, so Note("pan", 10, 5) is stored as "pan(10,5)", the
  // spelling the expected lists must use.
  void Note(const std::string& what, int a, int b) {
    actions.push_back(what + "(" + std::to_string(a) + "," + std::to_string(b) + ")");
  }
  // None of these overrides calls its base method, so a gesture leaves the real camera where it
  // is. Flights are not overridden and still run for real in this view.
  void CameraZoom2(int y, int previousY) override { Note("zoom", y, previousY); }
  void CameraPan(int dx, int dy) override { Note("pan", dx, dy); }
  void CameraStartRotation(int x, int y) override { Note("start", x, y); }
  // The redraw flag goes into the recorded name because gestures differ in it: left and middle
  // drags give "rotate+draw", a right drag with Ctrl gives plain "rotate".
  void CameraRotation(int x, int y, bool redraw) override { Note(redraw ? "rotate+draw" : "rotate", x, y); }
  // Only the direction of the factor is kept; a factor of exactly 1 would be noted as "wheel-out".
  void CameraSetZoom(int dx, int dy, double factor) override { Note(factor > 1 ? "wheel-in" : "wheel-out", dx, dy); }
  void BandBegin(int x, int y) override { Note("band", x, y); }
  void BandUpdate(int x, int y) override { Note("band-move", x, y); }
  // `zoom` tells whether the band was large enough to zoom to. A click in window zoom mode ends
  // with "band-off" and is then handled as a selection.
  void BandEnd(int x, int y, bool zoom) override { Note(zoom ? "band-zoom" : "band-off", x, y); }
  void ClickPlace(int x, int y) override { Note("place", x, y); }
  void ClickTakeOff(int x, int y) override { Note("takeoff", x, y); }
  void InputEvent(int x, int y) override { Note("select", x, y); }
  void MultiInputEvent(int x, int y) override { Note("add-select", x, y); }
};

// Holds a real view and a recording one on the loaded sample model; a test creates the one it
// needs with Make and drives it by messages sent straight to its window.
class AssemblyViewTest : public qmtest::SampleViewTest {
 protected:
  void SetUp() override { SetUpSample(400, 300); }
  // The views go first, while their parent window, the document and its graphic context still
  // exist; the base TearDown then releases those. Destroy also runs on the view a test never
  // created.
  void TearDown() override {
    m_view.Destroy();
    m_recording.Destroy();
    SampleViewTest::TearDown();
  }
  // A view of 320 x 240 pixels in the frame.
  void Make(CAssemblyView& view) {
    RECT r;
    SetRect(&r, 0, 0, 320, 240);
    ASSERT_TRUE(view.Create(m_top, r, &Doc()));
    qm::win::PumpMessages();
  }
  // Every part shown in place (the start of the disassembly direction).
  void ShowWhole(CAssemblyView& view) {
    // Rewinding disassembly puts playback at its start, where nothing has been taken apart yet, so
    // the view has the whole pump to show and to pick from.
    g_pGlobalInfor->m_disassembly = true;
    Model().RewindDisassembly();
    view.ViewAxonometric();
  }
  // SendMessage returns only after the view has handled the message, so a check may follow at
  // once. For WM_TIMER `flags` is the timer's id, which lets tests step frames without waiting for
  // real timers.
  static void Send(CAssemblyView& view, UINT msg, WPARAM flags, int x, int y) {
    SendMessage(view.GetSafeHwnd(), msg, flags, MAKELPARAM(x, y));
  }
  // A view state of the current camera moved a little.
  KVT::ViewState Moved(CAssemblyView& view, double by) {
    // Starts from the camera's own text, so the result differs from the current view only in the
    // numbers changed below. Numbers 0 to 2 are the reference point, 3 to 5 the normal, 7 to 10
    // the window's edges and 11 to 13 the eye.
    std::istringstream in(view.CameraText());
    std::array<double, 14> n{};
    for (double& d : n) in >> d;
    n[0] += by;
    n[11] += by;  // reference point and eye move together
    // With `by` = 40 the left edge moves by -10 and the right by +10, a window 20 wider. A
    // negative `by` narrows it instead: -40 takes 20 off the width.
    n[7] -= by / 4;
    n[9] += by / 4;  // a larger window
    KVT::ViewState v;
    v.SetNumbers(n);
    return v;
  }
  // Sends flight ticks until the view has landed and does nothing when no flight is on. The limit
  // of 100 ticks ends the loop even if a flight never finishes, leaving the failure to the
  // caller's checks.
  void RunFlight(CAssemblyView& view) {
    for (int i = 0; i < 100 && view.IsFlying(); ++i) Send(view, WM_TIMER, qm::kTimerFlight, 0, 0);
  }

  CAssemblyView m_view;
  RecordingView m_recording;
};

// One row of the gesture table: the mode, the press (button, keys, point),
// the move and the release, and the camera actions that follow.
struct Gesture {
  const char* name;
  int mode;
  // Whether an element waits to be placed; it decides what a left click and a right click mean.
  bool pending;
  UINT down, move, up;  // messages
  // Sent with the press and the move. The release gets only the Ctrl and Shift bits of it.
  WPARAM flags;         // buttons and keys held
  // Equal points make the row a click, different ones a drag.
  POINT press, to;
  std::vector<std::string> expected;
};

// One view runs through the whole table, so a row also depends on the gesture before it having
// ended cleanly.
TEST_F(AssemblyViewTest, GestureTable) {
  Make(m_recording);
  const UINT L = WM_LBUTTONDOWN, LU = WM_LBUTTONUP, M = WM_MBUTTONDOWN, MU = WM_MBUTTONUP, R = WM_RBUTTONDOWN,
             RU = WM_RBUTTONUP;
  // Zoom gets the new y before the old one: a drag from 50 to 60 gives "zoom(60,50)". Pan turns y
  // round, since window y grows downwards: from (50,50) to (60,45) gives dx = 10 and dy = 50 - 45
  // = 5. In rotation mode a left click still starts and draws a rotation, and places the element
  // only if the release is at the press point; moving from x 70 to 75 is enough to prevent it.
  const std::vector<Gesture> table = {
      {"zoom drag", 1, false, L, 0, LU, MK_LBUTTON, {50, 50}, {50, 60}, {"zoom(60,50)"}},
      {"window zoom drag",
       2,
       false,
       L,
       0,
       LU,
       MK_LBUTTON,
       {50, 50},
       {80, 70},
       {"band(50,50)", "band-move(80,70)", "band-zoom(80,70)"}},
      {"window zoom click",
       2,
       false,
       L,
       0,
       LU,
       MK_LBUTTON,
       {50, 50},
       {50, 50},
       {"band(50,50)", "band-move(50,50)", "band-off(50,50)", "select(50,50)"}},
      {"pan drag", 3, false, L, 0, LU, MK_LBUTTON, {50, 50}, {60, 45}, {"pan(10,5)"}},
      {"rotation drag", 5, false, L, 0, LU, MK_LBUTTON, {50, 50}, {60, 45}, {"start(50,50)", "rotate+draw(60,45)"}},
      {"ctrl drag zooms in pan mode", 3, false, L, 0, LU, MK_LBUTTON | MK_CONTROL, {50, 50}, {50, 40}, {"zoom(40,50)"}},
      {"click places", 0, true, L, 0, LU, MK_LBUTTON, {70, 80}, {70, 80}, {"place(70,80)"}},
      {"click in rotation mode places",
       5,
       true,
       L,
       0,
       LU,
       MK_LBUTTON,
       {70, 80},
       {70, 80},
       {"start(70,80)", "rotate+draw(70,80)", "place(70,80)"}},
      {"drag in rotation mode does not place",
       5,
       true,
       L,
       0,
       LU,
       MK_LBUTTON,
       {70, 80},
       {75, 80},
       {"start(70,80)", "rotate+draw(75,80)"}},
      {"click selects", 0, false, L, 0, LU, MK_LBUTTON, {70, 80}, {70, 80}, {"select(70,80)"}},
      {"shift click adds", 0, false, L, 0, LU, MK_LBUTTON | MK_SHIFT, {70, 80}, {70, 80}, {"add-select(70,80)"}},
      {"middle drag rotates",
       0,
       false,
       M,
       0,
       MU,
       MK_MBUTTON,
       {50, 50},
       {60, 60},
       {"start(50,50)", "rotate+draw(60,60)"}},
      {"ctrl middle drag pans", 0, false, M, 0, MU, MK_MBUTTON | MK_CONTROL, {50, 50}, {60, 60}, {"pan(10,-10)"}},
      {"ctrl right drag rotates",
       0,
       false,
       R,
       0,
       RU,
       MK_RBUTTON | MK_CONTROL,
       {50, 50},
       {60, 60},
       {"start(50,50)", "rotate(60,60)"}},
      {"right click takes off", 0, false, R, 0, RU, MK_RBUTTON, {90, 20}, {90, 20}, {"takeoff(90,20)"}},
      {"right click with pending element", 0, true, R, 0, RU, MK_RBUTTON, {90, 20}, {90, 20}, {}},
  };
  for (const Gesture& g : table) {
    SCOPED_TRACE(g.name);
    ASSERT_TRUE(m_recording.SetNavigationMode(g.mode));
    // Any text that is not empty marks an element as pending. The recording view only notes the
    // click, so the name need not exist in the library.
    m_recording.SetPendingPartName(g.pending ? "anything" : "");
    m_recording.actions.clear();
    Send(m_recording, g.down, g.flags, g.press.x, g.press.y);
    // Sent for clicks too, with the pointer unmoved: a move message over no distance must not turn
    // a click into a drag.
    Send(m_recording, WM_MOUSEMOVE, g.flags, g.to.x, g.to.y);
    // In a button-up message the released button is no longer among the held ones, so its bit is
    // masked out and only the keys stay.
    Send(m_recording, g.up, g.flags & (MK_CONTROL | MK_SHIFT), g.to.x, g.to.y);
    EXPECT_EQ(m_recording.actions, g.expected);
    EXPECT_EQ(m_recording.GetNavigationMode(), g.mode) << "the gesture keeps the navigation mode";
    // The mode remembered at the press must be back at 0 after the release, or the next gesture
    // would start from a stale one.
    EXPECT_EQ(m_recording.GetModeAtPress(), 0);
  }
}

TEST_F(AssemblyViewTest, ModesOutsideTheRangeAreRefused) {
  Make(m_recording);
  ASSERT_TRUE(m_recording.SetNavigationMode(3));
  // -1 and 6 lie just outside the accepted modes 0 to 5. A refused value must leave the mode set
  // before, 3, in force.
  for (int bad : {-1, 6, 42}) EXPECT_FALSE(m_recording.SetNavigationMode(bad)) << bad;
  EXPECT_EQ(m_recording.GetNavigationMode(), 3);
}

TEST_F(AssemblyViewTest, WheelZoomsAboutThePointerOnlyWhenTheStartWindowIsClosed) {
  Make(m_recording);
  // The wheel handling depends on two program-wide flags, which outlive the view; the end of the
  // test therefore sets them to pointer outside and start window open.
  g_mouseInMainView = true;
  POINT screen{100, 60};
  // WM_MOUSEWHEEL carries screen coordinates, unlike the button and move messages, so the point is
  // converted before it is sent.
  ClientToScreen(m_recording.GetSafeHwnd(), &screen);
  g_startWindowOpen = true;
  // The high word of wParam is the wheel distance; 120 is one notch forward.
  SendMessage(m_recording.GetSafeHwnd(), WM_MOUSEWHEEL, MAKEWPARAM(0, 120), MAKELPARAM(screen.x, screen.y));
  EXPECT_TRUE(m_recording.actions.empty());
  g_startWindowOpen = false;
  SendMessage(m_recording.GetSafeHwnd(), WM_MOUSEWHEEL, MAKEWPARAM(0, 120), MAKELPARAM(screen.x, screen.y));
  SendMessage(m_recording.GetSafeHwnd(), WM_MOUSEWHEEL, MAKEWPARAM(0, 0), MAKELPARAM(screen.x, screen.y));
  // The offset runs from the pointer to the view's centre with y upwards. The centre of 320 x 240
  // is (160,120), so the pointer at (100,60) gives 160 - 100 = 60 and 60 - 120 = -60. A wheel
  // distance of 0 counts as zooming out.
  EXPECT_EQ(m_recording.actions, (std::vector<std::string>{"wheel-in(60,-60)", "wheel-out(60,-60)"}));
  g_startWindowOpen = true;
  g_mouseInMainView = false;
}

TEST_F(AssemblyViewTest, WheelZoomKeepsTheWorldPointUnderThePointer) {
  Make(m_view);
  ShowWhole(m_view);
  // In an orthographic projection the place of a point on the screen does not depend on its depth,
  // so the one world point taken from the pixel is enough to check the zoom.
  m_view.View()->Camera()->SetProjectionType(Graphic3d_Camera::Projection_Orthographic);
  const int px = 230, py = 70;
  double X, Y, Z;
  m_view.View()->Convert(px, py, X, Y, Z);
  g_mouseInMainView = true;
  g_startWindowOpen = false;
  POINT screen{px, py};
  ClientToScreen(m_view.GetSafeHwnd(), &screen);
  const double scale = m_view.View()->Scale();
  SendMessage(m_view.GetSafeHwnd(), WM_MOUSEWHEEL, MAKEWPARAM(0, 120), MAKELPARAM(screen.x, screen.y));
  g_startWindowOpen = true;
  g_mouseInMainView = false;
  // One notch forward multiplies the scale by 1.2.
  EXPECT_NEAR(m_view.View()->Scale() / scale, 1.2, 1e-6);
  int x = 0, y = 0;
  m_view.View()->Convert(X, Y, Z, x, y);
  // Converting back yields whole pixels, so rounding may put the point one pixel off.
  EXPECT_LE(std::abs(x - px), 1);
  EXPECT_LE(std::abs(y - py), 1);
}

TEST_F(AssemblyViewTest, WindowZoomNeedsTwoPixels) {
  Make(m_view);
  ShowWhole(m_view);
  ASSERT_TRUE(m_view.SetNavigationMode(CAssemblyView::kNavWindowZoom));
  const std::string before = m_view.CameraText();
  // The drag is purely horizontal, so `dx` alone decides: a band 1 pixel wide must leave the
  // camera as it was, one of 2 pixels must zoom although its height is 0.
  auto drag = [&](int dx) {
    Send(m_view, WM_LBUTTONDOWN, MK_LBUTTON, 100, 100);
    Send(m_view, WM_MOUSEMOVE, MK_LBUTTON, 100 + dx, 100);
    Send(m_view, WM_LBUTTONUP, 0, 100 + dx, 100);
  };
  drag(1);
  EXPECT_EQ(m_view.CameraText(), before);
  drag(2);
  EXPECT_NE(m_view.CameraText(), before);
  EXPECT_EQ(m_view.GetNavigationMode(), CAssemblyView::kNavWindowZoom);
}

TEST_F(AssemblyViewTest, CameraTextHasFourteenNumbersThatReadBackAsTheSameCamera) {
  Make(m_view);
  ShowWhole(m_view);
  const std::string text = m_view.CameraText();
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  ASSERT_EQ(words.size(), 14u) << text;
  for (const std::string& w : words) {
    // Counts the digits after the point: in "12.345" the point is at 2, so 6 - 2 - 1 = 3.
    const size_t dot = w.find('.');
    ASSERT_NE(dot, std::string::npos) << w;
    EXPECT_EQ(w.size() - dot - 1, 3u) << w;
  }
  EXPECT_EQ(text.find("  "), std::string::npos);
  std::array<double, 14> n{};
  for (size_t i = 0; i < 14; ++i) n[i] = std::stod(words[i]);
  KVT::ViewState v;
  v.SetNumbers(n);
  // Turns the camera away first; otherwise applying the state could succeed without changing
  // anything.
  m_view.ViewTop();
  ASSERT_NE(m_view.CameraText(), text);
  ASSERT_TRUE(m_view.ApplyViewState(v));
  EXPECT_TRUE(m_view.IsAtViewState(v));
  // The normal is written with three decimals: the eye it gives may land a
  // rounding step away.
  std::istringstream back(m_view.CameraText());
  for (size_t i = 0; i < 14; ++i) {
    double d = 0;
    back >> d;
    EXPECT_NEAR(d, n[i], 2e-3) << i;
  }

  HWND owner = m_view.GetSafeHwnd();
  SetFocus(owner);
  m_view.CopyCameraToClipboard();
  char buffer[512] = {};
  ASSERT_TRUE(OpenClipboard(owner));
  EXPECT_TRUE(GetClipboardText(buffer, sizeof buffer));
  CloseClipboard();
  // Compared with the camera's present text, not with `text`, because the state read back may
  // differ from the first one in the last decimal.
  EXPECT_EQ(std::string(buffer), m_view.CameraText());
}

TEST_F(AssemblyViewTest, FlightReachesItsTargetAtTheTwelfthFrame) {
  Make(m_view);
  ShowWhole(m_view);
  const KVT::ViewState target = Moved(m_view, 40);
  ASSERT_TRUE(m_view.FlyToViewState(target));
  EXPECT_TRUE(m_view.IsFlying());
  // Sends all ticks but the last. After tick k the counter must be k and the target not yet
  // reached, so a flight that jumps or lands early fails here.
  for (int k = 1; k < CAssemblyView::kFlightFrames; ++k) {
    Send(m_view, WM_TIMER, qm::kTimerFlight, 0, 0);
    ASSERT_TRUE(m_view.IsFlying()) << k;
    EXPECT_EQ(m_view.GetFlightFrame(), k);
    EXPECT_FALSE(m_view.IsAtViewState(target)) << k;
  }
  // The last tick lands exactly on the target and sets the counter back to 0, ready for another
  // flight.
  Send(m_view, WM_TIMER, qm::kTimerFlight, 0, 0);
  EXPECT_FALSE(m_view.IsFlying());
  EXPECT_EQ(m_view.GetFlightFrame(), 0);
  EXPECT_TRUE(m_view.IsAtViewState(target));
  EXPECT_FALSE(m_view.FlyToViewState(target)) << "already there: no flight";
  EXPECT_FALSE(m_view.IsFlying());
}

TEST_F(AssemblyViewTest, CancelledFlightRestartsAtFrameZeroAndInputWaitsForTheFlight) {
  Make(m_recording);
  ShowWhole(m_recording);
  ASSERT_TRUE(m_recording.FlyToViewState(Moved(m_recording, 40)));
  for (int k = 0; k < 5; ++k) Send(m_recording, WM_TIMER, qm::kTimerFlight, 0, 0);
  ASSERT_EQ(m_recording.GetFlightFrame(), 5);

  m_recording.actions.clear();
  // In pan mode the left drag below would record a "pan", and the middle drag a rotation, if the
  // view were not flying; the empty list shows that input is ignored meanwhile.
  m_recording.SetNavigationMode(CAssemblyView::kNavPan);
  Send(m_recording, WM_LBUTTONDOWN, MK_LBUTTON, 10, 10);
  Send(m_recording, WM_MOUSEMOVE, MK_LBUTTON, 30, 30);
  Send(m_recording, WM_LBUTTONUP, 0, 30, 30);
  Send(m_recording, WM_MBUTTONDOWN, MK_MBUTTON, 10, 10);
  Send(m_recording, WM_MOUSEMOVE, MK_MBUTTON, 30, 30);
  EXPECT_TRUE(m_recording.actions.empty());

  // Built from the camera as it stands after five frames, so the second flight starts in the
  // middle of the first. It replaces that flight without waiting for it and counts from 0 again.
  const KVT::ViewState second = Moved(m_recording, -40);
  ASSERT_TRUE(m_recording.FlyToViewState(second));
  EXPECT_EQ(m_recording.GetFlightFrame(), 0);
  RunFlight(m_recording);
  EXPECT_TRUE(m_recording.IsAtViewState(second));
}

TEST_F(AssemblyViewTest, UnusableViewStatesAreRefusedWithOneWarning) {
  Make(m_view);
  ShowWhole(m_view);
  const std::string before = m_view.CameraText();
  struct Case {
    const char* name;
    int index;
    double value;
  };
  for (const Case& c : {Case{"empty width", 9, 0}, Case{"negative height", 10, -1e3}, Case{"nan", 3, std::nan("")},
                        Case{"infinite eye", 12, HUGE_VAL}}) {
    SCOPED_TRACE(c.name);
    KVT::ViewState v = Moved(m_view, 10);
    std::array<double, 14> n = v.GetNumbers();
    // The window's size is the difference of its edges: a right edge equal to the left gives width
    // 0, and a top edge one below the bottom gives height -1. The other cases put a number that is
    // not finite straight into the normal or the eye.
    if (c.index == 9) n[9] = n[7];
    if (c.index == 10) n[10] = n[8] - 1;
    if (c.index == 3 || c.index == 12) n[c.index] = c.value;
    v.SetNumbers(n);
    const size_t warnings = Frame().Of("AddWarningMessage").size();
    EXPECT_FALSE(m_view.ApplyViewState(v));
    EXPECT_FALSE(m_view.FlyToViewState(v));
    EXPECT_FALSE(m_view.IsFlying());
    // Applying and flying are each refused with one warning, which makes two more than before.
    EXPECT_EQ(Frame().Of("AddWarningMessage").size(), warnings + 2);
    EXPECT_EQ(m_view.CameraText(), before);
  }
}

TEST_F(AssemblyViewTest, ViewSlotsAndTheirPopup) {
  Make(m_view);
  ShowWhole(m_view);
  // Without a menu to extend, the view builds a popup of its own and hands out that same handle on
  // later calls.
  HMENU menu = m_view.BuildViewMenu(nullptr);
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(GetMenuItemCount(menu), 7);
  // The load item of a slot stays grey until something is saved in it.
  EXPECT_TRUE(GetMenuState(menu, CAssemblyView::kCmdLoadView0 + 1, MF_BYCOMMAND) & MF_GRAYED);
  EXPECT_FALSE(m_view.LoadViewSlot(CAssemblyView::kCmdLoadView0 + 1)) << "an empty slot does nothing";

  const std::string saved = m_view.CameraText();
  SendMessage(m_view.GetSafeHwnd(), WM_COMMAND, CAssemblyView::kCmdSaveView0 + 1, 0);
  EXPECT_TRUE(m_view.IsViewSlotFilled(1));
  EXPECT_EQ(m_view.BuildViewMenu(nullptr), menu) << "one popup, kept";
  EXPECT_EQ(GetMenuItemCount(menu), 7) << "the popup does not grow";
  EXPECT_FALSE(GetMenuState(menu, CAssemblyView::kCmdLoadView0 + 1, MF_BYCOMMAND) & MF_GRAYED);
  char text[64] = {};
  GetMenuString(menu, 0, text, sizeof text, MF_BYPOSITION);
  EXPECT_EQ(std::string(text), LangText().GetValueNoMark("AssemblyView", "SAVEVIEW") + "-1");

  m_view.ViewTop();
  ASSERT_NE(m_view.CameraText(), saved);
  SendMessage(m_view.GetSafeHwnd(), WM_COMMAND, CAssemblyView::kCmdLoadView0 + 1, 0);
  // Loading a slot flies to the stored camera instead of jumping, so the flight must be run to its
  // end before the texts are compared.
  EXPECT_TRUE(m_view.IsFlying());
  RunFlight(m_view);
  EXPECT_EQ(m_view.CameraText(), saved);
}

TEST_F(AssemblyViewTest, SpeedPopupIsLocalisedCheckedAndDoesNotGrow) {
  Make(m_view);
  HMENU bar = LoadMenu(nullptr, static_cast<int>(qm::kMenuMain));
  ASSERT_NE(bar, nullptr);
  HMENU speed = GetSubMenu(bar, 1);
  ASSERT_NE(speed, nullptr);
  g_pGlobalInfor->m_playSpeed = -1;
  // Sets both the texts and the check mark, the latter from m_playSpeed: -1 checks the slow item,
  // so the fast one must be unchecked.
  CAssemblyView::LocalizeSpeedMenu(speed);
  char text[64] = {};
  GetMenuString(speed, 0, text, sizeof text, MF_BYPOSITION);
  EXPECT_EQ(std::string(text), LangText().GetValueNoMark("AssemblyView", "ANIMFAST"));
  EXPECT_TRUE(GetMenuState(speed, CAssemblyView::kCmdSlowSpeed, MF_BYCOMMAND) & MF_CHECKED);
  EXPECT_FALSE(GetMenuState(speed, CAssemblyView::kCmdFastSpeed, MF_BYCOMMAND) & MF_CHECKED);
  m_view.BuildViewMenu(speed);
  m_view.BuildViewMenu(speed);
  // Calling BuildViewMenu twice must add its entries only once: the 3 speed items, 1 more and the
  // 7 view items make 11.
  EXPECT_EQ(GetMenuItemCount(speed), 3 + 1 + 7);
  SendMessage(m_view.GetSafeHwnd(), WM_COMMAND, CAssemblyView::kCmdFastSpeed, 0);
  EXPECT_EQ(g_pGlobalInfor->m_playSpeed, 1);
  DestroyMenu(bar);
}

TEST_F(AssemblyViewTest, HoverNamesThePartUnderThePointer) {
  Make(m_view);
  ShowWhole(m_view);
  g_pGlobalInfor->m_showTip = true;
  bool named = false;
  // Scans the view in steps of 10 pixels and stops at the first part that has a tip text, so the
  // test does not depend on where the sample's parts lie.
  for (int y = 20; y < 240 && !named; y += 10)
    for (int x = 20; x < 320 && !named; x += 10) {
      Send(m_view, WM_MOUSEMOVE, 0, x, y);
      const Handle(AIS_InteractiveContext)& context = Doc().GetContext();
      // Over empty background the tip must be hidden, even if an earlier point had shown it.
      if (!context->HasDetected()) {
        EXPECT_FALSE(m_view.HoverTip().IsShown()) << x << "," << y;
        continue;
      }
      Handle(AIS_Shape) shape = Handle(AIS_Shape)::DownCast(context->DetectedInteractive());
      ASSERT_FALSE(shape.IsNull());
      const std::string tip = Model().GetObjectTip(shape);
      if (tip.empty()) continue;
      EXPECT_TRUE(m_view.HoverTip().IsShown());
      EXPECT_EQ(m_view.HoverTip().GetText(), tip);
      named = true;
    }
  // Without this check a scan that never met a named part would pass without having tested the
  // tip.
  EXPECT_TRUE(named) << "no part under any point of the grid";
}

}  // namespace

namespace {

TEST_F(AssemblyViewTest, ClickPlacesThePendingElementAndRightClickTakesItOff) {
  Make(m_view);
  g_pGlobalInfor->m_animInAssembly = false;
  // Tells the frame, for each library part, how many model parts are built from it, so the stock
  // covers the whole assembly.
  for (const KVT::LibraryPart* lib : Model().m_libraryParts)
    Frame().SetElement(lib->m_id, static_cast<int>(Model().CollectPartsByLibraryId(lib->m_id).size()));
  KVT::ModelPart* part = nullptr;
  // Takes the first part the model allows to be assembled now; a click on one that must wait for
  // others could not place it.
  for (KVT::ModelPart* p : Model().m_parts)
    if (!part && Model().CanAssembleNow(p)) part = p;
  ASSERT_NE(part, nullptr);
  const std::string element = part->m_libraryPart->m_id;
  Model().MarkCandidates(element);
  Model().ShowCandidates(true);
  m_view.ViewAxonometric();
  Model().ShowCandidates(false);
  // A point of the view where the candidate lies.
  POINT at{-1, -1};
  // A negative x means nothing found yet and also ends both loops on the first hit. The grid has
  // steps of 6 pixels.
  for (int y = 10; y < 240 && at.x < 0; y += 6)
    for (int x = 10; x < 320 && at.x < 0; x += 6)
      if (Model().PickAt(m_view.View(), x, y) == part->m_refShape) at = POINT{x, y};
  ASSERT_GE(at.x, 0) << "the candidate lies under no point";

  m_view.SetPendingPartName(element);
  // Press and release at the same point make this a click, which places the element; a drag would
  // not.
  Send(m_view, WM_LBUTTONDOWN, MK_LBUTTON, at.x, at.y);
  Send(m_view, WM_LBUTTONUP, 0, at.x, at.y);
  EXPECT_EQ(part->ASSEMBLED, 1) << (Frame().calls.empty() ? "" : Frame().calls.back().text);

  // The first placement fits the view (and a flight may follow): the part's
  // point is looked up again.
  RunFlight(m_view);
  at = POINT{-1, -1};
  for (int y = 10; y < 240 && at.x < 0; y += 6)
    for (int x = 10; x < 320 && at.x < 0; x += 6)
      if (Model().PickObject(m_view.View(), x, y, false) == part) at = POINT{x, y};
  ASSERT_GE(at.x, 0) << "the placed part lies under no point";
  // The pending name must be empty again, since a right click with an element pending takes
  // nothing off.
  m_view.SetPendingPartName("");
  Send(m_view, WM_RBUTTONDOWN, MK_RBUTTON, at.x, at.y);
  Send(m_view, WM_RBUTTONUP, 0, at.x, at.y);
  EXPECT_EQ(part->ASSEMBLED, 0) << (Frame().calls.empty() ? "" : Frame().calls.back().text);
}

}  // namespace

namespace {

int g_answer = IDNO;
int g_questions = 0;
// Stands in for the message box so that no dialog waits for a user. It returns the answer the test
// has set and counts the questions; both are globals because the handler is a plain function.
int AnswerBox(HWND, const char*, const char*, UINT) {
  ++g_questions;
  return g_answer;
}

// The main view on a copy of the sample data root, which publishing rewrites.
class PublishingViewTest : public AssemblyViewTest {
 protected:
  // The copy is made before the model is loaded from it, so publishing writes into the temporary
  // folder and the shared sample data stay as they are.
  void SetUp() override {
    std::filesystem::copy(QM_TEST_DATA_ROOT, m_root.path(), std::filesystem::copy_options::recursive);
    SetUpSample(400, 300, m_root.path());
    qm::win::SetMessageBoxHandler(&AnswerBox);
    g_questions = 0;
  }
  void TearDown() override {
    // The handler is program-wide and is removed here, so later tests do not get this answer.
    qm::win::SetMessageBoxHandler(nullptr);
    AssemblyViewTest::TearDown();
  }
  qmtest::TempDir m_root;
};

TEST_F(PublishingViewTest, CtrlBPublishesOnlyAfterConfirmation) {
  Make(m_view);
  const std::string packed = m_root.path() + "/model/gearpump/model.dat";
  ASSERT_FALSE(std::filesystem::exists(packed));
  g_answer = IDNO;
  // The shortcut counts as used even when the question is answered with no; only the packed file
  // tells whether anything was published.
  EXPECT_TRUE(m_view.HandleShortcut('B', false));
  EXPECT_EQ(g_questions, 1);
  EXPECT_FALSE(std::filesystem::exists(packed)) << "refused: nothing rewritten";
  g_answer = IDYES;
  EXPECT_TRUE(m_view.HandleShortcut('B', false));
  EXPECT_EQ(g_questions, 2);
  EXPECT_TRUE(std::filesystem::exists(packed));

  // In automatic mode the key is not used at all: no question is asked, so the count stays at 2.
  g_pGlobalInfor->m_autoMode = true;
  EXPECT_FALSE(m_view.HandleShortcut('B', false)) << "automatic mode publishes nothing";
  EXPECT_EQ(g_questions, 2);
  g_pGlobalInfor->m_autoMode = false;
}

TEST_F(AssemblyViewTest, ShortcutsByMode) {
  Make(m_view);
  ShowWhole(m_view);
  std::vector<char> frameKeys;
  m_view.SetFrameShortcutHandler([&](char key) { frameKeys.push_back(key); });
  struct Row {
    bool automatic;
    UINT vk;
    bool used;
  };
  // 'A' works in both modes. 'E', 'O' and 'S' are handed on to the frame in manual mode only, and
  // 'P' is not used there.
  const Row table[] = {{false, 'A', true},      {true, 'A', true},  {false, 'E', true}, {false, 'O', true},
                       {false, 'S', true},      {true, 'E', false}, {true, 'O', false}, {false, 'P', false},
                       {false, VK_LEFT, false}, {false, 'Q', false}};
  for (const Row& r : table) {
    g_pGlobalInfor->m_autoMode = r.automatic;
    EXPECT_EQ(m_view.HandleShortcut(r.vk, false), r.used) << r.vk << " automatic " << r.automatic;
  }
  // Three entries in table order: the automatic rows for 'E' and 'O' must not have reached the
  // frame.
  EXPECT_EQ(frameKeys, (std::vector<char>{'E', 'O', 'S'}));

  // Automatic mode: play and stop from the keys; a stop during playback
  // plays one more tick, then rewinds.
  g_pGlobalInfor->m_autoMode = true;
  g_pGlobalInfor->m_disassembly = false;
  m_view.EnterAutoView();
  // A procedure must be selected and rewound before 'P', so that the progress read below counts
  // from 0.
  ASSERT_TRUE(Model().SelectProcedure(0));
  Model().RewindAssembly();
  EXPECT_TRUE(m_view.HandleShortcut('P', false));
  ASSERT_TRUE(m_view.IsAnimationTimerRunning(qm::kTimerPlayback));
  // Playback may start camera flights; while one is on, the tick goes to the flight timer,
  // otherwise to playback. The limit of 200 ticks keeps a stuck playback from looping for ever.
  for (int i = 0; i < 200 && m_view.IsAnimationTimerRunning(qm::kTimerPlayback); ++i) {
    int total = 0, played = 0;
    Model().GetPlaybackProgress(total, played);
    if (played > 3) break;  // under way
    Send(m_view, WM_TIMER, m_view.IsFlying() ? qm::kTimerFlight : qm::kTimerPlayback, 0, 0);
  }
  ASSERT_TRUE(m_view.IsAnimationTimerRunning(qm::kTimerPlayback));
  EXPECT_TRUE(m_view.HandleShortcut('S', false));
  // Stopping only changes the state; the timer runs on until its next tick, which rewinds and ends
  // it. A flight under way is finished first so that this tick reaches playback.
  EXPECT_EQ(m_view.GetPlaybackState(), qm::kPlaybackStop);
  RunFlight(m_view);
  Send(m_view, WM_TIMER, qm::kTimerPlayback, 0, 0);
  EXPECT_FALSE(m_view.IsAnimationTimerRunning(qm::kTimerPlayback));
  int total = 0, played = 0;
  Model().GetPlaybackProgress(total, played);
  EXPECT_EQ(played, 0) << "rewound after the stop";
  m_view.LeaveAutoView();
  g_pGlobalInfor->m_autoMode = false;
}

TEST_F(AssemblyViewTest, AnimationTimerPeriodFollowsTheFrameSetting) {
  Make(m_view);
  KVT::ModelPart* part = Model().m_parts.front();
  Model().m_movingObject = part;
  struct Row {
    int setting;
    unsigned period;
  };
  // The period changes between the settings 5 and 6: up to 5 frames give 100, 6 and more give 200.
  // Both directions get the same setting and must agree.
  for (const Row& r : {Row{1, 100}, Row{5, 100}, Row{6, 200}, Row{10, 200}}) {
    g_pGlobalInfor->m_partDisasmFrames = r.setting;
    g_pGlobalInfor->m_partAsmFrames = r.setting;
    EXPECT_EQ(m_view.AnimationPeriod(true), r.period) << r.setting;
    EXPECT_EQ(m_view.AnimationPeriod(false), r.period) << r.setting;
  }
  // Clears the moving part set only for this test, so the model is not torn down as if in motion.
  Model().m_movingObject = nullptr;
}

}  // namespace
