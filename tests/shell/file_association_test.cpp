// The lesson file association written under a temporary application-data
// folder, with program paths that need quoting.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "TempDir.h"
#include "shell/FileAssociation.h"

using namespace qm::shell;

namespace {

// The tests register the lesson file type under a fresh temporary data folder and read back the
// MIME package and the desktop entry left there. The database test goes one step further and looks
// for the type in the generated globs2 file, provided the MIME tool runs on this machine. Quoting
// of the program path is checked apart from any file, as a table of paths run through
// QuoteExecArgument.
TEST(FileAssociation, WritesTheMimePackageAndTheDesktopEntry) {
  qmtest::TempDir tmp;
  std::string program = "/opt/Quillmar Assembly/bin/qmasm";
  ASSERT_TRUE(RegisterLessonFileType(tmp / "data", program));

  std::string mime = tmp.Read("data/mime/packages/qmasm.xml");
  EXPECT_NE(mime.find("<mime-type type=\"application/x-qmasm\">"), std::string::npos) << mime;
  EXPECT_NE(mime.find("<glob pattern=\"*.qmasm\"/>"), std::string::npos) << mime;

  std::string entry = tmp.Read("data/applications/qmasm.desktop");
  EXPECT_TRUE(entry.starts_with("[Desktop Entry]\n")) << entry;
  EXPECT_NE(entry.find("\nExec=\"/opt/Quillmar Assembly/bin/qmasm\" %f\n"), std::string::npos) << entry;
  EXPECT_NE(entry.find("\nMimeType=application/x-qmasm;\n"), std::string::npos) << entry;
}

// Where the mime tool is installed, the package it was given makes the
// lesson files known to the desktop.
TEST(FileAssociation, MimeDatabaseKnowsTheLessonType) {
  qmtest::TempDir tmp;
  // A separate folder with a valid but empty package shows whether the tool runs at all, so a
  // fault in the real package fails the test instead of skipping it.
  tmp.Write("probe/mime/packages/empty.xml",
            "<?xml version=\"1.0\"?>\n"
            "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\"/>\n");
  if (!RefreshMimeDatabase(tmp / "probe")) GTEST_SKIP() << "update-mime-database is not installed";
  ASSERT_TRUE(RegisterLessonFileType(tmp / "data", "/opt/qmasm"));
  EXPECT_NE(tmp.Read("data/mime/globs2").find("application/x-qmasm:*.qmasm"), std::string::npos);
}

TEST(FileAssociation, RewritesAnOlderEntry) {
  qmtest::TempDir tmp;
  tmp.Write("data/applications/qmasm.desktop", "[Desktop Entry]\nExec=/old/qmasm %f\n");
  ASSERT_TRUE(RegisterLessonFileType(tmp / "data", "/new/qmasm"));
  // Comparing the whole file shows that nothing of the old entry stays behind.
  EXPECT_EQ(tmp.Read("data/applications/qmasm.desktop"), LessonDesktopEntry("/new/qmasm"));
}

TEST(FileAssociation, UnwritableFolderFailsWithoutHarm) {
  qmtest::TempDir tmp;
  // A plain file in the folder's place blocks the creation of subfolders even for root, which
  // permission bits would not.
  tmp.Write("data", "a file where the folder should be");
  EXPECT_FALSE(RegisterLessonFileType(tmp / "data", "/opt/qmasm"));
  EXPECT_EQ(tmp.Read("data"), "a file where the folder should be");
}

struct QuoteCase {
  const char* path;
  const char* exec;
};

void PrintTo(const QuoteCase& c, std::ostream* os) { *os << c.path; }

class ExecQuoting : public ::testing::TestWithParam<QuoteCase> {};

TEST_P(ExecQuoting, QuotesTheProgramPath) { EXPECT_EQ(QuoteExecArgument(GetParam().path), GetParam().exec); }

// Two layers of escaping add up: a quote, dollar sign or backquote gets a backslash, and the entry
// file's string rule doubles that backslash. A single backslash in the path therefore ends as
// four. A percent sign is doubled because it would otherwise start a field code such as %f.
INSTANTIATE_TEST_SUITE_P(Paths, ExecQuoting,
                         ::testing::Values(QuoteCase{"/usr/bin/qmasm", R"("/usr/bin/qmasm")"},
                                           QuoteCase{"/opt/my app/qmasm", R"("/opt/my app/qmasm")"},
                                           QuoteCase{"/opt/a\"b/qmasm", R"("/opt/a\\"b/qmasm")"},
                                           QuoteCase{"/opt/$HOME/`x`", R"("/opt/\\$HOME/\\`x\\`")"},
                                           QuoteCase{"/opt/a\\b", R"("/opt/a\\\\b")"},
                                           QuoteCase{"/opt/100%/qmasm", R"("/opt/100%%/qmasm")"}));

}  // namespace
