// Placement and path step text, numbered key lists and the text helpers.
#include <gtest/gtest.h>
#include <optional>

#include <cmath>
#include <string>
#include <vector>

#include "RecordingFrame.h"
#include "core/AssemblyFrame.h"
#include "core/GlobalInfor.h"
#include "core/KvtModel.h"
#include "core/ScopedOverride.h"
#include "core/TransformText.h"
#include "platform/IniFile.h"

namespace {

// A quarter turn computed in doubles leaves tiny residues instead of exact zeros, so coordinates
// are compared with a tolerance.
constexpr double kTol = 1e-9;

// The point is taken by value because Transform changes it in place.
gp_Pnt Moved(const gp_Trsf& t, gp_Pnt p) {
  p.Transform(t);
  return p;
}

void ExpectPoint(const gp_Pnt& p, double x, double y, double z) {
  EXPECT_NEAR(p.X(), x, kTol);
  EXPECT_NEAR(p.Y(), y, kTol);
  EXPECT_NEAR(p.Z(), z, kTol);
}

// Puts a recording frame in the place of the global one, so that the warnings of refused steps can
// be counted and read. The slot is declared after the frame it points to and is therefore
// destroyed first.
class TransformTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedLang = g_langIndex;
    g_langIndex = 1;
    // The optional delays the override until SetUp and lets a single test end it early.
    frameSlot.emplace(g_pAssemblyFrame, &frame);
  }
  void TearDown() override {
    // Resetting an optional that a test has already emptied does nothing, so this is fine after
    // RefusedStepWithoutFrameIsQuiet.
    frameSlot.reset();
    g_langIndex = savedLang;
  }
  qmtest::RecordingFrame frame;
  int savedLang = 0;
  std::optional<qm::ScopedOverride<CAssemblyFrame>> frameSlot;
};

class TestPart : public KVT::AssemblyObject {
 public:
  TestPart() : AssemblyObject("P", "P", "", nullptr) {}
  int GetType() const override { return kPart; }
  const char* GetClassName() const override { return "TestPart"; }
};

// One placement step applied to the point (1, 0, 0).
struct PlacementCase {
  const char* text;
  PlacementKind kind;
  StepStatus status;
  double x, y, z;  // where (1, 0, 0) goes; the identity when refused
};

TEST_F(TransformTextTest, PlacementStepTable) {
  // ROT takes a point, a direction and an angle in degrees: a half turn about x = 2 carries 1 to
  // 3. SCALE takes a centre and a factor: 2 + 3 * (1 - 2) = -1. Keywords are case sensitive and
  // must start at the first character, but need no blank after them. ROTTRANS is refused as a
  // placement although it begins with ROT, and a bare ROT fails because its missing numbers count
  // as a zero direction.
  const PlacementCase cases[] = {
      {"TRANS 10 0 0", PlacementKind::Object, StepStatus::Ok, 11, 0, 0},
      {"TRANS  10\t-2   3.5  ", PlacementKind::Object, StepStatus::Ok, 11, -2, 3.5},
      {"TRANS10 0 0", PlacementKind::Object, StepStatus::Ok, 11, 0, 0},
      {"TRANS 1e1 +2 0", PlacementKind::Object, StepStatus::Ok, 11, 2, 0},
      {"TRANS 5", PlacementKind::Object, StepStatus::Ok, 6, 0, 0},  // missing numbers are 0
      {"ROT 0 0 0 0 0 1 90", PlacementKind::Object, StepStatus::Ok, 0, 1, 0},
      {"ROT 0 0 0 0 0 7 90", PlacementKind::Object, StepStatus::Ok, 0, 1, 0},  // direction normalised
      {"ROT 2 0 0 0 0 1 180", PlacementKind::Object, StepStatus::Ok, 3, 0, 0},
      {"SCALE 0 0 0 2", PlacementKind::Tool, StepStatus::Ok, 2, 0, 0},
      {"SCALE 2 0 0 3", PlacementKind::Tool, StepStatus::Ok, -1, 0, 0},
      {"TRANS 10 0 0", PlacementKind::Tool, StepStatus::Ok, 11, 0, 0},
      {"SCALE 0 0 0 2", PlacementKind::Object, StepStatus::NotAccepted, 1, 0, 0},
      {"SCALE 0 0 0 0", PlacementKind::Tool, StepStatus::ZeroScale, 1, 0, 0},
      {" TRANS 10 0 0", PlacementKind::Object, StepStatus::NoKeyword, 1, 0, 0},
      {"trans 10 0 0", PlacementKind::Object, StepStatus::NoKeyword, 1, 0, 0},
      {"Rot 0 0 0 0 0 1 90", PlacementKind::Object, StepStatus::NoKeyword, 1, 0, 0},
      {"10 0 0", PlacementKind::Object, StepStatus::NoKeyword, 1, 0, 0},
      {"ROTTRANS 0 0 0 0 0 1 90 0 0 5", PlacementKind::Object, StepStatus::NotAccepted, 1, 0, 0},
      {"ROT 0 0 0 0 0 0 90", PlacementKind::Object, StepStatus::ZeroDirection, 1, 0, 0},
      {"ROT", PlacementKind::Object, StepStatus::ZeroDirection, 1, 0, 0},
  };
  for (const PlacementCase& c : cases) {
    SCOPED_TRACE(c.text);
    gp_Trsf t;
    EXPECT_EQ(ParsePlacementStep(c.text, c.kind, t), c.status);
    gp_Trsf placement;
    // Applying must report the same status as parsing alone. The placement starts as the identity,
    // so a refused row leaves the point at (1, 0, 0).
    EXPECT_EQ(ApplyPlacementStep(placement, c.text, c.kind, "[MODEL1] MODELTRANS1"), c.status);
    ExpectPoint(Moved(placement, gp_Pnt(1, 0, 0)), c.x, c.y, c.z);
  }
}

TEST_F(TransformTextTest, RefusedStepWarnsAndKeepsPlacement) {
  gp_Trsf placement;
  // The lift of 4 tells a kept placement from one reset to the identity: the point must end at (1,
  // 0, 4), not (1, 0, 0).
  placement.SetTranslation(gp_Vec(0, 0, 4));
  EXPECT_EQ(ApplyPlacementStep(placement, "ROT 0 0 0 0 0 0 90", PlacementKind::Object, "[MODEL3] MODELTRANS2"),
            StepStatus::ZeroDirection);
  ExpectPoint(Moved(placement, gp_Pnt(1, 0, 0)), 1, 0, 4);
  auto warnings = frame.Of("AddWarningMessage");
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].text.find("[MODEL3] MODELTRANS2"), std::string::npos);
  EXPECT_NE(warnings[0].text.find("ROT 0 0 0 0 0 0 90"), std::string::npos);
  EXPECT_NE(warnings[0].text.find("no direction"), std::string::npos);

  // Drops the first warning, so the count of 1 below belongs to the Chinese text alone.
  frame.Clear();
  g_langIndex = 0;
  ApplyPlacementStep(placement, " TRANS 1 0 0", PlacementKind::Object, "[MODEL3] MODELTRANS3");
  warnings = frame.Of("AddWarningMessage");
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].text.find("已忽略"), std::string::npos);
}

TEST_F(TransformTextTest, RefusedStepWithoutFrameIsQuiet) {
  // Ends the override, so there is no recording frame to warn; the status must still come back.
  frameSlot.reset();
  gp_Trsf placement;
  EXPECT_EQ(ApplyPlacementStep(placement, "ROT 1 2 3 0 0 0 45", PlacementKind::Tool, "x"), StepStatus::ZeroDirection);
}

CIniFile MakeFile(const std::string& text) {
  CIniFile file;
  // EXPECT rather than ASSERT, since a fatal assertion can only be used in a function returning
  // void.
  EXPECT_TRUE(file.ReadFromBytes(text));
  return file;
}

TEST_F(TransformTextTest, PlacementListComposesInKeyOrder) {
  CIniFile file = MakeFile(
      "[MODEL1]\n"
      "MODELTRANS1=TRANS 10 0 0\n"
      "MODELTRANS2=ROT 0 0 0 0 0 1 90\n"
      "[MODEL2]\n"
      "MODELTRANS1=ROT 0 0 0 0 0 1 90\n"
      "MODELTRANS2=TRANS 10 0 0\n");
  gp_Trsf first;
  EXPECT_EQ(ReadPlacementList(file, "MODEL1", "MODELTRANS", PlacementKind::Object, first), 2);
  // Each later step acts on the result of the earlier ones. Here (1, 0, 0) moves to (11, 0, 0) and
  // then turns to (0, 11, 0); in MODEL2 it turns to (0, 1, 0) first and then moves to (10, 1, 0).
  ExpectPoint(Moved(first, gp_Pnt(1, 0, 0)), 0, 11, 0);
  gp_Trsf second;
  EXPECT_EQ(ReadPlacementList(file, "MODEL2", "MODELTRANS", PlacementKind::Object, second), 2);
  ExpectPoint(Moved(second, gp_Pnt(1, 0, 0)), 10, 1, 0);
  EXPECT_TRUE(frame.calls.empty());
}

TEST_F(TransformTextTest, ListStartsFromTheGivenPlacement) {
  CIniFile file = MakeFile("[TOOL]\nTRANSFORM1=SCALE 0 0 0 2\nTRANSFORM2=TRANS 0 1 0\n");
  gp_Trsf placement;
  placement.SetTranslation(gp_Vec(1, 0, 0));
  EXPECT_EQ(ReadPlacementList(file, "TOOL", "TRANSFORM", PlacementKind::Tool, placement), 2);
  // The given placement acts first: 1 moves to 2, is scaled to 4, then y gains 1. Were it applied
  // last, x would be 3.
  ExpectPoint(Moved(placement, gp_Pnt(1, 0, 0)), 4, 1, 0);
}

TEST_F(TransformTextTest, NumberedKeysEndAtFirstMissingOrEmptyKey) {
  CIniFile file = MakeFile(
      "[A]\nK1=one\nK2=\nK3=three\n"
      "[B]\nK1=one\nK3=three\n"
      "[C]\nK1=one\nK2=two\nK3=three\n"
      "[POS]\nPOS2TRANS1=a\nPOS2TRANS2=b\nPOS1TRANS1=c\n");
  // An empty key ends the list just like a gap in the numbering, so K3 is not reached in either
  // section.
  EXPECT_EQ(ReadNumberedValues(file, "A", "K"), std::vector<std::string>{"one"});
  EXPECT_EQ(ReadNumberedValues(file, "B", "K"), std::vector<std::string>{"one"});
  EXPECT_EQ(ReadNumberedValues(file, "C", "K"), (std::vector<std::string>{"one", "two", "three"}));
  // The prefix may contain digits itself; only the number after it is counted, and the POS1 key is
  // left out.
  EXPECT_EQ(ReadNumberedValues(file, "POS", "POS2TRANS"), (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(ReadNumberedValues(file, "MISSING", "K").empty());
}

TEST_F(TransformTextTest, PlacementListSkipsBadStepsAndGoesOn) {
  CIniFile file = MakeFile(
      "[MODEL1]\nREFTRANS1=TRANS 1 0 0\nREFTRANS2= ROT 0 0 0 0 0 1 90\nREFTRANS3=ROT 0 0 0 0 0 0 90\n"
      "REFTRANS4=TRANS 0 0 1\n");
  gp_Trsf placement;
  // The return value counts the keys read, refused ones included. The origin goes to (1, 0, 0),
  // turns to (0, 1, 0), skips the bad third step and rises to (0, 1, 1).
  EXPECT_EQ(ReadPlacementList(file, "MODEL1", "REFTRANS", PlacementKind::Object, placement), 4);
  ExpectPoint(Moved(placement, gp_Pnt(0, 0, 0)), 0, 1, 1);
  auto warnings = frame.Of("AddWarningMessage");
  ASSERT_EQ(warnings.size(), 1u);  // the leading blank is trimmed by the file reader
  EXPECT_NE(warnings[0].text.find("[MODEL1] REFTRANS3"), std::string::npos);
}

// One path step.
struct PathCase {
  const char* text;
  PathKind kind;
  StepStatus status;
  bool rotation;
  double angleDegrees;
  double dx, dy, dz;  // normalised direction of a rotation
  double tx, ty, tz;
};

TEST_F(TransformTextTest, PathStepTable) {
  // Three bare numbers are a translation for both kinds, but the word TRANS is understood only in
  // an exploded path. Unlike a placement step, a bare translation may start with blanks. A pure
  // translation still has an axis, through the origin along Z with angle 0.
  const PathCase cases[] = {
      {"0 0 10", PathKind::Assembly, StepStatus::Ok, false, 0, 0, 0, 1, 0, 0, 10},
      {"0 0 10", PathKind::Exploded, StepStatus::Ok, false, 0, 0, 0, 1, 0, 0, 10},
      {"TRANS 0 0 10", PathKind::Exploded, StepStatus::Ok, false, 0, 0, 0, 1, 0, 0, 10},
      {"TRANS 0 0 10", PathKind::Assembly, StepStatus::NoNumbers, false, 0, 0, 0, 1, 0, 0, 0},
      {"  -3 4 0.5", PathKind::Assembly, StepStatus::Ok, false, 0, 0, 0, 1, -3, 4, 0.5},
      {"7", PathKind::Assembly, StepStatus::Ok, false, 0, 0, 0, 1, 7, 0, 0},
      {"ROTTRANS 0 0 0 0 0 1 90 0 0 5", PathKind::Assembly, StepStatus::Ok, true, 90, 0, 0, 1, 0, 0, 5},
      {"ROTTRANS 0 0 0 0 0 1 90 0 0 5", PathKind::Exploded, StepStatus::Ok, true, 90, 0, 0, 1, 0, 0, 5},
      {"ROT 1 2 3 0 3 0 -45", PathKind::Assembly, StepStatus::Ok, true, -45, 0, 1, 0, 0, 0, 0},
      {"ROT 0 0 0 0 0 0 30", PathKind::Exploded, StepStatus::ZeroDirection, true, 0, 0, 0, 1, 0, 0, 0},
      {"ROTTRANS 0 0 0 0 0 0 30 1 1 1", PathKind::Assembly, StepStatus::ZeroDirection, true, 0, 0, 0, 1, 0, 0, 0},
      {"rot 0 0 0 0 0 1 30", PathKind::Assembly, StepStatus::NoNumbers, false, 0, 0, 0, 1, 0, 0, 0},
      {"SCALE 0 0 0 2", PathKind::Exploded, StepStatus::NoNumbers, false, 0, 0, 0, 1, 0, 0, 0},
  };
  for (const PathCase& c : cases) {
    SCOPED_TRACE(c.text);
    PathStep step;
    ASSERT_EQ(ParsePathStep(c.text, c.kind, step), c.status);
    // For a refused step only the status is compared; the other columns of its row are not used.
    if (c.status != StepStatus::Ok) continue;
    EXPECT_EQ(step.rotation, c.rotation);
    KVT::TrafsAtom atom;
    ASSERT_TRUE(PathStepToAtom(step, atom));
    // The text gives degrees, the atom holds radians.
    EXPECT_NEAR(atom.angle, c.angleDegrees * KVT::kDegreesToRadians, kTol);
    EXPECT_NEAR(atom.axis.Direction().X(), c.dx, kTol);
    EXPECT_NEAR(atom.axis.Direction().Y(), c.dy, kTol);
    EXPECT_NEAR(atom.axis.Direction().Z(), c.dz, kTol);
    EXPECT_NEAR(atom.translation.X(), c.tx, kTol);
    EXPECT_NEAR(atom.translation.Y(), c.ty, kTol);
    EXPECT_NEAR(atom.translation.Z(), c.tz, kTol);
    if (!c.rotation) ExpectPoint(atom.axis.Location(), 0, 0, 0);
  }
}

TEST_F(TransformTextTest, PathListsFillTheirOwnPath) {
  CIniFile file = MakeFile(
      "[MODEL1]\n"
      "MODELEXPLOSE1=0 0 10\n"
      "MODELEXPLOSE2=TRANS 0 0 10\n"
      "MODELEXPLOSE3=ROT 0 0 0 0 0 1 90\n"
      "VIEWEXPLODE1=TRANS 0 0 10\n"
      "VIEWEXPLODE2=0 0 10\n"
      "VIEWEXPLODE3=ROT 0 0 0 0 0 0 90\n"
      "VIEWEXPLODE4=ROTTRANS 0 0 0 1 0 0 90 0 0 5\n"
      "VIEWEXPLODE6=7 7 7\n");
  TestPart part;
  // Three keys are read but only two become atoms, because an assembly path refuses the word
  // TRANS.
  EXPECT_EQ(ReadPathList(file, "MODEL1", "MODELEXPLOSE", PathKind::Assembly, part), 3);
  ASSERT_EQ(part.m_assemblyPath.atoms.size(), 2u);  // the TRANS step is no atom of an assembly path
  EXPECT_FALSE(part.m_assemblyPath.atoms[0].HasRotation());
  EXPECT_TRUE(part.m_assemblyPath.atoms[1].HasRotation());
  // The frames cover both atoms, 14 in all; the refused step adds none.
  EXPECT_EQ(part.m_assemblyPath.frames.size(), 5u + 9u);

  // VIEWEXPLODE5 is missing, so the list ends at 4 and the sixth key is never read. The same part
  // is used again to show that this kind fills m_explodePath.
  EXPECT_EQ(ReadPathList(file, "MODEL1", "VIEWEXPLODE", PathKind::Exploded, part), 4);
  // The two translations along Z merge into one atom; the zero-direction
  // rotation is left out.
  ASSERT_EQ(part.m_explodePath.atoms.size(), 2u);
  EXPECT_NEAR(part.m_explodePath.atoms[0].translation.Z(), 20, kTol);
  EXPECT_TRUE(part.m_explodePath.atoms[1].HasRotation());
  EXPECT_EQ(part.m_explodePath.frames.size(), 8u + 9u);

  auto warnings = frame.Of("AddWarningMessage");
  // One warning from each list, in reading order, since the recorder is not cleared between them.
  ASSERT_EQ(warnings.size(), 2u);
  EXPECT_NE(warnings[0].text.find("[MODEL1] MODELEXPLOSE2"), std::string::npos);
  EXPECT_NE(warnings[1].text.find("[MODEL1] VIEWEXPLODE3"), std::string::npos);
}

TEST(TextHelpers, NumbersIgnoreTheProcessLocale) {
  double n[3];
  // Reading stops at the first word that is no number, so the 4 behind the x is not reached. The
  // array was left uninitialised, which makes the zero in n[2] proof that the unread places are
  // filled.
  EXPECT_EQ(ReadStepNumbers("1.5 -2.25e1 x 4", n, 3), 2);
  EXPECT_DOUBLE_EQ(n[0], 1.5);
  EXPECT_DOUBLE_EQ(n[1], -22.5);
  EXPECT_DOUBLE_EQ(n[2], 0.0);
  // A number must end at a blank or at the end of the text: "1,5" is refused as a whole and not
  // read as 1.
  EXPECT_EQ(ReadStepNumbers("1,5 2", n, 3), 0);
  EXPECT_EQ(ReadStepNumbers("nan 1 2", n, 3), 0);
  EXPECT_EQ(ReadStepNumbers("++1", n, 3), 0);
}

TEST(TextHelpers, LineMarksTrimsAndIdLists) {
  std::string tip = "Bolt$M8$$";
  // Returns how many marks were replaced. Marks next to each other are not merged, so the two at
  // the end give two line breaks.
  EXPECT_EQ(ExpandLineMarks(tip), 3);
  EXPECT_EQ(tip, "Bolt\nM8\n\n");

  std::string s = "  \tname \t  ";
  // Only spaces are trimmed. The tab stops the trimming on either side and stays in the text,
  // together with the space before the second one.
  TrimLeftSpaces(s);
  EXPECT_EQ(s, "\tname \t  ");
  TrimRightSpaces(s);
  EXPECT_EQ(s, "\tname \t");
  // With nothing but blanks there is no character to stop at, and the result has to be empty.
  std::string blanks = "   ";
  TrimLeftSpaces(blanks);
  EXPECT_EQ(blanks, "");
  blanks = "   ";
  TrimRightSpaces(blanks);
  EXPECT_EQ(blanks, "");

  // Runs of blanks and blanks at the ends give no empty ids, and the signs * and @ belong to the
  // id.
  EXPECT_EQ(SplitIdList("  A  B*2 C@x2   "), (std::vector<std::string>{"A", "B*2", "C@x2"}));
  EXPECT_TRUE(SplitIdList("    ").empty());
  EXPECT_EQ(GetFolderPrefix("/data/tools"), "/data/tools/");
}

}  // namespace
