#include "shell/DataRoot.h"

#include "platform/Paths.h"

namespace qm::shell {
namespace {

// The folder holding `path`, or an empty text when it has no folder of its
// own other than the root.
std::string ParentOf(std::string_view path) {
  while (path.size() > 1 && (path.back() == '/' || path.back() == '\\')) path.remove_suffix(1);
  size_t cut = path.find_last_of("/\\");
  if (cut == std::string_view::npos || cut == 0) return {};
  return std::string(path.substr(0, cut));
}

}  // namespace

std::string FindDataRoot(std::string_view programFolder, const FolderProbe& exists) {
  std::string parent = ParentOf(programFolder);
  if (parent.empty()) return {};
  std::string root;
  for (const std::string& base : {parent, ParentOf(parent)}) {
    if (base.empty()) continue;
    std::string candidate = base + "/common";
    if (exists(candidate)) root = candidate;
  }
  return root;
}

std::string FindDataRoot(std::string_view programFolder) {
  return FindDataRoot(programFolder, [](const std::string& folder) { return IsDirectory(folder); });
}

}  // namespace qm::shell
