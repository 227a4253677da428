#pragma once
// The program's main window. Its whole client area is the skin layout
// "mainframe"; ordinary child windows (part list, teaching tree and page,
// message list, the main 3-D view, the teaching page's 3-D view and the
// preview) sit in named slots of it. The frame shows one of three modes:
// teaching (the teaching page), practice (library bar, message list and
// part list around the main 3-D view) and the exploded view. It is the
// core's frame interface (messages, part list ticks, library counts,
// caption) and its library bar interface, and it answers the skin's
// notifications of its controls, its pop-up menus' commands and a few keys.
//
// The application creates it hidden; its creation creates the login
// window, which shows it once a model is loaded.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/AssemblyFrame.h"
#include "core/LibraryCatalogue.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Frame.h"
#include "shell/LoginWnd.h"
#include "skin/HostEvents.h"
#include "views/DragCursor.h"

class CAssemblyOpenglView;
class CAssemblyPreview;
class CCopyRightDlg;
class CEditModelDlg;
class CExplosiveSettingDlg;
class CLibraryBar;
class CListTreeCtrl;
class CPopUpTreeCtrl;
class CQNListCtrl;
class CSettingDlg;
class CSplashWnd;
class CTeachHtmlView;
class CTeachOpenglView;
class CTeachTreeView;
class duPlugin;
class duWindow;

namespace recorder {
class CVscapWnd;
}

class CMainFrame : public CFrameWnd, public CAssemblyFrame, public ILibraryBar {
 public:
  // Modes.
  static constexpr int kModeTeaching = 0;
  static constexpr int kModePractice = 1;
  static constexpr int kModeExploded = 2;

  // The frame's own message: wParam 0 turns the exploded view on, 1 off.
  static constexpr UINT kMsgExplodedView = WM_USER + 10;
  // The menu resource of the frame's pop-up menus and its sub-menus.
  static constexpr UINT kMenuResource = 144;
  static constexpr int kSubMenuLoad = 2;
  static constexpr int kSubMenuUnload = 3;
  static constexpr int kSubMenuExam = 4;
  static constexpr int kSubMenuRecord = 5;
  // Commands.
  static constexpr UINT kCmdRapidLoad = 32785;
  static constexpr UINT kCmdRapidUnload = 32786;
  static constexpr UINT kCmdExercises = 32787;
  static constexpr UINT kCmdTests = 32788;
  static constexpr UINT kCmdCaptureFixed = 32789;
  static constexpr UINT kCmdCaptureRegion = 790;
  static constexpr UINT kCmdCaptureFullScreen = 791;
  static constexpr UINT kCmdRecorderSettings = 792;
  static constexpr UINT kCmdStartRecord = 793;
  static constexpr UINT kCmdStopRecord = 794;
  // Control ids of the child windows.
  static constexpr UINT kIdPartList = 132;
  static constexpr UINT kIdTeachHtml = 136;
  static constexpr UINT kIdTeachTree = 138;
  static constexpr UINT kIdMessageList = 2;
  static constexpr UINT kId3DView = 142;
  static constexpr UINT kIdPreview = 148;
  // Posted when the frame is shown and after a mode switch: the 3-D views
  // shown take up their final size.
  static constexpr UINT kMsgRefreshViews = WM_USER + 11;
  // Posted by the settings and about buttons: wParam names the dialog to run.
  static constexpr UINT kMsgRunDialog = WM_USER + 12;
  static constexpr WPARAM kDialogSettings = 1;
  static constexpr WPARAM kDialogAbout = 2;
  // The message the explode-offset window sends the main view (static explosion).
  static constexpr UINT kMsgStaticExplosion = 4305;
  static constexpr const char* kLayoutName = "mainframe";
  static constexpr const char* kCaption = "Quillmar Assembly";

  // How a pop-up menu is shown (tests record it instead); the default
  // tracks it with the frame as owner.
  using MenuTracker = std::function<void(HMENU menu, POINT screen)>;
  // A system message box with the text (tests record it).
  using MessageSink = std::function<void(const std::string& text)>;
  // Opens an address in the desktop's browser.
  using Opener = std::function<void(const std::string& address)>;

  CMainFrame();
  ~CMainFrame() override;

  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  BOOL PreTranslateMessage(MSG* msg) override;

  // --- skin window ---------------------------------------------------------
  duWindow* SkinWindow() const;
  // The control of that name in the frame's skin window; null when missing.
  duPlugin* Control(const char* name) const;

  // --- called by the login window, the splash and the application --------
  // The model box shows the name; the frame's model chooser is hidden.
  void SetFrameModelBoxText(const std::string& name);
  // Creates the splash window as a visible popup tool window and brings it
  // to the top: 0, or -1 when it cannot be made.
  int ShowSplash();
  CSplashWnd* GetSplashWnd() const { return m_splash.get(); }
  // After a model was loaded: library bar, part list, teaching package,
  // tool-bar tab texts and caption.
  void RefreshForModel();
  // Runs the model's teaching package and lets the teaching tree reload.
  void RunTeachingProgram();
  // The message list's columns and the filter buttons' texts.
  void UpdateMessageBarTexts();
  // The callback of the frame's model chooser: loads the model of that title.
  void ModelSelected(const std::string& title);
  // Makes the model of that title, name and folder the shown one unless it
  // is shown already; a model that does not load leaves the previous one
  // loaded (or, when that cannot be read again, everything cleared).
  void SwitchModel(const std::string& title, const std::string& name, const std::string& folder);
  // Shows "explode_btn" when the model has exploded-view offsets (and turns
  // the model's exploded state on), else hides it.
  void UpdateExplodeButton();

  // --- modes ---------------------------------------------------------------
  int Mode() const { return m_mode; }
  void SwitchToTeachingMode();
  void SwitchToPracticeMode();
  void EnterPracticeMode();
  void SwitchToExplodeMode();
  void ShowEditModelDialog();
  // Maximises or restores the frame when the cursor lies in the caption band.
  void ToggleMaximized();
  // Ctrl+E: the explode-offset window, the exploded-view mode.
  void ShowExplodeSettings();
  // The frame's Ctrl keys (from the main view or any window of the frame):
  // E the explode-offset window, O and S the File Open and File Save
  // commands (the application's).
  void OnViewShortcut(char key);
  // A skinned message box with the text: IDOK or IDCANCEL.
  int ShowSkinMessageBox(const std::string& text);

  // --- children ------------------------------------------------------------
  CLoginWnd& LoginWindow() { return m_loginWnd; }
  CAssemblyOpenglView* MainView() const { return m_mainView.get(); }
  CTeachOpenglView* TeachView() const { return m_teachView.get(); }
  CAssemblyPreview* Preview() const { return m_preview.get(); }
  CListTreeCtrl* PartList() const { return m_partList.get(); }
  CQNListCtrl* MessageList() const { return m_msgList.get(); }
  CTeachTreeView* TeachTree() const { return m_teachTree.get(); }
  CTeachHtmlView* TeachHtml() const { return m_teachHtml.get(); }
  recorder::CVscapWnd* Recorder() const { return m_recorder.get(); }
  CPopUpTreeCtrl* ModelChooser() const { return m_chooser.get(); }
  // The edit-model dialog; null before ShowEditModelDialog.
  CEditModelDlg* EditModelDialog() const { return m_editModelDlg.get(); }
  // The explode-offset window; null before the first Ctrl+E.
  CExplosiveSettingDlg* ExplodeSettings() const { return m_explodeDlg.get(); }
  CToolTipCtrl& ToolTip() { return m_toolTip; }
  const std::string& TeachingFolder() const { return m_teachingFolder; }

  // The library bar: product tabs, tool pages, hover texts, their images.
  CLibraryBar* LibraryBar() const { return m_libraryBar.get(); }

  // --- test seams ----------------------------------------------------------
  void SetMenuTracker(MenuTracker tracker) { m_trackMenu = std::move(tracker); }
  void SetMessageSink(MessageSink sink) { m_showMessage = std::move(sink); }
  void SetForumOpener(Opener opener) { m_openForum = std::move(opener); }

  // --- CAssemblyFrame -----------------------------------------------------
  void AddWarningMessage(std::string_view format, const qm::FormatArgs& args) override;
  void AddNormalMessage(std::string_view format, const qm::FormatArgs& args) override;
  void SetPartAssembled(const std::string& name, int assembled) override;
  int TakeLibraryElement(const std::string& id) override;
  int ReturnLibraryElement(const std::string& id) override;
  void AppendToLastMessage(const std::string& text, int toNewest) override;
  void ReleaseLibraryElement(const std::string& id) override;
  void ExhaustLibrary() override;
  int GetLibraryElementCount(const std::string& id) override;
  void ViewStateChanged(int flag) override;
  void SetCaptionText(const std::string& text) override;

  // --- ILibraryBar --------------------------------------------------------
  void RebuildLibraryBar() override;
  void ShowItemInPreview(const std::string& name) override;

  // --- skin events (public for the event table) ----------------------------
  void OnTeachButton(duPlugin* source, std::intptr_t first, std::intptr_t second);
  void OnPracticeButton(duPlugin* source, std::intptr_t first, std::intptr_t second);
  void OnExplodeButton(duPlugin* source, std::intptr_t first, std::intptr_t second);
  void OnCenterSplitterCheck(duPlugin* source, std::intptr_t first, std::intptr_t second);
  void OnRightListSplitterCheck(duPlugin* source, std::intptr_t first, std::intptr_t second);
  void OnTeachPageSplitterCheck(duPlugin* source, std::intptr_t first, std::intptr_t second);
  void OnTrainingPageSplitterCheck(duPlugin* source, std::intptr_t first, std::intptr_t second);
  // The caption's minimise and maximise buttons (the close button's road is
  // the frame's own: it signs the user out first).
  void OnMinimizeButton(duPlugin* source, std::intptr_t first, std::intptr_t second);
  void OnMaximizeButton(duPlugin* source, std::intptr_t first, std::intptr_t second);
  void ShowRecordMenu(duPlugin* source, std::intptr_t first, std::intptr_t second);
  void ShowExamMenu(duPlugin* source, std::intptr_t first, std::intptr_t second);
  void OpenForumPage(duPlugin* source, std::intptr_t first, std::intptr_t second);
  void ShowAboutWindow(duPlugin* source, std::intptr_t first, std::intptr_t second);
  void ShowSettingsWindow(duPlugin* source, std::intptr_t first, std::intptr_t second);
  void ShowTeachTip(duPlugin* source, std::intptr_t first, std::intptr_t second);
  void ShowPracticeTip(duPlugin* source, std::intptr_t first, std::intptr_t second);
  void ShowExplodeTip(duPlugin* source, std::intptr_t first, std::intptr_t second);
  void ShowCloseTip(duPlugin* source, std::intptr_t first, std::intptr_t second);
  void ShowMaxTip(duPlugin* source, std::intptr_t first, std::intptr_t second);
  void ShowMinTip(duPlugin* source, std::intptr_t first, std::intptr_t second);
  void ShowMoreTip(duPlugin* source, std::intptr_t first, std::intptr_t second);
  void ShowSettingsTip(duPlugin* source, std::intptr_t first, std::intptr_t second);
  void ShowRecordTip(duPlugin* source, std::intptr_t first, std::intptr_t second);
  void ShowExamTip(duPlugin* source, std::intptr_t first, std::intptr_t second);
  void ShowForumTip(duPlugin* source, std::intptr_t first, std::intptr_t second);
  void HideButtonTip(duPlugin* source, std::intptr_t first, std::intptr_t second);

  // The frame tooltip's text for the frame window; empty when none.
  void ShowTip(const std::string& text);

  // --- commands -----------------------------------------------------------
  void OnRapidLoad();
  void OnRapidUnload();
  // The recorder's commands (capture areas, settings, start, stop).
  void OnRecorderCommand(UINT id);

  static const duEventRow<CMainFrame> kEvents[];

 protected:
  DECLARE_MESSAGE_MAP()
  int OnCreate(CREATESTRUCT* cs);
  void OnDestroy();
  // Every close ends the program the deferred way.
  void OnClose();
  void OnSize(UINT type, int cx, int cy);
  BOOL OnMouseWheel(UINT flags, short delta, CPoint pt);
  void OnLButtonDown(UINT flags, CPoint pt);
  void OnRButtonDown(UINT flags, CPoint pt);
  void OnRButtonUp(UINT flags, CPoint pt);
  void OnSysCommand(UINT id, LPARAM param);
  LRESULT OnSkinNotify(WPARAM wParam, LPARAM lParam);
  LRESULT OnExplodedView(WPARAM wParam, LPARAM lParam);
  void OnShowWindow(BOOL show, UINT status);
  LRESULT OnRefreshViews(WPARAM wParam, LPARAM lParam);
  LRESULT OnRunDialog(WPARAM which, LPARAM lParam);

 private:
  bool CreateChildren();
  bool Create3DViews();
  // Puts a child window into a skin slot; a missing slot is skipped.
  void PlaceInSlot(HWND child, const char* slot);
  void KeepModeButtonChecked(duPlugin* source, int mode);
  // Maximises or restores the frame; "sysMax" shows the state.
  void SetMaximized(bool maximized);
  void OpenModelChooser(duPlugin* box);
  void HideModelChooser();
  void HandleLibraryHover(duPlugin* control, int event);
  void HandleMessageFilter(const char* name);
  void AddMessageRow(int type, std::string text);
  void ReleaseMouseForModal();
  void TrackMenu(HMENU menu, POINT screen);
  void ShowMessage(const std::string& text);
  void CloseByLogout();
  std::string ModelTitle() const;

  std::unique_ptr<CLibraryBar> m_libraryBar;
  std::string m_teachingFolder;
  CLoginWnd m_loginWnd;
  std::unique_ptr<CSplashWnd> m_splash;
  std::unique_ptr<CListTreeCtrl> m_partList;
  std::unique_ptr<CCopyRightDlg> m_aboutDlg;
  std::unique_ptr<CSettingDlg> m_settingDlg;
  std::unique_ptr<CTeachTreeView> m_teachTree;
  std::unique_ptr<CTeachHtmlView> m_teachHtml;
  int m_mode = kModeTeaching;
  std::unique_ptr<CQNListCtrl> m_msgList;
  std::unique_ptr<CTeachOpenglView> m_teachView;
  std::unique_ptr<CAssemblyOpenglView> m_mainView;
  std::unique_ptr<CAssemblyPreview> m_preview;
  std::unique_ptr<CEditModelDlg> m_editModelDlg;
  CToolTipCtrl m_toolTip;
  std::unique_ptr<recorder::CVscapWnd> m_recorder;
  std::unique_ptr<CPopUpTreeCtrl> m_chooser;
  std::unique_ptr<CExplosiveSettingDlg> m_explodeDlg;
  CDragCursor m_dragCursor;
  MenuTracker m_trackMenu;
  MessageSink m_showMessage;
  Opener m_openForum;
  bool m_maximized = false;
};

// The main frame's skin window panels: folding a pane of a panel away
// (checked) or opening it (unchecked), as the four splitter check boxes do.
// Nothing changes when one of the panel's elements is missing.
namespace qm::shell {
void FoldCenterPanel(duWindow* window, bool folded);
void FoldRightListPanel(duWindow* window, bool folded);
void FoldTeachPage(duWindow* window, bool folded);
void FoldTrainingPage(duWindow* window, bool folded);
}  // namespace qm::shell
