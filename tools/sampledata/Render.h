#pragma once
// Pictures of shapes drawn by an Open CASCADE view into an off-screen
// buffer. The view needs an X display (DISPLAY); one viewer and one view
// serve every picture.
#include <gp_Trsf.hxx>

#include <memory>
#include <stdexcept>
#include <vector>

#include "tools/sampledata/Image.h"

namespace sample {

struct RenderItem {
  TopoDS_Shape shape;
  Rgb color;
  gp_Trsf placement;
};

// Where the camera looks from (a direction towards the eye) and which model
// direction is up on the picture.
struct Camera {
  double from[3];
  double up[3];
};

// No graphic device could be made (no usable X display).
struct NoDisplay : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class ShapeRenderer {
 public:
  // Throws NoDisplay when no graphic device can be made.
  ShapeRenderer();
  ~ShapeRenderer();
  // The items fitted into a square picture of `size` pixels on `background`.
  // Edges are drawn dark; nothing is smoothed, so every pixel is either the
  // background or a shape's.
  Image Render(const std::vector<RenderItem>& items, const Camera& camera, int size, Rgb background);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace sample
