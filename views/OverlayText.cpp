/*
 * Turns a text into a cached OpenGL texture and draws it as a screen-aligned quad at a projected
 * point. DrawOverlayText gets the texture from the current pass under a key made of font and text,
 * takes the size from a table shared by all contexts, and draws pixel for pixel in window
 * coordinates. MeasureOverlayText fills the same table without needing a pass, so a layout can be
 * measured before anything is drawn.
 */
#include "views/OverlayText.h"

#include "views/ViewOverlay.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <map>

namespace qm {
namespace {

struct Box {
  int width = 0, height = 0;
};

// Image sizes by key; a text keeps its size in every context.
std::map<std::string, Box>& Sizes() {
  static std::map<std::string, Box> sizes;
  return sizes;
}

// Bold 12-pixel Arial with the text Top gives glyph:Arial:12b:Top, without bold
// glyph:Arial:12:Top, so the two do not share a texture.
std::string KeyOf(const std::string& text, const GlyphFont& font) {
  return "glyph:" + font.family + ":" + std::to_string(font.pixelHeight) + (font.bold ? "b:" : ":") + text;
}

unsigned int MakeGlyphTexture(const GlyphImage& image) {
  GLuint name = 0;
  glGenTextures(1, &name);
  if (name == 0) return 0;
  // The binding and the unpack alignment are put back at the end, so that making a texture in
  // mid-pass does not disturb the caller's drawing.
  GLint oldBinding = 0, oldAlign = 4;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &oldBinding);
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &oldAlign);
  glBindTexture(GL_TEXTURE_2D, name);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  // The default minifying filter needs mipmaps, which are not made here; without this line the
  // texture would be incomplete and would not show.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
  glPixelStorei(GL_UNPACK_ALIGNMENT, oldAlign);
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(oldBinding));
  return name;
}

}  // namespace

GlyphFont OverlayFont() {
  GlyphFont font;
  font.family = "Arial";
  font.pixelHeight = 12;
  font.bold = true;
  return font;
}

void MeasureOverlayText(const std::string& text, const GlyphFont& font, int& width, int& height) {
  width = height = 0;
  if (text.empty()) return;
  const std::string key = KeyOf(text, font);
  auto it = Sizes().find(key);
  if (it == Sizes().end()) {
    const GlyphImage image = RenderGlyphImage(text, font);
    if (image.width == 0) return;
    // The table is emptied before an insertion once it holds 1025 entries; a size lost that way is
    // measured again on demand.
    if (Sizes().size() > 1024) Sizes().clear();
    it = Sizes().emplace(key, Box{image.width, image.height}).first;
  }
  width = it->second.width;
  height = it->second.height;
}

bool DrawOverlayText(const std::string& text, const GlyphFont& font, const float rgba[4], double x, double y,
                     double z) {
  const OverlayPass* pass = OverlayPass::Current();
  if (pass == nullptr || text.empty()) return false;
  const std::string key = KeyOf(text, font);
  int width = 0, height = 0;
  const unsigned int texture = pass->Texture(key, [&]() -> unsigned int {
    const GlyphImage image = RenderGlyphImage(text, font);
    if (image.width == 0) return 0;
    if (Sizes().size() > 1024) Sizes().clear();
    Sizes()[key] = Box{image.width, image.height};
    return MakeGlyphTexture(image);
  });
  if (texture == 0) return false;
  // The texture may be older than the last emptying of Sizes, so the size is looked up here and
  // rendered anew if it is gone.
  MeasureOverlayText(text, font, width, height);
  if (width == 0) return false;

  GLdouble model[16], proj[16];
  GLint viewport[4];
  glGetDoublev(GL_MODELVIEW_MATRIX, model);
  glGetDoublev(GL_PROJECTION_MATRIX, proj);
  glGetIntegerv(GL_VIEWPORT, viewport);
  GLdouble wx = 0, wy = 0, wz = 0;
  if (gluProject(x, y, z, model, proj, viewport, &wx, &wy, &wz) != GL_TRUE) return false;

  glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_TEXTURE_BIT | GL_CURRENT_BIT);
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  // One unit becomes one pixel, so the window coordinates from gluProject can be used as they are.
  glOrtho(viewport[0], viewport[0] + viewport[2], viewport[1], viewport[1] + viewport[3], -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_LIGHTING);
  glDisable(GL_ALPHA_TEST);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glColor4fv(rgba);
  // Whole pixels keep the nearest filtering sharp: 20.6 becomes 21.
  const double x0 = static_cast<int>(wx + 0.5), y0 = static_cast<int>(wy + 0.5);
  glBegin(GL_QUADS);
  glTexCoord2d(0, 0);
  glVertex2d(x0, y0);
  glTexCoord2d(1, 0);
  glVertex2d(x0 + width, y0);
  glTexCoord2d(1, 1);
  glVertex2d(x0 + width, y0 + height);
  glTexCoord2d(0, 1);
  glVertex2d(x0, y0 + height);
  glEnd();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
  glPopAttrib();
  return true;
}

}  // namespace qm
