// The data-root search over temporary folder trees: "common" beside the
// program folder's parent or grandparent, the upper one winning, and no
// probe of a folder built from an empty parent or grandparent.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "TempDir.h"
#include "shell/DataRoot.h"

using qm::shell::FindDataRoot;

namespace {

struct TreeCase {
  const char* name;
  const char* programFolder;          // below the temporary folder
  std::vector<const char*> existing;  // folders made below it
  const char* expected;               // below it; "" for none
};

void PrintTo(const TreeCase& c, std::ostream* os) { *os << c.name; }

class DataRootTree : public ::testing::TestWithParam<TreeCase> {};

TEST_P(DataRootTree, FindsTheUpperCommonFolder) {
  const TreeCase& c = GetParam();
  qmtest::TempDir tmp;
  std::filesystem::create_directories(tmp / c.programFolder);
  for (const char* folder : c.existing) std::filesystem::create_directories(tmp / folder);
  std::string expected = *c.expected ? tmp / c.expected : std::string();
  EXPECT_EQ(FindDataRoot(tmp / c.programFolder), expected);
  EXPECT_EQ(FindDataRoot(tmp / c.programFolder + "/"), expected) << "trailing separator";
}

INSTANTIATE_TEST_SUITE_P(Trees, DataRootTree,
                         ::testing::Values(TreeCase{"parentOnly", "app/bin", {"app/common"}, "app/common"},
                                           TreeCase{"grandparentOnly", "app/bin", {"common"}, "common"},
                                           TreeCase{"bothUpperWins", "app/bin", {"common", "app/common"}, "common"},
                                           TreeCase{"neither", "app/bin", {"app/other"}, ""},
                                           TreeCase{"besideProgramIsNotProbed", "app/bin", {"app/bin/common"}, ""},
                                           TreeCase{"deepTree", "a/b/c/bin", {"a/b/common"}, "a/b/common"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct ProbeCase {
  const char* programFolder;
  std::vector<std::string> probed;
};

void PrintTo(const ProbeCase& c, std::ostream* os) { *os << '"' << c.programFolder << '"'; }

class DataRootProbes : public ::testing::TestWithParam<ProbeCase> {};

// Near the root the parent or grandparent is empty; "/common" must never be
// probed, even when such a folder exists.
TEST_P(DataRootProbes, ProbesOnlyFoldersWithANonEmptyBase) {
  const ProbeCase& c = GetParam();
  std::vector<std::string> probed;
  std::string root = FindDataRoot(c.programFolder, [&](const std::string& folder) {
    probed.push_back(folder);
    return true;
  });
  EXPECT_EQ(probed, c.probed);
  EXPECT_NE(root, "/common");
  EXPECT_EQ(root, c.probed.empty() ? std::string() : c.probed.back());
}

INSTANTIATE_TEST_SUITE_P(Paths, DataRootProbes,
                         ::testing::Values(ProbeCase{"/opt/app/bin", {"/opt/app/common", "/opt/common"}},
                                           ProbeCase{"/usr/bin", {"/usr/common"}},
                                           ProbeCase{"/usr/bin/", {"/usr/common"}}, ProbeCase{"/bin", {}},
                                           ProbeCase{"/", {}}, ProbeCase{"", {}}, ProbeCase{"bin", {}}));

}  // namespace
