// The cursor and icon resources, drawn by code on 32 x 32 pictures: black
// shapes with a white outline so that they show on any background.
#include "resources/Canvas.h"

namespace qm::res {
namespace {

constexpr std::uint32_t kBlack = 0x000000;
constexpr std::uint32_t kWhite = 0xFFFFFF;

using Shape = void (*)(Canvas&, std::uint32_t);

// Draws the shape in white one pixel around, then in black.
void Outlined(Picture* out, Shape shape) {
  Canvas c(*out, 32, 32, kCursorTransparent);
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) shape(c.At(dx, dy), kWhite);
  shape(c.At(0, 0), kBlack);
}

void Rotate(Canvas& c, std::uint32_t k) {
  c.Circle(15, 15, 9, k);
  c.Line(22, 4, 24, 9, k);
  c.Line(24, 9, 19, 9, k);
  c.Line(15, 14, 15, 16, k);
  c.Line(14, 15, 16, 15, k);
}

void Pan(Canvas& c, std::uint32_t k) {
  c.Line(15, 3, 15, 27, k);
  c.Line(3, 15, 27, 15, k);
  for (int i = 1; i <= 3; ++i) {
    c.Line(15 - i, 3 + i, 15 + i, 3 + i, k);
    c.Line(15 - i, 27 - i, 15 + i, 27 - i, k);
    c.Line(3 + i, 15 - i, 3 + i, 15 + i, k);
    c.Line(27 - i, 15 - i, 27 - i, 15 + i, k);
  }
}

void Zoom(Canvas& c, std::uint32_t k) {
  c.Circle(12, 12, 8, k);
  c.Line(9, 12, 15, 12, k);
  c.Line(12, 9, 12, 15, k);
  c.Line(18, 18, 26, 26, k);
  c.Line(19, 18, 27, 26, k);
}

void Target(Canvas& c, std::uint32_t k) {
  c.Circle(15, 15, 10, k);
  c.Line(15, 2, 15, 28, k);
  c.Line(2, 15, 28, 15, k);
}

void Cross(Canvas& c, std::uint32_t k) {
  c.Line(15, 4, 15, 26, k);
  c.Line(4, 15, 26, 15, k);
  c.Line(13, 13, 17, 13, k);
  c.Line(13, 17, 17, 17, k);
}

struct Entry {
  int id;
  Shape shape;
  int hotX, hotY;
};

constexpr Entry kCursors[] = {
    {178, &Rotate, 15, 15},  // rotation
    {179, &Pan, 15, 15},     // pan
    {180, &Zoom, 12, 12},    // zoom
    {570, &Target, 15, 15},  // the window finder
    {380, &Cross, 15, 15},   // the capture region's cross
};

}  // namespace

bool DrawCursor(int id, CursorPicture* out) {
  for (const auto& e : kCursors)
    if (e.id == id) {
      Outlined(&out->picture, e.shape);
      out->hotX = e.hotX;
      out->hotY = e.hotY;
      return true;
    }
  return false;
}

}  // namespace qm::res
