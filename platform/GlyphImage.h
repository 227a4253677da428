#pragma once
// Text drawn into an image for the OpenGL overlay, so that text of every
// script (Chinese included) shows in a 3-D view. Drawn with Qt's font
// engine; needs the program's Qt application object (without one the image
// is empty).
#include <string>
#include <vector>

namespace qm {

struct GlyphImage {
  int width = 0;
  int height = 0;
  int ascent = 0;  // pixels from the top row to the baseline
  // Red, green, blue, alpha bytes, rows bottom-up (as OpenGL textures take
  // them): white where the text covers, alpha the coverage.
  std::vector<unsigned char> rgba;
};

struct GlyphFont {
  std::string family = "Arial";
  int pixelHeight = 12;
  bool bold = false;
};

// The text (UTF-8, one line) drawn white on transparent, antialiased. An
// empty text gives an empty image.
GlyphImage RenderGlyphImage(const std::string& text, const GlyphFont& font);

}  // namespace qm
