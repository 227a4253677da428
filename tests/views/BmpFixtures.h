#pragma once
// Builds overlay bitmap files (and broken ones) in memory for tests.
#include <cstdint>
#include <string>
#include <vector>

namespace qmtest {

struct Bgr {
  unsigned char b, g, r;
};

inline void PutU32(std::string& s, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}
inline void PutU16(std::string& s, std::size_t at, std::uint16_t v) {
  s[at] = static_cast<char>(v & 0xFF);
  s[at + 1] = static_cast<char>(v >> 8);
}

// A 24-bit bottom-up bitmap; pixel(x, y) gives the colour with y counted
// from the bottom row (the file's first row).
template <typename PixelFn>
std::string MakeBmp(int width, int height, PixelFn pixel, int bits = 24) {
  const int row = (width * 3 + 3) & ~3;
  std::string s(54, '\0');
  s[0] = 'B';
  s[1] = 'M';
  PutU32(s, 2, static_cast<std::uint32_t>(54 + row * height));
  PutU32(s, 10, 54);
  PutU32(s, 14, 40);
  PutU32(s, 18, static_cast<std::uint32_t>(width));
  PutU32(s, 22, static_cast<std::uint32_t>(height));
  PutU16(s, 26, 1);
  PutU16(s, 28, static_cast<std::uint16_t>(bits));
  PutU32(s, 34, static_cast<std::uint32_t>(row * height));
  for (int y = 0; y < height; ++y) {
    std::string line(row, '\0');
    for (int x = 0; x < width; ++x) {
      const Bgr c = pixel(x, y);
      line[3 * x] = static_cast<char>(c.b);
      line[3 * x + 1] = static_cast<char>(c.g);
      line[3 * x + 2] = static_cast<char>(c.r);
    }
    s += line;
  }
  return s;
}

}  // namespace qmtest
