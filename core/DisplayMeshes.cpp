#include "core/DisplayMeshes.h"

#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepTools.hxx>
#include <OSD_Parallel.hxx>
#include <Prs3d_Drawer.hxx>
#include <Standard_Failure.hxx>
#include <StdPrs_ToolTriangulatedShape.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>

#include <algorithm>
#include <unordered_map>

namespace {

// One geometry to mesh: the shape without its placement and the finest
// deflection asked of it.
struct Geometry {
  TopoDS_Shape shape;
  double deflection = 0;
};

// The deflection the context uses for a shape: computed with a drawer of
// the shape's own, linked to the context's defaults, as a displayed object
// has (the computation stores its result in the drawer).
double DisplayDeflection(const TopoDS_Shape& shape, const Handle(Prs3d_Drawer) & defaults) {
  Handle(Prs3d_Drawer) drawer = new Prs3d_Drawer();
  drawer->SetLink(defaults);
  return StdPrs_ToolTriangulatedShape::GetDeflection(shape, drawer);
}

// The distinct geometries of the shapes, in order of first use.
std::vector<Geometry> DistinctGeometries(const std::vector<TopoDS_Shape>& shapes,
                                         const std::vector<double>& deflections) {
  std::vector<Geometry> out;
  std::unordered_map<const TopoDS_TShape*, size_t> seen;
  for (size_t i = 0; i < shapes.size(); ++i) {
    auto [it, added] = seen.try_emplace(shapes[i].TShape().get(), out.size());
    if (added)
      out.push_back(Geometry{shapes[i].Located(TopLoc_Location()), deflections[i]});
    else
      out[it->second].deflection = std::min(out[it->second].deflection, deflections[i]);
  }
  return out;
}

// Splits the geometries into those that share no edge or face with an
// earlier one (meshed side by side) and the rest (meshed one after another,
// since meshing writes into the shared sub-shapes).
void SplitShared(std::vector<Geometry>& geometries, std::vector<Geometry>& sequential) {
  TopTools_IndexedMapOfShape used;
  std::vector<Geometry> parallel;
  for (Geometry& g : geometries) {
    TopTools_IndexedMapOfShape own;
    TopExp::MapShapes(g.shape, TopAbs_FACE, own);
    TopExp::MapShapes(g.shape, TopAbs_EDGE, own);
    bool shared = false;
    for (int i = 1; i <= own.Extent() && !shared; ++i) shared = used.Contains(own(i));
    for (int i = 1; i <= own.Extent(); ++i) used.Add(own(i));
    (shared ? sequential : parallel).push_back(std::move(g));
  }
  geometries = std::move(parallel);
}

void Mesh(const Geometry& g, double angle) {
  try {
    if (!BRepTools::Triangulation(g.shape, g.deflection, true))
      BRepMesh_IncrementalMesh(g.shape, g.deflection, false, angle, true);
  } catch (const Standard_Failure&) {
    // Displaying the shape meshes it again and handles the failure there.
  }
}

}  // namespace

void MeshForDisplay(const Handle(AIS_InteractiveContext) & context, const std::vector<Handle(AIS_Shape)>& shapes) {
  if (context.IsNull()) return;
  std::vector<TopoDS_Shape> located;
  for (const Handle(AIS_Shape) & s : shapes)
    if (!s.IsNull() && !s->Shape().IsNull()) located.push_back(s->Shape());
  if (located.empty()) return;

  const Handle(Prs3d_Drawer)& defaults = context->DefaultDrawer();
  std::vector<double> deflections(located.size());
  OSD_Parallel::For(0, static_cast<int>(located.size()),
                    [&](int i) { deflections[size_t(i)] = DisplayDeflection(located[size_t(i)], defaults); });

  std::vector<Geometry> geometries = DistinctGeometries(located, deflections), sequential;
  SplitShared(geometries, sequential);
  const double angle = defaults->DeviationAngle();
  OSD_Parallel::For(0, static_cast<int>(geometries.size()), [&](int i) { Mesh(geometries[size_t(i)], angle); });
  for (const Geometry& g : sequential) Mesh(g, angle);
}
