#pragma once
// The shapes of the loaded model: the binary shape set of model.bin, the
// shape index (section MODEL of the package's model file), STEP import and
// the binding of model objects to displayable shapes.
#include <AIS_Shape.hxx>
#include <BinTools_ShapeSet.hxx>
#include <TopoDS_Shape.hxx>

#include <string>

#include "platform/IniFile.h"

namespace KVT {
class AssemblyObject;
class ModelPart;
class ToolObject;
}  // namespace KVT

// Both belong to the program's owner, which installs them in these slots;
// while a slot is empty (tools, tests) its accessor hands out an object of
// its own.
extern BinTools_ShapeSet* g_pShapeSet;
extern CIniFile* g_pModelFile;

// Shapes of the loaded model, numbered from 1.
BinTools_ShapeSet& ShapeSet();
// The package file being read; after a load, the model file that holds the
// shape index.
CIniFile& ModelFile();

// Reads "<root>/model/<model folder>/model.bin" into the shape set.
bool ReadShapeSet();
// Reads one shape-set file. A file that cannot be opened gives false
// silently; a damaged or foreign one gives false with one warning, and the
// shape set is left empty.
bool ReadShapeSetFile(const std::string& path);
void ClearShapeSet();

// The shape number of a name in the shape index, 0 when it has none.
int ShapeIndexOf(const std::string& shapeName);
// A new displayable of the indexed shape; false when the set is empty or the
// index names no shape.
bool ShapeFromShapeSet(const std::string& shapeName, Handle(AIS_Shape) & out);
// The raw indexed shape (empty when none).
TopoDS_Shape ShapeOfIndex(const std::string& shapeName);

// Every root of a STEP file as one shape; empty when unreadable.
TopoDS_Shape ImportStepShape(const std::string& path);
Handle(AIS_Shape) MakeStepAisShape(const std::string& path);

// Number of STEP imports so far (for checks that a file is imported once).
int StepImportCount();

// The displayable of an object (at its target placement) or of a part (at
// its placement) is its source's shape located there, so every placement of
// one source shares its geometry and mesh; a placement that scales or
// mirrors, which a location cannot carry, gets a transformed copy. False
// when none can be made; a source without a shape is warned about.
bool BindObjectShape(KVT::AssemblyObject* object);
bool BindPartShape(KVT::ModelPart* part);
bool BindToolShape(KVT::ToolObject* tool);
