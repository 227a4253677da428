/*
 * Keeps the program's settings in step with config.ini: the constructor loads them and the
 * destructor writes them back. The file can live in the program folder or, when that cannot be
 * written, in the user data folder, whose copy is laid over the first on loading. Edition values
 * come separately from general.ini, through a call of LoadGeneralIni once the data root is known.
 * The language functions turn the environment's locale into an identifier and then into an index,
 * which loading stores in g_langIndex when LANG is negative.
 */
#include "core/GlobalInfor.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "core/LanguageTexts.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "platform/Utility.h"

// Stays 0 when neither config.ini can be read or LANG is absent; the system language is consulted
// only for a negative LANG.
int g_langIndex = 0;
CGlobalInfor* g_pGlobalInfor = nullptr;

const char* const kBuiltInTitle = "Quillmar Assembly Simulation";
const char* const kBuiltInProductFolder = "assembly";
const char* const kBuiltInCompany = "Quillmar Technology";
const char* const kBuiltInHttp = "https://www.quillmar.example/";
const char* const kBuiltInSupport = "support@quillmar.example";

namespace {

// Product folders of particular editions and the edition index each selects.
struct Edition {
  const char* folder;
  int index;
};
constexpr Edition kEditions[] = {
    {"machinery", 2}, {"automotive", 3}, {"aviation", 4}, {"shipbuilding", 5}, {"agriculture", 6},
};

// The value of a key when it is present, else nothing: a key that the file
// lacks keeps its default.
bool ReadInt(const CIniFile& ini, const char* section, const char* key, int& out) {
  if (!ini.HasValue(section, key)) return false;
  out = ini.GetValueI(section, key);
  return true;
}

// A colour that is not three whole numbers 0..255 keeps the default.
void ReadColour(const CIniFile& ini, const char* key, COLORREF& out) { ini.GetValueRGB("GENERAL", key, out); }

// A value outside 0..10 becomes 1 instead of the nearest limit: 10 is kept, 11 gives 1. A missing
// key leaves the field as it was.
void ReadFrames(const CIniFile& ini, const char* key, int& out) {
  int v;
  if (ReadInt(ini, "GENERAL", key, v)) out = (v >= 0 && v <= 10) ? v : 1;
}

// Also false for a path that does not exist, which is why SaveGlobalSettings tests for existence
// before asking about the file itself.
bool AccessWritable(const std::string& path) { return ::access(path.c_str(), W_OK) == 0; }

}  // namespace

CGlobalInfor::CGlobalInfor() : CGlobalInfor(qm::GetExeFolder()) {}

// The member initialisers have run before the load, so a missing file or key leaves the built-in
// value in place.
CGlobalInfor::CGlobalInfor(std::string exeFolder) : m_exeFolder(std::move(exeFolder)), m_writable(AccessWritable) {
  LoadGlobalSettings();
}

CGlobalInfor::~CGlobalInfor() { SaveGlobalSettings(); }

std::string CGlobalInfor::ConfigPath() const { return qm::JoinPath(m_exeFolder, "config.ini"); }

std::string CGlobalInfor::UserConfigPath() const { return qm::JoinPath(GetUserDataDir(), "config.ini"); }

void CGlobalInfor::LoadGlobalSettings() {
  CIniFile ini(ConfigPath());
  bool read = ini.ReadFile();
  // A copy written to the user data folder (program folder not writable)
  // holds the newer preferences.
  CIniFile user(UserConfigPath());
  // GetUserDataDir can fall back to the program folder; the path comparison then avoids reading
  // the same file twice.
  if (user.GetPath() != ini.GetPath() && user.ReadFile()) {
    // Merged key by key, so keys found only in the program folder's file still count.
    for (const std::string& section : user.SectionNames())
      for (const std::string& key : user.KeyNames(section)) ini.SetValue(section, key, user.GetValue(section, key));
    read = true;
  }
  if (!read) return;

  ReadColour(ini, "BGCOLORUP", m_bgColorUp);
  ReadColour(ini, "BGCOLORDOWN", m_bgColorDown);
  ReadColour(ini, "MSGNORMAL", m_msgNormalColor);
  ReadColour(ini, "MSGWARING", m_msgWarningColor);
  ReadColour(ini, "MSGERROR", m_msgErrorColor);
  ReadFrames(ini, "PARTASM", m_partAsmFrames);
  ReadFrames(ini, "PARTDISASM", m_partDisasmFrames);
  ReadFrames(ini, "COMPASM", m_compAsmFrames);
  ReadFrames(ini, "COMPDISASM", m_compDisasmFrames);

  int v;
  if (ReadInt(ini, "GENERAL", "INITLOADMODEL", v)) m_initLoadModel = v > 0;
  if (ReadInt(ini, "GENERAL", "SHOWTIP", v)) m_showTip = v > 0;
  // Unlike the two flags above, a negative value switches these two on: -1 gives true here but
  // false for SHOWTIP.
  if (ReadInt(ini, "GENERAL", "ANIMINASSEMBLY", v)) m_animInAssembly = v != 0;
  if (ReadInt(ini, "GENERAL", "SHOWTOOLINASSEMBLY", v)) m_showToolInAssembly = v != 0;

  // A size outside 2..2000 returns to the default and is not clamped: a width of 2001 gives 320.
  if (ReadInt(ini, "CAM", "WIDTH", v)) m_camWidth = (v >= 2 && v <= 2000) ? v : 320;
  if (ReadInt(ini, "CAM", "HEIGHT", v)) m_camHeight = (v >= 2 && v <= 2000) ? v : 200;
  if (ReadInt(ini, "CAM", "ISPLAYFILE", v)) m_camPlayFile = v >= 0 ? v : 1;
  if (ReadInt(ini, "CAM", "ISFLASHRECT", v)) m_camFlashRect = v >= 0 ? v : 1;

  // The next save writes the resolved index, so a negative LANG is replaced in the file by the
  // language found now.
  if (ReadInt(ini, "GENERAL", "LANG", v)) g_langIndex = v < 0 ? LanguageFromSystem() : v;

  if (ReadInt(ini, "GENERAL", "PARTROW", v) && v > 0) m_partRows = v;
  if (ReadInt(ini, "GENERAL", "CONNROW", v) && v > 0) m_connRows = v;
  if (ReadInt(ini, "GENERAL", "COMPROW", v) && v > 0) m_compRows = v;
}

void CGlobalInfor::SaveGlobalSettings() {
  std::string target = ConfigPath();
  // The folder must be writable even when the file already is; a file that does not exist yet
  // needs only the folder.
  bool programFolder = m_writable(m_exeFolder) && (!qm::PathExists(target) || m_writable(target));
  if (!programFolder) target = UserConfigPath();

  // The target is read first so that keys this method does not set, such as PARTROW, survive the
  // rewrite.
  CIniFile ini(target);
  if (!ini.ReadFile() && !programFolder) {
    // First write to the user data folder: start from the program folder's
    // file so its other keys are kept.
    CIniFile original(ConfigPath());
    if (original.ReadFile()) ini = original;
    // The copied object was opened on the program folder's file; the write has to go to the user
    // data folder.
    ini.SetPath(target);
  }
  ini.SetValueRGB("GENERAL", "BGCOLORUP", m_bgColorUp);
  ini.SetValueRGB("GENERAL", "BGCOLORDOWN", m_bgColorDown);
  ini.SetValueRGB("GENERAL", "MSGNORMAL", m_msgNormalColor);
  ini.SetValueRGB("GENERAL", "MSGWARING", m_msgWarningColor);
  ini.SetValueRGB("GENERAL", "MSGERROR", m_msgErrorColor);
  ini.SetValueI("GENERAL", "PARTASM", m_partAsmFrames);
  ini.SetValueI("GENERAL", "PARTDISASM", m_partDisasmFrames);
  ini.SetValueI("GENERAL", "COMPASM", m_compAsmFrames);
  ini.SetValueI("GENERAL", "COMPDISASM", m_compDisasmFrames);
  ini.SetValueI("GENERAL", "INITLOADMODEL", m_initLoadModel ? 1 : 0);
  ini.SetValueI("GENERAL", "SHOWTIP", m_showTip ? 1 : 0);
  ini.SetValueI("GENERAL", "ANIMINASSEMBLY", m_animInAssembly ? 1 : 0);
  ini.SetValueI("GENERAL", "SHOWTOOLINASSEMBLY", m_showToolInAssembly ? 1 : 0);
  ini.SetValueI("CAM", "WIDTH", m_camWidth);
  ini.SetValueI("CAM", "HEIGHT", m_camHeight);
  ini.SetValueI("CAM", "ISPLAYFILE", m_camPlayFile);
  ini.SetValueI("CAM", "ISFLASHRECT", m_camFlashRect);
  ini.SetValueI("GENERAL", "LANG", g_langIndex);
  // Leaving here on failure keeps an existing user copy, which may hold the only stored
  // preferences.
  if (!ini.WriteFile()) {
    std::fprintf(stderr, "qmasm: could not write %s\n", target.c_str());
    return;
  }
  // The program folder's file is current again: a user copy would shadow it.
  if (programFolder && UserConfigPath() != target) std::remove(UserConfigPath().c_str());
}

// Depends on the data root being set beforehand. On failure the title and company are left alone
// and m_generalIniMissing tells others to supply them.
void CGlobalInfor::LoadGeneralIni() {
  CIniFile ini(qm::JoinPath(GetLanIniPath(), "general.ini"));
  if (!ini.ReadFile()) {
    m_generalIniMissing = true;
    m_runMode = 4;
    m_oem = 0;
    m_http = kBuiltInHttp;
    m_support = kBuiltInSupport;
    return;
  }
  m_generalIniMissing = false;
  m_productFolder = ini.GetValue("GENERAL", "PRODUCTFOLDERNAME");
  if (m_productFolder.empty()) m_productFolder = kBuiltInProductFolder;
  // The folder name selects the edition, ignoring case: the built-in folder gives 1, "aviation"
  // gives 4, and a name not in the table gives 0.
  if (qm::EqualsNoCase(m_productFolder, kBuiltInProductFolder)) {
    m_editionIndex = 1;
  } else {
    m_editionIndex = 0;
    for (const Edition& e : kEditions)
      if (qm::EqualsNoCase(m_productFolder, e.folder)) m_editionIndex = e.index;
  }
  int oem = ini.GetValueI("GENERAL", "OEM");
  m_oem = (oem == 0 || oem == 1) ? oem : 0;
  // Reads m_oem, so that must be settled first. The file's texts count only with OEM=1, and an
  // empty one still falls back to the built-in text.
  auto pick = [&](const char* key, const char* builtIn) {
    std::string v = m_oem == 1 ? ini.GetValue("GENERAL", key) : std::string();
    return v.empty() ? std::string(builtIn) : v;
  };
  m_title = pick("TITLE", kBuiltInTitle);
  m_company = pick("COMPANY", kBuiltInCompany);
  m_http = pick("HTTP", kBuiltInHttp);
  m_support = pick("SUPPORT", kBuiltInSupport);
}

// The title is looked up once, in the language file named at this moment; changing
// m_modelLanguageFile later does not refresh it.
void CGlobalInfor::SetCurrentModel(const std::string& modelName, const std::string& modelFolder) {
  m_modelName = modelName;
  m_modelFolder = modelFolder;
  m_modelTitle = LoadModelTitle(modelName);
}

// The model name itself is the key. The file is read anew on each call, and an unreadable one
// gives an empty title.
std::string CGlobalInfor::LoadModelTitle(const std::string& modelName) const {
  CIniFile ini(qm::JoinPath(GetLanIniPath(), "lang/" + m_modelLanguageFile));
  if (!ini.ReadFile()) return {};
  return ini.GetValue("GENERAL", modelName);
}

// Editions 0, 1 and 3 share the default key; the others have their own, for example edition 4 uses
// FILENAME7.
std::string CGlobalInfor::GetModelLanguageKey() const {
  switch (m_editionIndex) {
    case 2:
      return "FILENAME6";
    case 4:
      return "FILENAME7";
    case 5:
      return "FILENAME8";
    case 6:
      return "FILENAME9";
    default:
      return "FILENAME5";
  }
}

// Built from the current flags at each call. A model titled "Pump" in manual assembly gives "Pump
// : ", the MANUAL text, "-" and the MYGLMENUMODE1 text.
std::string CGlobalInfor::GetViewTitle() const {
  std::string title = m_modelTitle + " : ";
  title += LangText().GetValueNoMark("CQMAssemblyView", m_autoMode ? "AUTO" : "MANUAL");
  title += "-";
  title += LangText().GetValueNoMark("CQMAssemblyView", m_disassembly ? "MYGLMENUMODE2" : "MYGLMENUMODE1");
  return title;
}

// Asking for the path can create the folder, so even UserConfigPath may touch the disk.
std::string GetUserDataDir() {
  std::string base;
  if (!GetAppDataDirPath(base)) return qm::GetExeFolder();
  std::string folder = base + "/QMASM";
  if (!qm::IsDirectory(folder) && !qm::MakeDirectories(folder)) return qm::GetExeFolder();
  return folder;
}

bool IsDirectory(const std::string& path) { return qm::IsDirectory(qm::ResolvePath(path)); }

// "en_GB.UTF-8" splits into "en" and "GB" and gives 2057. Without a suffix the length computed for
// the region is huge, and substr cuts it at the end of the string.
int LanguageIdFromLocale(const std::string& locale) {
  std::string lang = qm::ToLowerAscii(locale.substr(0, locale.find_first_of("_.@")));
  std::string region;
  size_t us = locale.find('_');
  if (us != std::string::npos)
    region = qm::ToUpperAscii(locale.substr(us + 1, locale.find_first_of(".@", us) - us - 1));
  struct Row {
    const char* lang;
    const char* region;
    int id;
  };
  // The first match wins and an empty region matches anything, so a language's general row must
  // come after its specific ones: "pt_BR" gives 1046, "pt_AO" falls through to 2070.
  static const Row rows[] = {
      {"zh", "TW", 1028}, {"zh", "CN", 2052}, {"zh", "HK", 3076}, {"zh", "SG", 4100}, {"zh", "", 2052},
      {"en", "US", 1033}, {"en", "GB", 2057}, {"en", "AU", 3081}, {"en", "CA", 4105}, {"en", "NZ", 5129},
      {"en", "IE", 6153}, {"en", "ZA", 7177}, {"en", "JM", 8201}, {"en", "", 1033},   {"ko", "", 1042},
      {"pl", "", 1045},   {"pt", "BR", 1046}, {"pt", "PT", 2070}, {"pt", "", 2070},   {"tr", "", 1055},
  };
  for (const Row& r : rows)
    if (lang == r.lang && (region == r.region || *r.region == '\0')) return r.id;
  // Unknown locales such as "C" end here; LanguageIndexFromId turns 0 into English.
  return 0;
}

int LanguageIndexFromId(int id) {
  switch (id) {
    case 1028:
    case 2052:
    case 3076:
    case 4100:
      return 0;
    case 1042:
    case 2066:
      return 2;
    case 1045:
      return 3;
    case 1046:
    case 2070:
      return 4;
    case 1055:
      return 5;
    default:
      return 1;  // English and every other language
  }
}

// The first variable that is set and not empty decides, even if its locale is unknown: LC_ALL=C
// gives English although LANG names Chinese.
int LanguageFromSystem() {
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(var);
    if (v && *v) return LanguageIndexFromId(LanguageIdFromLocale(v));
  }
  return 1;
}
