#pragma once
// A captured video frame: 24-bit BGR pixels, rows bottom-up in memory, each
// row padded to a multiple of 4 bytes (the program's paint buffer layout).
#include <cstddef>
#include <cstdint>
#include <vector>

namespace qm::media {

struct Frame24 {
  int width = 0;
  int height = 0;
  int stride = 0;  // bytes per row
  std::vector<std::uint8_t> bits;

  // Sizes the buffer for width x height; false when it cannot be had.
  bool Allocate(int w, int h);
  // Row y counted from the top of the picture.
  std::uint8_t* Row(int y) { return bits.data() + static_cast<std::size_t>(height - 1 - y) * stride; }
  const std::uint8_t* Row(int y) const { return bits.data() + static_cast<std::size_t>(height - 1 - y) * stride; }
};

// Video frame sizes are whole multiples of 4 (the default codec takes no
// other): the size rounded down, at least 4.
int RoundFrameSize(int size);

}  // namespace qm::media
