#pragma once
// Where a course item's page address leads. Local pages stay inside the
// folder they are taken from; internet addresses go to the desktop's
// browser.
#include <string>
#include <vector>

namespace qm::teaching {

struct PageAddress {
  enum Kind { kLocal, kWeb, kRefused };
  Kind kind = kRefused;
  std::string target;  // the file to show, or the http/https address
};

struct PageFolders {
  std::string teachingFolder;  // the folder the package unpacked
  std::string dataRoot;
  std::string languageName;  // the current language's teaching folder name
};

// An address holding "www." is an internet address: kept when it is http or
// https, given "http://" when it has no scheme, refused with any other
// scheme. An address holding "welcome.html" is taken from the teaching
// folder when that has the file, else from "teachingfile/<language>" of the
// data root. Any other address is relative to the teaching folder. A local
// address that is absolute, names a scheme or leaves its folder (by ".." or
// a link) is refused.
PageAddress ResolvePageAddress(const std::string& address, const PageFolders& folders);

// The parts between the separators ('/' or '\\'), empty ones included.
std::vector<std::string> PathParts(const std::string& path);
// The path with links followed, empty when it does not exist.
std::string CanonicalPath(const std::string& path);
// Whether the canonical path lies below the canonical folder.
bool LiesBelow(const std::string& path, const std::string& folder);

// The same, for an address already relative to `folder`.
PageAddress ResolveInsideFolder(const std::string& address, const std::string& folder);

}  // namespace qm::teaching
