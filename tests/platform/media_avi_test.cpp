// The AVI writer: what FFmpeg reads back from a written file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/media/AviWriter.h"
#include "tests/recorder/AviReadBack.h"

namespace {

using qm::media::AviWriter;
using qm::media::Frame24;

struct Rgb {
  int r, g, b;
};

// Quarters of the picture in four colours, the quarter shifted by n.
Rgb PatternAt(int x, int y, int w, int h, int n) {
  static const Rgb colours[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
  // q counts left-top, right-top, left-bottom, right-bottom as 0 to 3. At 56,8 in a 64 by 48
  // picture q is 1, which gives green for n = 0 and blue for n = 1.
  const int q = (x < w / 2 ? 0 : 1) + (y < h / 2 ? 0 : 2);
  return colours[(q + n) % 4];
}

Frame24 PatternFrame(int w, int h, int n) {
  Frame24 f;
  // EXPECT is used because an ASSERT returns without a value and does not compile in a function
  // that returns a frame.
  EXPECT_TRUE(f.Allocate(w, h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const Rgb c = PatternAt(x, y, w, h, n);
      std::uint8_t* p = f.Row(y) + 3 * x;
      // A pixel is stored blue first, then green, then red.
      p[0] = static_cast<std::uint8_t>(c.b);
      p[1] = static_cast<std::uint8_t>(c.g);
      p[2] = static_cast<std::uint8_t>(c.r);
    }
  return f;
}

class AviWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep tests that run at the same time out of each other's
    // folder.
    dir_ = std::filesystem::temp_directory_path() / ("qm_avi_" + std::to_string(::getpid()) + "_" +
                                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
    path_ = (dir_ / "out.avi").string();
    fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd_, 0);
  }
  void TearDown() override {
    // GoogleTest calls TearDown even when an ASSERT in SetUp fails, so the descriptor may still be
    // -1 here.
    if (fd_ >= 0) ::close(fd_);
    std::filesystem::remove_all(dir_);
  }
  std::filesystem::path dir_;
  std::string path_;
  int fd_ = -1;
};

TEST_F(AviWriterTest, MicrosoftVideo1FileReadsBackWithSizeRateCountAndPattern) {
  AviWriter writer;
  ASSERT_TRUE(writer.Open(fd_, 64, 48, 20, "MSVC", 20)) << writer.Error();
  for (int n = 0; n < 25; ++n) ASSERT_TRUE(writer.Write(PatternFrame(64, 48, n), n)) << writer.Error();
  ASSERT_TRUE(writer.Close()) << writer.Error();

  const auto back = qm::test::ReadAvi(path_);
  ASSERT_TRUE(back.ok);
  EXPECT_EQ(back.format, "avi");
  EXPECT_EQ(back.codec, "msvideo1");
  EXPECT_EQ(back.width, 64);
  EXPECT_EQ(back.height, 48);
  EXPECT_EQ(back.rate.num, 20);
  EXPECT_EQ(back.rate.den, 1);
  ASSERT_EQ(back.frames.size(), 25u);
  // The picture comes back upright, each frame with its own shift, within
  // the codec's 5 bits a channel.
  for (int n : {0, 1, 7, 24}) {
    // One point in each quarter, at least 16 pixels from the inner borders, so that blocks coded
    // across a border cannot blur the result.
    for (auto [x, y] : {std::pair{8, 8}, {56, 8}, {8, 40}, {56, 40}}) {
      const Rgb want = PatternAt(x, y, 64, 48, n);
      const std::uint8_t* got = back.frames[n].At(x, y);
      // The frames read back hold red first, the reverse of the order in Frame24.
      EXPECT_NEAR(got[0], want.r, 8) << "frame " << n << " at " << x << "," << y;
      EXPECT_NEAR(got[1], want.g, 8);
      EXPECT_NEAR(got[2], want.b, 8);
    }
  }
}

TEST_F(AviWriterTest, SkippedSampleNumbersKeepTheFileInRealTime) {
  AviWriter writer;
  ASSERT_TRUE(writer.Open(fd_, 16, 16, 20, "MSVC", 20)) << writer.Error();
  // Samples 2, 3 and 5 to 8 are left out, as when a recorder falls behind.
  for (long sample : {0L, 1L, 4L, 9L})
    ASSERT_TRUE(writer.Write(PatternFrame(16, 16, static_cast<int>(sample)), sample));
  ASSERT_TRUE(writer.Close());
  const auto back = qm::test::ReadAvi(path_);
  ASSERT_TRUE(back.ok);
  // The stream runs to the last sample: 10 frame slots of 1/20 s.
  EXPECT_EQ(back.containerFrames, 10);
  // At least four, because the check leaves open whether the reader also returns something for the
  // skipped slots.
  ASSERT_GE(back.pts.size(), 4u);
  EXPECT_EQ(back.pts.front(), 0);
  EXPECT_EQ(back.pts.back(), 9);
}

TEST_F(AviWriterTest, RefusesWhatItCannotWrite) {
  struct Case {
    int w, h;
    const char* fourcc;
  };
  // In turn: a width and a height that are not multiples of 4, an empty picture, an unknown codec
  // code and a code that is too short.
  for (const Case& c :
       {Case{30, 48, "MSVC"}, Case{64, 46, "MSVC"}, Case{0, 0, "MSVC"}, Case{64, 48, "ZZZZ"}, Case{64, 48, "MS"}}) {
    AviWriter writer;
    EXPECT_FALSE(writer.Open(fd_, c.w, c.h, 20, c.fourcc, 20)) << c.w << "x" << c.h << " " << c.fourcc;
    EXPECT_FALSE(writer.Error().empty());
  }
  AviWriter writer;
  ASSERT_TRUE(writer.Open(fd_, 16, 16, 20, "MSVC", 20));
  // The file was opened for a width of 16, so a frame 20 wide must be refused.
  EXPECT_FALSE(writer.Write(PatternFrame(20, 16, 0), 0));
}

TEST_F(AviWriterTest, AWriteErrorOfTheDescriptorIsReported) {
  const int readOnly = ::open(path_.c_str(), O_RDONLY);
  ASSERT_GE(readOnly, 0);
  AviWriter writer;
  // The error may surface at the header, at a frame or at the close, so the test asks that one of
  // them reports it, not which.
  bool ok = writer.Open(readOnly, 16, 16, 20, "MSVC", 20);
  for (int n = 0; ok && n < 40; ++n) ok = writer.Write(PatternFrame(16, 16, n), n);
  if (ok) ok = writer.Close();
  EXPECT_FALSE(ok);
  ::close(readOnly);
}

TEST(FrameSize, RoundsDownToMultiplesOfFourAndAtLeastFour) {
  // Values below 4 are raised to 4, the rest go down: 1279 becomes 319 * 4 = 1276.
  for (auto [in, out] : {std::pair{0, 4}, {2, 4}, {4, 4}, {7, 4}, {8, 8}, {321, 320}, {1279, 1276}})
    EXPECT_EQ(qm::media::RoundFrameSize(in), out) << in;
}

}  // namespace
