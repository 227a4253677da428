// Time stamps, unique names, download addresses, downloads into the
// temporary folder, the answer program and the answer upload.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "FtpDouble.h"
#include "HttpDouble.h"
#include "TempDir.h"
#include "classroom/FileServices.h"
#include "platform/Paths.h"

namespace {

using classroom::SystemTime;

// The stamp is month, day, hour, minute and second in two digits each, then milliseconds in four:
// 03 05 09 07 03 0042. The year and the third field (4 in the first row) do not appear, so stamps
// from different years can coincide.
TEST(ClassroomTimeStamp, DigitsInOrderWithoutSeparators) {
  struct Case {
    SystemTime time;
    const char* stamp;
  } cases[] = {
      {{2026, 3, 4, 5, 9, 7, 3, 42}, "03050907030042"},
      {{2026, 12, 0, 31, 23, 59, 59, 999}, "12312359590999"},
      {{2026, 1, 0, 1, 0, 0, 0, 0}, "01010000000000"},
  };
  for (const Case& c : cases) EXPECT_EQ(classroom::MakeTimeStamp(c.time), c.stamp);
  EXPECT_EQ(classroom::MakeTimeStamp().size(), 14u);
}

TEST(ClassroomTimeStamp, NamesAreCreatedExclusivelyWithASuffixOnCollision) {
  qmtest::TempDir dir;
  // Each call has to leave its file on disk: the next one finds the name taken through that file
  // and moves on to _1, then _2.
  auto first = classroom::CreateUniqueFile(dir.path(), "03050907030042");
  auto second = classroom::CreateUniqueFile(dir.path(), "03050907030042");
  auto third = classroom::CreateUniqueFile(dir.path(), "03050907030042");
  ASSERT_TRUE(first && second && third);
  EXPECT_EQ(*first, dir / "03050907030042");
  EXPECT_EQ(*second, dir / "03050907030042_1");
  EXPECT_EQ(*third, dir / "03050907030042_2");
  EXPECT_FALSE(classroom::CreateUniqueFile(dir / "missing", "x"));
}

// Escaping works on UTF-8 bytes, so 期 becomes %E6%9C%9F. Slashes stay as separators and a leading
// one is not doubled, while ?, # and % are escaped because they would change how the address is
// read. Control characters are refused instead.
TEST(ClassroomDownloadAddress, EncodingTable) {
  struct Case {
    const char* name;
    const char* address;  // null: refused
  } cases[] = {
      {"paper.dat", "http://srv:8083/paper.dat"},
      {"期末 试卷.dat", "http://srv:8083/%E6%9C%9F%E6%9C%AB%20%E8%AF%95%E5%8D%B7.dat"},
      {"Exam/Paper/p 1.dat", "http://srv:8083/Exam/Paper/p%201.dat"},
      {"/lead.dat", "http://srv:8083/lead.dat"},
      {"a?b#c", "http://srv:8083/a%3Fb%23c"},
      {"50%.dat", "http://srv:8083/50%25.dat"},
      {"line\nbreak", nullptr},
      {"tab\there", nullptr},
      {"del\x7f", nullptr},
  };
  for (const Case& c : cases) {
    auto address = classroom::DownloadAddress("srv", 8083, c.name);
    if (c.address) {
      ASSERT_TRUE(address) << c.name;
      EXPECT_EQ(*address, c.address);
    } else {
      EXPECT_FALSE(address) << c.name;
    }
  }
}

TEST(ClassroomPorts, DefaultsAndEnvironment) {
  {
    qmtest::ScopedEnv relay("QMASM_RELAY_PORT", "19121");
    // Digits followed by other text do not count as a port: 80x yields the default 8083, not 80.
    qmtest::ScopedEnv bad("QMASM_HTTP_PORT", "80x");
    EXPECT_EQ(classroom::RelayPort(), 19121);
    EXPECT_EQ(classroom::HttpPort(), 8083);
  }
  ::unsetenv("QMASM_FTP_PORT");
  EXPECT_EQ(classroom::FtpPort(), 8082);
}

TEST(ClassroomDownload, IntoTheTemporaryFolderAndNothingLeftOnFailure) {
  qmtest::TempDir root;
  qmtest::HttpDouble http;
  http.AddFile("ex 1.dat", "exercise bytes");
  qmtest::ScopedEnv port("QMASM_HTTP_PORT", std::to_string(http.Port()));
  classroom::HttpDownloader downloader(root.path(), "127.0.0.1", 1);
  auto path = downloader.Download("ex 1.dat");
  ASSERT_TRUE(path);
  EXPECT_EQ(std::filesystem::path(*path).parent_path(), std::filesystem::path(root / "tmp"));
  EXPECT_EQ(std::filesystem::path(*path).filename().string().size(), 14u);
  std::ifstream in(*path);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "exercise bytes");
  // Removed so that the emptiness check at the end speaks for the failed downloads alone.
  std::filesystem::remove(*path);
  EXPECT_FALSE(downloader.Download("missing.dat"));
  http.SetMode(qmtest::HttpDouble::Mode::NotFound);
  EXPECT_FALSE(downloader.Download("ex 1.dat"));
  // Refused before any request is made: the list of requested paths below has no entry for it.
  EXPECT_FALSE(downloader.Download("bad\rname"));
  EXPECT_TRUE(std::filesystem::is_empty(root / "tmp"));
  EXPECT_EQ(http.RequestedPaths(), (std::vector<std::string>{"/ex%201.dat", "/missing.dat", "/ex%201.dat"}));
}

// An answer program that writes its argument count and arguments to a file.
std::string WriteRecordingProgram(const qmtest::TempDir& root) {
  // The record is written under another name and then renamed, so a test that waits for args.txt
  // cannot read it half written.
  const std::string path = root.Write(classroom::kAnswerProgram,
                                      "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"$(dirname \"$0\")/args.tmp\"\n"
                                      "mv \"$(dirname \"$0\")/args.tmp\" \"$(dirname \"$0\")/args.txt\"\n");
  ::chmod(path.c_str(), 0755);
  return path;
}

TEST(ClassroomAnswerProgram, ReceivesExactlyOneArgument) {
  qmtest::TempDir root;
  WriteRecordingProgram(root);
  // Blanks, semicolon, $() and quotes would split the name or run a command if it passed through a
  // shell unquoted.
  const std::string file = root / "tmp/with blank; $(touch injected) 'q'";
  ASSERT_TRUE(classroom::RunAnswerProgram(root.path(), file, 1));
  const std::string args = root / "args.txt";
  // The program may still be running when the call returns; the wait is bounded at 1000 times 10
  // ms, about ten seconds.
  for (int i = 0; i < 1000 && !qm::PathExists(args); ++i) ::usleep(10000);
  // The argument count comes first. The number 1 passed above arrives as the digits 01 joined to
  // the path, not as a second argument.
  EXPECT_EQ(root.Read("args.txt"), "1\n" + file + "01\n");
  EXPECT_FALSE(qm::PathExists(root / "injected"));
  EXPECT_FALSE(classroom::RunAnswerProgram(root / "missing", file, 0));
}

TEST(ClassroomUpload, BackslashFoldersUnderTheLoginUser) {
  qmtest::TempDir server;
  qmtest::TempDir local;
  qmtest::FtpDouble ftp(server.path(), "student", "pw");
  ASSERT_GT(ftp.Port(), 0);
  const std::string file = local.Write("a.ans", "answers");
  EXPECT_TRUE(classroom::SendFtpFile("127.0.0.1", ftp.Port(), "student", "pw", "Exam\\Answer\\a.ans", file));
  // The server folder starts empty, so Exam and Answer come into being during the upload, from the
  // backslash-separated name.
  EXPECT_EQ(server.Read("Exam/Answer/a.ans"), "answers");
  EXPECT_FALSE(classroom::SendFtpFile("127.0.0.1", ftp.Port(), "student", "bad", "Exam\\Answer\\b.ans", file));
}

}  // namespace
