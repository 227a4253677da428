#include "skin/SkinArchive.h"

#include <unzip.h>

#include <vector>

namespace du {

namespace {

std::string Normalise(const std::string& name) {
  std::string out = name;
  for (char& c : out) {
    if (c == '\\') c = '/';
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

}  // namespace

SkinArchive::~SkinArchive() { Close(); }

bool SkinArchive::Open(const std::string& path) {
  m_path = path.substr(0, 259);
  Close();
  if (path.empty()) return false;
  m_zip = unzOpen64(path.c_str());
  return m_zip != nullptr;
}

void SkinArchive::Close() {
  if (m_zip) unzClose(static_cast<unzFile>(m_zip));
  m_zip = nullptr;
}

bool SkinArchive::Read(const std::string& entry, std::string& out) const {
  out.clear();
  if (!m_zip || entry.empty()) return false;
  unzFile zip = static_cast<unzFile>(m_zip);
  // Names compare without regard to ASCII case, and a backslash in either the
  // wanted name or a stored one (archives made on Windows) counts as '/'.
  const std::string wanted = Normalise(entry);
  unz_file_info64 info;
  bool found = false;
  for (int r = unzGoToFirstFile(zip); r == UNZ_OK; r = unzGoToNextFile(zip)) {
    char stored[1024];
    if (unzGetCurrentFileInfo64(zip, &info, stored, sizeof stored, nullptr, 0, nullptr, 0) != UNZ_OK) return false;
    if (Normalise(stored) == wanted) {
      found = true;
      break;
    }
  }
  if (!found) return false;
  if (info.uncompressed_size > kMaxEntrySize) return false;
  if (unzOpenCurrentFile(zip) != UNZ_OK) return false;
  out.resize(static_cast<std::size_t>(info.uncompressed_size));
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
