#pragma once
// A main frame on the sample skin and the sample gear pump, built without
// going through the login window (whose closing road does nothing here).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "SampleEnvironment.h"
#include "core/AssemblyDoc.h"
#include "core/ScopedOverride.h"
#include "shell/LoginWnd.h"
#include "shell/MainFrame.h"
#include "skin/ScriptHost.h"
#include "skin/WindowManager.h"
#include "tests/platform/WinTestUtil.h"

namespace qmtest {

class QuietLoginHost : public CLoginHost {
 public:
  void LoginWindowClosed() override {}
  bool StartSession() override { return true; }
  void EndProgram() override {}
  void ShowMessage(const std::string&) override {}
  bool LoadModel() override { return true; }
  void PresentModel() override {}
  int ModelPartCount() override { return 0; }
  bool ShowModelBehindSplash() override { return false; }
  void ShowMainFrame() override {}
  void EnterPracticeMode() override {}
};

class SampleMainFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    WinApp();
    duWindowManager::DestroyInstance();
    duSetScriptHostFactory(duMakeJavaScript);
    duWindowManager::SetMessageFunction([](const char*, const char*) {});
    ASSERT_TRUE(duWindowManager::Instance()->duOpenSkin(QM_TEST_DATA_ROOT "/bin/gui.dll"));
    ASSERT_TRUE(env.HasContext());
    frame = new CMainFrame;
    frame->LoginWindow().SetHost(std::make_unique<QuietLoginHost>());
    BeforeCreate();
    ASSERT_TRUE(frame->Create(nullptr, CMainFrame::kCaption, WS_OVERLAPPEDWINDOW));
    hwnd = frame->m_hWnd;
  }
  void TearDown() override {
    if (hwnd && IsWindow(hwnd)) frame->DestroyWindow();
    PumpFor(5);
    duWindowManager::DestroyInstance();
    duSetScriptHostFactory(nullptr);
  }

  // Runs on the frame object before its window is created.
  virtual void BeforeCreate() {}

  SampleEnvironment env{nullptr};
  qm::ScopedOverride<CAssemblyDoc> docSlot{g_pAssemblyDoc, env.doc.get()};
  CMainFrame* frame = nullptr;
  HWND hwnd = nullptr;
};

}  // namespace qmtest
