#pragma once
// Meshing of shapes before the context displays them. Each distinct
// geometry is meshed once, the geometries in parallel, with the finest
// deflection the context asks of any of its placed instances; displaying
// the shapes then finds their meshes ready and only builds presentations.
#include <AIS_InteractiveContext.hxx>
#include <AIS_Shape.hxx>

#include <vector>

void MeshForDisplay(const Handle(AIS_InteractiveContext) & context, const std::vector<Handle(AIS_Shape)>& shapes);
