// The hint of what can be taken off next, the single built component on
// screen, and the rapid load and unload of components, on the small rules
// model without a display.
#include <gtest/gtest.h>

#include "RulesFixture.h"
#include "core/GlobalInfor.h"

using qmtest::CoreEnvironment;

namespace {

struct Hints : qmtest::RulesTest {
  static void Build(AssemblyModel& m, CoreEnvironment& e, const std::string& text) {
    ASSERT_TRUE(qmtest::BuildRulesModel(e, m, text)) << (e.AllMessages().empty() ? "" : e.AllMessages().at(0).text);
    qmtest::FillLibraryCounts(e.frame, m);
    e.settings->m_animInAssembly = false;
  }
  std::vector<std::string> Assembled() const {
    std::vector<std::string> out;
    for (const auto& c : env.frame.Of("SetPartAssembled")) out.push_back(c.text + "=" + std::to_string(c.value));
    return out;
  }
};

}  // namespace

TEST_F(Hints, SingleBuiltComponentOnScreen) {
  struct Case {
    const char* name;
    std::vector<const char*> shown;  // assembled and shown
    const char* current;
    const char* expected;
  };
  const Case cases[] = {
      {"nothing shown", {}, nullptr, nullptr},
      {"a top-level part shown", {"SHAFT", "GEAR", "HOUSING"}, nullptr, nullptr},
      {"one placed component, its sub-component's parts included", {"SHAFT", "GEAR", "PIN"}, nullptr, "UNIT"},
      {"two components", {"SHAFT", "BAR*1"}, nullptr, nullptr},
      {"a component being built", {"SHAFT"}, "UNIT", "UNIT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AssemblyModel m;
    CoreEnvironment e("m2", "m2");
    Build(m, e, qmtest::RulesModelText());
    // Built components: every one, except the one being built.
    for (KVT::Component* comp : m.m_components) comp->DONE = !c.current || comp->m_id != c.current;
    for (const char* id : c.shown) {
      KVT::ModelPart* p = m.FindPart(id);
      p->ASSEMBLED = 1;
      ASSERT_TRUE(m.DisplayObject(p, true, false));
    }
    m.m_currentComponent = c.current ? m.FindComponentById(c.current) : nullptr;
    EXPECT_EQ(m.FindSingleAssembledComponent(), c.expected ? m.FindComponentById(c.expected) : nullptr);
  }
}

TEST_F(Hints, TakeOffHintLeavesOutWhatAPlacedComponentHolds) {
  AssembleAll();
  ASSERT_TRUE(RightClick("BOLT*1", "W"));
  ASSERT_TRUE(RightClick("BOLT*2", "W"));
  ASSERT_TRUE(RightClick("COVER", "A"));
  // The housing is held by the placed unit and the unit by the placed frame:
  // only the frame can come off.
  EXPECT_EQ(env.frame.Of("AppendToLastMessage").back().text, "TIP54 %s|%s|%sFrame");
  KVT::AssemblyObject* object = nullptr;
  EXPECT_FALSE(model.TakeOffPart(P("HOUSING"), "", object));
  EXPECT_FALSE(model.TakeOffPart(P("SHAFT"), "", object));
  ASSERT_TRUE(RightClick("BAR*1"));
  EXPECT_EQ(env.frame.Of("AppendToLastMessage").back().text, "TIP54 %s|%s|%sUnit");
  ASSERT_TRUE(RightClick("SHAFT"));
  EXPECT_EQ(env.frame.Of("AppendToLastMessage").back().text, "TIP54 %s|%s|%sHousing");
}

TEST_F(Hints, RapidLoadBuildsTheWholeComponent) {
  EXPECT_FALSE(model.RapidLoad("WHEEL"));
  EXPECT_TRUE(env.frame.calls.empty());

  ASSERT_TRUE(model.RapidLoad("Unit"));  // by display name
  EXPECT_EQ(Assembled(), (std::vector<std::string>{"Pins=1", "Pin=1", "Shaft=1", "Gear=1", "Unit=1"}));
  EXPECT_EQ(C("UNIT")->DONE, 1);
  EXPECT_EQ(C("UNIT")->ASSEMBLED, 0);  // built, waiting to be placed
  EXPECT_EQ(C("PINS")->DONE, 1);
  EXPECT_EQ(C("PINS")->ASSEMBLED, 1);
  for (const char* id : {"PIN", "SHAFT", "GEAR"}) {
    EXPECT_EQ(P(id)->ASSEMBLED, 1) << id;
    EXPECT_EQ(P(id)->SHOW, 0) << id;
  }
  EXPECT_EQ(model.m_allComponentsDone, 0);  // the frame is still unbuilt
  EXPECT_FALSE(model.RapidLoad("UNIT"));    // already built

  ASSERT_TRUE(model.RapidLoad("frame"));  // by id, any letter case
  EXPECT_EQ(model.m_allComponentsDone, 1);
  EXPECT_TRUE(Click("HOUSING"));  // the top-level phase has begun
  EXPECT_TRUE(Click("UNIT", O("UNIT")));
}

TEST_F(Hints, RapidLoadOfTheCurrentComponentOrAroundIt) {
  ASSERT_TRUE(Click("PIN"));
  ASSERT_TRUE(Click("SHAFT"));
  ASSERT_EQ(model.m_currentComponent, C("UNIT"));
  // The placed shaft is moved off its place, then the load puts it back.
  gp_Trsf away;
  away.SetTranslation(gp_Vec(0, 0, 50));
  P("SHAFT")->m_shape->SetLocalTransformation(away);
  ASSERT_TRUE(model.RapidLoad("UNIT"));
  EXPECT_EQ(model.m_currentComponent, nullptr);
  EXPECT_EQ(P("SHAFT")->SHOW, 0);
  EXPECT_TRUE(P("SHAFT")->m_shape->LocalTransformation().TranslationPart().IsEqual(gp_XYZ(0, 0, 0), 1e-9));

  // A sub-component being current when its owner is loaded.
  AssemblyModel m;
  CoreEnvironment e("m2", "m2");
  Build(m, e, qmtest::RulesModelText());
  m.m_currentComponent = m.FindComponentById("PINS");
  ASSERT_TRUE(m.RapidLoad("UNIT"));
  EXPECT_EQ(m.m_currentComponent, nullptr);
  EXPECT_EQ(m.m_allComponentsDone, 0);
}

TEST_F(Hints, RapidUnloadReturnsToTheComponentPhase) {
  const std::string text =
      "[GENERAL]\nNUMMODEL=3\nCOMPONENTNUM=1\n[MODEL1]\nID=HOUSING\n[MODEL2]\nID=SHAFT\n"
      "[MODEL3]\nID=GEAR\nREF=R1\nDEPENDENCY=SHAFT\n"
      "[COMP1]\nID=PINS\nPARTNUM=2\nPART1=SHAFT\nPART2=GEAR\n";
  AssemblyModel m;
  CoreEnvironment e("m2", "m2");
  Build(m, e, text);
  EXPECT_FALSE(m.RapidUnload("PINS"));  // not built
  ASSERT_TRUE(m.RapidLoad("PINS"));
  ASSERT_EQ(m.m_allComponentsDone, 1);
  e.frame.Clear();
  ASSERT_TRUE(m.RapidUnload("pins"));
  EXPECT_EQ(m.m_allComponentsDone, 0);
  EXPECT_EQ(m.FindComponentById("PINS")->DONE, 0);
  EXPECT_EQ(m.FindPart("SHAFT")->ASSEMBLED, 0);
  std::vector<std::string> flags;
  for (const auto& c : e.frame.Of("SetPartAssembled")) flags.push_back(c.text + "=" + std::to_string(c.value));
  EXPECT_EQ(flags, (std::vector<std::string>{"Shaft=0", "Gear=0", "Pins=0"}));
  m.MarkCandidates("HOUSING");
  EXPECT_FALSE(m.ClickPlace(
      "HOUSING", [] { return Handle(AIS_Shape)(); }, ""));
  EXPECT_EQ(e.frame.Of("AddWarningMessage").back().text, "TIP27 Housing||");
}

TEST_F(Hints, RapidUnloadLeavesPlacedComponentsAlone) {
  BuildComponents();
  ASSERT_TRUE(Click("HOUSING"));
  ASSERT_TRUE(Click("UNIT", O("UNIT")));
  env.frame.Clear();
  EXPECT_FALSE(model.RapidUnload("UNIT"));
  EXPECT_TRUE(env.frame.calls.empty());
  EXPECT_EQ(model.m_allComponentsDone, 1);
  // A built component waiting in the bar.
  ASSERT_TRUE(model.RapidUnload("FRAME"));
  EXPECT_EQ(model.m_allComponentsDone, 0);
  EXPECT_EQ(C("FRAME")->DONE, 0);
  EXPECT_EQ(P("BAR*1")->ASSEMBLED, 0);
  EXPECT_EQ(C("UNIT")->ASSEMBLED, 1);
}
