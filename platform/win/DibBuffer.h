#pragma once
// The paint buffer: a device-independent bitmap as the skin engine, the shell
// and the imaging code share it. 24 bits per pixel in B, G, R byte order (or
// 32 bits B, G, R, A), rows bottom-up in memory (the first row in memory is
// the lowest row of the picture), each row padded to a multiple of 4 bytes.
// Pixel access takes picture coordinates: y = 0 is the top row.
#include <cstddef>
#include <cstdint>
#include <vector>

struct BITMAPINFOHEADER {
  std::uint32_t biSize = 40;
  std::int32_t biWidth = 0;
  std::int32_t biHeight = 0;  // positive: bottom-up rows; negative: top-down
  std::uint16_t biPlanes = 1;
  std::uint16_t biBitCount = 24;
  std::uint32_t biCompression = 0;  // BI_RGB
  std::uint32_t biSizeImage = 0;
  std::int32_t biXPelsPerMeter = 0;
  std::int32_t biYPelsPerMeter = 0;
  std::uint32_t biClrUsed = 0;
  std::uint32_t biClrImportant = 0;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40);

struct RGBQUAD {
  std::uint8_t rgbBlue = 0;
  std::uint8_t rgbGreen = 0;
  std::uint8_t rgbRed = 0;
  std::uint8_t rgbReserved = 0;
};
struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  RGBQUAD bmiColors[1];
};
constexpr std::uint32_t BI_RGB = 0;
constexpr unsigned DIB_RGB_COLORS = 0;

namespace qm {

class DibBuffer {
 public:
  DibBuffer() = default;
  // A black picture; bitsPerPixel 24 or 32 (anything else is taken as 24).
  // Sizes below 0 are taken as 0.
  DibBuffer(int width, int height, int bitsPerPixel = 24, bool bottomUp = true);

  // Bytes per row, padded to 4: ((width * bits + 31) / 32) * 4.
  static int StrideFor(int width, int bitsPerPixel);

  int Width() const { return width_; }
  int Height() const { return height_; }
  int BitsPerPixel() const { return bpp_; }
  int BytesPerPixel() const { return bpp_ / 8; }
  int Stride() const { return stride_; }
  bool BottomUp() const { return bottomUp_; }
  bool Empty() const { return width_ <= 0 || height_ <= 0; }
  std::size_t SizeBytes() const { return bits_.size(); }

  // The memory as the file formats and blits see it (first row in memory first).
  std::uint8_t* Bits() { return bits_.data(); }
  const std::uint8_t* Bits() const { return bits_.data(); }

  // The row of picture row y (0 = top); null outside 0..height-1.
  std::uint8_t* Row(int y);
  const std::uint8_t* Row(int y) const;
  // The row stored at memory position i (0 = first in memory).
  std::uint8_t* MemoryRow(int i) { return (i < 0 || i >= height_) ? nullptr : bits_.data() + std::size_t(i) * stride_; }

  // Pixels as COLORREF-style 0x00BBGGRR; outside the picture: 0 / ignored.
  std::uint32_t GetPixel(int x, int y) const;
  void SetPixel(int x, int y, std::uint32_t colorref);
  void Fill(std::uint32_t colorref);

  // The header describing this buffer (size 40, 1 plane, BI_RGB).
  BITMAPINFOHEADER Header() const;

 private:
  int width_ = 0;
  int height_ = 0;
  int bpp_ = 24;
  int stride_ = 0;
  bool bottomUp_ = true;
  std::vector<std::uint8_t> bits_;
};

}  // namespace qm
