#include "core/PackageReaders.h"

#include <cmath>

#include "core/AssemblyFrame.h"
#include "core/AssemblyModel.h"
#include "core/CoreMessages.h"
#include "core/DisplayMeshes.h"
#include "core/GlobalInfor.h"
#include "core/KvtModel.h"
#include "core/LanguageTexts.h"
#include "core/OcctTables.h"
#include "core/Shapes.h"
#include "core/TransformText.h"
#include "platform/Paths.h"
#include "platform/Utility.h"

namespace {

using coremsg::Note;
using coremsg::Tip;
using coremsg::Warn;

bool FileExists(const std::string& path) {
  std::string resolved = qm::ResolvePath(path);
  return qm::PathExists(resolved) && !qm::IsDirectory(resolved);
}

int g_modelFileReads = 0;

// The reading shared by the readers while a ModelFileReading lives.
struct SharedReading {
  bool active = false;
  bool done = false;
  bool ok = false;
  std::string path;
} g_shared;

// Drops every tool: its prepared shape leaves the context with it.
void DropTools(AssemblyModel& model) {
  if (!model.m_context.IsNull())
    for (KVT::ToolObject* tool : model.m_tools)
      if (!tool->m_shape.IsNull()) model.m_context->Remove(tool->m_shape, false);
  model.ClearTools();
}

// Displays a shape shaded with its colour and material and erases it at
// once, so that its presentation is ready when it is first needed.
void PrepareShape(const Handle(AIS_InteractiveContext) & context, const Handle(AIS_Shape) & shape, COLORREF color,
                  int material) {
  if (context.IsNull() || shape.IsNull()) return;
  context->SetDisplayMode(shape, AIS_Shaded, false);
  context->SetColor(shape, ColorFromRef(color), false);
  Graphic3d_NameOfMaterial m;
  if (MaterialFromIndex(material, m)) context->SetMaterial(shape, Graphic3d_MaterialAspect(m), false);
  context->Display(shape, false);
  context->Erase(shape, false);
}

}  // namespace

bool BindModelFile(const std::string& packageFolder) {
  std::string path = PackageFilePath(packageFolder, "model");
  if (g_shared.active && g_shared.done && g_shared.path == path) return g_shared.ok;
  ModelFile().Reset();
  ModelFile().SetPath(path);
  ++g_modelFileReads;
  bool ok = ModelFile().ReadFile();
  if (g_shared.active) g_shared = SharedReading{true, true, ok, path};
  return ok;
}

int ModelFileReadCount() { return g_modelFileReads; }

ModelFileReading::ModelFileReading() { g_shared = SharedReading{true, false, false, {}}; }

ModelFileReading::~ModelFileReading() { g_shared = SharedReading{}; }

std::string PackageFilePath(const std::string& folder, const std::string& base) {
  std::string dat = qm::JoinPath(folder, base + ".dat");
  if (FileExists(dat)) return qm::ResolvePath(dat);
  return qm::ResolvePath(qm::JoinPath(folder, base + ".ini"));
}

std::string CurrentPackageFolder() {
  std::string folder = g_pGlobalInfor ? g_pGlobalInfor->GetModelFolder() : std::string();
  return qm::JoinPath(GetLanIniPath(), "model/" + folder);
}

std::string ToolPackageFolder() { return qm::JoinPath(GetLanIniPath(), "model/tool"); }

bool ReadToolFile(AssemblyModel& model, const std::string& toolFolder) {
  BindModelFile(CurrentPackageFolder());

  CIniFile file(PackageFilePath(toolFolder, "tool"));
  if (!file.ReadFile()) return false;

  int modelNum = file.GetValueI("GENERAL", "MODELNUM");
  for (int i = 1; i <= modelNum; ++i) {
    std::string section = "MODEL" + std::to_string(i);
    std::string name = file.GetValue(section, "FILE");
    if (name.empty()) {
      Warn(Tip("TIP31"), name);
      continue;
    }
    std::string path = GetFolderPrefix(toolFolder) + name;
    std::string id = file.GetValue(section, "ID");
    COLORREF color = file.GetValueRGB(section, "COLOR");
    int material = file.GetValueI(section, "MAT");
    if (!FileExists(path) && ShapeIndexOf(id) <= 0) {
      Warn(Tip("TIP31"), path);
      continue;
    }
    auto* toolModel = new KVT::ToolModel(TopoDS_Shape(), id, path, color, material);
    model.m_toolModels.push_back(toolModel);
    int positions = file.GetValueI(section, "WORKPOSNUM");
    toolModel->m_workPosNum = positions > 0 ? positions : 0;
    toolModel->m_workPositions.assign(static_cast<size_t>(toolModel->m_workPosNum), gp_Trsf());
    for (int p = 1; p <= toolModel->m_workPosNum; ++p)
      ReadPlacementList(file, section, "POS" + std::to_string(p) + "TRANS", PlacementKind::Object,
                        toolModel->m_workPositions[static_cast<size_t>(p - 1)]);
  }

  struct Kind {
    const char* count;
    const char* section;
    int type;
  };
  const Kind kinds[] = {{"WRENCHNUM", "WRENCH", KVT::ToolObject::kWrench},
                        {"ALLENKEYNUM", "ALLENKEY", KVT::ToolObject::kAllenKey},
                        {"HAMMERNUM", "HAMMER", KVT::ToolObject::kHammer}};
  for (const Kind& kind : kinds) {
    int count = file.GetValueI("GENERAL", kind.count);
    for (int i = 1; i <= count; ++i) {
      std::string section = kind.section + std::to_string(i);
      std::string id = file.GetValue(section, "ID");
      std::string modelId = file.GetValue(section, "MODELID");
      std::string name = ModelText().GetValue(section, "NAME");
      std::string tip = ModelText().GetValue(section, "TIP");
      KVT::ToolModel* toolModel = model.FindToolModelById(modelId);
      if (!toolModel) {
        Note(Tip("TIP32"), section, modelId);
        DropTools(model);
        return false;
      }
      KVT::ToolObject* tool = nullptr;
      if (kind.type == KVT::ToolObject::kWrench)
        tool = new KVT::ToolWrench(id, name, tip, toolModel);
      else if (kind.type == KVT::ToolObject::kAllenKey)
        tool = new KVT::ToolAllenKey(id, name, tip, toolModel);
      else
        tool = new KVT::ToolHammer(id, name, tip, toolModel);
      model.m_tools.push_back(tool);
      BindToolShape(tool);
      ReadPlacementList(file, section, "TRANSFORM", PlacementKind::Tool, tool->m_placement);
    }
  }

  std::vector<Handle(AIS_Shape)> shapes;
  for (KVT::ToolObject* tool : model.m_tools) {
    if (tool->m_shape.IsNull()) {
      Note(Tip("TIP33"), tool->m_name);
      DropTools(model);
      return false;
    }
    shapes.push_back(tool->m_shape);
  }
  MeshForDisplay(model.m_context, shapes);
  for (KVT::ToolObject* tool : model.m_tools) {
    PrepareShape(model.m_context, tool->m_shape, tool->m_toolModel->m_color, tool->m_toolModel->m_material);
  }
  return true;
}

bool ReadModelLibrary(AssemblyModel& model, const std::string& packageFolder) {
  if (!BindModelFile(packageFolder)) return false;
  CIniFile file(PackageFilePath(packageFolder, "library"));
  if (!file.ReadFile()) return false;

  std::string modelName = g_pGlobalInfor ? g_pGlobalInfor->GetModelName() : std::string();
  int num = file.GetValueI("GENERAL", "NUMMODEL");
  for (int i = 1; i <= num; ++i) {
    std::string section = "MODEL" + std::to_string(i);
    std::string name = file.GetValue(section, "FILE");
    if (name.empty()) {
      Warn(Tip("TIP31"), name);
      continue;
    }
    std::string path = GetFolderPrefix(packageFolder) + name;
    std::string id = file.GetValue(section, "ID");
    if (!FileExists(path) && ShapeIndexOf(id) <= 0) {
      Warn(Tip("TIP31"), path);
      continue;
    }
    std::string n = std::to_string(i);
    auto* part = new KVT::LibraryPart(id, ModelText().GetValue(modelName, "PART_NAME" + n), path,
                                      ModelText().GetValue(modelName, "PART_TIP" + n), TopoDS_Shape(),
                                      file.GetValueRGB(section, "COLOR"), file.GetValueI(section, "MAT"));
    model.m_libraryParts.push_back(part);
    ReadPlacementList(file, section, "TOOLTRANS", PlacementKind::Object, part->m_toolTransform);
  }

  int refs = file.GetValueI("GENERAL", "NUMREF");
  for (int i = 1; i <= refs; ++i) {
    std::string section = "REF" + std::to_string(i);
    std::string id = file.GetValue(section, "ID");
    std::string name = file.GetValue(section, "FILE");
    if (name.empty()) {
      Warn(Tip("TIP34"), name, id);
      continue;
    }
    std::string path = GetFolderPrefix(packageFolder) + name;
    if (!FileExists(path) && ShapeIndexOf(id) <= 0) {
      Warn(Tip("TIP34"), path, id);
      continue;
    }
    TopoDS_Shape shape = ShapeOfIndex(id);
    if (shape.IsNull()) shape = ImportStepShape(path);
    if (shape.IsNull()) {
      Warn(Tip("TIP35"), path, id);
      continue;
    }
    model.m_libraryRefs.push_back(new KVT::LibraryRef(shape, id, path));
  }
  return true;
}

bool ReadViewStates(AssemblyModel& model, const std::string& packageFolder) {
  CIniFile file(PackageFilePath(packageFolder, "viewstate"));
  if (!file.ReadFile()) return false;

  int num = file.GetValueI("GENERAL", "NUMVIEW");
  for (int i = 1; i <= num; ++i) {
    std::string section = "VIEW" + std::to_string(i);
    std::string name = file.GetValue(section, "NAME");
    std::string id = file.GetValue(section, "ID");
    if (id.empty()) {
      Warn("视图%s的ID不能为空", section);
      continue;
    }
    bool repeated = false;
    for (const KVT::ViewState* v : model.m_viewStates)
      if (qm::EqualsNoCase(v->m_id, id)) repeated = true;
    if (repeated) {
      Warn("视图%s的ID与其他视图的ID重名", section);
      continue;
    }
    // Fourteen finite numbers in the C locale, whatever locale the user runs.
    std::array<double, 14> numbers{};
    bool valid = ReadStepNumbers(file.GetValue(section, "DATA"), numbers.data(), 14) == 14;
    // The view-plane normal must have a length to be normalised.
    double length = std::sqrt(numbers[3] * numbers[3] + numbers[4] * numbers[4] + numbers[5] * numbers[5]);
    if (!valid || length < 1e-12) {
      Warn("视图%s的DATA不正确", section);
      continue;
    }
    numbers[3] /= length;
    numbers[4] /= length;
    numbers[5] /= length;
    auto* view = new KVT::ViewState();
    view->m_name = name;
    view->m_id = id;
    view->SetNumbers(numbers);
    model.m_viewStates.push_back(view);
  }
  return true;
}
