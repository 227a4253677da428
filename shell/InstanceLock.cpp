/*
 * Holds one open, locked file descriptor for the life of the guard; m_fd is -1 whenever nothing is
 * held.
 */
#include "shell/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>

#include "core/GlobalInfor.h"

namespace qm::shell {

InstanceLock::~InstanceLock() { Release(); }

bool InstanceLock::Acquire(const std::string& path) {
  // An earlier lock of this object goes first: flock belongs to the open file, so a second open of
  // the same path would be refused even here.
  Release();
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  // LOCK_NB refuses at once instead of waiting for the holder.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return false;
  }
  m_fd = fd;
  return true;
}

void InstanceLock::Release() {
  if (m_fd < 0) return;
  ::flock(m_fd, LOCK_UN);
  ::close(m_fd);
  m_fd = -1;
}

std::string InstanceLock::DefaultPath(const std::string& userDataFolder) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  std::string folder = runtime && *runtime ? runtime : userDataFolder;
  return folder + "/Quillmar Assembly Simulation.lock";
}

std::string InstanceLock::DefaultPath() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  return DefaultPath(runtime && *runtime ? std::string(runtime) : GetUserDataDir());
}

}  // namespace qm::shell
