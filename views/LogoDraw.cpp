/*
 * Draws one textured square in view pixels under a temporary pixel projection; both matrices are
 * restored afterwards, while the viewport set here stays in force. A texture name of 0 draws
 * nothing and changes no state.
 */
#include "views/LogoDraw.h"

#include <GL/gl.h>

namespace qm {

void DrawLogoQuad(unsigned int texture, int viewWidth, int viewHeight, double left, double bottom, int size) {
  if (!texture) return;
  glViewport(0, 0, viewWidth, viewHeight);
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  glOrtho(0, viewWidth, 0, viewHeight, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, texture);
  glEnable(GL_ALPHA_TEST);
  // Skips texels with alpha 0 entirely, so no blending is needed for the cut-out.
  glAlphaFunc(GL_NOTEQUAL, 0);
  glColor4f(1, 1, 1, 1);
  glBegin(GL_QUADS);
  glNormal3f(0, 0, 1);
  glTexCoord2f(0, 0);
  glVertex2d(left, bottom);
  glTexCoord2f(1, 0);
  glVertex2d(left + size, bottom);
  glTexCoord2f(1, 1);
  glVertex2d(left + size, bottom + size);
  glTexCoord2f(0, 1);
  glVertex2d(left, bottom + size);
  glEnd();
  glDisable(GL_ALPHA_TEST);
  glDisable(GL_TEXTURE_2D);
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
}

}  // namespace qm
