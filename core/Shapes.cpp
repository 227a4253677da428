/*
 * Finds the geometry for parts, reference objects and tools and wraps it for display. A name is
 * looked up in the model file's MODEL section, which gives a number in the shape set; when that
 * yields nothing, the STEP file is imported. The result is kept in the library source, so later
 * bindings reuse it. The shape set and model file should be loaded before binding, or shapes come
 * from the slower STEP import.
 */
#include "core/Shapes.h"

#include <BRepBuilderAPI_Transform.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <STEPControl_Reader.hxx>
#include <Standard_Failure.hxx>

#include <cmath>
#include <fstream>

#include "core/KvtModel.h"

#include "core/AssemblyFrame.h"
#include "core/GlobalInfor.h"
#include "core/LanguageTexts.h"
#include "platform/Paths.h"
#include "platform/Utility.h"

BinTools_ShapeSet* g_pShapeSet = nullptr;
CIniFile* g_pModelFile = nullptr;

BinTools_ShapeSet& ShapeSet() {
  static BinTools_ShapeSet unowned;
  return g_pShapeSet ? *g_pShapeSet : unowned;
}

CIniFile& ModelFile() {
  static CIniFile unowned;
  return g_pModelFile ? *g_pModelFile : unowned;
}

namespace {
// Counts attempts on existing files, including those that fail; a missing path or a directory is
// not counted.
int g_stepImports = 0;

void Warn(const std::string& text) {
  // The text goes in as an argument, so a percent sign in a path is not taken for a placeholder.
  if (g_pAssemblyFrame) g_pAssemblyFrame->Warning("%s", text);
}
}  // namespace

bool ReadShapeSet() {
  std::string folder = g_pGlobalInfor ? g_pGlobalInfor->GetModelFolder() : std::string();
  return ReadShapeSetFile(qm::JoinPath(GetLanIniPath(), "model/" + folder + "/model.bin"));
}

// A file that cannot be opened returns false silently, while one that opens but fails to read, or
// holds no shapes, also warns. Either way binding can go on from the STEP files.
bool ReadShapeSetFile(const std::string& path) {
  std::string resolved = qm::ResolvePath(path);
  std::ifstream in(resolved, std::ios::binary);
  if (!in) return false;
  bool ok = false;
  try {
    ShapeSet().Read(in);
    ok = !in.fail() && ShapeSet().NbShapes() > 0;
  } catch (const Standard_Failure&) {
    ok = false;
  }
  if (!ok) {
    // Drops whatever a broken read left behind. With no shapes in the set, every lookup in
    // ShapeOfIndex comes back null and leads to the STEP import.
    ShapeSet().Clear();
    std::string text = LangText().GetValueNoMark("AssemblyDoc", "SHAPESETERR");
    if (text.empty()) text = "The shape set %s cannot be read; shapes come from the STEP files.";
    Warn(qm::FormatText(text, resolved));
  }
  return ok;
}

void ClearShapeSet() { ShapeSet().Clear(); }

// Shape numbers start at 1, so 0 means not indexed; negative entries are turned into 0 as well.
int ShapeIndexOf(const std::string& shapeName) {
  if (shapeName.empty()) return 0;
  int n = ModelFile().GetValueI("MODEL", shapeName);
  return n > 0 ? n : 0;
}

TopoDS_Shape ShapeOfIndex(const std::string& shapeName) {
  int n = ShapeIndexOf(shapeName);
  // The index and the set come from separate files and may disagree: number 12 in a set of 10
  // shapes gives a null shape instead of an out-of-range access.
  if (n < 1 || n > ShapeSet().NbShapes()) return {};
  return ShapeSet().Shape(n);
}

// On false, the caller's handle is left untouched.
bool ShapeFromShapeSet(const std::string& shapeName, Handle(AIS_Shape) & out) {
  if (ShapeSet().NbShapes() == 0) return false;
  TopoDS_Shape shape = ShapeOfIndex(shapeName);
  if (shape.IsNull()) return false;
  out = new AIS_Shape(shape);
  return true;
}

// Every failure, from a missing file to an Open CASCADE exception, comes back as a null shape
// without a message; the callers decide whether to warn.
TopoDS_Shape ImportStepShape(const std::string& path) {
  std::string resolved = qm::ResolvePath(path);
  if (resolved.empty() || !qm::PathExists(resolved) || qm::IsDirectory(resolved)) return {};
  ++g_stepImports;
  try {
    STEPControl_Reader reader;
    if (reader.ReadFile(resolved.c_str()) != IFSelect_RetDone) return {};
    int roots = reader.NbRootsForTransfer();
    for (int i = 1; i <= roots; ++i) reader.TransferRoot(i);
    if (reader.NbShapes() == 0) return {};
    // Several transferred roots come back together as one compound.
    return reader.OneShape();
  } catch (const Standard_Failure&) {
    return {};
  }
}

// The handle itself is never null; after a failed import it wraps a null shape, so test the shape
// inside it.
Handle(AIS_Shape) MakeStepAisShape(const std::string& path) { return new AIS_Shape(ImportStepShape(path)); }

int StepImportCount() { return g_stepImports; }

namespace {

// The shape of a source: kept in it once found, from the shape set first,
// else from its STEP file.
bool ResolveSourceShape(TopoDS_Shape& kept, const std::string& shapeName, const std::string& file) {
  // Ten parts of one library element cost one lookup or import. A failure is not remembered, so
  // the next binding tries again.
  if (!kept.IsNull()) return true;
  TopoDS_Shape shape = ShapeOfIndex(shapeName);
  if (shape.IsNull()) shape = ImportStepShape(file);
  if (shape.IsNull()) return false;
  kept = shape;
  return true;
}

// A placement a shape's location can carry: Open CASCADE refuses a scale or
// a mirror there.
bool IsRigid(const gp_Trsf& placement) {
  // A scale of 2 misses 1 by 1 and fails. A mirror with scale -1 passes the size test, which is
  // why the sign is tested too.
  return std::abs(std::abs(placement.ScaleFactor()) - 1.0) <= TopLoc_Location::ScalePrec() && !placement.IsNegative();
}

// The shape at its placement: a located shape sharing the geometry (and its
// mesh) with every other placement of the same source; a copy of the
// geometry when the placement scales or mirrors.
Handle(AIS_Shape) MovedShape(const TopoDS_Shape& shape, const gp_Trsf& placement) {
  if (IsRigid(placement)) return new AIS_Shape(shape.Moved(TopLoc_Location(placement)));
  try {
    BRepBuilderAPI_Transform moved(shape, placement, true);
    if (moved.IsDone()) return new AIS_Shape(moved.Shape());
  } catch (const Standard_Failure&) {
  }
  // A null handle tells the binding functions that the transform failed; they return false and
  // leave the object's old shape in place.
  return Handle(AIS_Shape)();
}

// The two values fill the ERR1 text in order, and that order differs by section: AssemblyObject
// takes the file first, the others the name first.
void WarnErr1(const char* section, const std::string& a, const std::string& b) {
  if (g_pAssemblyFrame)
    g_pAssemblyFrame->Warning("%s", qm::FormatText(LangText().GetValueNoMark(section, "ERR1"), a, b));
}

}  // namespace

bool BindObjectShape(KVT::AssemblyObject* object) {
  if (!object || !object->m_refSource) return false;
  KVT::LibraryRef* ref = object->m_refSource;
  if (!ResolveSourceShape(ref->m_shape, object->m_id, ref->m_file)) {
    WarnErr1("AssemblyObject", ref->m_file, object->m_name);
    return false;
  }
  // The source shape stays unplaced; only the display shape made from it carries this object's
  // target placement.
  Handle(AIS_Shape) shape = MovedShape(ref->m_shape, object->m_targetPlacement);
  if (shape.IsNull()) return false;
  object->m_refShape = shape;
  return true;
}

bool BindPartShape(KVT::ModelPart* part) {
  if (!part || !part->m_libraryPart) return false;
  KVT::LibraryPart* lib = part->m_libraryPart;
  if (!ResolveSourceShape(lib->m_shape, lib->m_id, lib->m_file)) {
    WarnErr1("ModelPart", part->m_name, lib->m_file);
    return false;
  }
  Handle(AIS_Shape) shape = MovedShape(lib->m_shape, part->m_placement);
  if (shape.IsNull()) return false;
  part->m_shape = shape;
  return true;
}

bool BindToolShape(KVT::ToolObject* tool) {
  if (!tool || !tool->m_toolModel) return false;
  KVT::ToolModel* model = tool->m_toolModel;
  if (!ResolveSourceShape(model->m_shape, model->m_id, model->m_file)) {
    WarnErr1("ToolObject", tool->m_name, model->m_file);
    return false;
  }
  // No placement is applied here, so the tool is displayed in its model's own coordinates until it
  // is located.
  tool->m_shape = new AIS_Shape(model->m_shape);
  return true;
}
