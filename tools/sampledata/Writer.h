#pragma once
// Writes the sample data root from the tables of Product.h.
#include <string>

namespace sample {

// Writes every file of the sample data root under `root`; throws
// std::runtime_error with a description when a file cannot be made.
void WriteDataRoot(const std::string& root);

}  // namespace sample
