/*
 * Shows one exercise in a modeless dialog and hands the typed answer to a callback. The setters
 * only store what is pending and start a one-second timer; OnTimer then moves it into m_exercise,
 * fills the controls and shows the window. m_answer mirrors the answer box through UpdateData, so
 * code that changes it must push it out, and code that reads it must pull it in first.
 */
#include "classroom/ExeDisplayDlg.h"

#include <cstdio>

#include "core/LanguageTexts.h"
#include "platform/Paths.h"

namespace classroom {

namespace {

constexpr const char* kSection = "CEXEDISPLAYDLG";

// Gives the control's rectangle in the dialog's client coordinates, or all zeros when there is no
// such control.
RECT ChildRect(const CWnd& dialog, int id) {
  RECT r{};
  if (CWnd* w = dialog.GetDlgItem(id)) {
    w->GetWindowRect(&r);
    dialog.ScreenToClient(&r);
  }
  return r;
}

}  // namespace

BEGIN_MESSAGE_MAP(CExeDisplayDlg, CResizingDialog)
ON_BN_CLICKED(kExerciseSend, OnSend)
ON_BN_CLICKED(kExerciseHide, OnHide)
ON_WM_TIMER()
ON_WM_SIZE()
ON_WM_SHOWWINDOW()
ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

HBRUSH CExeDisplayDlg::OnCtlColor(HDC, CWnd* control, UINT kind) {
  if (HBRUSH label = DialogLabelBrush(control, kind)) return label;
  return reinterpret_cast<HBRUSH>(Default());
}

CExeDisplayDlg::CExeDisplayDlg(ExerciseAnswerSender send) : CResizingDialog(IDD), m_send(std::move(send)) {}

CExeDisplayDlg::~CExeDisplayDlg() {
  // The window goes while the derived object and its member controls still exist.
  if (GetSafeHwnd()) DestroyWindow();
}

BOOL CExeDisplayDlg::Create(CWnd* parent) {
  if (!CDialog::Create(IDD, parent)) return FALSE;
  ShowWindow(SW_HIDE);
  return TRUE;
}

BOOL CExeDisplayDlg::OnInitDialog() {
  AddAnchor(kExerciseClock, kMoveX);
  AddAnchor(kExercisePicture, kSizeX | kSizeY);
  AddAnchor(kExerciseAnswer, kMoveY | kSizeX);
  AddAnchor(kExerciseSpare, kMoveY);
  AddAnchor(kExerciseSend, kMoveY);
  AddAnchor(kExerciseHide, kMoveX | kMoveY);
  CResizingDialog::OnInitDialog();
  m_clock.SubclassDlgItem(kExerciseClock, this);
  m_clock.Start();
  m_picture.SubclassDlgItem(kExercisePicture, this);
  m_picture.ShowWindow(SW_HIDE);
  LoadTexts();
  return TRUE;
}

// Works both ways: UpdateData(TRUE) copies the box into m_answer, UpdateData(FALSE) copies
// m_answer into the box.
void CExeDisplayDlg::DoDataExchange(CDataExchange* dx) { DDX_Text(dx, kExerciseAnswer, m_answer); }

void CExeDisplayDlg::SetExerciseFile(const std::string& path, bool answerShown) {
  m_pendingFile = path;
  m_answerShown = answerShown;
  // Setting the same timer id again restarts the wait, so two arrivals within a second lead to one
  // display.
  m_timer = SetTimer(kShowTimer, 1000);
}

void CExeDisplayDlg::SetExercise(const CKtcncExeElem& exercise, bool answerShown) {
  m_pending = exercise;
  m_pendingExercise = true;
  m_answerShown = answerShown;
  m_timer = SetTimer(kShowTimer, 1000);
}

void CExeDisplayDlg::OnTimer(UINT_PTR id) {
  // Ticks of other timers go to default handling, as does a tick still queued after KillTimer,
  // when m_timer is already 0.
  if (m_timer == 0 || id != m_timer) {
    Default();
    return;
  }
  ShowPending();
  // ShowPending sets m_answer last, after ShowExercise has emptied the box, so the box needs this
  // further update.
  UpdateData(FALSE);
  ShowWindow(SW_SHOW);
  KillTimer(m_timer);
  m_timer = 0;
}

// A file that does not open or read leaves the previous exercise shown.
void CExeDisplayDlg::ShowPending() {
  if (!m_pendingFile.empty()) {
    std::string bytes;
    // Parsed into a local first, because a failed Read may leave some fields filled; m_exercise
    // changes only after a complete read.
    CKtcncExeElem read;
    if (qm::ReadWholeFile(m_pendingFile, bytes) && bytes.size() <= kMaxExamFileBytes) {
      ByteReader reader(bytes);
      if (read.Read(reader)) {
        m_exercise = read;
        ShowExercise();
      }
    }
    // The file serves one display and is deleted whether or not it could be read.
    std::remove(m_pendingFile.c_str());
    m_pendingFile.clear();
  } else if (m_pendingExercise) {
    m_exercise = m_pending;
    m_pendingExercise = false;
    ShowExercise();
  }
  // Fills the box with the standard answer when it is to be shown, otherwise empties it.
  m_answer = m_answerShown ? m_exercise.m_text3 : std::string();
}

// The exercise's own statement, with its picture between the title row and
// the answer box, or with none.
void CExeDisplayDlg::ShowExercise() {
  if (!m_exercise.m_picture.empty() && m_picture.LoadPictureBytes(m_exercise.m_picture)) {
    RECT client;
    GetClientRect(&client);
    const RECT answer = ChildRect(*this, kExerciseAnswer);
    const RECT clock = ChildRect(*this, kExerciseClock);
    const RECT hide = ChildRect(*this, kExerciseHide);
    RECT area;
    // The picture sits 6 pixels inside the answer box on both sides: a box from 10 to 410 gives 16
    // to 404. Vertically, a clock 20 high puts the top at 26, and a client bottom of 400 with an
    // answer box of 80 and a button of 24 puts the bottom at 280.
    area.left = answer.left + 6;
    area.right = area.left + (answer.right - answer.left) - 12;
    area.top = (clock.bottom - clock.top) + 6;
    area.bottom = client.bottom - ((answer.bottom - answer.top) + (hide.bottom - hide.top) + 16);
    m_picture.MoveWindow(area);
    m_picture.SetPicture("", {0, 0, area.right - area.left, area.bottom - area.top}, {0, 0, 0, 0});
    m_picture.ShowWindow(SW_SHOW);
  } else {
    m_picture.FreePicture();
  }
  m_answer.clear();
  UpdateData(FALSE);
  // An exercise without a statement gets the standard label text instead of an empty title.
  SetDlgItemText(kExerciseTitle, m_exercise.m_text2.empty() ? LangText().GetValueNoMark(kSection, "IDC_EXE_TXT").c_str()
                                                            : m_exercise.m_text2.c_str());
  Invalidate();
}

void CExeDisplayDlg::OnSend() {
  // Fetches what the student typed; m_answer would otherwise still hold the text last exchanged.
  UpdateData(TRUE);
  if (m_send) m_send(m_answer);
}

void CExeDisplayDlg::OnHide() { ShowWindow(SW_HIDE); }

void CExeDisplayDlg::OnSize(UINT type, int cx, int cy) {
  CResizingDialog::OnSize(type, cx, cy);
  // Size messages can come before OnInitDialog has attached the picture control, hence the handle
  // test.
  if (m_picture.GetSafeHwnd() && m_picture.IsWindowVisible()) Invalidate();
}

void CExeDisplayDlg::OnShowWindow(BOOL, UINT) {
  Default();
  LoadTexts();
}

void CExeDisplayDlg::LoadTexts() {
  const auto text = [](const char* key) { return LangText().GetValueNoMark(kSection, key); };
  SetWindowText(text("TITLE").c_str());
  // The title is left alone while it holds an exercise's statement, since this runs whenever the
  // window is shown or hidden.
  if (m_exercise.m_text2.empty()) SetDlgItemText(kExerciseTitle, text("IDC_EXE_TXT").c_str());
  SetDlgItemText(kExerciseSpare, text("IDC_LOAD_CLFBUFFER").c_str());
  SetDlgItemText(kExerciseSend, text("IDC_SUBMIT").c_str());
  SetDlgItemText(kExerciseHide, text("IDC_EXE_HIDE").c_str());
}

}  // namespace classroom
