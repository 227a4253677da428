// The self-contained 3-D window: shapes shown once with their names, the
// hover tip, the logo of an empty window, RemoveAll, and a window whose
// graphic device cannot be made.
#include <gtest/gtest.h>

#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <Image_PixMap.hxx>
#include <OpenGl_GraphicDriver.hxx>
#include <QApplication>

#include <string>

#include "platform/Utility.h"
#include "views/ThreeDWnd.h"

namespace {

// Filled by RecordBox, which is a plain function and so has no fixture to write to. Nothing clears
// it between tests.
std::string g_lastBox;
// Takes the place of a real message box: it keeps the text and answers IDOK at once, so a test
// never waits for a user.
int RecordBox(HWND, const char* text, const char*, UINT) {
  g_lastBox = text;
  return IDOK;
}

class ThreeDWndTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "threedwnd_x11_test";
    static char* argv[] = {name, nullptr};
    // QApplication keeps references to argc and argv for its whole life, hence the static
    // variables above. It is made once per process and left alive at the end of the suite.
    if (!QApplication::instance()) new QApplication(argc, argv);
    WNDCLASSEX wc;
    wc.lpfnWndProc = [](HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
      return DefWindowProc(hwnd, msg, wParam, lParam);
    };
    wc.lpszClassName = "Qm3DWndTestFrame";
    RegisterClassEx(&wc);
  }
  void SetUp() override {
    SetLanIniPath(QM_TEST_DATA_ROOT);
    m_top = CreateWindowEx(0, "Qm3DWndTestFrame", "frame", WS_POPUP | WS_VISIBLE, 0, 0, 320, 240, nullptr, nullptr,
                           nullptr, nullptr);
    ASSERT_NE(m_top, nullptr);
    qm::win::PumpMessages();
    // The view fills the 320 x 240 frame, so the point (160, 120) used by the tests is its middle.
    SetRect(&m_rect, 0, 0, 320, 240);
  }
  // The view goes before the frame that is its parent. The device maker and the message box
  // handler are not members of the fixture and outlive a test, so both are put back here;
  // otherwise the throwing maker of the last test would reach whichever test runs next.
  void TearDown() override {
    m_wnd.Destroy();
    DestroyWindow(m_top);
    C3DWnd::SetDeviceMaker([]() -> Handle(Graphic3d_GraphicDriver) {
      return new OpenGl_GraphicDriver(new Aspect_DisplayConnection(), false);
    });
    qm::win::SetMessageBoxHandler(nullptr);
  }
  // Scales a component from 0..1 to 0..255. Adding 0.5 makes the cast round instead of cut: 0.5
  // gives 127.5 + 0.5 = 128.
  static int Red(const Image_PixMap& image, int x, int y) {
    return static_cast<int>(image.PixelColor(x, y).GetRGB().Red() * 255 + 0.5);
  }
  static int Blue(const Image_PixMap& image, int x, int y) {
    return static_cast<int>(image.PixelColor(x, y).GetRGB().Blue() * 255 + 0.5);
  }

  HWND m_top = nullptr;
  RECT m_rect{};
  CAssemblyPreview m_wnd;
  TopoDS_Shape m_sphere = BRepPrimAPI_MakeSphere(gp_Pnt(0, 0, 0), 10).Shape();
};

TEST_F(ThreeDWndTest, PreviewShowsOnePartWithItsTip) {
  ASSERT_TRUE(m_wnd.Create(m_top, m_rect));
  m_wnd.SetShowHoverNames(true);
  m_wnd.DisplayShape(RGB(200, 40, 40), m_sphere, 3, true, "Pump body");
  m_wnd.FitAll();
  SendMessage(m_wnd.GetSafeHwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(160, 120));
  EXPECT_TRUE(m_wnd.HoverTip().IsShown());
  EXPECT_EQ(m_wnd.HoverTip().GetText(), "Pump body");
  // After FitAll the ball's radius is at most about 120 pixels, while (3, 3) lies about 196 pixels
  // from the middle, so this move leaves the part and the tip must go.
  SendMessage(m_wnd.GetSafeHwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(3, 3));
  EXPECT_FALSE(m_wnd.HoverTip().IsShown());

  m_wnd.SetShowHoverNames(false);
  SendMessage(m_wnd.GetSafeHwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(160, 120));
  EXPECT_FALSE(m_wnd.HoverTip().IsShown()) << "hover names off: no tip";
}

TEST_F(ThreeDWndTest, SameShapeIsShownOnceAndKeepsItsFirstName) {
  ASSERT_TRUE(m_wnd.Create(m_top, m_rect));
  m_wnd.DisplayShape(RGB(0, 0, 255), m_sphere, 0, false, "first");
  m_wnd.DisplayShape(RGB(0, 0, 255), m_sphere, 0, false, "second");
  AIS_ListOfInteractive shown;
  // The signature -1 accepts every kind of shape, so the list holds all shapes on display.
  m_wnd.Context()->DisplayedObjects(AIS_KOI_Shape, -1, shown);
  EXPECT_EQ(shown.Size(), 1);
  EXPECT_EQ(m_wnd.HoverNameCount(), 1u);
  m_wnd.SetShowHoverNames(true);
  SendMessage(m_wnd.GetSafeHwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(160, 120));
  EXPECT_EQ(m_wnd.HoverTip().GetText(), "first");

  // The fourth argument erases what was shown before. The empty name adds no entry of its own, so
  // a count of 0 proves that "first" is gone.
  m_wnd.DisplayShape(RGB(0, 0, 255), BRepPrimAPI_MakeBox(5, 5, 5).Shape(), 99, true, "");
  EXPECT_EQ(m_wnd.HoverNameCount(), 0u) << "erase first forgets every name";
  m_wnd.DisplayShape(RGB(0, 0, 255), m_sphere, 0, false, "");
  EXPECT_EQ(m_wnd.HoverNameCount(), 0u);
}

TEST_F(ThreeDWndTest, RemoveAllForgetsTheHoverNames) {
  ASSERT_TRUE(m_wnd.Create(m_top, m_rect));
  m_wnd.DisplayShape(RGB(0, 0, 255), m_sphere, 0, false, "ball");
  ASSERT_EQ(m_wnd.HoverNameCount(), 1u);
  m_wnd.RemoveAll();
  EXPECT_EQ(m_wnd.HoverNameCount(), 0u);
  AIS_ListOfInteractive shown;
  m_wnd.Context()->DisplayedObjects(AIS_KOI_Shape, -1, shown);
  EXPECT_EQ(shown.Size(), 0);
}

TEST_F(ThreeDWndTest, LogoShowsWhileNothingIsDisplayed) {
  ASSERT_TRUE(m_wnd.Create(m_top, m_rect));
  Image_PixMap empty;
  ASSERT_TRUE(m_wnd.RenderToImage(empty));
  // Somewhere in the bottom-left 128 x 128 pixels the logo differs from the
  // white background.
  auto logoPixels = [&](const Image_PixMap& image) {
    // Counts samples that are not nearly white, on every fourth pixel of a 128 x 128 square: 32 x
    // 32 = 1024 samples. Image rows run downwards, so the bottom square starts at h - 128.
    int n = 0;
    const int h = static_cast<int>(image.SizeY());
    for (int y = h - 128; y < h; y += 4)
      for (int x = 0; x < 128; x += 4)
        if (Red(image, x, y) < 250 || Blue(image, x, y) < 250) ++n;
    return n;
  };
  EXPECT_GT(logoPixels(empty), 20);
  m_wnd.DisplayShape(RGB(0, 0, 255), BRepPrimAPI_MakeSphere(gp_Pnt(0, 0, 0), 1).Shape(), 0, false, "");
  m_wnd.FitAll();
  // At its fitted size the ball would reach into the counted square. At a tenth of that it is
  // about 24 pixels wide around (160, 120), clear of x < 128, so a coloured sample could only come
  // from the logo.
  m_wnd.View()->SetZoom(0.1);  // a small ball in the middle
  Image_PixMap shown;
  ASSERT_TRUE(m_wnd.RenderToImage(shown));
  EXPECT_EQ(logoPixels(shown), 0);
}

TEST_F(ThreeDWndTest, WindowWithoutGraphicDeviceIsPlainAndHarmless) {
  // The handler and the throwing maker must both be in place before Create, which asks for the
  // device and reports the failure.
  qm::win::SetMessageBoxHandler(&RecordBox);
  C3DWnd::SetDeviceMaker([]() -> Handle(Graphic3d_GraphicDriver) { throw Standard_Failure("no display"); });
  EXPECT_FALSE(m_wnd.Create(m_top, m_rect));
  EXPECT_EQ(g_lastBox, "Fatal Error During Graphic Initialisation");
  EXPECT_FALSE(m_wnd.IsUsable());
  ASSERT_NE(m_wnd.GetSafeHwnd(), nullptr) << "the pane still has its window";
  // From here to the repaint the calls have no result to check; the test passes if none of them
  // crashes without a device. The name "ball" must not be kept either, as the count below shows.
  m_wnd.DisplayShape(RGB(0, 0, 255), m_sphere, 0, true, "ball");
  m_wnd.SetShapeTransparency(m_sphere, true);
  m_wnd.FitAll();
  m_wnd.RemoveAll();
  m_wnd.SetShowHoverNames(true);
  for (UINT msg : {WM_LBUTTONDOWN, WM_MOUSEMOVE, WM_LBUTTONUP, WM_MOUSEWHEEL, WM_RBUTTONDOWN, WM_MBUTTONDOWN})
    SendMessage(m_wnd.GetSafeHwnd(), msg, MK_LBUTTON | MK_CONTROL, MAKELPARAM(10, 10));
  // Marks the whole client area invalid so that UpdateWindow sends a paint message at once, which
  // runs the paint path without a device.
  InvalidateRect(m_wnd.GetSafeHwnd(), nullptr, TRUE);
  UpdateWindow(m_wnd.GetSafeHwnd());
  EXPECT_EQ(m_wnd.HoverNameCount(), 0u);
  Image_PixMap image;
  EXPECT_FALSE(m_wnd.RenderToImage(image));
}

}  // namespace
