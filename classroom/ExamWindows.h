#pragma once
// The windows of the network mode as one object: the exam paper window and
// the exercise window, made at most once and then only shown and hidden.
// It carries out what the classroom server's messages change in them and
// what the network start and its commands ask of them, so the program's
// shell needs only to make one, attach it to its session and destroy it
// before the session goes.
#include <memory>
#include <string>

#include "classroom/ClassroomObserver.h"
#include "classroom/NetworkStart.h"

class CWnd;

namespace classroom {

class CKtcncPaperDlg;
class CExeDisplayDlg;

class ExamWindows : public ClassroomObserver, public NetworkWindows {
 public:
  // The windows are made later (by the network start); parent may be null.
  ExamWindows(std::string dataRoot, CWnd* parent = nullptr);
  ~ExamWindows() override;
  ExamWindows(const ExamWindows&) = delete;
  ExamWindows& operator=(const ExamWindows&) = delete;

  // The session whose exam state, upload and messages the windows use; set
  // before the network start completes.
  void Attach(ClassroomSession& session) { m_session = &session; }
  // Destroys both windows (the application's exit).
  void Destroy();

  CKtcncPaperDlg* PaperWindow() { return m_paper.get(); }
  CExeDisplayDlg* ExerciseWindow() { return m_exercise.get(); }

  // NetworkWindows.
  bool ExerciseWindowExists() const override;
  void CreateExerciseWindow() override;
  void ShowExerciseWindow() override;
  bool PaperWindowExists() const override;
  void CreatePaperWindow() override;
  bool PaperWindowVisible() const override;
  void EnableAndShowPaperWindow() override;
  void ContinueExam(std::int32_t secondsRemaining) override;
  bool AskYesNo(const std::string& text) override;
  void ShowNotice(const std::string& text) override;

  // ClassroomObserver.
  void ExerciseArrived(const CKtcncExeElem& exercise, bool showAnswer) override;
  void PaperLoaded() override;
  void PaperRefused() override;
  void TimeLimitText(const std::string& text) override;
  void StartTimeText(const std::string& text) override;
  void CountdownStarted() override;
  void ExamEnded() override;
  // A system message box with the text.
  void ShowServerNotice(const std::string& text) override;
  // Posts a close request to the program's main window.
  void RequestClose() override;

 private:
  std::string m_dataRoot;
  CWnd* m_parent;
  ClassroomSession* m_session = nullptr;
  std::unique_ptr<CKtcncPaperDlg> m_paper;
  std::unique_ptr<CExeDisplayDlg> m_exercise;
};

}  // namespace classroom
