// Display of parts and components, picking, hover texts, finders and
// predicates of the model container.
#include "core/AssemblyModel.h"
#include "core/DisplayMeshes.h"
#include "core/KvtModel.h"
#include "core/OcctTables.h"
#include "core/Shapes.h"
#include "core/TransformText.h"
#include "platform/Paths.h"

namespace {
constexpr double kTranslucentShown = 0.5;     // a translucent part displayed again
constexpr double kTranslucentSwitched = 0.6;  // translucency switched on
}  // namespace

// Several parts can be instances of one library element, so the result may hold more than one, in
// the order of m_parts. Parts without a library part are skipped before their id is read.
std::vector<KVT::ModelPart*> AssemblyModel::CollectPartsByLibraryId(const std::string& id) const {
  std::vector<KVT::ModelPart*> out;
  for (KVT::ModelPart* part : m_parts)
    if (part->m_libraryPart && qm::EqualsNoCase(part->m_libraryPart->m_id, id)) out.push_back(part);
  return out;
}

// A component carries no library part here, so it is matched by its own m_id; the parts come first
// in the result.
std::vector<KVT::AssemblyObject*> AssemblyModel::CollectByLibraryId(const std::string& id) const {
  std::vector<KVT::AssemblyObject*> out;
  for (KVT::ModelPart* part : CollectPartsByLibraryId(id)) out.push_back(part);
  for (KVT::Component* comp : m_components)
    if (qm::EqualsNoCase(comp->m_id, id)) out.push_back(comp);
  return out;
}

std::vector<KVT::ModelPart*> AssemblyModel::CollectTopLevelParts() const {
  std::vector<KVT::ModelPart*> out;
  for (KVT::ModelPart* part : m_parts)
    if (!part->m_owner) out.push_back(part);
  return out;
}

// Shows or hides one part and keeps the matching flag: SHOW for manual work, ANIMSHOW for
// playback. Showing binds a missing shape first and fails, with the flag untouched, if that is
// impossible. Hiding a part that has no shape counts as success. The viewer is not updated here,
// so the caller has to redraw.
bool AssemblyModel::DisplayObject(KVT::ModelPart* part, bool show, bool forPlayback) {
  if (!part) return false;
  int& flag = forPlayback ? part->ANIMSHOW : part->SHOW;
  if (show) {
    if (part->m_shape.IsNull() && !BindPartShape(part)) return false;
    // Colour, material and transparency are set only when the shape enters the display; a shape
    // already on screen keeps its look and just gets the flag.
    if (!m_context.IsNull() && !m_context->IsDisplayed(part->m_shape)) {
      m_context->SetDisplayMode(part->m_shape, AIS_Shaded, false);
      m_context->SetColor(part->m_shape, ColorFromRef(part->m_color), false);
      Graphic3d_NameOfMaterial material;
      if (MaterialFromIndex(part->m_material, material))
        m_context->SetMaterial(part->m_shape, Graphic3d_MaterialAspect(material), false);
      m_context->Display(part->m_shape, false);
      if (part->m_translucent) m_context->SetTransparency(part->m_shape, kTranslucentShown, false);
    }
    flag = 1;
    return true;
  }
  // Only a part whose flag for this mode is set gets erased. With forPlayback, a part that has
  // SHOW=1 but ANIMSHOW=0 therefore stays on screen.
  if (!part->m_shape.IsNull() && flag) {
    if (!m_context.IsNull()) m_context->Erase(part->m_shape, false);
    flag = 0;
  }
  return true;
}

// Works in two passes so that all shapes not yet on screen are meshed in one call before the first
// is displayed. For five parts whose third cannot be bound, stopAtFailure leaves end at 2 and
// shows the first two; without it end reaches 5 and the other four are shown. Both cases return
// false.
bool AssemblyModel::ShowParts(const std::vector<KVT::ModelPart*>& parts, bool forPlayback, bool stopAtFailure) {
  std::vector<Handle(AIS_Shape)> toMesh;
  size_t end = 0;
  bool ok = true;
  for (; end < parts.size(); ++end) {
    KVT::ModelPart* part = parts[end];
    if (part && (!part->m_shape.IsNull() || BindPartShape(part))) {
      if (!m_context.IsNull() && !m_context->IsDisplayed(part->m_shape)) toMesh.push_back(part->m_shape);
      continue;
    }
    ok = false;
    if (stopAtFailure) break;
  }
  MeshForDisplay(m_context, toMesh);
  // The shape test skips parts that failed above, so their binding is not tried a second time.
  for (size_t i = 0; i < end; ++i)
    if (parts[i] && !parts[i]->m_shape.IsNull()) DisplayObject(parts[i], true, forPlayback);
  return ok;
}

// A part that cannot be shown does not hold back the others, and the caller is not told about it.
void AssemblyModel::DisplayComponent(KVT::Component* component, bool show, bool forPlayback) {
  if (!component) return;
  // The model reader refuses component trees that loop, and the walk keeps
  // to the tree's own collection, which visits each component once.
  std::vector<KVT::ModelPart*> parts;
  component->CollectParts(parts);
  if (show) {
    ShowParts(parts, forPlayback, false);
    return;
  }
  for (KVT::ModelPart* part : parts) DisplayObject(part, false, forPlayback);
}

// Brings the screen back in line with the SHOW flags; ANIMSHOW is left as it is.
void AssemblyModel::RedisplayManual() {
  for (KVT::ModelPart* part : m_parts) {
    if (part->SHOW) {
      // DisplayObject sets the flag again only on success, so a part whose shape cannot be bound
      // ends with SHOW at 0.
      part->SHOW = 0;
      DisplayObject(part, true, false);
    } else if (!part->m_shape.IsNull() && !m_context.IsNull()) {
      // Erased without asking a flag, because the part may be on screen through ANIMSHOW alone.
      m_context->Erase(part->m_shape, false);
    }
  }
}

// The name "PART" stands for all parts. Showing them stops at the first part without a usable
// shape, while those before it are still displayed.
bool AssemblyModel::ShowByName(const std::string& name, bool show) {
  if (name == "PART") {
    if (show) return ShowParts(m_parts, false, true);
    // EraseAll goes past DisplayObject, so the SHOW flags must be cleared by hand to match the
    // empty screen.
    if (!m_context.IsNull()) m_context->EraseAll(false);
    for (KVT::ModelPart* part : m_parts) part->SHOW = 0;
    return true;
  }
  return DisplayObject(FindPart(name), show, false);
}

// The flag is stored even for parts that have no shape yet; DisplayObject reads it when such a
// part is first displayed.
void AssemblyModel::SetTranslucent(bool flag) {
  for (KVT::ModelPart* part : m_parts) {
    part->m_translucent = flag ? 1 : 0;
    if (!part->m_shape.IsNull() && !m_context.IsNull())
      m_context->SetTransparency(part->m_shape, flag ? kTranslucentSwitched : 0.0, false);
  }
  for (KVT::Component* comp : m_components) comp->m_translucent = flag ? 1 : 0;
}

// The part and the component lookups both run, so a name that fits one of each changes both. In
// each lookup the plain name is tried only when the first search finds nothing.
void AssemblyModel::SetTranslucentByName(const std::string& name, bool flag) {
  auto apply = [&](KVT::ModelPart* part) {
    part->m_translucent = flag ? 1 : 0;
    if (!part->m_shape.IsNull() && !m_context.IsNull())
      m_context->SetTransparency(part->m_shape, flag ? kTranslucentSwitched : 0.0, false);
  };
  KVT::ModelPart* part = FindPart(name, true);
  if (!part) part = FindPartByName(name);
  if (part) apply(part);
  KVT::Component* comp = FindComponentById(name);
  if (!comp) comp = FindComponentByName(name);
  if (comp) {
    comp->m_translucent = flag ? 1 : 0;
    std::vector<KVT::ModelPart*> parts;
    comp->CollectParts(parts);
    for (KVT::ModelPart* p : parts) apply(p);
  }
}

// With showTip the method reads what the context has already detected and leaves it in place, so x
// and y go unused. Otherwise it detects at x, y itself and clears the detection afterwards. A
// detected object that is no part's shape gives null.
KVT::ModelPart* AssemblyModel::PickObject(const Handle(V3d_View) & view, int x, int y, bool showTip) {
  if (m_context.IsNull() || view.IsNull()) return nullptr;
  if (!showTip) {
    m_context->MoveTo(x, y, view, false);
    m_context->MoveTo(x, y, view, false);
  }
  KVT::ModelPart* found = nullptr;
  if (m_context->HasDetected()) {
    Handle(AIS_InteractiveObject) detected = m_context->DetectedInteractive();
    for (KVT::ModelPart* part : m_parts)
      if (!part->m_shape.IsNull() && part->m_shape == detected) found = part;
  }
  if (!showTip) m_context->ClearDetected(false);
  return found;
}

std::string AssemblyModel::GetObjectTip(const Handle(AIS_InteractiveObject) & shape) const {
  if (shape.IsNull()) return {};
  for (const KVT::ModelPart* part : m_parts) {
    if (part->m_shape != shape) continue;
    std::string text = part->m_name;
    // A tip equal to the name is dropped to avoid showing the same line twice.
    if (!part->m_tip.empty() && part->m_tip != part->m_name) text += "\n" + part->m_tip;
    ExpandLineMarks(text);
    return text;
  }
  return {};
}

// On a model without parts both this and NoneShown return true.
bool AssemblyModel::AllShown() const {
  for (const KVT::ModelPart* part : m_parts)
    if (!part->SHOW) return false;
  return true;
}

bool AssemblyModel::NoneShown() const {
  for (const KVT::ModelPart* part : m_parts)
    if (part->SHOW) return false;
  return true;
}

bool AssemblyModel::NoneAssembled() const {
  for (const KVT::ModelPart* part : m_parts)
    if (part->ASSEMBLED) return false;
  return true;
}

bool AssemblyModel::AllAssembled() const {
  for (const KVT::ModelPart* part : m_parts)
    if (!part->ASSEMBLED) return false;
  return true;
}

// Also true when there are no components, which lets ownerless parts be placed at once.
bool AssemblyModel::AllComponentsDone() const {
  for (const KVT::Component* comp : m_components)
    if (!comp->DONE) return false;
  return true;
}

// Parts and components weigh the same: 5 of 8 parts and 1 of 2 components give 6 / 10 = 0.6. An
// empty model gives 0.0 instead of a division by zero.
double AssemblyModel::GetAssembledRatio(int& assembled, int& total) const {
  assembled = 0;
  for (const KVT::ModelPart* part : m_parts) assembled += part->ASSEMBLED ? 1 : 0;
  for (const KVT::Component* comp : m_components) assembled += comp->ASSEMBLED ? 1 : 0;
  total = static_cast<int>(m_parts.size() + m_components.size());
  return total > 0 ? static_cast<double>(assembled) / total : 0.0;
}

int AssemblyModel::CountUnassembledParts(const std::string& elementId) const {
  int n = 0;
  for (const KVT::ModelPart* part : CollectPartsByLibraryId(elementId)) n += part->ASSEMBLED ? 0 : 1;
  return n;
}

// Counts components that are built (DONE) but not yet placed (ASSEMBLED); one still under
// construction is left out.
int AssemblyModel::CountComponentUnassembled(const std::string& id) const {
  int n = 0;
  for (const KVT::Component* comp : m_components)
    if ((qm::EqualsNoCase(comp->m_id, id) || qm::EqualsNoCase(comp->m_name, id)) && comp->DONE && !comp->ASSEMBLED) ++n;
  return n;
}
