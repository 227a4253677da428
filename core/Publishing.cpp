#include "core/Publishing.h"

#include <BRep_Builder.hxx>
#include <Prs3d_Drawer.hxx>
#include <Standard_Failure.hxx>
#include <StdPrs_ToolTriangulatedShape.hxx>
#include <TopoDS_Compound.hxx>

#include <algorithm>
#include <map>
#include <sstream>
#include <utility>
#include <vector>

#include "core/AssemblyFrame.h"
#include "core/AssemblyModel.h"
#include "core/CoreMessages.h"
#include "core/KvtModel.h"
#include "core/LanguageTexts.h"
#include "core/PackageReaders.h"
#include "core/Shapes.h"
#include "platform/AtomicFile.h"
#include "platform/Format.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"

namespace {

// Shape names and their numbers in the new shape set, in the order added.
using ShapeIndex = std::vector<std::pair<std::string, int>>;

constexpr int kMaxStepFiles = 49;

// A text of section "AssemblyDoc"; the built-in English one when the
// language file lacks the key.
using coremsg::Warn;

std::string Text(const char* key, const char* builtIn) { return coremsg::TipOr(key, builtIn); }

void WarnStopped() { Warn(Text("PUBLISHSTOP", "Publishing stopped; the package was left as it was.")); }

void WarnUnwritable(const std::string& path) {
  Warn(Text("PUBLISHWRITEERR", "Publishing stopped: %s could not be written; the package was left as it was."), path);
}

bool IsFile(const std::string& resolved) { return qm::PathExists(resolved) && !qm::IsDirectory(resolved); }

std::string PackagePath(const std::string& folder, const std::string& name) {
  return qm::ResolvePath(qm::JoinPath(folder, name));
}

// Replaces the batch's targets together and tells what went wrong: the
// file that stopped it, and the files that could not get their old content
// back after it.
bool Commit(qm::FileBatch& batch) {
  if (batch.Commit()) return true;
  if (batch.stillReplaced().empty()) {
    WarnUnwritable(batch.failed());
    return false;
  }
  std::string replaced;
  for (const std::string& path : batch.stillReplaced()) replaced += (replaced.empty() ? "" : ", ") + path;
  Warn(
      Text("PUBLISHPARTIAL", "Publishing stopped: %s could not be written, and these files were already replaced: %s."),
      batch.failed(), replaced);
  return false;
}

// One shape of the set: a library part, a reference shape or a tool model.
struct ShapeSource {
  const std::string& id;
  const std::string& file;
  TopoDS_Shape& shape;
  const char* errSection;  // interface-text section of its "ERR1" text
  const std::string& errFirst;
};

std::vector<ShapeSource> CollectSources(AssemblyModel& model) {
  std::vector<ShapeSource> sources;
  for (KVT::LibraryPart* part : model.m_libraryParts)
    sources.push_back({part->m_id, part->m_file, part->m_shape, "ModelPart", part->m_name});
  for (KVT::LibraryRef* ref : model.m_libraryRefs)
    sources.push_back({ref->m_id, ref->m_file, ref->m_shape, "ModelPart", ref->m_id});
  for (KVT::ToolModel* tool : model.m_toolModels)
    sources.push_back({tool->m_id, tool->m_file, tool->m_shape, "ToolObject", tool->m_id});
  return sources;
}

// The shape as the set gives it back: the set keeps a shape's location and
// orientation apart from its number, so a moved or turned shape is stored
// inside a compound of its own.
TopoDS_Shape AsStored(const TopoDS_Shape& shape) {
  if (shape.Location().IsIdentity() && shape.Orientation() == TopAbs_FORWARD) return shape;
  TopoDS_Compound compound;
  BRep_Builder builder;
  builder.MakeCompound(compound);
  builder.Add(compound, shape);
  return compound;
}

// Builds the shape set into bytes of model.bin and the index of its shapes.
bool BuildShapeSet(AssemblyModel& model, std::string& bytes, ShapeIndex& index) {
  std::vector<ShapeSource> sources = CollectSources(model);

  // Library parts, references and tool models are found by id in one index.
  std::map<std::string, const std::string*> ids;
  for (const ShapeSource& s : sources) {
    if (s.id.empty()) continue;
    if (!ids.emplace(qm::ToUpperAscii(s.id), &s.id).second) {
      Warn(Text("PUBLISHIDCLASH",
                "Publishing stopped: the id %s is used by more than one library part, reference shape or tool model."),
           s.id);
      return false;
    }
  }

  Handle(Prs3d_Drawer) drawer = model.m_context.IsNull() ? new Prs3d_Drawer() : model.m_context->DefaultDrawer();
  BinTools_ShapeSet set;
  set.SetWithTriangles(Standard_True);
  for (const ShapeSource& s : sources) {
    // An empty id cannot be looked up; such a shape keeps coming from its
    // STEP file.
    if (s.id.empty()) continue;
    if (s.shape.IsNull()) {
      TopoDS_Shape shape = ShapeOfIndex(s.id);  // the package's current shape set
      if (shape.IsNull()) shape = ImportStepShape(s.file);
      if (shape.IsNull()) {
        Warn(LangText().GetValueNoMark(s.errSection, "ERR1"), s.errFirst, s.file);
        WarnStopped();
        return false;
      }
      s.shape = shape;
    }
    try {
      StdPrs_ToolTriangulatedShape::Tessellate(s.shape, drawer);
    } catch (const Standard_Failure&) {
      // Stored without triangulation; it is meshed when displayed.
    }
    int n = set.Add(AsStored(s.shape));
    if (n < 1) {
      WarnStopped();
      return false;
    }
    index.emplace_back(s.id, n);
  }

  std::ostringstream out(std::ios::binary);
  try {
    set.Write(out);
  } catch (const Standard_Failure&) {
    out.setstate(std::ios::failbit);
  }
  if (!out) {
    WarnUnwritable(PackagePath(CurrentPackageFolder(), "model.bin"));
    return false;
  }
  bytes = out.str();
  std::stable_sort(index.begin(), index.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
  return true;
}

// The packed form of "<base>.ini" as "<base>.dat". Missing: neither can be
// read, which ends a list of numbered files.
enum class Staged { Packed, AlreadyPacked, Missing, Failed };

Staged StagePacked(qm::FileBatch& batch, const std::string& folder, const std::string& base) {
  std::string ini = PackagePath(folder, base + ".ini");
  std::string dat = PackagePath(folder, base + ".dat");
  CIniFile doc(ini);
  if (IsFile(ini) && doc.ReadFile()) {
    std::string packed = doc.ToPacked();
    if (packed.empty()) {
      WarnUnwritable(dat);
      return Staged::Failed;
    }
    batch.Add(dat, std::move(packed));
    return Staged::Packed;
  }
  CIniFile published(dat);
  if (IsFile(dat) && published.ReadFile()) return Staged::AlreadyPacked;
  return Staged::Missing;
}

// The step files as the procedure reader finds them: "step1" to "step49" up
// to the first that is missing, "step" standing in for a missing "step1";
// and "step" whenever it is there.
bool StageStepFiles(qm::FileBatch& batch, const std::string& folder) {
  bool unnumbered = false;
  for (int n = 1; n <= kMaxStepFiles; ++n) {
    Staged staged = StagePacked(batch, folder, "step" + std::to_string(n));
    if (staged == Staged::Missing && n == 1) {
      staged = StagePacked(batch, folder, "step");
      unnumbered = true;
    }
    if (staged == Staged::Failed) return false;
    if (staged == Staged::Missing) break;
  }
  return unnumbered || StagePacked(batch, folder, "step") != Staged::Failed;
}

void CopySection(const CIniFile& from, CIniFile& to, const std::string& section) {
  for (const std::string& key : from.KeyNames(section)) to.SetValue(section, key, from.GetValue(section, key));
}

// model.dat: the model file with the shape index, which lives only there.
// The index is the new one when given, else the one the package has.
bool StageModelFile(qm::FileBatch& batch, const std::string& folder, const ShapeIndex* index) {
  std::string ini = PackagePath(folder, "model.ini");
  std::string dat = PackagePath(folder, "model.dat");
  CIniFile source(ini);
  bool fromIni = IsFile(ini) && source.ReadFile();
  CIniFile published(dat);
  bool datRead = IsFile(dat) && published.ReadFile();
  if (!fromIni) {
    if (!index) return true;  // nothing authored to publish; model.dat stays
    if (!datRead) {
      Warn(Text("PUBLISHREADERR", "Publishing stopped: the model file %s cannot be read."), ini);
      return false;
    }
    source = published;
  }

  CIniFile out = source;
  out.SetPath(dat);
  out.DeleteKey("MODEL");
  if (index) {
    for (const auto& [name, number] : *index) out.SetValueI("MODEL", name, number);
  } else {
    CopySection(datRead && published.FindKey("MODEL") >= 0 ? published : source, out, "MODEL");
  }
  std::string packed = out.ToPacked();
  if (packed.empty()) {
    WarnUnwritable(dat);
    return false;
  }
  batch.Add(dat, std::move(packed));

  if (fromIni && source.FindKey("MODEL") >= 0) {
    source.DeleteKey("MODEL");
    batch.Add(ini, source.ToText());
  }
  return true;
}

bool StageShapeSet(AssemblyModel& model, qm::FileBatch& batch, ShapeIndex& index) {
  std::string bytes;
  if (!BuildShapeSet(model, bytes, index)) return false;
  batch.Add(PackagePath(CurrentPackageFolder(), "model.bin"), std::move(bytes));
  return true;
}

bool StageKeyFiles(qm::FileBatch& batch, const ShapeIndex* index) {
  std::string package = CurrentPackageFolder();
  if (StagePacked(batch, ToolPackageFolder(), "tool") == Staged::Failed) return false;
  if (!StageModelFile(batch, package, index)) return false;
  if (!StageStepFiles(batch, package)) return false;
  if (StagePacked(batch, package, "library") == Staged::Failed) return false;
  return StagePacked(batch, package, "viewstate") != Staged::Failed;
}

}  // namespace

bool WriteShapeSetFile(AssemblyModel& model) {
  qm::FileBatch batch;
  ShapeIndex index;
  if (!StageShapeSet(model, batch, index)) return false;
  if (!StageModelFile(batch, CurrentPackageFolder(), &index)) return false;
  return Commit(batch);
}

bool PublishModelFiles() {
  qm::FileBatch batch;
  if (!StageKeyFiles(batch, nullptr)) return false;
  return Commit(batch);
}

bool PublishModel(AssemblyModel& model) {
  qm::FileBatch batch;
  ShapeIndex index;
  if (!StageShapeSet(model, batch, index)) return false;
  if (!StageKeyFiles(batch, &index)) return false;
  return Commit(batch);
}
