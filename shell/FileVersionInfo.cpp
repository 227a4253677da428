/*
 * Fills a version record from data compiled into the running program instead of parsing a file.
 * QueryVersion compares the given path with the program's own and copies the record only on a
 * match; m_read then decides whether GetVersionString has a number to format.
 */
#include "shell/FileVersionInfo.h"

#include <filesystem>

#include "resources/ResourceData.h"

namespace qm::shell {
namespace {

std::string SelfPath() {
  std::error_code ec;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : self.string();
}

std::string Canonical(const std::string& path) {
  std::error_code ec;
  std::filesystem::path real = std::filesystem::canonical(path, ec);
  return ec ? std::string() : real.string();
}

}  // namespace

void CFileVersionInfo::Reset() {
  fileVersion = {};
  productVersion = {};
  for (std::string* text : {&companyName, &fileDescription, &fileVersionText, &internalName, &legalCopyright,
                            &originalFileName, &productName, &productVersionText})
    text->clear();
  m_read = false;
}

bool CFileVersionInfo::QueryVersion(const std::string& path) {
  // Cleared first, so a query for another file leaves no values of an earlier one behind.
  Reset();
  std::string self = SelfPath();
  // Both sides are resolved, so a symbolic link or a relative path to the program matches too.
  if (self.empty() || Canonical(path) != Canonical(self)) return false;
  const res::VersionRecord& v = res::Version();
  std::copy(std::begin(v.fileVersion), std::end(v.fileVersion), fileVersion.begin());
  std::copy(std::begin(v.productVersion), std::end(v.productVersion), productVersion.begin());
  companyName = v.companyName;
  fileDescription = v.fileDescription;
  fileVersionText = v.fileVersionText;
  internalName = v.internalName;
  legalCopyright = v.legalCopyright;
  originalFileName = v.originalFileName;
  productName = v.productName;
  productVersionText = v.productVersionText;
  m_read = true;
  return true;
}

bool CFileVersionInfo::ReadModuleVersion() { return QueryVersion(SelfPath()); }

std::string CFileVersionInfo::FormatVersion(const std::array<std::uint16_t, 4>& version) {
  // Only the first number is set apart by a dot: 1, 2, 3, 4 gives "1.234".
  return std::to_string(version[0]) + "." + std::to_string(version[1]) + std::to_string(version[2]) +
         std::to_string(version[3]);
}

std::string CFileVersionInfo::GetVersionString() const { return m_read ? FormatVersion(fileVersion) : std::string(); }

}  // namespace qm::shell
