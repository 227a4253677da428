#pragma once
// The temporary AVI file a recording is written to before it is saved.
#include <string>

namespace recorder {

struct TempAvi {
  int fd = -1;  // open for writing; the caller closes it
  std::string path;
  std::string error;  // when fd < 0
};

// Opens "~temp.avi" in folder: created or truncated, never through a
// symbolic link, and locked so that two recordings never share it. Only when
// that fails is "~temp<random number>.avi" tried, created anew, a bounded
// number of times.
TempAvi CreateTempAvi(const std::string& folder, int randomTries = 16);

}  // namespace recorder
