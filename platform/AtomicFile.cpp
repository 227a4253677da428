#include "platform/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <random>

#include "platform/Paths.h"

namespace qm {
namespace {

constexpr int kNameTries = 32;

// A name beside the target that no file has yet, made by create (which
// returns false with errno EEXIST when the name is taken); empty when none
// could be made.
template <class Create>
std::string MakeBeside(const std::string& target, Create create) {
  static thread_local std::mt19937 random{std::random_device{}()};
  for (int i = 0; i < kNameTries; ++i) {
    std::string name = target + ".tmp" + std::to_string(random() % 1000000);
    if (create(name)) return name;
    if (errno != EEXIST) return {};
  }
  return {};
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// Makes a rename in the target's folder last across a crash. Some file
// systems cannot sync a folder; the rename has happened all the same.
void SyncFolderOf(const std::string& target) {
  size_t slash = target.rfind('/');
  std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

StagedFile::~StagedFile() { Discard(); }

StagedFile::StagedFile(StagedFile&& other) noexcept
    : m_target(std::move(other.m_target)), m_temp(std::move(other.m_temp)) {
  other.m_temp.clear();
}

void StagedFile::Discard() {
  if (!m_temp.empty()) ::unlink(m_temp.c_str());
  m_temp.clear();
}

bool StagedFile::Write(std::string_view bytes) {
  Discard();
  int fd = -1;
  std::string temp = MakeBeside(m_target, [&fd](const std::string& name) {
    fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    return fd >= 0;
  });
  if (temp.empty()) return false;
  m_temp = temp;
  struct stat old;
  bool ok = true;
  if (::stat(m_target.c_str(), &old) == 0 && S_ISREG(old.st_mode)) ok = ::fchmod(fd, old.st_mode & 07777) == 0;
  ok = ok && WriteAll(fd, bytes) && ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  if (!ok) Discard();
  return ok;
}

bool StagedFile::Commit() {
  if (m_temp.empty()) return false;
  if (::rename(m_temp.c_str(), m_target.c_str()) != 0) {
    Discard();
    return false;
  }
  m_temp.clear();
  SyncFolderOf(m_target);
  return true;
}

bool WriteWholeFileAtomic(const std::string& path, std::string_view bytes) {
  StagedFile file(ResolvePath(path));
  return file.Write(bytes) && file.Commit();
}

void FileBatch::Add(const std::string& path, std::string bytes) {
  for (auto& file : m_files)
    if (file.first == path) {
      file.second = std::move(bytes);
      return;
    }
  m_files.emplace_back(path, std::move(bytes));
}

bool FileBatch::Commit() {
  m_failed.clear();
  m_stillReplaced.clear();
  std::vector<StagedFile> staged;
  staged.reserve(m_files.size());
  for (const auto& [path, bytes] : m_files) {
    staged.emplace_back(path);
    if (!staged.back().Write(bytes)) {
      m_failed = path;
      return false;  // the staged files remove their temporary files
    }
  }
  return Replace(staged);
}

bool FileBatch::Replace(std::vector<StagedFile>& staged) {
  // How to undo one replacement: the old content kept under a second name
  // (a hard link), or no old content when the target did not exist.
  struct Undo {
    std::string target;
    bool existed;
    std::string backup;
  };
  std::vector<Undo> done;
  auto dropBackups = [&done] {
    for (const Undo& u : done)
      if (!u.backup.empty()) ::unlink(u.backup.c_str());
  };
  for (StagedFile& file : staged) {
    Undo undo{file.target(), PathExists(file.target()), {}};
    if (undo.existed)
      undo.backup = MakeBeside(
          undo.target, [&undo](const std::string& name) { return ::link(undo.target.c_str(), name.c_str()) == 0; });
    if (!file.Commit()) {
      if (!undo.backup.empty()) ::unlink(undo.backup.c_str());
      m_failed = file.target();
      for (auto u = done.rbegin(); u != done.rend(); ++u) {
        bool restored = u->existed ? !u->backup.empty() && ::rename(u->backup.c_str(), u->target.c_str()) == 0
                                   : ::unlink(u->target.c_str()) == 0;
        if (restored) {
          u->backup.clear();
          SyncFolderOf(u->target);
        } else {
          m_stillReplaced.push_back(u->target);
        }
      }
      std::reverse(m_stillReplaced.begin(), m_stillReplaced.end());
      dropBackups();
      return false;
    }
    done.push_back(std::move(undo));
  }
  dropBackups();
  return true;
}

}  // namespace qm
