// The classroom client against the relay double: the login, the retry
// question, the dispatch of every server type and the order of arrival.
#include <gtest/gtest.h>

#include "ClassroomFixtures.h"
#include "ExamFixtures.h"
#include "HttpDouble.h"
#include "RelayDouble.h"
#include "classroom/Cipher.h"
#include "classroom/ClassroomClient.h"
#include "classroom/Frames.h"

namespace {

using classroom::ClassroomClient;
using classroom::Dispatcher;
using qmtest::RelayDouble;

// The dispatcher alone, with downloads from a table.
struct DispatchRig {
  // Declared in the order of need: the downloader refers to the folder, and the dispatcher is
  // built from the members above it, so it goes last and is destroyed first.
  qmtest::TempDir dir;
  qmtest::TaskQueue mainThread;
  qmtest::RecordingObserver observer;
  qmtest::FakeDownloader downloader{dir};
  classroom::CExamState exam;
  Dispatcher dispatcher{downloader, mainThread.Poster(), exam, observer};

  // The dispatcher hands its work on through the queue, so the queue is drained here to make the
  // effects visible before the caller checks them.
  void Receive(const std::string& frame) {
    dispatcher.OnServerMessage(frame);
    mainThread.RunPending();
  }
};

// A client with its dispatcher over a fake downloader.
struct ClientRig : DispatchRig {
  ClassroomClient client{dispatcher};
  classroom::LoginData login{"alice", "secret", "Logged in:"};

  bool Connect(int port, const ClassroomClient::RetryQuestion& retry = {}, int waitMs = 5000) {
    return client.ConnectToServer("127.0.0.1", port, login, retry, waitMs);
  }
};

std::string Frame(std::uint8_t type, const std::string& text) { return classroom::EncodePlainFrame(type, text); }

// Checks the five payloads of a login in their order: the credentials, the announcement and three
// single bytes. The first ASSERT guards the indexing, but a failed ASSERT leaves this helper only,
// not the test that called it.
void ExpectLogin(const std::vector<std::string>& payloads) {
  ASSERT_GE(payloads.size(), 5u);
  auto credentials = classroom::DecodeFrame(payloads[0]);
  ASSERT_TRUE(credentials);
  EXPECT_EQ(credentials->type, 30);
  EXPECT_TRUE(credentials->enciphered);
  EXPECT_EQ(credentials->text, "");
  // Each part is preceded by its length in three digits: 005 for the five letters of the user
  // name, 006 for the six of the password, then the closing QMASM.
  EXPECT_EQ(classroom::DecryptQMCNCString(credentials->cipher), "005alice006secretQMASM");
  auto announce = classroom::DecodeFrame(payloads[1]);
  ASSERT_TRUE(announce);
  EXPECT_EQ(announce->type, 0);
  EXPECT_TRUE(announce->enciphered);
  EXPECT_EQ(announce->text, "Logged in: QMASM");
  EXPECT_EQ(classroom::DecryptQMCNCString(announce->cipher), "Logged in: QMASM");
  EXPECT_EQ(payloads[2], "\x15");
  EXPECT_EQ(payloads[3], "\x16");
  EXPECT_EQ(payloads[4], "\x17");
}

TEST(ClassroomClient, LoginBytesInOrder) {
  RelayDouble server;
  ClientRig rig;
  int asked = 0;
  ASSERT_TRUE(rig.Connect(server.Port(), [&] { return ++asked, false; }));
  EXPECT_EQ(asked, 0);
  ASSERT_TRUE(server.WaitForPayloads(5));
  ExpectLogin(server.Payloads());
  EXPECT_EQ(server.Payloads().size(), 5u);
}

TEST(ClassroomClient, RetryWithoutServerNoGivesFalseYesWithServerGivesTrue) {
  // The temporary listener is gone at the end of this statement, which leaves a port number that
  // nothing in the test listens on, so the first attempt must fail.
  const int port = qmtest::Listener(nullptr).Port();
  {
    ClientRig rig;
    int asked = 0;
    EXPECT_FALSE(rig.Connect(
        port, [&] { return ++asked, false; }, 300));
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(rig.client.Connected());
  }
  // Set before the relay double is built, which takes its port from this variable: the server that
  // starts during the question has to appear on the port the client already tried.
  qmtest::ScopedEnv fixed("QM_TEST_RELAY_PORT", std::to_string(port));
  std::unique_ptr<RelayDouble> server;
  ClientRig rig;
  int asked = 0;
  EXPECT_TRUE(rig.Connect(
      port,
      [&] {
        ++asked;
        server = std::make_unique<RelayDouble>("QM_TEST_RELAY_PORT");
        // Yes is answered only if the double really got that port; otherwise the retry would go to
        // a port without a server.
        return server->Port() == port;
      },
      300));
  EXPECT_EQ(asked, 1);
  ASSERT_TRUE(server->WaitForPayloads(5));
  ExpectLogin(server->Payloads());
}

TEST(ClassroomClient, DeniedConnectionEndsTheWaitEarlyAndAsks) {
  RelayDouble server;
  server.SetMode(RelayDouble::Mode::Deny);
  ClientRig rig;
  int asked = 0;
  // With a wait of 60 s the test would time out unless the denial ends it.
  EXPECT_FALSE(rig.Connect(
      server.Port(), [&] { return ++asked, false; }, 60000));
  EXPECT_EQ(asked, 1);
}

// The silent server holds its reply, so the 300 ms wait runs out and the question is asked. Inside
// the question the reply is released and the connection completes late; the login must still wait
// for the user's yes, and then be sent once.
TEST(ClassroomClient, LateConnectSendsNoLoginWhileTheUserIsAsked) {
  RelayDouble server;
  server.SetMode(RelayDouble::Mode::Silent);
  ClientRig rig;
  bool sawNoLogin = false;
  ASSERT_TRUE(rig.Connect(
      server.Port(),
      [&] {
        server.ReleaseHeld();
        // The client is connected now; a message sent after the connect
        // response is handled after the connect handler, on the same thread.
        EXPECT_TRUE(server.WaitFor([](RelayDouble& d) { return d.Accepted() == 1; }));
        EXPECT_TRUE(server.SendServerMessage(Frame(124, "probe")));
        EXPECT_TRUE(rig.mainThread.RunUntil([&] { return rig.exam.m_title == "probe"; }));
        sawNoLogin = server.Payloads().empty();
        return true;
      },
      300));
  EXPECT_TRUE(sawNoLogin);
  ASSERT_TRUE(server.WaitForPayloads(5));
  ExpectLogin(server.Payloads());
  // Five and not ten: the late connection and the yes together produce one login.
  EXPECT_EQ(server.Payloads().size(), 5u);
}

TEST(ClassroomDispatch, EveryServerType) {
  DispatchRig rig;
  rig.downloader.files["ex1.dat"] = qmtest::ExerciseFile({3, "EX-1", "Q", "A", 2, {}, 'e'});
  rig.downloader.files["ex2.dat"] = qmtest::ExerciseFile({3, "EX-2", "Q", "A", 2, {}, 'e'});
  rig.downloader.files["试卷 1.dat"] = qmtest::PaperFile(qmtest::SamplePaper());
  rig.downloader.files["answer.dat"] = "for the answer program";
  struct Case {
    std::string frame;
    std::vector<std::string> events;  // new observer events
  } cases[] = {
      {Frame(2, "ex1.dat"), {"exercise EX-1 with answer"}},
      {Frame(164, "ex2.dat"), {"exercise EX-2 without answer"}},
      {Frame(2, "missing.dat"), {}},
      {Frame(119, "1"), {}},
      {Frame(121, "试卷 1.dat"), {"paper"}},
      {Frame(121, "missing.dat"), {}},
      {Frame(124, "Final exam"), {}},
      {Frame(125, "Gear pump"), {}},
      {Frame(126, "90"), {"limit 90"}},
      {Frame(150, "2026-03-05 09:00:00"), {"start 2026-03-05 09:00:00"}},
      {Frame(151, ""), {"countdown"}},
      {Frame(152, ""), {"end"}},
      {Frame(22, "server says"), {}},
      {Frame(163, "answer.dat"), {}},
  };
  // The rows share one rig, so their effects add up. This index marks where the earlier events
  // end, and only the later ones are compared; a row with an empty list either changes state that
  // is checked after the loop or has no effect.
  std::size_t seen = 0;
  for (const auto& c : cases) {
    rig.Receive(c.frame);
    std::vector<std::string> added(rig.observer.events.begin() + static_cast<std::ptrdiff_t>(seen),
                                   rig.observer.events.end());
    EXPECT_EQ(added, c.events) << c.frame;
    seen = rig.observer.events.size();
  }
  EXPECT_TRUE(rig.exam.m_shuffle);
  // Four questions also show that the later row for a missing paper left the loaded one in place.
  EXPECT_EQ(rig.exam.m_questions.size(), 4u);
  EXPECT_EQ(rig.exam.m_title, "Final exam");
  EXPECT_EQ(rig.exam.m_description, "Gear pump");
  EXPECT_EQ(rig.dispatcher.ServerAnswer22(), "server says");
  ASSERT_EQ(rig.downloader.answerPrograms.size(), 1u);
  EXPECT_EQ(rig.dir.Read(rig.downloader.answerPrograms[0].substr(rig.dir.path().size() + 1)), "for the answer program");
  // Downloaded papers and exercises are gone once read.
  EXPECT_TRUE(std::filesystem::is_empty(rig.dir / "dl") ||
              std::distance(std::filesystem::directory_iterator(rig.dir / "dl"), {}) == 1);
  rig.Receive(Frame(119, "0"));
  EXPECT_FALSE(rig.exam.m_shuffle);
}

// Both texts are shown, but the close is requested with the first only; the second notice finds
// the dispatcher already closing.
TEST(ClassroomDispatch, NoticeTwiceGivesTwoBoxesAndOneClose) {
  DispatchRig rig;
  rig.Receive(Frame(255, "Exam over"));
  rig.Receive(Frame(255, "Really over"));
  EXPECT_EQ(rig.observer.events, (std::vector<std::string>{"notice Exam over", "close", "notice Really over"}));
  EXPECT_TRUE(rig.dispatcher.Closing());
}

TEST(ClassroomDispatch, UnknownAndInertTypesChangeNothing) {
  DispatchRig rig;
  rig.exam.m_title = "kept";
  for (int type : {5, 6, 11, 12, 21, 25, 202, 203, 204, 205, 207, 208, 1, 3, 100, 120, 200, 254})
    rig.Receive(Frame(static_cast<std::uint8_t>(type), "ex1.dat"));
  rig.Receive("");
  // The explicit length of 10 keeps the zero bytes of the literal. The first byte is 124, the type
  // that sets the title, and the last four hold 9 although nothing follows them, so the title must
  // stay as it was.
  rig.Receive(std::string("\x7C$$$$$\x09\0\0\0", 10));  // malformed: ignored
  EXPECT_TRUE(rig.observer.events.empty());
  EXPECT_TRUE(rig.downloader.requested.empty());
  EXPECT_EQ(rig.exam.m_title, "kept");
  EXPECT_EQ(rig.mainThread.Pending(), 0u);
}

// One message is queued before the detaching and one arrives after it: neither may reach the
// observer, even though the queue is drained afterwards.
TEST(ClassroomDispatch, DetachedDispatcherReachesNoObserver) {
  DispatchRig rig;
  rig.dispatcher.OnServerMessage(Frame(151, ""));
  rig.dispatcher.Detach();
  rig.dispatcher.OnServerMessage(Frame(152, ""));
  rig.mainThread.RunPending();
  EXPECT_TRUE(rig.observer.events.empty());
}

TEST(ClassroomClient, OrderKeptWhenASlowDownloadPrecedesACountdown) {
  RelayDouble server;
  qmtest::HttpDouble http;
  http.AddFile("试卷 1.dat", qmtest::PaperFile(qmtest::SamplePaper()));
  // The delay lets the countdown frame arrive while the paper is still being fetched; a dispatcher
  // that handled the frames independently would report the countdown first.
  http.SetDelayMs(400);
  qmtest::ScopedEnv httpPort("QMASM_HTTP_PORT", std::to_string(http.Port()));
  qmtest::TempDir root;
  qmtest::TaskQueue mainThread;
  qmtest::RecordingObserver observer;
  classroom::HttpDownloader downloader(root.path(), "127.0.0.1", 1);
  classroom::CExamState exam;
  Dispatcher dispatcher(downloader, mainThread.Poster(), exam, observer);
  ClassroomClient client(dispatcher);
  ASSERT_TRUE(client.ConnectToServer("127.0.0.1", server.Port(), {"a", "b", "in"}, {}));
  ASSERT_TRUE(server.SendServerMessage(Frame(121, "试卷 1.dat")));
  ASSERT_TRUE(server.SendServerMessage(Frame(151, "")));
  ASSERT_TRUE(mainThread.RunUntil([&] { return observer.events.size() == 2; }));
  EXPECT_EQ(observer.events, (std::vector<std::string>{"paper", "countdown"}));
  EXPECT_EQ(exam.m_questions.size(), 4u);
  // The name goes out percent-encoded as UTF-8: three bytes for each Chinese character and %20 for
  // the blank.
  EXPECT_EQ(http.RequestedPaths(), (std::vector<std::string>{"/%E8%AF%95%E5%8D%B7%201.dat"}));
  // The paper was deleted once read.
  EXPECT_TRUE(std::filesystem::is_empty(root / "tmp"));
}

TEST(ClassroomClient, ServerDisconnectRequestsAClose) {
  RelayDouble server;
  ClientRig rig;
  ASSERT_TRUE(rig.Connect(server.Port()));
  server.DropClient();
  ASSERT_TRUE(rig.mainThread.RunUntil([&] { return !rig.observer.events.empty(); }));
  EXPECT_EQ(rig.observer.events, (std::vector<std::string>{"close"}));
}

TEST(ClassroomClient, StoppedClientHandsNothingOn) {
  RelayDouble server;
  ClientRig rig;
  ASSERT_TRUE(rig.Connect(server.Port()));
  // Stopping comes before detaching, and both before the frame is sent, whose result is ignored
  // because the client has gone.
  rig.client.Stop();
  rig.dispatcher.Detach();
  EXPECT_FALSE(rig.client.Connected());
  server.SendServerMessage(Frame(151, ""));
  server.DropClient();
  rig.mainThread.RunPending();
  EXPECT_TRUE(rig.observer.events.empty());
}

}  // namespace
