// The placement and take-off animations driven tick by tick without a
// display: the positions along the path, the frame counts of the settings,
// the hand tool's placement, completion inside the animation and the moment
// the object counts as placed or taken off.
#include <gtest/gtest.h>

#include <gp_Pnt.hxx>

#include "RulesFixture.h"
#include "core/GlobalInfor.h"

using qmtest::CoreEnvironment;

namespace {

std::string WithFramePath() {
  std::string text = qmtest::RulesModelText();
  const std::string frame = "[COMP3]\nID=FRAME\n";
  text.replace(text.find(frame), frame.size(), frame + "MODELEXPLOSE1=0 30 0\n");
  return text;
}

struct Animations : qmtest::RulesTest {
  std::string ModelText() const override { return WithFramePath(); }
  void SetUp() override {
    RulesTest::SetUp();
    TopoDS_Shape box = BRepPrimAPI_MakeBox(1, 1, 1).Shape();
    for (KVT::ToolObject* tool : model.m_tools) tool->m_shape = new AIS_Shape(box);
  }
  // Ticks until the animation ends, as the view's timer would; the view
  // then clears the moving object. Returns the number of ticks.
  int Run(bool takeOff, const std::function<void(int)>& afterTick = {}) {
    int ticks = 0;
    while (ticks < 1000) {
      bool more = takeOff ? model.TakeOffTick() : model.AssembleTick();
      ++ticks;
      if (!more) break;
      if (afterTick) afterTick(ticks);
    }
    model.m_movingObject = nullptr;
    return ticks;
  }
  static gp_Pnt Origin(const Handle(AIS_Shape) & shape) {
    return gp_Pnt(0, 0, 0).Transformed(shape->LocalTransformation());
  }
};

}  // namespace

TEST_F(Animations, APartTravelsFromTheFarEndToItsPlaceAndBack) {
  BuildComponents();
  ASSERT_TRUE(Click("HOUSING"));
  env.settings->m_animInAssembly = true;
  ASSERT_TRUE(Click("COVER", O("COVER"), "A"));
  ASSERT_EQ(model.m_movingObject, O("COVER"));
  env.frame.Clear();
  std::vector<double> z;
  std::vector<int> assembled;
  int ticks = Run(false, [&](int) {
    z.push_back(Origin(P("COVER")->m_shape).Z());
    assembled.push_back(O("COVER")->ASSEMBLED);
  });
  // PARTASM 1: six frames, seven positions and one final tick.
  EXPECT_EQ(ticks, 8);
  ASSERT_EQ(z.size(), 7u);
  EXPECT_NEAR(z.front(), 40.0, 1e-9);  // the far end of the path
  EXPECT_NEAR(z.back(), 0.0, 1e-9);    // in place
  for (size_t k = 1; k < z.size(); ++k) EXPECT_LT(z[k], z[k - 1]) << k;
  EXPECT_EQ(assembled, (std::vector<int>{0, 0, 0, 0, 0, 0, 1}));
  EXPECT_EQ(env.frame.Ops(), (std::vector<std::string>{"SetPartAssembled", "AppendToLastMessage"}));
  EXPECT_EQ(env.frame.assembled["Cover"], 1);
  EXPECT_EQ(model.m_frameCounter, 0);

  // The take-off plays the path outwards.
  env.settings->m_partDisasmFrames = 2;
  env.frame.Clear();
  ASSERT_TRUE(RightClick("COVER", "A"));
  ASSERT_EQ(model.m_movingObject, O("COVER"));
  ASSERT_EQ(model.m_frameCounter, 12);
  z.clear();
  assembled.clear();
  ticks = Run(true, [&](int) {
    z.push_back(Origin(P("COVER")->m_shape).Z());
    assembled.push_back(O("COVER")->ASSEMBLED);
  });
  EXPECT_EQ(ticks, 14);
  ASSERT_EQ(z.size(), 13u);
  EXPECT_NEAR(z.front(), 0.0, 1e-9);
  EXPECT_NEAR(z.back(), 40.0, 1e-9);
  for (size_t k = 1; k < z.size(); ++k) EXPECT_GE(z[k], z[k - 1]) << k;
  EXPECT_EQ(assembled, std::vector<int>(13, 1));
  EXPECT_EQ(O("COVER")->ASSEMBLED, 0);
  EXPECT_EQ(P("COVER")->SHOW, 0);
  EXPECT_NEAR(Origin(P("COVER")->m_shape).Z(), 0.0, 1e-9);  // back at its own place for the next time
  EXPECT_EQ(env.frame.Ops(), (std::vector<std::string>{"SetPartAssembled", "AddNormalMessage", "ReturnLibraryElement",
                                                       "AppendToLastMessage"}));
  EXPECT_EQ(env.frame.Of("AddNormalMessage").at(0).text, "TIP15 Cover||");
  EXPECT_EQ(env.frame.Of("AppendToLastMessage").at(0).text, "TIP54 %s|%s|%sHousing");
}

TEST_F(Animations, FrameCountsOfTheSettings) {
  BuildComponents();
  ASSERT_TRUE(Click("HOUSING"));
  env.settings->m_animInAssembly = true;
  const std::pair<int, int> cases[] = {{0, 6}, {1, 6}, {5, 30}, {6, 18}, {10, 30}};
  for (auto [setting, frames] : cases) {
    SCOPED_TRACE(setting);
    env.settings->m_partAsmFrames = setting;
    env.settings->m_partDisasmFrames = setting;
    EXPECT_EQ(model.AnimationFrames(O("COVER"), false), frames);
    EXPECT_EQ(model.AnimationFrames(O("COVER"), true), frames);
    ASSERT_TRUE(Click("COVER", O("COVER"), "A"));
    EXPECT_EQ(Run(false), frames + 2);
    EXPECT_EQ(O("COVER")->ASSEMBLED, 1);
    ASSERT_TRUE(RightClick("COVER", "A"));
    EXPECT_EQ(Run(true), frames + 2);
    EXPECT_EQ(O("COVER")->ASSEMBLED, 0);
  }
  env.settings->m_compAsmFrames = 6;
  env.settings->m_compDisasmFrames = 0;
  EXPECT_EQ(model.AnimationFrames(O("FRAME"), false), 18);
  EXPECT_EQ(model.AnimationFrames(O("FRAME"), true), 6);
}

TEST_F(Animations, TheToolMovesWithTheLastRingMember) {
  BuildComponents();
  ASSERT_TRUE(Click("HOUSING"));
  ASSERT_TRUE(Click("COVER", O("COVER"), "A"));
  gp_Trsf work;
  work.SetTranslation(gp_Vec(1, 2, 3));
  model.m_toolModels[0]->m_workPositions[0] = work;
  P("NUT*1")->m_libraryPart->m_toolTransform.SetTranslation(gp_Vec(0, 5, 0));
  env.settings->m_animInAssembly = true;
  ASSERT_TRUE(Click("BOLT", O("BOLT*1"), "A"));
  Handle(AIS_Shape) allenKey = model.FindToolById("A")->m_shape;
  std::vector<gp_Pnt> at;
  Run(false, [&](int) { at.push_back(Origin(allenKey)); });
  ASSERT_EQ(at.size(), 7u);
  // Frame 2 of 6: the nut a quarter of its path (-20 along Z) from its
  // place, the key turned two steps of 22.5 degrees about its axis after its
  // work position, then moved by the nut's tool transform.
  const double c = std::cos(0.7854), s = std::sin(0.7854);
  gp_Pnt expected(1 * c + 2 * s, -1 * s + 2 * c + 5, 3 - 15);
  EXPECT_LT(at[2].Distance(expected), 1e-3) << at[2].X() << " " << at[2].Y() << " " << at[2].Z();
  // In place, at the last frame, the key stands at its work position.
  EXPECT_LT(at[6].Distance(gp_Pnt(1, 7, 3)), 1e-9);
  // The key the trainee holds is the one drawn, on the nut as on the bolt.
  EXPECT_EQ(P("NUT*1")->CurrentToolUse()->tool->m_id, "A");
  EXPECT_TRUE(model.FindToolById("W")->m_shape->LocalTransformation().Form() == gp_Identity);
}

TEST_F(Animations, NoToolWhenTheSettingHidesIt) {
  BuildComponents();
  ASSERT_TRUE(Click("HOUSING"));
  env.settings->m_animInAssembly = true;
  env.settings->m_showToolInAssembly = false;
  ASSERT_TRUE(Click("COVER", O("COVER"), "A"));
  Run(false);
  EXPECT_TRUE(model.FindToolById("A")->m_shape->LocalTransformation().Form() == gp_Identity);
  EXPECT_EQ(O("COVER")->ASSEMBLED, 1);
}

TEST_F(Animations, CompletionInsideTheAnimation) {
  env.settings->m_animInAssembly = true;
  // The pin completes its component on the first tick (its path is empty).
  ASSERT_TRUE(Click("PIN"));
  env.frame.Clear();
  EXPECT_TRUE(model.AssembleTick());
  EXPECT_EQ(env.frame.Ops(), (std::vector<std::string>{"AddNormalMessage", "ReleaseLibraryElement", "SetPartAssembled",
                                                       "AppendToLastMessage"}));
  EXPECT_EQ(env.frame.Of("AddNormalMessage").at(0).text, "TIP10 Pins||");
  EXPECT_EQ(model.FindComponentById("PINS")->DONE, 1);
  EXPECT_EQ(model.m_currentComponent, nullptr);
  EXPECT_FALSE(model.AssembleTick());
  model.m_movingObject = nullptr;

  // The last part of the last component: "TIP9" and the top-level phase.
  env.settings->m_animInAssembly = false;
  ASSERT_TRUE(Click("SHAFT"));
  ASSERT_TRUE(Click("GEAR", O("GEAR")));
  ASSERT_TRUE(Click("PINS", O("PINS")));
  ASSERT_TRUE(Click("BAR"));
  env.settings->m_animInAssembly = true;
  ASSERT_TRUE(Click("BAR"));
  env.frame.Clear();
  EXPECT_EQ(Run(false), 2);
  EXPECT_EQ(env.frame.Of("AddNormalMessage").at(0).text, "TIP9 Frame||");
  EXPECT_EQ(model.m_allComponentsDone, 1);
  EXPECT_EQ(env.frame.Of("AppendToLastMessage").at(0).value, 1);  // "TIP2" extends the row
}

TEST_F(Animations, AComponentTravelsWhole) {
  BuildComponents();
  ASSERT_TRUE(Click("HOUSING"));
  env.settings->m_animInAssembly = true;
  // Without a path the unit is placed on the first tick, finished on the second.
  ASSERT_TRUE(Click("UNIT", O("UNIT")));
  EXPECT_TRUE(model.AssembleTick());
  EXPECT_EQ(O("UNIT")->ASSEMBLED, 1);
  EXPECT_EQ(P("PIN")->SHOW, 1);
  EXPECT_FALSE(model.AssembleTick());
  model.m_movingObject = nullptr;

  ASSERT_TRUE(Click("FRAME", O("FRAME")));
  env.frame.Clear();
  std::vector<double> y1, y2;
  std::vector<int> assembled;
  int ticks = Run(false, [&](int) {
    y1.push_back(Origin(P("BAR*1")->m_shape).Y());
    y2.push_back(Origin(P("BAR*2")->m_shape).Y());
    assembled.push_back(O("FRAME")->ASSEMBLED);
  });
  EXPECT_EQ(ticks, 8);
  ASSERT_EQ(y1.size(), 7u);
  EXPECT_NEAR(y1.front(), 30.0, 1e-9);
  EXPECT_NEAR(y1.back(), 0.0, 1e-9);
  EXPECT_EQ(y1, y2);  // the whole tree moves as one
  EXPECT_EQ(assembled, (std::vector<int>{0, 0, 0, 0, 0, 0, 1}));
  EXPECT_EQ(env.frame.Ops(), (std::vector<std::string>{"SetPartAssembled", "AppendToLastMessage"}));

  env.frame.Clear();
  ASSERT_TRUE(RightClick("BAR*2"));
  ASSERT_EQ(model.m_movingObject, O("FRAME"));
  y1.clear();
  assembled.clear();
  ticks = Run(true, [&](int) {
    y1.push_back(Origin(P("BAR*1")->m_shape).Y());
    assembled.push_back(O("FRAME")->ASSEMBLED);
  });
  EXPECT_EQ(ticks, 8);
  ASSERT_EQ(y1.size(), 7u);
  EXPECT_NEAR(y1.front(), 0.0, 1e-9);
  EXPECT_NEAR(y1.back(), 30.0, 1e-9);
  EXPECT_EQ(assembled, std::vector<int>(7, 1));
  EXPECT_EQ(O("FRAME")->ASSEMBLED, 0);
  EXPECT_EQ(P("BAR*1")->SHOW, 0);
  EXPECT_EQ(env.frame.Ops(), (std::vector<std::string>{"AddNormalMessage", "SetPartAssembled", "ReturnLibraryElement",
                                                       "AppendToLastMessage"}));
  EXPECT_EQ(env.frame.Of("AddNormalMessage").at(0).text, "TIP13 Frame||");
}

TEST_F(Animations, TheRingComesOffAtTheEndInRingOrder) {
  BuildComponents();
  ASSERT_TRUE(Click("HOUSING"));
  ASSERT_TRUE(Click("COVER", O("COVER"), "A"));
  ASSERT_TRUE(Click("BOLT", O("BOLT*1"), "W"));
  env.settings->m_animInAssembly = true;
  env.frame.Clear();
  ASSERT_TRUE(RightClick("NUT*1", "W"));
  std::vector<double> boltZ, nutZ;
  Run(true, [&](int) {
    boltZ.push_back(Origin(P("BOLT*1")->m_shape).Z());
    nutZ.push_back(Origin(P("NUT*1")->m_shape).Z());
  });
  // Each member along its own path.
  EXPECT_NEAR(boltZ.back(), 20.0, 1e-9);
  EXPECT_NEAR(nutZ.back(), -20.0, 1e-9);
  std::vector<std::string> texts;
  for (const auto& c : env.frame.calls) texts.push_back(c.op + ":" + c.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"SetPartAssembled:Nut_1", "AddNormalMessage:TIP15 Nut_1||",
                                             "ReturnLibraryElement:NUT", "SetPartAssembled:Bolt_1",
                                             "AddNormalMessage:TIP15 Bolt_1||", "ReturnLibraryElement:BOLT",
                                             "AppendToLastMessage:TIP54 %s|%s|%sCover"}));
}

TEST_F(Animations, NoMovingObjectNoTick) {
  EXPECT_FALSE(model.AssembleTick());
  EXPECT_FALSE(model.StartTakeOff());
  EXPECT_FALSE(model.TakeOffTick());
  Handle(AIS_Shape) tool;
  gp_Trsf location;
  EXPECT_FALSE(model.ToolPlacementAt(0, 6, tool, location));
}
