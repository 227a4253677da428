// The splitter driven through a host window: moves by each anchor kind of
// its controls, dragging within the minimums, the inverted bar over the
// host's picture, docking on a parent resize and controls that go away.
#include "ControlFixture.h"

#include "skin/HwndObj.h"
#include "skin/ScriptTable.h"
#include "skin/Splitter.h"
#include "skin/TabCtrl.h"

using namespace skintest;

namespace {

class Splitter : public ControlTest {};

// A horizontal splitter in a 300 x 100 window: "a" 100 wide, the bar 4
// wide after it and "b" to the window's right edge. `first` and `second`
// give the controls' horizontal layout.
std::string Horizontal(const std::string& first = "left=\"0\" width=\"100\"",
                       const std::string& second = "left=\"104\" right=\"0\" horzanchor=\"2\"",
                       const std::string& extra = "") {
  return "<static name=\"a\" top=\"0\" height=\"100\" " + first + " />" +
         "<splitter name=\"s\" zorder=\"1\" left=\"100\" width=\"4\" top=\"0\" height=\"100\""
         " firstpluginname=\"a\" secondpluginname=\"b\" " +
         extra + " />" + "<static name=\"b\" top=\"0\" height=\"100\" " + second + " />";
}

// A vertical one in a 100 x 300 window: "a" 100 high, the bar, "b" below.
const char* kVertical =
    "<static name=\"a\" left=\"0\" width=\"100\" top=\"0\" height=\"100\" />"
    "<splitter name=\"s\" zorder=\"1\" left=\"0\" width=\"100\" top=\"100\" height=\"4\" vert=\"true\""
    " firstpluginname=\"a\" secondpluginname=\"b\" firstminpixel=\"20\" secondminpixel=\"30\" />"
    "<static name=\"b\" left=\"0\" width=\"100\" top=\"104\" bottom=\"0\" vertanchor=\"2\" />";

TEST_F(Splitter, MovingKeepsTheBarBetweenItsControlsByEachAnchor) {
  struct Case {
    const char* what;
    std::string first, second;
    int d;
    int aRight, bLeft, bRight;
    int aPosWidth;  // the first control's width value after the move
  } cases[] = {
      {"fixed both", "left=\"0\" width=\"100\"", "left=\"104\" width=\"196\"", 20, 80, 84, 300, 80},
      {"second to both edges", "left=\"0\" width=\"100\"", "left=\"104\" right=\"0\" horzanchor=\"2\"", -30, 130, 134,
       300, 130},
      // A percentage anchor keeps a percentage of the parent: 80 of 300.
      {"first by percentage", "left=\"0\" width=\"33\" horzanchor=\"1\"", "left=\"99\" right=\"0\" horzanchor=\"2\"",
       -21, 120, 124, 300, 40},
      {"first to both edges", "left=\"0\" right=\"200\" horzanchor=\"2\"", "left=\"104\" right=\"0\" horzanchor=\"2\"",
       10, 90, 94, 300, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NE(Open(Horizontal(c.first, c.second), "<theme />", 300, 100), nullptr);
    auto* s = Find<duSplitter>("s");
    if (Find("a")->get_right() != 100) s->MoveHorz(Find("a")->get_right() - 100);
    HostHeard().clear();
    s->MoveHorz(c.d);
    EXPECT_EQ(Find("a")->get_right(), c.aRight);
    EXPECT_EQ(s->get_left(), c.aRight);
    EXPECT_EQ(s->get_width(), 4);
    EXPECT_EQ(Find("b")->get_left(), c.bLeft);
    EXPECT_EQ(Find("b")->get_right(), c.bRight);
    if (c.aPosWidth) EXPECT_EQ(Find("a")->get_pos_width(), c.aPosWidth);
    EXPECT_EQ(HostHeard(), (std::vector<Heard>{{"s", 1, 0, 0}}));
    duWindowManager::DestroyInstance();
    ::DestroyWindow(m_host);
  }
}

TEST_F(Splitter, DraggingStaysWithinTheMinimums) {
  struct Case {
    int toY;
    int aBottom;
  } cases[] = {
      {102, 100},           // released where it was pressed: no move
      {60, 58},   {0, 20},  // stops at the first minimum
      {290, 266},           // 300 - 30 - 4
      {200, 198},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.toY);
    ASSERT_NE(Open(kVertical, "<theme />", 100, 300), nullptr);
    HostHeard().clear();
    auto* s = Find<duSplitter>("s");
    Mouse(WM_MOUSEMOVE, 50, 102);
    EXPECT_EQ(s->GetItem()->m_state, 2);
    Mouse(WM_LBUTTONDOWN, 50, 102);
    EXPECT_TRUE(s->IsDragging());
    EXPECT_EQ(s->get_state(), 4);
    Mouse(WM_MOUSEMOVE, 50, c.toY);
    RECT bar = s->GetDragBar();
    if (c.toY != 102) {
      EXPECT_EQ(bar.top, c.aBottom);
      EXPECT_EQ(bar.bottom - bar.top, 4);
    }
    Mouse(WM_LBUTTONUP, 50, c.toY);
    EXPECT_FALSE(s->IsDragging());
    EXPECT_TRUE(IsRectEmpty(&(bar = s->GetDragBar())));
    EXPECT_EQ(Find("a")->get_bottom(), c.aBottom);
    EXPECT_EQ(s->get_top(), c.aBottom);
    EXPECT_EQ(Find("b")->get_top(), c.aBottom + 4);
    EXPECT_EQ(Find("b")->get_bottom(), 300);
    EXPECT_EQ(s->GetItem()->m_state, 1);
    // Even the release without a move tells of the (zero) move.
    EXPECT_EQ(HostHeard(), (std::vector<Heard>{{"s", 1, 0, 0}}));
    duWindowManager::DestroyInstance();
    ::DestroyWindow(m_host);
  }
}

TEST_F(Splitter, TheDraggedBarIsInvertedOverTheHostsPicture) {
  std::string theme =
      "<theme><dsstyle><style name=\"white\"><rect fillcolor=\"RGB(255,255,255)\" state=\"all\" /></style>"
      "</dsstyle></theme>";
  ASSERT_NE(Open(Horizontal(), theme, 300, 100), nullptr);
  auto* s = Find<duSplitter>("s");
  Mouse(WM_MOUSEMOVE, 101, 50);
  Mouse(WM_LBUTTONDOWN, 101, 50);
  Mouse(WM_MOUSEMOVE, 51, 50);
  RECT bar = s->GetDragBar();
  EXPECT_EQ(bar.left, 50);
  // Drawn into a black picture the bar turns every other pixel white.
  std::vector<std::uint8_t> bits(static_cast<std::size_t>(((300 * 3 + 3) & ~3) * 100), 0);
  RECT area{0, 0, 300, 100};
  s->DrawObject(nullptr, &area, bits.data());
  auto at = [&](int x, int y) { return bits[static_cast<std::size_t>((99 - y) * ((300 * 3 + 3) & ~3) + x * 3)]; };
  EXPECT_EQ(at(50, 10) ^ at(51, 10), 0xFF);
  EXPECT_EQ(at(50, 10), at(51, 11));
  EXPECT_EQ(at(49, 10), 0);
  EXPECT_EQ(at(54, 11), 0);
  Mouse(WM_LBUTTONUP, 51, 50);
}

TEST_F(Splitter, TheBarStaysDockedWhenTheParentResizes) {
  struct Case {
    const char* what;
    std::string first, second, extra;
  } cases[] = {
      {"dock first", "left=\"0\" width=\"33\" horzanchor=\"1\"", "left=\"103\" width=\"50\"", "dockfirst=\"true\""},
      {"dock second", "left=\"0\" width=\"100\"", "left=\"-150\" width=\"150\"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NE(Open(Horizontal(c.first, c.second, c.extra), "<theme />", 300, 100), nullptr);
    m_window->Relayout(600, 100);
    auto* s = Find<duSplitter>("s");
    EXPECT_EQ(s->get_left(), Find("a")->get_right());
    EXPECT_EQ(Find("b")->get_left(), s->get_right());
    EXPECT_EQ(s->get_width(), 4);
    duWindowManager::DestroyInstance();
    ::DestroyWindow(m_host);
  }
}

TEST_F(Splitter, ControlsThatGoAwayAreLetGo) {
  ASSERT_NE(Open(Horizontal(), "<theme />", 300, 100), nullptr);
  auto* s = Find<duSplitter>("s");
  EXPECT_EQ(s->get_firstplugin(), Find("a"));
  m_window->RemovePlugin("a");
  EXPECT_EQ(s->get_firstplugin(), nullptr);
  s->MoveHorz(10);
  Mouse(WM_MOUSEMOVE, 101, 50);
  Mouse(WM_LBUTTONDOWN, 101, 50);
  EXPECT_FALSE(s->IsDragging());
  m_window->Relayout(400, 100);
  EXPECT_EQ(Find("b")->get_left(), 104);
  EXPECT_TRUE(HostHeard().empty());

  // The script gives it another first control.
  int id = duDispGetIdOfName(s->GetDispTable(), "firstplugin");
  duScriptValue arg{DU_SCRIPT_OBJECT, 0, 0.0f, Find("b"), ""};
  ASSERT_EQ(duDispInvoke(s, id, DU_DISP_PUT, &arg, 1, nullptr), duDispResult::kOk);
  EXPECT_EQ(s->get_firstplugin(), Find("b"));
}

}  // namespace

namespace {

// The sample skin's panes: tab buttons with their pages, a tab strip and a
// splitter between a pane and a slot that hosts a child window.
TEST_F(Splitter, TheSampleLayoutMovesAHostedWindowWithItsSplitter) {
  ASSERT_NE(duWindowManager::Instance()->duOpenSkin(SampleArchive().c_str()), nullptr);
  m_host = CreateWindowEx(0, "SkinControlHost", "", WS_POPUP, 0, 0, 400, 260, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(duWindowManager::Instance()->duAttach(m_host, "controls_panes"));
  m_window = duWindowManager::Instance()->duGetWindow(m_host);
  ASSERT_NE(m_window, nullptr);
  EXPECT_TRUE(Find<duTabButton>("tab_first")->get_selected());
  EXPECT_TRUE(Find("page_first")->get_visible());
  EXPECT_FALSE(Find("page_second")->get_visible());
  ASSERT_NE(Find<duTabCtrl>("strip"), nullptr);

  auto* slot = Find<duHwndObj>("pane_view");
  ASSERT_NE(slot, nullptr);
  HWND child = CreateWindowEx(0, "SkinControlHost", "", WS_CHILD, 0, 0, 10, 10, m_host, nullptr, nullptr, nullptr);
  ASSERT_TRUE(slot->Attach(child));
  auto* s = Find<duSplitter>("pane_splitter");
  ASSERT_EQ(s->get_secondplugin(), slot);
  s->MoveHorz(-40);
  RECT r;
  GetWindowRect(child, &r);
  POINT corner{r.left, r.top};
  ScreenToClient(m_host, &corner);
  EXPECT_EQ(corner.x, 208);
  EXPECT_EQ(slot->get_left(), 208);
  EXPECT_EQ(Find("pane_left")->get_right(), 202);
}

}  // namespace
