// The take-off rules on a small model without a display: refusals with their
// texts, the order of reports of an instant take-off, the outermost placed
// component, reopening the last component on screen, and the opening of a
// component from its library icon.
#include <gtest/gtest.h>

#include "RulesFixture.h"
#include "core/GlobalInfor.h"
#include "core/LibraryCatalogue.h"

using qmtest::CoreEnvironment;

namespace {

using TakeOff = qmtest::RulesTest;

}  // namespace

TEST_F(TakeOff, Refusals) {
  struct Case {
    const char* name;
    bool disassembly;
    const char* part;  // right-clicked
    const char* tool;
    const char* concerned;  // the object the refusal is about
    std::string text;
  };
  const Case cases[] = {
      {"a part that others depend on", false, "HOUSING", "", "HOUSING", "TIP14 Housing|Cover|"},
      {"a part a mate ring depends on", false, "COVER", "A", "COVER", "TIP14 Cover|Bolt|"},
      {"a placed component another one depends on", false, "SHAFT", "", "UNIT", "TIP12 Unit|Frame|"},
      {"a part deep inside: the outermost placed component", false, "PIN", "", "UNIT", "TIP12 Unit|Frame|"},
      {"a tool held for a component that needs none", false, "BAR*1", "W", "FRAME", "TIP16 Frame||"},
      {"wrong single tool", false, "BOLT*2", "A", "BOLT*2", "TIP18 Bolt_2|Wrench |"},
      {"wrong single tool, disassembly direction", true, "BOLT*2", "", "BOLT*2", "TIP53 Bolt_2|Wrench |"},
      {"wrong one of two tools", false, "NUT*1", "H", "NUT*1", "TIP17 Nut_1|Wrench Allen key |"},
      {"wrong one of two tools, disassembly direction", true, "NUT*1", "H", "NUT*1", "TIP52 Nut_1|Wrench Allen key |"},
  };
  AssembleAll();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    env.settings->m_disassembly = c.disassembly;
    env.frame.Clear();
    KVT::AssemblyObject* object = nullptr;
    EXPECT_FALSE(model.TakeOffPart(P(c.part), c.tool, object));
    EXPECT_EQ(object, O(c.concerned));
    EXPECT_EQ(Warnings(), std::vector<std::string>{c.text});
    // A refusal changes nothing.
    EXPECT_TRUE(model.AllAssembled());
    EXPECT_EQ(O(c.concerned)->ASSEMBLED, 1);
    EXPECT_TRUE(model.AllShown());
    EXPECT_TRUE(env.frame.Of("ReturnLibraryElement").empty());
    // The right click ends there too: no hint.
    EXPECT_TRUE(RightClick(c.part, c.tool));
    EXPECT_TRUE(env.frame.Of("AppendToLastMessage").empty());
  }
}

TEST_F(TakeOff, AnAssembledDependantOfAnyRingMemberHoldsTheRing) {
  std::string text = qmtest::RulesModelText();
  text.replace(text.find("NUMMODEL=10"), 11, "NUMMODEL=11");
  text += "[MODEL11]\nID=SPARE\nREF=R1\nDEPENDENCY=NUT*1\n";
  AssemblyModel other;
  CoreEnvironment env2("m2", "m2");
  ASSERT_TRUE(qmtest::BuildRulesModel(env2, other, text)) << env2.AllMessages().at(0).text;
  env2.settings->m_animInAssembly = false;
  for (KVT::ModelPart* p : other.m_parts) {
    p->ASSEMBLED = 1;
    ASSERT_TRUE(other.DisplayObject(p, true, false));
  }
  KVT::AssemblyObject* object = nullptr;
  EXPECT_FALSE(other.TakeOffPart(other.FindPart("BOLT*1"), "W", object));
  EXPECT_EQ(env2.frame.Of("AddWarningMessage").at(0).text, "TIP14 Nut_1|Spare|");
  EXPECT_EQ(other.FindPart("NUT*1")->ASSEMBLED, 1);
}

TEST_F(TakeOff, DependantsOfAComponentIncludeDependantsOfItsTree) {
  std::vector<KVT::AssemblyObject*> out;
  model.CollectDependents(O("HOUSING"), out);
  EXPECT_EQ(out, (std::vector<KVT::AssemblyObject*>{O("COVER"), O("BOLT*2"), O("UNIT")}));
  // GEAR depends on SHAFT and PINS too, but both lie inside UNIT.
  model.CollectDependents(O("UNIT"), out);
  EXPECT_EQ(out, std::vector<KVT::AssemblyObject*>{O("FRAME")});
  model.CollectDependents(O("SHAFT"), out);
  EXPECT_EQ(out, (std::vector<KVT::AssemblyObject*>{O("GEAR"), O("PINS")}));
  // An object outside that depends on a part deep inside the component.
  O("BOLT*2")->m_dependencies.push_back(O("PIN"));
  model.CollectDependents(O("UNIT"), out);
  EXPECT_EQ(out, (std::vector<KVT::AssemblyObject*>{O("BOLT*2"), O("FRAME")}));
}

TEST_F(TakeOff, InstantTakeOffOfAMateRing) {
  AssembleAll();
  ASSERT_TRUE(RightClick("BOLT*1", "W"));
  EXPECT_EQ(env.frame.Ops(), (std::vector<std::string>{"SetPartAssembled", "AddNormalMessage", "ReturnLibraryElement",
                                                       "SetPartAssembled", "AddNormalMessage", "ReturnLibraryElement",
                                                       "AppendToLastMessage"}));
  EXPECT_EQ(Texts("AddNormalMessage"), (std::vector<std::string>{"TIP15 Bolt_1||", "TIP15 Nut_1||"}));
  EXPECT_EQ(Texts("ReturnLibraryElement"), (std::vector<std::string>{"BOLT", "NUT"}));
  EXPECT_EQ(env.frame.assembled["Bolt_1"], 0);
  EXPECT_EQ(env.frame.assembled["Nut_1"], 0);
  for (const char* id : {"BOLT*1", "NUT*1"}) {
    EXPECT_EQ(P(id)->ASSEMBLED, 0) << id;
    EXPECT_EQ(P(id)->SHOW, 0) << id;
  }
  EXPECT_EQ(env.frame.counts["BOLT"], 1);
  EXPECT_EQ(env.frame.counts["NUT"], 1);
  // Now free: the cover, the other bolt and the frame; the housing and the
  // unit are still held (by the cover and by the frame).
  auto hint = env.frame.Of("AppendToLastMessage").at(0);
  EXPECT_EQ(hint.text, "TIP54 %s|%s|%sCover, Bolt, Frame");
  EXPECT_EQ(hint.value, 0);
  EXPECT_EQ(model.m_currentComponent, nullptr);
  EXPECT_EQ(model.m_allComponentsDone, 1);  // a top-level part leaves the components built
}

TEST_F(TakeOff, TheClickedRingMemberGoesFirst) {
  AssembleAll();
  ASSERT_TRUE(RightClick("NUT*1", "A"));
  EXPECT_EQ(Texts("ReturnLibraryElement"), (std::vector<std::string>{"NUT", "BOLT"}));
  EXPECT_EQ(P("NUT*1")->CurrentToolUse()->tool->m_id, "A");
}

TEST_F(TakeOff, APlacedComponentComesOffWhole) {
  AssembleAll();
  ASSERT_TRUE(RightClick("BAR*2"));
  EXPECT_EQ(env.frame.Ops(), (std::vector<std::string>{"AddNormalMessage", "SetPartAssembled", "ReturnLibraryElement",
                                                       "AppendToLastMessage"}));
  EXPECT_EQ(Texts("AddNormalMessage"), std::vector<std::string>{"TIP13 Frame||"});
  EXPECT_EQ(Texts("ReturnLibraryElement"), std::vector<std::string>{"FRAME"});
  EXPECT_EQ(env.frame.assembled["Frame"], 0);
  EXPECT_EQ(O("FRAME")->ASSEMBLED, 0);
  EXPECT_EQ(static_cast<KVT::Component*>(O("FRAME"))->DONE, 1);  // built, back in the bar
  EXPECT_EQ(P("BAR*1")->SHOW, 0);
  EXPECT_EQ(P("BAR*1")->ASSEMBLED, 1);
  EXPECT_EQ(env.frame.counts["FRAME"], 1);
  // The unit is free now. The ring's bolt and the second bolt are one
  // element, named once; the frame's parts are not named.
  EXPECT_EQ(env.frame.Of("AppendToLastMessage").at(0).text, "TIP54 %s|%s|%sBolt, Nut, Unit");

  // A part of a placed sub-component: the outermost placed component comes
  // off, once, with the sub-component inside it.
  env.frame.Clear();
  ASSERT_TRUE(RightClick("PIN"));
  EXPECT_EQ(Texts("AddNormalMessage"), std::vector<std::string>{"TIP13 Unit||"});
  EXPECT_EQ(Texts("ReturnLibraryElement"), std::vector<std::string>{"UNIT"});
  EXPECT_EQ(O("UNIT")->ASSEMBLED, 0);
  EXPECT_EQ(O("PINS")->ASSEMBLED, 1);
  EXPECT_EQ(P("PIN")->SHOW, 0);
  EXPECT_EQ(P("PIN")->ASSEMBLED, 1);
}

TEST_F(TakeOff, TheLastComponentOnScreenIsReopened) {
  AssembleAll();
  O("UNIT")->m_dependencies.clear();  // so the housing can go before the unit
  ASSERT_TRUE(RightClick("BOLT*1", "W"));
  ASSERT_TRUE(RightClick("BOLT*2", "W"));
  ASSERT_TRUE(RightClick("COVER", "A"));
  ASSERT_TRUE(RightClick("HOUSING"));
  EXPECT_EQ(model.m_currentComponent, nullptr);
  env.frame.Clear();
  ASSERT_TRUE(RightClick("BAR*1"));
  // Only the placed unit is left on screen: it is opened for taking apart.
  EXPECT_EQ(model.m_currentComponent, O("UNIT"));
  EXPECT_EQ(O("UNIT")->ASSEMBLED, 0);
  EXPECT_EQ(env.frame.assembled.at("Unit"), 0);  // the part list no longer ticks it
  EXPECT_EQ(env.frame.Of("AppendToLastMessage").at(0).text, "TIP54 %s|%s|%sGear, Pins");
  // Its parts now come off one by one.
  env.frame.Clear();
  ASSERT_TRUE(RightClick("GEAR"));
  EXPECT_EQ(Texts("AddNormalMessage"), std::vector<std::string>{"TIP15 Gear||"});
  EXPECT_EQ(static_cast<KVT::Component*>(O("UNIT"))->DONE, 0);
  EXPECT_EQ(model.m_allComponentsDone, 0);
  EXPECT_EQ(model.m_currentComponent, O("UNIT"));
  // The placed sub-component comes off whole and leaves its owner unbuilt.
  env.frame.Clear();
  ASSERT_TRUE(RightClick("PIN"));
  EXPECT_EQ(Texts("AddNormalMessage"), std::vector<std::string>{"TIP13 Pins||"});
  EXPECT_EQ(O("PINS")->ASSEMBLED, 0);
  EXPECT_EQ(static_cast<KVT::Component*>(O("PINS"))->DONE, 1);
  ASSERT_TRUE(RightClick("SHAFT"));
  // Nothing shown: no component current; built components are left, so no
  // hint row.
  EXPECT_EQ(model.m_currentComponent, nullptr);
  EXPECT_EQ(env.frame.Of("AppendToLastMessage").back().text, "");
}

TEST_F(TakeOff, TakingOffTheLastPartLeavesNothing) {
  AssemblyModel flat;
  CoreEnvironment env2("m2", "m2");
  ASSERT_TRUE(qmtest::BuildRulesModel(
      env2, flat, "[GENERAL]\nNUMMODEL=2\n[MODEL1]\nID=HOUSING\n[MODEL2]\nID=COVER\nREF=R1\nDEPENDENCY=HOUSING\n"));
  qmtest::FillLibraryCounts(env2.frame, flat);
  env2.settings->m_animInAssembly = false;
  for (KVT::ModelPart* p : flat.m_parts) {
    p->ASSEMBLED = 1;
    flat.DisplayObject(p, true, false);
  }
  KVT::ModelPart* cover = flat.FindPart("COVER");
  KVT::ModelPart* housing = flat.FindPart("HOUSING");
  ASSERT_TRUE(flat.ClickTakeOff([&] { return cover; }, ""));
  EXPECT_EQ(env2.frame.Of("AppendToLastMessage").back().text, "TIP54 %s|%s|%sHousing");
  ASSERT_TRUE(flat.ClickTakeOff([&] { return housing; }, ""));
  EXPECT_EQ(env2.frame.Of("AppendToLastMessage").back().text, "TIP55 %s|%s|%s");
  EXPECT_EQ(flat.m_currentComponent, nullptr);
  EXPECT_TRUE(flat.NoneAssembled());
  // A right click on empty space takes nothing off.
  env2.frame.Clear();
  EXPECT_FALSE(flat.ClickTakeOff([] { return nullptr; }, ""));
  EXPECT_TRUE(env2.frame.calls.empty());
}

TEST_F(TakeOff, WithAnimationOnlyTheMovingObjectIsSet) {
  AssembleAll();
  env.settings->m_animInAssembly = true;
  env.settings->m_partDisasmFrames = 2;
  ASSERT_TRUE(RightClick("NUT*1", "W"));
  EXPECT_EQ(model.m_movingObject, O("NUT*1"));
  EXPECT_EQ(model.m_frameCounter, 12);
  EXPECT_TRUE(env.frame.calls.empty());
  EXPECT_TRUE(model.AllAssembled());
  // A second right click while the animation runs is ignored.
  EXPECT_TRUE(RightClick("COVER", "A"));
  EXPECT_EQ(model.m_movingObject, O("NUT*1"));
  EXPECT_TRUE(env.frame.calls.empty());
}

TEST_F(TakeOff, IconRefusedWhileOtherObjectsAreShown) {
  AssembleAll();
  env.settings->m_disassembly = true;
  EXPECT_FALSE(model.ShowComponentFromIcon("WHEEL"));
  ASSERT_TRUE(RightClick("BAR*1"));
  env.frame.Clear();
  EXPECT_FALSE(model.ShowComponentFromIcon("frame"));
  EXPECT_EQ(Warnings(), std::vector<std::string>{"TIP11 Frame||"});
  EXPECT_EQ(P("BAR*1")->SHOW, 0);
  EXPECT_EQ(model.m_currentComponent, nullptr);
}

TEST_F(TakeOff, IconPutsTheSingleComponentOnScreenBack) {
  for (const char* id : {"PIN", "SHAFT"}) ASSERT_TRUE(Click(id));
  ASSERT_TRUE(Click("GEAR", O("GEAR")));
  ASSERT_TRUE(Click("PINS", O("PINS")));
  ASSERT_TRUE(Click("BAR"));
  ASSERT_TRUE(Click("BAR"));
  O("UNIT")->m_dependencies.clear();
  ASSERT_TRUE(Click("UNIT", O("UNIT")));  // the unit alone on screen, placed
  env.settings->m_disassembly = true;
  env.frame.Clear();
  ASSERT_TRUE(model.ShowComponentFromIcon("FRAME"));
  EXPECT_EQ(env.frame.Ops(),
            (std::vector<std::string>{"SetPartAssembled", "ReturnLibraryElement", "AppendToLastMessage"}));
  EXPECT_EQ(env.frame.assembled["Unit"], 0);
  EXPECT_EQ(Texts("ReturnLibraryElement"), std::vector<std::string>{"UNIT"});
  EXPECT_EQ(O("UNIT")->ASSEMBLED, 0);  // back in the bar, as after a right click
  EXPECT_EQ(static_cast<KVT::Component*>(O("UNIT"))->DONE, 1);
  EXPECT_EQ(P("SHAFT")->SHOW, 0);
  EXPECT_EQ(P("BAR*1")->SHOW, 1);
  EXPECT_EQ(P("BAR*2")->SHOW, 1);
  EXPECT_EQ(model.m_currentComponent, O("FRAME"));
  EXPECT_EQ(model.m_allComponentsDone, 0);
  EXPECT_EQ(env.frame.Of("AppendToLastMessage").at(0).text, "TIP54 %s|%s|%sBar");

  // A component half taken apart has to be finished first.
  ASSERT_TRUE(RightClick("BAR*1"));
  EXPECT_EQ(model.m_currentComponent, O("FRAME"));
  env.frame.Clear();
  EXPECT_FALSE(model.ShowComponentFromIcon("UNIT"));
  EXPECT_EQ(Warnings(), std::vector<std::string>{"TIP11 Unit||"});
  ASSERT_TRUE(RightClick("BAR*2"));
  EXPECT_EQ(model.m_currentComponent, nullptr);
  // The unit waits in the bar: it is not offered as something to take off.
  EXPECT_EQ(env.frame.Of("AppendToLastMessage").back().text, "");
  // Nothing on screen: the icon opens at once.
  ASSERT_TRUE(model.ShowComponentFromIcon("UNIT"));
  EXPECT_EQ(model.m_currentComponent, O("UNIT"));
  EXPECT_EQ(P("GEAR")->SHOW, 1);
  EXPECT_EQ(P("PIN")->SHOW, 1);
}

TEST_F(TakeOff, TheHookOpensTheDocumentsComponent) {
  // Without a document nothing opens.
  AssemblyModel::InstallCoreHooks();
  ComponentOpener previous = SetComponentOpener(nullptr);
  ASSERT_TRUE(previous);
  EXPECT_FALSE(previous("UNIT"));
}
