/*
 * Keeps pictures as packed 8-bit RGB, saves them as BMP or PNG, and draws shapes into an enlarged
 * picture that is averaged down to smooth the edges. Every Canvas shape ends in Fill, which writes
 * through Image::Set; Reduce then shrinks the result. The colour kKey marks transparency, so the
 * reduction and the keyed paste treat it apart from real colours. Both writers throw when the file
 * cannot be written.
 */
#include "tools/sampledata/Image.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <numbers>
#include <stdexcept>

#include "platform/Paths.h"

namespace sample {

namespace {

namespace fs = std::filesystem;

// Writes through a temporary file so that a reader never sees half a picture.
std::string Prepare(const std::string& path) {
  qm::MakeDirectories(fs::path(path).parent_path().string());
  return path + ".tmp";
}

// The rename replaces an existing target. Call it only once the temporary is complete and closed,
// since whatever it holds becomes the picture.
void Commit(const std::string& tmp, const std::string& path) {
  std::error_code ec;
  fs::rename(tmp, path, ec);
  if (ec) throw std::runtime_error("cannot write " + path);
}

void Put16(std::string& out, unsigned v) {
  out += static_cast<char>(v & 0xff);
  out += static_cast<char>((v >> 8) & 0xff);
}

void Put32(std::string& out, unsigned v) {
  Put16(out, v & 0xffff);
  Put16(out, v >> 16);
}

}  // namespace

Image::Image(int width, int height, Rgb fill) : w_(width), h_(height), px_(size_t(width) * height * 3) {
  for (int y = 0; y < h_; ++y)
    for (int x = 0; x < w_; ++x) Set(x, y, fill);
}

// At and Set check no bounds: x must lie in 0..w_-1 and y in 0..h_-1.
Rgb Image::At(int x, int y) const {
  const uint8_t* p = &px_[(size_t(y) * w_ + x) * 3];
  return {p[0], p[1], p[2]};
}

void Image::Set(int x, int y, Rgb c) {
  uint8_t* p = &px_[(size_t(y) * w_ + x) * 3];
  p[0] = static_cast<uint8_t>(std::clamp(c.r, 0, 255));
  p[1] = static_cast<uint8_t>(std::clamp(c.g, 0, 255));
  p[2] = static_cast<uint8_t>(std::clamp(c.b, 0, 255));
}

void Image::Paste(const Image& src, int x, int y, bool keyed) {
  for (int j = 0; j < src.Height(); ++j)
    for (int i = 0; i < src.Width(); ++i) {
      int tx = x + i, ty = y + j;
      if (tx < 0 || ty < 0 || tx >= w_ || ty >= h_) continue;
      Rgb c = src.At(i, j);
      if (!keyed || !(c == kKey)) Set(tx, ty, c);
    }
}

void WriteBmp(const Image& img, const std::string& path) {
  // Rounds the row up to a multiple of 4 bytes: width 14 gives 42 pixel bytes and a row of 44.
  const unsigned rowBytes = (unsigned(img.Width()) * 3 + 3) / 4 * 4;
  const unsigned imageBytes = rowBytes * unsigned(img.Height());
  std::string out = "BM";
  Put32(out, 54 + imageBytes);
  Put32(out, 0);
  Put32(out, 54);
  Put32(out, 40);
  Put32(out, unsigned(img.Width()));
  Put32(out, unsigned(img.Height()));
  Put16(out, 1);
  Put16(out, 24);
  Put32(out, 0);  // no compression
  Put32(out, imageBytes);
  for (int i = 0; i < 4; ++i) Put32(out, 0);
  // A positive height in the header means bottom row first, so the rows go out from the last one
  // up.
  for (int y = img.Height() - 1; y >= 0; --y) {
    for (int x = 0; x < img.Width(); ++x) {
      Rgb c = img.At(x, y);
      out += static_cast<char>(c.b);
      out += static_cast<char>(c.g);
      out += static_cast<char>(c.r);
    }
    out.append(rowBytes - unsigned(img.Width()) * 3, '\0');
  }
  qm::MakeDirectories(fs::path(path).parent_path().string());
  if (!qm::WriteWholeFileAtomic(path, out)) throw std::runtime_error("cannot write " + path);
}

namespace {

// libpng reports errors by longjmp: nothing with a destructor lives here.
bool EncodePng(png_structp png, png_infop info, FILE* f, const Image& img, uint8_t* row) {
  // An error in a libpng call below jumps back here with a nonzero value. The row buffer belongs
  // to the caller, so it is still freed.
  if (setjmp(png_jmpbuf(png)) != 0) return false;
  png_init_io(png, f);
  png_set_IHDR(png, info, img.Width(), img.Height(), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < img.Height(); ++y) {
    for (int x = 0; x < img.Width(); ++x) {
      Rgb c = img.At(x, y);
      row[x * 3] = uint8_t(c.r);
      row[x * 3 + 1] = uint8_t(c.g);
      row[x * 3 + 2] = uint8_t(c.b);
    }
    png_write_row(png, row);
  }
  png_write_end(png, nullptr);
  return true;
}

}  // namespace

void WritePng(const Image& img, const std::string& path) {
  const std::string tmp = Prepare(path);
  FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) throw std::runtime_error("cannot write " + path);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  std::vector<uint8_t> row(size_t(img.Width()) * 3);
  bool ok = png && info && EncodePng(png, info, f, img, row.data());
  png_destroy_write_struct(&png, &info);
  // Closing flushes the buffer, so a full disk may show up only here; it must happen before Commit
  // renames the file.
  if (std::fclose(f) != 0) ok = false;
  if (!ok) {
    std::remove(tmp.c_str());
    throw std::runtime_error("cannot write " + path);
  }
  Commit(tmp, path);
}

Image Reduce(const Image& src, int factor, bool keyed) {
  Image out(src.Width() / factor, src.Height() / factor, kKey);
  const int n = factor * factor;
  for (int y = 0; y < out.Height(); ++y)
    for (int x = 0; x < out.Width(); ++x) {
      int r = 0, g = 0, b = 0, count = 0;
      for (int j = 0; j < factor; ++j)
        for (int i = 0; i < factor; ++i) {
          Rgb c = src.At(x * factor + i, y * factor + j);
          if (keyed && c == kKey) continue;
          r += c.r, g += c.g, b += c.b, ++count;
        }
      // With factor 2, one opaque pixel of four leaves the key (2 < 4), while two give an average.
      // Past this test count is at least 1, so the divisions below are defined.
      if (keyed && count * 2 < n) continue;  // stays the key
      Rgb c = {(r + count / 2) / count, (g + count / 2) / count, (b + count / 2) / count};
      // Rounding can produce the key from other colours: (255, 1, 255), (254, 0, 255) and (255, 0,
      // 254) average to (255, 0, 255). One step of green keeps such a pixel opaque.
      if (keyed && c == kKey) c.g = 1;
      out.Set(x, y, c);
    }
  return out;
}

Canvas::Canvas(int width, int height, int scale, Rgb fill) : img_(width * scale, height * scale, fill), scale_(scale) {}

// Rounds the scaled box outwards to whole pixels and clips it to the picture; `inside` then judges
// each pixel centre in reduced coordinates. At scale 4, column 0 is tested at x = 0.125.
template <class Inside>
void Canvas::Fill(double x0, double y0, double x1, double y1, Rgb c, Inside inside) {
  int i0 = std::max(0, int(std::floor(x0 * scale_))), i1 = std::min(img_.Width(), int(std::ceil(x1 * scale_)));
  int j0 = std::max(0, int(std::floor(y0 * scale_))), j1 = std::min(img_.Height(), int(std::ceil(y1 * scale_)));
  for (int j = j0; j < j1; ++j)
    for (int i = i0; i < i1; ++i)
      if (inside((i + 0.5) / scale_, (j + 0.5) / scale_)) img_.Set(i, j, c);
}

void Canvas::Polygon(const std::vector<Point>& pts, Rgb c) {
  if (pts.size() < 3) return;
  double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
  for (auto [x, y] : pts) x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
  Fill(x0, y0, x1, y1, c, [&](double x, double y) {
    bool in = false;  // even-odd rule
    for (size_t a = 0, b = pts.size() - 1; a < pts.size(); b = a++) {
      auto [xa, ya] = pts[a];
      auto [xb, yb] = pts[b];
      // The first test holds only when ya and yb differ, so the division is never by zero.
      if ((ya > y) != (yb > y) && x < xa + (y - ya) * (xb - xa) / (yb - ya)) in = !in;
    }
    return in;
  });
}

void Canvas::Rect(double x0, double y0, double x1, double y1, Rgb c) {
  Fill(x0, y0, x1, y1, c, [](double, double) { return true; });
}

void Canvas::Disc(double cx, double cy, double r, Rgb c) {
  Fill(cx - r, cy - r, cx + r, cy + r, c, [&](double x, double y) { return std::hypot(x - cx, y - cy) <= r; });
}

void Canvas::Arc(double cx, double cy, double r0, double r1, double a0, double a1, Rgb c) {
  Fill(cx - r1, cy - r1, cx + r1, cy + r1, c, [&](double x, double y) {
    double d = std::hypot(x - cx, y - cy);
    if (d < r0 || d > r1) return false;
    // Using cy - y makes angles grow counter-clockwise although y points down. The loops then
    // bring the angle into [a0, a0 + 360): with a0 = 60 and a1 = 390, 20 degrees becomes 380 and
    // is drawn, 45 becomes 405 and is not.
    double a = std::atan2(cy - y, x - cx) * 180.0 / std::numbers::pi;
    while (a < a0) a += 360;
    while (a >= a0 + 360) a -= 360;
    return a <= a1;
  });
}

void Canvas::Line(double x0, double y0, double x1, double y1, double width, Rgb c) {
  double dx = x1 - x0, dy = y1 - y0, len = std::hypot(dx, dy);
  if (len <= 0) return;
  // Half the width along the normal: from (0, 0) to (10, 0) with width 2 the line spans y from -1
  // to 1.
  double nx = -dy / len * width / 2, ny = dx / len * width / 2;
  Polygon({{x0 + nx, y0 + ny}, {x1 + nx, y1 + ny}, {x1 - nx, y1 - ny}, {x0 - nx, y0 - ny}}, c);
}

void Canvas::Frame(double x0, double y0, double x1, double y1, double width, Rgb c) {
  Rect(x0, y0, x1, y0 + width, c);
  Rect(x0, y1 - width, x1, y1, c);
  Rect(x0, y0, x0 + width, y1, c);
  Rect(x1 - width, y0, x1, y1, c);
}

}  // namespace sample
