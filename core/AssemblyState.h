#pragma once
// Saving and restoring the state of an assembly in progress (".qma" files
// and the exploded view's "explosionview.ini").
#include <string>

class AssemblyModel;
class CIniFile;

// The state file's text, line by line.
std::string AssemblyStateText(const AssemblyModel& model);
// Writes the state to a file; false when it cannot be written.
bool WriteAssemblyState(const AssemblyModel& model, const std::string& path);
// Applies a state document to the loaded model. Ids the model lacks are
// reported in a message box each and skipped. With refresh the library bar
// and the part list are brought up to date through the frame interface.
// Numbered sections run without gaps: the first part or component section
// missing ends its list with one message.
void ReadAssemblyState(AssemblyModel& model, const CIniFile& state, bool refresh);
// The same for a state held as text; false when the text is no sectioned
// key document.
bool ReadAssemblyStateText(AssemblyModel& model, const std::string& text, bool refresh);

// "<user data folder>/<fileName>".
std::string ExplodeStatePath(const std::string& fileName);
void SaveExplodeState(const AssemblyModel& model, const std::string& fileName);
bool LoadExplodeState(AssemblyModel& model, const std::string& fileName, bool refresh);
