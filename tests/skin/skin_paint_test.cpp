// Drawing: the paint modes of images into a 24-bit bottom-up buffer and the
// window's composition of its controls, clipped to their ancestors.
#include "SkinFixtures.h"

#include "platform/win/Gdi.h"
#include "skin/Resources.h"
#include "skin/Styles.h"

using namespace skintest;

namespace {

// A memory context on a 24-bit buffer, as the window paints into.
class Buffer {
 public:
  Buffer(int w, int h, COLORREF fill) : m_w(w), m_h(h) {
    BITMAPINFO bi{};
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = h;
    m_dc = CreateCompatibleDC(nullptr);
    m_bmp = CreateDIBSection(m_dc, &bi, DIB_RGB_COLORS, &m_bits, nullptr, 0);
    m_old = SelectObject(m_dc, m_bmp);
    qm::DibOf(m_bmp)->Fill(fill);
  }
  ~Buffer() {
    SelectObject(m_dc, m_old);
    DeleteObject(m_bmp);
    DeleteDC(m_dc);
  }
  HDC dc() const { return m_dc; }
  std::uint8_t* bits() const { return static_cast<std::uint8_t*>(m_bits); }
  RECT area() const { return RECT{0, 0, m_w, m_h}; }
  COLORREF at(int x, int y) const { return qm::DibOf(m_bmp)->GetPixel(x, y); }

 private:
  int m_w, m_h;
  HDC m_dc;
  HBITMAP m_bmp;
  HGDIOBJ m_old;
  void* m_bits = nullptr;
};

class SkinPaint : public SkinTest {};

// A 4 x 2 picture: red, green, blue, white on top; the bottom row grey.
void MakePicture(duImage& img, bool alpha) {
  ASSERT_TRUE(img.GetImage().Create(4, 2, alpha));
  const COLORREF top[4] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 255)};
  for (int x = 0; x < 4; ++x) {
    img.GetImage().SetPixelColor(x, 0, top[x]);
    img.GetImage().SetPixelColor(x, 1, RGB(100, 100, 100));
  }
}

TEST_F(SkinPaint, NormalDrawingCopiesBlendsAndSkips) {
  Buffer buf(10, 6, RGB(0, 0, 0));
  RECT area = buf.area();
  duImage img;
  MakePicture(img, true);
  img.GetImage().SetPixelAlpha(1, 0, 0);    // fully transparent: the buffer shows
  img.GetImage().SetPixelAlpha(2, 0, 128);  // half: blended
  RECT dst{3, 2, 10, 6}, src{0, 0, 4, 2};
  img.DrawNormal(buf.dc(), &area, buf.bits(), &dst, &src);
  EXPECT_EQ(buf.at(3, 2), RGB(255, 0, 0));
  EXPECT_EQ(buf.at(4, 2), RGB(0, 0, 0));
  // a = 128 * 256 / 256; blue = (255 * 128 + 0 * 127) / 256
  EXPECT_EQ(buf.at(5, 2), RGB(0, 0, 255 * 128 / 256));
  EXPECT_EQ(buf.at(6, 2), RGB(255, 255, 255));
  EXPECT_EQ(buf.at(3, 3), RGB(100, 100, 100));
  EXPECT_EQ(buf.at(7, 2), RGB(0, 0, 0));  // no scaling: the copy is the picture's size
  EXPECT_EQ(buf.at(3, 4), RGB(0, 0, 0));

  // The overall alpha scales each pixel's: a = 255 * (127 + 1) / 256 = 127.
  Buffer faded(4, 2, RGB(0, 0, 0));
  RECT fadedArea = faded.area();
  duImage half;
  MakePicture(half, true);
  half.GetImage().SetOverallAlpha(127);
  RECT fd{0, 0, 4, 2};
  half.DrawNormal(faded.dc(), &fadedArea, faded.bits(), &fd, &src);
  EXPECT_EQ(faded.at(0, 0), RGB(255 * 127 / 256, 0, 0));
  // A picture without alpha and transparent colour is copied whatever its
  // overall alpha.
  duImage plain;
  MakePicture(plain, false);
  plain.GetImage().SetOverallAlpha(127);
  plain.DrawNormal(faded.dc(), &fadedArea, faded.bits(), &fd, &src);
  EXPECT_EQ(faded.at(0, 0), RGB(255, 0, 0));

  // A transparent colour is never written.
  Buffer b2(4, 2, RGB(9, 9, 9));
  RECT a2 = b2.area();
  duImage keyed;
  MakePicture(keyed, false);
  keyed.GetImage().SetTransparentColor(RGB(0, 255, 0));
  RECT d2{0, 0, 4, 2};
  keyed.DrawNormal(b2.dc(), &a2, b2.bits(), &d2, &src);
  EXPECT_EQ(b2.at(0, 0), RGB(255, 0, 0));
  EXPECT_EQ(b2.at(1, 0), RGB(9, 9, 9));

  // A destination whose top-left corner is outside draws nothing; so does a
  // source outside the picture.
  Buffer b3(4, 2, RGB(9, 9, 9));
  RECT a3 = b3.area();
  RECT outside{-1, 0, 3, 2}, badSrc{0, 0, 5, 2};
  keyed.DrawNormal(b3.dc(), &a3, b3.bits(), &outside, &src);
  keyed.DrawNormal(b3.dc(), &a3, b3.bits(), &d2, &badSrc);
  EXPECT_EQ(b3.at(1, 1), RGB(9, 9, 9));
  EXPECT_EQ(b3.at(0, 0), RGB(9, 9, 9));
}

// What a picture pixel of value s and effective alpha a leaves on a
// background of value d: skipped, copied, or the quotient of the blend.
int BlendedChannel(int s, int d, int a) {
  if (a == 0) return d;
  if (a == 255) return s;
  return (s * a + d * (255 - a)) / 256;
}

// The pixel (x, y) of a buffer w wide, as blue, green, red bytes.
const std::uint8_t* BufferPixel(const Buffer& buf, int w, int h, int x, int y) {
  const int stride = ((w * 3 + 3) / 4) * 4;
  return buf.bits() + static_cast<std::size_t>(h - 1 - y) * stride + static_cast<std::size_t>(x) * 3;
}

TEST_F(SkinPaint, BlendsMatchTheQuotientForEveryValueAlphaAndBackground) {
  // Column x holds the values x, 255 - x and x ^ 0x5a; the alpha
  // (x + y) % 256 gives every (value, alpha) pair, in rows whose alpha
  // changes from one pixel to the next.
  duImage img;
  ASSERT_TRUE(img.GetImage().Create(256, 256, true));
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) {
      img.GetImage().SetPixelColor(x, y, RGB(x, 255 - x, x ^ 0x5a));
      img.GetImage().SetPixelAlpha(x, y, (x + y) % 256);
    }
  RECT src{0, 0, 256, 256};
  int wrong = 0;
  for (int d = 0; d < 256 && wrong == 0; ++d) {
    Buffer buf(256, 256, RGB(d, d, d));
    RECT area = buf.area();
    img.DrawNormal(buf.dc(), &area, buf.bits(), &src, &src);
    for (int y = 0; y < 256; ++y)
      for (int x = 0; x < 256; ++x) {
        const std::uint8_t* p = BufferPixel(buf, 256, 256, x, y);
        const int a = (x + y) % 256;
        if (p[2] != BlendedChannel(x, d, a) || p[1] != BlendedChannel(255 - x, d, a) ||
            p[0] != BlendedChannel(x ^ 0x5a, d, a)) {
          ADD_FAILURE() << "value " << x << ", alpha " << a << ", background " << d;
          if (++wrong > 10) return;
        }
      }
  }
}

TEST_F(SkinPaint, OverallAlphaScalesEveryPixelAlphaInCopiesAndStretches) {
  // One row with the alphas 0 to 255, drawn at every overall alpha as it
  // is and stretched to twice its width (each column shown twice).
  duImage img;
  ASSERT_TRUE(img.GetImage().Create(256, 1, true));
  for (int x = 0; x < 256; ++x) {
    img.GetImage().SetPixelColor(x, 0, RGB(200, 100, 0));
    img.GetImage().SetPixelAlpha(x, 0, x);
  }
  const COLORREF background = RGB(50, 180, 255);
  RECT src{0, 0, 256, 1};
  for (int overall = 0; overall < 256; ++overall) {
    img.GetImage().SetOverallAlpha(overall);
    for (int scale : {1, 2}) {
      const int w = 256 * scale;
      Buffer buf(w, 1, background);
      RECT area = buf.area();
      if (scale == 1)
        img.DrawNormal(buf.dc(), &area, buf.bits(), &area, &src);
      else
        img.DrawStretch(buf.dc(), &area, buf.bits(), &area, &src);
      for (int x = 0; x < w; ++x) {
        const int a = (x / scale) * (overall + 1) / 256;
        const COLORREF want = RGB(BlendedChannel(200, 50, a), BlendedChannel(100, 180, a), BlendedChannel(0, 255, a));
        ASSERT_EQ(buf.at(x, 0), want) << "overall " << overall << ", alpha " << x / scale << ", scale " << scale;
      }
    }
  }
}

TEST_F(SkinPaint, StretchingPicksNearestPixels) {
  Buffer buf(8, 4, RGB(0, 0, 0));
  RECT area = buf.area();
  duImage img;
  MakePicture(img, false);
  RECT dst{0, 0, 8, 4}, src{0, 0, 4, 2};
  img.DrawStretch(buf.dc(), &area, buf.bits(), &dst, &src);
  EXPECT_EQ(buf.at(0, 0), RGB(255, 0, 0));
  EXPECT_EQ(buf.at(1, 0), RGB(255, 0, 0));
  EXPECT_EQ(buf.at(2, 1), RGB(0, 255, 0));
  EXPECT_EQ(buf.at(7, 1), RGB(255, 255, 255));
  EXPECT_EQ(buf.at(7, 3), RGB(100, 100, 100));
  // A drawing offset by the buffer's area lands in buffer coordinates.
  Buffer part(4, 2, RGB(0, 0, 0));
  RECT shifted{10, 20, 14, 22};
  RECT d2{10, 20, 14, 22};
  img.DrawStretch(part.dc(), &shifted, part.bits(), &d2, &src);
  EXPECT_EQ(part.at(0, 0), RGB(255, 0, 0));
  EXPECT_EQ(part.at(3, 1), RGB(100, 100, 100));
}

// A picture of one colour per column and row: red, green and blue rows from
// the top, each column a shade more of grey in the other channels.
void MakeStripes(duImage& img, int w, int h) {
  ASSERT_TRUE(img.GetImage().Create(w, h, false));
  const COLORREF rows[3] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      COLORREF c = rows[y % 3];
      img.GetImage().SetPixelColor(x, y, RGB(GetRValue(c) | x, GetGValue(c) | x, GetBValue(c) | x));
    }
}

TEST_F(SkinPaint, StretchMapsRowsFromTheBottomAndColumnsFromTheLeft) {
  // Three rows onto two: destination rows from the bottom take stored rows
  // 0 and floor(1 * 1.5) = 1, so the picture's bottom two rows show.
  duImage img;
  MakeStripes(img, 3, 3);
  Buffer buf(2, 2, RGB(0, 0, 0));
  RECT area = buf.area();
  RECT dst{0, 0, 2, 2}, src{0, 0, 3, 3};
  img.DrawStretch(buf.dc(), &area, buf.bits(), &dst, &src);
  struct Case {
    int x, y;
    COLORREF expected;
  } cases[] = {
      {0, 0, RGB(0, 255, 0)},  // column floor(0 * 1.5) = 0
      {1, 0, RGB(1, 255, 1)},  // column floor(1 * 1.5) = 1
      {0, 1, RGB(0, 0, 255)},
      {1, 1, RGB(1, 1, 255)},
  };
  for (const Case& c : cases) EXPECT_EQ(buf.at(c.x, c.y), c.expected) << c.x << "," << c.y;

  // A source band above the picture's bottom: the rows start at its bottom.
  Buffer band(1, 4, RGB(0, 0, 0));
  RECT bandArea = band.area();
  RECT bandDst{0, 0, 1, 4}, bandSrc{0, 0, 1, 2};
  img.DrawStretch(band.dc(), &bandArea, band.bits(), &bandDst, &bandSrc);
  EXPECT_EQ(band.at(0, 0), RGB(255, 0, 0));
  EXPECT_EQ(band.at(0, 1), RGB(255, 0, 0));
  EXPECT_EQ(band.at(0, 2), RGB(0, 255, 0));
  EXPECT_EQ(band.at(0, 3), RGB(0, 255, 0));
}

TEST_F(SkinPaint, TilesRepeatFromTheTopLeftAndClipAtTheEdges) {
  duImage img;
  MakeStripes(img, 4, 3);
  Buffer buf(12, 8, RGB(9, 9, 9));
  RECT area = buf.area();
  // 10 x 7 from (1, 1): tiles of 4 x 3 in columns at 1, 5, 9 and rows at
  // 1, 4, 7, the last of each cut at the destination's edge.
  RECT dst{1, 1, 11, 8}, src{0, 0, 4, 3};
  img.DrawTile(buf.dc(), &area, buf.bits(), &dst, &src);
  struct Case {
    int x, y;
    COLORREF expected;
  } cases[] = {
      {0, 0, RGB(9, 9, 9)},   {1, 1, RGB(255, 0, 0)},  {4, 1, RGB(255, 3, 3)},  {5, 1, RGB(255, 0, 0)},
      {9, 1, RGB(255, 0, 0)}, {10, 1, RGB(255, 1, 1)}, {11, 1, RGB(9, 9, 9)},   {1, 3, RGB(0, 0, 255)},
      {1, 4, RGB(255, 0, 0)}, {1, 7, RGB(255, 0, 0)},  {10, 7, RGB(255, 1, 1)},
  };
  for (const Case& c : cases) EXPECT_EQ(buf.at(c.x, c.y), c.expected) << c.x << "," << c.y;
}

TEST_F(SkinPaint, RectStylesFillAndFrameInsideTheRectangle) {
  std::string theme =
      "<theme><dsstyle><style name=\"frame\">"
      "<rect bfill=\"false\" bordercolor=\"RGB(200,10,10)\" borderwidth=\"1\" state=\"all\" />"
      "<rect left=\"3\" top=\"3\" right=\"-3\" bottom=\"-3\" fillcolor=\"RGB(10,200,10)\" bborder=\"false\""
      "      state=\"all\" />"
      "</style></dsstyle></theme>";
  ASSERT_NE(OpenDescription(Description("", StandardPlugins(), theme)), nullptr);
  Buffer buf(30, 30, RGB(0, 0, 0));
  RECT area = buf.area();
  RECT r{10, 10, 20, 20};
  ASSERT_TRUE(duDrawByStyle("frame", buf.dc(), &area, buf.bits(), &r, 1, ""));
  const COLORREF red = RGB(200, 10, 10), green = RGB(10, 200, 10), black = RGB(0, 0, 0);
  struct Case {
    int x, y;
    COLORREF expected;
  } cases[] = {
      // The frame runs along the rectangle shrunk by one at right and bottom.
      {10, 10, red},
      {19, 10, red},
      {10, 19, red},
      {19, 19, red},
      {15, 10, red},
      {10, 15, red},
      {19, 15, red},
      {15, 19, red},
      {20, 15, black},
      {15, 20, black},
      {9, 15, black},
      // Inside the frame: nothing, then the inner fill of (13, 13) to (17, 17).
      {11, 11, black},
      {13, 13, green},
      {16, 16, green},
      {17, 17, black},
  };
  for (const Case& c : cases) EXPECT_EQ(buf.at(c.x, c.y), c.expected) << c.x << "," << c.y;
}

TEST_F(SkinPaint, TextLandsWhereItsAlignmentPlacesIt) {
  std::string theme =
      "<theme><dsfont><font name=\"f\" height=\"12\" font=\"DejaVu Sans\" /></dsfont><dsstyle>"
      "<style name=\"tl\"><text font=\"f\" textcolor=\"RGB(255,255,255)\" state=\"all\" /></style>"
      "<style name=\"br\"><text font=\"f\" textcolor=\"RGB(255,255,255)\" halign=\"right\" valign=\"bottom\""
      "       state=\"all\" /></style>"
      "<style name=\"cc\"><text font=\"f\" textcolor=\"RGB(255,255,255)\" halign=\"center\" valign=\"center\""
      "       state=\"all\" /></style>"
      "</dsstyle></theme>";
  ASSERT_NE(OpenDescription(Description("", StandardPlugins(), theme)), nullptr);
  struct Case {
    const char* style;
    RECT expectedInside;  // every text pixel lies inside
  } cases[] = {
      {"tl", {0, 0, 40, 18}},
      {"br", {160, 62, 200, 80}},
      {"cc", {80, 31, 120, 49}},
  };
  for (const Case& c : cases) {
    Buffer buf(200, 80, RGB(0, 0, 0));
    RECT area = buf.area();
    RECT r{0, 0, 200, 80};
    ASSERT_TRUE(duDrawByStyle(c.style, buf.dc(), &area, buf.bits(), &r, 1, "Wg"));
    int lit = 0, outside = 0;
    for (int y = 0; y < 80; ++y)
      for (int x = 0; x < 200; ++x) {
        if (buf.at(x, y) == RGB(0, 0, 0)) continue;
        ++lit;
        const RECT& in = c.expectedInside;
        if (x < in.left || x >= in.right || y < in.top || y >= in.bottom) ++outside;
      }
    EXPECT_GT(lit, 0) << c.style;
    EXPECT_EQ(outside, 0) << c.style;
  }
}

TEST_F(SkinPaint, NineGridKeepsTheBorderParts) {
  // 30 x 30: columns 0..4 red, 5..17 green, 18..29 blue.
  duImage img;
  ASSERT_TRUE(img.GetImage().Create(30, 30, false));
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 30; ++x)
      img.GetImage().SetPixelColor(x, y, x < 5 ? RGB(255, 0, 0) : (x < 18 ? RGB(0, 255, 0) : RGB(0, 0, 255)));
  Buffer buf(100, 40, RGB(0, 0, 0));
  RECT area = buf.area();
  RECT dst{0, 0, 100, 40}, src{0, 0, 30, 30};
  img.DrawStretchPartAll(buf.dc(), &area, buf.bits(), &dst, &src, 5, 5, 12, 5);
  // Left column 5 wide, centre 5..88, right column from 88.
  EXPECT_EQ(buf.at(4, 20), RGB(255, 0, 0));
  EXPECT_EQ(buf.at(5, 20), RGB(0, 255, 0));
  EXPECT_EQ(buf.at(87, 20), RGB(0, 255, 0));
  EXPECT_EQ(buf.at(88, 20), RGB(0, 0, 255));
  EXPECT_EQ(buf.at(99, 2), RGB(0, 0, 255));
}

// A host window of a class of that name with the window "pw" attached,
// or null.
HWND AttachedHost(const char* className) {
  WNDCLASSEX wc;
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = className;
  RegisterClassEx(&wc);
  HWND h = CreateWindowEx(0, className, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  if (h && !duWindowManager::Instance()->duAttach(h, "pw")) {
    ::DestroyWindow(h);
    return nullptr;
  }
  return h;
}

TEST_F(SkinPaint, WindowPaintsControlsClippedToTheirParents) {
  std::string theme =
      "<theme><dsstyle>"
      "<style name=\"grey\"><rect fillcolor=\"RGB(90,90,90)\" bborder=\"false\" state=\"all\" /></style>"
      "<style name=\"red\"><rect fillcolor=\"RGB(255,0,0)\" bborder=\"false\" state=\"all\" /></style>"
      "<style name=\"blue\"><rect fillcolor=\"RGB(0,0,255)\" bborder=\"false\" state=\"all\" /></style>"
      "</dsstyle></theme>";
  std::string tree =
      "<duwindow name=\"pw\" style=\"grey\" width=\"100\" height=\"60\">"
      "  <layout name=\"box\" style=\"red\" left=\"10\" top=\"10\" width=\"40\" height=\"20\" zorder=\"1\">"
      "    <button name=\"over\" style=\"blue\" left=\"30\" top=\"5\" width=\"30\" height=\"10\" zorder=\"2\" />"
      "  </layout>"
      "  <layout name=\"hidden\" style=\"blue\" visible=\"false\" left=\"60\" top=\"40\" width=\"10\" height=\"10\""
      "          zorder=\"1\" />"
      "</duwindow>";
  ASSERT_NE(OpenDescription(Description(tree, StandardPlugins(), theme)), nullptr);
  HWND h = AttachedHost("SkinPaintHost");
  ASSERT_NE(h, nullptr);
  Buffer target(100, 60, RGB(1, 2, 3));
  SendMessage(h, WM_PRINT, reinterpret_cast<WPARAM>(target.dc()), 0);
  EXPECT_EQ(target.at(5, 5), RGB(90, 90, 90));
  EXPECT_EQ(target.at(15, 12), RGB(255, 0, 0));
  EXPECT_EQ(target.at(45, 18), RGB(0, 0, 255));
  EXPECT_EQ(target.at(55, 18), RGB(90, 90, 90));  // the part outside its parent is not drawn
  EXPECT_EQ(target.at(65, 45), RGB(90, 90, 90));  // hidden
  duWindowManager::DestroyInstance();
  ::DestroyWindow(h);
}

TEST_F(SkinPaint, EachPaintStartsFromBlackAtTheWindowsSize) {
  // A window without a style of its own: what no control draws is black.
  std::string theme =
      "<theme><dsstyle><style name=\"red\"><rect fillcolor=\"RGB(255,0,0)\" bborder=\"false\" state=\"all\" />"
      "</style></dsstyle></theme>";
  std::string tree =
      "<duwindow name=\"pw\" width=\"100\" height=\"60\">"
      "  <layout name=\"box\" style=\"red\" left=\"10\" top=\"10\" width=\"40\" height=\"20\" zorder=\"1\" />"
      "</duwindow>";
  ASSERT_NE(OpenDescription(Description(tree, StandardPlugins(), theme)), nullptr);
  HWND h = AttachedHost("SkinPaintAgain");
  ASSERT_NE(h, nullptr);
  duWindow* w = duWindowManager::Instance()->duGetWindow(h);
  ASSERT_NE(w, nullptr);
  Buffer first(100, 60, RGB(1, 2, 3));
  SendMessage(h, WM_PRINT, reinterpret_cast<WPARAM>(first.dc()), 0);
  EXPECT_EQ(first.at(15, 15), RGB(255, 0, 0));
  EXPECT_EQ(first.at(70, 40), RGB(0, 0, 0));
  // The next paint of the same size leaves nothing of the hidden box.
  w->FindPlugin("box")->put_visible(FALSE);
  Buffer second(100, 60, RGB(1, 2, 3));
  SendMessage(h, WM_PRINT, reinterpret_cast<WPARAM>(second.dc()), 0);
  EXPECT_EQ(second.at(15, 15), RGB(0, 0, 0));
  // A larger window paints all of itself.
  w->FindPlugin("box")->put_visible(TRUE);
  SetWindowPos(h, nullptr, 0, 0, 140, 90, SWP_NOZORDER | SWP_NOMOVE);
  RECT client;
  GetClientRect(h, &client);
  Buffer larger(client.right, client.bottom, RGB(1, 2, 3));
  SendMessage(h, WM_PRINT, reinterpret_cast<WPARAM>(larger.dc()), 0);
  EXPECT_EQ(larger.at(15, 15), RGB(255, 0, 0));
  EXPECT_EQ(larger.at(client.right - 1, client.bottom - 1), RGB(0, 0, 0));
  duWindowManager::DestroyInstance();
  ::DestroyWindow(h);
}

TEST_F(SkinPaint, ChildWindowsAreCutOutOfThePaintedArea) {
  std::string theme =
      "<theme><dsstyle><style name=\"grey\"><rect fillcolor=\"RGB(90,90,90)\" bborder=\"false\" state=\"all\" />"
      "</style></dsstyle></theme>";
  ASSERT_NE(OpenDescription(Description("<duwindow name=\"pw\" style=\"grey\" width=\"100\" height=\"60\" />",
                                        StandardPlugins(), theme)),
            nullptr);
  HWND h = AttachedHost("SkinPaintParent");
  ASSERT_NE(h, nullptr);
  // Two native children that overlap from (20, 20) to (30, 30).
  HWND a =
      CreateWindowEx(0, "SkinPaintParent", "", WS_CHILD | WS_VISIBLE, 10, 10, 20, 20, h, nullptr, nullptr, nullptr);
  HWND b =
      CreateWindowEx(0, "SkinPaintParent", "", WS_CHILD | WS_VISIBLE, 20, 20, 20, 20, h, nullptr, nullptr, nullptr);
  Buffer target(100, 60, RGB(1, 2, 3));
  SendMessage(h, WM_PRINT, reinterpret_cast<WPARAM>(target.dc()), 0);
  struct Case {
    int x, y;
    COLORREF expected;
  } cases[] = {{5, 5, RGB(90, 90, 90)}, {15, 15, RGB(1, 2, 3)},    {25, 25, RGB(1, 2, 3)},
               {35, 35, RGB(1, 2, 3)},  {50, 50, RGB(90, 90, 90)}, {35, 12, RGB(90, 90, 90)}};
  for (const Case& c : cases) EXPECT_EQ(target.at(c.x, c.y), c.expected) << c.x << "," << c.y;
  duWindowManager::DestroyInstance();
  ::DestroyWindow(a);
  ::DestroyWindow(b);
  ::DestroyWindow(h);
}

}  // namespace

namespace {

TEST_F(SkinPaint, TheSampleDemoWindowPaintsItsStyles) {
  ASSERT_NE(duWindowManager::Instance()->duOpenSkin(SampleArchive().c_str()), nullptr);
  WNDCLASSEX wc;
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = "SkinPaintDemo";
  RegisterClassEx(&wc);
  HWND h = CreateWindowEx(0, "SkinPaintDemo", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(duWindowManager::Instance()->duAttach(h, "demo_window"));
  RECT cr;
  GetClientRect(h, &cr);
  EXPECT_EQ(cr.right, 460);
  EXPECT_EQ(cr.bottom, 260);
  Buffer target(460, 260, RGB(1, 2, 3));
  SendMessage(h, WM_PRINT, reinterpret_cast<WPARAM>(target.dc()), 0);
  EXPECT_EQ(target.at(2, 2), RGB(30, 40, 120));        // the nine-grid frame's border
  EXPECT_EQ(target.at(300, 20), RGB(30, 40, 120));     // the title band
  EXPECT_EQ(target.at(250, 120), RGB(210, 214, 220));  // the frame's stretched centre
  EXPECT_EQ(target.at(20, 50), RGB(0, 0, 128));        // the ramp picture's first pixel, drawn normal
  EXPECT_EQ(target.at(100, 50), RGB(0, 0, 200));       // the tiled bitmap's first pixel
  EXPECT_EQ(target.at(116, 50), RGB(0, 0, 200));       // and its second tile
  EXPECT_EQ(target.at(160, 50), RGB(210, 214, 220));   // the GIF's transparent colour is not drawn
  EXPECT_EQ(target.at(161, 50), RGB(20, 120, 220));
  duWindowManager::DestroyInstance();
  ::DestroyWindow(h);
}

}  // namespace

namespace {

const char* kGreyTheme =
    "<theme><dsfont><f name=\"f\" height=\"14\" fontface=\"DejaVu Sans\" /></dsfont>"
    "<dsstyle>"
    "<style name=\"g\">"
    "  <rect fillcolor=\"RGB(255,0,0)\" bborder=\"false\" state=\"all\" />"
    "  <text font=\"f\" textcolor=\"RGB(0,0,255)\" state=\"all\" />"
    "  <rect left=\"10\" top=\"10\" width=\"5\" height=\"5\" fillcolor=\"RGB(0,255,0)\" bborder=\"false\""
    "        state=\"checkedall\" />"
    "</style>"
    "<style name=\"nofont\"><text font=\"missing\" textcolor=\"RGB(0,0,255)\" state=\"all\" /></style>"
    "</dsstyle></theme>";

TEST_F(SkinPaint, GreyDrawingLeavesTheStylesAsTheyWere) {
  ASSERT_NE(OpenDescription(Description("", StandardPlugins(), kGreyTheme)), nullptr);
  auto* group =
      static_cast<duStyleGroup*>(duWindowManager::Instance()->duGetResManager()->duGetResObj("g", DU_RES_STYLEGROUP));
  ASSERT_NE(group, nullptr);
  Buffer buf(40, 30, RGB(0, 0, 0));
  RECT area = buf.area();
  DrawStyleGroupGrey(buf.bits(), &area, group, buf.dc(), &area, qm::kStateNormal, "");
  EXPECT_EQ(buf.at(20, 20), duGreyOf(RGB(255, 0, 0)));
  EXPECT_EQ(buf.at(12, 12), duGreyOf(RGB(255, 0, 0)));  // the checked style does not draw for normal
  auto* rect = static_cast<duRectStyle*>(group->GetStyle(0));
  auto* text = static_cast<duTextStyle*>(group->GetStyle(1));
  EXPECT_EQ(rect->get_fillcolor(), RGB(255, 0, 0));
  EXPECT_EQ(text->get_textcolor(), RGB(0, 0, 255));
  group->Draw(buf.dc(), &area, buf.bits(), &area, qm::kStateNormal, "");
  EXPECT_EQ(buf.at(20, 20), RGB(255, 0, 0));
  group->Draw(buf.dc(), &area, buf.bits(), &area, qm::kStateChecked, "");
  EXPECT_EQ(buf.at(12, 12), RGB(0, 255, 0));
}

TEST_F(SkinPaint, GreyDrawingOfPicturesAndFramesRestoresEveryField) {
  ASSERT_NE(OpenDescription(Description("", StandardPlugins(), kGreyTheme)), nullptr);
  duResManager* res = duWindowManager::Instance()->duGetResManager();
  auto* pic = static_cast<duImage*>(res->duCreateResObj("pic", DU_RES_IMAGE));
  MakePicture(*pic, false);
  ASSERT_TRUE(res->duAddResObj(pic));
  auto* group = static_cast<duStyleGroup*>(res->duCreateResObj("grey_me", DU_RES_STYLEGROUP));
  ASSERT_TRUE(res->duAddResObj(group));
  auto* image = static_cast<duImageStyle*>(res->duCreateStyle(DU_STYLE_IMAGE));
  image->put_picfile("pic");
  image->put_paintmode("normal");
  ASSERT_TRUE(group->AddStyle(image));
  EXPECT_FALSE(group->AddStyle(image)) << "a style joins one group once";
  auto* frame = static_cast<duRectStyle*>(res->duCreateStyle(DU_STYLE_RECT));
  frame->put_left(10);
  frame->put_top(10);
  frame->put_bfill(FALSE);
  frame->put_bordercolor(RGB(0, 0, 255));
  frame->ReCreateHPen();
  ASSERT_TRUE(group->AddStyle(frame));
  int images = res->duGetResObjCount(DU_RES_IMAGE);

  Buffer buf(20, 20, RGB(0, 0, 0));
  RECT area = buf.area();
  DrawStyleGroupGrey(buf.bits(), &area, group, buf.dc(), &area, qm::kStateNormal, "");
  EXPECT_EQ(buf.at(0, 0), duGreyOf(RGB(255, 0, 0)));
  EXPECT_EQ(buf.at(2, 0), duGreyOf(RGB(0, 0, 255)));
  EXPECT_EQ(buf.at(10, 15), duGreyOf(RGB(0, 0, 255)));
  // Every field as it was, the grey copy gone, pen and brush rebuilt.
  EXPECT_STREQ(image->get_picfile(), "pic");
  EXPECT_EQ(res->duGetResObjCount(DU_RES_IMAGE), images);
  EXPECT_EQ(frame->get_bordercolor(), RGB(0, 0, 255));
  Buffer again(20, 20, RGB(0, 0, 0));
  group->Draw(again.dc(), &area, again.bits(), &area, qm::kStateNormal, "");
  EXPECT_EQ(again.at(0, 0), RGB(255, 0, 0));
  EXPECT_EQ(again.at(10, 15), RGB(0, 0, 255));
}

TEST_F(SkinPaint, TextNeedsItsFontAndMeasuresOneLine) {
  ASSERT_NE(OpenDescription(Description("", StandardPlugins(), kGreyTheme)), nullptr);
  duResManager* res = duWindowManager::Instance()->duGetResManager();
  auto* group = static_cast<duStyleGroup*>(res->duGetResObj("g", DU_RES_STYLEGROUP));
  auto* nofont = static_cast<duStyleGroup*>(res->duGetResObj("nofont", DU_RES_STYLEGROUP));
  int w = -1, h = -1;
  EXPECT_TRUE(group->GetTextExtent(qm::kStateNormal, "", &w, &h));
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, 0);
  ASSERT_TRUE(group->GetTextExtent(qm::kStateNormal, "Hello", &w, &h));
  EXPECT_GT(w, 10);
  EXPECT_GT(h, 5);
  int w2 = 0, h2 = 0;
  group->GetTextExtent(qm::kStateNormal, "Hello Hello", &w2, &h2);
  EXPECT_GT(w2, w);
  EXPECT_EQ(h2, h);
  // A text style without its font draws nothing, not even in a default font.
  Buffer buf(80, 30, RGB(255, 255, 255));
  RECT area = buf.area();
  nofont->Draw(buf.dc(), &area, buf.bits(), &area, qm::kStateNormal, "WWWWWW");
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 80; ++x) ASSERT_EQ(buf.at(x, y), RGB(255, 255, 255)) << x << "," << y;
  // With its font the text shows in its colour.
  Buffer b2(80, 30, RGB(255, 255, 255));
  RECT a2 = b2.area();
  static_cast<duTextStyle*>(group->GetStyle(1))->Draw(b2.dc(), &a2, b2.bits(), &a2, "WWWWWW");
  bool inked = false;
  for (int y = 0; y < 30 && !inked; ++y)
    for (int x = 0; x < 80 && !inked; ++x) inked = b2.at(x, y) != RGB(255, 255, 255);
  EXPECT_TRUE(inked);
}

}  // namespace
