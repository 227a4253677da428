/*
 * Runs the network session around one exam state, which it shares with the dispatcher. The start
 * connects with the account of the settings; the completion then creates missing windows and
 * offers to continue an exam whose progress file can be read. The window commands give a notice
 * outside the network mode. The server address taken at the start is used again for uploads, so
 * the start has to come first.
 */
#include "classroom/NetworkStart.h"

#include <cstdio>

#include "core/GlobalInfor.h"
#include "core/LanguageTexts.h"
#include "platform/Paths.h"
#include "platform/Utility.h"

namespace classroom {

namespace {

constexpr std::size_t kMaxServerAddress = 255;

bool NetworkMode() { return g_pGlobalInfor && g_pGlobalInfor->m_runMode == kNetworkRunMode; }

std::string AppText(const char* key) { return LangText().GetValueNoMark("APPMSG", key); }

}  // namespace

std::string ContinueExamQuestion(int languageIndex) {
  return languageIndex == 0 ? "继续上次的考试吗？" : "Continue the last examination?";
}

// The members are built in the order of their declaration: the dispatcher takes the downloader and
// the exam state, and the client takes the dispatcher. Moving a declaration in the class would
// pass on objects that are not built yet.
ClassroomSession::ClassroomSession(std::string dataRoot, MainThreadPoster poster, ClassroomObserver& observer)
    : m_dataRoot(std::move(dataRoot)),
      m_downloader(m_dataRoot, {}, g_langIndex),
      m_dispatcher(m_downloader, std::move(poster), m_exam, observer),
      m_client(m_dispatcher) {}

ClassroomSession::~ClassroomSession() { Stop(); }

// The client stops first, so its thread is gone before the dispatcher is detached. The destructor
// calls this too, so it can run a second time after an explicit stop.
void ClassroomSession::Stop() {
  m_client.Stop();
  m_dispatcher.Detach();
}

std::string ClassroomSession::ProgressFilePath() const {
  return qm::JoinPath(GetTmpFolder(m_dataRoot), kProgressFileName);
}

bool ClassroomSession::StartNetworkExam(NetworkWindows& windows) {
  std::remove(qm::JoinPath(GetUserDataDir(), "~temp.pap").c_str());
  LoginData login;
  if (g_pGlobalInfor) {
    m_server = g_pGlobalInfor->m_server.substr(0, kMaxServerAddress);
    login.user = g_pGlobalInfor->m_user;
    login.password = g_pGlobalInfor->m_password;
  }
  login.loginText = LangText().GetValue("APPMSG", "LOGIN");
  m_downloader.SetServer(m_server);
  m_downloader.SetLanguageIndex(g_langIndex);
  const std::string retryText = AppText("TRYCONSERVER");
  return m_client.ConnectToServer(m_server, RelayPort(), login, [&] { return windows.AskYesNo(retryText); });
}

void ClassroomSession::CompleteNetworkStart(NetworkWindows& windows) {
  SetLanIniPath(m_dataRoot);
  if (!windows.PaperWindowExists()) windows.CreatePaperWindow();
  if (!windows.ExerciseWindowExists()) windows.CreateExerciseWindow();
  const std::string user = g_pGlobalInfor ? g_pGlobalInfor->m_user : std::string();
  const std::string progress = ProgressFilePath();
  // Without a value there is nothing to continue and no question is asked. Answering No deletes
  // the file, so the same exam is not offered at the next start.
  auto secondsRemaining = m_exam.ReadProgressFile(progress, user);
  if (!secondsRemaining) return;
  if (windows.AskYesNo(ContinueExamQuestion(g_langIndex)))
    windows.ContinueExam(*secondsRemaining);
  else
    CExamState::DeleteProgressFile(progress);
}

void ClassroomSession::OnExercises(NetworkWindows& windows) {
  if (!NetworkMode()) {
    windows.ShowNotice(AppText("NETWORKVERSION"));
    return;
  }
  if (!windows.ExerciseWindowExists()) windows.CreateExerciseWindow();
  windows.ShowExerciseWindow();
}

void ClassroomSession::OnTests(NetworkWindows& windows) {
  if (!NetworkMode()) {
    windows.ShowNotice(AppText("NETWORKVERSION"));
    return;
  }
  // A window that is already visible is left as it is, so choosing the command during an exam does
  // not enable or show it anew.
  if (!windows.PaperWindowExists()) windows.CreatePaperWindow();
  if (!windows.PaperWindowVisible()) windows.EnableAndShowPaperWindow();
}

void ClassroomSession::SendLogout() {
  if (NetworkMode()) m_client.SendPlainMessage(LangText().GetValue("APPMSG", "LOGOUT") + " QMASM", kServerNotice);
}

void ClassroomSession::SendExerciseAnswer(const std::string& text) {
  m_client.SendPlainMessage(text, kExerciseWithAnswer);
}

bool ClassroomSession::UploadAnswer(const std::string& localPath, const std::string& answerName) {
  if (!g_pGlobalInfor) return false;
  return SendFtpFile(m_server, FtpPort(), g_pGlobalInfor->m_user, g_pGlobalInfor->m_password,
                     "Exam\\Answer\\" + answerName, localPath);
}

}  // namespace classroom
