#pragma once
// Readers of the model package files that come before the model structure:
// the shared tool package, the library and the stored views.
#include <string>

class AssemblyModel;

// "<folder>/<base>.dat" when that file exists, else "<folder>/<base>.ini".
std::string PackageFilePath(const std::string& folder, const std::string& base);

// "<data root>/model/<model folder>" of the current model.
std::string CurrentPackageFolder();
// "<data root>/model/tool".
std::string ToolPackageFolder();

// Binds the package-file document (ModelFile()) to the package's model
// file and reads it; false when it is unreadable. While a ModelFileReading
// lives, a file read once is not read again.
bool BindModelFile(const std::string& packageFolder);
// Number of model-file reads so far (for checks that a load reads it once).
int ModelFileReadCount();

// The scope of one load: the readers share one reading of the model file.
class ModelFileReading {
 public:
  ModelFileReading();
  ~ModelFileReading();
  ModelFileReading(const ModelFileReading&) = delete;
  ModelFileReading& operator=(const ModelFileReading&) = delete;
};

// Fills the tool models and tools; false (and no tools) when the tool file
// cannot be read or a tool cannot be made.
bool ReadToolFile(AssemblyModel& model, const std::string& toolFolder);
// Binds the package file to the model file (the shape index), then reads the
// library parts and reference shapes; false when either file is unreadable.
bool ReadModelLibrary(AssemblyModel& model, const std::string& packageFolder);
// Reads the stored views; false when the file is unreadable.
bool ReadViewStates(AssemblyModel& model, const std::string& packageFolder);
