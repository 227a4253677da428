#pragma once
// Small RGB pictures for the sample data root: the pixels, the two file
// forms the program reads (24-bit Windows bitmaps and PNG), reduction of a
// supersampled picture, and the few filled shapes the button pictograms
// are drawn from.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tools/sampledata/Product.h"

namespace sample {

// Magenta: the transparent colour of every bitmap the program overlays.
constexpr Rgb kKey = {255, 0, 255};

inline bool operator==(const Rgb& a, const Rgb& b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

// Pixels row by row from the top, three bytes (red, green, blue) each.
class Image {
 public:
  Image() = default;
  Image(int width, int height, Rgb fill);
  int Width() const { return w_; }
  int Height() const { return h_; }
  Rgb At(int x, int y) const;
  void Set(int x, int y, Rgb c);
  // Copies `src` with its top-left corner at (x, y); keyed pixels of the
  // source are left out when `keyed` is set.
  void Paste(const Image& src, int x, int y, bool keyed = false);

 private:
  int w_ = 0, h_ = 0;
  std::vector<uint8_t> px_;
};

// 24 bits per pixel, uncompressed, rows bottom-up and padded to 4 bytes.
void WriteBmp(const Image& img, const std::string& path);
// 8-bit RGB PNG.
void WritePng(const Image& img, const std::string& path);

// Averages `factor` x `factor` blocks. With `keyed` set, key-coloured
// pixels are transparent: a block is transparent when at least half of it
// is, otherwise it is the average of its other pixels (never the key).
Image Reduce(const Image& src, int factor, bool keyed);

// Filled shapes in the coordinates of the reduced picture (pixel (i, j)
// covers [i, i + 1) x [j, j + 1)), drawn into a picture supersampled by
// `scale`; y grows downwards.
class Canvas {
 public:
  Canvas(int width, int height, int scale, Rgb fill);
  using Point = std::pair<double, double>;
  void Polygon(const std::vector<Point>& pts, Rgb c);
  void Rect(double x0, double y0, double x1, double y1, Rgb c);
  void Disc(double cx, double cy, double r, Rgb c);
  // The ring between radii r0 < r1, from angle a0 to a1 (degrees,
  // counter-clockwise on the screen from the +x direction).
  void Arc(double cx, double cy, double r0, double r1, double a0, double a1, Rgb c);
  void Line(double x0, double y0, double x1, double y1, double width, Rgb c);
  // The outline of a rectangle, `width` thick, inside its bounds.
  void Frame(double x0, double y0, double x1, double y1, double width, Rgb c);
  Image Result(bool keyed) const { return Reduce(img_, scale_, keyed); }

 private:
  template <class Inside>
  void Fill(double x0, double y0, double x1, double y1, Rgb c, Inside inside);
  Image img_;
  int scale_;
};

}  // namespace sample
