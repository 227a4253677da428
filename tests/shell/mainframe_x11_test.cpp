// The main frame on the sample skin and the sample gear pump: its creation
// (login window, skin window, every child in its slot), the three modes from
// each mode, the panel folds, the model switch, and the skin events and
// commands of the frame. A picture of the frame in the practice mode is kept
// in the build's screenshots folder.
#include <gtest/gtest.h>

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <filesystem>
#include <map>
#include <set>

#include "SampleEnvironment.h"
#include "core/KvtModel.h"
#include "core/LibraryCatalogue.h"
#include "platform/SharedIds.h"
#include "platform/ui/App.h"
#include "platform/ui/Menu.h"
#include "recorder/RecorderState.h"
#include "settings_frame_fixture.h"
#include "shell/EditModelDlg.h"
#include "shell/LibraryBar.h"
#include "shell/ListTreeCtrl.h"
#include "shell/MainFrame.h"
#include "shell/ProgramObjects.h"
#include "shell/QNListCtrl.h"
#include "shell/ShellGlobals.h"
#include "shell/UserSettings.h"
#include "skin/Buttons.h"
#include "skin/HwndObj.h"
#include "skin/ScriptHost.h"
#include "skin/Splitter.h"
#include "skin/Window.h"
#include "skin/WindowManager.h"
#include "teaching/TeachTreeView.h"
#include "teaching/TeachingPackage.h"
#include "tests/platform/WinTestUtil.h"
#include "views/AssemblyView.h"
#include "views/ExplosiveSettingDlg.h"
#include "views/QMAssemblyView.h"
#include "views/ThreeDWnd.h"

using namespace qmtest;

namespace {

// Climbs from the control to its topmost parent and stops at the first one that is hidden, so a
// control whose own flag is set still counts as hidden inside a hidden panel. Visible() in the
// fixture reads just the control's own flag. A null p gives true, because the loop has nothing to
// reject.
bool ShownInWindow(duPlugin* p) {
  for (; p; p = p->GetParent())
    if (!p->get_visible()) return false;
  return true;
}

// A data root beside the sample one: every entry of the sample root linked,
// its model folder too, and a second copy of the gear pump as "pump2".
class TwoModelRoot {
 public:
  TwoModelRoot() {
    namespace fs = std::filesystem;
    const fs::path sample = QM_TEST_DATA_ROOT;
    // The model folder is left out here and made as a real directory below. Were it linked like
    // the rest, creating "pump2" inside it would write through the link into the sample root.
    for (const auto& entry : fs::directory_iterator(sample))
      if (entry.path().filename() != "model")
        fs::create_directory_symlink(entry.path(), fs::path(root.path()) / entry.path().filename());
    fs::create_directories(fs::path(root.path()) / "model");
    for (const auto& entry : fs::directory_iterator(sample / "model")) {
      const fs::path target = fs::path(root.path()) / "model" / entry.path().filename();
      // Model folders are linked, which costs nothing however large they are; plain files beside
      // them are copied, so a write to one of those stays in the temporary root.
      if (entry.is_directory())
        fs::create_directory_symlink(entry.path(), target);
      else
        fs::copy_file(entry.path(), target);
    }
    // "gearpump" and "pump2" lead to the same files. The two models therefore have equal part
    // counts, and a test can tell them apart by folder and title alone.
    fs::create_directory_symlink(sample / "model" / "gearpump", fs::path(root.path()) / "model" / "pump2");
  }
  std::string Path() const { return root.path(); }

 private:
  TempDir root;
};

// The frame's message boxes, pop-up menus and forum link end in vectors here, so a test can
// trigger them without anything waiting for a user. Tests act through Notify, SendMessage or the
// frame's methods and then read the controls, the vectors or the message queue.
class MainFrameTest : public SampleMainFrame {
 protected:
  // The three hooks capture this and write into members of this class, so the frame must not call
  // them once those members are destroyed. A test that needs more than the menu's items sets its
  // own tracker over this one.
  void BeforeCreate() override {
    frame->SetMessageSink([this](const std::string& text) { boxes.push_back(text); });
    frame->SetMenuTracker([this](HMENU menu, POINT) { menus.push_back(MenuItems(menu)); });
    frame->SetForumOpener([this](const std::string& address) { opened.push_back(address); });
  }

  // Items of a menu: id (or -1 for a pop-up) and text, pop-ups' items after them.
  static std::vector<std::pair<int, std::string>> MenuItems(HMENU handle) {
    std::vector<std::pair<int, std::string>> out;
    CMenu* menu = CMenu::FromHandle(handle);
    for (int i = 0; i < menu->GetMenuItemCount(); ++i) {
      // A pop-up has no command id: GetMenuItemID gives the unsigned form of -1 for it, and the
      // cast turns that back into the -1 the expected lists use.
      const UINT id = menu->GetMenuItemID(i);
      out.emplace_back(static_cast<int>(id), menu->GetMenuString(i, MF_BYPOSITION));
      // The recursion puts a pop-up's items directly behind it in one flat list. The depth is
      // lost: the list shows where a pop-up begins but not where its items end.
      if (CMenu* sub = menu->GetSubMenu(i))
        for (auto& item : MenuItems(*sub)) out.push_back(item);
    }
    return out;
  }

  duPlugin* Control(const char* name) const { return frame->Control(name); }
  // A control that does not exist reads as hidden, and a visible control inside a hidden parent
  // reads as visible. The mode table relies on the second point, since it checks the elements' own
  // flags.
  bool Visible(const char* name) const {
    duPlugin* p = Control(name);
    return p && p->get_visible();
  }
  // A missing control, or one that is not a check box, reads as unchecked.
  bool Checked(const char* name) const {
    auto* box = dynamic_cast<duCheckBox*>(Control(name));
    return box && box->get_checked();
  }
  // Sets the state the user's click would have left behind; tests follow it with Notify where the
  // frame has to react. The assertion leaves this helper only, and the calling test runs on.
  void SetChecked(const char* name, bool on) {
    auto* box = dynamic_cast<duCheckBox*>(Control(name));
    ASSERT_NE(box, nullptr) << name;
    box->put_checked(on ? TRUE : FALSE);
  }
  // A skin notification from the control, as the engine sends it.
  void Notify(const char* name, int event) {
    duPlugin* control = Control(name);
    ASSERT_NE(control, nullptr) << name;
    Notify(control, event);
  }
  // SendMessage returns after the frame has handled the notification, so expectations can follow
  // at once. The same fact makes it right to pass the address of a local record: it has to live
  // just for the length of the call.
  void Notify(duPlugin* control, int event) {
    duNotifyRecord record{event, 0, 0};
    ::SendMessage(hwnd, qm::kWmSkinNotify, reinterpret_cast<WPARAM>(control), reinterpret_cast<LPARAM>(&record));
  }
  // The wParam values of the exploded-view messages posted to the frame, taken from its queue.
  std::vector<WPARAM> PostedExplodeMessages() {
    // These messages are posted, so they wait in the queue until something takes them. The equal
    // lower and upper bounds leave other messages in place, and PM_REMOVE means the frame does not
    // handle the ones returned here. Calling this and dropping the result is how tests clear the
    // queue.
    std::vector<WPARAM> out;
    MSG msg;
    while (::PeekMessage(&msg, hwnd, CMainFrame::kMsgExplodedView, CMainFrame::kMsgExplodedView, PM_REMOVE))
      out.push_back(msg.wParam);
    return out;
  }
  void Enter(int mode) {
    // The teaching mode is reached by way of the practice mode, so the last switch is a real
    // change even if the frame was teaching already. Switching to the mode already shown does
    // nothing and would leave the elements as the test before had set them.
    if (mode == CMainFrame::kModeTeaching) {
      frame->SwitchToPracticeMode();
      frame->SwitchToTeachingMode();
    } else if (mode == CMainFrame::kModePractice) {
      frame->SwitchToPracticeMode();
    } else {
      frame->SwitchToExplodeMode();
    }
    // Getting to the start mode may itself post exploded-view messages. They are thrown away here
    // so that a test counts those of its own step alone.
    PostedExplodeMessages();
    ASSERT_EQ(frame->Mode(), mode);
  }

  // One entry for each call of a hook, in call order; each menu is stored in the flat form of
  // MenuItems.
  std::vector<std::string> boxes;
  std::vector<std::vector<std::pair<int, std::string>>> menus;
  std::vector<std::string> opened;
};

TEST_F(MainFrameTest, CreationAttachesTheLayoutAndPutsEveryChildIntoItsSlot) {
  // Creation leaves the main frame hidden and the login window showing, which is the state before
  // a user has logged in.
  EXPECT_FALSE(frame->IsWindowVisible());
  ASSERT_NE(frame->LoginWindow().GetSafeHwnd(), nullptr);
  EXPECT_TRUE(::IsWindowVisible(frame->LoginWindow().GetSafeHwnd()));
  ASSERT_NE(frame->SkinWindow(), nullptr);
  EXPECT_STREQ(frame->SkinWindow()->get_name(), "mainframe");
  EXPECT_EQ(frame->GetWindowText(), "Quillmar Assembly");
  // Slot names from the skin against the windows that belong in them. A child is tested for null
  // as well as for equality, because an empty slot and a child that was not created would
  // otherwise compare equal.
  const std::map<std::string, HWND> holders = {
      {"center_panel_preview", frame->MainView()->GetSafeHwnd()},
      {"hwndobj_right_viewmodel_view", frame->TeachView()->GetSafeHwnd()},
      {"hwndobj_right_list_treeview_preview", frame->Preview()->GetSafeHwnd()},
      {"center_panel_listctrl", frame->MessageList()->GetSafeHwnd()},
      {"hwndobj_teach_tree", frame->TeachTree()->GetSafeHwnd()},
  };
  for (const auto& [slot, child] : holders) {
    auto* holder = dynamic_cast<duHwndObj*>(Control(slot.c_str()));
    ASSERT_NE(holder, nullptr) << slot;
    EXPECT_NE(child, nullptr) << slot;
    EXPECT_EQ(holder->GetAttach(), child) << slot;
  }
  EXPECT_TRUE(frame->TeachView()->GetShowHoverNames());
  // The teaching page starts with its right 3-D view folded away.
  EXPECT_TRUE(Checked("teach_page_plitter_checkbox"));
  EXPECT_FALSE(Visible("teach_right_view_layout"));
  // The same 7 stands as the folded edge of the teaching page in kFoldRows: the main pane reaches
  // to the bar, and the right view takes no room.
  EXPECT_EQ(Control("teach_main_view_layout")->get_pos_right(), 7);
  // The message bar's buttons carry the interface texts.
  EXPECT_EQ(std::string(Control("listctrl_btn_warnmsg")->get_text()),
            LangText().GetValueNoMark("CMessageBar", "BUTTON_WARNING"));
  EXPECT_EQ(frame->Mode(), CMainFrame::kModeTeaching);
  EXPECT_TRUE(Checked("teach_btn"));
  // The frame is the core's frame and library bar and publishes its view.
  EXPECT_EQ(g_pAssemblyFrame, frame);
  EXPECT_EQ(g_pLibraryBar, frame);
  EXPECT_EQ(g_pMainGLView, frame->MainView());
}

// The frame publishes itself and its view through global pointers, so they have to be null once
// the window is gone, or core code would go on using a dead frame.
TEST_F(MainFrameTest, ItsDestructionWithdrawsWhatItPublished) {
  frame->DestroyWindow();
  // The handle names a destroyed window from here on and is cleared before the fixture's own
  // teardown runs.
  hwnd = nullptr;
  EXPECT_EQ(g_pAssemblyFrame, nullptr);
  EXPECT_EQ(g_pLibraryBar, nullptr);
  EXPECT_EQ(g_pMainGLView, nullptr);
}

// What a mode shows: 1 shown, 0 hidden, -1 as it was.
struct ModeRow {
  const char* element;
  int teaching, practice, exploded;
};
// The last row shows the use of -1: the practice mode must show "maintab2", while for the other
// two modes its state is not checked at all.
const ModeRow kModeRows[] = {
    {"teach_layout", 1, 0, 0}, {"product_tab_btn_1", 0, 1, 1},      {"product_tab_btn_3", 0, 1, 1},
    {"left_layout", 0, 1, 1},  {"main_tab_layout", 0, 1, 0},        {"main_tab_page_layout", 0, 1, 0},
    {"center_panel", 0, 1, 1}, {"training_page_splitter", 0, 1, 0}, {"right_panel", 0, 1, 0},
    {"maintab2", -1, 1, -1},
};

// Three start modes and three targets without the equal pairs make six changes. The plain 0, 1 and
// 2 in the body stand for teaching, practice and exploded, in the order of the columns of
// kModeRows, and have to stay equal to the frame's mode constants.
TEST_F(MainFrameTest, EachModeShowsItsColumnFromEveryStartModeAndASecondClickChangesNothing) {
  const int modes[] = {CMainFrame::kModeTeaching, CMainFrame::kModePractice, CMainFrame::kModeExploded};
  for (int start : modes) {
    for (int target : modes) {
      if (start == target) continue;
      SCOPED_TRACE("from " + std::to_string(start) + " to " + std::to_string(target));
      Enter(start);
      // Both buttons are checked beforehand, whatever the start mode was. An unchecked one after
      // the click is then the frame's doing and not a leftover.
      SetChecked("teach_btn", true);
      SetChecked("peixun_btn", true);
      const char* button = target == 0 ? "teach_btn" : target == 1 ? "peixun_btn" : "explode_btn";
      Notify(button, 1);
      EXPECT_EQ(frame->Mode(), target);
      for (const ModeRow& row : kModeRows) {
        const int want = target == 0 ? row.teaching : target == 1 ? row.practice : row.exploded;
        if (want >= 0) {
          EXPECT_EQ(Visible(row.element), want == 1) << row.element;
        }
      }
      EXPECT_EQ(Checked("teach_btn"), target == 0) << "the teaching button is unchecked by the other modes";
      if (target != 1) {
        EXPECT_FALSE(Checked("peixun_btn"));
      }
      if (target == 1) {
        EXPECT_TRUE(Checked("peixun_btn")) << "the practice click leaves its own check alone";
      }
      // Leaving the exploded view for the practice mode turns the view off;
      // entering it turns it on.
      std::vector<WPARAM> posted;
      // Traced through the six changes: practice or teaching to exploded expects {0}, exploded to
      // practice expects {1}, and the two changes between teaching and practice expect none.
      // Exploded to teaching expects none either.
      if (start == 2 && target == 1) posted = {1};
      if (target == 2) posted = {0};
      EXPECT_EQ(PostedExplodeMessages(), posted);
      // The caption is kept before the marker text replaces it; the check for the teaching mode at
      // the end of the loop needs the text the real change had set.
      const std::string caption = frame->SkinWindow()->get_text();
      // The second click on the same button is no operation; the button
      // (which the click unchecked) shows the mode checked again.
      frame->SetCaptionText("unchanged");
      SetChecked(button, false);
      Notify(button, 1);
      EXPECT_EQ(std::string(frame->SkinWindow()->get_text()), "unchanged");
      EXPECT_TRUE(Checked(button));
      EXPECT_TRUE(PostedExplodeMessages().empty());
      if (target == 0) {
        EXPECT_NE(caption.find("-"), std::string::npos);
      }
    }
  }
}

// EnterPracticeMode does more than SwitchToPracticeMode: it also checks the mode's button, and it
// folds or opens the message bar to suit the bar's check box. The click path leaves the button
// alone because the click has toggled it already.
TEST_F(MainFrameTest, EnteringThePracticeModeChecksItsButtonAndOpensTheMessageBarByItsCheckBox) {
  for (bool folded : {true, false}) {
    SCOPED_TRACE(folded ? "folded" : "open");
    Enter(CMainFrame::kModeTeaching);
    SetChecked("center_panel_splitter_checkbox", folded);
    SetChecked("peixun_btn", false);
    frame->EnterPracticeMode();
    EXPECT_TRUE(Checked("peixun_btn"));
    EXPECT_EQ(Visible("center_panel_bottom_listctrl_back"), !folded);
    EXPECT_TRUE(Visible("center_panel_splitter"));
    if (!folded) {
      // The open height matches the -242 that kFoldRows gives for the top of this pane when it is
      // open.
      EXPECT_EQ(Control("center_panel_bottom_listctrl_back")->get_pos_height(), 242);
    }
  }
}

// One panel: its check box, elements and their position values folded and open.
struct FoldRow {
  const char* checkbox;
  const char* first;
  const char* second;
  const char* splitter;
  // True when the panes lie one above the other, so that bottom and top values are compared; false
  // when they lie side by side, where right and left count.
  bool vertical;
  // Distances from the far side of the parent. Open, the first pane stops 7 short of where the
  // second begins, which leaves room for the bar: 242 + 7 = 249, 443 + 7 = 450 and 277 + 7 = 284.
  // The second pane's own value is the negative one, so -242 and an edge of 249 belong together.
  int foldedEdge, openSecond, openEdge;
  int mode;  // where the panel is on the screen
};
const FoldRow kFoldRows[] = {
    {"center_panel_splitter_checkbox", "center_panel_top_preview", "center_panel_bottom_listctrl_back",
     "center_panel_splitter", true, 7, -242, 249, CMainFrame::kModePractice},
    {"right_list_treeviewsplitter_checkbox", "right_list_treeview_back", "right_list_treeview_preview",
     "right_list_treeviewsplitter", true, 7, -242, 249, CMainFrame::kModePractice},
    {"teach_page_plitter_checkbox", "teach_main_view_layout", "teach_right_view_layout", "teach_splitter2", false, 7,
     -443, 450, CMainFrame::kModeTeaching},
    {"training_page_plitter_checkbox", "center_panel", "right_panel", "training_page_splitter", false, 17, -277, 284,
     CMainFrame::kModePractice},
};

// Each panel is folded first and opened second, so both directions are real changes and the panel
// is left open for the next row.
TEST_F(MainFrameTest, EachSplitterCheckBoxFoldsAndOpensItsPanel) {
  for (const FoldRow& row : kFoldRows) {
    // The rectangles compared below come from the layout, so the panel's page has to be the one on
    // the screen.
    Enter(row.mode);
    for (bool folded : {true, false}) {
      SCOPED_TRACE(std::string(row.checkbox) + (folded ? " folded" : " open"));
      SetChecked(row.checkbox, folded);
      Notify(row.checkbox, 1);
      duPlugin* first = Control(row.first);
      duPlugin* second = Control(row.second);
      auto* splitter = dynamic_cast<duSplitter*>(Control(row.splitter));
      ASSERT_TRUE(first && second && splitter);
      EXPECT_EQ(second->get_visible() != FALSE, !folded);
      // A folded panel is also taken off its splitter, which then has no second pane to resize;
      // opening has to hand the same pane back.
      EXPECT_EQ(splitter->get_secondplugin(), folded ? nullptr : second);
      const int edge = row.vertical ? first->get_pos_bottom() : first->get_pos_right();
      const int bar = row.vertical ? splitter->get_pos_top() : splitter->get_pos_left();
      EXPECT_EQ(edge, folded ? row.foldedEdge : row.openEdge);
      if (folded) {
        // The pane's edge and the bar's start name one line with opposite signs: an edge of 7 goes
        // with a bar at -7, and 17 on the training page goes with -17.
        EXPECT_EQ(bar, -row.foldedEdge);
      }
      if (!folded) {
        EXPECT_EQ(row.vertical ? second->get_pos_top() : second->get_pos_left(), row.openSecond);
      }
      // The laid-out rectangles follow the values: the first pane ends at
      // the bar, an open second pane starts behind it.
      RECT a, b, c;
      first->GetRect(&a);
      splitter->GetRect(&b);
      second->GetRect(&c);
      EXPECT_EQ(row.vertical ? a.bottom : a.right, row.vertical ? b.top : b.left);
      if (!folded) {
        EXPECT_EQ(row.vertical ? b.bottom : b.right, row.vertical ? c.top : c.left);
      }
    }
  }
}

// Folding changes several elements that must agree, so with one of them gone nothing may be moved.
// The pointer to the right panel stays usable because only the splitter is removed.
TEST_F(MainFrameTest, APanelWithAMissingElementIsLeftAlone) {
  duPlugin* second = Control("right_panel");
  const int left = second->get_pos_left();
  duWindow* window = frame->SkinWindow();
  ASSERT_TRUE(window->RemovePlugin("training_page_splitter"));
  qm::shell::FoldTrainingPage(window, true);
  EXPECT_EQ(second->get_pos_left(), left);
  // Still the open edge of the training row in kFoldRows; a fold carried out halfway would have
  // left 17 here.
  EXPECT_EQ(Control("center_panel")->get_pos_right(), 284);
}

// Runs the frame on the root with two models, with the gear pump loaded and its title in the model
// box, as the starting point for SwitchModel.
class MainFrameModels : public MainFrameTest {
 protected:
  void SetUp() override {
    // The root is set before the base class creates the frame, so the frame is built from the
    // temporary root and not from the sample. The roots member exists by then, since members are
    // constructed before SetUp runs.
    SetLanIniPath(roots.Path());
    MainFrameTest::SetUp();
    // A failed assertion in the base SetUp returns from that function only. Without this check the
    // lines below would go on with a frame that may not exist.
    if (HasFatalFailure()) return;
    ASSERT_TRUE(env.doc->LoadAssemblyModel());
    frame->SetFrameModelBoxText(env.settings->GetModelTitle());
    partsBefore = env.doc->m_model.m_parts.size();
    // A count above zero gives the later comparisons a meaning: an empty model would equal another
    // empty one.
    ASSERT_GT(partsBefore, 0u);
  }
  void TearDown() override {
    MainFrameTest::TearDown();
    // The root outlives the test, so it is put back to the sample after the frame is gone; later
    // tests must not look into this test's temporary folder.
    SetLanIniPath(QM_TEST_DATA_ROOT);
  }
  std::string Box() const { return Control("combobox_bottom_model")->get_text(); }
  std::vector<AssemblyMsg> Rows() const { return frame->MessageList()->Messages(); }

  TwoModelRoot roots;
  std::size_t partsBefore = 0;
};

// The name and folder are given in other letter case than the settings hold (".\\GearPump\\"
// against ".\\gearpump\\"), so the comparison has to ignore case. A reload would show as a row in
// the message list.
TEST_F(MainFrameModels, TheModelShownAlreadyIsNotLoadedAgain) {
  const std::string title = env.settings->GetModelTitle();
  frame->SwitchModel(title, "GEARPUMP", ".\\GearPump\\");
  EXPECT_TRUE(Rows().empty());
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(env.doc->m_model.m_parts.size(), partsBefore);
  EXPECT_EQ(Box(), title);
}

TEST_F(MainFrameModels, AnotherModelLoadsReportsItselfAndIsRemembered) {
  // Stores default settings first, so that what is read back at the end was not left by an earlier
  // test.
  ASSERT_TRUE(qm::shell::UserSettings().Write());
  frame->SwitchModel("Pump two", "gearpump", ".\\pump2\\");
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(env.settings->GetModelFolder(), ".\\pump2\\");
  // The second model is a link to the first, so the count is the same. That the switch took place
  // is shown by the folder and by the one message row.
  EXPECT_EQ(env.doc->m_model.m_parts.size(), partsBefore);
  ASSERT_EQ(Rows().size(), 1u);
  EXPECT_EQ(Rows()[0].message, LangText().GetValueNoMark("CQMAssemblyApp", "LOADMODEL") + ": Pump two");
  EXPECT_EQ(Rows()[0].type, AssemblyMsg::kNormal);
  EXPECT_EQ(Box(), "Pump two");
  qm::shell::UserSettings user;
  ASSERT_TRUE(user.Read());
  EXPECT_EQ(user.Model(), "gearpump");
}

// By the time loading fails the old model may be gone, so SwitchModel has to bring back the
// settings, the parts and the box text together. The failure is reported in one message box, and
// the message list gets no row, as that is for a model that loaded.
TEST_F(MainFrameModels, AModelThatDoesNotLoadKeepsThePreviousOne) {
  const std::string title = env.settings->GetModelTitle();
  frame->SwitchModel("Nothing here", "nothing", ".\\nothing\\");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "Failed to Load Assembly Model");
  EXPECT_EQ(env.settings->GetModelName(), "gearpump");
  EXPECT_EQ(env.settings->GetModelFolder(), ".\\gearpump\\");
  EXPECT_EQ(env.doc->m_model.m_parts.size(), partsBefore) << "the previous model is loaded again";
  EXPECT_EQ(Box(), title);
  EXPECT_TRUE(Rows().empty());
}

// --- events and commands ----------------------------------------------------

TEST_F(MainFrameTest, ButtonTipsComeAndGoWithThePointer) {
  // A row without section and key, as for "sysForum", has no language text to look up; its tip is
  // still expected to come and go.
  struct TipRow {
    const char* control;
    const char* section;
    const char* key;
  };
  const TipRow rows[] = {
      {"teach_btn", "CMainFrm", "TEACHINGMODE"},
      {"peixun_btn", "CMainFrm", "PRACTICEMODE"},
      {"explode_btn", "CMainFrm", "EXPLODEMODE"},
      {"sysClose", "CMainFrm", "MESSAGEBAR_CLOSE"},
      {"sysMax", "CMainFrm", "MAXINUM"},
      {"sysMin", "CMainFrm", "MININUM"},
      {"sysMore", "CLibThTabBnDlg", "MENU3"},
      {"shezhi_btn", "CLibThTabBnDlg", "MENU1"},
      {"record_btn", "CLibThTabBnDlg", "MENU4"},
      {"exam_btn", "CLibThTabBnDlg", "MENU5"},
      {"sysForum", nullptr, nullptr},
  };
  ASSERT_NE(frame->ToolTip().GetSafeHwnd(), nullptr);
  for (const TipRow& row : rows) {
    SCOPED_TRACE(row.control);
    if (row.section) {
      // The text must exist before the tip is tested, so a key missing from the language file
      // fails here under its own name and not as a tip that did not appear.
      ASSERT_FALSE(LangText().GetValueNoMark(row.section, row.key).empty());
    }
    Notify(row.control, 0xF03);
    EXPECT_EQ(frame->ToolTip().GetToolCount(), 1);
    Notify(row.control, 0xF04);
    // Leaving takes the tip away entirely. The next row depends on this, as a tip left behind
    // would satisfy its count of 1.
    EXPECT_EQ(frame->ToolTip().GetToolCount(), 0);
  }
}

TEST_F(MainFrameTest, FilterButtonsMatchInAnyCaseAndClearEmptiesTheStore) {
  frame->SwitchToPracticeMode();
  frame->Normal("%s", "one");
  frame->Warning("%s", "two");
  CQNListCtrl& list = *frame->MessageList();
  const std::pair<const char*, int> filters[] = {{"listctrl_btn_warnmsg", 2},
                                                 {"listctrl_btn_errormsg", 3},
                                                 {"listctrl_btn_normalmsg", 1},
                                                 {"listctrl_btn_allmsg", 0}};
  for (const auto& [name, filter] : filters) {
    // None of the buttons sets -1, so the value read afterwards must come from the click and not
    // from the row before.
    list.SetFilter(-1);
    Notify(name, 1);
    EXPECT_EQ(list.GetFilter(), filter) << name;
  }
  // A control whose name differs in case reaches the filter too.
  duPlugin* warn = Control("listctrl_btn_warnmsg");
  // The control is fetched before it is renamed, and the pointer form of Notify is used after it,
  // because the test no longer looks it up under its old name.
  warn->put_name("LISTCTRL_BTN_WARNMSG");
  list.SetFilter(-1);
  Notify(warn, 1);
  EXPECT_EQ(list.GetFilter(), 2);
  // Messages() is the whole store. With the warning filter on, the normal message is still
  // counted: a filter hides rows, and the clear button is what removes them.
  EXPECT_EQ(list.Messages().size(), 2u);
  Notify("listctrl_btn_clearmsg", 1);
  EXPECT_TRUE(list.Messages().empty());
}

TEST_F(MainFrameTest, TheRecordAndExamMenusCarryTheirCommandsAndTexts) {
  std::vector<HWND> captures;
  // Replaces the fixture's tracker in order to note who holds the mouse at the moment the menu
  // opens. It refers to a local vector, so no menu may be opened after the test body ends.
  frame->SetMenuTracker([&](HMENU menu, POINT) {
    menus.push_back(MenuItems(menu));
    captures.push_back(::GetCapture());
  });
  // The skin holds the mouse for the pressed button while it reports the click.
  ::SetCapture(hwnd);
  Notify("record_btn", 1);
  ::SetCapture(hwnd);
  Notify("exam_btn", 1);
  ASSERT_EQ(menus.size(), 2u);
  // A null handle means the frame let go of the mouse before it opened the menu; with the capture
  // still held, the menu would not receive the clicks.
  EXPECT_EQ(captures, (std::vector<HWND>{nullptr, nullptr})) << "the menu gets the mouse";
  auto text = [](const char* key) { return LangText().GetValueNoMark("MENU", key); };
  // In MenuItems' flat order, the entry with -1 is the pop-up and its items follow it.
  const std::vector<std::pair<int, std::string>> record = {
      {793, text("STAREC")},  {794, text("STPREC")},     {-1, text("RECSET")},     {32789, text("FIXEDRECT")},
      {790, text("WINRECT")}, {791, text("FULLSCREEN")}, {792, text("OTHERPARAM")}};
  EXPECT_EQ(menus[0], record);
  const std::vector<std::pair<int, std::string>> exam = {{32787, text("EXERCISES")}, {32788, text("TEST")}};
  EXPECT_EQ(menus[1], exam);
}

TEST_F(MainFrameTest, TheRightButtonOffersRapidLoadOrUnloadOnlyForALockedComponent) {
  frame->SwitchToPracticeMode();
  ASSERT_TRUE(env.doc->LoadAssemblyModel());
  FreePictureCatalogues();
  LoadPictureCatalogues();
  const ElementList& components = CatalogueElements(3);
  // Index 0 is selected below, so there must be at least one component for it to name.
  ASSERT_FALSE(components.empty());
  struct Row {
    int index;
    bool disassembly;
    int command;  // 0: no menu
    const char* key;
  };
  // The selection decides whether there is a menu at all, and the disassembly setting decides
  // which of the two commands it offers: index 0 gives load when the setting is false and unload
  // when it is true.
  const Row rows[] = {{-1, false, 0, nullptr},
                      {0, false, CMainFrame::kCmdRapidLoad, "RAPIDLOADCOMP"},
                      {0, true, CMainFrame::kCmdRapidUnload, "RAPIDUNLOADCOMP"}};
  for (const Row& row : rows) {
    menus.clear();
    env.settings->m_disassembly = row.disassembly;
    SetSelectedComponentIndex(row.index);
    ::SendMessage(hwnd, WM_RBUTTONDOWN, 0, MAKELPARAM(20, 20));
    if (!row.command) {
      EXPECT_TRUE(menus.empty());
      continue;
    }
    ASSERT_EQ(menus.size(), 1u);
    ASSERT_EQ(menus[0].size(), 1u);
    EXPECT_EQ(menus[0][0].first, row.command);
    EXPECT_EQ(menus[0][0].second, LangText().GetValueNoMark("CMainFrm", row.key));
  }
  // A right click on a library button that is no component leaves no selection.
  Notify("ltp_layout_btn_0_0_00", 0xF07);
  menus.clear();
  ::SendMessage(hwnd, WM_RBUTTONDOWN, 0, MAKELPARAM(20, 20));
  EXPECT_TRUE(menus.empty());
  // The selection is not part of the frame, so it is cleared for the tests that follow.
  SetSelectedComponentIndex(-1);
}

// How many parts of the model are assembled.
int AssembledParts(const AssemblyModel& model) {
  int n = 0;
  for (const KVT::ModelPart* part : model.m_parts) n += part->ASSEMBLED ? 1 : 0;
  return n;
}

// The commands are sent directly, without the menu that offers them, and judged by the number of
// assembled parts: none at first, some after the load, none again after the unload.
TEST_F(MainFrameTest, RapidLoadAndUnloadCommandsBuildAndTakeApartTheSelectedComponent) {
  ASSERT_TRUE(env.doc->LoadAssemblyModel());
  frame->RefreshForModel();
  ASSERT_FALSE(CatalogueElements(3).empty());
  ASSERT_EQ(AssembledParts(env.doc->m_model), 0);
  SetSelectedComponentIndex(0);
  // The id is read while the component is selected, because the library count is asked for after
  // the command, when the selection may have changed.
  const std::string id = GetSelectedComponentId();
  ::SendMessage(hwnd, WM_COMMAND, CMainFrame::kCmdRapidLoad, 0);
  EXPECT_GT(AssembledParts(env.doc->m_model), 0) << "rapid load of " << id;
  EXPECT_EQ(frame->GetLibraryElementCount(id), 1) << "the built component is available in the library";

  // Selected anew, so the unload does not depend on what the load left selected.
  SetSelectedComponentIndex(0);
  ::SendMessage(hwnd, WM_COMMAND, CMainFrame::kCmdRapidUnload, 0);
  EXPECT_EQ(AssembledParts(env.doc->m_model), 0) << "rapid unload";
  SetSelectedComponentIndex(-1);
}

class MainFrameRecorder : public MainFrameTest {
 protected:
  void SetUp() override {
    // The state is filled before the base class creates the frame, so the frame already finds a
    // complete one through g_pRecorderState.
    recorder::InitRecorderState(state, *env.settings, QM_TEST_DATA_ROOT);
    MainFrameTest::SetUp();
  }
  recorder::RecorderState state;
  // Declared after the state it points to: members are destroyed in reverse order, so the override
  // goes first and the global pointer does not outlast the state.
  qm::ScopedOverride<recorder::RecorderState> stateSlot{g_pRecorderState, &state};
};

TEST_F(MainFrameRecorder, TheCaptureCommandsSetTheCaptureModeAndStopEndsARecording) {
  ASSERT_NE(frame->Recorder(), nullptr);
  env.settings->m_camWidth = 480;
  env.settings->m_camHeight = 272;
  // Starts from a mode that neither command sets, so both changes can be seen.
  state.captureMode = recorder::CaptureMode::Region;
  ::SendMessage(hwnd, WM_COMMAND, CMainFrame::kCmdCaptureFixed, 0);
  EXPECT_EQ(state.captureMode, recorder::CaptureMode::FixedSize);
  EXPECT_EQ(state.fixedWidth, 480);
  EXPECT_EQ(state.fixedHeight, 272);
  ::SendMessage(hwnd, WM_COMMAND, CMainFrame::kCmdCaptureFullScreen, 0);
  EXPECT_EQ(state.captureMode, recorder::CaptureMode::WholeScreen);
  // The recording is pretended by setting the flags by hand; no capture has been started. The 5 is
  // there to show that stopping also puts the code back to 0.
  state.recording = true;
  state.interruptCode = 5;
  ::SendMessage(hwnd, WM_COMMAND, CMainFrame::kCmdStopRecord, 0);
  EXPECT_FALSE(state.recording);
  EXPECT_EQ(state.interruptCode, 0);
}

TEST_F(MainFrameTest, TheTeachingPackageUnpacksBelowTheUserDataFolder) {
  frame->RunTeachingProgram();
  const std::string folder = frame->TeachingFolder();
  ASSERT_FALSE(folder.empty());
  // The second half tests for a path that begins with the root, so the root folder itself is
  // accepted as well as a folder below it.
  EXPECT_TRUE(qm::teaching::IsStrictlyBelow(folder, qm::teaching::TeachingTmpRoot(GetUserDataDir())) ||
              folder.rfind(qm::teaching::TeachingTmpRoot(GetUserDataDir()), 0) == 0)
      << folder;
  EXPECT_EQ(frame->TeachTree()->Folders().teachingFolder, folder);
}

TEST_F(MainFrameTest, CtrlEInTheViewOpensTheOffsetWindowAndTheExplodedViewEveryTime) {
  frame->SwitchToPracticeMode();
  ASSERT_TRUE(frame->MainView()->HandleShortcut('E', false));
  EXPECT_EQ(frame->Mode(), CMainFrame::kModeExploded);
  EXPECT_TRUE(Control("explode_btn")->get_visible());
  std::vector<WPARAM> posted = {0};
  EXPECT_EQ(PostedExplodeMessages(), posted);
  ASSERT_NE(frame->ExplodeSettings(), nullptr);
  // Kept to show that the second shortcut brings back the same window and does not make another.
  const CExplosiveSettingDlg* offsets = frame->ExplodeSettings();
  EXPECT_TRUE(offsets->IsWindowVisible());
  frame->SwitchToPracticeMode();
  // Going back to practice posts a message of its own, which is dropped here.
  PostedExplodeMessages();
  // Again while the window is open: shown again, exploded view again.
  ASSERT_TRUE(frame->MainView()->HandleShortcut('E', false));
  EXPECT_EQ(frame->Mode(), CMainFrame::kModeExploded);
  EXPECT_EQ(frame->ExplodeSettings(), offsets);
  EXPECT_TRUE(offsets->IsWindowVisible());
}

TEST_F(MainFrameTest, CtrlOAndCtrlSInTheViewBecomeTheFileCommands) {
  frame->SwitchToPracticeMode();
  const std::pair<UINT, UINT> rows[] = {{'O', ID_FILE_OPEN}, {'S', ID_FILE_SAVE}};
  for (const auto& [key, command] : rows) {
    ASSERT_TRUE(frame->MainView()->HandleShortcut(key, false));
    MSG msg;
    // The view posts the command to the frame, so it waits in the queue. Taking it out keeps the
    // frame from carrying out the open or save.
    ASSERT_TRUE(::PeekMessage(&msg, hwnd, WM_COMMAND, WM_COMMAND, PM_REMOVE)) << static_cast<char>(key);
    EXPECT_EQ(LOWORD(msg.wParam), command);
  }
}

TEST_F(MainFrameTest, CtrlKeysReachTheFrameWhereverTheFocusIs) {
  frame->SwitchToPracticeMode();
  HWND list = frame->MessageList()->GetSafeHwnd();
  ::SetFocus(list);
  // A widget can hand its focus on to a proxy, and key events must go to the widget that really
  // takes them. Without a proxy it is the list's own widget.
  QWidget* inner =
      qm::win::WidgetOf(list)->focusProxy() ? qm::win::WidgetOf(list)->focusProxy() : qm::win::WidgetOf(list);
  auto key = [&](QEvent::Type type, Qt::KeyboardModifiers mods) {
    QKeyEvent e(type, Qt::Key_Control, mods);
    QCoreApplication::sendEvent(inner, &e);
  };
  // As the X server reports them: the press with the state before it.
  key(QEvent::KeyPress, Qt::NoModifier);
  // The high bit tells that the key is down now. The frame's shortcuts depend on it, so the test
  // stops here if the key event did not reach the key state.
  ASSERT_TRUE(::GetKeyState(VK_CONTROL) & 0x8000);
  const std::pair<UINT, UINT> rows[] = {{'O', ID_FILE_OPEN}, {'S', ID_FILE_SAVE}};
  for (const auto& [key, command] : rows) {
    // The message is addressed to the list, which has the focus, yet the frame must take it. A
    // true result means it was used up and is not to be passed on to the list.
    MSG down{list, WM_KEYDOWN, key, 0, 0, {}};
    EXPECT_TRUE(frame->PreTranslateMessage(&down));
    MSG msg;
    ASSERT_TRUE(::PeekMessage(&msg, hwnd, WM_COMMAND, WM_COMMAND, PM_REMOVE)) << static_cast<char>(key);
    EXPECT_EQ(LOWORD(msg.wParam), command);
  }
  MSG e{list, WM_KEYDOWN, 'E', 0, 0, {}};
  EXPECT_TRUE(frame->PreTranslateMessage(&e));
  EXPECT_EQ(frame->Mode(), CMainFrame::kModeExploded);
  // In the automatic mode Ctrl+S is the main view's (it stops the playback).
  env.settings->m_autoMode = true;
  MSG automatic{list, WM_KEYDOWN, 'S', 0, 0, {}};
  EXPECT_FALSE(frame->PreTranslateMessage(&automatic));
  env.settings->m_autoMode = false;
  // The release carries the Control modifier for the same reason the press carried none: the state
  // is the one before the event.
  key(QEvent::KeyRelease, Qt::ControlModifier);
  ASSERT_FALSE(::GetKeyState(VK_CONTROL) & 0x8000);
  // Without Control the S is an ordinary key and has to reach the list.
  MSG plain{list, WM_KEYDOWN, 'S', 0, 0, {}};
  EXPECT_FALSE(frame->PreTranslateMessage(&plain));
}

TEST_F(MainFrameTest, TheWheelOverTheMainViewGivesItTheFocus) {
  frame->EnterPracticeMode();
  frame->MoveWindow(0, 0, 1280, 800);
  frame->ShowWindow(SW_SHOW);
  ASSERT_TRUE(WaitExposed(hwnd));
  HWND view = frame->MainView()->GetSafeHwnd();
  RECT r;
  ::GetWindowRect(view, &r);
  struct Row {
    POINT at;
    bool over;
  };
  // One point in the middle of the view and one 40 pixels left of its edge.
  const Row rows[] = {{{(r.left + r.right) / 2, (r.top + r.bottom) / 2}, true}, {{r.left - 40, r.top + 10}, false}};
  for (const Row& row : rows) {
    QCursor::setPos(row.at.x, row.at.y);
    // The pointer's move goes through the display and takes effect later. The frame judges by
    // where the pointer is, so the test waits until the position reads back as set.
    ASSERT_TRUE(PumpUntil([&] {
      POINT p;
      ::GetCursorPos(&p);
      return p.x == row.at.x && p.y == row.at.y;
    }));
    // The list gets the focus again for each row; otherwise the focus won in the first row would
    // still be there in the second.
    frame->MessageList()->SetFocus();
    MSG msg{};
    msg.hwnd = frame->MessageList()->GetSafeHwnd();
    msg.message = WM_MOUSEWHEEL;
    msg.wParam = MAKEWPARAM(0, 120);
    msg.lParam = MAKELPARAM(row.at.x, row.at.y);
    // The frame only moves the focus and lets the wheel message pass, so the window under it can
    // still use it.
    EXPECT_FALSE(frame->PreTranslateMessage(&msg));
    EXPECT_EQ(g_mouseInMainView, row.over);
    EXPECT_EQ(::GetFocus() == view, row.over);
  }
}

TEST_F(MainFrameTest, ADoubleClickMaximisesOnlyInTheCaptionBand) {
  frame->MoveWindow(0, 0, 1280, 800);
  frame->ShowWindow(SW_SHOW);
  ASSERT_TRUE(WaitExposed(hwnd));
  RECT r;
  frame->GetWindowRect(&r);
  struct Row {
    int y;  // below the frame's top
    bool maximised;
  };
  // The third row repeats the second: a point 16 below the top maximises the frame the first time
  // and restores it the next, while 400 below the top lies outside the band and changes nothing.
  const Row rows[] = {{400, false}, {16, true}, {16, false}};
  for (const Row& row : rows) {
    const POINT at{r.left + 600, r.top + row.y};
    QCursor::setPos(at.x, at.y);
    ASSERT_TRUE(PumpUntil([&] {
      POINT p;
      ::GetCursorPos(&p);
      return p.x == at.x && p.y == at.y;
    }));
    // The notification carries no position, so the frame has to ask where the pointer is. That is
    // why it was moved there beforehand.
    Notify("status_bar", 0xF10);
    EXPECT_EQ(Checked("sysMax"), row.maximised) << row.y;
  }
}

TEST_F(MainFrameTest, TheEditModelDialogIsMadeOnceAndShownEachTime) {
  EXPECT_EQ(frame->EditModelDialog(), nullptr);
  frame->ShowEditModelDialog();
  CEditModelDlg* dialog = frame->EditModelDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->IsWindowVisible());
  // Hidden by hand, so that the second call has to show it again; the equal pointer proves it was
  // not made anew.
  dialog->ShowWindow(SW_HIDE);
  frame->ShowEditModelDialog();
  EXPECT_EQ(frame->EditModelDialog(), dialog);
  EXPECT_TRUE(dialog->IsWindowVisible());
}

TEST_F(MainFrameTest, TheMaximiseButtonMaximisesAndRestores) {
  frame->MoveWindow(0, 0, 1024, 700);
  frame->ShowWindow(SW_SHOW);
  ASSERT_TRUE(WaitExposed(hwnd));
  for (bool maximised : {true, false}) {
    SetChecked("sysMax", !maximised);  // the click toggled it already
    Notify("sysMax", 1);
    EXPECT_EQ(Checked("sysMax"), maximised);
  }
  Notify("sysMin", 1);
  // Minimising needs an answer from the window system, so the state is waited for and not read at
  // once.
  EXPECT_TRUE(PumpUntil([&] { return ::IsIconic(hwnd) != FALSE; }));
}

TEST_F(MainFrameTest, TheToolTabsTakeTheCatalogueCaptionKeys) {
  ASSERT_TRUE(env.doc->LoadAssemblyModel());
  frame->RefreshForModel();
  for (int tab = 1; tab <= 3; ++tab) {
    const std::string name = "maintab" + std::to_string(tab);
    // The tabs count from 1 and the keys from 0: "maintab1" takes TOOLBAR0 and "maintab3" takes
    // TOOLBAR2. GetValue is used here and not GetValueNoMark, so the tab must show the text
    // exactly as GetValue returns it.
    EXPECT_EQ(std::string(Control(name.c_str())->get_text()),
              LangText().GetValue("TOOLBAR", "TOOLBAR" + std::to_string(tab - 1)))
        << name;
  }
}

TEST_F(MainFrameTest, LibraryClicksPickInThePracticeModeAndNothingInTheExplodedView) {
  ASSERT_TRUE(env.doc->LoadAssemblyModel());
  frame->RefreshForModel();
  const std::pair<int, bool> rows[] = {{CMainFrame::kModePractice, true}, {CMainFrame::kModeExploded, false}};
  for (const auto& [mode, picks] : rows) {
    Enter(mode);
    // The right button's release ends every pick.
    ::SendMessage(hwnd, WM_RBUTTONUP, 0, 0);
    // A pick left from the practice row would make the exploded row look as if it had picked too,
    // so the test goes on only with nothing pending.
    ASSERT_EQ(frame->MainView()->GetPendingPartName(), "");
    Notify("ltp_layout_btn_0_0_00", 1);
    EXPECT_EQ(!frame->MainView()->GetPendingPartName().empty(), picks) << "mode " << mode;
  }
  ::SendMessage(hwnd, WM_RBUTTONUP, 0, 0);
}

TEST_F(MainFrameTest, LibraryHoverShowsTheStoredFullNameOnly) {
  frame->SwitchToPracticeMode();
  // Only the first of the two buttons gets a stored name. The second shows that a button without
  // one brings up no tip.
  frame->LibraryBar()->SetHoverText("ltp_layout_btn_0_1_00", "A very long library element name");
  const std::pair<const char*, int> rows[] = {{"ltp_layout_btn_0_1_00", 1}, {"ltp_layout_btn_0_0_00", 0}};
  for (const auto& [name, tools] : rows) {
    Notify(name, 0xF03);
    EXPECT_EQ(frame->ToolTip().GetToolCount(), tools) << name;
    Notify(name, 0xF04);
    EXPECT_EQ(frame->ToolTip().GetToolCount(), 0) << name;
  }
}

TEST_F(MainFrameTest, TheSettingsAndAboutButtonsRunTheirDialogsAfterTheClick) {
  const std::pair<const char*, WPARAM> rows[] = {{"shezhi_btn", CMainFrame::kDialogSettings},
                                                 {"sysMore", CMainFrame::kDialogAbout}};
  for (const auto& [button, dialog] : rows) {
    Notify(button, 1);
    MSG msg;
    // The click posts a request and returns, so the dialog does not run inside the skin's
    // notification. Removing the request here keeps the dialog from opening and holding up the
    // test.
    ASSERT_TRUE(::PeekMessage(&msg, hwnd, CMainFrame::kMsgRunDialog, CMainFrame::kMsgRunDialog, PM_REMOVE)) << button;
    EXPECT_EQ(msg.wParam, dialog);
  }
}

TEST_F(MainFrameTest, TheForumButtonOpensTheEditionsAddress) {
  // Set after the frame was created, so the address has to be read from the settings when the
  // button is clicked.
  env.settings->m_http = "https://example.org/forum";
  Notify("sysForum", 1);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], "https://example.org/forum");
}

TEST_F(MainFrameTest, TakingAndReturningLibraryElementsRebuildsTheBar) {
  ASSERT_TRUE(env.doc->LoadAssemblyModel());
  frame->RefreshForModel();
  const std::string id = CatalogueElements(1).at(0)->m_id;
  const int total = frame->GetLibraryElementCount(id);
  ASSERT_GT(total, 0) << id;
  // The button is looked up on each call and its pointer is not kept, because taking or returning
  // an element rebuilds the bar.
  auto label = [&] { return std::string(Control("ltp_layout_btn_0_0_00")->get_text()); };
  const std::string full = label();
  for (int k = 0; k < total; ++k) EXPECT_EQ(frame->TakeLibraryElement(id), 1);
  EXPECT_EQ(frame->GetLibraryElementCount(id), 0);
  EXPECT_NE(label(), full) << "the bar shows the new count";
  // With nothing left the call returns 0, and the count stays at zero: the next return brings it
  // to 1.
  EXPECT_EQ(frame->TakeLibraryElement(id), 0) << "none left";
  EXPECT_EQ(frame->ReturnLibraryElement(id), 1);
  EXPECT_EQ(frame->GetLibraryElementCount(id), 1);
  // Starts at 1 because one element is back already. With a total of 3, the single return above
  // and two here make up the full count, and the label is the first one again.
  for (int k = 1; k < total; ++k) frame->ReturnLibraryElement(id);
  EXPECT_EQ(label(), full);
  frame->ExhaustLibrary();
  EXPECT_EQ(frame->GetLibraryElementCount(id), 0);
}

TEST_F(MainFrameTest, TheFrameInterfaceTicksThePartListAndSetsTheCaption) {
  ASSERT_TRUE(env.doc->LoadAssemblyModel());
  frame->RefreshForModel();
  CListTreeCtrl& list = *frame->PartList();
  // The test works on row 1, so the list needs at least two rows.
  ASSERT_GT(list.GetItemCount(), 1);
  const std::string name = list.GetItemText(1, 0);
  // Ticks first and unticks second, so both texts are the result of a change.
  for (int assembled : {1, 0}) {
    frame->SetPartAssembled(name, assembled);
    EXPECT_EQ(list.GetItemText(1, CListTreeCtrl::kAssembledColumn),
              assembled ? list.AssembledYesText() : list.AssembledNoText());
  }
  frame->SetCaptionText("Gear pump - step 3");
  EXPECT_EQ(std::string(frame->SkinWindow()->get_text()), "Gear pump - step 3");
}

TEST_F(MainFrameTest, TheFrameInterfaceFillsTheMessageList) {
  // With a nonzero second argument the text goes to the last message, and there is none yet, so it
  // is dropped. With 0 it starts a row of its own, unless it is empty.
  frame->AppendToLastMessage("ignored", 1);
  EXPECT_TRUE(frame->MessageList()->Messages().empty()) << "nothing to append to";
  frame->AppendToLastMessage("", 0);
  EXPECT_TRUE(frame->MessageList()->Messages().empty());
  // The percent sign must come through unchanged, which shows that the text is not taken as a
  // format string.
  frame->AppendToLastMessage("100% done", 0);
  frame->Warning("%s", "careful");
  const std::vector<AssemblyMsg>& rows = frame->MessageList()->Messages();
  ASSERT_EQ(rows.size(), 2u);
  // The newest message stands first: the warning came second and is row 0, and the earlier text
  // has moved to row 1.
  EXPECT_EQ(rows[1].message, "100% done");
  EXPECT_EQ(rows[0].type, AssemblyMsg::kWarning);
  EXPECT_EQ(rows[0].tool, "\\") << "no tool is held";
  EXPECT_EQ(rows[0].time.size(), 16u);
}

TEST_F(MainFrameTest, ThePracticeModeOnTheScreenInBothLanguages) {
  ASSERT_TRUE(env.doc->LoadAssemblyModel());
  frame->MoveWindow(0, 0, 1280, 800);
  frame->ShowWindow(SW_SHOW);
  ASSERT_TRUE(WaitExposed(hwnd));
  struct Row {
    int language;
    const char* picture;
    const char* ready;
    const char* wrench;
  };
  const Row rows[] = {
      {1, "mainframe.png", "The gear pump is ready to be assembled.", "Choose a wrench first."},
      {0, "mainframe_cn.png", "齿轮泵已准备好装配。", "请先选择扳手。"},
  };
  for (const Row& row : rows) {
    // The index is set before the list is loaded, since it names the language. The model, bar, box
    // and library are then refreshed in turn, because the controls hold texts of the language
    // before.
    g_langIndex = row.language;
    LoadLanguageList();
    env.settings->SetCurrentModel("gearpump", ".\\gearpump\\");
    frame->UpdateMessageBarTexts();
    frame->SetFrameModelBoxText(env.settings->GetModelTitle());
    frame->RefreshForModel();
    frame->EnterPracticeMode();
    // Removes the lines written in the first language, so the second picture shows its own two
    // messages.
    frame->MessageList()->ClearMessages();
    frame->MessageList()->RebuildMessageRows();
    frame->Normal("%s", row.ready);
    frame->Warning("%s", row.wrench);
    frame->MainView()->FitAll();
    QWidget* top = qm::win::WidgetOf(hwnd)->window();
    top->repaint();
    const QRect area = top->geometry();
    auto grab = [&] {
      return QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
    };
    // Wait until the 3-D view has drawn its background at its full size:
    // its top-right corner is no longer black.
    RECT view;
    ::GetWindowRect(frame->MainView()->GetSafeHwnd(), &view);
    // Window rectangles are in screen coordinates and the grabbed picture starts at the frame's
    // corner, hence the subtraction. The point lies 4 pixels inside the view's corner.
    const QPoint corner(view.right - 4 - area.x(), view.top + 4 - area.y());
    EXPECT_TRUE(PumpUntil([&] { return grab().pixelColor(corner) != QColor(Qt::black); }, 5000));
    const QImage picture = grab();
    // No hidden 3-D view (the teaching page's) shows through at the frame's
    // top-left corner.
    EXPECT_NE(picture.pixelColor(100, 100), QColor(Qt::black));
    const std::string folder = std::string(QM_BINARY_DIR) + "/screenshots";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(picture.save(QString::fromStdString(folder + "/" + row.picture)));
    EXPECT_TRUE(ShownInWindow(Control("center_panel_preview")));
    EXPECT_TRUE(::IsWindowVisible(frame->MainView()->GetSafeHwnd()));
    EXPECT_EQ(std::string(Control("listctrl_btn_allmsg")->get_text()),
              LangText().GetValueNoMark("CMessageBar", "BUTTON_ALL"));
  }
  // The language is shared by the whole program, so the first row's is loaded again for later
  // tests.
  g_langIndex = 1;
  LoadLanguageList();
}

// The exploded view hides the right panel and the message list; their 3-D
// views must leave the screen with them (nothing black over the caption at
// the frame's top-left corner), and the return to the practice mode must put
// the preview back into its slot and paint the right panel again whole.
TEST_F(MainFrameTest, TheExplodedViewAndTheReturnToPracticeOnTheScreen) {
  ASSERT_TRUE(env.doc->LoadAssemblyModel());
  frame->MoveWindow(0, 0, 1280, 800);
  frame->ShowWindow(SW_SHOW);
  ASSERT_TRUE(WaitExposed(hwnd));
  frame->EnterPracticeMode();
  QWidget* top = qm::win::WidgetOf(hwnd)->window();
  const QRect area = top->geometry();
  auto grab = [&] {
    return QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
  };
  // A 3-D view has drawn at its present size once its top-right corner is no
  // longer black.
  auto drawn = [&](HWND view) {
    RECT r;
    ::GetWindowRect(view, &r);
    const QPoint corner(r.right - 4 - area.x(), r.top + 4 - area.y());
    return PumpUntil([&] { return grab().pixelColor(corner) != QColor(Qt::black); }, 5000);
  };
  HWND preview = frame->Preview()->GetSafeHwnd();
  top->repaint();
  ASSERT_TRUE(drawn(frame->MainView()->GetSafeHwnd()));
  ASSERT_TRUE(drawn(preview));
  duPlugin* rightPanel = Control("right_panel");
  ASSERT_NE(rightPanel, nullptr);
  // Taken while the right panel is laid out in the practice mode; the exploded view hides it, and
  // this is the area to compare later.
  RECT panel;
  rightPanel->GetRect(&panel);

  frame->SwitchToExplodeMode();
  PostedExplodeMessages();
  ASSERT_TRUE(drawn(frame->MainView()->GetSafeHwnd()));
  const QImage exploded = grab();
  RECT wide;
  ::GetWindowRect(frame->MainView()->GetSafeHwnd(), &wide);
  // Where the wide 3-D view covered the right panel.
  const QRect covered = QRect(panel.left, panel.top, panel.right - panel.left, panel.bottom - panel.top)
                            .intersected(QRect(wide.left - area.x(), wide.top - area.y(), wide.right - wide.left,
                                               wide.bottom - wide.top));
  // Without an overlap the comparison at the end would have no pixels to count and would pass
  // whatever the screen showed.
  ASSERT_FALSE(covered.isEmpty());
  // A sample from the middle of the top band. The frame's corner must have the same colour, which
  // also catches a stray view that is not black.
  const QColor caption = exploded.pixelColor(area.width() / 2, 4);
  for (const QPoint at : {QPoint(4, 4), QPoint(80, 15), QPoint(150, 50), QPoint(100, 100)})
    EXPECT_NE(exploded.pixelColor(at), QColor(Qt::black)) << at.x() << "," << at.y();
  EXPECT_EQ(exploded.pixelColor(4, 4), caption) << "the caption band starts at the frame's corner";
  EXPECT_FALSE(::IsWindowVisible(preview));
  EXPECT_FALSE(::IsWindowVisible(frame->TeachView()->GetSafeHwnd()));
  const std::string folder = std::string(QM_BINARY_DIR) + "/screenshots";
  std::filesystem::create_directories(folder);
  EXPECT_TRUE(exploded.save(QString::fromStdString(folder + "/mainframe_exploded.png")));

  frame->SwitchToPracticeMode();
  PostedExplodeMessages();
  ASSERT_TRUE(PumpUntil([&] { return ::IsWindowVisible(preview) != FALSE; }));
  auto* slot = dynamic_cast<duHwndObj*>(Control("hwndobj_right_list_treeview_preview"));
  ASSERT_NE(slot, nullptr);
  RECT inSlot, shown;
  slot->GetRect(&inSlot);
  ::GetWindowRect(preview, &shown);
  // The window's rectangle is moved from screen to frame coordinates, in which the slot's
  // rectangle is given.
  EXPECT_EQ(CRect(shown.left - area.x(), shown.top - area.y(), shown.right - area.x(), shown.bottom - area.y()),
            CRect(inSlot))
      << "the preview is back in its slot";
  // Asks Qt's native window as well, as the window call above could report the view shown while
  // its own window is still off the screen.
  QWindow* native = qm::win::WidgetOf(preview)->windowHandle();
  ASSERT_NE(native, nullptr);
  EXPECT_TRUE(native->isVisible()) << "the preview's own window is on the screen again";
  ASSERT_TRUE(drawn(preview));
  // Nothing of the wide 3-D view is left in the right panel.
  auto leftOver = [&](const QImage& now) {
    int count = 0;
    // Every second pixel in both directions is compared, about a quarter of the area, to keep the
    // repeated checks quick.
    for (int y = covered.top(); y <= covered.bottom(); y += 2)
      for (int x = covered.left(); x <= covered.right(); x += 2)
        if (now.pixel(x, y) == exploded.pixel(x, y)) ++count;
    return count;
  };
  // Two in a hundred of the sampled pixels may match, since the two pictures can share a colour by
  // chance. An area of 280 by 600 has 168000 / 4 = 42000 samples and so allows 840.
  const int budget = covered.width() * covered.height() / 4 / 50;
  // A fresh picture is taken on each try, as the panel may be painted some time after the mode
  // change has returned.
  EXPECT_TRUE(PumpUntil([&] { return leftOver(grab()) <= budget; }, 5000))
      << leftOver(grab()) << " of the right panel's sampled pixels still show the exploded view";
}

}  // namespace
