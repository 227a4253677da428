// The application's hidden window for work on the main thread: the end of
// the program runs after the handler that asked for it has returned, and
// tasks posted from other threads run on the main thread.
#include <gtest/gtest.h>

#include <thread>

#include "app_fixtures.h"
#include "platform/ui/App.h"
#include "platform/ui/Frame.h"
#include "shell/ProgramWindow.h"

namespace {

using qm::shell::ProgramWindow;

TEST(ProgramWindow, EndsTheProgramOnceTheAskingHandlerHasReturned) {
  qmtest::StartWindowLayer();
  CWinApp app;
  auto* frame = new CFrameWnd;
  ASSERT_TRUE(frame->Create(nullptr, "main", WS_OVERLAPPEDWINDOW));
  app.m_pMainWnd = frame;
  const HWND main = frame->m_hWnd;
  ProgramWindow messages;
  ASSERT_TRUE(messages.Create());

  bool aliveAfterAsking = false;
  std::thread worker([&, poster = messages.Poster()] {
    poster([&] {
      // A handler asks for the end and goes on using its windows.
      messages.PostEndProgram();
      messages.PostEndProgram();
      aliveAfterAsking = IsWindow(main) != FALSE;
    });
  });
  worker.join();
  app.Run();  // returns when the main window has gone
  EXPECT_TRUE(aliveAfterAsking);
  EXPECT_FALSE(IsWindow(main));
  EXPECT_EQ(app.m_pMainWnd, nullptr);
}

TEST(ProgramWindow, TasksPostedAfterTheWindowWentAreDropped) {
  qmtest::StartWindowLayer();
  auto messages = std::make_unique<ProgramWindow>();
  ASSERT_TRUE(messages->Create());
  auto poster = messages->Poster();
  int ran = 0;
  poster([&] { ++ran; });
  messages->Destroy();
  poster([&] { ++ran; });
  messages.reset();
  poster([&] { ++ran; });
  qm::win::PumpMessages();
  EXPECT_EQ(ran, 0);
}

}  // namespace
