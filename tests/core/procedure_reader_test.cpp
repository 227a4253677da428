// The procedure reader: which step files are read, frame counts, texts,
// the id lists and every overlap check.
#include <gtest/gtest.h>

#include "PackageFixture.h"
#include "core/AssemblyModel.h"
#include "core/KvtModel.h"
#include "core/ModelReader.h"

using qmtest::CoreEnvironment;

namespace {

// Fixture for the step file tests. The model is built in memory, so a test only writes step files
// into the package and calls Read(). Component K holds B, which lets a step move B either by its
// own id or inside K, and the overlap checks depend on that.
struct Procedures : ::testing::Test {
  CoreEnvironment env;
  AssemblyModel model;
  KVT::ModelPart *a = nullptr, *b = nullptr, *c = nullptr;
  KVT::Component* comp = nullptr;

  // The first constructor argument is the id that PARTS, SHOW and HIDE use; the second is the name
  // that the warnings quote. B is linked both ways: it is in the component's list and its m_owner
  // points back to the component.
  void SetUp() override {
    a = new KVT::ModelPart("A", "Part A", "", nullptr, 0, 0, nullptr);
    b = new KVT::ModelPart("B", "Part B", "", nullptr, 0, 0, nullptr);
    c = new KVT::ModelPart("C", "Part C", "", nullptr, 0, 0, nullptr);
    model.m_parts = {a, b, c};
    comp = new KVT::Component("K", "Comp K", "", nullptr, {b});
    b->m_owner = comp;
    model.m_components = {comp};
    auto* view = new KVT::ViewState();
    view->m_name = "Top";
    model.m_viewStates.push_back(view);
  }
  void Step(const std::string& file, const std::string& text) { env.WritePackage(file, text); }
  bool Read() { return ReadProcedures(env.Package(), model); }
};

// Step 1 has no FRAMENUM and so takes 8 from GENERAL, while step 2 sets its own 20. VIEWID=top
// differs in case from the view named Top and must still find it. Step 2 has no VIEWID and moves
// the whole component K.
const char* const kTwoSteps =
    "[GENERAL]\nSTEPNUM=2\nFRAMENUM=8\n[STEP1]\nPARTS=A\nSHOW=C\nVIEWID=top\n[STEP2]\nFRAMENUM=20\nPARTS=K\nHIDE=A\n";

}  // namespace

// With no step1.ini in the package, step.ini stands in as procedure 1. A successful read also
// makes the first procedure current, which is why the steps are checked through
// m_currentProcedure.
TEST_F(Procedures, StepFileAloneIsTheFirstProcedure) {
  Step("step.ini", kTwoSteps);
  ASSERT_TRUE(Read());
  ASSERT_EQ(model.m_procedures.size(), 1u);
  EXPECT_EQ(model.m_currentProcedureIndex, 0);
  ASSERT_EQ(model.m_currentProcedure.steps.size(), 2u);
  const KVT::AssemblyStep* s1 = model.m_currentProcedure.steps[0];
  EXPECT_EQ(s1->m_parts, (std::vector<KVT::AssemblyObject*>{a}));
  EXPECT_EQ(s1->m_show, (std::vector<KVT::AssemblyObject*>{c}));
  EXPECT_EQ(s1->m_frameNum, 8);
  EXPECT_EQ(s1->m_viewState, model.m_viewStates[0]);
  EXPECT_EQ(model.m_currentProcedure.steps[1]->m_frameNum, 20);
  EXPECT_EQ(model.m_currentProcedure.steps[1]->m_parts, (std::vector<KVT::AssemblyObject*>{comp}));
}

TEST_F(Procedures, StepWithoutViewIdHasNoViewStateEvenWhenOneHasNoName) {
  // Step 2 of kTwoSteps has no VIEWID. If the reader looked up the empty text like any other name,
  // it would match this unnamed view.
  model.m_viewStates.push_back(new KVT::ViewState());  // NAME left empty
  Step("step1.ini", kTwoSteps);
  ASSERT_TRUE(Read());
  EXPECT_EQ(model.m_currentProcedure.steps[0]->m_viewState, model.m_viewStates[0]);
  EXPECT_EQ(model.m_currentProcedure.steps[1]->m_viewState, nullptr);
}

// Files are tried as step1, step2, step3 and so on until one is missing. Here step4.ini is absent,
// so step5.ini is never reached and three procedures remain.
TEST_F(Procedures, NumberedFilesWinAndAGapEndsTheList) {
  Step("step.ini", "[GENERAL]\nSTEPNUM=5\n");
  Step("step1.ini", kTwoSteps);
  Step("step2.ini", "[GENERAL]\nSTEPNUM=0\n");
  Step("step3.ini", "[GENERAL]\nSTEPNUM=1\n[STEP1]\nPARTS=C\n");
  Step("step5.ini", "[GENERAL]\nSTEPNUM=1\n");
  ASSERT_TRUE(Read());
  ASSERT_EQ(model.m_procedures.size(), 3u);
  EXPECT_EQ(model.m_procedures[0].steps.size(), 2u);  // step1, never step.ini
  EXPECT_TRUE(model.m_procedures[1].steps.empty());   // STEPNUM 0 is still a procedure
  EXPECT_EQ(model.m_procedures[2].steps.size(), 1u);
}

// A frame count is valid from 1 to 100. A step whose own count is 0 or 101 quietly falls back to
// the GENERAL value, 7 here, and 5 applies when neither is given. A GENERAL value outside the
// range fails the whole read, even though it is only a default for the steps.
TEST_F(Procedures, FrameCounts) {
  struct Case {
    const char* general;
    const char* step;
    bool ok;
    int frames;
  };
  const Case cases[] = {
      {"", "", true, 5},
      {"FRAMENUM=7\n", "", true, 7},
      {"FRAMENUM=7\n", "FRAMENUM=0\n", true, 7},
      {"FRAMENUM=7\n", "FRAMENUM=101\n", true, 7},
      {"FRAMENUM=7\n", "FRAMENUM=100\n", true, 100},
      {"FRAMENUM=101\n", "", false, 0},
      {"FRAMENUM=0\n", "", false, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.general) + "/" + k.step);
    // The cases share one model and one message recorder, so both are emptied first; otherwise the
    // size checks below would count what an earlier case left.
    model.ClearProcedures();
    env.frame.Clear();
    Step("step1.ini", std::string("[GENERAL]\nSTEPNUM=1\n") + k.general + "[STEP1]\nPARTS=A\n" + k.step);
    EXPECT_EQ(Read(), k.ok);
    if (k.ok) {
      ASSERT_EQ(model.m_procedures.size(), 1u);
      EXPECT_EQ(model.m_procedures[0].steps[0]->m_frameNum, k.frames);
    } else {
      ASSERT_EQ(env.Messages("TIP40").size(), 1u);
      EXPECT_EQ(env.Messages("TIP40")[0].op, "AddNormalMessage");
      EXPECT_TRUE(model.m_procedures.empty());
      EXPECT_EQ(model.m_currentProcedureIndex, -1);
    }
  }
}

// STEPNUM is only an upper limit: reading also ends at the first missing STEP section. With
// STEPNUM=3 and no STEP2, the section STEP3 is not reached and one step remains.
TEST_F(Procedures, StepCountsAreBoundedByTheSectionsPresent) {
  struct Case {
    std::string text;
    size_t steps;
  };
  const Case cases[] = {
      {"[GENERAL]\nSTEPNUM=2000000\n", 0},
      {"[GENERAL]\nSTEPNUM=2147483647\n[STEP1]\nPARTS=A\n[STEP2]\nPARTS=C\n", 2},
      {"[GENERAL]\nSTEPNUM=3\n[STEP1]\nPARTS=A\n[STEP3]\nPARTS=C\n", 1},
  };
  // The text is 10 characters for the section line and 16 for the STEPNUM line. This keeps the
  // case honest: a 26 byte file asks for two million steps, and none may be created.
  ASSERT_EQ(cases[0].text.size(), 26u);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.text);
    model.ClearProcedures();
    Step("step1.ini", k.text);
    ASSERT_TRUE(Read());
    ASSERT_EQ(model.m_procedures.size(), 1u);
    EXPECT_EQ(model.m_procedures[0].steps.size(), k.steps);
  }
}

// A frame count error stops the read but keeps the procedures already finished. The overlap and id
// errors in Validations behave differently and discard them all.
TEST_F(Procedures, BadFrameCountInALaterFileKeepsTheEarlierProcedures) {
  Step("step1.ini", kTwoSteps);
  Step("step2.ini", "[GENERAL]\nSTEPNUM=1\nFRAMENUM=300\n[STEP1]\nPARTS=A\n");
  EXPECT_FALSE(Read());
  EXPECT_EQ(model.m_procedures.size(), 1u);
  EXPECT_EQ(model.m_currentProcedureIndex, -1);  // no procedure made current
}

TEST_F(Procedures, TextsAndTheirDefaults) {
  Step("step1.ini", kTwoSteps);
  Step("step2.ini", kTwoSteps);
  // Both procedures use the same step text, so their differences come from these keys. STEP_NAME1
  // is the name of step 1 in procedure 1, whereas STEP2_NAME is the name of procedure 2 itself.
  env.Write(
      "lang/m.ini",
      "[m1]\nSTEP_NAME=Assembly\nSTEP_NAME1=Fit A\nSTEP1_TIP1=Fit A first\nSTEP_TIP1=unused\nSTEP_DTIP2=Remove K\n"
      "STEP_NAME2=\nSTEP2_NAME=Second\n");
  ModelText().SetPath(env.root / "lang/m.ini");
  ModelText().ReadFile();
  ASSERT_TRUE(Read());
  const auto& p1 = model.m_procedures[0];
  EXPECT_EQ(p1.name, "Assembly");
  EXPECT_EQ(p1.steps[0]->m_name, "Fit A");
  EXPECT_EQ(p1.steps[0]->m_tip, "Fit A first");  // the numbered key wins
  // No disassembly tip is given for step 1, so the default built from the step number appears.
  EXPECT_EQ(p1.steps[0]->m_disassemblyTip, "Step 1");
  EXPECT_EQ(p1.steps[1]->m_name, "Step 2");  // empty counts as missing
  EXPECT_EQ(p1.steps[1]->m_disassemblyTip, "Remove K");
  const auto& p2 = model.m_procedures[1];
  EXPECT_EQ(p2.name, "Second");
  EXPECT_EQ(p2.steps[0]->m_name, "Step 1");  // the unnumbered keys belong to procedure 1 only
  EXPECT_EQ(p2.steps[1]->m_disassemblyTip, "Step 2");
}

// Each case puts a good step1.ini before a step2.ini whose second step breaks one rule. The read
// must fail with a single warning and leave nothing behind, not even the good first procedure.
TEST_F(Procedures, Validations) {
  struct Case {
    const char* name;
    std::string step2;  // the body of the second step of procedure 2
    std::string text;
  };
  // Ids are matched by exact case, unlike view names: PARTS=c does not find C. The component case
  // works because step 1 of procedure 2 moves B and step 2 then moves K, which contains B.
  const Case cases[] = {
      {"unknown id", "PARTS=C\nSHOW=Z\n", "TIP41 STEP2|Z|"},
      {"id in other case", "PARTS=c\n", "TIP41 STEP2|c|"},
      {"moves and shows", "PARTS=C\nSHOW=C\n", "STEP2中, \"Part C\"不应该同时出现在装配零件和显示零件里面"},
      {"moves and hides", "PARTS=C A\nHIDE=A\n", "STEP2中, \"Part A\"不应该同时出现在装配零件和隐藏零件里面"},
      {"component holds the previous step's part", "PARTS=K\n",
       "STEP2中, 组件\"Comp K\"中\"Part "
       "B\"已经在上一步中装配并显示，不应该再次出现在这一步的装配零件中，否则拆卸动画中会有问题"},
      {"hides and shows", "SHOW=A\nHIDE=A\n", "STEP2中, \"Part A\"不应该同时出现在隐藏零件和显示零件里面"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    model.ClearProcedures();
    env.frame.Clear();
    Step("step1.ini", kTwoSteps);
    Step("step2.ini", "[GENERAL]\nSTEPNUM=2\n[STEP1]\nPARTS=B\n[STEP2]\n" + k.step2);
    EXPECT_FALSE(Read());
    auto rows = env.AllMessages();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].text, k.text);
    EXPECT_EQ(rows[0].op, "AddWarningMessage");
    EXPECT_TRUE(model.m_procedures.empty());  // every procedure read so far is gone
    EXPECT_TRUE(model.m_currentProcedure.steps.empty());
  }
}

// The search is anchored at position 0, so it tests for a prefix. The blank after TIP6 keeps a
// longer number such as TIP60 from passing.
TEST_F(Procedures, NoStepFileFailsWithTip6) {
  EXPECT_FALSE(Read());
  auto rows = env.AllMessages();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].text.rfind("TIP6 ", 0), 0u);
  EXPECT_EQ(rows[0].op, "AddNormalMessage");
  EXPECT_TRUE(model.m_procedures.empty());
}

TEST_F(Procedures, PackedStepFileIsPreferred) {
  // Part Z does not exist, so reading this .ini file would fail with TIP41. Success below
  // therefore shows that the packed file was used.
  Step("step1.ini", "[GENERAL]\nSTEPNUM=1\n[STEP1]\nPARTS=Z\n");
  // The path keeps its .ini ending; WriteFileB puts the packed form beside it as step1.dat.
  CIniFile packed(env.Package() + "/step1.ini");
  packed.ReadFromBytes(kTwoSteps);
  packed.SetPath(env.Package() + "/step1.ini");
  ASSERT_TRUE(packed.WriteFileB());
  ASSERT_TRUE(Read());
  EXPECT_EQ(model.m_procedures[0].steps.size(), 2u);
}
