#include <gtest/gtest.h>

#include "TempDir.h"
#include "platform/Paths.h"
#include "platform/Utility.h"

using qmtest::TempDir;

TEST(Paths, BackslashesBecomeSeparators) {
  EXPECT_EQ(qm::ToSlashes("a\\b\\\\c/d"), "a/b/c/d");
  EXPECT_EQ(qm::JoinPath("/root/", "model\\pump"), "/root/model/pump");
  EXPECT_EQ(qm::JoinPath("/root", "/abs"), "/abs");
}

TEST(Paths, ResolvesEachComponentWithoutRegardToCase) {
  TempDir dir;
  dir.Write("Common/Model/GearPump/model.INI", "x");
  EXPECT_EQ(qm::ResolvePath(dir / "common\\MODEL\\gearpump\\Model.ini"), dir / "Common/Model/GearPump/model.INI");
  // A path with no match comes back as spelled (normalised).
  EXPECT_EQ(qm::ResolvePath(dir / "common\\none.ini"), dir / "common/none.ini");
}

TEST(Paths, ExeFolderIsTheTestProgramsFolder) {
  std::string folder = qm::GetExeFolder();
  EXPECT_TRUE(qm::IsDirectory(folder));
  EXPECT_NE(folder.back(), '/');
}

TEST(Utility, LangFileNameUsesTheListsFileCode) {
  TempDir dir;
  dir.Write("lang/lantool.ini", "[LANNUMS]\nNUM=2\nNAME1=chinese\nICON1=cn\nNAME2=english\nICON2=en\n");
  SetLanIniPath(dir.path());
  std::string out;
  GetLangFileName(dir.path() + "/lang/lang_%s_server.ini", out, 1);
  EXPECT_EQ(out, dir.path() + "/lang/lang_en_server.ini");
  GetLangFileName("lang_%s_dll.ini", out, 0);
  EXPECT_EQ(out, "lang_cn_dll.ini");
  GetLangFileName("lang_%s_dll.ini", out, 7);
  EXPECT_EQ(out, "lang__dll.ini");
}

TEST(Utility, FoldersOfTheUser) {
  TempDir dir;
  qmtest::ScopedEnv xdg("XDG_DATA_HOME", dir.path());
  std::string app;
  ASSERT_TRUE(GetAppDataDirPath(app));
  EXPECT_EQ(app, dir.path());
  std::string answered;
  ASSERT_TRUE(GetAnsweredPaperDirPath(answered));
  EXPECT_TRUE(qm::IsDirectory(answered));
  dir.Write("gone/a/b.txt", "x");
  EXPECT_TRUE(DeleteDirectoryWithR(dir / "gone"));
  EXPECT_FALSE(qm::PathExists(dir / "gone"));
}
