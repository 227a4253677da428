#include "views/ViewZoom.h"

#include <Aspect_Window.hxx>
#include <Graphic3d_Camera.hxx>
#include <Precision.hxx>

#include <cmath>

namespace qm {
namespace {

// Keeps the view's size between Precision::Confusion and 1e12, as the
// stock zoom does.
double ClampFactor(const Handle(Graphic3d_Camera) & camera, double factor) {
  const gp_XYZ dims = camera->ViewDimensions();
  for (double side : {dims.X(), dims.Y()}) {
    if (side < factor * Precision::Confusion())
      factor = side / Precision::Confusion();
    else if (side > factor * 1e12)
      factor = side / 1e12;
  }
  return factor;
}

}  // namespace

bool UpdatesImmediately(const Handle(V3d_View) & view) {
  const bool on = view->SetImmediateUpdate(true);
  view->SetImmediateUpdate(on);
  return on;
}

void SetZoom(const Handle(V3d_View) & view, int dx, int dy, double factor) {
  if (view.IsNull() || !(factor > 0) || view->Window().IsNull()) return;
  const Handle(Graphic3d_Camera)& camera = view->Camera();
  int width = 0, height = 0;
  view->Window()->Size(width, height);
  if (width <= 0 || height <= 0) return;

  factor = ClampFactor(camera, factor);
  const double before = camera->ViewDimensions().Y() / height;  // per pixel
  camera->SetScale(camera->Scale() / factor);
  const double after = camera->ViewDimensions().Y() / height;

  // The point lies (-dx, -dy) pixels from the centre in view-plane
  // right / up units; shifting the camera by that offset times the change
  // of the pixel size brings it back under the cursor.
  const gp_XYZ up = camera->Up().XYZ();
  const gp_XYZ right = camera->Direction().XYZ().Crossed(up);
  const gp_XYZ shift = (right * -dx + up * -dy) * (before - after);
  camera->SetEyeAndCenter(gp_Pnt(camera->Eye().XYZ() + shift), gp_Pnt(camera->Center().XYZ() + shift));
  view->AutoZFit();
  if (UpdatesImmediately(view)) view->Update();
}

double ZoomFactorForDrag(int y, int previousY) { return std::pow(2.0, (previousY - y) / 150.0); }

void Zoom2(const Handle(V3d_View) & view, int y, int previousY) {
  if (y == previousY) return;
  SetZoom(view, 0, 0, ZoomFactorForDrag(y, previousY));
}

}  // namespace qm
