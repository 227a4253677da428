#pragma once
// The about window: a modal dialog whose face is the skin layout
// "copyright_window". It shows the program's version and build time
// ("version_info1" ...), the title, the support text, the company's name
// and web address from the settings and the about-text file of the current
// language ("<root>/lang/lang_<code>_dll.ini"). When that file cannot be
// read the window shows what the skin draws.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/Dialog.h"
#include "skin/HostEvents.h"

class duPlugin;
class duWindow;

class CCopyRightDlg : public CDialog {
 public:
  static constexpr UINT IDD = 133;
  static constexpr const char* kLayoutName = "copyright_window";
  static constexpr int kVersionLines = 6;

  explicit CCopyRightDlg(CWnd* parent = nullptr);
  ~CCopyRightDlg() override;

  // "Mmm dd yyyy hh:mm:ss" in English month names, a day below 10 padded
  // with a blank (the compiler's date and time form).
  static std::string FormatBuildTime(int year, int month, int day, int hour, int minute, int second);
  // The program's build time in that form.
  static std::string BuildTime();
  // The lines shown in "version_info1" ...: "<VERSION>:<version>" and
  // "<BUILDTIME>:<build time>", empty lines left out, at most six.
  static std::vector<std::string> VersionLines(const std::string& versionLabel, const std::string& version,
                                               const std::string& buildLabel, const std::string& buildTime);
  // The about-text file of the current language.
  static std::string AboutFilePath();

  // The skin's event handler (public for the event table).
  void OnOkClicked(duPlugin* source, std::intptr_t first, std::intptr_t second);

 protected:
  DECLARE_MESSAGE_MAP()
  int OnCreate(CREATESTRUCT* cs);
  void OnDestroy();
  LRESULT OnSkinNotify(WPARAM wParam, LPARAM lParam);

 private:
  void FillTexts(duWindow* window);
  duWindow* SkinWindow() const;

  static const duEventRow<CCopyRightDlg> kEvents[];
};
