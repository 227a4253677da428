#pragma once
// The start-up command line. A saved lesson file (a name holding ".qmasm"
// after its first character, with regard to case) names in its section
// GENERAL, key MODEL, the model to open at once.
#include <optional>
#include <string>
#include <vector>

class CGlobalInfor;

namespace qm::shell {

// The file the command line asks to open: the first argument after the
// program name that is not an option ("-..."); empty when there is none.
std::string FileArgument(const std::vector<std::string>& args);

// The model a lesson file on the command line names (empty when its key is
// missing); nothing when there is no lesson file or it cannot be read.
std::optional<std::string> ModelFromCommandLine(const std::vector<std::string>& args);

// Makes the lesson file's model the current one (with no model folder) and
// marks the start as opened with a file; false and no change otherwise.
bool ApplyStartupCommandLine(const std::vector<std::string>& args, CGlobalInfor& settings);

}  // namespace qm::shell
