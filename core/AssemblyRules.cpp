// The rules of placing parts and components by hand: instance choice,
// component order, dependencies, the hand tool, mate rings, instant and
// animated placement, completion and the hint of what comes next.
#include <set>

#include "core/AssemblyFrame.h"
#include "core/AssemblyModel.h"
#include "core/GlobalInfor.h"
#include "core/KvtModel.h"
#include "core/LanguageTexts.h"
#include "core/LibraryCatalogue.h"
#include "core/MainView.h"
#include "core/RuleSupport.h"
#include "platform/Format.h"
#include "platform/Paths.h"
#include "platform/SharedIds.h"

namespace {

using rules::Animated;
using rules::DocText;
using rules::FlyToObject;
using rules::LibraryIdOf;
using rules::PlainText;
using rules::RingParts;

template <class... A>
std::string ViewText(const char* key, const A&... args) {
  return qm::FormatText(LangText().GetValueNoMark("AssemblyView", key), args...);
}

// Without the global object the program counts as assembling.
bool Disassembly() { return g_pGlobalInfor && g_pGlobalInfor->m_disassembly; }

// An object without dependencies passes.
bool DependenciesAssembled(const KVT::AssemblyObject* object) {
  for (const KVT::AssemblyObject* d : object->m_dependencies)
    if (!d->ASSEMBLED) return false;
  return true;
}

// The out pointer may be null and is written only when the result is false, so callers may use it
// only then.
bool SubComponentsComplete(const KVT::Component* component, KVT::Component** firstIncomplete) {
  for (KVT::Component* sub : component->m_subComponents)
    if (!sub->IsComplete()) {
      if (firstIncomplete) *firstIncomplete = sub;
      return false;
    }
  return true;
}

}  // namespace

// Finds which of the equal instances of a library element is to be placed: the first unassembled
// one in m_parts that fits the click. With no clicked shape, only instances without a candidate
// shape fit. On null the message always holds the reason.
KVT::ModelPart* AssemblyModel::ChooseInstance(const std::string& elementId,
                                              const Handle(AIS_InteractiveObject) & picked, std::string& message) {
  KVT::ModelPart* chosen = nullptr;
  bool any = false;
  std::string elementName;
  for (KVT::ModelPart* part : m_parts) {
    if (!part->m_libraryPart || !qm::EqualsNoCase(part->m_libraryPart->m_id, elementId)) continue;
    any = true;
    elementName = part->m_libraryPart->m_name;
    // A clicked shape names its instance: only the part whose candidate it
    // is may be chosen, never an earlier one that has no candidate shape.
    bool matches = picked.IsNull() ? part->m_refShape.IsNull() : part->m_refShape == picked;
    if (!part->ASSEMBLED && matches) {
      chosen = part;
      break;
    }
  }
  if (!chosen) {
    // TIP22 is for an element that has instances but none that fits, TIP23 for an id that no part
    // uses; only the first has a name to show.
    message = any ? DocText("TIP22", elementName) : DocText("TIP23", elementId);
    return nullptr;
  }
  for (const KVT::AssemblyObject* d : chosen->m_dependencies) {
    if (!d->ASSEMBLED) {
      message = DocText("TIP21", chosen->m_name, d->m_name);
      return nullptr;
    }
  }
  return chosen;
}

// The listed tools are alternatives, and one match is enough. An object without tool uses demands
// an empty hand, so holding a tool is refused too. With two uses and nothing held, the text lists
// both tool names under TIP17, or TIP52 in disassembly.
bool AssemblyModel::CheckTool(KVT::AssemblyObject* object, const std::string& heldToolId, std::string& message) {
  if (object->m_toolUses.empty()) {
    if (heldToolId.empty()) return true;
    message = DocText("TIP16", object->m_name);
    return false;
  }
  std::string list;
  for (const KVT::UseTool& use : object->m_toolUses) {
    if (!heldToolId.empty() && use.tool && qm::EqualsNoCase(use.tool->m_id, heldToolId)) return true;
    if (use.tool) list += use.tool->m_name + " ";
  }
  bool several = object->m_toolUses.size() >= 2;
  const char* key = several ? (Disassembly() ? "TIP52" : "TIP17") : (Disassembly() ? "TIP53" : "TIP18");
  message = DocText(key, object->m_name, list);
  return false;
}

// The message is filled only when the object is a component; for a part, a false result leaves the
// caller's text as it was.
bool AssemblyModel::CheckDependencies(KVT::AssemblyObject* object, std::string& message) {
  for (const KVT::AssemblyObject* d : object->m_dependencies) {
    if (d->ASSEMBLED) continue;
    if (object->IsComponent()) message = DocText(d->IsComponent() ? "TIP19" : "TIP20", d->m_name, object->m_name);
    return false;
  }
  return true;
}

// Closes the component being built once it is complete: its parts are hidden and it is released to
// the library as one element to be placed. When nothing is finished it returns false and leaves
// the message alone.
bool AssemblyModel::CompleteCurrentComponent(bool announce, std::string& message) {
  if (m_allComponentsDone || !m_currentComponent || !m_currentComponent->IsComplete()) return false;
  KVT::Component* done = m_currentComponent;
  // Must come before AllComponentsDone, which reads DONE of this component as well; otherwise the
  // last component would never be seen as the last.
  done->DONE = 1;
  bool all = AllComponentsDone();
  message = announce ? DocText(all ? "TIP9" : "TIP10", done->m_name) : DocText(all ? "TIP29" : "TIP30", done->m_name);
  if (announce && g_pAssemblyFrame) g_pAssemblyFrame->Normal("%s", message);
  if (g_pAssemblyFrame) g_pAssemblyFrame->ReleaseLibraryElement(done->m_id);
  DisplayComponent(done, false, false);
  // This flag opens the stage in which ownerless parts and components may be placed.
  if (all) m_allComponentsDone = 1;
  m_currentComponent = nullptr;
  return true;
}

// Checks instance, building order and tool in that order, then places the part together with its
// ring. A null result comes with a message. With animation on, the part is only prepared here and
// ASSEMBLED stays unset.
KVT::ModelPart* AssemblyModel::CheckPartAssembly(const std::string& elementId,
                                                 const Handle(AIS_InteractiveObject) & picked,
                                                 const std::string& heldToolId, std::string& message) {
  KVT::ModelPart* part = ChooseInstance(elementId, picked, message);
  if (!picked.IsNull() && !m_context.IsNull()) {
    m_context->Unhilight(picked, false);
    m_context->ClearDetected(false);
  }
  if (!part) return nullptr;

  // Kept for the way back: the checks below may start a component before it is known that the ring
  // can be displayed.
  KVT::Component* currentBefore = m_currentComponent;
  int allDoneBefore = m_allComponentsDone;
  if (KVT::Component* owner = part->m_owner) {
    if (!m_currentComponent) {
      // The first part of an owner starts that component. All its sub-components must be complete,
      // and the part itself may depend on nothing, since it is the one the others build on.
      KVT::Component* incomplete = nullptr;
      if (!SubComponentsComplete(owner, &incomplete)) {
        message = DocText("TIP19", incomplete->m_name, owner->m_name);
        return nullptr;
      }
      if (!part->m_dependencies.empty()) {
        message = DocText("TIP25", part->m_name);
        return nullptr;
      }
      // Tested before the component is started, so that a wrong tool leaves m_currentComponent
      // empty. The same test further down serves the branches that start nothing.
      if (!CheckTool(part, heldToolId, message)) return nullptr;
      m_currentComponent = owner;
      m_allComponentsDone = 0;
    } else if (m_currentComponent != owner) {
      message = DocText("TIP24", m_currentComponent->m_name, part->m_name, owner->m_name);
      return nullptr;
    }
  } else {
    // An ownerless part has to wait until no component is under construction and all of them are
    // done.
    if (m_currentComponent) {
      message = DocText("TIP26", m_currentComponent->m_name, part->m_name);
      return nullptr;
    }
    if (!m_allComponentsDone) {
      message = DocText("TIP27", part->m_libraryPart ? part->m_libraryPart->m_name : part->m_name);
      return nullptr;
    }
  }
  if (!CheckTool(part, heldToolId, message)) return nullptr;
  part->FindUseTool(heldToolId);

  std::vector<KVT::ModelPart*> ring = RingParts(part);
  if (!Animated()) {
    // The ring is placed whole or not at all: every member must show first.
    std::vector<KVT::ModelPart*> shownNow;
    for (KVT::ModelPart* member : ring) {
      bool wasShown = member->SHOW != 0;
      if (!DisplayObject(member, true, false)) {
        // Only members displayed by this call are hidden again; those that were visible before
        // stay visible.
        for (KVT::ModelPart* m : shownNow) DisplayObject(m, false, false);
        // Nothing was placed: the component this part would have started
        // is not begun.
        m_currentComponent = currentBefore;
        m_allComponentsDone = allDoneBefore;
        message = DocText("TIP28", member->m_name);
        return nullptr;
      }
      if (!wasShown) shownNow.push_back(member);
    }
    // Marked in a loop of its own, after every member could be shown, so a failure above leaves no
    // member assembled and takes nothing from the library.
    for (KVT::ModelPart* member : ring) {
      member->ASSEMBLED = 1;
      member->CandidateFlag = 0;
      if (g_pAssemblyFrame) g_pAssemblyFrame->TakeLibraryElement(LibraryIdOf(member));
    }
    message.clear();
    // This part may have been the last of its component. The message was cleared just before, so
    // any text in it now announces the finished component.
    CompleteCurrentComponent(false, message);
  } else {
    for (KVT::ModelPart* member : ring) {
      // The elements leave the library when the animation is prepared, before the parts count as
      // assembled.
      member->CandidateFlag = 0;
      if (g_pAssemblyFrame) g_pAssemblyFrame->TakeLibraryElement(LibraryIdOf(member));
    }
    message.clear();
  }
  if (!picked.IsNull() && IsModelShape(picked) && !m_context.IsNull()) m_context->Remove(picked, false);
  FlyToObject(part);
  return part;
}

// Applies the same order rules to a component as CheckPartAssembly does to a part. The component
// must not be null, and its own dependencies are to be checked beforehand with CheckDependencies,
// as ClickPlace does.
bool AssemblyModel::CheckComponentAssembly(KVT::Component* component, const Handle(AIS_InteractiveObject) & picked,
                                           const std::string& heldToolId, std::string& message) {
  if (!picked.IsNull() && !m_context.IsNull()) {
    m_context->Unhilight(picked, false);
    m_context->ClearDetected(false);
  }
  if (KVT::Component* owner = component->m_owner) {
    if (!m_currentComponent) {
      KVT::Component* incomplete = nullptr;
      // The sub-components of the owner include the component being placed, so it has to be
      // complete as well before the owner can be started.
      if (!SubComponentsComplete(owner, &incomplete)) {
        message = DocText("TIP19", incomplete->m_name, component->m_name);
        return false;
      }
      if (!component->m_dependencies.empty()) {
        message = DocText("TIP25.5", component->m_name);
        return false;
      }
      // As with parts, a refused tool must not start the owner.
      if (!CheckTool(component, heldToolId, message)) return false;
      m_currentComponent = owner;
      m_allComponentsDone = 0;
    } else if (m_currentComponent != owner) {
      message = DocText("TIP24.5", m_currentComponent->m_name, component->m_name, owner->m_name);
      return false;
    }
  } else {
    if (m_currentComponent) {
      message = DocText("TIP26.5", m_currentComponent->m_name, component->m_name);
      return false;
    }
    if (!m_allComponentsDone) {
      message = DocText("TIP27.5", component->m_name);
      return false;
    }
  }
  if (!CheckTool(component, heldToolId, message)) return false;
  component->FindUseTool(heldToolId);
  message.clear();
  if (!Animated()) {
    // DisplayComponent reports no failure, so unlike a ring of parts there is nothing to take back
    // here.
    DisplayComponent(component, true, false);
    component->ASSEMBLED = 1;
    component->CandidateFlag = 0;
    CompleteCurrentComponent(false, message);
  } else {
    component->CandidateFlag = 0;
  }
  if (g_pAssemblyFrame) g_pAssemblyFrame->TakeLibraryElement(component->m_id);
  if (!picked.IsNull() && IsModelShape(picked) && !m_context.IsNull()) m_context->Remove(picked, false);
  FlyToObject(component);
  return true;
}

// CheckPartAssembly marks a ring as a whole, so the frame has to be told about each member and not
// just the part that was clicked.
void AssemblyModel::ReportRingPlaced(KVT::ModelPart* part) {
  for (KVT::ModelPart* member : RingParts(part)) {
    if (g_pAssemblyFrame) g_pAssemblyFrame->SetPartAssembled(member->m_name, 1);
    MarkCandidates(LibraryIdOf(member), false);
  }
}

// A quick test before the user's pick is evaluated. When no instance has dependencies it returns
// true and leaves the decision to ChooseInstance.
bool AssemblyModel::HasAssemblableInstance(const KVT::LibraryPart* libraryPart) const {
  bool withDependencies = false;
  for (const KVT::ModelPart* part : m_parts) {
    if (part->m_libraryPart != libraryPart || part->m_dependencies.empty()) continue;
    withDependencies = true;
    if (DependenciesAssembled(part)) return true;
  }
  return !withDependencies;
}

// Answers by the building order alone, without changing state or giving a message; the held tool
// is not considered. While a component is being built, only objects it owns directly can qualify.
bool AssemblyModel::CanAssembleNow(const KVT::AssemblyObject* object) const {
  if (!object) return false;
  if (KVT::Component* owner = object->m_owner) {
    if (!m_currentComponent) {
      // No component is started yet, so the object would be the first of its owner and may have no
      // dependencies, even assembled ones.
      if (!SubComponentsComplete(owner, nullptr)) return false;
      return object->m_dependencies.empty();
    }
    if (m_currentComponent == owner) return DependenciesAssembled(object);
    return false;
  }
  if (m_currentComponent || !m_allComponentsDone) return false;
  return DependenciesAssembled(object);
}

// Carries a click on a library element through to the placed object: the id is resolved, the order
// is checked, the pick is evaluated, and CheckPartAssembly or CheckComponentAssembly places it.
// Then either the animation is started or the frame and view are brought up to date. A true result
// with animation on means started, not finished.
bool AssemblyModel::ClickPlace(const std::string& elementId, const CandidatePicker& pick,
                               const std::string& heldToolId) {
  CAssemblyFrame* frame = g_pAssemblyFrame;
  auto warn = [&](const std::string& text) {
    if (frame) frame->Warning("%s", text);
  };
  // Read before anything is placed, because placing sets SHOW; it later decides whether the view
  // must be fitted to the first visible object.
  bool noneShown = NoneShown();
  KVT::LibraryPart* library = FindLibraryPartById(elementId);
  KVT::Component* component = FindComponentById(elementId);
  if (!library && !component) {
    warn(ViewText("TIP5", elementId));
    return false;
  }
  // The id must belong to exactly one of the two kinds, or it would be unclear what to place.
  if (library && component) {
    warn(ViewText("TIP6", elementId));
    return false;
  }

  bool animated = Animated();
  std::string message;
  std::string hint;
  int appendFlag = 0;
  bool placed = false;
  if (component) {
    if (component->ASSEMBLED) {
      warn(ViewText("TIP7", elementId));
      return false;
    }
    // In disassembly a component is not placed here, and the result stays false.
    if (!Disassembly()) {
      // Once all components are done, only ownerless ones remain to be placed; before that, only
      // those that belong to an owner.
      if (m_allComponentsDone && component->m_owner) {
        warn(ViewText("TIP9", elementId));
        return false;
      }
      if (!m_allComponentsDone && !component->m_owner) {
        warn(ViewText("TIP8", elementId));
        return false;
      }
      if (!CheckDependencies(component, message)) {
        warn(message);
        return false;
      }
      // Called only after the checks above, so a refused click never evaluates the pick. A null
      // handle means that no candidate was clicked.
      Handle(AIS_Shape) picked = pick ? pick() : Handle(AIS_Shape)();
      if (!CheckComponentAssembly(component, picked, heldToolId, message)) {
        warn(message);
        if (g_pMainView) g_pMainView->Redraw();
        return false;
      }
      component->FindUseTool(heldToolId);
      placed = true;
      if (animated) {
        m_movingObject = component;
        // The moving object and the counter have to be set before the timer runs, so that the
        // movement begins at its first frame.
        m_frameCounter = 0;
        if (g_pMainView) g_pMainView->StartAnimationTimer(qm::kTimerAssembly);
      } else {
        if (frame) frame->SetPartAssembled(component->m_name, 1);
        hint = BuildAssemblableHint(component, appendFlag);
      }
    }
  } else {
    if (!HasAssemblableInstance(library)) {
      warn(DocText("TIP56"));
      return false;
    }
    Handle(AIS_Shape) picked = pick ? pick() : Handle(AIS_Shape)();
    KVT::ModelPart* part = CheckPartAssembly(elementId, picked, heldToolId, message);
    if (!part) {
      warn(message);
      if (g_pMainView) g_pMainView->Redraw();
      return false;
    }
    placed = true;
    if (animated) {
      m_movingObject = part;
      m_frameCounter = 0;
      if (g_pMainView) g_pMainView->StartAnimationTimer(qm::kTimerAssembly);
    } else {
      ReportRingPlaced(part);
      hint = BuildAssemblableHint(part, appendFlag);
    }
  }

  // During an animation the object is not yet assembled, so progress and hint would be too early
  // here.
  if (!animated) {
    if (g_pMainView) {
      if (noneShown) g_pMainView->FitAll();
      g_pMainView->UpdateStepProgress();
      g_pMainView->Redraw();
    }
    if (frame) frame->AppendToLastMessage(hint, appendFlag);
  }
  // With the last element of this kind taken, there is nothing left to pick.
  if (frame && frame->GetLibraryElementCount(elementId) <= 0) EndLibraryPick();
  // Comes after the hint, which is appended to the last message; sent earlier, this text would
  // become that message.
  if (!message.empty() && frame) frame->Normal("%s", message);
  return placed;
}

namespace {

// A dependency passes at a level when it is assembled and the object that
// holds it at that level is assembled too.
bool PassesLevel(const KVT::AssemblyObject* dependency, const KVT::Component* scope, size_t maxDepth) {
  if (!dependency->ASSEMBLED) return false;
  const KVT::AssemblyObject* o = dependency;
  // Climbs from the dependency to its ancestor directly below scope. For a bolt inside component C
  // and a null scope, the walk goes from the bolt to C and stops, so C must be assembled too. A
  // dependency outside scope runs up to null and fails. The depth limit ends the walk if owners
  // form a loop.
  for (size_t depth = 0; o && o->m_owner != scope; ++depth) {
    if (depth > maxDepth) return false;
    o = o->m_owner;
  }
  return o && o->ASSEMBLED;
}

}  // namespace

// Names what can be placed next on the level of the placed object, meaning among objects with the
// same owner; null stands for the top level. The caller must set appendFlag beforehand, as it is
// written in only two of the cases.
std::string AssemblyModel::BuildAssemblableHint(const KVT::AssemblyObject* placed, int& appendFlag) const {
  const KVT::Component* scope = placed ? placed->m_owner : nullptr;
  // No chain of owners can be longer than the number of components, so this limit never cuts a
  // valid one short.
  size_t depth = m_components.size() + 1;
  auto passes = [&](const KVT::AssemblyObject* o) {
    for (const KVT::AssemblyObject* d : o->m_dependencies)
      if (!PassesLevel(d, scope, depth)) return false;
    return true;
  };
  std::vector<std::string> names;
  std::set<const KVT::LibraryPart*> named;
  for (const KVT::ModelPart* part : m_parts) {
    if (part->ASSEMBLED || part->m_owner != scope || !passes(part)) continue;
    // Instances of one library part are named once: four equal bolts give a single entry.
    if (named.insert(part->m_libraryPart).second)
      names.push_back(part->m_libraryPart ? part->m_libraryPart->m_name : part->m_name);
  }
  for (const KVT::Component* comp : m_components) {
    // A component can be offered only when it is complete, as it is placed as one piece.
    if (comp->ASSEMBLED || comp == scope || comp->m_owner != scope || !comp->IsComplete() || !passes(comp)) continue;
    names.push_back(comp->m_name);
  }
  // Nothing is left on this level, so the text depends on the whole model: a component not yet
  // done comes first, then an unassembled part, and TIP1 remains when neither exists.
  if (names.empty()) {
    for (const KVT::Component* comp : m_components)
      if (!comp->DONE) {
        appendFlag = 1;
        return PlainText("TIP3");
      }
    for (const KVT::ModelPart* part : m_parts)
      if (!part->ASSEMBLED) {
        appendFlag = 1;
        return PlainText("TIP2");
      }
    return PlainText("TIP1");
  }
  std::string text = PlainText("TIP4");
  for (size_t i = 0; i < names.size(); ++i) text += (i ? ", " : "") + names[i];
  return text;
}
