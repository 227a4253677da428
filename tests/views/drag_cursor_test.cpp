// Drag cursors from the sample library pictures: an element's icon alone, a
// tool's bitmap alone, both composed through temp.bmp; the crosshair, the
// hot spot and the bitmap file layout.
#include <gtest/gtest.h>

#include <QApplication>

#include <filesystem>
#include <string>

#include "TempDir.h"
#include "core/LibraryCatalogue.h"
#include "platform/Paths.h"
#include "platform/Utility.h"
#include "views/DragCursor.h"

namespace {

namespace fs = std::filesystem;

// Runs the drag cursor on a private copy of the sample data, since composing element and tool
// writes temp.bmp into the data root.
class DragCursorTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Static, because QApplication keeps references to argc and argv for as long as it lives.
    static int argc = 1;
    static char name[] = "drag_cursor_test";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
  }
  void SetUp() override {
    fs::copy(QM_TEST_DATA_ROOT, m_root.path(), fs::copy_options::recursive);
    // The data root must be set before the catalogue is initialised, so that this copy is the one
    // in use.
    SetLanIniPath(m_root.path());
    const std::string pictures = m_root.path() + "/pictures";
    m_elementIcon = pictures + "/gearpump/components/icon/gear_set.bmp";
    m_toolBitmap = pictures + "/tools/wrench_13x10.bmp";
    m_toolIcon = pictures + "/tools/Icon/wrench_13x10.bmp";
    ASSERT_TRUE(fs::exists(m_elementIcon) && fs::exists(m_toolBitmap) && fs::exists(m_toolIcon));
    InitLibraryCatalogue();
    // The callback notes the cursor it is handed, which shows that the owner is told of a new one.
    m_cursor.Install([this](HCURSOR c) { m_seen = c; });
  }
  void TearDown() override {
    m_cursor.Uninstall();
    FreeLibraryCatalogue();
  }
  static POINT HotSpot(HCURSOR c) {
    // Starts from -1, so a failed query cannot pass for a real hot spot.
    POINT hot{-1, -1};
    GetCursorHotSpot(c, &hot);
    return hot;
  }

  qmtest::TempDir m_root;
  std::string m_elementIcon, m_toolBitmap, m_toolIcon;
  CDragCursor m_cursor;
  HCURSOR m_seen = nullptr;
};

TEST_F(DragCursorTest, FromTheElementTheToolAndBoth) {
  // A reference to the program-wide pick that MakeDragCursor reads: changing its paths below
  // changes what the next cursor is made of. It is reset at the end for later tests.
  LibraryPick& pick = GetLibraryPick();
  pick.elementIconPath = m_elementIcon;
  ASSERT_TRUE(MakeDragCursor(m_elementIcon));
  HCURSOR element = m_cursor.Get();
  ASSERT_NE(element, nullptr);
  EXPECT_EQ(m_seen, element) << "the view is told";
  EXPECT_EQ(HotSpot(element).x, 24);
  EXPECT_EQ(HotSpot(element).y, 24);

  pick.toolBitmapPath = m_toolBitmap;
  pick.toolIconPath = m_toolIcon;
  ASSERT_TRUE(MakeDragCursor(m_toolBitmap));
  EXPECT_NE(m_cursor.Get(), nullptr);
  EXPECT_FALSE(fs::exists(m_root.path() + "/temp.bmp")) << "the composed picture's file is gone";

  pick.elementIconPath.clear();  // the element was placed; the tool stays
  ASSERT_TRUE(MakeDragCursor());
  HCURSOR toolOnly = m_cursor.Get();
  EXPECT_NE(toolOnly, nullptr);
  EXPECT_EQ(HotSpot(toolOnly).x, 24);

  pick.toolBitmapPath.clear();
  pick.toolIconPath.clear();
  EXPECT_TRUE(MakeDragCursor());
  // With both paths empty the call succeeds but makes nothing, so the handle must be the very same
  // one. An unreadable picture keeps it as well, but returns false.
  EXPECT_EQ(m_cursor.Get(), toolOnly) << "nothing held: the old cursor stays";

  pick.elementIconPath = m_root.path() + "/pictures/missing.bmp";
  EXPECT_FALSE(MakeDragCursor(pick.elementIconPath));
  EXPECT_EQ(m_cursor.Get(), toolOnly) << "an unreadable picture keeps the old cursor";
  pick = LibraryPick();
}

TEST_F(DragCursorTest, CrosshairOnA48PixelPicture) {
  qm::Image picture;
  ASSERT_TRUE(picture.Create(48, 48, false));
  // Filled with the transparent colour first, so any pixel the crosshair does not paint can be
  // recognised.
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 48; ++x) picture.SetPixelColor(x, y, qm::kDragTransparent);
  qm::DrawDragCrosshair(picture);
  const COLORREF blue = RGB(0, 0, 255);
  // The arms run from 12 to 37 through the centre at 24; the pixels at 11 and 38 checked
  // afterwards are the first ones beyond them.
  for (int i = 12; i <= 37; ++i) {
    EXPECT_EQ(picture.GetPixelColor(24, i), blue) << i;
    EXPECT_EQ(picture.GetPixelColor(i, 24), blue) << i;
  }
  EXPECT_EQ(picture.GetPixelColor(24, 11), qm::kDragTransparent);
  EXPECT_EQ(picture.GetPixelColor(38, 24), qm::kDragTransparent);
  // The circle of radius 9 about the centre.
  EXPECT_EQ(picture.GetPixelColor(24, 24 - 9), blue);
  EXPECT_EQ(picture.GetPixelColor(24, 24 + 9), blue);
  // (27,27) is about 4.2 pixels from the centre, well within the radius of 9, and (40,40) about
  // 22.6; neither lies on an arm, so both must stay unpainted.
  EXPECT_EQ(picture.GetPixelColor(27, 27), qm::kDragTransparent) << "inside the circle";
  EXPECT_EQ(picture.GetPixelColor(40, 40), qm::kDragTransparent) << "outside the circle";
}

TEST_F(DragCursorTest, OverlayLeavesTheToolsMagentaOutAndClips) {
  qm::Image element, tool;
  ASSERT_TRUE(element.Create(48, 48, false));
  ASSERT_TRUE(tool.Create(30, 30, false));
  // The tool's ten left columns are transparent and the rest is one colour, so x = 5 and x = 15 in
  // the result tell the two apart.
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 30; ++x) tool.SetPixelColor(x, y, x < 10 ? qm::kDragTransparent : RGB(10, 200, 30));
  const qm::Image out = qm::OverlayToolIcon(element, tool);
  EXPECT_EQ(out.GetWidth(), 48);
  EXPECT_EQ(out.GetPixelColor(5, 30), RGB(0, 0, 0)) << "magenta of the tool leaves the element";
  EXPECT_EQ(out.GetPixelColor(15, 30), RGB(10, 200, 30));
  // Rows 30 and 47 both show the tool, so its 30 rows begin between row 18 and row 30 of the
  // element; row 10 lies above it and keeps the element's black.
  EXPECT_EQ(out.GetPixelColor(15, 47), RGB(10, 200, 30));
  EXPECT_EQ(out.GetPixelColor(15, 10), RGB(0, 0, 0));
}

TEST_F(DragCursorTest, BitmapFileLayout) {
  qm::Image picture;
  ASSERT_TRUE(picture.Create(5, 3, false));
  picture.SetPixelColor(1, 0, RGB(1, 2, 3));
  const std::string path = m_root.path() + "/five.bmp";
  ASSERT_TRUE(qm::WriteBitmapFile(picture, path));
  std::string bytes;
  ASSERT_TRUE(qm::ReadWholeFile(path, bytes));
  // Bitmap rows are padded to four bytes: 5 pixels take 15 bytes, (120 + 31) / 32 = 4 words make
  // 16, and 3 rows give 48. With 54 bytes of headers the file has 102.
  const size_t image = ((5 * 24 + 31) / 32) * 4 * 3;
  ASSERT_EQ(bytes.size(), 54 + image);
  EXPECT_EQ(bytes.substr(0, 2), "BM");
  // Puts a little-endian number together byte by byte. The cast to unsigned char keeps bytes from
  // 128 up from being sign-extended.
  auto u32 = [&](size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 3])) << 24;
  };
  EXPECT_EQ(u32(2), 54 + image);
  EXPECT_EQ(u32(10), 54u);
  EXPECT_EQ(u32(14), 40u);
  EXPECT_EQ(u32(18), 5u);
  // A positive height means the rows are stored from the bottom up.
  EXPECT_EQ(u32(22), 3u);
  qm::Image back;
  ASSERT_TRUE(qm::LoadPicture(path, back));
  // Three different channel values in the top row show that neither the colour order nor the row
  // order is turned round on the way through the file.
  EXPECT_EQ(back.GetPixelColor(1, 0), RGB(1, 2, 3));
  EXPECT_FALSE(qm::WriteBitmapFile(picture, m_root.path() + "/no/such/folder/x.bmp"));
}

}  // namespace
