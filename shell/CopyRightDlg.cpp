/*
 * Shows a modal about window whose controls come from a skin layout and are addressed by name.
 * OnCreate attaches the layout to the new window and then has FillTexts put the version, build
 * time and settings texts into the controls; OnDestroy detaches it again. Clicks come back as skin
 * messages, which OnSkinNotify dispatches through kEvents to OnOkClicked. A missing skin manager,
 * layout or about file does not stop the dialog from opening; it only goes without these texts.
 */
#include "shell/CopyRightDlg.h"

#include <cstdio>
#include <sstream>

#include "core/GlobalInfor.h"
#include "core/LanguageTexts.h"
#include "platform/IniFile.h"
#include "platform/SharedIds.h"
#include "platform/Utility.h"
#include "shell/FileVersionInfo.h"
#include "skin/SkinCommon.h"
#include "skin/Window.h"
#include "skin/WindowManager.h"

namespace {
constexpr int kEventClick = 1;
constexpr std::size_t kTextMax = 255;

void Show(duWindow* window, const char* control, const std::string& text) {
  // A control the layout lacks is skipped, so a skin may leave out some of the names used below.
  if (duPlugin* p = window->FindPlugin(control)) p->put_text(du::CutText(text, kTextMax).c_str());
}
}  // namespace

const duEventRow<CCopyRightDlg> CCopyRightDlg::kEvents[] = {
    {"sysClose", kEventClick, &CCopyRightDlg::OnOkClicked},
    {"button_ok", kEventClick, &CCopyRightDlg::OnOkClicked},
    {nullptr, 0, nullptr},
};

BEGIN_MESSAGE_MAP(CCopyRightDlg, CDialog)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_MESSAGE(qm::kWmSkinNotify, OnSkinNotify)
END_MESSAGE_MAP()

CCopyRightDlg::CCopyRightDlg(CWnd* parent) : CDialog(IDD, parent) {}

CCopyRightDlg::~CCopyRightDlg() = default;

std::string CCopyRightDlg::FormatBuildTime(int year, int month, int day, int hour, int minute, int second) {
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const char* name = month >= 1 && month <= 12 ? kMonths[month - 1] : "???";
  char text[64];
  std::snprintf(text, sizeof text, "%s %2d %04d %02d:%02d:%02d", name, day, year, hour, minute, second);
  return text;
}

// The macros hold the time this source file was compiled, so an incremental build that skips it
// keeps the older time.
std::string CCopyRightDlg::BuildTime() { return std::string(__DATE__) + " " + __TIME__; }

std::vector<std::string> CCopyRightDlg::VersionLines(const std::string& versionLabel, const std::string& version,
                                                     const std::string& buildLabel, const std::string& buildTime) {
  // Joining and splitting again also breaks up a version text with line breaks of its own: with
  // the label "Version", a version of "1.2", a blank line and "beta" gives "Version:1.2", "beta"
  // and then the build line.
  std::istringstream block(versionLabel + ":" + version + "\n" + buildLabel + ":" + buildTime);
  std::vector<std::string> lines;
  for (std::string line; std::getline(block, line) && lines.size() < kVersionLines;) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

std::string CCopyRightDlg::AboutFilePath() {
  std::string path;
  GetLangFileName(GetLanIniPath() + "/lang/lang_%s_dll.ini", path, g_langIndex);
  return path;
}

duWindow* CCopyRightDlg::SkinWindow() const { return duFindWindow(m_hWnd); }

int CCopyRightDlg::OnCreate(CREATESTRUCT*) {
  if (Default() == -1) return -1;
  // Without its layout the window stays as it is.
  if (!duWindowManager::Exists() || !duWindowManager::Instance()->duAttach(m_hWnd, kLayoutName)) return 0;
  duWindow* window = SkinWindow();
  if (!window) return 0;
  window->put_visible(TRUE);
  FillTexts(window);
  return 0;
}

void CCopyRightDlg::FillTexts(duWindow* window) {
  CIniFile about(AboutFilePath());
  if (!about.ReadFile()) return;
  qm::shell::CFileVersionInfo version;
  version.ReadModuleVersion();
  const std::vector<std::string> lines =
      VersionLines(LangText().GetValueNoMark("APPMSG", "VERSION"), version.GetVersionString(),
                   LangText().GetValueNoMark("APPMSG", "BUILDTIME"), BuildTime());
  // Controls are numbered from 1, so lines[0] goes to "version_info1".
  for (std::size_t i = 0; i < lines.size(); ++i)
    Show(window, ("version_info" + std::to_string(i + 1)).c_str(), lines[i]);
  const CGlobalInfor* settings = g_pGlobalInfor;
  const std::string title = du::CutText(settings ? settings->m_title : std::string(), kTextMax);
  window->put_text(title.c_str());
  SetWindowText(title.c_str());
  Show(window, "support",
       about.GetValueNoMark("ABOUTDLG", "IDC_STATIC_SUPPORT") + " " + (settings ? settings->m_support : ""));
  Show(window, "company_name", settings ? settings->m_company : "");
  Show(window, "company_website_link", settings ? settings->m_http : "");
  Show(window, "button_ok", "OK");
}

void CCopyRightDlg::OnDestroy() {
  // The layout is detached before the default handling, while m_hWnd still names the window it was
  // attached to.
  if (duWindowManager::Exists()) duWindowManager::Instance()->duDetach(m_hWnd);
  Default();
}

void CCopyRightDlg::OnOkClicked(duPlugin*, std::intptr_t, std::intptr_t) { EndDialog(IDOK); }

LRESULT CCopyRightDlg::OnSkinNotify(WPARAM wParam, LPARAM lParam) {
  return duDispatchSkinNotify(this, kEvents, wParam, lParam);
}
