/*
 * Turns a course item's address into a browser address, a local file or a refusal.
 * ResolvePageAddress picks the branch by text found in the address. Local ones go through
 * ResolveInsideFolder, which checks twice: RelativeParts rejects an escape by the text alone, then
 * CanonicalPath and LiesBelow compare real locations, as a link can lead elsewhere. A default
 * PageAddress is kRefused, so returning {} refuses.
 */
#include "teaching/PageAddress.h"

#include <cstdlib>
#include <vector>

#include "platform/Paths.h"

namespace qm::teaching {

namespace {

bool StartsWithNoCase(const std::string& s, std::string_view prefix) {
  return s.size() >= prefix.size() && EqualsNoCase(std::string_view(s).substr(0, prefix.size()), prefix);
}

PageAddress WebAddress(const std::string& address) {
  if (StartsWithNoCase(address, "http://") || StartsWithNoCase(address, "https://")) {
    return {PageAddress::kWeb, address};
  }
  if (address.find(':') == std::string::npos && StartsWithNoCase(address, "www.")) {
    return {PageAddress::kWeb, "http://" + address};
  }
  return {};
}

// The relative address as folder-relative parts, without empty and "."
// parts; false when it climbs out of the folder or is not relative.
bool RelativeParts(const std::string& address, std::vector<std::string>& parts) {
  if (address.empty() || address[0] == '/' || address[0] == '\\' || address.find(':') != std::string::npos) {
    return false;
  }
  for (const std::string& part : PathParts(address)) {
    if (part == "..") {
      // Nothing left to step back over means the address leaves the folder: "a/../b" ends as "b",
      // while "a/../../b" fails at the second "..".
      if (parts.empty()) return false;
      parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
  }
  return !parts.empty();
}

}  // namespace

std::vector<std::string> PathParts(const std::string& path) {
  std::vector<std::string> parts(1);
  for (char c : path) {
    if (c == '/' || c == '\\')
      parts.emplace_back();
    else
      parts.back() += c;
  }
  return parts;
}

std::string CanonicalPath(const std::string& path) {
  // With a null buffer realpath allocates the result, so it has to be freed here.
  char* real = realpath(path.c_str(), nullptr);
  if (!real) return {};
  std::string out(real);
  std::free(real);
  return out;
}

bool LiesBelow(const std::string& path, const std::string& folder) {
  if (folder.empty()) return false;
  // The slash after the folder must match too: for "/a/b", n is 4, so "/a/b/c" passes and
  // "/a/bc/d" fails at index 4. The root "/" gives n 0, and the folder itself is too short to
  // pass.
  const size_t n = folder.back() == '/' ? folder.size() - 1 : folder.size();
  return path.size() > n + 1 && path.compare(0, n, folder, 0, n) == 0 && path[n] == '/';
}

PageAddress ResolveInsideFolder(const std::string& address, const std::string& folder) {
  std::vector<std::string> parts;
  if (folder.empty() || !RelativeParts(address, parts)) return {};
  std::string path = ToSlashes(folder);
  for (const std::string& part : parts) path = JoinPath(path, part);
  path = ResolvePath(path);
  // A page that exists must lie inside the folder once links are followed.
  std::string realPath = CanonicalPath(path);
  if (!realPath.empty() && !LiesBelow(realPath, CanonicalPath(folder))) return {};
  return {PageAddress::kLocal, path};
}

PageAddress ResolvePageAddress(const std::string& address, const PageFolders& folders) {
  if (address.find("www.") != std::string::npos) return WebAddress(address);
  if (address.find("welcome.html") != std::string::npos) {
    PageAddress inPackage = ResolveInsideFolder(address, folders.teachingFolder);
    // ResolveInsideFolder also returns kLocal for a file that does not exist, so existence is
    // tested before the language folder is passed over.
    if (inPackage.kind == PageAddress::kLocal && PathExists(inPackage.target)) return inPackage;
    std::string languageFolder = JoinPath(JoinPath(folders.dataRoot, "teachingfile"), folders.languageName);
    if (folders.dataRoot.empty() || folders.languageName.empty()) return {};
    return ResolveInsideFolder(address, languageFolder);
  }
  return ResolveInsideFolder(address, folders.teachingFolder);
}

}  // namespace qm::teaching
