/*
 * Holds the arithmetic behind picking and framing a capture area; no function here keeps state.
 * For a fixed-size band the order is NormalizeAndClampRect, then OffsetsFromCentre on its result,
 * then BandAtMouse for each mouse move. Screen rectangles include all four sides, so a width is
 * right - left + 1, while the GDI regions of the flashing frame exclude their right and bottom.
 */
#include "recorder/CaptureArea.h"

#include <utility>

namespace recorder {

RECT NormalizeRect(RECT r) {
  if (r.left > r.right) std::swap(r.left, r.right);
  if (r.top > r.bottom) std::swap(r.top, r.bottom);
  return r;
}

RECT NormalizeAndClampRect(RECT r, int w, int h) {
  r = NormalizeRect(r);
  // d and e are one less than the size. On a screen 1024 wide, 931..1030 has d = 99 and becomes
  // 924..1023, still 100 pixels.
  int d = r.right - r.left, e = r.bottom - r.top;
  if (w < d + 1) {
    r.right = w - 1;
    r.left = 0;
    d = w - 1;
  }
  if (h < e + 1) {
    r.bottom = h - 1;
    r.top = 0;
    e = h - 1;
  }
  if (r.left < 0) {
    r.left = 0;
    r.right = d;
  }
  if (r.top < 0) {
    r.top = 0;
    r.bottom = e;
  }
  if (r.right > w - 1) {
    r.right = w - 1;
    r.left = w - d - 1;
  }
  if (r.bottom > h - 1) {
    r.bottom = h - 1;
    r.top = h - e - 1;
  }
  return r;
}

BandOffsets OffsetsFromCentre(const RECT& band) {
  const int cx = (band.left + band.right) / 2, cy = (band.top + band.bottom) / 2;
  return {band.left - cx, band.top - cy, band.right - cx, band.bottom - cy};
}

RECT BandAtMouse(const BandOffsets& o, int x, int y, int w, int h) {
  RECT r{x + o.left, y + o.top, x + o.right, y + o.bottom};
  const int bw = r.right - r.left + 1, bh = r.bottom - r.top + 1;
  if (r.left < 0) {
    r.left = 0;
    r.right = bw - 1;
  }
  if (r.top < 0) {
    r.top = 0;
    r.bottom = bh - 1;
  }
  if (r.right > w - 1) {
    r.right = w - 1;
    r.left = r.right - (bw - 1);
  }
  if (r.bottom > h - 1) {
    r.bottom = h - 1;
    r.top = r.bottom - (bh - 1);
  }
  return r;
}

bool IsEmptyBand(const RECT& band) {
  const RECT n = NormalizeRect(band);
  return n.right - n.left < 1 || n.bottom - n.top < 1;
}

POINT LabelPosition(const RECT& band, int textHeight) {
  // With textHeight 13, a band with top 18 gets its label at y 0; with top 17 the label goes
  // below.
  const int above = textHeight + 5;
  return {band.left + 10, band.top >= above ? band.top - above : band.bottom + 5};
}

HRGN CreateFlashingRegion(int width, int height) {
  // The caller owns the returned region. A height of 36 or less skips the second cut, because 36 -
  // 12 is not past 24.
  HRGN region = CreateRectRgn(0, 0, width + 7, height + 7);
  const RECT cuts[3] = {
      {4, 4, width + 4, height + 4}, {0, 24, width + 7, height - 12}, {24, 0, width - 12, height + 7}};
  for (const RECT& c : cuts) {
    // A rectangle too small for its marks keeps its whole sides.
    if (c.right <= c.left || c.bottom <= c.top) continue;
    HRGN cut = CreateRectRgnIndirect(&c);
    CombineRgn(region, region, cut, RGN_DIFF);
    DeleteObject(cut);
  }
  return region;
}

RECT FlashingWindowRect(int left, int top, int width, int height) {
  return {left - 4, top - 4, left + width + 4, top + height + 4};
}

}  // namespace recorder
