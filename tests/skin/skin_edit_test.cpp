// Skinned edits: the framework edit sits inside the skin's frame ring, the
// text goes both ways, frame buttons take clicks unless the edit is read-only,
// password edits mask their text, and a removed edit takes its window along.
#include "ControlFixture.h"

#include "platform/ui/ControlsApi.h"
#include "platform/win/GdiInternal.h"
#include "skin/Edit.h"
#include "skin/ScriptTable.h"

using namespace skintest;

namespace {

// Opens a page with one skinned edit in the fixture's host and compares the control with the
// framework edit window it keeps as its attachment. OpenEdit builds the markup, shows the host and
// returns the control, through which the tests reach the child window. Position, text, style bits,
// brushes and state are then checked from both sides, with mouse messages sent either to the host
// or straight to the child. The base SetUp must have run first, as the host and page come from it.
class Edit : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    qm::ui::RegisterControlClasses();
  }
  // The extra text is pasted into the edit's tag, so it must be complete attributes. The button
  // spans 100 to 116 inside the 120 wide control, within the right border that starts at 100, and
  // so lies clear of the edit window. Gives null if the page does not open.
  duEdit* OpenEdit(const std::string& extra = "") {
    if (!Open("<edit name=\"e\" zorder=\"1\" left=\"10\" top=\"10\" width=\"120\" height=\"30\" leftborder=\"3\" "
              "topborder=\"3\" "
              "rightborder=\"20\" bottomborder=\"3\" text=\"hello\" " +
              extra + "><button name=\"b\" zorder=\"2\" left=\"100\" top=\"5\" width=\"16\" height=\"20\" /></edit>"))
      return nullptr;
    ShowWindow(m_host, SW_SHOW);
    return Find<duEdit>("e");
  }
  RECT Placed(HWND child) const {
    RECT r;
    GetWindowRect(child, &r);
    // Window rectangles are in screen coordinates; both corners are mapped to the host's client
    // area, where the markup's numbers apply.
    POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
    MapWindowPoints(nullptr, m_host, corners, 2);
    return RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
  }
  void ClickFrameButton() {
    // The button's middle in the host: 10 + 100 + 8 = 118 across and 10 + 5 + 10 = 25 down.
    Mouse(WM_MOUSEMOVE, 118, 25);
    Mouse(WM_LBUTTONDOWN, 118, 25, MK_LBUTTON);
    Mouse(WM_LBUTTONUP, 118, 25);
  }
};

TEST_F(Edit, TheEditWindowSitsInsideTheBorders) {
  duEdit* e = OpenEdit();
  ASSERT_NE(e, nullptr);
  HWND edit = e->GetAttach();
  ASSERT_TRUE(edit && IsWindow(edit));
  // Left and top are 10 + 3 = 13, right is 10 + 120 - 20 = 110 and bottom is 10 + 30 - 3 = 37.
  RECT placed = Placed(edit), expected{13, 13, 110, 37};
  EXPECT_TRUE(EqualRect(&placed, &expected));
  // A layout change keeps the inset.
  e->put_pos_left(20);
  // Lays the control out at its new left edge: 20 + 3 = 23 and 20 + 120 - 20 = 120, so the width
  // stays 97.
  e->Resize(nullptr);
  placed = Placed(edit);
  EXPECT_EQ(placed.left, 23);
  EXPECT_EQ(placed.right, 120);
}

TEST_F(Edit, TextGoesBothWays) {
  duEdit* e = OpenEdit();
  ASSERT_NE(e, nullptr);
  char buffer[64] = {};
  GetWindowText(e->GetAttach(), buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "hello");
  e->put_text("grüße");
  GetWindowText(e->GetAttach(), buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "grüße");
  // Typed text reaches the script's text.
  SetWindowText(e->GetAttach(), "typed");
  // The text was set on the child window, behind the control's back. It is first read by name
  // through the dispatch table, as a script would, and then compared through get_text.
  int id = duDispGetIdOfName(e->GetDispTable(), "text");
  duScriptValue out{};
  ASSERT_EQ(duDispInvoke(e, id, DU_DISP_GET, nullptr, 0, &out), duDispResult::kOk);
  EXPECT_STREQ(e->get_text(), "typed");
}

TEST_F(Edit, FrameButtonsTakeClicksUnlessReadOnly) {
  struct Case {
    std::string extra;
    bool clicked;
  };
  for (const Case& c : {Case{"", true}, Case{"readonly=\"true\"", false}}) {
    ASSERT_NE(OpenEdit(c.extra), nullptr);
    ClickFrameButton();
    bool heard = false;
    // Other controls may be heard too; what counts is whether the button is among the sources.
    for (const Heard& h : HostHeard()) heard = heard || h.source == "b";
    EXPECT_EQ(heard, c.clicked) << c.extra;
    // Each case needs a fresh host and page. The last SetUp leaves a live fixture for the
    // framework's own TearDown.
    TearDown();
    SetUp();
  }
}

TEST_F(Edit, PasswordEditsMaskTheirText) {
  duEdit* e = OpenEdit("password=\"true\"");
  ASSERT_NE(e, nullptr);
  EXPECT_TRUE(GetWindowLongPtr(e->GetAttach(), GWL_STYLE) & ES_PASSWORD);
  char buffer[64] = {};
  // Masking affects the display alone, so reading the window still gives the plain text.
  GetWindowText(e->GetAttach(), buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "hello");
  e->put_password(FALSE);
  EXPECT_FALSE(GetWindowLongPtr(e->GetAttach(), GWL_STYLE) & ES_PASSWORD);
}

// The edit's background is the part of the skin it covers, in the
// control's state: a ring colour at the borders, another inside.
TEST_F(Edit, ColourRequestsAnswerThePartOfTheSkinUnderTheEdit) {
  // The green rectangle's negative right and bottom count from the far edges, 120 - 20 = 100 and
  // 30 - 3 = 27, so it covers just the area of the edit window and blue is left for the ring.
  const std::string theme =
      "<theme><dsstyle><style name=\"s\">"
      "<rect fillcolor=\"RGB(0,0,255)\" bborder=\"false\" state=\"normal\" />"
      "<rect left=\"3\" top=\"3\" right=\"-20\" bottom=\"-3\" fillcolor=\"RGB(0,200,0)\" bborder=\"false\" "
      "state=\"normal\" />"
      "<rect fillcolor=\"RGB(200,0,0)\" bborder=\"false\" state=\"disable\" />"
      "</style></dsstyle></theme>";
  ASSERT_NE(Open("<edit name=\"e\" style=\"s\" zorder=\"1\" left=\"10\" top=\"10\" width=\"120\" height=\"30\" "
                 "leftborder=\"3\" topborder=\"3\" rightborder=\"20\" bottomborder=\"3\" textcolor=\"RGB(1,2,3)\" />",
                 theme),
            nullptr);
  auto* e = Find<duEdit>("e");
  ASSERT_NE(e, nullptr);
  HWND edit = e->GetAttach();
  // Sends the host the colour request an edit sends its parent; the answer is a brush handle.
  auto ask = [&](UINT msg, HDC dc) {
    return reinterpret_cast<HBRUSH>(
        SendMessage(m_host, msg, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(edit)));
  };
  // Gives the first and last pixel of the brush's pattern without alpha. A pattern taken from the
  // wrong offset would show blue in a corner; a missing one gives an empty list, which fails the
  // comparison instead of crashing.
  auto corners = [](HBRUSH b) {
    auto* brush = qm::win::gdi::As<qm::win::gdi::Brush>(b, OBJ_BRUSH);
    EXPECT_NE(brush, nullptr);
    EXPECT_EQ(brush ? brush->kind : -1, qm::win::gdi::Brush::kPattern);
    if (!brush || brush->pattern.isNull()) return std::vector<QRgb>{};
    const QImage& p = brush->pattern;
    EXPECT_EQ(p.size(), QSize(97, 24));  // the edit window's size, inside the borders
    return std::vector<QRgb>{p.pixel(0, 0) & 0xFFFFFF, p.pixel(p.width() - 1, p.height() - 1) & 0xFFFFFF};
  };
  HDC dc = CreateCompatibleDC(nullptr);
  HBRUSH normal = ask(WM_CTLCOLOREDIT, dc);
  EXPECT_EQ(corners(normal), (std::vector<QRgb>{0x00C800, 0x00C800}));
  EXPECT_EQ(GetTextColor(dc), RGB(1, 2, 3));
  EXPECT_EQ(GetBkMode(dc), TRANSPARENT);
  EXPECT_EQ(ask(WM_CTLCOLOREDIT, dc), normal);  // the same state keeps its brush
  e->put_disable(TRUE);
  // A disabled edit asks with the static message, not the edit one, so this state has to be
  // answered there.
  HBRUSH disabled = ask(WM_CTLCOLORSTATIC, dc);
  EXPECT_EQ(corners(disabled), (std::vector<QRgb>{0xC80000, 0xC80000}));
  DeleteDC(dc);
}

TEST_F(Edit, ThePointerOverTheEditWindowShowsTheOverStateUntilItLeaves) {
  duEdit* e = OpenEdit();
  ASSERT_NE(e, nullptr);
  HWND edit = e->GetAttach();
  // Sent to the child, since the host gets no mouse moves while the pointer is over the edit
  // window.
  SendMessage(edit, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
  EXPECT_EQ(e->get_state(), static_cast<int>(qm::kStateOver));
  SendMessage(edit, WM_MOUSELEAVE, 0, 0);
  EXPECT_EQ(e->get_state(), static_cast<int>(qm::kStateNormal));
  // Disabled outranks hovering: the same move must no longer bring the over state.
  e->put_disable(TRUE);
  SendMessage(edit, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
  EXPECT_EQ(e->get_state(), static_cast<int>(qm::kStateDisable));
}

TEST_F(Edit, ARemovedEditLeavesNoWindow) {
  duEdit* e = OpenEdit();
  ASSERT_NE(e, nullptr);
  // The handle is kept beforehand because the control must not be used once it is removed.
  HWND edit = e->GetAttach();
  ASSERT_TRUE(IsWindow(edit));
  m_window->RemovePlugin("e");
  EXPECT_FALSE(IsWindow(edit));
}

}  // namespace
