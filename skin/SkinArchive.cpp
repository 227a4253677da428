#include "skin/SkinArchive.h"

#include <unzip.h>

#include <utility>

namespace du {

namespace {

// Names compare without regard to ASCII case, and a backslash in either the
// wanted name or a stored one (archives made on Windows) counts as '/'.
std::string Normalise(std::string name) {
  for (char& c : name) {
    if (c == '\\') c = '/';
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return name;
}

}  // namespace

SkinArchive::~SkinArchive() { Close(); }

bool SkinArchive::Open(const std::string& path) {
  Close();
  if (path.empty()) return false;
  m_zip = unzOpen64(path.c_str());
  if (!m_zip) return false;
  if (!Index()) {
    Close();
    return false;
  }
  return true;
}

void SkinArchive::Close() {
  if (m_zip) unzClose(static_cast<unzFile>(m_zip));
  m_zip = nullptr;
  m_entries.clear();
}

void SkinArchive::Swap(SkinArchive& other) noexcept {
  std::swap(m_zip, other.m_zip);
  m_entries.swap(other.m_entries);
}

bool SkinArchive::Index() {
  unzFile zip = static_cast<unzFile>(m_zip);
  int r = unzGoToFirstFile(zip);
  for (; r == UNZ_OK; r = unzGoToNextFile(zip)) {
    unz_file_info64 info;
    if (unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) return false;
    // The name is as long as the entry says (up to 64 KiB).
    std::string name(info.size_filename, '\0');
    if (!name.empty() && unzGetCurrentFileInfo64(zip, &info, name.data(), static_cast<uLong>(name.size()), nullptr, 0,
                                                 nullptr, 0) != UNZ_OK)
      return false;
    unz64_file_pos pos;
    if (unzGetFilePos64(zip, &pos) != UNZ_OK) return false;
    m_entries.emplace(Normalise(std::move(name)),
                      Location{pos.pos_in_zip_directory, pos.num_of_file, info.uncompressed_size});
  }
  return r == UNZ_END_OF_LIST_OF_FILE;
}

bool SkinArchive::Read(const std::string& entry, std::string& out) const {
  out.clear();
  if (!m_zip || entry.empty()) return false;
  auto it = m_entries.find(Normalise(entry));
  if (it == m_entries.end() || it->second.size > kMaxEntrySize) return false;
  unzFile zip = static_cast<unzFile>(m_zip);
  const unz64_file_pos pos{it->second.directoryOffset, it->second.index};
  if (unzGoToFilePos64(zip, &pos) != UNZ_OK || unzOpenCurrentFile(zip) != UNZ_OK) return false;
  out.resize(static_cast<std::size_t>(it->second.size));
  std::size_t got = 0;
  bool ok = true;
  while (got < out.size()) {
    int n = unzReadCurrentFile(zip, out.data() + got, static_cast<unsigned>(out.size() - got));
    if (n <= 0) {
      ok = false;
      break;
    }
    got += static_cast<std::size_t>(n);
  }
  // Closing checks the CRC once the whole entry has been read.
  if (unzCloseCurrentFile(zip) != UNZ_OK) ok = false;
  if (!ok) out.clear();
  return ok;
}

}  // namespace du
