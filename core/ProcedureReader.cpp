/*
 * Loads the assembly procedures of a package, one numbered step file each, into the model. Reading
 * stops at the first number whose file cannot be read. Each file passes through three stages: its
 * steps are built from object ids and language texts, checked against each other, and only then
 * moved into the model. A broken rule in the last two stages is thrown as a StepFailure after its
 * warning, and ends the whole load. Model objects must already be loaded, since steps refer to
 * them by pointer.
 */
#include <memory>

#include "core/AssemblyFrame.h"
#include "core/AssemblyModel.h"
#include "core/CoreMessages.h"
#include "core/GlobalInfor.h"
#include "core/KvtModel.h"
#include "core/LanguageTexts.h"
#include "core/ModelReader.h"
#include "core/PackageReaders.h"
#include "core/TransformText.h"
#include "platform/Format.h"
#include "platform/Paths.h"

namespace {

// A file numbered 50 or higher is not looked for. Publishing packs step files up to the same
// number, so the two limits have to change together.
constexpr int kMaxProcedures = 49;

using coremsg::Tip;
using coremsg::Warn;

bool Exists(const std::string& path) { return qm::PathExists(qm::ResolvePath(path)); }

// The file of procedure n: "step<n>.dat", else "step<n>.ini"; for the first
// procedure, when neither exists, "step.dat", else "step.ini".
std::string StepFilePath(const std::string& folder, int n) {
  std::string base = "step" + std::to_string(n);
  std::string numbered = PackageFilePath(folder, base);
  // For later procedures the path is returned without a check; a missing file then shows up as a
  // failed read, which ends the list.
  if (n != 1 || Exists(numbered)) return numbered;
  return PackageFilePath(folder, "step");
}

// A model text, or for the first procedure its unnumbered key; empty counts
// as missing.
std::string StepText(const std::string& model, int n, const std::string& key, int s) {
  // Step 0 stands for the procedure itself. Procedure 2 with key NAME gives "STEP2_NAME", and its
  // step 3 gives "STEP2_NAME3"; procedure 1 falls back from "STEP1_NAME3" to "STEP_NAME3".
  std::string suffix = s > 0 ? std::to_string(s) : std::string();
  std::string text = ModelText().GetValue(model, "STEP" + std::to_string(n) + "_" + key + suffix);
  if (text.empty() && n == 1) text = ModelText().GetValue(model, "STEP_" + key + suffix);
  return text;
}

// Carries no data because the warning is shown before the throw; it only unwinds the nested loops
// to the single cleanup in ReadProcedures.
struct StepFailure {};

// Compares pointers, so two objects count as the same only when they are one object in the model.
bool Contains(const std::vector<KVT::AssemblyObject*>& list, const KVT::AssemblyObject* o) {
  for (const KVT::AssemblyObject* x : list)
    if (x == o) return true;
  return false;
}

}  // namespace

// Returns false when the first file cannot be read, a file's frame count is out of range or a step
// breaks a rule. Procedures are appended to m_procedures, which is not emptied at the start.
bool ReadProcedures(const std::string& packageFolder, AssemblyModel& model) {
  std::string modelName = g_pGlobalInfor ? g_pGlobalInfor->GetModelName() : std::string();
  for (int n = 1; n <= kMaxProcedures; ++n) {
    CIniFile file(StepFilePath(packageFolder, n));
    if (!file.ReadFile()) {
      if (n == 1) {
        if (g_pAssemblyFrame) g_pAssemblyFrame->Normal("%s", Tip("TIP6"));
        return false;
      }
      // A gap ends the list: with step1 and step3 present but no step2, one procedure is read.
      break;
    }
    AssemblyProcedure procedure;
    procedure.name = StepText(modelName, n, "NAME", 0);
    int stepCount = file.GetValueI("GENERAL", "STEPNUM");
    int frames = 5;
    // The file's own FRAMENUM must lie in 1 to 100, or loading stops. When it is absent, 5
    // applies.
    if (!file.GetValue("GENERAL", "FRAMENUM").empty()) {
      frames = file.GetValueI("GENERAL", "FRAMENUM");
      if (frames < 1 || frames > 100) {
        if (g_pAssemblyFrame) g_pAssemblyFrame->Normal("%s", Tip("TIP40"));
        return false;  // the procedures read before stay; none is made current
      }
    }

    std::vector<std::unique_ptr<KVT::AssemblyStep>> steps;
    try {
      for (int s = 1; s <= stepCount; ++s) {
        std::string section = "STEP" + std::to_string(s);
        // The steps run without gaps; a count beyond the sections present
        // makes no steps of its own.
        if (file.FindKey(section) < 0) break;
        int stepFrames = file.GetValue(section, "FRAMENUM").empty() ? frames : file.GetValueI(section, "FRAMENUM");
        // A step's bad frame count is tolerated, unlike the file's: with 20 for the file and 150
        // for the step, the step gets 20.
        if (stepFrames < 1 || stepFrames > 100) stepFrames = frames;
        std::vector<KVT::AssemblyObject*> lists[3];
        // The order of the keys fixes the indexes used below: 0 for assembled parts, 1 for shown
        // and 2 for hidden objects.
        const char* keys[3] = {"PARTS", "SHOW", "HIDE"};
        for (int k = 0; k < 3; ++k) {
          std::string text = file.GetValue(section, keys[k]);
          TrimLeftSpaces(text);
          TrimRightSpaces(text);
          for (const std::string& id : SplitIdList(text)) {
            KVT::AssemblyObject* object = model.FindObjectByExactId(id);
            if (!object) {
              Warn(Tip("TIP41"), section, id);
              throw StepFailure{};
            }
            lists[k].push_back(object);
          }
        }
        std::string fallback = qm::FormatText("Step %d", s);
        std::string name = StepText(modelName, n, "NAME", s);
        std::string tip = StepText(modelName, n, "TIP", s);
        std::string dtip = StepText(modelName, n, "DTIP", s);
        // The constructor takes show, hide, then parts, hence the list order 1, 2, 0. Name, tip
        // and dtip each fall back to "Step n" on their own.
        auto step = std::make_unique<KVT::AssemblyStep>(lists[1], lists[2], lists[0], stepFrames,
                                                        name.empty() ? fallback : name, tip.empty() ? fallback : tip,
                                                        dtip.empty() ? fallback : dtip);
        std::string viewId = file.GetValue(section, "VIEWID");
        step->m_viewState = viewId.empty() ? nullptr : model.FindViewState(viewId);
        steps.push_back(std::move(step));
      }
      // From here the lists of a step must be pairwise disjoint. Nothing of this file has reached
      // the model yet.
      for (size_t s = 0; s < steps.size(); ++s) {
        const KVT::AssemblyStep& step = *steps[s];
        int number = static_cast<int>(s) + 1;
        for (KVT::AssemblyObject* o : step.m_parts) {
          if (Contains(step.m_show, o)) {
            Warn("STEP%d中, \"%s\"不应该同时出现在装配零件和显示零件里面", number, o->m_name);
            throw StepFailure{};
          }
          if (Contains(step.m_hide, o)) {
            Warn("STEP%d中, \"%s\"不应该同时出现在装配零件和隐藏零件里面", number, o->m_name);
            throw StepFailure{};
          }
          // Only the step directly before is compared: if step 1 assembles a part and step 2 a
          // component containing it, step 2 is refused.
          if (o->IsComponent() && s > 0) {
            auto* comp = static_cast<KVT::Component*>(o);
            for (KVT::AssemblyObject* previous : steps[s - 1]->m_parts) {
              if (comp->Contains(previous)) {
                Warn(
                    "STEP%d中, "
                    "组件\"%s\"中\"%s\"已经在上一步中装配并显示，不应该再次出现在这一步的装配零件中，否则拆卸动"
                    "画中会有问题",
                    number, comp->m_name, previous->m_name);
                throw StepFailure{};
              }
            }
          }
        }
        for (KVT::AssemblyObject* o : step.m_hide) {
          if (Contains(step.m_show, o)) {
            Warn("STEP%d中, \"%s\"不应该同时出现在隐藏零件和显示零件里面", number, o->m_name);
            throw StepFailure{};
          }
        }
      }
    } catch (const StepFailure&) {
      // Unlike a bad file frame count, a bad step also gives up the procedures read from earlier
      // files.
      model.ClearProcedures();
      return false;
    }
    // The steps leave their unique_ptrs only after every check has passed; on a failure they are
    // still owned here and are freed on return.
    for (auto& step : steps) procedure.steps.push_back(step.release());
    model.m_procedures.push_back(std::move(procedure));
  }
  if (!model.m_procedures.empty()) {
    model.m_currentProcedureIndex = -1;
    model.SelectProcedure(0);
  }
  return true;
}
