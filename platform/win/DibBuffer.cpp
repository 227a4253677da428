/*
 * Keeps a picture as one zeroed block of bytes and maps picture coordinates onto it. GetPixel and
 * SetPixel reach their bytes through Row, which applies the row order, while Fill walks memory
 * rows because order cannot matter there. Header describes the same layout for code taking raw
 * bits.
 */
#include "platform/win/DibBuffer.h"

#include <algorithm>
#include <cstring>

namespace qm {

// Rounds up to whole 32-bit words: 5 pixels at 24 bits give (120 + 31) / 32 = 4 words, 16 bytes.
int DibBuffer::StrideFor(int width, int bitsPerPixel) { return ((std::max(0, width) * bitsPerPixel + 31) / 32) * 4; }

// Initialisation follows declaration order, so stride_ must stay declared after width_ and bpp_,
// and bits_ after stride_ and height_.
DibBuffer::DibBuffer(int width, int height, int bitsPerPixel, bool bottomUp)
    : width_(std::max(0, width)),
      height_(std::max(0, height)),
      bpp_(bitsPerPixel == 32 ? 32 : 24),
      stride_(StrideFor(width_, bpp_)),
      bottomUp_(bottomUp),
      bits_(std::size_t(stride_) * height_, 0) {}

std::uint8_t* DibBuffer::Row(int y) {
  if (y < 0 || y >= height_) return nullptr;
  // Bottom-up with height 10, y = 0 lands on memory row 9.
  return bits_.data() + std::size_t(bottomUp_ ? height_ - 1 - y : y) * stride_;
}

const std::uint8_t* DibBuffer::Row(int y) const { return const_cast<DibBuffer*>(this)->Row(y); }

std::uint32_t DibBuffer::GetPixel(int x, int y) const {
  const std::uint8_t* r = Row(y);
  if (!r || x < 0 || x >= width_) return 0;
  const std::uint8_t* p = r + x * BytesPerPixel();
  return p[2] | (p[1] << 8) | (p[0] << 16);
}

void DibBuffer::SetPixel(int x, int y, std::uint32_t c) {
  std::uint8_t* r = Row(y);
  if (!r || x < 0 || x >= width_) return;
  std::uint8_t* p = r + x * BytesPerPixel();
  p[0] = (c >> 16) & 0xFF;
  p[1] = (c >> 8) & 0xFF;
  p[2] = c & 0xFF;
  if (bpp_ == 32) p[3] = 0xFF;
}

void DibBuffer::Fill(std::uint32_t c) {
  // One row of the colour, copied into every row; the padding stays.
  const int bytes = BytesPerPixel();
  const std::uint8_t px[4] = {static_cast<std::uint8_t>(c >> 16), static_cast<std::uint8_t>(c >> 8),
                              static_cast<std::uint8_t>(c), 0xFF};
  std::vector<std::uint8_t> row(std::size_t(width_) * bytes);
  if (row.empty()) return;
  // At 24 bits the index wraps after three bytes, so px[3] is used only at 32 bits.
  for (std::size_t i = 0; i < row.size(); ++i) row[i] = px[i % bytes];
  for (int i = 0; i < height_; ++i) std::memcpy(MemoryRow(i), row.data(), row.size());
}

BITMAPINFOHEADER DibBuffer::Header() const {
  BITMAPINFOHEADER h;
  h.biWidth = width_;
  h.biHeight = bottomUp_ ? height_ : -height_;
  h.biBitCount = static_cast<std::uint16_t>(bpp_);
  h.biSizeImage = static_cast<std::uint32_t>(bits_.size());
  return h;
}

}  // namespace qm
