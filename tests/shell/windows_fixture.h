#pragma once
// Shared by the tests of the shell's small skinned windows: the sample data
// root with English texts, the sample skin opened afresh for each test,
// message pumping until a condition holds, clicks through a host's mouse
// messages and pictures of the screen in the build's screenshots folder.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include "SampleEnvironment.h"
#include "platform/win/Application.h"
#include "platform/win/WinApi.h"
#include "skin/Plugin.h"
#include "skin/ScriptHost.h"
#include "skin/Window.h"
#include "skin/WindowManager.h"

namespace shelltest {

inline void EnsureApplication() {
  static int argc = 1;
  static char name[] = "shell_windows_test";
  static char* argv[] = {name, nullptr};
  qm::win::StartApplication(argc, argv);
}

// Dispatches the window layer's messages until the condition holds (false
// after a minute without it).
inline bool PumpUntil(const std::function<bool()>& done) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    qm::win::PumpMessages();
  }
  return true;
}

// A picture of the whole screen: <build>/screenshots/<name>.png.
inline void Screenshot(const std::string& name) {
  const std::string folder = std::string(QM_BINARY_DIR) + "/screenshots";
  std::filesystem::create_directories(folder);
  QScreen* screen = QGuiApplication::primaryScreen();
  ASSERT_NE(screen, nullptr);
  const std::string file = folder + "/" + name + ".png";
  EXPECT_TRUE(screen->grabWindow(0).save(QString::fromStdString(file))) << file;
}

// Clicks the middle of a control through its host's mouse messages.
inline void ClickControl(HWND host, duPlugin* control) {
  ASSERT_NE(control, nullptr);
  RECT r;
  control->GetRect(&r);
  const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  SendMessage(host, WM_MOUSEMOVE, 0, at);
  SendMessage(host, WM_LBUTTONDOWN, MK_LBUTTON, at);
  SendMessage(host, WM_LBUTTONUP, 0, at);
}

// Runs a function once, from the next message loop that takes messages
// (a modal loop started after it, for instance): it is posted to a window
// of its own.
class RunInLoop {
 public:
  explicit RunInLoop(std::function<void()> run) : m_run(std::move(run)) {
    WNDCLASSEX wc;
    wc.lpfnWndProc = &Proc;
    wc.lpszClassName = "ShellTestRunInLoop";
    RegisterClassEx(&wc);
    m_hwnd = CreateWindowEx(0, "ShellTestRunInLoop", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    SetWindowLongPtr(m_hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    PostMessage(m_hwnd, WM_USER, 0, 0);
  }
  ~RunInLoop() { DestroyWindow(m_hwnd); }
  RunInLoop(const RunInLoop&) = delete;
  RunInLoop& operator=(const RunInLoop&) = delete;
  bool Ran() const { return m_ran; }

 private:
  static LRESULT Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_USER) return DefWindowProc(hwnd, message, wParam, lParam);
    auto* self = reinterpret_cast<RunInLoop*>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
    if (self && !self->m_ran) {
      self->m_ran = true;
      self->m_run();
    }
    return 0;
  }
  std::function<void()> m_run;
  HWND m_hwnd = nullptr;
  bool m_ran = false;
};

// The sample data root (English, the gear pump current, user data in a
// temporary folder) and the sample skin with its script.
class SkinnedWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureApplication();
    env_ = std::make_unique<qmtest::SampleEnvironment>(nullptr, QM_TEST_DATA_ROOT, false);
    duWindowManager::DestroyInstance();
    duSetScriptHostFactory(duMakeJavaScript);
    duWindowManager::SetMessageFunction([](const char*, const char*) {});
    ASSERT_NE(duWindowManager::Instance()->duOpenSkin(QM_TEST_DATA_ROOT "/bin/gui.dll"), nullptr);
  }
  void TearDown() override {
    qm::win::PumpMessages();
    duWindowManager::DestroyInstance();
    duSetScriptHostFactory(nullptr);
    env_.reset();
  }
  // The skin window of a host and one of its controls.
  static duWindow* Skin(HWND host) { return duWindowManager::Instance()->duGetWindow(host); }
  static duPlugin* Control(HWND host, const char* name) {
    duWindow* w = Skin(host);
    return w ? w->FindPlugin(name) : nullptr;
  }
  // A manager without a skin: no layout can be attached.
  static void CloseSkin() {
    duWindowManager::DestroyInstance();
    duWindowManager::Instance();
  }

  std::unique_ptr<qmtest::SampleEnvironment> env_;
};

}  // namespace shelltest
