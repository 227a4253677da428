// The bitmap resources, drawn by code: image strips for the image lists and
// the finder pictures of the recording settings.
#include "resources/Canvas.h"

namespace qm::res {
namespace {

constexpr std::uint32_t kRed = 0xFF0000;  // transparent in the red-keyed strips
constexpr std::uint32_t kMagenta = 0xFF00FF;
constexpr std::uint32_t kBlack = 0x000000;
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kGrey = 0x808080;
constexpr std::uint32_t kFace = 0xF0F0F0;
constexpr std::uint32_t kBlue = 0x2050C0;
constexpr std::uint32_t kYellow = 0xF0C040;

void Part(Canvas& c, std::uint32_t colour) {
  c.Fill(3, 5, 11, 13, colour);
  c.Frame(3, 5, 11, 13, kBlack);
  c.Line(3, 5, 6, 2, kBlack);
  c.Line(11, 5, 14, 2, kBlack);
  c.Line(6, 2, 14, 2, kBlack);
  c.Line(14, 2, 14, 10, kBlack);
  c.Line(11, 13, 14, 10, kBlack);
}

void Connection(Canvas& c) {
  c.Fill(3, 3, 12, 5, kGrey);
  c.Frame(3, 3, 12, 5, kBlack);
  c.Fill(6, 6, 9, 14, kGrey);
  c.Frame(6, 6, 9, 14, kBlack);
}

void Component(Canvas& c) {
  c.Fill(1, 8, 8, 14, 0x40A040);
  c.Frame(1, 8, 8, 14, kBlack);
  c.Fill(7, 2, 14, 9, kBlue);
  c.Frame(7, 2, 14, 9, kBlack);
}

void Folder(Canvas& c, bool open) {
  c.Fill(1, 3, 6, 4, kYellow);
  c.Frame(1, 3, 6, 4, kBlack);
  c.Fill(1, 5, 14, 13, kYellow);
  c.Frame(1, 5, 14, 13, kBlack);
  if (open) {
    c.Fill(3, 8, 15, 13, 0xF8E080);
    c.Line(3, 8, 15, 8, kBlack);
    c.Line(3, 8, 1, 13, kBlack);
  }
}

void Page(Canvas& c) {
  c.Fill(3, 1, 12, 14, kWhite);
  c.Frame(3, 1, 12, 14, kBlack);
  for (int y = 4; y <= 11; y += 2) c.Line(5, y, 10, y, kGrey);
}

void Tick(Canvas& c, std::uint32_t colour) {
  c.Line(3, 8, 6, 11, colour);
  c.Line(6, 11, 12, 4, colour);
  c.Line(3, 9, 6, 12, colour);
  c.Line(6, 12, 12, 5, colour);
}

void CheckBox(Canvas& c, bool ticked) {
  c.Fill(2, 2, 13, 13, kWhite);
  c.Frame(2, 2, 13, 13, kGrey);
  if (ticked) Tick(c, kBlack);
}

// Tree and list images: part, connection, component, folder, page, done.
void Strip131(Picture* out) {
  Canvas c(*out, 96, 16, kRed);
  Part(c.At(0, 0), kBlue);
  Connection(c.At(16, 0));
  Component(c.At(32, 0));
  Folder(c.At(48, 0), false);
  Page(c.At(64, 0));
  Tick(c.At(80, 0), 0x008000);
}

// The part list's check-box column: empty, ticked.
void Strip141(Picture* out) {
  Canvas c(*out, 32, 16, kMagenta);
  CheckBox(c.At(0, 0), false);
  CheckBox(c.At(16, 0), true);
}

// The model chooser: closed folder, open folder, then model pictures in
// colours that run round the colour wheel.
void Strip143(Picture* out) {
  Canvas c(*out, 960, 17, kRed);
  Folder(c.At(0, 0), false);
  Folder(c.At(16, 0), true);
  for (int i = 2; i < 60; ++i) {
    const int h = (i * 37) % 360;
    auto channel = [h](int offset) {
      const int d = (h + offset) % 360;
      const int v = d < 120 ? 255 - d * 2 : (d < 240 ? 15 : 15 + (d - 240) * 2);
      return static_cast<std::uint32_t>(v < 15 ? 15 : (v > 240 ? 240 : v));
    };
    Part(c.At(i * 16, 0), channel(0) << 16 | channel(120) << 8 | channel(240));
  }
}

// The finder: a window with a crosshair target, and the empty window while
// the target is being dragged.
void Finder(Picture* out, bool withTarget) {
  Canvas c(*out, 31, 28, kFace);
  c.Fill(1, 1, 29, 26, kWhite);
  c.Frame(1, 1, 29, 26, kBlack);
  c.Fill(2, 2, 28, 5, kBlue);
  if (!withTarget) return;
  c.Circle(15, 16, 7, kBlack);
  c.Line(15, 8, 15, 24, kBlack);
  c.Line(7, 16, 23, 16, kBlack);
}

}  // namespace

bool DrawBitmap(int id, Picture* out) {
  switch (id) {
    case 131:
      Strip131(out);
      return true;
    case 141:
      Strip141(out);
      return true;
    case 143:
      Strip143(out);
      return true;
    case 187:
      Finder(out, true);
      return true;
    case 188:
      Finder(out, false);
      return true;
    default:
      return false;
  }
}

}  // namespace qm::res
