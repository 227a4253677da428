#pragma once
// The skin archive: a zip file whose entries are found by name without
// regard to case ('\' and '/' both separate folders) and read whole.
#include <cstddef>
#include <string>

namespace du {

class SkinArchive {
 public:
  SkinArchive() = default;
  ~SkinArchive();
  SkinArchive(const SkinArchive&) = delete;
  SkinArchive& operator=(const SkinArchive&) = delete;

  // Closes any open archive, remembers the path (at most 259 bytes) and
  // opens the file; false leaves no archive open.
  bool Open(const std::string& path);
  void Close();
  bool IsOpen() const { return m_zip != nullptr; }
  const std::string& GetPath() const { return m_path; }

  // The whole uncompressed entry; false for an empty name, a missing entry,
  // no open archive or an entry that does not extract completely.
  bool Read(const std::string& entry, std::string& out) const;

  // Entries larger than this are refused (the skin's pictures and texts are
  // small; a damaged directory must not make us allocate gigabytes).
  static constexpr std::size_t kMaxEntrySize = 256u * 1024 * 1024;

 private:
  void* m_zip = nullptr;
  std::string m_path;
};

}  // namespace du
