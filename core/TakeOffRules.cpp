// Taking parts and components off the model by hand: the dependants that
// still hold them, the hand tool, mate rings, the outermost placed
// component, the instant take-off and the hand-over to the take-off
// animation, and the opening of a built component from its library icon.
#include <unordered_set>

#include "core/AssemblyDoc.h"
#include "core/AssemblyFrame.h"
#include "core/AssemblyModel.h"
#include "core/LibraryCatalogue.h"
#include "core/RuleSupport.h"
#include "platform/SharedIds.h"

using namespace rules;

namespace {

// The outermost placed component that holds the part: its owner while that
// is placed, raised through the owners as long as they are placed too. Null
// when the part was not placed as part of a component. The model reader
// refuses owner chains that loop; the walk is bounded all the same.
KVT::Component* OutermostPlacedComponent(const AssemblyModel& model, const KVT::ModelPart* part) {
  KVT::Component* k = part->m_owner;
  if (!k || !k->ASSEMBLED) return nullptr;
  for (size_t steps = 0; k->m_owner && k->m_owner->ASSEMBLED && steps < model.m_components.size(); ++steps)
    k = k->m_owner;
  return k;
}

// The first assembled dependant of any of the objects, with the object it
// depends on.
const KVT::AssemblyObject* FirstAssembledDependant(const AssemblyModel& model,
                                                   const std::vector<KVT::AssemblyObject*>& objects,
                                                   const KVT::AssemblyObject*& held) {
  std::vector<KVT::AssemblyObject*> dependants;
  for (KVT::AssemblyObject* o : objects) {
    model.CollectDependents(o, dependants);
    for (const KVT::AssemblyObject* d : dependants)
      if (d->ASSEMBLED) {
        held = o;
        return d;
      }
  }
  return nullptr;
}

}  // namespace

void AssemblyModel::CollectDependents(const KVT::AssemblyObject* object, std::vector<KVT::AssemblyObject*>& out) const {
  out.clear();
  if (!object) return;
  // What comes off with the object: itself and, for a component, its tree.
  std::unordered_set<const KVT::AssemblyObject*> tree{object};
  if (object->IsComponent()) {
    const auto* k = static_cast<const KVT::Component*>(object);
    std::vector<KVT::ModelPart*> parts;
    std::vector<KVT::Component*> subs;
    k->CollectParts(parts);
    k->CollectComponents(subs);
    tree.insert(parts.begin(), parts.end());
    tree.insert(subs.begin(), subs.end());
  }
  auto dependsOnTree = [&](const KVT::AssemblyObject* o) {
    if (tree.count(o)) return false;
    for (const KVT::AssemblyObject* d : o->m_dependencies)
      if (tree.count(d)) return true;
    return false;
  };
  for (KVT::ModelPart* part : m_parts)
    if (dependsOnTree(part)) out.push_back(part);
  for (KVT::Component* comp : m_components)
    if (dependsOnTree(comp)) out.push_back(comp);
}

bool AssemblyModel::TakeOffAt(const Handle(V3d_View) & view, int x, int y, const std::string& heldToolId,
                              KVT::AssemblyObject*& object) {
  return TakeOffPart(PickObject(view, x, y, false), heldToolId, object);
}

bool AssemblyModel::TakeOffPart(KVT::ModelPart* picked, const std::string& heldToolId, KVT::AssemblyObject*& object) {
  object = picked;
  if (!picked) return false;
  CAssemblyFrame* frame = g_pAssemblyFrame;
  auto refuse = [&](const std::string& text) {
    if (frame) frame->Warning("%s", text);
    return false;
  };
  std::string message;
  const KVT::AssemblyObject* held = nullptr;

  if (KVT::Component* k = OutermostPlacedComponent(*this, picked)) {
    object = k;
    if (const KVT::AssemblyObject* d = FirstAssembledDependant(*this, {k}, held))
      return refuse(DocText("TIP12", k->m_name, ElementNameOf(d)));
    if (!CheckTool(k, heldToolId, message)) return refuse(message);
    k->FindUseTool(heldToolId);
    if (!Animated()) {
      DisplayComponent(k, false, false);
      if (frame) {
        frame->Normal("%s", DocText("TIP13", k->m_name));
        frame->SetPartAssembled(k->m_name, 0);
      }
      k->ASSEMBLED = 0;
      if (frame) frame->ReturnLibraryElement(k->m_id);
      // A sub-component taken out of the component being taken apart
      // leaves that component unbuilt, as a part taken out of it does.
      if (k->m_owner) {
        k->m_owner->DONE = 0;
        m_allComponentsDone = 0;
      }
    }
    Unhighlight(m_context, picked->m_shape);
    FlyToObject(k);
    return true;
  }

  std::vector<KVT::ModelPart*> ring = RingParts(picked);
  std::vector<KVT::AssemblyObject*> members(ring.begin(), ring.end());
  if (const KVT::AssemblyObject* d = FirstAssembledDependant(*this, members, held))
    return refuse(DocText("TIP14", held->m_name, ElementNameOf(d)));
  if (!CheckTool(picked, heldToolId, message)) return refuse(message);
  picked->FindUseTool(heldToolId);
  KVT::ModelPart* last = picked;
  if (!Animated()) {
    for (KVT::ModelPart* member : ring) {
      DisplayObject(member, false, false);
      member->ASSEMBLED = 0;
      if (frame) {
        frame->SetPartAssembled(member->m_name, 0);
        frame->Normal("%s", DocText("TIP15", member->m_name));
        frame->ReturnLibraryElement(LibraryIdOf(member));
      }
      last = member;
    }
    if (picked->m_owner) {
      picked->m_owner->DONE = 0;
      m_allComponentsDone = 0;
    }
    if (NoneAssembled()) m_currentComponent = nullptr;
  }
  Unhighlight(m_context, last->m_shape);
  object = last;
  FlyToObject(last);
  return true;
}

bool AssemblyModel::ClickTakeOff(const PartPicker& pick, const std::string& heldToolId) {
  if (m_movingObject) return true;  // the take-off timer runs: the click is ignored
  KVT::AssemblyObject* object = nullptr;
  bool takenOff = TakeOffPart(pick ? pick() : nullptr, heldToolId, object);
  if (!object) return false;
  if (!takenOff) return true;
  if (Animated()) {
    m_movingObject = object;
    StartTakeOff();
    if (g_pMainView) g_pMainView->StartAnimationTimer(qm::kTimerTakeOff);
    return true;
  }
  SettleAfterTakeOff();
  if (g_pMainView) {
    g_pMainView->UpdateStepProgress();
    g_pMainView->Redraw();
  }
  if (g_pAssemblyFrame) g_pAssemblyFrame->AppendToLastMessage(BuildRemovableHint(), 0);
  return true;
}

void AssemblyModel::SettleAfterTakeOff() {
  if (NoneShown()) {
    m_currentComponent = nullptr;
    return;
  }
  if (KVT::Component* single = FindSingleAssembledComponent()) {
    single->ASSEMBLED = 0;
    m_currentComponent = single;
    // Reopened for taking apart: the part list no longer ticks it.
    if (g_pAssemblyFrame) g_pAssemblyFrame->SetPartAssembled(single->m_name, 0);
  }
}

bool AssemblyModel::ShowComponentFromIcon(const std::string& componentId) {
  KVT::Component* k = FindComponentById(componentId);
  if (!k) return false;
  CAssemblyFrame* frame = g_pAssemblyFrame;
  // Only a built component on screen is put back into the library bar; a
  // component half taken apart has to be finished first.
  KVT::Component* shown = FindSingleAssembledComponent();
  if (shown && shown->DONE) {
    DisplayComponent(shown, false, false);
    if (frame) frame->SetPartAssembled(shown->m_name, 0);
    if (frame) frame->ReturnLibraryElement(shown->m_id);
    shown->ASSEMBLED = 0;  // back in the bar, as after a right-click take-off
  } else if (!NoneShown()) {
    if (frame) frame->Warning("%s", DocText("TIP11", k->m_name));
    return false;
  }
  DisplayComponent(k, true, false);
  k->ASSEMBLED = 0;
  m_allComponentsDone = 0;
  m_currentComponent = k;
  if (frame) frame->AppendToLastMessage(BuildRemovableHint(), 0);
  return true;
}

void AssemblyModel::InstallCoreHooks() {
  SetComponentOpener([](const std::string& id) {
    return g_pAssemblyDoc != nullptr && g_pAssemblyDoc->m_model.ShowComponentFromIcon(id);
  });
}
