/*
 * Draws simple shapes pixel by pixel into a Picture owned by the caller. The constructor sizes and
 * fills the picture, and the shapes all end in Pixel, which adds the current origin and drops what
 * falls outside. Clipping is to the whole picture, so a shape can spill into the next image of a
 * strip.
 */
#pragma once
// A small pixel canvas for the pictures the program draws for itself.
#include <cstdint>
#include <cstdlib>

#include "resources/ResourceData.h"

namespace qm::res {

class Canvas {
 public:
  Canvas(Picture& p, int width, int height, std::uint32_t background) : p_(p) {
    p_.width = width;
    p_.height = height;
    p_.rgb.assign(static_cast<std::size_t>(width) * height, background);
  }
  void Pixel(int x, int y, std::uint32_t c) {
    x += ox_;
    y += oy_;
    if (x >= 0 && y >= 0 && x < p_.width && y < p_.height) p_.rgb[static_cast<std::size_t>(y) * p_.width + x] = c;
  }
  // Rectangles include their right and bottom edge here.
  void Fill(int x0, int y0, int x1, int y1, std::uint32_t c) {
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) Pixel(x, y, c);
  }
  void Frame(int x0, int y0, int x1, int y1, std::uint32_t c) {
    Line(x0, y0, x1, y0, c);
    Line(x0, y1, x1, y1, c);
    Line(x0, y0, x0, y1, c);
    Line(x1, y0, x1, y1, c);
  }
  void Line(int x0, int y0, int x1, int y1, std::uint32_t c) {
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    // err weighs the two axes, and one step may move along both: (3,5) to (6,2) starts at 0 and
    // draws four diagonal pixels.
    int err = dx + dy;
    for (;;) {
      Pixel(x0, y0, c);
      if (x0 == x1 && y0 == y1) return;
      const int e2 = 2 * err;
      if (e2 >= dy) {
        err += dy;
        x0 += sx;
      }
      if (e2 <= dx) {
        err += dx;
        y0 += sy;
      }
    }
  }
  void Circle(int cx, int cy, int r, std::uint32_t c) {
    for (int y = -r; y <= r; ++y)
      for (int x = -r; x <= r; ++x) {
        const int d = x * x + y * y;
        // Keeps a thin ring: for r = 7, squared distances 37 to 49.
        if (d <= r * r && d > (r - 1) * (r - 1)) Pixel(cx + x, cy + y, c);
      }
  }
  void Disc(int cx, int cy, int r, std::uint32_t c) {
    for (int y = -r; y <= r; ++y)
      for (int x = -r; x <= r; ++x)
        if (x * x + y * y <= r * r) Pixel(cx + x, cy + y, c);
  }
  // Moves the drawing origin (for strips of images).
  Canvas& At(int ox, int oy) {
    // The origin is replaced, not added to, and stays until the next At.
    ox_ = ox;
    oy_ = oy;
    return *this;
  }

 private:
  // Held by reference, so the picture must outlive the canvas.
  Picture& p_;
  int ox_ = 0;
  int oy_ = 0;
};

}  // namespace qm::res
