// Work by hand in the whole program, as a user does it with the pointer
// only: qmasm on a copy of the sample data root, signed in stand-alone with
// the gear pump, in the practice mode. A part is taken from the library bar
// and placed in the 3-D view, taken off again with the right button; the
// gear set is built at once from the library bar's right-button menu, so
// that the housing may go in; then the wrench is taken from the tool page
// and the drain plug, which needs it, is placed with it.
#include "program_session.h"

using namespace qmprog;

namespace {

// Moves the pointer over the point and clicks the right button there once
// the control under it has drawn itself hovered.
bool RightClick(POINT pt) {
  const QImage before = GrabAround(pt);
  if (!qmtest::MovePointerOnScreen(pt.x, pt.y)) return false;
  WaitUntil([&] { return GrabAround(pt) != before; }, 3);
  return qmtest::RightClickOnScreen(pt.x, pt.y);
}

QPoint Centre(const QRect& area) { return area.center(); }
POINT AsPoint(QPoint p) { return POINT{p.x(), p.y()}; }

class ProgramHandwork : public ProgramTest {
 protected:
  // The program's shown windows other than the frame.
  std::vector<qmtest::ShownWindow> Others(const Session& session, const qmtest::ShownWindow& frame) const {
    std::vector<qmtest::ShownWindow> others;
    for (const auto& w : session.Windows())
      if (w.id != frame.id) others.push_back(w);
    return others;
  }
};

TEST_F(ProgramHandwork, PlaceTakeOffBuildAComponentAndPlaceAPartWithItsTool) {
  Session session(installation);
  auto frame = SignIn(session, false);
  ASSERT_TRUE(frame);
  const SkinLayout layout("mainframe", frame->width, frame->height);
  const std::optional<QRect> found = EnterPracticeMode(*frame, layout);
  ASSERT_TRUE(found);
  const QRect view = *found;
  ASSERT_TRUE(ComesToRest(view));

  // The drive shaft, the bar's third part, starts the drive shaft unit and
  // needs no tool: a click anywhere in the view places it, and the view
  // fits it in.
  PickAndWaitForTheFlight(layout, *frame, "ltp_layout_btn_0_0_01", view);
  ASSERT_TRUE(PlacedBy(view, Centre(view))) << "the click in the view placed nothing";
  Screenshot(*frame, "program_handwork_placed.png");

  // The right button on the shaft takes it off; on empty space it would
  // open the view's menu instead.
  {
    Watch takenOff(view);
    ASSERT_TRUE(RightClick(AsPoint(Centre(view))));
    ASSERT_TRUE(takenOff.Changed(10)) << "the right click took nothing off";
    ASSERT_TRUE(ComesToRest(view));
    ASSERT_TRUE(Others(session, *frame).empty()) << "the right click missed the shaft and opened a menu";
    Screenshot(*frame, "program_handwork_taken_off.png");
  }

  // The gear set, the third component, built at once: the right button on
  // its library button offers the rapid load.
  {
    Watch bar(layout.Area(*frame, "left_layout"));
    ASSERT_TRUE(Click(layout.At(*frame, "product_tab_btn_3")));
    ASSERT_TRUE(bar.Changed()) << "the components' tab did not open";
  }
  {
    const POINT gearSet = layout.At(*frame, "ltp_layout_btn_2_0_01");
    Watch button(QRect(gearSet.x - 40, gearSet.y - 30, 80, 60));
    ASSERT_TRUE(RightClick(gearSet));
    auto menu = session.WaitForPlacedWindow([&](const qmtest::ShownWindow& w) { return w.id != frame->id; }, 20);
    ASSERT_TRUE(menu) << "the right button on a component opened no menu";
    Screenshot(*menu, "program_handwork_rapid_load.png");
    // The menu's one item, below its 3-pixel margin.
    ASSERT_TRUE(Click({menu->x + menu->width / 2, menu->y + 3 + 11}));
    ASSERT_TRUE(session.WaitUntilGone(menu->id));
    ASSERT_TRUE(button.Changed()) << "the rapid load left the gear set's button as it was";
  }

  // Every component is built now: the housing goes in.
  {
    Watch bar(layout.Area(*frame, "left_layout"));
    ASSERT_TRUE(Click(layout.At(*frame, "product_tab_btn_1")));
    ASSERT_TRUE(bar.Changed()) << "the parts' tab did not open";
  }
  PickAndWaitForTheFlight(layout, *frame, "ltp_layout_btn_0_0_00", view);
  ASSERT_TRUE(PlacedBy(view, Centre(view))) << "the housing was not placed";
  Screenshot(*frame, "program_handwork_housing.png");

  // The drain plug is screwed in with the wrench's 10 mm end. The camera
  // flies to the top view, in which the plug's seat lies 5 mm above the
  // middle of the pump (the view shows 200 mm of height, or more when the
  // view is narrow: 260 mm of width).
  auto takeTool = [&](const char* page, const char* tool) {
    ASSERT_TRUE(Click(layout.At(*frame, page))) << page;
    Watch taken(layout.Area(*frame, tool));
    ASSERT_TRUE(Click(layout.At(*frame, tool))) << tool;
    ASSERT_TRUE(taken.Changed()) << tool << " was not taken";
  };
  // With the hammer in hand the plug is refused: a warning row, and the
  // part list does not tick it.
  takeTool("maintab3", "mtp_btn_2_00");
  PickAndWaitForTheFlight(layout, *frame, "ltp_layout_btn_0_0_04", view);
  const double millimetres = std::max(200.0, 260.0 * view.height() / view.width());
  const QPoint seat = Centre(view) - QPoint(0, static_cast<int>(5.0 * view.height() / millimetres));
  const QRect partList = layout.Area(*frame, "right_list_treeview");
  {
    ASSERT_TRUE(HoverUntilStill(view, seat));
    const QImage listBefore = Grab(partList);
    Watch messages(layout.Area(*frame, "center_panel_listctrl"));
    ASSERT_TRUE(qmtest::ClickOnScreen(seat.x(), seat.y()));
    ASSERT_TRUE(messages.Changed()) << "the wrong tool was not refused";
    EXPECT_TRUE(ComesToRest(view));
    EXPECT_EQ(Grab(partList), listBefore) << "the plug went in with the hammer";
    Screenshot(*frame, "program_handwork_wrong_tool.png");
  }
  // With the wrench the plug goes in, and the part list ticks it.
  takeTool("maintab1", "mtp_btn_0_00");
  {
    ASSERT_TRUE(HoverUntilStill(view, seat));
    Watch ticked(partList);
    ASSERT_TRUE(qmtest::ClickOnScreen(seat.x(), seat.y()));
    ASSERT_TRUE(ticked.Changed()) << "the plug was not placed with the wrench";
    EXPECT_TRUE(ComesToRest(view));
  }
  Screenshot(*frame, "program_handwork_tool.png");

  EXPECT_EQ(Quit(session, *frame, layout), 0);
}

}  // namespace
