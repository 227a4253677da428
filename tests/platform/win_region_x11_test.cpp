// On the real (Xvfb) display: a window region cuts the window's corners, and
// a native child window shows an Open CASCADE view that the parent's
// painting leaves alone.
#include <gtest/gtest.h>

#include <Aspect_DisplayConnection.hxx>
#include <OpenGl_GraphicDriver.hxx>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <Quantity_Color.hxx>
#include <V3d_View.hxx>
#include <V3d_Viewer.hxx>
#include <Xw_Window.hxx>

#include "WinTestUtil.h"

using namespace qmtest;

namespace {

COLORREF g_fill = RGB(255, 0, 0);

bool FillAnswer(HWND h, UINT m, WPARAM, LPARAM, LRESULT*) {
  if (m != WM_PAINT) return false;
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(h, &ps);
  HBRUSH b = CreateSolidBrush(g_fill);
  RECT rc;
  GetClientRect(h, &rc);
  FillRect(dc, &rc, b);
  DeleteObject(b);
  EndPaint(h, &ps);
  return true;
}

// The screen under the window, raised and shown first: other windows may
// share the display and lie anywhere.
QImage Grab(HWND top, int x, int y, int w, int h) {
  SetWindowPos(top, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_TRUE(WaitExposed(top));
  QScreen* s = QGuiApplication::primaryScreen();
  return s->grabWindow(0, x, y, w, h).toImage();
}

// Runs the checks on a fresh picture until they hold, three tries at most.
bool Holds(const std::function<QImage()>& grab, const std::function<bool(const QImage&)>& check) {
  for (int i = 0; i < 3; ++i)
    if (check(grab())) return true;
  return false;
}

bool IsColor(QRgb p, int r, int g, int b) {
  return std::abs(qRed(p) - r) < 8 && std::abs(qGreen(p) - g) < 8 && std::abs(qBlue(p) - b) < 8;
}

class WinX11 : public ::testing::Test {
 protected:
  void SetUp() override {
    WinApp();
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs the X display";
    Answer() = FillAnswer;
  }
  void TearDown() override {
    Answer() = nullptr;
    for (HWND h : made)
      if (IsWindow(h)) DestroyWindow(h);
    PumpFor(20);
  }
  std::vector<HWND> made;
};

}  // namespace

TEST_F(WinX11, WindowRegionMakesTheCornersTransparent) {
  g_fill = RGB(255, 0, 0);
  const int X = 20, Y = 600;  // each test of this file keeps to its own part of the screen
  HWND h = MakeTop(RecClass(), X, Y, 200, 100, WS_POPUP | WS_VISIBLE);
  made.push_back(h);
  EXPECT_TRUE(Holds([&] { return Grab(h, X, Y, 200, 100); },
                    [](const QImage& img) {
                      return !img.isNull() && IsColor(img.pixel(1, 1), 255, 0, 0) &&  // square window first
                             IsColor(img.pixel(100, 50), 255, 0, 0);
                    }));

  SetWindowRgn(h, CreateRoundRectRgn(0, 0, 201, 101, 40, 40), TRUE);
  auto rounded = [](const QImage& img) {
    return !IsColor(img.pixel(1, 1), 255, 0, 0) && !IsColor(img.pixel(198, 98), 255, 0, 0) &&
           !IsColor(img.pixel(198, 1), 255, 0, 0) && IsColor(img.pixel(100, 50), 255, 0, 0) &&
           IsColor(img.pixel(100, 1), 255, 0, 0) &&  // the edge between the corners stays
           IsColor(img.pixel(25, 25), 255, 0, 0);
  };
  EXPECT_TRUE(Holds([&] { return Grab(h, X, Y, 200, 100); }, rounded));

  // Moving the window keeps its shape.
  SetWindowPos(h, nullptr, X + 30, Y + 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  EXPECT_TRUE(Holds([&] { return Grab(h, X + 30, Y + 20, 200, 100); }, rounded));
}

TEST_F(WinX11, NativeChildWindowShowsAnOpenCascadeViewAndTheParentPaintsAroundIt) {
  g_fill = RGB(0, 0, 255);
  WNDCLASSEX wc;
  wc.style = CS_NATIVEWINDOW;
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = "Native3D";
  RegisterClassEx(&wc);
  const int X = 300, Y = 600;
  HWND top = MakeTop(RecClass(), X, Y, 300, 200, WS_POPUP | WS_VISIBLE);
  made.push_back(top);
  HWND view3d =
      CreateWindowEx(0, "Native3D", "", WS_CHILD | WS_VISIBLE, 50, 40, 120, 80, top, nullptr, nullptr, nullptr);
  ASSERT_NE(view3d, nullptr);
  ASSERT_TRUE(WaitExposed(top));
  const unsigned long xid = qm::win::GetNativeWindowId(view3d);
  ASSERT_NE(xid, 0u);
  EXPECT_EQ(qm::win::GetNativeWindowId(top), 0u);  // only the native class has one

  Handle(Aspect_DisplayConnection) display = new Aspect_DisplayConnection();
  Handle(OpenGl_GraphicDriver) driver = new OpenGl_GraphicDriver(display);
  Handle(V3d_Viewer) viewer = new V3d_Viewer(driver);
  Handle(V3d_View) view = viewer->CreateView();
  Handle(Xw_Window) win = new Xw_Window(display, static_cast<Aspect_Drawable>(xid));
  view->SetWindow(win);
  view->SetBackgroundColor(Quantity_Color(0.0, 1.0, 0.0, Quantity_TOC_RGB));
  view->MustBeResized();
  view->Redraw();

  auto shows = [](const QImage& img) {
    return IsColor(img.pixel(110, 80), 0, 255, 0) &&  // inside the child
           IsColor(img.pixel(10, 10), 0, 0, 255) &&   // the parent's own painting
           IsColor(img.pixel(250, 150), 0, 0, 255);
  };
  EXPECT_TRUE(Holds(
      [&] {
        view->Redraw();
        return Grab(top, X, Y, 300, 200);
      },
      shows));

  // The parent repaints all its client area; the view is not painted over.
  InvalidateRect(top, nullptr, TRUE);
  UpdateWindow(top);
  EXPECT_TRUE(Holds([&] { return Grab(top, X, Y, 300, 200); }, shows));

  // Uncovering the native window asks its owner to repaint it.
  static int nativePaints;
  nativePaints = 0;
  SetWindowLongPtr(view3d, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(+[](HWND h, UINT m, WPARAM wp, LPARAM lp) {
                     if (m == WM_PAINT) ++nativePaints;
                     return DefWindowProc(h, m, wp, lp);
                   }));
  HWND cover = MakeTop(RecClass(), X + 40, Y + 30, 150, 100, WS_POPUP | WS_VISIBLE);
  ASSERT_TRUE(WaitExposed(cover));
  DestroyWindow(cover);
  EXPECT_TRUE(PumpUntil([] { return nativePaints > 0; }));

  view->Remove();
  DestroyWindow(view3d);
  UnregisterClass("Native3D", nullptr);
}

TEST_F(WinX11, WindowWithoutBackgroundBrushShowsTheScreenBeneathUntilItPaints) {
  g_fill = RGB(255, 0, 0);
  const int X = 650, Y = 600;
  HWND under = MakeTop(RecClass(), X, Y, 200, 120, WS_POPUP | WS_VISIBLE);
  made.push_back(under);
  EXPECT_TRUE(Holds([&] { return Grab(under, X, Y, 200, 120); },
                    [](const QImage& img) { return IsColor(img.pixel(100, 60), 255, 0, 0); }));
  WNDCLASSEX wc;
  wc.lpfnWndProc = DefWindowProc;  // paints nothing
  wc.lpszClassName = "Brushless";
  RegisterClassEx(&wc);
  HWND over = CreateWindowEx(WS_EX_TOPMOST, "Brushless", "", WS_POPUP | WS_VISIBLE, X + 50, Y + 30, 100, 60, nullptr,
                             nullptr, nullptr, nullptr);
  made.push_back(over);
  EXPECT_TRUE(Holds([&] { return Grab(over, X, Y, 200, 120); },
                    [](const QImage& img) { return IsColor(img.pixel(100, 60), 255, 0, 0); }));
  // Painted white, it is no longer see-through.
  HDC dc = GetDC(over);
  RECT rc{0, 0, 100, 60};
  FillRect(dc, &rc, reinterpret_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  ReleaseDC(over, dc);
  EXPECT_TRUE(Holds([&] { return Grab(over, X, Y, 200, 120); },
                    [](const QImage& img) { return IsColor(img.pixel(100, 60), 255, 255, 255); }));
  DestroyWindow(over);
  UnregisterClass("Brushless", nullptr);
}

TEST_F(WinX11, TheScreenContextReadsTheScreen) {
  g_fill = RGB(255, 0, 0);
  const int X = 900, Y = 600;
  HWND h = MakeTop(RecClass(), X, Y, 60, 40, WS_POPUP | WS_VISIBLE);
  made.push_back(h);
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  HBITMAP bmp = CreateCompatibleBitmap(screen, 80, 60);
  SelectObject(mem, bmp);
  bool ok = false;
  for (int i = 0; i < 3 && !ok; ++i) {
    SetWindowPos(h, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    ASSERT_TRUE(WaitExposed(h));
    // The window lies 10 pixels in from the copied area's corner.
    ASSERT_TRUE(BitBlt(mem, 0, 0, 80, 60, screen, X - 10, Y - 10, SRCCOPY));
    ok = GetPixel(mem, 30, 30) == RGB(255, 0, 0) && GetPixel(mem, 5, 5) != RGB(255, 0, 0);
  }
  EXPECT_TRUE(ok);
  DeleteDC(mem);
  DeleteObject(bmp);
  ReleaseDC(nullptr, screen);
}

// A paint ends the cycle: a window validated by its WM_PAINT and not
// invalidated again gets no further WM_PAINT however long the loop idles,
// a native child window (whose exposure the X server reports) included.
TEST_F(WinX11, AValidatedWindowGetsNoFurtherPaints) {
  g_fill = RGB(0, 128, 0);
  static int nativePaints;
  WNDCLASSEX wc;
  wc.style = CS_NATIVEWINDOW;
  wc.lpfnWndProc = [](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m != WM_PAINT) return DefWindowProc(h, m, wp, lp);
    ++nativePaints;
    PAINTSTRUCT ps;
    BeginPaint(h, &ps);
    EndPaint(h, &ps);
    return 0;
  };
  wc.lpszClassName = "NativeCounted";
  RegisterClassEx(&wc);
  const int X = 20, Y = 300;
  HWND top = MakeTop(RecClass(), X, Y, 200, 120, WS_POPUP | WS_VISIBLE);
  made.push_back(top);
  HWND native =
      CreateWindowEx(0, "NativeCounted", "", WS_CHILD | WS_VISIBLE, 20, 20, 80, 60, top, nullptr, nullptr, nullptr);
  ASSERT_NE(native, nullptr);
  ASSERT_TRUE(WaitExposed(top));
  ASSERT_TRUE(PumpUntil([] { return nativePaints > 0; }));
  ASSERT_TRUE(PumpUntil([&] { return !GetUpdateRect(top, nullptr, FALSE) && !GetUpdateRect(native, nullptr, FALSE); }));

  // A late exposure of the freshly mapped windows may still paint once on a
  // busy server; idle means a stretch of 300 ms without any paint, which a
  // window that asks for its own next paint never reaches.
  bool idle = false;
  for (int tries = 0; tries < 20 && !idle; ++tries) {
    nativePaints = 0;
    Log().clear();
    PumpFor(300);
    idle = Count(WM_PAINT, top) == 0 && nativePaints == 0;
  }
  EXPECT_TRUE(idle);

  // One invalidation gives one paint of each.
  InvalidateRect(native, nullptr, FALSE);
  InvalidateRect(top, nullptr, FALSE);
  EXPECT_TRUE(PumpUntil([&] { return nativePaints > 0 && Count(WM_PAINT, top) > 0; }));
  PumpFor(300);
  EXPECT_EQ(Count(WM_PAINT, top), 1);
  EXPECT_EQ(nativePaints, 1);
  DestroyWindow(native);
  UnregisterClass("NativeCounted", nullptr);
}
