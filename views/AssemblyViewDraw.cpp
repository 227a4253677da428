// The main view's overlay: the logo at the bottom right and the axis triad
// at the bottom left, then what a subclass adds.
#include <GL/gl.h>

#include <cmath>

#include "platform/Paths.h"
#include "platform/Utility.h"
#include "views/AssemblyView.h"
#include "views/LUMOGL.h"
#include "views/LogoDraw.h"
#include "views/OverlayText.h"

namespace {

// Pixels; the logo's left edge is the pass width less this, so at width 1000 the logo spans x =
// 872 to 1000.
constexpr int kLogoSize = 128;
constexpr int kTriadSize = 90;

void DrawLogo(const qm::OverlayPass& pass) {
  const std::string path = qm::ResolvePath(qm::JoinPath(GetLanIniPath(), "pic/logo.bmp"));
  const unsigned int texture = pass.BitmapTexture(path);
  qm::DrawLogoQuad(texture, pass.width, pass.height, pass.width - kLogoSize, 0, kLogoSize);
}

// One axis along +Y of the current frame: a shaft with a cone tip.
void DrawAxis() {
  // The cone's base ring lies at y = 20, the length passed for the shaft, and its tip at y = 27.
  CLUMOGL::DrawCylinder(20, 1.2);
  glBegin(GL_TRIANGLE_FAN);
  glNormal3d(0, 1, 0);
  glVertex3d(0, 27, 0);
  // Thirteen points 30 degrees apart; the last repeats the first, which closes the fan.
  for (int i = 0; i <= 12; ++i) {
    const double a = i * M_PI / 6;
    glNormal3d(std::sin(a), 0.4, std::cos(a));
    glVertex3d(2.8 * std::sin(a), 20, 2.8 * std::cos(a));
  }
  glEnd();
}

// Replaces the viewport and both current matrices. It restores the viewport itself; DrawOverlay's
// push and pop bring back the matrices.
void DrawTriad(const qm::OverlayPass& pass) {
  glViewport(0, 0, kTriadSize, kTriadSize);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(-40, 40, -40, 40, -40, 40);
  glMatrixMode(GL_MODELVIEW);
  float rotation[16];
  for (int i = 0; i < 16; ++i) rotation[i] = pass.orientation[i];
  // Without the translation the triad turns with the camera but stays centred in its own viewport.
  rotation[12] = rotation[13] = rotation[14] = 0;
  // The zero w makes this a direction. It is set while the modelview matrix is the identity, so
  // the light stays fixed to the eye.
  const float light[4] = {0, 0, 1, 0};
  const float grey[4] = {0.2f, 0.2f, 0.2f, 1};
  struct Axis {
    float color[4];
    double angle, ax, ay, az;  // turns +Y onto the axis
    const char* label;
    double lx, ly, lz;
  };
  static const Axis kAxes[] = {{{1, 0, 0, 1}, -90, 0, 0, 1, "X", 30, 0, 0},
                               {{0, 0.8f, 0, 1}, 0, 1, 0, 0, "Y", 0, 30, 0},
                               {{0, 0, 1, 1}, 90, 1, 0, 0, "Z", 0, 0, 30}};
  // Each pass clears the depth first. GL_LESS in the second lets nearer axes cover farther ones,
  // whatever the drawing order.
  for (GLenum depth : {GL_ALWAYS, GL_LESS}) {
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(depth);
    glLoadIdentity();
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT7);
    glLightfv(GL_LIGHT7, GL_POSITION, light);
    glEnable(GL_COLOR_MATERIAL);
    glLoadMatrixf(rotation);
    for (const Axis& a : kAxes) {
      glColor4fv(a.color);
      glPushMatrix();
      glRotated(a.angle, a.ax, a.ay, a.az);
      DrawAxis();
      glPopMatrix();
    }
    glDisable(GL_LIGHTING);
    glDisable(GL_LIGHT7);
    glDisable(GL_COLOR_MATERIAL);
    glDisable(GL_DEPTH_TEST);
  }
  // The rotation is still loaded here, so the labels follow the axes, at 30, just beyond the tips.
  for (const Axis& a : kAxes) qm::DrawOverlayText(a.label, qm::OverlayFont(), grey, a.lx, a.ly, a.lz);
  glDepthFunc(GL_LESS);
  glViewport(0, 0, pass.width, pass.height);
}

}  // namespace

void CAssemblyView::DrawOverlay(const qm::OverlayPass& pass) {
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  DrawLogo(pass);
  DrawTriad(pass);
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
  // Runs after the matrices are popped, so the extra drawing starts from the matrices this pass
  // came with.
  if (m_extraOverlay) m_extraOverlay(pass);
}
