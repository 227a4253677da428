#pragma once
// The one program-wide settings object: the user's preferences from
// config.ini, the edition values from general.ini and the run-time state
// the other subsystems share.
#include <functional>
#include <string>

#include "platform/Color.h"

class CIniFile;

// Language index: 0 Chinese, 1 English, further ones as the language list
// defines them. Read from and written to config.ini with the settings.
extern int g_langIndex;

class CGlobalInfor {
 public:
  // Takes the built-in defaults, then reads config.ini from the program
  // folder (the folder of the running program unless given).
  CGlobalInfor();
  explicit CGlobalInfor(std::string exeFolder);
  virtual ~CGlobalInfor();

  CGlobalInfor(const CGlobalInfor&) = delete;
  CGlobalInfor& operator=(const CGlobalInfor&) = delete;

  void LoadGlobalSettings();
  // Writes the preferences back; called by the destructor.
  void SaveGlobalSettings();
  // Reads general.ini of the data root (set by SetLanIniPath).
  void LoadGeneralIni();

  void SetCurrentModel(const std::string& modelName, const std::string& modelFolder);
  std::string LoadModelTitle(const std::string& modelName) const;

  std::string GetModelName() const { return m_modelName; }
  std::string GetModelFolder() const { return m_modelFolder; }
  std::string GetModelTitle() const { return m_modelTitle; }
  std::string GetProductFolder() const { return m_productFolder; }
  std::string GetModelLanguageFile() const { return m_modelLanguageFile; }
  std::string GetModelLanguageKey() const;
  std::string GetViewTitle() const;

  // The config.ini the settings are read from and written to.
  std::string ConfigPath() const;
  // Where config.ini goes when the program folder cannot be written.
  std::string UserConfigPath() const;
  // Whether a folder or file can be written; the file system's access check
  // unless replaced (tests stand in for a read-only folder, even as root).
  using WritableCheck = std::function<bool(const std::string& path)>;
  void SetWritableCheck(WritableCheck check) { m_writable = std::move(check); }

  // Preferences (config.ini).
  COLORREF m_bgColorUp = RGB(32, 48, 64);
  COLORREF m_bgColorDown = RGB(180, 255, 255);
  COLORREF m_msgNormalColor = RGB(0, 0, 0);
  COLORREF m_msgWarningColor = RGB(0, 0, 255);
  COLORREF m_msgErrorColor = RGB(255, 0, 0);
  int m_partAsmFrames = 1;
  int m_partDisasmFrames = 1;
  int m_compAsmFrames = 1;
  int m_compDisasmFrames = 1;
  bool m_initLoadModel = true;
  bool m_showTip = true;
  // Run time: view state.
  bool m_explodedView = false;
  bool m_autoMode = false;
  bool m_disassembly = false;
  bool m_animInAssembly = true;
  bool m_showToolInAssembly = true;
  int m_playSpeed = 0;  // -1 slow, 0 normal, 1 fast
  // Current model.
  std::string m_modelName;
  std::string m_modelFolder;
  std::string m_modelTitle;
  std::string m_productFolder;
  // Library bar rows (read, never written back).
  int m_partRows = 200;
  int m_connRows = 60;
  int m_compRows = 60;
  // Recorder (section CAM).
  int m_camWidth = 320;
  int m_camHeight = 200;
  int m_camPlayFile = 1;
  int m_camFlashRect = 1;
  // Examinee particulars.
  std::string m_examSeat;
  std::string m_examName;
  std::string m_examUnit;
  std::string m_examNumber;
  // Edition (general.ini).
  int m_oem = 0;
  std::string m_title;
  std::string m_company;
  std::string m_support;
  std::string m_http;
  // Run time.
  bool m_openedWithModelFile = false;
  std::string m_user;
  std::string m_password;  // current login only; never written anywhere
  std::string m_server;
  std::string m_programFolder;
  int m_runMode = 4;  // 1 network, 4 stand-alone
  std::string m_modelLanguageFile = "lang_cn_model.ini";
  int m_editionIndex = 1;
  // general.ini could not be read: title and company come from the
  // interface texts once they are loaded.
  bool m_generalIniMissing = false;

 private:
  std::string m_exeFolder;
  WritableCheck m_writable;
};

// The settings object, set by the program's start-up (and by tests).
extern CGlobalInfor* g_pGlobalInfor;

// Built-in edition values.
extern const char* const kBuiltInTitle;
extern const char* const kBuiltInProductFolder;
extern const char* const kBuiltInCompany;
extern const char* const kBuiltInHttp;
extern const char* const kBuiltInSupport;

// The user data folder: "QMASM" in the user's application-data folder,
// created when missing; the program folder when that fails.
std::string GetUserDataDir();
bool IsDirectory(const std::string& path);
// The language index of the system's user-interface language.
int LanguageFromSystem();
// The Windows language identifier of a POSIX locale name ("en_GB.UTF-8").
int LanguageIdFromLocale(const std::string& locale);
// The language index of a Windows language identifier.
int LanguageIndexFromId(int languageId);
