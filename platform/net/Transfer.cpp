/*
 * Runs single blocking transfers between a local file and a server through libcurl. Both
 * directions open the file, take a handle with the common time-outs from NewHandle, add their own
 * options and hand it to Perform, which turns curl's outcome into a TransferResult. The handles
 * and files are owned by unique_ptr, so early returns release them too.
 */
#include "platform/net/Transfer.h"

#include <curl/curl.h>

#include <cstdio>
#include <memory>
#include <mutex>

namespace qm::net {

namespace {

// Global initialisation must happen once before handles are made; call_once also makes a second
// thread wait until the first has finished it.
void InitOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct CurlDeleter {
  void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using CurlHandle = std::unique_ptr<CURL, CurlDeleter>;
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

CurlHandle NewHandle(const std::string& url, const TransferLimits& limits) {
  InitOnce();
  CurlHandle curl(curl_easy_init());
  if (!curl) return curl;
  curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
  // Keeps libcurl from using signals for its time-outs, which would disturb a program with several
  // threads.
  curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl.get(), CURLOPT_CONNECTTIMEOUT_MS, limits.connectTimeoutMs);
  curl_easy_setopt(curl.get(), CURLOPT_LOW_SPEED_LIMIT, 1L);
  // curl counts this time in whole seconds, so it is rounded up: 1500 ms becomes 2, and 500 ms
  // becomes 1 rather than 0, which would switch the limit off.
  curl_easy_setopt(curl.get(), CURLOPT_LOW_SPEED_TIME, (limits.stallTimeoutMs + 999) / 1000);
  return curl;
}

TransferResult Perform(CURL* curl, CURLINFO codeInfo) {
  TransferResult result;
  CURLcode rc = curl_easy_perform(curl);
  // Read on failure as well, so a refused request still reports its status; it is 0 when no reply
  // came.
  curl_easy_getinfo(curl, codeInfo, &result.status);
  result.ok = rc == CURLE_OK;
  if (!result.ok) result.error = curl_easy_strerror(rc);
  return result;
}

bool IsUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

}  // namespace

// A "%" is encoded too and becomes "%25", so the path must be passed in unencoded; an encoded one
// would be encoded twice.
std::string PercentEncodePath(std::string_view path) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(path.size());
  for (char ch : path) {
    // Unsigned, so that c >> 4 stays within 0 to 15 for bytes above 0x7F: 0xE9 gives "%E9".
    const auto c = static_cast<unsigned char>(ch);
    if (IsUnreserved(c) || c == '/') {
      out.push_back(ch);
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    }
  }
  return out;
}

TransferResult DownloadToFile(const std::string& url, const std::string& path, const TransferLimits& limits) {
  CurlHandle curl = NewHandle(url, limits);
  FileHandle file(std::fopen(path.c_str(), "wb"));
  if (!curl || !file) return {false, 0, "cannot start the download"};
  // Makes a status of 400 or above an error of the transfer, so the server's error page doesn't
  // pass for the file.
  curl_easy_setopt(curl.get(), CURLOPT_FAILONERROR, 1L);
  curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, file.get());
  TransferResult result = Perform(curl.get(), CURLINFO_RESPONSE_CODE);
  // The last bytes may still sit in the stdio buffer, and a full disk can show only here. An
  // earlier transfer error is kept.
  if (std::fflush(file.get()) != 0 && result.ok) result = {false, result.status, "cannot write the file"};
  file.reset();
  if (!result.ok) std::remove(path.c_str());
  return result;
}

TransferResult UploadFtp(const std::string& host, int port, const std::string& user, const std::string& password,
                         const std::string& remotePath, const std::string& localPath, const TransferLimits& limits) {
  // Declared before the curl handle and so closed after it, since the handle holds this pointer.
  FileHandle file(std::fopen(localPath.c_str(), "rb"));
  if (!file) return {false, 0, "cannot open the file"};
  const std::string url = "ftp://" + host + ":" + std::to_string(port) + "/" + PercentEncodePath(remotePath);
  CurlHandle curl = NewHandle(url, limits);
  if (!curl) return {false, 0, "cannot start the upload"};
  curl_easy_setopt(curl.get(), CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(curl.get(), CURLOPT_USERNAME, user.c_str());
  curl_easy_setopt(curl.get(), CURLOPT_PASSWORD, password.c_str());
  // With RETRY curl tries to enter the folder again when creating it fails, which covers another
  // upload having just made it.
  curl_easy_setopt(curl.get(), CURLOPT_FTP_CREATE_MISSING_DIRS, static_cast<long>(CURLFTP_CREATE_DIR_RETRY));
  curl_easy_setopt(curl.get(), CURLOPT_READDATA, file.get());
  return Perform(curl.get(), CURLINFO_RESPONSE_CODE);
}

}  // namespace qm::net
