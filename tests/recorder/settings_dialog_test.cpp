// The recording settings dialog: its checks on OK, what it stores, and the
// region pick that fills in the size without touching the rest.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "core/GlobalInfor.h"
#include "core/LanguageTexts.h"
#include "core/ScopedOverride.h"
#include "platform/ui/ControlsApi.h"
#include "recorder/CamSettingDlg.h"
#include "recorder/RegionWnd.h"
#include "tests/platform/WinTestUtil.h"

using namespace recorder;
namespace fs = std::filesystem;

namespace {

// The tests drive a real recording settings dialog against a recorder state, a settings object and
// a region window of their own. Message boxes go to RecordBox, which puts them on the list behind
// Boxes(), so a refused value is seen as an entry there. The fixture builds in a fixed order:
// settings, then the state copied from them, then the region window, then the dialog that takes
// all three. Controls are addressed by number: 406 and 407 hold width and height, 408 and 410 are
// the check boxes for playing and flashing.
std::vector<std::string>& Boxes() {
  static std::vector<std::string> b;
  return b;
}
// Caption and text are joined so that one comparison covers both, as in "Note: The width must be
// at least 2". Returning IDOK at once keeps the test from waiting for a user.
int RecordBox(HWND, const char* text, const char* caption, UINT) {
  Boxes().push_back(std::string(caption) + ": " + text);
  return IDOK;
}

class SettingsDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    qmtest::WinApp();
    // The list is a static that outlives a test, so boxes left by an earlier one would be counted
    // here.
    Boxes().clear();
    qm::win::SetMessageBoxHandler(&RecordBox);
    // The process id keeps test programs running at the same time out of each other's folder.
    dir_ = fs::temp_directory_path() / ("qm_camdlg_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    settings_ = std::make_unique<CGlobalInfor>(dir_.string());
    // These must be set before InitRecorderState, which carries them into the state. The two flags
    // differ, so a mix-up of boxes 408 and 410 would show.
    settings_->m_camWidth = 320;
    settings_->m_camHeight = 200;
    settings_->m_camPlayFile = 1;
    settings_->m_camFlashRect = 0;
    InitRecorderState(state_, *settings_, dir_.string());
    region_ = std::make_unique<CRegionWnd>(state_);
    ASSERT_TRUE(region_->Create());
    dlg_ = std::make_unique<CKtCamSettingDlg>(state_, *settings_, *region_, nullptr);
    ASSERT_TRUE(dlg_->Create(CKtCamSettingDlg::IDD));
  }
  void TearDown() override {
    // Reverse of the building order: the dialog was given the region window, the state and the
    // settings, so it goes first. The folder is removed only after the settings object built on
    // it.
    dlg_.reset();
    region_.reset();
    settings_.reset();
    qm::win::SetMessageBoxHandler(nullptr);
    fs::remove_all(dir_);
  }
  // Changes only the text in the controls; state and settings stay as they are until OnOK runs.
  void Type(const std::string& w, const std::string& h) {
    dlg_->SetDlgItemText(406, w.c_str());
    dlg_->SetDlgItemText(407, h.c_str());
  }
  fs::path dir_;
  std::unique_ptr<CGlobalInfor> settings_;
  RecorderState state_;
  std::unique_ptr<CRegionWnd> region_;
  std::unique_ptr<CKtCamSettingDlg> dlg_;
};

TEST_F(SettingsDialog, ShowsTheStateAndRefusesSizesOutsideTheRange) {
  EXPECT_EQ(dlg_->GetDlgItemText(406), "320");
  EXPECT_EQ(dlg_->GetDlgItemText(407), "200");
  EXPECT_EQ(dlg_->IsDlgButtonChecked(408), BST_CHECKED);
  EXPECT_EQ(dlg_->IsDlgButtonChecked(410), BST_UNCHECKED);
  // The upper limits depend on the machine, so the expected texts are built from its metrics. On a
  // screen 1920 wide, 1921 is refused and the message names 1920.
  const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  const std::string screenW = std::to_string(sw), screenH = std::to_string(sh);
  struct Case {
    std::string w, h, box;
  };
  // In the first case both sizes are wrong, yet one box about the width is expected: the width is
  // checked first and the check stops at the first error.
  const Case cases[] = {
      {"0", "0", "Note: The width must be at least 2"},
      {"1", "100", "Note: The width must be at least 2"},
      {std::to_string(sw + 1), "100", "Note: The width must be smaller than the screen width (" + screenW + ")"},
      {"100", "1", "Note: The height must be at least 2"},
      {"100", std::to_string(sh + 1), "Note: The height must be smaller than the screen height (" + screenH + ")"},
  };
  for (const Case& c : cases) {
    Boxes().clear();
    Type(c.w, c.h);
    dlg_->OnOK();
    ASSERT_EQ(Boxes().size(), 1u) << c.w << "x" << c.h;
    EXPECT_EQ(Boxes()[0], c.box);
    // A refusal has to leave the dialog open so that the value can be corrected.
    EXPECT_TRUE(IsWindow(dlg_->GetSafeHwnd()));
    EXPECT_EQ(state_.fixedWidth, 320);  // nothing taken
    EXPECT_EQ(settings_->m_camWidth, 320);
  }
}

TEST_F(SettingsDialog, AcceptedValuesGoToTheStateAndTheSettings) {
  const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  // A screen larger than kMaxRecordSize would give a size above the recorder's own limit, so the
  // smaller of the two is typed.
  const int w = std::min(sw, kMaxRecordSize), h = std::min(sh, kMaxRecordSize);
  Type(std::to_string(w), std::to_string(h));  // the screen's own size passes
  // Both boxes are set to the opposite of what SetUp stored, so a flag that OnOK failed to take
  // over would be noticed.
  dlg_->CheckDlgButton(408, BST_UNCHECKED);
  dlg_->CheckDlgButton(410, BST_CHECKED);
  dlg_->OnOK();
  // The streamed Boxes()[0] is evaluated only when the expectation fails, which means the list has
  // an entry.
  EXPECT_TRUE(Boxes().empty()) << Boxes()[0];
  EXPECT_EQ(state_.fixedWidth, w);
  EXPECT_EQ(state_.fixedHeight, h);
  EXPECT_FALSE(state_.playAfterSave);
  EXPECT_TRUE(state_.flash);
  EXPECT_EQ(settings_->m_camWidth, w);
  EXPECT_EQ(settings_->m_camHeight, h);
  EXPECT_EQ(settings_->m_camPlayFile, 0);
  EXPECT_EQ(settings_->m_camFlashRect, 1);
}

TEST_F(SettingsDialog, APickedRegionSetsTheSizeAndKeepsWhatWasTypedElsewhere) {
  // This only requests the pick; the size arrives later, from the drag in the region window.
  dlg_->OnPickRegion();
  EXPECT_EQ(state_.captureMode, CaptureMode::Region);
  EXPECT_TRUE(state_.pickRequested);
  dlg_->CheckDlgButton(408, BST_UNCHECKED);  // typed, not applied yet
  dlg_->CheckDlgButton(410, BST_CHECKED);
  HWND region = region_->GetSafeHwnd();
  SendMessage(region, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 100));
  SendMessage(region, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(500, 400));
  SendMessage(region, WM_LBUTTONUP, 0, MAKELPARAM(500, 400));
  // Both end pixels count: 500 - 100 + 1 = 401 wide and 400 - 100 + 1 = 301 high, while recordRect
  // keeps 400 as its bottom. Messages are pumped until the new width shows up in the dialog.
  ASSERT_TRUE(qmtest::PumpUntil([&] { return dlg_->GetDlgItemText(406) == "401"; }));
  EXPECT_EQ(dlg_->GetDlgItemText(407), "301");
  EXPECT_EQ(state_.recordRect.left, 100);
  EXPECT_EQ(state_.recordRect.bottom, 400);
  EXPECT_EQ(dlg_->IsDlgButtonChecked(408), BST_UNCHECKED);
  EXPECT_EQ(dlg_->IsDlgButtonChecked(410), BST_CHECKED);
}

TEST(SettingsDialogTexts, TheTemplateTextsAreReplacedByTheLanguageFile) {
  qmtest::WinApp();
  CIniFile texts;
  // Declared after texts, so the slot gets its old value back before texts is destroyed. The file
  // must be read before the dialog is created below.
  qm::ScopedOverride<CIniFile> textSlot(g_pLangText, &texts);
  LangText().SetPath(std::string(QM_TEST_DATA_ROOT) + "/lang/lang_en.ini");
  ASSERT_TRUE(LangText().ReadFile());
  const fs::path dir = fs::temp_directory_path() / ("qm_camtexts_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  {
    // The inner block ends the dialog, the region window and the settings before their folder is
    // removed.
    CGlobalInfor settings(dir.string());
    RecorderState state;
    InitRecorderState(state, settings, dir.string());
    CRegionWnd region(state);
    ASSERT_TRUE(region.Create());
    CKtCamSettingDlg dlg(state, settings, region, nullptr);
    ASSERT_TRUE(dlg.Create(CKtCamSettingDlg::IDD));
    char caption[64] = {};
    GetWindowText(dlg.GetSafeHwnd(), caption, sizeof caption);
    EXPECT_STREQ(caption, "Recording settings");
    const std::pair<int, const char*> texts[] = {{411, "Recording area"},
                                                 {412, "Width"},
                                                 {413, "Height"},
                                                 {409, "Pick"},
                                                 {408, "Play the file after saving it"},
                                                 {410, "Flash the area while recording"},
                                                 {IDOK, "OK"},
                                                 {IDCANCEL, "Cancel"}};
    for (const auto& [id, text] : texts) EXPECT_EQ(dlg.GetDlgItemText(id), text) << id;
    // These two texts are not compared with the dialog; they only have to exist in the language
    // file.
    for (const char* key : {"SAVE", "OPENERR"}) EXPECT_FALSE(LangText().GetValueNoMark("RECORDWND", key).empty());
  }
  fs::remove_all(dir);
}

}  // namespace
