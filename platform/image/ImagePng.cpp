// PNG pictures through libpng's memory reader.
#include <png.h>

#include <cstring>

#include "platform/image/Image.h"

namespace qm {

bool DecodePng(const std::uint8_t* data, std::size_t size, Image& out) {
  if (!data || size < 8) return out.Fail("not a PNG picture");
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&img, data, size)) return out.Fail(img.message);
  if (img.width == 0 || img.height == 0 || img.width > static_cast<png_uint_32>(kMaxImageSide) ||
      img.height > static_cast<png_uint_32>(kMaxImageSide) ||
      static_cast<long long>(img.width) * img.height > kMaxImagePixels) {
    png_image_free(&img);
    return out.Fail("size out of bounds");
  }
  // Palette transparency (tRNS) counts as alpha as well.
  bool alpha = (img.format & PNG_FORMAT_FLAG_ALPHA) != 0;
  img.format = alpha ? PNG_FORMAT_BGRA : PNG_FORMAT_BGR;
  const int w = static_cast<int>(img.width), h = static_cast<int>(img.height);
  const int channels = alpha ? 4 : 3;
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w) * h * channels);
  // A top-down buffer; the background for flattening is never used because
  // the format keeps alpha whenever the file has it.
  if (!png_image_finish_read(&img, nullptr, pixels.data(), w * channels, nullptr)) {
    std::string why = img.message;
    png_image_free(&img);
    return out.Fail(why);
  }
  png_image_free(&img);
  if (!out.Allocate(w, h, alpha)) return out.Fail("size out of bounds");
  for (int y = 0; y < h; ++y) {
    const std::uint8_t* s = pixels.data() + static_cast<std::size_t>(y) * w * channels;
    int row = h - 1 - y;
    std::uint8_t* o = out.GetRow(row);
    std::uint8_t* a = alpha ? out.GetAlpha() + static_cast<std::size_t>(row) * w : nullptr;
    for (int x = 0; x < w; ++x) {
      o[x * 3] = s[x * channels];
      o[x * 3 + 1] = s[x * channels + 1];
      o[x * 3 + 2] = s[x * channels + 2];
      if (a) a[x] = s[x * channels + 3];
    }
  }
  return true;
}

}  // namespace qm
