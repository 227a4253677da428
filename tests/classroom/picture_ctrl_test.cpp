// The picture control: where its scroll bars go, what each scroll code does
// to the part shown, and the pixels it shows at each offset.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include "TempDir.h"
#include "classroom/PictureCtrl.h"
#include "platform/ui/Dialog.h"
#include "platform/win/DibBuffer.h"
#include "tests/platform/WinTestUtil.h"

namespace {

using classroom::CPictureCtrl;
using classroom::LayoutPictureBars;
using classroom::PictureBarLayout;

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(PictureBarLayout, BarsFollowThePictureSize) {
  const RECT client{0, 0, 200, 100};
  struct Case {
    int w, h;
    bool horizontal, vertical;
    int mode;
    RECT visible;
    int hPage, vPage;
  } cases[] = {
      {150, 80, false, false, 4, {0, 0, 200, 100}, 0, 0},
      {200, 100, false, false, 4, {0, 0, 200, 100}, 0, 0},
      // Ten pixels wider and lower than the control: the horizontal bar alone,
      // unless the picture is also higher than what the bar leaves.
      {210, 80, true, false, 1, {0, 0, 200, 80}, 200, 0},
      {210, 81, true, true, 3, {0, 0, 180, 80}, 180, 80},
      {150, 120, false, true, 2, {0, 0, 180, 100}, 0, 100},
      {181, 120, true, true, 3, {0, 0, 180, 80}, 180, 80},
      {600, 400, true, true, 3, {0, 0, 180, 80}, 180, 80},
  };
  for (const Case& c : cases) {
    const PictureBarLayout l = LayoutPictureBars(client, c.w, c.h, 20, 20);
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    EXPECT_EQ(l.horizontal, c.horizontal);
    EXPECT_EQ(l.vertical, c.vertical);
    EXPECT_EQ(l.mode, c.mode);
    EXPECT_TRUE(SameRect(l.visible, c.visible));
    if (c.horizontal) {
      EXPECT_EQ(l.hPage, c.hPage);
      EXPECT_TRUE(SameRect(l.hBar, RECT{0, 80, c.hPage, 100}));
    }
    if (c.vertical) {
      EXPECT_EQ(l.vPage, c.vPage);
      EXPECT_TRUE(SameRect(l.vBar, RECT{180, 0, 200, c.vPage}));
    }
  }
}

TEST(PictureScrolling, EachCodeMovesTheOffset) {
  struct Case {
    WORD code;
    int expected;
  } cases[] = {
      {SB_LINEUP, 30}, {SB_LINEDOWN, 70}, {SB_PAGEUP, 0},     {SB_PAGEDOWN, 150},     {SB_THUMBTRACK, 70},
      {SB_TOP, 0},     {SB_BOTTOM, 200},  {SB_ENDSCROLL, 42}, {SB_THUMBPOSITION, 42},
  };
  for (const Case& c : cases) EXPECT_EQ(classroom::ScrollOffset(c.code, 50, 70, 0, 300, 100, 42), c.expected) << c.code;
  // A page down near the end stops where the last page shows.
  EXPECT_EQ(classroom::ScrollOffset(SB_PAGEDOWN, 180, 0, 0, 300, 100, 0), 200);
}

// Left half red, right half blue; the lower half has full green added.
std::string QuadrantPng(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      image.setPixel(x, y, qRgb(x < w / 2 ? 255 : 0, y < h / 2 ? 0 : 255, x < w / 2 ? 0 : 255));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes.toStdString();
}

class PictureControl : public ::testing::Test {
 protected:
  void SetUp() override {
    qmtest::WinApp();
    ASSERT_TRUE(dialog_.Create(210));
    dialog_.ShowWindow(SW_SHOW);
    ASSERT_TRUE(picture_.SubclassDlgItem(1521, &dialog_));
    picture_.SetWindowPos(nullptr, 10, 10, 200, 100, SWP_NOZORDER);
  }
  void TearDown() override {
    picture_.UnsubclassWindow();
    dialog_.DestroyWindow();
  }
  // The colour the control shows at a client point, as 0xBBGGRR.
  std::uint32_t Shown(int x, int y) {
    picture_.OnPaint();
    const qm::DibBuffer* dib = qm::DibOf(picture_.GetBitmap());
    return dib ? dib->GetPixel(x, y) & 0xFFFFFF : 0xDEAD;
  }
  void Scroll(UINT message, WORD code, CScrollBar* bar) {
    picture_.SendMessage(message, MAKEWPARAM(code, 0), reinterpret_cast<LPARAM>(bar->GetSafeHwnd()));
  }

  qmtest::TempDir dir_;
  CDialog dialog_;
  CPictureCtrl picture_;
};

constexpr std::uint32_t kRed = 0x0000FF, kBlue = 0xFF0000, kYellow = 0x00FFFF, kWhite = 0xFFFFFF;

TEST_F(PictureControl, SmallPictureShowsWholeWithoutBars) {
  picture_.SetPicture(dir_.Write("small.png", QuadrantPng(100, 50)), {0, 0, 200, 100}, {0, 0, 0, 0});
  EXPECT_EQ(picture_.Mode(), 4);
  EXPECT_FALSE(picture_.BarsShown());
  EXPECT_FALSE(picture_.VerticalBar()->IsWindowVisible());
  EXPECT_FALSE(picture_.HorizontalBar()->IsWindowVisible());
  EXPECT_EQ(Shown(0, 0), kRed);
  EXPECT_EQ(Shown(60, 0), kBlue);
  EXPECT_EQ(Shown(10, 40), kYellow);
  EXPECT_EQ(Shown(150, 70), kWhite);  // outside the picture: the background
}

TEST_F(PictureControl, LargePictureScrollsEachBarOnItsOwn) {
  picture_.SetPicture(dir_.Write("large.png", QuadrantPng(300, 200)), {0, 0, 200, 100}, {0, 0, 20, 20});
  ASSERT_EQ(picture_.Mode(), 3);
  EXPECT_TRUE(picture_.VerticalBar()->IsWindowVisible());
  EXPECT_TRUE(picture_.HorizontalBar()->IsWindowVisible());
  EXPECT_EQ(Shown(0, 0), kRed);
  Scroll(WM_HSCROLL, SB_BOTTOM, picture_.HorizontalBar());
  EXPECT_EQ(picture_.HorizontalOffset(), 300 - 180);
  // Picture column 120 + 40 = 160 is in the right half.
  EXPECT_EQ(Shown(40, 0), kBlue);
  EXPECT_EQ(Shown(20, 0), kRed);
  Scroll(WM_VSCROLL, SB_BOTTOM, picture_.VerticalBar());
  EXPECT_EQ(picture_.VerticalOffset(), 200 - 80);
  Scroll(WM_VSCROLL, SB_LINEUP, picture_.VerticalBar());
  EXPECT_EQ(picture_.VerticalOffset(), 100);
  Scroll(WM_VSCROLL, SB_TOP, picture_.VerticalBar());
  EXPECT_EQ(picture_.VerticalOffset(), 0);
  EXPECT_EQ(picture_.HorizontalOffset(), 120);
  Scroll(WM_HSCROLL, SB_TOP, picture_.HorizontalBar());
  EXPECT_EQ(picture_.HorizontalOffset(), 0);
  // A line up at the top stays inside the picture.
  Scroll(WM_VSCROLL, SB_LINEUP, picture_.VerticalBar());
  EXPECT_EQ(picture_.VerticalOffset(), 0);
}

TEST_F(PictureControl, FreeingHidesAndKeepsTheDisplaySize) {
  picture_.SetPicture(dir_.Write("large.png", QuadrantPng(300, 200)), {0, 0, 250, 120}, {0, 0, 0, 0});
  EXPECT_EQ(picture_.DisplaySize().cx, 250);
  picture_.FreePicture();
  EXPECT_FALSE(picture_.IsWindowVisible());
  EXPECT_FALSE(picture_.Picture().Loaded());
  EXPECT_FALSE(picture_.BarsShown());
  RECT r;
  picture_.GetClientRect(&r);
  EXPECT_EQ(r.right, 250);
  EXPECT_EQ(r.bottom, 120);
  // An empty path with no picture changes nothing; an empty display
  // rectangle keeps the display size.
  picture_.SetPicture("", {0, 0, 0, 0}, {0, 0, 0, 0});
  EXPECT_FALSE(picture_.Picture().Loaded());
  picture_.SetPicture(dir_.Write("small.png", QuadrantPng(40, 40)), {0, 0, 0, 0}, {0, 0, 0, 0});
  EXPECT_EQ(picture_.DisplaySize().cx, 250);
}

TEST_F(PictureControl, BytesThatAreNoPictureLeaveItEmpty) {
  EXPECT_FALSE(picture_.LoadPictureBytes("not a picture"));
  EXPECT_FALSE(picture_.Picture().Loaded());
  EXPECT_TRUE(picture_.LoadPictureBytes(QuadrantPng(30, 20)));
  picture_.Picture().UpdateSizeOnDC(nullptr);
  EXPECT_EQ(picture_.Picture().Width(), 30);
  EXPECT_EQ(picture_.Picture().WidthUnits(), 794);  // 30 pixels at 96 per inch in 0.01 mm
}

}  // namespace
