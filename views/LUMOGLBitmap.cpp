#include "views/LUMOGL.h"

#include "platform/Paths.h"
#include "platform/image/Image.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

std::uint32_t U32(const unsigned char* p) {
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}
std::uint16_t U16(const unsigned char* p) { return std::uint16_t(p[0] | p[1] << 8); }

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

constexpr std::size_t kFileHeader = 14;
constexpr std::size_t kInfoHeader = 40;
// The information header and whatever precedes the pixels (colour masks,
// a palette an encoder wrote anyway) are read whole; more is not a bitmap
// of ours.
constexpr std::uint32_t kMaxPixelOffset = 64 * 1024;

}  // namespace

std::vector<unsigned char> CLUMOGL::LoadBmp(const std::string& path, int& width, int& height) {
  width = height = 0;
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(qm::ResolvePath(path).c_str(), "rb"));
  if (!file) return {};

  unsigned char fileHeader[kFileHeader];
  if (std::fread(fileHeader, 1, kFileHeader, file.get()) != kFileHeader || fileHeader[0] != 'B' || fileHeader[1] != 'M')
    return {};
  const std::uint32_t pixelOffset = U32(fileHeader + 10);
  if (pixelOffset < kFileHeader + kInfoHeader || pixelOffset > kMaxPixelOffset) return {};

  // The whole file up to the last row: both headers, then the pixels.
  std::vector<unsigned char> bytes(pixelOffset);
  std::memcpy(bytes.data(), fileHeader, kFileHeader);
  const std::size_t headerBytes = pixelOffset - kFileHeader;
  if (std::fread(bytes.data() + kFileHeader, 1, headerBytes, file.get()) != headerBytes) return {};
  const unsigned char* info = bytes.data() + kFileHeader;
  const std::uint32_t infoSize = U32(info);
  if (infoSize < kInfoHeader || infoSize > headerBytes) return {};
  const std::int32_t w = static_cast<std::int32_t>(U32(info + 4));
  const std::int32_t h = static_cast<std::int32_t>(U32(info + 8));
  const std::uint16_t bits = U16(info + 14);
  const std::uint32_t compression = U32(info + 16);
  const std::uint32_t imageSize = U32(info + 20);
  if (bits != 24 || compression != 0) return {};
  if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide || static_cast<long long>(w) * h > kMaxPixels) return {};

  const std::uint64_t rowBytes = (static_cast<std::uint64_t>(w) * 3 + 3) & ~3ULL;
  const std::uint64_t needed = rowBytes * static_cast<std::uint64_t>(h);
  // A stated image size smaller than the rows it must hold is a broken
  // header; a larger one (trailing padding) is fine, only the rows are read.
  if (imageSize != 0 && imageSize < needed) return {};

  bytes.resize(pixelOffset + static_cast<std::size_t>(needed));
  const std::size_t pixelBytes = static_cast<std::size_t>(needed);
  if (std::fread(bytes.data() + pixelOffset, 1, pixelBytes, file.get()) != pixelBytes) return {};
  qm::Image image;
  if (!image.Decode(bytes.data(), bytes.size(), qm::kImageFormatBmp) || image.GetWidth() != w || image.GetHeight() != h)
    return {};

  std::vector<unsigned char> rgba(static_cast<std::size_t>(w) * h * 4);
  unsigned char* out = rgba.data();
  for (std::int32_t y = 0; y < h; ++y) {
    const unsigned char* in = image.GetRow(y);  // row 0 is the bottom row, as in the file
    for (std::int32_t x = 0; x < w; ++x, in += 3, out += 4) {
      out[0] = in[2];
      out[1] = in[1];
      out[2] = in[0];
      out[3] = (in[2] == 255 && in[1] == 0 && in[0] == 255) ? 0 : 255;
    }
  }
  width = w;
  height = h;
  return rgba;
}
