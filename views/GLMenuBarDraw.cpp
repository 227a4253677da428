/*
 * Draws the bar in one overlay pass: optional panel first, then the icons grouped by texture. Draw
 * calls Layout itself, so hit tests that follow match what was drawn. The caller's viewport and
 * both matrices are put back at the end.
 */
#include "views/GLMenuBar.h"

#include <GL/gl.h>

#include <algorithm>

void CGLMenuBar::Draw(int viewWidth, int viewHeight) {
  Layout(viewWidth, viewHeight);
  const int count = ButtonCount();
  if (count == 0) return;

  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  glViewport(0, 0, viewWidth, viewHeight);
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  glOrtho(0, viewWidth, 0, viewHeight, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();

  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_DST_ALPHA);
  glShadeModel(GL_SMOOTH);
  glNormal3f(0, 0, 1);
  // From here on coordinates are relative to the bar's lower left corner.
  glTranslated(m_left, m_bottom, 0);

  const int width = m_right - m_left;
  const int height = m_top - m_bottom;
  if (m_panel) {
    glBegin(GL_QUADS);
    // The colour changes between the vertex pairs, so smooth shading fades the panel from faint
    // cyan at the bottom to half-opaque white at the top.
    glColor4f(0, 1, 1, 0.1f);
    glVertex3i(0, 0, 1);
    glVertex3i(width, 0, 1);
    glColor4f(1, 1, 1, 0.5f);
    glVertex3i(width, height, 1);
    glVertex3i(0, height, 1);
    glEnd();
  }

  glDisable(GL_BLEND);
  glEnable(GL_ALPHA_TEST);
  // Drops texels with alpha 0, so the panel shows through around the icons.
  glAlphaFunc(GL_NOTEQUAL, 0);
  glEnable(GL_TEXTURE_2D);
  glColor4f(1, 1, 1, 1);
  // At least 1 avoids a division by zero, and double keeps the slot fractions below from being cut
  // to integers.
  const double slots = std::max(1, m_slotCount);
  auto pass = [&](unsigned int texture, auto wanted) {
    if (texture == 0) return;
    glBindTexture(GL_TEXTURE_2D, texture);
    glBegin(GL_QUADS);
    for (int i = 0; i < count; ++i) {
      if (!wanted(m_states[i])) continue;
      const int x0 = m_gap + i * (m_iconWidth + m_gap);
      const int x1 = (i + 1) * (m_iconWidth + m_gap);
      const int y0 = m_gap, y1 = m_gap + m_iconHeight;
      // Each picture is one slot of a horizontal strip: image 2 of 17 spans 2/17 to 3/17.
      const double s0 = m_images[i] / slots, s1 = (m_images[i] + 1) / slots;
      glTexCoord2d(s0, 0);
      glVertex3i(x0, y0, 1);
      glTexCoord2d(s1, 0);
      glVertex3i(x1, y0, 1);
      glTexCoord2d(s1, 1);
      glVertex3i(x1, y1, 1);
      glTexCoord2d(s0, 1);
      glVertex3i(x0, y1, 1);
    }
    glEnd();
  };
  pass(m_normalTexture, [](unsigned char s) { return s == Normal; });
  pass(m_disableTexture, [](unsigned char s) { return s == Disabled; });
  pass(m_checkTexture, [](unsigned char s) { return s == Pressed || s == Checked; });

  glDisable(GL_ALPHA_TEST);
  glDisable(GL_TEXTURE_2D);
  // Each matrix mode has its own stack, so the mode is selected before its pop.
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
  glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
}
