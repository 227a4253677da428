#pragma once
// Side-by-side timing for the benchmark programs: the program's own path and
// a bare anchor doing the same work run in turns in one process, and the
// result is printed as "name: this/anchor = ratio".
#include <functional>
#include <string>
#include <vector>

namespace qmbench {

// Pairs asked for on the command line ("--pairs N", at least 5; 7 unless
// given).
int PairsFromArgs(int argc, char** argv);

double Median(std::vector<double> values);

// Wall-clock seconds of one call.
double Seconds(const std::function<void()>& work);

struct Result {
  double ratio = 0;   // median of the pairs' ratios
  double self = 0;    // median seconds of the program's path
  double anchor = 0;  // median seconds of the anchor
};

// Runs `self` and `anchor` in turns, `pairs` times each (the order swapped
// every pair), after one untimed warm-up run of each, and prints the line of
// the result with the median times.
Result Compare(const std::string& name, int pairs, const std::function<void()>& self,
               const std::function<void()>& anchor);

// As Compare, for work that measures itself (CPU seconds per second, say):
// each function returns its own figure.
Result CompareMeasured(const std::string& name, int pairs, const std::function<double()>& self,
                       const std::function<double()>& anchor, const std::string& unit);

// Prints a message of the skin engine to the error output (a message box
// would stop the benchmark).
void PrintSkinMessage(const char* text, const char* caption);

// A temporary folder, removed with its contents when the object goes.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::string& Path() const { return m_path; }
  // Writes a file below the folder (making its folders); its path.
  std::string Write(const std::string& rel, const std::string& bytes) const;

 private:
  std::string m_path;
};

}  // namespace qmbench
