// The main frame's skin events, pop-up menus, commands, keys and close roads.
// The recorder header comes before the 3-D headers: their handle macro
// would rewrite one of its member names.
#include "recorder/VscapWnd.h"

#include <cstring>

#include "core/AssemblyDoc.h"
#include "core/GlobalInfor.h"
#include "core/LanguageTexts.h"
#include "platform/SharedIds.h"
#include "platform/Utility.h"
#include "platform/ui/App.h"
#include "platform/ui/Menu.h"
#include "shell/App.h"
#include "shell/CopyRightDlg.h"
#include "shell/LibraryBar.h"
#include "shell/MainFrame.h"
#include "shell/PopUpTreeCtrl.h"
#include "shell/QNListCtrl.h"
#include "shell/SettingDlg.h"
#include "skin/Window.h"
#include "teaching/TeachingPackage.h"
#include "views/QMAssemblyView.h"

// clang-format off
BEGIN_MESSAGE_MAP(CMainFrame, CFrameWnd)
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_WM_CLOSE()
  ON_WM_SIZE()
  ON_WM_SHOWWINDOW()
  ON_WM_MOUSEWHEEL()
  ON_WM_LBUTTONDOWN()
  ON_WM_RBUTTONDOWN()
  ON_WM_RBUTTONUP()
  ON_WM_SYSCOMMAND()
  ON_MESSAGE(qm::kWmSkinNotify, OnSkinNotify)
  ON_MESSAGE(CMainFrame::kMsgExplodedView, OnExplodedView)
  ON_MESSAGE(CMainFrame::kMsgRefreshViews, OnRefreshViews)
  ON_MESSAGE(CMainFrame::kMsgRunDialog, OnRunDialog)
  ON_COMMAND(CMainFrame::kCmdRapidLoad, OnRapidLoad)
  ON_COMMAND(CMainFrame::kCmdRapidUnload, OnRapidUnload)
  ON_COMMAND_RANGE(CMainFrame::kCmdCaptureFixed, CMainFrame::kCmdCaptureFixed, OnRecorderCommand)
  ON_COMMAND_RANGE(CMainFrame::kCmdCaptureRegion, CMainFrame::kCmdStopRecord, OnRecorderCommand)
END_MESSAGE_MAP()
// clang-format on

const duEventRow<CMainFrame> CMainFrame::kEvents[] = {
    {"record_btn", 1, &CMainFrame::ShowRecordMenu},
    {"exam_btn", 1, &CMainFrame::ShowExamMenu},
    {"sysForum", 1, &CMainFrame::OpenForumPage},
    {"sysMore", 1, &CMainFrame::ShowAboutWindow},
    {"shezhi_btn", 1, &CMainFrame::ShowSettingsWindow},
    {"teach_btn", 1, &CMainFrame::OnTeachButton},
    {"peixun_btn", 1, &CMainFrame::OnPracticeButton},
    {"explode_btn", 1, &CMainFrame::OnExplodeButton},
    {"center_panel_splitter_checkbox", 1, &CMainFrame::OnCenterSplitterCheck},
    {"right_list_treeviewsplitter_checkbox", 1, &CMainFrame::OnRightListSplitterCheck},
    {"teach_page_plitter_checkbox", 1, &CMainFrame::OnTeachPageSplitterCheck},
    {"training_page_plitter_checkbox", 1, &CMainFrame::OnTrainingPageSplitterCheck},
    {"sysMin", 1, &CMainFrame::OnMinimizeButton},
    {"sysMax", 1, &CMainFrame::OnMaximizeButton},
    {"teach_btn", 0xF03, &CMainFrame::ShowTeachTip},
    {"teach_btn", 0xF04, &CMainFrame::HideButtonTip},
    {"peixun_btn", 0xF03, &CMainFrame::ShowPracticeTip},
    {"peixun_btn", 0xF04, &CMainFrame::HideButtonTip},
    {"explode_btn", 0xF03, &CMainFrame::ShowExplodeTip},
    {"explode_btn", 0xF04, &CMainFrame::HideButtonTip},
    {"sysClose", 0xF03, &CMainFrame::ShowCloseTip},
    {"sysClose", 0xF04, &CMainFrame::HideButtonTip},
    {"sysMax", 0xF03, &CMainFrame::ShowMaxTip},
    {"sysMax", 0xF04, &CMainFrame::HideButtonTip},
    {"sysMin", 0xF03, &CMainFrame::ShowMinTip},
    {"sysMin", 0xF04, &CMainFrame::HideButtonTip},
    {"sysMore", 0xF03, &CMainFrame::ShowMoreTip},
    {"sysMore", 0xF04, &CMainFrame::HideButtonTip},
    {"shezhi_btn", 0xF03, &CMainFrame::ShowSettingsTip},
    {"shezhi_btn", 0xF04, &CMainFrame::HideButtonTip},
    {"record_btn", 0xF03, &CMainFrame::ShowRecordTip},
    {"record_btn", 0xF04, &CMainFrame::HideButtonTip},
    {"exam_btn", 0xF03, &CMainFrame::ShowExamTip},
    {"exam_btn", 0xF04, &CMainFrame::HideButtonTip},
    {"sysForum", 0xF03, &CMainFrame::ShowForumTip},
    {"sysForum", 0xF04, &CMainFrame::HideButtonTip},
    {nullptr, 0, nullptr},
};

namespace {

// The event table above spells these values as literals (1, 0xF03, 0xF04), so an id changed here
// must be changed there too.
constexpr int kEventClick = 1;
constexpr int kEventMouseIn = 0xF03;
constexpr int kEventMouseLeave = 0xF04;
constexpr int kEventMouseLDown = 0xF05;
constexpr int kEventMouseRDown = 0xF07;
constexpr int kEventDbClick = 0xF10;

// Matches anywhere in the name, so a short part also catches every longer name built on it:
// "ltp_layout_btn" is found in "ltp_layout_btn_0_1_02".
bool Contains(const char* name, const char* part) { return std::strstr(name, part) != nullptr; }

std::string Text(const char* section, const char* key) { return LangText().GetValueNoMark(section, key); }

bool EqualNoCase(const char* a, const char* b) { return strcasecmp(a, b) == 0; }

}  // namespace

// --- tips --------------------------------------------------------------------

void CMainFrame::ShowTip(const std::string& text) {
  // The tool is registered for the frame window, not for the skin control, because skin controls
  // are passed here only as objects inside that window. The guard lets tips be requested before
  // the tooltip window exists.
  if (m_toolTip.GetSafeHwnd()) m_toolTip.AddTool(this, text.c_str());
}

void CMainFrame::HideButtonTip(duPlugin*, std::intptr_t, std::intptr_t) {
  // All buttons share the frame as their tool, so leaving whichever button removes the current
  // text; otherwise it would stay attached to the whole frame.
  if (m_toolTip.GetSafeHwnd()) m_toolTip.DelTool(this);
}

void CMainFrame::ShowTeachTip(duPlugin*, std::intptr_t, std::intptr_t) { ShowTip(Text("CMainFrm", "TEACHINGMODE")); }
void CMainFrame::ShowPracticeTip(duPlugin*, std::intptr_t, std::intptr_t) { ShowTip(Text("CMainFrm", "PRACTICEMODE")); }
void CMainFrame::ShowExplodeTip(duPlugin*, std::intptr_t, std::intptr_t) { ShowTip(Text("CMainFrm", "EXPLODEMODE")); }
void CMainFrame::ShowCloseTip(duPlugin*, std::intptr_t, std::intptr_t) {
  ShowTip(Text("CMainFrm", "MESSAGEBAR_CLOSE"));
}
void CMainFrame::ShowMaxTip(duPlugin*, std::intptr_t, std::intptr_t) { ShowTip(Text("CMainFrm", "MAXINUM")); }
void CMainFrame::ShowMinTip(duPlugin*, std::intptr_t, std::intptr_t) { ShowTip(Text("CMainFrm", "MININUM")); }
void CMainFrame::ShowMoreTip(duPlugin*, std::intptr_t, std::intptr_t) { ShowTip(Text("CLibThTabBnDlg", "MENU3")); }
void CMainFrame::ShowSettingsTip(duPlugin*, std::intptr_t, std::intptr_t) { ShowTip(Text("CLibThTabBnDlg", "MENU1")); }
void CMainFrame::ShowRecordTip(duPlugin*, std::intptr_t, std::intptr_t) { ShowTip(Text("CLibThTabBnDlg", "MENU4")); }
void CMainFrame::ShowExamTip(duPlugin*, std::intptr_t, std::intptr_t) { ShowTip(Text("CLibThTabBnDlg", "MENU5")); }
// A fixed text that is the same in each language, unlike the other button tips, which are looked
// up.
void CMainFrame::ShowForumTip(duPlugin*, std::intptr_t, std::intptr_t) { ShowTip("BBS"); }

// --- the notification --------------------------------------------------------

LRESULT CMainFrame::OnSkinNotify(WPARAM wParam, LPARAM lParam) {
  auto* control = reinterpret_cast<duPlugin*>(wParam);
  auto* record = reinterpret_cast<const duNotifyRecord*>(lParam);
  // A control without a name stops here and does not reach the event table either; everything
  // below relies on the name being non-null.
  if (!control || !record || !control->get_name()) return 0;
  const char* name = control->get_name();
  const int event = static_cast<int>(record->id);
  // A press, click or double click on the model box opens the chooser, and on another named
  // control it hides it. One mouse action can bring several of these events, so OpenModelChooser
  // has to be repeatable.
  if (event == kEventClick || event == kEventDbClick || event == kEventMouseLDown) {
    if (Contains(name, "combobox_bottom_model"))
      OpenModelChooser(control);
    else
      HideModelChooser();
  }
  if (event == kEventDbClick) ToggleMaximized();
  // Closing acts on the press, which is why the table holds only tip rows for "sysClose". The
  // close message is sent, not posted, and the code below still uses the control and the frame, so
  // handling it must not destroy them on the spot.
  if (event == kEventMouseLDown && std::strcmp(name, "sysClose") == 0) CloseByLogout();
  if (event == kEventMouseIn || event == kEventMouseLeave) HandleLibraryHover(control, event);
  // A right press on a library component records it for the quick load and unload menu. On another
  // named control it sets the selection to -1, which fails the index test in OnRButtonDown, so no
  // menu opens for an old choice.
  if (event == kEventMouseRDown) {
    if (Contains(name, "ltp_layout_btn"))
      m_libraryBar->NoteComponentUnderPointer(control);
    else
      SetSelectedComponentIndex(-1);
  }
  // Library and tool buttons are dead in the exploded view. A double click counts like a click, so
  // quick repeated clicking is not lost. The flag tells component buttons (true) from tool buttons
  // (false).
  if ((event == kEventClick || event == kEventDbClick) && m_mode != kModeExploded) {
    if (Contains(name, "ltp_layout_btn"))
      m_libraryBar->OnLibraryButtonClick(control, true);
    else if (Contains(name, "mtp_btn_"))
      m_libraryBar->OnLibraryButtonClick(control, false);
  }
  if (event == kEventClick && strcasestr(name, "listctrl_btn_")) HandleMessageFilter(name);
  // The table runs last and in addition to the steps above: a click on "teach_btn" first hides the
  // model chooser and then reaches OnTeachButton.
  return duDispatchSkinNotify(this, kEvents, wParam, lParam);
}

void CMainFrame::HandleLibraryHover(duPlugin* control, int event) {
  const char* name = control->get_name();
  // One event can match more than one test below, for instance a component button by its exact
  // name and again by its prefix, so this step must stay harmless when repeated.
  auto treat = [&] {
    if (event == kEventMouseIn)
      m_libraryBar->ShowStoredHoverText(control, m_toolTip, this);
    else if (m_toolTip.GetSafeHwnd())
      m_toolTip.DelTool(this);
  };
  for (int tab = 1; tab <= 3; ++tab) {
    // Components lie two to a row, rounded up so that an odd last one gets its own row: 5 elements
    // give (5 + 1) / 2 = 3 rows, 4 give 2.
    const int rows = (m_libraryBar->ElementCount(tab) + 1) / 2;
    for (int r = 0; r < rows; ++r) {
      // Tabs count from 1 here but from 0 in the layout names, so tab 1, row 2 gives
      // "ltp_layout_0_02". The zero before the row is a fixed character, not padding. These names
      // must agree with those of the skin controls.
      const std::string layout = "ltp_layout_" + std::to_string(tab - 1) + "_0" + std::to_string(r);
      // A row whose layout is missing is skipped together with both of its buttons.
      if (!Control(layout.c_str())) continue;
      if (Contains(name, layout.c_str())) treat();
      for (int column = 0; column < 2; ++column) {
        const std::string button =
            "ltp_layout_btn_" + std::to_string(tab - 1) + "_" + std::to_string(column) + "_0" + std::to_string(r);
        duPlugin* b = Control(button.c_str());
        if (b && b->get_visible() && Contains(name, button.c_str())) treat();
      }
    }
    // Unlike the layouts, the tab buttons are numbered from 1, so the counter goes in unchanged.
    const std::string tabButton = "product_tab_btn_" + std::to_string(tab);
    if (Control(tabButton.c_str()) && Contains(name, tabButton.c_str())) treat();
  }
  // Catches component buttons by prefix alone, whatever the loops found for their row.
  if (Contains(name, "ltp_layout_btn_")) treat();
  if (Contains(name, "mtp_btn")) {
    // Tool buttons do not use the stored hover texts; the tip shows the control's own name.
    if (event == kEventMouseIn)
      ShowTip(name);
    else if (m_toolTip.GetSafeHwnd())
      m_toolTip.DelTool(this);
  }
}

void CMainFrame::HandleMessageFilter(const char* name) {
  if (!m_msgList) return;
  // Pairs each button with the number handed to SetFilter. Comparison is by whole name and ignores
  // case, in line with the case-blind search that leads here.
  static constexpr std::pair<const char*, int> kFilters[] = {{"listctrl_btn_allmsg", 0},
                                                             {"listctrl_btn_normalmsg", 1},
                                                             {"listctrl_btn_warnmsg", 2},
                                                             {"listctrl_btn_errormsg", 3}};
  for (const auto& [button, filter] : kFilters)
    if (EqualNoCase(name, button)) {
      m_msgList->SetFilter(filter);
      // Setting the filter comes first, so that the rows are rebuilt under the new choice.
      m_msgList->RebuildMessageRows();
      return;
    }
  if (EqualNoCase(name, "listctrl_btn_clearmsg")) {
    // An empty list is not cleared again, but its rows are rebuilt in both cases.
    if (!m_msgList->Messages().empty()) m_msgList->ClearMessages();
    m_msgList->RebuildMessageRows();
  }
}

void CMainFrame::OpenModelChooser(duPlugin* box) {
  RECT rect;
  box->GetRect(&rect);
  // The chooser is a pop-up and is placed in screen coordinates, while the box's rectangle is
  // relative to the frame's client area.
  ClientToScreen(&rect);
  // The wait cursor covers creating and filling the chooser on first use. Each way out of this
  // method has to put the old cursor back.
  HCURSOR old = ::SetCursor(::LoadCursor(nullptr, IDC_WAIT));
  if (!m_chooser) {
    m_chooser = std::make_unique<CPopUpTreeCtrl>();
    if (!m_chooser->CreateChooser(WS_EX_TOOLWINDOW, WS_POPUP | WS_VISIBLE, CRect(0, 0, 0, 0), this)) {
      // Dropping the failed object leaves the pointer null, so the next click tries to create the
      // chooser again instead of using one without a window.
      m_chooser.reset();
      ::SetCursor(old);
      return;
    }
    m_chooser->ShowWindow(SW_HIDE);
    // The product folder is read only when the chooser is created; later openings reuse the loaded
    // tree, so a different product folder would not show up through this method alone.
    const std::string product = g_pGlobalInfor ? g_pGlobalInfor->GetProductFolder() : std::string();
    m_chooser->LoadModelTree(GetLanIniPath() + "/model/" + product + ".xml", CPopUpTreeCtrl::kImageBitmap);
    // The callback holds the bare frame pointer. The frame owns the chooser, so the callback must
    // not be handed to anything that outlives the frame.
    m_chooser->SetSelectionCallback([this](const std::string& title) { ModelSelected(title); });
  }
  const int height = CPopUpTreeCtrl::kDropHeight;
  // The list opens upwards, as wide as the box, with its bottom edge on the box's top. With a box
  // top at 700 and a height of 300, it would span 400 to 700.
  m_chooser->MoveWindow(rect.left, rect.top - height, rect.right - rect.left, height);
  m_chooser->ShowBelow();
  ::SetCursor(old);
}

// --- menus --------------------------------------------------------------------

// A menu or dialog opened from a skin click runs while the skin still holds
// the mouse for the clicked control; the capture goes first, so that the
// new window gets the mouse.
void CMainFrame::ReleaseMouseForModal() {
  // Only a capture held by the frame itself is released; one held by another window is left alone.
  if (::GetCapture() == m_hWnd) ::ReleaseCapture();
}

void CMainFrame::TrackMenu(HMENU menu, POINT screen) {
  // The capture is released before the replaceable tracker too, so both ways start from the same
  // mouse state. The default call returns once the menu is closed, which lets the callers destroy
  // the menu right afterwards; the chosen command arrives at the frame as WM_COMMAND.
  ReleaseMouseForModal();
  if (m_trackMenu)
    m_trackMenu(menu, screen);
  else
    ::TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_RIGHTBUTTON, screen.x, screen.y, 0, m_hWnd, nullptr);
}

void CMainFrame::ShowRecordMenu(duPlugin*, std::intptr_t, std::intptr_t) {
  POINT at;
  if (duPlugin* button = Control("record_btn")) {
    RECT frame, r;
    GetWindowRect(&frame);
    button->GetRect(&r);
    // Adds the button's place to the frame's window corner, which fits as long as the client area
    // starts at that corner. A frame at (100, 50) and a button with left 300 and bottom 40 put the
    // menu at (400, 90), just under the button. Without the button, the cursor position serves.
    at = {frame.left + r.left, frame.top + r.bottom};
  } else {
    ::GetCursorPos(&at);
  }
  // The menu is loaded afresh for each showing, because the settings sub-menu is appended below
  // and would pile up in a menu that was kept.
  CMenu menu;
  if (!menu.LoadMenu(kMenuResource)) return;
  CMenu* record = menu.GetSubMenu(kSubMenuRecord);
  if (!record) return;
  // The first two entries are addressed by position and get both their text and their command id
  // here, so the order of the entries in the resource matters.
  record->ModifyMenu(0, MF_BYPOSITION | MF_STRING, kCmdStartRecord, Text("MENU", "STAREC").c_str());
  record->ModifyMenu(1, MF_BYPOSITION | MF_STRING, kCmdStopRecord, Text("MENU", "STPREC").c_str());
  CMenu settings;
  settings.CreatePopupMenu();
  settings.AppendMenu(MF_STRING, kCmdCaptureFixed, Text("MENU", "FIXEDRECT").c_str());
  settings.AppendMenu(MF_STRING, kCmdCaptureRegion, Text("MENU", "WINRECT").c_str());
  settings.AppendMenu(MF_STRING, kCmdCaptureFullScreen, Text("MENU", "FULLSCREEN").c_str());
  settings.AppendMenu(MF_STRING, kCmdRecorderSettings, Text("MENU", "OTHERPARAM").c_str());
  // Detach hands the sub-menu to the record menu, which destroys it along with itself. Without it,
  // the local object would still own a handle that the parent menu also owns.
  record->AppendMenu(MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(settings.Detach()),
                     Text("MENU", "RECSET").c_str());
  TrackMenu(*record, at);
  menu.DestroyMenu();
}

void CMainFrame::ShowExamMenu(duPlugin*, std::intptr_t, std::intptr_t) {
  POINT at;
  ::GetCursorPos(&at);
  CMenu menu;
  if (!menu.LoadMenu(kMenuResource)) return;
  CMenu* exam = menu.GetSubMenu(kSubMenuExam);
  if (!exam) return;
  // As in the record menu, position decides which entry becomes which command: 0 the exercises, 1
  // the tests.
  exam->ModifyMenu(0, MF_BYPOSITION | MF_STRING, kCmdExercises, Text("MENU", "EXERCISES").c_str());
  exam->ModifyMenu(1, MF_BYPOSITION | MF_STRING, kCmdTests, Text("MENU", "TEST").c_str());
  TrackMenu(*exam, at);
  menu.DestroyMenu();
}

void CMainFrame::OpenForumPage(duPlugin*, std::intptr_t, std::intptr_t) {
  const std::string address = g_pGlobalInfor ? g_pGlobalInfor->m_http : std::string();
  // With no global information or no address set, the button does nothing.
  if (address.empty()) return;
  if (m_openForum)
    m_openForum(address);
  else
    qm::teaching::SpawnProgram({"xdg-open", address});
}

// The dialogs run once the click that asked for them is over: a modal loop
// inside the mouse event would leave the pressed frame holding the mouse.
void CMainFrame::ShowAboutWindow(duPlugin*, std::intptr_t, std::intptr_t) { PostMessage(kMsgRunDialog, kDialogAbout); }

void CMainFrame::ShowSettingsWindow(duPlugin*, std::intptr_t, std::intptr_t) {
  PostMessage(kMsgRunDialog, kDialogSettings);
}

LRESULT CMainFrame::OnRunDialog(WPARAM which, LPARAM) {
  // Both dialogs are used without a null test, so they must exist before a button can post this
  // message. A value that names neither dialog opens nothing.
  ReleaseMouseForModal();
  if (which == kDialogAbout) m_aboutDlg->DoModal();
  if (which == kDialogSettings) m_settingDlg->DoModal();
  return 0;
}

// --- right button and its commands -----------------------------------------------

void CMainFrame::OnRButtonDown(UINT, CPoint pt) {
  bool unlocked = false;
  const bool animating = m_mainView && (m_mainView->IsAnimationTimerRunning(qm::kTimerAssembly) ||
                                        m_mainView->IsAnimationTimerRunning(qm::kTimerTakeOff));
  // The selection call also fills the unlocked flag, so it has to stand before the test of that
  // flag. The menu needs a selected component that is not unlocked, manual mode, and neither the
  // assembly nor the take-off animation running.
  if (g_pGlobalInfor && !g_pGlobalInfor->m_autoMode && !animating && GetSelectedComponentIndex(unlocked) >= 0 &&
      !unlocked) {
    CMenu menu;
    if (menu.LoadMenu(kMenuResource)) {
      // One reading of the flag picks the sub-menu, the command and the text, so the three cannot
      // disagree.
      const bool disassembly = g_pGlobalInfor->m_disassembly;
      if (CMenu* sub = menu.GetSubMenu(disassembly ? kSubMenuUnload : kSubMenuLoad)) {
        sub->ModifyMenu(0, MF_BYPOSITION | MF_STRING, disassembly ? kCmdRapidUnload : kCmdRapidLoad,
                        Text("CMainFrm", disassembly ? "RAPIDUNLOADCOMP" : "RAPIDLOADCOMP").c_str());
        // TrackMenu wants screen coordinates; the conversion works on a copy and leaves the client
        // point as it came.
        POINT screen = pt;
        ClientToScreen(&screen);
        TrackMenu(*sub, screen);
      }
      menu.DestroyMenu();
    }
  }
  // The default handling runs whether or not a menu was shown, and after a shown menu has closed.
  Default();
}

void CMainFrame::OnRButtonUp(UINT, CPoint) {
  // Releasing the right button abandons whatever is in hand: library picks, the current tool and
  // the part name waiting in the main view. The tool buttons are unchecked as well, so the bar
  // does not show a tool that has been put down.
  CancelLibraryPicks();
  EndLibraryPick();
  ReleaseCurrentTool();
  if (m_mainView) m_mainView->SetPendingPartName("");
  m_libraryBar->UncheckToolButtons(-1);
  Default();
}

void CMainFrame::OnRapidLoad() {
  if (!g_pAssemblyDoc) return;
  const std::string id = GetSelectedComponentId();
  // The model decides first; when it refuses, the library and its bar stay as they were.
  if (!g_pAssemblyDoc->m_model.RapidLoad(id)) return;
  ReleaseLibraryElement(id);
  RecountLibraryElements();
  RebuildLibraryBar();
  // The count is read after the recount, so it reflects the part just loaded. With one piece left
  // the pick goes on; at 0 it ends, as there is nothing more to place.
  if (GetLibraryElementCount(id) <= 0) EndLibraryPick();
}

void CMainFrame::OnRapidUnload() {
  if (!g_pAssemblyDoc) return;
  const std::string id = GetSelectedComponentId();
  if (!g_pAssemblyDoc->m_model.RapidUnload(id)) return;
  RecountLibraryElements();
  RebuildLibraryBar();
  // Unlike quick loading, unloading ends the pick whatever the remaining count is.
  EndLibraryPick();
}

void CMainFrame::OnRecorderCommand(UINT id) {
  // The message map needs two ranges for this handler, since the fixed capture command is 32789
  // and the others run from 790 to 794. Without a recorder the command is dropped.
  if (m_recorder) m_recorder->OnRecorderCommand(id, this);
}

// --- close roads and keys ---------------------------------------------------------

void CMainFrame::CloseByLogout() {
  CQMAssemblyApp* app = GetQMApp();
  // A logout that reports failure cancels the close and leaves the program running. Without an
  // application object there is nobody to sign out, and the close goes ahead.
  if (app && !app->SendLogout()) return;
  // The close goes to the application's main window, which need not be this frame; the frame
  // closes itself only when there is none.
  if (CWnd* main = AfxGetMainWnd())
    main->SendMessage(WM_CLOSE);
  else
    SendMessage(WM_CLOSE);
}

void CMainFrame::OnSysCommand(UINT id, LPARAM) {
  // Windows uses the low four bits of the command itself, so they are masked off before comparing:
  // 0xF063 & 0xFFF0 gives 0xF060, which is SC_CLOSE. The system menu's close thus takes the same
  // road through the logout as the caption button.
  if ((id & 0xFFF0) == SC_CLOSE)
    CloseByLogout();
  else
    Default();
}

BOOL CMainFrame::PreTranslateMessage(MSG* msg) {
  // The tooltip sees each message before a branch below can return; it needs the mouse messages to
  // time its showing and hiding.
  if (m_toolTip.GetSafeHwnd()) m_toolTip.RelayEvent(msg);
  if (msg->message == WM_MOUSEWHEEL && m_mainView && m_mainView->GetSafeHwnd()) {
    POINT cursor;
    ::GetCursorPos(&cursor);
    RECT view;
    ::GetWindowRect(m_mainView->GetSafeHwnd(), &view);
    // Wheel messages follow the focus, not the cursor, so the view under the cursor is given the
    // focus. FALSE lets this message go on to its window and skips the base class's translation.
    if (CRect(view).PtInRect(cursor)) {
      ::SetFocus(m_mainView->GetSafeHwnd());
      g_mouseInMainView = true;
      return FALSE;
    }
    // The flag is updated here on wheel messages only, so it tells where the cursor was at the
    // last wheel turn, not where it is now.
    g_mouseInMainView = false;
  }
  // The frame's Ctrl keys, wherever the focus is: E the explode-offset
  // window, O and S the file commands outside the automatic mode (there the
  // main view plays with its keys). Taken here, so that a focused main view
  // does not run them a second time.
  const bool automatic = g_pGlobalInfor && g_pGlobalInfor->m_autoMode;
  // The high bit of the key state means that Ctrl is down. Letter keys have their capital letter
  // as key code, so comparing with 'E' works whatever the Shift state. Without global information
  // the mode counts as manual and all three keys work.
  if (msg->message == WM_KEYDOWN && (::GetKeyState(VK_CONTROL) & 0x8000) &&
      (msg->wParam == 'E' || (!automatic && (msg->wParam == 'O' || msg->wParam == 'S')))) {
    OnViewShortcut(static_cast<char>(msg->wParam));
    // TRUE marks the key as used up, so it is not dispatched to the focused window.
    return TRUE;
  }
  return CFrameWnd::PreTranslateMessage(msg);
}
