// The capture area's arithmetic, the flashing frame's shape, the recording
// size check, sample numbers and the temporary file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "recorder/CamSettingDlg.h"
#include "recorder/CaptureArea.h"
#include "recorder/RecordThread.h"
#include "recorder/TempAvi.h"
#include "recorder/TitleMask.h"
#include "tests/platform/WinTestUtil.h"

using namespace recorder;

namespace {

bool Same(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::string Text(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "-" + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

// Right and bottom are the last pixel inside, so 900 to 1219 is 320 wide. Pushed back to end at
// 1023, it starts at 704 and keeps its size. Only a rectangle larger than the screen is cut.
TEST(CaptureArea, NormalizeAndClampKeepsTheSizeOnTheScreen) {
  struct Case {
    RECT in;
    RECT out;
  };
  const Case cases[] = {
      {{500, 400, 100, 100}, {100, 100, 500, 400}},    // dragged backwards
      {{-20, -10, 299, 189}, {0, 0, 319, 199}},        // off the top left
      {{900, 700, 1219, 899}, {704, 568, 1023, 767}},  // off the bottom right
      {{0, 0, 1999, 999}, {0, 0, 1023, 767}},          // larger than the screen
      {{0, 0, 1023, 767}, {0, 0, 1023, 767}},          // the whole screen
  };
  for (const Case& c : cases) {
    const RECT got = NormalizeAndClampRect(c.in, 1024, 768);
    EXPECT_TRUE(Same(got, c.out)) << Text(c.in) << " gave " << Text(got);
  }
}

TEST(CaptureArea, FixedBandFollowsTheMouseInsideTheScreen) {
  // The band is 320 x 200 and hangs around the mouse by its centre. For the mouse at (512, 384) it
  // starts at 512 - 159 = 353 and 384 - 99 = 285; near an edge it is moved back whole, not cut.
  const BandOffsets o = OffsetsFromCentre({0, 0, 319, 199});
  struct Case {
    POINT mouse;
    RECT band;
  };
  const Case cases[] = {
      {{1000, 10}, {704, 0, 1023, 199}},
      {{5, 760}, {0, 568, 319, 767}},
      {{512, 384}, {353, 285, 672, 484}},
  };
  for (const Case& c : cases) {
    const RECT got = BandAtMouse(o, c.mouse.x, c.mouse.y, 1024, 768);
    EXPECT_TRUE(Same(got, c.band)) << c.mouse.x << "," << c.mouse.y << " gave " << Text(got);
  }
}

TEST(CaptureArea, BandsOfOnePixelPickNothing) {
  // One side without extent is enough to make a band empty. Corners in reverse order still count
  // as a band, because a drag may go up and to the left.
  EXPECT_TRUE(IsEmptyBand({100, 100, 100, 100}));
  EXPECT_TRUE(IsEmptyBand({100, 100, 300, 100}));
  EXPECT_FALSE(IsEmptyBand({100, 100, 101, 101}));
  EXPECT_FALSE(IsEmptyBand({500, 400, 100, 100}));
}

TEST(CaptureArea, LabelGoesAboveTheBandOrBelowItNearTheTop) {
  // With a height of 13 the label sits 18 pixels above the band's top and 10 to the right of its
  // left edge. For a top of 10 that would be -8, off the screen, so it goes 5 below the bottom, at
  // 305.
  const POINT above = LabelPosition({100, 100, 400, 300}, 13);
  EXPECT_EQ(above.x, 110);
  EXPECT_EQ(above.y, 100 - 18);
  const POINT below = LabelPosition({100, 10, 400, 300}, 13);
  EXPECT_EQ(below.y, 305);
}

TEST(FlashingFrame, RegionIsFourCornerMarksOutsideTheRectangle) {
  // A rectangle of 200 x 100: the window starts 4 pixels before it.
  HRGN r = CreateFlashingRegion(200, 100);
  struct Probe {
    int x, y;
    bool inside;
  };
  // The points are in window coordinates, where the recorded rectangle covers 4 to 203 across and
  // 4 to 103 down. The marks are 4 pixels thick and reach 24 pixels along each side from the
  // corner.
  const Probe probes[] = {
      {0, 0, true},     {3, 23, true},   {23, 3, true},    {4, 4, false},      // top left mark, not the inside
      {3, 24, false},   {24, 3, false},  {100, 2, false},  {2, 50, false},     // the sides' middles are cut
      {205, 0, true},   {206, 23, true}, {207, 0, false},                      // top right
      {0, 106, true},   {3, 88, true},   {206, 106, true}, {150, 150, false},  // bottom corners, outside
      {100, 50, false},                                                        // the recorded rectangle
  };
  for (const Probe& p : probes) EXPECT_EQ(PtInRegion(r, p.x, p.y) != FALSE, p.inside) << p.x << "," << p.y;
  DeleteObject(r);
  // The window is the rectangle grown by 4 on each side: 50 - 4 = 46 and 50 + 200 + 4 = 254.
  const RECT at = FlashingWindowRect(50, 60, 200, 100);
  EXPECT_TRUE(Same(at, {46, 56, 254, 164}));
}

// Around 8 x 8 the window is 16 pixels wide, less than one mark's 24, so there is no middle left
// to cut out of a side.
TEST(FlashingFrame, SmallRectanglesKeepWholeSides) {
  HRGN r = CreateFlashingRegion(8, 8);
  EXPECT_TRUE(PtInRegion(r, 8, 1));   // the top side's middle stays
  EXPECT_FALSE(PtInRegion(r, 8, 8));  // the inside does not
  DeleteObject(r);
}

// Several limits can be broken at once, but one message comes back: 0 x 0 reports the width. The
// limit of 2000 shows only on screens larger than that.
TEST(RecordSize, CheckedAgainstTheScreenAndTheSettingsRange) {
  struct Case {
    int w, h, sw, sh;
    const char* problem;  // null: accepted
  };
  const Case cases[] = {
      {1024, 768, 1024, 768, nullptr},
      {2, 2, 1024, 768, nullptr},
      {1025, 768, 1024, 768, "The width must be smaller than the screen width (1024)"},
      {1024, 769, 1024, 768, "The height must be smaller than the screen height (768)"},
      {0, 0, 1024, 768, "The width must be at least 2"},  // width before height
      {1, 300, 1024, 768, "The width must be at least 2"},
      {300, -5, 1024, 768, "The height must be at least 2"},
      {2001, 300, 2560, 1440, "The width must be at most 2000"},
      {2000, 1440, 2560, 1440, nullptr},
      {300, 2001, 2560, 2400, "The height must be at most 2000"},
  };
  for (const Case& c : cases) {
    // An empty result means accepted. The value_or text makes a size that was accepted by mistake
    // readable in the failure message.
    const auto got = CheckRecordSize(c.w, c.h, c.sw, c.sh);
    if (c.problem)
      EXPECT_EQ(got.value_or("accepted"), c.problem) << c.w << "x" << c.h;
    else
      EXPECT_FALSE(got) << c.w << "x" << c.h << ": " << *got;
  }
}

TEST(RecordThread, SampleNumbersAreTwentyASecond) {
  // A sample lasts 50 ms and the division rounds down: 49 ms is still sample 0, and 1020 ms is
  // sample 20.
  for (auto [ms, sample] : {std::pair{0LL, 0L}, {49LL, 0L}, {50LL, 1L}, {1020LL, 20L}, {60000LL, 1200L}})
    EXPECT_EQ(SampleNumber(ms), sample) << ms;
}

// Gives each test a folder named after the process and the test, so that tests running side by
// side do not meet at the same ~temp.avi.
class TempAviTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("qm_tmpavi_" + std::to_string(::getpid()) + "_" +
                                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string Fixed() const { return (dir_ / "~temp.avi").string(); }
  std::filesystem::path dir_;
};

TEST_F(TempAviTest, TheFixedNameIsTruncatedAndWrittenThroughTheDescriptor) {
  { std::ofstream(Fixed()) << "an old recording"; }
  TempAvi t = CreateTempAvi(dir_.string());
  ASSERT_GE(t.fd, 0) << t.error;
  EXPECT_EQ(t.path, Fixed());
  // The old content has to be gone as soon as the file is opened, or a shorter recording would
  // keep the tail of the old one.
  EXPECT_EQ(std::filesystem::file_size(Fixed()), 0u);
  ASSERT_EQ(::write(t.fd, "RIFF", 4), 4);
  ::close(t.fd);
  EXPECT_EQ(std::filesystem::file_size(Fixed()), 4u);
}

// With a link at the fixed name, the recording gets another .avi name in the same folder. The
// link's target keeps its 7 bytes, which shows that it was neither truncated nor written.
TEST_F(TempAviTest, ALinkInItsPlaceIsNeverFollowed) {
  const auto target = dir_ / "elsewhere";
  { std::ofstream(target) << "keep me"; }
  std::filesystem::create_symlink(target, Fixed());
  TempAvi t = CreateTempAvi(dir_.string());
  ASSERT_GE(t.fd, 0) << t.error;
  ::close(t.fd);
  EXPECT_NE(t.path, Fixed());
  EXPECT_EQ(std::filesystem::path(t.path).parent_path(), dir_);
  EXPECT_EQ(std::filesystem::path(t.path).extension(), ".avi");
  EXPECT_EQ(std::filesystem::file_size(target), 7u);
}

TEST_F(TempAviTest, AFileAnotherRecordingHoldsIsLeftAlone) {
  { std::ofstream(Fixed()) << "recording"; }
  // A flock lock belongs to the open file, not to the process, so this second descriptor blocks
  // CreateTempAvi just as another running recorder would.
  const int holder = ::open(Fixed().c_str(), O_RDWR);
  ASSERT_EQ(::flock(holder, LOCK_EX), 0);
  TempAvi t = CreateTempAvi(dir_.string());
  ASSERT_GE(t.fd, 0) << t.error;
  ::close(t.fd);
  EXPECT_NE(t.path, Fixed());
  // Still the 9 bytes of "recording": the lock has to be tested before anything is truncated.
  EXPECT_EQ(std::filesystem::file_size(Fixed()), 9u);
  ::close(holder);
}

TEST_F(TempAviTest, GivesUpAfterItsTriesWithAReason) {
  // A folder that is a file: no name in it can be created.
  const auto notAFolder = dir_ / "file";
  { std::ofstream(notAFolder) << "x"; }
  // With a limit of 3 tries the call ends with a negative descriptor, an empty path and an error
  // that names the fixed file.
  TempAvi t = CreateTempAvi(notAFolder.string(), 3);
  EXPECT_LT(t.fd, 0);
  EXPECT_TRUE(t.path.empty());
  EXPECT_NE(t.error.find("~temp.avi"), std::string::npos) << t.error;
}

}  // namespace

namespace {

TEST(TitleMask, TheTitleIsLaidOverTheFrameInYellowClippedToIt) {
  qmtest::WinApp();
  const TitleMask mask = RenderTitleMask("WWWW", 200, 100);
  ASSERT_GT(mask.width, 10);
  ASSERT_GT(mask.height, 5);
  qm::media::Frame24 frame;
  ASSERT_TRUE(frame.Allocate(130, 40));
  DrawTitle(frame, mask, kTitleX, kTitleY);  // only 10 columns inside
  int yellow = 0, elsewhere = 0;
  for (int y = 0; y < frame.height; ++y)
    for (int x = 0; x < frame.width; ++x) {
      // Frame24 stores blue, green, red, so yellow means high values in p[2] and p[1] and zero in
      // p[0].
      const std::uint8_t* p = frame.Row(y) + 3 * x;
      const bool lit = p[0] != 0 || p[1] != 0 || p[2] != 0;
      // Counts lit pixels left of or above the title's origin; this needs a frame that starts out
      // black.
      if (lit && (x < kTitleX || y < kTitleY)) ++elsewhere;
      yellow += p[2] > 200 && p[1] > 200 && p[0] == 0;
    }
  EXPECT_GT(yellow, 0);
  EXPECT_EQ(elsewhere, 0);
  // Without text or without room the mask has width 0, which stands for nothing to draw.
  EXPECT_EQ(RenderTitleMask("", 200, 100).width, 0);
  EXPECT_EQ(RenderTitleMask("WWWW", 0, 100).width, 0);
}

}  // namespace
