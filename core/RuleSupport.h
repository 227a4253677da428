#pragma once
// Small helpers shared by the take-off rules, the hints and the interactive
// animations: message texts, the settings they read, mate-ring walks and
// shape locations.
#include <AIS_InteractiveContext.hxx>
#include <AIS_Shape.hxx>
#include <TopLoc_Location.hxx>
#include <gp_Trsf.hxx>

#include <string>
#include <vector>

#include "core/CoreMessages.h"
#include "core/GlobalInfor.h"
#include "core/KvtModel.h"
#include "core/LanguageTexts.h"
#include "core/MainView.h"
#include "platform/Format.h"

namespace rules {

// A text of section "AssemblyDoc" filled printf-style.
template <class... A>
std::string DocText(const char* key, const A&... args) {
  return qm::FormatText(coremsg::Tip(key), args...);
}

// Hint texts stand as they are: they hold no placeholders.
inline std::string PlainText(const char* key) { return coremsg::Tip(key); }

inline bool Animated() { return !g_pGlobalInfor || g_pGlobalInfor->m_animInAssembly; }
inline bool ToolShown() { return !g_pGlobalInfor || g_pGlobalInfor->m_showToolInAssembly; }

// The members of a part's mate ring, from the part, stopping at a
// component. MateRingOf visits each member once, so the walk ends.
inline std::vector<KVT::ModelPart*> RingParts(KVT::ModelPart* part) {
  std::vector<KVT::ModelPart*> out;
  for (KVT::AssemblyObject* o : KVT::MateRingOf(part)) {
    if (o->IsComponent()) break;
    out.push_back(static_cast<KVT::ModelPart*>(o));
  }
  return out;
}

// The parts an object stands for: a part alone, or its ring; a component's
// whole tree.
inline std::vector<KVT::ModelPart*> MovingParts(KVT::AssemblyObject* object) {
  std::vector<KVT::ModelPart*> parts;
  if (!object) return parts;
  if (object->IsPart()) return RingParts(static_cast<KVT::ModelPart*>(object));
  static_cast<KVT::Component*>(object)->CollectParts(parts);
  return parts;
}

inline std::string LibraryIdOf(const KVT::ModelPart* part) {
  return part->m_libraryPart ? part->m_libraryPart->m_id : std::string();
}

// How a dependant is named: a component by its name, a part by its library
// element's name.
inline std::string ElementNameOf(const KVT::AssemblyObject* object) {
  if (object->IsPart()) {
    const auto* part = static_cast<const KVT::ModelPart*>(object);
    if (part->m_libraryPart) return part->m_libraryPart->m_name;
  }
  return object->m_name;
}

inline void FlyToObject(const KVT::AssemblyObject* object) {
  if (g_pMainView && object && object->m_viewState) g_pMainView->FlyTo(*object->m_viewState);
}

inline void Unhighlight(const Handle(AIS_InteractiveContext) & context, const Handle(AIS_Shape) & shape) {
  if (context.IsNull() || shape.IsNull()) return;
  context->Unhilight(shape, false);
  context->ClearDetected(false);
}

// Places a displayed shape; without a context the shape keeps the location
// itself, so the state stays the same before a view exists.
inline void Locate(const Handle(AIS_InteractiveContext) & context, const Handle(AIS_Shape) & shape,
                   const gp_Trsf& location) {
  if (shape.IsNull()) return;
  if (context.IsNull())
    shape->SetLocalTransformation(location);
  else
    context->SetLocation(shape, TopLoc_Location(location));
}

inline void ResetLocation(const Handle(AIS_InteractiveContext) & context, const Handle(AIS_Shape) & shape) {
  if (shape.IsNull()) return;
  if (context.IsNull()) {
    shape->ResetTransformation();
  } else {
    context->ResetLocation(shape);
    context->RecomputeSelectionOnly(shape);
  }
}

}  // namespace rules
