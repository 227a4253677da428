/*
 * Sets up the state a run shares, links menu commands to the document and the network session, and
 * takes it all down again. Construct finds the data root first, because the settings and language
 * texts depend on it, then publishes the document through g_pAssemblyDoc, which the file commands
 * read. The network windows and the session are made on first need by Windows and EnsureSession,
 * whether StartSession or a menu command asks. EndNetworkMode and ReleaseDocument undo this and
 * may run twice, as they do when the destructor follows ExitInstance.
 */
#include "shell/App.h"

#include "classroom/ExamWindows.h"
#include "classroom/NetworkStart.h"
#include "core/AssemblyDoc.h"
#include "core/AssemblyState.h"
#include "core/GlobalInfor.h"
#include "core/LanguageTexts.h"
#include "core/MainView.h"
#include "platform/Format.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "platform/SharedIds.h"
#include "platform/Utility.h"
#include "platform/ui/CommonDialogs.h"
#include "shell/DataRoot.h"
#include "shell/ProgramWindow.h"

namespace {

// Description and pattern are separated by a bar; the double bar ends the list.
constexpr const char* kStateFilter = "QMASM (*.qma)|*.qma||";
constexpr const char* kStateExtension = "qma";

}  // namespace

BEGIN_MESSAGE_MAP(CQMAssemblyApp, CWinApp)
ON_COMMAND(ID_FILE_NEW, OnFileNew)
ON_COMMAND(ID_FILE_OPEN, OnFileOpen)
ON_COMMAND(ID_FILE_SAVE, OnFileSave)
ON_COMMAND(qm::kCmdExam1, OnExercises)
ON_COMMAND(qm::kCmdExam2, OnTests)
END_MESSAGE_MAP()

CQMAssemblyApp::CQMAssemblyApp() { Construct(qm::GetExeFolder(), true); }

CQMAssemblyApp::CQMAssemblyApp(const std::string& programFolder, bool withDocument) {
  Construct(programFolder, withDocument);
}

void CQMAssemblyApp::Construct(const std::string& programFolder, bool withDocument) {
  m_dataRoot = qm::shell::FindDataRoot(programFolder);
  // The language files and general.ini are found through the data root.
  SetLanIniPath(m_dataRoot);
  if (CGlobalInfor* settings = g_pGlobalInfor) {
    settings->m_programFolder = programFolder;
    settings->LoadGeneralIni();
  }
  LoadLanguageList(true);
  if (!withDocument) return;
  m_document = std::make_unique<CAssemblyDoc>();
  m_documentSlot.emplace(g_pAssemblyDoc, m_document.get());
}

CQMAssemblyApp::~CQMAssemblyApp() {
  EndNetworkMode();
  ReleaseDocument();
}

void CQMAssemblyApp::ReleaseDocument() {
  // The slot was built on the document's address, so it is reset while the document still exists.
  m_documentSlot.reset();
  m_document.reset();
}

qm::shell::ProgramWindow& CQMAssemblyApp::ProgramMessages() {
  if (!m_messages) m_messages = std::make_unique<qm::shell::ProgramWindow>();
  m_messages->Create();
  return *m_messages;
}

classroom::NetworkWindows& CQMAssemblyApp::Windows() {
  if (m_windowsOverride) return *m_windowsOverride;
  if (!m_examWindows) m_examWindows = std::make_unique<classroom::ExamWindows>(m_dataRoot);
  return *m_examWindows;
}

classroom::ClassroomSession& CQMAssemblyApp::EnsureSession() {
  if (m_session) return *m_session;
  // Called for its side effect: without an override it creates m_examWindows, which the next
  // statement takes as the observer.
  Windows();
  classroom::ClassroomObserver& observer =
      m_observerOverride ? *m_observerOverride : static_cast<classroom::ClassroomObserver&>(*m_examWindows);
  m_session = std::make_unique<classroom::ClassroomSession>(m_dataRoot, ProgramMessages().Poster(), observer);
  // The session needs its observer at construction, so the windows can be given the session only
  // afterwards.
  if (m_examWindows) m_examWindows->Attach(*m_session);
  return *m_session;
}

classroom::CKtcncPaperDlg* CQMAssemblyApp::PaperWindow() const {
  return m_examWindows ? m_examWindows->PaperWindow() : nullptr;
}

classroom::CExeDisplayDlg* CQMAssemblyApp::ExerciseWindow() const {
  return m_examWindows ? m_examWindows->ExerciseWindow() : nullptr;
}

void CQMAssemblyApp::EndNetworkMode() {
  // Nothing of the server reaches the windows once they start to go.
  if (m_session) m_session->Stop();
  if (m_examWindows) m_examWindows->Destroy();
  // The windows were attached to the session, so they are released before it.
  m_examWindows.reset();
  m_session.reset();
}

int CQMAssemblyApp::StartSession() {
  // A missing settings object counts as stand-alone. Only a false result of StartNetworkExam makes
  // the start return 0.
  if (!g_pGlobalInfor || g_pGlobalInfor->m_runMode != classroom::kNetworkRunMode) return 1;
  classroom::ClassroomSession& session = EnsureSession();
  if (!session.StartNetworkExam(Windows())) return 0;
  session.CompleteNetworkStart(Windows());
  return 1;
}

int CQMAssemblyApp::SendLogout() {
  // Only a started session has a server to tell.
  if (m_session) m_session->SendLogout();
  return 1;
}

void CQMAssemblyApp::OnExercises() { EnsureSession().OnExercises(Windows()); }

void CQMAssemblyApp::OnTests() { EnsureSession().OnTests(Windows()); }

std::optional<std::string> CQMAssemblyApp::ChooseFile(bool open) const {
  if (m_chooseFile) return m_chooseFile(open);
  CFileDialog dialog(open ? TRUE : FALSE, kStateExtension, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                     kStateFilter, m_pMainWnd);
  if (dialog.DoModal() != IDOK) return std::nullopt;
  return dialog.GetPathName();
}

void CQMAssemblyApp::OnFileSave() {
  CAssemblyDoc* doc = g_pAssemblyDoc;
  if (!doc) return;
  const std::optional<std::string> path = ChooseFile(false);
  // Cancelling ends the command without a message; the box below appears only when the write
  // reports failure.
  if (!path) return;
  if (WriteAssemblyState(doc->m_model, *path)) return;
  const std::string text = qm::FormatText(LangText().GetValueNoMark("CQMAssemblyApp", "SAVEFAILED"), *path);
  AfxMessageBox(text.c_str(), MB_OK | MB_ICONERROR);
}

void CQMAssemblyApp::OnFileOpen() {
  CAssemblyDoc* doc = g_pAssemblyDoc;
  if (!doc) return;
  const std::optional<std::string> path = ChooseFile(true);
  if (!path) return;
  CIniFile state(*path);
  // A file that cannot be read leaves the model as it was, and the redisplay below still runs.
  if (state.ReadFile()) ReadAssemblyState(doc->m_model, state, true);
  if (g_pGlobalInfor && g_pGlobalInfor->m_autoMode)
    doc->m_model.RedisplayAnimated();
  else
    doc->m_model.RedisplayManual();
  if (g_pMainView) {
    // The step counter follows the restored state; the fit draws it.
    g_pMainView->UpdateStepProgress();
    g_pMainView->FitAll();
  }
}

// Null also when the application object is of another class, since the cast then fails; EndProgram
// relies on this and posts the quit message itself.
CQMAssemblyApp* GetQMApp() { return dynamic_cast<CQMAssemblyApp*>(AfxGetApp()); }

namespace qm::shell {

void EndProgram() {
  if (CQMAssemblyApp* app = GetQMApp())
    app->ProgramMessages().PostEndProgram();
  else
    PostQuitMessage(0);
}

}  // namespace qm::shell
