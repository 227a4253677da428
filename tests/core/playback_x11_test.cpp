// Procedure playback of the sample model, driven the way the main view's
// timers drive it: a recording view stands in for the main view, reports a
// camera flight for a few timer messages, and holds the running timers.
#include <gtest/gtest.h>
#include <optional>

#include <functional>
#include <memory>
#include <set>
#include <unordered_set>

#include "RecordingFrame.h"
#include "SampleEnvironment.h"
#include "TempDir.h"
#include "core/AssemblyDoc.h"
#include "core/GlobalInfor.h"
#include "core/KvtModel.h"
#include "core/LanguageTexts.h"
#include "core/MainView.h"
#include "core/ScopedOverride.h"
#include "platform/SharedIds.h"
#include "platform/Utility.h"

namespace {

// The main view as playback sees it. A flight to another stored view takes
// `flightFrames` flight-timer messages; one to the view the camera shows
// starts nothing.
struct RecordingView : IMainView {
  std::vector<std::string>* log = nullptr;
  std::string camera;  // name of the stored view the camera shows
  std::string target;
  int flightLeft = 0;
  int flightFrames = 3;
  std::set<unsigned> timers;
  std::vector<std::string> flights;  // flights started, in order
  int fits = 0;

  void FitAll() override { ++fits; }
  void FlyTo(const KVT::ViewState& view) override {
    log->push_back("fly " + view.m_name);
    if (camera == view.m_name && flightLeft == 0) return;
    target = view.m_name;
    flightLeft = flightFrames;
    flights.push_back(view.m_name);
  }
  bool IsFlying() const override { return flightLeft > 0; }
  void Redraw() override {}
  void StopAnimationTimers() override { timers.clear(); }
  void StartAnimationTimer(unsigned id) override { timers.insert(id); }
  void StopAnimationTimer(unsigned id) override { timers.erase(id); }
  bool IsAnimationTimerRunning(unsigned id) const override { return timers.count(id) != 0; }
  void SetWaitCursor(bool) override {}
  // One message of the flight timer.
  void FlightFrame() {
    if (flightLeft > 0 && --flightLeft == 0) camera = target;
  }
};

// Normal rows also go to the shared log, and a hook sees the model at the
// moment each row is added.
struct LoggingFrame : qmtest::RecordingFrame {
  std::vector<std::string>* log = nullptr;
  std::function<void(const std::string&)> onRow;
  void AddNormalMessage(std::string_view format, const qm::FormatArgs& args) override {
    RecordingFrame::AddNormalMessage(format, args);
    log->push_back("tip " + calls.back().text);
    if (onRow) onRow(calls.back().text);
  }
};

bool SameTrsf(const gp_Trsf& a, const gp_Trsf& b) {
  for (int r = 1; r <= 3; ++r)
    for (int c = 1; c <= 4; ++c)
      if (std::abs(a.Value(r, c) - b.Value(r, c)) > 1e-6) return false;
  return true;
}

gp_Trsf LocationOf(const KVT::ModelPart* part) { return part->m_shape->LocalTransformation(); }

std::vector<KVT::ModelPart*> PartsOf(KVT::AssemblyObject* object) {
  std::vector<KVT::ModelPart*> parts;
  if (object->IsPart())
    parts.push_back(static_cast<KVT::ModelPart*>(object));
  else
    static_cast<KVT::Component*>(object)->CollectParts(parts);
  return parts;
}

struct Playback : ::testing::Test {
  std::vector<std::string> log;
  LoggingFrame frame;
  RecordingView view;
  qmtest::SampleEnvironment env{&frame};
  CGlobalInfor* settings = env.settings.get();
  std::unique_ptr<CAssemblyDoc>& doc = env.doc;
  AssemblyModel* model = &env.doc->m_model;
  int waited = 0;  // playback messages that came while a flight ran
  std::optional<qm::ScopedOverride<IMainView>> viewSlot;

  void SetUp() override {
    frame.log = &log;
    view.log = &log;
    ASSERT_TRUE(env.HasContext()) << "no graphic device (is DISPLAY set?)";
    ASSERT_EQ(doc->LoadAssemblyModel(), 1);
    frame.Clear();
    viewSlot.emplace(g_pMainView, &view);
    settings->m_autoMode = true;
    settings->m_disassembly = false;
    settings->m_playSpeed = 0;
  }
  void TearDown() override { viewSlot.reset(); }

  const std::vector<KVT::AssemblyStep*>& Steps() const { return model->m_currentProcedure.steps; }

  void Select(int procedure) {
    ASSERT_TRUE(model->SelectProcedure(procedure));
    if (settings->m_disassembly)
      model->RewindDisassembly();
    else
      model->RewindAssembly();
    log.clear();
    view.flights.clear();
    frame.Clear();
  }

  // The view's timer messages until the playback timer stops: a playback
  // message, then a flight frame. While a flight runs, nothing may move.
  int RunPlayback(int limit = 10000) {
    int messages = 0;
    while (view.IsAnimationTimerRunning(qm::kTimerPlayback) && messages < limit) {
      bool flying = view.IsFlying();
      int s = model->m_step, f = model->m_frame;
      model->OnPlaybackTimer();
      if (flying) {
        ++waited;
        EXPECT_EQ(model->m_step, s);
        EXPECT_EQ(model->m_frame, f);
      }
      view.FlightFrame();
      ++messages;
    }
    EXPECT_LT(messages, limit);
    return messages;
  }

  std::vector<std::string> Tips() const {
    std::vector<std::string> out;
    for (const qmtest::FrameCall& c : frame.Of("AddNormalMessage")) out.push_back(c.text);
    return out;
  }
  std::set<KVT::ModelPart*> AnimShown() const {
    std::set<KVT::ModelPart*> out;
    for (KVT::ModelPart* p : model->m_parts) {
      if (p->ANIMSHOW) out.insert(p);
      // Displayed exactly when ANIMSHOW is set.
      EXPECT_EQ(p->ANIMSHOW != 0, !p->m_shape.IsNull() && doc->GetContext()->IsDisplayed(p->m_shape)) << p->m_id;
    }
    return out;
  }
  // The parts shown once the steps up to and including `last` have been
  // played to their end.
  std::set<KVT::ModelPart*> ShownThrough(int last) const {
    std::set<KVT::ModelPart*> out;
    for (int i = 0; i <= last; ++i) {
      for (KVT::AssemblyObject* o : Steps()[i]->m_parts)
        for (KVT::ModelPart* p : PartsOf(o)) out.insert(p);
      for (KVT::AssemblyObject* o : Steps()[i]->m_show)
        for (KVT::ModelPart* p : PartsOf(o)) out.insert(p);
      for (KVT::AssemblyObject* o : Steps()[i]->m_hide)
        for (KVT::ModelPart* p : PartsOf(o)) out.erase(p);
    }
    return out;
  }
  std::set<KVT::ModelPart*> FinalSet() const {
    std::vector<KVT::ModelPart*> v;
    model->CollectFinalParts(v);
    return {v.begin(), v.end()};
  }
  // The flights a run in this order of steps should start, the camera
  // beginning where it is now.
  std::vector<std::string> ExpectedFlights(const std::vector<int>& order) const {
    std::vector<std::string> out;
    std::string camera = view.camera;
    for (int s : order) {
      const KVT::ViewState* v = Steps()[s]->m_viewState;
      if (v && v->m_name != camera) out.push_back(camera = v->m_name);
    }
    return out;
  }
  // Each tip is asked right after the step's view and the view is asked
  // again after it.
  void ExpectFlightAroundTips(const std::vector<int>& order, bool disassemblyTips) {
    size_t k = 0;
    for (size_t i = 0; i < log.size(); ++i) {
      if (log[i].rfind("tip ", 0) != 0) continue;
      ASSERT_LT(k, order.size());
      const KVT::AssemblyStep* step = Steps()[order[k]];
      EXPECT_EQ(log[i], "tip " + (disassemblyTips ? step->m_disassemblyTip : step->m_tip));
      ASSERT_NE(step->m_viewState, nullptr);
      ASSERT_GT(i, 0u);
      ASSERT_LT(i + 1, log.size());
      EXPECT_EQ(log[i - 1], "fly " + step->m_viewState->m_name);
      EXPECT_EQ(log[i + 1], "fly " + step->m_viewState->m_name);
      ++k;
    }
    EXPECT_EQ(k, order.size());
  }
  // At the tip of a step played in the assembly direction, its moving
  // objects are shown at the far end of their paths, the shown ones shown.
  void CheckStepStart() {
    const KVT::AssemblyStep* step = Steps()[model->m_step];
    int frames = model->FramesForStep(model->m_step);
    for (KVT::AssemblyObject* object : step->m_parts)
      for (KVT::ModelPart* part : PartsOf(object)) {
        EXPECT_EQ(part->ANIMSHOW, 1) << part->m_id;
        EXPECT_TRUE(SameTrsf(LocationOf(part), KVT::PathFrameAt(object, frames, frames))) << part->m_id;
      }
    for (KVT::AssemblyObject* object : step->m_show)
      for (KVT::ModelPart* part : PartsOf(object)) EXPECT_EQ(part->ANIMSHOW, 1) << part->m_id;
  }
  // At the tip of a step played in the disassembly direction (its last
  // frame), its moving objects are in place.
  void CheckStepEnd() {
    for (KVT::AssemblyObject* object : Steps()[model->m_step]->m_parts)
      for (KVT::ModelPart* part : PartsOf(object)) {
        EXPECT_EQ(part->ANIMSHOW, 1) << part->m_id;
        EXPECT_TRUE(SameTrsf(LocationOf(part), gp_Trsf())) << part->m_id;
      }
  }
  void ExpectManualStateUntouched() {
    for (KVT::ModelPart* p : model->m_parts) {
      EXPECT_EQ(p->SHOW, 0) << p->m_id;
      EXPECT_EQ(p->ASSEMBLED, 0) << p->m_id;
    }
  }
};

std::vector<int> Ascending(int n) {
  std::vector<int> v;
  for (int i = 0; i < n; ++i) v.push_back(i);
  return v;
}
std::vector<int> Descending(int n) {
  std::vector<int> v;
  for (int i = n - 1; i >= 0; --i) v.push_back(i);
  return v;
}

struct BothProcedures : Playback, ::testing::WithParamInterface<int> {};

}  // namespace

TEST_P(BothProcedures, PlayInTheAssemblyDirectionThenInTheDisassemblyDirection) {
  Select(GetParam());
  int n = static_cast<int>(Steps().size());
  ASSERT_GE(n, 4);
  std::vector<KVT::ModelPart*> start;
  model->CollectStartingParts(start);
  EXPECT_EQ(AnimShown(), std::set<KVT::ModelPart*>(start.begin(), start.end()));

  frame.onRow = [&](const std::string&) { CheckStepStart(); };
  std::vector<std::string> flights = ExpectedFlights(Ascending(n));
  model->PlaySteps();
  EXPECT_EQ(model->m_playbackState, qm::kPlaybackPlay);
  RunPlayback();
  EXPECT_EQ(view.flights, flights);
  ExpectFlightAroundTips(Ascending(n), false);
  EXPECT_GT(waited, 0);
  // Stopped after the last frame of the last step, everything in place.
  EXPECT_EQ(model->m_step, n - 1);
  EXPECT_EQ(model->m_frame, model->FramesForStep(n - 1));
  EXPECT_EQ(AnimShown(), FinalSet());
  for (KVT::ModelPart* p : FinalSet()) EXPECT_TRUE(SameTrsf(LocationOf(p), gp_Trsf())) << p->m_id;
  ExpectManualStateUntouched();
  for (KVT::ToolObject* t : model->m_tools) EXPECT_FALSE(doc->GetContext()->IsDisplayed(t->m_shape)) << t->m_id;

  settings->m_disassembly = true;
  Select(GetParam());
  EXPECT_EQ(AnimShown(), FinalSet());
  EXPECT_EQ(model->m_step, n - 1);
  frame.onRow = [&](const std::string&) { CheckStepEnd(); };
  flights = ExpectedFlights(Descending(n));
  model->PlaySteps();
  RunPlayback();
  EXPECT_EQ(view.flights, flights);
  ExpectFlightAroundTips(Descending(n), true);
  // Every step undone, the first one included.
  EXPECT_TRUE(AnimShown().empty());
  EXPECT_EQ(model->m_step, 0);
  EXPECT_EQ(model->m_frame, 0);
  ExpectManualStateUntouched();
}

TEST_P(BothProcedures, StepByStepToTheEndAndBack) {
  Select(GetParam());
  int n = static_cast<int>(Steps().size());
  frame.onRow = [&](const std::string&) { CheckStepStart(); };
  std::vector<std::string> flights = ExpectedFlights(Ascending(n));
  int commands = 0;
  for (;; ++commands) {
    ASSERT_LT(commands, 2 * n + 2);
    model->NextStep();
    if (!view.IsAnimationTimerRunning(qm::kTimerPlayback)) break;
    int s = model->m_step;
    RunPlayback();
    // Each command plays one step to its end.
    EXPECT_EQ(model->m_step, s);
    EXPECT_EQ(model->m_frame, model->FramesForStep(s));
  }
  EXPECT_EQ(commands, n);  // the command at the very end does nothing
  EXPECT_EQ(view.flights, flights);
  ExpectFlightAroundTips(Ascending(n), false);
  EXPECT_EQ(AnimShown(), FinalSet());

  log.clear();
  view.flights.clear();
  frame.onRow = nullptr;
  flights = ExpectedFlights(Descending(n));
  std::vector<int> seen;
  for (commands = 0;; ++commands) {
    ASSERT_LT(commands, 2 * n + 2);
    model->PreviousStep();
    if (!view.IsAnimationTimerRunning(qm::kTimerPlayback)) break;
    int s = model->m_step;
    RunPlayback();
    seen.push_back(s);
    EXPECT_EQ(model->m_step, s);
    EXPECT_EQ(model->m_frame, 0);
  }
  EXPECT_EQ(seen, Descending(n));
  EXPECT_EQ(view.flights, flights);
  // Going back shows each step's assembly tip at its last frame.
  ExpectFlightAroundTips(Descending(n), false);
  // Back at the start: the first step's objects at the far end, the later
  // steps undone.
  std::set<KVT::ModelPart*> first;
  for (KVT::AssemblyObject* o : Steps()[0]->m_parts)
    for (KVT::ModelPart* p : PartsOf(o)) first.insert(p);
  for (KVT::AssemblyObject* o : Steps()[0]->m_show)
    for (KVT::ModelPart* p : PartsOf(o)) first.insert(p);
  EXPECT_EQ(AnimShown(), first);
  ExpectManualStateUntouched();
}

TEST_P(BothProcedures, GoingBackShowsWhatEachStepFound) {
  // At each tip of a run towards the start the step stands finished, with
  // everything the steps before it showed: nothing a later step took back
  // is missing.
  struct Run {
    const char* name;
    bool disassembly;
    void (AssemblyModel::*command)();  // null: play on
  };
  const Run runs[] = {{"played in the disassembly direction", true, nullptr},
                      {"stepped in the disassembly direction", true, &AssemblyModel::NextStep},
                      {"stepped back in the assembly direction", false, &AssemblyModel::PreviousStep}};
  for (const Run& run : runs) {
    SCOPED_TRACE(run.name);
    settings->m_disassembly = false;
    Select(GetParam());
    if (run.disassembly) {
      settings->m_disassembly = true;
      Select(GetParam());
    } else {
      model->PlaySteps();
      RunPlayback();
      frame.Clear();
    }
    int n = static_cast<int>(Steps().size());
    std::vector<int> tipped;
    frame.onRow = [&](const std::string&) {
      tipped.push_back(model->m_step);
      EXPECT_EQ(AnimShown(), ShownThrough(model->m_step)) << "step " << model->m_step + 1;
    };
    if (!run.command) {
      model->PlaySteps();
      RunPlayback();
    } else {
      for (int commands = 0; commands <= n; ++commands) {
        (model->*run.command)();
        if (!view.IsAnimationTimerRunning(qm::kTimerPlayback)) break;
        RunPlayback();
      }
    }
    frame.onRow = nullptr;
    EXPECT_EQ(tipped, Descending(n));
  }
}

TEST_P(BothProcedures, AStepWithoutAViewShowsItsTipWhenSteppedInto) {
  for (bool disassembly : {false, true}) {
    SCOPED_TRACE(disassembly ? "disassembly" : "assembly");
    settings->m_disassembly = disassembly;
    Select(GetParam());
    for (KVT::AssemblyStep* step : Steps()) step->m_viewState = nullptr;
    int n = static_cast<int>(Steps().size());
    std::vector<std::string> expected;
    for (int i = 0; i < n; ++i) {
      const KVT::AssemblyStep* step = Steps()[disassembly ? n - 1 - i : i];
      expected.push_back(disassembly ? step->m_disassemblyTip : step->m_tip);
    }
    for (int commands = 0; commands <= n; ++commands) {
      model->NextStep();
      if (!view.IsAnimationTimerRunning(qm::kTimerPlayback)) break;
      RunPlayback();
    }
    EXPECT_EQ(Tips(), expected);
    EXPECT_TRUE(view.flights.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(SampleModel, BothProcedures, ::testing::Values(0, 1));

TEST_F(Playback, FramesPerStepFollowTheSpeed) {
  Select(0);
  ASSERT_EQ(Steps()[0]->m_frameNum, 10);
  struct Case {
    int speed, frames;
  } cases[] = {{0, 20}, {-1, 50}, {1, 10}, {7, 10}};
  for (const Case& c : cases) {
    settings->m_playSpeed = c.speed;
    EXPECT_EQ(model->FramesForStep(0), c.frames) << c.speed;
  }
  EXPECT_EQ(model->FramesForStep(-1), 0);
  EXPECT_EQ(model->FramesForStep(static_cast<int>(Steps().size())), 0);
  EXPECT_FALSE(model->PlaceStepFrame(0, -1));
  EXPECT_FALSE(model->PlaceStepFrame(0, 11));
  EXPECT_TRUE(model->PlaceStepFrame(0, 10));
}

TEST_F(Playback, ASpeedChangeInAStepClampsTheFrame) {
  settings->m_playSpeed = -1;
  Select(0);
  model->PlaySteps();
  view.camera = "top";  // no flight for the first step
  while (model->m_frame < 37) model->OnPlaybackTimer();
  ASSERT_EQ(model->m_step, 0);
  settings->m_playSpeed = 1;
  model->PauseSteps();
  EXPECT_FALSE(model->OnPlaybackTimer());
  EXPECT_FALSE(view.IsAnimationTimerRunning(qm::kTimerPlayback));
  EXPECT_EQ(model->m_step, 0);
  EXPECT_EQ(model->m_frame, 10);
  KVT::ModelPart* plug = model->FindPart("plug");
  EXPECT_TRUE(SameTrsf(LocationOf(plug), gp_Trsf()));
}

TEST_F(Playback, PauseKeepsTheCountersAndPlayGoesOn) {
  Select(0);
  model->PlaySteps();
  for (int i = 0; i < 60; ++i) {
    model->OnPlaybackTimer();
    view.FlightFrame();
  }
  while (view.IsFlying()) view.FlightFrame();
  ASSERT_TRUE(view.IsAnimationTimerRunning(qm::kTimerPlayback));
  model->PauseSteps();
  model->OnPlaybackTimer();
  EXPECT_FALSE(view.IsAnimationTimerRunning(qm::kTimerPlayback));
  int s = model->m_step, f = model->m_frame;
  EXPECT_GT(s + f, 0);
  int total = 0, played = 0;
  double ratio = model->GetPlaybackProgress(total, played);
  int expected = f;
  for (int i = 0; i < s; ++i) expected += model->FramesForStep(i);
  EXPECT_EQ(played, expected);
  EXPECT_DOUBLE_EQ(ratio, static_cast<double>(played) / total);

  // Nothing moves while paused; play goes on from the same frame.
  EXPECT_EQ(model->m_step, s);
  EXPECT_EQ(model->m_frame, f);
  model->PlaySteps();
  EXPECT_TRUE(view.IsAnimationTimerRunning(qm::kTimerPlayback));
  RunPlayback();
  int n = static_cast<int>(Steps().size());
  EXPECT_EQ(model->m_step, n - 1);
  EXPECT_EQ(AnimShown(), FinalSet());
  // Every tip once, none repeated by the pause.
  std::vector<std::string> tips = Tips();
  std::vector<std::string> expectedTips;
  for (const KVT::AssemblyStep* step : Steps()) expectedTips.push_back(step->m_tip);
  EXPECT_EQ(tips, expectedTips);
}

TEST_F(Playback, StopPlaysOneMoreTickAndRewinds) {
  Select(0);
  view.camera = "top";
  model->PlaySteps();
  KVT::ModelPart* plug = model->FindPart("plug");
  ASSERT_NE(plug, nullptr);
  Handle(AIS_Shape) wrench;
  ASSERT_TRUE(plug->GetCurrentToolShape(wrench));
  // Mid-way through the first step the drain plug's wrench is drawn at
  // the plug's frame, its placement, the tool transform and the tool's own
  // motion.
  for (int i = 0; i < 6; ++i) model->OnPlaybackTimer();
  ASSERT_EQ(model->m_step, 0);
  int f = model->m_frame - 1;
  int frames = model->FramesForStep(0);
  ASSERT_TRUE(doc->GetContext()->IsDisplayed(wrench));
  Handle(AIS_Shape) shape;
  gp_Trsf w;
  ASSERT_TRUE(plug->GetToolPlacement(shape, w, f, frames));
  gp_Trsf expected = KVT::PathFrameAt(plug, frames - f, frames)
                         .Multiplied(plug->m_placement)
                         .Multiplied(plug->m_libraryPart->m_toolTransform)
                         .Multiplied(w);
  EXPECT_TRUE(SameTrsf(wrench->LocalTransformation(), expected));

  model->StopSteps();
  EXPECT_TRUE(view.IsAnimationTimerRunning(qm::kTimerPlayback));  // the next tick stops
  EXPECT_FALSE(model->OnPlaybackTimer());
  EXPECT_FALSE(view.IsAnimationTimerRunning(qm::kTimerPlayback));
  EXPECT_EQ(model->m_step, 0);
  EXPECT_EQ(model->m_frame, 0);
  std::vector<KVT::ModelPart*> start;
  model->CollectStartingParts(start);
  EXPECT_EQ(AnimShown(), std::set<KVT::ModelPart*>(start.begin(), start.end()));
  EXPECT_TRUE(SameTrsf(LocationOf(plug), gp_Trsf()));
  EXPECT_FALSE(doc->GetContext()->IsDisplayed(wrench));  // no tool left behind

  // Stop without a running timer rewinds at once.
  model->PlaySteps();
  RunPlayback();
  model->StopSteps();
  EXPECT_EQ(model->m_step, 0);
  EXPECT_EQ(AnimShown(), std::set<KVT::ModelPart*>(start.begin(), start.end()));
}

TEST_F(Playback, NothingToPlay) {
  Select(0);
  model->m_currentProcedure.steps.clear();  // the procedure list keeps and deletes them
  EXPECT_FALSE(model->PlaybackTick());
  EXPECT_FALSE(model->StepForward());
  EXPECT_FALSE(model->StepBackward());
  int total = -1, played = -1;
  EXPECT_EQ(model->GetPlaybackProgress(total, played), 0.0);
  EXPECT_EQ(total, 0);
  model->PlaySteps();
  EXPECT_FALSE(model->OnPlaybackTimer());
  EXPECT_FALSE(view.IsAnimationTimerRunning(qm::kTimerPlayback));
  std::vector<KVT::ModelPart*> parts;
  model->CollectStartingParts(parts);
  EXPECT_TRUE(parts.empty());
  model->CollectFinalParts(parts);
  EXPECT_TRUE(parts.empty());
  EXPECT_TRUE(Tips().empty());
}

TEST_F(Playback, ManualRewindsResetTheAssembly) {
  settings->m_autoMode = false;
  model->m_currentComponent = model->m_components.at(0);
  model->RewindDisassembly();
  EXPECT_EQ(model->m_currentComponent, nullptr);
  for (KVT::ModelPart* p : model->m_parts) {
    EXPECT_EQ(p->ASSEMBLED, 1);
    EXPECT_EQ(p->SHOW, 1);
    EXPECT_EQ(p->ANIMSHOW, 0);
  }
  for (KVT::Component* c : model->m_components) EXPECT_TRUE(c->DONE && c->ASSEMBLED);
  EXPECT_EQ(model->m_allComponentsDone, 1);
  model->m_currentComponent = model->m_components.at(0);
  model->RewindAssembly();
  EXPECT_EQ(model->m_currentComponent, nullptr);
  for (KVT::ModelPart* p : model->m_parts) {
    EXPECT_EQ(p->ASSEMBLED, 0);
    EXPECT_EQ(p->SHOW, 0);
    EXPECT_FALSE(doc->GetContext()->IsDisplayed(p->m_shape));
  }
  for (KVT::Component* c : model->m_components) EXPECT_FALSE(c->DONE || c->ASSEMBLED);
  EXPECT_EQ(model->m_allComponentsDone, 0);
}

TEST_F(Playback, EnteringAutomaticModeShowsThePlaybackState) {
  settings->m_autoMode = false;
  KVT::ModelPart* housing = model->FindPart("housing");
  KVT::ModelPart* plug = model->FindPart("plug");
  model->DisplayObject(housing, true, false);
  plug->ANIMSHOW = 1;
  plug->m_translucent = 1;
  model->RedisplayAnimated();
  EXPECT_FALSE(doc->GetContext()->IsDisplayed(housing->m_shape));
  EXPECT_EQ(housing->SHOW, 1);
  EXPECT_TRUE(doc->GetContext()->IsDisplayed(plug->m_shape));
  EXPECT_NEAR(plug->m_shape->Transparency(), 0.5, 1e-6);
  model->RedisplayManual();
  EXPECT_TRUE(doc->GetContext()->IsDisplayed(housing->m_shape));
  EXPECT_FALSE(doc->GetContext()->IsDisplayed(plug->m_shape));
}
