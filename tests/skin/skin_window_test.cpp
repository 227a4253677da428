// Attaching host windows: the tree build, events up to a recording host,
// cloning, in-window creation, removal with hooks and timers, and windows
// deleted from their own events.
#include "SkinFixtures.h"

#include <tinyxml.h>

#include <set>

#include "platform/win/Gdi.h"
#include "skin/HostEvents.h"

using namespace skintest;

namespace {

// One skin notification as the host window received it. The source's name is copied into a string,
// so a record can still be read after the control that sent it has been removed.
struct HostRecord {
  std::string source;
  std::intptr_t id, first, second;
};
// These are globals because a window procedure has no test object to write to. SetUp empties them,
// so a test finds only what its own windows sent.
std::vector<HostRecord> g_host;
std::vector<WPARAM> g_sysCommands;
// When set, it runs inside the notification itself, which lets a test delete the window while its
// event is still being delivered.
std::function<void(const HostRecord&)> g_onNotify;

// The window procedure of the test hosts. A skin notification carries the control in wParam and
// the record in lParam; a null control is recorded under an empty name.
LRESULT HostProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == qm::kWmSkinNotify) {
    auto* src = reinterpret_cast<duPlugin*>(wParam);
    auto* rec = reinterpret_cast<duNotifyRecord*>(lParam);
    HostRecord r{src ? src->get_name() : "", rec->id, rec->first, rec->second};
    g_host.push_back(r);
    // The callback gets the local copy, not the element in g_host, so it may clear or extend the
    // list without losing its argument.
    if (g_onNotify) g_onNotify(r);
    return 0;
  }
  if (msg == WM_SYSCOMMAND) {
    // Recorded, not carried out: no system move loop in a test.
    g_sysCommands.push_back(wParam);
    return 0;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

// The panel is anchored 10 pixels in from each side of the 300x200 window, so it covers (10..290,
// 10..190), and the button at 5,5 inside it covers (15..55, 15..35). The odd parts are deliberate
// test input: a second control named "button", a static without a name, and "low" with z-order 0
// but a child of z-order 3.
const char* kLayout =
    "<duwindow name=\"win\" width=\"300\" height=\"200\" bordersize=\"4\" captionheight=\"8\">"
    "  <layout name=\"panel\" left=\"10\" top=\"10\" right=\"10\" bottom=\"10\" horzanchor=\"2\" vertanchor=\"2\""
    "          zorder=\"1\">"
    "    <button name=\"button\" left=\"5\" top=\"5\" width=\"40\" height=\"20\" zorder=\"5\" count=\"11\">"
    "      <static name=\"inner\" left=\"1\" top=\"1\" width=\"5\" height=\"5\" zorder=\"5\" />"
    "      <static left=\"1\" top=\"1\" width=\"5\" height=\"5\" zorder=\"5\" />"
    "    </button>"
    "    <static name=\"low\" left=\"60\" top=\"5\" width=\"40\" height=\"20\" zorder=\"0\">"
    "      <static name=\"button\" left=\"0\" top=\"0\" width=\"1\" height=\"1\" zorder=\"3\" />"
    "    </static>"
    "  </layout>"
    "</duwindow>";

// A test opens the skin in SetUp, makes a plain window with Host() and turns it into a skin window
// with Attach(). The hosts are remembered and destroyed in TearDown, before the base fixture takes
// the skin down.
class SkinWindow : public SkinTest {
 protected:
  void SetUp() override {
    SkinTest::SetUp();
    g_host.clear();
    g_sysCommands.clear();
    g_onNotify = nullptr;
    // A window class stays registered for the life of the process, while SetUp runs for each test.
    // Registering the same name again would fail, hence the static flag.
    static bool registered = false;
    if (!registered) {
      WNDCLASSEX wc;
      wc.lpfnWndProc = HostProc;
      wc.lpszClassName = "SkinTestHost";
      ASSERT_NE(RegisterClassEx(&wc), 0);
      registered = true;
    }
    // Two windows go into the one description: "win" with the whole tree, and an empty 50x40
    // "second" for tests that need two attached at once.
    std::string xml = Description(kLayout + std::string("<duwindow name=\"second\" width=\"50\" height=\"40\" />"),
                                  StandardPlugins());
    ASSERT_NE(OpenDescription(xml), nullptr);
  }
  // The callback is dropped first because it may capture locals of a test body that has already
  // returned, and destroying the hosts can still send messages. Hosts already destroyed are
  // skipped.
  void TearDown() override {
    g_onNotify = nullptr;
    for (HWND h : m_hosts)
      if (IsWindow(h)) ::DestroyWindow(h);
    SkinTest::TearDown();
  }
  // The default style and the client edge give the host a caption and frames for attaching to
  // strip. The 100x100 size differs from both layouts, so a resize on attach shows. Tests that
  // work with the window's outer size or screen points pass WS_POPUP.
  HWND Host(DWORD style = WS_OVERLAPPEDWINDOW) {
    HWND h = CreateWindowEx(WS_EX_CLIENTEDGE, "SkinTestHost", "host", style, 0, 0, 100, 100, nullptr, nullptr, nullptr,
                            nullptr);
    m_hosts.push_back(h);
    return h;
  }
  // Returns null when attaching fails, even if the handle already has a skin window from an
  // earlier call.
  duWindow* Attach(HWND h, const char* name = "win") {
    if (!duWindowManager::Instance()->duAttach(h, name)) return nullptr;
    return duWindowManager::Instance()->duGetWindow(h);
  }
  std::vector<HWND> m_hosts;
};

TEST_F(SkinWindow, AttachBuildsTheTreeAndSubclassesTheHost) {
  HWND h = Host();
  duWindow* w = Attach(h);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->get_hwnd(), h);
  // Attaching puts the skin's procedure in front and keeps the old one, which GetWndProc returns;
  // it has to be put back when the skin window goes.
  EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtr(h, GWLP_WNDPROC)), SkinWindowProc);
  EXPECT_EQ(w->GetWndProc(), HostProc);
  EXPECT_EQ(GetWindowLong(h, GWL_STYLE) & (WS_CAPTION | WS_THICKFRAME), 0u);
  EXPECT_EQ(GetWindowLong(h, GWL_EXSTYLE) & WS_EX_CLIENTEDGE, 0u);
  // 0xB is CS_VREDRAW (1) + CS_HREDRAW (2) + CS_DBLCLKS (8), so the host's class now has all
  // three.
  EXPECT_EQ(GetClassLongPtr(h, GCL_STYLE) & (CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS), 0xBu);
  RECT cr;
  // With the frames gone the client area is exactly the layout's 300x200, not the 100x100 the host
  // was created with.
  GetClientRect(h, &cr);
  EXPECT_EQ(cr.right, 300);
  EXPECT_EQ(cr.bottom, 200);
  // Every control is in the list; the duplicate name keeps the first.
  EXPECT_EQ(w->GetPluginCount(), 7);
  // Seven entries are the window, panel, button, inner, the unnamed static, low and low's own
  // "button". The index just past the end and a negative one both give null.
  EXPECT_EQ(w->GetPluginAt(7), nullptr);
  EXPECT_EQ(w->GetPluginAt(-1), nullptr);
  duPlugin* button = w->FindPlugin("button");
  ASSERT_NE(button, nullptr);
  // The parent tells the two controls of that name apart: this is the one in the panel, not the
  // one inside "low".
  EXPECT_EQ(button->GetParent(), w->FindPlugin("panel"));
  EXPECT_EQ(w->GetPluginByName("inner"), w->FindPlugin("inner"));
  // Sorted by z-order, highest first, equal ones in breadth-first order.
  EXPECT_STREQ(w->GetPluginAt(0)->get_name(), "button");
  EXPECT_STREQ(w->GetPluginAt(1)->get_name(), "inner");
  // Only controls above the window's z-order were initialised, highest first.
  std::vector<std::string> created;
  for (const Seen& s : Journal())
    if (s.what == "create") created.push_back(s.control);
  // The z-orders behind this are 5, 5, 5, 3 and 1. "low" has 0 and is left out, yet its child
  // "button" with 3 is initialised: each control is judged by its own z-order, not by its
  // parent's.
  EXPECT_EQ(created, (std::vector<std::string>{"button", "inner", "", "button", "panel"}));
  std::vector<std::string> scripts;
  for (const ScriptCall& c : ScriptCalls()) scripts.push_back(c.function);
  EXPECT_EQ(scripts.front(), "win_button_OnCreate");
  EXPECT_EQ(std::count(scripts.begin(), scripts.end(), "win_low_OnCreate"), 0);
}

TEST_F(SkinWindow, AttachingAHandleTwiceFails) {
  HWND h = Host();
  ASSERT_NE(Attach(h), nullptr);
  // The caption is put back by hand so that the second attach has something to remove.
  SetWindowLong(h, GWL_STYLE, GetWindowLong(h, GWL_STYLE) | WS_CAPTION);
  EXPECT_FALSE(duWindowManager::Instance()->duAttach(h, "win"));
  // The style changes are applied again all the same.
  EXPECT_EQ(GetWindowLong(h, GWL_STYLE) & WS_CAPTION, 0u);
  EXPECT_EQ(duWindowManager::Instance()->GetWindowCount(), 1);
  // An unknown window name and a handle that is no window are both refused, and neither leaves an
  // entry in the manager's list.
  EXPECT_FALSE(duWindowManager::Instance()->duAttach(Host(), "no such window"));
  EXPECT_FALSE(duWindowManager::Instance()->duAttach(HandleFromInt(999999), "win"));
  EXPECT_EQ(duWindowManager::Instance()->GetWindowCount(), 1);
}

TEST_F(SkinWindow, WindowsAreListedByHandle) {
  HWND a = Host(), b = Host();
  duWindow* wa = Attach(a);
  duWindow* wb = Attach(b, "second");
  ASSERT_TRUE(wa && wb);
  duWindowManager* mgr = duWindowManager::Instance();
  ASSERT_EQ(mgr->GetWindowCount(), 2);
  // The list is ordered by the handle's number, not by the order of attaching, and which handle is
  // lower is not fixed; so the expected order is worked out here.
  bool aFirst = HandleToInt(a) < HandleToInt(b);
  EXPECT_EQ(mgr->GetWindowAt(0), aFirst ? wa : wb);
  EXPECT_EQ(mgr->GetWindowAt(1), aFirst ? wb : wa);
  EXPECT_EQ(mgr->GetWindowAt(-1), nullptr);
  EXPECT_EQ(mgr->GetWindowAt(2), nullptr);
  // Deleting the skin window leaves the host window alive and gives it back its own procedure. The
  // second call fails because the handle is no longer known to the manager.
  EXPECT_TRUE(mgr->duDeleteWindow(a));
  EXPECT_FALSE(mgr->duDeleteWindow(a));
  EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtr(a, GWLP_WNDPROC)), HostProc);
  EXPECT_EQ(mgr->GetWindowCount(), 1);
}

TEST_F(SkinWindow, EventsClimbTheTreeThenReachScriptAndHost) {
  HWND h = Host();
  duWindow* w = Attach(h);
  ASSERT_NE(w, nullptr);
  duPlugin* button = w->FindPlugin("button");
  Journal().clear();
  ScriptCalls().clear();
  // Event 1 is fired by hand with the values 42 and 1. It passes the parent panel, then the
  // script, then the host, and each station is checked in turn below.
  button->FireEvent(button, 1, 42, 1);
  std::vector<std::string> watchers;
  for (const Seen& s : Journal())
    if (s.what == "notify" && s.id == 1) watchers.push_back(s.control + "<" + s.source);
  EXPECT_EQ(watchers, (std::vector<std::string>{"panel<button"}));  // the window itself records nothing
  ASSERT_EQ(ScriptCalls().size(), 1u);
  const ScriptCall& call = ScriptCalls()[0];
  // The script function's name is put together from window, control and event name. The source
  // control comes first among the arguments, and the two values follow with their own types: 42 as
  // an integer, 1 as a boolean.
  EXPECT_EQ(call.function, "win_button_Click");
  ASSERT_EQ(call.args.size(), 3u);
  EXPECT_EQ(call.args[0].object, button);
  EXPECT_EQ(call.args[1].type, DU_SCRIPT_INT);
  EXPECT_EQ(call.args[1].i, 42);
  EXPECT_EQ(call.args[2].type, DU_SCRIPT_BOOL);
  ASSERT_EQ(g_host.size(), 1u);
  EXPECT_EQ(g_host[0].source, "button");
  EXPECT_EQ(g_host[0].id, 1);
  EXPECT_EQ(g_host[0].first, 42);
  EXPECT_EQ(g_host[0].second, 1);

  // An undeclared event still reaches the host, but not the script.
  ScriptCalls().clear();
  button->FireEvent(button, 77, 0, 0);
  EXPECT_TRUE(ScriptCalls().empty());
  EXPECT_EQ(g_host.back().id, 77);

  // Hiding a control fires ShowControl for it alone.
  g_host.clear();
  w->FindPlugin("panel")->put_visible(FALSE);
  ASSERT_EQ(g_host.size(), 1u);
  EXPECT_EQ(g_host[0].source, "panel");
  EXPECT_EQ(g_host[0].id, DU_EVENT_SHOWCONTROL);
  EXPECT_EQ(g_host[0].first, 0);
}

TEST_F(SkinWindow, MouseEventsGoStraightToTheRoot) {
  HWND h = Host();
  duWindow* w = Attach(h);
  ASSERT_NE(w, nullptr);
  Journal().clear();
  // (20, 20) lies on the button (15..55, 15..35).
  SendMessage(h, WM_MOUSEMOVE, 0, MAKELPARAM(20, 20));
  EXPECT_EQ(w->GetHotPlugin(), w->FindPlugin("button"));
  SendMessage(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 20));
  SendMessage(h, WM_LBUTTONUP, 0, MAKELPARAM(20, 20));
  std::vector<std::intptr_t> ids;
  for (const HostRecord& r : g_host)
    if (r.source == "button") ids.push_back(r.id);
  // Focus moves on the button press, so SETFOCUS comes between the button going down and coming
  // up.
  EXPECT_EQ(ids,
            (std::vector<std::intptr_t>{DU_EVENT_MOUSEIN, DU_EVENT_MOUSELDOWN, DU_EVENT_SETFOCUS, DU_EVENT_MOUSELUP}));
  for (const Seen& s : Journal()) EXPECT_NE(s.what, "notify") << s.control;  // the panel saw none of them
  EXPECT_EQ(w->GetFocusPlugin(), w->FindPlugin("button"));
  ScriptCalls().clear();
  // (150, 150) is off the button but still on the panel, so leaving the button is the first thing
  // the script hears of this move.
  SendMessage(h, WM_MOUSEMOVE, 0, MAKELPARAM(150, 150));
  ASSERT_FALSE(ScriptCalls().empty());
  EXPECT_EQ(ScriptCalls()[0].function, "win_button_MouseLeave");
}

TEST_F(SkinWindow, MouseRoutingSequences) {
  HWND h = Host();
  duWindow* w = Attach(h);
  ASSERT_NE(w, nullptr);
  // The panel (10..290, 10..190) lies under the button (15..55, 15..35).
  w->FindPlugin("panel")->put_disable(TRUE);
  // Each step starts from the state the one before it left, so the order of the rows matters. Over
  // a disabled control nobody is hot, whereas after WM_MOUSELEAVE the window itself is.
  struct Step {
    UINT msg;
    int x, y;
    const char* hot;  // "" for nobody
    std::vector<std::string> events;
    std::vector<std::string> handled;  // what the controls heard
  } steps[] = {
      {WM_MOUSEMOVE, 20, 20, "button", {"button MouseIn"}, {}},
      // Straight onto the disabled neighbour: the button is left, nobody is hot ...
      {WM_MOUSEMOVE, 150, 150, "", {"button MouseLeave"}, {}},
      // ... so a click there reaches nobody.
      {WM_LBUTTONDOWN, 150, 150, "", {}, {}},
      {WM_LBUTTONUP, 150, 150, "", {}, {}},
      {WM_MOUSEMOVE, 160, 150, "", {}, {}},
      {WM_MOUSEMOVE, 20, 20, "button", {"button MouseIn"}, {}},
      {WM_MOUSEMOVE, 21, 20, "button", {}, {}},
      {WM_MOUSEHOVER, 21, 20, "button", {"button MouseHover"}, {}},
      {WM_LBUTTONUP, 20, 20, "button", {"button MouseLUp"}, {"button lup"}},
      {WM_MOUSELEAVE, 0, 0, "win", {"button MouseLeave"}, {}},
  };
  // Only these five events are compared; others that reach the host, such as a change of focus,
  // are passed over.
  const std::map<std::intptr_t, std::string> names = {{DU_EVENT_MOUSEIN, "MouseIn"},
                                                      {DU_EVENT_MOUSELEAVE, "MouseLeave"},
                                                      {DU_EVENT_MOUSELDOWN, "MouseLDown"},
                                                      {DU_EVENT_MOUSELUP, "MouseLUp"},
                                                      {DU_EVENT_MOUSEHOVER, "MouseHover"}};
  for (const Step& s : steps) {
    g_host.clear();
    Journal().clear();
    SendMessage(h, s.msg, 0, MAKELPARAM(s.x, s.y));
    std::vector<std::string> events, handled;
    for (const HostRecord& r : g_host)
      if (names.count(r.id)) events.push_back(r.source + " " + names.at(r.id));
    // The journal is reduced to the button-up handler, to tell a control that handled the message
    // from one whose event merely reached the host.
    for (const Seen& j : Journal())
      if (j.what == "lup") handled.push_back(j.control + " " + j.what);
    std::string hot = w->GetHotPlugin() ? w->GetHotPlugin()->get_name() : "";
    EXPECT_EQ(hot, s.hot) << s.msg << " at " << s.x << "," << s.y;
    EXPECT_EQ(events, s.events) << s.msg << " at " << s.x << "," << s.y;
    EXPECT_EQ(handled, s.handled) << s.msg << " at " << s.x << "," << s.y;
  }
}

TEST_F(SkinWindow, ACaptureTakesTheMouseUntilReleased) {
  HWND h = Host();
  duWindow* w = Attach(h);
  ASSERT_NE(w, nullptr);
  duPlugin* button = w->FindPlugin("button");
  SendMessage(h, WM_MOUSEMOVE, 0, MAKELPARAM(20, 20));
  // Capturing for a control also takes the system's mouse capture for the host window, since
  // controls have no window handle of their own here.
  ASSERT_TRUE(button->SetCapture());
  EXPECT_EQ(w->GetCapturePlugin(), button);
  EXPECT_EQ(GetCapture(), h);
  struct Step {
    UINT msg;
    int x, y;
    std::vector<std::string> events;
  } steps[] = {
      // Far from the button, the mouse still goes to it alone.
      {WM_MOUSEMOVE, 150, 150, {}},
      {WM_LBUTTONUP, 150, 150, {"button MouseLUp"}},
      {WM_MOUSELEAVE, 0, 0, {"button MouseLeave"}},
  };
  for (const Step& s : steps) {
    g_host.clear();
    SendMessage(h, s.msg, 0, MAKELPARAM(s.x, s.y));
    std::vector<std::string> events;
    // Nothing is filtered out here: an unexpected event would show up as "other", so the empty
    // list for the move proves that no event at all was sent.
    for (const HostRecord& r : g_host)
      events.push_back(r.source + (r.id == DU_EVENT_MOUSELUP     ? " MouseLUp"
                                   : r.id == DU_EVENT_MOUSELEAVE ? " MouseLeave"
                                                                 : " other"));
    EXPECT_EQ(events, s.events) << s.msg;
    // The button stays hot even after WM_MOUSELEAVE, which without a capture would have made the
    // window hot.
    EXPECT_EQ(w->GetHotPlugin(), button) << s.msg;
  }
  ASSERT_TRUE(button->ReleaseCapture());
  EXPECT_EQ(w->GetCapturePlugin(), nullptr);
  EXPECT_NE(GetCapture(), h);
  // Released, the move finds the panel under the point.
  SendMessage(h, WM_MOUSEMOVE, 0, MAKELPARAM(150, 150));
  EXPECT_EQ(w->GetHotPlugin(), w->FindPlugin("panel"));
}

TEST_F(SkinWindow, BorderHitTest) {
  HWND h = Host(WS_POPUP);
  duWindow* w = Attach(h);
  ASSERT_NE(w, nullptr);
  // With a border of 4 on 300x200, the edges are x below 4 or from 296 and y below 4 or from 196.
  // So (2, 198) is both left and bottom and gives the corner, while (297, 100) is right only.
  struct Case {
    int x, y;
    LRESULT code;
  } cases[] = {{2, 2, HTTOPLEFT},    {150, 198, HTBOTTOM},   {150, 100, HTCLIENT},
               {298, 2, HTTOPRIGHT}, {2, 198, HTBOTTOMLEFT}, {298, 198, HTBOTTOMRIGHT},
               {150, 1, HTTOP},      {1, 100, HTLEFT},       {297, 100, HTRIGHT}};
  for (const auto& c : cases) {
    POINT p{c.x, c.y};
    // WM_NCHITTEST carries screen coordinates, unlike the mouse messages of the client area.
    ClientToScreen(h, &p);
    EXPECT_EQ(SendMessage(h, WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y)), c.code) << c.x << "," << c.y;
  }
}

TEST_F(SkinWindow, CloneRenamesEveryNamedControl) {
  HWND h = Host();
  duWindow* w = Attach(h);
  ASSERT_NE(w, nullptr);
  duPlugin* source = w->FindPlugin("button");
  duPlugin* panel = w->FindPlugin("panel");
  Journal().clear();
  ScriptCalls().clear();
  // The number is appended to the name of each named control in the copied subtree: "button"
  // becomes "button2" and "inner" becomes "inner2". That keeps names unique within the window.
  duPlugin* copy = source->Clone(panel, 2);
  ASSERT_NE(copy, nullptr);
  EXPECT_STREQ(copy->get_name(), "button2");
  EXPECT_EQ(copy->GetParent(), panel);
  EXPECT_EQ(panel->GetLastChild(), copy);
  EXPECT_EQ(copy->GetItem()->m_cloneFrom, "button");
  EXPECT_EQ(w->FindPlugin("button2"), copy);
  ASSERT_NE(w->FindPlugin("inner2"), nullptr);
  EXPECT_EQ(w->FindPlugin("inner2")->GetParent(), copy);
  // Both children are copied, though only the named one joins the window's list, which grows from
  // 7 to 9.
  EXPECT_EQ(copy->GetChildCount(), 2);
  // The copy takes its properties from the source's description: count="11" in the layout.
  EXPECT_EQ(static_cast<RecordingPlugin*>(copy)->m_count, 11);
  // The copied elements carry the new names; the description keeps the old.
  TiXmlElement* e = copy->GetItem()->GetElement();
  EXPECT_STREQ(e->Attribute("name"), "button2");
  EXPECT_STREQ(e->FirstChildElement()->Attribute("name"), "inner2");
  EXPECT_STREQ(source->GetItem()->GetElement()->Attribute("name"), "button");
  // The unnamed child stays unnamed and out of the window's list.
  EXPECT_EQ(w->GetPluginCount(), 9);
  std::vector<std::string> scripts;
  for (const ScriptCall& c : ScriptCalls()) scripts.push_back(c.function);
  // The unnamed copy gets no script call, as there is no name to build a function from.
  EXPECT_EQ(scripts, (std::vector<std::string>{"win_button2_OnCreate", "win_inner2_OnCreate"}));
  EXPECT_EQ(duWindowManager::Instance()->duClone(source, nullptr, 2), nullptr);
  EXPECT_EQ(duWindowManager::Instance()->duClone(nullptr, panel, 2), nullptr);
}

TEST_F(SkinWindow, CreatesControlsInsideAWindow) {
  HWND h = Host();
  duWindow* w = Attach(h);
  ASSERT_NE(w, nullptr);
  duWindowManager* mgr = duWindowManager::Instance();
  duPlugin* panel = w->FindPlugin("panel");
  duPlugin* made = mgr->duCreatePluginInWindow("button", "made", panel, TRUE);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(w->FindPlugin("made"), made);
  EXPECT_EQ(made->GetParent(), panel);
  // A control made this way has no element in the layout, so it starts without properties.
  EXPECT_EQ(made->GetPropertyCount(), 0);
  // A name already taken in the window is refused here, while a layout may hold the same name
  // twice. An unknown type and an empty name are refused as well.
  EXPECT_EQ(mgr->duCreatePluginInWindow("button", "made", panel, TRUE), nullptr);
  EXPECT_EQ(mgr->duCreatePluginInWindow("nosuchtype", "x", panel, TRUE), nullptr);
  EXPECT_EQ(mgr->duCreatePluginInWindow("button", "", panel, TRUE), nullptr);
}

TEST_F(SkinWindow, RemovedControlsLeaveHooksTimersAndFocus) {
  HWND h = Host();
  duWindow* w = Attach(h);
  ASSERT_NE(w, nullptr);
  duPlugin* button = w->FindPlugin("button");
  duPlugin* inner = w->FindPlugin("inner");
  ASSERT_TRUE(inner->HookWindowMessage());
  ASSERT_TRUE(inner->SetTimer(duGetUnionTimerId(), 10));
  UINT id = duGetUnionTimerId();
  ASSERT_TRUE(button->SetTimer(id, 10));
  // A timer id can be set once per window; a second attempt fails even for the control that owns
  // it.
  EXPECT_FALSE(button->SetTimer(id, 10));
  // Focus goes to the child, not to the button, to show that removing the parent also cleans up
  // after its descendants.
  w->SetFocusPlugin(inner);
  EXPECT_EQ(w->GetFocusPlugin(), inner);
  EXPECT_TRUE(w->RemovePlugin("button"));
  EXPECT_EQ(w->FindPlugin("button"), nullptr);
  EXPECT_EQ(w->FindPlugin("inner"), nullptr);
  EXPECT_EQ(w->GetFocusPlugin(), nullptr);
  // Seven less the button, "inner" and the unnamed static leaves four.
  EXPECT_EQ(w->GetPluginCount(), 4);
  // The freed controls are not called again: neither as hook nor by timer.
  Journal().clear();
  // The messages are sent directly, so the test need not wait for the timer. A leftover timer
  // entry, hook or focus would call a freed control here.
  SendMessage(h, WM_TIMER, id, 0);
  SendMessage(h, WM_KEYDOWN, 'A', 0);
  qm::win::PumpMessages();
  for (const Seen& s : Journal()) ADD_FAILURE() << s.control << " " << s.what;
  // The id is free again.
  EXPECT_TRUE(w->FindPlugin("low")->SetTimer(id, 10));
  // Removing a name that does not exist counts as success.
  EXPECT_TRUE(w->RemovePlugin("nothing"));
}

TEST_F(SkinWindow, AControlThatRemovesItselfOnTimerIsNotCalledAgain) {
  HWND h = Host();
  duWindow* w = Attach(h);
  ASSERT_NE(w, nullptr);
  auto* inner = static_cast<RecordingPlugin*>(w->FindPlugin("inner"));
  UINT id = duGetUnionTimerId();
  ASSERT_TRUE(inner->SetTimer(id, 10));
  // The control is removed while its own timer handler is still running, so the window must not go
  // back to it after the handler returns.
  inner->onAction = [w](RecordingPlugin*) { w->RemovePlugin("inner"); };
  SendMessage(h, WM_TIMER, id, 0);
  EXPECT_EQ(w->FindPlugin("inner"), nullptr);
  Journal().clear();
  SendMessage(h, WM_TIMER, id, 0);
  EXPECT_TRUE(Journal().empty());
  // Another control asks, and the answer is no because the id was released along with the control
  // that held it.
  EXPECT_FALSE(w->FindPlugin("low")->KillTimer(id));  // gone with its control
}

TEST_F(SkinWindow, DeletingTheWindowFromItsOwnEventWaitsForTheEvent) {
  HWND h = Host();
  duWindow* w = Attach(h);
  ASSERT_NE(w, nullptr);
  // The token expires when the skin window is freed, so the test can ask whether the window still
  // exists without touching its pointer.
  std::weak_ptr<char> alive = w->LifeToken();
  SendMessage(h, WM_MOUSEMOVE, 0, MAKELPARAM(20, 20));
  bool stillThereInside = false;
  g_onNotify = [&](const HostRecord& r) {
    if (r.id != DU_EVENT_MOUSELUP) return;
    // The delete reports success at once, but the window is still on the call stack here; it is
    // freed only after the outer message has been dealt with.
    EXPECT_TRUE(duWindowManager::Instance()->duDeleteWindow(h));
    stillThereInside = !alive.expired();
  };
  SendMessage(h, WM_LBUTTONUP, 0, MAKELPARAM(20, 20));
  EXPECT_TRUE(stillThereInside);
  EXPECT_TRUE(alive.expired());
  EXPECT_EQ(duWindowManager::Instance()->duGetWindow(h), nullptr);
  EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtr(h, GWLP_WNDPROC)), HostProc);
  // The host goes on with its own procedure.
  g_host.clear();
  SendMessage(h, WM_LBUTTONUP, 0, MAKELPARAM(20, 20));
  // With the skin gone, the same click no longer produces a notification.
  EXPECT_TRUE(g_host.empty());
}

TEST_F(SkinWindow, ASkinChangeAndDeleteFromTheScriptWaitForTheCallToReturn) {
  HWND h = Host();
  duWindow* w = Attach(h);
  ASSERT_NE(w, nullptr);
  std::weak_ptr<char> alive = w->LifeToken();
  std::string next =
      Archive("next/n.zip", {{"config.xml", Description("", "", "<theme />")}, {"RuriveRI.js", "var x;"}});
  bool changed = false;
  // This runs inside the script call. The flag lets it act once, so a repeated click event would
  // not change the skin again.
  ScriptAction() = [&](const std::string& fn) {
    if (fn != "win_button_Click" || changed) return;
    changed = true;
    // The running script host and this window must outlive the call.
    EXPECT_TRUE(duWindowManager::Instance()->ChangeSkin(next.c_str(), FALSE));
    EXPECT_TRUE(duWindowManager::Instance()->duDeleteWindow(h));
    EXPECT_FALSE(alive.expired());
  };
  duPlugin* button = w->FindPlugin("button");
  // When this returns, the window and the button are gone, so neither pointer may be used below.
  button->FireEvent(button, 1, 0, 0);
  EXPECT_TRUE(changed);
  EXPECT_TRUE(alive.expired());
  EXPECT_EQ(duWindowManager::Instance()->duGetWindow(h), nullptr);
  ASSERT_FALSE(g_host.empty());
  // The script comes before the host in an event's path, so the delete was already requested when
  // the host was told; the event still ran to its end.
  EXPECT_EQ(g_host.back().id, 1);  // the host still heard of the click
}

TEST_F(SkinWindow, HooksSeeMessagesFirstAndMaySwallowThem) {
  HWND h = Host();
  duWindow* w = Attach(h);
  ASSERT_NE(w, nullptr);
  auto* inner = static_cast<RecordingPlugin*>(w->FindPlugin("inner"));
  ASSERT_TRUE(inner->HookWindowMessage());
  ASSERT_TRUE(inner->HookWindowMessage());  // once only
  // From now on the control answers WM_KEYUP itself. Default handling would return 0, so the 77
  // below shows that the hook's result goes back to the sender.
  inner->m_swallow = WM_KEYUP;
  Journal().clear();
  LRESULT r = SendMessage(h, WM_KEYUP, 'A', 0);
  EXPECT_EQ(r, 77);
  int seen = 0;
  for (const Seen& s : Journal())
    if (s.control == "inner" && s.what == "notify" && s.id == static_cast<int>(WM_KEYUP)) ++seen;
  // Hooking twice succeeded both times but registered the control once, otherwise it would have
  // seen the message twice.
  EXPECT_EQ(seen, 1);
}

TEST_F(SkinWindow, SizeLimitsCursorsAndMaximisedHitTest) {
  HWND h = Host(WS_POPUP);
  duWindow* w = Attach(h);
  ASSERT_NE(w, nullptr);
  w->put_minwidth(50);
  w->put_minheight(40);
  MINMAXINFO mmi{};
  SendMessage(h, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
  EXPECT_EQ(mmi.ptMinTrackSize.x, 50);
  EXPECT_EQ(mmi.ptMinTrackSize.y, 40);
  // The work area is the upper bound for the maximum size. A maximum width of 100000 is cut down
  // to it, while a maximum height of 300 holds unless the work area is lower still.
  RECT work = qm::win::GetWorkArea(h);
  // A maximum of 0 sets no cap.
  EXPECT_EQ(mmi.ptMaxSize.x, work.right - work.left);
  EXPECT_EQ(mmi.ptMaxTrackSize.y, work.bottom - work.top);
  w->put_maxwidth(100000);
  w->put_maxheight(300);
  SendMessage(h, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
  EXPECT_EQ(mmi.ptMaxSize.x, work.right - work.left);
  EXPECT_EQ(mmi.ptMaxTrackSize.y, std::min<LONG>(300, work.bottom - work.top));
  // These are the eight hit codes of the sizing border, HTLEFT (10) to HTBOTTOMRIGHT (17). The
  // result 1 says that the cursor has been set and default handling must not change it.
  for (int code : {10, 11, 12, 13, 14, 15, 16, 17})
    EXPECT_EQ(SendMessage(h, WM_SETCURSOR, reinterpret_cast<WPARAM>(h), MAKELPARAM(code, WM_MOUSEMOVE)), 1) << code;
  ShowWindow(h, SW_MAXIMIZE);
  // Checked only if the host really became maximised. At normal size (1, 1) would be the top left
  // corner of the border; a maximised window has no sizing border.
  if (IsZoomed(h)) {
    POINT p{1, 1};
    ClientToScreen(h, &p);
    EXPECT_EQ(SendMessage(h, WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y)), HTCLIENT);
  }
}

TEST_F(SkinWindow, ResizingTheHostLaysTheTreeOutAgain) {
  HWND h = Host(WS_POPUP);
  duWindow* w = Attach(h);
  ASSERT_NE(w, nullptr);
  Journal().clear();
  // The panel keeps its 10 pixel margins, so its right edge moves to 400 - 10 = 390 and its bottom
  // to 250 - 10 = 240.
  SetWindowPos(h, nullptr, 0, 0, 400, 250, SWP_NOMOVE | SWP_NOZORDER);
  EXPECT_EQ(w->get_pos_width(), 400);
  EXPECT_EQ(w->get_pos_height(), 250);
  RECT r;
  w->FindPlugin("panel")->GetRect(&r);
  EXPECT_EQ(r.right, 390);
  EXPECT_EQ(r.bottom, 240);
  // Every control of the tree, however deep, laid itself out.
  std::multiset<std::string> resized;
  for (const Seen& s : Journal())
    if (s.what == "resize") resized.insert(s.control);
  // A multiset, because "button" occurs twice and both must be counted. "low" is laid out too,
  // although it was never initialised.
  EXPECT_EQ(resized, (std::multiset<std::string>{"panel", "button", "inner", "", "low", "button"}));
}

TEST_F(SkinWindow, ASecondOpenKeepsTheElementsOfAttachedControls) {
  HWND h = Host();
  duWindow* w = Attach(h);
  ASSERT_NE(w, nullptr);
  duWindowManager* mgr = duWindowManager::Instance();
  // The description is read again from the open archive into a new document.
  ASSERT_EQ(mgr->duOpenSkin((m_dir / "skin.zip").c_str()), mgr);
  // The controls attached before the second open still point into the first document, so that
  // document must live as long as they do. Reading, saving and cloning below all go through those
  // elements.
  duPlugin* button = w->FindPlugin("button");
  ASSERT_NE(button->GetItem()->GetElement(), nullptr);
  EXPECT_STREQ(button->GetItem()->GetElement()->Attribute("count"), "11");
  ASSERT_TRUE(button->SaveProperties());
  duPlugin* copy = mgr->duClone(button, w->FindPlugin("panel"), 2);
  ASSERT_NE(copy, nullptr);
  EXPECT_STREQ(copy->get_name(), "button2");
  EXPECT_EQ(static_cast<RecordingPlugin*>(copy)->m_count, 11);
  EXPECT_NE(w->FindPlugin("inner2"), nullptr);
  // A window attached now is built from the new document.
  duWindow* again = Attach(Host(), "second");
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(mgr->duDeleteWindow(h));
}

TEST_F(SkinWindow, TheCaptionBandMovesTheHost) {
  HWND h = Host(WS_POPUP);
  duWindow* w = Attach(h);
  ASSERT_NE(w, nullptr);
  // Mimics the order of a real click: hit test in screen coordinates, then move, press and release
  // in client coordinates.
  auto press = [&](int x, int y) {
    POINT p{x, y};
    ClientToScreen(h, &p);
    SendMessage(h, WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y));
    SendMessage(h, WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
    SendMessage(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    SendMessage(h, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
  };
  // The border ends at y = 4, the caption band at 8 and the panel starts at 10, so y = 6 meets
  // only the window.
  press(150, 6);  // the window itself, inside the band, outside the border
  EXPECT_EQ(w->GetHotPlugin(), w);
  ASSERT_EQ(g_sysCommands.size(), 1u);
  // The low four bits of a system command are for the system's use, so 0xF019 counts as SC_MOVE
  // (0xF010).
  EXPECT_EQ(g_sysCommands[0], 0xF019u);
  g_sysCommands.clear();
  // y = 195 is below the panel, which ends at 190, and above the border, which starts at 196. The
  // window itself is hit again, and only the band makes the difference.
  press(150, 195);  // below the band
  press(2, 2);      // the sizing border
  EXPECT_TRUE(g_sysCommands.empty());
  // The border's button-down starts a system size from that edge (the
  // host's own default handling may ask for it once more).
  SendMessage(h, WM_NCLBUTTONDOWN, HTBOTTOMRIGHT, 0);
  ASSERT_GE(g_sysCommands.size(), 1u);
  // SC_SIZE (0xF000) plus 8, the direction code for the bottom right corner.
  EXPECT_EQ(g_sysCommands[0], 0xF008u);
}

// A host that handles notifications through a table of member functions. Each handler leaves a
// line in calls, so a test can see which row was chosen.
struct TableHost {
  std::vector<std::string> calls;
  void OnClick(duPlugin* src, std::intptr_t a, std::intptr_t b) {
    calls.push_back(std::string("click ") + src->get_name() + " " + std::to_string(a) + " " + std::to_string(b));
  }
  void OnOther(duPlugin* src, std::intptr_t, std::intptr_t) { calls.push_back("other"); }
  static const duEventRow<TableHost> kTable[];
};
// Rows are tried from the top, and both name and id must match. The row with the null name ends
// the table and has to stay last.
const duEventRow<TableHost> TableHost::kTable[] = {
    {"nobody", 1, &TableHost::OnOther},
    {"button", 1, &TableHost::OnClick},
    {"button", 1, &TableHost::OnOther},  // never reached: the first match wins
    {"inner", DU_EVENT_MOUSEIN, &TableHost::OnOther},
    {nullptr, 0, nullptr},
};

TEST_F(SkinWindow, HostTablesDispatchByNameAndId) {
  HWND h = Host();
  duWindow* w = Attach(h);
  ASSERT_NE(w, nullptr);
  TableHost host;
  g_onNotify = nullptr;
  duPlugin* button = w->FindPlugin("button");
  // The record is built by hand and passed straight to the dispatcher, without a message. Its id 1
  // from "button" skips the "nobody" row and reaches OnClick with 5 and 6.
  duNotifyRecord rec{1, 5, 6};
  EXPECT_EQ(
      duDispatchSkinNotify(&host, TableHost::kTable, reinterpret_cast<WPARAM>(button), reinterpret_cast<LPARAM>(&rec)),
      0);
  // Neither an id without a row nor a null source calls a handler, which is why a single line is
  // expected at the end.
  duNotifyRecord other{2, 0, 0};
  duDispatchSkinNotify(&host, TableHost::kTable, reinterpret_cast<WPARAM>(button), reinterpret_cast<LPARAM>(&other));
  duDispatchSkinNotify(&host, TableHost::kTable, 0, reinterpret_cast<LPARAM>(&rec));
  EXPECT_EQ(host.calls, (std::vector<std::string>{"click button 5 6"}));
}

TEST_F(SkinWindow, ManagerWindowHelpers) {
  HWND h = Host();
  duWindowManager* mgr = duWindowManager::Instance();
  // These helpers work on a host with no skin attached. Minimising is posted as a system command,
  // so it is taken from the queue here before any procedure sees it.
  EXPECT_TRUE(mgr->ShowWindow(h, SW_MINIMIZE));
  MSG m;
  ASSERT_TRUE(PeekMessage(&m, h, WM_SYSCOMMAND, WM_SYSCOMMAND, PM_REMOVE));
  EXPECT_EQ(m.wParam, SC_MINIMIZE);
  EXPECT_TRUE(mgr->DestroyWindow(h));
  EXPECT_TRUE(IsWindow(h));  // a close request is only posted
  EXPECT_EQ(mgr->GetRed(RGB(1, 2, 3)), 1);
  EXPECT_EQ(mgr->GetGreen(RGB(1, 2, 3)), 2);
  EXPECT_EQ(mgr->GetBlue(RGB(1, 2, 3)), 3);
}

}  // namespace
