// The sample skin's windows on the real display: attached, shown and
// painted through their hosts' paint messages, the demo's caption buttons
// run by the sample skin's script, and a picture of each control layout.
#include "SkinFixtures.h"

#include <spawn.h>
#include <sys/wait.h>

#include <chrono>

#include "platform/ui/ControlsApi.h"
#include "platform/win/Gdi.h"
#include "skin/ListBox.h"
#include "skin/ScriptHost.h"
#include "skin/ScrollBar.h"

// Runs the sample skin in real host windows. Each test opens the archive through the window
// manager singleton, attaches a named layout to a freshly made host and pumps messages until it
// shows. Pixels read back from the host's DC, window states and plugin values then tell whether
// the skin painted and its script ran. The skin's side is taken down before the host window it
// sits in, and the singleton is destroyed at the end so that the next test starts with a new one.
extern char** environ;

using namespace skintest;

namespace {

class SkinDisplay : public SkinTest {};

TEST_F(SkinDisplay, TheDemoWindowPaintsIntoItsHost) {
  ASSERT_NE(duWindowManager::Instance()->duOpenSkin(SampleArchive().c_str()), nullptr);
  WNDCLASSEX wc;
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = "SkinDisplayHost";
  RegisterClassEx(&wc);
  HWND h = CreateWindowEx(0, "SkinDisplayHost", "demo", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr, nullptr,
                          nullptr);
  ASSERT_NE(h, nullptr);
  // The host is created 100 by 100 and never shown here, yet it has to be visible next and have a
  // pixel at x 300, so attaching must both size and show it.
  ASSERT_TRUE(duWindowManager::Instance()->duAttach(h, "demo_window"));
  EXPECT_TRUE(IsWindowVisible(h));
  // Forces a complete paint before the pixels are read; UpdateWindow sends the pending paint at
  // once and the pump handles what is still queued.
  InvalidateRect(h, nullptr, TRUE);
  UpdateWindow(h);
  qm::win::PumpMessages();
  HDC dc = GetDC(h);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(GetPixel(dc, 300, 20), RGB(30, 40, 120));
  EXPECT_EQ(GetPixel(dc, 20, 50), RGB(0, 0, 128));
  EXPECT_EQ(GetPixel(dc, 250, 120), RGB(210, 214, 220));
  ReleaseDC(h, dc);
  duWindowManager::DestroyInstance();
  ::DestroyWindow(h);
}

// Dispatches the window layer's messages until the condition holds (at most
// ten seconds).
bool PumpUntil(const std::function<bool()>& done) {
  // A steady clock keeps the limit right if the system time changes. The condition is tested
  // before the deadline, so one that already holds returns true without dispatching anything.
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    qm::win::PumpMessages();
  }
  return true;
}

// A picture of the whole screen in the build's screenshots folder.
void Screenshot(const std::string& name) {
  std::string dir = std::string(QM_BINARY_DIR) + "/screenshots";
  std::filesystem::create_directories(dir);
  std::string file = dir + "/" + name + ".png";
  std::vector<std::string> args{"import", "-window", "root", file};
  // The pointers lead into the strings of args, which must stay alive and unchanged until the
  // spawn; the list ends with a null pointer, as exec-style calls require.
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid;
  // The program is looked up on the PATH. A failed assertion here leaves this helper alone, and
  // the calling test carries on.
  ASSERT_EQ(posix_spawnp(&pid, "import", nullptr, nullptr, argv.data(), environ), 0);
  int status = 0;
  // Waiting keeps the caller from changing the window before the picture is taken.
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << file;
}

// Clicks the middle of a control through its host's mouse messages.
void Click(HWND h, duPlugin* control) {
  RECT r;
  // The rectangle is used as host client coordinates: one from 100,5 to 120,25 would be clicked at
  // 110,15.
  control->GetRect(&r);
  LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  SendMessage(h, WM_MOUSEMOVE, 0, at);
  SendMessage(h, WM_LBUTTONDOWN, MK_LBUTTON, at);
  SendMessage(h, WM_LBUTTONUP, 0, at);
}

TEST_F(SkinDisplay, TheCaptionButtonsMaximiseRestoreAndMinimise) {
  // Set before the skin opens and the window is attached, so a script host can be made as soon as
  // the skin's script needs one.
  duSetScriptHostFactory(duMakeJavaScript);
  duWindowManager* m = duWindowManager::Instance();
  ASSERT_NE(m->duOpenSkin(SampleArchive().c_str()), nullptr);
  // This button is never shown; its text serves as the log the script writes under the name
  // skinLog, and it is compared at the end.
  duPlugin* log = m->duCreatePlugin("button");
  ASSERT_TRUE(m->duAddNamedObject("skinLog", log));
  WNDCLASSEX wc;
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = "SkinCaptionHost";
  RegisterClassEx(&wc);
  HWND h = CreateWindowEx(0, "SkinCaptionHost", "demo_window", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                          nullptr, nullptr);
  ASSERT_TRUE(m->duAttach(h, "demo_window"));
  duWindow* w = m->duGetWindow(h);
  duPlugin* sysMin = w->FindPlugin("sysMin");
  duPlugin* sysMax = w->FindPlugin("sysMax");
  ASSERT_TRUE(sysMin && sysMax);
  ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(h) != 0; }));
  RECT before;
  GetWindowRect(h, &before);

  Click(h, sysMax);
  EXPECT_TRUE(PumpUntil([&] { return IsZoomed(h) != 0; }));
  RECT work = qm::win::GetWorkArea(h);
  // The size is awaited separately, because the zoomed state alone does not prove that the client
  // area has reached the work area's width.
  EXPECT_TRUE(PumpUntil([&] {
    RECT r;
    GetClientRect(h, &r);
    return r.right == work.right - work.left;
  }));
  UpdateWindow(h);
  qm::win::PumpMessages();
  Screenshot("demo_window_maximised");
  // The same button now has to restore, since the window is zoomed. Width and height are compared
  // with those from before, but not the position.
  Click(h, sysMax);
  EXPECT_TRUE(PumpUntil([&] { return !IsZoomed(h); }));
  RECT after;
  GetWindowRect(h, &after);
  EXPECT_EQ(after.right - after.left, before.right - before.left);
  EXPECT_EQ(after.bottom - after.top, before.bottom - before.top);

  Click(h, sysMin);
  EXPECT_TRUE(PumpUntil([&] { return IsIconic(h) != 0; }));
  // Restored through the window call and not a caption button, so the log must still hold just
  // three entries.
  ShowWindow(h, SW_RESTORE);
  EXPECT_TRUE(PumpUntil([&] { return !IsIconic(h) && IsWindowVisible(h); }));
  Screenshot("demo_window_restored");
  EXPECT_EQ(std::string(log->get_text()), "demo_window maximise;demo_window restore;demo_window minimise;");

  // The log was made by the test, so the test destroys it, after the manager that knows it by name
  // is gone.
  duWindowManager::DestroyInstance();
  duDestroyPlugin(log);
  ::DestroyWindow(h);
}

// What a control layout shows once painted: a pixel of a control's state
// colour, and what the script made.
TEST_F(SkinDisplay, EachControlLayoutPaintsItsControls) {
  duSetScriptHostFactory(duMakeJavaScript);
  // A window cannot be created from an unregistered class, so this comes before the layouts are
  // attached.
  qm::ui::RegisterControlClasses();
  duWindowManager* m = duWindowManager::Instance();
  ASSERT_NE(m->duOpenSkin(SampleArchive().c_str()), nullptr);
  WNDCLASSEX wc;
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = "SkinLayoutHost";
  RegisterClassEx(&wc);
  struct Pixel {
    int x, y;
    COLORREF colour;
  };
  const COLORREF blue = RGB(30, 42, 110), fill = RGB(32, 64, 192), white = RGB(255, 255, 255);
  // Points are client coordinates. Where a layout lists several colours, they must differ across
  // it: in controls_simple, row 85 is filled at x 20 but white at x 100.
  const struct {
    const char* layout;
    std::vector<Pixel> pixels;
  } cases[] = {
      {"controls_buttons", {{14, 46, blue}, {14, 86, blue}, {20, 130, white}}},
      {"controls_simple", {{20, 85, fill}, {100, 85, white}, {6, 20, blue}}},
      {"controls_scroll", {{20, 110, blue}, {20, 70, white}}},
      {"controls_lists", {{14, 46, white}}},
      // The combo box's drop-down strip, the selected tab, the menu bar.
      {"controls_natives", {{200, 86, blue}, {20, 120, fill}, {20, 44, white}}},
  };
  for (const auto& c : cases) {
    HWND h = CreateWindowEx(0, "SkinLayoutHost", c.layout, WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                            nullptr, nullptr);
    ASSERT_TRUE(m->duAttach(h, c.layout)) << c.layout;
    ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(h) != 0; })) << c.layout;
    InvalidateRect(h, nullptr, TRUE);
    UpdateWindow(h);
    qm::win::PumpMessages();
    HDC dc = GetDC(h);
    // Expectations, not assertions, so one wrong pixel does not hide the others of the layout.
    for (const Pixel& p : c.pixels) EXPECT_EQ(GetPixel(dc, p.x, p.y), p.colour) << c.layout << " " << p.x << "," << p.y;
    ReleaseDC(h, dc);
    Screenshot(c.layout);
    duWindow* w = m->duGetWindow(h);
    if (std::string(c.layout) == "controls_buttons") {
      duPlugin* grey = w->FindPlugin("btn_grey");
      EXPECT_TRUE(grey->get_disable());
    }
    if (std::string(c.layout) == "controls_lists") {
      auto* list = dynamic_cast<duListBox*>(w->FindPlugin("list"));
      ASSERT_NE(list, nullptr);
      EXPECT_EQ(list->GetItemCount(), 3);
      // With three items and a page of 2 there is something to scroll, so the bar has to be
      // visible.
      auto* bar = dynamic_cast<duScroll*>(list->GetVertScrollBar());
      ASSERT_NE(bar, nullptr);
      EXPECT_TRUE(bar->get_visible());
      EXPECT_EQ(bar->get_page(), 2);
      auto* node = dynamic_cast<duIMPanelNode*>(w->FindPlugin("node"));
      ASSERT_NE(node, nullptr);
      EXPECT_EQ(node->GetItemCount(), 2);
    }
    // The manager lets go of the host while its handle is still valid; the next layout gets a new
    // host of the same class.
    m->duDeleteWindow(h);
    ::DestroyWindow(h);
  }
  duWindowManager::DestroyInstance();
}

}  // namespace
