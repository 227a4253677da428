// Procedure playback: the steps of the current procedure played frame by
// frame in the assembly or the disassembly direction, with the playback
// visibility flag ANIMSHOW, so the manual assembly state stays untouched.
#include "core/Playback.h"

#include <TopLoc_Location.hxx>

#include <algorithm>
#include <unordered_set>

#include "core/AssemblyFrame.h"
#include "core/AssemblyModel.h"
#include "core/GlobalInfor.h"
#include "core/KvtModel.h"
#include "core/MainView.h"
#include "core/PathFrames.h"
#include "platform/SharedIds.h"

static_assert(qm::kPlaybackStop == 4229, "the container starts in the stop state");

namespace {

constexpr double kTranslucentShown = 0.5;  // a translucent part displayed again

bool Disassembly() { return g_pGlobalInfor && g_pGlobalInfor->m_disassembly; }
bool AutoMode() { return g_pGlobalInfor && g_pGlobalInfor->m_autoMode; }
bool ToolShown() { return !g_pGlobalInfor || g_pGlobalInfor->m_showToolInAssembly; }

// The parts an object stands for: itself, or every part of a component's tree.
std::vector<KVT::ModelPart*> PartsOf(KVT::AssemblyObject* object) {
  std::vector<KVT::ModelPart*> parts;
  if (!object) return parts;
  if (object->IsPart())
    parts.push_back(static_cast<KVT::ModelPart*>(object));
  else
    static_cast<KVT::Component*>(object)->CollectParts(parts);
  return parts;
}

// Displays (or erases) an object for playback.
void ShowForPlayback(AssemblyModel& model, KVT::AssemblyObject* object, bool show) {
  std::vector<KVT::ModelPart*> parts = PartsOf(object);
  if (show) {
    model.ShowParts(parts, true, false);
    return;
  }
  for (KVT::ModelPart* part : parts) model.DisplayObject(part, false, true);
}

void EraseToolOf(const Handle(AIS_InteractiveContext) & context, const KVT::ModelPart* part) {
  Handle(AIS_Shape) tool;
  if (context.IsNull() || !part->GetCurrentToolShape(tool) || tool.IsNull()) return;
  context->Erase(tool, false);
}

// The part's hand tool at frame f of n, on a part located at G: G, the
// part's own placement, its library part's tool transform, then the tool's
// placement for the frame.
void ShowToolOf(const Handle(AIS_InteractiveContext) & context, const KVT::ModelPart* part, const gp_Trsf& g, int frame,
                int frames) {
  Handle(AIS_Shape) tool;
  gp_Trsf w;
  if (context.IsNull() || !part->GetToolPlacement(tool, w, frame, frames) || tool.IsNull()) return;
  gp_Trsf l = part->m_libraryPart ? part->m_libraryPart->m_toolTransform : gp_Trsf();
  gp_Trsf location = g.Multiplied(part->m_placement).Multiplied(l).Multiplied(w);
  context->SetLocation(tool, TopLoc_Location(location));
  if (!context->IsDisplayed(tool)) context->Display(tool, false);
}

void FitView() {
  if (g_pMainView) g_pMainView->FitAll();
}

bool FlyToStepView(const KVT::AssemblyStep* step) {
  return step->m_viewState && g_pMainView && g_pMainView->FlyToViewState(*step->m_viewState);
}

// Every part back in place and erased for playback, with the hand tools.
void ClearPlaybackDisplay(AssemblyModel& model) {
  for (KVT::ModelPart* part : model.m_parts) {
    ResetPartShape(model.m_context, part, false);
    model.DisplayObject(part, false, true);
  }
  model.HideTools();
}

void ShowPlaybackSet(AssemblyModel& model, const std::vector<KVT::ModelPart*>& parts) {
  for (KVT::ModelPart* part : parts) {
    ResetPartShape(model.m_context, part, false);
    model.DisplayObject(part, true, true);
  }
}

// Stepping towards the last frame of the procedure.
bool MoveTowardsEnd(AssemblyModel& model) {
  const auto& steps = model.m_currentProcedure.steps;
  int n = static_cast<int>(steps.size());
  int& s = model.m_step;
  int& f = model.m_frame;
  if (s < 0 || s >= n) return false;
  int frames = model.FramesForStep(s);
  if (f < 0 || f > frames) f = frames;
  if (s == n - 1 && f == frames) return false;
  if (f == 0) {
    // The step starts here: the timer plays this frame first, with the
    // step's tip, once the camera is at the step's view.
    FlyToStepView(steps[s]);
    return true;
  }
  if (f < frames) {
    ++f;
  } else {
    ++s;
    f = 0;
  }
  return true;
}

// Stepping towards the first frame of the procedure.
bool MoveTowardsStart(AssemblyModel& model) {
  const auto& steps = model.m_currentProcedure.steps;
  int n = static_cast<int>(steps.size());
  int& s = model.m_step;
  int& f = model.m_frame;
  if (s < 0 || s >= n) return false;
  int frames = model.FramesForStep(s);
  if (f < 0 || f > frames) f = frames;
  if (s == 0 && f == 0) return false;
  if (f == frames) {
    FlyToStepView(steps[s]);
    return true;
  }
  if (f > 0) {
    --f;
  } else {
    model.UndoStep(s);
    --s;
    f = model.FramesForStep(s);
  }
  return true;
}

bool PlaybackTimerRunning() { return g_pMainView && g_pMainView->IsAnimationTimerRunning(qm::kTimerPlayback); }

void StartPlaybackTimer() {
  if (g_pMainView) g_pMainView->StartAnimationTimer(qm::kTimerPlayback);
}

// The manual state of the whole model at once: every part in place and
// shown, every component built and placed; or nothing placed at all.
void SetWholeManualState(AssemblyModel& model, bool assembled) {
  for (KVT::ModelPart* part : model.m_parts) {
    ResetPartShape(model.m_context, part, false);
    part->CandidateFlag = 0;
    part->ASSEMBLED = assembled ? 1 : 0;
    model.DisplayObject(part, assembled, false);
  }
  for (KVT::Component* comp : model.m_components) {
    comp->DONE = assembled ? 1 : 0;
    comp->ASSEMBLED = assembled ? 1 : 0;
  }
  model.m_allComponentsDone = (assembled || model.m_components.empty()) ? 1 : 0;
  model.m_currentComponent = nullptr;
}

// The parts shown once the first `count` steps have been played: each
// step's moved and shown objects added, its hidden ones removed.
std::unordered_set<const KVT::ModelPart*> ShownAfterSteps(const std::vector<KVT::AssemblyStep*>& steps, size_t count) {
  std::unordered_set<const KVT::ModelPart*> set;
  for (size_t i = 0; i < count && i < steps.size(); ++i) {
    const KVT::AssemblyStep* step = steps[i];
    for (KVT::AssemblyObject* object : step->m_parts)
      for (KVT::ModelPart* part : PartsOf(object)) set.insert(part);
    for (KVT::AssemblyObject* object : step->m_show)
      for (KVT::ModelPart* part : PartsOf(object)) set.insert(part);
    for (KVT::AssemblyObject* object : step->m_hide)
      for (KVT::ModelPart* part : PartsOf(object)) set.erase(part);
  }
  return set;
}

}  // namespace

// ---------------------------------------------------------------- shared helpers

int AnimationFramesOf(int setting) {
  if (setting <= 0) return 6;
  if (setting <= 5) return 6 * setting;
  return 3 * setting;
}

void LocatePartShape(const Handle(AIS_InteractiveContext) & context, KVT::ModelPart* part, const gp_Trsf& location) {
  if (context.IsNull() || !part || part->m_shape.IsNull()) return;
  context->SetLocation(part->m_shape, TopLoc_Location(location));
}

void ResetPartShape(const Handle(AIS_InteractiveContext) & context, KVT::ModelPart* part, bool recomputeSelection) {
  if (context.IsNull() || !part || part->m_shape.IsNull()) return;
  context->ResetLocation(part->m_shape);
  if (recomputeSelection) context->RecomputeSelectionOnly(part->m_shape);
}

// ---------------------------------------------------------------- frames

int AssemblyModel::FramesForStep(int step) const {
  const auto& steps = m_currentProcedure.steps;
  if (step < 0 || step >= static_cast<int>(steps.size())) return 0;
  int speed = g_pGlobalInfor ? g_pGlobalInfor->m_playSpeed : 0;
  int factor = speed == 0 ? 2 : speed == -1 ? 5 : 1;
  return steps[static_cast<size_t>(step)]->m_frameNum * factor;
}

void AssemblyModel::PlaceComponentStepFrame(KVT::Component* component, KVT::Component* member, int frames, int frame) {
  if (!component || !member) return;
  // The component's own path moves its whole tree.
  gp_Trsf g = KVT::PathFrameAt(component, frames - frame, frames);
  std::vector<KVT::ModelPart*> parts;
  member->CollectParts(parts);
  for (KVT::ModelPart* part : parts) {
    DisplayObject(part, true, true);
    if (frame == frames)
      ResetPartShape(m_context, part, false);
    else
      LocatePartShape(m_context, part, g);
  }
}

bool AssemblyModel::PlaceStepFrame(int step, int frame) {
  const auto& steps = m_currentProcedure.steps;
  if (step < 0 || step >= static_cast<int>(steps.size())) return false;
  int frames = FramesForStep(step);
  if (frame < 0 || frame > frames) return false;
  const KVT::AssemblyStep* st = steps[static_cast<size_t>(step)];
  bool disassembly = Disassembly();
  if (frame == 0 && !disassembly) {
    for (KVT::AssemblyObject* object : st->m_show) ShowForPlayback(*this, object, true);
    for (KVT::AssemblyObject* object : st->m_hide) ShowForPlayback(*this, object, false);
  }
  for (KVT::AssemblyObject* object : st->m_parts) {
    if (object->IsComponent()) {
      auto* component = static_cast<KVT::Component*>(object);
      PlaceComponentStepFrame(component, component, frames, frame);
      continue;
    }
    auto* part = static_cast<KVT::ModelPart*>(object);
    DisplayObject(part, true, true);
    if (frame == frames) {
      ResetPartShape(m_context, part, false);
      if (ToolShown()) EraseToolOf(m_context, part);
      continue;
    }
    gp_Trsf g = KVT::PathFrameAt(part, frames - frame, frames);
    LocatePartShape(m_context, part, g);
    if (!ToolShown()) continue;
    if (frame > 0) {
      ShowToolOf(m_context, part, g, frame, frames);
    } else {
      bool leaving = (m_playbackState == qm::kPlaybackPrevious && !disassembly) ||
                     ((m_playbackState == qm::kPlaybackPlay || m_playbackState == qm::kPlaybackNext) && disassembly);
      if (leaving) EraseToolOf(m_context, part);
    }
  }
  return true;
}

// ---------------------------------------------------------------- the tick

bool AssemblyModel::PlaybackTick() {
  if (g_pMainView && g_pMainView->IsFlying()) return true;
  const auto& steps = m_currentProcedure.steps;
  int n = static_cast<int>(steps.size());
  int& s = m_step;
  int& f = m_frame;
  if (s < 0 || s >= n) return false;
  int frames = FramesForStep(s);
  if (f > frames || f < 0) f = frames;  // the speed changed

  int state = m_playbackState;
  if (state == qm::kPlaybackPause || state == qm::kPlaybackStop) {
    PlaceStepFrame(s, f);
    return false;
  }

  const KVT::AssemblyStep* st = steps[static_cast<size_t>(s)];
  bool disassembly = Disassembly();
  bool backwards = state == qm::kPlaybackPrevious;
  int viewFrame = disassembly != backwards ? frames : 0;
  if (f == viewFrame && FlyToStepView(st)) return true;

  PlaceStepFrame(s, f);

  if (f == viewFrame) {
    if (g_pAssemblyFrame) g_pAssemblyFrame->Normal("%s", disassembly ? st->m_disassemblyTip : st->m_tip);
    if (!st->m_viewState) {
      if (s == 0 && !disassembly && (state == qm::kPlaybackPlay || state == qm::kPlaybackNext)) FitView();
    } else {
      FlyToStepView(st);  // the camera is there: no flight
    }
    if (g_pMainView) g_pMainView->ZFitAll();
  }

  switch (state) {
    case qm::kPlaybackPlay:
      if (!disassembly) {
        if (f < frames) {
          ++f;
          return true;
        }
        if (s == n - 1) return false;
        ++s;
        f = 0;
        return true;
      }
      if (f > 0) {
        --f;
        return true;
      }
      UndoStep(s);
      if (s == 0) return false;
      --s;
      f = FramesForStep(s);
      return true;
    case qm::kPlaybackNext:
      if (!disassembly) {
        if (f >= frames) return false;
        ++f;
        return true;
      }
      if (f <= 0) return false;
      --f;
      return true;
    case qm::kPlaybackPrevious:
      if (!disassembly) {
        if (f <= 0) return false;
        --f;
        return true;
      }
      if (f >= frames) return false;
      ++f;
      return true;
    default:
      return true;
  }
}

bool AssemblyModel::StepForward() { return Disassembly() ? MoveTowardsStart(*this) : MoveTowardsEnd(*this); }

bool AssemblyModel::StepBackward() { return Disassembly() ? MoveTowardsEnd(*this) : MoveTowardsStart(*this); }

bool AssemblyModel::UndoStep(int step) {
  const auto& steps = m_currentProcedure.steps;
  if (step < 0 || step >= static_cast<int>(steps.size())) return false;
  const KVT::AssemblyStep* st = steps[static_cast<size_t>(step)];
  // What the earlier steps showed stays shown: a step that moves a whole
  // component only takes back the parts it brought itself.
  std::unordered_set<const KVT::ModelPart*> before = ShownAfterSteps(steps, static_cast<size_t>(step));
  auto takeBack = [&](KVT::AssemblyObject* object) {
    for (KVT::ModelPart* part : PartsOf(object)) {
      ResetPartShape(m_context, part, false);
      DisplayObject(part, before.count(part) != 0, true);
    }
  };
  for (KVT::AssemblyObject* object : st->m_parts) takeBack(object);
  for (KVT::AssemblyObject* object : st->m_show) takeBack(object);
  for (KVT::AssemblyObject* object : st->m_hide) ShowForPlayback(*this, object, true);
  return true;
}

void AssemblyModel::HideComponentAnimated(KVT::Component* component) {
  if (!component) return;
  std::vector<KVT::ModelPart*> parts;
  component->CollectParts(parts);
  for (KVT::ModelPart* part : parts) {
    ResetPartShape(m_context, part, false);
    DisplayObject(part, false, true);
  }
}

// ---------------------------------------------------------------- sets and rewinds

void AssemblyModel::CollectStartingParts(std::vector<KVT::ModelPart*>& out) const {
  out.clear();
  if (m_currentProcedure.steps.empty()) return;
  std::unordered_set<const KVT::ModelPart*> seen;
  for (KVT::AssemblyObject* object : m_currentProcedure.steps.front()->m_show)
    for (KVT::ModelPart* part : PartsOf(object))
      if (seen.insert(part).second) out.push_back(part);
}

void AssemblyModel::CollectFinalParts(std::vector<KVT::ModelPart*>& out) const {
  out.clear();
  const auto& steps = m_currentProcedure.steps;
  std::unordered_set<const KVT::ModelPart*> set = ShownAfterSteps(steps, steps.size());
  for (KVT::ModelPart* part : m_parts)  // in model order
    if (set.count(part)) out.push_back(part);
}

void AssemblyModel::RewindAssembly() {
  if (!AutoMode()) {
    SetWholeManualState(*this, false);
    return;
  }
  ClearPlaybackDisplay(*this);
  std::vector<KVT::ModelPart*> start;
  CollectStartingParts(start);
  ShowPlaybackSet(*this, start);
  if (!start.empty()) FitView();
  m_step = 0;
  m_frame = 0;
}

void AssemblyModel::RewindDisassembly() {
  if (!AutoMode()) {
    SetWholeManualState(*this, true);
    return;
  }
  ClearPlaybackDisplay(*this);
  std::vector<KVT::ModelPart*> final;
  CollectFinalParts(final);
  ShowPlaybackSet(*this, final);
  if (!m_currentProcedure.steps.empty()) {
    m_step = static_cast<int>(m_currentProcedure.steps.size()) - 1;
    m_frame = FramesForStep(m_step);
  }
  FitView();
}

double AssemblyModel::GetPlaybackProgress(int& total, int& played) const {
  total = 0;
  played = 0;
  int n = static_cast<int>(m_currentProcedure.steps.size());
  for (int s = 0; s < n; ++s) {
    int frames = FramesForStep(s);
    total += frames;
    if (s < m_step) played += frames;
  }
  if (m_step >= 0 && m_step < n) played += m_frame;
  return total > 0 ? static_cast<double>(played) / total : 0.0;
}

void AssemblyModel::RedisplayAnimated() {
  for (KVT::ModelPart* part : m_parts) {
    if (part->ANIMSHOW) {
      part->ANIMSHOW = 0;
      if (DisplayObject(part, true, true) && part->m_translucent && !m_context.IsNull())
        m_context->SetTransparency(part->m_shape, kTranslucentShown, false);
    } else if (!part->m_shape.IsNull() && !m_context.IsNull()) {
      m_context->Erase(part->m_shape, false);
    }
  }
}

void AssemblyModel::ClearHighlight() {
  if (!m_context.IsNull()) m_context->ClearDetected(false);
}

// ---------------------------------------------------------------- commands

void AssemblyModel::PlaySteps() {
  if (PlaybackTimerRunning()) return;
  StartPlaybackTimer();
  m_playbackState = qm::kPlaybackPlay;
}

void AssemblyModel::PauseSteps() { m_playbackState = qm::kPlaybackPause; }

void AssemblyModel::StopSteps() {
  m_playbackState = qm::kPlaybackStop;
  if (!PlaybackTimerRunning()) {
    if (Disassembly())
      RewindDisassembly();
    else
      RewindAssembly();
  }
  if (g_pMainView) {
    g_pMainView->UpdateStepProgress();
    g_pMainView->Redraw();
  }
}

void AssemblyModel::PreviousStep() {
  m_playbackState = qm::kPlaybackPrevious;
  if (!PlaybackTimerRunning() && StepBackward()) StartPlaybackTimer();
}

void AssemblyModel::NextStep() {
  m_playbackState = qm::kPlaybackNext;
  if (!PlaybackTimerRunning() && StepForward()) StartPlaybackTimer();
}

bool AssemblyModel::OnPlaybackTimer() {
  if (g_pMainView && g_pMainView->IsFlying()) return true;  // the flight comes first
  bool more = PlaybackTick();
  if (!more || !AutoMode()) {
    if (g_pMainView) g_pMainView->StopAnimationTimer(qm::kTimerPlayback);
    if (m_playbackState == qm::kPlaybackStop) {
      PlaybackTick();
      if (Disassembly())
        RewindDisassembly();
      else
        RewindAssembly();
    } else if (m_playbackState == qm::kPlaybackPause) {
      PlaybackTick();
    }
    // Leaving automatic mode (kPlaybackLeaveAuto) is the view's own work.
    if (!m_context.IsNull()) m_context->UpdateSelected(false);
    more = false;
  }
  if (g_pMainView) g_pMainView->UpdateStepProgress();
  return more;
}
