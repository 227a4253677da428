// The start-up command line: which arguments are read as lesson files and
// what a lesson file sets in the settings.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "TempDir.h"
#include "core/GlobalInfor.h"
#include "shell/CommandLine.h"

using qm::shell::ApplyStartupCommandLine;
using qm::shell::ModelFromCommandLine;

namespace {

// One row of the table. args holds the whole command line, program name first. In model, nullopt
// means no lesson file was taken from the arguments, while an empty string means one was read but
// names no model.
struct ArgCase {
  const char* name;
  std::vector<std::string> args;  // "@" stands for the temporary folder
  std::optional<std::string> model;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case name in failure
// messages.
void PrintTo(const ArgCase& c, std::ostream* os) { *os << c.name; }

class CommandLineTable : public ::testing::TestWithParam<ArgCase> {};

TEST_P(CommandLineTable, ReadsOnlyLessonFilesThatExist) {
  qmtest::TempDir tmp;
  tmp.Write("pump.qmasm", "[GENERAL]\nMODEL=PUMP01\n");
  // This file exists, so the nullopt expected for pump.QMASM comes from the case of the extension,
  // not from a failed read.
  tmp.Write("pump.QMASM", "[GENERAL]\nMODEL=PUMP01\n");
  tmp.Write("nomodel.qmasm", "[GENERAL]\nTITLE=x\n");
  tmp.Write(".qmasm", "[GENERAL]\nMODEL=PUMP01\n");
  tmp.Write("my lessons/gear pump.qmasm.bak", "[GENERAL]\nMODEL=GEAR02\n");
  std::vector<std::string> args;
  // Only the "@" is cut off, so the slash after it stays as the separator: "@/pump.qmasm" becomes
  // the temporary path followed by "/pump.qmasm".
  for (const std::string& arg : GetParam().args)
    args.push_back(arg.starts_with("@") ? tmp.path() + arg.substr(1) : arg);
  EXPECT_EQ(ModelFromCommandLine(args), GetParam().model);
}

// An option such as "-v" is passed over, but the first other argument decides alone: with
// other.txt in front, pump.qmasm is not considered although it exists.
INSTANTIATE_TEST_SUITE_P(
    Args, CommandLineTable,
    ::testing::Values(ArgCase{"lessonFile", {"qmasm", "@/pump.qmasm"}, "PUMP01"},
                      ArgCase{"afterAnOption", {"qmasm", "-v", "@/pump.qmasm"}, "PUMP01"},
                      ArgCase{"extensionInsideTheName", {"qmasm", "@/my lessons/gear pump.qmasm.bak"}, "GEAR02"},
                      ArgCase{"missingKeyIsEmpty", {"qmasm", "@/nomodel.qmasm"}, ""},
                      ArgCase{"upperCaseExtension", {"qmasm", "@/pump.QMASM"}, std::nullopt},
                      ArgCase{"nameStartsWithExtension", {"qmasm", ".qmasm"}, std::nullopt},
                      ArgCase{"unreadableFile", {"qmasm", "@/absent.qmasm"}, std::nullopt},
                      ArgCase{"onlyTheFirstFileCounts", {"qmasm", "@/other.txt", "@/pump.qmasm"}, std::nullopt},
                      ArgCase{"noArgument", {"qmasm"}, std::nullopt}, ArgCase{"empty", {}, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// A run on its own program folder and user data folder, so that the
// settings written when it ends land in the temporary folder.
class CommandLineSettings : public ::testing::Test {
 protected:
  // tmp must be declared before data, whose initializer uses it. Members go in reverse order, and
  // the settings object local to a test goes before both, so the folder still exists when the
  // settings are written.
  qmtest::TempDir tmp;
  qmtest::ScopedEnv data{"XDG_DATA_HOME", tmp / "data"};
};

TEST_F(CommandLineSettings, LessonFileSetsTheModelAndTheFlag) {
  std::string lesson = tmp.Write("pump.qmasm", "[GENERAL]\nMODEL=PUMP01\n");
  CGlobalInfor settings(tmp.path());
  // Both values start non-empty, so the checks below prove that the model is replaced and its
  // folder cleared.
  settings.SetCurrentModel("OLD", "old/folder");
  ASSERT_TRUE(ApplyStartupCommandLine({"qmasm", lesson}, settings));
  EXPECT_EQ(settings.GetModelName(), "PUMP01");
  EXPECT_EQ(settings.GetModelFolder(), "");
  EXPECT_TRUE(settings.m_openedWithModelFile);
}

TEST_F(CommandLineSettings, UnreadableFileChangesNothing) {
  CGlobalInfor settings(tmp.path());
  settings.SetCurrentModel("OLD", "old/folder");
  // The name has the right extension but the file was never written, so only the failed read can
  // make this return false.
  EXPECT_FALSE(ApplyStartupCommandLine({"qmasm", tmp / "absent.qmasm"}, settings));
  EXPECT_EQ(settings.GetModelName(), "OLD");
  EXPECT_EQ(settings.GetModelFolder(), "old/folder");
  EXPECT_FALSE(settings.m_openedWithModelFile);
}

}  // namespace
