// The program's resources: image lists cut from the bitmap strips with their
// mask colours, bitmaps, cursors, strings and the version record.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "WinTestUtil.h"
#include "platform/ui/ControlsImageList.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/ResourceLoader.h"
#include "resources/ResourceData.h"

namespace {

// Loads the program's built-in resources by number and compares them with known sizes, colours,
// texts and handles. For image lists the strip bitmap is read a second time as the reference, and
// each cell is compared with it pixel by pixel; drawing and explicit masks are tested with small
// bitmaps made on the spot. Bitmaps that a test loads or creates are deleted by that test, while
// cursors are shared and left alone. The version test takes its expected values from the project's
// CMakeLists.txt.
struct Strip {
  UINT bitmap;
  int cx;
  COLORREF mask;
  int images;
  int cy;
};

TEST(UiResourcesTest, ImageListsFromTheStripsMakeTheMaskColourTransparent) {
  qmtest::WinApp();
  const Strip strips[] = {
      {131, 16, RGB(255, 0, 0), 6, 16},
      {141, 16, RGB(255, 0, 255), 2, 16},
      {143, 16, RGB(255, 0, 0), 60, 17},
  };
  for (const Strip& s : strips) {
    HBITMAP bmp = qm::ui::LoadResourceBitmap(static_cast<int>(s.bitmap));
    ASSERT_NE(bmp, nullptr) << s.bitmap;
    const qm::DibBuffer* dib = qm::DibOf(bmp);
    CImageList list;
    ASSERT_TRUE(list.Create(s.bitmap, s.cx, 1, s.mask)) << s.bitmap;
    // The count follows from the width of the strip: bitmap 131 is 96 pixels wide, so cells of 16
    // give 6 images.
    EXPECT_EQ(list.GetImageCount(), s.images) << s.bitmap;
    EXPECT_EQ(list.GetSafeHandle()->ImageSize().cy, s.cy) << s.bitmap;
    // Every pixel of the mask colour is transparent, every other one opaque
    // with the strip's colour.
    int clear = 0, opaque = 0;
    for (int i = 0; i < s.images; ++i) {
      const QImage img = list.GetSafeHandle()->Image(i);
      for (int y = 0; y < s.cy; ++y)
        for (int x = 0; x < s.cx; ++x) {
          // Image i starts at strip column i * cx. With cx 16, column 3 of image 2 is strip column
          // 35.
          const COLORREF c = dib->GetPixel(i * s.cx + x, y);
          const QRgb px = img.pixel(x, y);
          if (c == s.mask) {
            EXPECT_EQ(qAlpha(px), 0);
            ++clear;
          } else {
            EXPECT_EQ(qAlpha(px), 255);
            EXPECT_EQ(RGB(qRed(px), qGreen(px), qBlue(px)), c);
            ++opaque;
          }
        }
    }
    // Both counters must have moved; a strip without its mask colour would otherwise pass without
    // testing transparency.
    EXPECT_GT(clear, 0) << s.bitmap;
    EXPECT_GT(opaque, 0) << s.bitmap;
    DeleteObject(bmp);
  }
}

TEST(UiResourcesTest, DrawingAnImageLeavesItsTransparentPixelsAlone) {
  qmtest::WinApp();
  CImageList list;
  ASSERT_TRUE(list.Create(141, 16, 1, RGB(255, 0, 255)));
  qm::DibBuffer target(16, 16);
  // The background is a colour of its own, so a pixel that the drawing left alone can be
  // recognised.
  target.Fill(RGB(0, 128, 0));
  HBITMAP bmp = qm::CreateBitmapFromDib(target);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bmp);
  ASSERT_TRUE(list.Draw(dc, 1, POINT{0, 0}, ILD_TRANSPARENT));
  // The bitmap has to be out of the device context before that is deleted and the pixels are read.
  SelectObject(dc, old);
  DeleteDC(dc);
  const QImage ticked = list.GetSafeHandle()->Image(1);
  const qm::DibBuffer* out = qm::DibOf(bmp);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const QRgb px = ticked.pixel(x, y);
      // Alpha 0 expects the green background, other values the image's own colour.
      const COLORREF want = qAlpha(px) ? RGB(qRed(px), qGreen(px), qBlue(px)) : RGB(0, 128, 0);
      EXPECT_EQ(out->GetPixel(x, y), want) << x << "," << y;
    }
  DeleteObject(bmp);
}

TEST(UiResourcesTest, AMaskBitmapAndRemovalWork) {
  qmtest::WinApp();
  // At 16 by 8 per image, 32 by 8 pixels make two images.
  qm::DibBuffer pic(32, 8), mask(32, 8);
  pic.Fill(RGB(10, 20, 30));
  mask.Fill(RGB(0, 0, 0));
  // White in the mask means transparent. Column 3 lies in the first image, and its black neighbour
  // at column 4 must stay opaque.
  mask.SetPixel(3, 4, RGB(255, 255, 255));
  HBITMAP p = qm::CreateBitmapFromDib(pic), m = qm::CreateBitmapFromDib(mask);
  HIMAGELIST list = ImageList_Create(16, 8, ILC_COLOR24 | ILC_MASK, 2, 1);
  // Returns the index of the first image added, not how many were added.
  EXPECT_EQ(ImageList_Add(list, p, m), 0);
  EXPECT_EQ(ImageList_GetImageCount(list), 2);
  EXPECT_EQ(qAlpha(list->Image(0).pixel(3, 4)), 0);
  EXPECT_EQ(qAlpha(list->Image(0).pixel(4, 4)), 255);
  EXPECT_TRUE(ImageList_Remove(list, 0));
  EXPECT_EQ(ImageList_GetImageCount(list), 1);
  // Index -1 removes all images.
  EXPECT_TRUE(ImageList_Remove(list, -1));
  EXPECT_EQ(ImageList_GetImageCount(list), 0);
  EXPECT_TRUE(ImageList_Destroy(list));
  // A destroyed list is recognised by its handle: the second destroy fails and the count reads 0.
  EXPECT_FALSE(ImageList_Destroy(list));
  EXPECT_EQ(ImageList_GetImageCount(list), 0);
  DeleteObject(p);
  DeleteObject(m);
}

TEST(UiResourcesTest, BitmapsCursorsAndStringsOfTheProgram) {
  qmtest::WinApp();
  for (int id : {187, 188}) {
    HBITMAP bmp = qm::ui::LoadResourceBitmap(id);
    ASSERT_NE(bmp, nullptr) << id;
    EXPECT_EQ(qm::DibOf(bmp)->Width(), 31);
    DeleteObject(bmp);
  }
  EXPECT_EQ(qm::ui::LoadResourceBitmap(4242), nullptr);
  HBITMAP strip = LoadBitmap(GetModuleHandle(nullptr), 131);
  ASSERT_NE(strip, nullptr);
  EXPECT_EQ(qm::DibOf(strip)->Width(), 96);
  DeleteObject(strip);
  EXPECT_EQ(LoadIcon(GetModuleHandle(nullptr), 380), qm::ui::LoadResourceCursor(380));
  for (int id : {178, 179, 180, 570, 380}) {
    HCURSOR c = qm::ui::LoadResourceCursor(id);
    ASSERT_NE(c, nullptr) << id;
    EXPECT_EQ(qm::ui::LoadResourceCursor(id), c) << id;  // shared
    POINT hot;
    ASSERT_TRUE(GetCursorHotSpot(c, &hot));
    EXPECT_GT(hot.x, 0);
    EXPECT_LT(hot.x, 32);
  }
  EXPECT_EQ(qm::ui::LoadResourceCursor(4242), nullptr);
  EXPECT_EQ(qm::ui::LoadResString(57344), "Quillmar");
  EXPECT_EQ(qm::ui::LoadResString(100),
            "OLE initialization failed.  Make sure that the OLE libraries are the correct version.");
  // An unknown string id gives an empty string, where bitmaps and cursors give null.
  EXPECT_EQ(qm::ui::LoadResString(4242), "");
}

TEST(UiResourcesTest, TheVersionRecordIsTheProjectVersion) {
  // The file is read when the test runs, so the source tree must still be there. If it cannot be
  // opened the text is empty and the search below fails.
  std::ifstream in(std::string(QM_SOURCE_DIR) + "/CMakeLists.txt");
  std::stringstream text;
  text << in.rdbuf();
  std::smatch m;
  // The match keeps iterators into s, so s must outlive the uses of m below.
  const std::string s = text.str();
  ASSERT_TRUE(std::regex_search(s, m, std::regex(R"(project\(\w+ VERSION (\d+)\.(\d+)(?:\.(\d+))?)")));
  const auto& v = qm::res::Version();
  EXPECT_EQ(v.fileVersion[0], std::stoi(m[1]));
  EXPECT_EQ(v.fileVersion[1], std::stoi(m[2]));
  // The third number is optional: VERSION 2.5 gives 2, 5, 0 and the text 2.5.0.0.
  EXPECT_EQ(v.fileVersion[2], m[3].matched ? std::stoi(m[3]) : 0);
  EXPECT_EQ(std::string(v.fileVersionText),
            m[1].str() + "." + m[2].str() + "." + (m[3].matched ? m[3].str() : "0") + ".0");
  EXPECT_STREQ(v.productVersionText, v.fileVersionText);
}

}  // namespace
