// The login window's closing road in the running program: the application
// starts the session and ends the program, the main frame shows the model.
#include "core/AssemblyDoc.h"
#include "core/GlobalInfor.h"
#include "platform/ui/App.h"
#include "shell/App.h"
#include "shell/LoginWnd.h"
#include "shell/MainFrame.h"
#include "shell/ModelLoadWorker.h"
#include "shell/ShellGlobals.h"
#include "shell/SplashWnd.h"
#include "views/AssemblyView.h"
#include "views/QMAssemblyView.h"

namespace {

class ProgramLoginHost : public CLoginHost {
 public:
  void LoginWindowClosed() override { g_startWindowOpen = false; }
  bool StartSession() override {
    CQMAssemblyApp* app = GetQMApp();
    return app && app->StartSession() != 0;
  }
  void EndProgram() override { qm::shell::EndProgram(); }
  void ShowMessage(const std::string& text) override { AfxMessageBox(text.c_str(), MB_OK); }
  bool LoadModel() override { return g_pAssemblyDoc && g_pAssemblyDoc->LoadAssemblyModel() != 0; }
  void PresentModel() override {
    CMainFrame* frame = Frame();
    if (!frame) return;
    if (g_pGlobalInfor) frame->SetFrameModelBoxText(g_pGlobalInfor->GetModelTitle());
    if (CAssemblyOpenglView* view = frame->MainView()) {
      view->UpdateStepProgress(false);
      view->LoadGLMenuTips();
    }
    frame->UpdateExplodeButton();
    frame->Invalidate();
  }
  int ModelPartCount() override {
    return g_pAssemblyDoc ? static_cast<int>(g_pAssemblyDoc->m_model.m_parts.size()) : 0;
  }
  bool ShowModelBehindSplash() override {
    CMainFrame* frame = Frame();
    if (!frame || frame->ShowSplash() != 0 || !frame->GetSplashWnd()) return false;
    // Without a worker the splash closes at once as done, and shows the
    // main frame as it does after a display.
    if (!LoadModelParts(frame->GetSplashWnd())) frame->GetSplashWnd()->Cancel();
    return true;
  }
  void ShowMainFrame() override {
    CMainFrame* frame = Frame();
    if (!frame) return;
    frame->RefreshForModel();
    frame->CenterWindow();
    frame->UpdateMessageBarTexts();
    frame->ShowWindow(SW_SHOW);
    frame->UpdateWindow();
    BringWindowToTop(frame->GetSafeHwnd());
  }
  void EnterPracticeMode() override {
    if (CMainFrame* frame = Frame()) frame->EnterPracticeMode();
  }

 private:
  // The main frame exists (hidden) while the login window is open; it is
  // published at the end of start-up.
  static CMainFrame* Frame() { return g_pMainFrame; }
};

}  // namespace

std::unique_ptr<CLoginHost> MakeProgramLoginHost() { return std::make_unique<ProgramLoginHost>(); }
