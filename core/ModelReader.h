#pragma once
// Readers of a package's model structure and procedures.
#include <string>

class AssemblyModel;

// Reads the model file (model.dat, else model.ini) of the package into the
// parts, components and mate groups of the model. Every inconsistency is
// reported and ends the read with no parts and no components.
bool ReadAssemblyStructure(AssemblyModel& model, const std::string& packageFolder);

// Reads the step files of the package into the model's procedures and makes
// the first one current.
bool ReadProcedures(const std::string& packageFolder, AssemblyModel& model);

// One tool use as the model file writes it: "id" (position 1) or
// "id@?n" (position n, read from two characters after the '@').
struct ToolUseText {
  std::string toolId;
  int position = 1;
};
ToolUseText ParseToolUse(const std::string& text);
