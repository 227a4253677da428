// The single-instance lock: one holder at a time, whether the second asker
// is another lock object in this process or another process; released when
// its holder lets go or ends.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "TempDir.h"
#include "shell/InstanceLock.h"

using qm::shell::InstanceLock;

namespace {

// Whether a freshly started process can take the lock on `path`.
bool OtherProcessAcquires(const std::string& path) {
  pid_t pid = ::fork();
  if (pid == 0) {
    InstanceLock lock;
    ::_exit(lock.Acquire(path) ? 0 : 1);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(InstanceLock, SecondHolderIsRefusedUntilTheFirstLetsGo) {
  qmtest::TempDir tmp;
  std::string path = tmp / "guard.lock";
  InstanceLock first;
  ASSERT_TRUE(first.Acquire(path));
  EXPECT_TRUE(first.held());

  InstanceLock second;
  EXPECT_FALSE(second.Acquire(path)) << "another descriptor in the same process";
  EXPECT_FALSE(second.held());
  EXPECT_FALSE(OtherProcessAcquires(path));

  first.Release();
  EXPECT_FALSE(first.held());
  EXPECT_TRUE(OtherProcessAcquires(path));
  EXPECT_TRUE(second.Acquire(path));
}

TEST(InstanceLock, EndOfTheHolderReleasesIt) {
  qmtest::TempDir tmp;
  std::string path = tmp / "guard.lock";
  {
    InstanceLock held;
    ASSERT_TRUE(held.Acquire(path));
  }
  EXPECT_TRUE(OtherProcessAcquires(path));
}

TEST(InstanceLock, UnopenableFileIsRefused) {
  qmtest::TempDir tmp;
  InstanceLock lock;
  EXPECT_FALSE(lock.Acquire(tmp / "missing/guard.lock"));
  EXPECT_FALSE(lock.held());
}

TEST(InstanceLock, PathIsInTheRuntimeFolderElseTheUserDataFolder) {
  {
    qmtest::ScopedEnv runtime("XDG_RUNTIME_DIR", "/run/user/1000");
    EXPECT_EQ(InstanceLock::DefaultPath("/home/u/data"), "/run/user/1000/Quillmar Assembly Simulation.lock");
  }
  qmtest::ScopedEnv runtime("XDG_RUNTIME_DIR", "");
  EXPECT_EQ(InstanceLock::DefaultPath("/home/u/data"), "/home/u/data/Quillmar Assembly Simulation.lock");
}

}  // namespace
