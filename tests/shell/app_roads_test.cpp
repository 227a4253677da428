// The application object's roads that need no window: the session start in
// both modes, the logout, and File Save and File Open of assembly states
// with the file chosen by the test.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "DoubleSocket.h"
#include "RelayDouble.h"
#include "TempDir.h"
#include "app_fixtures.h"
#include "classroom/ClassroomObserver.h"
#include "classroom/NetworkStart.h"
#include "core/AssemblyDoc.h"
#include "core/AssemblyState.h"
#include "core/GlobalInfor.h"
#include "core/LanguageTexts.h"
#include "core/MainView.h"
#include "core/ScopedOverride.h"
#include "platform/Paths.h"
#include "shell/App.h"

namespace {

class FakeWindows : public classroom::NetworkWindows, public classroom::ClassroomObserver {
 public:
  bool ExerciseWindowExists() const override { return exercise; }
  // Sets the flag that ExerciseWindowExists reports, so a later question about the window gets the
  // answer a real one would give. CreatePaperWindow does the same for the paper.
  void CreateExerciseWindow() override { calls.push_back("create exercise"), exercise = true; }
  void ShowExerciseWindow() override { calls.push_back("show exercise"); }
  bool PaperWindowExists() const override { return paper; }
  void CreatePaperWindow() override { calls.push_back("create paper"), paper = true; }
  bool PaperWindowVisible() const override { return false; }
  void EnableAndShowPaperWindow() override { calls.push_back("show paper"); }
  void ContinueExam(std::int32_t) override { calls.push_back("continue"); }
  // Answers no, so a question about trying the server again ends the start instead of repeating
  // it.
  bool AskYesNo(const std::string& text) override {
    calls.push_back("ask " + text);
    return false;
  }
  void ShowNotice(const std::string& text) override { calls.push_back("notice " + text); }

  // The observer half does nothing; it is there because the application wants an observer next to
  // the windows.
  void ExerciseArrived(const classroom::CKtcncExeElem&, bool) override {}
  void PaperLoaded() override {}
  void TimeLimitText(const std::string&) override {}
  void StartTimeText(const std::string&) override {}
  void CountdownStarted() override {}
  void ExamEnded() override {}
  void ShowServerNotice(const std::string&) override {}
  void RequestClose() override {}

  bool exercise = false, paper = false;
  std::vector<std::string> calls;
};

// Notes just the two calls that File Open is checked for, in one list so that their order can be
// compared too. IsFlying stays false, so no flight ever seems to be under way.
class CountingView : public IMainView {
 public:
  void FitAll() override { calls.push_back("fit"); }
  void FlyTo(const KVT::ViewState&) override {}
  bool IsFlying() const override { return false; }
  void Redraw() override {}
  void StopAnimationTimers() override {}
  void StartAnimationTimer(unsigned) override {}
  void SetWaitCursor(bool) override {}
  void UpdateStepProgress() override { calls.push_back("progress"); }
  std::vector<std::string> calls;
};

// The texts of the system message boxes shown meanwhile (answered with OK).
std::vector<std::string>* g_boxes = nullptr;
// The handler is a plain function and cannot carry a rig, so it reaches the current test's list
// through g_boxes. With no list set, a box is answered and forgotten.
int RecordBox(HWND, const char* text, const char*, UINT) {
  if (g_boxes) g_boxes->push_back(text ? text : "");
  return IDOK;
}

// The application on the sample data root (its program folder beside the
// root) with settings and texts of its own, English, without a document.
struct AppRig {
  // For a data root /x/data this gives /x/bin. The application gets only this folder and has to
  // find the root from it.
  const std::string programFolder = (std::filesystem::path(QM_TEST_DATA_ROOT).parent_path() / "bin").string();
  // The settings live in the temporary program folder, not in programFolder, so the tests leave
  // the sample tree's settings alone.
  qmtest::TempDir program, user;
  qmtest::ScopedEnv xdg{"XDG_DATA_HOME", user.path()};
  std::unique_ptr<CGlobalInfor> settings;
  // Optional because the slot can be filled only once the settings object exists, and that is made
  // in the constructor's body.
  std::optional<qm::ScopedOverride<CGlobalInfor>> settingsSlot;
  CIniFile langText, modelText;
  // The slots are declared after the texts they point to; members end in reverse order, so the old
  // pointers are back before the texts go.
  qm::ScopedOverride<CIniFile> langSlot{g_pLangText, &langText};
  qm::ScopedOverride<CIniFile> modelSlot{g_pModelText, &modelText};
  std::unique_ptr<CQMAssemblyApp> app;
  FakeWindows windows;
  std::vector<std::string> boxes;

  AppRig() {
    qmtest::StartWindowLayer();
    settings = std::make_unique<CGlobalInfor>(program.path());
    settingsSlot.emplace(g_pGlobalInfor, settings.get());
    // Selects English and has to come before the application is built, since its construction
    // reads the texts.
    g_langIndex = 1;
    app = std::make_unique<CQMAssemblyApp>(programFolder, false);
    // One object serves as both the windows and the observer.
    app->SetNetworkWindows(&windows, &windows);
    g_boxes = &boxes;
    qm::win::SetMessageBoxHandler(RecordBox);
  }
  ~AppRig() {
    qm::win::SetMessageBoxHandler(nullptr);
    g_boxes = nullptr;
    // The application holds pointers to windows, which is declared after it and would be destroyed
    // first. Ending it here keeps them valid, and the settings are still in their slot.
    app.reset();
    settingsSlot.reset();
  }
  // Call it before StartSession. The port is not set here; the tests pass it in QMASM_RELAY_PORT.
  void NetworkMode() {
    settings->m_runMode = classroom::kNetworkRunMode;
    settings->m_server = "127.0.0.1";
    settings->m_user = "alice";
  }
};

TEST(AppConstruction, FindsTheDataRootAndReadsItsTexts) {
  AppRig rig;
  EXPECT_EQ(rig.app->DataRoot(), QM_TEST_DATA_ROOT);
  // The rig built the settings on the temporary folder, so this value can only come from the
  // application's construction.
  EXPECT_EQ(rig.settings->m_programFolder, rig.programFolder);
  EXPECT_FALSE(LangText().GetValue("APPMSG", "LOGOUT").empty());
  EXPECT_EQ(g_pAssemblyDoc, nullptr);
}

TEST(AppStartSession, StandAloneGoesOnWithoutAServer) {
  AppRig rig;
  EXPECT_EQ(rig.app->StartSession(), 1);
  EXPECT_EQ(rig.app->Session(), nullptr);
  EXPECT_TRUE(rig.windows.calls.empty());
  // Without a session there is nobody to tell, and the logout still counts as done.
  EXPECT_EQ(rig.app->SendLogout(), 1);
}

TEST(AppStartSession, NetworkModeWithoutAServerAsksAndEnds) {
  AppRig rig;
  rig.NetworkMode();
  // The listener is a temporary that ends with this statement. What remains is a port number that
  // was free a moment ago and that this listener no longer serves.
  qmtest::ScopedEnv port("QMASM_RELAY_PORT", std::to_string(qmtest::Listener(nullptr).Port()));
  EXPECT_EQ(rig.app->StartSession(), 0);
  EXPECT_EQ(rig.windows.calls,
            (std::vector<std::string>{"ask " + LangText().GetValueNoMark("APPMSG", "TRYCONSERVER")}));
}

TEST(AppStartSession, NetworkModeConnectsCreatesTheHiddenWindowsAndLogsOut) {
  // Declared before the rig so that the server outlives the application connected to it.
  qmtest::RelayDouble server;
  AppRig rig;
  rig.NetworkMode();
  qmtest::ScopedEnv port("QMASM_RELAY_PORT", std::to_string(server.Port()));
  ASSERT_EQ(rig.app->StartSession(), 1);
  // No "show" entry may appear: the windows are created but stay hidden.
  EXPECT_EQ(rig.windows.calls, (std::vector<std::string>{"create paper", "create exercise"}));
  // The payloads of the start are awaited first, so that none of them is taken for the logout. If
  // 5 have come by then, the wait below is for the sixth.
  ASSERT_TRUE(server.WaitForPayloads(5));
  const std::size_t before = server.Payloads().size();
  EXPECT_EQ(rig.app->SendLogout(), 1);
  ASSERT_TRUE(server.WaitForPayloads(before + 1));
  EXPECT_EQ(server.Payloads().back(), "\xFF" + LangText().GetValue("APPMSG", "LOGOUT") + " QMASM");
}

TEST(AppCommands, ExercisesAndTestsOutsideTheNetworkModeSayWhy) {
  AppRig rig;
  rig.app->OnExercises();
  rig.app->OnTests();
  // Outside the network mode the reason goes through ShowNotice of the window interface, once for
  // each command.
  const std::string notice = "notice " + LangText().GetValueNoMark("APPMSG", "NETWORKVERSION");
  EXPECT_EQ(rig.windows.calls, (std::vector<std::string>{notice, notice}));
}

// The document (on no display) and the main view of the file commands.
struct FileRig : AppRig {
  // These members are built after the AppRig part and end before it, so the application is
  // constructed without a document and the document and view slots are restored before it goes.
  CAssemblyDoc doc;
  qm::ScopedOverride<CAssemblyDoc> docSlot{g_pAssemblyDoc, &doc};
  CountingView view;
  qm::ScopedOverride<IMainView> viewSlot{g_pMainView, &view};
  qmtest::TempDir files;

  // The same path is returned whatever the chooser's argument is; nullopt plays the user who
  // cancels.
  void Choose(std::optional<std::string> path) {
    app->SetFileChooser([path](bool) { return path; });
  }
};

TEST(AppFileSave, WritesTheStateOrSaysWhyNot) {
  FileRig rig;
  rig.Choose(rig.files / "state.qma");
  rig.app->OnFileSave();
  EXPECT_EQ(rig.files.Read("state.qma"), AssemblyStateText(rig.doc.m_model));
  EXPECT_TRUE(rig.boxes.empty());

  // The parent folders do not exist, so opening fails even for a user whom file permissions would
  // not stop.
  const std::string unwritable = rig.files / "missing/folder/state.qma";
  rig.Choose(unwritable);
  rig.app->OnFileSave();
  ASSERT_EQ(rig.boxes.size(), 1u);
  EXPECT_NE(rig.boxes[0].find(unwritable), std::string::npos) << rig.boxes[0];
  EXPECT_NE(rig.boxes[0].find("could not be written"), std::string::npos) << rig.boxes[0];
  EXPECT_FALSE(qm::PathExists(unwritable));

  rig.Choose(std::nullopt);
  rig.app->OnFileSave();
  // The count is still the one from the failed write: cancelling adds no message.
  EXPECT_EQ(rig.boxes.size(), 1u);
}

// The view's step counter is brought up to the model's state, then the view
// is refitted, which draws it.
TEST(AppFileOpen, CountsTheStepsAndRefitsTheViewWhetherOrNotTheFileReads) {
  FileRig rig;
  struct Case {
    const char* name;
    std::optional<std::string> content;  // none: the file does not exist
  } cases[] = {
      {"a saved state", AssemblyStateText(rig.doc.m_model)},
      {"not a state", std::string("\x01\x02 no sections")},
      {"a missing file", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = rig.files / "open.qma";
    // Takes away the file of the case before; without this, the missing-file case would open the
    // contents of "not a state". On the first round there is nothing to remove, and the result is
    // ignored.
    std::remove(path.c_str());
    if (c.content) rig.files.Write("open.qma", *c.content);
    rig.view.calls.clear();
    rig.Choose(path);
    rig.app->OnFileOpen();
    EXPECT_EQ(rig.view.calls, (std::vector<std::string>{"progress", "fit"}));
  }
  rig.view.calls.clear();
  rig.Choose(std::nullopt);
  rig.app->OnFileOpen();
  EXPECT_TRUE(rig.view.calls.empty());
  // The list is not cleared between the cases, so this also shows that the unreadable and the
  // missing file brought up no system message box.
  EXPECT_TRUE(rig.boxes.empty());
}

TEST(AppSkinArchive, TheDataRootsArchiveElseTheOneBesideTheProgramFolder) {
  qmtest::TempDir root;
  // The only archive lies under common/bin, and an empty file will do because only its path
  // matters. With root/common as data root it is found; with the root itself there is no
  // bin/gui.dll, so the program folder decides. That fallback path is returned even though no file
  // was made there, and with both folders empty the result is empty.
  const std::string withArchive = root.Write("common/bin/gui.dll", "");
  struct Case {
    std::string dataRoot, programFolder, archive;
  } cases[] = {
      {root / "common", "/opt/qm/bin", withArchive},
      {root.path(), "/opt/qm/bin", "/opt/qm/bin/gui.dll"},
      {"", "/opt/qm/bin", "/opt/qm/bin/gui.dll"},
      {"", "/bin", "/bin/gui.dll"},
      {"", "", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CQuillmarApp::SkinArchivePath(c.dataRoot, c.programFolder), c.archive)
        << c.dataRoot << " | " << c.programFolder;
}

TEST(AppStartup, ASkinArchiveThatDoesNotOpenEndsTheStartWithItsPath) {
  qmtest::StartWindowLayer();
  // No bin folder is made in prefix, so the archive the application looks for there cannot be
  // opened.
  qmtest::TempDir prefix, user;
  qmtest::ScopedEnv xdg("XDG_DATA_HOME", user.path());
  CGlobalInfor settings(prefix / "bin");
  qm::ScopedOverride<CGlobalInfor> settingsSlot(g_pGlobalInfor, &settings);
  CIniFile langText, modelText;
  qm::ScopedOverride<CIniFile> langSlot(g_pLangText, &langText), modelSlot(g_pModelText, &modelText);
  std::vector<std::string> boxes;
  g_boxes = &boxes;
  qm::win::SetMessageBoxHandler(RecordBox);
  {
    CQuillmarApp app(prefix / "bin", false);
    EXPECT_FALSE(app.InitInstance());
    EXPECT_EQ(app.m_pMainWnd, nullptr);
    // Called after the failed start as well, as MFC does when InitInstance returns FALSE.
    app.ExitInstance();
  }
  qm::win::SetMessageBoxHandler(nullptr);
  g_boxes = nullptr;
  // After the skin engine's own report of the archive.
  ASSERT_FALSE(boxes.empty());
  // The last box is compared because the engine's own comes earlier. The path follows from the
  // program folder: prefix/bin leads to prefix/bin/gui.dll.
  EXPECT_EQ(boxes.back(), "Fail to load [" + prefix.path() + "/bin/gui.dll]\n");
  // Nothing was registered either.
  EXPECT_FALSE(qm::PathExists(user / "applications/qmasm.desktop"));
}

}  // namespace
