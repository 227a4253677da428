#pragma once
// The exercise window: one exercise the teacher sent, with its statement,
// its picture and a box for the student's answer, which Send returns to the
// classroom server. Made hidden once and reused for every exercise; an
// exercise that arrives is shown a second later.
#include <functional>
#include <string>

#include "classroom/ControlKit.h"
#include "classroom/ExamData.h"
#include "classroom/PictureCtrl.h"

namespace classroom {

// Sends the answer text to the server as a plain message of type 2.
using ExerciseAnswerSender = std::function<void(const std::string& text)>;

enum ExerciseControl : int {
  kExerciseTitle = 1522,
  kExerciseClock = 1523,
  kExercisePicture = 1521,
  kExerciseAnswer = 1525,
  kExerciseSend = 1526,
  kExerciseHide = 1527,
  kExerciseSpare = 1524,
};

class CExeDisplayDlg : public CResizingDialog {
 public:
  static constexpr UINT IDD = 210;
  static constexpr UINT_PTR kShowTimer = 1;

  explicit CExeDisplayDlg(ExerciseAnswerSender send);
  ~CExeDisplayDlg() override;

  // Modeless and hidden.
  BOOL Create(CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  // Enter does not close the window; Escape hides it.
  void OnOK() override {}
  void DoDataExchange(CDataExchange* dx) override;

  // An exercise file downloaded; read on the window's timer a second later.
  void SetExerciseFile(const std::string& path, bool answerShown);
  // An exercise already read; shown a second later the same way.
  void SetExercise(const CKtcncExeElem& exercise, bool answerShown);

  void OnSend();
  void OnHide();
  void OnTimer(UINT_PTR id);
  void OnSize(UINT type, int cx, int cy);
  void OnShowWindow(BOOL show, UINT status);
  HBRUSH OnCtlColor(HDC dc, CWnd* control, UINT kind);

  const CKtcncExeElem& Exercise() const { return m_exercise; }
  const std::string& AnswerText() const { return m_answer; }
  CPictureCtrl& PictureBox() { return m_picture; }
  bool TimerRunning() const { return m_timer != 0; }

 private:
  void ShowPending();
  void ShowExercise();
  void LoadTexts();

  ExerciseAnswerSender m_send;
  CKtcncExeElem m_exercise;
  std::string m_answer;
  CPictureCtrl m_picture;
  CClockST m_clock;
  std::string m_pendingFile;
  bool m_pendingExercise = false;
  CKtcncExeElem m_pending;
  bool m_answerShown = false;
  UINT_PTR m_timer = 0;
  DECLARE_MESSAGE_MAP()
};

}  // namespace classroom
