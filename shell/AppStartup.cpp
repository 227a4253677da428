#include "shell/App.h"

#include <filesystem>
#include <system_error>

#include "core/GlobalInfor.h"
#include "platform/Format.h"
#include "platform/Paths.h"
#include "platform/Utility.h"
#include "shell/CommandLine.h"
#include "shell/FileAssociation.h"
#include "shell/MainFrame.h"
#include "shell/ProgramWindow.h"
#include "shell/ShellGlobals.h"
#include "skin/WindowManager.h"

namespace {

// The running program's own file.
std::string ProgramPath() {
  std::error_code ec;
  return std::filesystem::read_symlink("/proc/self/exe", ec).string();
}

}  // namespace

CQuillmarApp::~CQuillmarApp() = default;

std::string CQuillmarApp::SkinArchivePath(const std::string& dataRoot, const std::string& programFolder) {
  if (!dataRoot.empty()) {
    const std::string inRoot = qm::JoinPath(dataRoot, "bin/gui.dll");
    if (qm::PathExists(inRoot)) return inRoot;
  }
  // "bin/gui.dll" in the parent of the program folder.
  const std::string::size_type cut = programFolder.find_last_of('/');
  if (cut == std::string::npos) return {};
  return programFolder.substr(0, cut + 1) + "bin/gui.dll";
}

void CQuillmarApp::ParseStartupCommandLine() {
  CCommandLineInfo info;
  ParseCommandLine(info);
  if (info.m_nShellCommand != CCommandLineInfo::FileOpen || !g_pGlobalInfor) return;
  qm::shell::ApplyStartupCommandLine({std::string(), info.m_strFileName}, *g_pGlobalInfor);
}

BOOL CQuillmarApp::InitInstance() {
  INITCOMMONCONTROLSEX controls;
  controls.dwICC = ICC_WIN95_CLASSES;
  InitCommonControlsEx(&controls);
  ParseStartupCommandLine();
  CWinApp::InitInstance();

  const std::string programFolder = g_pGlobalInfor ? g_pGlobalInfor->m_programFolder : qm::GetExeFolder();
  const std::string archive = SkinArchivePath(m_dataRoot, programFolder);
  if (!archive.empty()) m_skin = duWindowManager::Instance()->duOpenSkin(archive.c_str());
  if (!m_skin) {
    const std::string text = qm::FormatText("Fail to load [%s]\n", archive);
    AfxMessageBox(text.c_str());
    return FALSE;
  }

  std::string dataHome;
  if (GetAppDataDirPath(dataHome)) qm::shell::RegisterLessonFileType(dataHome, ProgramPath());

  auto* frame = new CMainFrame;
  m_pMainWnd = frame;
  // The frame stays hidden until a model is shown; its creation shows the
  // login window. A frame that cannot be made ends the program (the exit
  // deletes what is left of it).
  if (!frame->Create(nullptr, CMainFrame::kCaption, WS_OVERLAPPEDWINDOW)) return FALSE;
  return FinishStartup();
}

BOOL CQuillmarApp::FinishStartup() {
  if (g_pGlobalInfor && g_pGlobalInfor->m_oem) SetAppName(g_pGlobalInfor->m_title);
  auto* frame = dynamic_cast<CMainFrame*>(m_pMainWnd);
  if (!frame) return FALSE;
  // The frame has published itself as the core's frame and library bar and
  // its main 3-D view; it sets every pointer back when it goes.
  g_pMainFrame = frame;
  return TRUE;
}

int CQuillmarApp::ExitInstance() {
  EndNetworkMode();
  if (CWnd* frame = m_pMainWnd) {
    m_pMainWnd = nullptr;
    if (frame->m_hWnd)
      frame->DestroyWindow();
    else
      delete frame;
  }
  if (m_messages) m_messages->Destroy();
  if (m_skin) {
    duWindowManager::DestroyInstance();
    m_skin = nullptr;
  }
  ReleaseDocument();
  return CWinApp::ExitInstance();
}
