/*
 * Paints the bar as one vertical line per pixel column and then its caption on top, using
 * FilledLength and CaptionText for the content. Viewport and matrices are saved first and restored
 * last.
 */
#include "views/GLProgressBar.h"

#include "views/OverlayText.h"

#include <GL/gl.h>

void CGLProgressBar::Draw() {
  if (m_viewportWidth < 2 || m_viewportHeight < 2) return;
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  glViewport(0, 0, m_viewportWidth, m_viewportHeight);
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  glOrtho(0, m_viewportWidth, 0, m_viewportHeight, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_DST_ALPHA);
  glShadeModel(GL_SMOOTH);
  glNormal3f(0, 0, 1);
  // In this projection z = 1 lies on the near plane, in front of the scene's depths.
  glTranslatef(0, 0, 1);
  // With lighting on, the glColor values would not directly set the line colours.
  glDisable(GL_LIGHTING);

  const int filled = FilledLength();
  const int width = m_right - m_left;
  glBegin(GL_LINES);
  // Columns left of the filled length are pale yellow, the rest grey; a width of 0 or less draws
  // none.
  for (int i = 0; i < width; ++i) {
    if (i < filled)
      glColor4ub(255, 255, 153, 128);
    else
      glColor4ub(153, 153, 153, 128);
    // Pixel centres, so that each column is one pixel wide exactly.
    glVertex2f(m_left + i + 0.5f, static_cast<float>(m_bottom));
    glVertex2f(m_left + i + 0.5f, static_cast<float>(m_top));
  }
  glEnd();

  glDisable(GL_BLEND);
  const std::string caption = CaptionText();
  int textWidth = 0, textHeight = 0;
  const qm::GlyphFont font = qm::OverlayFont();
  qm::MeasureOverlayText(caption, font, textWidth, textHeight);
  // Grey as the caption colour; the text is drawn opaque with antialiased
  // edges.
  const float grey[4] = {128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 1.0f};
  // Centres the text: edges 100 and 300 with a text width of 50 start it at 175.
  qm::DrawOverlayText(caption, font, grey, (m_left + m_right) / 2 - textWidth / 2, m_bottom + 2, 0);

  glEnable(GL_LIGHTING);
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
  glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
}
