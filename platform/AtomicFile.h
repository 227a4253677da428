#pragma once
// Replacing files whole. New content is written under a temporary name in
// the target's folder with the target's permission bits, synced to disk, and
// only then renamed over the target (and the folder synced), so a reader
// sees the old file or the new one, never a part, and a crash or a full disk
// leaves the old file as it was.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qm {

// One file's new content, written beside its target and waiting to replace
// it. A staged file that is not committed removes its temporary file.
class StagedFile {
 public:
  explicit StagedFile(std::string target) : m_target(std::move(target)) {}
  ~StagedFile();
  StagedFile(StagedFile&& other) noexcept;
  StagedFile& operator=(StagedFile&&) = delete;
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;

  // Writes the bytes to the temporary file and syncs it; false (and no
  // temporary file) when that fails.
  bool Write(std::string_view bytes);
  // Renames the written file over the target and syncs the folder.
  bool Commit();

  const std::string& target() const { return m_target; }

 private:
  void Discard();

  std::string m_target;
  std::string m_temp;  // empty when nothing waits
};

// Writes the bytes as the whole new content of the file (the path resolved
// without regard to case); false when the file could not be replaced, the
// old content then being kept.
bool WriteWholeFileAtomic(const std::string& path, std::string_view bytes);

// Files that replace their targets together: all are written first, and the
// targets are replaced only when every one has been written. When a
// replacement fails part-way, the targets already replaced get their old
// content back (a target that did not exist is removed again).
class FileBatch {
 public:
  // A later Add of the same path replaces the content given before.
  void Add(const std::string& path, std::string bytes);

  // False when a file could not be written or replaced; failed() names it
  // and stillReplaced() the targets whose old content could not be put back.
  bool Commit();

  const std::string& failed() const { return m_failed; }
  const std::vector<std::string>& stillReplaced() const { return m_stillReplaced; }

 private:
  bool Replace(std::vector<StagedFile>& staged);

  std::vector<std::pair<std::string, std::string>> m_files;
  std::string m_failed;
  std::vector<std::string> m_stillReplaced;
};

}  // namespace qm
