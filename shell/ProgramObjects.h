#pragma once
// The owner of the program-wide objects. main() holds the one instance; it
// takes the single-instance lock first and, when it gets it, builds the
// objects in the start-up order and installs each into its slot:
//   the recorder's registered messages,
//   the settings (config.ini read)            -> g_pGlobalInfor,
//   the recorder's state                      -> g_pRecorderState,
//   the interface texts, then the model texts -> g_pLangText, g_pModelText,
//   the application object,
//   the shape set                             -> g_pShapeSet,
//   the package-file document                 -> g_pModelFile,
//   the library catalogue.
// It destroys them in the reverse order, so the settings go last and write
// config.ini when everything else is gone; each slot gets back the value it
// had before. A second instance builds nothing.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/ScopedOverride.h"
#include "shell/InstanceLock.h"

class BinTools_ShapeSet;
class CGlobalInfor;
class CIniFile;
class CWinApp;

namespace recorder {
struct RecorderState;
}

// The recorder's state, installed by the owner (and by tests).
extern recorder::RecorderState* g_pRecorderState;

namespace qm::shell {

class ProgramObjects {
 public:
  struct Options {
    // The folder of the running program unless given.
    std::string programFolder;
    // The instance lock file; InstanceLock::DefaultPath of the user data
    // folder unless given.
    std::string lockPath;
    // Makes the application object once settings and texts exist; none
    // when empty.
    std::function<std::unique_ptr<CWinApp>()> makeApplication;
  };

  ProgramObjects();
  explicit ProgramObjects(Options options);
  ~ProgramObjects();
  ProgramObjects(const ProgramObjects&) = delete;
  ProgramObjects& operator=(const ProgramObjects&) = delete;

  // False when another instance holds the lock: nothing was built.
  bool FirstInstance() const { return m_lock.held(); }

  // The objects; valid only in the first instance.
  CGlobalInfor& Settings() const { return *m_settings; }
  recorder::RecorderState& Recorder() const { return *m_recorder; }
  CIniFile& InterfaceTexts() const { return *m_langText; }
  CIniFile& ModelTexts() const { return *m_modelText; }
  CWinApp* Application() const { return m_app.get(); }
  BinTools_ShapeSet& Shapes() const { return *m_shapeSet; }
  CIniFile& PackageFile() const { return *m_packageFile; }
  const std::string& DataRoot() const { return m_dataRoot; }

 private:
  void Build(Options& options);

  InstanceLock m_lock;
  std::string m_dataRoot;
  // Declared in construction order: destroyed in reverse.
  std::unique_ptr<CGlobalInfor> m_settings;
  std::optional<ScopedOverride<CGlobalInfor>> m_settingsSlot;
  std::unique_ptr<recorder::RecorderState> m_recorder;
  std::optional<ScopedOverride<recorder::RecorderState>> m_recorderSlot;
  std::unique_ptr<CIniFile> m_langText;
  std::optional<ScopedOverride<CIniFile>> m_langTextSlot;
  std::unique_ptr<CIniFile> m_modelText;
  std::optional<ScopedOverride<CIniFile>> m_modelTextSlot;
  std::unique_ptr<CWinApp> m_app;
  std::unique_ptr<BinTools_ShapeSet> m_shapeSet;
  std::optional<ScopedOverride<BinTools_ShapeSet>> m_shapeSetSlot;
  std::unique_ptr<CIniFile> m_packageFile;
  std::optional<ScopedOverride<CIniFile>> m_packageFileSlot;
  bool m_catalogue = false;
};

}  // namespace qm::shell
