#pragma once
// The core's program-wide objects set up on a data root (the generated sample
// root unless another is given) with the sample gear pump current and a
// document on a real display, as the program has them after start-up.
#include <memory>
#include <optional>
#include <string>

#include "TempDir.h"
#include "core/AssemblyDoc.h"
#include "core/AssemblyFrame.h"
#include "core/GlobalInfor.h"
#include "core/LanguageTexts.h"
#include "core/ScopedOverride.h"
#include "platform/Utility.h"

namespace qmtest {

class SampleEnvironment {
 public:
  TempDir program;
  TempDir user;
  ScopedEnv xdg{"XDG_DATA_HOME", user.path()};
  CIniFile langText, modelText;
  qm::ScopedOverride<CIniFile> langSlot{g_pLangText, &langText};
  qm::ScopedOverride<CIniFile> modelSlot{g_pModelText, &modelText};
  std::unique_ptr<CGlobalInfor> settings;
  std::optional<qm::ScopedOverride<CGlobalInfor>> settingsSlot;
  std::optional<qm::ScopedOverride<CAssemblyFrame>> frameSlot;
  std::unique_ptr<CAssemblyDoc> doc;

  // Settings, English texts and the current model; the document is made
  // when `withDocument` (its context needs a display).
  explicit SampleEnvironment(CAssemblyFrame* frame, const std::string& root = QM_TEST_DATA_ROOT,
                             bool withDocument = true) {
    SetLanIniPath(root);
    settings = std::make_unique<CGlobalInfor>(program.path());
    settingsSlot.emplace(g_pGlobalInfor, settings.get());
    frameSlot.emplace(g_pAssemblyFrame, frame);
    settings->LoadGeneralIni();
    g_langIndex = 1;
    LoadLanguageList();
    settings->SetCurrentModel("gearpump", ".\\gearpump\\");
    if (withDocument) doc = std::make_unique<CAssemblyDoc>();
  }
  ~SampleEnvironment() {
    doc.reset();
    frameSlot.reset();
    settingsSlot.reset();
    settings.reset();
  }
  SampleEnvironment(const SampleEnvironment&) = delete;
  SampleEnvironment& operator=(const SampleEnvironment&) = delete;

  bool HasContext() const { return doc && !doc->GetContext().IsNull(); }
};

}  // namespace qmtest
