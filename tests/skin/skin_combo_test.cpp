// Skinned combo boxes: which part of the field a click lands on decides
// between the host's list and the edit in place; the edit in place gives its
// text to the field when it loses the focus, and a field removed while it
// edits takes its edit window along.
#include "ControlFixture.h"

#include "platform/ui/ControlsApi.h"
#include "skin/ComboBox.h"

using namespace skintest;

namespace {

class Combo : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    qm::ui::RegisterControlClasses();
  }
  // A field at (10, 10) 120 x 24 with borders 4, 3, 20, 3: the text area is
  // (14, 13) - (110, 31), the button strip (110, 10) - (130, 34).
  duComboBox* OpenCombo(bool editable) {
    std::string combo = std::string(
                            "<combobox name=\"c\" zorder=\"1\" left=\"10\" top=\"10\" width=\"120\" "
                            "height=\"24\" leftborder=\"4\" topborder=\"3\" rightborder=\"20\" "
                            "bottomborder=\"3\" resid=\"77\" text=\"first\" editable=\"") +
                        (editable ? "true" : "false") + "\" />";
    if (!Open(combo)) return nullptr;
    ShowWindow(m_host, SW_SHOW);
    return Find<duComboBox>("c");
  }
  void Click(int x, int y) {
    Mouse(WM_MOUSEMOVE, x, y);
    Mouse(WM_LBUTTONDOWN, x, y, MK_LBUTTON);
    Mouse(WM_LBUTTONUP, x, y);
  }
  int ListRequests() const {
    int n = 0;
    for (const Heard& h : HostHeard()) n += h.source == "c" && h.id == DU_EVENT_COMBOLIST;
    return n;
  }
};

TEST_F(Combo, AClickOpensTheListOrTheEditByWhereItLands) {
  struct Case {
    bool editable;
    POINT at;
    bool list;
    bool edit;
  };
  const Case cases[] = {
      {true, {40, 20}, false, true},   // the text
      {true, {120, 20}, true, false},  // the button strip
      {true, {120, 11}, true, false},  // the strip's full height
      {true, {40, 11}, false, false},  // the top border above the text
      {true, {11, 20}, false, false},  // the left border
      {false, {40, 20}, true, false},  // anywhere on a field that cannot be edited
      {false, {11, 11}, true, false}, {false, {120, 20}, true, false},
  };
  for (const Case& c : cases) {
    duComboBox* combo = OpenCombo(c.editable);
    ASSERT_NE(combo, nullptr);
    Click(c.at.x, c.at.y);
    const std::string where = std::to_string(c.at.x) + "," + std::to_string(c.at.y) + (c.editable ? " editable" : "");
    EXPECT_EQ(ListRequests(), c.list ? 1 : 0) << where;
    EXPECT_EQ(combo->GetEditWindow() != nullptr, c.edit) << where;
    TearDown();
    SetUp();
  }
}

TEST_F(Combo, TheEditInPlaceSitsOverTheTextWithTheFieldsText) {
  duComboBox* combo = OpenCombo(true);
  ASSERT_NE(combo, nullptr);
  Click(40, 20);
  HWND edit = combo->GetEditWindow();
  ASSERT_TRUE(edit && IsWindow(edit));
  EXPECT_EQ(GetDlgCtrlID(edit), 77);
  EXPECT_EQ(GetFocus(), edit);
  char text[32] = {};
  GetWindowText(edit, text, sizeof text);
  EXPECT_STREQ(text, "first");
  RECT r;
  GetWindowRect(edit, &r);
  POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
  MapWindowPoints(nullptr, m_host, corners, 2);
  const RECT area = combo->GetTextArea();
  EXPECT_GE(corners[0].x, area.left);
  EXPECT_LE(corners[1].x, area.right);
  EXPECT_GE(corners[0].y, area.top);
  EXPECT_LE(corners[1].y, area.bottom);
}

TEST_F(Combo, LosingTheFocusCommitsTheTextCutTo255CharactersWithoutAnEvent) {
  duComboBox* combo = OpenCombo(true);
  ASSERT_NE(combo, nullptr);
  Click(40, 20);
  HWND edit = combo->GetEditWindow();
  ASSERT_TRUE(edit && IsWindow(edit));
  // 250 plain characters and then two-byte ones: the cut falls among those.
  std::string typed(250, 'a');
  for (int i = 0; i < 10; ++i) typed += "ü";
  SetWindowText(edit, typed.c_str());
  HostHeard().clear();
  Click(180, 100);  // elsewhere in the window: the host takes the focus
  EXPECT_FALSE(IsWindow(edit));
  EXPECT_EQ(combo->GetEditWindow(), nullptr);
  std::string expected(250, 'a');
  for (int i = 0; i < 5; ++i) expected += "ü";
  EXPECT_EQ(std::string(combo->get_text()), expected);
  EXPECT_TRUE(HostHeard().empty());
}

TEST_F(Combo, RemovingAFieldThatEditsLeavesNoWindow) {
  duComboBox* combo = OpenCombo(true);
  ASSERT_NE(combo, nullptr);
  Click(40, 20);
  HWND edit = combo->GetEditWindow();
  ASSERT_TRUE(edit && IsWindow(edit));
  m_window->RemovePlugin("c");
  EXPECT_FALSE(IsWindow(edit));
  EXPECT_EQ(GetWindow(m_host, GW_CHILD), nullptr);
}

TEST_F(Combo, HidingAFieldThatEditsCommitsItsEdit) {
  duComboBox* combo = OpenCombo(true);
  ASSERT_NE(combo, nullptr);
  Click(40, 20);
  HWND edit = combo->GetEditWindow();
  ASSERT_TRUE(edit && IsWindow(edit));
  SetWindowText(edit, "typed");
  combo->put_visible(FALSE);
  EXPECT_FALSE(IsWindow(edit));
  EXPECT_EQ(combo->GetEditWindow(), nullptr);
  EXPECT_STREQ(combo->get_text(), "typed");
}

TEST_F(Combo, AQuickSecondClickOnTheStripAsksForTheListAgain) {
  ASSERT_NE(OpenCombo(true), nullptr);
  Click(120, 20);
  Mouse(WM_LBUTTONDBLCLK, 120, 20, MK_LBUTTON);
  Mouse(WM_LBUTTONUP, 120, 20);
  EXPECT_EQ(ListRequests(), 2);
}

}  // namespace
