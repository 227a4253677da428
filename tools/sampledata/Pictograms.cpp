/*
 * Draws the button pictures and lays them side by side in strips. Each slot is a small drawing
 * routine that Make runs on a fresh key-coloured canvas, and its place in the list is its place in
 * the strip. StripImage joins the finished icons, first greying them or putting a plate behind
 * them when that look is asked for. Later shapes paint over earlier ones, so the order of calls
 * inside a routine matters.
 */
#include "tools/sampledata/Pictograms.h"

#include <array>
#include <cmath>
#include <functional>
#include <numbers>

namespace sample {

namespace {

constexpr int kIcon = 32;
// Each icon is drawn at 128 x 128; a final pixel averages up to 16 samples and stays transparent
// when fewer than 8 are painted.
constexpr int kScale = 4;
constexpr Rgb kInk = {38, 56, 84};
constexpr Rgb kAccent = {232, 142, 32};
constexpr Rgb kGo = {44, 160, 64};
constexpr Rgb kHalt = {204, 52, 40};
constexpr Rgb kPale = {214, 226, 240};
constexpr Rgb kWhite = {250, 250, 250};

using Draw = std::function<void(Canvas&)>;

Image Make(const Draw& draw) {
  Canvas c(kIcon, kIcon, kScale, kKey);
  draw(c);
  return c.Result(true);
}

// The tip lies `size` ahead of (x, y), the base 0.2 `size` behind it and 1.6 `size` wide. At (16,
// 5) with 90 degrees and size 5, the tip is (16, 0) and the base runs from (12, 6) to (20, 6).
void Arrowhead(Canvas& c, double x, double y, double angleDeg, double size, Rgb color) {
  double a = angleDeg * std::numbers::pi / 180.0;
  double dx = std::cos(a), dy = -std::sin(a);  // screen y grows downwards
  double nx = -dy, ny = dx;
  c.Polygon({{x + dx * size, y + dy * size},
             {x - dx * size * 0.2 + nx * size * 0.8, y - dy * size * 0.2 + ny * size * 0.8},
             {x - dx * size * 0.2 - nx * size * 0.8, y - dy * size * 0.2 - ny * size * 0.8}},
            color);
}

void Magnifier(Canvas& c, double cx, double cy, double r, Rgb ring) {
  c.Disc(cx, cy, r, kPale);
  c.Arc(cx, cy, r * 0.72, r, 0, 360, ring);
  // 0.7 r along both axes is about 0.99 r from the centre, so the handle starts at the outer edge
  // of the ring and runs down to the right.
  double d = r * 0.7;
  c.Line(cx + d, cy + d, cx + r * 2.1, cy + r * 2.1, r * 0.45, ring);
}

// An axonometric cube seen from the front, the left and above; `face` 0 top,
// 1 front (lower right), 2 left (lower left) is marked; -1 none. Translucent
// draws it pale with its hidden edges.
void Cube(Canvas& c, int face, bool translucent = false) {
  const Canvas::Point top[] = {{16, 5}, {27, 10.5}, {16, 16}, {5, 10.5}};
  const Canvas::Point right[] = {{16, 16}, {27, 10.5}, {27, 22}, {16, 27.5}};
  const Canvas::Point left[] = {{5, 10.5}, {16, 16}, {16, 27.5}, {5, 22}};
  auto shade = [&](int f, Rgb plain) { return f == face ? kAccent : translucent ? kPale : plain; };
  c.Polygon({top, top + 4}, shade(0, {150, 176, 210}));
  c.Polygon({right, right + 4}, shade(1, {88, 118, 160}));
  c.Polygon({left, left + 4}, shade(2, {118, 148, 190}));
  const double w = 1.2;
  auto edge = [&](Canvas::Point a, Canvas::Point b) { c.Line(a.first, a.second, b.first, b.second, w, kInk); };
  for (int i = 0; i < 4; ++i) edge(top[i], top[(i + 1) % 4]);
  edge({5, 10.5}, {5, 22});
  edge({16, 16}, {16, 27.5});
  edge({27, 10.5}, {27, 22});
  edge({5, 22}, {16, 27.5});
  edge({16, 27.5}, {27, 22});
  if (translucent) {  // the hidden corner behind
    // The vertical edges are 11.5 long, so the back corner at (16, 5) has its foot at (16, 16.5).
    c.Line(16, 5, 16, 16.5, 0.8, kInk);
  }
}

void Block(Canvas& c, double x0, double y0, double x1, double y1, Rgb fill) {
  c.Rect(x0, y0, x1, y1, fill);
  c.Frame(x0, y0, x1, y1, 1.2, kInk);
}

std::vector<Image> OperationSlots() {
  std::vector<Draw> d = {
      // 0 select
      [](Canvas& c) {
        c.Polygon({{9, 4}, {9, 26}, {14, 21}, {18.5, 29}, {22, 27.5}, {17.5, 19.5}, {24.5, 19.5}}, kInk);
        // A slightly smaller arrow inside the first leaves the ink visible as an outline.
        c.Polygon({{10.6, 8}, {10.6, 22.3}, {14.5, 18.4}, {19, 26.2}, {20, 25.7}, {15.6, 18}, {20.6, 18}}, kWhite);
      },
      // 1 window zoom: a dashed frame and a magnifier
      [](Canvas& c) {
        for (int i = 0; i < 5; ++i) {
          double a = 3 + i * 5;
          c.Rect(a, 3, a + 3, 4.5, kInk);
          c.Rect(a, 21.5, a + 3, 23, kInk);
        }
        for (int i = 0; i < 4; ++i) {
          double a = 3 + i * 5;
          c.Rect(3, a, 4.5, a + 3, kInk);
          c.Rect(25.5, a, 27, a + 3, kInk);
        }
        // Drawn last, so that the lens and handle cover the dashes they cross.
        Magnifier(c, 18, 18, 5.5, kInk);
      },
      // 2 zoom
      [](Canvas& c) {
        Magnifier(c, 13, 13, 9, kInk);
        c.Rect(8.5, 12, 17.5, 14, kAccent);
        c.Rect(12, 8.5, 14, 17.5, kAccent);
      },
      // 3 pan
      [](Canvas& c) {
        c.Line(16, 7, 16, 25, 2.4, kInk);
        c.Line(7, 16, 25, 16, 2.4, kInk);
        Arrowhead(c, 16, 5, 90, 5, kInk);
        Arrowhead(c, 16, 27, 270, 5, kInk);
        Arrowhead(c, 5, 16, 180, 5, kInk);
        Arrowhead(c, 27, 16, 0, 5, kInk);
        c.Disc(16, 16, 3, kAccent);
      },
      // 4 rotate
      [](Canvas& c) {
        // The gap from 330 through 0 to 40 degrees is on the right. The head sits at the 40-degree
        // end and points down to the right, clockwise into the gap.
        c.Arc(16, 16, 8, 11, 40, 330, kInk);
        Arrowhead(c, 24.5, 9, 310, 6.5, kInk);
        c.Disc(16, 16, 3, kAccent);
      },
      // 5 fit all: corner marks around a block
      [](Canvas& c) {
        // x, y is a corner and sx, sy the direction inwards. Moving each line one unit in puts its
        // outer edge on the corner: {29, 3, -1, 1} draws from (29, 4) to (21, 4), covering y from
        // 3 to 5.
        for (auto [x, y, sx, sy] :
             {std::array<double, 4>{3, 3, 1, 1}, {29, 3, -1, 1}, {3, 29, 1, -1}, {29, 29, -1, -1}}) {
          c.Line(x, y + sy, x + sx * 8, y + sy, 2, kInk);
          c.Line(x + sx, y, x + sx, y + sy * 8, 2, kInk);
        }
        Block(c, 10, 10, 22, 22, {118, 148, 190});
      },
      // 6 solid, 7 translucent
      [](Canvas& c) { Cube(c, -1); },
      [](Canvas& c) { Cube(c, -1, true); },
      // 8 play, 9 pause, 10 stop
      [](Canvas& c) {
        c.Polygon({{9, 5}, {26, 16}, {9, 27}}, kGo);
      },
      [](Canvas& c) {
        c.Rect(8, 6, 13.5, 26, kInk);
        c.Rect(18.5, 6, 24, 26, kInk);
      },
      [](Canvas& c) { c.Rect(7, 7, 25, 25, kHalt); },
      // 11 previous step, 12 next step
      [](Canvas& c) {
        c.Rect(6, 7, 10, 25, kInk);
        c.Polygon({{26, 6}, {11, 16}, {26, 26}}, kInk);
      },
      [](Canvas& c) {
        c.Rect(22, 7, 26, 25, kInk);
        c.Polygon({{6, 6}, {21, 16}, {6, 26}}, kInk);
      },
      // 13 spare
      [](Canvas& c) {
        // Holds the place so that the three views after it stay at 14 to 16.
        for (double x : {8.0, 16.0, 24.0}) c.Disc(x, 16, 2.5, kInk);
      },
      // 14 top, 15 front, 16 left view
      [](Canvas& c) { Cube(c, 0); },
      [](Canvas& c) { Cube(c, 1); },
      [](Canvas& c) { Cube(c, 2); },
  };
  std::vector<Image> out;
  for (const Draw& f : d) out.push_back(Make(f));
  return out;
}

std::vector<Image> SwitchSlots() {
  std::vector<Draw> d = {
      // 0 automatic mode: a running cycle with a play mark
      [](Canvas& c) {
        // 390 rather than 30 carries the arc through 0 degrees; an end angle below the start of 60
        // would draw nothing.
        c.Arc(16, 16, 10, 13, 60, 390, kInk);
        Arrowhead(c, 22.5, 5.5, 340, 6, kInk);
        c.Polygon({{12, 9.5}, {23, 16}, {12, 22.5}}, kGo);
      },
      // 1 manual mode: a hand
      [](Canvas& c) {
        Rgb skin = {236, 190, 150};
        for (int i = 0; i < 4; ++i) {
          double x = 10 + i * 3.4;
          // The outer two fingers start 2 lower. All reach down to 18, so the palm, which begins
          // at 15, covers their lower ends.
          c.Rect(x, 5 + (i == 0 || i == 3 ? 2 : 0), x + 3, 18, skin);
          c.Frame(x, 5 + (i == 0 || i == 3 ? 2 : 0), x + 3, 18, 0.8, kInk);
        }
        c.Polygon({{9.5, 15}, {24, 15}, {24, 24}, {20, 28}, {13, 28}, {9.5, 24}}, skin);
        c.Line(9.5, 15, 9.5, 24, 0.8, kInk);
        c.Line(24, 15, 24, 24, 0.8, kInk);
        c.Line(13, 28, 20, 28, 0.8, kInk);
        // Painted after the palm's left line, the thumb covers the stretch where the two join.
        c.Line(11, 21, 4.5, 14, 3.2, skin);
        c.Line(11.8, 22.2, 5.3, 15.2, 0.8, kInk);
      },
      // 2 assembly: two parts pushed together
      [](Canvas& c) {
        Block(c, 3, 10, 12, 22, {118, 148, 190});
        Block(c, 20, 10, 29, 22, {150, 176, 210});
        Arrowhead(c, 16.5, 16, 180, 4, kGo);
        Arrowhead(c, 15.5, 16, 0, 4, kGo);
        c.Rect(12, 27, 20, 29, kGo);
      },
      // 3 disassembly: two parts pulled apart
      [](Canvas& c) {
        Block(c, 8, 10, 15, 22, {118, 148, 190});
        Block(c, 17, 10, 24, 22, {150, 176, 210});
        Arrowhead(c, 4, 16, 180, 4, kHalt);
        Arrowhead(c, 28, 16, 0, 4, kHalt);
        c.Rect(12, 27, 20, 29, kHalt);
      },
  };
  std::vector<Image> out;
  for (const Draw& f : d) out.push_back(Make(f));
  return out;
}

// Both explode slots start from this; the first adds connecting lines and a green triangle.
void Fragments(Canvas& c) {
  Block(c, 11, 11, 21, 21, {118, 148, 190});
  Block(c, 3, 3, 9, 9, {150, 176, 210});
  Block(c, 23, 3, 29, 9, {150, 176, 210});
  Block(c, 13, 24, 19, 30, {150, 176, 210});
}

std::vector<Image> ExplodeSlots() {
  return {Make([](Canvas& c) {
            Fragments(c);
            c.Line(9.5, 9.5, 12, 12, 1, kAccent);
            c.Line(22.5, 9.5, 20, 12, 1, kAccent);
            c.Line(16, 22, 16, 23.5, 1, kAccent);
            c.Polygon({{24, 18}, {31, 22}, {24, 26}}, kGo);
          }),
          Make(Fragments)};
}

// Fill and frame together cover the whole plate, so a checked icon has no transparent pixels left.
// The keyed paste lets the plate show around the drawing.
Image Checked(const Image& icon) {
  Canvas plate(kIcon, kIcon, 1, kKey);
  plate.Rect(1, 1, 31, 31, {196, 222, 250});
  plate.Frame(0, 0, 32, 32, 1, {64, 112, 184});
  Image out = plate.Result(true);
  out.Paste(icon, 0, 0, true);
  return out;
}

Image Disabled(const Image& icon) {
  Image out = icon;
  for (int y = 0; y < out.Height(); ++y)
    for (int x = 0; x < out.Width(); ++x) {
      Rgb c = out.At(x, y);
      // Transparent pixels must stay the key; turned grey, they would show as a solid square
      // around the drawing.
      if (c == kKey) continue;
      int grey = (c.r * 30 + c.g * 59 + c.b * 11) / 100;
      // Squeezes 0..255 into 120..205, which lowers the contrast: kInk (38, 56, 84) has grey 53
      // and becomes 137.
      int v = 120 + grey / 3;
      out.Set(x, y, {v, v, v});
    }
  return out;
}

}  // namespace

std::vector<Strip> ButtonStrips() {
  return {{"operation", OperationSlots()}, {"switch", SwitchSlots()}, {"explode", ExplodeSlots()}};
}

Image StripImage(const Strip& strip, ButtonLook look) {
  Image out(kIcon * static_cast<int>(strip.slots.size()), kIcon, kKey);
  for (size_t i = 0; i < strip.slots.size(); ++i) {
    const Image& icon = strip.slots[i];
    // The unkeyed paste copies key pixels too, so the gaps in an icon stay transparent in the
    // strip.
    out.Paste(look == ButtonLook::kChecked    ? Checked(icon)
              : look == ButtonLook::kDisabled ? Disabled(icon)
                                              : icon,
              kIcon * static_cast<int>(i), 0);
  }
  return out;
}

}  // namespace sample
