// The built-in clickable, simple and container controls driven through a
// host window: the button family's state machines, radio groups, sizing to
// the text, icons, progress bars, layouts and group panels.
#include "ControlFixture.h"

#include <cmath>

#include "skin/Buttons.h"
#include "skin/Containers.h"
#include "skin/Resources.h"
#include "skin/ScriptTable.h"
#include "skin/Styles.h"

using namespace skintest;

namespace {

// The three buttons 40 x 20 at (10, 10), (60, 10) and (110, 10); (5, 80)
// is the bare window. Controls lie above the window by their z-order.
const char* kButtons =
    "<button name=\"b\" zorder=\"1\" left=\"10\" top=\"10\" width=\"40\" height=\"20\" />"
    "<checkbox name=\"c\" zorder=\"1\" left=\"60\" top=\"10\" width=\"40\" height=\"20\" />"
    "<radio name=\"r\" zorder=\"1\" left=\"110\" top=\"10\" width=\"40\" height=\"20\" />";

class Buttons : public ControlTest {};

// Plays the inputs on the control: i moves in, o moves out, d presses, u
// releases, k double-clicks (all on the control's centre), s presses the
// space bar with the control focused.
void Play(ControlTest& t, duWindow* w, duPlugin* p, const std::string& inputs,
          std::function<LRESULT(UINT, int, int)> mouse, std::function<void(UINT)> key) {
  // The integer midpoint lies inside the control: b spans 10 to 50 by 10 to 30, so its inputs land
  // on (30, 20). It is taken once, before the inputs, because a handler may remove p on the way.
  int x = (p->get_left() + p->get_right()) / 2, y = (p->get_top() + p->get_bottom()) / 2;
  for (char c : inputs) {
    switch (c) {
      case 'i':
        mouse(WM_MOUSEMOVE, x, y);
        break;
      case 'o':
        mouse(WM_MOUSEMOVE, 5, 80);
        break;
      case 'd':
        mouse(WM_LBUTTONDOWN, x, y);
        break;
      case 'u':
        mouse(WM_LBUTTONUP, x, y);
        break;
      case 'k':
        mouse(WM_LBUTTONDBLCLK, x, y);
        break;
      case 's':
        // The focus is put directly, so the key reaches the control without a click that would
        // change its state first.
        w->SetFocusPlugin(p);
        key(VK_SPACE);
        break;
    }
  }
}

// Runs each input string on a newly opened window, then compares the stored state and the whole
// list of events. For "idudu" on c, the first release checks it (event 1 with first 1) and the
// second unchecks it (event 1 with first 0). In "idoiu" the press is given up when the pointer
// leaves, so the release inside does nothing.
TEST_F(Buttons, StateMachinesTurnInputIntoStatesAndEvents) {
  struct Case {
    const char* control;
    const char* inputs;
    // Read from the inputs, 1 is at rest, 2 has the pointer over it, 256 is checked and 2048 is
    // checked and held down. A check box or radio that a click has just unchecked ends at 1,
    // although the pointer is still on it.
    int state;  // the stored state at the end
    std::vector<Heard> events;
  } cases[] = {
      {"b", "i", 2, {}},
      {"b", "idu", 2, {{"b", 1, 0, 0}}},
      {"b", "iduo", 1, {{"b", 1, 0, 0}}},
      // Pressed, dragged out and released inside again: no click.
      {"b", "idoiu", 2, {}},
      {"b", "idou", 1, {}},
      {"b", "ik", 2, {{"b", 2, 0, 0}}},
      {"b", "s", 1, {{"b", 1, 0, 0}}},
      {"c", "idu", 256, {{"c", 1, 1, 0}}},
      {"c", "iduo", 256, {{"c", 1, 1, 0}}},
      {"c", "idudu", 1, {{"c", 1, 1, 0}, {"c", 1, 0, 0}}},
      {"c", "iduoid", 2048, {{"c", 1, 1, 0}}},
      {"c", "idoiu", 1, {}},
      {"c", "iduoidoiu", 256, {{"c", 1, 1, 0}}},
      {"c", "ik", 2, {}},
      {"c", "s", 256, {{"c", 1, 1, 0}}},
      {"c", "ss", 1, {{"c", 1, 1, 0}, {"c", 1, 0, 0}}},
      {"r", "idu", 256, {{"r", 1, 1, 0}}},
      {"r", "idudu", 1, {{"r", 1, 1, 0}, {"r", 1, 0, 0}}},
      {"r", "idoiu", 1, {}},
      {"r", "ik", 2, {}},
      {"r", "s", 1, {}},
  };
  for (const Case& c : cases) {
    duWindow* w = Open(kButtons);
    ASSERT_NE(w, nullptr);
    duPlugin* p = Find(c.control);
    ASSERT_NE(p, nullptr);
    Play(
        *this, w, p, c.inputs, [&](UINT m, int x, int y) { return Mouse(m, x, y); }, [&](UINT k) { Key(k); });
    EXPECT_EQ(p->GetItem()->m_state, c.state) << c.control << " " << c.inputs;
    EXPECT_EQ(HostHeard(), c.events) << c.control << " " << c.inputs;
    // gtest runs SetUp and TearDown once per test, so the loop calls them itself. TearDown
    // destroys the manager and the host window, and SetUp empties HostHeard; otherwise the next
    // case would be compared with the events of earlier ones too. Ending on SetUp leaves the
    // fixture ready for gtest's own TearDown.
    TearDown();
    SetUp();
  }
}

TEST_F(Buttons, CheckedPutsChangeTheStateSilently) {
  duWindow* w = Open(kButtons);
  ASSERT_NE(w, nullptr);
  auto* c = Find<duCheckBox>("c");
  ASSERT_NE(c, nullptr);
  c->put_checked(TRUE);
  EXPECT_EQ(c->get_state(), 256);
  EXPECT_TRUE(c->get_checked());
  c->put_checked(FALSE);
  EXPECT_EQ(c->get_state(), 1);
  // A put from code is not a user's click: the same change of state made through Play sends event
  // 1, this one sends nothing.
  EXPECT_TRUE(HostHeard().empty());
}

// Handlers that remove the control they were told of: the control touches
// nothing of itself afterwards.
TEST_F(Buttons, AControlRemovedByItsClickHandlerIsLeftAlone) {
  for (const char* name : {"b", "c", "r"}) {
    duWindow* w = Open(kButtons);
    ASSERT_NE(w, nullptr);
    // The handler runs inside the host's window procedure, so the control goes away while its own
    // handling of the release is still on the stack. It is set anew for each window, since
    // TearDown clears it and w is then no longer valid.
    HostAction() = [w](duPlugin* source, const Heard&) { w->RemovePlugin(source->get_name()); };
    Play(
        *this, w, Find(name), "idu", [&](UINT m, int x, int y) { return Mouse(m, x, y); }, [&](UINT k) { Key(k); });
    EXPECT_EQ(w->FindPlugin(name), nullptr) << name;
    EXPECT_EQ(HostHeard().size(), 1u) << name;
    TearDown();
    SetUp();
  }
  // The space bar is a second way to a click, so removal is tried there too. A check box serves
  // for it because a radio sends no event for that key. The loop ended on SetUp, so a window has
  // to be opened again.
  duWindow* w = Open(kButtons);
  ASSERT_NE(w, nullptr);
  HostAction() = [w](duPlugin* source, const Heard&) { w->RemovePlugin(source->get_name()); };
  w->SetFocusPlugin(Find("c"));
  Key(VK_SPACE);
  EXPECT_EQ(w->FindPlugin("c"), nullptr);
}

// The steps build on one another. Checking c leaves b alone (another group), and e leaves b alone
// (the same groupid under another layout), giving "bce". Then a clears b, d clears c, and b clears
// a. The second click on b and the click on e hit radios that are already checked, so they uncheck
// them and leave "d".
TEST_F(Buttons, RadiosExcludeOnlyTheirGroupUnderTheirParent) {
  duWindow* w = Open(
      "<layout name=\"one\" zorder=\"1\" left=\"0\" top=\"0\" width=\"200\" height=\"50\">"
      "  <radio name=\"a\" zorder=\"2\" groupid=\"0\" left=\"0\" top=\"0\" width=\"20\" height=\"20\" />"
      "  <radio name=\"b\" zorder=\"2\" groupid=\"0\" left=\"30\" top=\"0\" width=\"20\" height=\"20\" />"
      "  <radio name=\"c\" zorder=\"2\" groupid=\"1\" left=\"60\" top=\"0\" width=\"20\" height=\"20\" />"
      "  <radio name=\"d\" zorder=\"2\" groupid=\"1\" left=\"90\" top=\"0\" width=\"20\" height=\"20\" />"
      "</layout>"
      "<layout name=\"two\" zorder=\"1\" left=\"0\" top=\"60\" width=\"200\" height=\"50\">"
      "  <radio name=\"e\" zorder=\"2\" groupid=\"0\" left=\"0\" top=\"0\" width=\"20\" height=\"20\" />"
      "</layout>");
  ASSERT_NE(w, nullptr);
  struct Step {
    const char* radio;
    bool click;  // a click (else a put of checked with true)
    const char* checked;
  } steps[] = {
      {"b", false, "b"},  {"c", false, "bc"}, {"e", false, "bce"}, {"a", false, "ace"},
      {"d", true, "ade"}, {"b", true, "bde"}, {"b", true, "de"},   {"e", true, "d"},
  };
  for (const Step& s : steps) {
    duPlugin* p = Find(s.radio);
    if (s.click) {
      int x = p->get_left() + 5, y = p->get_top() + 5;
      Mouse(WM_MOUSEMOVE, x, y);
      Mouse(WM_LBUTTONDOWN, x, y);
      Mouse(WM_LBUTTONUP, x, y);
      // This point lies in the gap between the two layouts, which end at 50 and start at 60, so
      // the next radio is entered from outside.
      Mouse(WM_MOUSEMOVE, 190, 55);
    } else {
      static_cast<duRadio*>(p)->put_checked(TRUE);
    }
    std::string checked;
    for (const char* n : {"a", "b", "c", "d", "e"})
      if (Find<duRadio>(n)->get_checked()) checked += n;
    EXPECT_EQ(checked, s.checked) << s.radio;
  }
  // A radio of no parent keeps its state.
  duRadio loose;
  // The state is kept in the item, so a radio made outside a window is given one by hand.
  duItemBase item(nullptr);
  loose.SetItem(&item);
  loose.put_checked(TRUE);
  EXPECT_EQ(loose.get_state(), 1);
}

// The expected width is fixleft plus fixright plus the text, 5 + 7 = 12 and the measured width,
// whatever the skin's width of 100 says.
TEST_F(Buttons, AutosizeFitsTheTextBetweenTheMargins) {
  std::string theme =
      "<theme><dsfont><font name=\"f\" height=\"12\" font=\"DejaVu Sans\" /></dsfont><dsstyle>"
      "<style name=\"s\"><text font=\"f\" textcolor=\"RGB(255,255,255)\" state=\"all\" /></style>"
      "</dsstyle></theme>";
  duWindow* w = Open(
      "<button name=\"b\" zorder=\"1\" style=\"s\" text=\"Hello\" autosize=\"true\" fixleft=\"5\" fixright=\"7\""
      " left=\"10\" top=\"10\" width=\"100\" height=\"20\" />"
      "<button name=\"fixed\" zorder=\"1\" style=\"s\" text=\"Hello\" fixleft=\"5\" left=\"10\" top=\"40\""
      " width=\"100\" height=\"20\" />",
      theme);
  ASSERT_NE(w, nullptr);
  auto* group = static_cast<duStyleGroup*>(duGetResManager()->duGetResObj("s", DU_RES_STYLEGROUP));
  ASSERT_NE(group, nullptr);
  // Measures with the button's own style group, so the test needs no fixed numbers that would
  // change with the installed fonts.
  auto measure = [&](const char* text) {
    int width = 0, height = 0;
    group->GetTextExtent(1, text, &width, &height);
    return width;
  };
  // With a measured width of 0 the comparisons below would hold even if the text were ignored.
  ASSERT_GT(measure("Hello"), 0);
  duPlugin* b = Find("b");
  EXPECT_EQ(b->get_width(), 12 + measure("Hello"));
  // The layout position has to follow as well as the current rectangle. The left edge stays, so
  // the button grows to the right.
  EXPECT_EQ(b->get_pos_width(), 12 + measure("Hello"));
  EXPECT_EQ(b->get_left(), 10);
  EXPECT_EQ(Find("fixed")->get_width(), 100);

  // The script's text put reaches the button's own.
  int id = duDispGetIdOfName(b->GetDispTable(), "text");
  duScriptValue arg{DU_SCRIPT_STRING, 0, 0.0f, nullptr, "Hello, world"};
  ASSERT_EQ(duDispInvoke(b, id, DU_DISP_PUT, &arg, 1, nullptr), duDispResult::kOk);
  EXPECT_EQ(b->get_width(), 12 + measure("Hello, world"));
  EXPECT_STREQ(b->get_text(), "Hello, world");
  b->put_text("");
  // Empty text leaves just the two margins.
  EXPECT_EQ(b->get_width(), 12);
}

TEST(IconRect, OffsetsOrCentresOnEachAxis) {
  struct Case {
    int x, y, w, h;
    RECT expected;
  } cases[] = {
      {0, 0, 4, 4, {10, 20, 14, 24}},
      {3, 2, 4, 4, {13, 22, 17, 26}},
      {-1, -1, 4, 4, {13, 23, 17, 27}},
      // Odd differences leave the extra pixel right and below.
      {-1, -1, 5, 3, {12, 23, 17, 26}},
      {-1, 2, 5, 3, {12, 22, 17, 25}},
      {3, -1, 5, 3, {13, 23, 18, 26}},
  };
  // The area is 10 x 10. A coordinate of 0 or more is an offset from its left or top edge, and -1
  // centres on that axis alone. An icon 5 wide starts at 10 + (10 - 5) / 2 = 12, which leaves 2
  // pixels on the left and 3 on the right.
  RECT r{10, 20, 20, 30};
  for (const Case& c : cases) {
    RECT got = duIconRect(r, c.x, c.y, c.w, c.h);
    EXPECT_EQ(got.left, c.expected.left) << c.x << "," << c.y;
    EXPECT_EQ(got.top, c.expected.top) << c.x << "," << c.y;
    EXPECT_EQ(got.right, c.expected.right) << c.x << "," << c.y;
    EXPECT_EQ(got.bottom, c.expected.bottom) << c.x << "," << c.y;
  }
}

// A memory context on a 24-bit buffer the window prints into.
class Print {
 public:
  Print(HWND host, int w, int h) {
    BITMAPINFO bi{};
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = h;
    m_dc = CreateCompatibleDC(nullptr);
    void* bits = nullptr;
    m_bmp = CreateDIBSection(m_dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    m_old = SelectObject(m_dc, m_bmp);
    // Black stands for "not painted": a pixel that is still black after printing was not reached
    // by the window.
    qm::DibOf(m_bmp)->Fill(RGB(0, 0, 0));
    // SendMessage returns after the window has handled the message, so the pixels can be read as
    // soon as the constructor is done.
    SendMessage(host, WM_PRINT, reinterpret_cast<WPARAM>(m_dc), 0);
  }
  ~Print() {
    // A bitmap cannot be deleted while it is selected into a context, so the first one goes back
    // in before DeleteObject.
    SelectObject(m_dc, m_old);
    DeleteObject(m_bmp);
    DeleteDC(m_dc);
  }
  COLORREF at(int x, int y) const { return qm::DibOf(m_bmp)->GetPixel(x, y); }

 private:
  HDC m_dc;
  HBITMAP m_bmp;
  HGDIOBJ m_old;
};

// Black passes as grey too, so a caller that wants painted grey has to rule black out itself.
bool IsGrey(COLORREF c) { return GetRValue(c) == GetGValue(c) && GetGValue(c) == GetBValue(c); }

TEST_F(Buttons, IconsAndTheGreyDisabledLook) {
  std::string theme =
      "<theme><dsstyle><style name=\"s\">"
      "<rect fillcolor=\"RGB(0,0,255)\" bborder=\"false\" state=\"normal\" />"
      "<rect fillcolor=\"RGB(0,200,0)\" bborder=\"false\" state=\"disable\" />"
      "</style></dsstyle></theme>";
  const char* tree =
      "<button name=\"plain\" zorder=\"1\" style=\"s\" icon=\"ic\" iconx=\"-1\" icony=\"-1\" iconwidth=\"4\" "
      "iconheight=\"4\""
      " left=\"10\" top=\"10\" width=\"20\" height=\"10\" />"
      "<checkbox name=\"grey\" zorder=\"1\" style=\"s\" icon=\"ic\" iconx=\"2\" icony=\"1\" iconwidth=\"4\" "
      "iconheight=\"4\""
      " graydisable=\"true\" left=\"40\" top=\"10\" width=\"20\" height=\"10\" />";
  duWindow* w = Open(tree, theme, 80, 40);
  ASSERT_NE(w, nullptr);
  // The image is registered after the window was opened, so the buttons have to find "ic" by its
  // name later than that. It is 2 x 2 and is drawn at the 4 x 4 of iconwidth and iconheight.
  auto* icon = static_cast<duImage*>(duGetResManager()->duCreateResObj("ic", DU_RES_IMAGE));
  ASSERT_TRUE(icon->GetImage().Create(2, 2, false));
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) icon->GetImage().SetPixelColor(x, y, RGB(255, 0, 0));
  ASSERT_TRUE(duGetResManager()->duAddResObj(icon));
  {
    Print shot(m_host, 80, 40);
    EXPECT_EQ(shot.at(11, 11), RGB(0, 0, 255));
    // Centred: (18, 13) to (22, 17).
    EXPECT_EQ(shot.at(18, 13), RGB(255, 0, 0));
    EXPECT_EQ(shot.at(21, 16), RGB(255, 0, 0));
    EXPECT_EQ(shot.at(22, 16), RGB(0, 0, 255));
    // Here the icon is offset rather than centred: the control starts at (40, 10), so iconx 2 and
    // icony 1 put its first pixel at (42, 11), and the pixel to the left still shows the
    // background.
    EXPECT_EQ(shot.at(42, 11), RGB(255, 0, 0));
    EXPECT_EQ(shot.at(41, 11), RGB(0, 0, 255));
  }
  Find("plain")->put_disable(TRUE);
  Find("grey")->put_disable(TRUE);
  // Disabled without the grey look: the disable styles as they are; the
  // check box's state is the checked one's disabled twin only when checked.
  Print shot(m_host, 80, 40);
  // Without graydisable only the background changes to the disabled colour; the icon keeps its
  // red.
  EXPECT_EQ(shot.at(11, 11), RGB(0, 200, 0));
  EXPECT_EQ(shot.at(18, 13), RGB(255, 0, 0));
  // back is the control's last pixel, well clear of the icon, which covers (42, 11) to (46, 15);
  // mark is the icon's first pixel.
  COLORREF back = shot.at(59, 19), mark = shot.at(42, 11);
  EXPECT_TRUE(IsGrey(back)) << std::hex << back;
  EXPECT_NE(back, RGB(0, 0, 0));
  EXPECT_TRUE(IsGrey(mark)) << std::hex << mark;
  // The exact greys are left open, but the icon must still stand out from its background.
  EXPECT_NE(mark, back);
}

// ---------------------------------------------------------------------------
// Progress bars, layouts, group panels

TEST(ProgressBar, TheBarFollowsThePosition) {
  // With borders of 1 the inside is 100 wide, so the position is a percentage that reads directly
  // as pixels: 33.3 gives a right edge of 1 + 33 = 34. Above 100 the bar stays full. At 0 it has
  // no width but keeps its place, while a negative position or NaN gives an all-zero rectangle.
  struct Case {
    float position;
    RECT bar;
  } cases[] = {
      {-1.0f, {0, 0, 0, 0}},     {0.0f, {1, 1, 1, 19}},   {50.0f, {1, 1, 51, 19}},       {100.0f, {1, 1, 101, 19}},
      {150.0f, {1, 1, 101, 19}}, {33.3f, {1, 1, 34, 19}}, {std::nanf(""), {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    RECT got = duProgressBarRect(RECT{0, 0, 102, 20}, 1, 1, 1, 1, c.position);
    EXPECT_EQ(got.left, c.bar.left) << c.position;
    EXPECT_EQ(got.top, c.bar.top) << c.position;
    EXPECT_EQ(got.right, c.bar.right) << c.position;
    EXPECT_EQ(got.bottom, c.bar.bottom) << c.position;
  }
  // Unequal borders show the order of the arguments: left, right, top, bottom. Top is 5 + 2 = 7
  // and bottom 25 - 3 = 22; the inside is again 100 wide, so half of it ends at 11 + 50 = 61.
  RECT shifted = duProgressBarRect(RECT{10, 5, 112, 25}, 1, 1, 2, 3, 50.0f);
  EXPECT_EQ(shifted.left, 11);
  EXPECT_EQ(shifted.right, 61);
  EXPECT_EQ(shifted.top, 7);
  EXPECT_EQ(shifted.bottom, 22);
}

class Containers : public ControlTest {};

// Builds a layout from (10, 10) to (110, 70). The children's sizes and the spacings all differ, so
// a mix-up of axes or order shows in the rectangles. The children give no left or top, since their
// place comes from the layout.
std::string LayoutTree(int type, bool hideMiddle) {
  return "<layout name=\"l\" zorder=\"1\" type=\"" + std::to_string(type) +
         "\" startx=\"2\" starty=\"3\" xspace=\"4\" yspace=\"5\" left=\"10\" top=\"10\" width=\"100\""
         " height=\"60\">"
         "  <static name=\"a\" zorder=\"2\" width=\"20\" height=\"10\" />"
         "  <static name=\"b\" zorder=\"2\" width=\"30\" height=\"15\"" +
         std::string(hideMiddle ? " visible=\"false\"" : "") +
         " />"
         "  <static name=\"c\" zorder=\"2\" width=\"45\" height=\"12\" />"
         "</layout>";
}

// Types 1 to 4 keep the children's sizes. Type 1 runs from the left: a starts at 10 + 2 = 12, b at
// 12 + 20 + 4 = 36, c at 36 + 30 + 4 = 70, and c may pass the layout's edge. Type 2 packs to the
// right: c ends at 110 - 2 = 108 and the others go before it. Types 3 and 4 do the same downwards
// and from the bottom, with starty and yspace.
TEST_F(Containers, LayoutsArrangeTheirVisibleChildren) {
  struct Case {
    // Types 5 and 6 share the room equally. In type 5 each of three gets (100 - 2 - 2 * 4) / 3 =
    // 30, and with b hidden each of two gets (100 - 2 - 4) / 2 = 47. In type 6 the 47 pixels do
    // not divide by three, and the heights come out as 16, 16 and 15.
    int type;
    bool hideMiddle;
    // In type 7, c would end at 70 + 45 = 115, past 110, so it starts a new row at 13 + 15 + 5 =
    // 33, below the tallest child of the first. With b hidden it ends at 81 and stays in the row.
    RECT a, b, c;  // b is not checked when hidden
  } cases[] = {
      {1, false, {12, 10, 32, 20}, {36, 10, 66, 25}, {70, 10, 115, 22}},
      {1, true, {12, 10, 32, 20}, {}, {36, 10, 81, 22}},
      {2, false, {5, 10, 25, 20}, {29, 10, 59, 25}, {63, 10, 108, 22}},
      {2, true, {39, 10, 59, 20}, {}, {63, 10, 108, 22}},
      {3, false, {10, 13, 30, 23}, {10, 28, 40, 43}, {10, 48, 55, 60}},
      {3, true, {10, 13, 30, 23}, {}, {10, 28, 55, 40}},
      {4, false, {10, 20, 30, 30}, {10, 35, 40, 50}, {10, 55, 55, 67}},
      {4, true, {10, 40, 30, 50}, {}, {10, 55, 55, 67}},
      {5, false, {12, 10, 42, 20}, {46, 10, 76, 25}, {80, 10, 110, 22}},
      {5, true, {12, 10, 59, 20}, {}, {63, 10, 110, 22}},
      {6, false, {10, 13, 30, 29}, {10, 34, 40, 50}, {10, 55, 55, 70}},
      {6, true, {10, 13, 30, 39}, {}, {10, 44, 55, 70}},
      // The third child passes the right edge and wraps below the row.
      {7, false, {12, 13, 32, 23}, {36, 13, 66, 28}, {12, 33, 57, 45}},
      {7, true, {12, 13, 32, 23}, {}, {36, 13, 81, 25}},
      // Other types arrange nothing.
      {0, false, {10, 10, 30, 20}, {10, 10, 40, 25}, {10, 10, 55, 22}},
      {8, false, {10, 10, 30, 20}, {10, 10, 40, 25}, {10, 10, 55, 22}},
  };
  // As vectors the four edges are compared in one go and printed together when they differ.
  auto rectOf = [](duPlugin* p) {
    return std::vector<LONG>{p->get_left(), p->get_top(), p->get_right(), p->get_bottom()};
  };
  auto values = [](const RECT& r) { return std::vector<LONG>{r.left, r.top, r.right, r.bottom}; };
  for (const Case& c : cases) {
    ASSERT_NE(Open(LayoutTree(c.type, c.hideMiddle)), nullptr);
    EXPECT_EQ(rectOf(Find("a")), values(c.a)) << c.type << (c.hideMiddle ? " hidden" : "");
    if (c.hideMiddle) {
      // The layout passes over a hidden child and leaves its position as it was.
      EXPECT_EQ(Find("b")->get_pos_left(), 0) << c.type;
    } else {
      EXPECT_EQ(rectOf(Find("b")), values(c.b)) << c.type;
    }
    EXPECT_EQ(rectOf(Find("c")), values(c.c)) << c.type << (c.hideMiddle ? " hidden" : "");
    TearDown();
    SetUp();
  }
}

// Changing the visibility has to rearrange the row by itself, with no resize in between: c moves
// to b's place at 36 and back to 70.
TEST_F(Containers, ARowClosesTheGapOfAChildHiddenAtOnce) {
  ASSERT_NE(Open(LayoutTree(1, false)), nullptr);
  EXPECT_EQ(Find("c")->get_left(), 70);
  Find("b")->put_visible(FALSE);
  EXPECT_EQ(Find("c")->get_left(), 36);
  Find("b")->put_visible(TRUE);
  EXPECT_EQ(Find("c")->get_left(), 70);
}

// The head band of g runs from y 10 to 30, so a click at 15 folds or unfolds it and one at 60 does
// nothing. Event 1 carries first 1 on folding and 0 on unfolding. The panel without a headheight
// does not react even at its top.
TEST_F(Containers, AGroupPanelFoldsByItsHead) {
  duWindow* w = Open(
      "<grouppanel name=\"g\" zorder=\"1\" headheight=\"20\" left=\"10\" top=\"10\" width=\"100\" height=\"80\" />"
      "<grouppanel name=\"flat\" zorder=\"1\" left=\"120\" top=\"10\" width=\"50\" height=\"80\" />");
  ASSERT_NE(w, nullptr);
  auto* g = Find<duGroupPanel>("g");
  auto click = [&](int x, int y) {
    Mouse(WM_MOUSEMOVE, x, y);
    Mouse(WM_LBUTTONDOWN, x, y);
    Mouse(WM_LBUTTONUP, x, y);
    // Leaves both panels, so the next click starts by entering one again.
    Mouse(WM_MOUSEMOVE, 5, 110);
  };
  struct Step {
    int x, y;
    int height;
    bool expand;
    // The whole record up to this step, as nothing empties HostHeard between the steps.
    std::vector<Heard> events;
  } steps[] = {
      {50, 60, 80, true, {}},                                 // below the head band
      {50, 15, 20, false, {{"g", 1, 1, 0}}},                  // folds
      {50, 15, 80, true, {{"g", 1, 1, 0}, {"g", 1, 0, 0}}},   // unfolds
      {150, 15, 80, true, {{"g", 1, 1, 0}, {"g", 1, 0, 0}}},  // no head at all
  };
  for (const Step& s : steps) {
    click(s.x, s.y);
    EXPECT_EQ(g->get_height(), s.height) << s.x << "," << s.y;
    EXPECT_EQ(bool(g->get_expand()), s.expand) << s.x << "," << s.y;
    EXPECT_EQ(HostHeard(), s.events) << s.x << "," << s.y;
  }
  EXPECT_EQ(Find("flat")->get_height(), 80);
  // Unfolding restores the height it had when it folded.
  g->put_pos_height(70);
  // The new height of 70 is laid out before the fold, so unfolding has to bring back 70 and not
  // the 80 from the skin.
  g->Resize(nullptr);
  g->put_expand(FALSE);
  EXPECT_EQ(g->get_height(), 20);
  EXPECT_EQ(g->get_headstate(), 1024);
  g->put_expand(TRUE);
  EXPECT_EQ(g->get_height(), 70);
  // A handler that removes the panel.
  HostAction() = [w](duPlugin* source, const Heard&) { w->RemovePlugin(source->get_name()); };
  // The closing move of this click reaches the window when the panel is already gone, and it must
  // cope with that.
  click(50, 15);
  EXPECT_EQ(w->FindPlugin("g"), nullptr);
}

// Reads members the way a script does: a name is turned into an id through the control's own
// table, and the id is then invoked on the control. An unknown name gives a negative id.
TEST_F(Containers, ScriptTablesReachTheControlsMembers) {
  duWindow* w = Open(
      "<progress name=\"p\" zorder=\"1\" progresspos=\"12.5\" width=\"10\" height=\"10\" />"
      "<layout name=\"l\" zorder=\"1\" type=\"3\" width=\"10\" height=\"10\" />"
      "<radio name=\"r\" zorder=\"1\" groupid=\"4\" width=\"10\" height=\"10\" />"
      "<checkbox name=\"c\" zorder=\"1\" width=\"10\" height=\"10\" />");
  ASSERT_NE(w, nullptr);
  struct Case {
    const char* control;
    const char* member;
    int type;
    // A float holds the small whole numbers and the flags exactly, so one field serves all the
    // number types. For a string only the success of the call is checked.
    float expected;
  } cases[] = {
      {"p", "position", DU_SCRIPT_FLOAT, 12.5f}, {"p", "leftborder", DU_SCRIPT_INT, 1},
      {"l", "type", DU_SCRIPT_INT, 3},           {"r", "groupid", DU_SCRIPT_INT, 4},
      {"r", "checked", DU_SCRIPT_BOOL, 0},       {"c", "checked", DU_SCRIPT_BOOL, 0},
      {"c", "name", DU_SCRIPT_STRING, 0},
  };
  for (const Case& c : cases) {
    duPlugin* p = Find(c.control);
    int id = duDispGetIdOfName(p->GetDispTable(), c.member);
    ASSERT_GE(id, 0) << c.member;
    duScriptValue result;
    ASSERT_EQ(duDispInvoke(p, id, DU_DISP_GET, nullptr, 0, &result), duDispResult::kOk) << c.member;
    if (c.type == DU_SCRIPT_FLOAT) {
      EXPECT_FLOAT_EQ(result.f, c.expected) << c.member;
    } else if (c.type != DU_SCRIPT_STRING) {
      EXPECT_EQ(result.i, static_cast<int>(c.expected)) << c.member;
    }
  }
  // The radio's checked put clears its group.
  int id = duDispGetIdOfName(Find("r")->GetDispTable(), "checked");
  // The flag travels in the integer field, the second one, and the type code in front says how to
  // read it.
  duScriptValue on{DU_SCRIPT_BOOL, 1, 0.0f, nullptr, nullptr};
  ASSERT_EQ(duDispInvoke(Find("r"), id, DU_DISP_PUT, &on, 1, nullptr), duDispResult::kOk);
  EXPECT_EQ(Find("r")->get_state(), 256);
  // Members of one class are not another's.
  EXPECT_LT(duDispGetIdOfName(Find("c")->GetDispTable(), "groupid"), 0);
  EXPECT_LT(duDispGetIdOfName(Find("p")->GetDispTable(), "AdjustChilds"), 0);
}

}  // namespace

namespace {

// A clone keeps the source's attributes and joins its radio group.
TEST_F(Buttons, ClonedRadiosJoinTheSourcesGroup) {
  // Both radios sit directly in the window with groupid 3, so checking the copy has to clear the
  // source.
  duWindow* w = Open(
      "<radio name=\"r\" zorder=\"1\" groupid=\"3\" fixleft=\"4\" left=\"10\" top=\"10\" width=\"20\""
      " height=\"20\" />");
  ASSERT_NE(w, nullptr);
  auto* r = Find<duRadio>("r");
  // The cast fails if Clone gives a plain control instead of one of the source's own class.
  auto* copy = dynamic_cast<duRadio*>(r->Clone(w, 1));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->get_groupid(), 3);
  EXPECT_EQ(copy->get_fixleft(), 4);
  r->put_checked(TRUE);
  copy->put_checked(TRUE);
  EXPECT_FALSE(r->get_checked());
  EXPECT_TRUE(copy->get_checked());
  // Made in the window by type and name, it is a radio button too.
  duPlugin* made = duWindowManager::Instance()->duCreatePluginInWindow("radio", "made", w, TRUE);
  ASSERT_NE(dynamic_cast<duRadio*>(made), nullptr);
  // The group is put before the check, because the check clears the group the radio is in at that
  // moment. In the other order copy could stay checked.
  static_cast<duRadio*>(made)->put_groupid(3);
  static_cast<duRadio*>(made)->put_checked(TRUE);
  EXPECT_FALSE(copy->get_checked());
}

}  // namespace
