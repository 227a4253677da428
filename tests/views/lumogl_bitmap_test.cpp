// The overlay bitmap loader on good and broken files. The same cases run in
// a program built with AddressSanitizer (views/CMakeLists.txt).
#include "BmpFixtures.h"
#include "TempDir.h"
#include "views/LUMOGL.h"

#include <gtest/gtest.h>

namespace {

using qmtest::Bgr;
using qmtest::MakeBmp;

TEST(LoadBmp, ConvertsRowsAndMakesMagentaTransparent) {
  qmtest::TempDir dir;
  // 5 pixels wide: rows of 15 bytes padded to 16.
  const std::string bmp = MakeBmp(5, 3, [](int x, int y) {
    // Row 0 is the bottom row, as BMP stores it, and the loader keeps that order: the check below
    // finds this pixel in the first row of the result.
    if (x == 4 && y == 0) return Bgr{255, 0, 255};  // magenta at the bottom right
    return Bgr{static_cast<unsigned char>(10 * x), static_cast<unsigned char>(20 * y), 200};
  });
  int w = 0, h = 0;
  std::vector<unsigned char> rgba = CLUMOGL::LoadBmp(dir.Write("pic/a.bmp", bmp), w, h);
  ASSERT_EQ(w, 5);
  ASSERT_EQ(h, 3);
  // The 60 bytes hold pixels only: the padding byte at the end of each file row must not reach the
  // result.
  ASSERT_EQ(rgba.size(), 5u * 3 * 4);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 5; ++x) {
      SCOPED_TRACE(testing::Message() << x << "," << y);
      const unsigned char* p = &rgba[(y * 5 + x) * 4];
      if (x == 4 && y == 0) {
        EXPECT_EQ(p[0], 255);
        EXPECT_EQ(p[1], 0);
        EXPECT_EQ(p[2], 255);
        EXPECT_EQ(p[3], 0);
      } else {
        // The file stores blue, green, red and the result is red, green, blue, alpha. Pixel (2,1)
        // is written as 20, 20, 200 and comes back as 200, 20, 20, 255.
        EXPECT_EQ(p[0], 200);  // red
        EXPECT_EQ(p[1], 20 * y);
        EXPECT_EQ(p[2], 10 * x);
        EXPECT_EQ(p[3], 255);
      }
    }
  }
}

// Transparency needs an exact match on all three channels; each pixel here is off by one in a
// single channel and keeps alpha 255.
TEST(LoadBmp, NearMagentaStaysOpaque) {
  qmtest::TempDir dir;
  const std::string bmp = MakeBmp(2, 1, [](int x, int) { return x ? Bgr{255, 1, 255} : Bgr{254, 0, 255}; });
  int w = 0, h = 0;
  std::vector<unsigned char> rgba = CLUMOGL::LoadBmp(dir.Write("b.bmp", bmp), w, h);
  ASSERT_EQ(rgba.size(), 8u);
  EXPECT_EQ(rgba[3], 255);
  EXPECT_EQ(rgba[7], 255);
}

TEST(LoadBmp, FindsFileWithoutRegardToCase) {
  qmtest::TempDir dir;
  dir.Write("Pic/Logo.BMP", MakeBmp(1, 1, [](int, int) { return Bgr{1, 2, 3}; }));
  int w = 0, h = 0;
  // The path differs from the file on disk in the case of both folder and name, and uses
  // backslashes as well. One pixel gives 4 bytes.
  EXPECT_EQ(CLUMOGL::LoadBmp(dir.path() + "\\pic\\logo.bmp", w, h).size(), 4u);
}

// Every broken file is refused with nothing returned and the sizes 0.
TEST(LoadBmp, RefusesBrokenFiles) {
  // Valid base for the broken copies: rows of 4 pixels take 12 bytes and need no padding, so the
  // pixel data is 48 bytes.
  const std::string good = MakeBmp(4, 4, [](int, int) { return Bgr{1, 2, 3}; });
  // Overwrites one 32-bit header field in a copy. By the BMP layout, 10 is the pixel offset, 14
  // the info header size, 18 the width, 22 the height, 30 the compression and 34 the image size.
  auto with = [&](std::size_t at, std::uint32_t v) {
    std::string s = good;
    qmtest::PutU32(s, at, v);
    return s;
  };
  auto with16 = [&](std::size_t at, std::uint16_t v) {
    std::string s = good;
    qmtest::PutU16(s, at, v);
    return s;
  };
  struct Case {
    const char* name;
    std::string bytes;
  };
  std::string notBm = good;
  notBm[0] = 'X';
  const Case cases[] = {
      {"empty", ""},
      {"short file header", good.substr(0, 10)},
      {"not BM", notBm},
      {"8 bits per pixel", MakeBmp(
                               4, 4,
                               [](int, int) {
                                 return Bgr{1, 2, 3};
                               },
                               8)},
      {"32 bits per pixel", with16(28, 32)},
      {"compressed", with(30, 1)},
      {"cut in the header", good.substr(0, 40)},
      {"cut in the pixels", good.substr(0, good.size() - 1)},
      {"pixel offset inside the file header", with(10, 4)},
      {"pixel offset beyond the file", with(10, 60000)},
      {"huge pixel offset", with(10, 0x7FFFFFF0)},
      {"info header larger than the offset", with(14, 4000)},
      {"core header", with(14, 12)},
      {"zero width", with(18, 0)},
      {"negative width", with(18, 0xFFFFFFFF)},
      {"negative height", with(22, 0xFFFFFFFC)},
      {"huge width", with(18, 0x7FFFFFFF)},
      {"huge height", with(22, 0x40000000)},
      {"too many pixels",
       [&] {
         // Neither side is extreme alone, but together they make 64 million pixels, or 192 million
         // bytes at 24 bits.
         std::string s = with(18, 8000);
         qmtest::PutU32(s, 22, 8000);
         return s;
       }()},
      {"rows overflow 32 bits",
       [&] {
         // Three bytes per pixel make 0x100000002, which wraps to 2 in 32 bits; a row would then
         // seem to need 4 bytes padded, and three such rows would fit the 48 bytes present.
         std::string s = with(18, 0x55555556);
         qmtest::PutU32(s, 22, 3);
         return s;
       }()},
      {"image size smaller than the rows", with(34, 10)},
      {"wider than the data", with(18, 100)},
  };
  qmtest::TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starting at 7 shows that the loader itself writes the zeros when it refuses a file.
    int w = 7, h = 7;
    EXPECT_TRUE(CLUMOGL::LoadBmp(dir.Write("bad.bmp", c.bytes), w, h).empty());
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
  }
  int w = 0, h = 0;
  EXPECT_TRUE(CLUMOGL::LoadBmp(dir / "missing.bmp", w, h).empty());
  EXPECT_TRUE(CLUMOGL::LoadBmp(dir.path(), w, h).empty());  // a folder
  // A stated image size larger than the rows (trailing padding) is fine.
  EXPECT_EQ(CLUMOGL::LoadBmp(dir.Write("pad.bmp", with(34, 4096) + std::string(4096, '\0')), w, h).size(), 64u);
}

}  // namespace
