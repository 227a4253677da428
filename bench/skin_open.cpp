// The first opening of the sample skin (duOpenSkin) against unpacking the
// same archive, parsing its description and decoding its pictures.
#include <tinyxml.h>
#include <unzip.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/Bench.h"
#include "platform/image/Image.h"
#include "platform/win/Application.h"
#include "skin/WindowManager.h"

namespace {

// Every entry of the archive: its name and bytes.
std::vector<std::pair<std::string, std::string>> Unpack(const std::string& path) {
  std::vector<std::pair<std::string, std::string>> entries;
  unzFile z = unzOpen64(path.c_str());
  // An archive that does not open gives an empty list, which main then sees as zero pictures.
  if (!z) return entries;
  for (int more = unzGoToFirstFile(z); more == UNZ_OK; more = unzGoToNextFile(z)) {
    unz_file_info64 info{};
    char name[512];
    if (unzGetCurrentFileInfo64(z, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK) break;
    // Sized up front from the entry's header, so that one read can take the whole entry.
    std::string bytes(static_cast<std::size_t>(info.uncompressed_size), '\0');
    if (unzOpenCurrentFile(z) == UNZ_OK) {
      unzReadCurrentFile(z, bytes.data(), static_cast<unsigned>(bytes.size()));
      unzCloseCurrentFile(z);
    }
    entries.emplace_back(name, std::move(bytes));
  }
  unzClose(z);
  return entries;
}

}  // namespace

int main(int argc, char** argv) {
  qm::win::StartApplication(argc, argv);
  const int pairs = qmbench::PairsFromArgs(argc, argv);
  std::string archive = QM_DATA_ROOT "/bin/gui.dll";
  // The loop does not stop at a match, so the last --skin given wins.
  for (int i = 1; i + 1 < argc; ++i)
    if (std::string(argv[i]) == "--skin") archive = argv[i + 1];
  duWindowManager::SetMessageFunction(qmbench::PrintSkinMessage);
  bool opened = true;
  int pictures = 0;
  qmbench::Compare(
      "skin_open", pairs,
      [&] {
        // After one failure the && skips all later openings, and the flag stays false for the
        // check at the end.
        opened = opened && duWindowManager::Instance()->duOpenSkin(archive.c_str()) != nullptr;
        // Drops the manager so that the next run opens the skin on a new one; this teardown is
        // part of the measured time.
        duWindowManager::DestroyInstance();
      },
      [&] {
        // Reset on each run, so the final count is that of one run and not a sum.
        pictures = 0;
        for (const auto& [name, bytes] : Unpack(archive)) {
          // The size test keeps the subtraction from wrapping below zero on short names.
          if (name.size() > 4 && name.compare(name.size() - 4, 4, ".xml") == 0) {
            TiXmlDocument doc;
            doc.Parse(bytes.c_str());
            continue;
          }
          // Whatever is not XML is tried as a picture; an entry that does not decode adds nothing
          // to the count.
          qm::Image image;
          pictures += image.Decode(bytes, 0) ? 1 : 0;
        }
      });
  if (!opened || pictures == 0) {
    std::fprintf(stderr, "skin_open: %s did not open\n", archive.c_str());
    return 1;
  }
  return 0;
}
