#pragma once
// The teaching package of a model: an executable of the data root that
// unpacks the course into a teaching folder of the user's, run by argument
// vector with that folder as its one argument.
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace qm::teaching {

struct TeachingPackage {
  std::string program;  // "<data root>/teachingfile/<language>/<folder>/<model>.exe"
  std::string folder;   // "<user data>/TMP/teachingfile/<language>/<folder>"
};

// The folder under which every teaching folder lies.
std::string TeachingTmpRoot(const std::string& userDataDir);
// Empty folder when the user data folder is unknown.
TeachingPackage MakeTeachingPackage(const std::string& dataRoot, const std::string& userDataDir,
                                    const std::string& languageName, const std::string& modelFolder,
                                    const std::string& modelName);

// Whether `folder` lies strictly below `root`: neither may be empty, the
// folder as written has no ".." and no empty part, and its canonical path
// lies below the root's canonical path.
bool IsStrictlyBelow(const std::string& folder, const std::string& root);
// Deletes a previous teaching folder with its contents, only when it lies
// strictly below the TMP root; false when it was left alone or stayed.
bool DeletePreviousTeachingFolder(const std::string& folder, const std::string& tmpRoot);

enum class PackageEnd { kExited, kFailed, kTimedOut };

// One package run. The end is reported once, on the thread that watches the
// process; a run still going when the object dies is ended first.
class PackageProcess {
 public:
  using Ended = std::function<void(PackageEnd end, int status)>;
  static constexpr std::chrono::milliseconds kDefaultLimit{std::chrono::minutes(2)};

  PackageProcess() = default;
  PackageProcess(const PackageProcess&) = delete;
  PackageProcess& operator=(const PackageProcess&) = delete;
  ~PackageProcess();

  // False when a run is going or the program cannot be started.
  bool Start(const TeachingPackage& package, std::chrono::milliseconds limit, Ended ended);
  bool Running() const;

 private:
  void Watch(std::chrono::milliseconds limit, Ended ended);

  mutable std::mutex m_mutex;
  pid_t m_pid = -1;
  int m_pidfd = -1;
  bool m_running = false;
  std::thread m_watcher;
};

// Starts `argv[0]` with the arguments, no shell; -1 when it cannot start.
pid_t SpawnProgram(const std::vector<std::string>& argv);

}  // namespace qm::teaching
