// The main frame: creation, destruction, the model it shows and its switch.
// The recorder header comes before the 3-D headers: their handle macro
// would rewrite one of its member names.
#include "recorder/VscapWnd.h"

#include "shell/MainFrame.h"

#include "core/AssemblyDoc.h"
#include "core/GlobalInfor.h"
#include "core/LanguageTexts.h"
#include "platform/Utility.h"
#include "platform/ui/App.h"
#include "shell/App.h"
#include "shell/CopyRightDlg.h"
#include "shell/EditModelDlg.h"
#include "shell/LibraryBar.h"
#include "shell/ListTreeCtrl.h"
#include "shell/ModelLoadWorker.h"
#include "shell/MsgWnd.h"
#include "shell/PopUpTreeCtrl.h"
#include "shell/ProgramObjects.h"
#include "shell/QNListCtrl.h"
#include "shell/SettingDlg.h"
#include "shell/ShellGlobals.h"
#include "shell/SplashWnd.h"
#include "shell/UserSettings.h"
#include "skin/Buttons.h"
#include "skin/HwndObj.h"
#include "skin/Window.h"
#include "skin/WindowManager.h"
#include "teaching/TeachHtmlView.h"
#include "teaching/TeachTreeView.h"
#include "views/ExplosiveSettingDlg.h"
#include "views/QMAssemblyView.h"
#include "views/ThreeDWnd.h"

namespace {

// Compares byte by byte, so "Pump" equals "PUMP". The casts are needed because std::tolower is
// undefined for negative char values, which bytes above 127 can be.
bool SameText(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

std::string ViewTitle() { return g_pGlobalInfor ? g_pGlobalInfor->GetViewTitle() : std::string(); }

}  // namespace

// These three objects exist for the frame's whole life, which is why m_libraryBar is used
// elsewhere without a null test. The views and lists follow in OnCreate, and other dialogs are
// made when first asked for.
CMainFrame::CMainFrame()
    : m_libraryBar(std::make_unique<CLibraryBar>()),
      m_aboutDlg(std::make_unique<CCopyRightDlg>(this)),
      m_settingDlg(std::make_unique<CSettingDlg>(this)) {}

// Some of this repeats OnDestroy, for a frame whose window was never made or is already gone. The
// null and handle tests let both run in turn.
CMainFrame::~CMainFrame() {
  if (m_recorder) m_recorder.reset();
  if (m_libraryBar) m_libraryBar->ReleaseLibraryImages();
  if (m_chooser) {
    if (m_chooser->GetSafeHwnd()) m_chooser->DestroyWindow();
    m_chooser.reset();
  }
  // The folder of the last teaching package is temporary; RunTeachingProgram removes the previous
  // one at each switch, and the last one is removed here.
  if (!m_teachingFolder.empty()) {
    qm::teaching::DeletePreviousTeachingFolder(m_teachingFolder, qm::teaching::TeachingTmpRoot(GetUserDataDir()));
    m_teachingFolder.clear();
  }
  m_editModelDlg.reset();
  if (m_explodeDlg) {
    if (m_explodeDlg->GetSafeHwnd()) m_explodeDlg->DestroyWindow();
    m_explodeDlg.reset();
  }
}

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs) {
  if (!CFrameWnd::PreCreateWindow(cs)) return FALSE;
  cs.dwExStyle &= ~WS_EX_CLIENTEDGE;
  // A class registered with style 0 alone has no background brush, so Windows does not erase the
  // client area before the skin draws.
  cs.lpszClass = AfxRegisterWndClass(0);
  return TRUE;
}

duWindow* CMainFrame::SkinWindow() const { return duFindWindow(m_hWnd); }

duPlugin* CMainFrame::Control(const char* name) const {
  duWindow* window = SkinWindow();
  return window ? window->FindPlugin(name) : nullptr;
}

// A layout without the slot, or with another kind of control under that name, leaves the child
// unplaced without an error.
void CMainFrame::PlaceInSlot(HWND child, const char* slot) {
  if (auto* holder = dynamic_cast<duHwndObj*>(Control(slot)); holder && child) holder->Attach(child);
}

int CMainFrame::OnCreate(CREATESTRUCT*) {
  if (Default() == -1) return -1;
  // The login window is made before the frame's own layout and children. Here and in the steps
  // below, -1 cancels the creation of the frame.
  if (!m_loginWnd.CreateLoginWindow()) return -1;
  // The layout has to be attached before CreateChildren and Create3DViews, as both place their
  // windows in its slots.
  if (!duWindowManager::Exists() || !duWindowManager::Instance()->duAttach(m_hWnd, kLayoutName)) return -1;
  if (!SkinWindow()) return -1;
  if (!CreateChildren()) return -1;
  SetWindowText(kCaption);
  if (!Create3DViews()) return -1;
  if (g_pGlobalInfor && g_pGlobalInfor->m_openedWithModelFile)
    if (duPlugin* box = Control("combobox_bottom_model")) box->put_visible(FALSE);
  UpdateMessageBarTexts();
  // The tool tip is optional: if it cannot be made, the frame still opens.
  if (m_toolTip.Create(this)) {
    m_toolTip.Activate(TRUE);
    m_toolTip.SetMaxTipWidth(200);
  }
  if (g_pRecorderState && g_pGlobalInfor) {
    m_recorder = std::make_unique<recorder::CVscapWnd>(*g_pRecorderState, *g_pGlobalInfor);
    m_recorder->CreateRecorderWindows();
  }
  AssemblyModel::InstallCoreHooks();
  // The library bar gets plain handles and pointers while the frame keeps ownership, so this has
  // to wait until the views exist.
  m_libraryBar->SetFrameWindow(m_hWnd);
  m_libraryBar->SetPreviewView(m_preview.get());
  m_libraryBar->SetTeachingView(m_teachView.get());
  if (m_mainView) m_libraryBar->SetMainViewWindow(m_mainView->GetSafeHwnd());
  // Set last, once all views exist, so code that runs during the creation above does not find a
  // half-built frame through these globals. OnDestroy clears them again.
  g_pAssemblyFrame = this;
  g_pLibraryBar = this;
  g_pMainGLView = m_mainView.get();
  return 0;
}

// Each child is made with an empty rectangle and then handed to its slot. The first one that fails
// returns false, which makes OnCreate fail too.
bool CMainFrame::CreateChildren() {
  const CRect empty(0, 0, 0, 0);
  m_partList = std::make_unique<CListTreeCtrl>();
  if (!m_partList->Create(empty, this, kIdPartList)) return false;
  m_partList->SetupDefaultColumns();
  m_partList->ShowWindow(SW_SHOW);
  PlaceInSlot(m_partList->GetSafeHwnd(), "right_list_treeview");

  m_teachTree = std::make_unique<CTeachTreeView>();
  if (!m_teachTree->Create(this, empty, kIdTeachTree)) return false;
  PlaceInSlot(m_teachTree->GetSafeHwnd(), "hwndobj_teach_tree");
  CTeachTreeView::Host host;
  host.showTeachingParts = [this](const std::string& parts) { m_libraryBar->ShowTeachingParts(parts); };
  // The text is passed as an argument and not as the format, so a percent sign in it is printed as
  // it is.
  host.report = [this](const std::string& text) { Warning("%s", text); };
  m_teachTree->SetHost(std::move(host));

  m_teachHtml = std::make_unique<CTeachHtmlView>();
  if (!m_teachHtml->Create(WS_CHILD, empty, this, kIdTeachHtml)) return false;
  PlaceInSlot(m_teachHtml->GetSafeHwnd(), "hwndobj_teach_main_view");
  // Linked after both windows exist; the tree keeps a plain pointer to a view that the frame owns.
  m_teachTree->SetHtmlView(m_teachHtml.get());

  if (duWindow* window = SkinWindow()) window->put_visible(TRUE);
  // The message list cannot do without its slot, so a layout lacking it fails here, unlike the
  // other slots, which PlaceInSlot skips in silence.
  if (!Control("center_panel_listctrl")) return false;
  m_msgList = std::make_unique<CQNListCtrl>();
  if (!m_msgList->Create(WS_CHILD | LVS_REPORT | LVS_SINGLESEL, empty, this, kIdMessageList)) return false;
  m_msgList->SetExtendedStyle(m_msgList->GetExtendedStyle() | LVS_EX_FULLROWSELECT);
  PlaceInSlot(m_msgList->GetSafeHwnd(), "center_panel_listctrl");

  // The frame starts in the teaching mode.
  if (auto* teach = dynamic_cast<duCheckBox*>(Control("teach_btn"))) teach->put_checked(TRUE);
  // The handler is called directly after the check mark is set, so the page's state matches the
  // box without a click.
  if (auto* box = dynamic_cast<duCheckBox*>(Control("teach_page_plitter_checkbox"))) {
    box->put_checked(TRUE);
    OnTeachPageSplitterCheck(box, 0, 0);
  }
  return true;
}

bool CMainFrame::Create3DViews() {
  const CRect empty(0, 0, 0, 0);
  m_mainView = std::make_unique<CAssemblyOpenglView>();
  if (!m_mainView->Create(m_hWnd, empty, g_pAssemblyDoc)) return false;
  PlaceInSlot(m_mainView->GetSafeHwnd(), "center_panel_preview");
  // The view gets true for OK alone; cancelling or closing the box counts as no.
  m_mainView->SetQuestionHandler([this](const std::string& text) { return ShowSkinMessageBox(text) == IDOK; });
  m_mainView->SetFrameShortcutHandler([this](char key) { OnViewShortcut(key); });
  // The cursor callback can be called while the view is missing, hence the test. It captures the
  // frame, so OnDestroy uninstalls it.
  m_dragCursor.Install([this](HCURSOR cursor) {
    if (m_mainView) m_mainView->SetDragCursor(cursor);
  });

  m_teachView = std::make_unique<CTeachOpenglView>();
  if (!m_teachView->Create(m_hWnd, empty)) return false;
  PlaceInSlot(m_teachView->GetSafeHwnd(), "hwndobj_right_viewmodel_view");
  m_teachView->SetShowHoverNames(true);

  m_preview = std::make_unique<CAssemblyPreview>();
  if (!m_preview->Create(m_hWnd, empty)) return false;
  PlaceInSlot(m_preview->GetSafeHwnd(), "hwndobj_right_list_treeview_preview");
  return true;
}

void CMainFrame::OnDestroy() {
  // Comes before anything is torn down, while the views and the splash still exist.
  StopModelDisplay();
  // Each global is cleared just if it still points here, so another frame that has taken its place
  // is left alone. This happens before the views go, so that nobody reaches a destroyed view
  // through them.
  if (g_pAssemblyFrame == this) g_pAssemblyFrame = nullptr;
  if (g_pLibraryBar == this) g_pLibraryBar = nullptr;
  if (g_pMainFrame == this) g_pMainFrame = nullptr;
  if (g_pMainGLView == m_mainView.get()) g_pMainGLView = nullptr;
  m_dragCursor.Uninstall();
  if (m_recorder) m_recorder.reset();
  if (m_chooser && m_chooser->GetSafeHwnd()) m_chooser->DestroyWindow();
  if (m_splash && m_splash->GetSafeHwnd()) m_splash->DestroyWindow();
  if (m_mainView) m_mainView->Destroy();
  if (m_teachView) m_teachView->Destroy();
  if (m_preview) m_preview->Destroy();
  // The layout is detached after the native windows placed in its slots are gone, and the default
  // handling closes the sequence.
  if (duWindowManager::Exists()) duWindowManager::Instance()->duDetach(m_hWnd);
  Default();
}

// The base class is not called, so WM_CLOSE does not destroy the frame by itself; EndProgram
// decides how it goes.
void CMainFrame::OnClose() { qm::shell::EndProgram(); }

void CMainFrame::OnSize(UINT type, int cx, int cy) {
  CFrameWnd::OnSize(type, cx, cy);
  if ((type == SIZE_RESTORED || type == SIZE_MAXIMIZED) && m_partList && m_partList->GetSafeHwnd() &&
      m_partList->IsWindowVisible()) {
    m_partList->Invalidate();
    // Position, size and order stay as they are; SWP_FRAMECHANGED makes the list work out its
    // non-client area, such as its scroll bars, again. Minimizing skips this.
    m_partList->SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
  }
}

void CMainFrame::OnShowWindow(BOOL show, UINT status) {
  CFrameWnd::OnShowWindow(show, status);
  // Posted, so the views are refreshed after the show has been handled and their windows count as
  // visible.
  if (show) PostMessage(kMsgRefreshViews);
}

// A native view sized while its frame was hidden may still draw at the size
// its window had then; each view hears its size again once it is shown.
LRESULT CMainFrame::OnRefreshViews(WPARAM, LPARAM) {
  for (HWND view :
       {m_mainView ? m_mainView->GetSafeHwnd() : nullptr, m_teachView ? m_teachView->GetSafeHwnd() : nullptr,
        m_preview ? m_preview->GetSafeHwnd() : nullptr}) {
    // A view that is missing or not visible is passed over; IsWindowVisible also fails while a
    // parent is hidden.
    if (!view || !::IsWindowVisible(view)) continue;
    RECT r;
    ::GetClientRect(view, &r);
    ::SendMessage(view, WM_SIZE, SIZE_RESTORED, MAKELPARAM(r.right - r.left, r.bottom - r.top));
    ::InvalidateRect(view, nullptr, FALSE);
  }
  return 0;
}

// Returning TRUE marks the wheel as handled, so it goes no further from the frame.
BOOL CMainFrame::OnMouseWheel(UINT, short, CPoint) { return TRUE; }
void CMainFrame::OnLButtonDown(UINT, CPoint) {}

// Running animations stop first, even without a document. A wParam of 0 passes true to
// ToggleExplodedView under a wait cursor and 1 passes false; other values do no more than stop the
// timers.
LRESULT CMainFrame::OnExplodedView(WPARAM wParam, LPARAM) {
  if (m_mainView) m_mainView->KillAnimationTimers();
  if (!g_pAssemblyDoc) return 0;
  if (wParam == 0) {
    if (m_mainView) m_mainView->SetWaitCursor(true);
    g_pAssemblyDoc->m_model.ToggleExplodedView(true);
    if (m_mainView) m_mainView->SetWaitCursor(false);
  } else if (wParam == 1) {
    g_pAssemblyDoc->m_model.ToggleExplodedView(false);
  }
  return 0;
}

// Makes the splash on the first call and uses it again afterwards; 0 means it is there, -1 that
// its window could not be made.
int CMainFrame::ShowSplash() {
  if (!m_splash) m_splash = std::make_unique<CSplashWnd>();
  if (!m_splash->GetSafeHwnd() && !m_splash->CreateSplash()) return -1;
  // A null second window is HWND_TOP, so with the move and size flags this just raises the splash.
  m_splash->SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  return 0;
}

void CMainFrame::SetFrameModelBoxText(const std::string& name) {
  if (duPlugin* box = Control("combobox_bottom_model")) {
    box->put_text(name.c_str());
    box->Redraw();
  }
  // Hides the chooser even if the layout has no model box, so a pick closes it in any case.
  HideModelChooser();
}

void CMainFrame::HideModelChooser() {
  if (m_chooser && m_chooser->GetSafeHwnd()) m_chooser->HideChooser();
}

std::string CMainFrame::ModelTitle() const { return g_pGlobalInfor ? g_pGlobalInfor->GetModelTitle() : std::string(); }

// The list's columns and the five buttons take their texts again from the interface texts; a
// button missing from the layout is skipped.
void CMainFrame::UpdateMessageBarTexts() {
  if (m_msgList) m_msgList->SetupMessageColumns();
  static constexpr std::pair<const char*, const char*> kButtons[] = {
      {"listctrl_btn_normalmsg", "BUTTON_NORMAL"}, {"listctrl_btn_warnmsg", "BUTTON_WARNING"},
      {"listctrl_btn_errormsg", "BUTTON_ERROR"},   {"listctrl_btn_allmsg", "BUTTON_ALL"},
      {"listctrl_btn_clearmsg", "BUTTON_CLEAR"},
  };
  for (const auto& [name, key] : kButtons)
    if (duPlugin* button = Control(name)) {
      button->put_text(LangText().GetValueNoMark("CMessageBar", key).c_str());
      button->Redraw();
    }
}

void CMainFrame::RefreshForModel() {
  // The counts, the picked text and the list selection belong to the previous model and are
  // cleared before the library bar is filled again.
  m_libraryBar->ZeroElementCounts();
  GetLibraryPick().displayText.clear();
  m_libraryBar->ClearLibraryListSelection();
  m_libraryBar->ReloadLibraryBar();
  if (m_partList) m_partList->FillPartList();
  RunTeachingProgram();
  for (int tab = 1; tab <= 3; ++tab) {
    const std::string name = "maintab" + std::to_string(tab);
    if (duPlugin* p = Control(name.c_str())) {
      // The tabs count from 1 and the text keys from 0, so maintab1 takes TOOLBAR0 and maintab3
      // takes TOOLBAR2.
      std::string text = LangText().GetValue("TOOLBAR", "TOOLBAR" + std::to_string(tab - 1));
      if (text.size() > 255) text.resize(255);
      p->put_text(text.c_str());
      p->Redraw();
    }
  }
  SetCaptionText(ViewTitle());
}

void CMainFrame::RunTeachingProgram() {
  const std::string userData = GetUserDataDir();
  const std::string tmpRoot = qm::teaching::TeachingTmpRoot(userData);
  // The previous package goes before a new one is made, and before the early return, so it is
  // removed even when no new one can follow.
  if (!m_teachingFolder.empty()) {
    qm::teaching::DeletePreviousTeachingFolder(m_teachingFolder, tmpRoot);
    m_teachingFolder.clear();
  }
  if (!g_pGlobalInfor || !m_teachTree) return;
  std::string appData;
  const bool haveAppData = GetAppDataDirPath(appData);
  const qm::teaching::TeachingPackage package =
      qm::teaching::MakeTeachingPackage(GetLanIniPath(), haveAppData ? userData : std::string(), GetLanguageName(),
                                        g_pGlobalInfor->GetModelFolder(), g_pGlobalInfor->GetModelName());
  // Stored before the package runs, so the next call or the destructor can remove the folder
  // whatever comes of the run.
  m_teachingFolder = package.folder;
  m_teachTree->SetFolders({package.folder, GetLanIniPath(), GetLanguageName()});
  m_teachTree->RunTeachingPackage(package, tmpRoot);
}

void CMainFrame::ModelSelected(const std::string& title) {
  if (!m_hWnd || !g_pGlobalInfor || !g_pAssemblyDoc) return;
  SetFrameModelBoxText(title);
  // Without a chooser the current name and folder are used, so SwitchModel reloads just if the
  // title differs.
  const std::string name = m_chooser ? m_chooser->GetSelectedModelName() : g_pGlobalInfor->GetModelName();
  const std::string folder = m_chooser ? m_chooser->GetModelFolder(nullptr, name) : g_pGlobalInfor->GetModelFolder();
  SwitchModel(title, name, folder);
}

void CMainFrame::SwitchModel(const std::string& title, const std::string& name, const std::string& folder) {
  if (!g_pGlobalInfor || !g_pAssemblyDoc) return;
  SetFrameModelBoxText(title);
  // All three must match for the switch to be skipped: the same name in another folder is another
  // model. The box text above is set either way.
  if (SameText(title, g_pGlobalInfor->GetModelTitle()) && SameText(name, g_pGlobalInfor->GetModelName()) &&
      SameText(folder, g_pGlobalInfor->GetModelFolder()))
    return;
  // Kept before SetCurrentModel overwrites them; the failure branch needs both to go back.
  const std::string oldName = g_pGlobalInfor->GetModelName();
  const std::string oldFolder = g_pGlobalInfor->GetModelFolder();
  g_pGlobalInfor->SetCurrentModel(name, folder);
  g_pAssemblyDoc->ClearAssemblyModel();
  g_pAssemblyDoc->SetCurrentToolId("");
  if (!g_pAssemblyDoc->LoadAssemblyModel()) {
    ShowMessage("Failed to Load Assembly Model");
    // Back to the model that was shown, so that no window shows one model
    // over another's data.
    g_pGlobalInfor->SetCurrentModel(oldName, oldFolder);
    g_pAssemblyDoc->ClearAssemblyModel();
    // If no model was set before, nothing is loaded and the box is emptied. Should the old model
    // fail to load as well, the box is emptied too, so it names no model that is not there.
    const bool restored = !oldName.empty() && g_pAssemblyDoc->LoadAssemblyModel();
    SetFrameModelBoxText(restored ? g_pGlobalInfor->GetModelTitle() : std::string());
    // The library bar and the part list are filled from the restored data. The user settings are
    // not touched on this path, so a model that failed to load is not remembered.
    m_libraryBar->ReloadLibraryBar();
    if (m_partList) m_partList->FillPartList();
    if (m_mainView) m_mainView->UpdateStepProgress(true);
    UpdateExplodeButton();
    return;
  }
  // Both side views may still hold parts of the old model, which has just been cleared from the
  // document.
  if (m_preview) m_preview->RemoveAll();
  if (m_teachView) m_teachView->RemoveAll();
  Normal("%s: %s", LangText().GetValueNoMark("CQMAssemblyApp", "LOADMODEL"), title);
  qm::shell::UserSettings user;
  // Written just when the file could be read, so the model name is changed on top of the existing
  // entries.
  if (user.Read()) {
    user.SetModel(name);
    user.Write();
  }
  m_libraryBar->ReloadLibraryBar();
  if (m_partList) m_partList->FillPartList();
  RunTeachingProgram();
  SetCaptionText(ViewTitle());
  if (m_mainView) {
    m_mainView->UpdateStepProgress(true);
    m_mainView->SetPendingPartName("");
  }
  UpdateExplodeButton();
}

// Shows the button for a model with an exploded view and hides it for others.
// ToggleExplodedView(true) is called even if the layout lacks the button.
void CMainFrame::UpdateExplodeButton() {
  duPlugin* button = Control("explode_btn");
  if (g_pAssemblyDoc && g_pAssemblyDoc->m_model.m_hasExplodedView) {
    if (button) button->put_visible(TRUE);
    g_pAssemblyDoc->m_model.ToggleExplodedView(true);
  } else if (button) {
    button->put_visible(FALSE);
  }
  if (button) button->Redraw();
  Invalidate();
}

void CMainFrame::ShowEditModelDialog() {
  if (!m_editModelDlg) {
    m_editModelDlg = std::make_unique<CEditModelDlg>();
    if (!m_editModelDlg->Create(this)) {
      // A dialog that failed to open is dropped, so the next call tries again instead of showing
      // one without a window.
      m_editModelDlg.reset();
      return;
    }
  }
  m_editModelDlg->ShowWindow(SW_SHOW);
}

void CMainFrame::ShowExplodeSettings() {
  if (!m_explodeDlg) {
    m_explodeDlg = std::make_unique<CExplosiveSettingDlg>();
    if (!m_explodeDlg->Create(this)) {
      m_explodeDlg.reset();
      return;
    }
  }
  m_explodeDlg->ShowWindow(SW_SHOW);
  // The button appears here even for a model that brings no exploded view of its own, which
  // UpdateExplodeButton would hide.
  if (duPlugin* button = Control("explode_btn")) button->put_visible(TRUE);
  SwitchToExplodeMode();
  // Posted, so the view handles it after this function has returned and the dialog is on screen.
  if (m_mainView) ::PostMessage(m_mainView->GetSafeHwnd(), kMsgStaticExplosion, 0, 0);
}

// Just the capital letters E, O and S are known; other keys are ignored.
void CMainFrame::OnViewShortcut(char key) {
  if (key == 'E')
    ShowExplodeSettings();
  else if (key == 'O' || key == 'S')
    // Posted: the file dialog runs once the view's key handling is over.
    PostMessage(WM_COMMAND, key == 'O' ? ID_FILE_OPEN : ID_FILE_SAVE);
}

int CMainFrame::ShowSkinMessageBox(const std::string& text) {
  ReleaseMouseForModal();
  CMessageBoxDlg box(0, text, this);
  // Whatever ends the box other than OK is turned into IDCANCEL, so callers have two results to
  // handle.
  return box.DoModal() == IDOK ? IDOK : IDCANCEL;
}

// A handler in m_showMessage takes the text in place of the system box, which would wait for the
// user.
void CMainFrame::ShowMessage(const std::string& text) {
  if (m_showMessage)
    m_showMessage(text);
  else
    AfxMessageBox(text.c_str(), MB_OK);
}

// The text goes to the skin window without a length limit here; without a layout the call does
// nothing.
void CMainFrame::SetCaptionText(const std::string& text) {
  if (duWindow* window = SkinWindow()) {
    window->put_text(text.c_str());
    window->Redraw();
  }
}
