#pragma once
// View operations the navigation needs beyond the stock V3d_View calls.
#include <V3d_View.hxx>

namespace qm {

// Zooms the view by `factor` (above 1 zooms in) about a window point given
// as its offset from the window centre: dx = centre x - point x,
// dy = point y - centre y, in pixels. The point under the cursor stays in
// place (for a perspective view: the point on the plane through the
// camera's centre). Redraws when the view updates immediately.
void SetZoom(const Handle(V3d_View) & view, int dx, int dy, double factor);

// Dynamic zoom from two successive vertical pointer positions: moving the
// pointer up (y smaller than previousY) zooms in, down zooms out; 150 pixels
// double or halve the size (ZoomFactorForDrag). Zooms about the centre.
void Zoom2(const Handle(V3d_View) & view, int y, int previousY);

// Whether the view redraws after each camera change.
bool UpdatesImmediately(const Handle(V3d_View) & view);

// The zoom factor Zoom2 applies for a vertical move.
double ZoomFactorForDrag(int y, int previousY);

}  // namespace qm
