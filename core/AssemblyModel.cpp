/*
 * Owns what was loaded from a model package: frees it, finds objects by id or name, selects the
 * current procedure, and marks, shows and picks candidate shapes. The finders share one set of
 * indexes over the owning arrays, and code that empties an indexed array resets them first so that
 * they keep no pointers to deleted objects. Candidates are flagged by MarkCandidates;
 * ShowCandidates then acts on flagged objects only, and PickAt shows them just for the time of the
 * detection.
 */
#include "core/AssemblyModel.h"

#include <AIS_ListOfInteractive.hxx>
#include <SelectMgr_EntityOwner.hxx>

#include "core/KvtModel.h"
#include "core/ObjectIndex.h"
#include "core/Shapes.h"
#include "platform/Paths.h"

namespace {

// Emptying the array after the deletes makes a second call do nothing. That is relied on: the
// document's destructor clears the model, and the model's own destructor then clears it again.
template <class T>
void DeleteAll(std::vector<T*>& items) {
  for (T* item : items) delete item;
  items.clear();
}

}  // namespace

// Every finder's index; a finder by id or name compares without regard to
// case, the exact one as written.
struct AssemblyModel::FinderIndexes {
  ObjectIndex<KVT::ToolObject> toolById{[](const KVT::ToolObject& t) { return t.m_id; }, true};
  ObjectIndex<KVT::ToolObject> toolByName{[](const KVT::ToolObject& t) { return t.m_name; }, true};
  ObjectIndex<KVT::ToolModel> toolModelById{[](const KVT::ToolModel& m) { return m.m_id; }, true};
  ObjectIndex<KVT::LibraryPart> libraryPartById{[](const KVT::LibraryPart& p) { return p.m_id; }, true};
  ObjectIndex<KVT::LibraryRef> libraryRefById{[](const KVT::LibraryRef& r) { return r.m_id; }, true};
  ObjectIndex<KVT::ViewState> viewByName{[](const KVT::ViewState& v) { return v.m_name; }, true};
  ObjectIndex<KVT::ModelPart> partById{[](const KVT::ModelPart& p) { return p.m_id; }, true};
  // A part without a library part gets an empty key, which avoids following a null pointer.
  ObjectIndex<KVT::ModelPart> partByLibraryId{
      [](const KVT::ModelPart& p) { return p.m_libraryPart ? p.m_libraryPart->m_id : std::string(); }, true};
  ObjectIndex<KVT::ModelPart> partByName{[](const KVT::ModelPart& p) { return p.m_name; }, true};
  // Two ids such as "P1a" and "P1A" stay apart here, while partById treats them as the same.
  ObjectIndex<KVT::ModelPart> partByExactId{[](const KVT::ModelPart& p) { return p.m_id; }, false};
  ObjectIndex<KVT::Component> componentById{[](const KVT::Component& c) { return c.m_id; }, true};
  ObjectIndex<KVT::Component> componentByName{[](const KVT::Component& c) { return c.m_name; }, true};
  ObjectIndex<KVT::Component> componentByExactId{[](const KVT::Component& c) { return c.m_id; }, false};

  // An index added above needs its Reset here as well, or it would outlive the objects of a
  // cleared array.
  void Reset() const {
    toolById.Reset();
    toolByName.Reset();
    toolModelById.Reset();
    libraryPartById.Reset();
    libraryRefById.Reset();
    viewByName.Reset();
    partById.Reset();
    partByLibraryId.Reset();
    partByName.Reset();
    partByExactId.Reset();
    componentById.Reset();
    componentByName.Reset();
    componentByExactId.Reset();
  }
};

// The indexes must exist before Init runs, because Init begins by resetting them.
AssemblyModel::AssemblyModel() : m_finders(std::make_unique<FinderIndexes>()) { Init(); }

AssemblyModel::~AssemblyModel() { Clear(); }

// Forgets the pointers without deleting anything, so it suits a new or already cleared model. On a
// filled one the objects would leak; Clear is the method that frees them.
void AssemblyModel::Init() {
  m_finders->Reset();
  m_toolModels.clear();
  m_tools.clear();
  m_libraryParts.clear();
  m_libraryRefs.clear();
  m_viewStates.clear();
  m_parts.clear();
  m_components.clear();
  m_currentProcedure = AssemblyProcedure{};
  m_procedures.clear();
  m_currentProcedureIndex = -1;
  m_movingObject = nullptr;
  m_currentComponent = nullptr;
  m_allComponentsDone = 0;
  m_frameCounter = 0;
  m_step = 0;
  m_frame = 0;
  m_explodeCounter = 0;
  m_hasExplodedView = 0;
  m_explodeSavedState.clear();
}

// Shapes leave the context before the objects that refer to them are deleted. The false passed to
// RemoveAll means no redraw here, so the caller has to update the viewer.
void AssemblyModel::Clear() {
  m_finders->Reset();
  // Erased objects (candidate and tool shapes) stay in the context until
  // removed, so everything it holds goes, displayed or not.
  if (!m_context.IsNull()) m_context->RemoveAll(false);
  ClearParts();
  DeleteAll(m_libraryParts);
  DeleteAll(m_libraryRefs);
  ClearComponents();
  ClearProcedures();
  ClearTools();
  ClearShapeSet();
  m_movingObject = nullptr;
  m_currentComponent = nullptr;
  m_allComponentsDone = 0;
  m_frameCounter = 0;
  m_step = 0;
  m_frame = 0;
  m_explodeCounter = 0;
  DeleteAll(m_viewStates);
  m_hasExplodedView = 0;
}

void AssemblyModel::ClearParts() {
  m_finders->Reset();
  // Tested before the deletes, since IsPart is called on the object itself. A moving component is
  // left alone because it lives in the other array.
  if (m_movingObject && m_movingObject->IsPart()) m_movingObject = nullptr;
  DeleteAll(m_parts);
}

void AssemblyModel::ClearComponents() {
  m_finders->Reset();
  if (m_movingObject && m_movingObject->IsComponent()) m_movingObject = nullptr;
  m_currentComponent = nullptr;
  DeleteAll(m_components);
}

void AssemblyModel::ClearProcedures() {
  // Steps are deleted through the list alone. Deleting them through m_currentProcedure too would
  // free the same pointers twice.
  for (AssemblyProcedure& p : m_procedures) DeleteAll(p.steps);
  m_procedures.clear();
  // The current procedure shares its steps with the list: they are gone.
  m_currentProcedure = AssemblyProcedure{};
  m_currentProcedureIndex = -1;
}

void AssemblyModel::ClearTools() {
  m_finders->Reset();
  DeleteAll(m_toolModels);
  DeleteAll(m_tools);
}

KVT::ToolObject* AssemblyModel::FindToolById(const std::string& id) const {
  return m_finders->toolById.Find(m_tools, id);
}

KVT::ToolObject* AssemblyModel::FindToolByName(const std::string& name) const {
  return m_finders->toolByName.Find(m_tools, name);
}

KVT::ToolModel* AssemblyModel::FindToolModelById(const std::string& id) const {
  return m_finders->toolModelById.Find(m_toolModels, id);
}

KVT::LibraryPart* AssemblyModel::FindLibraryPartById(const std::string& id) const {
  return m_finders->libraryPartById.Find(m_libraryParts, id);
}

KVT::LibraryRef* AssemblyModel::FindLibraryRefById(const std::string& id) const {
  return m_finders->libraryRefById.Find(m_libraryRefs, id);
}

KVT::ViewState* AssemblyModel::FindViewState(const std::string& name) const {
  return m_finders->viewByName.Find(m_viewStates, name);
}

// Parts are searched first, so a part hides a component with the same id.
KVT::AssemblyObject* AssemblyModel::FindObjectById(const std::string& id) const {
  if (KVT::ModelPart* part = FindPart(id)) return part;
  return FindComponentById(id);
}

KVT::AssemblyObject* AssemblyModel::FindObjectByExactId(const std::string& id) const {
  if (KVT::ModelPart* part = m_finders->partByExactId.Find(m_parts, id)) return part;
  return m_finders->componentByExactId.Find(m_components, id);
}

KVT::ModelPart* AssemblyModel::FindPart(const std::string& name, bool byLibraryId) const {
  return (byLibraryId ? m_finders->partByLibraryId : m_finders->partById).Find(m_parts, name);
}

KVT::ModelPart* AssemblyModel::FindPartByName(const std::string& displayName) const {
  return m_finders->partByName.Find(m_parts, displayName);
}

KVT::Component* AssemblyModel::FindComponentById(const std::string& id) const {
  return m_finders->componentById.Find(m_components, id);
}

KVT::Component* AssemblyModel::FindComponentByName(const std::string& displayName) const {
  return m_finders->componentByName.Find(m_components, displayName);
}

// With three procedures, indexes 0 to 2 are accepted while -1 and 3 return false and change
// nothing. The current procedure is a copy of the list entry whose step pointers still belong to
// the list. The counters m_step and m_frame are left as they are.
bool AssemblyModel::SelectProcedure(int index) {
  if (index < 0 || index >= static_cast<int>(m_procedures.size())) return false;
  if (index != m_currentProcedureIndex) {
    m_currentProcedure = m_procedures[static_cast<size_t>(index)];
    m_currentProcedureIndex = index;
  }
  return true;
}

namespace {

// An object without dependencies passes, so it can be a candidate from the start.
bool DependenciesAssembled(const KVT::AssemblyObject* object) {
  for (const KVT::AssemblyObject* d : object->m_dependencies)
    if (!d->ASSEMBLED) return false;
  return true;
}

// Builds the reference shape of a new candidate and has the context prepare
// its presentation, so the first click finds it ready.
void PrepareCandidate(const Handle(AIS_InteractiveContext) & context, KVT::AssemblyObject* object) {
  // An object that already has its reference shape is skipped, so repeated marking does not build
  // or display it again.
  if (!object->m_refShape.IsNull()) return;
  if (!BindObjectShape(object) || context.IsNull()) return;
  // Displaying and then erasing leaves the shape known to the context but invisible. Both calls
  // pass false, so the viewer is not redrawn in between.
  context->Display(object->m_refShape, AIS_Shaded, 0, false);
  context->Erase(object->m_refShape, false);
}

}  // namespace

// An object of the element gets flag 1 if it is unassembled and all its dependencies are
// assembled, otherwise 0. Objects of other elements drop to 0 when clearOthers is set and keep
// their flag when it is not. Parts are matched by their library part's id, components by their own
// id.
void AssemblyModel::MarkCandidates(const std::string& elementId, bool clearOthers) {
  auto mark = [&](KVT::AssemblyObject* object, bool ofElement) {
    if (!ofElement && !clearOthers) return;
    bool match = ofElement && !object->ASSEMBLED && DependenciesAssembled(object);
    object->CandidateFlag = match ? 1 : 0;
    if (match) PrepareCandidate(m_context, object);
  };
  for (KVT::ModelPart* part : m_parts)
    mark(part, part->m_libraryPart && qm::EqualsNoCase(part->m_libraryPart->m_id, elementId));
  for (KVT::Component* comp : m_components) mark(comp, qm::EqualsNoCase(comp->m_id, elementId));
}

void AssemblyModel::ShowCandidates(bool show) {
  if (m_context.IsNull()) return;
  auto apply = [&](KVT::AssemblyObject* object) {
    if (!object->CandidateFlag) return;
    // Binding is tried again for a flagged object that has no shape yet; if it still fails, that
    // object is left out and the others go on.
    if (object->m_refShape.IsNull() && !BindObjectShape(object)) return;
    if (show)
      m_context->Display(object->m_refShape, AIS_Shaded, 0, false);
    else
      m_context->Erase(object->m_refShape, false);
  };
  for (KVT::ModelPart* part : m_parts) apply(part);
  for (KVT::Component* comp : m_components) apply(comp);
}

bool AssemblyModel::IsModelShape(const Handle(AIS_InteractiveObject) & object) const {
  // Needed because an object whose shape was not built yet holds a null handle, which would
  // compare equal to a null argument. The comparisons below are by identity, so another shape with
  // the same geometry does not match.
  if (object.IsNull()) return false;
  for (const KVT::ModelPart* part : m_parts)
    if (part->m_refShape == object) return true;
  for (const KVT::Component* comp : m_components)
    if (comp->m_refShape == object) return true;
  return false;
}

// Returns the shape under the pixel, or null when there is no context, no view or no hit.
// Detection covers whatever is selectable in the context, so the result need not be a candidate
// and callers have to check it.
Handle(AIS_Shape) AssemblyModel::PickAt(const Handle(V3d_View) & view, int x, int y) {
  Handle(AIS_Shape) picked;
  if (m_context.IsNull() || view.IsNull()) return picked;
  // Candidates are normally erased, and an erased shape cannot be detected, so they are displayed
  // before the pointer is moved.
  ShowCandidates(true);
  m_context->MoveTo(x, y, view, false);
  m_context->MoveTo(x, y, view, false);
  // The cast gives null when the detected object is not an AIS_Shape. The handle is taken before
  // the candidates are erased again and keeps the shape alive for the caller.
  if (m_context->HasDetected()) picked = Handle(AIS_Shape)::DownCast(m_context->DetectedInteractive());
  ShowCandidates(false);
  return picked;
}
