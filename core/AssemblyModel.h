#pragma once
// AssemblyModel: everything loaded from one model package, and the state of
// the assembly in progress. The arrays own their objects.
#include <AIS_InteractiveContext.hxx>
#include <AIS_Shape.hxx>
#include <V3d_View.hxx>

#include <string>
#include <vector>

namespace KVT {
class AssemblyObject;
class AssemblyStep;
class Component;
class LibraryPart;
class LibraryRef;
class ModelPart;
class ToolModel;
class ToolObject;
class ViewState;
}  // namespace KVT

struct AssemblyProcedure {
  std::vector<KVT::AssemblyStep*> steps;
  std::string name;
};

class AssemblyModel {
 public:
  AssemblyModel() { Init(); }
  ~AssemblyModel();
  AssemblyModel(const AssemblyModel&) = delete;
  AssemblyModel& operator=(const AssemblyModel&) = delete;

  // Every array empty, every pointer null, every counter 0, index -1.
  void Init();
  // Removes every displayed object and deletes every object; the shape set
  // is emptied as well.
  void Clear();
  void ClearParts();
  void ClearComponents();
  // Deletes the steps of every procedure and the procedure list, and empties
  // the current procedure.
  void ClearProcedures();
  void ClearTools();

  // Finders: ids compare without regard to case; the first match wins.
  KVT::ToolObject* FindToolById(const std::string& id) const;
  KVT::ToolObject* FindToolByName(const std::string& name) const;
  KVT::ToolModel* FindToolModelById(const std::string& id) const;
  KVT::LibraryPart* FindLibraryPartById(const std::string& id) const;
  KVT::LibraryRef* FindLibraryRefById(const std::string& id) const;
  KVT::ViewState* FindViewState(const std::string& name) const;

  bool SelectProcedure(int index);

  // Candidates of a library element: parts of that library part (and
  // components of that id) that can be placed now.
  void MarkCandidates(const std::string& elementId);
  void ShowCandidates(bool show);
  bool IsModelShape(const Handle(AIS_InteractiveObject) & object) const;
  Handle(AIS_Shape) PickAt(const Handle(V3d_View) & view, int x, int y);

  Handle(AIS_InteractiveContext) m_context;
  std::vector<KVT::ToolModel*> m_toolModels;
  std::vector<KVT::ToolObject*> m_tools;
  std::vector<KVT::LibraryPart*> m_libraryParts;
  std::vector<KVT::LibraryRef*> m_libraryRefs;
  std::vector<KVT::ViewState*> m_viewStates;
  std::vector<KVT::ModelPart*> m_parts;
  std::vector<KVT::Component*> m_components;
  AssemblyProcedure m_currentProcedure;
  std::vector<AssemblyProcedure> m_procedures;
  int m_currentProcedureIndex = -1;
  KVT::AssemblyObject* m_movingObject = nullptr;
  KVT::Component* m_currentComponent = nullptr;
  int m_allComponentsDone = 0;
  int m_frameCounter = 0;
  int m_step = 0;
  int m_frame = 0;
  int m_explodeCounter = 0;
  int m_hasExplodedView = 0;
};
