// The model structure and procedure readers on a package written from the
// input: the bytes before the first zero byte become the package's model
// file, read against a small library; the bytes after it become its step
// file, read against a fixed set of parts and a component.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "PackageFixture.h"
#include "core/AssemblyModel.h"
#include "core/KvtModel.h"
#include "core/ModelReader.h"

namespace {

// What the model file may refer to: library parts, a reference shape, two
// tools and a stored view.
void AddLibrary(AssemblyModel& model) {
  for (const char* id : {"HOUSING", "COVER", "BOLT", "NUT", "GEAR", "PIN"})
    model.m_libraryParts.push_back(new KVT::LibraryPart(id, id, "", "", TopoDS_Shape(), RGB(9, 9, 9), 3));
  model.m_libraryRefs.push_back(new KVT::LibraryRef(TopoDS_Shape(), "R1", ""));
  auto* toolModel = new KVT::ToolModel(TopoDS_Shape(), "wm", "", 0, 0);
  toolModel->m_workPosNum = 2;
  toolModel->m_workPositions.resize(2);
  model.m_toolModels.push_back(toolModel);
  model.m_tools.push_back(new KVT::ToolWrench("W1", "Wrench", "", toolModel));
  model.m_tools.push_back(new KVT::ToolHammer("H1", "Hammer", "", toolModel));
  auto* view = new KVT::ViewState();
  view->m_name = "Front";
  view->m_id = "v1";
  model.m_viewStates.push_back(view);
}

// What the step file may refer to: parts A, B, C, component K holding B.
void AddParts(AssemblyModel& model) {
  auto* a = new KVT::ModelPart("A", "Part A", "", nullptr, 0, 0, nullptr);
  auto* b = new KVT::ModelPart("B", "Part B", "", nullptr, 0, 0, nullptr);
  auto* c = new KVT::ModelPart("C", "Part C", "", nullptr, 0, 0, nullptr);
  model.m_parts = {a, b, c};
  auto* comp = new KVT::Component("K", "Comp K", "", nullptr, {b});
  b->m_owner = comp;
  model.m_components = {comp};
  auto* view = new KVT::ViewState();
  view->m_name = "Top";
  model.m_viewStates.push_back(view);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static qmtest::CoreEnvironment environment;
  qmtest::CoreEnvironment* env = &environment;
  const char* text = reinterpret_cast<const char*>(data);
  const char* end = static_cast<const char*>(std::memchr(text, 0, size));
  const std::string modelText(text, end ? end : text + size);
  const std::string stepText = end ? std::string(end + 1, text + size) : modelText;
  env->frame.calls.clear();

  env->WritePackage("model.ini", modelText);
  {
    AssemblyModel model;
    AddLibrary(model);
    ReadAssemblyStructure(model, env->Package());
  }
  env->WritePackage("step.ini", stepText);
  {
    AssemblyModel model;
    AddParts(model);
    ReadProcedures(env->Package(), model);
  }
  return 0;
}
