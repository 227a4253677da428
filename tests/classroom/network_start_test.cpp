// The network start, the two commands, the logout and the answer upload of
// a classroom session.
#include <gtest/gtest.h>
#include <optional>

#include <memory>

#include "ClassroomFixtures.h"
#include "ExamFixtures.h"
#include "FtpDouble.h"
#include "RelayDouble.h"
#include "classroom/Frames.h"
#include "classroom/NetworkStart.h"
#include "core/GlobalInfor.h"
#include "core/LanguageTexts.h"
#include "core/ScopedOverride.h"
#include "platform/Paths.h"
#include "platform/Utility.h"

namespace {

using classroom::ClassroomSession;
using qmtest::RelayDouble;

// Records the requests that would reach the screen, in order and with their texts, so a test can
// compare the whole sequence with a list. Creating a window, or showing the paper window, also
// sets a flag that the session's later queries see; a test can preset the flags to act as windows
// that already exist.
class FakeWindows : public classroom::NetworkWindows {
 public:
  bool ExerciseWindowExists() const override { return exercise; }
  void CreateExerciseWindow() override { Log("create exercise"), exercise = true; }
  void ShowExerciseWindow() override { Log("show exercise"); }
  bool PaperWindowExists() const override { return paper; }
  void CreatePaperWindow() override { Log("create paper"), paper = true; }
  bool PaperWindowVisible() const override { return paperVisible; }
  void EnableAndShowPaperWindow() override { Log("show paper"), paperVisible = true; }
  void ContinueExam(std::int32_t seconds) override { Log("continue " + std::to_string(seconds)); }
  bool AskYesNo(const std::string& text) override {
    Log("ask " + text);
    // Replies are used up in the order queued; once none is left the answer is no, so an unplanned
    // question counts as declined.
    return next < answers.size() && answers[next++];
  }
  void ShowNotice(const std::string& text) override { Log("notice " + text); }

  void Log(const std::string& s) { calls.push_back(s); }
  void Answer(bool yes) { answers.push_back(yes); }

  bool exercise = false, paper = false, paperVisible = false;
  std::vector<bool> answers;
  std::size_t next = 0;
  std::vector<std::string> calls;
};

// Settings, texts and a data root of their own.
struct SessionRig {
  qmtest::TempDir program;
  qmtest::TempDir dataRoot;
  qmtest::TempDir userData;
  // Declared after userData, whose path it needs. It keeps user data such as QMASM/~temp.pap
  // inside the test's own folder.
  qmtest::ScopedEnv xdg{"XDG_DATA_HOME", userData.path()};
  std::unique_ptr<CGlobalInfor> settings;
  std::optional<qm::ScopedOverride<CGlobalInfor>> settingsSlot;
  // Holds the tasks posted for the main thread until a test runs them, so the test decides when
  // the observer is reached.
  qmtest::TaskQueue mainThread;
  qmtest::RecordingObserver observer;
  std::unique_ptr<ClassroomSession> session;
  std::unique_ptr<qmtest::ScopedEnv> relayPort;
  FakeWindows windows;

  SessionRig() {
    settings = std::make_unique<CGlobalInfor>(program.path());
    settingsSlot.emplace(g_pGlobalInfor, settings.get());
    settings->m_user = "alice";
    settings->m_password = "secret";
    settings->m_server = "127.0.0.1";
    settings->m_runMode = classroom::kNetworkRunMode;
    g_langIndex = 1;
    LangText().ReadFromBytes(
        "[APPMSG]\nTRYCONSERVER=Try again?\nLOGIN=Hello\nLOGOUT=Bye\nNETWORKVERSION=Network version only\n");
    session = std::make_unique<ClassroomSession>(dataRoot.path(), mainThread.Poster(), observer);
  }
  ~SessionRig() {
    // The session goes first, while the settings, queue and observer still exist; the override is
    // then released before the settings object it points to is destroyed.
    session.reset();
    settingsSlot.reset();
  }
  // Starts the network mode against the relay double.
  bool Start(const RelayDouble& server) {
    // Set before the start, which has to find the double's port, and held by the rig so that it
    // outlasts this call.
    relayPort = std::make_unique<qmtest::ScopedEnv>("QMASM_RELAY_PORT", std::to_string(server.Port()));
    return session->StartNetworkExam(windows);
  }
};

TEST(ClassroomNetworkStart, ConnectsWithTheSettingsAndRemovesTheTemporaryPaper) {
  RelayDouble server;
  SessionRig rig;
  const std::string tempPaper = rig.userData.Write("QMASM/~temp.pap", "old");
  ASSERT_TRUE(rig.Start(server));
  EXPECT_TRUE(rig.windows.calls.empty());
  EXPECT_FALSE(qm::PathExists(tempPaper));
  EXPECT_EQ(rig.session->ServerAddress(), "127.0.0.1");
  ASSERT_TRUE(server.WaitForPayloads(5));
  // Five messages follow a successful start; the second carries the LOGIN text with QMASM added.
  EXPECT_EQ(classroom::DecodeFrame(server.Payloads()[1])->text, "Hello QMASM");
}

TEST(ClassroomNetworkStart, NoServerAsksWithTheRetryText) {
  SessionRig rig;
  // The listener is a temporary that is gone by the end of this statement, which leaves a port
  // number where nobody answers.
  qmtest::ScopedEnv port("QMASM_RELAY_PORT", std::to_string(qmtest::Listener(nullptr).Port()));
  FakeWindows windows;
  EXPECT_FALSE(rig.session->StartNetworkExam(windows));
  EXPECT_EQ(windows.calls, (std::vector<std::string>{"ask Try again?"}));
}

TEST(ClassroomNetworkStart, LogoutInTheNetworkModeOnly) {
  RelayDouble server;
  SessionRig rig;
  ASSERT_TRUE(rig.Start(server));
  rig.settings->m_runMode = 4;
  LangText().SetValue("APPMSG", "LOGOUT", "Stand-alone bye");
  rig.session->SendLogout();
  rig.settings->m_runMode = classroom::kNetworkRunMode;
  LangText().SetValue("APPMSG", "LOGOUT", "Bye");
  rig.session->SendLogout();
  ASSERT_TRUE(server.WaitForPayloads(6));
  // The start used indexes 0 to 4, so index 5 is the first logout sent; had mode 4 sent one, its
  // text would stand here.
  EXPECT_EQ(server.Payloads()[5],
            "\xFF"
            "Bye QMASM");
}

// The saved exam is offered when its owner matches the login user alice, regardless of case. Yes
// continues with the 600 seconds stored in the file and keeps it, no deletes it. An exam of bob
// raises no question and its file stays, even though a yes is queued.
TEST(ClassroomNetworkStart, CompletionCreatesHiddenWindowsAndOffersTheUnfinishedExam) {
  struct Case {
    const char* owner;
    bool yes;
    std::vector<std::string> calls;
    bool fileKept;
  } cases[] = {
      {"ALICE", true, {"create paper", "create exercise", "ask Continue the last examination?", "continue 600"}, true},
      {"alice", false, {"create paper", "create exercise", "ask Continue the last examination?"}, false},
      {"bob", true, {"create paper", "create exercise"}, true},
  };
  for (const Case& c : cases) {
    SessionRig rig;
    classroom::CExamState exam;
    ASSERT_TRUE(exam.ReadPaperFile(qmtest::PaperFile(qmtest::SamplePaper())));
    const std::string progress = rig.session->ProgressFilePath();
    ASSERT_TRUE(exam.WriteProgressFile(progress, 600, c.owner));
    FakeWindows windows;
    windows.Answer(c.yes);
    rig.session->CompleteNetworkStart(windows);
    EXPECT_EQ(windows.calls, c.calls) << c.owner;
    EXPECT_EQ(qm::PathExists(progress), c.fileKept) << c.owner;
    EXPECT_EQ(GetLanIniPath(), rig.dataRoot.path());
  }
  SessionRig rig;
  FakeWindows existing;
  existing.paper = existing.exercise = true;
  rig.session->CompleteNetworkStart(existing);
  EXPECT_TRUE(existing.calls.empty());
  // Index 0 selects the Chinese wording; the rig's index 1 gave the English one above.
  EXPECT_EQ(classroom::ContinueExamQuestion(0), "继续上次的考试吗？");
}

TEST(ClassroomCommands, ExercisesAndTestsByMode) {
  SessionRig rig;
  FakeWindows windows;
  rig.session->OnExercises(windows);
  rig.session->OnExercises(windows);
  rig.session->OnTests(windows);
  rig.session->OnTests(windows);
  // The second OnExercises skips the creation but shows the window again; the second OnTests finds
  // the paper window visible and does nothing.
  EXPECT_EQ(windows.calls, (std::vector<std::string>{"create exercise", "show exercise", "show exercise",
                                                     "create paper", "show paper"}));
  rig.settings->m_runMode = 4;
  FakeWindows standAlone;
  rig.session->OnExercises(standAlone);
  rig.session->OnTests(standAlone);
  EXPECT_EQ(standAlone.calls, (std::vector<std::string>{"notice Network version only", "notice Network version only"}));
}

TEST(ClassroomNetworkStart, AnswerUploadUsesTheLogin) {
  SessionRig rig;
  qmtest::TempDir ftpRoot;
  qmtest::FtpDouble ftp(ftpRoot.path(), "alice", "secret");
  ASSERT_GT(ftp.Port(), 0);
  qmtest::ScopedEnv port("QMASM_FTP_PORT", std::to_string(ftp.Port()));
  RelayDouble server;
  ASSERT_TRUE(rig.Start(server));
  const std::string file = rig.dataRoot.Write("tmp/03050907030042.ans", "body");
  EXPECT_TRUE(rig.session->UploadAnswer(file, "03050907030042.ans"));
  EXPECT_EQ(ftpRoot.Read("Exam/Answer/03050907030042.ans"), "body");
  // Changed after the start, and the upload fails, so the password is taken from the settings at
  // upload time.
  rig.settings->m_password = "wrong";
  EXPECT_FALSE(rig.session->UploadAnswer(file, "other.ans"));
}

TEST(ClassroomNetworkStart, StoppedSessionReachesNoObserver) {
  RelayDouble server;
  SessionRig rig;
  ASSERT_TRUE(rig.Start(server));
  ASSERT_TRUE(server.SendServerMessage(classroom::EncodePlainFrame(151, "")));
  // Receiving the first event proves that the connection works; otherwise the silence after Stop
  // would mean nothing.
  ASSERT_TRUE(rig.mainThread.RunUntil([&] { return rig.observer.events.size() == 1; }));
  ASSERT_TRUE(server.SendServerMessage(classroom::EncodePlainFrame(152, "")));
  // Stop comes before the queue is run, so a task already posted for the second message must be
  // dropped too.
  rig.session->Stop();
  rig.mainThread.RunPending();
  EXPECT_EQ(rig.observer.events, (std::vector<std::string>{"countdown"}));
}

}  // namespace
