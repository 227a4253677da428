// The worker that displays the gear pump's parts behind the splash: the
// progress it publishes, a cancel while it runs, a failure inside it, and
// the close road that stops and joins it.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

#include "RecordingFrame.h"
#include "SampleEnvironment.h"
#include "core/AssemblyModel.h"
#include "core/KvtModel.h"
#include "core/ScopedOverride.h"
#include "shell/ModelLoadWorker.h"
#include "shell/ShellGlobals.h"
#include "shell/SplashWnd.h"
#include "skin/WindowManager.h"
#include "windows_fixture.h"

namespace {

// Records what the worker publishes; a step may set the cancel flag or
// throw, as a splash closed by the user or a failing display would.
class RecordingProgress : public ModelDisplayProgress {
 public:
  int cancelAt = -1;  // the progress at which the cancel flag is set
  int throwAt = -1;   // the progress at which a text throws

  void SetMaximum(int total) override {
    std::lock_guard<std::mutex> lock(m_lock);
    maximum = total;
  }
  void SetText(const std::string& text) override {
    std::lock_guard<std::mutex> lock(m_lock);
    if (static_cast<int>(texts.size()) == throwAt) throw std::runtime_error("display failed");
    texts.push_back(text);
  }
  void SetProgress(int done) override {
    std::lock_guard<std::mutex> lock(m_lock);
    progress.push_back(done);
    if (done == cancelAt) g_cancelModelDisplay = true;
  }

  int maximum = -1;
  std::vector<std::string> texts;
  std::vector<int> progress;

 private:
  std::mutex m_lock;
};

// The cancel flag as the splash leaves it for the next start.
struct CancelFlagReset {
  CancelFlagReset() { g_cancelModelDisplay = false; }
  ~CancelFlagReset() { g_cancelModelDisplay = false; }
};

class ModelWorker : public ::testing::Test {
 protected:
  qmtest::RecordingFrame frame;
  qmtest::SampleEnvironment env{&frame};
  CancelFlagReset cancelFlag;
  AssemblyModel* model = nullptr;

  void SetUp() override {
    ASSERT_TRUE(env.HasContext()) << "no graphic device (is DISPLAY set?)";
    ASSERT_EQ(env.doc->LoadAssemblyModel(), 1);
    model = &env.doc->m_model;
    ASSERT_GT(model->m_parts.size(), 3u);
  }
  int Parts() const { return static_cast<int>(model->m_parts.size()); }
  int Shown() const {
    int n = 0;
    for (const KVT::ModelPart* p : model->m_parts) n += p->SHOW != 0;
    return n;
  }
  bool Displayed(int i) const {
    const KVT::ModelPart* p = model->m_parts[static_cast<size_t>(i)];
    return !p->m_shape.IsNull() && env.doc->GetContext()->IsDisplayed(p->m_shape);
  }
  // The worker on a thread of its own, as the splash runs it.
  void RunOnThread(RecordingProgress& progress) {
    std::thread worker([&] { DisplayModelParts(*model, progress); });
    worker.join();
  }
};

}  // namespace

TEST_F(ModelWorker, PublishesEveryPartThenHidesThemAll) {
  RecordingProgress progress;
  RunOnThread(progress);
  EXPECT_EQ(progress.maximum, Parts());
  std::vector<int> steps;
  for (int i = 1; i <= Parts(); ++i) steps.push_back(i);
  EXPECT_EQ(progress.progress, steps);
  ASSERT_EQ(static_cast<int>(progress.texts.size()), Parts());
  for (int i = 0; i < Parts(); ++i)
    EXPECT_EQ(progress.texts[static_cast<size_t>(i)], "Loading part " + model->m_parts[static_cast<size_t>(i)]->m_name);
  // Every presentation was built, and nothing stays displayed: the model
  // starts from its initial display when the main frame is prepared.
  for (const KVT::ModelPart* p : model->m_parts) EXPECT_FALSE(p->m_shape.IsNull()) << p->m_name;
  EXPECT_EQ(Shown(), 0);
  for (int i = 0; i < Parts(); ++i) EXPECT_FALSE(Displayed(i)) << i;
}

TEST_F(ModelWorker, ACancelStopsAfterThePartUnderWay) {
  RecordingProgress progress;
  progress.cancelAt = 1;  // the splash is cancelled while the second part is displayed
  RunOnThread(progress);
  EXPECT_EQ(progress.progress, std::vector<int>{1});
  EXPECT_EQ(progress.texts.size(), 1u);
  // The two parts displayed so far stay displayed; the rest never were.
  EXPECT_EQ(Shown(), 2);
  EXPECT_TRUE(Displayed(0));
  EXPECT_TRUE(Displayed(1));
  for (int i = 2; i < Parts(); ++i) EXPECT_FALSE(Displayed(i)) << i;
}

TEST_F(ModelWorker, AFailureEndsTheRunWithTheProgressComplete) {
  RecordingProgress progress;
  progress.throwAt = 2;
  RunOnThread(progress);
  ASSERT_FALSE(progress.progress.empty());
  EXPECT_EQ(progress.progress.back(), Parts());
  EXPECT_EQ(progress.texts.size(), 2u);
}

TEST_F(ModelWorker, NothingToStopWhenNoWorkerRuns) {
  EXPECT_FALSE(ModelDisplayRunning());
  StopModelDisplay();
  WaitForModelDisplay();
  EXPECT_FALSE(ModelDisplayRunning());
  EXPECT_FALSE(LoadModelParts(nullptr));
}

namespace {

// The worker behind a real splash window on the sample skin, with the
// splash's roads recorded instead of taken.
class WorkerBehindSplash : public ModelWorker {
 protected:
  void SetUp() override {
    ModelWorker::SetUp();
    if (HasFatalFailure()) return;
    shelltest::EnsureApplication();
    duWindowManager::DestroyInstance();
    duWindowManager::SetMessageFunction([](const char*, const char*) {});
    ASSERT_NE(duWindowManager::Instance()->duOpenSkin(QM_TEST_DATA_ROOT "/bin/gui.dll"), nullptr);
    splash.SetRoads({[this] { roads.push_back("frame"); }, [this] { roads.push_back("end"); }});
    ASSERT_TRUE(splash.CreateSplash());
  }
  void TearDown() override {
    splash.DestroyWindow();
    duWindowManager::DestroyInstance();
  }

  std::optional<qm::ScopedOverride<CAssemblyDoc>> docSlot{std::in_place, g_pAssemblyDoc, env.doc.get()};
  CSplashWnd splash;
  std::vector<std::string> roads;
};

}  // namespace

TEST_F(WorkerBehindSplash, RunsToTheEndAndTheSplashShowsTheFrame) {
  ASSERT_TRUE(LoadModelParts(&splash));
  EXPECT_FALSE(LoadModelParts(&splash));  // one worker at a time
  HWND window = splash.GetSafeHwnd();
  ASSERT_TRUE(shelltest::PumpUntil([&] { return !IsWindow(window); }));
  EXPECT_FALSE(ModelDisplayRunning());
  EXPECT_EQ(splash.GetMaximum(), Parts());
  EXPECT_EQ(roads, std::vector<std::string>{"frame"});
  EXPECT_EQ(Shown(), 0);
}

TEST_F(WorkerBehindSplash, TheCloseRoadStopsAndJoinsTheWorker) {
  ASSERT_TRUE(LoadModelParts(&splash));
  StopModelDisplay();  // as the main frame's close road does first
  EXPECT_TRUE(g_cancelModelDisplay.load());
  EXPECT_TRUE(splash.WorkerEnded());
  EXPECT_FALSE(ModelDisplayRunning());
}

TEST_F(WorkerBehindSplash, ASystemCloseOfTheSplashJoinsTheWorkerAndEnds) {
  ASSERT_TRUE(LoadModelParts(&splash));
  HWND window = splash.GetSafeHwnd();
  PostMessage(window, WM_SYSCOMMAND, SC_CLOSE, 0);
  ASSERT_TRUE(shelltest::PumpUntil([&] { return !IsWindow(window); }));
  EXPECT_TRUE(splash.WorkerEnded());
  EXPECT_FALSE(ModelDisplayRunning());
  ASSERT_EQ(roads.size(), 1u);
  // Closed before it reached the end it ends the program; the worker may
  // have finished first, then the splash closed itself as done.
  EXPECT_TRUE(roads[0] == "end" || splash.GetProgress() == Parts()) << roads[0];
}
