// The exploded view of the sample model: entering keeps the assembly state
// in the user data folder and shows every part in place, the explosion
// (animated or at once) spreads the parts, leaving brings the state back.
#include <gtest/gtest.h>
#include <optional>

#include <filesystem>
#include <map>
#include <memory>
#include <set>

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

struct TimerView : IMainView {
  std::set<unsigned> timers;
  int fits = 0, zfits = 0;
  void FitAll() override { ++fits; }
  void FlyTo(const KVT::ViewState&) override {}
  bool IsFlying() const override { return false; }
  void Redraw() override {}
  void StopAnimationTimers() override { timers.clear(); }
  void StartAnimationTimer(unsigned id) override { timers.insert(id); }
  void StopAnimationTimer(unsigned id) override { timers.erase(id); }
  bool IsAnimationTimerRunning(unsigned id) const override { return timers.count(id) != 0; }
  void SetWaitCursor(bool) override {}
  void ZFitAll() override { ++zfits; }
};

bool SameTrsf(const gp_Trsf& a, const gp_Trsf& b) {
  for (int r = 1; r <= 3; ++r)
    for (int c = 1; c <= 4; ++c)
      if (std::abs(a.Value(r, c) - b.Value(r, c)) > 1e-6) return false;
  return true;
}

// Everything of the state that leaving the exploded view must bring back.
struct Snapshot {
  std::map<std::string, std::array<int, 4>> parts;  // SHOW, ANIMSHOW, ASSEMBLED, displayed
  std::map<std::string, std::array<int, 2>> comps;  // DONE, ASSEMBLED
  const KVT::Component* current = nullptr;
  int allDone = 0;
  bool operator==(const Snapshot&) const = default;
};

struct ExplodedView : ::testing::Test {
  qmtest::RecordingFrame frame;
  qmtest::SampleEnvironment env{&frame};
  CGlobalInfor* settings = env.settings.get();
  std::unique_ptr<CAssemblyDoc>& doc = env.doc;
  AssemblyModel* model = &env.doc->m_model;
  TimerView view;
  std::optional<qm::ScopedOverride<IMainView>> viewSlot;

  void SetUp() override {
    ASSERT_TRUE(env.HasContext()) << "no graphic device (is DISPLAY set?)";
    ASSERT_EQ(doc->LoadAssemblyModel(), 1);
    viewSlot.emplace(g_pMainView, &view);
  }
  void TearDown() override { viewSlot.reset(); }

  bool Displayed(const KVT::ModelPart* p) const {
    return !p->m_shape.IsNull() && doc->GetContext()->IsDisplayed(p->m_shape);
  }
  Snapshot Take() const {
    Snapshot s;
    for (const KVT::ModelPart* p : model->m_parts)
      s.parts[p->m_id] = {p->SHOW, p->ANIMSHOW, p->ASSEMBLED, Displayed(p)};
    for (const KVT::Component* c : model->m_components) s.comps[c->m_id] = {c->DONE, c->ASSEMBLED};
    s.current = model->m_currentComponent;
    s.allDone = model->m_allComponentsDone;
    return s;
  }
  KVT::ModelPart* Part(const char* id) const {
    KVT::ModelPart* p = model->FindPart(id);
    EXPECT_NE(p, nullptr) << id;
    return p;
  }
  // Housing, drain plug and dowel pins placed; the gear set being built
  // with its drive unit done; the key shown for playback.
  void PartlyAssemble() {
    for (const char* id : {"housing", "plug", "pin*1", "pin*2"}) {
      Part(id)->ASSEMBLED = 1;
      model->DisplayObject(Part(id), true, false);
    }
    KVT::Component* unit = model->FindComponentById("drive_unit");
    ASSERT_NE(unit, nullptr);
    std::vector<KVT::ModelPart*> parts;
    unit->MarkAllAssembled(parts);
    unit->ASSEMBLED = 1;
    for (KVT::ModelPart* p : parts) model->DisplayObject(p, true, false);
    model->m_currentComponent = model->FindComponentById("gear_set");
    ASSERT_NE(model->m_currentComponent, nullptr);
    Part("key")->ANIMSHOW = 1;
    model->m_allComponentsDone = 0;
  }
  void ExpectAllInPlace() const {
    for (const KVT::ModelPart* p : model->m_parts)
      if (!p->m_shape.IsNull()) {
        EXPECT_TRUE(SameTrsf(p->m_shape->LocalTransformation(), gp_Trsf())) << p->m_id;
      }
  }
  std::map<std::string, gp_Trsf> Locations() const {
    std::map<std::string, gp_Trsf> out;
    for (const KVT::ModelPart* p : model->m_parts) out[p->m_id] = p->m_shape->LocalTransformation();
    return out;
  }
  std::string StateFile() const { return env.user.path() + "/QMASM/explosionview.ini"; }
};

}  // namespace

TEST(ExplodeFrames, FollowTheMeanOfThePlacementSettings) {
  qmtest::TempDir program;
  CGlobalInfor settings(program.path());
  qm::ScopedOverride<CGlobalInfor> settingsSlot(g_pGlobalInfor, &settings);
  AssemblyModel model;
  struct Case {
    int part, comp, frames;
  } cases[] = {{1, 1, 6}, {1, 2, 6}, {5, 6, 30}, {0, 0, 6}, {0, 1, 6}, {3, 3, 18}, {6, 6, 18}, {10, 10, 30}};
  for (const Case& c : cases) {
    settings.m_partAsmFrames = c.part;
    settings.m_compAsmFrames = c.comp;
    EXPECT_EQ(model.ExplodeFrames(), c.frames) << c.part << " " << c.comp;
  }
}

TEST_F(ExplodedView, OnAndOffRestoresAPartlyAssembledState) {
  PartlyAssemble();
  Snapshot before = Take();
  model->ToggleExplodedView(true);
  EXPECT_TRUE(std::filesystem::exists(StateFile()));
  EXPECT_EQ(model->m_explodeCounter, 0);
  for (const KVT::ModelPart* p : model->m_parts) {
    EXPECT_EQ(p->SHOW, 1) << p->m_id;
    EXPECT_TRUE(Displayed(p)) << p->m_id;
  }
  ExpectAllInPlace();
  EXPECT_GE(view.fits, 1);
  EXPECT_GE(view.zfits, 2);

  model->StartAnimatedExplosion();
  while (model->ExplodeTick(nullptr, false)) {
  }
  // Work done on the page is lost on leaving.
  Part("cover")->ASSEMBLED = 1;
  model->m_currentComponent = nullptr;
  frame.Clear();
  model->ToggleExplodedView(false);
  EXPECT_EQ(Take(), before);
  ExpectAllInPlace();
  // The library bar and the part list follow the restored state.
  EXPECT_EQ(frame.Of("ExhaustLibrary").size(), 1u);
  EXPECT_EQ(frame.assembled[Part("housing")->m_name], 1);
  EXPECT_EQ(frame.assembled[Part("cover")->m_name], 0);
}

TEST_F(ExplodedView, AStateFileThatCannotBeWrittenLosesNothing) {
  PartlyAssemble();
  Snapshot before = Take();
  // A folder stands where the state file would go: it can be neither
  // removed nor written.
  std::filesystem::create_directories(StateFile() + "/held");
  model->ToggleExplodedView(true);
  ASSERT_TRUE(std::filesystem::is_directory(StateFile()));
  model->ShowStaticExplosion();
  model->ToggleExplodedView(false);
  EXPECT_EQ(Take(), before);
  ExpectAllInPlace();
  EXPECT_EQ(frame.Of("ExhaustLibrary").size(), 1u);
}

TEST_F(ExplodedView, LeavingRecomputesTheAllComponentsDoneFlag) {
  // Every component built: top-level placement is allowed.
  for (KVT::Component* c : model->m_components) {
    std::vector<KVT::ModelPart*> parts;
    c->MarkAllAssembled(parts);
  }
  model->m_allComponentsDone = 1;
  model->ToggleExplodedView(true);
  // A take-off on the page unbuilds a component and clears the flag.
  model->m_components.front()->DONE = 0;
  model->m_allComponentsDone = 0;
  model->ToggleExplodedView(false);
  EXPECT_EQ(model->m_components.front()->DONE, 1);
  EXPECT_EQ(model->m_allComponentsDone, 1);

  // Without a saved state (left without having entered, as a model reload
  // does) the flag follows the state left on the page.
  std::filesystem::remove(StateFile());
  for (KVT::ModelPart* p : model->m_parts) model->DisplayObject(p, true, false);
  model->m_components.front()->DONE = 0;
  model->m_allComponentsDone = 1;
  model->ToggleExplodedView(false);
  EXPECT_EQ(model->m_allComponentsDone, 0);
  for (const KVT::ModelPart* p : model->m_parts) {
    EXPECT_EQ(p->SHOW, 0) << p->m_id;
    EXPECT_FALSE(Displayed(p)) << p->m_id;
  }
  EXPECT_EQ(model->m_components.front()->DONE, 0);  // kept as on the page
}

TEST_F(ExplodedView, AnimatedAndStaticExplosionsEndAlike) {
  model->ToggleExplodedView(true);
  model->StartAnimatedExplosion();
  EXPECT_TRUE(settings->m_explodedView);
  EXPECT_TRUE(view.IsAnimationTimerRunning(qm::kTimerExplode));
  int ticks = 0;
  while (model->ExplodeTick(nullptr, false)) ++ticks;
  EXPECT_EQ(ticks, model->ExplodeFrames() + 1);  // fractions 0, 1/e, ..., 1
  std::map<std::string, gp_Trsf> animated = Locations();

  // A part without exploded-view path stays in place; the others moved.
  KVT::ModelPart* housing = Part("housing");
  ASSERT_TRUE(housing->m_explodePath.frames.empty());
  EXPECT_TRUE(SameTrsf(animated["housing"], gp_Trsf()));
  KVT::ModelPart* plug = Part("plug");
  EXPECT_TRUE(SameTrsf(animated["plug"], plug->m_explodePath.frames.back()));

  model->ShowStaticExplosion();
  EXPECT_FALSE(settings->m_explodedView);
  EXPECT_FALSE(view.IsAnimationTimerRunning(qm::kTimerExplode));
  std::map<std::string, gp_Trsf> instant = Locations();
  for (const auto& [id, t] : animated) EXPECT_TRUE(SameTrsf(t, instant[id])) << id;

  // The animated explosion after a static one starts from the assembled
  // positions.
  model->StartAnimatedExplosion();
  EXPECT_EQ(model->m_explodeCounter, 0);
  ExpectAllInPlace();
  ASSERT_TRUE(model->ExplodeTick(nullptr, false));
  // The first step shows the first frame of each path.
  for (const KVT::ModelPart* p : model->m_parts) {
    gp_Trsf first = p->m_explodePath.frames.empty() ? gp_Trsf() : p->m_explodePath.frames.front();
    EXPECT_TRUE(SameTrsf(p->m_shape->LocalTransformation(), first)) << p->m_id;
  }
  EXPECT_EQ(model->m_explodeCounter, 1);

  // One edited part jumps to the end of its path.
  model->ResetExplodeLocations();
  ASSERT_TRUE(model->ExplodeTick(plug, true));
  EXPECT_TRUE(SameTrsf(plug->m_shape->LocalTransformation(), plug->m_explodePath.frames.back()));
  EXPECT_TRUE(SameTrsf(Part("pin*1")->m_shape->LocalTransformation(), gp_Trsf()));
  EXPECT_EQ(model->m_explodeCounter, model->ExplodeFrames() + 1);
  EXPECT_FALSE(model->ExplodeTick(nullptr, false));
}

TEST_F(ExplodedView, LeavingInAutomaticModeShowsThePlaybackState) {
  settings->m_autoMode = true;
  ASSERT_TRUE(model->SelectProcedure(0));
  model->RewindAssembly();  // the housing shown for playback
  Snapshot before = Take();
  model->ToggleExplodedView(true);
  model->ShowStaticExplosion();
  model->ToggleExplodedView(false);
  EXPECT_EQ(Take(), before);
  for (const KVT::ModelPart* p : model->m_parts) EXPECT_EQ(Displayed(p), p->ANIMSHOW != 0) << p->m_id;
  EXPECT_TRUE(Displayed(Part("housing")));
  ExpectAllInPlace();
}
