#pragma once
// A generated model package for the benchmarks: `parts` copies of a few
// library parts placed on a grid, written into a temporary data root that
// is set up as the current model (settings, no frame).
#include <gp_Trsf.hxx>

#include <memory>
#include <string>
#include <vector>

#include "bench/Bench.h"
#include "core/GlobalInfor.h"

namespace qmbench {

class ModelPackage {
 public:
  explicit ModelPackage(int parts);
  ~ModelPackage();
  ModelPackage(const ModelPackage&) = delete;
  ModelPackage& operator=(const ModelPackage&) = delete;

  std::string ShapeSetPath() const;
  // Each part: its shape's number in the shape set and its placement.
  struct Part {
    int shape = 0;
    gp_Trsf placement;
  };
  const std::vector<Part>& Parts() const { return m_parts; }

 private:
  TempFolder m_root, m_program, m_user;
  std::unique_ptr<CGlobalInfor> m_settings;
  std::vector<Part> m_parts;
};

}  // namespace qmbench
