// The 3-D window base on the X display (Qt's xcb platform): a view in a
// native child window, its size, its overlay with bars, progress and text.
#include "BmpFixtures.h"
#include "RunUntil.h"
#include "TempDir.h"
#include "XPointer.h"
#include "platform/win/WinApi.h"
#include "views/GLMenuBar.h"
#include "views/GLProgressBar.h"
#include "views/LUMOGL.h"
#include "views/OcctViewWindow.h"
#include "views/OverlayText.h"
#include "views/ToolTip2.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <AIS_Shape.hxx>
#include <Aspect_DisplayConnection.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <OpenGl_GraphicDriver.hxx>
#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <cstdlib>
#include <functional>

namespace {

// A 3-D window that notes the left-button presses and the paint messages
// it receives.
class ClickCountingView : public qm::OcctViewWindow {
 public:
  int clicks = 0;
  POINT lastClick{-1, -1};
  int paints = 0;

 protected:
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
    if (msg == WM_PAINT) ++paints;
    if (msg == WM_LBUTTONDOWN) {
      ++clicks;
      lastClick = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    }
    return OcctViewWindow::WindowProc(msg, wParam, lParam);
  }
};

// Timer ticks the frame window received.
int g_frameTicks = 0;
LRESULT FrameProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_TIMER) ++g_frameTicks;
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

class ViewWindowTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "viewwindow_x11_test";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
    WNDCLASSEX wc;
    wc.lpfnWndProc = FrameProc;
    wc.lpszClassName = "QmViewTestFrame";
    RegisterClassEx(&wc);
  }
  void SetUp() override {
    static Handle(Aspect_DisplayConnection) display = new Aspect_DisplayConnection();
    static Handle(OpenGl_GraphicDriver) driver = new OpenGl_GraphicDriver(display, false);
    m_viewer = new V3d_Viewer(driver);
    m_viewer->SetDefaultLights();
    m_viewer->SetLightOn();
    m_context = new AIS_InteractiveContext(m_viewer);
    m_frame = CreateWindowEx(0, "QmViewTestFrame", "frame", WS_POPUP | WS_VISIBLE, 0, 0, 320, 240, nullptr, nullptr,
                             nullptr, nullptr);
    ASSERT_NE(m_frame, nullptr);
    qm::win::PumpMessages();
    RECT r;
    SetRect(&r, 10, 10, 210, 170);
    ASSERT_TRUE(m_window.Create(m_frame, r, m_viewer));
    m_window.View()->SetBackgroundColor(Quantity_Color(0, 0, 0, Quantity_TOC_sRGB));
  }
  void TearDown() override {
    m_window.Destroy();
    DestroyWindow(m_frame);
  }

  // Colour of a window pixel (y down) of the rendered view.
  void Pixel(const Image_PixMap& image, int x, int y, int rgb[3]) {
    const Quantity_ColorRGBA c = image.PixelColor(x, y);
    rgb[0] = static_cast<int>(c.GetRGB().Red() * 255 + 0.5);
    rgb[1] = static_cast<int>(c.GetRGB().Green() * 255 + 0.5);
    rgb[2] = static_cast<int>(c.GetRGB().Blue() * 255 + 0.5);
  }

  void ShowBox(const Quantity_Color& color) {
    Handle(AIS_Shape) box = new AIS_Shape(BRepPrimAPI_MakeBox(gp_Pnt(-10, -10, -10), 20, 20, 20).Shape());
    m_context->Display(box, AIS_Shaded, 0, false);
    m_context->SetColor(box, color, false);
    Graphic3d_MaterialAspect mat(Graphic3d_NameOfMaterial_DEFAULT);
    mat.SetMaterialType(Graphic3d_MATERIAL_ASPECT);
    m_context->SetMaterial(box, mat, false);
    m_window.View()->SetProj(V3d_Zpos);
    m_window.View()->FitAll(0.2, false);
  }

  // Shows a two-line tip of the view at (60, 100); its screen rectangle.
  RECT ShowTip(CToolTip2& tip) {
    EXPECT_TRUE(tip.CreateTip(m_window.GetSafeHwnd()));
    tip.SetText("Pump body\nSteel");
    EXPECT_TRUE(tip.ShowAt(POINT{60, 100}));
    RECT r;
    GetWindowRect(tip.GetSafeHwnd(), &r);
    return r;
  }

  // Waits until the tip's background shows on the screen at its rectangle
  // r, redrawing the view at every look (three redraws at least), and
  // returns the last picture of it. Windows are mapped in the X server's
  // own time.
  QImage GrabShownTip(const RECT& r) {
    const COLORREF bk = GetSysColor(COLOR_INFOBK);
    QImage shot;
    int looks = 0;
    qmtest::RunUntil(m_frame, [&] {
      m_window.Redraw();
      shot =
          QGuiApplication::primaryScreen()->grabWindow(0, r.left, r.top, r.right - r.left, r.bottom - r.top).toImage();
      return ++looks >= 3 && !shot.isNull() &&
             shot.pixelColor(shot.width() - 3, shot.height() - 3).red() == GetRValue(bk);
    });
    return shot;
  }

  // Runs the event loop through `ticks` ticks of a 10 ms timer of the frame.
  void Spin(int ticks) {
    constexpr UINT_PTR kTimer = 0x1D1E;
    g_frameTicks = 0;
    SetTimer(m_frame, kTimer, 10, nullptr);
    qmtest::RunUntil(m_frame, [&] { return g_frameTicks >= ticks; });
    KillTimer(m_frame, kTimer);
  }

  Handle(V3d_Viewer) m_viewer;
  Handle(AIS_InteractiveContext) m_context;
  HWND m_frame = nullptr;
  ClickCountingView m_window;
};

TEST_F(ViewWindowTest, ShowsTheModelAndFollowsTheWindowSize) {
  EXPECT_NE(qm::win::GetNativeWindowId(m_window.GetSafeHwnd()), 0u);
  ShowBox(Quantity_Color(0, 1, 0, Quantity_TOC_sRGB));
  Image_PixMap image;
  ASSERT_TRUE(m_window.RenderToImage(image));
  EXPECT_EQ(image.SizeX(), 200u);
  EXPECT_EQ(image.SizeY(), 160u);
  int rgb[3];
  Pixel(image, 100, 80, rgb);
  EXPECT_GT(rgb[1], 100);
  EXPECT_LT(rgb[0], 40);
  Pixel(image, 2, 2, rgb);
  EXPECT_EQ(rgb[0] + rgb[1] + rgb[2], 0);

  MoveWindow(m_window.GetSafeHwnd(), 0, 0, 240, 100, TRUE);
  qm::win::PumpMessages();
  Image_PixMap resized;
  ASSERT_TRUE(m_window.RenderToImage(resized));
  EXPECT_EQ(resized.SizeX(), 240u);
  EXPECT_EQ(resized.SizeY(), 100u);
  // A paint message redraws without complaint.
  InvalidateRect(m_window.GetSafeHwnd(), nullptr, FALSE);
  UpdateWindow(m_window.GetSafeHwnd());
}

// A bar of two buttons, textured from a strip of two slots (red, then
// blue with a magenta hole), and a progress bar, drawn in the overlay.
TEST_F(ViewWindowTest, OverlayDrawsBarsProgressAndText) {
  qmtest::TempDir dir;
  using qmtest::Bgr;
  const std::string strip = dir.Write("pic/strip.bmp", qmtest::MakeBmp(64, 32, [](int x, int y) {
                                        if (x < 32) return Bgr{0, 0, 255};
                                        if (x >= 40 && x < 56 && y >= 8 && y < 24) return Bgr{255, 0, 255};
                                        return Bgr{255, 0, 0};
                                      }));
  CGLMenuBar bar;
  bar.m_buttonCount = 2;
  bar.m_images[0] = 0;
  bar.m_images[1] = 1;
  bar.m_slotCount = 2;
  bar.m_panel = false;
  bar.m_y = 4;
  CGLProgressBar progress;
  progress.m_left = 20, progress.m_right = 120, progress.m_bottom = 120, progress.m_top = 140;
  progress.m_min = 0, progress.m_max = 100, progress.m_pos = 50;
  int textWidth = 0, textHeight = 0;
  qm::MeasureOverlayText("Assembly 装配", qm::OverlayFont(), textWidth, textHeight);
  EXPECT_GT(textWidth, 40);
  EXPECT_GT(textHeight, 8);

  int passes = 0;
  bool textDrawn = false;
  m_window.SetOverlay(m_context, [&](const qm::OverlayPass& pass) {
    ++passes;
    bar.m_normalTexture = pass.BitmapTexture(strip);
    EXPECT_NE(bar.m_normalTexture, 0u);
    EXPECT_EQ(pass.BitmapTexture(strip), bar.m_normalTexture);  // made once per context
    bar.Draw(pass.width, pass.height);
    progress.m_viewportWidth = pass.width;
    progress.m_viewportHeight = pass.height;
    progress.Draw();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, pass.width, 0, pass.height, -1, 1);
    const float white[4] = {1, 1, 1, 1};
    textDrawn = qm::DrawOverlayText("Assembly 装配", qm::OverlayFont(), white, 130, 60);
  });
  Image_PixMap image;
  ASSERT_TRUE(m_window.RenderToImage(image));
  EXPECT_GE(passes, 1);
  EXPECT_TRUE(textDrawn);
  // The bar: 2 + 34 x 2 = 70 wide, centred in 200: left 65, buttons from
  // x = 67 and 101, y = 4 + 2 .. 38 from the bottom (window y 122 .. 154).
  int rgb[3];
  Pixel(image, 67 + 16, 160 - 4 - 2 - 16, rgb);
  EXPECT_GT(rgb[0], 200);
  EXPECT_LT(rgb[2], 50);
  Pixel(image, 101 + 4, 160 - 4 - 2 - 4, rgb);
  EXPECT_GT(rgb[2], 200);
  EXPECT_LT(rgb[0], 50);
  Pixel(image, 101 + 16, 160 - 4 - 2 - 16, rgb);  // the magenta hole: background
  EXPECT_EQ(rgb[0] + rgb[1] + rgb[2], 0);
  // The progress bar: filled half light yellow, the rest grey, both blended
  // over black at half alpha (source alpha, destination alpha).
  int filled[3], rest[3];
  Pixel(image, 30, 160 - 125, filled);
  Pixel(image, 110, 160 - 125, rest);
  EXPECT_GT(filled[0], filled[2] + 20);
  EXPECT_GT(rest[0], 30);
  EXPECT_NEAR(rest[0], rest[2], 3);
  // Some text pixels are light.
  int light = 0;
  for (int x = 130; x < 130 + textWidth; ++x)
    for (int y = 160 - 60 - textHeight; y < 160 - 60; ++y) {
      Pixel(image, x, y, rgb);
      if (rgb[0] > 128 && rgb[1] > 128 && rgb[2] > 128) ++light;
    }
  EXPECT_GT(light, 20);
}

TEST_F(ViewWindowTest, MakeTextureRefusesUnusableFiles) {
  qmtest::TempDir dir;
  const std::string bad = dir.Write("pic/bad.bmp", "BM not a bitmap");
  unsigned int texture = 1;
  m_window.SetOverlay(m_context, [&](const qm::OverlayPass&) { texture = CLUMOGL::MakeTexture(bad); });
  Image_PixMap image;
  ASSERT_TRUE(m_window.RenderToImage(image));
  EXPECT_EQ(texture, 0u);
}

// On screen (not only in ToPixMap) the overlay's colour comes out as given
// over the model, and the cylinder strip of the triad fills its outline.
TEST_F(ViewWindowTest, OverlayColoursOnScreenAndCylinder) {
  ShowBox(Quantity_Color(0, 0, 1, Quantity_TOC_sRGB));
  m_window.SetOverlay(m_context, [&](const qm::OverlayPass& pass) {
    glMatrixMode(GL_PROJECTION);
    glOrtho(0, pass.width, 0, pass.height, -100, 100);
    glColor3ub(200, 100, 50);
    glBegin(GL_QUADS);
    glVertex2i(0, 0);
    glVertex2i(20, 0);
    glVertex2i(20, 20);
    glVertex2i(0, 20);
    glEnd();
    glMatrixMode(GL_MODELVIEW);
    glTranslated(180, 20, 0);
    glColor3ub(0, 255, 0);
    CLUMOGL::DrawCylinder(100, 8);  // x 172 .. 188, y 20 .. 120 from the bottom
    glLoadIdentity();
    glTranslated(20, 140, 0);
    glColor3ub(255, 255, 0);
    CLUMOGL::DrawTube(60, 6);  // x 20 .. 80, y 134 .. 146 from the bottom
  });
  QScreen* screen = QGuiApplication::primaryScreen();
  ASSERT_NE(screen, nullptr);
  // The window is mapped by the X server in its own time, and another
  // connection's frame may still be on its way to the screen: wait for the
  // picture.
  QImage shot;
  qmtest::RunUntil(m_frame, [&] {
    m_window.Redraw();
    shot = screen->grabWindow(static_cast<WId>(qm::win::GetNativeWindowId(m_window.GetSafeHwnd()))).toImage();
    return !shot.isNull() && std::abs(shot.pixelColor(10, 150).red() - 200) <= 2 &&
           shot.pixelColor(100, 80).blue() > 100 && shot.pixelColor(180, 90).green() == 255 &&
           shot.pixelColor(50, 20).green() == 255;
  });
  ASSERT_EQ(shot.width(), 200);
  ASSERT_EQ(shot.height(), 160);
  const QColor quad = shot.pixelColor(10, 150);
  EXPECT_NEAR(quad.red(), 200, 2);
  EXPECT_NEAR(quad.green(), 100, 2);
  EXPECT_NEAR(quad.blue(), 50, 2);
  EXPECT_GT(shot.pixelColor(100, 80).blue(), 100);  // the box beneath
  const QColor cylinder = shot.pixelColor(180, 160 - 70);
  EXPECT_EQ(cylinder.green(), 255);
  EXPECT_EQ(cylinder.red(), 0);
  EXPECT_EQ(shot.pixelColor(192, 160 - 70).green(), 0);  // beside it
  const QColor tube = shot.pixelColor(50, 160 - 140);
  EXPECT_EQ(tube.red(), 255);
  EXPECT_EQ(tube.green(), 255);
  EXPECT_EQ(shot.pixelColor(85, 160 - 140).red(), 0);
}

// The hover tip of a 3-D window shows on top of the OpenGL picture.
TEST_F(ViewWindowTest, HoverTipShowsOverTheView) {
  ShowBox(Quantity_Color(0, 0, 1, Quantity_TOC_sRGB));
  m_window.View()->Redraw();
  CToolTip2 tip;
  const RECT r = ShowTip(tip);
  POINT origin{0, 0};
  ClientToScreen(m_window.GetSafeHwnd(), &origin);
  EXPECT_EQ(r.left, origin.x + 60 + 6);
  EXPECT_EQ(r.bottom, origin.y + 100);
  const COLORREF bk = GetSysColor(COLOR_INFOBK);
  // The view drawing again does not cover the tip.
  const QImage shot = GrabShownTip(r);
  ASSERT_FALSE(shot.isNull());
  const QColor inside = shot.pixelColor(shot.width() - 3, shot.height() - 3);
  EXPECT_EQ(inside.red(), GetRValue(bk));
  EXPECT_EQ(inside.green(), GetGValue(bk));
  EXPECT_EQ(inside.blue(), GetBValue(bk));
  const QColor frame = shot.pixelColor(0, 0);
  EXPECT_EQ(frame.red() + frame.green() + frame.blue(), 0);
  tip.HideTip();
  qm::win::PumpMessages();
  EXPECT_FALSE(IsWindowVisible(tip.GetSafeHwnd()));
}

// A click on the tip goes to the view beneath it, as the X server
// delivers it: the tip is transparent to the mouse.
TEST_F(ViewWindowTest, ClicksGoThroughTheHoverTipToTheView) {
  CToolTip2 tip;
  const RECT r = ShowTip(tip);
  ASSERT_FALSE(GrabShownTip(r).isNull());  // on the screen, so it could catch the click
  const POINT centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  ASSERT_TRUE(qmtest::ClickOnScreen(centre.x, centre.y)) << "no XTEST extension on the display";
  EXPECT_TRUE(qmtest::RunUntil(m_frame, [&] { return m_window.clicks > 0; }));
  POINT client = centre;
  ScreenToClient(m_window.GetSafeHwnd(), &client);
  EXPECT_EQ(m_window.lastClick.x, client.x);
  EXPECT_EQ(m_window.lastClick.y, client.y);
}

// Every model reload removes all objects of the context; the overlay is
// displayed again at the next redraw, whichever way the window redraws.
TEST_F(ViewWindowTest, OverlayOutlivesTheContextRemovingAll) {
  ShowBox(Quantity_Color(0, 0, 1, Quantity_TOC_sRGB));
  int passes = 0;
  m_window.SetOverlay(m_context, [&](const qm::OverlayPass&) { ++passes; });
  struct Case {
    const char* name;
    std::function<void()> redraw;
  };
  Image_PixMap image;
  const Case cases[] = {
      {"picture", [&] { ASSERT_TRUE(m_window.RenderToImage(image)); }},
      {"redraw", [&] { m_window.Redraw(); }},
      {"paint message",
       [&] {
         InvalidateRect(m_window.GetSafeHwnd(), nullptr, FALSE);
         UpdateWindow(m_window.GetSafeHwnd());
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_context->RemoveAll(false);
    ShowBox(Quantity_Color(0, 0, 1, Quantity_TOC_sRGB));
    passes = 0;
    c.redraw();
    EXPECT_GE(passes, 1);
  }
}

// A texture is made once per context, and so is a failed one: a file that
// does not load is not read again on every frame.
TEST_F(ViewWindowTest, TexturesAreMadeOncePerContextEvenWhenTheyFail) {
  int goodMade = 0, badMade = 0;
  unsigned int good = 0;
  m_window.SetOverlay(m_context, [&](const qm::OverlayPass& pass) {
    good = pass.Texture("good", [&] {
      ++goodMade;
      GLuint name = 0;
      glGenTextures(1, &name);
      return static_cast<unsigned int>(name);
    });
    EXPECT_EQ(pass.Texture("bad",
                           [&] {
                             ++badMade;
                             return 0u;
                           }),
              0u);
  });
  Image_PixMap image;
  for (int frame = 0; frame < 3; ++frame) ASSERT_TRUE(m_window.RenderToImage(image));
  EXPECT_NE(good, 0u);
  EXPECT_EQ(goodMade, 1);
  EXPECT_EQ(badMade, 1);
}

// The window paints its view when it is shown, without a redraw call.
TEST_F(ViewWindowTest, PaintsWhenShown) {
  m_window.View()->SetBackgroundColor(Quantity_Color(1, 0, 0, Quantity_TOC_sRGB));
  ShowWindow(m_window.GetSafeHwnd(), SW_HIDE);
  qm::win::PumpMessages();
  ShowWindow(m_window.GetSafeHwnd(), SW_SHOW);
  // Nothing here redraws: the window's own paint after the X server
  // exposed it must bring the picture.
  QImage shot;
  qmtest::RunUntil(m_frame, [&] {
    shot = QGuiApplication::primaryScreen()
               ->grabWindow(static_cast<WId>(qm::win::GetNativeWindowId(m_window.GetSafeHwnd())))
               .toImage();
    return !shot.isNull() && shot.pixelColor(5, 5).red() == 255;
  });
  ASSERT_FALSE(shot.isNull());
  EXPECT_EQ(shot.pixelColor(5, 5).red(), 255);
  EXPECT_EQ(shot.pixelColor(5, 5).green(), 0);
}

// Once the model is on the screen the event loop runs without painting the
// view again; an invalidation brings exactly one paint.
TEST_F(ViewWindowTest, AnIdleViewIsPaintedOnlyWhenInvalidated) {
  ShowBox(Quantity_Color(0, 0, 1, Quantity_TOC_sRGB));
  ASSERT_TRUE(qmtest::RunUntil(m_frame, [&] { return m_window.paints > 0; })) << "the view was never painted";
  Spin(5);  // the X server's exposures of the new windows settle
  m_window.paints = 0;
  Spin(20);
  EXPECT_EQ(m_window.paints, 0);

  InvalidateRect(m_window.GetSafeHwnd(), nullptr, FALSE);
  Spin(20);
  EXPECT_EQ(m_window.paints, 1);
}

}  // namespace
