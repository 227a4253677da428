// The exercise window: exercises with and without their answer, with and
// without a picture, files that do not read, Send, the keys and the layout
// that follows the window's size.
#include <gtest/gtest.h>

#include "ClassroomFixtures.h"
#include "ExamFixtures.h"
#include "ExamWindowFixtures.h"
#include "RelayDouble.h"
#include "classroom/ExamWindows.h"
#include "classroom/ExeDisplayDlg.h"
#include "platform/Paths.h"
#include "tests/platform/WinTestUtil.h"

namespace {

using classroom::CExeDisplayDlg;
using namespace classroom;

// Tests the dialog with a callback that collects the sent texts in place of a server. An exercise
// comes in as a file and is shown when the timer handler runs, which Arrive calls by hand.
class ExerciseWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    qmtest::WinApp();
    dlg_ = std::make_unique<CExeDisplayDlg>([this](const std::string& text) { sent_.push_back(text); });
    ASSERT_TRUE(dlg_->Create());
  }
  void TearDown() override { dlg_.reset(); }
  // Hands the exercise over and lets the window's one-second timer fire.
  void Arrive(const qmtest::QuestionSpec& spec, bool answerShown) {
    // The counter gives each exercise a new file name, since the window deletes the file after
    // reading it.
    const std::string path = rig_.dataRoot.Write("tmp/ex" + std::to_string(next_++), qmtest::ExerciseFile(spec));
    dlg_->SetExerciseFile(path, answerShown);
    ASSERT_TRUE(dlg_->TimerRunning());
    dlg_->OnTimer(CExeDisplayDlg::kShowTimer);
    // The timer fires once for each exercise and stops itself.
    EXPECT_FALSE(dlg_->TimerRunning());
    EXPECT_FALSE(qm::PathExists(path));
  }
  std::string Text(int id) const { return dlg_->GetDlgItemText(id); }
  // Reads the style bit of the control itself, so the answer does not depend on whether the dialog
  // is visible.
  bool PictureShown() const {
    return (GetWindowLongPtr(dlg_->GetDlgItem(kExercisePicture)->GetSafeHwnd(), GWL_STYLE) & WS_VISIBLE) != 0;
  }

  qmtest::ExamWindowRig rig_;
  std::vector<std::string> sent_;
  std::unique_ptr<CExeDisplayDlg> dlg_;
  int next_ = 0;
};

// The flag passed with the file decides whether the answer is shown, not the type inside it: the
// next test shows the answer of an exercise of type 164.
TEST_F(ExerciseWindow, AnswerShownForTypeTwoOnly) {
  EXPECT_EQ(dlg_->GetWindowText(), "Exercise");
  EXPECT_EQ(Text(kExerciseTitle), "No exercise");
  EXPECT_EQ(Text(kExerciseSend), "Send");
  EXPECT_FALSE(PictureShown());
  EXPECT_FALSE(dlg_->IsWindowVisible());
  Arrive({2, "E1", "Name the driving gear.", "the left one", 5, qmtest::PngPicture(40), 'e'}, true);
  EXPECT_TRUE(dlg_->IsWindowVisible());
  EXPECT_EQ(Text(kExerciseTitle), "Name the driving gear.");
  EXPECT_EQ(Text(kExerciseAnswer), "the left one");
  EXPECT_TRUE(PictureShown());
  // The picture sits between the title row and the answer box.
  RECT picture, answer;
  dlg_->GetDlgItem(kExercisePicture)->GetWindowRect(&picture);
  dlg_->GetDlgItem(kExerciseAnswer)->GetWindowRect(&answer);
  EXPECT_EQ(picture.left, answer.left + 6);
  // An inset of 6 on each side makes the picture 12 narrower than the answer box.
  EXPECT_EQ(picture.right - picture.left, answer.right - answer.left - 12);
  EXPECT_LT(picture.bottom, answer.top);
  // Hidden first, so that the next exercise has to bring the window back.
  dlg_->ShowWindow(SW_HIDE);
  Arrive({164, "E2", "How many screws hold the cover?", "six", 5, qmtest::PngPicture(40), 'f'}, false);
  EXPECT_TRUE(dlg_->IsWindowVisible());
  EXPECT_EQ(Text(kExerciseTitle), "How many screws hold the cover?");
  // The previous answer must be cleared, or it would seem to belong to this exercise.
  EXPECT_EQ(Text(kExerciseAnswer), "");
}

// An exercise without a picture shows its own statement, and no picture.
TEST_F(ExerciseWindow, ExerciseWithoutPictureShowsItsOwnStatement) {
  Arrive({2, "E1", "With a picture", "a", 1, qmtest::PngPicture(40), 'e'}, false);
  ASSERT_TRUE(PictureShown());
  Arrive({164, "E2", "Without a picture", "b", 1, {}, 'f'}, false);
  EXPECT_FALSE(PictureShown());
  // The old picture is dropped and not just hidden.
  EXPECT_FALSE(dlg_->PictureBox().Picture().Loaded());
  EXPECT_EQ(Text(kExerciseTitle), "Without a picture");
  Arrive({164, "E3", "Bad picture", "c", 1, "no picture at all", 'g'}, true);
  EXPECT_FALSE(PictureShown());
  EXPECT_EQ(Text(kExerciseTitle), "Bad picture");
  EXPECT_EQ(Text(kExerciseAnswer), "c");
  // An empty statement brings back the placeholder title.
  Arrive({164, "E4", "", "d", 1, {}, 'h'}, false);
  EXPECT_EQ(Text(kExerciseTitle), "No exercise");
}

TEST_F(ExerciseWindow, FileThatDoesNotReadLeavesThePreviousExercise) {
  Arrive({2, "E1", "First", "one", 1, {}, 'e'}, false);
  dlg_->ShowWindow(SW_HIDE);
  // Arrive always writes a file first, so the missing one is handed over directly. The window
  // still appears, with the old exercise, and the timer stops without another try.
  dlg_->SetExerciseFile(rig_.dataRoot.path() + "/tmp/missing", true);
  dlg_->OnTimer(CExeDisplayDlg::kShowTimer);
  EXPECT_TRUE(dlg_->IsWindowVisible());
  EXPECT_EQ(Text(kExerciseTitle), "First");
  EXPECT_EQ(Text(kExerciseAnswer), "one");
  EXPECT_FALSE(dlg_->TimerRunning());
}

TEST_F(ExerciseWindow, SendKeepsTheWindowAndEnterDoesNothing) {
  Arrive({164, "E1", "Explain", "", 1, {}, 'e'}, false);
  dlg_->SetDlgItemText(kExerciseAnswer, "Because the gears mesh.");
  dlg_->OnSend();
  // An empty answer is sent too and is not held back.
  dlg_->SetDlgItemText(kExerciseAnswer, "");
  dlg_->OnSend();
  EXPECT_EQ(sent_, (std::vector<std::string>{"Because the gears mesh.", ""}));
  EXPECT_TRUE(dlg_->IsWindowVisible());
  const auto key = [&](int id, WPARAM vk) {
    MSG msg{};
    msg.hwnd = id ? dlg_->GetDlgItem(id)->GetSafeHwnd() : dlg_->GetSafeHwnd();
    msg.message = WM_KEYDOWN;
    msg.wParam = vk;
    return dlg_->PreTranslateMessage(&msg);
  };
  // False passes the key on to the edit control.
  EXPECT_FALSE(key(kExerciseAnswer, VK_RETURN));  // a new line in the answer
  key(0, VK_RETURN);
  EXPECT_TRUE(dlg_->IsWindowVisible());
  EXPECT_EQ(sent_.size(), 2u);
  // Escape hides this window, whereas the exam paper window ignores it.
  key(0, VK_ESCAPE);
  EXPECT_FALSE(dlg_->IsWindowVisible());
  dlg_->ShowWindow(SW_SHOW);
  dlg_->OnHide();
  EXPECT_FALSE(dlg_->IsWindowVisible());
}

TEST_F(ExerciseWindow, ControlsFollowTheWindowSize) {
  // Client coordinates leave out where the window stands on the screen, so differences come from
  // the layout alone.
  const auto place = [&](int id) {
    RECT r;
    dlg_->GetDlgItem(id)->GetWindowRect(&r);
    dlg_->ScreenToClient(&r);
    return r;
  };
  const RECT hide = place(kExerciseHide), answer = place(kExerciseAnswer), send = place(kExerciseSend);
  const RECT title = place(kExerciseTitle);
  RECT w;
  dlg_->GetWindowRect(&w);
  // With 100 more width and 50 more height, Hide moves by both, the answer box widens by 100 and
  // moves down 50, and Send just moves down.
  dlg_->SetWindowPos(nullptr, 0, 0, w.right - w.left + 100, w.bottom - w.top + 50, SWP_NOMOVE | SWP_NOZORDER);
  const RECT hide2 = place(kExerciseHide), answer2 = place(kExerciseAnswer), send2 = place(kExerciseSend);
  EXPECT_EQ(hide2.left - hide.left, 100);
  EXPECT_EQ(hide2.top - hide.top, 50);
  EXPECT_EQ(answer2.top - answer.top, 50);
  EXPECT_EQ((answer2.right - answer2.left) - (answer.right - answer.left), 100);
  EXPECT_EQ(send2.left, send.left);
  EXPECT_EQ(send2.top - send.top, 50);
  EXPECT_EQ(place(kExerciseTitle).left, title.left);
}

// Send goes to the server as a plain message of type 2 with the text alone.
TEST(ExerciseSend, TypeTwoAndTheTextReachTheServer) {
  qmtest::WinApp();
  qmtest::ExamWindowRig rig;
  rig.settings->m_runMode = kNetworkRunMode;
  qmtest::RelayDouble server;
  // Set before the session starts, so that it connects to the double's port.
  qmtest::ScopedEnv port("QMASM_RELAY_PORT", std::to_string(server.Port()));
  qmtest::TaskQueue mainThread;
  ExamWindows windows(rig.dataRoot.path());
  ClassroomSession session(rig.dataRoot.path(), mainThread.Poster(), windows);
  windows.Attach(session);
  ASSERT_TRUE(session.StartNetworkExam(windows));
  session.CompleteNetworkStart(windows);
  ASSERT_NE(windows.ExerciseWindow(), nullptr);
  // Five payloads arrive before anything is sent from the window, so the two answers are at index
  // 5 and 6.
  ASSERT_TRUE(server.WaitForPayloads(5));
  CExeDisplayDlg& dlg = *windows.ExerciseWindow();
  dlg.SetDlgItemText(kExerciseAnswer, "齿轮 mesh");
  dlg.OnSend();
  dlg.SetDlgItemText(kExerciseAnswer, "");
  dlg.OnSend();
  ASSERT_TRUE(server.WaitForPayloads(7));
  // The payload is the type byte 2 followed directly by the text in its own bytes.
  EXPECT_EQ(server.Payloads()[5], "\x02齿轮 mesh");
  // An empty text leaves the type byte alone as the whole message.
  EXPECT_EQ(server.Payloads()[6], "\x02");
  // The session holds a reference to the windows, so it is stopped before they are destroyed.
  session.Stop();
  windows.Destroy();
}

}  // namespace
