// The owner of the program-wide objects: the single-instance lock before
// anything else, each object installed in its slot in the start-up order,
// and the reverse order at the end, so that config.ini is written when
// every other object has gone and every slot has its old value back.
#include <gtest/gtest.h>
#include <unistd.h>

#include <BinTools_ShapeSet.hxx>

#include <memory>
#include <string>

#include "TempDir.h"
#include "app_fixtures.h"
#include "core/GlobalInfor.h"
#include "core/LanguageTexts.h"
#include "core/ScopedOverride.h"
#include "core/Shapes.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "platform/ui/App.h"
#include "recorder/RecorderState.h"
#include "shell/ProgramObjects.h"

namespace {

using qm::shell::ProgramObjects;

// Which slots hold the owner's objects at one moment.
struct Slots {
  bool settings = false, recorder = false, langText = false, modelText = false, shapeSet = false, packageFile = false;
  bool operator==(const Slots&) const = default;
};

// Stand-ins put into the slots before the owner is built.
struct OldValues {
  CGlobalInfor* settings = reinterpret_cast<CGlobalInfor*>(0x10);
  recorder::RecorderState* recorder = reinterpret_cast<recorder::RecorderState*>(0x20);
  CIniFile langText, modelText, packageFile;
  BinTools_ShapeSet shapeSet;
  qm::ScopedOverride<CGlobalInfor> settingsSlot{g_pGlobalInfor, settings};
  qm::ScopedOverride<recorder::RecorderState> recorderSlot{g_pRecorderState, recorder};
  qm::ScopedOverride<CIniFile> langSlot{g_pLangText, &langText};
  qm::ScopedOverride<CIniFile> modelSlot{g_pModelText, &modelText};
  qm::ScopedOverride<BinTools_ShapeSet> shapeSlot{g_pShapeSet, &shapeSet};
  qm::ScopedOverride<CIniFile> packageSlot{g_pModelFile, &packageFile};

  // The slots that hold something else than the stand-in.
  Slots Replaced() const {
    return {g_pGlobalInfor != settings, g_pRecorderState != recorder, g_pLangText != &langText,
            g_pModelText != &modelText, g_pShapeSet != &shapeSet,     g_pModelFile != &packageFile};
  }
};

// An application object that notes the slots at its construction and end.
class NotingApp : public CWinApp {
 public:
  NotingApp(const OldValues& old, Slots& atStart, Slots& atEnd) : m_old(old), m_atEnd(atEnd) {
    atStart = old.Replaced();
  }
  ~NotingApp() override { m_atEnd = m_old.Replaced(); }

 private:
  const OldValues& m_old;
  Slots& m_atEnd;
};

struct OwnerRig {
  qmtest::TempDir program, user, runtime;
  qmtest::ScopedEnv xdgData{"XDG_DATA_HOME", user.path()};
  qmtest::ScopedEnv xdgRuntime{"XDG_RUNTIME_DIR", runtime.path()};

  ProgramObjects::Options Options(std::function<std::unique_ptr<CWinApp>()> makeApp = {}) const {
    ProgramObjects::Options options;
    options.programFolder = program.path();
    options.makeApplication = std::move(makeApp);
    return options;
  }
  std::string ConfigPath() const { return program / "config.ini"; }
};

TEST(ProgramObjects, BuildsInStartupOrderAndWritesTheSettingsLast) {
  qmtest::StartWindowLayer();
  OwnerRig rig;
  OldValues old;
  Slots appStart, appEnd, atSettingsWrite;
  bool settingsWritten = false;
  rig.program.Write("config.ini", "[CAM]\nWIDTH=640\n");
  {
    ProgramObjects objects(rig.Options([&] { return std::make_unique<NotingApp>(old, appStart, appEnd); }));
    ASSERT_TRUE(objects.FirstInstance());
    EXPECT_EQ(old.Replaced(), (Slots{true, true, true, true, true, true}));
    EXPECT_EQ(g_pGlobalInfor, &objects.Settings());
    EXPECT_EQ(g_pRecorderState, &objects.Recorder());
    EXPECT_EQ(g_pLangText, &objects.InterfaceTexts());
    EXPECT_EQ(g_pModelText, &objects.ModelTexts());
    EXPECT_EQ(g_pShapeSet, &objects.Shapes());
    EXPECT_EQ(g_pModelFile, &objects.PackageFile());
    // The recorder's state copies the settings just read.
    EXPECT_EQ(objects.Recorder().fixedWidth, 640);

    objects.Settings().m_bgColorUp = RGB(1, 2, 3);
    objects.Settings().SetWritableCheck([&](const std::string& path) {
      if (!settingsWritten) atSettingsWrite = old.Replaced();
      settingsWritten = true;
      return ::access(path.c_str(), W_OK) == 0;
    });
  }
  // The application came after settings, recorder and texts, before the
  // shape set and the package file, and went before them.
  EXPECT_EQ(appStart, (Slots{true, true, true, true, false, false}));
  EXPECT_EQ(appEnd, (Slots{true, true, true, true, false, false}));
  // When config.ini was written everything else had gone.
  ASSERT_TRUE(settingsWritten);
  EXPECT_EQ(atSettingsWrite, Slots{});
  CIniFile written(rig.ConfigPath());
  ASSERT_TRUE(written.ReadFile());
  EXPECT_EQ(written.GetValue("GENERAL", "BGCOLORUP"), "1,2,3");
  // Every slot has its old value back.
  EXPECT_EQ(old.Replaced(), Slots{});
}

TEST(ProgramObjects, SecondInstanceBuildsAndWritesNothing) {
  OwnerRig rig;
  OldValues old;
  ProgramObjects first(rig.Options());
  ASSERT_TRUE(first.FirstInstance());
  {
    qm::ScopedOverride<CGlobalInfor> settingsSlot(g_pGlobalInfor, old.settings);
    bool appMade = false;
    ProgramObjects second(rig.Options([&] {
      appMade = true;
      return std::unique_ptr<CWinApp>();
    }));
    EXPECT_FALSE(second.FirstInstance());
    EXPECT_FALSE(appMade);
    EXPECT_EQ(g_pGlobalInfor, old.settings);
  }
  EXPECT_FALSE(qm::PathExists(rig.ConfigPath()));
}

TEST(ProgramObjects, ARefusedStartLeavesTheUserDataFolderAlone) {
  OwnerRig rig;
  qm::shell::InstanceLock other;
  ASSERT_TRUE(other.Acquire(qm::shell::InstanceLock::DefaultPath()));
  ProgramObjects refused(rig.Options());
  EXPECT_FALSE(refused.FirstInstance());
  EXPECT_FALSE(qm::PathExists(rig.user / "QMASM"));
}

}  // namespace
