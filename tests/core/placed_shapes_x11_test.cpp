// Loading and showing a package: instances of one library part share its
// geometry and stand at their own placements, shapes are meshed before the
// context displays them, and a reload leaves nothing of the model before.
#include <gtest/gtest.h>

#include <AIS_ListOfInteractive.hxx>
#include <BRepBndLib.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <gp_Ax2.hxx>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "PackageFixture.h"
#include "core/AssemblyDoc.h"
#include "core/DisplayMeshes.h"
#include "core/KvtModel.h"
#include "core/PackageReaders.h"
#include "core/Shapes.h"

using qmtest::Box;
using qmtest::CoreEnvironment;

namespace {

struct Extent {
  double x0, y0, z0, x1, y1, z1;
};

void ExpectExtent(const Bnd_Box& box, const Extent& e) {
  ASSERT_FALSE(box.IsVoid());
  double x0, y0, z0, x1, y1, z1;
  box.Get(x0, y0, z0, x1, y1, z1);
  constexpr double kTol = 1e-3;
  EXPECT_NEAR(x0, e.x0, kTol);
  EXPECT_NEAR(y0, e.y0, kTol);
  EXPECT_NEAR(z0, e.z0, kTol);
  EXPECT_NEAR(x1, e.x1, kTol);
  EXPECT_NEAR(y1, e.y1, kTol);
  EXPECT_NEAR(z1, e.z1, kTol);
}

// Where a part's shape stands.
Bnd_Box ShapeBox(const KVT::ModelPart& part) {
  Bnd_Box box;
  BRepBndLib::AddOptimal(part.m_shape->Shape(), box, false, false);
  return box;
}

// Every object the context holds, displayed or not.
std::vector<Handle(AIS_InteractiveObject)> ContextObjects(const CAssemblyDoc& doc) {
  AIS_ListOfInteractive all;
  doc.GetContext()->ObjectsInside(all, AIS_KindOfInteractive_None, -1);
  return std::vector<Handle(AIS_InteractiveObject)>(all.begin(), all.end());
}

// The mesh of a shape's first face.
Handle(Poly_Triangulation) FirstMesh(const TopoDS_Shape& shape) {
  TopLoc_Location loc;
  return BRep_Tool::Triangulation(TopoDS::Face(TopExp_Explorer(shape, TopAbs_FACE).Current()), loc);
}

struct PlacedShapes : ::testing::Test {
  CoreEnvironment env;
  std::unique_ptr<CAssemblyDoc> doc;

  void SetUp() override {
    doc = std::make_unique<CAssemblyDoc>();
    ASSERT_FALSE(doc->GetContext().IsNull()) << "no graphic device (is DISPLAY set?)";
    env.WritePackage("library.ini", "[GENERAL]\nNUMMODEL=1\nNUMREF=0\n[MODEL1]\nFILE=blk.stp\nID=blk\n");
    env.WritePackage("step1.ini", "[GENERAL]\nSTEPNUM=0\n");
  }
  void TearDown() override { doc.reset(); }

  // A package of one library part, the box, placed three times: moved,
  // turned a quarter about z after a move, and where it was made.
  void WritePackage(const TopoDS_Shape& box) {
    std::vector<int> n = qmtest::WriteShapeSet(env.Package() + "/model.bin", {box});
    env.WritePackage("model.ini",
                     "[GENERAL]\nNUMMODEL=3\nCOMPONENTNUM=0\n"
                     "[MODEL1]\nID=blk*1\nMODELTRANS1=TRANS 100 0 0\n"
                     "[MODEL2]\nID=BLK*2\nMODELTRANS1=TRANS 0 50 0\nMODELTRANS2=ROT 0 0 0 0 0 1 90\n"
                     "[MODEL3]\nID=blk*3\n"
                     "[MODEL]\nblk=" +
                         std::to_string(n[0]) + "\n");
  }

  void LoadAndShow() {
    doc->ClearAssemblyModel();
    ASSERT_EQ(doc->LoadAssemblyModel(), 1);
    ASSERT_EQ(doc->m_model.m_parts.size(), 3u);
    ASSERT_TRUE(doc->m_model.ShowByName("PART", true));
  }
};

TEST_F(PlacedShapes, InstancesShareTheirGeometryAndShowAtTheirOwnPlaces) {
  WritePackage(Box(10, 20, 30));
  LoadAndShow();
  const std::vector<KVT::ModelPart*>& parts = doc->m_model.m_parts;
  const Extent expected[] = {{100, 0, 0, 110, 20, 30}, {-70, 0, 0, -50, 10, 30}, {0, 0, 0, 10, 20, 30}};
  for (size_t i = 0; i < parts.size(); ++i) {
    SCOPED_TRACE(parts[i]->m_id);
    EXPECT_TRUE(doc->GetContext()->IsDisplayed(parts[i]->m_shape));
    EXPECT_FALSE(parts[i]->m_shape->HasTransformation());  // free for the animations
    ExpectExtent(ShapeBox(*parts[i]), expected[i]);
    EXPECT_TRUE(parts[i]->m_shape->Shape().IsPartner(parts[0]->m_shape->Shape()));
  }
  EXPECT_EQ(FirstMesh(parts[0]->m_shape->Shape()), FirstMesh(parts[2]->m_shape->Shape()));

  // Moving one instance, as an animation does, leaves the others in place.
  gp_Trsf lift;
  lift.SetTranslation(gp_Vec(0, 0, 5));
  doc->GetContext()->SetLocation(parts[0]->m_shape, TopLoc_Location(lift));
  for (size_t i = 1; i < parts.size(); ++i) {
    EXPECT_FALSE(parts[i]->m_shape->HasTransformation());
    ExpectExtent(ShapeBox(*parts[i]), expected[i]);
  }
}

TEST_F(PlacedShapes, APlacementThatScalesStillScales) {
  WritePackage(Box(10, 20, 30));
  ASSERT_EQ(doc->LoadAssemblyModel(), 1);
  // Model files place parts rigidly; a placement made in code may scale,
  // which a shape's location cannot carry.
  KVT::ModelPart* part = doc->m_model.m_parts[2];
  part->m_placement.SetScale(gp_Pnt(0, 0, 0), 2);
  part->m_placement.SetTranslationPart(gp_Vec(0, 0, 100));
  ASSERT_TRUE(doc->m_model.ShowByName("PART", true));
  ExpectExtent(ShapeBox(*part), {0, 0, 100, 20, 40, 160});
  ExpectExtent(ShapeBox(*doc->m_model.m_parts[0]), {100, 0, 0, 110, 20, 30});
}

TEST_F(PlacedShapes, AScaledToolIsPreparedAndShownScaled) {
  std::vector<int> n = qmtest::WriteShapeSet(env.Package() + "/model.bin", {Box(10, 20, 30)});
  env.WritePackage("model.ini", "[MODEL]\nspanner=" + std::to_string(n[0]) + "\n");
  env.Write("model/tool/tool.ini",
            "[GENERAL]\nMODELNUM=1\nWRENCHNUM=1\n[MODEL1]\nFILE=spanner.step\nID=spanner\nWORKPOSNUM=1\n"
            "POS1TRANS1=TRANS 0 0 0\n[WRENCH1]\nID=W1\nMODELID=spanner\nTRANSFORM1=SCALE 0 0 0 2\n");
  ASSERT_TRUE(ReadShapeSet());
  ASSERT_TRUE(ReadToolFile(doc->m_model, ToolPackageFolder()));
  ASSERT_EQ(doc->m_model.m_tools.size(), 1u);
  KVT::ToolObject* tool = doc->m_model.m_tools[0];
  EXPECT_FALSE(doc->GetContext()->IsDisplayed(tool->m_shape));  // prepared, not shown
  Handle(Poly_Triangulation) mesh = FirstMesh(tool->m_shape->Shape());
  ASSERT_FALSE(mesh.IsNull());  // meshed before the context prepared it

  doc->GetContext()->SetLocation(tool->m_shape, TopLoc_Location(tool->m_placement));
  doc->GetContext()->Display(tool->m_shape, false);
  ExpectExtent(tool->m_shape->BoundingBox().Transformed(tool->m_shape->Transformation()), {0, 0, 0, 20, 40, 60});
  EXPECT_EQ(FirstMesh(tool->m_shape->Shape()), mesh);
}

TEST_F(PlacedShapes, DisplayFindsTheMeshReadyForEveryPlacement) {
  // A rod along a diagonal fits a smaller box than turned upright, so the
  // context asks a finer mesh of it as made than of the upright one, which
  // comes first.
  TopoDS_Shape rod = BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(1, 1, 1)), 2, 60).Shape();
  gp_Trsf upright;
  upright.SetRotation(gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(gp_Vec(1, 1, 1).Crossed(gp_Vec(0, 0, 1)))),
                      gp_Vec(1, 1, 1).Angle(gp_Vec(0, 0, 1)));
  Handle(AIS_Shape) asMade = new AIS_Shape(rod);
  Handle(AIS_Shape) turned = new AIS_Shape(rod.Moved(TopLoc_Location(upright)));
  // A compound holding a box and the box itself share its faces.
  TopoDS_Shape box = Box(3, 4, 5);
  TopoDS_Compound pair;
  BRep_Builder builder;
  builder.MakeCompound(pair);
  builder.Add(pair, box);
  builder.Add(pair, Box(1, 1, 1));
  Handle(AIS_Shape) whole = new AIS_Shape(pair), single = new AIS_Shape(box);

  // Fine enough that the deflection, not the angle, decides the rod's mesh.
  const Handle(AIS_InteractiveContext)& context = doc->GetContext();
  context->SetDeviationCoefficient(1e-5);
  MeshForDisplay(context, {turned, asMade, whole, single});
  std::vector<Handle(Poly_Triangulation)> meshes;
  for (const Handle(AIS_Shape) & s : {turned, asMade, whole, single}) {
    meshes.push_back(FirstMesh(s->Shape()));
    ASSERT_FALSE(meshes.back().IsNull());
  }
  int i = 0;
  for (const Handle(AIS_Shape) & s : {turned, asMade, whole, single}) {
    context->Display(s, AIS_Shaded, 0, false);
    EXPECT_EQ(FirstMesh(s->Shape()), meshes[size_t(i++)]) << "meshed again on display";
  }
  context->RemoveAll(false);
}

TEST_F(PlacedShapes, AReloadShowsOnlyTheNewModel) {
  WritePackage(Box(10, 20, 30));
  int reads = ModelFileReadCount();
  LoadAndShow();
  EXPECT_EQ(ModelFileReadCount() - reads, 1);  // one reading serves every reader of the load

  WritePackage(Box(1, 2, 3));
  LoadAndShow();
  // The context holds the new parts' shapes and nothing else.
  std::vector<Handle(AIS_InteractiveObject)> held = ContextObjects(*doc);
  ASSERT_EQ(held.size(), 3u);
  for (const KVT::ModelPart* part : doc->m_model.m_parts)
    EXPECT_NE(std::find(held.begin(), held.end(), part->m_shape), held.end());
  const Extent expected[] = {{100, 0, 0, 101, 2, 3}, {-52, 0, 0, -50, 1, 3}, {0, 0, 0, 1, 2, 3}};
  for (size_t i = 0; i < 3; ++i) {
    const KVT::ModelPart& part = *doc->m_model.m_parts[i];
    SCOPED_TRACE(part.m_id);
    EXPECT_TRUE(doc->GetContext()->IsDisplayed(part.m_shape));
    ExpectExtent(ShapeBox(part), expected[i]);
  }
}

}  // namespace
