#include "recorder/TempAvi.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

#include "platform/Paths.h"

namespace recorder {

namespace {

// The descriptor of path opened with flags and locked for this process, or -1
// with errno set.
int OpenLocked(const std::string& path, int flags) {
  const int fd = ::open(path.c_str(), flags | O_WRONLY | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return -1;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int err = errno;
    ::close(fd);
    errno = err;
    return -1;
  }
  return fd;
}

}  // namespace

TempAvi CreateTempAvi(const std::string& folder, int randomTries) {
  TempAvi out;
  // Lock before truncating: a file another recording holds is left alone.
  out.path = qm::JoinPath(folder, "~temp.avi");
  out.fd = OpenLocked(out.path, O_CREAT);
  if (out.fd >= 0) {
    if (::ftruncate(out.fd, 0) == 0) return out;
    ::close(out.fd);
    out.fd = -1;
  }
  std::string firstError = std::strerror(errno);
  std::random_device seed;
  std::mt19937 random(seed());
  for (int i = 0; i < randomTries; ++i) {
    out.path = qm::JoinPath(folder, "~temp" + std::to_string(random() % 1000000) + ".avi");
    out.fd = OpenLocked(out.path, O_CREAT | O_EXCL);
    if (out.fd >= 0) return out;
  }
  out.error = "Cannot create the temporary file " + qm::JoinPath(folder, "~temp.avi") + ": " + firstError;
  out.path.clear();
  return out;
}

}  // namespace recorder
