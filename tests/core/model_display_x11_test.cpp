// Component location reset on a real interactive context.
#include <gtest/gtest.h>

#include <AIS_InteractiveContext.hxx>
#include <AIS_Shape.hxx>
#include <Aspect_DisplayConnection.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <OpenGl_GraphicDriver.hxx>
#include <TopLoc_Location.hxx>
#include <V3d_Viewer.hxx>

#include <memory>

#include "core/KvtModel.h"

namespace {

using namespace KVT;

// Displays three boxes in a real viewer, shifts each by 5 along X, then resets the component tree
// from its root. top holds t1 directly and s1 through sub, so the reset has to descend into
// sub-components, while the loose box belongs to no component and must keep its shift.
TEST(ComponentDisplay, ResetLocationsReachesEveryPartOfTheTree) {
  Handle(Aspect_DisplayConnection) display = new Aspect_DisplayConnection();
  Handle(OpenGl_GraphicDriver) driver = new OpenGl_GraphicDriver(display, false);
  Handle(V3d_Viewer) viewer = new V3d_Viewer(driver);
  Handle(AIS_InteractiveContext) context = new AIS_InteractiveContext(viewer);

  auto make = [](const char* id) {
    auto p = std::make_unique<ModelPart>(id, id, "", nullptr, RGB(0, 0, 0), 0, nullptr);
    p->m_shape = new AIS_Shape(BRepPrimAPI_MakeBox(1, 1, 1).Shape());
    return p;
  };
  auto top1 = make("t1"), sub1 = make("s1");
  auto loose = make("loose");
  // This part gets no m_shape, so the reset also meets a member that has nothing on display.
  auto noShape = std::make_unique<ModelPart>("n", "n", "", nullptr, RGB(0, 0, 0), 0, nullptr);
  Component top("top", "Top", "", nullptr), sub("sub", "Sub", "", nullptr);
  top.SetMembers(nullptr, {top1.get(), noShape.get()}, {&sub});
  sub.SetMembers(nullptr, {sub1.get()}, {});

  gp_Trsf moved;
  moved.SetTranslation(gp_Vec(5, 0, 0));
  for (ModelPart* p : {top1.get(), sub1.get(), loose.get()}) {
    context->Display(p->m_shape, AIS_Shaded, 0, false);
    context->SetLocation(p->m_shape, TopLoc_Location(moved));
    // Without a transformation set here, the EXPECT_FALSE checks below would pass even if the
    // reset did nothing.
    ASSERT_TRUE(p->m_shape->HasTransformation());
  }

  top.ResetLocations(context);
  EXPECT_FALSE(top1->m_shape->HasTransformation());
  EXPECT_FALSE(sub1->m_shape->HasTransformation());
  EXPECT_TRUE(loose->m_shape->HasTransformation());  // not in the tree

  top.ResetLocations(Handle(AIS_InteractiveContext)());  // no context: nothing happens
  context->RemoveAll(false);
}

}  // namespace
