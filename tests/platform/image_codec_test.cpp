// PNG, JPEG and GIF decoding through the outside codec libraries.
#include <gtest/gtest.h>

#include <cstdlib>

#include "ImageFixtures.h"
#include "platform/image/Image.h"

using qm::Image;
using namespace qmtest;

namespace {

// Red depends on the column and green on the row, so swapped axes or flipped rows show up. Alpha
// differs at each pixel of the 5 by 3 picture and peaks at 4 * 60 + 2 = 242.
Rgba Pattern(int x, int y) {
  return Rgba{static_cast<std::uint8_t>(30 * x), static_cast<std::uint8_t>(40 * y), 77,
              static_cast<std::uint8_t>(x * 60 + y)};
}

TEST(ImagePng, ReadsRgbAndRgbaExactly) {
  for (bool alpha : {false, true}) {
    Image img;
    ASSERT_TRUE(img.Decode(MakePng(5, 3, alpha, Pattern), qm::kImageFormatPng));
    ASSERT_EQ(img.GetWidth(), 5);
    ASSERT_EQ(img.GetHeight(), 3);
    EXPECT_EQ(img.HasAlpha(), alpha);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 5; ++x) {
        Rgba c = Pattern(x, y);
        // Colours must come back as stored, not multiplied by alpha: pixel (0, 2) keeps green 80
        // although its alpha is only 2.
        EXPECT_EQ(img.GetPixelColor(x, y), RGB(c.r, c.g, c.b));
        EXPECT_EQ(img.GetPixelAlpha(x, y), alpha ? c.a : 255);
      }
    // The alpha channel is stored bottom-up like the pixels.
    if (alpha) {
      // The first alpha byte belongs to the bottom left pixel, whose alpha is 2; the top left one
      // would give 0.
      EXPECT_EQ(img.GetAlpha()[0], Pattern(0, 2).a);
    }
  }
}

TEST(ImageJpeg, ReadsColourAndGreyPictures) {
  // The left half is red, the right half green above and blue below, so swapped channels or
  // flipped rows are noticed. The samples lie away from the colour edges, where JPEG blurs, and
  // may differ by 6 per channel.
  auto blocks = [](int x, int y) {
    return x < 8 ? Rgba{250, 10, 10, 255} : (y < 8 ? Rgba{10, 250, 10, 255} : Rgba{10, 10, 250, 255});
  };
  Image img;
  ASSERT_TRUE(img.Decode(MakeJpeg(16, 16, blocks), qm::kImageFormatJpg));
  ASSERT_EQ(img.GetWidth(), 16);
  ASSERT_EQ(img.GetHeight(), 16);
  EXPECT_FALSE(img.HasAlpha());
  auto near = [](COLORREF got, Rgba want) {
    return std::abs(GetRValue(got) - want.r) <= 6 && std::abs(GetGValue(got) - want.g) <= 6 &&
           std::abs(GetBValue(got) - want.b) <= 6;
  };
  EXPECT_TRUE(near(img.GetPixelColor(3, 3), blocks(3, 3)));
  EXPECT_TRUE(near(img.GetPixelColor(12, 3), blocks(12, 3)));
  EXPECT_TRUE(near(img.GetPixelColor(12, 12), blocks(12, 12)));

  ASSERT_TRUE(img.Decode(MakeJpeg(
                             8, 8,
                             [](int, int) {
                               return Rgba{128, 0, 0, 255};
                             },
                             true),
                         0));
  // The expected grey is the red value 128 as it stands, not a brightness worked out from the
  // colour, which would be about 38. The single channel has to appear equally in all three.
  COLORREF g = img.GetPixelColor(4, 4);
  EXPECT_NEAR(GetRValue(g), 128, 2);
  EXPECT_EQ(GetRValue(g), GetGValue(g));
  EXPECT_EQ(GetGValue(g), GetBValue(g));
}

TEST(ImageGif, ReadsFirstFrameWithTransparentColour) {
  std::vector<Rgba> pal = {{255, 0, 255, 255}, {10, 20, 30, 255}, {200, 100, 0, 255}};
  std::vector<int> idx = {0, 1, 2, 1, 2, 0};
  for (bool interlace : {false, true}) {
    // 3 columns by 2 rows is too small to exercise interlacing; use 3x10.
    std::vector<int> tall;
    // Neighbouring rows differ, so interlaced rows left in stored order are noticed: the second
    // stored row is picture row 8, which starts with index 2, while row 1 starts with index 1.
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 3; ++x) tall.push_back((x + y) % 3);
    Image img;
    ASSERT_TRUE(img.Decode(MakeGif(3, 10, pal, tall, 0, interlace), qm::kImageFormatGif));
    ASSERT_EQ(img.GetWidth(), 3);
    ASSERT_EQ(img.GetHeight(), 10);
    ASSERT_TRUE(img.HasTransparentColor());
    EXPECT_EQ(img.GetTransparentColor(), RGB(255, 0, 255));
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 3; ++x) {
        // Pixels of the transparent colour still report their palette colour; transparency is told
        // only by GetTransparentColor.
        Rgba c = pal[(x + y) % 3];
        EXPECT_EQ(img.GetPixelColor(x, y), RGB(c.r, c.g, c.b)) << interlace << " " << x << "," << y;
      }
  }
  Image opaque;
  ASSERT_TRUE(opaque.Decode(MakeGif(3, 2, pal, idx), 0));
  EXPECT_FALSE(opaque.HasTransparentColor());
  EXPECT_EQ(opaque.GetPixelColor(2, 0), RGB(200, 100, 0));
}

TEST(ImageGif, PlacesAFrameOnItsLogicalScreen) {
  std::vector<Rgba> pal = {{0, 0, 0, 255}, {9, 8, 7, 255}};
  Image img;
  // The 2 by 2 frame sits at column 1, row 2 of a 4 by 4 screen. Pixel (1, 2) is its top left
  // corner, while the swapped position (2, 1) would lie outside it.
  ASSERT_TRUE(img.Decode(MakeGif(2, 2, pal, {1, 1, 1, 1}, -1, false, 4, 4, 1, 2), qm::kImageFormatGif));
  ASSERT_EQ(img.GetWidth(), 4);
  EXPECT_EQ(img.GetPixelColor(1, 2), RGB(9, 8, 7));
  EXPECT_EQ(img.GetPixelColor(0, 0), RGB(0, 0, 0));
}

// Damaged and cut-off pictures of every codec, the format named or detected:
// a refusal gives an empty picture, never a partly grey one.
TEST(ImageCodecs, RefuseDamagedAndTruncatedData) {
  std::string png = MakePng(4, 4, true, Pattern);
  std::string badCrc = png;
  // Byte 20 begins the height, after 8 bytes of signature, 8 of chunk length and type and 4 of
  // width. The stored checksum no longer fits the changed chunk.
  badCrc[20] ^= 0x55;  // inside the header chunk
  std::string jpg = MakeJpeg(64, 64, [](int x, int y) {
    return Rgba{static_cast<std::uint8_t>(x * 37 ^ y * 11), static_cast<std::uint8_t>(x * y), 90, 255};
  });
  // FF DA marks the start of the scan. Cuts are placed relative to it, so the headers stay whole
  // and only picture data is lost.
  std::size_t scan = jpg.find("\xFF\xDA");
  ASSERT_NE(scan, std::string::npos);
  std::string gif = MakeGif(3, 2, {{1, 1, 1, 255}, {2, 2, 2, 255}}, {0, 1, 0, 1, 0, 1});
  struct Case {
    const char* what;
    int format;
    std::string bytes;
  };
  // Dropping just the last two bytes of the JPEG removes its end marker, and even that must be
  // refused.
  const Case cases[] = {
      {"PNG signature only", qm::kImageFormatPng, png.substr(0, 8)},
      {"PNG cut in its header", qm::kImageFormatPng, png.substr(0, 40)},
      {"PNG header with a wrong CRC", qm::kImageFormatPng, badCrc},
      {"PNG that is no PNG", qm::kImageFormatPng, std::string(100, 'x')},
      {"JPEG magic only", qm::kImageFormatJpg, jpg.substr(0, 3)},
      {"JPEG cut in its header", qm::kImageFormatJpg, jpg.substr(0, 20)},
      {"JPEG garbage after the first marker", qm::kImageFormatJpg, std::string("\xFF\xD8\xFF\x00garbage", 11)},
      {"JPEG cut in its scan", qm::kImageFormatJpg, jpg.substr(0, scan + (jpg.size() - scan) / 2)},
      {"JPEG cut in its scan, format detected", qm::kImageFormatUnknown, jpg.substr(0, scan + 40)},
      {"JPEG without its end marker", qm::kImageFormatJpg, jpg.substr(0, jpg.size() - 2)},
      {"GIF signature only", qm::kImageFormatGif, gif.substr(0, 6)},
      {"GIF cut in its screen descriptor", qm::kImageFormatGif, gif.substr(0, 13)},
      {"GIF cut in its image", qm::kImageFormatGif, gif.substr(0, gif.size() - 6)},
  };
  for (const Case& c : cases) {
    Image img;
    EXPECT_FALSE(img.Decode(c.bytes, c.format)) << c.what;
    EXPECT_FALSE(img.IsValid()) << c.what;
  }
  Image whole;
  // The uncut JPEG decodes, so the refusals of its shortened copies come from the cuts and not
  // from the picture itself.
  EXPECT_TRUE(whole.Decode(jpg, qm::kImageFormatJpg));
}

}  // namespace
