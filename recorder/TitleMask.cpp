/*
 * Turns a title into a mask of text coverage once, then blends that mask in yellow into 24-bit
 * frames. RenderTitleMask does the GDI work on a memory device context and copies the pixels out
 * before it deletes the bitmap, so the mask owns plain bytes and no GDI handle. DrawTitle needs
 * just those bytes and the frame, and leaves the mask unchanged.
 */
#include "recorder/TitleMask.h"

#include <algorithm>

#include "platform/win/DibBuffer.h"
#include "platform/win/Gdi.h"

namespace recorder {

TitleMask RenderTitleMask(const std::string& title, int maxWidth, int maxHeight) {
  TitleMask mask;
  if (title.empty() || maxWidth <= 0 || maxHeight <= 0) return mask;
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ oldFont = SelectObject(dc, GetStockObject(SYSTEM_FONT));
  SIZE size{};
  GetTextExtentPoint32(dc, title.c_str(), static_cast<int>(title.size()), &size);
  const int w = std::min<int>(size.cx, maxWidth), h = std::min<int>(size.cy, maxHeight);
  if (w > 0 && h > 0) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap && bits) {
      HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
      RECT all{0, 0, w, h};
      FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
      SetBkMode(dc, TRANSPARENT);
      // White on black makes each colour byte equal the text's coverage at that pixel.
      SetTextColor(dc, RGB(255, 255, 255));
      TextOut(dc, 0, 0, title.c_str(), static_cast<int>(title.size()));
      // DIB rows are padded to a multiple of 4 bytes: 5 pixels take 15 bytes and a stride of 16.
      const int stride = (w * 3 + 3) & ~3;
      mask.width = w;
      mask.height = h;
      mask.coverage.resize(static_cast<std::size_t>(w) * h);
      const auto* rows = static_cast<const std::uint8_t*>(bits);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)  // bottom-up rows; the green channel as coverage
          mask.coverage[static_cast<std::size_t>(y) * w + x] =
              rows[static_cast<std::size_t>(h - 1 - y) * stride + 3 * x + 1];
      // The bitmap must leave the device context before DeleteObject can free it.
      SelectObject(dc, oldBitmap);
    }
    if (bitmap) DeleteObject(bitmap);
  }
  SelectObject(dc, oldFont);
  DeleteDC(dc);
  return mask;
}

void DrawTitle(qm::media::Frame24& frame, const TitleMask& mask, int x0, int y0) {
  static constexpr std::uint8_t kYellow[3] = {0, 255, 255};  // blue, green, red
  for (int y = 0; y < mask.height; ++y) {
    if (y0 + y < 0 || y0 + y >= frame.height) continue;
    std::uint8_t* row = frame.Row(y0 + y);
    for (int x = 0; x < mask.width; ++x) {
      if (x0 + x < 0 || x0 + x >= frame.width) continue;
      const unsigned a = mask.coverage[static_cast<std::size_t>(y) * mask.width + x];
      if (!a) continue;
      std::uint8_t* p = row + 3 * (x0 + x);
      // Adding 127 rounds the division to the nearest value: with a = 128 over a byte of 100, blue
      // becomes 50 and green 178.
      for (int c = 0; c < 3; ++c) p[c] = static_cast<std::uint8_t>((kYellow[c] * a + p[c] * (255 - a) + 127) / 255);
    }
  }
}

}  // namespace recorder
