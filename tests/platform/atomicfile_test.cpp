// Replacing files whole: one file, and files that replace their targets
// together.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "TempDir.h"
#include "platform/AtomicFile.h"

namespace fs = std::filesystem;
using qmtest::TempDir;

namespace {

// Names in the folder other than the expected ones: temporary files or
// backups left behind.
std::vector<std::string> Leftovers(const TempDir& dir, const std::vector<std::string>& expected) {
  std::vector<std::string> extra;
  for (const auto& e : fs::directory_iterator(dir.path())) {
    std::string name = e.path().filename().string();
    if (std::find(expected.begin(), expected.end(), name) == expected.end()) extra.push_back(name);
  }
  return extra;
}

mode_t ModeOf(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

}  // namespace

TEST(AtomicFile, ReplacementKeepsThePermissionBits) {
  TempDir dir;
  for (mode_t mode : {0600, 0640, 0755}) {
    std::string path = dir.Write("f.txt", "old content");
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);
    ASSERT_TRUE(qm::WriteWholeFileAtomic(path, "new"));
    EXPECT_EQ(dir.Read("f.txt"), "new");
    EXPECT_EQ(ModeOf(path), mode);
  }
  mode_t mask = ::umask(0);
  ::umask(mask);
  ASSERT_TRUE(qm::WriteWholeFileAtomic(dir / "fresh.txt", "x"));
  EXPECT_EQ(ModeOf(dir / "fresh.txt"), 0666 & ~mask);  // a new file as any program would make it
  EXPECT_EQ(Leftovers(dir, {"f.txt", "fresh.txt"}), std::vector<std::string>{});
}

TEST(AtomicFile, AFailedWriteKeepsTheOldFileAndLeavesNoTemporaryFile) {
  TempDir dir;
  fs::create_directories(dir / "folder");
  EXPECT_FALSE(qm::WriteWholeFileAtomic(dir / "folder", "x"));  // a folder in the way: rename fails, root or not
  EXPECT_TRUE(fs::is_directory(dir / "folder"));
  EXPECT_FALSE(qm::WriteWholeFileAtomic(dir / "missing/f.txt", "x"));
  EXPECT_EQ(Leftovers(dir, {"folder"}), std::vector<std::string>{});

  dir.Write("kept.txt", "old");
  {
    qm::StagedFile staged(dir / "kept.txt");
    ASSERT_TRUE(staged.Write("never committed"));
    EXPECT_EQ(Leftovers(dir, {"folder", "kept.txt"}).size(), 1u);  // the temporary file beside the target
  }
  EXPECT_EQ(dir.Read("kept.txt"), "old");
  EXPECT_EQ(Leftovers(dir, {"folder", "kept.txt"}), std::vector<std::string>{});
}

TEST(AtomicFile, BatchReplacesEveryTargetOrPutsTheOldContentBack) {
  TempDir dir;
  dir.Write("a.dat", "old a");
  dir.Write("d.dat", "old d");
  ::chmod((dir / "a.dat").c_str(), 0600);
  qm::FileBatch ok;
  ok.Add(dir / "a.dat", "first");
  ok.Add(dir / "b.dat", "new b");
  ok.Add(dir / "a.dat", "new a");  // the later content of a path holds
  ASSERT_TRUE(ok.Commit());
  EXPECT_EQ(dir.Read("a.dat"), "new a");
  EXPECT_EQ(dir.Read("b.dat"), "new b");
  EXPECT_EQ(ModeOf(dir / "a.dat"), 0600u);
  fs::remove(dir / "b.dat");

  // The third target is a folder, so its rename fails after the first two
  // targets were replaced.
  fs::create_directories(dir / "c.dat");
  qm::FileBatch failing;
  for (const char* name : {"a.dat", "b.dat", "c.dat", "d.dat"}) failing.Add(dir / name, std::string("new ") + name);
  EXPECT_FALSE(failing.Commit());
  EXPECT_EQ(failing.failed(), dir / "c.dat");
  EXPECT_TRUE(failing.stillReplaced().empty());
  EXPECT_EQ(dir.Read("a.dat"), "new a");    // old content back
  EXPECT_FALSE(fs::exists(dir / "b.dat"));  // did not exist: removed again
  EXPECT_TRUE(fs::is_directory(dir / "c.dat"));
  EXPECT_EQ(dir.Read("d.dat"), "old d");  // never reached
  EXPECT_EQ(Leftovers(dir, {"a.dat", "c.dat", "d.dat"}), std::vector<std::string>{});

  // A file that cannot even be written stops the batch before any target
  // is touched.
  qm::FileBatch unwritable;
  unwritable.Add(dir / "a.dat", "x");
  unwritable.Add(dir / "missing/e.dat", "x");
  EXPECT_FALSE(unwritable.Commit());
  EXPECT_EQ(unwritable.failed(), dir / "missing/e.dat");
  EXPECT_EQ(dir.Read("a.dat"), "new a");
  EXPECT_EQ(Leftovers(dir, {"a.dat", "c.dat", "d.dat"}), std::vector<std::string>{});
}
