// Blits and fills on DIB memory: the multiply-and-shift blending gives the
// results of the quotient formulas for every input, blits of opaque,
// transparent and partial spans match those formulas pixel by pixel, and a
// solid fill covers exactly what a filled region covers.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "WinTestUtil.h"
#include "platform/win/GdiInternal.h"

using namespace qm::win::gdi;

namespace {

// The blending formulas as quotients by 255, as AlphaBlend computed them
// before it shifted.
int OldCover(int a, int ca) { return (a * ca + 127) / 255; }
// The cap is needed because a premultiplied colour may exceed its alpha: s 200, d 255, ca 255 and
// f 10 give 113602 / 255 = 445 before it.
int OldPremultiplied(int s, int d, int ca, int f) { return std::min(255, (s * ca + d * (255 - f) + 127) / 255); }
int OldCoverage(int d, int f) { return std::min(255, f + (d * (255 - f) + 127) / 255); }
int OldConstant(int s, int d, int ca) { return (s * ca + d * (255 - ca) + 127) / 255; }

TEST(GdiBlend, MultiplyAndShiftGiveTheQuotientsForEveryInput) {
  // Every dividend the formulas can make, and beyond.
  for (std::uint32_t x = 0; x <= 4 * 255 * 255; ++x) ASSERT_EQ(Div255(x), x / 255) << x;
  // Differences are counted and checked once at the end, because the loops make some 67 million
  // comparisons: 256 * 256 * 256 combinations, each with one constant and three premultiplied
  // blends.
  int mismatches = 0;
  for (int value = 0; value < 256; ++value)
    for (int alpha = 0; alpha < 256; ++alpha) {
      mismatches += SourceCover(value, alpha) != OldCover(value, alpha);
      mismatches += BlendCoverage(value, alpha) != OldCoverage(value, alpha);
      for (int d = 0; d < 256; ++d) {
        mismatches += BlendConstant(value, d, alpha) != OldConstant(value, d, alpha);
        // Premultiplied at full and at reduced constant alpha: the
        // pixel's alpha gives the cover.
        for (int ca : {255, 128, 1}) {
          // The cover is the pixel's alpha scaled by the constant alpha: alpha 255 at ca 128 gives
          // (32640 + 127) / 255 = 128.
          const int f = OldCover(alpha, ca);
          mismatches += BlendPremultiplied(value, d, ca, f) != OldPremultiplied(value, d, ca, f);
        }
      }
    }
  EXPECT_EQ(mismatches, 0);
}

// A memory context on a new DIB section.
struct Dib {
  HDC dc = nullptr;
  HBITMAP bmp = nullptr;
  std::uint8_t* bits = nullptr;
  int w, h, bpp;
  // A negative height asks for rows stored from the top down, a positive one for rows from the
  // bottom up. The bitmap has to be selected into the context before drawing on dc can reach bits.
  Dib(int width, int height, int bitsPerPixel, bool bottomUp = true) : w(width), h(height), bpp(bitsPerPixel) {
    BITMAPINFO bi{};
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = bottomUp ? h : -h;
    bi.bmiHeader.biBitCount = static_cast<std::uint16_t>(bpp);
    void* mem = nullptr;
    bmp = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &mem, nullptr, 0);
    bits = static_cast<std::uint8_t*>(mem);
    dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, bmp);
  }
  // The context goes first, since a bitmap cannot be deleted while a context still has it
  // selected.
  ~Dib() {
    DeleteDC(dc);
    DeleteObject(bmp);
  }
  // y counts from the top of the picture in either storage order. The mirrored blit test relies on
  // this when it compares a bottom-up source with a top-down target.
  std::uint8_t* Px(int x, int y) const { return qm::DibOf(bmp)->Row(y) + x * (bpp / 8); }
  std::size_t Size() const { return qm::DibOf(bmp)->SizeBytes(); }
};

void Noise(std::uint8_t* p, std::size_t n, std::uint32_t seed) {
  for (std::size_t i = 0; i < n; ++i) {
    // The low bits of such a generator repeat after short periods, so bits 16 to 23 are taken. The
    // same seed gives the same bytes on every run.
    seed = seed * 1103515245u + 12345u;
    p[i] = static_cast<std::uint8_t>(seed >> 16);
  }
}

// A 256-pixel source row: runs of opaque pixels, all-zero pixels and
// partial ones (premultiplied), and one additive pixel (colour over alpha).
void FillSource(const Dib& src) {
  for (int x = 0; x < src.w; ++x) {
    std::uint8_t* p = src.Px(x, 0);
    // From x 70 on the alpha varies by pixel: 70 * 37 = 2590, whose low byte is 30. The colours
    // are then scaled by a / 255, so none exceeds its alpha.
    const int a = x < 40 ? 255 : x < 60 ? 0 : x < 70 ? 255 : (x * 37) & 255;
    for (int c = 0; c < 3; ++c) p[c] = static_cast<std::uint8_t>(((x * 11 + c * 50) & 255) * a / 255);
    p[3] = static_cast<std::uint8_t>(a);
  }
  src.Px(100, 0)[0] = 200, src.Px(100, 0)[3] = 10;
}

TEST(GdiBlend, AlphaBlendSpansMatchTheFormulasPixelByPixel) {
  qmtest::WinApp();
  Dib src(256, 1, 32);
  FillSource(src);
  struct Case {
    const char* name;
    int dstBits, ca, srcAlphaFlag, stretch;
  };
  const Case cases[] = {
      {"premultiplied onto 32 bits", 32, 255, AC_SRC_ALPHA, 1},
      {"premultiplied onto 24 bits", 24, 255, AC_SRC_ALPHA, 1},
      {"premultiplied at constant alpha", 32, 100, AC_SRC_ALPHA, 1},
      {"premultiplied stretched twice", 32, 255, AC_SRC_ALPHA, 2},
      {"constant alpha only", 24, 77, 0, 1},
      {"constant alpha zero", 32, 0, 0, 1},
  };
  for (const Case& c : cases) {
    Dib dst(256 * c.stretch, 1, c.dstBits);
    Noise(dst.bits, dst.Size(), 99);
    // The blit overwrites the target, and the formulas need the pixels that were there before.
    std::vector<std::uint8_t> before(dst.bits, dst.bits + dst.Size());
    BLENDFUNCTION bf{AC_SRC_OVER, 0, static_cast<BYTE>(c.ca), static_cast<BYTE>(c.srcAlphaFlag)};
    ASSERT_TRUE(AlphaBlend(dst.dc, 0, 0, dst.w, 1, src.dc, 0, 0, 256, 1, bf)) << c.name;
    const int db = c.dstBits / 8;
    for (int x = 0; x < dst.w; ++x) {
      const std::uint8_t* s = src.Px(x / c.stretch, 0);
      const std::uint8_t* was = before.data() + x * db;
      const std::uint8_t* now = dst.Px(x, 0);
      const int f = OldCover(s[3], c.ca);
      for (int k = 0; k < 3; ++k) {
        const int want = c.srcAlphaFlag ? OldPremultiplied(s[k], was[k], c.ca, f) : OldConstant(s[k], was[k], c.ca);
        ASSERT_EQ(now[k], want) << c.name << " x " << x << " channel " << k;
      }
      // Only a 32-bit target has a fourth byte; at 24 bits now[3] would be the next pixel's blue.
      // It gathers coverage when source alpha is used and otherwise keeps its old value.
      if (db == 4) {
        ASSERT_EQ(now[3], c.srcAlphaFlag ? OldCoverage(was[3], f) : was[3]) << c.name << " x " << x;
      }
    }
  }
}

TEST(GdiBlend, MirroredAndScaledBlitsPickTheSameSourcePixels) {
  qmtest::WinApp();
  Dib src(7, 5, 24);
  Noise(src.bits, src.Size(), 5);
  Dib dst(13, 9, 32, false);
  // A negative width from x 13 covers columns 12 down to 0 and so mirrors the picture: target
  // column 0 shows source column 12 * 7 / 13 = 6, the last one.
  ASSERT_TRUE(StretchBlt(dst.dc, 13, 0, -13, 9, src.dc, 0, 0, 7, 5, SRCCOPY));
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 13; ++x) {
      const std::uint8_t* s = src.Px(((12 - x) * 7) / 13, (y * 5) / 9);
      const std::uint8_t* d = dst.Px(x, y);
      ASSERT_EQ(std::memcmp(s, d, 3), 0) << x << "," << y;
      ASSERT_EQ(d[3], 255);
    }
}

TEST(GdiBlend, SolidFillCoversWhatTheFilledRegionCovers) {
  qmtest::WinApp();
  struct Case {
    const char* name;
    int bits;
    bool bottomUp;
    // The origin shifts the fill but not the clip, which is in device pixels. In the moved case
    // columns -10 to 12 become -15 to 7, so only columns 0 to 6 of the bitmap are painted.
    POINT origin;
    RECT clip;  // empty: none
    RECT fill;
    bool dcBrush;
  };
  const Case cases[] = {
      {"24 bits bottom-up", 24, true, {0, 0}, {}, {3, 2, 17, 9}, false},
      {"32 bits top-down", 32, false, {0, 0}, {}, {0, 0, 21, 13}, false},
      {"moved origin, partly outside", 24, true, {-5, 4}, {}, {-10, -10, 12, 30}, false},
      {"clipped", 32, true, {2, 1}, {4, 3, 15, 8}, {0, 0, 19, 11}, false},
      {"the context's brush colour", 24, false, {0, 0}, {1, 1, 6, 6}, {0, 0, 10, 10}, true},
  };
  for (const Case& c : cases) {
    Dib a(21, 13, c.bits, c.bottomUp), b(21, 13, c.bits, c.bottomUp);
    Noise(a.bits, a.Size(), 7);
    // Both bitmaps start with the same noise, so a differing byte, row padding included, comes
    // from the fills.
    std::memcpy(b.bits, a.bits, a.Size());
    HBRUSH brush = c.dcBrush ? static_cast<HBRUSH>(GetStockObject(DC_BRUSH)) : CreateSolidBrush(RGB(12, 200, 77));
    for (HDC dc : {a.dc, b.dc}) {
      SetDCBrushColor(dc, RGB(250, 3, 90));
      SetViewportOrgEx(dc, c.origin.x, c.origin.y, nullptr);
      if (c.clip.right > c.clip.left) {
        HRGN clip = CreateRectRgn(c.clip.left, c.clip.top, c.clip.right, c.clip.bottom);
        // Selecting a clip region copies it, so the handle can be deleted at once.
        SelectClipRgn(dc, clip);
        DeleteObject(clip);
      }
    }
    EXPECT_EQ(FillRect(a.dc, &c.fill, brush), 1) << c.name;
    HRGN rgn = CreateRectRgn(c.fill.left, c.fill.top, c.fill.right, c.fill.bottom);
    EXPECT_TRUE(FillRgn(b.dc, rgn, brush)) << c.name;
    DeleteObject(rgn);
    if (!c.dcBrush) DeleteObject(brush);
    EXPECT_EQ(std::memcmp(a.bits, b.bits, a.Size()), 0) << c.name;
  }
}

TEST(GdiBlend, BufferFillSetsEveryPixelAndLeavesThePadding) {
  struct Case {
    int width, height, bits;
    bool bottomUp;
  };
  for (const Case& c : {Case{5, 3, 24, true}, Case{7, 2, 32, false}, Case{1, 1, 24, false}, Case{0, 4, 24, true}}) {
    qm::DibBuffer filled(c.width, c.height, c.bits, c.bottomUp), set(c.width, c.height, c.bits, c.bottomUp);
    Noise(filled.Bits(), filled.SizeBytes(), 3);
    // The noise also lies in the row padding (one byte after 5 pixels of 24 bits), so the
    // comparison shows a fill that runs over it. The guard skips the copy when width 0 leaves no
    // bytes.
    if (filled.SizeBytes()) std::memcpy(set.Bits(), filled.Bits(), filled.SizeBytes());
    filled.Fill(RGB(10, 20, 30));
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) set.SetPixel(x, y, RGB(10, 20, 30));
    if (set.SizeBytes())
      EXPECT_EQ(std::memcmp(filled.Bits(), set.Bits(), set.SizeBytes()), 0) << c.width << "x" << c.height;
  }
}

}  // namespace
