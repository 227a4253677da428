// Text drawn into images for the overlay: every script shows, sizes follow
// the font.
#include "platform/GlyphImage.h"
#include "views/OverlayText.h"

#include <gtest/gtest.h>
#include <QGuiApplication>
#include <cstdlib>

namespace {

int Covered(const qm::GlyphImage& image) {
  int n = 0;
  for (std::size_t i = 3; i < image.rgba.size(); i += 4) n += image.rgba[i] > 128;
  return n;
}

// In a process of its own, since another test of this program may have
// started the application object already.
TEST(GlyphImage, NeedsTheApplication) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        const bool none = !QCoreApplication::instance() && qm::RenderGlyphImage("X", qm::OverlayFont()).width == 0;
        std::exit(none ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

TEST(GlyphImage, DrawsLatinAndChineseText) {
  static int argc = 1;
  static char name[] = "glyph_image_test";
  static char* argv[] = {name, nullptr};
  if (!QCoreApplication::instance()) new QGuiApplication(argc, argv);

  const qm::GlyphImage latin = qm::RenderGlyphImage("X Y Z", qm::OverlayFont());
  ASSERT_GT(latin.width, 0);
  EXPECT_GE(latin.height, 12);
  EXPECT_EQ(latin.rgba.size(), static_cast<std::size_t>(latin.width) * latin.height * 4);
  EXPECT_GT(Covered(latin), 10);
  for (std::size_t i = 0; i < latin.rgba.size(); i += 4) {
    ASSERT_EQ(latin.rgba[i], 255);  // white, coverage in alpha
  }
  const qm::GlyphImage chinese = qm::RenderGlyphImage("装配进度", qm::OverlayFont());
  ASSERT_GT(chinese.width, 0);
  EXPECT_GT(Covered(chinese), 40);
  // Real glyphs, not one missing-glyph box for every character.
  const qm::GlyphImage a = qm::RenderGlyphImage("装", qm::OverlayFont());
  const qm::GlyphImage b = qm::RenderGlyphImage("配", qm::OverlayFont());
  EXPECT_NE(a.rgba, b.rgba);

  qm::GlyphFont big = qm::OverlayFont();
  big.pixelHeight = 24;
  const qm::GlyphImage large = qm::RenderGlyphImage("X Y Z", big);
  EXPECT_GT(large.width, latin.width * 3 / 2);

  // The bottom row of the image comes first: a low bar '_' covers the
  // first rows, not the last ones.
  const qm::GlyphImage low = qm::RenderGlyphImage("____", qm::OverlayFont());
  int firstHalf = 0, secondHalf = 0;
  for (int y = 0; y < low.height; ++y)
    for (int x = 0; x < low.width; ++x)
      (y < low.height / 2 ? firstHalf : secondHalf) += low.rgba[(y * low.width + x) * 4 + 3] > 128;
  EXPECT_GT(firstHalf, secondHalf);

  EXPECT_EQ(qm::RenderGlyphImage("", qm::OverlayFont()).width, 0);
  int w = 0, h = 0;
  qm::MeasureOverlayText("X Y Z", qm::OverlayFont(), w, h);
  EXPECT_EQ(w, latin.width);
  EXPECT_EQ(h, latin.height);
}

}  // namespace
