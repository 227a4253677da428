// The sample skin's demo window on the real display: attached, shown and
// painted through its host's paint messages, and its caption buttons run by
// the sample skin's script.
#include "SkinFixtures.h"

#include <spawn.h>
#include <sys/wait.h>

#include <chrono>

#include "platform/win/Gdi.h"
#include "skin/ScriptHost.h"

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
  ASSERT_TRUE(duWindowManager::Instance()->duAttach(h, "demo_window"));
  EXPECT_TRUE(IsWindowVisible(h));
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
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid;
  ASSERT_EQ(posix_spawnp(&pid, "import", nullptr, nullptr, argv.data(), environ), 0);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << file;
}

// Clicks the middle of a control through its host's mouse messages.
void Click(HWND h, duPlugin* control) {
  RECT r;
  control->GetRect(&r);
  LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  SendMessage(h, WM_MOUSEMOVE, 0, at);
  SendMessage(h, WM_LBUTTONDOWN, MK_LBUTTON, at);
  SendMessage(h, WM_LBUTTONUP, 0, at);
}

// Buttons stand in as plain controls until the button class joins the
// factory: registered first, this factory wins over the skin's.
BOOL PlainControl(const char*, duPlugin** out) {
  *out = new duPlugin;
  return TRUE;
}

TEST_F(SkinDisplay, TheCaptionButtonsMaximiseRestoreAndMinimise) {
  duSetScriptHostFactory(duMakeJavaScript);
  duWindowManager* m = duWindowManager::Instance();
  ASSERT_TRUE(m->duAddPlugin("button", PlainControl));
  ASSERT_NE(m->duOpenSkin(SampleArchive().c_str()), nullptr);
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
  EXPECT_TRUE(PumpUntil([&] {
    RECT r;
    GetClientRect(h, &r);
    return r.right == work.right - work.left;
  }));
  UpdateWindow(h);
  qm::win::PumpMessages();
  Screenshot("demo_window_maximised");
  Click(h, sysMax);
  EXPECT_TRUE(PumpUntil([&] { return !IsZoomed(h); }));
  RECT after;
  GetWindowRect(h, &after);
  EXPECT_EQ(after.right - after.left, before.right - before.left);
  EXPECT_EQ(after.bottom - after.top, before.bottom - before.top);

  Click(h, sysMin);
  EXPECT_TRUE(PumpUntil([&] { return IsIconic(h) != 0; }));
  ShowWindow(h, SW_RESTORE);
  EXPECT_TRUE(PumpUntil([&] { return !IsIconic(h) && IsWindowVisible(h); }));
  Screenshot("demo_window_restored");
  EXPECT_EQ(std::string(log->get_text()), "demo_window maximise;demo_window restore;demo_window minimise;");

  duWindowManager::DestroyInstance();
  duDestroyPlugin(log);
  ::DestroyWindow(h);
}

}  // namespace
