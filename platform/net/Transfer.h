#pragma once
// HTTP downloads and FTP uploads on libcurl. Every transfer has a connect
// time-out and a low-speed limit, so a stalled server ends it as a failure.
#include <string>
#include <string_view>

namespace qm::net {

struct TransferLimits {
  long connectTimeoutMs = 5000;
  // The transfer fails when it moves less than one byte per second for this long.
  long stallTimeoutMs = 10000;
};

struct TransferResult {
  bool ok = false;
  long status = 0;    // HTTP status or FTP reply code, when there was one
  std::string error;  // empty on success
};

// Percent-encodes every byte of a URL path except the unreserved characters
// (letters, digits, "-", ".", "_", "~") and "/"; a blank becomes "%20".
std::string PercentEncodePath(std::string_view path);

// Downloads the URL into the file; a status of 400 or above is a failure.
// The file is removed again when the download fails.
TransferResult DownloadToFile(const std::string& url, const std::string& path, const TransferLimits& limits = {});

// Uploads the local file to "ftp://host:port/<remote path>" (the remote path
// is percent-encoded; missing folders are created).
TransferResult UploadFtp(const std::string& host, int port, const std::string& user, const std::string& password,
                         const std::string& remotePath, const std::string& localPath,
                         const TransferLimits& limits = {});

}  // namespace qm::net
