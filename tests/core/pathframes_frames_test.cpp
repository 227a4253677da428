// Path frames: atoms, frame lists, picking a frame and the exploded-view
// translation merge.
#include <gtest/gtest.h>

#include <gp_Dir.hxx>

#include <cmath>

#include "RecordingFrame.h"
#include "core/AssemblyFrame.h"
#include "core/GlobalInfor.h"
#include "core/KvtModel.h"
#include "core/PathFrames.h"
#include "core/ScopedOverride.h"

namespace {

using namespace KVT;

// Turns path atoms into lists of frame transforms and checks how many there are, where they carry
// a point and which one a fraction selects. Frames are cumulative: each atom continues from where
// the one before it ended, and the last frame of the list holds the whole motion. The later tests
// go through AssemblyObject, which keeps separate assembly and explode paths, and compare how the
// two accept new atoms. Coordinates are compared within this tolerance.
constexpr double kTol = 1e-9;

// The point is taken by value, so the caller's point stays as it was.
gp_Pnt Moved(const gp_Trsf& t, gp_Pnt p) {
  p.Transform(t);
  return p;
}

void ExpectPoint(const gp_Pnt& p, double x, double y, double z) {
  EXPECT_NEAR(p.X(), x, kTol);
  EXPECT_NEAR(p.Y(), y, kTol);
  EXPECT_NEAR(p.Z(), z, kTol);
}

// The origin alone would not reveal a turn about an axis through it; the second point does.
void ExpectTranslation(const gp_Trsf& t, double x, double y, double z) {
  ExpectPoint(Moved(t, gp_Pnt(0, 0, 0)), x, y, z);
  ExpectPoint(Moved(t, gp_Pnt(1, 2, 3)), 1 + x, 2 + y, 3 + z);
}

// A failed build is recorded as a test failure, but the atom is still returned and the test goes
// on.
TrafsAtom Rotation(double px, double py, double pz, double dx, double dy, double dz, double degrees,
                   gp_Vec t = gp_Vec(0, 0, 0)) {
  TrafsAtom atom;
  EXPECT_TRUE(MakeRotationAtom(gp_Pnt(px, py, pz), gp_Vec(dx, dy, dz), t, degrees, atom));
  return atom;
}

// The counts fit one frame per 2.5 units of travel or per 10 degrees of turn, whichever gives
// more, cut to a whole number and at least 5. A length of 14.9 gives 5.96 and so 5, while (9, 12,
// 0) has length 15 and gives 6. A turn of 90 degrees with a shift of 50 takes the 20 frames of the
// shift over the 9 of the turn.
TEST(PathFrames, FrameCountPerAtomKind) {
  struct Case {
    const char* what;
    TrafsAtom atom;
    int frames;
  };
  const Case cases[] = {
      {"translation 40", MakeTranslationAtom(gp_Vec(0, 40, 0)), 16},
      {"translation 3", MakeTranslationAtom(gp_Vec(3, 0, 0)), 5},
      {"translation 0", MakeTranslationAtom(gp_Vec(0, 0, 0)), 5},
      {"translation 14.9", MakeTranslationAtom(gp_Vec(0, 0, 14.9)), 5},
      {"translation 15", MakeTranslationAtom(gp_Vec(9, 12, 0)), 6},
      {"rotation 90 degrees", Rotation(0, 0, 0, 0, 0, 1, 90), 9},
      {"rotation -90 degrees", Rotation(0, 0, 0, 0, 0, 1, -90), 9},
      {"rotation 30 degrees", Rotation(0, 0, 0, 1, 0, 0, 30), 5},
      {"rotation 360 degrees", Rotation(0, 0, 0, 1, 0, 0, 360), 36},
      {"rotation 90 with translation 50", Rotation(0, 0, 0, 0, 0, 1, 90, gp_Vec(0, 0, 50)), 20},
      {"rotation 180 with translation 5", Rotation(0, 0, 0, 0, 0, 1, 180, gp_Vec(0, 0, 5)), 18},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(FrameCountOf(c.atom), c.frames);
    EXPECT_EQ(BuildFrames({c.atom}).size(), static_cast<size_t>(c.frames));
  }
}

// Ten units take the minimum of 5 frames, so each step is 2 units. The first frame is already one
// step along, not the start position, and the second atom begins from the full 10 of the first.
TEST(PathFrames, TwoTranslationsAccumulate) {
  auto frames = BuildFrames({MakeTranslationAtom(gp_Vec(10, 0, 0)), MakeTranslationAtom(gp_Vec(0, 10, 0))});
  ASSERT_EQ(frames.size(), 10u);
  ExpectTranslation(frames[0], 2, 0, 0);
  ExpectTranslation(frames[4], 10, 0, 0);
  ExpectTranslation(frames[5], 10, 2, 0);
  ExpectTranslation(frames[9], 10, 10, 0);
}

TEST(PathFrames, RotationTurnsAboutItsAxisBeforeItsTranslation) {
  // A quarter turn about the vertical axis through (1, 0, 0) with a shift of
  // 5 along Y, after a first translation of (10, 0, 0): the turn acts on
  // the point where the first atom left it.
  auto frames = BuildFrames({MakeTranslationAtom(gp_Vec(10, 0, 0)), Rotation(1, 0, 0, 0, 0, 1, 90, gp_Vec(0, 5, 0))});
  ASSERT_EQ(frames.size(), 5u + 9u);
  // End of the first atom: (2, 0, 0) moved to (12, 0, 0).
  ExpectPoint(Moved(frames[4], gp_Pnt(2, 0, 0)), 12, 0, 0);
  // Last frame: turned about (1, 0, 0) to (1, 11, 0), then shifted by 5.
  ExpectPoint(Moved(frames.back(), gp_Pnt(2, 0, 0)), 1, 16, 0);
  // Frame 3 of the turn (f = 3/9: 30 degrees and a third of the shift).
  double a = M_PI / 6;
  // The point stands at x = 12 and the axis at x = 1, which gives the radius of 11. Index 5 + 2
  // skips the frames of the first atom and takes the third of the turn.
  ExpectPoint(Moved(frames[5 + 2], gp_Pnt(2, 0, 0)), 1 + 11 * std::cos(a), 11 * std::sin(a) + 5.0 / 3, 0);
}

TEST(PathFrames, TinyTurnsAreLeftOutOfTheFrames) {
  // 0.05 degree: below the least turn, only the translation moves.
  auto frames = BuildFrames({Rotation(0, 0, 0, 0, 0, 1, 0.05, gp_Vec(10, 0, 0))});
  // The count comes from the translation of 10 units, which falls under the minimum of 5 frames.
  ASSERT_EQ(frames.size(), 5u);
  ExpectTranslation(frames.back(), 10, 0, 0);
  // 2 degrees (below 0.1 radian) still turns.
  frames = BuildFrames({Rotation(0, 0, 0, 0, 0, 1, 2)});
  gp_Pnt p = Moved(frames.back(), gp_Pnt(1, 0, 0));
  EXPECT_NEAR(std::atan2(p.Y(), p.X()), 2 * kDegreesToRadians, 1e-12);
}

// The expected index is a / b times the number of frames, cut to a whole number and held at the
// last frame: 0.34 of 10 frames gives 3, and 1 gives 9 instead of 10. A zero b selects the last
// frame.
TEST(PathFrames, FrameForAFraction) {
  std::vector<TrafsAtom> atoms{MakeTranslationAtom(gp_Vec(10, 0, 0)), MakeTranslationAtom(gp_Vec(0, 10, 0))};
  auto frames = BuildFrames(atoms);
  struct Case {
    double a, b;
    int index;
  };
  const Case cases[] = {{0.005, 1, 0}, {0, 20, 0}, {0.995, 1, 9}, {1, 1, 9},   {0.5, 1, 5},
                        {0.96, 1, 9},  {3, 10, 3}, {0.34, 1, 3},  {20, 20, 9}, {1, 0, 9}};
  for (const Case& c : cases) {
    // The guard protects only this label from a division by zero; FrameAt still receives the zero.
    SCOPED_TRACE(c.a / (c.b == 0 ? 1 : c.b));
    gp_Trsf got = FrameAt(frames, c.a, c.b);
    // The ten frames move the origin to ten different places, so comparing that one point
    // identifies the frame.
    ExpectPoint(Moved(got, gp_Pnt(0, 0, 0)), Moved(frames[c.index], gp_Pnt(0, 0, 0)).X(),
                Moved(frames[c.index], gp_Pnt(0, 0, 0)).Y(), 0);
  }
  EXPECT_EQ(FrameAt({}, 1, 2).Form(), gp_Identity);
}

// Minimal concrete object for the path tests; its id P1 is what the warning test looks for in the
// message.
class PathObject : public AssemblyObject {
 public:
  PathObject() : AssemblyObject("P1", "Part", "", nullptr) {}
  int GetType() const override { return kPart; }
  const char* GetClassName() const override { return "PathObject"; }
};

// Building frames without atoms leaves the list empty, and asking for a frame then gives the
// identity. A null object gives the same answer.
TEST(PathFrames, ObjectPathsStartEmptyAndYieldIdentity) {
  PathObject o;
  BuildPathFrames(&o);
  o.BuildExplodeFrames();
  EXPECT_TRUE(o.m_assemblyPath.frames.empty());
  EXPECT_EQ(PathFrameAt(&o, 1, 2).Form(), gp_Identity);
  EXPECT_EQ(o.ExplodeFrameAt(1, 1).Form(), gp_Identity);
  EXPECT_EQ(PathFrameAt(nullptr, 1, 2).Form(), gp_Identity);
}

// Two equal translations stay two atoms here, unlike on the explode path. The axis vector (0, 0,
// 2) is stored as a unit direction and the 90 degrees as radians.
TEST(PathFrames, AssemblyPathAtomsAreNeverMerged) {
  PathObject o;
  o.AddPathTranslation(gp_Vec(0, 0, 10));
  o.AddPathTranslation(gp_Vec(0, 0, 10));
  EXPECT_TRUE(o.AddPathRotation(gp_Pnt(0, 0, 0), gp_Vec(0, 0, 2), 90));
  EXPECT_TRUE(o.AddPathRotation(gp_Pnt(1, 2, 3), gp_Vec(1, 0, 0), gp_Vec(0, 5, 0), 45));
  ASSERT_EQ(o.m_assemblyPath.atoms.size(), 4u);
  const TrafsAtom& r = o.m_assemblyPath.atoms[2];
  EXPECT_NEAR(r.angle, M_PI / 2, 1e-15);
  EXPECT_NEAR(r.axis.Direction().Z(), 1.0, kTol);
  EXPECT_NEAR(r.translation.Magnitude(), 0.0, kTol);
  EXPECT_NEAR(o.m_assemblyPath.atoms[3].translation.Y(), 5.0, kTol);
  ExpectPoint(o.m_assemblyPath.atoms[3].axis.Location(), 1, 2, 3);
  BuildPathFrames(&o);
  // The turn of 45 degrees would need 4 frames and is raised to 5, giving 24 in all.
  EXPECT_EQ(o.m_assemblyPath.frames.size(), 5u + 5u + 9u + 5u);
  // 0.3 of 24 frames is 7.2, so index 7: the third frame of the second translation, at 10 + 3 * 2
  // = 16.
  ExpectPoint(Moved(PathFrameAt(&o, 0.3, 1.0), gp_Pnt(0, 0, 0)), 0, 0, 16);
  EXPECT_TRUE(o.m_explodePath.atoms.empty());
}

// An offset close in direction to the last atom is added to it, otherwise it starts a new atom.
// The limit lies between the two near cases, at about 1.7 and 2.9 degrees apart. Opposite offsets
// do not cancel, a zero atom takes on the next offset, and a zero offset adds no atom.
TEST(PathFrames, ExplodeTranslationMerges) {
  struct Case {
    const char* what;
    std::vector<gp_Vec> adds;
    std::vector<gp_Vec> atoms;
  };
  const Case cases[] = {
      {"same direction merges", {gp_Vec(4, 0, 0), gp_Vec(2, 0, 0)}, {gp_Vec(6, 0, 0)}},
      {"other direction appends", {gp_Vec(4, 0, 0), gp_Vec(0, 2, 0)}, {gp_Vec(4, 0, 0), gp_Vec(0, 2, 0)}},
      {"opposite direction appends",
       {gp_Vec(2, 0, 0), gp_Vec(2, 0, 0), gp_Vec(-2, 0, 0)},
       {gp_Vec(4, 0, 0), gp_Vec(-2, 0, 0)}},
      {"nearly the same direction merges", {gp_Vec(10, 0, 0), gp_Vec(10, 0.3, 0)}, {gp_Vec(20, 0.3, 0)}},
      {"a little more apart appends", {gp_Vec(10, 0, 0), gp_Vec(10, 0.5, 0)}, {gp_Vec(10, 0, 0), gp_Vec(10, 0.5, 0)}},
      {"onto a zero atom", {gp_Vec(0, 0, 0), gp_Vec(0, 3, 0)}, {gp_Vec(0, 3, 0)}},
      {"a zero offset", {gp_Vec(1, 0, 0), gp_Vec(0, 0, 0)}, {gp_Vec(1, 0, 0)}},
      {"first offset", {gp_Vec(0, 0, -2)}, {gp_Vec(0, 0, -2)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PathObject o;
    for (const gp_Vec& v : c.adds) o.AddExplodeTranslation(v);
    ASSERT_EQ(o.m_explodePath.atoms.size(), c.atoms.size());
    for (size_t i = 0; i < c.atoms.size(); ++i) {
      EXPECT_NEAR(o.m_explodePath.atoms[i].translation.X(), c.atoms[i].X(), kTol);
      EXPECT_NEAR(o.m_explodePath.atoms[i].translation.Y(), c.atoms[i].Y(), kTol);
      EXPECT_NEAR(o.m_explodePath.atoms[i].translation.Z(), c.atoms[i].Z(), kTol);
      EXPECT_FALSE(o.m_explodePath.atoms[i].HasRotation());
    }
  }
}

// The turn carries a shift of (2, 0, 0), the same as the offset that follows, yet the two must not
// merge because the last atom has a rotation. Each atom gives the minimum of 5 frames, which makes
// 10.
TEST(PathFrames, ExplodeTranslationAfterARotationAppends) {
  PathObject o;
  EXPECT_TRUE(o.AddExplodeRotation(gp_Pnt(0, 0, 0), gp_Vec(0, 0, 1), gp_Vec(2, 0, 0), 30));
  o.AddExplodeTranslation(gp_Vec(2, 0, 0));
  ASSERT_EQ(o.m_explodePath.atoms.size(), 2u);
  o.BuildExplodeFrames();
  EXPECT_EQ(o.m_explodePath.frames.size(), 10u);
  // Clearing has to drop the built frames too, or the object would still yield positions of the
  // old path.
  o.ClearExplodePath();
  EXPECT_TRUE(o.m_explodePath.atoms.empty());
  EXPECT_TRUE(o.m_explodePath.frames.empty());
}

TEST(PathFrames, ZeroDirectionAddsNothingAndWarns) {
  qmtest::RecordingFrame frame;
  // Declared after the frame, so it is destroyed before the frame it points to.
  qm::ScopedOverride<CAssemblyFrame> frameSlot(g_pAssemblyFrame, &frame);
  int savedLang = g_langIndex;
  g_langIndex = 1;
  PathObject o;
  EXPECT_FALSE(o.AddPathRotation(gp_Pnt(1, 1, 1), gp_Vec(0, 0, 0), 90));
  EXPECT_FALSE(o.AddExplodeRotation(gp_Pnt(1, 1, 1), gp_Vec(0, 0, 0), gp_Vec(1, 0, 0), 90));
  EXPECT_TRUE(o.m_assemblyPath.atoms.empty());
  EXPECT_TRUE(o.m_explodePath.atoms.empty());
  auto warnings = frame.Of("AddWarningMessage");
  ASSERT_EQ(warnings.size(), 2u);
  EXPECT_NE(warnings[0].text.find("\"P1\""), std::string::npos);
  TrafsAtom untouched = MakeTranslationAtom(gp_Vec(1, 2, 3));
  // A direction this short counts as zero. On failure the output atom must keep its old content,
  // which the next check reads back.
  EXPECT_FALSE(MakeRotationAtom(gp_Pnt(0, 0, 0), gp_Vec(0, 0, 1e-300), gp_Vec(0, 0, 0), 10, untouched));
  EXPECT_NEAR(untouched.translation.Z(), 3.0, kTol);
  g_langIndex = savedLang;
}

}  // namespace
