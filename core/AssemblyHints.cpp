// The hint of what can be taken off next, the single built component left
// on screen, and the rapid load and unload of a whole component.
#include <set>

#include "core/AssemblyFrame.h"
#include "core/AssemblyModel.h"
#include "core/RuleSupport.h"
#include "platform/Paths.h"

using namespace rules;

// Works at the level of the current component, or at the top level when none is current, listing
// parts before components. The "TIP55" text is returned only when nothing is free, no component is
// DONE and no part is ASSEMBLED; if something is built but nothing can come off, the hint is
// empty.
std::string AssemblyModel::BuildRemovableHint() const {
  const KVT::Component* scope = m_currentComponent;
  // What may come off at this level: placed built components and shown
  // assembled parts, each only while nothing assembled still depends on it
  // (the take-off rules would refuse it otherwise).
  auto free = [&](KVT::AssemblyObject* o) {
    // A part is judged together with its mate ring: one assembled dependant of a single member
    // holds back the whole ring.
    std::vector<KVT::AssemblyObject*> members{o};
    if (o->IsPart()) {
      members.clear();
      for (KVT::ModelPart* m : RingParts(static_cast<KVT::ModelPart*>(o))) members.push_back(m);
    }
    std::vector<KVT::AssemblyObject*> dependants;
    for (KVT::AssemblyObject* m : members) {
      CollectDependents(m, dependants);
      for (const KVT::AssemblyObject* d : dependants)
        if (d->ASSEMBLED) return false;
    }
    return true;
  };
  std::vector<std::string> names;
  std::set<std::string> named;
  for (KVT::ModelPart* part : m_parts) {
    if (!part->ASSEMBLED || !part->SHOW || part->m_owner != scope || !free(part)) continue;
    std::string name = ElementNameOf(part);
    // Parts are keyed by library id when they have one, so three removable parts of the same
    // library element give one entry in the hint, not three.
    if (named.insert(part->m_libraryPart ? part->m_libraryPart->m_id : part->m_id).second) names.push_back(name);
  }
  for (KVT::Component* comp : m_components) {
    if (!comp->ASSEMBLED || !comp->DONE || comp == scope || comp->m_owner != scope || !free(comp)) continue;
    names.push_back(comp->m_name);
  }
  if (names.empty()) {
    for (const KVT::Component* comp : m_components)
      if (comp->DONE) return {};
    for (const KVT::ModelPart* part : m_parts)
      if (part->ASSEMBLED) return {};
    return PlainText("TIP55");
  }
  std::string text = PlainText("TIP54");
  for (size_t i = 0; i < names.size(); ++i) text += (i ? ", " : "") + names[i];
  return text;
}

// Climbs from each shown part to the outermost component reachable through DONE owners. If a
// part's owner S lies in K, K is DONE and K's own owner is not, the climb stops at K. A second
// part that ends anywhere else makes the result null.
KVT::Component* AssemblyModel::FindSingleAssembledComponent() const {
  KVT::Component* found = nullptr;
  for (const KVT::ModelPart* part : m_parts) {
    if (!part->ASSEMBLED || !part->SHOW) continue;
    KVT::Component* c = part->m_owner;
    // A shown part without an owner stands at the top level, so no single component can hold
    // everything on screen.
    if (!c) return nullptr;
    // Owner chains cannot loop in a model the reader accepts; bounded anyway.
    for (size_t steps = 0; c->m_owner && c->m_owner->DONE && steps < m_components.size(); ++steps) c = c->m_owner;
    if (found && found != c) return nullptr;
    found = c;
  }
  return found;
}

namespace {

bool Matches(const KVT::Component* k, const std::string& idOrName) {
  return qm::EqualsNoCase(k->m_name, idOrName) || qm::EqualsNoCase(k->m_id, idOrName);
}

}  // namespace

// Builds every match that is neither built nor placed, with its whole tree. The part-list rows of
// subcomponents, parts and the component itself are all ticked; without a frame only the model
// state changes.
bool AssemblyModel::RapidLoad(const std::string& idOrName) {
  CAssemblyFrame* frame = g_pAssemblyFrame;
  bool result = false;
  bool currentInside = false;
  for (KVT::Component* k : m_components) {
    if (k->DONE || k->ASSEMBLED || !Matches(k, idOrName)) continue;
    std::vector<KVT::Component*> subs;
    k->CollectComponents(subs);
    for (KVT::Component* sub : subs) {
      if (frame) frame->SetPartAssembled(sub->m_name, 1);
      currentInside = currentInside || sub == m_currentComponent;
    }
    std::vector<KVT::ModelPart*> parts;
    k->MarkAllAssembled(parts);
    for (KVT::ModelPart* part : parts) {
      ResetLocation(m_context, part->m_shape);
      DisplayObject(part, false, false);
      // The parts now count as assembled but stay off screen: the component is a finished unit
      // that still has to be placed.
      part->SHOW = 0;
      if (frame) frame->SetPartAssembled(part->m_name, 1);
      result = true;
    }
    if (frame) frame->SetPartAssembled(k->m_name, 1);
    currentInside = currentInside || k == m_currentComponent;
  }
  // If the current component was the loaded one or lay inside it, building it has ended the work
  // at that level, so none stays current. This comes before the next test, which asks for no
  // current component.
  if (currentInside) m_currentComponent = nullptr;
  if (!m_currentComponent && !m_allComponentsDone && AllComponentsDone()) m_allComponentsDone = 1;
  return result;
}

// The reverse of RapidLoad. It takes only components that are built but not placed; one that is
// ASSEMBLED is passed over and has to be taken off first.
bool AssemblyModel::RapidUnload(const std::string& idOrName) {
  CAssemblyFrame* frame = g_pAssemblyFrame;
  bool processed = false;
  bool currentInside = false;
  for (KVT::Component* k : m_components) {
    if (!k->DONE || k->ASSEMBLED || !Matches(k, idOrName)) continue;
    std::vector<KVT::Component*> subs;
    k->CollectComponents(subs);
    for (KVT::Component* sub : subs) {
      if (frame) frame->SetPartAssembled(sub->m_name, 0);
      currentInside = currentInside || sub == m_currentComponent;
    }
    std::vector<KVT::ModelPart*> parts;
    k->MarkAllUnassembled(parts);
    for (KVT::ModelPart* part : parts) {
      ResetLocation(m_context, part->m_shape);
      DisplayObject(part, false, false);
      part->SHOW = 0;
      if (frame) frame->SetPartAssembled(part->m_name, 0);
    }
    if (frame) frame->SetPartAssembled(k->m_name, 0);
    currentInside = currentInside || k == m_currentComponent;
    processed = true;
  }
  if (currentInside) m_currentComponent = nullptr;
  // One unbuilt component is enough to make "all done" false, so the flag drops without a recount.
  if (processed) m_allComponentsDone = 0;
  return processed;
}
