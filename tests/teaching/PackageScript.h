#pragma once
// Teaching packages for tests: executable shell scripts in a temporary
// folder.
#include <sys/stat.h>

#include <string>

#include "TempDir.h"

namespace qmtest {

inline std::string PackageScript(const TempDir& dir, const std::string& name, const std::string& body) {
  std::string path = dir.Write(name, "#!/bin/sh\n" + body);
  chmod(path.c_str(), 0755);
  return path;
}

}  // namespace qmtest
