// The login window on the sample skin: its event table, the tabs, typing
// into its fields and Enter by real input on the X display, remembered users
// shown and forgotten, the model chooser under the model box, and the road
// after the window closes, with the program around it replaced by a host
// that records what it is asked.
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "XPointer.h"
#include "core/GlobalInfor.h"
#include "core/LanguageTexts.h"
#include "login_xkeys.h"
#include "platform/SharedIds.h"
#include "platform/secret/PasswordStore.h"
#include "platform/ui/ControlsApi.h"
#include "platform/win/QtBridge.h"
#include "shell/LoginWnd.h"
#include "shell/PopUpTreeCtrl.h"
#include "shell/PopupWindows.h"
#include "shell/ShellGlobals.h"
#include "shell/UserSettings.h"
#include "skin/Buttons.h"
#include "skin/ComboBox.h"
#include "skin/Edit.h"
#include "skin/HwndObj.h"
#include "windows_fixture.h"

namespace {

// What the closing road asked of the program, in order.
struct HostLog {
  // Tests compare the whole list, so a missing, extra or misplaced call fails just like a wrong
  // one.
  std::vector<std::string> calls;
  std::vector<std::string> messages;
  // The values from here on are the answers RecordingHost gives. As they stand, a confirmed login
  // takes the whole road of kBehindSplash; a test changes one of them to send the road another
  // way.
  bool startSession = true;
  bool loadModel = true;
  int parts = 25;
  bool splash = true;
  bool Has(const std::string& call) const { return std::find(calls.begin(), calls.end(), call) != calls.end(); }
};

// The window owns its host, so the host keeps its record outside itself: the log can still be read
// after the window and host are destroyed.
class RecordingHost : public CLoginHost {
 public:
  explicit RecordingHost(HostLog& log) : m_log(log) {}
  void LoginWindowClosed() override { m_log.calls.push_back("closed"); }
  bool StartSession() override {
    m_log.calls.push_back("start");
    return m_log.startSession;
  }
  void EndProgram() override { m_log.calls.push_back("end"); }
  void ShowMessage(const std::string& text) override {
    // A message is logged twice: in calls for its place in the order, in messages for its wording.
    m_log.calls.push_back("message");
    m_log.messages.push_back(text);
  }
  bool LoadModel() override {
    m_log.calls.push_back("load");
    return m_log.loadModel;
  }
  void PresentModel() override { m_log.calls.push_back("present"); }
  // This is a question rather than a step, so it is not recorded and the expected call lists do
  // not contain it.
  int ModelPartCount() override { return m_log.parts; }
  bool ShowModelBehindSplash() override {
    m_log.calls.push_back("splash");
    return m_log.splash;
  }
  void ShowMainFrame() override { m_log.calls.push_back("frame"); }
  void EnterPracticeMode() override { m_log.calls.push_back("practice"); }

 private:
  HostLog& m_log;
};

using Calls = std::vector<std::string>;
const Calls kCancelled = {"closed", "end"};
// The road of a confirmed login when the host gives its default answers. It ends at "splash"
// because ShowModelBehindSplash returned true; with false, "frame" follows.
const Calls kBehindSplash = {"closed", "start", "load", "present", "splash"};

// One step of real input: done when `ready` holds, then `act` runs.
struct Step {
  std::string what;
  // Play polls this on its timer until it holds, so it may run many times and should only look at
  // state, not change what the window shows.
  std::function<bool()> ready;
  std::function<void()> act;
};

// Fixture for one login window at a time. A test writes user.ini, calls Open, drives the window by
// real input (Click, Play) or by a direct notification (Notify), and then checks the host log, the
// global settings and the file read back. The C++ object in wnd outlives its window, so results
// such as IsConfirmed can still be asked after closing.
class LoginWindow : public shelltest::SkinnedWindowTest {
 protected:
  void SetUp() override {
    SkinnedWindowTest::SetUp();
    // The standard controls, as the program's start-up makes them.
    qm::ui::RegisterControlClasses();
    userIni = qm::shell::UserIniPath();
    // Every test starts in English, whatever the one before chose.
    savedLanguage = g_langIndex;
    g_langIndex = 1;
    LoadLanguageList();
  }
  void TearDown() override {
    // The window must go while the base fixture still stands. Left to the destructor of wnd, it
    // would be destroyed only after the base TearDown had run.
    wnd.reset();
    SkinnedWindowTest::TearDown();
    g_langIndex = savedLanguage;
  }
  int savedLanguage = 1;

  // A user.ini of these lines in section SETTINGS.
  void WriteUserIni(const std::string& lines) const {
    // The file is replaced, not appended to, and the temporary stream closes at the end of the
    // statement, so the text is complete on disk before a following Open.
    std::ofstream(userIni, std::ios::trunc) << "[SETTINGS]\n" << lines;
  }
  std::string UserIniText() const {
    std::ifstream in(userIni);
    // Reads the file as raw text, so a test can check what is really stored rather than what
    // UserSettings makes of it.
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  qm::shell::UserSettings ReadUserIni() const {
    // A new object for each call, so the result comes from the file and not from values read
    // earlier.
    qm::shell::UserSettings settings;
    settings.Read();
    return settings;
  }
  std::string Protected(const std::string& password) const { return *qm::shell::UserPasswordStore().Protect(password); }

  // The host is set before the window is created, because a window may run its closing road right
  // after creation. A failed ASSERT leaves only this helper; the test that called it goes on.
  void Open() {
    wnd = std::make_unique<CLoginWnd>();
    wnd->SetHost(std::make_unique<RecordingHost>(log));
    ASSERT_TRUE(wnd->CreateLoginWindow());
    hwnd = wnd->GetSafeHwnd();
    // Clicks go to the X display, so the window has to be on the screen before the first one.
    ASSERT_TRUE(shelltest::PumpUntil([&] { return Exposed(); }));
  }
  bool Exposed() const {
    if (!IsWindow(hwnd)) return false;
    QWidget* widget = qm::win::WidgetOf(hwnd);
    QWindow* window = widget ? widget->window()->windowHandle() : nullptr;
    // Exposed by the display server is not enough: GetUpdateRect returns zero only when no area
    // still waits to be painted.
    return window && window->isExposed() && !GetUpdateRect(hwnd, nullptr, FALSE);
  }
  // Asks about the saved handle, not about wnd, which stays valid after its window is destroyed.
  bool Gone() const { return !IsWindow(hwnd); }
  duPlugin* Control(const char* name) const { return wnd->Control(name); }
  std::string Text(const char* name) const {
    duPlugin* c = Control(name);
    // An edit is asked for its current text through ReadText, other controls for their skin text.
    // A missing control or a null text gives an empty string, so a check for an empty text does
    // not prove that the control exists.
    if (auto* edit = dynamic_cast<duEdit*>(c)) return edit->ReadText();
    return c && c->get_text() ? c->get_text() : "";
  }
  bool Checked(const char* name) const {
    duPlugin* c = Control(name);
    if (auto* check = dynamic_cast<duCheckBox*>(c)) return check->get_checked();
    if (auto* radio = dynamic_cast<duRadio*>(c)) return radio->get_checked();
    // A missing control, or one that is neither a check box nor a radio button, counts as not
    // checked.
    return false;
  }
  // A point of the control on the screen: `fx`, `fy` of its width and height.
  POINT OnScreen(const char* name, double fx = 0.5, double fy = 0.5) const {
    RECT r{};
    if (duPlugin* c = Control(name)) c->GetRect(&r);
    // With left 100, right 300 and fx 0.3, x is 100 + 200 * 0.3 = 160. An fy of 1.0 gives the
    // bottom edge, from which the tests reach into a list dropped below the control. A missing
    // control leaves the rectangle zero, and the point is then the client origin.
    POINT pt{r.left + static_cast<LONG>((r.right - r.left) * fx), r.top + static_cast<LONG>((r.bottom - r.top) * fy)};
    ClientToScreen(hwnd, &pt);
    return pt;
  }
  void Click(const char* name, double fx = 0.5, double fy = 0.5) {
    const POINT pt = OnScreen(name, fx, fy);
    EXPECT_TRUE(qmtest::ClickOnScreen(pt.x, pt.y)) << name;
  }
  // A skin notification from the control, as the skin sends it.
  void Notify(const char* name, int id, std::intptr_t first) {
    duPlugin* c = Control(name);
    ASSERT_NE(c, nullptr) << name;
    duNotifyRecord record{id, first, 0};
    // SendMessage returns only after the window has handled the notification, so the record may
    // live on the stack. With PostMessage the pointer would be stale by the time it was read.
    SendMessage(hwnd, qm::kWmSkinNotify, reinterpret_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&record));
  }
  // Returns the window that takes the keyboard focus for a field. It can be null, so the steps
  // that wait for a combo box's edit test the handle before comparing it with the focus.
  HWND EditOf(const char* name) const {
    duPlugin* c = Control(name);
    if (auto* combo = dynamic_cast<duComboBox*>(c)) return combo->GetEditWindow();
    if (auto* hosted = dynamic_cast<duHwndObj*>(c)) return hosted->GetAttach();
    return nullptr;
  }
  static std::string WindowText(HWND h) {
    char text[256] = {};
    if (h) GetWindowText(h, text, sizeof text);
    return text;
  }

  // Plays the steps from a timer (so that they also run inside the nested
  // loops of the drop-down lists), each once the one before is done, in the
  // framework's own loop on the window (which offers keys to the window
  // first, as the program's loop does) until the window is gone or, after
  // the last step, `until` holds.
  void Play(std::vector<Step> steps, const std::function<bool()>& until = nullptr) {
    size_t next = 0;
    bool timedOut = false;
    // One limit for all the steps together, not for each of them.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    QTimer driver;
    driver.setInterval(20);
    QObject::connect(&driver, &QTimer::timeout, [&] {
      // This comes first because the lines below and the steps' conditions use the window, which a
      // step may have closed.
      if (Gone()) return;
      if (std::chrono::steady_clock::now() > end) {
        timedOut = true;
        wnd->EndModalLoop(0);
        return;
      }
      if (next >= steps.size()) {
        // The end condition is looked at only after the last step. ContinueModal keeps a later
        // tick from ending a loop that is already ending. Without `until`, the loop ends when the
        // window closes or the time runs out.
        if (until && until() && wnd->ContinueModal()) wnd->EndModalLoop(0);
        return;
      }
      if (!steps[next].ready()) return;
      // The index moves on before the act runs, so a step runs at most once. One tick runs at most
      // one step, and the next condition is first tested on a later tick, after the input has had
      // time to arrive.
      Step& step = steps[next++];
      step.act();
    });
    driver.start();
    if (!Gone()) wnd->RunModalLoop();
    driver.stop();
    EXPECT_FALSE(timedOut);
    // Catches a window that closed too early: the loop then ends without a timeout, but steps are
    // left over, and the message names the first of them.
    EXPECT_EQ(next, steps.size()) << "stopped before: " << (next < steps.size() ? steps[next].what : "");
  }
  void Close() {
    // Posted, so the close is handled inside the pump below. If the window is already gone nothing
    // is posted and the wait ends at once.
    if (IsWindow(hwnd)) PostMessage(hwnd, WM_CLOSE, 0, 0);
    EXPECT_TRUE(shelltest::PumpUntil([&] { return Gone(); }));
  }

  // As a member it is set before SetUp runs and stays for the whole test, so Protected and the
  // window work in the same environment.
  qmtest::ScopedEnv noKeyring{"DBUS_SESSION_BUS_ADDRESS", ""};
  std::string userIni;
  // Declared before wnd and therefore destroyed after it: the host inside the window holds a
  // reference to this log.
  HostLog log;
  std::unique_ptr<CLoginWnd> wnd;
  HWND hwnd = nullptr;
};

}  // namespace

TEST_F(LoginWindow, OpensOnItsLayoutWithItsTexts) {
  WriteUserIni("MODEL=gearpump\n");
  Open();
  // The global pointer names the window while it is open and is null again after the close, as the
  // last check of this test shows.
  EXPECT_EQ(g_pLoginWnd, wnd.get());
  EXPECT_EQ(WindowText(hwnd), "Quillmar Assembly");
  EXPECT_EQ(Text("button_next"), "Start");
  EXPECT_EQ(Text("button_cancel"), "Cancel");
  EXPECT_EQ(Text("rem_pwd"), "Remember my password");
  EXPECT_EQ(Text("combobox_language"), "English");
  EXPECT_STREQ(wnd->SkinWindow()->get_text(), "Quillmar Assembly - Sign in");
  // The model of user.ini is shown in the model box by its title.
  EXPECT_FALSE(Text("combobox_standalone").empty());
  EXPECT_TRUE(Checked("tab_btn_standalone"));
  // The network fields are disabled on the stand-alone tab, which is the one shown here as
  // user.ini names no VERSIONMODE.
  EXPECT_TRUE(Control("combobox_user")->get_disable());
  auto* password = dynamic_cast<duEdit*>(Control("edit_pwd"));
  ASSERT_NE(password, nullptr);
  EXPECT_TRUE(password->get_password());
  shelltest::Screenshot("login_window");
  Close();
  EXPECT_EQ(log.calls, kCancelled);
  EXPECT_EQ(g_pLoginWnd, nullptr);
}

// Each row sends one notification to a fresh window and states whether it closes, whether it
// counts as confirmed and which tab is shown afterwards.
TEST_F(LoginWindow, EventTable) {
  struct Case {
    const char* control;
    int id;
    std::intptr_t first;
    bool closes;
    int confirmed;
    int tab;
  };
  const Case cases[] = {
      {"sysClose", 1, 0, true, 0, 0},
      {"button_cancel", 1, 0, true, 0, 0},
      {"button_next", 1, 0, true, 1, 0},
      {"tab_btn_network", 1, TRUE, false, 0, 1},
      {"tab_btn_network", 1, FALSE, false, 0, 0},
      {"tab_btn_standalone", 1, TRUE, false, 0, 0},
      {"sysClose", 2, 0, false, 0, 0},         // another event of the same control
      {"button_next", 0xF05, 0, false, 0, 0},  // a press alone
      {"login_brand", 1, 0, false, 0, 0},      // a control the table does not name
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.control) + " " + std::to_string(c.id));
    WriteUserIni("MODEL=gearpump\n");
    log = {};
    Open();
    Notify(c.control, c.id, c.first);
    // Only a closing row waits here. For the others the condition holds from the start, as Notify
    // has already returned from the handling.
    shelltest::PumpUntil([&] { return Gone() || !c.closes; });
    EXPECT_EQ(Gone(), c.closes);
    EXPECT_EQ(wnd->IsConfirmed(), c.confirmed);
    EXPECT_EQ(wnd->Tab(), c.tab);
    // Rows that leave the window open are closed here without confirming, which is why they too
    // expect kCancelled below.
    if (!Gone()) Close();
    EXPECT_EQ(log.calls, c.confirmed ? kBehindSplash : kCancelled);
    // Destroys the old window object now. Otherwise the next Open would construct the new one
    // while the old still existed, since the assignment to wnd releases the old object last.
    wnd.reset();
  }
}

TEST_F(LoginWindow, NetworkLoginTypedAndConfirmedWithEnter) {
  WriteUserIni("MODEL=gearpump\nVERSIONMODE=0\nLANGUAGE=1\n");
  Open();
  // Filled by the condition of the "type the user" step, once the combo box has its edit window,
  // and used by the step after it.
  HWND userEdit = nullptr;
  // Each condition waits for the visible effect of the step before: the tab switched, the focus
  // arrived, the typed text complete. Typing before the focus had moved would send the keys to the
  // wrong field. There is no end condition, as the Enter of the last step has to close the window.
  Play({
      {"network tab", [] { return true; }, [&] { Click("tab_btn_network"); }},
      {"user box", [&] { return wnd->Tab() == 1 && !Control("combobox_user")->get_disable(); },
       [&] { Click("combobox_user", 0.3); }},
      {"type the user", [&] { return (userEdit = EditOf("combobox_user")) && GetFocus() == userEdit; },
       [&] { EXPECT_TRUE(qmtest::TypeOnScreen("anna")); }},
      {"password box", [&] { return WindowText(userEdit) == "anna"; }, [&] { Click("edit_pwd", 0.3); }},
      {"type the password", [&] { return GetFocus() == EditOf("edit_pwd"); },
       [&] { EXPECT_TRUE(qmtest::TypeOnScreen("Pw9 x")); }},
      {"server box", [&] { return Text("edit_pwd") == "Pw9 x"; }, [&] { Click("combobox_server", 0.3); }},
      {"type the server", [&] { return EditOf("combobox_server") && GetFocus() == EditOf("combobox_server"); },
       [&] { EXPECT_TRUE(qmtest::TypeOnScreen("127.0.0.1")); }},
      {"remember me", [&] { return WindowText(EditOf("combobox_server")) == "127.0.0.1"; },
       [&] { Click("rem_id", 0.1); }},
      {"remember my password", [&] { return Checked("rem_id"); }, [&] { Click("rem_pwd", 0.1); }},
      {"Enter in the server box", [&] { return Checked("rem_pwd"); },
       [&] {
         shelltest::Screenshot("login_window_network");
         EXPECT_TRUE(qmtest::PressKeyOnScreen("Return"));
       }},
  });
  ASSERT_TRUE(Gone());
  EXPECT_EQ(wnd->IsConfirmed(), 1);
  EXPECT_EQ(log.calls, kBehindSplash);
  const CGlobalInfor& settings = *g_pGlobalInfor;
  EXPECT_EQ(settings.m_runMode, 1);
  EXPECT_EQ(settings.m_user, "anna");
  EXPECT_EQ(settings.m_password, "Pw9 x");
  EXPECT_EQ(settings.m_server, "127.0.0.1");
  EXPECT_EQ(settings.GetModelName(), "gearpump");
  EXPECT_FALSE(settings.GetModelFolder().empty());
  qm::shell::UserSettings file = ReadUserIni();
  // The file began without users and with VERSIONMODE=0, so the single entry, its place as current
  // user and the mode 1 were all written by this login.
  EXPECT_EQ(file.UserCount(), 1);
  EXPECT_EQ(file.CurrentUser(), 0);
  EXPECT_EQ(file.VersionMode(), 1);
  EXPECT_EQ(file.Entry(0).user, "anna");
  EXPECT_EQ(file.Entry(0).password, "Pw9 x");
  EXPECT_EQ(file.Entry(0).server, "127.0.0.1");
  // Entry(0) gave the password back in plain form above; the file itself must not contain it, so
  // its raw text is searched for the first characters.
  EXPECT_EQ(UserIniText().find("Pw9"), std::string::npos) << UserIniText();
}

TEST_F(LoginWindow, EnterInTheUserBoxConfirmsWithTheTypedName) {
  // VERSIONMODE=1 opens the window on the network tab, so the user box can be clicked without
  // switching tabs first.
  WriteUserIni("MODEL=gearpump\nVERSIONMODE=1\n");
  Open();
  Play({
      {"user box", [] { return true; }, [&] { Click("combobox_user", 0.3); }},
      {"type", [&] { return EditOf("combobox_user") && GetFocus() == EditOf("combobox_user"); },
       [&] { EXPECT_TRUE(qmtest::TypeOnScreen("ben")); }},
      {"Enter", [&] { return WindowText(EditOf("combobox_user")) == "ben"; },
       [&] { EXPECT_TRUE(qmtest::PressKeyOnScreen("Return")); }},
  });
  EXPECT_EQ(wnd->IsConfirmed(), 1);
  EXPECT_EQ(g_pGlobalInfor->m_user, "ben");
  // Neither box checked: the login is not remembered.
  EXPECT_EQ(ReadUserIni().UserCount(), 0);
}

TEST_F(LoginWindow, TabsByClicks) {
  WriteUserIni("MODEL=gearpump\n");
  Open();
  // The checks on a tab stand in the act of the next step, where the condition has just shown that
  // the switch is complete.
  Play({
      {"network", [] { return true; }, [&] { Click("tab_btn_network"); }},
      {"stand-alone", [&] { return wnd->Tab() == 1 && Checked("tab_btn_network"); },
       [&] {
         EXPECT_FALSE(Checked("tab_btn_standalone"));
         EXPECT_FALSE(Control("edit_pwd")->get_disable());
         Click("tab_btn_standalone");
       }},
      {"cancel", [&] { return wnd->Tab() == 0 && Checked("tab_btn_standalone"); },
       [&] {
         EXPECT_TRUE(Control("edit_pwd")->get_disable());
         Click("button_cancel");
       }},
  });
  EXPECT_EQ(wnd->IsConfirmed(), 0);
  EXPECT_EQ(log.calls, kCancelled);
  EXPECT_EQ(ReadUserIni().VersionMode(), 0);
}

TEST_F(LoginWindow, TheRememberedEntryIsShownAndForgetErasesTheOneShown) {
  // The file marks ben (index 1) as current, while the test will forget anna (index 0), so erasing
  // by CURUSER instead of by the entry shown would be noticed.
  WriteUserIni(
      "MODEL=gearpump\nVERSIONMODE=1\nUSERCOUNT=3\nCURUSER=1\n"
      "QMASMUSERNAME0=anna\nQMASMPASSWORD0=" +
      Protected("pa") +
      "\nQMASMSERVER0=s0\n"
      "QMASMUSERNAME1=ben\nQMASMPASSWORD1=" +
      Protected("pb") +
      "\nQMASMSERVER1=s1\n"
      "QMASMUSERNAME2=carl\nQMASMPASSWORD2=\nQMASMSERVER2=s2\n");
  Open();
  EXPECT_EQ(wnd->Tab(), 1);
  EXPECT_EQ(Text("combobox_user"), "ben");
  EXPECT_EQ(Text("edit_pwd"), "pb");
  EXPECT_EQ(Text("combobox_server"), "s1");
  EXPECT_TRUE(Checked("rem_id"));
  EXPECT_TRUE(Checked("rem_pwd"));
  // The user list drops under the user box; its first entry shows anna.
  const POINT firstEntry = [&] {
    // Ten pixels below the bottom edge of the box lies inside the first row of the list. The point
    // is worked out before the list opens.
    POINT pt = OnScreen("combobox_user", 0.3, 1.0);
    pt.y += 10;
    return pt;
  }();
  // A click at 0.95 of the width opens the list, whereas the typing tests click at 0.3 to reach
  // the edit part. The "forget" step waits until the list has closed as well as for the new name,
  // so that its click reaches the window.
  Play(
      {
          {"user list", [] { return true; }, [&] { Click("combobox_user", 0.95); }},
          {"anna", [&] { return CBODWindowBase::WindowCount() > 0; },
           [&] { EXPECT_TRUE(qmtest::ClickOnScreen(firstEntry.x, firstEntry.y)); }},
          {"forget", [&] { return CBODWindowBase::WindowCount() == 0 && Text("combobox_user") == "anna"; },
           [&] {
             EXPECT_EQ(Text("edit_pwd"), "pa");
             EXPECT_EQ(Text("combobox_server"), "s0");
             EXPECT_EQ(wnd->ShownEntry(), 0);
             Click("delete_user");
           }},
      },
      [&] { return Text("combobox_user").empty(); });
  EXPECT_EQ(Text("edit_pwd"), "");
  // anna went, not ben (the CURUSER of the file).
  qm::shell::UserSettings file = ReadUserIni();
  // Three entries less one: those behind the erased entry move down, ben from 1 to 0 and carl from
  // 2 to 1.
  EXPECT_EQ(file.UserCount(), 2);
  EXPECT_EQ(file.Entry(0).user, "ben");
  EXPECT_EQ(file.Entry(0).password, "pb");
  EXPECT_EQ(file.Entry(1).user, "carl");
  EXPECT_EQ(file.CurrentUser(), 0);
  Close();
}

TEST_F(LoginWindow, ForgetWithNobodyShownErasesNobody) {
  WriteUserIni("MODEL=gearpump\nUSERCOUNT=1\nCURUSER=0\nQMASMUSERNAME0=anna\nQMASMSERVER0=s0\n");
  Open();  // the stand-alone tab shows no remembered entry
  EXPECT_EQ(wnd->ShownEntry(), -1);
  // Sent directly, so the event arrives whatever state the control is in. CURUSER=0 names anna,
  // but with no entry shown she must stay in the file.
  Notify("delete_user", 1, 0);
  EXPECT_EQ(ReadUserIni().UserCount(), 1);
  Close();
}

TEST_F(LoginWindow, TheLanguageListSwitchesEveryText) {
  WriteUserIni("MODEL=gearpump\nLANGUAGE=3\n");
  Open();
  EXPECT_EQ(g_langIndex, 1);  // LANGUAGE=3 is read as 1
  const POINT firstEntry = [&] {
    POINT pt = OnScreen("combobox_language", 0.3, 1.0);
    pt.y += 10;
    return pt;
  }();
  // The first click is on the tab already selected and changes nothing; it serves to make the
  // window active, which the second step waits for before opening the list.
  Play(
      {
          {"settle", [] { return true; }, [&] { Click("tab_btn_standalone"); }},
          {"language list", [&] { return GetActiveWindow() == wnd->m_hWnd; }, [&] { Click("combobox_language"); }},
          {"Chinese", [&] { return CBODWindowBase::WindowCount() > 0; },
           [&] { EXPECT_TRUE(qmtest::ClickOnScreen(firstEntry.x, firstEntry.y)); }},
      },
      [&] { return CBODWindowBase::WindowCount() == 0 && g_langIndex == 0; });
  EXPECT_EQ(Text("combobox_language"), "Chinese");
  EXPECT_EQ(Text("button_next"), "开始");
  EXPECT_EQ(Text("network_user_static"), "用户名");
  shelltest::Screenshot("login_window_chinese");
  // Confirms the login, after which the file must hold the new language, 0, in place of the 3 it
  // started with.
  Notify("button_next", 1, 0);
  EXPECT_TRUE(shelltest::PumpUntil([&] { return Gone(); }));
  EXPECT_EQ(ReadUserIni().Language(), 0);
}

TEST_F(LoginWindow, TheModelChooserDropsUnderTheModelBox) {
  WriteUserIni("MODEL=gearpump\n");
  Open();
  Play({{"model box", [] { return true; }, [&] { Click("combobox_standalone"); }}},
       [&] { return wnd->ModelChooser() && wnd->ModelChooser()->IsShown(); });
  CPopUpTreeCtrl* chooser = wnd->ModelChooser();
  ASSERT_NE(chooser, nullptr);
  RECT box{}, drop{};
  Control("combobox_standalone")->GetRect(&box);
  // GetRect gives client coordinates and GetWindowRect screen coordinates, so the box is converted
  // before the two are compared. A box from 100 to 300 across with its bottom at 62 expects a
  // chooser at left 100, top 62 and 200 wide.
  wnd->ClientToScreen(&box);
  chooser->GetWindowRect(&drop);
  EXPECT_EQ(drop.left, box.left);
  EXPECT_EQ(drop.top, box.bottom);
  EXPECT_EQ(drop.right - drop.left, box.right - box.left);
  EXPECT_EQ(drop.bottom - drop.top, CLoginWnd::kChooserHeight);
  shelltest::Screenshot("login_window_models");
  // A click on another control hides it.
  Play({{"language label", [] { return true; }, [&] { Click("tab_btn_standalone"); }}},
       [&] { return !chooser->IsShown(); });
  EXPECT_FALSE(chooser->IsWindowVisible());
  // The window is still the one the drop-down lists open from.
  Play(
      {
          {"language list", [] { return true; }, [&] { Click("combobox_language"); }},
          {"escape", [&] { return CBODWindowBase::WindowCount() > 0; },
           [&] { EXPECT_TRUE(qmtest::PressKeyOnScreen("Escape")); }},
      },
      [&] { return CBODWindowBase::WindowCount() == 0; });
  Close();
}

// Each row changes one thing about the default road, either a host answer, the settings file or
// the display switch, and lists every call expected up to the point where the road ends or turns.
TEST_F(LoginWindow, ClosingRoadTable) {
  struct Case {
    const char* what;
    std::string userIni;
    HostLog host;
    bool initLoad;
    Calls calls;
    std::string message;
  };
  HostLog two;
  // The default of 25 parts goes behind the splash; with 2 the road must go straight to the frame
  // without asking for the splash.
  two.parts = 2;
  HostLog noSplash;
  noSplash.splash = false;
  HostLog noSession;
  noSession.startSession = false;
  HostLog noLoad;
  noLoad.loadModel = false;
  const Case cases[] = {
      {"behind the splash", "MODEL=gearpump\n", {}, true, kBehindSplash, ""},
      {"two parts: the frame at once",
       "MODEL=gearpump\n",
       two,
       true,
       {"closed", "start", "load", "present", "frame"},
       ""},
      {"display at start switched off",
       "MODEL=gearpump\n",
       {},
       false,
       {"closed", "start", "load", "present", "frame"},
       ""},
      {"no splash: the direct road",
       "MODEL=gearpump\n",
       noSplash,
       true,
       {"closed", "start", "load", "present", "splash", "frame"},
       ""},
      {"the session does not start", "MODEL=gearpump\n", noSession, true, {"closed", "start", "end"}, ""},
      {"no model chosen", "", {}, true, {"closed", "start", "message", "end"}, "Please choose a model first."},
      {"the model does not load",
       "MODEL=gearpump\n",
       noLoad,
       true,
       {"closed", "start", "load", "message", "end"},
       "Failed to Load Assembly Model"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteUserIni(c.userIni);
    // Copies the row's answers together with empty call lists, so nothing from the previous row
    // remains.
    log = c.host;
    // Set before the window opens, and for every row, because the flag is global and would
    // otherwise carry over from the row before.
    g_pGlobalInfor->m_initLoadModel = c.initLoad;
    Open();
    Notify("button_next", 1, 0);
    EXPECT_TRUE(shelltest::PumpUntil([&] { return Gone(); }));
    EXPECT_EQ(log.calls, c.calls);
    // An empty expected text means that no message was shown at all.
    EXPECT_EQ(log.messages.empty() ? "" : log.messages.front(), c.message);
    wnd.reset();
  }
}

TEST_F(LoginWindow, ALessonFileStartClosesAtOnceStandAloneInPracticeMode) {
  // The file asks for another model and the network tab; the start with a model file has to
  // override both.
  WriteUserIni("MODEL=other\nVERSIONMODE=1\n");
  g_pGlobalInfor->m_openedWithModelFile = true;
  // Both globals are set before the window is constructed, as the tab is already checked right
  // after construction.
  g_pGlobalInfor->SetCurrentModel("gearpump", "");
  // Open is not used because it waits for the window to be exposed, and this one closes by itself
  // at once.
  wnd = std::make_unique<CLoginWnd>();
  EXPECT_EQ(wnd->Tab(), 0);
  wnd->SetHost(std::make_unique<RecordingHost>(log));
  ASSERT_TRUE(wnd->CreateLoginWindow());
  hwnd = wnd->GetSafeHwnd();
  EXPECT_TRUE(shelltest::PumpUntil([&] { return Gone(); }));
  EXPECT_EQ(wnd->IsConfirmed(), 1);
  EXPECT_EQ(log.calls, (Calls{"closed", "start", "load", "present", "splash", "practice"}));
  EXPECT_EQ(g_pGlobalInfor->m_runMode, 4);
  EXPECT_EQ(g_pGlobalInfor->GetModelName(), "gearpump");
  EXPECT_FALSE(g_pGlobalInfor->GetModelFolder().empty());
  // The flag is global, so it is put back for the tests that run later in the same process.
  g_pGlobalInfor->m_openedWithModelFile = false;
}

TEST_F(LoginWindow, WithoutItsLayoutTheWindowIsNotCreated) {
  // Without the skin there is no layout to load, and creation must report this by returning false.
  CloseSkin();
  CLoginWnd login;
  login.SetHost(std::make_unique<RecordingHost>(log));
  EXPECT_FALSE(login.CreateLoginWindow());
}

TEST_F(LoginWindow, APickedModelShowsInTheModelBoxAndHidesTheChooser) {
  WriteUserIni("MODEL=gearpump\n");
  Open();
  wnd->ShowModelChooser();
  ASSERT_TRUE(wnd->ModelChooser()->IsShown());
  // Called as a free function with the title alone, so it has to find the open login window by
  // itself.
  OnModelChosen("Piston pump");
  EXPECT_EQ(Text("combobox_standalone"), "Piston pump");
  EXPECT_FALSE(wnd->ModelChooser()->IsShown());
  // At most 255 characters are shown.
  const std::string longName(300, 'm');
  SetLoginModelBoxText(longName.c_str(), wnd.get());
  EXPECT_EQ(Text("combobox_standalone"), std::string(255, 'm'));
  // The name message shows the name it carries.
  SendMessage(hwnd, CLoginWnd::kSetModelNameMessage, 0, reinterpret_cast<LPARAM>("Vane pump"));
  EXPECT_EQ(Text("combobox_standalone"), "Vane pump");
  Close();
}
