/*
 * Draws a rubber band while the user drags and fits the view to it at the end. Begin stores the
 * press point, Update redraws the band through Show, and End clears the view handle that marks the
 * band as active.
 */
#include "views/WindowZoomBand.h"

#include <Graphic3d_TransformPers.hxx>

#include <algorithm>
#include <cstdlib>

namespace qm {

void WindowZoomBand::Begin(const Handle(AIS_InteractiveContext) & context, const Handle(V3d_View) & view, int x,
                           int y) {
  if (IsActive()) End(x, y, false);
  if (context.IsNull() || view.IsNull()) return;
  m_context = context;
  m_view = view;
  m_x0 = x;
  m_y0 = y;
  // Built once and kept after End, so later drags reuse it.
  if (m_band.IsNull()) {
    m_band = new AIS_RubberBand(Quantity_Color(Quantity_NOC_WHITE), Aspect_TOL_SOLID, 1.0);
    m_band->SetZLayer(Graphic3d_ZLayerId_TopOSD);
    m_band->SetTransformPersistence(new Graphic3d_TransformPers(Graphic3d_TMF_2d, Aspect_TOTP_LEFT_UPPER));
    m_band->SetDisplayMode(0);
    m_band->SetMutable(true);
  }
  Show(x, y);
}

void WindowZoomBand::Update(int x, int y) {
  if (IsActive()) Show(x, y);
}

void WindowZoomBand::Show(int x, int y) {
  // Window y grows downwards; the band's 2-D space has y up from the
  // upper-left corner.
  const int minX = std::min(m_x0, x), maxX = std::max(m_x0, x);
  const int minY = std::min(m_y0, y), maxY = std::max(m_y0, y);
  // Pressing at (10, 20) and moving to (50, 5) gives the rectangle (10, -20) to (50, -5).
  m_band->SetRectangle(minX, -maxY, maxX, -minY);
  if (!m_context->IsDisplayed(m_band))
    m_context->Display(m_band, 0, -1, false);
  else
    m_context->Redisplay(m_band, false);
  m_view->Redraw();
}

bool WindowZoomBand::End(int x, int y, bool zoom) {
  if (!IsActive()) return false;
  if (m_context->IsDisplayed(m_band)) m_context->Remove(m_band, false);
  // The local handle keeps the view usable below once the members are cleared.
  Handle(V3d_View) view = m_view;
  m_view.Nullify();
  m_context.Nullify();
  const bool fit = zoom && (std::abs(x - m_x0) >= 2 || std::abs(y - m_y0) >= 2);
  if (fit)
    view->WindowFitAll(m_x0, m_y0, x, y);
  else
    view->Redraw();
  return fit;
}

}  // namespace qm
