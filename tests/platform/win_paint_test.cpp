// Painting: the paint buffer's layout, invalidation and WM_PAINT, drawing
// into windows and DIBs, blits, alpha blending, colour keys, text, fonts,
// regions and cursors.
#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "ImageFixtures.h"
#include "TempDir.h"
#include "WinTestUtil.h"

using namespace qmtest;

namespace {

// Fixture that gives each test a fresh message log, no leftover answer hook, and one drawing
// surface on request. Tests draw through mem and read the result back with GetPixel or straight
// from the bits that Dib returns, so both the API view and the memory layout can be checked.
// Window tests add their handles to made, pump messages until a paint has happened, then look at
// the log or the window's pixels. Log and Answer are shared between tests, so they are reset
// around each one.
class WinPaint : public ::testing::Test {
 protected:
  void SetUp() override {
    WinApp();
    Log().clear();
    Answer() = nullptr;
  }
  void TearDown() override {
    // The hook goes first, so that messages sent while the windows are being destroyed no longer
    // reach a handler installed by the test.
    Answer() = nullptr;
    // The context is deleted before the bitmap, because a bitmap still selected into a context is
    // in use.
    if (mem) DeleteDC(mem);
    if (bmp) DeleteObject(bmp);
    for (HWND h : made)
      if (IsWindow(h)) DestroyWindow(h);
    PumpFor(5);
  }
  // A 24-bit bottom-up DIB section selected into a memory context.
  std::uint8_t* Dib(int w, int h, COLORREF fill = RGB(255, 255, 255), int bpp = 24) {
    // Call this at most once in a test: mem and bmp hold one surface, and a second call would
    // overwrite the handles that TearDown releases. The returned pointer belongs to bmp and is
    // valid as long as the bitmap lives.
    BITMAPINFO bi{};
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = h;
    bi.bmiHeader.biBitCount = static_cast<std::uint16_t>(bpp);
    void* bits = nullptr;
    bmp = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    mem = CreateCompatibleDC(nullptr);
    SelectObject(mem, bmp);
    HBRUSH b = CreateSolidBrush(fill);
    RECT rc{0, 0, w, h};
    FillRect(mem, &rc, b);
    DeleteObject(b);
    return static_cast<std::uint8_t*>(bits);
  }
  // Bounding box of pixels differing from the background, picture coordinates.
  static RECT Ink(HDC dc, int w, int h, COLORREF bg) {
    // Starts inverted, so the first differing pixel sets all four sides. Right and bottom are
    // exclusive. With no ink the result stays {w, h, -1, -1}, whose left is greater than its
    // right; callers can use that to detect an empty picture.
    RECT r{w, h, -1, -1};
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (GetPixel(dc, x, y) != bg) {
          r.left = std::min<LONG>(r.left, x);
          r.top = std::min<LONG>(r.top, y);
          r.right = std::max<LONG>(r.right, x + 1);
          r.bottom = std::max<LONG>(r.bottom, y + 1);
        }
    return r;
  }
  HDC mem = nullptr;
  HBITMAP bmp = nullptr;
  std::vector<HWND> made;
};

}  // namespace

TEST(DibBuffer, RowsAreBottomUpAndPaddedToFourBytes) {
  qm::DibBuffer d(3, 2);
  // Each row is rounded up to a multiple of four bytes, so 3 pixels of 3 bytes take 12 bytes, and
  // two rows take 24.
  EXPECT_EQ(d.Stride(), 12);  // 9 bytes of pixels + 3 of padding
  EXPECT_EQ(d.SizeBytes(), 24u);
  d.SetPixel(0, 0, RGB(1, 2, 3));  // top left
  d.SetPixel(2, 1, RGB(4, 5, 6));  // bottom right
  const std::uint8_t* b = d.Bits();
  EXPECT_EQ(b[12 + 0], 3);  // the top row is the second row in memory, B G R
  EXPECT_EQ(b[12 + 1], 2);
  EXPECT_EQ(b[12 + 2], 1);
  // Picture row 1 is the bottom one and so starts at offset 0. Pixel x = 2 begins at byte 2 * 3 =
  // 6, with blue at 6 and red at 8.
  EXPECT_EQ(b[6], 6);
  EXPECT_EQ(b[8], 4);
  EXPECT_EQ(d.GetPixel(0, 0), RGB(1, 2, 3));
  EXPECT_EQ(d.Row(0), d.Bits() + 12);
  // Rows run from 0 to height - 1, so row 2 of a two-row buffer gives null rather than a pointer
  // past the end.
  EXPECT_EQ(d.Row(2), nullptr);
  BITMAPINFOHEADER h = d.Header();
  EXPECT_EQ(h.biSize, 40u);
  EXPECT_EQ(h.biHeight, 2);
  EXPECT_EQ(h.biBitCount, 24);
  EXPECT_EQ(h.biSizeImage, 24u);
  // At 32 bits a row is a multiple of four by itself: 5 * 4 = 20, with no padding.
  EXPECT_EQ(qm::DibBuffer(5, 1, 32).Stride(), 20);
  // A negative width gives an empty buffer instead of a huge or negative size.
  EXPECT_EQ(qm::DibBuffer(-4, 3).SizeBytes(), 0u);
}

TEST_F(WinPaint, DrawingIntoTheDibKeepsRowsBottomUpAndPaddingUntouched) {
  std::uint8_t* bits = Dib(3, 2, RGB(0, 0, 0));
  // The marker value 0xAB goes into bytes 9 to 11 and 21 to 23, the three spare bytes after each
  // row's nine. Drawing that runs past the third pixel would overwrite it.
  std::memset(bits + 9, 0xAB, 3);  // padding of the first memory row
  std::memset(bits + 21, 0xAB, 3);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  RECT top{0, 0, 3, 1};
  FillRect(mem, &top, red);
  DeleteObject(red);
  // The bottom right pixel lies right before the padding of memory row 0, at bytes 6 to 8, so a
  // write that is one byte too long shows up in byte 9.
  SetPixel(mem, 2, 1, RGB(10, 20, 30));
  // Memory row 1 is the picture's top row.
  for (int x = 0; x < 3; ++x) {
    EXPECT_EQ(bits[12 + 3 * x + 0], 0);
    EXPECT_EQ(bits[12 + 3 * x + 2], 255);
  }
  EXPECT_EQ(bits[0 * 3 + 2], 0);  // bottom row left alone but for the pixel set
  EXPECT_EQ(bits[6], 30);
  EXPECT_EQ(bits[7], 20);
  EXPECT_EQ(bits[8], 10);
  EXPECT_EQ(bits[9], 0xAB);
  EXPECT_EQ(bits[21], 0xAB);
  EXPECT_EQ(bits[23], 0xAB);
}

TEST_F(WinPaint, ShapesFollowTheEdgeRulesOfGdi) {
  Dib(20, 20);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 255));
  HGDIOBJ oldPen = SelectObject(mem, pen);
  HBRUSH br = CreateSolidBrush(RGB(0, 255, 0));
  HGDIOBJ oldBr = SelectObject(mem, br);
  // The right and bottom edges are exclusive: the figure covers x 2 to 7 and y 2 to 5, with the
  // pen on the border and the brush inside.
  Rectangle(mem, 2, 2, 8, 6);
  EXPECT_EQ(GetPixel(mem, 2, 2), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(mem, 7, 5), RGB(0, 0, 255));  // the outline stays inside right/bottom
  EXPECT_EQ(GetPixel(mem, 8, 5), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(mem, 4, 4), RGB(0, 255, 0));
  MoveToEx(mem, 10, 10, nullptr);
  LineTo(mem, 15, 10);
  EXPECT_EQ(GetPixel(mem, 10, 10), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(mem, 14, 10), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(mem, 15, 10), RGB(255, 255, 255));  // the end point is not drawn
  Ellipse(mem, 10, 12, 20, 20);
  EXPECT_EQ(GetPixel(mem, 15, 16), RGB(0, 255, 0));
  EXPECT_EQ(GetPixel(mem, 10, 12), RGB(255, 255, 255));  // the corner of the box is outside
  // The old pen and brush go back in before the deletes, since an object that is still selected is
  // not freed by DeleteObject.
  SelectObject(mem, oldPen);
  SelectObject(mem, oldBr);
  DeleteObject(pen);
  DeleteObject(br);
  // The viewport origin moves what follows.
  SetViewportOrgEx(mem, 5, 5, nullptr);
  SetPixel(mem, 0, 0, RGB(9, 9, 9));
  // GetPixel takes logical coordinates too, so the origin must be back at zero for (5, 5) to mean
  // the device pixel that was written as (0, 0).
  SetViewportOrgEx(mem, 0, 0, nullptr);
  EXPECT_EQ(GetPixel(mem, 5, 5), RGB(9, 9, 9));
}

TEST_F(WinPaint, BlitsPlainStretchedAlphaAndColourKeyed) {
  Dib(8, 8, RGB(100, 100, 100));
  // A 2 x 2 source: red, green / blue, magenta (top row first).
  BITMAPINFO bi{};
  // The bit count is left at its default here; the section is used as a 24-bit one.
  bi.bmiHeader.biWidth = 2;
  bi.bmiHeader.biHeight = 2;
  void* sbits = nullptr;
  HBITMAP sb = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &sbits, nullptr, 0);
  qm::DibBuffer* sd = qm::DibOf(sb);
  ASSERT_NE(sd, nullptr);
  // The buffer behind the handle and the pointer handed out are the same memory, so pixels set
  // through sd are what the blits read.
  EXPECT_EQ(sd->Bits(), sbits);
  sd->SetPixel(0, 0, RGB(255, 0, 0));
  sd->SetPixel(1, 0, RGB(0, 255, 0));
  sd->SetPixel(0, 1, RGB(0, 0, 255));
  sd->SetPixel(1, 1, RGB(255, 0, 255));
  HDC src = CreateCompatibleDC(nullptr);
  SelectObject(src, sb);

  BitBlt(mem, 0, 0, 2, 2, src, 0, 0, SRCCOPY);
  EXPECT_EQ(GetPixel(mem, 0, 0), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(mem, 1, 1), RGB(255, 0, 255));
  // Clipped, from an offset, and partly beyond the source.
  HRGN clip = CreateRectRgn(3, 0, 8, 8);
  SelectClipRgn(mem, clip);
  // The target columns are 2 to 4 and the source starts at x = 1. Column 2 is outside the clip,
  // and columns 3 and 4 would need source columns 2 and 3, which a bitmap two pixels wide does not
  // have. So nothing at all may change.
  BitBlt(mem, 2, 2, 3, 3, src, 1, 0, SRCCOPY);
  SelectClipRgn(mem, nullptr);
  DeleteObject(clip);
  EXPECT_EQ(GetPixel(mem, 2, 2), RGB(100, 100, 100));  // clipped away
  EXPECT_EQ(GetPixel(mem, 3, 2), RGB(100, 100, 100));  // beyond the source's right edge
  EXPECT_EQ(GetPixel(mem, 2, 3), RGB(100, 100, 100));
  // The same offset without the clip: target column 2 takes source column 1, green above magenta,
  // while column 3 again has no source pixel and keeps its grey.
  BitBlt(mem, 2, 2, 2, 2, src, 1, 0, SRCCOPY);
  EXPECT_EQ(GetPixel(mem, 2, 2), RGB(0, 255, 0));
  EXPECT_EQ(GetPixel(mem, 2, 3), RGB(255, 0, 255));
  EXPECT_EQ(GetPixel(mem, 3, 2), RGB(100, 100, 100));
  RECT grey{2, 2, 4, 4};
  HBRUSH g = CreateSolidBrush(RGB(100, 100, 100));
  FillRect(mem, &grey, g);
  DeleteObject(g);

  // Each source pixel becomes a 2 x 2 block. Target (5, 1) maps to source (0, 0), (6, 1) to (1, 0)
  // and (7, 3) to (1, 1).
  StretchBlt(mem, 4, 0, 4, 4, src, 0, 0, 2, 2, SRCCOPY);
  EXPECT_EQ(GetPixel(mem, 5, 1), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(mem, 6, 1), RGB(0, 255, 0));
  EXPECT_EQ(GetPixel(mem, 7, 3), RGB(255, 0, 255));

  TransparentBlt(mem, 0, 4, 2, 2, src, 0, 0, 2, 2, RGB(255, 0, 255));
  EXPECT_EQ(GetPixel(mem, 0, 5), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(mem, 1, 5), RGB(100, 100, 100));  // the key colour let the target show

  // A constant alpha of 128 with no per-pixel alpha: the whole source is mixed at about half
  // strength.
  BLENDFUNCTION bf{AC_SRC_OVER, 0, 128, 0};
  AlphaBlend(mem, 2, 6, 2, 2, src, 0, 0, 2, 2, bf);
  // 255 * 128/255 + 100 * 127/255 = 177.8; 0 + 100 * 127/255 = 49.8
  COLORREF c = GetPixel(mem, 2, 6);
  EXPECT_NEAR(GetRValue(c), 178, 1);
  EXPECT_NEAR(GetGValue(c), 50, 1);

  // A 32-bit source with premultiplied alpha: transparent, half and opaque pixels.
  BITMAPINFO b32{};
  b32.bmiHeader.biWidth = 3;
  b32.bmiHeader.biHeight = -1;  // top-down
  b32.bmiHeader.biBitCount = 32;
  void* abits = nullptr;
  HBITMAP ab = CreateDIBSection(nullptr, &b32, DIB_RGB_COLORS, &abits, nullptr, 0);
  auto* p = static_cast<std::uint8_t*>(abits);
  // Premultiplied means the colour bytes are already scaled by alpha, so the half pixel's red of
  // 100 is added as it is and not multiplied by 128 again.
  const std::uint8_t px[12] = {0, 0, 0, 0, 0, 0, 100, 128, 0, 0, 200, 255};  // B G R A
  std::memcpy(p, px, sizeof px);
  HDC asrc = CreateCompatibleDC(nullptr);
  SelectObject(asrc, ab);
  // A constant alpha of 255 leaves the per-pixel alpha as the one factor. For the middle pixel red
  // is 100 + 100 * 127 / 255 = 149, and green, which has no source part, is 49.
  BLENDFUNCTION pa{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  AlphaBlend(mem, 0, 7, 3, 1, asrc, 0, 0, 3, 1, pa);
  EXPECT_EQ(GetPixel(mem, 0, 7), RGB(100, 100, 100));
  EXPECT_NEAR(GetRValue(GetPixel(mem, 1, 7)), 100 + 100 * 127 / 255, 1);
  EXPECT_NEAR(GetGValue(GetPixel(mem, 1, 7)), 100 * 127 / 255, 1);
  // The constant-alpha blend above already changed this target pixel; an opaque source pixel
  // replaces it whatever was there.
  EXPECT_EQ(GetPixel(mem, 2, 7), RGB(200, 0, 0));
  DeleteDC(asrc);
  DeleteObject(ab);
  DeleteDC(src);
  DeleteObject(sb);
}

TEST_F(WinPaint, PaintFlowErasesWithTheClassBrushAndClipsToTheInvalidArea) {
  WNDCLASSEX wc;
  wc.lpfnWndProc = RecordingProc;
  wc.lpszClassName = "RecWndRed";
  wc.hbrBackground = CreateSolidBrush(RGB(255, 0, 0));
  RegisterClassEx(&wc);
  // Static, so that the handler and the pump conditions below can use them without a capture. The
  // count is reset by hand because statics keep their value if the test runs again in the same
  // process.
  static RECT painted;
  static int paints;
  paints = 0;
  Answer() = [](HWND h, UINT m, WPARAM, LPARAM, LRESULT*) {
    // Other messages are declined, which leaves WM_ERASEBKGND to be answered with the class brush.
    if (m != WM_PAINT) return false;
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    painted = ps.rcPaint;
    ++paints;
    if (paints > 1) {  // the second paint fills everything blue; only the invalid part changes
      HBRUSH b = CreateSolidBrush(RGB(0, 0, 255));
      RECT all{0, 0, 100, 100};
      FillRect(dc, &all, b);
      DeleteObject(b);
    }
    EndPaint(h, &ps);
    return true;
  };
  HWND h = MakeTop("RecWndRed", 0, 0, 60, 40);
  made.push_back(h);
  ASSERT_TRUE(PumpUntil([] { return paints == 1; }));
  auto seq = Messages(h, {WM_PAINT, WM_ERASEBKGND});
  ASSERT_EQ(seq.size(), 2u);
  EXPECT_EQ(seq[0], WM_PAINT);
  EXPECT_EQ(seq[1], WM_ERASEBKGND);  // from inside BeginPaint
  EXPECT_EQ(painted.right, 60);
  HDC dc = GetDC(h);
  // The first paint draws nothing itself, so red here can come from the class brush alone.
  EXPECT_EQ(GetPixel(dc, 30, 20), RGB(255, 0, 0));
  RECT part{10, 5, 20, 15};
  // FALSE asks for no erase, so the log must still hold a single WM_ERASEBKGND after this paint.
  InvalidateRect(h, &part, FALSE);
  ASSERT_TRUE(PumpUntil([] { return paints == 2; }));
  EXPECT_EQ(painted.left, 10);
  EXPECT_EQ(painted.bottom, 15);
  // The handler fills 100 x 100, but the context from BeginPaint is clipped to the invalid part:
  // (12, 7) lies in it and turns blue, (30, 20) does not and stays red.
  EXPECT_EQ(GetPixel(dc, 12, 7), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(dc, 30, 20), RGB(255, 0, 0));
  EXPECT_EQ(Count(WM_ERASEBKGND, h), 1);  // no erase asked the second time
  ReleaseDC(h, dc);
  // A window that is valid gets no WM_PAINT from UpdateWindow.
  UpdateWindow(h);
  EXPECT_EQ(paints, 2);
  InvalidateRect(h, nullptr, TRUE);
  // UpdateWindow sends WM_PAINT directly, so the count has risen when it returns, with no pumping
  // needed.
  UpdateWindow(h);
  EXPECT_EQ(paints, 3);
  UnregisterClass("RecWndRed", nullptr);

  // A class brush given as a system colour index + 1.
  WNDCLASSEX tip;
  tip.lpfnWndProc = DefWindowProc;
  tip.lpszClassName = "TipColoured";
  // The + 1 keeps colour index 0 apart from a null brush. The class background is then looked up
  // as a system colour and not used as a brush handle.
  tip.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::intptr_t>(COLOR_INFOBK + 1));
  RegisterClassEx(&tip);
  HWND t =
      CreateWindowEx(0, "TipColoured", "", WS_POPUP | WS_VISIBLE, 0, 0, 20, 20, nullptr, nullptr, nullptr, nullptr);
  made.push_back(t);
  PumpFor(20);
  HDC tdc = GetDC(t);
  EXPECT_EQ(GetPixel(tdc, 10, 10), RGB(255, 255, 225));
  ReleaseDC(t, tdc);
}

TEST_F(WinPaint, PaintBufferBlittedToTheWindowShowsUpright) {
  HWND h = MakeTop(RecClass(), 0, 0, 30, 20);
  made.push_back(h);
  PumpFor(10);
  // The paint buffer as the skin engine builds it, filled row by row in memory.
  BITMAPINFO bi{};
  bi.bmiHeader.biWidth = 30;
  bi.bmiHeader.biHeight = 20;
  void* bits = nullptr;
  HDC wdc = GetDC(h);
  HBITMAP pb = CreateDIBSection(wdc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  const int stride = qm::DibBuffer::StrideFor(30, 24);
  // 30 pixels take 90 bytes, rounded up to 92. Stepping by 90 would shift each row by two bytes
  // against the one before and slant the picture.
  EXPECT_EQ(stride, 92);
  auto* b = static_cast<std::uint8_t*>(bits);
  for (int row = 0; row < 20; ++row)  // memory row 0 is the bottom: make it green, the rest black
    for (int x = 0; x < 30; ++x) b[row * stride + 3 * x + 1] = row == 0 ? 255 : 0;
  HDC m = CreateCompatibleDC(wdc);
  SelectObject(m, pb);
  BitBlt(wdc, 0, 0, 30, 20, m, 0, 0, SRCCOPY);
  // Memory row 0 must land on the window's last row, y = 19. If the blit copied rows in memory
  // order, the green line would appear at the top.
  EXPECT_EQ(GetPixel(wdc, 5, 19), RGB(0, 255, 0));
  EXPECT_EQ(GetPixel(wdc, 5, 0), RGB(0, 0, 0));
  // StretchDIBits from the memory directly does the same.
  HBRUSH w = CreateSolidBrush(RGB(255, 255, 255));
  RECT all{0, 0, 30, 20};
  // Wiped to white first, so that the pixels checked next cannot be left over from the BitBlt.
  FillRect(wdc, &all, w);
  DeleteObject(w);
  StretchDIBits(wdc, 0, 0, 30, 20, 0, 0, 30, 20, bits, &bi, DIB_RGB_COLORS, SRCCOPY);
  EXPECT_EQ(GetPixel(wdc, 29, 19), RGB(0, 255, 0));
  EXPECT_EQ(GetPixel(wdc, 29, 18), RGB(0, 0, 0));
  // Clip regions exclude child areas, as the skin's paint does.
  HRGN clip = CreateRectRgn(0, 0, 30, 20);
  HRGN hole = CreateRectRgn(10, 5, 20, 15);
  // The hole lies wholly inside the outer rectangle, so XOR amounts to cutting it out.
  CombineRgn(clip, clip, hole, RGN_XOR);
  SelectClipRgn(wdc, clip);
  HBRUSH r = CreateSolidBrush(RGB(255, 0, 0));
  FillRect(wdc, &all, r);
  EXPECT_EQ(GetPixel(wdc, 2, 2), RGB(255, 0, 0));
  // The hole still shows the black that StretchDIBits put there, as the red fill was clipped away.
  EXPECT_EQ(GetPixel(wdc, 15, 10), RGB(0, 0, 0));
  DeleteObject(r);
  DeleteObject(clip);
  DeleteObject(hole);
  DeleteDC(m);
  DeleteObject(pb);
  ReleaseDC(h, wdc);
}

TEST_F(WinPaint, TextStaysInsideItsRectangleWithAlignmentAndEllipsis) {
  Dib(200, 60);
  HFONT f = CreateFont(16, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, ANTIALIASED_QUALITY, 0, "Tahoma");
  SelectObject(mem, f);
  // With a transparent background only the glyphs themselves are drawn, which is what Ink
  // measures.
  SetBkMode(mem, TRANSPARENT);
  SetTextColor(mem, RGB(0, 0, 0));
  const COLORREF bg = RGB(255, 255, 255);
  struct Case {
    UINT format;
    const char* name;
  };
  const Case cases[] = {{DT_LEFT | DT_TOP | DT_SINGLELINE, "left-top"},
                        {DT_CENTER | DT_VCENTER | DT_SINGLELINE, "centre"},
                        {DT_RIGHT | DT_BOTTOM | DT_SINGLELINE, "right-bottom"}};
  RECT box{20, 10, 180, 50};
  for (const Case& c : cases) {
    HBRUSH w = CreateSolidBrush(bg);
    RECT all{0, 0, 200, 60};
    FillRect(mem, &all, w);
    DeleteObject(w);
    // DrawText takes the rectangle by pointer, so it gets a copy and box stays fit for the
    // comparisons below.
    RECT r = box;
    DrawText(mem, "Mid", -1, &r, c.format);
    RECT ink = Ink(mem, 200, 60, bg);
    SCOPED_TRACE(c.name);
    // Fails if nothing was drawn, as Ink then returns left 200 and right -1; the bounds checks
    // after it would mean little.
    ASSERT_LT(ink.left, ink.right);
    EXPECT_GE(ink.left, box.left);
    EXPECT_LE(ink.right, box.right);
    EXPECT_GE(ink.top, box.top);
    EXPECT_LE(ink.bottom, box.bottom);
    if (c.format & DT_CENTER) {
      // Compares the gaps on both sides. Some slack is needed because glyphs have side bearings,
      // and vertically the ink does not fill the line's full height.
      EXPECT_NEAR((ink.left - box.left) - (box.right - ink.right), 0, 4);
      EXPECT_NEAR((ink.top - box.top) - (box.bottom - ink.bottom), 0, 5);
    }
    if (c.format & DT_RIGHT) {
      EXPECT_GE(ink.right, box.right - 3);
    }
    // DT_LEFT and DT_TOP are both zero, so a bit test cannot find this case; the whole format has
    // to be compared.
    if (c.format == (DT_LEFT | DT_TOP | DT_SINGLELINE)) {
      EXPECT_LE(ink.left, box.left + 2);
      EXPECT_LE(ink.top, box.top + 6);  // upright: the text hangs from the top
    }
  }

  // Ellipsis: a text far wider than its box stays inside and ends in dots.
  HBRUSH w = CreateSolidBrush(bg);
  RECT all{0, 0, 200, 60};
  FillRect(mem, &all, w);
  DeleteObject(w);
  RECT narrow{10, 10, 80, 40};
  // DT_NOCLIP matters here: without it clipping alone would keep the ink inside, and the test
  // could not tell whether the text had been shortened.
  DrawText(mem, "A long caption that never fits", -1, &narrow, DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOCLIP);
  RECT ink = Ink(mem, 200, 60, bg);
  EXPECT_LE(ink.right, 80);
  // The shortened text must still use most of the 70-pixel box, not stop after a few letters.
  EXPECT_GT(ink.right, 60);
  // Without the ellipsis and without clipping the text runs out of the box.
  FillRect(mem, &all, reinterpret_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  DrawText(mem, "A long caption that never fits", -1, &narrow, DT_SINGLELINE | DT_NOCLIP);
  EXPECT_GT(Ink(mem, 200, 60, bg).right, 100);
  // Clipped to the rectangle by default.
  FillRect(mem, &all, reinterpret_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  DrawText(mem, "A long caption that never fits", -1, &narrow, DT_SINGLELINE);
  EXPECT_LE(Ink(mem, 200, 60, bg).right, 80);

  // Measuring: word breaks give several lines of the font's height.
  TEXTMETRIC tm;
  GetTextMetrics(mem, &tm);
  // The width of 60 is the input for the word breaks. DT_CALCRECT draws nothing and writes the
  // height it needs into bottom, which starts at 0.
  RECT calc{0, 0, 60, 0};
  int hgt = DrawText(mem, "one two three four five", -1, &calc, DT_WORDBREAK | DT_CALCRECT);
  EXPECT_GE(hgt, 2 * tm.tmHeight);
  EXPECT_EQ(hgt % tm.tmHeight, 0);
  EXPECT_EQ(calc.bottom, hgt);
  // The box is wide enough for both letters, so the second line comes from the newline and not
  // from a word break.
  RECT two{0, 0, 500, 0};
  EXPECT_EQ(DrawText(mem, "a\nb", -1, &two, DT_CALCRECT), 2 * tm.tmHeight);
  SIZE sz;
  GetTextExtentPoint32(mem, "Mid", 3, &sz);
  EXPECT_EQ(sz.cy, tm.tmHeight);
  EXPECT_GT(sz.cx, 10);
  // Deselects the font so that the delete can free it at once.
  SelectObject(mem, GetStockObject(SYSTEM_FONT));
  DeleteObject(f);
}

TEST_F(WinPaint, FontHeightsAsCellOrCharacterHeight) {
  Dib(10, 10);
  HFONT cell = CreateFont(20, 0, 0, 0, FW_BOLD, 1, 1, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Microsoft Sans Serif");
  // A negative height asks for the height of the characters without the internal leading, a
  // positive one for the whole cell. That is why the same 20 gives a taller tmHeight here than for
  // cell.
  HFONT chr = CreateFont(-20, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "宋体");
  TEXTMETRIC a, b;
  SelectObject(mem, cell);
  GetTextMetrics(mem, &a);
  SelectObject(mem, chr);
  GetTextMetrics(mem, &b);
  EXPECT_LE(a.tmHeight, 20);
  EXPECT_GE(a.tmHeight, 18);
  EXPECT_GT(b.tmHeight, 20);  // the cell of a 20-pixel character is taller
  EXPECT_EQ(a.tmWeight, FW_BOLD);
  EXPECT_TRUE(a.tmItalic);
  LOGFONT lf;
  EXPECT_EQ(GetObject(cell, sizeof lf, &lf), static_cast<int>(sizeof lf));
  EXPECT_EQ(lf.lfHeight, 20);
  EXPECT_STREQ(lf.lfFaceName, "Microsoft Sans Serif");
  EXPECT_NE(GetStockObject(DEFAULT_GUI_FONT), nullptr);
  // Takes chr out of the context before it is deleted; cell was already replaced when chr was
  // selected.
  SelectObject(mem, GetStockObject(DEFAULT_GUI_FONT));
  DeleteObject(cell);
  DeleteObject(chr);
  EXPECT_EQ(GetObjectType(cell), 0u);
}

TEST_F(WinPaint, RegionsCombineAndRoundCornersAreCutAway) {
  HRGN a = CreateRectRgn(0, 0, 10, 10);
  HRGN b = CreateRectRgn(5, 5, 15, 15);
  // CombineRgn needs an existing region as its target, so an empty one is made first and reused
  // for each result.
  HRGN r = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(CombineRgn(r, a, b, RGN_AND), SIMPLEREGION);
  RECT box;
  GetRgnBox(r, &box);
  EXPECT_TRUE(box.left == 5 && box.top == 5 && box.right == 10 && box.bottom == 10);
  EXPECT_EQ(CombineRgn(r, a, b, RGN_OR), COMPLEXREGION);
  EXPECT_TRUE(PtInRegion(r, 14, 14));
  // (14, 1) is inside the bounding box of the union but in neither square, so the region must be
  // more than its box.
  EXPECT_FALSE(PtInRegion(r, 14, 1));
  EXPECT_EQ(CombineRgn(r, a, a, RGN_DIFF), NULLREGION);
  EXPECT_EQ(CombineRgn(r, a, b, RGN_XOR), COMPLEXREGION);
  // (7, 7) is in both squares, and XOR drops the overlap.
  EXPECT_FALSE(PtInRegion(r, 7, 7));
  OffsetRgn(a, 100, 0);
  EXPECT_TRUE(PtInRegion(a, 105, 5));

  // The corner ellipses are 12 across, a radius of 6, so the extreme corner pixels fall outside
  // while the middle of the top edge and (6, 6) stay inside.
  HRGN round = CreateRoundRectRgn(0, 0, 101, 51, 12, 12);
  EXPECT_FALSE(PtInRegion(round, 0, 0));
  EXPECT_FALSE(PtInRegion(round, 100, 50));
  EXPECT_TRUE(PtInRegion(round, 50, 0));
  EXPECT_TRUE(PtInRegion(round, 6, 6));

  // From rectangles, one per scan-line run.
  std::vector<char> buf(sizeof(RGNDATAHEADER) + 2 * sizeof(RECT));
  auto* data = reinterpret_cast<RGNDATA*>(buf.data());
  data->rdh.dwSize = sizeof(RGNDATAHEADER);
  data->rdh.iType = 1;  // rectangles
  data->rdh.nCount = 2;
  RECT runs[2] = {{0, 0, 4, 1}, {2, 1, 6, 2}};
  std::memcpy(data->Buffer, runs, sizeof runs);
  HRGN lines = ExtCreateRegion(nullptr, static_cast<DWORD>(buf.size()), data);
  ASSERT_NE(lines, nullptr);
  EXPECT_TRUE(PtInRegion(lines, 3, 0));
  EXPECT_FALSE(PtInRegion(lines, 1, 1));
  EXPECT_TRUE(PtInRegion(lines, 5, 1));
  // The buffer has room for two rectangles, so the count must be checked against the byte size
  // before any are read.
  data->rdh.nCount = 1000;  // more rectangles than bytes: refused
  EXPECT_EQ(ExtCreateRegion(nullptr, static_cast<DWORD>(buf.size()), data), nullptr);
  for (HRGN x : {a, b, r, round, lines}) DeleteObject(x);
}

TEST_F(WinPaint, PatternInversionUndoesItselfAndSelectedObjectsOutliveDeletion) {
  Dib(12, 12, RGB(10, 200, 30));
  HBRUSH hatch = CreateHatchBrush(HS_BDIAGONAL, RGB(0, 0, 100));
  SelectObject(mem, hatch);
  DeleteObject(hatch);  // still selected: stays usable
  EXPECT_EQ(GetObjectType(hatch), OBJ_BRUSH);
  // Keeps the gaps between the hatch lines out of the inversion. In opaque mode they would be
  // combined with the background colour and practically the whole square would change.
  SetBkMode(mem, TRANSPARENT);
  PatBlt(mem, 0, 0, 12, 12, PATINVERT);
  int changed = 0;
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 12; ++x) changed += GetPixel(mem, x, y) != RGB(10, 200, 30);
  EXPECT_GT(changed, 0);
  EXPECT_LT(changed, 144);  // hatch lines only
  // XOR with the same pattern twice gives the start value back. On a hatch line blue goes 30 ^ 100
  // = 122, then 122 ^ 100 = 30.
  PatBlt(mem, 0, 0, 12, 12, PATINVERT);
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 12; ++x) ASSERT_EQ(GetPixel(mem, x, y), RGB(10, 200, 30));
  SelectObject(mem, GetStockObject(WHITE_BRUSH));
  EXPECT_EQ(GetObjectType(hatch), 0u);  // freed once deselected
}

TEST_F(WinPaint, CursorsFromShapesMasksAndCurBytes) {
  EXPECT_NE(LoadCursor(nullptr, IDC_ARROW), nullptr);
  // Stock cursors are shared: asking twice gives the same handle, which the fallback check further
  // down depends on.
  EXPECT_EQ(LoadCursor(nullptr, IDC_ARROW), LoadCursor(nullptr, IDC_ARROW));
  EXPECT_EQ(LoadCursor(nullptr, 12345), nullptr);
  // One bit per pixel, 32 rows of 4 bytes. AND bits of one with XOR bits of zero leave the screen
  // as it is, so this cursor is invisible and only its hot spot matters.
  std::vector<std::uint8_t> andMask(32 * 4, 0xFF), xorMask(32 * 4, 0);
  HCURSOR made1 = CreateCursor(nullptr, 3, 4, 32, 32, andMask.data(), xorMask.data());
  POINT hot;
  ASSERT_TRUE(GetCursorHotSpot(made1, &hot));
  EXPECT_EQ(hot.x, 3);
  EXPECT_EQ(hot.y, 4);
  std::string dib = MakeDib(
      16, 16, 32,
      [](int, int) {
        return Rgba{255, 0, 0, 255};
      },
      false, true);
  // Type 2 marks a cursor file, where the directory entry carries the hot spot, here (7, 9).
  std::string cur = MakeIconFile(2, {IconEntry{16, 16, dib, 7, 9}});
  HCURSOR fromFile = CreateCursorFromFileBytes(cur.data(), cur.size());
  ASSERT_NE(fromFile, nullptr);
  ASSERT_TRUE(GetCursorHotSpot(fromFile, &hot));
  EXPECT_EQ(hot.x, 7);
  EXPECT_EQ(hot.y, 9);
  // Ten bytes end inside the first directory entry, as the header takes 6 and an entry 16, so the
  // data must be refused.
  EXPECT_EQ(CreateCursorFromFileBytes(cur.data(), 10), nullptr);
  SetCursor(fromFile);
  EXPECT_EQ(GetCursor(), fromFile);
  EXPECT_TRUE(DestroyCursor(fromFile));
  EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_ARROW));  // the current cursor falls back to the arrow
  // The handle is already gone, so a second destroy reports failure.
  EXPECT_FALSE(DestroyCursor(fromFile));
  DestroyCursor(made1);
}

TEST_F(WinPaint, ClipboardTextAndMessageBoxHandler) {
  SetClipboardText("0.000 1.500 -2.000");
  char buf[64];
  ASSERT_TRUE(GetClipboardText(buf, sizeof buf));
  EXPECT_STREQ(buf, "0.000 1.500 -2.000");
  qm::win::SetMessageBoxHandler([](HWND, const char* text, const char*, UINT type) {
    // The low four bits of the type hold the button set. Masking them strips MB_ICONQUESTION,
    // which would make a plain comparison with MB_YESNO fail.
    return (type & 0x0F) == MB_YESNO && std::string(text) == "Continue?" ? IDYES : IDCANCEL;
  });
  EXPECT_EQ(MessageBox(nullptr, "Continue?", "Quillmar", MB_YESNO | MB_ICONQUESTION), IDYES);
  // The handler is global, so it is removed before other tests can meet it.
  qm::win::SetMessageBoxHandler(nullptr);
  EXPECT_EQ(GetSysColor(COLOR_INFOBK), RGB(255, 255, 225));
  EXPECT_GT(GetSystemMetrics(SM_CXSCREEN), 0);
  RECT wa;
  ASSERT_TRUE(SystemParametersInfo(SPI_GETWORKAREA, 0, &wa, 0));
  EXPECT_GT(wa.right, wa.left);
}

TEST_F(WinPaint, BitmapsFromMonochromeRowsFilesAndCursorsFromMasks) {
  // 1-bit rows padded to 16 bits: 0b1010'0000 on a 3 x 2 picture.
  const std::uint8_t mono[4] = {0xA0, 0x00, 0x40, 0x00};
  HBITMAP m = CreateBitmap(3, 2, 1, 1, mono);
  qm::DibBuffer* d = qm::DibOf(m);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->GetPixel(0, 0), RGB(255, 255, 255));
  EXPECT_EQ(d->GetPixel(1, 0), RGB(0, 0, 0));
  EXPECT_EQ(d->GetPixel(2, 0), RGB(255, 255, 255));
  EXPECT_EQ(d->GetPixel(1, 1), RGB(255, 255, 255));
  EXPECT_EQ(CreateBitmap(3, 2, 1, 8, mono), nullptr);

  // A BMP file read into the paint buffer layout.
  TempDir dir;
  std::string dib = MakeDib(4, 3, 24, [](int x, int y) {
    return Rgba{std::uint8_t(x * 60), std::uint8_t(y * 80), 7, 255};
  });
  std::string path = dir.Write("tool.bmp", MakeBmpFile(dib));
  HBITMAP loaded = static_cast<HBITMAP>(LoadImage(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
  ASSERT_NE(loaded, nullptr);
  BITMAP bm;
  GetObject(loaded, sizeof bm, &bm);
  EXPECT_EQ(bm.bmWidth, 4);
  EXPECT_EQ(bm.bmHeight, 3);
  EXPECT_EQ(bm.bmBitsPixel, 24);
  // The colour encodes the position, so a flipped or shifted load is noticed: at (3, 2) red is 3 *
  // 60 = 180 and green is 2 * 80 = 160.
  EXPECT_EQ(qm::DibOf(loaded)->GetPixel(3, 2), RGB(180, 160, 7));
  EXPECT_EQ(LoadImage(nullptr, (dir / "missing.bmp").c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE), nullptr);

  // A cursor from an AND mask and a colour bitmap, hot spot kept.
  HBITMAP color = CreateCompatibleBitmap(nullptr, 48, 48);
  HBITMAP andMask = CreateCompatibleBitmap(nullptr, 48, 48);
  ICONINFO ii;
  ii.xHotspot = 24;
  ii.yHotspot = 24;
  ii.hbmMask = andMask;
  ii.hbmColor = color;
  HCURSOR c = CreateIconIndirect(&ii);
  ASSERT_NE(c, nullptr);
  POINT hot;
  ASSERT_TRUE(GetCursorHotSpot(c, &hot));
  EXPECT_EQ(hot.x, 24);
  EXPECT_EQ(hot.y, 24);
  // The mask is required even when a colour bitmap is given.
  ii.hbmMask = nullptr;
  EXPECT_EQ(CreateIconIndirect(&ii), nullptr);
  EXPECT_TRUE(DestroyIcon(c));
  EXPECT_GE(GetDeviceCaps(nullptr, BITSPIXEL), 24);
  for (HBITMAP b : {m, loaded, color, andMask}) DeleteObject(b);
}

TEST_F(WinPaint, InvalidatingWhilePaintingAsksForAnotherPaint) {
  static int paints;
  paints = 0;
  Answer() = [](HWND h, UINT m, WPARAM, LPARAM, LRESULT*) {
    if (m != WM_PAINT) return false;
    PAINTSTRUCT ps;
    BeginPaint(h, &ps);
    EndPaint(h, &ps);
    // Comes after BeginPaint, which validates the window; the new request would be lost if it were
    // made before. Paints 1 and 2 ask for another and the third does not, so the count must stop
    // at 3.
    if (++paints < 3) InvalidateRect(h, nullptr, FALSE);  // an animation asks for the next frame
    return true;
  };
  HWND h = MakeTop(RecClass(), 0, 0, 20, 20);
  made.push_back(h);
  EXPECT_TRUE(PumpUntil([] { return paints == 3; }));
  // Leaves time for a fourth paint to arrive, which would be wrong.
  PumpFor(30);
  EXPECT_EQ(paints, 3);
  // A procedure that never validates is validated for it after one WM_PAINT.
  paints = 0;
  Answer() = [](HWND, UINT m, WPARAM, LPARAM, LRESULT*) {
    if (m != WM_PAINT) return false;
    ++paints;
    return true;
  };
  InvalidateRect(h, nullptr, FALSE);
  PumpFor(50);
  EXPECT_EQ(paints, 1);
}

TEST_F(WinPaint, AWorkerThreadDrawsTextIntoItsOwnBitmap) {
  // The recorder's thread writes the title into every frame.
  int inked = -1;
  std::thread worker([&] {
    // The thread uses its own context and bitmap and leaves the fixture's alone.
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP b = CreateCompatibleBitmap(dc, 120, 30);
    SelectObject(dc, b);
    RECT all{0, 0, 120, 30};
    FillRect(dc, &all, reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(255, 255, 0));
    RECT r{10, 3, 120, 30};
    DrawText(dc, "Quillmar", -1, &r, DT_LEFT);
    inked = 0;
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 120; ++x) inked += GetPixel(dc, x, y) != RGB(0, 0, 0);
    DeleteDC(dc);
    DeleteObject(b);
  });
  worker.join();
  EXPECT_GT(inked, 20);
}

TEST_F(WinPaint, SavedStatesClipRectanglesAndRowsReadBack) {
  Dib(10, 10);
  const int saved = SaveDC(mem);
  SetTextColor(mem, RGB(1, 2, 3));
  SetViewportOrgEx(mem, 2, 2, nullptr);
  IntersectClipRect(mem, 0, 0, 4, 4);  // logical: device (2, 2)-(6, 6)
  // Logical (0, 0) is device pixel (2, 2), a single pixel cut from the corner of the clip.
  ExcludeClipRect(mem, 0, 0, 1, 1);
  RECT box;
  // The clip box is in logical units too, hence 0 to 4 and not 2 to 6. Losing one corner pixel
  // does not shrink it.
  GetClipBox(mem, &box);
  EXPECT_EQ(box.left, 0);
  EXPECT_EQ(box.right, 4);
  // Far larger than the bitmap on each side, so that the clip alone decides what turns red.
  RECT all{-10, -10, 20, 20};
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  FillRect(mem, &all, red);
  // Brings back text colour, origin and clip together, so the pixel checks that follow use plain
  // device coordinates.
  RestoreDC(mem, saved);
  EXPECT_EQ(GetTextColor(mem), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(mem, 2, 2), RGB(255, 255, 255));  // excluded
  EXPECT_EQ(GetPixel(mem, 3, 3), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(mem, 6, 6), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(mem, 1, 1), RGB(255, 255, 255));
  // After the restore, no clip and no origin.
  FrameRect(mem, &all, red);
  RECT inner{0, 0, 10, 10};
  FrameRect(mem, &inner, red);
  EXPECT_EQ(GetPixel(mem, 9, 5), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(mem, 8, 5), RGB(255, 255, 255));
  DeleteObject(red);

  // Rows read back in a 32-bit top-down layout.
  BITMAPINFO bi{};
  bi.bmiHeader.biWidth = 10;
  // A negative height asks for the top row first. With 4 bytes per pixel and no padding, (3, 3)
  // starts at (3 * 10 + 3) * 4 = 132, so red is byte 134 and alpha, filled in as 255, is byte 135.
  bi.bmiHeader.biHeight = -10;
  bi.bmiHeader.biBitCount = 32;
  std::vector<std::uint8_t> rows(10 * 10 * 4);
  EXPECT_EQ(GetDIBits(mem, bmp, 0, 10, rows.data(), &bi, DIB_RGB_COLORS), 10);
  EXPECT_EQ(rows[(3 * 10 + 3) * 4 + 2], 255);  // red of pixel (3, 3)
  EXPECT_EQ(rows[(3 * 10 + 3) * 4 + 1], 0);
  EXPECT_EQ(rows[(3 * 10 + 3) * 4 + 3], 255);
  // And written to a context from memory.
  std::vector<std::uint8_t> two(8, 0);  // 2 x 1, 24 bits: blue, green
  two[0] = 255;
  two[4] = 255;
  BITMAPINFO b2{};
  b2.bmiHeader.biWidth = 2;
  b2.bmiHeader.biHeight = 1;
  // Returns the number of rows copied. Both target pixels were red from the frame, so the old
  // content cannot pass for the new.
  EXPECT_EQ(SetDIBitsToDevice(mem, 7, 0, 2, 1, 0, 0, 0, 1, two.data(), &b2, DIB_RGB_COLORS), 1);
  EXPECT_EQ(GetPixel(mem, 7, 0), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(mem, 8, 0), RGB(0, 255, 0));
}

TEST_F(WinPaint, InvalidationOfChildrenAndFindingWindows) {
  HWND top = MakeTop(RecClass(), 0, 0, 50, 50);
  made.push_back(top);
  HWND kid = CreateWindowEx(0, RecClass(), "", WS_CHILD | WS_VISIBLE, 0, 0, 20, 20, top, nullptr, nullptr, nullptr);
  PumpFor(20);
  RECT r;
  // After pumping, the child has been painted and has no update area left, which makes the next
  // check meaningful.
  EXPECT_FALSE(GetUpdateRect(kid, &r, FALSE));
  RedrawWindow(top, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
  EXPECT_TRUE(GetUpdateRect(kid, &r, FALSE));
  EXPECT_EQ(r.right, 20);
  // Drops the paints from creation, so the counts below belong to this one RedrawWindow call.
  Log().clear();
  // RDW_UPDATENOW delivers the paints before the call returns, to the parent and the child once
  // each, with no pumping.
  RedrawWindow(top, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  EXPECT_EQ(Count(WM_PAINT, top), 1);
  EXPECT_EQ(Count(WM_PAINT, kid), 1);
  SetWindowText(top, "Mouse Capture Wnd");
  EXPECT_EQ(FindWindow(RecClass(), "Mouse Capture Wnd"), top);
  EXPECT_EQ(FindWindow(nullptr, "No such"), nullptr);
}
