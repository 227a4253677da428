// Model classes: held-tool motion, component walks, tool uses, object sets,
// mate rings and stored cameras.
#include <gtest/gtest.h>

#include <BRepPrimAPI_MakeBox.hxx>
#include <gp_Ax1.hxx>
#include <gp_Dir.hxx>

#include <cmath>
#include <memory>
#include <vector>

#include "core/KvtModel.h"

namespace {

using namespace KVT;

constexpr double kTol = 1e-9;

// The point is taken by value because Transform changes it in place; the caller's point stays as
// it was.
gp_Pnt Moved(const gp_Trsf& t, gp_Pnt p) {
  p.Transform(t);
  return p;
}

void ExpectSamePoint(const gp_Pnt& a, const gp_Pnt& b) {
  EXPECT_NEAR(a.X(), b.X(), kTol);
  EXPECT_NEAR(a.Y(), b.Y(), kTol);
  EXPECT_NEAR(a.Z(), b.Z(), kTol);
}

gp_Trsf Translation(double x, double y, double z) {
  gp_Trsf t;
  t.SetTranslation(gp_Vec(x, y, z));
  return t;
}

// The axis runs through the origin, so a positive quarter turn takes (1, 0, 0) to (0, 1, 0).
gp_Trsf RotationZ(double radians) {
  gp_Trsf t;
  t.SetRotation(gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), radians);
  return t;
}

// A tool model with two work positions: the identity and a quarter turn.
struct ToolFixture {
  ToolModel model{TopoDS_Shape(), "M1", "m1.stp", RGB(1, 2, 3), 4};
  ToolFixture() {
    // A UseTool counts work positions from 1: number 1 is the identity at index 0, number 2 the
    // quarter turn at index 1.
    model.m_workPositions = {gp_Trsf(), RotationZ(M_PI / 2)};
    // The count is stored apart from the vector and has to agree with its size.
    model.m_workPosNum = 2;
  }
};

TEST(ToolFrames, WrenchAndAllenKeyTurnInThreeFrameCycle) {
  ToolFixture f;
  ToolWrench wrench("W1", "Wrench", "", &f.model);
  ToolAllenKey key("K1", "Key", "", &f.model);
  // The angle is -0.3927 times the frame modulo 3, so frame 4 gives -0.3927 again. 0.3927 radians
  // is about 22.5 degrees.
  const double expected[] = {0, -0.3927, -0.7854, 0, -0.3927, -0.7854};
  for (ToolObject* tool : {static_cast<ToolObject*>(&wrench), static_cast<ToolObject*>(&key)}) {
    // Position 1 is the identity and the placement is left at its default, so the frame's own turn
    // is all that remains to measure.
    UseTool use{tool, 1};
    for (int frame = 0; frame < 6; ++frame) {
      SCOPED_TRACE(frame);
      // A point on the X axis at distance 1 makes the angle readable with atan2; its distance from
      // the origin must stay 1.
      gp_Pnt p = Moved(ToolFrameTransform(use, frame, 6), gp_Pnt(1, 0, 0));
      EXPECT_NEAR(std::atan2(p.Y(), p.X()), expected[frame], 1e-12);
      EXPECT_NEAR(p.Distance(gp_Pnt(0, 0, 0)), 1.0, kTol);
    }
  }
}

// The order matters: the quarter turn takes (1, 0, 0) to (0, 1, 0) and the placement then gives
// (10, 1, 0). The other way round the result would be (0, 11, 0).
TEST(ToolFrames, PlacementActsAfterTheWorkPosition) {
  ToolFixture f;
  ToolWrench wrench("W1", "Wrench", "", &f.model);
  wrench.m_placement = Translation(10, 0, 0);
  UseTool use{&wrench, 2};
  // Frame 0: the quarter turn of position 2, then the placement.
  ExpectSamePoint(Moved(ToolFrameTransform(use, 0, 6), gp_Pnt(1, 0, 0)), gp_Pnt(10, 1, 0));
  // Frame 1: the turn of the wrench after both.
  gp_Pnt rest(10, 1, 0);
  // The wrench's turn is about the Z axis through the origin, not through the placed tool, so it
  // also carries the placement's shift round.
  ExpectSamePoint(Moved(ToolFrameTransform(use, 1, 6), gp_Pnt(1, 0, 0)), Moved(RotationZ(-0.3927), rest));
}

TEST(ToolFrames, HammerSwingsOnOddFramesButTheLast) {
  ToolFixture f;
  ToolHammer hammer("H1", "Hammer", "", &f.model);
  EXPECT_EQ(hammer.m_length, 200.0);
  // Set to a value other than the default of 200, so the swing below is checked against the tool's
  // own length.
  hammer.m_length = 100.0;
  hammer.m_placement = Translation(0, 0, 3);
  UseTool use{&hammer, 1};
  gp_Pnt p(5, 0, 0);
  gp_Pnt still = Moved(Translation(0, 0, 3), p);
  gp_Trsf swing;
  // The swing acts on the point after the placement. Its axis is parallel to Y, and the
  // placement's shift of 3 in Z is not added to the pivot's height of 25.
  swing.SetRotation(gp_Ax1(gp_Pnt(100, 0, 25), gp_Dir(0, 1, 0)), 0.3927);
  gp_Pnt swung = Moved(swing, still);
  for (int frame = 0; frame <= 6; ++frame) {
    SCOPED_TRACE(frame);
    // With 6 frames the tool swings at 1, 3 and 5 and rests at 0, 2, 4 and 6.
    ExpectSamePoint(Moved(ToolFrameTransform(use, frame, 6), p), frame % 2 == 1 ? swung : still);
  }
  // Frame 5 is the last of 5 frames: no swing.
  ExpectSamePoint(Moved(ToolFrameTransform(use, 5, 5), p), still);
  EXPECT_EQ(hammer.GetType(), ToolObject::kHammer);
  // The type is known even when a tool has no tool model.
  EXPECT_EQ(ToolWrench("a", "", "", nullptr).GetType(), ToolObject::kWrench);
  EXPECT_EQ(ToolAllenKey("a", "", "", nullptr).GetType(), ToolObject::kAllenKey);
}

// A part of a test tree.
std::unique_ptr<ModelPart> Part(const char* id) {
  // The id serves as the name too. The caller owns the part, while components and lists hold plain
  // pointers to it, so it has to outlive their use.
  return std::make_unique<ModelPart>(id, id, "", nullptr, RGB(0, 0, 0), 0, nullptr);
}

// top: parts p1 p2, sub-component a; a: part a1, sub-component b; b: parts
// b1 b2.
struct TreeFixture {
  std::unique_ptr<ModelPart> p1 = Part("p1"), p2 = Part("p2"), a1 = Part("a1"), b1 = Part("b1"), b2 = Part("b2");
  Component top{"top", "Top", "", nullptr}, a{"a", "A", "", nullptr}, b{"b", "B", "", nullptr};
  TreeFixture() {
    top.SetMembers(nullptr, {p1.get(), p2.get()}, {&a});
    a.SetMembers(nullptr, {a1.get()}, {&b});
    b.SetMembers(nullptr, {b1.get(), b2.get()}, {});
  }
  std::vector<ModelPart*> AllParts() { return {p1.get(), p2.get(), a1.get(), b1.get(), b2.get()}; }
};

TEST(ComponentWalks, MarkAllAssembledOrderAndFlags) {
  TreeFixture t;
  // The flags are raised first so that the walk can be seen to lower them.
  for (ModelPart* p : t.AllParts()) p->CandidateFlag = 1;
  std::vector<ModelPart*> list;
  t.top.MarkAllAssembled(list);
  // The deepest parts come first: those of b, then of a, then of top. A component's contents are
  // thus listed before the parts beside it in its owner.
  EXPECT_EQ(list, (std::vector<ModelPart*>{t.b1.get(), t.b2.get(), t.a1.get(), t.p1.get(), t.p2.get()}));
  for (ModelPart* p : t.AllParts()) {
    EXPECT_EQ(p->ASSEMBLED, 1) << p->m_id;
    EXPECT_EQ(p->CandidateFlag, 0) << p->m_id;
  }
  // The component the walk starts from becomes built (DONE) but not placed (ASSEMBLED). The
  // sub-components below it get both flags, since their owner can be complete only with them in
  // place.
  EXPECT_EQ(t.top.ASSEMBLED, 0);
  EXPECT_EQ(t.a.ASSEMBLED, 1);
  EXPECT_EQ(t.b.ASSEMBLED, 1);
  EXPECT_EQ(t.top.DONE, 1);
  EXPECT_EQ(t.a.DONE, 1);
  EXPECT_EQ(t.b.DONE, 1);
  EXPECT_TRUE(t.top.IsComplete());

  // The reverse walk; the top component's own ASSEMBLED stays as it is.
  t.top.ASSEMBLED = 1;
  for (ModelPart* p : t.AllParts()) p->CandidateFlag = 1;
  list.clear();
  t.top.MarkAllUnassembled(list);
  // Only the number of parts is checked for this direction, not their order.
  EXPECT_EQ(list.size(), 5u);
  for (ModelPart* p : t.AllParts()) {
    EXPECT_EQ(p->ASSEMBLED, 0) << p->m_id;
    EXPECT_EQ(p->CandidateFlag, 0) << p->m_id;
  }
  EXPECT_EQ(t.top.ASSEMBLED, 1);
  EXPECT_EQ(t.a.ASSEMBLED, 0);
  EXPECT_EQ(t.b.ASSEMBLED, 0);
  EXPECT_EQ(t.top.DONE + t.a.DONE + t.b.DONE, 0);
  EXPECT_FALSE(t.top.IsComplete());
}

TEST(ComponentWalks, CollectPartsAndComponents) {
  TreeFixture t;
  std::vector<ModelPart*> parts{t.b1.get()};  // appends to what the list holds
  t.top.CollectParts(parts);
  // The order is the opposite of MarkAllAssembled: a component's own parts come before those of
  // its sub-components. b1 appears twice because the walk does not compare its finds with what the
  // list already held.
  EXPECT_EQ(parts, (std::vector<ModelPart*>{t.b1.get(), t.p1.get(), t.p2.get(), t.a1.get(), t.b1.get(), t.b2.get()}));

  std::vector<Component*> comps;
  t.top.CollectComponents(comps);
  // The starting component is not listed, and b comes before a, which holds it.
  EXPECT_EQ(comps, (std::vector<Component*>{&t.b, &t.a}));

  // Two branches: each branch's descendants first, then the direct ones.
  Component c{"c", "C", "", nullptr}, c1{"c1", "C1", "", nullptr};
  c.SetMembers(nullptr, {}, {&c1});
  t.top.m_subComponents.push_back(&c);
  comps.clear();
  t.top.CollectComponents(comps);
  EXPECT_EQ(comps, (std::vector<Component*>{&t.b, &c1, &t.a, &c}));
}

TEST(ComponentWalks, CompletenessAndContainment) {
  TreeFixture t;
  Component empty{"e", "E", "", nullptr};
  // A component without members has nothing missing, yet it must not count as complete.
  EXPECT_FALSE(empty.IsComplete());

  t.b1->ASSEMBLED = t.b2->ASSEMBLED = 1;
  EXPECT_TRUE(t.b.IsComplete());
  t.a1->ASSEMBLED = 1;
  // All parts below a are placed at this point, but completeness looks at the direct members' own
  // flags, and b still has ASSEMBLED at 0.
  EXPECT_FALSE(t.a.IsComplete());  // b itself is not placed yet
  t.b.ASSEMBLED = 1;
  EXPECT_TRUE(t.a.IsComplete());

  EXPECT_TRUE(t.top.Contains(t.b2.get()));
  EXPECT_TRUE(t.top.Contains(&t.b));
  EXPECT_TRUE(t.a.Contains(t.b1.get()));
  EXPECT_FALSE(t.a.Contains(t.p1.get()));
  // Containment goes downwards only, and a component does not contain itself.
  EXPECT_FALSE(t.b.Contains(&t.a));
  EXPECT_FALSE(t.top.Contains(&t.top));
  EXPECT_FALSE(t.top.Contains(nullptr));
}

TEST(ComponentWalks, TreeThatLoopsBackEnds) {
  TreeFixture t;
  // The tree is now a ring of top, a, b and top again. A walk without a guard would never return.
  t.b.m_subComponents.push_back(&t.top);  // damaged data: b holds top again
  std::vector<ModelPart*> parts;
  t.top.CollectParts(parts);
  EXPECT_EQ(parts.size(), 5u);
  std::vector<Component*> comps;
  t.top.CollectComponents(comps);
  // Without the loop the list holds two components, b and a; the added link brings in one more
  // entry.
  EXPECT_EQ(comps.size(), 3u);
  // The part is nowhere in the tree, so the search cannot stop early on a hit and has to end by
  // itself.
  EXPECT_FALSE(t.a.Contains(Part("x").get()));
  std::vector<ModelPart*> marked;
  t.top.MarkAllAssembled(marked);
  EXPECT_EQ(marked.size(), 5u);
  EXPECT_EQ(t.top.DONE, 1);
}

TEST(ToolUses, FindUseToolIgnoresCaseAndTakesTheFirst) {
  ToolFixture f;
  ToolWrench w1("W1", "Wrench", "", &f.model), w2("w2", "Wrench 2", "", &f.model);
  w1.m_shape = new AIS_Shape(BRepPrimAPI_MakeBox(1, 1, 1).Shape());
  auto part = Part("p");
  // W1 is used twice, at index 1 and index 2, and the first must win. The last use has no tool, so
  // the search has to cope with a null pointer.
  part->m_toolUses = {{&w2, 1}, {&w1, 2}, {&w1, 1}, {nullptr, 1}};

  struct Case {
    const char* id;
    int found;
    int current;
  };
  // Each row gives the text, the return value and the index then stored in m_currentToolUse, which
  // is -1 after a miss.
  const Case cases[] = {{"w1", 1, 1},  {"W1", 1, 1}, {"W2", 1, 0},  {"w2", 1, 0},
                        {"W3", 0, -1}, {"", 0, -1},  {"W1 ", 0, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(part->FindUseTool(c.id), c.found);
    EXPECT_EQ(part->m_currentToolUse, c.current);
  }

  Handle(AIS_Shape) shape;
  gp_Trsf placement = Translation(9, 9, 9);
  // A miss leaves no current use, so both getters return 0 and the shape handle stays null.
  part->FindUseTool("none");
  EXPECT_EQ(part->GetCurrentToolShape(shape), 0);
  EXPECT_EQ(part->GetToolPlacement(shape, placement, 1, 6), 0);
  EXPECT_TRUE(shape.IsNull());

  part->FindUseTool("w1");
  EXPECT_EQ(part->GetCurrentToolShape(shape), 1);
  EXPECT_EQ(shape, w1.m_shape);
  // At frame 0 the wrench adds no turn of its own, so the result is the work position alone. It
  // replaces the shift of 9 that the variable held before.
  EXPECT_EQ(part->GetToolPlacement(shape, placement, 0, 6), 1);
  // The current use is W1 at work position 2: the quarter turn.
  ExpectSamePoint(Moved(placement, gp_Pnt(1, 0, 0)), gp_Pnt(0, 1, 0));

  // The part has four uses, so index 7 must be caught by a range check and not just by a test for
  // -1.
  part->m_currentToolUse = 7;  // outside the uses
  EXPECT_EQ(part->GetCurrentToolShape(shape), 0);
  EXPECT_EQ(part->CurrentToolUse(), nullptr);
}

TEST(ObjectSets, SameObjectSetIgnoresOrderAndRepeats) {
  auto a = Part("a"), b = Part("b"), c = Part("c");
  using L = std::vector<AssemblyObject*>;
  // The lists have three and two entries but the same members, so comparing sizes cannot decide
  // the result.
  EXPECT_TRUE(SameObjectSet(L{a.get(), a.get(), b.get()}, L{b.get(), a.get()}));
  EXPECT_TRUE(SameObjectSet(L{}, L{}));
  EXPECT_FALSE(SameObjectSet(L{a.get()}, L{}));
  // Checked in both directions: a test that only asked whether the first list lies within the
  // second would accept an empty first list.
  EXPECT_FALSE(SameObjectSet(L{}, L{a.get()}));
  EXPECT_FALSE(SameObjectSet(L{a.get(), b.get()}, L{a.get(), c.get()}));
  EXPECT_FALSE(SameObjectSet(L{a.get(), b.get()}, L{a.get()}));
}

TEST(MateRings, LinkAndWalkAreBounded) {
  auto a = Part("a"), b = Part("b"), c = Part("c");
  using L = std::vector<AssemblyObject*>;
  // An object not linked to a mate forms a ring of one, so callers get at least the object itself
  // unless they pass null.
  EXPECT_EQ(MateRingOf(a.get()), L{a.get()});
  EXPECT_TRUE(MateRingOf(nullptr).empty());

  LinkMateRing({a.get(), b.get(), c.get()});
  EXPECT_EQ(a->m_nextMate, b.get());
  EXPECT_EQ(c->m_nextMate, a.get());
  // The ring is listed from the object asked for, not from the first one linked.
  EXPECT_EQ(MateRingOf(b.get()), (L{b.get(), c.get(), a.get()}));

  // A chain that closes on a later member, not on the start, still ends.
  c->m_nextMate = b.get();
  // The links run a, b, c and back to b, never reaching a again. The walk has to stop at a member
  // already listed, not just at its start.
  EXPECT_EQ(MateRingOf(a.get()), (L{a.get(), b.get(), c.get()}));
  // A chain that breaks off.
  b->m_nextMate = nullptr;
  // The null link ends the walk, and the members found so far are still returned.
  EXPECT_EQ(MateRingOf(a.get()), (L{a.get(), b.get()}));
}

TEST(ModelObjects, ConstructorsSetTheDocumentedDefaults) {
  LibraryRef ref(TopoDS_Shape(), "R1", "r1.stp");
  LibraryPart lib("L1", "Bolt", "l1.stp", "tip", TopoDS_Shape(), RGB(10, 20, 30), 3);
  ModelPart part("L1*2", "Bolt_2", "tip", &ref, RGB(1, 2, 3), 5, &lib);
  EXPECT_EQ(part.GetType(), AssemblyObject::kPart);
  EXPECT_STREQ(part.GetClassName(), "ModelPart");
  EXPECT_EQ(part.m_refSource, &ref);
  EXPECT_EQ(part.m_libraryPart, &lib);
  EXPECT_EQ(part.m_color, RGB(1, 2, 3));
  EXPECT_EQ(part.m_material, 5);
  EXPECT_EQ(part.ASSEMBLED + part.CandidateFlag + part.m_translucent + part.SHOW + part.ANIMSHOW, 0);
  // A new part starts at index 0, not at the -1 of a failed look-up, although no tool uses were
  // given to it.
  EXPECT_EQ(part.m_currentToolUse, 0);
  EXPECT_EQ(part.m_viewState, nullptr);
  EXPECT_EQ(part.m_nextMate, nullptr);
  EXPECT_EQ(part.m_owner, nullptr);
  EXPECT_TRUE(part.m_refShape.IsNull());
  EXPECT_TRUE(part.m_placement.Form() == gp_Identity);
  EXPECT_TRUE(part.m_targetPlacement.Form() == gp_Identity);

  Component comp("C1", "Comp", "", &ref, {&part});
  EXPECT_EQ(comp.GetType(), AssemblyObject::kComponent);
  EXPECT_EQ(comp.m_parts, std::vector<ModelPart*>{&part});
  EXPECT_EQ(comp.DONE, 0);
  // Being listed in a component's constructor does not set the part's owner; code that needs
  // m_owner cannot rely on construction alone.
  EXPECT_EQ(part.m_owner, nullptr);  // the reader sets owners

  AssemblyStep step({&part}, {}, {&comp}, 40, "name", "tip", "back");
  EXPECT_EQ(step.m_frameNum, 40);
  EXPECT_EQ(step.m_name, "name");
  EXPECT_EQ(step.m_tip, "tip");
  EXPECT_EQ(step.m_disassemblyTip, "back");
  EXPECT_EQ(step.m_viewState, nullptr);
}

TEST(ViewStates, FourteenNumbersInStoredOrder) {
  ViewState v;
  for (double n : v.GetNumbers()) EXPECT_EQ(n, 0.0);
  EXPECT_TRUE(v.m_id.empty() && v.m_name.empty());
  // 0.1 and 7.0000001 are chosen because single precision changes both: the second would come back
  // as 7.
  std::array<double, 14> in{0.1, 2, 3, 0, 0, 1, 0.25, -10, -20, 10, 20, 7.0000001, 8, 9};
  v.SetNumbers(in);
  std::array<double, 14> out = v.GetNumbers();
  // The first number passes through a float, so 0.1 returns as the float nearest to it, widened to
  // double. The other thirteen must come back unchanged, hence the loop from 1.
  EXPECT_EQ(out[0], static_cast<double>(0.1f));  // single precision
  for (int i = 1; i < 14; ++i) EXPECT_EQ(out[i], in[i]) << i;
}

}  // namespace
