/*
 * Locates a model's teaching program, runs it with the target folder as its argument and reports
 * how it ended. MakeTeachingPackage builds both paths from one course path. Start spawns the
 * program and a watcher thread, where Watch waits on a process handle, kills at the limit, reaps
 * the child and calls the callback. m_mutex guards changes to the process fields, which the
 * destructor and Running read from other threads. DeletePreviousTeachingFolder removes an old
 * folder if it really lies below the temporary root.
 */
#include "teaching/TeachingPackage.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <vector>

#include "platform/Paths.h"
#include "platform/Utility.h"
#include "teaching/PageAddress.h"

extern char** environ;

namespace qm::teaching {

namespace {

// The model folder as the settings keep it (".\gearpump\") as plain parts;
// empty when it would climb out.
std::string PlainFolder(const std::string& folder) {
  std::string out;
  for (const std::string& part : PathParts(folder)) {
    // Any ".." is refused, even one that would stay inside, as in "a/../b".
    if (part == "..") return {};
    if (!part.empty() && part != ".") out = out.empty() ? part : JoinPath(out, part);
  }
  return out;
}

std::string CoursePath(const std::string& languageName, const std::string& modelFolder) {
  return JoinPath(JoinPath("teachingfile", languageName), PlainFolder(modelFolder));
}

// Process handles that cannot name another process once the package ends.
int PidfdOpen(pid_t pid) { return static_cast<int>(syscall(SYS_pidfd_open, pid, 0)); }
void PidfdKill(int fd) { syscall(SYS_pidfd_send_signal, fd, SIGKILL, nullptr, 0); }

// Every part between separators (a leading one and a trailing one aside)
// must be a plain name.
bool HasDotDotOrEmptyPart(const std::string& path) {
  // "/tmp/a/" splits into "", "tmp", "a", "" and loses both ends; "/tmp//a" keeps its inner empty
  // part and is reported.
  std::vector<std::string> parts = PathParts(path);
  if (parts.size() > 1 && parts.front().empty()) parts.erase(parts.begin());
  if (parts.size() > 1 && parts.back().empty()) parts.pop_back();
  return std::any_of(parts.begin(), parts.end(),
                     [](const std::string& p) { return p.empty() || p == "." || p == ".."; });
}

}  // namespace

std::string TeachingTmpRoot(const std::string& userDataDir) { return JoinPath(userDataDir, "TMP"); }

TeachingPackage MakeTeachingPackage(const std::string& dataRoot, const std::string& userDataDir,
                                    const std::string& languageName, const std::string& modelFolder,
                                    const std::string& modelName) {
  std::string course = CoursePath(languageName, modelFolder);
  TeachingPackage p;
  // The package returned here has an empty folder, which Start refuses, so callers need no
  // separate error value.
  if (PlainFolder(modelFolder).empty() || languageName.empty() || modelName.empty()) return p;
  p.program = ResolvePath(JoinPath(JoinPath(dataRoot, course), modelName + ".exe"));
  if (!userDataDir.empty()) p.folder = JoinPath(TeachingTmpRoot(userDataDir), course);
  return p;
}

bool IsStrictlyBelow(const std::string& folder, const std::string& root) {
  if (folder.empty() || root.empty() || HasDotDotOrEmptyPart(folder)) return false;
  std::string realFolder = CanonicalPath(folder);
  return !realFolder.empty() && LiesBelow(realFolder, CanonicalPath(root));
}

bool DeletePreviousTeachingFolder(const std::string& folder, const std::string& tmpRoot) {
  if (!IsStrictlyBelow(folder, tmpRoot)) return false;
  // Deletes the path with links followed, the form IsStrictlyBelow tested.
  return DeleteDirectoryWithR(CanonicalPath(folder));
}

pid_t SpawnProgram(const std::vector<std::string>& args) {
  if (args.empty()) return -1;
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  pid_t pid = -1;
  // argv[0] is used as a path as it stands. The result is an error number, not -1 with errno, and
  // the caller has to reap the child.
  int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

PackageProcess::~PackageProcess() {
  {
    std::lock_guard lock(m_mutex);
    // Killing wakes the poll in Watch early. The lock keeps Watch from closing the descriptor in
    // between, and it must be released before the join, since Watch takes it to finish.
    if (m_running && m_pidfd >= 0) PidfdKill(m_pidfd);
  }
  if (m_watcher.joinable()) m_watcher.join();
}

bool PackageProcess::Running() const {
  std::lock_guard lock(m_mutex);
  return m_running;
}

bool PackageProcess::Start(const TeachingPackage& package, std::chrono::milliseconds limit, Ended ended) {
  if (Running() || package.folder.empty() || access(package.program.c_str(), X_OK) != 0) return false;
  // A finished watcher stays joinable, and assigning to a joinable thread ends the program. The
  // callback runs on that thread, so it must not call Start itself.
  if (m_watcher.joinable()) m_watcher.join();
  pid_t pid = SpawnProgram({package.program, package.folder});
  if (pid < 0) return false;
  int fd = PidfdOpen(pid);
  // Without the handle no limit could be kept, so the child is killed and reaped at once.
  if (fd < 0) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return false;
  }
  {
    // Set before the thread starts, so Watch can read them without the lock; later only Watch
    // changes them.
    std::lock_guard lock(m_mutex);
    m_pid = pid;
    m_pidfd = fd;
    m_running = true;
  }
  m_watcher = std::thread(&PackageProcess::Watch, this, limit, std::move(ended));
  return true;
}

void PackageProcess::Watch(std::chrono::milliseconds limit, Ended ended) {
  pollfd p{m_pidfd, POLLIN, 0};
  int ready;
  do {
    // The handle turns readable when the process ends; 0 means the limit passed first. A wait
    // broken by a signal starts over with the full limit.
    ready = poll(&p, 1, static_cast<int>(limit.count()));
  } while (ready < 0 && errno == EINTR);
  bool timedOut = ready == 0;
  if (timedOut) PidfdKill(m_pidfd);
  int status = 0;
  while (waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
  }
  {
    // Closed and reset in one locked step, so the destructor never signals a closed descriptor.
    // Running() is already false when the callback runs.
    std::lock_guard lock(m_mutex);
    close(m_pidfd);
    m_pidfd = -1;
    m_pid = -1;
    m_running = false;
  }
  // The timeout is tested first, because a killed program would otherwise count as kFailed, like
  // an exit code of 3.
  PackageEnd end = timedOut                                        ? PackageEnd::kTimedOut
                   : WIFEXITED(status) && WEXITSTATUS(status) == 0 ? PackageEnd::kExited
                                                                   : PackageEnd::kFailed;
  if (ended) ended(end, status);
}

}  // namespace qm::teaching
