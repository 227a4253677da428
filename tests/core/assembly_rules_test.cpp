// The placement rules on a small model without a display: refusals with
// their texts, the order of reports, mate rings, animation hand-over and the
// hint after a placement.
#include <gtest/gtest.h>

#include "RulesFixture.h"
#include "core/GlobalInfor.h"

using qmtest::CoreEnvironment;

namespace {

using Rules = qmtest::RulesTest;

}  // namespace

// Each case prepares its own state on a rebuilt model and makes one click that has to fail. The
// expected string is the text key followed by its arguments, split by bars: "TIP21 Bolt_1|Cover|"
// names the refused part, then the part it waits for.
TEST_F(Rules, RefusalsOfAClick) {
  // The fixture is passed to before because the lambdas capture nothing and reach Click and O
  // through it. A null target is a click that picks no candidate.
  struct Case {
    const char* name;
    std::function<void(Rules&)> before;
    std::string element;
    const char* target;  // candidate picked
    const char* tool;
    std::string text;
  };
  auto none = [](Rules&) {};
  auto built = [](Rules& r) { r.BuildComponents(); };
  // ASSERT_TRUE returns from the lambda alone, so a failed housing click is recorded but the case
  // using it still runs on.
  auto housingDone = [](Rules& r) {
    r.BuildComponents();
    ASSERT_TRUE(r.Click("HOUSING"));
  };
  const Case cases[] = {
      {"unknown element", none, "WHEEL", nullptr, "", "VIEW-TIP5 WHEEL|"},
      {"no instance of the element", built, "SPARE", nullptr, "", "TIP23 SPARE||"},
      {"every instance placed", [](Rules& r) { r.BuildComponents(); }, "PIN", nullptr, "", "TIP22 Pin||"},
      {"chosen instance lacks a dependency", housingDone, "BOLT", nullptr, "W", "TIP21 Bolt_1|Cover|"},
      {"no instance can be placed now", none, "GEAR", nullptr, "", "TIP56 ||"},
      {"tool held for a part that needs none", built, "HOUSING", nullptr, "W", "TIP16 Housing||"},
      {"wrong one of two tools",
       [](Rules& r) {
         // The bolt depends on the cover. With the cover missing, the refusal would not single out
         // the tool.
         r.BuildComponents();
         r.Click("HOUSING");
         r.Click("COVER", r.O("COVER"), "A");
       },
       "BOLT", "BOLT*1", "H", "TIP17 Bolt_1|Wrench Allen key |"},
      {"wrong single tool", housingDone, "COVER", "COVER", "W", "TIP18 Cover|Allen key |"},
      {"sub-component not complete", none, "SHAFT", nullptr, "", "TIP19 Pins|Unit|"},
      {"component dependency not placed", built, "FRAME", "FRAME", "", "TIP19 Unit|Frame|"},
      {"component depends on a part", built, "UNIT", "UNIT", "", "TIP20 Housing|Unit|"},
      {"another component is current",
       [](Rules& r) {
         // The pin completes PINS, which leaves no component current; the shaft then opens UNIT.
         // BAR belongs to FRAME, so the text names the current component, the part and the part's
         // own component.
         r.Click("PIN");
         r.Click("SHAFT");
       },
       "BAR", nullptr, "", "TIP24 Unit|Bar_1|Frame"},
      {"component of another component",
       [](Rules& r) {
         // The bar makes FRAME current, after which a click on the shaft, a part of UNIT, would be
         // refused. Its flag is therefore written directly.
         r.Click("PIN");
         r.Click("BAR");
         r.O("SHAFT")->ASSEMBLED = 1;
       },
       "PINS", "PINS", "", "TIP24.5 Frame|Pins|Unit"},
      {"first part of a component has dependencies",
       [](Rules& r) {
         // Clicking the shaft would make UNIT current. Writing the flag marks the shaft as placed
         // while no component is current, so the gear would be the first part to open UNIT.
         r.Click("PIN");
         r.O("SHAFT")->ASSEMBLED = 1;
       },
       "GEAR", "GEAR", "", "TIP25 Gear||"},
      {"first member placed into a component has dependencies",
       [](Rules& r) {
         // Same state as in the gear case, but here a finished component, not a part, would open
         // UNIT.
         r.Click("PIN");
         r.O("SHAFT")->ASSEMBLED = 1;
       },
       "PINS", "PINS", "", "TIP25.5 Pins||"},
      {"top-level part while a component is current",
       [](Rules& r) {
         r.Click("PIN");
         r.Click("SHAFT");
       },
       "HOUSING", nullptr, "", "TIP26 Unit|Housing|"},
      {"top-level part before the components", none, "HOUSING", nullptr, "", "TIP27 Housing||"},
      {"component already placed",
       [](Rules& r) {
         // The unit depends on the housing (see the TIP20 case), so the housing has to be in place
         // before the first, successful click on the unit.
         r.BuildComponents();
         r.Click("HOUSING");
         r.Click("UNIT", r.O("UNIT"));
       },
       "UNIT", "UNIT", "", "VIEW-TIP7 UNIT|"},
      {"top-level component while building", none, "FRAME", "FRAME", "", "VIEW-TIP8 FRAME|"},
      {"sub-component after the components",
       [](Rules& r) {
         // With the flag cleared, PINS no longer counts as already placed, which is the VIEW-TIP7
         // case. What remains to refuse is its position inside another component once the building
         // phase is over.
         r.BuildComponents();
         r.O("PINS")->ASSEMBLED = 0;
       },
       "PINS", "PINS", "", "VIEW-TIP9 PINS|"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AssemblyModel fresh;
    // The model takes the part list of a newly made AssemblyModel, and the old list stays in fresh
    // until this iteration ends.
    std::swap(model.m_parts, fresh.m_parts);  // rebuild the model for every case
    model.ClearParts();
    model.ClearComponents();
    model.m_libraryParts.clear();
    model.m_libraryRefs.clear();
    model.ClearTools();
    model.m_viewStates.clear();
    // These two fields hold the phase a previous case ended in. The TIP24 case, for example, ends
    // with UNIT current, a state in which the BAR click that prepares the next case is refused.
    model.m_currentComponent = nullptr;
    model.m_allComponentsDone = 0;
    ASSERT_TRUE(qmtest::BuildRulesModel(env, model));
    qmtest::FillLibraryCounts(env.frame, model);
    c.before(*this);
    // Cleared after the preparation, because its successful clicks also report TakeLibraryElement
    // and would break the last check of the loop.
    env.frame.Clear();
    EXPECT_FALSE(Click(c.element, c.target ? O(c.target) : nullptr, c.tool));
    // Comparing the whole list also rules out a second warning for the same click.
    EXPECT_EQ(Warnings(), std::vector<std::string>{c.text});
    EXPECT_TRUE(env.frame.Of("TakeLibraryElement").empty());
  }
}

TEST_F(Rules, ElementOfBothKindsIsRefused) {
  // Entered as "pins" but clicked as "PINS": the part and the component of that id collide
  // regardless of letter case.
  model.m_libraryParts.push_back(new KVT::LibraryPart("pins", "Pins part", "", "", TopoDS_Shape(), 0, 0));
  EXPECT_FALSE(Click("PINS"));
  EXPECT_EQ(Warnings(), std::vector<std::string>{"VIEW-TIP6 PINS|"});
}

// The check is called directly because a click on FRAME in this phase already ends with VIEW-TIP8
// and does not show these texts.
TEST_F(Rules, RefusalsOfTheComponentRulesAtTopLevel) {
  std::string message;
  // A top-level component before every component is built.
  EXPECT_FALSE(model.CheckComponentAssembly(static_cast<KVT::Component*>(O("FRAME")), {}, "", message));
  EXPECT_EQ(message, "TIP27.5 Frame||");
  ASSERT_TRUE(Click("PIN"));
  // The shaft makes UNIT current. From then on the text names the component in progress (TIP26.5)
  // instead of the unfinished phase (TIP27.5).
  ASSERT_TRUE(Click("SHAFT"));
  EXPECT_FALSE(model.CheckComponentAssembly(static_cast<KVT::Component*>(O("FRAME")), {}, "", message));
  EXPECT_EQ(message, "TIP26.5 Unit|Frame|");
}

TEST_F(Rules, ToolTextsInTheDisassemblyDirection) {
  // The same mistakes give TIP17 and TIP18 when assembling. An empty tool id is refused like a
  // wrong one when the part needs a tool.
  env.settings->m_disassembly = true;
  std::string message;
  EXPECT_FALSE(model.CheckTool(O("BOLT*1"), "H", message));
  EXPECT_EQ(message, "TIP52 Bolt_1|Wrench Allen key |");
  EXPECT_FALSE(model.CheckTool(O("COVER"), "", message));
  EXPECT_EQ(message, "TIP53 Cover|Allen key |");
  EXPECT_TRUE(model.CheckTool(O("COVER"), "a", message));  // tool ids in any letter case
}

TEST_F(Rules, ReportOrderOfAPlacementThatCompletesAComponent) {
  ASSERT_TRUE(Click("PIN"));
  ASSERT_TRUE(Click("SHAFT"));
  ASSERT_TRUE(Click("GEAR", O("GEAR")));
  env.frame.Clear();
  // PINS is the last member UNIT lacks. When a component closes its parent, the release of the
  // parent is reported before the member is taken; with a part, as in the second half of this
  // test, the part is taken first.
  ASSERT_TRUE(Click("PINS", O("PINS")));
  EXPECT_EQ(env.frame.Ops(), (std::vector<std::string>{"ReleaseLibraryElement", "TakeLibraryElement",
                                                       "SetPartAssembled", "AppendToLastMessage", "AddNormalMessage"}));
  // The outer component is built: its whole tree is hidden, the placed
  // sub-component's parts too, and it waits in the library bar.
  EXPECT_EQ(C("UNIT")->DONE, 1);
  EXPECT_EQ(env.frame.counts["UNIT"], 1);
  for (const char* id : {"PIN", "SHAFT", "GEAR"}) EXPECT_EQ(P(id)->SHOW, 0) << id;
  // The placement that completes a component via a part.
  AssemblyModel other;
  CoreEnvironment env2("m2", "m2");
  ASSERT_TRUE(qmtest::BuildRulesModel(env2, other));
  qmtest::FillLibraryCounts(env2.frame, other);
  // Without animation the placement finishes inside ClickPlace, so its reports can be read right
  // after the call. With it, SetPartAssembled would wait for the ticks.
  env2.settings->m_animInAssembly = false;
  other.MarkCandidates("PIN");
  env2.frame.Clear();
  ASSERT_TRUE(other.ClickPlace(
      "PIN", [] { return Handle(AIS_Shape)(); }, ""));
  EXPECT_EQ(env2.frame.Ops(),
            (std::vector<std::string>{"TakeLibraryElement", "ReleaseLibraryElement", "SetPartAssembled",
                                      "AppendToLastMessage", "AddNormalMessage"}));
  EXPECT_EQ(env2.frame.Of("AddNormalMessage").at(0).text, "TIP30 Pins||");
  EXPECT_EQ(env2.frame.Of("TakeLibraryElement").at(0).text, "PIN");
  EXPECT_EQ(env2.frame.Of("ReleaseLibraryElement").at(0).text, "PINS");
  EXPECT_EQ(other.FindComponentById("PINS")->DONE, 1);
  // Closing PINS ends the current component, but UNIT and FRAME are still to be built, so the
  // overall flag stays 0.
  EXPECT_EQ(other.m_currentComponent, nullptr);
  EXPECT_EQ(other.m_allComponentsDone, 0);
}

TEST_F(Rules, LastComponentSetsTheFlagAndTheHintExtendsTheRow) {
  ASSERT_TRUE(Click("PIN"));
  ASSERT_TRUE(Click("SHAFT"));
  ASSERT_TRUE(Click("GEAR", O("GEAR")));
  ASSERT_TRUE(Click("PINS", O("PINS")));
  ASSERT_TRUE(Click("BAR"));
  // FRAME needs two bars. The reports of the first are dropped so that index 0 below belongs to
  // the click that completes it.
  env.frame.Clear();
  ASSERT_TRUE(Click("BAR"));
  EXPECT_EQ(model.m_allComponentsDone, 1);
  // TIP29 is the text for the last component; one that leaves others to build gives TIP30.
  EXPECT_EQ(env.frame.Of("AddNormalMessage").at(0).text, "TIP29 Frame||");
  auto hint = env.frame.Of("AppendToLastMessage").at(0);
  EXPECT_EQ(hint.text, "TIP2 %s|%s|%s");  // nothing at this level, parts left: extends the row
  EXPECT_EQ(hint.value, 1);
  // Every component built: the hidden trees wait in the library bar.
  EXPECT_EQ(static_cast<KVT::ModelPart*>(O("PIN"))->SHOW, 0);
}

TEST_F(Rules, MateRingPlacedAtOnce) {
  BuildComponents();
  ASSERT_TRUE(Click("HOUSING"));
  ASSERT_TRUE(Click("COVER", O("COVER"), "A"));
  env.frame.Clear();
  // The nut is clicked, yet its mate, the bolt, goes on with it. The clicked member is taken from
  // the library first.
  ASSERT_TRUE(Click("NUT", O("NUT*1"), "W"));
  EXPECT_EQ(O("NUT*1")->ASSEMBLED, 1);
  EXPECT_EQ(O("BOLT*1")->ASSEMBLED, 1);
  auto taken = env.frame.Of("TakeLibraryElement");
  ASSERT_EQ(taken.size(), 2u);
  EXPECT_EQ(taken[0].text, "NUT");
  EXPECT_EQ(taken[1].text, "BOLT");
  // One bolt is left in the library, since BOLT*2 is not part of this ring.
  EXPECT_EQ(env.frame.counts["BOLT"], 1);
  EXPECT_EQ(env.frame.assembled["Bolt_1"], 1);
  EXPECT_EQ(env.frame.assembled["Nut_1"], 1);
  EXPECT_EQ(O("NUT*1")->CurrentToolUse()->tool->m_id, "W");
}

TEST_F(Rules, RingThatCannotShowIsNotPlacedAtAll) {
  AssemblyModel other;
  CoreEnvironment env2("m2", "m2");
  ASSERT_TRUE(qmtest::BuildRulesModel(env2, other, qmtest::RulesModelText(), {"NUT"}));
  qmtest::FillLibraryCounts(env2.frame, other);
  env2.settings->m_animInAssembly = false;
  // Writing the flags puts the model straight into the top-level phase with the bolt's
  // dependencies met, without building the components by clicks.
  for (KVT::AssemblyObject* o : {other.FindObjectById("HOUSING"), other.FindObjectById("COVER")}) o->ASSEMBLED = 1;
  other.m_allComponentsDone = 1;
  other.MarkCandidates("BOLT");
  KVT::AssemblyObject* bolt = other.FindObjectById("BOLT*1");
  env2.frame.Clear();
  EXPECT_FALSE(other.ClickPlace(
      "BOLT", [&] { return bolt->m_refShape; }, "W"));
  // The warning names the nut, which has no shape, although the bolt was clicked. The bolt must
  // then stay unplaced and hidden, and nothing may leave the library.
  EXPECT_EQ(env2.frame.Of("AddWarningMessage").back().text, "TIP28 Nut_1||");
  EXPECT_EQ(bolt->ASSEMBLED, 0);
  EXPECT_EQ(static_cast<KVT::ModelPart*>(bolt)->SHOW, 0);
  EXPECT_TRUE(env2.frame.Of("TakeLibraryElement").empty());
}

TEST_F(Rules, WithAnimationTheRingIsTakenButNotYetAssembled) {
  env.settings->m_animInAssembly = true;
  for (const char* id : {"HOUSING", "COVER"}) O(id)->ASSEMBLED = 1;
  model.m_allComponentsDone = 1;
  env.frame.Clear();
  ASSERT_TRUE(Click("BOLT", O("BOLT*1"), "A"));
  // Both members leave the library at the click, but the assembled flags and their reports wait
  // for the ticks. The candidate flag is dropped at once.
  EXPECT_EQ(env.frame.Of("TakeLibraryElement").size(), 2u);
  EXPECT_EQ(O("BOLT*1")->ASSEMBLED, 0);
  EXPECT_EQ(O("NUT*1")->ASSEMBLED, 0);
  EXPECT_EQ(O("NUT*1")->CandidateFlag, 0);
  EXPECT_EQ(model.m_movingObject, O("BOLT*1"));
  EXPECT_TRUE(env.frame.Of("SetPartAssembled").empty());
}

TEST_F(Rules, ModelWithoutComponentsPlacesTopLevelPartsAtOnce) {
  AssemblyModel flat;
  CoreEnvironment env2("m2", "m2");
  ASSERT_TRUE(qmtest::BuildRulesModel(env2, flat,
                                      "[GENERAL]\nNUMMODEL=2\n[MODEL1]\nID=HOUSING\n[MODEL2]\nID=COVER\nREF=R1\n"
                                      "DEPENDENCY=HOUSING\n"));
  qmtest::FillLibraryCounts(env2.frame, flat);
  env2.settings->m_animInAssembly = false;
  // With no components to build, the flag is set from the start. The housing click that gives
  // TIP27 in the full model therefore succeeds here.
  EXPECT_EQ(flat.m_allComponentsDone, 1);
  ASSERT_TRUE(flat.ClickPlace(
      "HOUSING", [] { return Handle(AIS_Shape)(); }, ""));
  auto hint = env2.frame.Of("AppendToLastMessage").at(0);
  EXPECT_EQ(hint.text, "TIP4 %s|%s|%sCover");
  flat.MarkCandidates("COVER");
  ASSERT_TRUE(flat.ClickPlace(
      "COVER", [&] { return flat.FindObjectById("COVER")->m_refShape; }, ""));
  // Nothing is left anywhere, so the hint is TIP1 with value 0, unlike TIP2 with value 1 when
  // parts remain at another level.
  EXPECT_EQ(env2.frame.Of("AppendToLastMessage").at(1).text, "TIP1 %s|%s|%s");
  EXPECT_EQ(env2.frame.Of("AppendToLastMessage").at(1).value, 0);
}

TEST_F(Rules, HintNamesEachElementOnceThenComponents) {
  BuildComponents();
  ASSERT_TRUE(Click("HOUSING"));
  int flag = 0;
  // Placeable now: the cover, the second bolt and the unit.
  EXPECT_EQ(model.BuildAssemblableHint(O("HOUSING"), flag), "TIP4 %s|%s|%sCover, Bolt, Unit");
  EXPECT_EQ(flag, 0);
  // Inside a built component nothing is left at its level: parts wait above.
  EXPECT_EQ(model.BuildAssemblableHint(O("SHAFT"), flag), "TIP2 %s|%s|%s");
  EXPECT_EQ(flag, 1);
}

TEST_F(Rules, CanAssembleNowFollowsThePhases) {
  EXPECT_TRUE(model.CanAssembleNow(O("PIN")));
  EXPECT_FALSE(model.CanAssembleNow(O("SHAFT")));    // its sub-component is not complete
  EXPECT_FALSE(model.CanAssembleNow(O("HOUSING")));  // components first
  // The pin completes PINS, which the shaft was waiting for. Placing the shaft next makes UNIT
  // current, which admits the gear and shuts out the bar of FRAME.
  ASSERT_TRUE(Click("PIN"));
  EXPECT_TRUE(model.CanAssembleNow(O("SHAFT")));
  ASSERT_TRUE(Click("SHAFT"));
  EXPECT_TRUE(model.CanAssembleNow(O("GEAR")));
  EXPECT_FALSE(model.CanAssembleNow(O("BAR*1")));  // another component is current
  EXPECT_FALSE(model.CanAssembleNow(nullptr));
}

TEST_F(Rules, AClickedCandidateChoosesItsOwnInstance) {
  BuildComponents();
  ASSERT_TRUE(Click("HOUSING"));
  env.frame.Clear();
  // The first bolt still waits for the cover and has no candidate shape:
  // the click on the second bolt's candidate places the second bolt.
  ASSERT_TRUE(Click("BOLT", O("BOLT*2"), "W")) << Warnings().at(0);
  EXPECT_TRUE(Warnings().empty());
  EXPECT_EQ(O("BOLT*2")->ASSEMBLED, 1);
  EXPECT_EQ(O("BOLT*1")->ASSEMBLED, 0);
  // A click on a shape that is no bolt's candidate places no bolt.
  env.frame.Clear();
  // A shape unrelated to the model. No instance can be chosen from it, so the text carries the
  // element name "Bolt" and not an instance name such as "Bolt_1".
  Handle(AIS_Shape) other = new AIS_Shape(BRepPrimAPI_MakeBox(1, 1, 1).Shape());
  EXPECT_FALSE(model.ClickPlace(
      "BOLT", [&] { return other; }, "W"));
  EXPECT_EQ(Warnings(), std::vector<std::string>{"TIP22 Bolt||"});
}

TEST_F(Rules, ARingPlacementKeepsTheCandidatesOfThePendingElement) {
  // Both ways of finishing a placement must end in the same candidate flags: at once inside
  // ClickPlace, or through the ticks.
  for (bool animated : {false, true}) {
    SCOPED_TRACE(animated ? "animated" : "instant");
    CoreEnvironment env2("m2", "m2");
    AssemblyModel other;
    ASSERT_TRUE(qmtest::BuildRulesModel(env2, other));
    qmtest::FillLibraryCounts(env2.frame, other);
    env2.settings->m_animInAssembly = animated;
    for (const char* id : {"HOUSING", "COVER"}) other.FindObjectById(id)->ASSEMBLED = 1;
    other.m_allComponentsDone = 1;
    other.MarkCandidates("BOLT");
    KVT::AssemblyObject* bolt1 = other.FindObjectById("BOLT*1");
    ASSERT_TRUE(other.ClickPlace(
        "BOLT", [&] { return bolt1->m_refShape; }, "W"));
    // Ticks until the animation reports its end. The instant run stops at the first operand and
    // never ticks, and the limit turns an endless animation into a failure.
    for (int ticks = 0; animated && other.AssembleTick(); ++ticks) ASSERT_LT(ticks, 1000);
    ASSERT_EQ(bolt1->ASSEMBLED, 1);
    ASSERT_EQ(other.FindObjectById("NUT*1")->ASSEMBLED, 1);
    // The nut's element was marked after the ring: the second bolt is still
    // a candidate of the bolt the user holds.
    EXPECT_EQ(other.FindObjectById("BOLT*2")->CandidateFlag, 1);
    EXPECT_EQ(bolt1->CandidateFlag, 0);
  }
}

namespace {

// A component made of a bolt and its nut, the nut without a shape.
constexpr const char* kRingComponentText =
    "[GENERAL]\nNUMMODEL=3\nCOMPONENTNUM=1\n"
    "[MODEL1]\nID=HOUSING\n"
    "[MODEL2]\nID=BOLT*1\n"
    "[MODEL3]\nID=NUT*1\n"
    "[COMP1]\nID=UNIT\nPARTNUM=2\nPART1=BOLT*1\nPART2=NUT*1\nREF=R1\nDEPENDENCY=HOUSING\n"
    "[MATE1]\nMODLE1=BOLT*1\nMODLE2=NUT*1\n";

}  // namespace

// Placing the bolt would open UNIT. Since its nut cannot be shown, the refusal must leave no
// component current and the overall flag at its former value, whether that was 0 or 1.
TEST_F(Rules, ARefusedRingLeavesTheComponentPhaseAsItWas) {
  for (int allDone : {0, 1}) {
    SCOPED_TRACE(allDone);
    CoreEnvironment env2("m2", "m2");
    AssemblyModel other;
    // The streamed message is evaluated on failure alone, so at(0) is not reached when the model
    // builds without messages.
    ASSERT_TRUE(qmtest::BuildRulesModel(env2, other, kRingComponentText, {"NUT"})) << env2.AllMessages().at(0).text;
    qmtest::FillLibraryCounts(env2.frame, other);
    env2.settings->m_animInAssembly = false;
    // Set after the build, so that the value under test is the one the click finds.
    other.m_allComponentsDone = allDone;
    other.MarkCandidates("BOLT");
    KVT::AssemblyObject* bolt = other.FindObjectById("BOLT*1");
    EXPECT_FALSE(other.ClickPlace(
        "BOLT", [] { return Handle(AIS_Shape)(); }, ""));
    EXPECT_EQ(env2.frame.Of("AddWarningMessage").back().text, "TIP28 Nut_1||");
    EXPECT_EQ(other.m_currentComponent, nullptr);
    EXPECT_EQ(other.m_allComponentsDone, allDone);
    EXPECT_EQ(bolt->ASSEMBLED, 0);
  }
}
