#include "shell/ModelLoadWorker.h"

#include <Standard_Failure.hxx>

#include <exception>

#include "core/AssemblyDoc.h"
#include "core/AssemblyModel.h"
#include "core/KvtModel.h"
#include "core/LanguageTexts.h"
#include "platform/Format.h"
#include "shell/ShellGlobals.h"
#include "shell/SplashWnd.h"

namespace {

// The splash of the worker last started (main thread only). Its window
// joins the worker before it goes, so a splash whose window is gone has no
// worker left.
HWND g_workerSplash = nullptr;

CSplashWnd* WorkerSplash() {
  if (!g_workerSplash || !IsWindow(g_workerSplash)) return nullptr;
  return dynamic_cast<CSplashWnd*>(CWnd::FromHandlePermanent(g_workerSplash));
}

bool Cancelled() { return g_cancelModelDisplay.load(); }

// Displays the parts, publishing each; false when cancelled.
bool DisplayEachPart(AssemblyModel& model, ModelDisplayProgress& progress, const std::string& format) {
  const std::vector<KVT::ModelPart*>& parts = model.m_parts;
  const int total = static_cast<int>(parts.size());
  for (int i = 0; i < total; ++i) {
    KVT::ModelPart* part = parts[static_cast<size_t>(i)];
    const std::string text = qm::FormatText(format, part ? part->m_name : std::string());
    // A part that cannot be displayed still counts as a step done.
    model.DisplayObject(part, true, false);
    if (Cancelled()) return false;
    progress.SetText(text);
    if (i + 1 < total) progress.SetProgress(i + 1);
  }
  return true;
}

}  // namespace

int DisplayModelParts(AssemblyModel& model, ModelDisplayProgress& progress) {
  const int total = static_cast<int>(model.m_parts.size());
  progress.SetMaximum(total);
  try {
    const std::string format = LangText().GetValueNoMark("CQMAssemblyApp", "LOADPART");
    if (!DisplayEachPart(model, progress, format)) return 0;
    // The model starts from its initial display when the main frame is
    // prepared: what was built here only made the presentations ready.
    model.ShowByName("PART", false);
  } catch (const Standard_Failure&) {
  } catch (const std::exception&) {
  } catch (...) {
  }
  progress.SetProgress(total);
  return 0;
}

bool LoadModelParts(CSplashWnd* splash) {
  if (!splash || !g_pAssemblyDoc || ModelDisplayRunning()) return false;
  AssemblyModel* model = &g_pAssemblyDoc->m_model;
  g_workerSplash = splash->GetSafeHwnd();
  return splash->RunWorker([model](CSplashWnd& target) { DisplayModelParts(*model, target); }) != FALSE;
}

bool ModelDisplayRunning() {
  CSplashWnd* splash = WorkerSplash();
  return splash && !splash->WorkerEnded();
}

void WaitForModelDisplay() {
  if (CSplashWnd* splash = WorkerSplash()) splash->JoinWorker();
}

void StopModelDisplay() {
  g_cancelModelDisplay = true;
  WaitForModelDisplay();
}
