// Open CASCADE views on the X display: a displayed box, stored cameras,
// zoom about a point and the overlay.
#include "OcctViewFixture.h"
#include "core/KvtModel.h"
#include "views/StoredCamera.h"
#include "views/ViewOverlay.h"
#include "views/ViewZoom.h"
#include "views/WindowZoomBand.h"

#include <GL/gl.h>
#include <AIS_Shape.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <Graphic3d_Camera.hxx>

#include <cmath>

namespace {

Handle(AIS_Shape) ShowBox(OcctView& v, const Quantity_Color& color) {
  Handle(AIS_Shape) box = new AIS_Shape(BRepPrimAPI_MakeBox(gp_Pnt(-10, -10, -10), 20, 20, 20).Shape());
  v.context->Display(box, AIS_Shaded, 0, false);
  v.context->SetColor(box, color, false);
  Graphic3d_MaterialAspect mat(Graphic3d_NameOfMaterial_DEFAULT);
  mat.SetMaterialType(Graphic3d_MATERIAL_ASPECT);
  v.context->SetMaterial(box, mat, false);
  return box;
}

// The box seen straight on with an unlit material shows its colour.
TEST(View3d, BoxShowsItsColourWhereExpected) {
  OcctView v(200, 160);
  Handle(AIS_Shape) box = ShowBox(v, Quantity_Color(1, 0, 0, Quantity_TOC_sRGB));
  v.context->SetDisplayMode(box, AIS_Shaded, false);
  v.view->SetProj(V3d_Zpos);
  v.view->FitAll(0.2, false);
  auto pic = v.Render();
  int centre[3], corner[3];
  pic->At(100, 80, centre);
  pic->At(2, 2, corner);
  EXPECT_GT(centre[0], 100);
  EXPECT_LT(centre[1], 40);
  EXPECT_LT(centre[2], 40);
  EXPECT_EQ(corner[0], 0);
  EXPECT_EQ(corner[1], 0);
  EXPECT_EQ(corner[2], 0);
}

struct CameraCase {
  const char* name;
  bool perspective;
  qm::StoredCamera s;
};

qm::StoredCamera Make(gp_Pnt vrp, gp_Dir n, double dist, double twist, double uc, double vc, double h, double aspect) {
  qm::StoredCamera s;
  s.vrp[0] = vrp.X(), s.vrp[1] = vrp.Y(), s.vrp[2] = vrp.Z();
  s.vpn[0] = n.X(), s.vpn[1] = n.Y(), s.vpn[2] = n.Z();
  s.twist = twist;
  s.umin = uc - 0.5 * h * aspect, s.umax = uc + 0.5 * h * aspect;
  s.vmin = vc - 0.5 * h, s.vmax = vc + 0.5 * h;
  gp_Pnt eye = vrp.Translated(gp_Vec(n) * dist);
  s.eye[0] = eye.X(), s.eye[1] = eye.Y(), s.eye[2] = eye.Z();
  return s;
}

void ExpectSame(const qm::StoredCamera& a, const qm::StoredCamera& b, double tol) {
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(a.vrp[i], b.vrp[i], tol) << "vrp " << i;
    EXPECT_NEAR(a.vpn[i], b.vpn[i], 1e-6) << "vpn " << i;
    EXPECT_NEAR(a.eye[i], b.eye[i], tol) << "eye " << i;
  }
  EXPECT_NEAR(qm::AngleDifference(a.twist, b.twist), 0, 1e-6);
  EXPECT_NEAR(a.umin, b.umin, tol);
  EXPECT_NEAR(a.vmin, b.vmin, tol);
  EXPECT_NEAR(a.umax, b.umax, tol);
  EXPECT_NEAR(a.vmax, b.vmax, tol);
}

// Each stored view, applied to the view's camera and read back, gives its
// fourteen numbers again (the window limits in the view's aspect).
TEST(View3d, StoredCamerasRoundTrip) {
  OcctView v(240, 160);
  const double aspect = 240.0 / 160.0;
  const double s2 = std::sqrt(0.5);
  const CameraCase cases[] = {
      {"top, centred", false, Make({0, 0, 0}, {0, 0, 1}, 100, 0, 0, 0, 50, aspect)},
      {"front, off-centre", false, Make({10, -5, 3}, {0, -1, 0}, 80, 0, 12.5, -7, 30, aspect)},
      {"axonometric, twist", false, Make({1, 2, 3}, gp_Dir(1, -1, 1), 250, 0.7, -20, 15, 120, aspect)},
      {"twist beyond pi", false, Make({0, 0, 0}, gp_Dir(s2, 0, s2), 60, 4.0, 3, 4, 10, aspect)},
      {"looking up", false, Make({0, 0, 5}, {0, 0, -1}, 40, 1.2, 0, 2, 8, aspect)},
      {"perspective", true, Make({0, 0, 0}, gp_Dir(1, -1, 1), 300, 0, 0, 0, 100, aspect)},
      {"perspective off-centre twist", true, Make({5, 5, 5}, gp_Dir(0, -1, 0), 200, 5.5, 30, -10, 60, aspect)},
  };
  for (const CameraCase& c : cases) {
    SCOPED_TRACE(c.name);
    Handle(Graphic3d_Camera) camera = v.view->Camera();
    camera->SetProjectionType(c.perspective ? Graphic3d_Camera::Projection_Perspective
                                            : Graphic3d_Camera::Projection_Orthographic);
    EXPECT_NEAR(camera->Aspect(), aspect, 1e-9);
    qm::ApplyStoredCamera(c.s, *camera);
    const gp_Pnt ref(c.s.vrp[0], c.s.vrp[1], c.s.vrp[2]);
    ExpectSame(qm::ReadStoredCamera(*camera, ref), c.s, 1e-6);
    EXPECT_TRUE(qm::IsAtStoredCamera(qm::ReadStoredCamera(*camera, ref), c.s));
    // The stock twist agrees with the adapter's.
    EXPECT_NEAR(qm::AngleDifference(v.view->Twist(), c.s.twist), 0, 1e-6);
  }
}

// A stored window of another shape is fitted whole into the view.
TEST(View3d, StoredWindowOfOtherAspectFitsWhole) {
  OcctView v(200, 100);
  Handle(Graphic3d_Camera) camera = v.view->Camera();
  camera->SetProjectionType(Graphic3d_Camera::Projection_Orthographic);
  qm::StoredCamera tall = Make({0, 0, 0}, {0, 0, 1}, 50, 0, 4, 2, 40, 1.0);  // 40 x 40
  qm::ApplyStoredCamera(tall, *camera);
  qm::StoredCamera back = qm::ReadStoredCamera(*camera, gp_Pnt(0, 0, 0));
  EXPECT_NEAR(back.vmax - back.vmin, 40, 1e-9);
  EXPECT_NEAR(back.umax - back.umin, 80, 1e-9);
  EXPECT_NEAR(0.5 * (back.umin + back.umax), 4, 1e-9);
  EXPECT_TRUE(qm::IsAtStoredCamera(back, tall));
  qm::StoredCamera wide = Make({0, 0, 0}, {0, 0, 1}, 50, 0, 0, 0, 10, 4.0);  // 40 x 10
  qm::ApplyStoredCamera(wide, *camera);
  back = qm::ReadStoredCamera(*camera, gp_Pnt(0, 0, 0));
  EXPECT_NEAR(back.umax - back.umin, 40, 1e-9);
  EXPECT_NEAR(back.vmax - back.vmin, 20, 1e-9);
}

// A pan of the stock view keeps the reference point and moves the window.
TEST(View3d, PanReadsBackAsWindowOffset) {
  OcctView v(200, 200);
  Handle(Graphic3d_Camera) camera = v.view->Camera();
  camera->SetProjectionType(Graphic3d_Camera::Projection_Orthographic);
  qm::StoredCamera s = Make({0, 0, 0}, {0, 0, 1}, 50, 0, 0, 0, 100, 1.0);
  qm::ApplyStoredCamera(s, *camera);
  v.view->Pan(50, 0, 1.0, true);  // 50 pixels = 25 units
  qm::StoredCamera back = qm::ReadStoredCamera(*camera, gp_Pnt(0, 0, 0));
  EXPECT_NEAR(back.vrp[0], 0, 1e-9);
  EXPECT_NEAR(std::fabs(0.5 * (back.umin + back.umax)), 25, 1e-6);
  EXPECT_NEAR(back.umax - back.umin, 100, 1e-9);
}

// A flight reaches its target in twelve steps of 0.3, 0.4 and 0.5, and
// turns the short way round.
TEST(View3d, FlightStepsConverge) {
  qm::StoredCamera from = Make({0, 0, 0}, {0, 0, 1}, 100, -3.0, 0, 0, 50, 1.5);
  qm::StoredCamera to = Make({10, 0, 0}, {0, 0, 1}, 100, 3.0, 5, 5, 20, 1.5);
  qm::StoredCamera c = qm::StepTowards(from, to, 0.3);
  EXPECT_NEAR(c.twist, 0.3 * 3.0 + 0.7 * (-3.0 + 2 * M_PI), 1e-12);
  EXPECT_NEAR(c.vrp[0], 3.0, 1e-12);
  for (int k = 2; k <= 11; ++k) c = qm::StepTowards(c, to, k <= 3 ? 0.3 : k <= 7 ? 0.4 : 0.5);
  const double left = std::pow(0.7, 3) * std::pow(0.6, 4) * std::pow(0.5, 4);
  EXPECT_NEAR(c.vrp[0], 10 * (1 - left), 1e-9);
  EXPECT_FALSE(qm::IsAtStoredCamera(c, to));
  c = qm::StepTowards(c, to, 1.0);
  EXPECT_TRUE(qm::IsAtStoredCamera(c, to));
}

// Zooming about a window point keeps the point under the cursor.
TEST(View3d, SetZoomKeepsPointUnderCursor) {
  for (bool perspective : {false, true}) {
    SCOPED_TRACE(perspective ? "perspective" : "parallel");
    OcctView v(300, 200);
    Handle(Graphic3d_Camera) camera = v.view->Camera();
    camera->SetProjectionType(perspective ? Graphic3d_Camera::Projection_Perspective
                                          : Graphic3d_Camera::Projection_Orthographic);
    qm::ApplyStoredCamera(Make({0, 0, 0}, gp_Dir(1, -1, 1), 200, 0.3, 0, 0, 100, 1.5), *camera);
    const int px = 230, py = 40;
    // The world point under the pixel, on the plane through the centre.
    auto worldAt = [&](int x, int y) {
      const gp_Pnt ndc(2.0 * x / 300 - 1, 1 - 2.0 * y / 200, 0);
      gp_Pnt onNear = camera->UnProject(gp_Pnt(ndc.X(), ndc.Y(), -1));
      gp_Pnt onFar = camera->UnProject(gp_Pnt(ndc.X(), ndc.Y(), 1));
      gp_Vec ray(onNear, onFar);
      const gp_Vec toC(onNear, camera->Center());
      const gp_Vec n(camera->Direction());
      return onNear.Translated(ray * (toC.Dot(n) / ray.Dot(n)));
    };
    auto pixelOf = [&](const gp_Pnt& p) {
      const gp_Pnt q = camera->Project(p);
      return std::pair<double, double>((q.X() + 1) * 150, (1 - q.Y()) * 100);
    };
    const gp_Pnt p = worldAt(px, py);
    const double sizeBefore = camera->ViewDimensions().Y();
    for (double factor : {1.2, 1.0 / 1.2, 3.0}) {
      qm::SetZoom(v.view, 150 - px, py - 100, factor);
      auto [x, y] = pixelOf(p);
      EXPECT_NEAR(x, px, 1.0);
      EXPECT_NEAR(y, py, 1.0);
    }
    EXPECT_NEAR(camera->ViewDimensions().Y(), sizeBefore / 3.0, 1e-6 * sizeBefore);
  }
}

TEST(View3d, Zoom2ZoomsInWhenDraggedUp) {
  OcctView v(200, 200);
  Handle(Graphic3d_Camera) camera = v.view->Camera();
  const double before = camera->ViewDimensions().Y();
  qm::Zoom2(v.view, 90, 100);
  const double in = camera->ViewDimensions().Y();
  EXPECT_LT(in, before);
  qm::Zoom2(v.view, 100, 90);
  EXPECT_NEAR(camera->ViewDimensions().Y(), before, 1e-9 * before);
  EXPECT_NEAR(qm::ZoomFactorForDrag(0, 150), 2.0, 1e-12);
}

// The overlay draws a known colour at a known pixel, and the model shows
// beside it.
TEST(View3d, OverlayDrawsOverTheModel) {
  OcctView v(200, 160);
  ShowBox(v, Quantity_Color(0, 0, 1, Quantity_TOC_sRGB));
  v.view->SetProj(V3d_Zpos);
  v.view->FitAll(0.2, false);
  int calls = 0;
  Handle(qm::ViewOverlay) overlay = qm::ViewOverlay::Attach(v.context, v.view, [&](const qm::OverlayPass& pass) {
    ++calls;
    EXPECT_EQ(pass.width, 200);
    EXPECT_EQ(pass.height, 160);
    glMatrixMode(GL_PROJECTION);
    glOrtho(0, pass.width, 0, pass.height, -1, 1);
    glColor3ub(200, 100, 50);
    glBegin(GL_QUADS);  // 20 x 20 pixels at the bottom left corner of the window
    glVertex2i(0, 0);
    glVertex2i(20, 0);
    glVertex2i(20, 20);
    glVertex2i(0, 20);
    glEnd();
    // Half-transparent white over the middle of the box.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4ub(255, 255, 255, 128);
    glBegin(GL_QUADS);
    glVertex2i(90, 70);
    glVertex2i(110, 70);
    glVertex2i(110, 90);
    glVertex2i(90, 90);
    glEnd();
  });
  auto pic = v.Render();
  EXPECT_GE(calls, 1);
  int mixed[3], box[3];
  pic->At(100, 80, mixed);
  pic->At(100, 60, box);
  EXPECT_NEAR(mixed[0], 128, 3);  // white at half over blue: the box shows beneath
  EXPECT_NEAR(mixed[1], 128, 3);
  EXPECT_NEAR(mixed[2], (box[2] + 255) / 2, 3);
  int rgb[3];
  pic->At(10, 150, rgb);  // window y down: inside the quad
  EXPECT_NEAR(rgb[0], 200, 2);
  EXPECT_NEAR(rgb[1], 100, 2);
  EXPECT_NEAR(rgb[2], 50, 2);
  pic->At(100, 60, rgb);  // the box beside the overlay
  EXPECT_GT(rgb[2], 100);
  EXPECT_LT(rgb[0], 40);
  pic->At(30, 150, rgb);  // background beside the quad
  EXPECT_EQ(rgb[0] + rgb[1] + rgb[2], 0);
  qm::ViewOverlay::Detach(v.context, overlay);
}

// A stored view state of the model round-trips through the camera within
// single precision (it keeps its first six numbers as floats).
TEST(View3d, ModelViewStateRoundTrips) {
  OcctView v(300, 200);
  Handle(Graphic3d_Camera) camera = v.view->Camera();
  camera->SetProjectionType(Graphic3d_Camera::Projection_Orthographic);
  KVT::ViewState state;
  qm::ToViewState(Make({12.5, -3.25, 7}, gp_Dir(0.3, -0.9, 0.4), 150, 2.5, 4, -3, 60, 1.5), state);
  state.m_name = "VIEW1";
  qm::ApplyStoredCamera(qm::FromViewState(state), *camera);
  KVT::ViewState back = state;
  qm::ToViewState(qm::ReadStoredCamera(*camera, gp_Pnt(12.5, -3.25, 7)), back);
  EXPECT_EQ(back.m_name, "VIEW1");
  const auto a = state.GetNumbers(), b = back.GetNumbers();
  for (int i = 0; i < 14; ++i) EXPECT_NEAR(a[i], b[i], 1e-4) << i;
  EXPECT_TRUE(qm::IsAtStoredCamera(qm::FromViewState(back), qm::FromViewState(state)));
}

// The window-zoom band shows while dragged, goes when released, and zooms
// only for a band of 2 pixels or more.
TEST(View3d, WindowZoomBand) {
  OcctView v(200, 160);
  Handle(Graphic3d_Camera) camera = v.view->Camera();
  const double size = camera->ViewDimensions().Y();
  qm::WindowZoomBand band;
  band.Begin(v.context, v.view, 40, 30);
  band.Update(140, 110);
  EXPECT_TRUE(band.IsActive());
  auto pic = v.Render();
  int rgb[3];
  pic->At(90, 30, rgb);  // on the top edge
  EXPECT_GT(rgb[0] + rgb[1] + rgb[2], 300);
  pic->At(90, 70, rgb);  // inside: not filled
  EXPECT_EQ(rgb[0] + rgb[1] + rgb[2], 0);
  EXPECT_TRUE(band.End(140, 110, true));
  EXPECT_FALSE(band.IsActive());
  EXPECT_LT(camera->ViewDimensions().Y(), size * 0.75);
  pic = v.Render();
  pic->At(90, 30, rgb);
  EXPECT_EQ(rgb[0] + rgb[1] + rgb[2], 0);

  const double zoomed = camera->ViewDimensions().Y();
  band.Begin(v.context, v.view, 50, 50);
  EXPECT_FALSE(band.End(51, 51, true));  // 1 pixel: no zoom
  EXPECT_NEAR(camera->ViewDimensions().Y(), zoomed, 1e-9 * zoomed);
  band.Begin(v.context, v.view, 50, 50);
  EXPECT_TRUE(band.End(50, 52, true));  // 2 pixels in y
  band.Begin(v.context, v.view, 50, 50);
  EXPECT_FALSE(band.End(90, 90, false));  // ended without zoom
}

// The camera text: fourteen numbers with three decimals, one blank apart.
TEST(View3d, CameraText) {
  qm::StoredCamera s;
  s.vpn[2] = 1;
  s.eye[2] = 10;
  s.umin = -1.5;
  EXPECT_EQ(qm::FormatStoredCamera(s),
            "0.000 0.000 0.000 0.000 0.000 1.000 0.000 -1.500 -1.000 1.000 1.000 0.000 0.000 10.000");
}

// A flight of twelve frames on a view lands on the target, which the view
// then reports as reached; the first frames do not.
TEST(View3d, FlightOnAView) {
  OcctView v(300, 200);
  v.view->Camera()->SetProjectionType(Graphic3d_Camera::Projection_Perspective);
  qm::ViewCamera camera(v.view);
  camera.Apply(Make({0, 0, 0}, gp_Dir(1, -1, 1), 200, 0.2, 0, 0, 100, 1.5));
  const qm::StoredCamera target = Make({5, 5, 0}, gp_Dir(0, -1, 0), 150, 6.0, 10, -5, 40, 1.5);
  EXPECT_FALSE(camera.IsAt(target));
  for (int k = 1; k <= 11; ++k) {
    camera.StepTowards(target, k <= 3 ? 0.3 : k <= 7 ? 0.4 : 0.5);
    EXPECT_FALSE(camera.IsAt(target)) << k;
  }
  camera.Apply(target);
  EXPECT_TRUE(camera.IsAt(target));
  ExpectSame(camera.Read(), target, 1e-6);
  // A pan moves the window away from the target again.
  v.view->Pan(10, 0, 1.0, true);
  EXPECT_FALSE(camera.IsAt(target));
}

}  // namespace
