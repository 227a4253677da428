#pragma once
// Text in the overlay pass: each text is drawn once by Qt's font engine into
// a texture of the view's OpenGL context (platform/GlyphImage.h) and then
// shown as a textured quad, so every script shows.
#include "platform/GlyphImage.h"

#include <string>

namespace qm {

// The bold 12-pixel "Arial" of the overlay's labels and captions.
GlyphFont OverlayFont();

// Width and height in pixels of the text's image; 0, 0 for an empty text
// or without the program's Qt application.
void MeasureOverlayText(const std::string& text, const GlyphFont& font, int& width, int& height);

// Draws the text with the bottom-left corner of its image at the point
// (x, y, z) taken through the current OpenGL matrices and viewport, as a
// raster position would be; colour red, green, blue, alpha 0..1. Needs a
// running overlay pass (ViewOverlay); false when nothing was drawn.
bool DrawOverlayText(const std::string& text, const GlyphFont& font, const float rgba[4], double x, double y,
                     double z = 0);

}  // namespace qm
