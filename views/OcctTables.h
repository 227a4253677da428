#pragma once
// Open CASCADE 6.5.3 enumeration numbers, as model files, settings and the
// viewer set-up hold them, turned into their Open CASCADE 7.6 values.
// Every conversion goes through an explicit table, never a cast; a number
// outside the table gives false and leaves the output alone.
#include <Graphic3d_NameOfMaterial.hxx>
#include <Graphic3d_TypeOfShadingModel.hxx>
#include <Quantity_NameOfColor.hxx>
#include <V3d_TypeOfOrientation.hxx>

namespace qm {

// Materials 0 to 20 (brass ... jade, default, user-defined), through the
// core's table (core/OcctTables.h).
bool MaterialFrom653(int number, Graphic3d_NameOfMaterial& out);

// Projections 0 to 25 (Xpos ... XnegYnegZneg).
bool OrientationFrom653(int number, V3d_TypeOfOrientation& out);

// The named colours the system uses: 0 black, 158 grey 30 (the viewer
// background).
bool ColorFrom653(int number, Quantity_NameOfColor& out);

// Shading models: 3, Gouraud (the viewer default), becomes shading per
// vertex; no other number is in use.
bool ShadingModelFrom653(int number, Graphic3d_TypeOfShadingModel& out);

// Viewer update modes: 0 redraw as soon as possible (immediate update
// on), 1 wait for an explicit update (immediate update off).
bool ImmediateUpdateFrom653(int number, bool& out);

}  // namespace qm
