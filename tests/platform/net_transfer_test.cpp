// HTTP downloads and FTP uploads on libcurl against the test doubles.
#include <gtest/gtest.h>

#include "FtpDouble.h"
#include "HttpDouble.h"
#include "TempDir.h"
#include "platform/Paths.h"
#include "platform/net/Transfer.h"

namespace {

using qmtest::HttpDouble;

TEST(NetPercentEncoding, UnreservedAndSlashStayEverythingElseIsEncoded) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"paper1.dat", "paper1.dat"},
      {"Exam/Paper/a-b_c~d.x", "Exam/Paper/a-b_c~d.x"},
      {"my paper", "my%20paper"},
      {"试卷 1", "%E8%AF%95%E5%8D%B7%201"},
      {"a+b&c=d?e#f%", "a%2Bb%26c%3Dd%3Fe%23f%25"},
      {"back\\slash", "back%5Cslash"},
      {"", ""},
  };
  // Text outside ASCII is encoded byte by byte from its UTF-8 form, so one Chinese character
  // becomes three groups. A percent sign is encoded too, so encoding a path twice would change it.
  for (const Case& c : cases) EXPECT_EQ(qm::net::PercentEncodePath(c.in), c.out) << c.in;
}

std::string Url(const HttpDouble& server, const std::string& name) {
  return "http://127.0.0.1:" + std::to_string(server.Port()) + "/" + qm::net::PercentEncodePath(name);
}

TEST(NetDownload, SuccessNotFoundAndStall) {
  qmtest::TempDir dir;
  HttpDouble server;
  const std::string content(100000, 'p');
  // The server is given the plain name, while Url encodes it, so the download succeeds if the two
  // forms meet again at the server.
  server.AddFile("试卷 1.dat", content);
  const std::string path = dir / "file";

  auto ok = qm::net::DownloadToFile(Url(server, "试卷 1.dat"), path);
  EXPECT_TRUE(ok.ok) << ok.error;
  EXPECT_EQ(ok.status, 200);
  EXPECT_EQ(dir.Read("file"), content);

  // The path still holds the first download. A failed request must leave no file there, or the old
  // content could be taken for the new.
  auto missing = qm::net::DownloadToFile(Url(server, "missing.dat"), path);
  EXPECT_FALSE(missing.ok);
  EXPECT_EQ(missing.status, 404);
  EXPECT_FALSE(qm::PathExists(path));

  server.SetMode(HttpDouble::Mode::Stall);
  // Short limits end the wait for a server that accepts the request and then stalls.
  auto stalled = qm::net::DownloadToFile(Url(server, "试卷 1.dat"), path, {1000, 1000});
  EXPECT_FALSE(stalled.ok);
  EXPECT_FALSE(qm::PathExists(path));
}

TEST(NetDownload, NoServerAndUnwritableTarget) {
  qmtest::TempDir dir;
  const int freePort = qmtest::Listener(nullptr).Port();
  auto refused = qm::net::DownloadToFile("http://127.0.0.1:" + std::to_string(freePort) + "/x", dir / "x");
  EXPECT_FALSE(refused.ok);
  EXPECT_FALSE(refused.error.empty());
  HttpDouble server;
  server.AddFile("x", "x");
  // A missing target folder makes the download fail even though the server has the file.
  EXPECT_FALSE(qm::net::DownloadToFile(Url(server, "x"), dir / "no/such/folder/x").ok);
}

TEST(NetFtpUpload, ArrivesUnderTheUserAndAWrongPasswordFails) {
  qmtest::TempDir root;
  qmtest::TempDir local;
  qmtest::FtpDouble ftp(root.path(), "student", "secret");
  // Fatal, because the uploads below need a working port.
  ASSERT_GT(ftp.Port(), 0) << "the FTP double did not start";
  const std::string file = local.Write("0305090703.ans", std::string(5000, 'a'));
  auto sent = qm::net::UploadFtp("127.0.0.1", ftp.Port(), "student", "secret", "Exam/Answer/0305090703.ans", file);
  EXPECT_TRUE(sent.ok) << sent.error;
  EXPECT_EQ(root.Read("Exam/Answer/0305090703.ans"), std::string(5000, 'a'));

  auto denied = qm::net::UploadFtp("127.0.0.1", ftp.Port(), "student", "wrong", "Exam/Answer/other.ans", file);
  EXPECT_FALSE(denied.ok);
  // A refused login must not leave even an empty file on the server.
  EXPECT_FALSE(qm::PathExists(root / "Exam/Answer/other.ans"));
  // The login is right this time, so the failure comes from the missing local file.
  EXPECT_FALSE(qm::net::UploadFtp("127.0.0.1", ftp.Port(), "student", "secret", "x.ans", local / "missing").ok);
}

}  // namespace
