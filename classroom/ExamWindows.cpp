/*
 * Turns calls from the network start and from the classroom session into actions on two dialogs
 * held by unique_ptr. A null pointer means that window does not exist, and calls aimed at it then
 * do nothing. Answers and uploads travel the other way, through lambdas that reach the session by
 * m_session, so Attach has to come before the paper window is created.
 */
#include "classroom/ExamWindows.h"

#include "classroom/ExeDisplayDlg.h"
#include "classroom/KtcncPaperDlg.h"
#include "core/LanguageTexts.h"
#include "platform/Utility.h"
#include "platform/ui/App.h"

namespace classroom {

ExamWindows::ExamWindows(std::string dataRoot, CWnd* parent) : m_dataRoot(std::move(dataRoot)), m_parent(parent) {}

ExamWindows::~ExamWindows() { Destroy(); }

// Also run by the destructor; a second call finds null pointers and does nothing.
void ExamWindows::Destroy() {
  m_paper.reset();
  m_exercise.reset();
}

bool ExamWindows::ExerciseWindowExists() const { return m_exercise != nullptr; }

void ExamWindows::CreateExerciseWindow() {
  // The lambda looks at m_session when Send is pressed, not now, so this window may be created
  // before Attach; with no session the answer is dropped.
  auto window = std::make_unique<CExeDisplayDlg>([this](const std::string& text) {
    if (m_session) m_session->SendExerciseAnswer(text);
  });
  // Kept only if Create succeeds. Otherwise the dialog is freed here and m_exercise stays null, so
  // the next exercise to arrive tries again.
  if (window->Create(m_parent)) m_exercise = std::move(window);
}

void ExamWindows::ShowExerciseWindow() {
  if (m_exercise) m_exercise->ShowWindow(SW_SHOW);
}

bool ExamWindows::PaperWindowExists() const { return m_paper != nullptr; }

void ExamWindows::CreatePaperWindow() {
  // The dialog is built on the session's exam state, so without a session no window is made and
  // PaperWindowExists stays false.
  if (!m_session) return;
  SetLanIniPath(m_dataRoot);
  auto window = std::make_unique<CKtcncPaperDlg>(
      m_session->Exam(), m_dataRoot,
      [this](const std::string& local, const std::string& name) { return m_session->UploadAnswer(local, name); });
  if (window->Create(m_parent)) m_paper = std::move(window);
}

bool ExamWindows::PaperWindowVisible() const { return m_paper && m_paper->IsWindowVisible(); }

void ExamWindows::EnableAndShowPaperWindow() {
  if (!m_paper) return;
  m_paper->EnableWindow(TRUE);
  m_paper->ShowWindow(SW_SHOW);
}

void ExamWindows::ContinueExam(std::int32_t secondsRemaining) {
  if (m_paper) m_paper->ContinueExam(secondsRemaining);
}

bool ExamWindows::AskYesNo(const std::string& text) {
  return AfxMessageBox(text.c_str(), MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void ExamWindows::ShowNotice(const std::string& text) { AfxMessageBox(text.c_str(), MB_OK); }

void ExamWindows::ExerciseArrived(const CKtcncExeElem& exercise, bool showAnswer) {
  // An exercise can arrive before the window exists, so it is made on demand; the second test
  // covers a creation that failed.
  if (!m_exercise) CreateExerciseWindow();
  if (m_exercise) m_exercise->SetExercise(exercise, showAnswer);
}

void ExamWindows::PaperLoaded() {
  if (m_paper) m_paper->PaperLoaded();
}

void ExamWindows::PaperRefused() {
  if (m_paper) m_paper->MessageBox(LangText().GetValueNoMark("PAPERDLG", "PAPERREFUSED").c_str(), nullptr, MB_OK);
}

void ExamWindows::TimeLimitText(const std::string& text) {
  if (m_paper) m_paper->SetExamTimeLimit(text);
}

void ExamWindows::StartTimeText(const std::string& text) {
  if (m_paper) m_paper->SetExamStartTime(text);
}

void ExamWindows::CountdownStarted() {
  if (m_paper) m_paper->StartCountdown();
}

void ExamWindows::ExamEnded() {
  if (m_paper) m_paper->EndExam();
}

void ExamWindows::ShowServerNotice(const std::string& text) { AfxMessageBox(text.c_str(), MB_OK); }

void ExamWindows::RequestClose() {
  // Posting only queues WM_CLOSE, so the caller returns before the main window handles it.
  if (CWnd* main = AfxGetMainWnd(); main && main->GetSafeHwnd()) main->PostMessage(WM_CLOSE);
}

}  // namespace classroom
