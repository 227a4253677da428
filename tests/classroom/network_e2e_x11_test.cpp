// The network mode from the login to the logout, under the real event loop
// against the classroom server doubles (relay, HTTP and FTP): an exam is
// announced, downloaded, counted down, answered, marked, ended and
// submitted, the answer file is read back from the FTP side; an exercise is
// shown and answered, the answer program runs, the server's notices close
// the program once and a dropped connection closes it. Pictures of the paper
// window in its three states and of the exercise window are kept in the
// build's screenshots folder.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <QPixmap>
#include <QWidget>
#include <filesystem>

#include "ClassroomFixtures.h"
#include "ExamFixtures.h"
#include "ExamWindowFixtures.h"
#include "FtpDouble.h"
#include "HttpDouble.h"
#include "RelayDouble.h"
#include "classroom/ExamWindows.h"
#include "classroom/ExeDisplayDlg.h"
#include "classroom/Frames.h"
#include "classroom/KtcncPaperDlg.h"
#include "platform/Format.h"
#include "platform/Paths.h"
#include "platform/ui/App.h"
#include "platform/ui/Frame.h"
#include "platform/win/QtBridge.h"
#include "tests/platform/WinTestUtil.h"

namespace {

using namespace classroom;
namespace fs = std::filesystem;

// The program's main window as the classroom code sees it: it only counts
// the close requests it gets.
class MainWindow : public CWnd {
 public:
  int closes = 0;
  void OnClose() { ++closes; }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(MainWindow, CWnd)
ON_WM_CLOSE()
END_MESSAGE_MAP()

// Runs the event loop until the condition holds (false after 20 s).
bool RunUntil(const std::function<bool()>& done) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > 20000) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    qm::win::PumpMessages();
  }
  return true;
}

void Screenshot(CWnd& window, const char* name) {
  const std::string folder = std::string(QM_BINARY_DIR) + "/screenshots";
  fs::create_directories(folder);
  QWidget* widget = qm::win::WidgetOf(window.GetSafeHwnd());
  ASSERT_NE(widget, nullptr);
  EXPECT_TRUE(widget->grab().save(QString::fromStdString(folder + "/" + name)));
}

TEST(NetworkMode, FromLoginToLogout) {
  qmtest::WinApp();
  CWinApp app("Quillmar");
  qmtest::ExamWindowRig rig;
  rig.texts.SetPath(std::string(QM_TEST_DATA_ROOT) + "/lang/lang_en.ini");
  ASSERT_TRUE(rig.texts.ReadFile());
  const auto text = [&](const char* section, const char* key) { return rig.texts.GetValueNoMark(section, key); };
  rig.settings->m_runMode = kNetworkRunMode;
  g_langIndex = 1;

  MainWindow main;
  ASSERT_TRUE(main.CreateEx(0, AfxRegisterWndClass(0), "main", WS_OVERLAPPEDWINDOW, {0, 0, 100, 100}, nullptr, 0));
  app.m_pMainWnd = &main;

  qmtest::RelayDouble relay;
  qmtest::HttpDouble http;
  qmtest::TempDir ftpRoot;
  qmtest::FtpDouble ftp(ftpRoot.path(), "alice", "secret");
  ASSERT_GT(ftp.Port(), 0);
  qmtest::ScopedEnv relayPort("QMASM_RELAY_PORT", std::to_string(relay.Port()));
  qmtest::ScopedEnv httpPort("QMASM_HTTP_PORT", std::to_string(http.Port()));
  qmtest::ScopedEnv ftpPort("QMASM_FTP_PORT", std::to_string(ftp.Port()));
  const std::string marker = rig.dataRoot / "answer-program-ran";
  const std::string program = rig.dataRoot.Write(kAnswerProgram, "#!/bin/sh\necho \"$1\" > '" + marker + "'\n");
  ::chmod(program.c_str(), 0755);

  // The main thread's queue is Qt's.
  MainThreadPoster poster = [](std::function<void()> task) {
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(task), Qt::QueuedConnection);
  };
  ExamWindows windows(rig.dataRoot.path());
  ClassroomSession session(rig.dataRoot.path(), poster, windows);
  windows.Attach(session);

  // Login.
  ASSERT_TRUE(session.StartNetworkExam(windows));
  session.CompleteNetworkStart(windows);
  ASSERT_NE(windows.PaperWindow(), nullptr);
  ASSERT_NE(windows.ExerciseWindow(), nullptr);
  ASSERT_TRUE(relay.WaitForPayloads(5));
  CKtcncPaperDlg& paper = *windows.PaperWindow();
  EXPECT_FALSE(paper.IsWindowVisible());

  // The exam is announced and its paper downloaded: the waiting state.
  http.AddFile("papers/泵 考试.pap", qmtest::PaperFile(qmtest::SamplePaper()));
  for (const auto& [type, body] : std::initializer_list<std::pair<int, const char*>>{
           {kExamTitle, "Gear pump, part 1"},
           {kExamDescription, "Four questions. The time starts with the teacher's signal."},
           {kTimeLimit, "30"},
           {kStartTime, "202612261900"},
           {kShuffleFlag, "0"},
           {kExamPaper, "papers/泵 考试.pap"}})
    ASSERT_TRUE(relay.SendServerMessage(EncodePlainFrame(static_cast<std::uint8_t>(type), body)));
  ASSERT_TRUE(RunUntil([&] { return paper.IsWindowVisible(); }));
  EXPECT_EQ(paper.GetDlgItemText(kHeader), "Gear pump, part 1");
  EXPECT_EQ(paper.GetDlgItemText(kTimeLabel), qm::FormatText(text("PAPERDLG", "WAITTING"), 30));
  EXPECT_EQ(session.Exam().m_startTime.hour, 19);
  EXPECT_FALSE(paper.GetDlgItem(kEnterButton)->IsWindowEnabled());
  Screenshot(paper, "exam_paper_waiting.png");

  // The teacher's start; the examinee enters and answers.
  ASSERT_TRUE(relay.SendServerMessage(EncodePlainFrame(kCountdownStart, "")));
  ASSERT_TRUE(RunUntil([&] { return paper.GetDlgItem(kEnterButton)->IsWindowEnabled(); }));
  const auto click = [&](int id) { paper.GetDlgItem(id)->SendMessage(BM_CLICK); };
  click(kEnterButton);
  ASSERT_TRUE(paper.Running());
  click(kFirstLetterRadio);  // A
  click(kNextButton);
  click(kFirstLetterCheck);  // A and D
  click(kFirstLetterCheck + 3);
  click(kNextButton);
  click(kTrueRadio);
  click(kNextButton);
  paper.SetDlgItemText(kAnswerBox, "cast iron");
  // A paper sent again while the exam runs is refused; the answers stay.
  rig.boxes.shown.clear();
  ASSERT_TRUE(relay.SendServerMessage(EncodePlainFrame(kExamPaper, "papers/泵 考试.pap")));
  ASSERT_TRUE(RunUntil([&] { return !rig.boxes.shown.empty(); }));
  EXPECT_EQ(rig.boxes.shown[0], text("PAPERDLG", "PAPERREFUSED"));
  EXPECT_EQ(session.Exam().m_questions[0]->m_answer, "A");
  EXPECT_EQ(paper.Position(), 3);
  const POINT grid = paper.GridOrigin();
  EXPECT_TRUE(paper.HandleGridClick({grid.x + 24 + 5, grid.y + 5}, true));  // mark question 2
  const std::string remaining = text("PAPERDLG", "TIMEREMANING").substr(0, 4);
  ASSERT_TRUE(RunUntil([&] { return paper.GetDlgItemText(kTimeLabel).starts_with(remaining); }));
  ASSERT_TRUE(RunUntil([&] { return paper.SecondsRemaining() < 1800; }));
  Screenshot(paper, "exam_paper_running.png");

  // The exam ends; the examinee submits.
  ASSERT_TRUE(relay.SendServerMessage(EncodePlainFrame(kExamEnd, "")));
  ASSERT_TRUE(RunUntil([&] { return paper.GetDlgItemText(kTimeLabel) == text("PAPERDLG", "TESTOVER"); }));
  EXPECT_FALSE(paper.GetDlgItem(kNextButton)->IsWindowEnabled());
  paper.CheckDlgButton(kExamineeCheck, BST_CHECKED);
  paper.OnExamineeInfo();
  CKtcncPaperDlgExt1& examinee = paper.ExamineeWindow();
  examinee.SetDlgItemText(kNameEdit, "Li Lei");
  examinee.SetDlgItemText(kUnitEdit, "Class 3");
  examinee.SetDlgItemText(kNumberEdit, "2026-042");
  examinee.SetDlgItemText(kSeatEdit, "7");
  Screenshot(paper, "exam_paper_over.png");
  rig.boxes.answers = {IDYES, IDYES};
  click(kSubmitButton);
  EXPECT_TRUE(paper.SubmitProblem().empty()) << paper.SubmitProblem();
  EXPECT_FALSE(paper.Running());
  EXPECT_FALSE(qm::PathExists(paper.ProgressFilePath()));
  std::vector<fs::path> uploaded;
  for (const auto& e : fs::directory_iterator(fs::path(ftpRoot.path()) / "Exam" / "Answer")) uploaded.push_back(e);
  ASSERT_EQ(uploaded.size(), 1u);
  EXPECT_TRUE(fs::exists(fs::path(rig.userData.path()) / "QMASM" / "AnsweredPaper" / uploaded[0].filename()));
  std::string body;
  ASSERT_TRUE(qm::ReadWholeFile(uploaded[0].string(), body));
  CExamState answered;
  ByteReader in(body);
  ASSERT_TRUE(answered.ReadPaperBody(in));
  EXPECT_EQ(answered.m_name, "Li Lei");
  EXPECT_EQ(answered.m_number, "2026-042");
  ASSERT_EQ(answered.m_questions.size(), 4u);
  EXPECT_EQ(answered.m_questions[0]->m_answer, "A");
  EXPECT_EQ(answered.m_questions[1]->m_answer, "AD");
  EXPECT_EQ(answered.m_questions[2]->m_answer, "T");
  EXPECT_EQ(answered.m_questions[3]->m_answer, "cast iron");
  EXPECT_EQ(answered.m_obtainedTotal, 2 + 4 + 1 + 3);
  EXPECT_EQ(answered.m_startTime.year, 2026);
  EXPECT_EQ(answered.m_timeLimit, 30);

  // An exercise with its answer; the student's answer goes back.
  http.AddFile("ex1.exe", qmtest::ExerciseFile({2, "E1", "Which gear drives the pump?", "The left one.", 5,
                                                qmtest::PngPicture(96), 'e'}));
  ASSERT_TRUE(relay.SendServerMessage(EncodePlainFrame(kExerciseWithAnswer, "ex1.exe")));
  CExeDisplayDlg& exercise = *windows.ExerciseWindow();
  ASSERT_TRUE(RunUntil([&] { return exercise.IsWindowVisible(); }));
  EXPECT_EQ(exercise.GetDlgItemText(kExerciseAnswer), "The left one.");
  EXPECT_EQ(exercise.GetDlgItemText(kExerciseTitle), "Which gear drives the pump?");
  exercise.SetDlgItemText(kExerciseAnswer, "The left gear, driven by the shaft.");
  Screenshot(exercise, "exercise_window.png");
  const std::size_t before = relay.Payloads().size();
  exercise.GetDlgItem(kExerciseSend)->SendMessage(BM_CLICK);
  ASSERT_TRUE(relay.WaitForPayloads(before + 1));
  EXPECT_EQ(relay.Payloads()[before], "\x02The left gear, driven by the shaft.");
  EXPECT_TRUE(exercise.IsWindowVisible());

  // The answer program runs on the downloaded file.
  http.AddFile("program.in", "input for the answer program");
  ASSERT_TRUE(relay.SendServerMessage(EncodePlainFrame(kAnswerProgramFile, "program.in")));
  std::string ran;
  ASSERT_TRUE(RunUntil([&] { return qm::ReadWholeFile(marker, ran) && !ran.empty(); }));
  EXPECT_TRUE(ran.starts_with(GetTmpFolder(rig.dataRoot.path()) + "/")) << ran;
  EXPECT_TRUE(ran.ends_with("01\n")) << ran;

  // Two notices: two boxes, one close.
  rig.boxes.shown.clear();
  ASSERT_TRUE(relay.SendServerMessage(EncodePlainFrame(kServerNotice, "The class is over.")));
  ASSERT_TRUE(relay.SendServerMessage(EncodePlainFrame(kServerNotice, "Goodbye.")));
  ASSERT_TRUE(RunUntil([&] { return rig.boxes.shown.size() == 2 && main.closes >= 1; }));
  EXPECT_EQ(rig.boxes.shown, (std::vector<std::string>{"The class is over.", "Goodbye."}));
  EXPECT_EQ(main.closes, 1);

  // Logout, then the server drops the connection: a close.
  session.SendLogout();
  ASSERT_TRUE(RunUntil([&] { return relay.Payloads().back().starts_with("\xFF"); }));
  EXPECT_EQ(relay.Payloads().back(), "\xFF" + rig.texts.GetValue("APPMSG", "LOGOUT") + " QMASM");
  relay.DropClient();
  ASSERT_TRUE(RunUntil([&] { return main.closes == 2; }));

  session.Stop();
  windows.Destroy();
  app.m_pMainWnd = nullptr;
  main.DestroyWindow();
}

}  // namespace
