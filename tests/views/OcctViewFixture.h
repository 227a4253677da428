#pragma once
// A graphic driver, viewer, context and one view on an Open CASCADE window
// of its own, for tests on the X display.
#include <AIS_InteractiveContext.hxx>
#include <Aspect_DisplayConnection.hxx>
#include <Image_PixMap.hxx>
#include <OpenGl_GraphicDriver.hxx>
#include <V3d_View.hxx>
#include <V3d_Viewer.hxx>
#include <Xw_Window.hxx>

#include <gtest/gtest.h>

#include <memory>

struct OcctView {
  Handle(Aspect_DisplayConnection) display;
  Handle(OpenGl_GraphicDriver) driver;
  Handle(V3d_Viewer) viewer;
  Handle(AIS_InteractiveContext) context;
  Handle(V3d_View) view;
  Handle(Xw_Window) window;

  OcctView(int width, int height) {
    try {
      Init(width, height);
    } catch (const Standard_Failure& e) {
      ADD_FAILURE() << "Open CASCADE: " << e.GetMessageString() << " (" << e.DynamicType()->Name() << ")";
      throw;
    }
  }
  void Init(int width, int height) {
    // One display connection and driver for the program, as the program
    // itself keeps one graphic device.
    static Handle(Aspect_DisplayConnection) s_display = new Aspect_DisplayConnection();
    static Handle(OpenGl_GraphicDriver) s_driver = new OpenGl_GraphicDriver(s_display, false);
    display = s_display;
    driver = s_driver;
    viewer = new V3d_Viewer(driver);
    viewer->SetDefaultLights();
    viewer->SetLightOn();
    context = new AIS_InteractiveContext(viewer);
    view = viewer->CreateView();
    window = new Xw_Window(display, "views test", 0, 0, width, height);
    view->SetWindow(window);
    if (!window->IsMapped()) window->Map();
    view->SetBackgroundColor(Quantity_Color(0, 0, 0, Quantity_TOC_sRGB));
    view->MustBeResized();
  }
  ~OcctView() {
    if (!view.IsNull()) view->Remove();
  }

  // The view drawn into an image of the window's size; pixel (x, y) in
  // window coordinates (y down) as red, green, blue bytes.
  struct Picture {
    Image_PixMap image;
    int width = 0, height = 0;
    void At(int x, int y, int rgb[3]) const {
      const Quantity_ColorRGBA c = image.PixelColor(x, y);
      rgb[0] = static_cast<int>(c.GetRGB().Red() * 255 + 0.5);
      rgb[1] = static_cast<int>(c.GetRGB().Green() * 255 + 0.5);
      rgb[2] = static_cast<int>(c.GetRGB().Blue() * 255 + 0.5);
    }
  };
  std::unique_ptr<Picture> Render() {
    auto pic = std::make_unique<Picture>();
    window->Size(pic->width, pic->height);
    pic->image.SetTopDown(false);
    pic->image.InitZero(Image_Format_BGR, pic->width, pic->height);
    EXPECT_TRUE(view->ToPixMap(pic->image, pic->width, pic->height));
    return pic;
  }
};
