// The skin archive on any bytes: the bytes become a file in memory, the
// archive opens it, and every entry its directory lists (up to 64) is read
// by its own name and by the name in upper case.
#include <sys/mman.h>
#include <unistd.h>
#include <unzip.h>

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "skin/SkinArchive.h"

namespace {

// The names in the zip directory, as minizip lists them.
std::vector<std::string> ListEntries(const std::string& path) {
  std::vector<std::string> names;
  unzFile zip = unzOpen64(path.c_str());
  if (!zip) return names;
  for (int rc = unzGoToFirstFile(zip); rc == UNZ_OK && names.size() < 64; rc = unzGoToNextFile(zip)) {
    unz_file_info64 info;
    if (unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) break;
    std::string name(info.size_filename, '\0');
    if (unzGetCurrentFileInfo64(zip, &info, name.data(), name.size(), nullptr, 0, nullptr, 0) != UNZ_OK) break;
    names.push_back(name);
  }
  unzClose(zip);
  return names;
}

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const int fd = memfd_create("skin", 0);
  if (fd < 0) return 0;
  if (write(fd, data, size) == static_cast<ssize_t>(size)) {
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    du::SkinArchive archive;
    if (archive.Open(path)) {
      std::string bytes;
      for (const std::string& name : ListEntries(path)) {
        archive.Read(name, bytes);
        archive.Read(Upper(name), bytes);
      }
      archive.Read("config.xml", bytes);
    }
  }
  close(fd);
  return 0;
}
