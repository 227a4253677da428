/*
 * Gives the network mode its ports, temporary files, transfers and the start of the answer
 * program. A download runs through most of the helpers: the name becomes an address, a
 * time-stamped empty file is reserved in the temporary folder, and the transfer fills it. Failures
 * come back as false or an empty optional, without exceptions of their own.
 */
#include "classroom/FileServices.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "platform/Paths.h"
#include "platform/net/Transfer.h"

extern char** environ;

namespace classroom {

namespace {

int PortFromEnvironment(const char* name, int fallback) {
  const char* value = std::getenv(name);
  if (!value) return fallback;
  int port = 0;
  const char* end = value + std::char_traits<char>::length(value);
  auto [ptr, ec] = std::from_chars(value, end, port);
  // The whole value must be a number from 1 to 65535; "8083x", "70000" and an empty value all give
  // the fallback.
  return ec == std::errc() && ptr == end && port > 0 && port < 65536 ? port : fallback;
}

void AppendDigits(std::string& out, int value, int width) {
  char digits[16];
  auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
  // Pads with zeros but never cuts: 7 at width 2 gives "07", 123 at width 2 gives "123".
  out.append(static_cast<std::size_t>(std::max<std::ptrdiff_t>(0, width - (end - digits))), '0');
  out.append(digits, end);
}

}  // namespace

int RelayPort() { return PortFromEnvironment("QMASM_RELAY_PORT", 9121); }
int HttpPort() { return PortFromEnvironment("QMASM_HTTP_PORT", 8083); }
int FtpPort() { return PortFromEnvironment("QMASM_FTP_PORT", 8082); }

std::string GetTmpFolder(const std::string& dataRoot) {
  std::string folder = qm::JoinPath(dataRoot, "tmp");
  qm::MakeDirectories(folder);
  return folder;
}

std::string MakeTimeStamp(const SystemTime& t) {
  std::string out;
  // March 9, 14:05:07 and 42 ms gives "03091405070042". The year is not included, so names can
  // recur.
  for (int v : {t.month, t.day, t.hour, t.minute, t.second}) AppendDigits(out, v, 2);
  AppendDigits(out, t.milliseconds, 4);
  return out;
}

std::string MakeTimeStamp() { return MakeTimeStamp(SystemTime::Now()); }

std::optional<std::string> CreateUniqueFile(const std::string& folder, const std::string& stamp) {
  for (int suffix = 0; suffix < 1000; ++suffix) {
    std::string path = qm::JoinPath(folder, suffix ? stamp + "_" + std::to_string(suffix) : stamp);
    // O_EXCL makes the existence test and the creation one step, so two callers cannot be given
    // the same file.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0) {
      ::close(fd);
      return path;
    }
    // Only a taken name is worth another try; other errors, such as a missing folder, would recur
    // with each suffix.
    if (errno != EEXIST) return std::nullopt;
  }
  return std::nullopt;
}

std::optional<std::string> DownloadAddress(const std::string& server, int port, std::string_view name) {
  // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative there and
  // count as control characters.
  if (std::any_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }))
    return std::nullopt;
  while (name.starts_with('/')) name.remove_prefix(1);
  // Leading slashes are gone by now, so exactly one follows the port: "//a b.txt" ends as
  // "/a%20b.txt".
  return "http://" + server + ":" + std::to_string(port) + "/" + qm::net::PercentEncodePath(name);
}

bool RunAnswerProgram(const std::string& dataRoot, const std::string& filePath, int languageIndex) {
  const std::string program = qm::ResolvePath(qm::JoinPath(dataRoot, kAnswerProgram));
  std::string argument = filePath;
  // Clamping keeps the index at two digits: "/d/tmp/x" with index 3 becomes "/d/tmp/x03".
  AppendDigits(argument, std::clamp(languageIndex, 0, 99), 2);
  std::vector<char*> argv = {const_cast<char*>(program.c_str()), argument.data(), nullptr};
  pid_t pid = 0;
  // The path is used as given, with no PATH search, and the child inherits this process's
  // environment.
  if (::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return false;
  // Reaped when it ends; the program is not waited for.
  std::thread([pid] { ::waitpid(pid, nullptr, 0); }).detach();
  return true;
}

bool SendFtpFile(const std::string& host, int port, const std::string& user, const std::string& password,
                 const std::string& remotePath, const std::string& localPath) {
  std::string remote = remotePath;
  std::replace(remote.begin(), remote.end(), '\\', '/');
  return qm::net::UploadFtp(host, port, user, password, remote, localPath).ok;
}

std::optional<std::string> HttpDownloader::Download(const std::string& name) {
  // The address is built first, so a refused name creates no file.
  auto address = DownloadAddress(m_server, HttpPort(), name);
  if (!address) return std::nullopt;
  auto path = CreateUniqueFile(GetTmpFolder(m_dataRoot), MakeTimeStamp());
  if (!path) return std::nullopt;
  if (!qm::net::DownloadToFile(*address, *path).ok) return std::nullopt;
  return path;
}

bool HttpDownloader::RunAnswerProgram(const std::string& filePath) {
  // The qualifier is needed because the member of the same name hides the free function.
  return classroom::RunAnswerProgram(m_dataRoot, filePath, m_languageIndex);
}

}  // namespace classroom
