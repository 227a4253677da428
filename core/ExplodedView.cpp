// The exploded view: every part shown and spread out along its exploded-view
// path. The assembly state in progress is kept in memory and in the user
// data folder while the view is shown and comes back when it is left.
#include "core/AssemblyModel.h"
#include "core/AssemblyState.h"
#include "core/GlobalInfor.h"
#include "core/KvtModel.h"
#include "core/MainView.h"
#include "core/Playback.h"
#include "platform/SharedIds.h"

namespace {

constexpr const char* kExplodeStateFile = "explosionview.ini";

void FitExplodedScene() {
  if (!g_pMainView) return;
  g_pMainView->FitAll();
  g_pMainView->ZFitAll();
  g_pMainView->ZFitAll();
}

void StopExplodeTimer() {
  if (g_pMainView && g_pMainView->IsAnimationTimerRunning(qm::kTimerExplode))
    g_pMainView->StopAnimationTimer(qm::kTimerExplode);
}

}  // namespace

int AssemblyModel::ExplodeFrames() const {
  int part = g_pGlobalInfor ? g_pGlobalInfor->m_partAsmFrames : 1;
  int comp = g_pGlobalInfor ? g_pGlobalInfor->m_compAsmFrames : 1;
  return AnimationFramesOf(static_cast<int>((part + comp) * 0.5));
}

void AssemblyModel::ToggleExplodedView(bool on) {
  HideTools();
  if (on) {
    // The state is kept in memory too: a file that cannot be written must
    // not lose the assembly.
    m_explodeSavedState = AssemblyStateText(*this);
    SaveExplodeState(*this, kExplodeStateFile);
    m_explodeCounter = 0;
    for (KVT::ModelPart* part : m_parts)
      if (DisplayObject(part, true, false)) ResetPartShape(m_context, part, true);
    FitExplodedScene();
    return;
  }

  std::string saved;
  saved.swap(m_explodeSavedState);
  bool restored =
      saved.empty() ? LoadExplodeState(*this, kExplodeStateFile, true) : ReadAssemblyStateText(*this, saved, true);
  if (!restored) {
    for (KVT::Component* comp : m_components) DisplayComponent(comp, false, false);
    for (KVT::ModelPart* part : m_parts) DisplayObject(part, false, false);
  }
  // The placement rules read this flag; it follows the components' state
  // whether or not the saved state came back.
  m_allComponentsDone = AllComponentsDone() ? 1 : 0;
  for (KVT::ModelPart* part : m_parts) ResetPartShape(m_context, part, true);
  for (KVT::Component* comp : m_components) comp->ResetLocations(m_context);
  if (g_pGlobalInfor && g_pGlobalInfor->m_autoMode)
    RedisplayAnimated();
  else
    RedisplayManual();
  FitExplodedScene();
}

bool AssemblyModel::ExplodeTick(KVT::ModelPart* part, bool restart) {
  int frames = ExplodeFrames();
  if (restart)
    m_explodeCounter = frames;
  else if (frames < m_explodeCounter)
    return false;
  auto place = [&](KVT::ModelPart* p) { LocatePartShape(m_context, p, p->ExplodeFrameAt(m_explodeCounter, frames)); };
  if (part) {
    place(part);
  } else {
    for (KVT::ModelPart* p : m_parts) place(p);
  }
  ++m_explodeCounter;
  return true;
}

void AssemblyModel::ResetExplodeLocations() {
  m_explodeCounter = 0;
  for (KVT::ModelPart* part : m_parts) ResetPartShape(m_context, part, true);
}

void AssemblyModel::StartAnimatedExplosion() {
  if (g_pGlobalInfor) g_pGlobalInfor->m_explodedView = true;
  StopExplodeTimer();
  ResetExplodeLocations();
  if (!m_context.IsNull()) m_context->UpdateSelected(false);
  if (g_pMainView) g_pMainView->StartAnimationTimer(qm::kTimerExplode);
}

void AssemblyModel::ShowStaticExplosion() {
  if (g_pGlobalInfor) g_pGlobalInfor->m_explodedView = false;
  StopExplodeTimer();
  for (int i = 0; i < 2; ++i) {
    ExplodeTick(nullptr, true);
    if (!m_context.IsNull()) m_context->UpdateSelected(false);
  }
  if (g_pMainView) g_pMainView->Redraw();
}
