#pragma once
// Associates the ".qmasm" lesson files with the program for the user's
// desktop: a shared-mime-info package naming the type and a desktop entry
// that opens such a file with the program. Written at every start; a write
// that fails is passed over.
#include <string>

namespace qm::shell {

inline constexpr const char* kLessonMimeType = "application/x-qmasm";

// The mime package describing the lesson file type.
std::string LessonMimePackage();
// The desktop entry starting `programPath` with the file as its argument.
std::string LessonDesktopEntry(const std::string& programPath);
// `arg` as one quoted argument of a desktop entry's Exec key.
std::string QuoteExecArgument(const std::string& arg);

// Rebuilds the mime database under `dataHome` with update-mime-database;
// false when that tool is not installed or fails.
bool RefreshMimeDatabase(const std::string& dataHome);

// Writes both files under `dataHome` (the user's application-data folder):
// mime/packages/qmasm.xml and applications/qmasm.desktop, then refreshes
// the mime database there when the tool is installed. True when both files
// were written.
bool RegisterLessonFileType(const std::string& dataHome, const std::string& programPath);

}  // namespace qm::shell
