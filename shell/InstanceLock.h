#pragma once
// The single-instance guard: an exclusive advisory lock on a file named
// after the program, held from before the first window or written file
// until the process ends. A second holder, in this process or another,
// is refused.
#include <string>

namespace qm::shell {

class InstanceLock {
 public:
  InstanceLock() = default;
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  // Takes the lock on `path`; false when another holder has it or the file
  // cannot be opened.
  bool Acquire(const std::string& path);
  bool held() const { return m_fd >= 0; }
  void Release();

  // The lock file: in $XDG_RUNTIME_DIR when set, else in `userDataFolder`.
  static std::string DefaultPath(const std::string& userDataFolder);
  // The same with the user data folder, which is asked for (and made when
  // missing) only when there is no runtime folder.
  static std::string DefaultPath();

 private:
  int m_fd = -1;
};

}  // namespace qm::shell
