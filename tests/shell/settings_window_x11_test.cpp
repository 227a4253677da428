// The settings window on the sample skin, driven by real clicks: what it
// loads from config.ini, what OK writes and keeps, and that Cancel and the
// close button change nothing, also after the default button or a chosen
// colour. Pictures of its pages are kept in the build's
// screenshots folder.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <filesystem>
#include <functional>
#include <optional>

#include "SampleEnvironment.h"
#include "XPointer.h"
#include "core/ScopedOverride.h"
#include "shell/SettingDlg.h"
#include "skin/Buttons.h"
#include "skin/Resources.h"
#include "skin/ScrollBar.h"
#include "skin/Styles.h"
#include "skin/Window.h"
#include "skin/WindowManager.h"
#include "tests/platform/WinTestUtil.h"

using namespace qmtest;

namespace {

// Two speeds lie outside 0..10 on purpose: 11 and -1 must both show as 1, while 3 and 7 pass
// through. The flags alternate 0, 1, 0, 1 so that two swapped check boxes would be noticed. LANG
// and the CAM section are there to prove that OK leaves other keys alone.
constexpr const char* kConfig =
    "[GENERAL]\n"
    "PARTASM=11\nPARTDISASM=-1\nCOMPASM=3\nCOMPDISASM=7\n"
    "INITLOADMODEL=0\nSHOWTIP=1\nANIMINASSEMBLY=0\nSHOWTOOLINASSEMBLY=1\n"
    "MSGNORMAL=0,128,0\nMSGWARING=214,140,20\nMSGERROR=196,40,40\n"
    "BGCOLORUP=40,60,110\nBGCOLORDOWN=210,225,240\n"
    "LANG=1\n"
    "[CAM]\nWIDTH=640\n";
// These repeat the colour triples of kConfig, so a change there has to be made here too.
constexpr COLORREF kLoadedUp = RGB(40, 60, 110);
constexpr COLORREF kLoadedDown = RGB(210, 225, 240);
constexpr COLORREF kLoadedNormal = RGB(0, 128, 0);
constexpr COLORREF kLoadedWarning = RGB(214, 140, 20);
constexpr COLORREF kLoadedError = RGB(196, 40, 40);
// Differs from the loaded colours, so a test can tell a choice from no change. Its three unequal
// channels would also reveal swapped red and blue.
constexpr COLORREF kChosen = RGB(90, 60, 30);

// Record() stores the positions in this order, which the expected vectors follow. The first entry
// also tells the table test when the default button has worked.
const char* const kSliders[] = {"slider_element_assemble_speed", "slider_element_disassemble_speed",
                                "slider_component_assemble_speed", "slider_component_disassemble_speed"};
// Same order as INITLOADMODEL, SHOWTIP, ANIMINASSEMBLY and SHOWTOOLINASSEMBLY in kConfig; the
// expected vectors rely on it.
const char* const kChecks[] = {"load_model", "show_tooltip_3d", "show_animate", "show_used_tool"};

// What the window showed once it was on the screen.
struct Seen {
  std::vector<int> sliders;
  std::vector<int> checks;
  // Holds CLR_INVALID after Record() if the style could not be found, which matches none of the
  // expected colours.
  COLORREF normal = 0;
  COLORREF previewBottom = 0;
  COLORREF previewTop = 0;
  std::string okText;
};

// Reads the fill from the skin's shared resources and not from the window, so it also works after
// the window has closed, as long as the window manager still exists. A missing group or a first
// style of another type gives CLR_INVALID.
COLORREF MessageFill(const char* group) {
  auto* styles = dynamic_cast<duStyleGroup*>(
      duWindowManager::Instance()->duGetResManager()->duGetResObj(group, DU_RES_STYLEGROUP));
  auto* rect = styles ? dynamic_cast<duRectStyle*>(styles->GetStyle(0)) : nullptr;
  return rect ? rect->get_fillcolor() : CLR_INVALID;
}

// Samples the first pixel of a row. Negative rows count from the end: with a height of 100, -1
// reads row 99. The bytes lie in the order blue, green, red, hence the reversed indexes.
COLORREF PreviewRow(int row) {
  auto* image =
      dynamic_cast<duImage*>(duWindowManager::Instance()->duGetResManager()->duGetResObj("setting3d", DU_RES_IMAGE));
  const std::uint8_t* p = image ? image->GetRowBits(row < 0 ? image->GetHeight() + row : row) : nullptr;
  return p ? RGB(p[2], p[1], p[0]) : CLR_INVALID;
}

// A control can be visible itself and still sit on a hidden tab page, so each parent is asked as
// well. The walk ends at null, so a null argument gives true; Run() tests its target for null
// first.
bool ShownInWindow(duPlugin* p) {
  for (; p; p = p->GetParent())
    if (!p->get_visible()) return false;
  return true;
}

// Each test gets its own config file, settings and opened skin, then calls Run() with the clicks
// to play. The checks afterwards compare three places: what Record() saw before the first click,
// the settings object and the file on disk.
class SettingsWindow : public ::testing::Test {
 protected:
  // One click: on a control (at a height within it) until `done` holds.
  struct Step {
    std::string control;
    // Fraction of the control's height measured from its top: 0.25 hits the middle of the upper
    // half, 0.75 that of the lower.
    double height = 0.5;
    // Left empty for a click that closes the window. Such a step is never counted as done, so it
    // has to be the last one.
    std::function<bool()> done;
    std::string picture;  // saved once done
  };

  void SetUp() override {
    WinApp();
    // The file must be written before the settings are loaded, since the tests expect the settings
    // object to hold these values.
    config = env.program.Write("config.ini", kConfig);
    env.settings->LoadGlobalSettings();
    duWindowManager::SetMessageFunction([](const char*, const char*) {});
    ASSERT_TRUE(duWindowManager::Instance()->duOpenSkin(QM_TEST_DATA_ROOT "/bin/gui.dll"));
    // Takes the place of a colour dialog, which would need clicks of its own. Returning true
    // accepts kChosen, and the counter lets a step wait until the chooser has been asked.
    dialog.SetColorChooser([this](COLORREF& color) {
      ++chooserCalls;
      color = kChosen;
      return true;
    });
    // Keeps the flag of each call in order, so a test can tell calls that ask for a redraw from
    // those that do not.
    dialog.SetBackgroundSink([this](bool redraw) { redraws.push_back(redraw); });
  }
  void TearDown() override {
    // The window manager is shared by the whole process; dropping it keeps one test's changed skin
    // styles out of the next.
    duWindowManager::DestroyInstance();
    PumpFor(5);
  }

  duPlugin* Control(const std::string& name) const {
    duWindow* w = duWindowManager::Instance()->duGetWindow(dialog.m_hWnd);
    return w ? w->FindPlugin(name.c_str()) : nullptr;
  }
  template <class T>
  T* As(const std::string& name) const {
    // Gives null both for a missing control and for one of another type.
    return dynamic_cast<T*>(Control(name));
  }
  bool Checked(const char* name) const {
    auto* c = As<duCheckBox>(name);
    // A missing check box reads as not checked.
    return c && c->get_checked();
  }
  // A tab button and its page share a stem: "msg_setting" switches to "msg_setting_tabpage".
  bool PageShown(const std::string& tab) const { return ShownInWindow(Control(tab + "_tabpage")); }
  bool Gone() const { return !dialog.m_hWnd || !IsWindow(dialog.m_hWnd); }

  // Appends to the vectors, so it may run only once per test; Run() guards this with a flag. A
  // slider that is not found is stored as -1, which no valid position equals.
  void Record() {
    for (const char* s : kSliders) seen.sliders.push_back(As<duSlider>(s) ? As<duSlider>(s)->get_pos() : -1);
    for (const char* c : kChecks) seen.checks.push_back(Checked(c) ? 1 : 0);
    seen.normal = MessageFill("normal_msg_button");
    seen.previewBottom = PreviewRow(0);
    seen.previewTop = PreviewRow(-1);
    seen.okText = Control("button_ok") ? Control("button_ok")->get_text() : "";
  }

  void Shoot(const std::string& name) const {
    QWidget* top = qm::win::WidgetOf(dialog.m_hWnd)->window();
    // The picture is taken from the screen, not from the widget, so the painting has to be done
    // and handed to the display before the grab.
    top->repaint();
    QGuiApplication::sync();
    const QRect area = top->geometry();
    const QImage picture =
        QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
    const std::string folder = std::string(QM_BINARY_DIR) + "/screenshots";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(picture.save(QString::fromStdString(folder + "/" + name + ".png")));
  }

  // Runs the window modally; the steps are played by real clicks from a
  // timer of the modal loop, each once the one before is done.
  INT_PTR Run(std::vector<Step> steps) {
    // These locals are captured by reference. That holds because DoModal() returns only after the
    // modal loop, and the timer dies with this function.
    std::size_t next = 0;
    bool clicked = false;
    bool recorded = false;
    QTimer driver;
    driver.setInterval(20);
    // A tick either clicks or checks the click before it. For two steps: one tick records and
    // clicks the first, a later one finds it done, saves its picture and moves on, and the tick
    // after that clicks the second.
    QObject::connect(&driver, &QTimer::timeout, [&] {
      if (Gone() || next >= steps.size()) return;
      QWidget* widget = qm::win::WidgetOf(dialog.m_hWnd);
      QWindow* window = widget ? widget->window()->windowHandle() : nullptr;
      // Until the window is exposed and has nothing left to paint, a click could miss and a
      // picture could show an old state. The test is repeated on each tick, so it also covers the
      // repaint after a page change.
      if (!window || !window->isExposed() || GetUpdateRect(dialog.m_hWnd, nullptr, FALSE)) return;
      // Must come before the first click, so that the values are those the window loaded.
      if (!recorded) {
        recorded = true;
        Record();
      }
      Step& step = steps[next];
      if (clicked) {
        if (!step.done || !step.done()) return;
        if (!step.picture.empty()) Shoot(step.picture);
        ++next;
        clicked = false;
        return;
      }
      duPlugin* target = Control(step.control);
      if (!target || !ShownInWindow(target)) {
        // Without ending the dialog the modal loop would wait for a click that never comes. The
        // result -2 differs from IDOK, IDCANCEL and the -1 of a window that could not run.
        ADD_FAILURE() << "no control " << step.control << " on the screen";
        dialog.EndDialog(-2);
        return;
      }
      RECT rc;
      target->GetRect(&rc);
      // For a control from 40 to 80 and a height of 0.25 this gives 50. The point is in client
      // coordinates until ClientToScreen() turns it into the screen position the click needs.
      POINT pt{(rc.left + rc.right) / 2, rc.top + static_cast<LONG>((rc.bottom - rc.top) * step.height)};
      ClientToScreen(dialog.m_hWnd, &pt);
      // Set ahead of the click, so a tick arriving while it is being sent cannot send it twice.
      clicked = true;
      EXPECT_TRUE(ClickOnScreen(pt.x, pt.y));
    });
    // The timer has to run before DoModal(), which does not return until the window is closed.
    driver.start();
    return dialog.DoModal();
  }

  std::string Config() const { return env.program.Read("config.ini"); }
  // Parses the file afresh, so the checks see what reached the disk. EXPECT is used because ASSERT
  // cannot stand in a function that returns a value.
  CIniFile Written() const {
    CIniFile ini(config);
    EXPECT_TRUE(ini.ReadFile());
    return ini;
  }
  void ExpectSettingsAsLoaded() const {
    const CGlobalInfor& s = *env.settings;
    EXPECT_EQ(s.m_bgColorUp, kLoadedUp);
    EXPECT_EQ(s.m_bgColorDown, kLoadedDown);
    EXPECT_EQ(s.m_msgNormalColor, kLoadedNormal);
    EXPECT_EQ(s.m_msgWarningColor, kLoadedWarning);
    EXPECT_EQ(s.m_msgErrorColor, kLoadedError);
    EXPECT_FALSE(s.m_initLoadModel);
    EXPECT_EQ(s.m_compAsmFrames, 3);
  }

  SampleEnvironment env{nullptr, QM_TEST_DATA_ROOT, false};
  std::string config;
  // Not created unless a test runs the window over an owner of its own.
  CWnd owner;
  // Keeps the owner's address, so the owner is declared first and outlives it.
  CSettingDlg dialog{&owner};
  int chooserCalls = 0;
  std::vector<bool> redraws;
  Seen seen;
};

TEST_F(SettingsWindow, LoadsConfigIniIntoTheControls) {
  const std::string before = Config();
  const INT_PTR result = Run({
      {"normal_setting", 0.5, [&] { return PageShown("normal_setting"); }, "setting_window_general"},
      {"animate_setting", 0.5, [&] { return PageShown("animate_setting"); }, "setting_window_animation"},
      {"3d_setting", 0.5, [&] { return PageShown("3d_setting"); }, "setting_window_3d_view"},
      {"msg_setting", 0.5, [&] { return PageShown("msg_setting"); }, "setting_window_messages"},
      {"button_cancel", 0.5, nullptr, ""},
  });
  EXPECT_EQ(result, IDCANCEL);
  // A speed outside 0..10 shows as 1.
  EXPECT_EQ(seen.sliders, (std::vector<int>{1, 1, 3, 7}));
  // INITLOADMODEL=0, SHOWTIP=1, ANIMINASSEMBLY=0, SHOWTOOLINASSEMBLY=1.
  EXPECT_EQ(seen.checks, (std::vector<int>{0, 1, 0, 1}));
  EXPECT_EQ(seen.normal, kLoadedNormal);
  EXPECT_EQ(seen.okText, "OK");
  // The preview runs from the bottom colour up to one step short of the top.
  EXPECT_EQ(seen.previewBottom, kLoadedDown);
  EXPECT_NE(seen.previewTop, kLoadedDown);
  EXPECT_NE(seen.previewTop, kLoadedUp);
  EXPECT_EQ(Config(), before);
  ExpectSettingsAsLoaded();
  // Only calls with true are counted, so a call with false would not fail the test.
  EXPECT_EQ(std::count(redraws.begin(), redraws.end(), true), 0);
}

TEST_F(SettingsWindow, WithoutConfigIniOkWritesWhatTheControlsHold) {
  // SetUp() has already loaded this file into env.settings, which is why the test puts a fresh
  // settings object in its place below.
  std::filesystem::remove(config);
  // The settings in use are the built-in ones.
  CGlobalInfor builtIn(env.program.path());
  // Swaps the global pointer for this scope, so the window reads and writes builtIn and not the
  // settings of the fixture.
  qm::ScopedOverride<CGlobalInfor> settingsSlot(g_pGlobalInfor, &builtIn);
  EXPECT_EQ(Run({{"button_ok", 0.5, nullptr, ""}}), IDOK);
  // The controls show the settings in use (the check boxes that are on by
  // default are ticked), the colours are the skin's and no preview was
  // drawn.
  EXPECT_EQ(seen.sliders, (std::vector<int>{builtIn.m_partAsmFrames, builtIn.m_partDisasmFrames,
                                            builtIn.m_compAsmFrames, builtIn.m_compDisasmFrames}));
  EXPECT_EQ(seen.checks, (std::vector<int>{builtIn.m_initLoadModel, builtIn.m_showTip, builtIn.m_animInAssembly,
                                           builtIn.m_showToolInAssembly}));
  EXPECT_EQ(seen.normal, RGB(0, 198, 0));
  EXPECT_TRUE(redraws.size() == 1 && redraws.front());
  const CIniFile ini = Written();
  EXPECT_EQ(ini.GetValueI("GENERAL", "PARTASM"), builtIn.m_partAsmFrames);
  EXPECT_EQ(ini.GetValue("GENERAL", "MSGNORMAL"), "0,198,0");
  // The background colours are the settings object's.
  const COLORREF up = builtIn.m_bgColorUp;
  EXPECT_EQ(ini.GetValue("GENERAL", "BGCOLORUP"),
            std::to_string(GetRValue(up)) + "," + std::to_string(GetGValue(up)) + "," + std::to_string(GetBValue(up)));
}

TEST_F(SettingsWindow, ShowsTheChineseTexts) {
  // The index is set before the list is loaded, and both before the window is created, so that its
  // texts come up in language 0.
  g_langIndex = 0;
  LoadLanguageList();
  EXPECT_EQ(Run({{"msg_setting", 0.5, [&] { return PageShown("msg_setting"); }, "setting_window_chinese"},
                 {"button_cancel", 0.5, nullptr, ""}}),
            IDCANCEL);
  EXPECT_EQ(seen.okText, "\xE7\xA1\xAE\xE5\xAE\x9A");  // "OK"
}

// The program runs the window over its main frame, which stays disabled
// while the window is open: the window still takes the clicks.
TEST_F(SettingsWindow, TakesClicksOverTheDisabledOwner) {
  // The dialog has held this owner's address since the fixture was built; giving it a real window
  // now is enough to make it the owner.
  ASSERT_TRUE(owner.CreateEx(0, RecClass(), "owner", WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 600), nullptr, 0));
  owner.ShowWindow(SW_SHOW);
  // The box starts unticked because of INITLOADMODEL=0, so a tick proves that the click got
  // through.
  Step check{"load_model", 0.5, [this] { return Checked("load_model"); }, {}};
  EXPECT_EQ(Run({check, {"button_cancel", 0.5, {}, {}}}), IDCANCEL);
  EXPECT_TRUE(Gone());
  EXPECT_TRUE(owner.IsWindowEnabled());
  owner.DestroyWindow();
}

// A run of clicks and what it leaves behind.
struct RunCase {
  // Becomes the end of the test's name, so it may hold only letters, digits and underscores and
  // must be unique in the table.
  const char* name;
  std::vector<std::string> clicks;  // "name" or "name@height"
  INT_PTR result;
  // Called after the window has closed, with the fixture still alive. Naming the class here also
  // declares it, ahead of its definition below.
  std::function<void(const class SettingsWindowTable&)> expect;
};

// Found by GoogleTest when it prints a parameter; otherwise a failure would show the raw bytes of
// the struct.
void PrintTo(const RunCase& c, std::ostream* os) { *os << c.name; }

// The checks in kRunCases are plain lambdas and cannot reach the fixture's protected members, so
// these public methods pass them on.
class SettingsWindowTable : public SettingsWindow, public ::testing::WithParamInterface<RunCase> {
 public:
  std::string before;
  const CGlobalInfor& Settings() const { return *env.settings; }
  CIniFile File() const { return Written(); }
  std::string Now() const { return Config(); }
  void AsLoaded() const { ExpectSettingsAsLoaded(); }
  int Chooser() const { return chooserCalls; }
  const std::vector<bool>& Redraws() const { return redraws; }
  const CSettingDlg& Dialog() const { return dialog; }
};

// Turns each click text into a Step, choosing the wait condition from the control's name. Names
// that match no branch, such as button_ok, button_cancel and sysClose, get no condition and so
// must end the list.
TEST_P(SettingsWindowTable, LeavesTheSettingsAsTheButtonSays) {
  before = Config();
  std::vector<Step> steps;
  for (const std::string& click : GetParam().clicks) {
    Step step;
    const auto at = click.find('@');
    step.control = click.substr(0, at);
    if (at != std::string::npos) step.height = std::stod(click.substr(at + 1));
    const std::string name = step.control;
    // Tests the end of the name, so "3d_setting" counts as a tab while "3d_setting_color_button"
    // falls through to the colour branch.
    if (name.ends_with("_setting")) {
      step.done = [this, name] { return PageShown(name); };
    } else if (name == "load_model") {
      step.done = [this] { return Checked("load_model"); };
    } else if (name == "button_default") {
      // The first slider starts at 1, because 11 is out of range, so reaching the default speed
      // shows that the button has worked.
      step.done = [this] { return As<duSlider>(kSliders[0])->get_pos() == CSettingDlg::kDefaultSpeed; };
    } else if (name.ends_with("_color_button")) {
      // True from the first choice on, so a second colour button in one run would not be waited
      // for.
      step.done = [this] { return chooserCalls > 0; };
    }
    steps.push_back(step);
  }
  EXPECT_EQ(Run(steps), GetParam().result);
  EXPECT_TRUE(Gone());
  GetParam().expect(*this);
}

const RunCase kRunCases[] = {
    {"CancelAfterDefault",
     {"button_default", "button_cancel"},
     IDCANCEL,
     [](const SettingsWindowTable& t) {
       t.AsLoaded();
       EXPECT_EQ(t.Now(), t.before);
       // The shared skin styles are as the window found them.
       EXPECT_EQ(MessageFill("normal_msg_button"), kLoadedNormal);
       EXPECT_EQ(std::count(t.Redraws().begin(), t.Redraws().end(), true), 0);
     }},
    {"OkAfterDefault",
     {"button_default", "button_ok"},
     IDOK,
     [](const SettingsWindowTable& t) {
       const CGlobalInfor& s = t.Settings();
       EXPECT_EQ(s.m_partAsmFrames, 5);
       EXPECT_EQ(s.m_compDisasmFrames, 5);
       EXPECT_FALSE(s.m_initLoadModel);
       EXPECT_TRUE(s.m_showTip);
       EXPECT_TRUE(s.m_animInAssembly);
       EXPECT_TRUE(s.m_showToolInAssembly);
       EXPECT_EQ(s.m_bgColorUp, RGB(32, 48, 64));
       EXPECT_EQ(s.m_bgColorDown, RGB(180, 255, 255));
       EXPECT_EQ(s.m_msgNormalColor, RGB(0, 198, 0));
       EXPECT_EQ(s.m_msgWarningColor, RGB(198, 198, 0));
       EXPECT_EQ(s.m_msgErrorColor, RGB(255, 0, 0));
       const CIniFile ini = t.File();
       EXPECT_EQ(ini.GetValue("GENERAL", "BGCOLORUP"), "32,48,64");
       EXPECT_EQ(ini.GetValueI("GENERAL", "PARTASM"), 5);
       EXPECT_EQ(ini.GetValueI("GENERAL", "ANIMINASSEMBLY"), 1);
       // Stops here on an empty list, since back() needs at least one element.
       ASSERT_FALSE(t.Redraws().empty());
       EXPECT_TRUE(t.Redraws().back());
     }},
    {"OkWritesTheControlsAndKeepsOtherKeys",
     {"load_model", "button_ok"},
     IDOK,
     [](const SettingsWindowTable& t) {
       const CIniFile ini = t.File();
       EXPECT_EQ(ini.GetValueI("GENERAL", "INITLOADMODEL"), 1);
       // The file held 11 and -1; OK writes back the 1 that the sliders showed, not the old
       // values.
       EXPECT_EQ(ini.GetValueI("GENERAL", "PARTASM"), 1);
       EXPECT_EQ(ini.GetValueI("GENERAL", "PARTDISASM"), 1);
       EXPECT_EQ(ini.GetValueI("GENERAL", "COMPASM"), 3);
       EXPECT_EQ(ini.GetValue("GENERAL", "MSGNORMAL"), "0,128,0");
       EXPECT_EQ(ini.GetValue("GENERAL", "LANG"), "1");
       EXPECT_EQ(ini.GetValue("CAM", "WIDTH"), "640");
       EXPECT_TRUE(t.Settings().m_initLoadModel);
       EXPECT_EQ(t.Settings().m_partAsmFrames, 1);
     }},
    {"UpperHalfChoosesTheTopColour",
     {"3d_setting", "3d_setting_color_button@0.25", "button_ok"},
     IDOK,
     [](const SettingsWindowTable& t) {
       // A height of 0.25 falls in the upper half, so only the top colour may change.
       EXPECT_EQ(t.Chooser(), 1);
       EXPECT_EQ(t.Settings().m_bgColorUp, kChosen);
       EXPECT_EQ(t.Settings().m_bgColorDown, kLoadedDown);
       EXPECT_EQ(t.File().GetValue("GENERAL", "BGCOLORUP"), "90,60,30");
     }},
    {"LowerHalfThenCancel",
     {"3d_setting", "3d_setting_color_button@0.75", "button_cancel"},
     IDCANCEL,
     [](const SettingsWindowTable& t) {
       EXPECT_EQ(t.Chooser(), 1);
       // The dialog still holds the choice after Cancel, while the settings and the file do not:
       // it works on its own copy until OK.
       EXPECT_EQ(t.Dialog().BottomColor(), kChosen);
       EXPECT_EQ(t.Dialog().TopColor(), kLoadedUp);
       t.AsLoaded();
       EXPECT_EQ(t.Now(), t.before);
     }},
    {"MessageColourThenCancel",
     {"msg_setting", "normal_color_button", "button_cancel"},
     IDCANCEL,
     [](const SettingsWindowTable& t) {
       EXPECT_EQ(t.Chooser(), 1);
       // The chosen colour must not stay in the shared skin style once the window is cancelled.
       EXPECT_EQ(MessageFill("normal_msg_button"), kLoadedNormal);
       t.AsLoaded();
       EXPECT_EQ(t.Now(), t.before);
     }},
    {"MessageColourThenOk",
     {"msg_setting", "warning_color_button", "button_ok"},
     IDOK,
     [](const SettingsWindowTable& t) {
       EXPECT_EQ(t.Settings().m_msgWarningColor, kChosen);
       EXPECT_EQ(t.Settings().m_msgNormalColor, kLoadedNormal);
       EXPECT_EQ(t.File().GetValue("GENERAL", "MSGWARING"), "90,60,30");
     }},
    {"CloseButtonAfterDefault",
     {"button_default", "sysClose"},
     IDCANCEL,
     [](const SettingsWindowTable& t) {
       t.AsLoaded();
       EXPECT_EQ(t.Now(), t.before);
       EXPECT_EQ(MessageFill("error_msg_button"), kLoadedError);
     }},
};

// Names each run after its case in place of an index, for example
// Runs/SettingsWindowTable.LeavesTheSettingsAsTheButtonSays/CancelAfterDefault.
INSTANTIATE_TEST_SUITE_P(Runs, SettingsWindowTable, ::testing::ValuesIn(kRunCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SettingsWindowWithoutSkin, TheModalRunReturnsAtOnce) {
  WinApp();
  // Drops a skin that an earlier test in the same process may have left open; with one, DoModal()
  // could open the window and wait for clicks.
  duWindowManager::DestroyInstance();
  CSettingDlg dialog;
  EXPECT_EQ(dialog.DoModal(), -1);
  duWindowManager::DestroyInstance();
}

}  // namespace
