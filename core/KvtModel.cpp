/*
 * Works out where a held tool stands in each frame, converts views to and from plain numbers, and
 * walks the tree of components and the rings of mates. A component refers to its parts and
 * sub-components by raw pointers, which nothing here deletes. The recursive walks share a set of
 * visited components, so each is opened once and a cycle ends. An assembly object remembers its
 * current tool as an index that FindUseTool sets and the other tool queries read.
 */
#include "core/KvtModel.h"

#include <gp_Ax1.hxx>
#include <gp_Dir.hxx>

#include <algorithm>
#include <unordered_set>
#include <utility>

#include "platform/Paths.h"

namespace KVT {

// ---------------------------------------------------------------- tools

ToolModel::ToolModel(const TopoDS_Shape& shape, std::string id, std::string file, COLORREF color, int material)
    : m_color(color), m_material(material), m_file(std::move(file)), m_id(std::move(id)), m_shape(shape) {}

ToolObject::ToolObject(std::string id, std::string name, std::string tip, ToolModel* model)
    : m_id(std::move(id)), m_name(std::move(name)), m_tip(std::move(tip)), m_toolModel(model) {}

namespace {
constexpr double kToolStep = 0.3927;  // radians per frame of a held tool
}

// Combines the tool's own placement, the chosen work position and a small motion that depends on
// the frame. Without a tool the result is the identity.
gp_Trsf ToolFrameTransform(const UseTool& use, int frame, int frameCount) {
  gp_Trsf t;
  const ToolObject* tool = use.tool;
  if (!tool) return t;
  gp_Trsf position;
  const ToolModel* model = tool->m_toolModel;
  // Work positions count from 1. Zero or a number past the list leaves the position as identity,
  // so the placement alone applies.
  if (model && use.workPosition >= 1 && use.workPosition <= static_cast<int>(model->m_workPositions.size()))
    position = model->m_workPositions[use.workPosition - 1];
  t = tool->m_placement.Multiplied(position);  // position first

  gp_Trsf motion;
  if (tool->GetType() == ToolObject::kHammer) {
    // A hammer tilts on odd frames and rests on even ones, and the last frame always rests so that
    // the motion ends in place. With frameCount 5 it tilts on 1 and 3 only.
    if (frame % 2 != 0 && frame != frameCount) {
      // The cast relies on GetType returning kHammer for ToolHammer objects only. For a length of
      // 8 the axis runs parallel to Y through (8, 0, 2).
      double length = static_cast<const ToolHammer*>(tool)->m_length;
      motion.SetRotation(gp_Ax1(gp_Pnt(length, 0.0, length * 0.25), gp_Dir(0.0, 1.0, 0.0)), kToolStep);
    }
  } else {
    // Other tools cycle through three angles about Z: 0, -0.3927 and -0.7854, then 0 again. The
    // remainder of a negative frame is negative, so -1 is shifted to 2.
    int k = frame % 3;
    if (k < 0) k += 3;
    if (k != 0) motion.SetRotation(gp_Ax1(gp_Pnt(0.0, 0.0, 0.0), gp_Dir(0.0, 0.0, 1.0)), k * -kToolStep);
  }
  // Because the motion is applied last, its axis is fixed in the coordinates the placement leads
  // to and does not move with the tool.
  return motion.Multiplied(t);  // the motion after the placement
}

// ---------------------------------------------------------------- library

LibraryPart::LibraryPart(std::string id, std::string name, std::string file, std::string tip, const TopoDS_Shape& shape,
                         COLORREF color, int material)
    : m_color(color),
      m_material(material),
      m_file(std::move(file)),
      m_shape(shape),
      m_id(std::move(id)),
      m_name(std::move(name)),
      m_tip(std::move(tip)) {}

LibraryRef::LibraryRef(const TopoDS_Shape& shape, std::string id, std::string file)
    : m_id(std::move(id)), m_file(std::move(file)), m_shape(shape) {}

// ---------------------------------------------------------------- cameras

std::array<double, 14> ViewState::GetNumbers() const {
  // The order is a contract with SetNumbers, which reads by index; change both together.
  return {m_viewReferencePoint.x,
          m_viewReferencePoint.y,
          m_viewReferencePoint.z,
          m_viewPlaneNormal.x,
          m_viewPlaneNormal.y,
          m_viewPlaneNormal.z,
          m_twist,
          m_umin,
          m_vmin,
          m_umax,
          m_vmax,
          m_eye[0],
          m_eye[1],
          m_eye[2]};
}

// The first six numbers are narrowed to float, so they may come back from GetNumbers slightly
// rounded.
void ViewState::SetNumbers(const std::array<double, 14>& n) {
  m_viewReferencePoint = {static_cast<float>(n[0]), static_cast<float>(n[1]), static_cast<float>(n[2])};
  m_viewPlaneNormal = {static_cast<float>(n[3]), static_cast<float>(n[4]), static_cast<float>(n[5])};
  m_twist = n[6];
  m_umin = n[7];
  m_vmin = n[8];
  m_umax = n[9];
  m_vmax = n[10];
  m_eye[0] = n[11];
  m_eye[1] = n[12];
  m_eye[2] = n[13];
}

// ---------------------------------------------------------------- assembly objects

AssemblyObject::AssemblyObject(std::string id, std::string name, std::string tip, LibraryRef* refSource)
    : m_id(std::move(id)), m_name(std::move(name)), m_tip(std::move(tip)), m_refSource(refSource) {}

// Selects as well as searches: the first use whose tool id matches, ignoring case, becomes
// current, and a miss clears the earlier selection.
int AssemblyObject::FindUseTool(const std::string& toolId) {
  for (size_t i = 0; i < m_toolUses.size(); ++i) {
    const ToolObject* tool = m_toolUses[i].tool;
    if (tool && qm::EqualsNoCase(tool->m_id, toolId)) {
      m_currentToolUse = static_cast<int>(i);
      return 1;
    }
  }
  m_currentToolUse = -1;
  return 0;
}

// The range is checked at each call because the list may have changed since the selection. The
// pointer leads into the vector and is lost when that reallocates.
const UseTool* AssemblyObject::CurrentToolUse() const {
  if (m_currentToolUse < 0 || m_currentToolUse >= static_cast<int>(m_toolUses.size())) return nullptr;
  return &m_toolUses[m_currentToolUse];
}

// On 0 the output is untouched. A 1 means that a tool is selected, not that its shape handle is
// filled.
int AssemblyObject::GetCurrentToolShape(Handle(AIS_Shape) & out) const {
  const UseTool* use = CurrentToolUse();
  if (!use || !use->tool) return 0;
  out = use->tool->m_shape;
  return 1;
}

int AssemblyObject::GetToolPlacement(Handle(AIS_Shape) & out, gp_Trsf& transform, int frame, int frameCount) const {
  const UseTool* use = CurrentToolUse();
  if (!use || !use->tool) return 0;
  out = use->tool->m_shape;
  transform = ToolFrameTransform(*use, frame, frameCount);
  return 1;
}

ModelPart::ModelPart(std::string id, std::string name, std::string tip, LibraryRef* refSource, COLORREF color,
                     int material, LibraryPart* libraryPart)
    : AssemblyObject(std::move(id), std::move(name), std::move(tip), refSource),
      m_color(color),
      m_material(material),
      m_libraryPart(libraryPart) {}

Component::Component(std::string id, std::string name, std::string tip, LibraryRef* refSource,
                     std::vector<ModelPart*> parts)
    : AssemblyObject(std::move(id), std::move(name), std::move(tip), refSource), m_parts(std::move(parts)) {}

// Replaces the members in place, so pointers to this component stay valid. The ASSEMBLED and DONE
// flags are not recomputed.
void Component::SetMembers(LibraryRef* refSource, std::vector<ModelPart*> parts,
                           std::vector<Component*> subComponents) {
  m_refSource = refSource;
  m_parts = std::move(parts);
  m_subComponents = std::move(subComponents);
}

namespace {

using Visited = std::unordered_set<const Component*>;

// Own parts come first, then those of each sub-component. Only components are tracked, so a part
// listed in two of them is appended twice.
void CollectPartsOf(const Component* c, std::vector<ModelPart*>& out, Visited& seen) {
  if (!seen.insert(c).second) return;
  for (ModelPart* p : c->m_parts)
    if (p) out.push_back(p);
  for (const Component* sub : c->m_subComponents)
    if (sub) CollectPartsOf(sub, out, seen);
}

// Deeper components come before their holders: if A holds B and C, and B holds D, the result for A
// is D, B, C. The starting component is not added unless a cycle leads back to it.
void CollectComponentsOf(const Component* c, std::vector<Component*>& out, Visited& seen) {
  if (!seen.insert(c).second) return;
  for (const Component* sub : c->m_subComponents)
    if (sub) CollectComponentsOf(sub, out, seen);
  for (Component* sub : c->m_subComponents)
    if (sub) out.push_back(sub);
}

// Gives the whole tree one state and collects the parts it touched. A component's DONE is set by
// its own visit but its ASSEMBLED by its holder, so the root's ASSEMBLED is left to the caller.
void MarkTree(Component* c, std::vector<ModelPart*>& out, int flag, Visited& seen) {
  if (!seen.insert(c).second) return;
  for (Component* sub : c->m_subComponents) {
    if (!sub) continue;
    MarkTree(sub, out, flag, seen);
    sub->ASSEMBLED = flag;
  }
  for (ModelPart* p : c->m_parts) {
    if (!p) continue;
    // Cleared in both directions, so no part stays a candidate once its tree has been marked.
    p->CandidateFlag = 0;
    p->ASSEMBLED = flag;
    out.push_back(p);
  }
  c->DONE = flag;
}

// Compares pointers, direct members before deeper levels. False for a component already seen only
// means that this branch adds nothing new.
bool ContainsIn(const Component* c, const AssemblyObject* object, Visited& seen) {
  if (!seen.insert(c).second) return false;
  for (const ModelPart* p : c->m_parts)
    if (p == object) return true;
  for (const Component* sub : c->m_subComponents)
    if (sub == object) return true;
  for (const Component* sub : c->m_subComponents)
    if (sub && ContainsIn(sub, object, seen)) return true;
  return false;
}

}  // namespace

// Appends to the list without clearing it, as do the three methods below.
void Component::CollectParts(std::vector<ModelPart*>& out) const {
  Visited seen;
  CollectPartsOf(this, out, seen);
}

void Component::CollectComponents(std::vector<Component*>& out) const {
  Visited seen;
  CollectComponentsOf(this, out, seen);
}

void Component::MarkAllAssembled(std::vector<ModelPart*>& out) {
  Visited seen;
  MarkTree(this, out, 1, seen);
}

void Component::MarkAllUnassembled(std::vector<ModelPart*>& out) {
  Visited seen;
  MarkTree(this, out, 0, seen);
}

// Looks at direct members only and trusts each sub-component's ASSEMBLED flag. A component without
// members is never complete; null entries are skipped.
bool Component::IsComplete() const {
  if (m_parts.empty() && m_subComponents.empty()) return false;
  for (const ModelPart* p : m_parts)
    if (p && !p->ASSEMBLED) return false;
  for (const Component* c : m_subComponents)
    if (c && !c->ASSEMBLED) return false;
  return true;
}

bool Component::Contains(const AssemblyObject* object) const {
  // Without this test a null entry in a member list would match a null object.
  if (!object) return false;
  Visited seen;
  return ContainsIn(this, object, seen);
}

// Covers the parts of nested components too. The selection is recomputed after the move so that
// picking follows the shape to its original place.
void Component::ResetLocations(const Handle(AIS_InteractiveContext) & context) {
  if (context.IsNull()) return;
  std::vector<ModelPart*> parts;
  CollectParts(parts);
  for (ModelPart* p : parts) {
    if (p->m_shape.IsNull()) continue;
    context->ResetLocation(p->m_shape);
    context->RecomputeSelectionOnly(p->m_shape);
  }
}

// Order and repeats do not matter: {p, q, p} equals {q, p}. Checking both directions is needed,
// since one alone would accept a subset.
bool SameObjectSet(const std::vector<AssemblyObject*>& a, const std::vector<AssemblyObject*>& b) {
  auto within = [](const std::vector<AssemblyObject*>& from, const std::vector<AssemblyObject*>& in) {
    return std::all_of(from.begin(), from.end(),
                       [&](AssemblyObject* o) { return std::find(in.begin(), in.end(), o) != in.end(); });
  };
  return within(b, a) && within(a, b);
}

// Starts with the object itself and stops at a null link or the first repeat, so an open chain or
// one that loops back to its middle also ends. An object without mates gives a list of one.
std::vector<AssemblyObject*> MateRingOf(AssemblyObject* object) {
  std::vector<AssemblyObject*> ring;
  if (!object) return ring;
  std::unordered_set<const AssemblyObject*> seen;
  for (AssemblyObject* o = object; o && seen.insert(o).second; o = o->m_nextMate) ring.push_back(o);
  return ring;
}

// Members p, q, r become p to q to r and back to p, and a single member points to itself. An empty
// list never reaches the modulo. Entries must not be null.
void LinkMateRing(const std::vector<AssemblyObject*>& members) {
  for (size_t i = 0; i < members.size(); ++i) members[i]->m_nextMate = members[(i + 1) % members.size()];
}

// ---------------------------------------------------------------- steps

AssemblyStep::AssemblyStep(std::vector<AssemblyObject*> show, std::vector<AssemblyObject*> hide,
                           std::vector<AssemblyObject*> parts, int frameNum, std::string name, std::string tip,
                           std::string disassemblyTip)
    : m_show(std::move(show)),
      m_hide(std::move(hide)),
      m_parts(std::move(parts)),
      m_frameNum(frameNum),
      m_tip(std::move(tip)),
      m_disassemblyTip(std::move(disassemblyTip)),
      m_name(std::move(name)) {}

}  // namespace KVT
