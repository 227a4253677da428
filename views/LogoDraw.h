#pragma once
// A logo texture drawn as a square of window pixels in an overlay pass
// (OpenGL pixels, y up), transparent where the texture's alpha is 0.
namespace qm {
void DrawLogoQuad(unsigned int texture, int viewWidth, int viewHeight, double left, double bottom, int size);
}
