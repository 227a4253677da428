/*
 * Runs one examination paper on screen, from the waiting page through the questions to the saved
 * and uploaded answers. m_exam holds the paper and its answers; the window shows one question at a
 * time and copies the controls back into m_exam before moving on or submitting. The normal order
 * is PaperLoaded, ShowWaitingState, StartCountdown, OnEnterExam and OnSubmit, while ContinueExam
 * goes straight to the questions. A one-second timer drives the clock, and m_position,
 * m_secondsRemaining and m_exam.m_running decide which actions are open. The examinee's details
 * sit in a second window that follows this one.
 */
#include "classroom/KtcncPaperDlg.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <limits>

#include "classroom/FileServices.h"
#include "core/GlobalInfor.h"
#include "core/LanguageTexts.h"
#include "platform/AtomicFile.h"
#include "platform/Format.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "platform/Utility.h"
#include "platform/image/Image.h"
#include "platform/ui/ControlsApi.h"
#include "platform/win/DibBuffer.h"

namespace classroom {

namespace {

constexpr const char* kSection = "PAPERDLG";
constexpr int kChoiceWidth = 150;
constexpr int kChoiceHeight = 16;
constexpr int kMaxPictureWidth = 600;
// Whole rows only: the division drops a part row, and GridHeight makes room for no more than this.
constexpr int kGridMaxRows = kGridMaxCells / kGridColumns;
// In DrawGrid the current colour wins over the answered one; a cell that is neither keeps the
// window background.
constexpr COLORREF kCurrentCell = RGB(110, 110, 238);
constexpr COLORREF kAnsweredCell = RGB(176, 210, 255);
constexpr COLORREF kCellFrame = RGB(155, 165, 175);
// Colour of the "!" that DrawGrid writes on marked cells when the mark picture did not load.
constexpr COLORREF kMarkFallback = RGB(196, 40, 40);

// Blanks inside the text stay. A text of blanks alone gives an empty string, which
// TakeExamineeValues treats as not filled in.
std::string Trim(std::string_view s) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return std::string(s);
}

// Takes out spaces wherever they stand, so " B " gives "B" and passes the one-letter test for
// single choice answers; tabs and line ends stay.
std::string WithoutBlanks(std::string_view s) {
  std::string out;
  for (char c : s)
    if (c != ' ') out.push_back(c);
  return out;
}

int RectWidth(const RECT& r) { return r.right - r.left; }
int RectHeight(const RECT& r) { return r.bottom - r.top; }

// The value a text gives as a whole number: leading blanks, a sign and the
// digits that follow (0 when none), held to the range of an int32.
std::int32_t WholeNumber(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  // from_chars takes a minus sign but not a plus, so the plus goes first.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  std::int64_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars leaves value as it was on overflow, so the limit is picked here by the sign. The
  // clamp below then brings it into int32: "3000000000" fits an int64 and ends as 2147483647.
  if (error == std::errc::result_out_of_range)
    value = (!text.empty() && text.front() == '-') ? std::numeric_limits<std::int64_t>::min()
                                                   : std::numeric_limits<std::int64_t>::max();
  else if (error != std::errc())
    value = 0;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max()));
}

// A picture with alpha as a 32-bit bitmap with premultiplied alpha.
HBITMAP LoadAlphaPicture(const std::string& path) {
  std::string bytes;
  qm::Image image;
  if (!qm::ReadWholeFile(path, bytes) || !image.Decode(bytes, qm::kImageFormatUnknown)) return nullptr;
  const int w = image.GetWidth(), h = image.GetHeight();
  qm::DibBuffer dib(w, h, 32);
  for (int y = 0; y < h; ++y) {
    // Rows are taken last to first, which turns the row order round between the image and the DIB.
    // The alpha plane has one byte a pixel and must use the same row as the colours.
    const std::uint8_t* src = image.GetRow(h - 1 - y);
    const std::uint8_t* alpha = image.HasAlpha() ? image.GetAlpha() + std::size_t(h - 1 - y) * w : nullptr;
    std::uint8_t* dst = dib.Row(y);
    for (int x = 0; x < w; ++x) {
      const int a = alpha ? alpha[x] : 255;
      // AlphaBlend expects colours already multiplied by alpha. Adding 127 rounds to the nearest:
      // 200 at alpha 128 gives (25600 + 127) / 255 = 100, and at alpha 255 it stays 200.
      for (int c = 0; c < 3; ++c) dst[x * 4 + c] = static_cast<std::uint8_t>((src[x * 3 + c] * a + 127) / 255);
      dst[x * 4 + 3] = static_cast<std::uint8_t>(a);
    }
  }
  return CreateBitmapFromDib(dib);
}

// Both style bits must be set. A null handle, which GetParent can return, gives false.
bool WantsReturn(HWND control) {
  if (!control) return false;
  const auto style = static_cast<DWORD>(GetWindowLongPtr(control, GWL_STYLE));
  return (style & ES_MULTILINE) && (style & ES_WANTRETURN);
}

}  // namespace

// Tells from the question text whether it offers the option letter: the letter followed by a usual
// separator, or standing at a line start before a space. ShowAnswerControls uses this to choose
// the buttons to show. "Pick one\nC. red" has C through the marker "C. ".
bool QuestionHasOption(std::string_view question, char letter) {
  const std::string l(1, letter);
  const std::string markers[] = {l + ": ", l + ". ", l + "．", l + "、", l + "：", "\n" + l + " "};
  // The search starts at index 1, so a marker at the very start of the text does not count.
  for (const std::string& m : markers)
    if (question.size() > 1 && question.find(m, 1) != std::string_view::npos) return true;
  return false;
}

// Rounds up, so one question more than a full row adds a row, up to kGridMaxRows. The 4 extra
// pixels remain even with no questions.
int GridHeight(std::size_t questionCount) {
  const std::size_t rows = std::min<std::size_t>((questionCount + kGridColumns - 1) / kGridColumns, kGridMaxRows);
  return static_cast<int>(rows) * kGridCell + 4;
}

// Cells fill row by row, so position kGridColumns is the first cell of the second row. Neighbours
// share an edge: the right of one is the left of the next.
RECT GridCell(POINT origin, int position) {
  const int x = origin.x + (position % kGridColumns) * kGridCell;
  const int y = origin.y + (position / kGridColumns) * kGridCell;
  return {x, y, x + kGridCell, y + kGridCell};
}

// Gives the question's index, or -1 for a miss. The comparisons are strict, so a point on a shared
// edge hits neither neighbour. Cells are limited as in DrawGrid, so what is not drawn cannot be
// hit.
int GridHitTest(POINT origin, POINT point, std::size_t questionCount) {
  const int cells = static_cast<int>(std::min<std::size_t>(questionCount, kGridMaxCells));
  for (int i = 0; i < cells; ++i) {
    const RECT r = GridCell(origin, i);
    if (point.x > r.left && point.x < r.right && point.y > r.top && point.y < r.bottom) return i;
  }
  return -1;
}

// ---------------------------------------------------------------------------
// The examinee window

BOOL CKtcncPaperDlgExt1::OnInitDialog() {
  CDialog::OnInitDialog();
  LoadTexts();
  return TRUE;
}

// Refills the edit boxes from g_pGlobalInfor. ShowExamineeWindow calls this at each showing, so
// typed text that TakeExamineeValues has not yet stored there is replaced.
void CKtcncPaperDlgExt1::LoadTexts() {
  for (const auto& [id, key] : {std::pair{465, "IDC_EXAM_PAPER_NAME_STATIC"},
                                {466, "IDC_EXAM_PAPER_UNIT_STATIC"},
                                {467, "IDC_EXAM_PAPER_NO_STATIC"},
                                {468, "IDC_EXAM_PAPER_SEAT_STATIC"}})
    SetDlgItemText(id, LangText().GetValueNoMark("PAPERDLGEXT", key).c_str());
  if (!g_pGlobalInfor) return;
  SetDlgItemText(kNameEdit, g_pGlobalInfor->m_examName.c_str());
  SetDlgItemText(kUnitEdit, g_pGlobalInfor->m_examUnit.c_str());
  SetDlgItemText(kNumberEdit, g_pGlobalInfor->m_examNumber.c_str());
  SetDlgItemText(kSeatEdit, g_pGlobalInfor->m_examSeat.c_str());
}

// ---------------------------------------------------------------------------
// The paper window

BEGIN_MESSAGE_MAP(CKtcncPaperDlg, CDialog)
ON_BN_CLICKED(kPrevButton, OnPrevQuestion)
ON_BN_CLICKED(kNextButton, OnNextQuestion)
ON_BN_CLICKED(kExitButton, OnExit)
ON_BN_CLICKED(kEnterButton, OnEnterExam)
ON_BN_CLICKED(kSubmitButton, OnSubmit)
ON_BN_CLICKED(kExamineeCheck, OnExamineeInfo)
ON_WM_TIMER()
ON_WM_PAINT()
ON_WM_MOVE()
ON_WM_SHOWWINDOW()
ON_WM_CTLCOLOR()
ON_WM_DESTROY()
END_MESSAGE_MAP()

HBRUSH CKtcncPaperDlg::OnCtlColor(HDC, CWnd* control, UINT kind) {
  // A null brush means the control is not handled as a label and goes on to the default handling.
  if (HBRUSH label = DialogLabelBrush(control, kind)) return label;
  return reinterpret_cast<HBRUSH>(Default());
}

CKtcncPaperDlg::CKtcncPaperDlg(CExamState& exam, std::string dataRoot, AnswerUploader upload)
    : CDialog(IDD), m_exam(exam), m_dataRoot(std::move(dataRoot)), m_upload(std::move(upload)) {}

// The window goes first, while the members are still alive, because destroying it runs OnDestroy,
// which uses m_examinee. The bitmap and font follow once no painting can need them.
CKtcncPaperDlg::~CKtcncPaperDlg() {
  if (GetSafeHwnd()) DestroyWindow();
  if (m_markPicture) DeleteObject(m_markPicture);
  if (m_gridFont) DeleteObject(m_gridFont);
}

// The window starts hidden; ShowWaitingState or ContinueExam brings it up.
BOOL CKtcncPaperDlg::Create(CWnd* parent) {
  if (!CDialog::Create(IDD, parent)) return FALSE;
  ShowWindow(SW_HIDE);
  return TRUE;
}

std::string CKtcncPaperDlg::Text(const char* key) const { return LangText().GetValueNoMark(kSection, key); }

// The one path that WriteProgress, OnSubmit and OnExit share, so the file that is written is also
// the one deleted.
std::string CKtcncPaperDlg::ProgressFilePath() const {
  return qm::JoinPath(GetTmpFolder(m_dataRoot), kProgressFileName);
}

// The order matters: the choice buttons must exist before LoadPaperDialogTexts names the true and
// false ones, and m_base must be measured before ResizeToBase uses it.
BOOL CKtcncPaperDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_examinee = std::make_unique<CKtcncPaperDlgExt1>();
  if (m_examinee->Create(CKtcncPaperDlgExt1::IDD, this)) m_examinee->ShowWindow(SW_HIDE);
  m_timeLabel.SubclassDlgItem(kTimeLabel, this);
  m_timeLabel.SetBlinkTextColors(RGB(255, 255, 0), RGB(64, 64, 64));
  m_picture.SubclassDlgItem(kPictureBox, this);
  m_markPicture = LoadAlphaPicture(qm::JoinPath(m_dataRoot, "pic/exclamation_mark.png"));
  m_gridFont = CreateFont(16, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0, 0, "Arial");
  CreateChoiceButtons();
  // m_base stands for the window's size without a picture. Its width and height are what counts,
  // not its place on the screen.
  GetWindowRect(&m_base);
  ResizeToBase();
  LoadPaperDialogTexts();
  return TRUE;
}

// Puts the buttons where the answer box is, with five letters in the first column: i = 6 (G) goes
// to x = l + 150, y = t + 16. The true/false pair, the letter radios and the letter checks overlap
// there, and ShowAnswerControls shows one set at a time. Without WS_VISIBLE they start hidden.
void CKtcncPaperDlg::CreateChoiceButtons() {
  RECT box;
  GetDlgItem(kAnswerBox)->GetWindowRect(&box);
  ScreenToClient(&box);
  const int l = box.left, t = box.top;
  const auto make = [&](int id, const char* text, DWORD type, int x, int y, bool group) {
    CButton button;
    // WS_GROUP on the first button of a set ends the group before it. Without it the letter radios
    // would join the true/false pair.
    const DWORD style = WS_CHILD | WS_TABSTOP | type | (group ? WS_GROUP : 0);
    if (button.Create(text, style, {x, y, x + kChoiceWidth, y + kChoiceHeight}, this, id)) {
      button.SetFont(DialogFont());
      // Detach keeps the window alive when button goes out of scope; from then on it is reached by
      // its id.
      button.Detach();
    }
  };
  make(kTrueRadio, "TRUE", BS_AUTORADIOBUTTON, l, t, true);
  make(kFalseRadio, "FALSE", BS_AUTORADIOBUTTON, l, t + 18, false);
  for (int i = 0; i < kChoiceLetters; ++i) {
    const std::string letter(1, static_cast<char>('A' + i));
    const int x = l + (i < 5 ? 0 : kChoiceWidth), y = t + (i % 5) * kChoiceHeight;
    make(kFirstLetterRadio + i, letter.c_str(), BS_AUTORADIOBUTTON, x, y, i == 0);
  }
  for (int i = 0; i < kChoiceLetters; ++i) {
    const std::string letter(1, static_cast<char>('A' + i));
    const int x = l + (i < 5 ? 0 : kChoiceWidth), y = t + (i % 5) * kChoiceHeight;
    make(kFirstLetterCheck + i, letter.c_str(), BS_AUTOCHECKBOX, x, y, i == 0);
  }
}

void CKtcncPaperDlg::LoadPaperDialogTexts() {
  SetWindowText(Text("TITLE").c_str());
  for (const auto& [id, key] : {std::pair{kExamineeCheck, "IDC_EXAM_PAPER_EXT1"},
                                {kIdLabel, "IDC_QELEM_TITLE"},
                                {kScoreLabel, "IDC_QELEM_SCALE"},
                                {kAnswerLabel, "IDC_QELEM_TITLE1"},
                                {kTimeLabel, "IDC_QELEM_TITLE2"},
                                {kPrevButton, "IDC_QELEM_PREV"},
                                {kNextButton, "IDC_QELEM_NEXT"},
                                {kEnterButton, "IDC_QELEM_ENTRANCE"},
                                {kSubmitButton, "IDC_QELEM_SUBMIT"},
                                {kExitButton, "IDC_QELEM_EXIT"}})
    SetDlgItemText(id, Text(key).c_str());
  // The words for true and false come from another language file than the other texts, with the
  // English words when one is missing.
  std::string examTexts;
  GetLangFileName(qm::JoinPath(m_dataRoot, "lang/lang_%s_server.ini"), examTexts, g_langIndex);
  CIniFile server;
  server.SetPath(examTexts);
  server.ReadFile();
  const std::string yes = server.GetValueNoMark("CExamLibDlg", "TRUE");
  const std::string no = server.GetValueNoMark("CExamLibDlg", "FALSE");
  SetDlgItemText(kTrueRadio, yes.empty() ? "TRUE" : yes.c_str());
  SetDlgItemText(kFalseRadio, no.empty() ? "FALSE" : no.c_str());
}

void CKtcncPaperDlg::ShowControls(std::initializer_list<int> ids, bool show) {
  for (int id : ids)
    if (CWnd* w = GetDlgItem(id)) w->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

// The paper's description with the enter button (disabled) in place of the
// questions.
void CKtcncPaperDlg::ShowDescription() {
  // Stays disabled until StartCountdown, so the questions cannot be opened from here before the
  // clock runs.
  GetDlgItem(kEnterButton)->EnableWindow(FALSE);
  ShowControls({kEnterButton, kDescriptionBox}, true);
  // This also unchecks the choice buttons, so an answer on show must have been stored before;
  // OnSubmit does that first.
  ShowAnswerControls(nullptr);
  ShowControls({kAnswerBox, kIdLabel, kScoreLabel, kQuestionBox, kPrevButton, kNextButton, kAnswerLabel, kSubmitButton},
               false);
}

void CKtcncPaperDlg::ResizeToBase() {
  SetWindowPos(nullptr, 0, 0, RectWidth(m_base), RectHeight(m_base), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The grid hangs 3 pixels under the Previous button, in client coordinates. Painting and hit
// testing both start from this point and so stay in step.
POINT CKtcncPaperDlg::GridOrigin() const {
  RECT prev{};
  if (CWnd* w = GetDlgItem(kPrevButton)) {
    w->GetWindowRect(&prev);
    ScreenToClient(&prev);
  }
  return {prev.left, prev.bottom + 3};
}

// A one-second delay: OnTimer ends this timer at its first tick and opens the waiting page.
void CKtcncPaperDlg::PaperLoaded() { SetTimer(kPaperTimer, 1000); }

// Prepares a loaded paper that has not started. The countdown is killed first, so a clock left
// from an earlier paper cannot tick into the new limit, and m_secondsRemaining gets the full limit
// for StartCountdown to run down.
void CKtcncPaperDlg::ShowWaitingState() {
  KillTimer(kCountdownTimer);
  m_countdown = 0;
  ShowDescription();
  m_picture.FreePicture();
  ResizeToBase();
  m_position = 0;
  SetDlgItemText(kHeader, m_exam.m_title.c_str());
  SetDlgItemText(kDescriptionBox, m_exam.m_description.c_str());
  SetDlgItemText(kTimeLabel, qm::FormatText(Text("WAITTING"), m_exam.m_timeLimit).c_str());
  m_timeLabel.StartTextBlink(true);
  m_secondsRemaining = m_exam.TimeLimitSeconds();
  ShowWindow(SW_SHOW);
}

// Allows entering and starts the clock, which runs from here whether or not the examinee has
// entered. m_secondsRemaining must be set before, as ShowWaitingState and ContinueExam do.
void CKtcncPaperDlg::StartCountdown() {
  GetDlgItem(kEnterButton)->EnableWindow(TRUE);
  GetDlgItem(kPrevButton)->EnableWindow(FALSE);
  m_countdown = SetTimer(kCountdownTimer, 1000);
}

void CKtcncPaperDlg::OnTimer(UINT_PTR id) {
  if (id == kPaperTimer) {
    KillTimer(kPaperTimer);
    EnableWindow(TRUE);
    ShowWaitingState();
    return;
  }
  if (id != kCountdownTimer) {
    Default();
    return;
  }
  // The time is shown before it is counted down: with 120 left the label gets 2 and 0, then 119
  // remain. The tick that shows zero takes the count to -1 and ends the examination.
  const int minutes = m_secondsRemaining / 60;
  // The label blinks from the waiting page on, stops while 6 minutes or more are left and starts
  // again below 5. From 5:59 to 5:00 it stays as it was, so a limit of 5 minutes blinks
  // throughout.
  if (minutes > 5) m_timeLabel.StartTextBlink(false);
  SetDlgItemText(kTimeLabel, qm::FormatText(Text("TIMEREMANING"), minutes, m_secondsRemaining % 60).c_str());
  --m_secondsRemaining;
  ++m_exam.m_elapsed;
  if (m_secondsRemaining < 0) {
    // Over a full run the tick at zero has counted one second more than the limit, so the elapsed
    // time is set back to it.
    m_exam.m_elapsed = m_exam.TimeLimitSeconds();
    EndExam();
    return;
  }
  if (minutes < 5 && !m_timeLabel.Blinking()) m_timeLabel.StartTextBlink(true);
  // An interrupted examination continues with at most a minute lost.
  if (m_exam.m_running && m_secondsRemaining % 60 == 0) WriteProgress();
}

// Closes the paper when time runs out but leaves m_running set, so OnSubmit can still save the
// answers and OnExit is refused until then. An examinee who had not entered gets no submit button.
void CKtcncPaperDlg::EndExam() {
  GetDlgItem(kEnterButton)->EnableWindow(FALSE);
  KillTimer(kCountdownTimer);
  m_countdown = 0;
  // A count of zero or less makes HandleGridClick refuse clicks, the way to another question that
  // the disabled buttons do not cover.
  m_secondsRemaining = -1;
  SetDlgItemText(kTimeLabel, Text("TESTOVER").c_str());
  m_timeLabel.StartTextBlink(true);
  GetDlgItem(kNextButton)->EnableWindow(FALSE);
  GetDlgItem(kPrevButton)->EnableWindow(FALSE);
  EnableAnswerControls(false);
  if (m_exam.m_running) ShowControls({kSubmitButton}, true);
}

// The answer box and the choice buttons: once the time is over the answers
// stay as they are.
void CKtcncPaperDlg::EnableAnswerControls(bool enable) {
  // Disabled controls keep their state, so StoreCurrentAnswer can still read the last answer at
  // submission.
  for (int id : {int(kAnswerBox), int(kTrueRadio), int(kFalseRadio)}) GetDlgItem(id)->EnableWindow(enable);
  for (int i = 0; i < kChoiceLetters; ++i) {
    GetDlgItem(kFirstLetterRadio + i)->EnableWindow(enable);
    GetDlgItem(kFirstLetterCheck + i)->EnableWindow(enable);
  }
}

// Opens the questions, both for the enter button and for ContinueExam. Grid painting, grid clicks
// and the timer's progress writing all depend on m_running being set here.
void CKtcncPaperDlg::OnEnterExam() {
  m_exam.m_running = true;
  // A path left from an earlier paper would make OnSubmit send that file again instead of handing
  // in this paper.
  m_pendingAnswer.clear();
  ShowControls({kEnterButton, kDescriptionBox}, false);
  EnableAnswerControls(true);
  GetDlgItem(kExitButton)->EnableWindow(FALSE);
  ShowControls({kIdLabel, kScoreLabel, kQuestionBox, kAnswerBox, kPrevButton, kNextButton, kAnswerLabel, kSubmitButton},
               true);
  m_gridHeight = GridHeight(m_exam.m_questions.size());
  // The grid's height becomes part of the base size, so it stays when a picture comes or goes.
  // m_gridHeight keeps the amount for OnSubmit to take off again.
  m_base.bottom += m_gridHeight;
  ResizeToBase();
  ShowCurrentQuestion();
  GetDlgItem(kPrevButton)->EnableWindow(FALSE);
  WriteProgress();
  Invalidate();
}

// Takes up an interrupted examination. The seconds must be set before OnEnterExam, which writes
// them to the progress file; the clock starts last.
void CKtcncPaperDlg::ContinueExam(std::int32_t secondsRemaining) {
  EnableWindow(TRUE);
  ShowWindow(SW_SHOW);
  m_secondsRemaining = secondsRemaining;
  OnEnterExam();
  StartCountdown();
}

// "90 min" gives 90. Text without a number gives 0, which brings up the message, as 241 does. The
// elapsed time begins again at 0.
void CKtcncPaperDlg::SetExamTimeLimit(const std::string& text) {
  m_exam.m_timeLimit = WholeNumber(text);
  m_exam.m_elapsed = 0;
  if (m_exam.m_timeLimit < 1 || m_exam.m_timeLimit > 240) MessageBox(Text("TIMESET").c_str(), nullptr, MB_OK);
}

// Takes exactly 12 characters: four for the year, then two each for month, day, hour and minute.
// Another length keeps the old start time. "09" at index 8 gives hour 9, and a part without
// leading digits gives 0.
void CKtcncPaperDlg::SetExamStartTime(const std::string& text) {
  if (text.size() != 12) return;
  const auto field = [&](std::size_t at, std::size_t length) {
    std::uint16_t v = 0;
    std::from_chars(text.data() + at, text.data() + at + length, v);
    return v;
  };
  m_exam.m_startTime.year = field(0, 4);
  m_exam.m_startTime.month = field(4, 2);
  m_exam.m_startTime.day = field(6, 2);
  m_exam.m_startTime.hour = field(8, 2);
  m_exam.m_startTime.minute = field(10, 2);
}

void CKtcncPaperDlg::WriteProgress() {
  const std::string user = g_pGlobalInfor ? g_pGlobalInfor->m_user : std::string();
  m_exam.WriteProgressFile(ProgressFilePath(), m_secondsRemaining, user);
}

// Copies the controls into the question at m_position. It must run before ShowQuestion or
// ShowDescription, which overwrite or uncheck those controls.
void CKtcncPaperDlg::StoreCurrentAnswer() {
  if (m_position < 0) return;
  if (CKtcncQElem* q = m_exam.QuestionAt(static_cast<std::size_t>(m_position))) q->SetAnswer(CollectAnswer(q));
}

// Goes to the first question, whichever was on show, and stores no answer. A paper without
// questions gets a summary of zeros, empty boxes and both buttons disabled.
void CKtcncPaperDlg::ShowCurrentQuestion() {
  m_position = 0;
  const int count = static_cast<int>(m_exam.m_questions.size());
  if (CKtcncQElem* q = m_exam.QuestionAt(0)) {
    GetDlgItem(kNextButton)->EnableWindow(count >= 2);
    ShowQuestion(*q, true);
    return;
  }
  SetDlgItemText(kHeader, qm::FormatText(Text("SUMMARY"), 0, 0.0, 0, "").c_str());
  SetDlgItemText(kIdLabel, Text("ID").c_str());
  SetDlgItemText(kScoreLabel, Text("SCALE").c_str());
  SetDlgItemText(kQuestionBox, "");
  SetDlgItemText(kAnswerBox, "");
  LayoutPicture(false);
  ShowAnswerControls(nullptr);
  GetDlgItem(kNextButton)->EnableWindow(FALSE);
  GetDlgItem(kPrevButton)->EnableWindow(FALSE);
}

// Ignores the current question and targets outside the paper, so Previous and Next can pass
// m_position - 1 and + 1 as they are.
void CKtcncPaperDlg::GoToQuestion(int target) {
  const int count = static_cast<int>(m_exam.m_questions.size());
  if (m_position < 0 || target == m_position || target < 0 || target >= count) return;
  // The answer is stored while m_position still names the question on show; moving m_position
  // first would put it under the new question. The progress file is written after the answer is in
  // m_exam.
  StoreCurrentAnswer();
  WriteProgress();
  m_position = target;
  // In a paper of 3, target 2 disables Next and target 0 disables Previous.
  GetDlgItem(kNextButton)->EnableWindow(target < count - 1);
  GetDlgItem(kPrevButton)->EnableWindow(target > 0);
  ShowQuestion(*m_exam.QuestionAt(static_cast<std::size_t>(target)), false);
}

// A picture that does not decode leaves the question without one; the
// question itself is shown all the same.
void CKtcncPaperDlg::ShowQuestion(const CKtcncQElem& q, bool firstDisplay) {
  LayoutPicture(!q.m_picture.empty() && m_picture.LoadPictureBytes(q.m_picture));
  const char* titles[] = {"TITLE1", "TITLE2", "TITLE3", "TITLE4", "TITLE5", "TITLE6"};
  // A type outside 0 to 5 leaves the title empty instead of reading past the table.
  const std::string typeTitle = q.m_type >= 0 && q.m_type < 6 ? Text(titles[q.m_type]) : std::string();
  const double total = static_cast<float>(m_exam.m_totalScore);
  SetDlgItemText(kHeader, qm::FormatText(Text("SUMMARY"), static_cast<int>(m_exam.m_questions.size()), total,
                                         m_position + 1, typeTitle)
                              .c_str());
  SetDlgItemText(kIdLabel, qm::FormatText(firstDisplay ? "%s %s" : "%s%s", Text("ID"), q.m_id).c_str());
  SetDlgItemText(kQuestionBox, q.m_question.c_str());
  SetDlgItemText(kScoreLabel,
                 qm::FormatText("%s %g", Text("SCALE"), static_cast<double>(static_cast<float>(q.m_score))).c_str());
  // The box is filled for every type, even if ShowAnswerControls then hides it; CollectAnswer
  // reads it back just for types without choice buttons.
  SetDlgItemText(kAnswerBox, q.m_answer.c_str());
  ShowAnswerControls(&q);
  Invalidate();
}

// Fits the window to the picture. An 800 by 300 picture in a window 500 high gets 600 by 300, as
// 300 is below 500 - 46 = 454, and the window becomes 606 wider than m_base. Starting from m_base,
// not the present width, keeps the window from growing with each picture.
void CKtcncPaperDlg::LayoutPicture(bool withPicture) {
  if (!withPicture) {
    m_picture.FreePicture();
    SetWindowPos(nullptr, 0, 0, RectWidth(m_base), RectHeight(m_base), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return;
  }
  m_picture.Picture().UpdateSizeOnDC(nullptr);
  RECT window;
  GetWindowRect(&window);
  const int w = std::min(m_picture.Picture().Width(), kMaxPictureWidth);
  const int h = std::min(m_picture.Picture().Height(), RectHeight(window) - 46);
  m_picture.SetWindowPos(nullptr, 0, 0, w, h, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  m_picture.SetPicture("", {0, 0, w, h}, {0, 0, 0, 0});
  m_picture.ShowWindow(SW_SHOW);
  SetWindowPos(nullptr, 0, 0, RectWidth(m_base) + w + 6, RectHeight(m_base),
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The reverse of ShowAnswerControls. Letters come out in alphabetical order however they were
// clicked, so C and then A gives "AC"; nothing checked gives an empty answer. The check state
// counts, not whether a button is visible.
std::string CKtcncPaperDlg::CollectAnswer(const CKtcncQElem* q) const {
  if (!q) return {};
  std::string out;
  switch (q->m_type) {
    case kSingleChoice:
      for (int i = 0; i < kChoiceLetters; ++i)
        if (IsDlgButtonChecked(kFirstLetterRadio + i) == BST_CHECKED) return std::string(1, char('A' + i));
      return {};
    case kMultipleChoice:
      for (int i = 0; i < kChoiceLetters; ++i)
        if (IsDlgButtonChecked(kFirstLetterCheck + i) == BST_CHECKED) out.push_back(char('A' + i));
      return out;
    case kTrueFalse:
      if (IsDlgButtonChecked(kTrueRadio) == BST_CHECKED) return "T";
      if (IsDlgButtonChecked(kFalseRadio) == BST_CHECKED) return "F";
      return {};
    default:
      return GetDlgItemText(kAnswerBox);
  }
}

// Clears all choice buttons first, or checks from the last question could be read back as part of
// this one's answer. With no question it stops there and leaves the answer box as it is.
void CKtcncPaperDlg::ShowAnswerControls(const CKtcncQElem* q) {
  const auto button = [this](int id, bool show, bool check) {
    CWnd* w = GetDlgItem(id);
    w->ShowWindow(show ? SW_SHOW : SW_HIDE);
    CheckDlgButton(id, check ? BST_CHECKED : BST_UNCHECKED);
  };
  for (int id : {int(kTrueRadio), int(kFalseRadio)}) button(id, false, false);
  for (int i = 0; i < kChoiceLetters; ++i) {
    button(kFirstLetterRadio + i, false, false);
    button(kFirstLetterCheck + i, false, false);
  }
  if (!q) return;
  // A and B are offered in any case, later letters when the question text has a marker for them. A
  // stored letter whose button stays hidden is still checked, so CollectAnswer gives it back.
  const auto shown = [&](int i) { return i < 2 || QuestionHasOption(q->m_question, char('A' + i)); };
  switch (q->m_type) {
    case kSingleChoice: {
      ShowControls({kAnswerBox}, false);
      // A radio button is selected by a one-letter answer; "AB" leaves all of them clear.
      const std::string answer = WithoutBlanks(q->m_answer);
      for (int i = 0; i < kChoiceLetters; ++i)
        button(kFirstLetterRadio + i, shown(i), answer.size() == 1 && answer[0] == 'A' + i);
      break;
    }
    case kMultipleChoice: {
      ShowControls({kAnswerBox}, false);
      // Each letter is looked up separately, so "A,C" and "CA" both check A and C.
      const std::string answer = Trim(q->m_answer);
      for (int i = 0; i < kChoiceLetters; ++i)
        button(kFirstLetterCheck + i, shown(i), answer.find(char('A' + i)) != std::string::npos);
      break;
    }
    case kTrueFalse:
      ShowControls({kAnswerBox}, false);
      button(kTrueRadio, true, q->m_answer == "T");
      button(kFalseRadio, true, q->m_answer == "F");
      break;
    default:
      ShowControls({kAnswerBox}, true);
      break;
  }
}

void CKtcncPaperDlg::OnPrevQuestion() { GoToQuestion(m_position - 1); }
void CKtcncPaperDlg::OnNextQuestion() { GoToQuestion(m_position + 1); }

// A left click goes to the question; a right click turns its mark on or off without leaving the
// current one. Clicks count while the examination runs and time is left. True means the click was
// used, though PreTranslateMessage passes the message on either way.
bool CKtcncPaperDlg::HandleGridClick(POINT client, bool rightButton) {
  if (m_position < 0 || !m_exam.m_running || m_secondsRemaining <= 0) return false;
  const int cell = GridHitTest(GridOrigin(), client, m_exam.m_questions.size());
  if (cell < 0) return false;
  if (!rightButton) {
    GoToQuestion(cell);
    return true;
  }
  CKtcncQElem* q = m_exam.QuestionAt(static_cast<std::size_t>(cell));
  q->m_mark = !q->m_mark;
  WriteProgress();
  Invalidate();
  return true;
}

BOOL CKtcncPaperDlg::PreTranslateMessage(MSG* msg) {
  HWND self = GetSafeHwnd();
  const bool ours = msg->hwnd == self || ::IsChild(self, msg->hwnd);
  // Messages for child controls are seen here too, before they are dispatched, so msg->pt is used:
  // it is in screen coordinates whichever window the message is for.
  if (ours && (msg->message == WM_LBUTTONUP || msg->message == WM_RBUTTONUP)) {
    POINT p = msg->pt;
    ScreenToClient(&p);
    HandleGridClick(p, msg->message == WM_RBUTTONUP);
  }
  // For Enter, FALSE lets the key reach the edit control and skips the base class, which could
  // take it as a press of the default button. The parent is tested too, in case the focus is in a
  // child of the edit control. TRUE drops the key.
  if (ours && msg->message == WM_KEYDOWN) {
    // Enter makes a new line in the answer box and does nothing elsewhere;
    // Escape does nothing.
    if (msg->wParam == VK_RETURN) return WantsReturn(msg->hwnd) || WantsReturn(::GetParent(msg->hwnd)) ? FALSE : TRUE;
    if (msg->wParam == VK_ESCAPE) return TRUE;
  }
  return CDialog::PreTranslateMessage(msg);
}

void CKtcncPaperDlg::OnPaint() {
  PAINTSTRUCT ps;
  // BeginPaint and EndPaint run even with no grid to draw: they mark the area as painted, and
  // without them WM_PAINT would keep coming.
  HDC dc = ::BeginPaint(GetSafeHwnd(), &ps);
  if (m_exam.m_running && !m_exam.m_questions.empty()) DrawGrid(dc);
  ::EndPaint(GetSafeHwnd(), &ps);
}

// Draws each cell from back to front: fill, mark, frame and then the number, which so stays on top
// of the mark.
void CKtcncPaperDlg::DrawGrid(HDC dc) {
  const POINT origin = GridOrigin();
  const int cells = static_cast<int>(std::min<std::size_t>(m_exam.m_questions.size(), kGridMaxCells));
  HDC markDc = m_markPicture ? CreateCompatibleDC(dc) : nullptr;
  HGDIOBJ oldMark = markDc ? SelectObject(markDc, m_markPicture) : nullptr;
  BITMAP mark{};
  if (m_markPicture) GetObject(m_markPicture, sizeof mark, &mark);
  HGDIOBJ oldFont = SelectObject(dc, m_gridFont);
  SetBkMode(dc, TRANSPARENT);
  HBRUSH current = CreateSolidBrush(kCurrentCell), answered = CreateSolidBrush(kAnsweredCell);
  HBRUSH frame = CreateSolidBrush(kCellFrame);
  for (int i = 0; i < cells; ++i) {
    RECT r = GridCell(origin, i);
    const CKtcncQElem* q = m_exam.QuestionAt(static_cast<std::size_t>(i));
    // An answer just given colours its cell after GoToQuestion has stored it and moved on.
    if (i == m_position)
      FillRect(dc, &r, current);
    else if (q && !q->m_answer.empty())
      FillRect(dc, &r, answered);
    if (q && q->m_mark) {
      if (markDc) {
        BLENDFUNCTION blend;
        blend.AlphaFormat = AC_SRC_ALPHA;
        AlphaBlend(dc, r.left + 1, r.top + 2, mark.bmWidth, mark.bmHeight, markDc, 0, 0, mark.bmWidth, mark.bmHeight,
                   blend);
      } else {
        SetTextColor(dc, kMarkFallback);
        RECT corner{r.left + 1, r.top + 1, r.left + 9, r.top + 13};
        DrawText(dc, "!", 1, &corner, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOCLIP);
      }
    }
    FrameRect(dc, &r, frame);
    SetTextColor(dc, RGB(0, 0, 0));
    const std::string number = std::to_string(i + 1);
    DrawText(dc, number.c_str(), static_cast<int>(number.size()), &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
  DeleteObject(current);
  DeleteObject(answered);
  DeleteObject(frame);
  // The old font and bitmap go back in before the drawing ends, because GDI objects must not be
  // deleted while selected and the destructor later deletes m_gridFont and m_markPicture.
  SelectObject(dc, oldFont);
  if (markDc) {
    SelectObject(markDc, oldMark);
    DeleteDC(markDc);
  }
}

void CKtcncPaperDlg::OnExamineeInfo() { ShowExamineeWindow(IsDlgButtonChecked(kExamineeCheck) == BST_CHECKED); }

// Places the details window against this one's right edge; SWP_NOSIZE makes the two zeros for the
// size count for nothing.
void CKtcncPaperDlg::ShowExamineeWindow(bool show) {
  if (!m_examinee || !m_examinee->GetSafeHwnd()) return;
  if (!show) {
    m_examinee->ShowWindow(SW_HIDE);
    return;
  }
  m_examinee->LoadTexts();
  RECT r;
  GetWindowRect(&r);
  m_examinee->SetWindowPos(nullptr, r.right, r.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

// A move can arrive before OnInitDialog has made the details window or while it is hidden, hence
// the checks.
void CKtcncPaperDlg::OnMove(int, int) {
  if (!m_examinee || !m_examinee->GetSafeHwnd() || !m_examinee->IsWindowVisible()) return;
  RECT r;
  GetWindowRect(&r);
  m_examinee->SetWindowPos(nullptr, r.right, r.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The details window is hidden along with this one and comes back if its box is still ticked.
void CKtcncPaperDlg::OnShowWindow(BOOL show, UINT) {
  Default();
  if (!show) {
    ShowExamineeWindow(false);
    return;
  }
  if (IsDlgButtonChecked(kExamineeCheck) == BST_CHECKED) {
    ShowExamineeWindow(true);
    LoadPaperDialogTexts();
  }
}

// The timers stop first, so that no tick works on a window being taken down; the details window is
// destroyed before its object goes.
void CKtcncPaperDlg::OnDestroy() {
  KillTimer(kCountdownTimer);
  KillTimer(kPaperTimer);
  m_countdown = 0;
  if (m_examinee && m_examinee->GetSafeHwnd()) m_examinee->DestroyWindow();
  m_examinee.reset();
  Default();
}

// Stops with a message at the first blank value, so fields before it are already changed in m_exam
// when this returns false. g_pGlobalInfor gets the values once all four are filled in, and
// LoadTexts refills the boxes from there.
bool CKtcncPaperDlg::TakeExamineeValues() {
  const struct {
    int id;
    std::string* field;
    const char* key;
  } fields[] = {{kNameEdit, &m_exam.m_name, "NAME"},
                {kUnitEdit, &m_exam.m_unit, "UNIT"},
                {kNumberEdit, &m_exam.m_number, "NUMBER"},
                {kSeatEdit, &m_exam.m_seat, "SEATNO"}};
  for (const auto& f : fields) {
    *f.field = Trim(m_examinee ? m_examinee->GetDlgItemText(f.id) : std::string());
    if (f.field->empty()) {
      MessageBox(Text(f.key).c_str(), nullptr, MB_OK);
      return false;
    }
  }
  if (g_pGlobalInfor) {
    g_pGlobalInfor->m_examName = m_exam.m_name;
    g_pGlobalInfor->m_examUnit = m_exam.m_unit;
    g_pGlobalInfor->m_examNumber = m_exam.m_number;
    g_pGlobalInfor->m_examSeat = m_exam.m_seat;
  }
  return true;
}

// Does two jobs: with a path in m_pendingAnswer the paper is already handed in and just the upload
// is tried again; otherwise it asks, saves and closes the examination. Each return before
// DeleteProgressFile leaves m_running set, so the examinee can submit again.
void CKtcncPaperDlg::OnSubmit() {
  if (!m_pendingAnswer.empty()) {
    SendAnswer();
    return;
  }
  if (MessageBox((Text("IDC_QELEM_SUBMIT") + "?").c_str(), nullptr, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  if (IsDlgButtonChecked(kExamineeCheck) != BST_CHECKED) {
    MessageBox(Text("NAME").c_str(), nullptr, MB_OK);
    return;
  }
  if (MessageBox(Text("INFOEXIST").c_str(), nullptr, MB_YESNO | MB_ICONHAND) != IDYES) return;
  // Must come before WritePaperBody, since the answer on show is so far held by the controls
  // alone.
  StoreCurrentAnswer();
  if (!TakeExamineeValues()) return;
  // The answered paper is safe in two places before the progress file goes.
  const std::string name = MakeTimeStamp() + ".ans";
  const std::string local = qm::JoinPath(GetTmpFolder(m_dataRoot), name);
  ByteWriter out;
  m_exam.WritePaperBody(out);
  std::string keptDir;
  const bool kept = GetAnsweredPaperDirPath(keptDir);
  // The second copy is not tried when the first fails or no folder was found. On failure the local
  // copy is removed and the progress file stays. The message names the folder if there is one,
  // else the local path.
  if (!qm::WriteWholeFileAtomic(local, out.Data()) || !kept ||
      !qm::WriteWholeFileAtomic(qm::JoinPath(keptDir, name), out.Data())) {
    std::remove(local.c_str());
    m_submitProblem = qm::FormatText(Text("ANSWERNOTWRITTEN"), kept ? keptDir : local);
    MessageBox(m_submitProblem.c_str(), nullptr, MB_OK | MB_ICONERROR);
    return;
  }
  CExamState::DeleteProgressFile(ProgressFilePath());
  ShowDescription();
  m_exam.m_running = false;
  KillTimer(kCountdownTimer);
  m_countdown = 0;
  m_picture.FreePicture();
  // Takes off what OnEnterExam added. ResizeToBase must follow, as it works from m_base.
  m_base.bottom -= m_gridHeight;
  m_gridHeight = 0;
  ResizeToBase();
  GetDlgItem(kExitButton)->EnableWindow(TRUE);
  // SendAnswer reads the path from here. It stays set until an upload succeeds or OnEnterExam
  // clears it, and meanwhile Submit means sending again.
  m_pendingAnswer = local;
  SendAnswer();
}

// Uploads the submitted answer file; one that does not reach the server is
// kept and Submit sends it again.
void CKtcncPaperDlg::SendAnswer() {
  const std::string name = std::filesystem::path(m_pendingAnswer).filename().string();
  // Without an upload function the attempt counts as failed. Success removes the local copy; the
  // one in the answered paper folder stays.
  if (m_upload && m_upload(m_pendingAnswer, name)) {
    std::remove(m_pendingAnswer.c_str());
    m_pendingAnswer.clear();
    m_submitProblem.clear();
    ShowControls({kSubmitButton}, false);
    return;
  }
  m_submitProblem = qm::FormatText(Text("UPLOADFAILED"), m_pendingAnswer);
  // ShowDescription has hidden the button, so a failed upload must bring it back for another try.
  ShowControls({kSubmitButton}, true);
  MessageBox(m_submitProblem.c_str(), nullptr, MB_OK | MB_ICONWARNING);
}

// Refused while the examination runs, so an entered paper is left through OnSubmit. Deleting the
// progress file leaves nothing to continue from.
void CKtcncPaperDlg::OnExit() {
  if (m_exam.m_running) return;
  m_picture.FreePicture();
  ResizeToBase();
  // Clearing the box in code sends no click message, so the details window is hidden by a call of
  // its own.
  CheckDlgButton(kExamineeCheck, BST_UNCHECKED);
  ShowExamineeWindow(false);
  ShowWindow(SW_HIDE);
  CExamState::DeleteProgressFile(ProgressFilePath());
}

}  // namespace classroom
