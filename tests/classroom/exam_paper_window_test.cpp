// The exam paper window: its controls in each state, the countdown, the
// answer controls of each question type, the question grid, the moves
// between questions, the progress file and the submission road.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "ClassroomFixtures.h"
#include "ExamFixtures.h"
#include "ExamWindowFixtures.h"
#include "classroom/Dispatcher.h"
#include "classroom/FileServices.h"
#include "classroom/Frames.h"
#include "classroom/KtcncPaperDlg.h"
#include "platform/Paths.h"
#include "tests/platform/WinTestUtil.h"

namespace {

using classroom::CKtcncPaperDlg;
using classroom::CKtcncQElem;
using qmtest::QuestionSpec;
namespace fs = std::filesystem;

// Records the uploads and answers each with the next result queued.
struct FakeUpload {
  // Holds the name of each attempt, failed ones included, while received gets an entry just for an
  // upload that succeeded, so the two together tell a retry from a first success.
  std::vector<std::string> names;
  std::map<std::string, std::string> received;
  std::deque<bool> results;
  bool Upload(const std::string& local, const std::string& name) {
    names.push_back(name);
    // An empty queue counts as success, so a test queues results just when it wants a failure.
    const bool ok = results.empty() || results.front();
    if (!results.empty()) results.pop_front();
    std::string bytes;
    // The bytes are copied during the call because the window deletes its local file once the
    // upload has succeeded.
    if (ok && qm::ReadWholeFile(local, bytes)) received[name] = bytes;
    return ok;
  }
};

// Drives the real dialog by calling its handlers directly. Open builds it hidden with a paper
// loaded, Wait brings it to the waiting state and Run takes it on into the running exam. The tests
// then compare the controls with exam_, which the dialog shares, and with the files on disk.
class PaperWindow : public ::testing::Test {
 protected:
  void SetUp() override { qmtest::WinApp(); }
  // The dialog goes first, while the exam state, the upload double and the rig it works with still
  // exist.
  void TearDown() override { dlg_.reset(); }

  // A failed ASSERT returns from this helper alone. The test body would then carry on with a null
  // or half-made dlg_, so look at the first failure reported.
  void Open(const std::vector<QuestionSpec>& paper, int timeLimit = 30) {
    ASSERT_TRUE(exam_.ReadPaperFile(qmtest::PaperFile(paper)));
    exam_.m_title = "Pump exam";
    exam_.m_description = "Answer every question.";
    dlg_ = std::make_unique<CKtcncPaperDlg>(exam_, rig_.dataRoot.path(),
                                            [this](const auto& l, const auto& n) { return upload_.Upload(l, n); });
    ASSERT_TRUE(dlg_->Create());
    // The limit is handed over as text in minutes: the default of 30 becomes 1800 seconds.
    dlg_->SetExamTimeLimit(std::to_string(timeLimit));
  }
  void Wait() {
    dlg_->PaperLoaded();
    // The timer handler is called by hand, so the window appears without the test waiting for a
    // real timer.
    dlg_->OnTimer(CKtcncPaperDlg::kPaperTimer);
  }
  // The order matters: StartCountdown enables the Enter button, and OnEnterExam then shows the
  // first question and writes the progress file.
  void Run() {
    Wait();
    dlg_->StartCountdown();
    dlg_->OnEnterExam();
  }
  // Reads the control's own style bit. IsWindowVisible would also be false whenever the parent is
  // hidden, and the first table in ControlsInEachState is checked while the dialog is still
  // hidden.
  bool Shown(int id) const {
    return (GetWindowLongPtr(dlg_->GetDlgItem(id)->GetSafeHwnd(), GWL_STYLE) & WS_VISIBLE) != 0;
  }
  bool Enabled(int id) const { return dlg_->GetDlgItem(id)->IsWindowEnabled(); }
  std::string Text(int id) const { return dlg_->GetDlgItemText(id); }
  void Check(int id) { dlg_->CheckDlgButton(id, BST_CHECKED); }
  std::string Progress() const { return dlg_->ProgressFilePath(); }
  int WindowWidth() const {
    RECT r;
    dlg_->GetWindowRect(&r);
    return r.right - r.left;
  }
  // CheckDlgButton sends no click notification, so OnExamineeInfo is called by hand to react to
  // the tick. The box must stay ticked afterwards, because a submission with it unticked stops at
  // "Name?".
  void FillExaminee(const char* name, const char* unit, const char* number, const char* seat) {
    dlg_->CheckDlgButton(classroom::kExamineeCheck, BST_CHECKED);
    dlg_->OnExamineeInfo();
    auto& e = dlg_->ExamineeWindow();
    e.SetDlgItemText(classroom::kNameEdit, name);
    e.SetDlgItemText(classroom::kUnitEdit, unit);
    e.SetDlgItemText(classroom::kNumberEdit, number);
    e.SetDlgItemText(classroom::kSeatEdit, seat);
  }
  std::vector<fs::path> Answered() const {
    std::vector<fs::path> out;
    const fs::path dir = fs::path(rig_.userData.path()) / "QMASM" / "AnsweredPaper";
    // The folder need not exist before a paper has been kept, and a directory_iterator on a
    // missing path throws. A missing folder therefore counts as no files.
    if (fs::exists(dir))
      for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path());
    return out;
  }
  // Lists the answer files still waiting in the temporary folder, passing over files with other
  // extensions. There is no existence check as in Answered, so the folder has to be there already.
  std::vector<fs::path> AnswerFilesInTmp() const {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(classroom::GetTmpFolder(rig_.dataRoot.path())))
      if (e.path().extension() == ".ans") out.push_back(e.path());
    return out;
  }

  qmtest::ExamWindowRig rig_;
  classroom::CExamState exam_;
  FakeUpload upload_;
  // Declared last, so that it would be destroyed before the members it refers to even without
  // TearDown.
  std::unique_ptr<CKtcncPaperDlg> dlg_;
};

using namespace classroom;

// Which controls are shown and enabled in each state.
TEST_F(PaperWindow, ControlsInEachState) {
  Open(qmtest::SamplePaper());
  struct Row {
    int id;
    bool shown, enabled;
  };
  // The state name and control id go into the failure message, since the same ids come back in
  // several tables.
  const auto expect = [&](const char* state, std::initializer_list<Row> rows) {
    for (const Row& r : rows) {
      EXPECT_EQ(Shown(r.id), r.shown) << state << " " << r.id;
      EXPECT_EQ(Enabled(r.id), r.enabled) << state << " " << r.id;
    }
  };
  EXPECT_FALSE(dlg_->IsWindowVisible());
  // The description box and the question controls take turns: the description shows before the
  // exam and after submission, the question controls in between.
  expect("hidden", {{kIdLabel, false, true},
                    {kQuestionBox, false, true},
                    {kAnswerBox, false, true},
                    {kPrevButton, false, false},
                    {kNextButton, false, false},
                    {kEnterButton, true, false},
                    {kSubmitButton, false, true},
                    {kDescriptionBox, true, true}});
  Wait();
  EXPECT_TRUE(dlg_->IsWindowVisible());
  EXPECT_EQ(Text(kHeader), "Pump exam");
  EXPECT_EQ(Text(kDescriptionBox), "Answer every question.");
  EXPECT_EQ(Text(kTimeLabel), "Waiting 30 min");
  EXPECT_TRUE(dlg_->TimeLabel().Blinking());
  // 30 minutes times 60.
  EXPECT_EQ(dlg_->SecondsRemaining(), 1800);
  expect("waiting", {{kEnterButton, true, false}, {kSubmitButton, false, true}, {kExitButton, true, true}});
  dlg_->StartCountdown();
  EXPECT_TRUE(dlg_->CountdownRunning());
  expect("ready", {{kEnterButton, true, true}, {kPrevButton, false, false}});
  dlg_->OnEnterExam();
  EXPECT_TRUE(dlg_->Running());
  // A hidden control may still be enabled, as Enter is here, so the two flags are checked apart.
  // Exit is disabled from this point until the paper has been submitted.
  expect("running", {{kEnterButton, false, true},
                     {kDescriptionBox, false, true},
                     {kIdLabel, true, true},
                     {kScoreLabel, true, true},
                     {kQuestionBox, true, true},
                     {kAnswerLabel, true, true},
                     {kAnswerBox, false, true},  // the first question is a single choice
                     {kFirstLetterRadio, true, true},
                     {kPrevButton, true, false},
                     {kNextButton, true, true},
                     {kSubmitButton, true, true},
                     {kExitButton, true, false}});
  EXPECT_EQ(Text(kIdLabel), "ID 1");
  EXPECT_EQ(Text(kScoreLabel), "Score 2.5");
  EXPECT_EQ(Text(kHeader), "4 questions 10.5 points, number 1 single");
  EXPECT_TRUE(qm::PathExists(Progress()));
  // The end of the time locks the answers and the moves but submits nothing by itself: Submit
  // stays enabled so that the examinee can still hand in.
  dlg_->EndExam();
  EXPECT_EQ(Text(kTimeLabel), "Over");
  EXPECT_TRUE(dlg_->TimeLabel().Blinking());
  EXPECT_FALSE(dlg_->CountdownRunning());
  expect("over", {{kNextButton, true, false},
                  {kPrevButton, true, false},
                  {kFirstLetterRadio, true, false},
                  {kSubmitButton, true, true},
                  {kEnterButton, false, false}});
  FillExaminee("Li Lei", "Class 3", "042", "7");
  // The queued replies are used in order, the first for "Submit?" and the second for "Details
  // right?".
  rig_.boxes.answers = {IDYES, IDYES};
  dlg_->OnSubmit();
  EXPECT_FALSE(dlg_->Running());
  // The radio button is hidden here but also still disabled from EndExam, which is what the last
  // table of this test depends on.
  expect("submitted", {{kEnterButton, true, false},
                       {kDescriptionBox, true, true},
                       {kSubmitButton, false, true},
                       {kQuestionBox, false, true},
                       {kFirstLetterRadio, false, false},
                       {kExitButton, true, true}});
  // The examinee window is a window of its own, so leaving has to hide both.
  dlg_->OnExit();
  EXPECT_FALSE(dlg_->IsWindowVisible());
  EXPECT_FALSE(dlg_->ExamineeWindow().IsWindowVisible());
  // The next paper: its answers can be given again.
  Run();
  // Entering has to undo the disabling done by EndExam, otherwise the second exam would show
  // answers that cannot be chosen.
  expect("running again", {{kFirstLetterRadio, true, true}, {kNextButton, true, true}, {kExitButton, true, false}});
}

// The countdown: the label shows minutes and seconds before the tick,
// blinks under five whole minutes, and the exam ends below zero.
TEST_F(PaperWindow, CountdownTable) {
  Open(qmtest::SamplePaper(), 20);
  Wait();
  // The whole minutes before the tick decide the blinking. 360 seconds are 6 minutes and stop it,
  // 299 are 4 minutes and start it, and 301 are 5 minutes and leave it as it was, which is why 301
  // appears with both starting states.
  struct Case {
    int seconds;
    bool blinkingBefore;
    const char* text;
    bool blinkingAfter;
  } cases[] = {
      {600, true, "10:00", false}, {360, true, "6:00", false}, {301, true, "5:01", true},
      {301, false, "5:01", false}, {299, false, "4:59", true}, {60, true, "1:00", true},
  };
  for (const Case& c : cases) {
    dlg_->SetSecondsRemaining(c.seconds);
    dlg_->TimeLabel().StartTextBlink(c.blinkingBefore);
    dlg_->OnTimer(CKtcncPaperDlg::kCountdownTimer);
    EXPECT_EQ(Text(kTimeLabel), c.text) << c.seconds;
    EXPECT_EQ(dlg_->TimeLabel().Blinking(), c.blinkingAfter) << c.seconds;
    // A tick takes off exactly one second, whatever time has really passed.
    EXPECT_EQ(dlg_->SecondsRemaining(), c.seconds - 1);
  }
  // Without this call the countdown would not be running and Enter would still be disabled, so the
  // last two checks would pass without proving anything.
  dlg_->StartCountdown();
  dlg_->SetSecondsRemaining(0);
  dlg_->OnTimer(CKtcncPaperDlg::kCountdownTimer);
  EXPECT_EQ(Text(kTimeLabel), "Over");
  // Zero seconds is still a running state: the tick that goes from 0 to -1 ends the exam.
  EXPECT_EQ(dlg_->SecondsRemaining(), -1);
  // The elapsed time is the full limit of 1200 seconds, not the 1201 that limit minus remaining
  // would give with -1 left.
  EXPECT_EQ(exam_.m_elapsed, 20 * 60);
  EXPECT_FALSE(dlg_->CountdownRunning());
  EXPECT_FALSE(Enabled(kEnterButton));
}

// While the exam runs the countdown keeps the progress file's remaining time
// within a minute.
TEST_F(PaperWindow, CountdownWritesTheRemainingTimeEachMinute) {
  Open(qmtest::SamplePaper());
  Run();
  // The first tick goes from 121 to 120, which is written. The second goes to 119 and leaves 120
  // in the file, so an exam resumed from it gains less than a minute.
  dlg_->SetSecondsRemaining(121);
  dlg_->OnTimer(CKtcncPaperDlg::kCountdownTimer);
  classroom::CExamState back;
  // The return value is the remaining time in seconds, which other tests use as a plain success
  // flag because it is not zero there.
  EXPECT_EQ(back.ReadProgressFile(Progress(), "alice"), 120);
  dlg_->OnTimer(CKtcncPaperDlg::kCountdownTimer);
  EXPECT_EQ(back.ReadProgressFile(Progress(), "alice"), 120);
}

// A letter at the very start of the text does not count, but a later one does. The ASCII period
// needs a space after it, so "C.top" is refused, while the full-width period, comma and colon are
// accepted directly before the option text. A letter alone on a new line, followed by a space,
// counts too.
TEST(PaperOptions, MarkersOfAnOption) {
  struct Case {
    const char* text;
    char letter;
    bool listed;
  } cases[] = {
      {"Which? A. left B. right C. top", 'C', true},
      {"Which? A: left C: top", 'C', true},
      {"选择：A．甲 B．乙 C．丙", 'C', true},
      {"选择：A、甲 C、丙", 'C', true},
      {"选择：A：甲 C：丙", 'C', true},
      {"Which?\nA left\nC top", 'C', true},
      {"Which? A. left B. right", 'C', false},
      {"C. first in the text only", 'C', false},
      {"C. first, then C. again", 'C', true},
      {"CD is no option", 'C', false},
      {"Which? A.left C.top", 'C', false},
  };
  for (const Case& c : cases) EXPECT_EQ(QuestionHasOption(c.text, c.letter), c.listed) << c.text;
}

TEST_F(PaperWindow, AnswerControlsAndCollectionPerType) {
  Open(qmtest::SamplePaper());
  Run();
  // These elements are built apart from exam_, so showing and collecting can be tried for a type
  // without moving through a paper.
  const auto question = [](int type, const char* text, const char* answer) {
    CKtcncQElem q;
    q.m_type = type;
    q.m_question = text;
    q.m_answer = answer;
    return q;
  };
  // Single choice: A and B always, C to J as listed; the stored answer checks its button.
  CKtcncQElem single = question(0, "Pick one: A. x B. y C．z", " C ");
  dlg_->ShowAnswerControls(&single);
  EXPECT_FALSE(Shown(kAnswerBox));
  // A and B are there without being looked for and C is found by its full-width period. The
  // letters from D on are not in the text, so their buttons stay hidden.
  for (int i = 0; i < kChoiceLetters; ++i) EXPECT_EQ(Shown(kFirstLetterRadio + i), i < 3) << i;
  // Buttons are numbered from the first letter, so C is at offset 2. The spaces around the stored
  // answer must not keep it from being matched.
  EXPECT_EQ(dlg_->IsDlgButtonChecked(kFirstLetterRadio + 2), BST_CHECKED);
  EXPECT_EQ(dlg_->CollectAnswer(&single), "C");
  dlg_->CheckDlgButton(kFirstLetterRadio + 2, BST_UNCHECKED);
  EXPECT_EQ(dlg_->CollectAnswer(&single), "");
  Check(kFirstLetterRadio + 1);
  EXPECT_EQ(dlg_->CollectAnswer(&single), "B");
  // Multiple choice: every letter of the answer checked; collected in order.
  CKtcncQElem multiple = question(1, "Which? A、a B、b C、c D、d", " DA ");
  dlg_->ShowAnswerControls(&multiple);
  for (int i = 0; i < kChoiceLetters; ++i) EXPECT_EQ(Shown(kFirstLetterCheck + i), i < 4) << i;
  EXPECT_FALSE(Shown(kFirstLetterRadio));
  EXPECT_EQ(dlg_->CollectAnswer(&multiple), "AD");
  Check(kFirstLetterCheck + 1);
  EXPECT_EQ(dlg_->CollectAnswer(&multiple), "ABD");
  // True or false.
  CKtcncQElem yesNo = question(2, "Six screws?", "F");
  dlg_->ShowAnswerControls(&yesNo);
  EXPECT_TRUE(Shown(kTrueRadio));
  EXPECT_TRUE(Shown(kFalseRadio));
  EXPECT_FALSE(Shown(kFirstLetterCheck));
  EXPECT_EQ(dlg_->CollectAnswer(&yesNo), "F");
  Check(kTrueRadio);
  EXPECT_EQ(dlg_->CollectAnswer(&yesNo), "T");
  // With neither button set the answer is empty and not "F", so an unanswered question differs
  // from one answered false.
  dlg_->CheckDlgButton(kTrueRadio, BST_UNCHECKED);
  dlg_->CheckDlgButton(kFalseRadio, BST_UNCHECKED);
  EXPECT_EQ(dlg_->CollectAnswer(&yesNo), "");
  // Fill-in and any other type: the answer box.
  for (int type : {3, 4, 9}) {
    CKtcncQElem text = question(type, "Material?", "");
    dlg_->ShowAnswerControls(&text);
    EXPECT_TRUE(Shown(kAnswerBox)) << type;
    EXPECT_FALSE(Shown(kTrueRadio)) << type;
    // The percent sign shows that the text is not used as a format string on its way in or out.
    dlg_->SetDlgItemText(kAnswerBox, "cast iron 100%");
    EXPECT_EQ(dlg_->CollectAnswer(&text), "cast iron 100%") << type;
  }
  // A null question is allowed and gives an empty answer.
  EXPECT_EQ(dlg_->CollectAnswer(nullptr), "");
}

TEST(PaperGrid, HeightAndHitTest) {
  // The height is 24 for each started row of 25 cells plus 4, so an empty grid is 4 high, 25
  // questions need 28 and 26 need 52.
  EXPECT_EQ(GridHeight(0), 4);
  EXPECT_EQ(GridHeight(1), 28);
  EXPECT_EQ(GridHeight(25), 28);
  EXPECT_EQ(GridHeight(26), 52);
  EXPECT_EQ(GridHeight(200), 8 * 24 + 4);
  // Only 8 rows are drawn, whatever the count.
  EXPECT_EQ(GridHeight(300), 8 * 24 + 4);
  const POINT origin{10, 100};
  // Cells repeat every 24 pixels and the first pixel of each step belongs to none. From x origin
  // 10, x 11 to 33 hits column 0, 34 hits nothing and 35 hits column 1. With 26 questions the
  // point (40,125) falls on cell 26, one past the last. With 300 questions y 280 is row 7, giving
  // 175, while y 295 would be row 8, which is not drawn.
  struct Case {
    POINT p;
    std::size_t count;
    int cell;
  } cases[] = {
      {{11, 101}, 26, 0},  {{10, 101}, 26, -1}, {{33, 123}, 26, 0},    {{34, 110}, 26, -1},  {{35, 110}, 26, 1},
      {{11, 125}, 26, 25}, {{40, 125}, 26, -1}, {{11, 280}, 300, 175}, {{11, 295}, 300, -1}, {{9, 50}, 26, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(GridHitTest(origin, c.p, c.count), c.cell) << c.p.x << "," << c.p.y;
  // Index 26 is row 1, column 1, so the corner is 10 + 24 and 100 + 24.
  const RECT r = GridCell(origin, 26);
  EXPECT_EQ(r.left, 34);
  EXPECT_EQ(r.top, 124);
}

TEST_F(PaperWindow, GridClicksMoveAndMark) {
  // 26 questions are the fewest that need a second row. The copies are alike, so each gets its own
  // id to make the label tell them apart.
  std::vector<QuestionSpec> paper(26, QuestionSpec{3, "q", "Say", "x", 1, {}, 'k'});
  for (int i = 0; i < 26; ++i) paper[i].id = std::to_string(i + 1);
  Open(paper);
  RECT before;
  dlg_->GetWindowRect(&before);
  Run();
  RECT after;
  dlg_->GetWindowRect(&after);
  EXPECT_EQ(dlg_->GridHeightNow(), 52);
  // The window grows by exactly the grid height, 52 for two rows.
  EXPECT_EQ((after.bottom - after.top) - (before.bottom - before.top), 52);
  const POINT o = dlg_->GridOrigin();
  // The offset of 24 * 2 + 5 lies in column 2 of row 0, which is index 2 and so the third
  // question. The flag chooses between moving, when false, and marking, when true.
  EXPECT_TRUE(dlg_->HandleGridClick({o.x + 24 * 2 + 5, o.y + 5}, false));
  EXPECT_EQ(dlg_->Position(), 2);
  EXPECT_EQ(Text(kIdLabel), "ID3");
  // Row 1, column 0 is index 25. Marking a question does not move to it, so the position is still
  // 2 at the end of the test.
  EXPECT_TRUE(dlg_->HandleGridClick({o.x + 5, o.y + 24 + 5}, true));
  EXPECT_TRUE(exam_.m_questions[25]->m_mark);
  // A fresh state reads the file, which shows that the mark was saved at the click itself and not
  // at the next move.
  classroom::CExamState back;
  ASSERT_TRUE(back.ReadProgressFile(Progress(), "alice"));
  EXPECT_TRUE(back.m_questions[25]->m_mark);
  // Once the time is over, clicks change nothing.
  dlg_->EndExam();
  EXPECT_FALSE(dlg_->HandleGridClick({o.x + 5, o.y + 24 + 5}, true));
  EXPECT_TRUE(exam_.m_questions[25]->m_mark);
  // Cell 0 is a valid target, so a click that still worked would have set the position to 0.
  EXPECT_FALSE(dlg_->HandleGridClick({o.x + 5, o.y + 5}, false));
  EXPECT_EQ(dlg_->Position(), 2);
}

// A picture that does not decode: the question shows without it and the
// move completes, so each answer stays with its own question.
TEST_F(PaperWindow, PictureThatFailsToLoadStillCompletesTheMove) {
  Open({{0, "1", "Pick: A. x B. y", "A", 1, qmtest::PngPicture(40), 'a'},
        {3, "2", "Material?", "iron", 1, "not a picture", 'b'},
        {3, "3", "Colour?", "grey", 1, {}, 'c'}});
  // Measured before the first question is shown, so it is the width without a picture.
  const int baseWidth = WindowWidth();
  Run();
  EXPECT_TRUE(Shown(kPictureBox));
  // The picture is 40 wide and the window adds 6 more for it.
  EXPECT_EQ(WindowWidth(), baseWidth + 40 + 6);
  Check(kFirstLetterRadio);
  dlg_->OnNextQuestion();
  EXPECT_EQ(dlg_->Position(), 1);
  EXPECT_EQ(Text(kQuestionBox), "Material?");
  EXPECT_EQ(Text(kIdLabel), "ID2");
  EXPECT_FALSE(Shown(kPictureBox));
  // The room made for the first picture is given back when the next one fails to decode.
  EXPECT_EQ(WindowWidth(), baseWidth);
  dlg_->SetDlgItemText(kAnswerBox, "steel");
  dlg_->OnNextQuestion();
  EXPECT_EQ(Text(kQuestionBox), "Colour?");
  dlg_->SetDlgItemText(kAnswerBox, "red");
  // Each move first stores the controls into the question being left and then fills them from the
  // one entered. "red" therefore goes to index 2 before "steel" comes back from index 1.
  dlg_->OnPrevQuestion();
  EXPECT_EQ(Text(kAnswerBox), "steel");
  EXPECT_EQ(exam_.m_questions[0]->m_answer, "A");
  EXPECT_EQ(exam_.m_questions[1]->m_answer, "steel");
  EXPECT_EQ(exam_.m_questions[2]->m_answer, "red");
}

TEST_F(PaperWindow, SubmissionKeepsTheAnswersAndUploadsThem) {
  Open(qmtest::SamplePaper());
  Run();
  Check(kFirstLetterRadio);  // question 1: A, right
  // The blanks around the name are there to be trimmed: the settings and the answer file must both
  // hold it without them.
  FillExaminee(" Li Lei ", "Class 3", "042", "7");
  rig_.boxes.answers = {IDYES, IDYES};
  dlg_->OnSubmit();
  EXPECT_EQ(rig_.boxes.shown, (std::vector<std::string>{"Submit?", "Details right?"}));
  // Once the answer file is kept the progress file has done its work and is removed.
  EXPECT_FALSE(qm::PathExists(Progress()));
  EXPECT_FALSE(dlg_->CountdownRunning());
  EXPECT_TRUE(dlg_->SubmitProblem().empty());
  // The details are stored in the settings, from which the examinee window is filled in the next
  // time.
  EXPECT_EQ(rig_.settings->m_examName, "Li Lei");
  EXPECT_EQ(rig_.settings->m_examSeat, "7");
  const auto kept = Answered();
  ASSERT_EQ(kept.size(), 1u);
  // The upload uses the file name of the kept copy, so the two can be matched later.
  ASSERT_EQ(upload_.names, (std::vector<std::string>{kept[0].filename().string()}));
  // The temporary copy goes once the upload succeeds, and the kept one stays.
  EXPECT_TRUE(AnswerFilesInTmp().empty());
  std::string bytes;
  ASSERT_TRUE(qm::ReadWholeFile(kept[0].string(), bytes));
  EXPECT_EQ(upload_.received[upload_.names[0]], bytes);
  classroom::CExamState back;
  // The answer file can be read back as a paper body, with the examinee's details and the given
  // answers in it.
  classroom::ByteReader in(bytes);
  ASSERT_TRUE(back.ReadPaperBody(in));
  EXPECT_EQ(back.m_name, "Li Lei");
  EXPECT_EQ(back.m_unit, "Class 3");
  ASSERT_EQ(back.m_questions.size(), 4u);
  EXPECT_EQ(back.m_questions[0]->m_answer, "A");
  // Question 1 is worth 2.5 points and is the one answered right, yet the total reads back as 2:
  // the half point is dropped.
  EXPECT_EQ(back.m_obtainedTotal, 2);
}

TEST_F(PaperWindow, FailedUploadKeepsTheFileAndSaysSo) {
  Open(qmtest::SamplePaper());
  Run();
  FillExaminee("Li Lei", "Class 3", "042", "7");
  rig_.boxes.answers = {IDYES, IDYES};
  // The first attempt fails and the second succeeds, each taking one entry from the queue.
  upload_.results = {false, true};
  dlg_->OnSubmit();
  ASSERT_EQ(AnswerFilesInTmp().size(), 1u);
  const std::string local = AnswerFilesInTmp()[0].string();
  // The window remembers the path of the unsent file, and a set path makes the next Submit a plain
  // resend.
  EXPECT_EQ(dlg_->PendingAnswer(), local);
  EXPECT_EQ(rig_.boxes.shown.back(), "Not sent, kept in " + local);
  // The exam counts as handed in although the upload failed: the answers are in the kept copy and
  // in the unsent file, so the progress file is no longer needed.
  EXPECT_FALSE(qm::PathExists(Progress()));
  EXPECT_EQ(Answered().size(), 1u);
  EXPECT_TRUE(Shown(kSubmitButton));
  // Submit again sends the same file and nothing else is asked.
  rig_.boxes.shown.clear();
  dlg_->OnSubmit();
  EXPECT_TRUE(rig_.boxes.shown.empty());
  ASSERT_EQ(upload_.names.size(), 2u);
  // The retry uses the same name, so it does not create a second answer paper.
  EXPECT_EQ(upload_.names[0], upload_.names[1]);
  EXPECT_FALSE(qm::PathExists(local));
  EXPECT_TRUE(dlg_->PendingAnswer().empty());
  EXPECT_FALSE(Shown(kSubmitButton));
}

// A submission that stops early must change nothing, which is also why one window can serve the
// four cases in turn.
TEST_F(PaperWindow, SubmissionStopsAtEachMissingStep) {
  Open(qmtest::SamplePaper());
  Run();
  // The boxes show how far each case gets. An unticked examinee box stops before the details are
  // confirmed, while a unit of blanks is noticed only after "Details right?" has been answered
  // with yes.
  struct Case {
    std::deque<int> answers;
    bool examinee;
    const char* unit;
    std::vector<std::string> boxes;
  } cases[] = {
      {{IDNO}, true, "Class 3", {"Submit?"}},
      {{IDYES}, false, "Class 3", {"Submit?", "Name?"}},
      {{IDYES, IDNO}, true, "Class 3", {"Submit?", "Details right?"}},
      {{IDYES, IDYES}, true, "  ", {"Submit?", "Details right?", "Unit?"}},
  };
  for (const Case& c : cases) {
    rig_.boxes.shown.clear();
    rig_.boxes.answers = c.answers;
    // The case before has left the box ticked, so the case without details has to untick it. Its
    // unit text is not used.
    if (c.examinee)
      FillExaminee("Li Lei", c.unit, "042", "7");
    else
      dlg_->CheckDlgButton(kExamineeCheck, BST_UNCHECKED);
    dlg_->OnSubmit();
    EXPECT_EQ(rig_.boxes.shown, c.boxes);
    EXPECT_TRUE(dlg_->Running());
    EXPECT_TRUE(qm::PathExists(Progress()));
    EXPECT_TRUE(Answered().empty());
    EXPECT_TRUE(upload_.names.empty());
  }
}

// Failing to keep the file on disk differs from a failed upload: here the exam goes on with its
// countdown and progress file, and no answer file is left in the temporary folder.
TEST_F(PaperWindow, AnswerFileThatCannotBeKeptLeavesTheExamRunning) {
  Open(qmtest::SamplePaper());
  Run();
  // The answered-paper folder cannot be made: a file stands in its place.
  rig_.userData.Write("QMASM/AnsweredPaper", "in the way");
  FillExaminee("Li Lei", "Class 3", "042", "7");
  rig_.boxes.answers = {IDYES, IDYES};
  dlg_->OnSubmit();
  EXPECT_FALSE(dlg_->SubmitProblem().empty());
  EXPECT_TRUE(dlg_->Running());
  EXPECT_TRUE(dlg_->CountdownRunning());
  EXPECT_TRUE(qm::PathExists(Progress()));
  EXPECT_TRUE(AnswerFilesInTmp().empty());
  // Nothing is sent before the local copy has been kept.
  EXPECT_TRUE(upload_.names.empty());
}

TEST_F(PaperWindow, EnterAndEscapeDoNothing) {
  Open({{3, "1", "Material?", "iron", 1, {}, 'a'}});
  Wait();
  // Hands the key straight to PreTranslateMessage. A true result means the dialog has swallowed
  // it, so the default button is not pressed and the window is not closed.
  const auto key = [&](HWND target, WPARAM vk) {
    MSG msg{};
    msg.hwnd = target;
    msg.message = WM_KEYDOWN;
    msg.wParam = vk;
    return dlg_->PreTranslateMessage(&msg);
  };
  // Exit is the default button and enabled while waiting.
  for (HWND target : {dlg_->GetSafeHwnd(), dlg_->GetDlgItem(kExitButton)->GetSafeHwnd()}) {
    EXPECT_TRUE(key(target, VK_RETURN));
    EXPECT_TRUE(key(target, VK_ESCAPE));
  }
  EXPECT_TRUE(dlg_->IsWindowVisible());
  dlg_->StartCountdown();
  dlg_->OnEnterExam();
  // The answer box takes Enter for a new line.
  EXPECT_FALSE(key(dlg_->GetDlgItem(kAnswerBox)->GetSafeHwnd(), VK_RETURN));
  // Just Enter is let through to the answer box; Escape is swallowed there as well.
  EXPECT_TRUE(key(dlg_->GetDlgItem(kAnswerBox)->GetSafeHwnd(), VK_ESCAPE));
  EXPECT_TRUE(dlg_->Running());
  EXPECT_TRUE(qm::PathExists(Progress()));
}

TEST_F(PaperWindow, TimeLimitAndStartTimeTexts) {
  Open(qmtest::SamplePaper());
  // A limit outside 1 to 240 brings up the notice but is stored all the same. Numbers too large
  // for 32 bits are clamped, and so is the product with 60, so 2147483647 minutes give 2147483647
  // seconds instead of wrapping round. Text that is not a number gives 0.
  struct Case {
    const char* text;
    std::int32_t limit;
    std::int32_t seconds;
    bool notice;
  } cases[] = {
      {"90", 90, 5400, false},
      {"240", 240, 14400, false},
      {"0", 0, 0, true},
      {"300", 300, 18000, true},
      {"abc", 0, 0, true},
      {"2147483647", 2147483647, 2147483647, true},
      {"99999999999", 2147483647, 2147483647, true},
      {"-99999999999", -2147483647 - 1, -2147483647 - 1, true},
  };
  for (const Case& c : cases) {
    rig_.boxes.shown.clear();
    dlg_->SetExamTimeLimit(c.text);
    EXPECT_EQ(exam_.m_timeLimit, c.limit) << c.text;
    EXPECT_EQ(exam_.TimeLimitSeconds(), c.seconds) << c.text;
    EXPECT_EQ(rig_.boxes.shown, c.notice ? std::vector<std::string>{"Limit 1-240"} : std::vector<std::string>{});
  }
  Wait();
  // The last case left the lowest possible limit, and waiting takes it over unchanged as the
  // remaining time.
  EXPECT_EQ(dlg_->SecondsRemaining(), -2147483647 - 1);
  const classroom::SystemTime before = exam_.m_startTime;
  // 13 digits are refused and the start time stays as it was. Exactly 12 are needed: four for the
  // year and two each for month, day, hour and minute.
  dlg_->SetExamStartTime("2026030514301");
  EXPECT_EQ(exam_.m_startTime, before);
  dlg_->SetExamStartTime("202603051430");
  EXPECT_EQ(exam_.m_startTime.year, 2026);
  EXPECT_EQ(exam_.m_startTime.month, 3);
  EXPECT_EQ(exam_.m_startTime.day, 5);
  EXPECT_EQ(exam_.m_startTime.hour, 14);
  EXPECT_EQ(exam_.m_startTime.minute, 30);
  // The text carries no seconds, so the old value stays.
  EXPECT_EQ(exam_.m_startTime.second, before.second);
}

TEST_F(PaperWindow, ContinuedExamResumesWithTheKeptTime) {
  Open(qmtest::SamplePaper());
  exam_.m_questions[3]->SetAnswer("cast iron");
  ASSERT_TRUE(exam_.WriteProgressFile(Progress(), 600, "alice"));
  // Reads the file back into the state the dialog works on, as is done before an exam is
  // continued.
  ASSERT_TRUE(exam_.ReadProgressFile(Progress(), "alice"));
  // Goes straight to the running state, without Wait, StartCountdown or OnEnterExam. The 600
  // seconds passed in replace the 1800 of the time limit.
  dlg_->ContinueExam(600);
  EXPECT_TRUE(dlg_->IsWindowVisible());
  EXPECT_TRUE(dlg_->Running());
  EXPECT_TRUE(dlg_->CountdownRunning());
  EXPECT_EQ(dlg_->SecondsRemaining(), 600);
  EXPECT_EQ(dlg_->Position(), 0);
  dlg_->GoToQuestion(3);
  EXPECT_EQ(Text(kAnswerBox), "cast iron");
}

TEST_F(PaperWindow, ExamineeWindowBesideThePaper) {
  // Set before the dialog is made, so that the examinee window finds the details when it fills its
  // boxes.
  rig_.settings->m_examName = "Han Meimei";
  rig_.settings->m_examSeat = "12";
  Open(qmtest::SamplePaper());
  Wait();
  dlg_->CheckDlgButton(kExamineeCheck, BST_CHECKED);
  dlg_->OnExamineeInfo();
  auto& e = dlg_->ExamineeWindow();
  EXPECT_TRUE(e.IsWindowVisible());
  EXPECT_EQ(e.GetDlgItemText(kNameEdit), "Han Meimei");
  EXPECT_EQ(e.GetDlgItemText(kSeatEdit), "12");
  EXPECT_EQ(e.GetDlgItemText(465), "Name");
  RECT paper, beside;
  dlg_->GetWindowRect(&paper);
  e.GetWindowRect(&beside);
  // The window stands directly at the right edge of the paper window with the tops level.
  EXPECT_EQ(beside.left, paper.right);
  EXPECT_EQ(beside.top, paper.top);
  // It follows the paper window when that moves.
  dlg_->SetWindowPos(nullptr, paper.left + 40, paper.top + 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  dlg_->GetWindowRect(&paper);
  e.GetWindowRect(&beside);
  EXPECT_EQ(beside.left, paper.right);
  EXPECT_EQ(beside.top, paper.top);
  dlg_->CheckDlgButton(kExamineeCheck, BST_UNCHECKED);
  dlg_->OnExamineeInfo();
  EXPECT_FALSE(e.IsWindowVisible());
}

// A paper that arrives while an exam runs is not read: the answers stay.
TEST(PaperResent, RefusedWhileTheExamRuns) {
  qmtest::TempDir dir;
  qmtest::FakeDownloader downloader(dir);
  // Holds the work posted for the main thread until RunPending, so a message has no visible effect
  // on the exam before that call.
  qmtest::TaskQueue mainThread;
  // Adds the refusal to the same list as the recorded events, which makes their order checkable.
  struct Observer : qmtest::RecordingObserver {
    void PaperRefused() override { events.push_back("refused"); }
  } observer;
  classroom::CExamState exam;
  classroom::Dispatcher dispatcher(downloader, mainThread.Poster(), exam, observer);
  downloader.files["p1"] = qmtest::PaperFile(qmtest::SamplePaper());
  downloader.files["p2"] = qmtest::PaperFile({{3, "9", "Other", "x", 1, {}, 'z'}});
  dispatcher.OnServerMessage(classroom::EncodePlainFrame(classroom::kExamPaper, "p1"));
  mainThread.RunPending();
  ASSERT_EQ(exam.m_questions.size(), 4u);
  // Set by hand, since there is no window here to start the exam.
  exam.m_running = true;
  exam.m_questions[3]->SetAnswer("cast iron");
  dispatcher.OnServerMessage(classroom::EncodePlainFrame(classroom::kExamPaper, "p2"));
  mainThread.RunPending();
  EXPECT_EQ(observer.events, (std::vector<std::string>{"paper", "refused"}));
  // The second paper has one question, so a count of 4 shows that it did not replace the first.
  ASSERT_EQ(exam.m_questions.size(), 4u);
  EXPECT_EQ(exam.m_questions[3]->m_answer, "cast iron");
  // A refusal is not remembered: the same paper is accepted as soon as the exam has ended.
  exam.m_running = false;
  dispatcher.OnServerMessage(classroom::EncodePlainFrame(classroom::kExamPaper, "p2"));
  mainThread.RunPending();
  EXPECT_EQ(exam.m_questions.size(), 1u);
}

}  // namespace
