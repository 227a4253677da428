// The splash window: the worker's progress in its bar and text, its close
// at the maximum, a cancel while a part is being displayed, and a close by
// the system's command, each with the road that follows its destruction.
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "shell/ShellGlobals.h"
#include "shell/SplashWnd.h"
#include "skin/Containers.h"
#include "windows_fixture.h"

using namespace shelltest;

namespace {

// A worker that displays `parts` parts as the model worker does: each part
// waits until the test lets it finish, then the cancel flag is read, then
// the progress is published. It runs on the splash's worker thread.
class FakeWorker {
 public:
  explicit FakeWorker(int parts) : m_parts(parts) {}
  ~FakeWorker() { Allow(m_parts); }

  CSplashWnd::Worker Body() {
    return [this](CSplashWnd& splash) {
      splash.SetMaximum(m_parts);
      for (int i = 0; i < m_parts; ++i) {
        splash.SetText("Loading part " + std::to_string(i + 1));
        WaitForLeave(i);
        {
          std::lock_guard<std::mutex> hold(m_lock);
          ++m_displayed;
        }
        if (g_cancelModelDisplay) return;
        splash.SetProgress(i + 1);
      }
    };
  }
  // Lets the parts up to `count` finish.
  void Allow(int count) {
    std::lock_guard<std::mutex> hold(m_lock);
    m_allowed = count;
    m_changed.notify_all();
  }
  // Whether the worker is waiting to finish part `index`.
  bool WaitingOn(int index) {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_waiting == index;
  }
  int Displayed() {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_displayed;
  }

 private:
  void WaitForLeave(int index) {
    std::unique_lock<std::mutex> hold(m_lock);
    m_waiting = index;
    m_changed.wait(hold, [&] { return m_allowed > index; });
    m_waiting = -1;
  }

  int m_parts;
  std::mutex m_lock;
  std::condition_variable m_changed;
  int m_allowed = 0;
  int m_waiting = -1;
  int m_displayed = 0;
};

class WindowsSplash : public SkinnedWindowTest {
 protected:
  void SetUp() override {
    SkinnedWindowTest::SetUp();
    g_cancelModelDisplay = false;
  }
  // Roads that write down what happened, and whether the worker had ended.
  CSplashWnd::Roads Recording(CSplashWnd& splash) {
    CSplashWnd::Roads roads;
    roads.showMainFrame = [this, &splash] {
      road_.push_back(splash.WorkerEnded() ? "main frame" : "main frame while the worker runs");
    };
    roads.endProgram = [this, &splash] { road_.push_back(splash.WorkerEnded() ? "end" : "end while the worker runs"); };
    return roads;
  }
  static float Position(CSplashWnd& splash) {
    auto* bar = dynamic_cast<duProgress*>(splash.GetProgressBar());
    return bar ? bar->get_position() : -1.0f;
  }
  static std::string Text(CSplashWnd& splash) {
    duPlugin* label = splash.GetTextControl();
    return label && label->get_text() ? label->get_text() : "<none>";
  }

  std::vector<std::string> road_;
};

TEST_F(WindowsSplash, ThePercentageIsTheIntegerPart) {
  const struct {
    int done, maximum, percent;
  } cases[] = {{0, 3, 0}, {1, 3, 33}, {2, 3, 66}, {3, 3, 100}, {7, 100, 7}, {1, 0, 0}, {5, -2, 0}, {2, 1000, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(CSplashWnd::Percent(c.done, c.maximum), c.percent) << c.done << "/" << c.maximum;
}

TEST_F(WindowsSplash, ShowsTheWorkersProgressAndClosesAtTheMaximum) {
  CSplashWnd splash;
  splash.SetRoads(Recording(splash));
  ASSERT_TRUE(splash.CreateSplash());
  ASSERT_NE(splash.GetProgressBar(), nullptr);
  ASSERT_NE(splash.GetTextControl(), nullptr);
  const std::string shownBefore = Text(splash);
  FakeWorker fake(3);
  ASSERT_TRUE(splash.RunWorker(fake.Body()));
  EXPECT_FALSE(splash.RunWorker(fake.Body())) << "one worker per splash";

  ASSERT_TRUE(PumpUntil([&] { return fake.WaitingOn(0); }));
  qm::win::PumpMessages();
  EXPECT_EQ(Text(splash), shownBefore) << "nothing is shown before the first part is done";
  const int expected[] = {33, 66, 100};
  for (int part = 0; part < 3; ++part) {
    fake.Allow(part + 1);
    ASSERT_TRUE(PumpUntil([&] {
      return !splash.GetSafeHwnd() || Position(splash) == static_cast<float>(expected[part]);
    })) << "part "
        << part + 1;
    if (part == 1) {
      ASSERT_TRUE(PumpUntil([&] { return Text(splash) == "Loading part 3..."; }));
      UpdateWindow(splash.GetSafeHwnd());
      qm::win::PumpMessages();
      Screenshot("splash_window");
    }
  }
  ASSERT_TRUE(PumpUntil([&] { return splash.GetSafeHwnd() == nullptr; }));
  EXPECT_TRUE(splash.IsDone());
  EXPECT_EQ(road_, (std::vector<std::string>{"main frame"}));
  EXPECT_EQ(fake.Displayed(), 3);
}

TEST_F(WindowsSplash, AnEmptyStepTextShowsTheDotsAlone) {
  CSplashWnd splash;
  splash.SetRoads(Recording(splash));
  ASSERT_TRUE(splash.CreateSplash());
  splash.SetMaximum(4);
  splash.SetProgress(0);
  ASSERT_TRUE(PumpUntil([&] { return Text(splash) == "..."; }));
  EXPECT_EQ(Position(splash), 0.0f);
  EXPECT_TRUE(splash.GetSafeHwnd());
  splash.Cancel();
  ASSERT_TRUE(PumpUntil([&] { return splash.GetSafeHwnd() == nullptr; }));
}

// The cancel button and the caption's close button, clicked while the
// second of five parts is being displayed: that part finishes, the worker
// stops, and the main frame is shown with two parts displayed.
TEST_F(WindowsSplash, CancelWhileAPartIsDisplayedFinishesThatPartAndShowsTheMainFrame) {
  for (const char* button : {"button_cancel", "sysClose"}) {
    road_.clear();
    g_cancelModelDisplay = false;
    CSplashWnd splash;
    splash.SetRoads(Recording(splash));
    ASSERT_TRUE(splash.CreateSplash());
    FakeWorker fake(5);
    ASSERT_TRUE(splash.RunWorker(fake.Body()));
    fake.Allow(1);
    ASSERT_TRUE(PumpUntil([&] { return fake.WaitingOn(1) && Position(splash) == 20.0f; })) << button;

    ClickControl(splash.GetSafeHwnd(), Control(splash.GetSafeHwnd(), button));
    EXPECT_TRUE(g_cancelModelDisplay) << button;
    fake.Allow(5);
    ASSERT_TRUE(PumpUntil([&] { return splash.GetSafeHwnd() == nullptr; })) << button;
    EXPECT_EQ(road_, (std::vector<std::string>{"main frame"})) << button;
    EXPECT_EQ(fake.Displayed(), 2) << button;
    EXPECT_EQ(splash.GetProgress(), 1) << button;
  }
}

TEST_F(WindowsSplash, TheSystemsCloseStopsTheWorkerThenEndsTheProgram) {
  CSplashWnd splash;
  splash.SetRoads(Recording(splash));
  ASSERT_TRUE(splash.CreateSplash());
  FakeWorker fake(4);
  ASSERT_TRUE(splash.RunWorker(fake.Body()));
  fake.Allow(1);
  ASSERT_TRUE(PumpUntil([&] { return fake.WaitingOn(1); }));
  // The part under way finishes while the splash waits for the worker.
  std::thread release([&] {
    while (!g_cancelModelDisplay) std::this_thread::yield();
    fake.Allow(4);
  });
  SendMessage(splash.GetSafeHwnd(), WM_SYSCOMMAND, SC_CLOSE, 0);
  ASSERT_TRUE(PumpUntil([&] { return splash.GetSafeHwnd() == nullptr; }));
  release.join();
  EXPECT_FALSE(splash.IsDone());
  EXPECT_EQ(road_, (std::vector<std::string>{"end"}));
  EXPECT_EQ(fake.Displayed(), 2);
}

TEST_F(WindowsSplash, AWorkerThatEndsShortOfTheMaximumStillShowsTheMainFrame) {
  CSplashWnd splash;
  splash.SetRoads(Recording(splash));
  ASSERT_TRUE(splash.CreateSplash());
  ASSERT_TRUE(splash.RunWorker([](CSplashWnd& s) {
    s.SetMaximum(6);
    s.SetProgress(2);
    throw std::runtime_error("a part cannot be shown");
  }));
  ASSERT_TRUE(PumpUntil([&] { return splash.GetSafeHwnd() == nullptr; }));
  EXPECT_TRUE(splash.IsDone());
  EXPECT_EQ(road_, (std::vector<std::string>{"main frame"}));
}

TEST_F(WindowsSplash, WithoutItsLayoutNoWindowIsMadeAndNoRoadIsTaken) {
  CloseSkin();
  CSplashWnd splash;
  splash.SetRoads(Recording(splash));
  EXPECT_FALSE(splash.CreateSplash());
  EXPECT_EQ(splash.GetSafeHwnd(), nullptr);
  qm::win::PumpMessages();
  EXPECT_TRUE(road_.empty()) << road_.front();
}

}  // namespace
