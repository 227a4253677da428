#pragma once
// The rubber band of the window zoom: a rectangle from the press point to
// the pointer, drawn by Open CASCADE in the top on-screen layer (an
// AIS_RubberBand with 2-D persistence), so the view's content is never
// drawn over in the front buffer.
#include <AIS_InteractiveContext.hxx>
#include <AIS_RubberBand.hxx>
#include <V3d_View.hxx>

namespace qm {

class WindowZoomBand {
 public:
  // Starts a band at a window point (pixels, y down).
  void Begin(const Handle(AIS_InteractiveContext) & context, const Handle(V3d_View) & view, int x, int y);
  // Moves the band's free corner and redraws.
  void Update(int x, int y);
  // Erases the band. With zoom, and when the band spans 2 pixels or more
  // in x or in y, the view is fitted to the band (WindowFitAll); returns
  // whether it was.
  bool End(int x, int y, bool zoom);
  bool IsActive() const { return !m_view.IsNull(); }

 private:
  void Show(int x, int y);

  Handle(AIS_InteractiveContext) m_context;
  Handle(V3d_View) m_view;
  Handle(AIS_RubberBand) m_band;
  int m_x0 = 0, m_y0 = 0;
};

}  // namespace qm
