#pragma once
// Path helpers. Paths use '/'; a '\' in a path that comes from data is a
// separator. Data was made for a case-insensitive file system, so a path
// that does not exist as spelled is resolved component by component without
// regard to ASCII case.
#include <string>
#include <string_view>

#include "platform/AtomicFile.h"

namespace qm {

// '\' becomes '/'; runs of separators collapse to one.
std::string ToSlashes(std::string_view path);

// The path as it exists on disk: as spelled when that exists, else each
// component matched without regard to ASCII case. When no match exists the
// slash-normalised path is returned unchanged.
std::string ResolvePath(std::string_view path);

// a + "/" + b, with data separators normalised; b absolute wins.
std::string JoinPath(std::string_view a, std::string_view b);

// The folder of the running program file (no trailing separator).
std::string GetExeFolder();

bool PathExists(const std::string& path);
bool IsDirectory(const std::string& path);
bool MakeDirectories(const std::string& path);

// The whole file; its writing counterpart is WriteWholeFileAtomic
// (AtomicFile.h).
bool ReadWholeFile(const std::string& path, std::string& out);

// Case-insensitive ASCII comparison of two texts.
bool EqualsNoCase(std::string_view a, std::string_view b);
std::string ToUpperAscii(std::string_view s);
std::string ToLowerAscii(std::string_view s);

}  // namespace qm
