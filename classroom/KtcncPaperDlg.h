#pragma once
// The timed examination window and the examinee window beside it. The paper
// window waits for the teacher's start signal, counts the time down, shows
// one question at a time with the answer controls of its type, lets the
// examinee move between questions through a numbered grid and mark them,
// and submits the answered paper: the answer file is kept in the
// answered-paper folder and uploaded to the classroom server.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "classroom/ControlKit.h"
#include "classroom/ExamData.h"
#include "classroom/PictureCtrl.h"
#include "platform/ui/Dialog.h"

namespace classroom {

// Uploads an answer file under its name; false when the upload failed.
using AnswerUploader = std::function<bool(const std::string& localPath, const std::string& answerName)>;

// Control ids of the paper window.
enum PaperControl : int {
  kIdLabel = 800,
  kScoreLabel = 801,
  kQuestionBox = 802,
  kAnswerBox = 803,
  kPictureBox = 804,
  kHeader = 805,
  kPrevButton = 806,
  kNextButton = 807,
  kDescriptionBox = 808,
  kExitButton = 809,
  kEnterButton = 810,
  kAnswerLabel = 811,
  kTimeLabel = 812,
  kSubmitButton = 813,
  kExamineeCheck = 818,
  // Choice buttons made at initialisation.
  kTrueRadio = 21,
  kFalseRadio = 22,
  kFirstLetterRadio = 221,  // "A" to "J": 221 to 230
  kFirstLetterCheck = 11,   // "A" to "J": 11 to 20
};
constexpr int kChoiceLetters = 10;

// Ids of the examinee window's edits.
enum ExamineeControl : int { kNameEdit = 469, kUnitEdit = 470, kNumberEdit = 471, kSeatEdit = 472 };

// True when the question text lists the option letter: one of the markers
// "X: ", "X. ", "X．", "X、", "X：" or "\nX " at a place after the first
// character.
bool QuestionHasOption(std::string_view question, char letter);

// The question grid: 24 x 24 cells, 25 to a row, at most 8 rows; origin is
// the top-left corner of the first cell.
constexpr int kGridCell = 24;
constexpr int kGridColumns = 25;
constexpr int kGridMaxCells = 200;
// The height the grid adds to the window: ceil(count / 25) x 24 + 4, at
// most the 8 rows drawn.
int GridHeight(std::size_t questionCount);
// The cell of a display position.
RECT GridCell(POINT origin, int position);
// The display position whose cell holds the point (bounds excluded), -1
// when none.
int GridHitTest(POINT origin, POINT point, std::size_t questionCount);

// The examinee window (template 481): name, unit, examination number, seat.
class CKtcncPaperDlgExt1 : public CDialog {
 public:
  static constexpr UINT IDD = 481;
  CKtcncPaperDlgExt1() : CDialog(IDD) {}
  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override {}
  // The labels' texts and the edits filled from the settings.
  void LoadTexts();
};

class CKtcncPaperDlg : public CDialog {
 public:
  static constexpr UINT IDD = 480;
  static constexpr UINT_PTR kCountdownTimer = 1;
  static constexpr UINT_PTR kPaperTimer = 2;

  // The exam state and the data root outlive the window; the uploader sends
  // a submitted answer file to the server.
  CKtcncPaperDlg(CExamState& exam, std::string dataRoot, AnswerUploader upload);
  ~CKtcncPaperDlg() override;

  // Modeless and hidden.
  BOOL Create(CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  // Neither Enter nor Escape closes the window.
  void OnOK() override {}
  void OnCancel() override {}
  BOOL PreTranslateMessage(MSG* msg) override;

  void LoadPaperDialogTexts();
  // A paper was read into the exam state: the waiting display follows a
  // second later (the paper timer).
  void PaperLoaded();
  void ShowWaitingState();
  void StartCountdown();
  void EndExam();
  void OnEnterExam();
  // The continue offer: shows the window, enters the exam with the seconds
  // the progress file kept and starts the countdown.
  void ContinueExam(std::int32_t secondsRemaining);
  void SetExamTimeLimit(const std::string& text);
  void SetExamStartTime(const std::string& text);

  void GoToQuestion(int target);
  void OnPrevQuestion();
  void OnNextQuestion();
  // Asks, checks the examinee's details, writes the answer file and keeps a
  // copy in the answered-paper folder; only then the progress file goes and
  // the exam stops. A failed upload is reported and the file kept: Submit
  // then sends it again.
  void OnSubmit();
  // Hides the window (not while the exam runs) and deletes the progress file.
  void OnExit();
  void OnExamineeInfo();
  // Shows (or hides) the examinee window beside the paper window.
  void ShowExamineeWindow(bool show);

  void OnTimer(UINT_PTR id);
  void OnPaint();
  void OnMove(int x, int y);
  void OnShowWindow(BOOL show, UINT status);
  HBRUSH OnCtlColor(HDC dc, CWnd* control, UINT kind);
  void OnDestroy();
  // A left (go to the question) or right (toggle its mark) button release
  // at a point of the window's client area; true when it hit a cell.
  bool HandleGridClick(POINT client, bool rightButton);

  // The answer the controls give for the question (empty without one).
  std::string CollectAnswer(const CKtcncQElem* question) const;
  void ShowAnswerControls(const CKtcncQElem* question);

  int Position() const { return m_position; }
  std::int32_t SecondsRemaining() const { return m_secondsRemaining; }
  // The seconds a progress file kept.
  void SetSecondsRemaining(std::int32_t seconds) { m_secondsRemaining = seconds; }
  bool CountdownRunning() const { return m_countdown != 0; }
  int GridHeightNow() const { return m_gridHeight; }
  bool Running() const { return m_exam.m_running; }
  POINT GridOrigin() const;
  const RECT& BaseRect() const { return m_base; }
  CColorStaticST& TimeLabel() { return m_timeLabel; }
  CPictureCtrl& PictureBox() { return m_picture; }
  CKtcncPaperDlgExt1& ExamineeWindow() { return *m_examinee; }
  CExamState& Exam() { return m_exam; }
  std::string ProgressFilePath() const;
  // Why the last submission did not finish; empty when it did.
  const std::string& SubmitProblem() const { return m_submitProblem; }
  // The answer file that still waits for its upload (Submit sends it again);
  // empty when none.
  const std::string& PendingAnswer() const { return m_pendingAnswer; }

 private:
  void CreateChoiceButtons();
  void ResizeToBase();
  void ShowControls(std::initializer_list<int> ids, bool show);
  void ShowDescription();
  void EnableAnswerControls(bool enable);
  void ShowCurrentQuestion();
  void ShowQuestion(const CKtcncQElem& question, bool firstDisplay);
  void LayoutPicture(bool withPicture);
  void StoreCurrentAnswer();
  void WriteProgress();
  bool TakeExamineeValues();
  void SendAnswer();
  void DrawGrid(HDC dc);
  std::string Text(const char* key) const;

  CExamState& m_exam;
  std::string m_dataRoot;
  AnswerUploader m_upload;
  CColorStaticST m_timeLabel;
  CPictureCtrl m_picture;
  std::unique_ptr<CKtcncPaperDlgExt1> m_examinee;
  HBITMAP m_markPicture = nullptr;
  HFONT m_gridFont = nullptr;
  RECT m_base{};
  int m_gridHeight = 0;
  int m_position = -1;
  std::int32_t m_secondsRemaining = -1;
  UINT_PTR m_countdown = 0;
  std::string m_submitProblem;
  std::string m_pendingAnswer;  // a submitted answer file not yet on the server
  DECLARE_MESSAGE_MAP()
};

}  // namespace classroom
