/*
 * Times two pieces of work against each other and reports how they compare. Compare wraps both
 * sides in Seconds and hands them to CompareMeasured, which collects one figure per side and pair,
 * takes the medians and prints one line to stdout. Skin messages go to stderr, apart from those
 * lines.
 */
#include "bench/Bench.h"

#include "platform/Format.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace qmbench {

int PairsFromArgs(int argc, char** argv) {
  // A trailing --pairs with no value after it is not seen and gives 7; text that is not a number
  // reads as 0 and becomes 5.
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--pairs") == 0) return std::max(5, std::atoi(argv[i + 1]));
  return 7;
}

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double Seconds(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

Result CompareMeasured(const std::string& name, int pairs, const std::function<double()>& self,
                       const std::function<double()>& anchor, const std::string& unit) {
  std::vector<double> ratios, selfs, anchors;
  for (int i = 0; i < pairs; ++i) {
    double s = 0, a = 0;
    // Swapping who goes first keeps warm caches or a drifting clock speed from favouring one side
    // throughout.
    if (i % 2 == 0) {
      s = self();
      a = anchor();
    } else {
      a = anchor();
      s = self();
    }
    selfs.push_back(s);
    anchors.push_back(a);
    ratios.push_back(a > 0 ? s / a : 0);
  }
  // The median of the ratios is not the ratio of the medians: pairs 2/1, 3/3 and 8/2 give 2 here,
  // while the medians 3 and 2 would give 1.5.
  Result r{Median(ratios), Median(selfs), Median(anchors)};
  // Figures in the C locale whatever the desktop's, so the tables compare.
  std::fputs(qm::FormatText("%s: this/anchor = %.2f   (this %.4g %s, anchor %.4g %s, median of %d pairs)\n", name,
                            r.ratio, r.self, unit, r.anchor, unit, pairs)
                 .c_str(),
             stdout);
  std::fflush(stdout);
  return r;
}

Result Compare(const std::string& name, int pairs, const std::function<void()>& self,
               const std::function<void()>& anchor) {
  self();
  anchor();
  return CompareMeasured(
      name, pairs, [&] { return Seconds(self); }, [&] { return Seconds(anchor); }, "s");
}

void PrintSkinMessage(const char* text, const char* caption) {
  std::fprintf(stderr, "%s: %s\n", caption ? caption : "", text ? text : "");
}

TempFolder::TempFolder() {
  std::string templ = (std::filesystem::temp_directory_path() / "qmbench-XXXXXX").string();
  char* made = ::mkdtemp(templ.data());
  m_path = made ? made : templ;
}

TempFolder::~TempFolder() {
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(m_path, ec);
}

std::string TempFolder::Write(const std::string& rel, const std::string& bytes) const {
  const std::filesystem::path p = std::filesystem::path(m_path) / rel;
  std::filesystem::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
  return p.string();
}

}  // namespace qmbench
