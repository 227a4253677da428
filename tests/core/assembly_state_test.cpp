// Saving and restoring the assembly state.
#include <gtest/gtest.h>

#include "PackageFixture.h"
#include "core/AssemblyModel.h"
#include "core/AssemblyState.h"
#include "core/KvtModel.h"
#include "platform/Report.h"

using qmtest::CoreEnvironment;

namespace {

// Checks that the flags of parts and components, and the choice of current component, survive the
// trip through ini text. The fixture builds a two-part model before a test runs and gathers system
// messages in a list, so a silent read can be told from one that reported something. Tests set
// flags and compare the written text, or feed in literal text and look at the flags, the messages
// and the calls that reached the recording frame. The last test takes the same route through a
// file in the user data folder.
struct State : ::testing::Test {
  CoreEnvironment env;
  AssemblyModel model;
  std::vector<std::string> boxes;
  qm::SystemMessageHandler previous;
  KVT::LibraryPart* lib = nullptr;

  void SetUp() override {
    // The handler captures this fixture, so it must be gone before the fixture is; TearDown puts
    // the earlier one back.
    previous = qm::SetSystemMessageHandler([this](const std::string& t) { boxes.push_back(t); });
    lib = Build(model);
  }
  // Two parts of one library part, the second in a component.
  static KVT::LibraryPart* Build(AssemblyModel& m) {
    auto* library = new KVT::LibraryPart("BOLT", "Bolt", "", "", TopoDS_Shape(), 0, 0);
    m.m_libraryParts.push_back(library);
    // Id and name differ here ("Bolt*1" against "Bolt_1"), so the golden text shows that the id is
    // what gets written.
    auto* p1 = new KVT::ModelPart("Bolt*1", "Bolt_1", "", nullptr, 0, 0, library);
    auto* p2 = new KVT::ModelPart("Nut", "Nut", "", nullptr, 0, 0, library);
    m.m_parts = {p1, p2};
    m.m_components = {new KVT::Component("Frame", "Frame", "", nullptr, {p2})};
    // The link runs both ways: the component lists p2, and p2 names the component as its owner.
    p2->m_owner = m.m_components[0];
    return library;
  }
  void TearDown() override { qm::SetSystemMessageHandler(previous); }
};

}  // namespace

TEST_F(State, GoldenText) {
  // The two parts get opposite flags, 1/0/1 and 0/1/0, so a swapped key or a swapped part changes
  // the text.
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
  // With a current component a blank line follows CURRCOMP, while the NULL form above has none.
  // The 54 characters are 10 + 10 + 10 + 15 for the general lines, 1 for the blank line and 8 for
  // the PART1 header.
  EXPECT_EQ(AssemblyStateText(model).substr(0, 54), "[GENERAL]\nPARTNUM=2\nCOMPNUM=1\nCURRCOMP=Frame\n\n[PART1]\n");
}

TEST_F(State, RoundTripWithIdsInOtherCaseAndRefresh) {
  CIniFile file;
  file.ReadFromBytes(
      "[GENERAL]\nPARTNUM=2\nCOMPNUM=1\nCURRCOMP=FRAME\n[PART1]\nID=BOLT*1\nSHOW=1\nANIMSHOW=0\nASSEMBLED=1\n"
      "[PART2]\nID=nut\nSHOW=1\nANIMSHOW=1\nASSEMBLED=0\n[COMP1]\nID=frame\nDONE=1\nASSEMBLED=0\n");
  // Two BOLT copies and one Frame are on offer before the read; the counts checked below show what
  // the refresh makes of them.
  env.frame.SetElement("BOLT", 2);
  env.frame.SetElement("Frame", 1);
  ReadAssemblyState(model, file, true);
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(model.m_parts[0]->ASSEMBLED, 1);
  // The file holds no key for this flag, so the read derives it. Both parts have SHOW=1, and the
  // one not yet assembled becomes the candidate.
  EXPECT_EQ(model.m_parts[0]->CandidateFlag, 0);
  EXPECT_EQ(model.m_parts[1]->CandidateFlag, 1);
  EXPECT_EQ(model.m_parts[1]->ANIMSHOW, 1);
  EXPECT_EQ(model.m_currentComponent, model.m_components[0]);
  EXPECT_EQ(model.m_allComponentsDone, 1);  // recomputed from the restored components
  // The library is exhausted first, then what is not placed goes back. Bolt*1 is assembled and
  // returns nothing; Nut returns one BOLT, and Frame, done but not assembled, returns itself.
  EXPECT_EQ(env.frame.Ops(),
            (std::vector<std::string>{"ExhaustLibrary", "SetPartAssembled", "ReturnLibraryElement", "SetPartAssembled",
                                      "ReturnLibraryElement", "SetPartAssembled"}));
  EXPECT_EQ(env.frame.counts["BOLT"], 1);
  EXPECT_EQ(env.frame.counts["Frame"], 1);

  // Written and read into a model that never held the state, it gives the
  // same text: every field is written and read.
  std::string text = AssemblyStateText(model);
  AssemblyModel fresh;
  Build(fresh);
  // Without this difference beforehand, the equality after the read would prove nothing.
  ASSERT_NE(AssemblyStateText(fresh), text);
  ASSERT_TRUE(ReadAssemblyStateText(fresh, text, false));
  EXPECT_EQ(AssemblyStateText(fresh), text);
  // The current component must be found by id in the model being read, not carried over as a
  // pointer from the first one.
  EXPECT_EQ(fresh.m_currentComponent, fresh.m_components[0]);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(State, TheFirstMissingSectionEndsItsListWithOneMessage) {
  struct Case {
    const char* name;
    std::string general;
    std::vector<std::string> boxes;
  };
  // Sections 2 are absent from the text below, so a count of 1 stops before the gap and a larger
  // count runs into it. 2147483647 is the top of a 32-bit int, where stepping past the count would
  // overflow.
  const Case cases[] = {
      {"parts claimed beyond the sections", "PARTNUM=200000\nCOMPNUM=1\n", {"TIP49 PART2||"}},
      {"the largest part count", "PARTNUM=2147483647\nCOMPNUM=1\n", {"TIP49 PART2||"}},
      {"components claimed beyond the sections", "PARTNUM=1\nCOMPNUM=200000\n", {"TIP50 COMP2||"}},
      {"the largest component count", "PARTNUM=1\nCOMPNUM=2147483647\n", {"TIP50 COMP2||"}},
      {"both", "PARTNUM=2147483647\nCOMPNUM=2147483647\n", {"TIP49 PART2||", "TIP50 COMP2||"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one model, so messages and flags of the case before must be cleared.
    boxes.clear();
    for (KVT::ModelPart* p : model.m_parts) p->ASSEMBLED = 0;
    model.m_components[0]->DONE = 0;
    CIniFile file;
    // PART3 and COMP3 are traps: if reading went on past the gap, Nut would become assembled and
    // Frame's DONE would fall back to 0.
    file.ReadFromBytes("[GENERAL]\n" + c.general + "CURRCOMP=NULL\n[PART1]\nID=Bolt*1\nASSEMBLED=1\n" +
                       "[PART3]\nID=Nut\nASSEMBLED=1\n[COMP1]\nID=Frame\nDONE=1\n[COMP3]\nID=Frame\nDONE=0\n");
    ReadAssemblyState(model, file, false);
    EXPECT_EQ(boxes, c.boxes);
    // What stands before the gap applies, nothing after it.
    EXPECT_EQ(model.m_parts[0]->ASSEMBLED, 1);
    EXPECT_EQ(model.m_parts[1]->ASSEMBLED, 0);
    EXPECT_EQ(model.m_components[0]->DONE, 1);
  }
}

TEST_F(State, UnknownIdsAreReportedOnceEachAndTheRestApplies) {
  CIniFile file;
  file.ReadFromBytes(
      "[GENERAL]\nPARTNUM=3\nCOMPNUM=2\nCURRCOMP=null\n[PART1]\nID=Gear\nASSEMBLED=1\n[PART2]\nID=Nut\nASSEMBLED=1\n"
      "[PART3]\nID=Shaft\n[COMP1]\nID=Pump\n[COMP2]\nID=Frame\nDONE=0\n");
  // These start values are the opposite of what the read should leave, so the two flags must
  // really be written.
  model.m_components[0]->DONE = 1;
  model.m_allComponentsDone = 1;
  model.m_currentComponent = model.m_components[0];
  ReadAssemblyState(model, file, false);
  // An unknown id skips its own section and reading goes on, unlike a missing section. Messages
  // come in reading order: parts, components, then the current component, which shares TIP50 with
  // the components.
  EXPECT_EQ(boxes, (std::vector<std::string>{"TIP49 Gear||", "TIP49 Shaft||", "TIP50 Pump||", "TIP50 null||"}));
  EXPECT_EQ(model.m_parts[1]->ASSEMBLED, 1);
  EXPECT_EQ(model.m_currentComponent, model.m_components[0]);  // a lower-case null is an unknown id
  EXPECT_EQ(model.m_allComponentsDone, 0);
}

TEST_F(State, ExplodeStateFileInTheUserDataFolder) {
  // Nothing has been saved yet, so loading returns false.
  EXPECT_FALSE(LoadExplodeState(model, "explosionview.ini", false));
  model.m_parts[0]->SHOW = 1;
  SaveExplodeState(model, "explosionview.ini");
  EXPECT_EQ(ExplodeStatePath("explosionview.ini"), env.user / "QMASM/explosionview.ini");
  // Cleared in memory, so the 1 expected below can come from the file alone.
  model.m_parts[0]->SHOW = 0;
  ASSERT_TRUE(LoadExplodeState(model, "explosionview.ini", false));
  EXPECT_EQ(model.m_parts[0]->SHOW, 1);
}
