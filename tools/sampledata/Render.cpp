/*
 * Draws lists of coloured, placed shapes into square images through an Open CASCADE viewer. The
 * constructor builds the chain from display connection through driver, viewer and context to a
 * view on a virtual window, and Render reuses that chain for each picture. A call empties the
 * context, displays the new items, aims and fits the camera, then copies the off-screen pixels
 * into an Image. Redraws are held back until that last step.
 */
#include "tools/sampledata/Render.h"

#include <AIS_InteractiveContext.hxx>
#include <AIS_Shape.hxx>
#include <Aspect_DisplayConnection.hxx>
#include <Graphic3d_MaterialAspect.hxx>
#include <Image_PixMap.hxx>
#include <OpenGl_GraphicDriver.hxx>
#include <Prs3d_LineAspect.hxx>
#include <Standard_Failure.hxx>
#include <V3d_DirectionalLight.hxx>
#include <V3d_View.hxx>
#include <V3d_Viewer.hxx>
#include <Xw_Window.hxx>

#include <stdexcept>
#include <string>

namespace sample {

namespace {

Quantity_Color ColorOf(Rgb c) { return Quantity_Color(c.r / 255.0, c.g / 255.0, c.b / 255.0, Quantity_TOC_sRGB); }

constexpr int kWindowSize = 256;

}  // namespace

// Members are destroyed in reverse order, so the window and view handles are let go before the
// viewer, driver and display they were made from.
struct ShapeRenderer::Impl {
  Handle(Aspect_DisplayConnection) display;
  Handle(OpenGl_GraphicDriver) driver;
  Handle(V3d_Viewer) viewer;
  Handle(AIS_InteractiveContext) context;
  Handle(V3d_View) view;
  Handle(Xw_Window) window;
};

ShapeRenderer::ShapeRenderer() : impl_(std::make_unique<Impl>()) {
  try {
    Impl& d = *impl_;
    d.display = new Aspect_DisplayConnection();
    // With false the driver makes no context yet, so the option below is already set when
    // InitContext runs.
    d.driver = new OpenGl_GraphicDriver(d.display, false);
    d.driver->ChangeOptions().buffersNoSwap = true;
    // NoDisplay is not a Standard_Failure, so it passes the catch below with its own message.
    if (!d.driver->InitContext()) throw NoDisplay("cannot make an OpenGL context on the display");
    d.viewer = new V3d_Viewer(d.driver);
    // The viewer's usual lights and a light from the eye, so that the faces
    // the camera sees are lit as in the program's views.
    d.viewer->SetDefaultLights();
    // The last argument makes this a headlight: its direction is relative to the camera, and -Z
    // runs along the line of sight.
    Handle(V3d_DirectionalLight) head = new V3d_DirectionalLight(gp_Dir(0, 0, -1), Quantity_NOC_WHITE, true);
    head->SetIntensity(0.6);
    d.viewer->AddLight(head);
    d.viewer->SetLightOn();
    d.context = new AIS_InteractiveContext(d.viewer);
    d.window = new Xw_Window(d.display, "qm_samplepictures", 0, 0, kWindowSize, kWindowSize);
    d.window->SetVirtual(true);
    d.view = d.viewer->CreateView();
    d.view->SetImmediateUpdate(false);
    d.view->SetWindow(d.window);
    // Multisampling would blend edge pixels with the background.
    d.view->ChangeRenderingParams().NbMsaaSamples = 0;
    d.view->SetShadingModel(Graphic3d_TOSM_FRAGMENT);
  } catch (const Standard_Failure& e) {
    throw NoDisplay(std::string("cannot open the graphic device (is DISPLAY set?): ") + e.GetMessageString());
  }
}

ShapeRenderer::~ShapeRenderer() {
  if (impl_ && !impl_->view.IsNull()) impl_->view->Remove();
}

Image ShapeRenderer::Render(const std::vector<RenderItem>& items, const Camera& camera, int size, Rgb background) {
  Impl& d = *impl_;
  d.context->RemoveAll(false);
  for (const RenderItem& item : items) {
    Handle(AIS_Shape) shape = new AIS_Shape(item.shape);
    shape->SetLocalTransformation(item.placement);
    Graphic3d_MaterialAspect material(Graphic3d_NOM_PLASTIC);
    shape->SetMaterial(material);
    shape->SetColor(ColorOf(item.color));
    shape->Attributes()->SetFaceBoundaryDraw(true);
    // Two fifths of the face colour: {200, 100, 50} gives {80, 40, 20}.
    Rgb edge = {item.color.r * 2 / 5, item.color.g * 2 / 5, item.color.b * 2 / 5};
    shape->Attributes()->SetFaceBoundaryAspect(new Prs3d_LineAspect(ColorOf(edge), Aspect_TOL_SOLID, 1.0));
    d.context->Display(shape, AIS_Shaded, -1, false);
  }
  d.view->SetBackgroundColor(ColorOf(background));
  d.view->SetProj(camera.from[0], camera.from[1], camera.from[2]);
  d.view->SetUp(camera.up[0], camera.up[1], camera.up[2]);
  // Fitting depends on the projected extent, so it follows the direction and up vector. ZFitAll
  // then sets the depth range around the shapes.
  d.view->FitAll(0.08, false);
  d.view->ZFitAll();

  Image_PixMap pixels;
  if (!d.view->ToPixMap(pixels, size, size, Graphic3d_BT_RGB))
    throw std::runtime_error("the view cannot be drawn off screen");
  const bool bgr = pixels.Format() == Image_Format_BGR || pixels.Format() == Image_Format_BGR32;
  // Stepping by the stored pixel size also skips the padding byte of 32-bit formats.
  const size_t step = pixels.SizePixelBytes();
  Image out(size, size, background);
  for (int y = 0; y < size; ++y) {
    // Row 0 of the pixel map is its top row whichever way it is stored.
    const Standard_Byte* row = pixels.Row(y);
    for (int x = 0; x < size; ++x) {
      const Standard_Byte* p = row + x * step;
      out.Set(x, y, bgr ? Rgb{p[2], p[1], p[0]} : Rgb{p[0], p[1], p[2]});
    }
  }
  return out;
}

}  // namespace sample
