#pragma once
// File services of the network mode: the temporary folder, time-stamped
// file names, downloads from the classroom server's HTTP service, the answer
// program and the FTP upload of answer files.
#include <optional>
#include <string>
#include <string_view>

#include "classroom/ExamData.h"

namespace classroom {

// Ports of the classroom server's services; each can be overridden through
// its environment variable (for tests).
int RelayPort();  // QMASM_RELAY_PORT, else 9121
int HttpPort();   // QMASM_HTTP_PORT, else 8083
int FtpPort();    // QMASM_FTP_PORT, else 8082

// "<data root>/tmp", created when missing.
std::string GetTmpFolder(const std::string& dataRoot);

// Month, day, hour, minute, second (two digits each) and milliseconds (four
// digits), without separators.
std::string MakeTimeStamp(const SystemTime& time);
std::string MakeTimeStamp();

// Creates a new empty file named by the stamp in the folder, exclusively:
// when the name is taken, "_1", "_2" ... are appended. Its path, or nothing
// when no file could be created.
std::optional<std::string> CreateUniqueFile(const std::string& folder, const std::string& stamp);

// The address of a file of the server's HTTP service: the name
// percent-encoded except unreserved characters and "/". Nothing for a name
// with a control character.
std::optional<std::string> DownloadAddress(const std::string& server, int port, std::string_view name);

// Name of the answer program in the data root.
constexpr const char* kAnswerProgram = "VEVivirOvo";

// Runs the answer program of the data root on the file: one argument, the
// file path directly followed by the two-digit language index. Not waited
// for; false when it could not be started.
bool RunAnswerProgram(const std::string& dataRoot, const std::string& filePath, int languageIndex);

// Uploads one file to the FTP service; "\" in the remote path separates
// folders. False when the upload failed.
bool SendFtpFile(const std::string& host, int port, const std::string& user, const std::string& password,
                 const std::string& remotePath, const std::string& localPath);

// Downloads named files of the classroom server into the temporary folder.
class Downloader {
 public:
  virtual ~Downloader() = default;
  // The local path of the downloaded file; nothing on failure (no file is left).
  virtual std::optional<std::string> Download(const std::string& name) = 0;
  virtual bool RunAnswerProgram(const std::string& filePath) = 0;
};

class HttpDownloader : public Downloader {
 public:
  HttpDownloader(std::string dataRoot, std::string server, int languageIndex)
      : m_dataRoot(std::move(dataRoot)), m_server(std::move(server)), m_languageIndex(languageIndex) {}
  // Set before the connection starts.
  void SetServer(std::string server) { m_server = std::move(server); }
  void SetLanguageIndex(int languageIndex) { m_languageIndex = languageIndex; }
  std::optional<std::string> Download(const std::string& name) override;
  bool RunAnswerProgram(const std::string& filePath) override;

 private:
  std::string m_dataRoot;
  std::string m_server;
  int m_languageIndex;
};

}  // namespace classroom
