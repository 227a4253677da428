#pragma once
// The data root: the folder "common" beside the program's folder or one
// level higher. Both places are probed and the upper one wins when both
// exist.
#include <functional>
#include <string>
#include <string_view>

namespace qm::shell {

// Answers whether a candidate folder exists.
using FolderProbe = std::function<bool(const std::string&)>;

// The data root for a program folder (no trailing separator needed), or an
// empty text when neither candidate exists. A parent or grandparent that
// would be empty (the program sits at or next to the file-system root) is
// not probed, so "/common" is never taken for the data root.
std::string FindDataRoot(std::string_view programFolder, const FolderProbe& exists);

// FindDataRoot on the real file system.
std::string FindDataRoot(std::string_view programFolder);

}  // namespace qm::shell
