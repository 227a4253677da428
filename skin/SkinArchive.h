#pragma once
// The skin archive: a zip file whose entries are found by name without
// regard to case ('\' and '/' both separate folders) and read whole. The
// directory is read once, when the archive opens.
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>

namespace du {

class SkinArchive {
 public:
  SkinArchive() = default;
  ~SkinArchive();
  SkinArchive(const SkinArchive&) = delete;
  SkinArchive& operator=(const SkinArchive&) = delete;

  // Closes any open archive, opens the file and indexes its entries; false
  // (an unreadable file or directory) leaves no archive open.
  bool Open(const std::string& path);
  void Close();
  bool IsOpen() const { return m_zip != nullptr; }
  // Exchanges the open archives (and their indexes) of the two.
  void Swap(SkinArchive& other) noexcept;

  // The whole uncompressed entry; false for an empty name, a missing entry,
  // no open archive or an entry that does not extract completely.
  bool Read(const std::string& entry, std::string& out) const;

  // Entries larger than this are refused (the skin's pictures and texts are
  // small; a damaged directory must not make us allocate gigabytes).
  static constexpr std::size_t kMaxEntrySize = 256u * 1024 * 1024;

 private:
  // Where an entry's record lies in the directory, and its size.
  struct Location {
    std::uint64_t directoryOffset;
    std::uint64_t index;
    std::uint64_t size;
  };
  bool Index();

  void* m_zip = nullptr;
  // Keyed by the normalised name; the first of names alike wins.
  std::unordered_map<std::string, Location> m_entries;
};

}  // namespace du
