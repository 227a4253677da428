// The version record of the running program and the short version text
// the about window shows.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "TempDir.h"
#include "shell/FileVersionInfo.h"

using qm::shell::CFileVersionInfo;

namespace {

// The tests check how four version numbers become the short text and how CFileVersionInfo reads a
// record from a program. The table feeds FormatVersion directly, while the other tests go through
// ReadModuleVersion and QueryVersion. Both of these fill the same object, so a failed query has to
// clear what an earlier read stored.
struct VersionCase {
  std::array<std::uint16_t, 4> version;
  const char* text;
};

void PrintTo(const VersionCase& c, std::ostream* os) { *os << c.text; }

class VersionText : public ::testing::TestWithParam<VersionCase> {};

TEST_P(VersionText, RunsMinorBuildAndRevisionTogether) {
  EXPECT_EQ(CFileVersionInfo::FormatVersion(GetParam().version), GetParam().text);
}

// Only the first number is set off by a point; the other three follow without separators or
// padding. So 3, 12, 4, 0 gives "3." and then "12", "4", "0", which reads 3.1240.
INSTANTIATE_TEST_SUITE_P(Versions, VersionText,
                         ::testing::Values(VersionCase{{2, 0, 0, 1}, "2.001"}, VersionCase{{1, 0, 0, 0}, "1.000"},
                                           VersionCase{{3, 12, 4, 0}, "3.1240"},
                                           VersionCase{{65535, 65535, 1, 2}, "65535.6553512"}));

TEST(FileVersionInfo, RunningProgramCarriesTheProjectVersion) {
  CFileVersionInfo info;
  ASSERT_TRUE(info.ReadModuleVersion());
  EXPECT_EQ(info.productName, "Quillmar Assembly Simulation");
  EXPECT_EQ(info.fileVersionText, std::to_string(info.fileVersion[0]) + "." + std::to_string(info.fileVersion[1]) +
                                      "." + std::to_string(info.fileVersion[2]) + "." +
                                      std::to_string(info.fileVersion[3]));
  EXPECT_EQ(info.GetVersionString(), CFileVersionInfo::FormatVersion(info.fileVersion));
  EXPECT_FALSE(info.GetVersionString().empty());
}

TEST(FileVersionInfo, FileWithoutRecordGivesEmptyText) {
  qmtest::TempDir tmp;
  std::string other = tmp.Write("other-program", "#!/bin/sh\n");
  CFileVersionInfo info;
  // The successful read fills the fields first; without it the empty texts below would prove
  // nothing.
  ASSERT_TRUE(info.ReadModuleVersion());
  EXPECT_FALSE(info.QueryVersion(other)) << "an earlier record must not survive";
  EXPECT_EQ(info.GetVersionString(), "");
  EXPECT_EQ(info.productName, "");
  EXPECT_FALSE(info.QueryVersion(tmp / "missing"));
}

}  // namespace
