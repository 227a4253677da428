#include "views/LUMOGL.h"

#include <GL/gl.h>

#include <cmath>

unsigned int CLUMOGL::MakeTexture(const std::string& path) {
  int width = 0, height = 0;
  std::vector<unsigned char> rgba = LoadBmp(path, width, height);
  if (rgba.empty()) return 0;
  GLuint name = 0;
  glGenTextures(1, &name);
  if (name == 0) return 0;
  GLint oldBinding = 0, oldAlign = 4;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &oldBinding);
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &oldAlign);
  glBindTexture(GL_TEXTURE_2D, name);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  // The picture keeps its own size: a strip 17 slots of 32 pixels wide
  // scaled to a power of two would no longer have its slots on whole
  // texels, and the scaling would blend the transparent magenta into the
  // pictures' edges. Nearest filtering reads the base level only, so it is
  // the only level (Open CASCADE's contexts take any texture size).
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  glPixelStorei(GL_UNPACK_ALIGNMENT, oldAlign);
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(oldBinding));
  return name;
}

void CLUMOGL::DrawCylinder(double length, double radius) {
  glBegin(GL_QUAD_STRIP);
  for (int i = 0; i <= 12; ++i) {
    const double a = i * 3.1415926 / 6;
    const double s = std::sin(a), c = std::cos(a);
    glNormal3d(s, 0, c);
    glVertex3d(radius * s, length, radius * c);
    glVertex3d(radius * s, 0, radius * c);
  }
  glEnd();
}

void CLUMOGL::DrawTube(double length, double radius) {
  glBegin(GL_QUAD_STRIP);
  for (int i = 0; i < 12; ++i) {
    const double a = i * 3.1415926 / 6;
    const double s = std::sin(a), c = std::cos(a);
    glNormal3d(0, s, c);
    glVertex3d(0, radius * s, radius * c);
    glVertex3d(length, radius * s, radius * c);
  }
  glNormal3d(0, 0, 1);
  glVertex3d(0, 0, radius);
  glVertex3d(length, 0, radius);
  glEnd();
}
