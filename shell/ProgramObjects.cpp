/*
 * Start-up runs in one pass: the constructor takes the instance lock, and only then does Build
 * make the objects and put their pointers into the global slots. Later steps rely on earlier ones,
 * as the recorder's state is filled from the settings and the data root. The destructor frees the
 * catalogue by hand and leaves the rest to member order.
 */
#include "shell/ProgramObjects.h"

#include <BinTools_ShapeSet.hxx>

#include "core/GlobalInfor.h"
#include "core/LanguageTexts.h"
#include "core/LibraryCatalogue.h"
#include "core/Shapes.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "platform/ui/App.h"
#include "recorder/RecorderState.h"
#include "shell/DataRoot.h"

recorder::RecorderState* g_pRecorderState = nullptr;

namespace qm::shell {

ProgramObjects::ProgramObjects() : ProgramObjects(Options{}) {}

ProgramObjects::ProgramObjects(Options options) {
  if (options.lockPath.empty()) options.lockPath = InstanceLock::DefaultPath();
  // Nothing is built, read or written before the lock is held.
  if (!m_lock.Acquire(options.lockPath)) return;
  Build(options);
}

void ProgramObjects::Build(Options& options) {
  if (options.programFolder.empty()) options.programFolder = qm::GetExeFolder();
  m_dataRoot = FindDataRoot(options.programFolder);

  recorder::RegisterRecorderMessages();

  m_settings = std::make_unique<CGlobalInfor>(options.programFolder);
  m_settingsSlot.emplace(g_pGlobalInfor, m_settings.get());

  m_recorder = std::make_unique<recorder::RecorderState>();
  // Filled before it goes into the slot, so code reading g_pRecorderState does not meet a
  // half-filled state.
  recorder::InitRecorderState(*m_recorder, *m_settings, m_dataRoot);
  m_recorderSlot.emplace(g_pRecorderState, m_recorder.get());

  m_langText = std::make_unique<CIniFile>();
  m_langTextSlot.emplace(g_pLangText, m_langText.get());
  m_modelText = std::make_unique<CIniFile>();
  m_modelTextSlot.emplace(g_pModelText, m_modelText.get());

  // The factory may be empty or return null; Application() then gives null.
  if (options.makeApplication) m_app = options.makeApplication();

  m_shapeSet = std::make_unique<BinTools_ShapeSet>();
  m_shapeSetSlot.emplace(g_pShapeSet, m_shapeSet.get());
  m_packageFile = std::make_unique<CIniFile>();
  m_packageFileSlot.emplace(g_pModelFile, m_packageFile.get());

  InitLibraryCatalogue();
  // Set last, so that a second instance, which does not reach Build, does not free lists it did
  // not make.
  m_catalogue = true;
}

ProgramObjects::~ProgramObjects() {
  // The members go in the reverse order of their declaration, each slot
  // given back before its object; the catalogue's lists go first.
  if (m_catalogue) FreeLibraryCatalogue();
}

}  // namespace qm::shell
