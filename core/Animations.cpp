// The interactive animations of a placement and a take-off: the moving
// object travels along its assembly path one frame per timer tick, with the
// hand tool drawn at its work position and moving with it, and is placed or
// taken off when the last frame has been shown.
#include "core/AssemblyFrame.h"
#include "core/AssemblyModel.h"
#include "core/Playback.h"
#include "core/RuleSupport.h"

using namespace rules;

namespace {

// The ring members draw the tool the rules chose for the part that was
// clicked: each member takes the use of that tool (none when it has none).
void ShareToolUse(KVT::AssemblyObject* moving) {
  // Components have no ring, so they are left out. The clicked part keeps its own use, and when it
  // has none the other members are searched with an empty id.
  if (!moving || !moving->IsPart()) return;
  const KVT::UseTool* use = moving->CurrentToolUse();
  std::string toolId = use && use->tool ? use->tool->m_id : std::string();
  for (KVT::ModelPart* member : RingParts(static_cast<KVT::ModelPart*>(moving)))
    if (member != moving) member->FindUseTool(toolId);
}

}  // namespace

// Without settings the value 1 is used, and without an object the result is 0. Parts and
// components have separate settings for placing and taking off, so the tick functions must pass
// the direction that matches their animation.
int AssemblyModel::AnimationFrames(const KVT::AssemblyObject* object, bool takeOff) const {
  if (!object) return 0;
  int setting = 1;
  if (g_pGlobalInfor) {
    if (object->IsComponent())
      setting = takeOff ? g_pGlobalInfor->m_compDisasmFrames : g_pGlobalInfor->m_compAsmFrames;
    else
      setting = takeOff ? g_pGlobalInfor->m_partDisasmFrames : g_pGlobalInfor->m_partAsmFrames;
  }
  return AnimationFramesOf(setting);
}

// Gives the tool's shape and its location for one frame. Frame numbers rise towards the assembled
// position, while the path function is given the steps still to go: frame 3 of 10 asks for step 7
// of 10. At the last frame no path movement is added. For a ring the tool follows the last member,
// whichever part was clicked.
bool AssemblyModel::ToolPlacementAt(int frame, int frames, Handle(AIS_Shape) & tool, gp_Trsf& location) const {
  KVT::AssemblyObject* moving = m_movingObject;
  if (!moving) return false;
  const KVT::AssemblyObject* holder = moving;
  gp_Trsf base;
  if (moving->IsPart()) {
    std::vector<KVT::ModelPart*> ring = RingParts(static_cast<KVT::ModelPart*>(moving));
    const KVT::ModelPart* last = ring.back();
    holder = last;
    gp_Trsf f = frame >= frames ? gp_Trsf() : KVT::PathFrameAt(last, frames - frame, frames);
    gp_Trsf l = last->m_libraryPart ? last->m_libraryPart->m_toolTransform : gp_Trsf();
    // The rightmost transformation acts first: the library part's tool transformation, then the
    // part's placement, then the movement along the path. Changing the order would move the tool
    // away from the part.
    base = f.Multiplied(last->m_placement).Multiplied(l);
  } else if (frame < frames) {
    base = KVT::PathFrameAt(moving, frames - frame, frames);
  }
  gp_Trsf w;
  if (!holder->GetToolPlacement(tool, w, frame, frames) || tool.IsNull()) return false;
  // The tool's own placement acts before the base, so the tool is set relative to its holder and
  // then carried along with it.
  location = base.Multiplied(w);
  return true;
}

void AssemblyModel::HideTools() {
  if (m_context.IsNull()) return;
  // Erased without redrawing the viewer for each tool.
  for (KVT::ToolObject* tool : m_tools)
    if (!tool->m_shape.IsNull() && m_context->IsDisplayed(tool->m_shape)) m_context->Erase(tool->m_shape, false);
}

namespace {

void ShowTool(AssemblyModel& model, int frame, int frames) {
  Handle(AIS_Shape) tool;
  gp_Trsf location;
  if (!model.ToolPlacementAt(frame, frames, tool, location)) return;
  // Located before it is displayed, so the tool does not appear for a moment at its previous
  // place.
  Locate(model.m_context, tool, location);
  if (!model.m_context.IsNull() && !model.m_context->IsDisplayed(tool)) model.m_context->Display(tool, false);
}

void EraseTool(AssemblyModel& model, int frames) {
  Handle(AIS_Shape) tool;
  gp_Trsf location;
  // Asks for the last frame just to obtain the tool's shape; the location is not used.
  if (!model.ToolPlacementAt(frames, frames, tool, location) || model.m_context.IsNull()) return;
  if (model.m_context->IsDisplayed(tool)) model.m_context->Erase(tool, false);
}

}  // namespace

// Shows one frame a call while the counter rises from 0 to n, and cleans up on the call after
// that. With n = 5 and a path, six calls show frames 0 to 5 and return true; the seventh erases
// the tool, resets the counter and returns false, which tells the caller to stop.
bool AssemblyModel::AssembleTick() {
  KVT::AssemblyObject* moving = m_movingObject;
  if (!moving) return false;
  const int n = AnimationFrames(moving, false);
  int i = m_frameCounter;
  if (i > n) {
    if (ToolShown()) EraseTool(*this, n);
    m_frameCounter = 0;
    return false;
  }
  if (i == 0) ShareToolUse(moving);
  // Taken before the moving parts are displayed, since afterwards something is shown. It decides
  // below whether the view is fitted to the first object.
  bool noneShown = NoneShown();
  CAssemblyFrame* frame = g_pAssemblyFrame;
  std::string message;
  int appendFlag = 0;

  if (moving->IsComponent()) {
    auto* k = static_cast<KVT::Component*>(moving);
    // Without a path the animation jumps to the last frame. The counter is changed along with the
    // local copy, so the next call finds it past n and finishes.
    if (k->m_assemblyPath.frames.empty()) i = m_frameCounter = n;
    gp_Trsf f = i == n ? gp_Trsf() : KVT::PathFrameAt(k, n - i, n);
    std::vector<KVT::ModelPart*> parts;
    k->CollectParts(parts);
    for (KVT::ModelPart* part : parts) {
      DisplayObject(part, true, false);
      if (i == n)
        ResetLocation(m_context, part->m_shape);
      else
        Locate(m_context, part->m_shape, f);
    }
    // The last frame also settles the state: the component is marked before the completion is
    // checked and the hint built. The tool stays visible until the following call.
    if (i == n) {
      k->ASSEMBLED = 1;
      CompleteCurrentComponent(true, message);
      if (frame) frame->SetPartAssembled(k->m_name, 1);
      std::string hint = BuildAssemblableHint(k, appendFlag);
      if (frame) frame->AppendToLastMessage(hint, appendFlag);
    }
  } else {
    auto* p = static_cast<KVT::ModelPart*>(moving);
    std::vector<KVT::ModelPart*> ring = RingParts(p);
    for (KVT::ModelPart* member : ring) DisplayObject(member, true, false);
    // The clicked part's path decides for the whole ring, whereas the movement below is taken from
    // each member's own path.
    if (p->m_assemblyPath.frames.empty()) i = m_frameCounter = n;
    if (i == n) {
      for (KVT::ModelPart* member : ring) {
        ResetLocation(m_context, member->m_shape);
        member->ASSEMBLED = 1;
      }
      CompleteCurrentComponent(true, message);
      ReportRingPlaced(p);
      std::string hint = BuildAssemblableHint(p, appendFlag);
      if (frame) frame->AppendToLastMessage(hint, appendFlag);
    } else {
      for (KVT::ModelPart* member : ring) Locate(m_context, member->m_shape, KVT::PathFrameAt(member, n - i, n));
    }
  }
  if (ToolShown()) ShowTool(*this, i, n);
  if (noneShown && g_pMainView) g_pMainView->FitAll();
  ++m_frameCounter;
  return true;
}

// Has to run before the first take-off tick: it sets the counter to the last frame, the assembled
// position, from which the ticks count down. With the counter left at 0 the movement would be cut
// to a single frame.
bool AssemblyModel::StartTakeOff() {
  if (!m_movingObject) return false;
  ShareToolUse(m_movingObject);
  m_frameCounter = AnimationFrames(m_movingObject, true);
  return true;
}

// Runs the same frame numbers backwards. With n = 5 and a path, the calls show frames 5 to 0, from
// the assembled position out to the start of the path; the counter is then -1, and the seventh
// call removes the object and returns false.
bool AssemblyModel::TakeOffTick() {
  KVT::AssemblyObject* moving = m_movingObject;
  if (!moving) return false;
  const int n = AnimationFrames(moving, true);
  int i = m_frameCounter;
  CAssemblyFrame* frame = g_pAssemblyFrame;

  if (i < 0) {
    if (ToolShown()) EraseTool(*this, n);
    m_frameCounter = 0;
    KVT::Component* owner = nullptr;
    if (moving->IsComponent()) {
      auto* k = static_cast<KVT::Component*>(moving);
      std::vector<KVT::ModelPart*> parts;
      k->CollectParts(parts);
      for (KVT::ModelPart* part : parts) {
        // The location is reset before the part is hidden, so the last path movement does not stay
        // on its shape.
        ResetLocation(m_context, part->m_shape);
        DisplayObject(part, false, false);
      }
      k->ASSEMBLED = 0;
      if (frame) {
        frame->Normal("%s", DocText("TIP13", k->m_name));
        frame->SetPartAssembled(k->m_name, 0);
        frame->ReturnLibraryElement(k->m_id);
      }
      owner = k->m_owner;
    } else {
      KVT::ModelPart* last = nullptr;
      for (KVT::ModelPart* member : RingParts(static_cast<KVT::ModelPart*>(moving))) {
        ResetLocation(m_context, member->m_shape);
        DisplayObject(member, false, false);
        member->ASSEMBLED = 0;
        if (frame) {
          frame->SetPartAssembled(member->m_name, 0);
          frame->Normal("%s", DocText("TIP15", member->m_name));
          frame->ReturnLibraryElement(LibraryIdOf(member));
        }
        last = member;
      }
      // The owner is read from the last member of the ring, whose parts are treated as belonging
      // to one component.
      owner = last ? last->m_owner : nullptr;
    }
    // An owner that has lost a part or a subcomponent is no longer complete, and neither is the
    // whole assembly. Both flags are cleared before the state is settled and the hint built.
    if (owner) {
      m_allComponentsDone = 0;
      owner->DONE = 0;
    }
    SettleAfterTakeOff();
    if (frame) frame->AppendToLastMessage(BuildRemovableHint(), 0);
    return false;
  }

  if (moving->IsComponent()) {
    auto* k = static_cast<KVT::Component*>(moving);
    if (k->m_assemblyPath.frames.empty()) {
      // With no path there is no movement to show: the decrement below makes the counter -1, and
      // the next call takes the component off.
      m_frameCounter = 0;
    } else {
      gp_Trsf f = i == n ? gp_Trsf() : KVT::PathFrameAt(k, n - i, n);
      std::vector<KVT::ModelPart*> parts;
      k->CollectParts(parts);
      for (KVT::ModelPart* part : parts) {
        DisplayObject(part, true, false);
        if (i == n)
          ResetLocation(m_context, part->m_shape);
        else
          Locate(m_context, part->m_shape, f);
      }
    }
  } else {
    auto* p = static_cast<KVT::ModelPart*>(moving);
    std::vector<KVT::ModelPart*> ring = RingParts(p);
    for (KVT::ModelPart* member : ring) DisplayObject(member, true, false);
    // This changes the counter but not the local frame number, so the ring is still drawn for the
    // current frame, at its assembled place on the first call, and the next call finishes.
    if (p->m_assemblyPath.frames.empty()) m_frameCounter = 0;
    for (KVT::ModelPart* member : ring) {
      if (i == n)
        ResetLocation(m_context, member->m_shape);
      else
        Locate(m_context, member->m_shape, KVT::PathFrameAt(member, n - i, n));
    }
  }
  if (ToolShown()) ShowTool(*this, i, n);
  --m_frameCounter;
  return true;
}
