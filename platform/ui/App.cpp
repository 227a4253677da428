/*
 * Runs the program around one CWinApp object, which its constructor records in g_app so that
 * AfxGetApp, AfxGetMainWnd and AfxMessageBox can reach it from anywhere. RunApplication prepares
 * the platform and control classes before InitInstance, so that windows can be created there, and
 * then enters Run. The loop alternates between idle work and pumping messages until WM_QUIT
 * supplies the exit code.
 */
#include "platform/ui/App.h"

#include "platform/ui/ControlsApi.h"
#include "platform/ui/ResourceLoader.h"
#include "platform/win/Application.h"

namespace {
CWinApp* g_app = nullptr;
constexpr UINT kAppNameString = 57344;
}  // namespace

IMPLEMENT_DYNAMIC(CWinApp, CCmdTarget)

CWinApp::CWinApp(const char* appName) {
  g_app = this;
  SetAppName(appName ? appName : qm::ui::LoadResString(kAppNameString));
}

// Only the registered object clears the pointer, so destroying an earlier CWinApp leaves a later
// one reachable.
CWinApp::~CWinApp() {
  if (g_app == this) g_app = nullptr;
}

void CWinApp::SetAppName(const std::string& name) {
  name_ = name;
  // This points into name_, so it has to be taken again after each assignment, which may move the
  // text.
  m_pszAppName = name_.c_str();
}

BOOL CWinApp::PreTranslateMessage(MSG* msg) { return FALSE; }

BOOL CWinApp::OnIdle(LONG count) {
  if (count == 0) CWnd::DeleteTempMap();
  return FALSE;
}

int CWinApp::Run() {
  MSG msg;
  LONG idleCount = 0;
  for (;;) {
    // idleCount survives paint messages: after OnIdle(0) returns FALSE the count is 1, and a
    // WM_PAINT leads to OnIdle(1), which does not free the temporary wrappers again.
    while (!PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE))
      if (!OnIdle(idleCount++)) break;
    do {
      if (!qm::ui::PumpMessage(&msg)) {
        exitCode_ = static_cast<int>(msg.wParam);
        return ExitInstance();
      }
      // Paint and timer messages come by themselves and do not end idle time.
      if (msg.message != WM_PAINT && msg.message != WM_TIMER && msg.message != WM_NULL) idleCount = 0;
    } while (PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE));
  }
}

void CWinApp::SetCommandLine(int argc, char** argv) { args_.assign(argv, argv + argc); }

void CWinApp::ParseCommandLine(CCommandLineInfo& info) const {
  for (size_t i = 1; i < args_.size(); ++i) {
    const std::string& a = args_[i];
    if (a.empty() || a[0] == '-') continue;  // a flag; paths start with '/'
    // The first path wins; later ones are ignored.
    if (info.m_strFileName.empty()) {
      info.m_strFileName = a;
      info.m_nShellCommand = CCommandLineInfo::FileOpen;
    }
  }
}

HCURSOR CWinApp::LoadCursor(UINT id) const { return qm::ui::LoadResourceCursor(id); }
HCURSOR CWinApp::LoadStandardCursor(int idc) const { return ::LoadCursor(nullptr, idc); }
HICON CWinApp::LoadIcon(UINT id) const { return qm::ui::LoadResourceCursor(id); }

int CWinApp::DoMessageBox(const char* text, UINT type) {
  HWND owner = m_pMainWnd ? m_pMainWnd->m_hWnd : nullptr;
  // The main window may already be gone; the box then opens without an owner.
  if (owner && !IsWindow(owner)) owner = nullptr;
  return ::MessageBox(owner, text, m_pszAppName, type);
}

CWinApp* AfxGetApp() { return g_app; }
CWnd* AfxGetMainWnd() { return g_app ? g_app->m_pMainWnd : nullptr; }

int AfxMessageBox(const char* text, UINT type) {
  // Without an application object the caption is read straight from the string resource.
  if (g_app) return g_app->DoMessageBox(text, type);
  return ::MessageBox(nullptr, text, qm::ui::LoadResString(kAppNameString).c_str(), type);
}

int AfxMessageBox(UINT stringId, UINT type) { return AfxMessageBox(qm::ui::LoadResString(stringId).c_str(), type); }

BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX*) {
  qm::ui::RegisterControlClasses();
  return TRUE;
}
BOOL AfxOleInit() { return TRUE; }
void AfxEnableControlContainer() {}
BOOL AfxSocketInit() { return TRUE; }

namespace qm::ui {

int RunApplication(CWinApp& app, int& argc, char** argv) {
  qm::win::StartApplication(argc, argv);
  RegisterControlClasses();
  app.SetCommandLine(argc, argv);
  if (!app.InitInstance()) {
    if (app.m_pMainWnd && app.m_pMainWnd->m_hWnd) app.m_pMainWnd->DestroyWindow();
    return app.ExitInstance();
  }
  return app.Run();
}

}  // namespace qm::ui
