// BMP, ICO and CUR decoding, format detection and size bounds.
#include <gtest/gtest.h>

#include "ImageFixtures.h"
#include "platform/image/Image.h"

using qm::Image;
using namespace qmtest;

namespace {

// Each channel follows its own formula, so swapped channels or flipped rows show up. Alpha is 0 in
// column 0, 128 in column 1 and 255 from column 2 on.
Rgba Pattern(int x, int y) {
  return Rgba{static_cast<std::uint8_t>(10 * x + 1), static_cast<std::uint8_t>(20 * y + 2),
              static_cast<std::uint8_t>(x * y + 3), static_cast<std::uint8_t>(x == 0 ? 0 : (x == 1 ? 128 : 255))};
}

// Compares a decoded picture with Pattern, y counting from the top. A failed ASSERT leaves only
// this helper, not the test that called it, so a wrong size stops the pixel loop but not the
// caller.
void ExpectPattern(const Image& img, int w, int h, bool alpha) {
  ASSERT_EQ(img.GetWidth(), w);
  ASSERT_EQ(img.GetHeight(), h);
  EXPECT_EQ(img.HasAlpha(), alpha);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      Rgba c = Pattern(x, y);
      EXPECT_EQ(img.GetPixelColor(x, y), RGB(c.r, c.g, c.b)) << x << "," << y;
      if (alpha) {
        EXPECT_EQ(img.GetPixelAlpha(x, y), c.a) << x << "," << y;
      }
    }
}

TEST(ImageBmp, Reads24BitBottomUpAndTopDownWithPaddedRows) {
  for (bool topDown : {false, true}) {
    Image img;
    // Width 5 gives 15 bytes of pixels per row padded to 16.
    ASSERT_TRUE(img.Decode(MakeBmpFile(MakeDib(5, 3, 24, Pattern, topDown)), qm::kImageFormatBmp));
    ExpectPattern(img, 5, 3, false);
    EXPECT_EQ(img.GetStride(), 16u);
    EXPECT_EQ(img.GetImageSize(), 48u);
    EXPECT_EQ(img.GetFormat(), qm::kImageFormatBmp);
    // Stored row 0 is the bottom row of the picture.
    const std::uint8_t* bottom = img.GetRow(0);
    // Picture row 2 is the last of three, with blue 3, green 42 and red 1 in column 0. The same
    // bytes are expected for a top-down file, so decoding has to bring both row orders to
    // bottom-up storage.
    Rgba c = Pattern(0, 2);
    EXPECT_EQ(bottom[0], c.b);
    EXPECT_EQ(bottom[1], c.g);
    EXPECT_EQ(bottom[2], c.r);
    EXPECT_EQ(img.GetRow(3), nullptr);
    EXPECT_EQ(img.GetRow(-1), nullptr);
  }
}

TEST(ImageBmp, PixelsStartWhereTheFileHeaderSays) {
  std::string file = MakeBmpFile(MakeDib(3, 2, 24, Pattern));
  // The file header takes 14 bytes and the info header 40, so the pixels started at 54. After ten
  // more bytes they start at 64, which goes into the low byte of the offset field at byte 10.
  file.insert(54, std::string(10, '\x7F'));  // a gap between the headers and the pixels
  file[10] = 64;
  Image img;
  ASSERT_TRUE(img.Decode(file, qm::kImageFormatBmp));
  ExpectPattern(img, 3, 2, false);
}

// Pattern gives column 0 an alpha of 0, yet the picture must report no alpha: without a mask the
// fourth byte of a pixel means nothing.
TEST(ImageBmp, Reads32BitWithoutAlphaMaskAsOpaque) {
  Image img;
  ASSERT_TRUE(img.Decode(MakeBmpFile(MakeDib(4, 2, 32, Pattern)), qm::kImageFormatBmp));
  ExpectPattern(img, 4, 2, false);
}

TEST(ImageBmp, ReadsPalettedAndSixteenBitPictures) {
  // 8-bit palette of three colours; 2x2 indices 0,1 / 2,1.
  std::string dib;
  Put32(dib, 40);
  Put32(dib, 2);
  Put32(dib, 2);
  Put16(dib, 1);
  Put16(dib, 8);
  Put32(dib, 0);
  Put32(dib, 0);
  Put32(dib, 0);
  Put32(dib, 0);
  Put32(dib, 3);  // colours used
  Put32(dib, 0);
  // Palette entries are stored as blue, green, red and a reserved byte, so the first one, 1, 2, 3,
  // is read as RGB(3, 2, 1).
  const char pal[] = {1, 2, 3, 0, 40, 50, 60, 0, (char)200, (char)210, (char)220, 0};
  dib.append(pal, sizeof pal);
  // bottom row first: indices 2,1 then top row 0,1 (rows padded to 4)
  const char px[] = {2, 1, 0, 0, 0, 1, 0, 0};
  dib.append(px, sizeof px);
  Image img;
  // 12 is the size of the palette, three entries of four bytes, which lies between the info header
  // and the pixels.
  ASSERT_TRUE(img.Decode(MakeBmpFile(dib, 12), qm::kImageFormatBmp));
  EXPECT_EQ(img.GetPixelColor(0, 0), RGB(3, 2, 1));
  EXPECT_EQ(img.GetPixelColor(1, 0), RGB(60, 50, 40));
  EXPECT_EQ(img.GetPixelColor(0, 1), RGB(220, 210, 200));

  // 16-bit 5-5-5: pure red 0x7C00 and white 0x7FFF.
  std::string d16;
  Put32(d16, 40);
  Put32(d16, 2);
  Put32(d16, 1);
  Put16(d16, 1);
  Put16(d16, 16);
  for (int i = 0; i < 6; ++i) Put32(d16, 0);
  Put16(d16, 0x7C00);
  Put16(d16, 0x7FFF);
  ASSERT_TRUE(img.Decode(MakeBmpFile(d16), qm::kImageFormatBmp));
  // A full five-bit channel of 31 has to widen to 255; a plain shift by three bits would give only
  // 248.
  EXPECT_EQ(img.GetPixelColor(0, 0), RGB(255, 0, 0));
  EXPECT_EQ(img.GetPixelColor(1, 0), RGB(255, 255, 255));
}

TEST(ImageBmp, RefusesDamagedOrOversizedFiles) {
  std::string good = MakeBmpFile(MakeDib(4, 4, 24, Pattern));
  // The width is a little-endian field at bytes 18 to 21: A0 86 01 00 is 100000. The other changes
  // below use the same layout, with the height at 22, the compression at 30 and the pixel offset
  // at 10.
  std::string huge = good;
  // width 100000 in the header, far beyond the bytes given
  huge[18] = static_cast<char>(0xA0);
  huge[19] = static_cast<char>(0x86);
  huge[20] = 0x01;
  std::string negWidth = good;
  negWidth[21] = static_cast<char>(0xFF);
  std::string rle = good;
  rle[30] = 1;  // compression: RLE8
  std::string badOffset = good;
  badOffset[10] = static_cast<char>(0xFF);
  badOffset[11] = static_cast<char>(0xFF);
  std::string intoHeader = good;
  intoHeader[10] = 30;  // pixels said to start inside the info header
  std::string tallTopDown = good;
  // The height -2^31 has no positive counterpart in 32 bits, so a decoder cannot simply negate it
  // to get the number of rows.
  for (int i = 22; i < 26; ++i) tallTopDown[i] = i == 25 ? static_cast<char>(0x80) : 0;  // height -2^31
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"magic only", "BM"},
      {"truncated pixels", good.substr(0, good.size() - 5)},
      {"width beyond bounds", huge},
      {"negative width", negWidth},
      {"compressed", rle},
      {"pixel offset past the end", badOffset},
      {"pixel offset inside the headers", intoHeader},
      {"top-down height beyond bounds", tallTopDown},
      {"not a bitmap", "GIF89a......................................."},
  };
  for (const auto& c : cases) {
    Image img;
    EXPECT_FALSE(img.Decode(c.bytes, qm::kImageFormatBmp)) << c.what;
    // A refused file must leave the image empty, with no pixels to reach by mistake.
    EXPECT_FALSE(img.IsValid()) << c.what;
    EXPECT_EQ(img.GetBits(), nullptr) << c.what;
  }
}

TEST(ImageIcon, Reads32BitAlphaIconAndPicksTheLargestEntry) {
  // The smaller entry comes first in the directory, so taking the first one would fail the test.
  std::string small = MakeDib(
      2, 2, 32,
      [](int, int) {
        return Rgba{9, 9, 9, 255};
      },
      false, true);
  std::string big = MakeDib(4, 3, 32, Pattern, false, true);
  Image img;
  ASSERT_TRUE(img.Decode(MakeIconFile(1, {{2, 2, small}, {4, 3, big}}), qm::kImageFormatIco));
  ExpectPattern(img, 4, 3, true);
  EXPECT_EQ(img.GetHotSpotX(), 0);
}

TEST(ImageIcon, UsesTheAndMaskForIconsWithoutAlpha) {
  // Pixels alternate like a chessboard between transparent and opaque. With 24 bits there is no
  // room for alpha in the pixels, so it has to come from the mask.
  auto px = [](int x, int y) { return Rgba{200, 100, 50, static_cast<std::uint8_t>((x + y) % 2 ? 255 : 0)}; };
  Image img;
  ASSERT_TRUE(img.Decode(MakeIconFile(1, {{3, 3, MakeDib(3, 3, 24, px, false, true), 0, 0, 24}}), 0));
  ASSERT_TRUE(img.HasAlpha());
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(img.GetPixelAlpha(x, y), px(x, y).a) << x << "," << y;
  EXPECT_EQ(img.GetPixelColor(1, 0), RGB(200, 100, 50));
}

TEST(ImageIcon, ReadsPngEntriesAndCursorHotSpots) {
  std::string png = MakePng(5, 4, true, Pattern);
  Image img;
  ASSERT_TRUE(img.Decode(MakeIconFile(2, {{5, 4, png, 3, 2}}), qm::kImageFormatIco));
  ExpectPattern(img, 5, 4, true);
  EXPECT_EQ(img.GetHotSpotX(), 3);
  EXPECT_EQ(img.GetHotSpotY(), 2);
  // A hot spot outside the picture is brought inside it.
  ASSERT_TRUE(img.Decode(MakeIconFile(2, {{5, 4, png, 40, 40}}), qm::kImageFormatCur));
  // The hot spot 40, 40 is limited to the last column and row of the 5 by 4 picture.
  EXPECT_EQ(img.GetHotSpotX(), 4);
  EXPECT_EQ(img.GetHotSpotY(), 3);
}

TEST(ImageIcon, RefusesBrokenDirectories) {
  std::string entry = MakeDib(2, 2, 32, Pattern, false, true);
  std::string good = MakeIconFile(1, {{2, 2, entry}});
  std::string pastEnd = good;
  // The directory header takes 6 bytes and the picture offset sits 12 bytes into the entry, hence
  // byte 18. Its low byte changes from 22 to 240.
  pastEnd[18] = static_cast<char>(0xF0);  // offset of the entry far beyond the file
  // The length is given because the two zero bytes would otherwise end the string at once. They
  // set the entry count to 0.
  std::string noEntries = good.substr(0, 4) + std::string("\0\0", 2);
  // Ten bytes cut the only directory entry, which spans bytes 6 to 21. Thirty bytes keep it whole
  // but leave just 8 bytes of its picture.
  for (const std::string& bytes : {good.substr(0, 10), pastEnd, noEntries, good.substr(0, 30)}) {
    Image img;
    EXPECT_FALSE(img.Decode(bytes, qm::kImageFormatIco));
  }
}

TEST(ImageFormat, DetectsFormatsForCodeZero) {
  std::string bmp = MakeBmpFile(MakeDib(1, 1, 24, Pattern));
  std::string png = MakePng(1, 1, false, Pattern);
  std::string gif = MakeGif(1, 1, {{1, 2, 3, 255}}, {0});
  std::string jpg = MakeJpeg(8, 8, Pattern);
  std::string cur = MakeIconFile(2, {{1, 1, MakeDib(1, 1, 32, Pattern, false, true)}});
  struct Case {
    std::string bytes;
    int format;
  } cases[] = {{bmp, 1}, {gif, 2}, {jpg, 3}, {png, 4}, {cur, 6}};
  for (const auto& c : cases) {
    EXPECT_EQ(qm::DetectImageFormat(reinterpret_cast<const std::uint8_t*>(c.bytes.data()), c.bytes.size()), c.format);
    Image img;
    EXPECT_TRUE(img.Decode(c.bytes, 0)) << c.format;
    EXPECT_EQ(img.GetFormat(), c.format);
  }
  Image img;
  EXPECT_FALSE(img.Decode(std::string("hello world"), 0));
  // A named format is taken at its word: PNG bytes are not a bitmap.
  EXPECT_FALSE(img.Decode(png, qm::kImageFormatBmp));
}

TEST(ImageEdit, CreateAndPixelAccessStayInBounds) {
  Image img;
  EXPECT_FALSE(img.Create(0, 5, false));
  EXPECT_FALSE(img.Create(qm::kMaxImageSide + 1, 1, false));
  ASSERT_TRUE(img.Create(3, 2, true));
  img.SetPixelColor(2, 1, RGB(1, 2, 3));
  img.SetPixelAlpha(2, 1, 7);
  img.SetPixelColor(3, 1, RGB(9, 9, 9));  // outside: ignored
  EXPECT_EQ(img.GetPixelColor(2, 1), RGB(1, 2, 3));
  EXPECT_EQ(img.GetPixelAlpha(2, 1), 7);
  EXPECT_EQ(img.GetPixelColor(5, 5), 0u);
  Image copy = img;
  EXPECT_EQ(copy.GetPixelColor(2, 1), RGB(1, 2, 3));
  // Values above the range are limited to 255 rather than wrapped; 300 cut to a byte would be 44.
  img.SetOverallAlpha(300);
  EXPECT_EQ(img.GetOverallAlpha(), 255);
}

}  // namespace
