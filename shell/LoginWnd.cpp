/*
 * Runs the start window from its creation to the hand-over to the rest of the program. OnCreate
 * attaches the skin layout, fills in the texts and remembered values and sets the tab; after that,
 * skin notifications pass through the kEvents table to handlers that change the boxes, g_langIndex
 * and m_tab. Confirming and cancelling both post WM_CLOSE and differ just in m_confirmed, so the
 * real decision falls in OnDestroy. There the boxes are read while the skin is still attached, and
 * the choices go to g_pGlobalInfor, to the user settings and through the CLoginHost.
 */
#include "shell/LoginWnd.h"

#include <algorithm>

#include "core/GlobalInfor.h"
#include "core/LanguageTexts.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "platform/SharedIds.h"
#include "platform/Utility.h"
#include "shell/MainFrame.h"
#include "shell/PopUpTreeCtrl.h"
#include "shell/PopupWindows.h"
#include "shell/ShellGlobals.h"
#include "shell/UserSettings.h"
#include "skin/Buttons.h"
#include "skin/ComboBox.h"
#include "skin/Edit.h"
#include "skin/Window.h"
#include "skin/WindowManager.h"

namespace {

constexpr const char* kLayout = "start_window";
constexpr const char* kWindowClass = "QuillmarLoginWnd";
constexpr const char* kCaption = "Quillmar Assembly";
constexpr const char* kDialogSection = "CCCSTARTDLG";
constexpr const char* kModelBox = "combobox_standalone";
constexpr const char* kUserBox = "combobox_user";
constexpr const char* kPasswordBox = "edit_pwd";
constexpr const char* kServerBox = "combobox_server";
constexpr const char* kLanguageBox = "combobox_language";
constexpr const char* kRememberName = "rem_id";
constexpr const char* kRememberPassword = "rem_pwd";
constexpr const char* kNetworkPage = "network_page";
constexpr size_t kMaxText = 255;
constexpr int kLanguageListHeight = 100;
constexpr int kUserListHeight = 40;
constexpr int kServerListHeight = 100;

// Ties a control of the layout to the section and key of its text. SetTexts walks the table, so a
// new fixed text needs just a row here.
struct TextBinding {
  const char* control;
  const char* section;
  const char* key;
};
constexpr TextBinding kTexts[] = {
    {"tab_btn_standalone", kDialogSection, "IDC_CNC_PC"},
    {"tab_btn_network", kDialogSection, "IDC_CNC_NETWORK"},
    {"static_languange", kDialogSection, "SELECTLANG"},
    {"static_model", kDialogSection, "IDC_TXT_MODEL"},
    {"network_user_static", kDialogSection, "IDC_TXT_USER"},
    {"network_pwd_static", kDialogSection, "IDC_TXT_PW"},
    {"delete_user", kDialogSection, "ID_FORGET_ME"},
    {"server_static", kDialogSection, "IDC_TXT_SERVER"},
    {kRememberName, kDialogSection, "IDC_CHECK_REMEMBERME"},
    {kRememberPassword, kDialogSection, "IDC_CHECK_REMEMBERMYPW"},
    {"button_next", kDialogSection, "IDOK"},
    {"button_cancel", "APPMSG", "IDCANCEL"},
};

// The limit counts bytes, not letters; shorter text passes through unchanged.
std::string Cut(const std::string& text) { return text.substr(0, kMaxText); }

bool OpenedWithModelFile() { return g_pGlobalInfor && g_pGlobalInfor->m_openedWithModelFile; }

duWindowManager* Skin() { return duWindowManager::Exists() ? duWindowManager::Instance() : nullptr; }

// The language list of the data root: {name, index} in list order.
struct LanguageEntry {
  std::string name;
  int index;
};
// The LAN keys count from 1, but their values are indexes counted from 0, while the NAME keys
// count from 1 again. With LAN1 = 2 the first entry is therefore {NAME3, 2}. A list that cannot be
// read gives an empty vector, and each call reads the file anew.
std::vector<LanguageEntry> ReadLanguages() {
  std::vector<LanguageEntry> out;
  CIniFile list(LanguageListPath());
  if (!list.ReadFile()) return out;
  const int count = list.GetValueI("LANGIND", "NUM");
  for (int k = 1; k <= count; ++k) {
    const int index = list.GetValueI("LANGIND", "LAN" + std::to_string(k));
    out.push_back({list.GetValue("LANNUMS", "NAME" + std::to_string(index + 1)), index});
  }
  return out;
}

// Disables (or enables) the control and everything inside it.
void SetTreeDisabled(duPlugin* control, bool disabled) {
  // Children go first, through the same function, so nested controls at any depth get the same
  // state before their container does.
  for (duPlugin* child = control->GetFirstChild(); child; child = child->GetNextSibling())
    SetTreeDisabled(child, disabled);
  control->put_disable(disabled ? TRUE : FALSE);
  control->Redraw();
}

}  // namespace

// Compares the stored index, not the position in the list: with LAN1 = 2, a g_langIndex of 2 finds
// the first entry.
std::string GetCurrentLanguageName() {
  for (const LanguageEntry& language : ReadLanguages())
    if (language.index == g_langIndex) return language.name;
  return {};
}

// Each row names a control, an event and the handler for that pair; the row of nulls ends the
// table and must stay last.
const duEventRow<CLoginWnd> CLoginWnd::kEvents[] = {
    {"sysClose", DU_EVENT_BTNCLICK, &CLoginWnd::OnCancel},
    {"button_cancel", DU_EVENT_BTNCLICK, &CLoginWnd::OnCancel},
    {"button_next", DU_EVENT_BTNCLICK, &CLoginWnd::OnNext},
    {kLanguageBox, DU_EVENT_COMBOLIST, &CLoginWnd::OnLanguageList},
    {kUserBox, DU_EVENT_COMBOLIST, &CLoginWnd::OnUserList},
    {kServerBox, DU_EVENT_COMBOLIST, &CLoginWnd::OnServerList},
    {"delete_user", DU_EVENT_BTNCLICK, &CLoginWnd::OnDeleteUser},
    {"tab_btn_standalone", DU_EVENT_RADIOCLICK, &CLoginWnd::OnTabStandalone},
    {"tab_btn_network", DU_EVENT_RADIOCLICK, &CLoginWnd::OnTabNetwork},
    {nullptr, 0, nullptr},
};

BEGIN_MESSAGE_MAP(CLoginWnd, CWnd)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_MOUSEWHEEL()
ON_MESSAGE(qm::kWmSkinNotify, OnSkinNotify)
ON_MESSAGE(CLoginWnd::kSetModelNameMessage, OnSetModelName)
END_MESSAGE_MAP()

CLoginWnd::CLoginWnd() {
  // The saved tab comes first and a start with a model file overrides it, so the order of these
  // two tests matters.
  qm::shell::UserSettings settings;
  if (settings.Read()) m_tab = settings.VersionMode();
  if (OpenedWithModelFile()) m_tab = kTabStandalone;
  g_pLoginWnd = this;
}

CLoginWnd::~CLoginWnd() {
  // The window must go while the object is still a CLoginWnd; in the base destructor OnDestroy and
  // the members it uses would no longer be available.
  if (m_hWnd) DestroyWindow();
  if (g_pLoginWnd == this) g_pLoginWnd = nullptr;
}

void CLoginWnd::SetHost(std::unique_ptr<CLoginHost> host) { m_host = std::move(host); }

CLoginHost& CLoginWnd::Host() {
  // The program's host is made on first use, so a host set before then takes its place, and
  // SetHost(null) leads back here on the next call.
  if (!m_host) m_host = MakeProgramLoginHost();
  return *m_host;
}

BOOL CLoginWnd::CreateLoginWindow() {
  // OnCreate runs inside CreateEx; when it returns -1 the creation fails and this returns FALSE.
  if (!CreateEx(0, kWindowClass, "", WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(0, 0, 0, 0), nullptr, 0)) return FALSE;
  TakeActivation();
  return TRUE;
}

void CLoginWnd::TakeActivation() {
  // The drop-down lists stay open only while this window is the active one:
  // it takes the activation when it is made (after its chooser's popups)
  // and when a list is opened from it, as a window manager would give it on
  // the click, so that the lists also work on an X server without one.
  if (!m_hWnd || !IsWindowVisible()) return;
  SetForegroundWindow(m_hWnd);
  SetActiveWindow(m_hWnd);
}

BOOL CLoginWnd::PreCreateWindow(CREATESTRUCT& cs) {
  // This runs before the system makes the window, so the class that CreateEx asks for is
  // registered in time.
  qm::ui::RegisterFrameworkClass(kWindowClass, GetSysColorBrush(COLOR_WINDOW));
  cs.lpszClass = kWindowClass;
  return CWnd::PreCreateWindow(cs);
}

BOOL CLoginWnd::PreTranslateMessage(MSG* msg) {
  // Confirm just posts the close, so the window still exists when the base class handles the same
  // key message below.
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN) Confirm();
  return CWnd::PreTranslateMessage(msg);
}

duWindow* CLoginWnd::SkinWindow() const { return duFindWindow(m_hWnd); }

duPlugin* CLoginWnd::Control(const char* name) const {
  duWindow* window = SkinWindow();
  return window ? window->FindPlugin(name) : nullptr;
}

// Edits are read with ReadText and other controls with get_text. A missing control and a null text
// both come back as an empty string, so callers cannot tell them apart.
std::string CLoginWnd::ControlText(const char* name) const {
  duPlugin* control = Control(name);
  if (!control) return {};
  if (auto* edit = dynamic_cast<duEdit*>(control)) return edit->ReadText();
  const char* text = control->get_text();
  return text ? text : "";
}

void CLoginWnd::SetControlText(const char* name, const std::string& text) {
  if (duPlugin* control = Control(name)) {
    control->put_text(Cut(text).c_str());
    control->Redraw();
  }
}

bool CLoginWnd::IsControlChecked(const char* name) const {
  auto* check = dynamic_cast<duCheckBox*>(Control(name));
  return check && check->get_checked();
}

// The remember boxes are check boxes and the tab buttons are radios, so both casts are tried; a
// control of another kind is just redrawn.
void CLoginWnd::SetControlChecked(const char* name, bool checked) {
  duPlugin* control = Control(name);
  if (auto* check = dynamic_cast<duCheckBox*>(control)) check->put_checked(checked);
  if (auto* radio = dynamic_cast<duRadio*>(control)) radio->put_checked(checked);
  if (control) control->Redraw();
}

int CLoginWnd::OnCreate(CREATESTRUCT*) {
  if (Default() == -1) return -1;
  duWindowManager* skin = Skin();
  if (!skin || !skin->duAttach(m_hWnd, kLayout) || !SkinWindow()) return -1;
  // g_langIndex has to be settled before the texts are loaded and shown, the same order that
  // OnLanguageList follows.
  qm::shell::UserSettings settings;
  // A file that names no language leaves the current one.
  if (settings.Read() && settings.HasLanguage()) g_langIndex = settings.Language();
  LoadLanguageList();
  SetTexts();
  SkinWindow()->put_visible(TRUE);
  // Password mode is switched on before a remembered password can be put into the box further
  // down. A layout without this edit makes the creation fail.
  auto* password = dynamic_cast<duEdit*>(Control(kPasswordBox));
  if (!password) return -1;
  password->put_password(TRUE);
  ::SetWindowText(m_hWnd, kCaption);
  CenterWindow();

  const bool read = settings.Read();
  if (m_tab == kTabNetwork && read) {
    m_shownEntry = settings.CurrentUser();
    // The stored index may point outside the list, for instance -1, and then no entry is shown.
    // EntryShown tests the range again before it uses m_shownEntry.
    if (m_shownEntry >= 0 && m_shownEntry < settings.UserCount()) ShowRememberedEntry(m_shownEntry, settings);
  }
  SetControlChecked(m_tab == kTabNetwork ? "tab_btn_network" : "tab_btn_standalone", true);
  // Brings the network page in line with m_tab from the start; later the two tab handlers do it.
  if (duPlugin* page = Control(kNetworkPage)) SetTreeDisabled(page, m_tab != kTabNetwork);
  // Comes last because the boxes and the tab must be set by now. The close is posted, so OnCreate
  // can still return 0 before the window goes.
  if (OpenedWithModelFile()) Confirm();
  return 0;
}

// The check boxes follow from what was stored: an entry with a user but an empty password ticks
// "remember name" and leaves "remember password" clear.
void CLoginWnd::ShowRememberedEntry(int index, const qm::shell::UserSettings& settings) {
  const qm::shell::RememberedUser entry = settings.Entry(index);
  SetControlText(kPasswordBox, entry.password);
  SetControlChecked(kRememberName, !entry.user.empty());
  SetControlChecked(kRememberPassword, !entry.password.empty());
  SetControlText(kUserBox, entry.user);
  SetControlText(kServerBox, entry.server);
}

void CLoginWnd::SetTexts() {
  duWindow* window = SkinWindow();
  if (!window) return;
  window->put_text(Cut(LangText().GetValueNoMark(kDialogSection, "TITLE")).c_str());
  const std::string language = GetCurrentLanguageName();
  if (!language.empty()) SetControlText(kLanguageBox, language);
  // A control that the layout lacks is skipped, so the table may name more controls than a layout
  // has.
  for (const TextBinding& t : kTexts)
    if (Control(t.control)) SetControlText(t.control, LangText().GetValueNoMark(t.section, t.key));
  window->Redraw();
  BuildModelChooser();
  TakeActivation();
}

// The new chooser is built in a local variable and replaces m_chooser at the very end; if its
// window cannot be made, the old chooser stays in use.
void CLoginWnd::BuildModelChooser() {
  auto chooser = std::make_unique<CPopUpTreeCtrl>();
  if (!chooser->CreateChooser(WS_EX_TOOLWINDOW, WS_POPUP, CRect(1, 1, 1, 1), this)) return;
  chooser->HideChooser();
  // The callback captures nothing: OnModelChosen finds the window through g_pLoginWnd, so the
  // chooser holds no pointer to it here.
  chooser->SetSelectionCallback([](const std::string& title) { OnModelChosen(title.c_str()); });
  const std::string product = g_pGlobalInfor ? g_pGlobalInfor->GetProductFolder() : std::string();
  chooser->LoadModelTree(qm::JoinPath(GetLanIniPath(), "model/" + product + ".xml"), CPopUpTreeCtrl::kImageBitmap);
  m_chooser = std::move(chooser);
  m_chooserShown = false;
}

void CLoginWnd::ShowModelChooser() {
  duPlugin* box = Control(kModelBox);
  if (!m_chooser || !box) return;
  RECT r{};
  box->GetRect(&r);
  ClientToScreen(&r);
  // The chooser takes the box's width and starts at its lower edge. A box at screen left 100,
  // right 300, top 50 and height 24 puts it at (100, 74), 200 wide and kChooserHeight high.
  m_chooser->MoveWindow(r.left, r.top + box->get_height(), r.right - r.left, kChooserHeight);
  m_chooser->ShowBelow();
  m_chooser->GetTree().SetFocus();
  m_chooser->SetShown(true);
  m_chooser->ShowWindow(SW_SHOW);
  m_chooserShown = true;
}

void CLoginWnd::HideModelChooser() {
  if (!m_chooser) return;
  m_chooser->SetShown(false);
  m_chooser->HideChooser();
  m_chooserShown = false;
}

LRESULT CLoginWnd::OnSkinNotify(WPARAM wParam, LPARAM lParam) {
  if (!SkinWindow()) return 0;
  auto* source = reinterpret_cast<duPlugin*>(wParam);
  auto* record = reinterpret_cast<const duNotifyRecord*>(lParam);
  if (source && record &&
      (record->id == 1 || record->id == DU_EVENT_MOUSELDOWN || record->id == DU_EVENT_MOUSEDBCLICK)) {
    // The test looks for the box's name anywhere in the source's name, so controls whose names
    // contain it count as the box. A click on anything else, or on a control without a name,
    // closes the chooser.
    const char* name = source->get_name();
    if (name && std::string(name).find(kModelBox) != std::string::npos)
      ShowModelChooser();
    else
      HideModelChooser();
  }
  // The table is consulted in either case, so a click that closes the chooser still reaches its
  // button.
  return duDispatchSkinNotify(this, kEvents, wParam, lParam);
}

BOOL CLoginWnd::OnMouseWheel(UINT flags, short delta, CPoint pt) {
  if (m_chooser && m_chooser->GetSafeHwnd()) {
    // The message is packed again as the system sends it, keys in the low word and delta in the
    // high word. The cast keeps the sign bits: -120 becomes 0xFF88.
    const WPARAM wp = MAKEWPARAM(flags, static_cast<WORD>(delta));
    const LPARAM lp = MAKELPARAM(pt.x, pt.y);
    m_chooser->GetTree().SendMessage(WM_MOUSEWHEEL, wp, lp);
    m_chooser->SendMessage(WM_MOUSEWHEEL, wp, lp);
  }
  return static_cast<BOOL>(Default());
}

// A null lParam changes nothing; a name takes the same way as a pick in the chooser, which also
// hides the chooser.
LRESULT CLoginWnd::OnSetModelName(WPARAM, LPARAM lParam) {
  // The sender owns the text (UTF-8).
  if (const auto* name = reinterpret_cast<const char*>(lParam)) SetLoginModelBoxText(name, this);
  return 0;
}

void CLoginWnd::Confirm() {
  // A field still being edited in place gives its text first.
  for (const char* box : {kUserBox, kServerBox})
    if (auto* combo = dynamic_cast<duComboBox*>(Control(box))) combo->CommitEdit();
  m_confirmed = 1;
  // Posted, so the handler that called this can finish while the window and its controls still
  // exist.
  PostMessage(WM_CLOSE);
}

void CLoginWnd::OnCancel(duPlugin*, std::intptr_t, std::intptr_t) { PostMessage(WM_CLOSE); }

void CLoginWnd::OnNext(duPlugin*, std::intptr_t, std::intptr_t) { Confirm(); }

void CLoginWnd::OnLanguageList(duPlugin* source, std::intptr_t, std::intptr_t) {
  CComboboxPopupWnd popup(Skin());
  for (const LanguageEntry& language : ReadLanguages()) {
    popup.AddEntry(language.name.c_str());
    // The popup hands back this value rather than the row, so the list order need not match the
    // language indexes.
    popup.AddEntryValue(language.index);
  }
  TakeActivation();
  popup.ShowBelowControl(source, m_hWnd, kLanguageListHeight, nullptr);
  const int chosen = popup.GetSelectedEntryValue();
  // A negative value means that no language was picked, and the current one stays.
  if (chosen < 0) return;
  g_langIndex = chosen;
  LoadLanguageList();
  SetTexts();
}

void CLoginWnd::OnUserList(duPlugin* source, std::intptr_t, std::intptr_t) {
  qm::shell::UserSettings settings;
  settings.Read();
  CComboboxPopupWnd popup(Skin());
  for (int i = 0; i < settings.UserCount(); ++i) popup.AddEntry(settings.UserName(i).c_str());
  TakeActivation();
  popup.ShowBelowControl(source, m_hWnd, kUserListHeight, nullptr);
  // The popup works on the user box itself; the pick is read back from the box and completed with
  // its password and server.
  ApplyRememberedUser();
}

void CLoginWnd::ApplyRememberedUser() {
  qm::shell::UserSettings settings;
  if (!settings.Read()) return;
  const int index = settings.FindUser(ControlText(kUserBox));
  // A name that is not remembered leaves the password and server boxes as they are.
  if (index < 0) return;
  m_shownEntry = index;
  ShowRememberedEntry(index, settings);
}

// Adds one row per remembered entry, so a server shared by two users is added twice. Picking a
// server changes neither the user nor the password from here.
void CLoginWnd::OnServerList(duPlugin* source, std::intptr_t, std::intptr_t) {
  qm::shell::UserSettings settings;
  settings.Read();
  CComboboxPopupWnd popup(Skin());
  for (int i = 0; i < settings.UserCount(); ++i) popup.AddEntry(settings.Server(i).c_str());
  TakeActivation();
  popup.ShowBelowControl(source, m_hWnd, kServerListHeight, nullptr);
}

void CLoginWnd::OnDeleteUser(duPlugin*, std::intptr_t, std::intptr_t) {
  qm::shell::UserSettings settings;
  if (settings.Read()) {
    // Set before Forget so that the same Write also stores the current language. If Forget returns
    // false, nothing is written.
    settings.SetLanguage(g_langIndex);
    if (settings.Forget(EntryShown(settings))) settings.Write();
  }
  // The boxes are cleared even when no entry was removed; the server box keeps its text.
  m_shownEntry = -1;
  SetControlText(kUserBox, "");
  SetControlText(kPasswordBox, "");
  SetControlChecked(kRememberName, false);
  SetControlChecked(kRememberPassword, false);
}

// The entry last shown is preferred because one user name can occur more than once. If entries 0
// and 2 share a name and 2 was shown, 2 is returned, whereas a search by name gives the first. The
// range and name are tested again since the settings were read anew and the box may have been
// edited.
int CLoginWnd::EntryShown(const qm::shell::UserSettings& settings) const {
  const std::string user = ControlText(kUserBox);
  if (m_shownEntry >= 0 && m_shownEntry < settings.UserCount() &&
      qm::EqualsNoCase(settings.UserName(m_shownEntry), user))
    return m_shownEntry;
  return user.empty() ? -1 : settings.FindUser(user);
}

void CLoginWnd::OnTabStandalone(duPlugin*, std::intptr_t first, std::intptr_t) {
  // A notification whose first value is zero is ignored, so it changes neither m_tab nor the page.
  if (!first) return;
  m_tab = kTabStandalone;
  if (duPlugin* page = Control(kNetworkPage)) SetTreeDisabled(page, true);
}

void CLoginWnd::OnTabNetwork(duPlugin*, std::intptr_t first, std::intptr_t) {
  if (!first) return;
  m_tab = kTabNetwork;
  if (duPlugin* page = Control(kNetworkPage)) SetTreeDisabled(page, false);
}

void CLoginWnd::OnDestroy() {
  HideModelChooser();
  // Must come before duDetach: it reads the texts and check marks from the skin's controls and
  // ends the program if SkinWindow finds nothing.
  SaveLoginSettings();
  if (duWindowManager* skin = Skin()) skin->duDetach(m_hWnd);
  Default();
  if (g_pLoginWnd == this) g_pLoginWnd = nullptr;
}

void CLoginWnd::SaveLoginSettings() {
  CLoginHost& host = Host();
  host.LoginWindowClosed();
  // A cancelled window ends up here, as does one whose creation failed before the skin was
  // attached; neither touches the settings.
  if (!m_confirmed || !SkinWindow() || !g_pGlobalInfor) {
    host.EndProgram();
    return;
  }
  CGlobalInfor& settingsObject = *g_pGlobalInfor;
  // A start with a model file counts as stand-alone even if the network tab was chosen meanwhile.
  const bool network = m_tab == kTabNetwork && !OpenedWithModelFile();
  qm::shell::RememberedUser login;
  if (network) {
    login = {ControlText(kUserBox), ControlText(kPasswordBox), ControlText(kServerBox)};
    settingsObject.m_runMode = 1;
    settingsObject.m_user = login.user;
    settingsObject.m_password = login.password;
    settingsObject.m_server = login.server;
  } else {
    settingsObject.m_runMode = 4;
  }
  // The run mode and login must be in g_pGlobalInfor by now, since the session starts from them. A
  // failed start leaves the user settings file unchanged.
  if (!host.StartSession()) {
    host.EndProgram();
    return;
  }

  qm::shell::UserSettings file;
  // Read first so that the changes below are made on top of what the file already holds.
  file.Read();
  file.SetLanguage(g_langIndex);
  file.SetVersionMode(m_tab);
  if (network) file.Remember(login, {IsControlChecked(kRememberName), IsControlChecked(kRememberPassword)});
  std::string modelName;
  std::string modelFolder;
  if (m_chooser) {
    // With a model file the name comes from g_pGlobalInfor, since nothing was picked in the
    // chooser.
    modelName = OpenedWithModelFile() ? settingsObject.GetModelName() : m_chooser->GetSelectedModelName();
    modelFolder = m_chooser->GetModelFolder(nullptr, modelName);
    file.SetModel(modelName);
    settingsObject.SetCurrentModel(modelName, modelFolder);
  }
  // Written before the model is checked, so the language, tab and login are kept even if the model
  // turns out to be missing or unreadable.
  file.Write();

  // Also catches the case without a chooser, where both strings are still empty.
  if (modelName.empty() || modelFolder.empty()) {
    host.ShowMessage(LangText().GetValueNoMark("CQMAssemblyApp", "SELECTMODEL"));
    host.EndProgram();
    return;
  }
  if (!host.LoadModel()) {
    host.ShowMessage("Failed to Load Assembly Model");
    host.EndProgram();
    return;
  }
  host.PresentModel();
  // The splash needs the start-up flag and at least three parts: a model of 2 parts goes straight
  // to the main frame. A splash that cannot be made also falls back to the frame, so one of the
  // two is shown.
  const bool behindSplash = settingsObject.m_initLoadModel && host.ModelPartCount() > 2;
  if (!behindSplash || !host.ShowModelBehindSplash()) host.ShowMainFrame();
  if (OpenedWithModelFile()) host.EnterPracticeMode();
}

void OnModelChosen(const char* name) {
  if (g_pLoginWnd && g_pLoginWnd->GetSafeHwnd()) SetLoginModelBoxText(name, g_pLoginWnd);
  if (g_pMainFrame) g_pMainFrame->SetFrameModelBoxText(name ? name : "");
}

void SetLoginModelBoxText(const char* name, CLoginWnd* wnd) {
  if (!wnd) return;
  if (duPlugin* box = wnd->Control(kModelBox)) {
    box->put_text(Cut(name ? name : "").c_str());
    box->Redraw();
  }
  // Runs even if the layout has no model box, so a pick closes the chooser in any case.
  wnd->HideModelChooser();
}
