// The picture decoders on any bytes. The first byte picks the format the
// caller names (0 lets the decoder tell it from the bytes); a decoded
// picture is read back in its corners.
#include <cstddef>
#include <cstdint>

#include "platform/image/Image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const int format = data[0] % (qm::kImageFormatCur + 1);
  qm::DetectImageFormat(data + 1, size - 1);
  qm::Image image;
  if (image.Decode(data + 1, size - 1, format)) {
    const int w = image.GetWidth(), h = image.GetHeight();
    for (int y : {0, h - 1})
      for (int x : {0, w - 1}) {
        image.GetPixelColor(x, y);
        image.GetPixelAlpha(x, y);
      }
  }
  return 0;
}
