#pragma once
// The version information of a program file: its file and product version
// numbers and the texts of its string information. Only the running
// program carries such a record (compiled in from the project version).
#include <array>
#include <cstdint>
#include <string>

namespace qm::shell {

class CFileVersionInfo {
 public:
  CFileVersionInfo() { Reset(); }

  // Empties the numbers and the texts.
  void Reset();
  // Reads the record of the file at `path`; false (and an empty record)
  // when the file has none.
  bool QueryVersion(const std::string& path);
  // The record of the running program.
  bool ReadModuleVersion();

  // "major.minor" followed by build and revision run together ("1.000"
  // for 1.0.0.0); empty when no record was read.
  std::string GetVersionString() const;
  // The same for any four version numbers.
  static std::string FormatVersion(const std::array<std::uint16_t, 4>& version);

  std::array<std::uint16_t, 4> fileVersion{};
  std::array<std::uint16_t, 4> productVersion{};
  std::string companyName, fileDescription, fileVersionText, internalName, legalCopyright, originalFileName,
      productName, productVersionText;

 private:
  bool m_read = false;
};

}  // namespace qm::shell
