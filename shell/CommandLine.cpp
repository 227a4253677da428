/*
 * Takes the first non-option argument as a lesson file, reads the model's name from it and hands
 * that to the settings; a start without a readable lesson file leaves the settings unchanged.
 */
#include "shell/CommandLine.h"

#include "core/GlobalInfor.h"
#include "platform/IniFile.h"

namespace qm::shell {

std::string FileArgument(const std::vector<std::string>& args) {
  for (size_t i = 1; i < args.size(); ++i) {
    if (!args[i].empty() && args[i][0] != '-') return args[i];
  }
  return {};
}

std::optional<std::string> ModelFromCommandLine(const std::vector<std::string>& args) {
  std::string file = FileArgument(args);
  // Searching from 1 rejects a bare ".qmasm" but accepts "a.qmasm"; an empty argument gives npos.
  size_t at = file.find(".qmasm", 1);
  if (at == std::string::npos) return std::nullopt;
  CIniFile lesson(file);
  if (!lesson.ReadFile()) return std::nullopt;
  return lesson.GetValue("GENERAL", "MODEL");
}

bool ApplyStartupCommandLine(const std::vector<std::string>& args, CGlobalInfor& settings) {
  std::optional<std::string> model = ModelFromCommandLine(args);
  if (!model) return false;
  settings.SetCurrentModel(*model, "");
  settings.m_openedWithModelFile = true;
  return true;
}

}  // namespace qm::shell
