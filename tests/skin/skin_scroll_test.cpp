// Scroll bars and sliders through a host window: the bar's layout, arrows
// held down under a timer the test ticks itself, page clicks, thumb drags,
// the wheel, bars with nothing to scroll, and the slider's clicks, drags and
// resizing.
#include "ControlFixture.h"

#include "skin/ScriptTable.h"
#include "skin/ScrollBar.h"

using namespace skintest;

namespace {

// RECT has no comparison or printing of its own; a vector of its edges gives the test framework
// both.
std::vector<LONG> Edges(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

TEST(ScrollBarLayout, PartsFollowRangePageAndPos) {
  // The bar is 100 long with arrows of 10, so the track runs from 10 to 90. In the first case the
  // thumb is 80 * 20 / 100 = 16 long, which leaves 64 free for positions 0 to 80. Position 40 lies
  // 32 along, so the thumb covers 42 to 58. Positions past maxpos - page are laid out as the last
  // one, a page of at least maxpos fills the track, and a maxpos of 0 gives empty parts.
  struct Case {
    const char* what;
    bool vertical;
    int maxpos, page, pos;
    RECT pageUp, thumb, pageDown;
  } cases[] = {
      {"example", true, 100, 20, 40, {0, 10, 20, 42}, {0, 42, 20, 58}, {0, 58, 20, 90}},
      {"start", true, 100, 20, 0, {0, 10, 20, 10}, {0, 10, 20, 26}, {0, 26, 20, 90}},
      {"end", true, 100, 20, 80, {0, 10, 20, 74}, {0, 74, 20, 90}, {0, 90, 20, 90}},
      {"beyond the end", true, 100, 20, 500, {0, 10, 20, 74}, {0, 74, 20, 90}, {0, 90, 20, 90}},
      {"page equal to maxpos", true, 100, 100, 0, {0, 10, 20, 10}, {0, 10, 20, 90}, {0, 90, 20, 90}},
      {"page equal to maxpos, pos set", true, 100, 100, 7, {0, 10, 20, 10}, {0, 10, 20, 90}, {0, 90, 20, 90}},
      {"page above maxpos", true, 50, 80, 0, {0, 10, 20, 10}, {0, 10, 20, 90}, {0, 90, 20, 90}},
      {"maxpos 0", true, 0, 0, 0, {}, {}, {}},
      {"maxpos 0 with a page", true, 0, 20, 3, {}, {}, {}},
      {"horizontal", false, 100, 20, 40, {10, 0, 42, 20}, {42, 0, 58, 20}, {58, 0, 90, 20}},
  };
  for (const Case& c : cases) {
    // The horizontal case swaps width and height, so its expected rectangles are the vertical ones
    // with x and y exchanged.
    duScrollParts p =
        duLayoutScrollBar(c.vertical ? 20 : 100, c.vertical ? 100 : 20, c.vertical, 10, c.maxpos, c.page, c.pos);
    EXPECT_EQ(Edges(p.pageUp), Edges(c.pageUp)) << c.what;
    EXPECT_EQ(Edges(p.thumb), Edges(c.thumb)) << c.what;
    EXPECT_EQ(Edges(p.pageDown), Edges(c.pageDown)) << c.what;
    if (c.maxpos > 0) {
      EXPECT_EQ(Edges(p.up), Edges(c.vertical ? RECT{0, 0, 20, 10} : RECT{0, 0, 10, 20})) << c.what;
      EXPECT_EQ(Edges(p.down), Edges(c.vertical ? RECT{0, 90, 20, 100} : RECT{90, 0, 100, 20})) << c.what;
    }
  }
}

// A vertical bar 20 x 100 at (10, 10) with arrows of 10.
std::string Bar(int maxpos, int page, int pos, int step = 5) {
  return "<scrollbar name=\"s\" zorder=\"1\" left=\"10\" top=\"10\" width=\"20\" height=\"100\" arrowheight=\"10\""
         " maxpos=\"" +
         std::to_string(maxpos) + "\" page=\"" + std::to_string(page) + "\" pos=\"" + std::to_string(pos) +
         "\" step=\"" + std::to_string(step) + "\" />";
}

class ScrollBar : public ControlTest {
 protected:
  duScroll* OpenBar(int maxpos, int page, int pos, int step = 5) {
    if (!Open(Bar(maxpos, page, pos, step))) return nullptr;
    return Find<duScroll>("s");
  }
  // Pointer positions along the bar, relative to its top.
  void MoveTo(int y) { Mouse(WM_MOUSEMOVE, 20, 10 + y); }
  // Moves there before pressing, so the window sees the pointer over the part that is about to be
  // clicked. The x of 20 is the middle of the bar.
  void Press(int y) {
    MoveTo(y);
    Mouse(WM_LBUTTONDOWN, 20, 10 + y);
  }
  // Sends no move first, so releasing elsewhere does not drag the thumb there.
  void Release(int y) { Mouse(WM_LBUTTONUP, 20, 10 + y); }
  // Delivers the timer message by hand, which makes the number of repeats exact and independent of
  // real time.
  void Tick(duScroll* s) { SendMessage(m_host, WM_TIMER, s->GetTimerId(), 0); }
  static Heard V(int action, int pos) { return Heard{"s", DU_EVENT_VSCROLL, action, pos}; }
};

TEST_F(ScrollBar, AHeldArrowRepeatsUntilTheEndAndStopsWhenLeft) {
  duScroll* s = OpenBar(100, 20, 60);
  ASSERT_NE(s, nullptr);
  Press(95);  // the down arrow
  // The press itself makes the first step; the timer adds the others.
  EXPECT_EQ(s->get_pos(), 65);
  // Five ticks give 70, 75 and 80 and then stay at 80, which is maxpos - page. The ticks at the
  // end still report an event with the unchanged position.
  for (int i = 0; i < 5; ++i) Tick(s);
  EXPECT_EQ(s->get_pos(), 80);
  EXPECT_EQ(HostHeard(), (std::vector<Heard>{V(2, 65), V(2, 70), V(2, 75), V(2, 80), V(2, 80), V(2, 80)}));
  // Moving onto the track stops the repeat.
  MoveTo(50);
  // Cleared after the move, so anything heard from here on comes from the tick.
  HostHeard().clear();
  Tick(s);
  EXPECT_TRUE(HostHeard().empty());
  Release(50);
  // The up arrow the same way.
  Press(5);
  Tick(s);
  // Two steps up from 80: one by the press and one by the tick.
  EXPECT_EQ(s->get_pos(), 70);
  Release(5);
  Tick(s);
  EXPECT_EQ(s->get_pos(), 70);
}

TEST_F(ScrollBar, PageClicksMoveAPageAndNoFurtherThanTheClickedSlot) {
  // A slot is one page of the range. A click at 50 is 40 into the track of 80, half of five pages,
  // which is slot 2, starting at position 40. Clicks below the thumb report action 5 and clicks
  // above it action 4.
  struct Case {
    int pos, y;  // the click, relative to the bar's top
    int expected;
    int action;
  } cases[] = {
      {0, 50, 20, 5},   // thumb 10..26; the click lies in slot 2
      {20, 50, 40, 5},  // thumb 26..42
      {40, 95, 45, 2},  // the down arrow
      {80, 60, 60, 4},  // thumb 74..90; slot 3
      {80, 20, 60, 4},  // slot 0: one page up
      {70, 12, 50, 4},  // thumb 66..82; slot 0
      {10, 60, 30, 5},
  };
  for (const Case& c : cases) {
    duScroll* s = OpenBar(100, 20, c.pos);
    ASSERT_NE(s, nullptr);
    Press(c.y);
    // Released before any tick, so each case must give exactly one event.
    Release(c.y);
    EXPECT_EQ(s->get_pos(), c.expected) << c.pos << " " << c.y;
    EXPECT_EQ(HostHeard(), (std::vector<Heard>{V(c.action, c.expected)})) << c.pos << " " << c.y;
    // Gives the next case a new window and an empty list of events. The framework's own TearDown
    // then matches the last SetUp.
    TearDown();
    SetUp();
  }
}

TEST_F(ScrollBar, DraggingTheThumbStaysInRange) {
  duScroll* s = OpenBar(100, 20, 0);
  ASSERT_NE(s, nullptr);
  Press(15);  // on the thumb (10..26)
  EXPECT_EQ(m_window->GetCapturePlugin(), s);
  // The pointer travels 64 for 80 positions, so each unit is 1.25. From the grab at 15 to 47 is
  // 32, giving 40. Far outside the track the position is held at 80 or 0, and coming back to 31
  // gives 20, still measured from the original grab.
  struct Step {
    int y, pos;
  } steps[] = {{47, 40}, {300, 80}, {301, 80}, {-100, 0}, {31, 20}};
  // The press on the thumb reports action 0 before any movement.
  std::vector<Heard> expected{V(0, 0)};
  for (const Step& st : steps) {
    MoveTo(st.y);
    EXPECT_EQ(s->get_pos(), st.pos) << st.y;
    expected.push_back(V(3, st.pos));
  }
  EXPECT_EQ(HostHeard(), expected);
  // Letting go far above the bar ends the capture but keeps the position of the last move.
  Release(-100);
  EXPECT_EQ(m_window->GetCapturePlugin(), nullptr);
  EXPECT_EQ(s->get_pos(), 20);
  EXPECT_EQ(Edges(s->GetParts().thumb), Edges(RECT{0, 26, 20, 42}));
}

TEST_F(ScrollBar, TheWheelStepsPerWholeNotch) {
  duScroll* s = OpenBar(100, 20, 40, 3);
  ASSERT_NE(s, nullptr);
  m_window->SetFocusPlugin(s);
  // A notch is 120 and the step is 3, so -240 moves two steps, from 40 to 46. Half a notch moves
  // nothing yet is reported, with the action chosen by the sign: 6 for up and 7 for down. -2400
  // would move 60 but stops at 80.
  struct Step {
    int delta, pos, action;
  } steps[] = {{-240, 46, 7},  {60, 46, 6},    {120, 43, 6},  {-60, 43, 7},
               {-1200, 73, 7}, {-2400, 80, 7}, {2400, 20, 6}, {12000, 0, 6}};
  std::vector<Heard> expected;
  for (const Step& st : steps) {
    Wheel(st.delta, 20, 50);
    EXPECT_EQ(s->get_pos(), st.pos) << st.delta;
    expected.push_back(V(st.action, st.pos));
  }
  EXPECT_EQ(HostHeard(), expected);
}

TEST_F(ScrollBar, ABarWithNothingToScrollNeverMoves) {
  // The first two bars have a thumb that fills the track, the last two have no parts at all.
  struct Case {
    int maxpos, page;
  } cases[] = {{100, 100}, {50, 80}, {0, 0}, {0, 20}};
  for (const Case& c : cases) {
    duScroll* s = OpenBar(c.maxpos, c.page, 0);
    ASSERT_NE(s, nullptr);
    m_window->SetFocusPlugin(s);
    Press(50);  // the thumb where there is one
    MoveTo(90);
    MoveTo(-50);
    Release(50);
    Press(95);
    Tick(s);
    Release(95);
    Press(5);
    Release(5);
    Wheel(-240, 20, 50);
    EXPECT_EQ(s->get_pos(), 0) << c.maxpos << "/" << c.page;
    // Events are allowed here, as long as they report position 0 and no drag.
    for (const Heard& h : HostHeard()) {
      EXPECT_EQ(h.second, 0) << c.maxpos << "/" << c.page << " " << h;
      EXPECT_NE(h.first, 3) << c.maxpos << "/" << c.page;  // no drag reported
    }
    if (c.maxpos > 0) {
      EXPECT_EQ(Edges(s->GetParts().thumb), Edges(RECT{0, 10, 20, 90}));
    }
    TearDown();
    SetUp();
  }
}

TEST_F(ScrollBar, SettersIgnoreNegativeValuesAndLayOutAgain) {
  duScroll* s = OpenBar(100, 20, 0);
  ASSERT_NE(s, nullptr);
  s->put_pos(40);
  EXPECT_EQ(Edges(s->GetParts().thumb), Edges(RECT{0, 42, 20, 58}));
  // Each negative value is dropped, not raised to 0: the old values must all still be there below.
  s->put_pos(-1);
  s->put_maxpos(-1);
  s->put_page(-1);
  s->put_step(-1);
  EXPECT_EQ(s->get_pos(), 40);
  EXPECT_EQ(s->get_maxpos(), 100);
  EXPECT_EQ(s->get_page(), 20);
  EXPECT_EQ(s->get_step(), 5);
  s->put_page(100);
  EXPECT_EQ(Edges(s->GetParts().thumb), Edges(RECT{0, 10, 20, 90}));
  // The script's Resize lays the parts out in the new rectangle.
  s->put_page(20);
  s->put_pos_height(200);
  // Goes through the dispatch table by name and id, as a call from the script would.
  int id = duDispGetIdOfName(s->GetDispTable(), "Resize");
  duScriptValue arg{DU_SCRIPT_INT, 0, 0.0f, nullptr, nullptr};
  ASSERT_EQ(duDispInvoke(s, id, DU_DISP_METHOD, &arg, 1, nullptr), duDispResult::kOk);
  // The down arrow now ends at the new height of 200, so the layout used the changed size.
  EXPECT_EQ(Edges(s->GetParts().down), Edges(RECT{0, 190, 20, 200}));
}

TEST_F(ScrollBar, ABarRemovedByItsEventHandlerIsLeftAlone) {
  // At position 0 these hit the down arrow, the track below the thumb, and the thumb.
  for (int y : {95, 50, 15}) {
    duScroll* s = OpenBar(100, 20, 0);
    ASSERT_NE(s, nullptr);
    // The handler runs inside the bar's own event call, so the code that reported the event must
    // not go on using the bar. The test also asks by name afterwards and leaves s alone.
    HostAction() = [this](duPlugin* source, const Heard&) { m_window->RemovePlugin(source->get_name()); };
    Press(y);
    EXPECT_EQ(m_window->FindPlugin("s"), nullptr) << y;
    // The press may have begun a drag or a repeat; the window must not pass the rest of the
    // gesture to the removed bar.
    Mouse(WM_MOUSEMOVE, 20, 60);
    Release(50);
    TearDown();
    SetUp();
  }
}

// ---------------------------------------------------------------------------
// Slider

class Slider : public ControlTest {
 protected:
  // The track is 100 long in either direction and starts at 10, with a thumb 10 wide and 8 high.
  duSlider* OpenSlider(int maxpos, bool vertical = false) {
    std::string size = vertical ? "width=\"20\" height=\"100\"" : "width=\"100\" height=\"20\"";
    std::string tree = "<slider name=\"sl\" zorder=\"1\" left=\"10\" top=\"10\" " + size +
                       " thumbwidth=\"10\" thumbheight=\"8\" maxpos=\"" + std::to_string(maxpos) + "\" vert=\"" +
                       (vertical ? "true" : "false") + "\" />";
    if (!Open(tree, "<theme />", 240, 140)) return nullptr;
    return Find<duSlider>("sl");
  }
  // Takes window coordinates, unlike the bar's helpers, so callers add the slider's offset of 10.
  void Click(int x, int y) {
    Mouse(WM_MOUSEMOVE, x, y);
    Mouse(WM_LBUTTONDOWN, x, y);
    Mouse(WM_LBUTTONUP, x, y);
  }
};

TEST_F(Slider, AClickJumpsAndSnapsToAWholePosition) {
  duSlider* sl = OpenSlider(10);
  ASSERT_NE(sl, nullptr);
  // 37 of 100 with ten steps is 3.7, which rounds to 4, so the offset becomes 40. The thumb is
  // centred on it, from 35 to 45.
  Click(10 + 37, 20);
  EXPECT_EQ(sl->get_pos(), 4);
  EXPECT_FLOAT_EQ(sl->GetOffset(), 40.0f);
  EXPECT_EQ(Edges(sl->GetThumbRect()), Edges(RECT{35, 6, 45, 14}));
  EXPECT_EQ(Edges(sl->GetForeRect()), Edges(RECT{0, 0, 40, 20}));
  Click(10 + 99, 20);
  EXPECT_EQ(sl->get_pos(), 10);
  // Centred on 100 the thumb would stick out to 105, so it is held inside the track.
  EXPECT_EQ(Edges(sl->GetThumbRect()), Edges(RECT{90, 6, 100, 14}));
  EXPECT_EQ(HostHeard(), (std::vector<Heard>{{"sl", 1, 4, 10}, {"sl", 1, 10, 10}}));
}

TEST_F(Slider, DraggingTheThumbFollowsThePointerWithinTheTrack) {
  duSlider* sl = OpenSlider(10);
  ASSERT_NE(sl, nullptr);
  // Puts the thumb around 50, where the press below takes hold of it.
  sl->put_pos(5);
  Mouse(WM_MOUSEMOVE, 10 + 50, 20);
  Mouse(WM_LBUTTONDOWN, 10 + 50, 20);
  EXPECT_EQ(m_window->GetCapturePlugin(), sl);
  // 72 along the track is 7.2 and snaps to 7; 14 is 1.4 and snaps to 1. Pointers outside give the
  // ends.
  struct Step {
    int x, pos;
  } steps[] = {{10 + 72, 7}, {400, 10}, {-50, 0}, {10 + 14, 1}};
  for (const Step& s : steps) {
    Mouse(WM_MOUSEMOVE, s.x, 20);
    EXPECT_EQ(sl->get_pos(), s.pos) << s.x;
  }
  Mouse(WM_LBUTTONUP, 10 + 14, 20);
  EXPECT_EQ(m_window->GetCapturePlugin(), nullptr);
  EXPECT_EQ(HostHeard().size(), 5u);
}

TEST_F(Slider, ResizingKeepsThePosition) {
  duSlider* sl = OpenSlider(10);
  ASSERT_NE(sl, nullptr);
  Click(10 + 37, 20);
  sl->put_pos_width(200);
  sl->Resize(nullptr);
  EXPECT_EQ(sl->get_pos(), 4);
  // The offset is worked out again from the position: 4 of 10 on a width of 200 is 80.
  EXPECT_FLOAT_EQ(sl->GetOffset(), 80.0f);
}

TEST_F(Slider, VerticalSlidersAndSlidersOfNoRange) {
  duSlider* sl = OpenSlider(10, true);
  ASSERT_NE(sl, nullptr);
  Click(20, 10 + 37);
  EXPECT_EQ(sl->get_pos(), 4);
  // The same centring along the other axis: 40 less and plus half the height of 8.
  EXPECT_EQ(Edges(sl->GetThumbRect()), Edges(RECT{5, 36, 15, 44}));
  TearDown();
  SetUp();
  sl = OpenSlider(0);
  ASSERT_NE(sl, nullptr);
  sl->put_pos(3);
  // With a maxpos of 0 there is nothing to divide the track by, so the thumb stays at the start.
  EXPECT_FLOAT_EQ(sl->GetOffset(), 0.0f);
  Click(10 + 60, 20);
  EXPECT_EQ(sl->get_pos(), 0);
  // The click is still reported, with position and maximum both 0.
  EXPECT_EQ(HostHeard(), (std::vector<Heard>{{"sl", 1, 0, 0}}));
}

}  // namespace
