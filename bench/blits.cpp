// Full-HD blits and fills of the GDI layer against plain loops (and
// QPainter::fillRect) over the same memory: alpha blend, the skin's picture
// blit, plain blit, fill.
#include <QImage>
#include <QPainter>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/Bench.h"
#include "platform/win/Application.h"
#include "platform/win/Gdi.h"
#include "skin/Resources.h"

namespace {

constexpr int kWidth = 1920, kHeight = 1080;

// A memory context on a new DIB of the full-HD size.
class MemoryBitmap {
 public:
  explicit MemoryBitmap(int bits) {
    BITMAPINFO bi{};
    bi.bmiHeader.biWidth = kWidth;
    // A positive height means a bottom-up DIB. Source and destination bitmaps agree on this, so
    // the plain loops can walk both in memory order.
    bi.bmiHeader.biHeight = kHeight;
    bi.bmiHeader.biBitCount = static_cast<std::uint16_t>(bits);
    m_dc = CreateCompatibleDC(nullptr);
    m_bmp = CreateDIBSection(m_dc, &bi, DIB_RGB_COLORS, &m_bits, nullptr, 0);
    m_old = SelectObject(m_dc, m_bmp);
  }
  ~MemoryBitmap() {
    // A bitmap must not be deleted while it is selected into a context, so the old one goes back
    // first.
    SelectObject(m_dc, m_old);
    DeleteObject(m_bmp);
    DeleteDC(m_dc);
  }
  MemoryBitmap(const MemoryBitmap&) = delete;
  MemoryBitmap& operator=(const MemoryBitmap&) = delete;
  HDC Dc() const { return m_dc; }
  std::uint8_t* Bits() const { return static_cast<std::uint8_t*>(m_bits); }
  int Stride() const { return qm::DibOf(m_bmp)->Stride(); }
  std::size_t Size() const { return qm::DibOf(m_bmp)->SizeBytes(); }

 private:
  HDC m_dc = nullptr;
  HBITMAP m_bmp = nullptr;
  HGDIOBJ m_old = nullptr;
  void* m_bits = nullptr;
};

// Fills memory with a repeatable pattern (premultiplied for 32 bits: no
// channel above the alpha byte).
void Pattern(std::uint8_t* bits, std::size_t size, bool premultiplied) {
  std::uint32_t v = 12345;
  for (std::size_t i = 0; i < size; ++i) {
    v = v * 1103515245u + 12345u;
    // The low bits of this generator repeat quickly (the lowest just alternates), so the byte is
    // taken from bits 16 to 23.
    bits[i] = static_cast<std::uint8_t>(v >> 16);
  }
  if (!premultiplied) return;
  // A channel of 200 under alpha 128 becomes 25600 / 255 = 100.
  for (std::size_t i = 0; i + 3 < size; i += 4)
    for (int c = 0; c < 3; ++c) bits[i + c] = static_cast<std::uint8_t>(bits[i + c] * bits[i + 3] / 255);
}

void AlphaBlendRow(int pairs, int dstBits) {
  MemoryBitmap src(32), dst(dstBits), bare(dstBits);
  Pattern(src.Bits(), src.Size(), true);
  Pattern(dst.Bits(), dst.Size(), false);
  // Both sides start from the same pixels; each later run blends over the result of the one
  // before.
  std::memcpy(bare.Bits(), dst.Bits(), dst.Size());
  BLENDFUNCTION bf{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  const int ss = src.Stride(), ds = dst.Stride(), db = dstBits / 8;
  qmbench::Compare(
      "blits alpha_blend (onto " + std::to_string(dstBits) + " bits)", pairs,
      [&] { AlphaBlend(dst.Dc(), 0, 0, kWidth, kHeight, src.Dc(), 0, 0, kWidth, kHeight, bf); },
      [&] {
        for (int y = 0; y < kHeight; ++y) {
          const std::uint8_t* s = src.Bits() + std::size_t(y) * ss;
          std::uint8_t* d = bare.Bits() + std::size_t(y) * ds;
          for (int x = 0; x < kWidth; ++x, s += 4, d += db) {
            const int f = 255 - s[3];
            // The source is already multiplied by its alpha, so only the destination is weighted,
            // and 127 rounds to nearest. With s = 100, alpha 128 and d = 200 this is (25500 +
            // 25400 + 127) / 255 = 200. As s never exceeds its alpha, the result stays within 255.
            for (int c = 0; c < 3; ++c) d[c] = static_cast<std::uint8_t>((s[c] * 255 + d[c] * f + 127) / 255);
            if (db == 4) d[3] = static_cast<std::uint8_t>(s[3] + (d[3] * f + 127) / 255);
          }
        }
      });
}

void PictureBlitRow(int pairs) {
  MemoryBitmap dst(24), bare(24);
  Pattern(dst.Bits(), dst.Size(), false);
  std::memcpy(bare.Bits(), dst.Bits(), dst.Size());
  duImage picture;
  qm::Image& img = picture.GetImage();
  img.Create(kWidth, kHeight, true);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      img.SetPixelColor(x, y, RGB(x & 255, y & 255, (x + y) & 255));
      // Alpha moves by 7 from pixel to pixel, so no row is wholly opaque or wholly clear.
      img.SetPixelAlpha(x, y, static_cast<std::uint8_t>((x * 7 + y) & 255));
    }
  RECT area{0, 0, kWidth, kHeight};
  const int stride = dst.Stride();
  qmbench::Compare(
      "blits picture_blit", pairs, [&] { picture.DrawNormal(dst.Dc(), &area, dst.Bits(), &area, &area); },
      [&] {
        const std::uint8_t* alpha = img.GetAlpha();
        for (int y = 0; y < kHeight; ++y) {
          const std::uint8_t* s = img.GetRow(y);
          // The alpha plane has one byte per pixel and rows exactly kWidth apart, while the
          // destination rows follow the bitmap's stride.
          const std::uint8_t* a = alpha + std::size_t(y) * kWidth;
          std::uint8_t* d = bare.Bits() + std::size_t(y) * stride;
          // These colours are not premultiplied, so both sides are weighted, and the shift divides
          // by 256: s = 200, a = 128 and d = 100 give 38300 >> 8 = 149.
          for (int x = 0; x < kWidth; ++x, s += 3, d += 3)
            for (int c = 0; c < 3; ++c) d[c] = static_cast<std::uint8_t>((s[c] * a[x] + d[c] * (255 - a[x])) >> 8);
        }
      });
}

void PlainBlitRow(int pairs) {
  MemoryBitmap src(24), dst(32), bare(32);
  Pattern(src.Bits(), src.Size(), false);
  const int ss = src.Stride(), ds = dst.Stride();
  qmbench::Compare(
      "blits plain_blit", pairs, [&] { BitBlt(dst.Dc(), 0, 0, kWidth, kHeight, src.Dc(), 0, 0, SRCCOPY); },
      [&] {
        for (int y = 0; y < kHeight; ++y) {
          const std::uint8_t* s = src.Bits() + std::size_t(y) * ss;
          std::uint8_t* d = bare.Bits() + std::size_t(y) * ds;
          // Pixels grow from three bytes to four, so a row cannot be copied whole; the added byte
          // is set to 255.
          for (int x = 0; x < kWidth; ++x, s += 3, d += 4) {
            d[0] = s[0], d[1] = s[1], d[2] = s[2];
            d[3] = 255;
          }
        }
      });
}

// QPainter::fillRect on a 32-bit picture of the same size is the anchor for
// both depths.
void FillRow(int pairs, int bits) {
  MemoryBitmap dst(bits);
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  // Made once, outside the timed work, and released only after the last fill has used it.
  HBRUSH brush = CreateSolidBrush(RGB(30, 90, 200));
  RECT all{0, 0, kWidth, kHeight};
  qmbench::Compare(
      "blits fill (" + std::to_string(bits) + " bits)", pairs, [&] { FillRect(dst.Dc(), &all, brush); },
      [&] {
        // The painter lives inside the timed call, so its setup counts and its drawing is finished
        // when the clock stops.
        QPainter p(&image);
        p.fillRect(QRect(0, 0, kWidth, kHeight), QColor(30, 90, 200));
      });
  DeleteObject(brush);
}

}  // namespace

int main(int argc, char** argv) {
  // Qt reads this variable when the application object is created, so it has to be set before
  // that. A value already in the environment wins.
  if (!std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  qm::win::StartApplication(argc, argv);
  const int pairs = qmbench::PairsFromArgs(argc, argv);
  AlphaBlendRow(pairs, 32);
  AlphaBlendRow(pairs, 24);
  PictureBlitRow(pairs);
  PlainBlitRow(pairs);
  FillRow(pairs, 32);
  FillRow(pairs, 24);
  return 0;
}
