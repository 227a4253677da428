/*
 * Sizes bottom-up 24-bit frame buffers and rounds picture sides to multiples of 4.
 */
#include "platform/media/Frame.h"

#include <new>

namespace qm::media {

bool Frame24::Allocate(int w, int h) {
  if (w <= 0 || h <= 0 || w > 16384 || h > 16384) return false;
  // Rounded up to 4: 5 pixels take 15 bytes, stored as 16.
  const int rowBytes = (w * 3 + 3) & ~3;
  try {
    bits.assign(static_cast<std::size_t>(rowBytes) * h, 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  width = w;
  height = h;
  stride = rowBytes;
  return true;
}

int RoundFrameSize(int size) { return size < 4 ? 4 : size & ~3; }

}  // namespace qm::media
