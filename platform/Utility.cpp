/*
 * Finds per-user folders from the environment and builds language file names under a data root
 * kept in one static string. SetLanIniPath must run before GetLangFileName, which reads its list
 * below that root.
 */
#include "platform/Utility.h"

#include <cstdlib>
#include <filesystem>

#include "platform/IniFile.h"
#include "platform/Paths.h"

namespace {
std::string& DataRoot() {
  static std::string root;
  return root;
}
}  // namespace

bool GetAppDataDirPath(std::string& out) {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // A relative or empty value is passed over and HOME decides instead.
  if (xdg && *xdg == '/') {
    out = xdg;
    return true;
  }
  const char* home = std::getenv("HOME");
  if (home && *home) {
    out = std::string(home) + "/.local/share";
    return true;
  }
  out.clear();
  return false;
}

void SetLanIniPath(const std::string& dataRoot) { DataRoot() = dataRoot; }

const std::string& GetLanIniPath() { return DataRoot(); }

void GetLangFileName(const std::string& pattern, std::string& out, int languageIndex) {
  CIniFile list(qm::JoinPath(DataRoot(), "lang/lantool.ini"));
  std::string code;
  // Index 0 reads ICON1; a negative index or an unreadable list leaves the code empty.
  if (languageIndex >= 0 && list.ReadFile())
    code = list.GetValue("LANNUMS", "ICON" + std::to_string(languageIndex + 1));
  out = pattern;
  size_t at = out.find("%s");
  if (at != std::string::npos) out.replace(at, 2, code);
}

bool DeleteDirectoryWithR(const std::string& folder) {
  std::error_code ec;
  // A folder that does not exist counts as deleted, since remove_all reports no error for it.
  std::filesystem::remove_all(qm::ResolvePath(folder), ec);
  return !ec;
}

bool GetAnsweredPaperDirPath(std::string& out) {
  std::string base;
  if (!GetAppDataDirPath(base)) return false;
  out = base + "/QMASM/AnsweredPaper";
  return qm::MakeDirectories(out);
}
