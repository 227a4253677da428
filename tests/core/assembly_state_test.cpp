// Saving and restoring the assembly state.
#include <gtest/gtest.h>

#include "PackageFixture.h"
#include "core/AssemblyModel.h"
#include "core/AssemblyState.h"
#include "core/KvtModel.h"
#include "platform/Report.h"

using qmtest::CoreEnvironment;

namespace {

struct State : ::testing::Test {
  CoreEnvironment env;
  AssemblyModel model;
  std::vector<std::string> boxes;
  qm::SystemMessageHandler previous;
  KVT::LibraryPart* lib = nullptr;

  void SetUp() override {
    previous = qm::SetSystemMessageHandler([this](const std::string& t) { boxes.push_back(t); });
    lib = new KVT::LibraryPart("BOLT", "Bolt", "", "", TopoDS_Shape(), 0, 0);
    model.m_libraryParts.push_back(lib);
    auto* p1 = new KVT::ModelPart("Bolt*1", "Bolt_1", "", nullptr, 0, 0, lib);
    auto* p2 = new KVT::ModelPart("Nut", "Nut", "", nullptr, 0, 0, lib);
    model.m_parts = {p1, p2};
    model.m_components = {new KVT::Component("Frame", "Frame", "", nullptr, {p2})};
    p2->m_owner = model.m_components[0];
  }
  void TearDown() override { qm::SetSystemMessageHandler(previous); }
};

}  // namespace

TEST_F(State, GoldenText) {
  model.m_parts[0]->SHOW = 1;
  model.m_parts[0]->ASSEMBLED = 1;
  model.m_parts[1]->ANIMSHOW = 1;
  model.m_components[0]->DONE = 1;
  EXPECT_EQ(AssemblyStateText(model),
            "[GENERAL]\nPARTNUM=2\nCOMPNUM=1\nCURRCOMP=NULL\n"
            "[PART1]\nID=Bolt*1\nSHOW=1\nANIMSHOW=0\nASSEMBLED=1\n\n"
            "[PART2]\nID=Nut\nSHOW=0\nANIMSHOW=1\nASSEMBLED=0\n\n"
            "\n"
            "[COMP1]\nID=Frame\nDONE=1\nASSEMBLED=0\n\n");
  model.m_currentComponent = model.m_components[0];
  EXPECT_EQ(AssemblyStateText(model).substr(0, 54), "[GENERAL]\nPARTNUM=2\nCOMPNUM=1\nCURRCOMP=Frame\n\n[PART1]\n");
}

TEST_F(State, RoundTripWithIdsInOtherCaseAndRefresh) {
  CIniFile file;
  file.ReadFromBytes(
      "[GENERAL]\nPARTNUM=2\nCOMPNUM=1\nCURRCOMP=FRAME\n[PART1]\nID=BOLT*1\nSHOW=1\nANIMSHOW=0\nASSEMBLED=1\n"
      "[PART2]\nID=nut\nSHOW=1\nANIMSHOW=1\nASSEMBLED=0\n[COMP1]\nID=frame\nDONE=1\nASSEMBLED=0\n");
  env.frame.SetElement("BOLT", 2);
  env.frame.SetElement("Frame", 1);
  ReadAssemblyState(model, file, true);
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(model.m_parts[0]->ASSEMBLED, 1);
  EXPECT_EQ(model.m_parts[0]->CandidateFlag, 0);
  EXPECT_EQ(model.m_parts[1]->CandidateFlag, 1);
  EXPECT_EQ(model.m_parts[1]->ANIMSHOW, 1);
  EXPECT_EQ(model.m_currentComponent, model.m_components[0]);
  EXPECT_EQ(model.m_allComponentsDone, 1);  // recomputed from the restored components
  EXPECT_EQ(env.frame.Ops(),
            (std::vector<std::string>{"ExhaustLibrary", "SetPartAssembled", "ReturnLibraryElement", "SetPartAssembled",
                                      "ReturnLibraryElement", "SetPartAssembled"}));
  EXPECT_EQ(env.frame.counts["BOLT"], 1);
  EXPECT_EQ(env.frame.counts["Frame"], 1);

  // Written back and read again it gives the same text.
  std::string text = AssemblyStateText(model);
  AssemblyModel* same = &model;
  CIniFile again;
  again.ReadFromBytes(text);
  ReadAssemblyState(*same, again, false);
  EXPECT_EQ(AssemblyStateText(model), text);
}

TEST_F(State, UnknownIdsAreReportedOnceEachAndTheRestApplies) {
  CIniFile file;
  file.ReadFromBytes(
      "[GENERAL]\nPARTNUM=3\nCOMPNUM=2\nCURRCOMP=null\n[PART1]\nID=Gear\nASSEMBLED=1\n[PART2]\nID=Nut\nASSEMBLED=1\n"
      "[PART3]\nID=Shaft\n[COMP1]\nID=Pump\n[COMP2]\nID=Frame\nDONE=0\n");
  model.m_components[0]->DONE = 1;
  model.m_allComponentsDone = 1;
  model.m_currentComponent = model.m_components[0];
  ReadAssemblyState(model, file, false);
  EXPECT_EQ(boxes, (std::vector<std::string>{"TIP49 Gear||", "TIP49 Shaft||", "TIP50 Pump||", "TIP50 null||"}));
  EXPECT_EQ(model.m_parts[1]->ASSEMBLED, 1);
  EXPECT_EQ(model.m_currentComponent, model.m_components[0]);  // a lower-case null is an unknown id
  EXPECT_EQ(model.m_allComponentsDone, 0);
}

TEST_F(State, ExplodeStateFileInTheUserDataFolder) {
  EXPECT_FALSE(LoadExplodeState(model, "explosionview.ini", false));
  model.m_parts[0]->SHOW = 1;
  SaveExplodeState(model, "explosionview.ini");
  EXPECT_EQ(ExplodeStatePath("explosionview.ini"), env.user / "QMASM/explosionview.ini");
  model.m_parts[0]->SHOW = 0;
  ASSERT_TRUE(LoadExplodeState(model, "explosionview.ini", false));
  EXPECT_EQ(model.m_parts[0]->SHOW, 1);
}
