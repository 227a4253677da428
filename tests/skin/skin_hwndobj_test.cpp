// Windows hosted in skin slots: the hosted window keeps the control's
// rectangle, visibility (its ancestors' too), enabled state and focus, one
// window has one host, and a control that goes gives the window back.
#include "ControlFixture.h"

#include "skin/HwndObj.h"
#include "skin/ScriptTable.h"

using namespace skintest;

namespace {

constexpr UINT kProbe = WM_USER + 5;

int& ProbeCount() {
  static int count = 0;
  return count;
}

LRESULT ProbeProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == kProbe) ++ProbeCount();
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

class HwndObj : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    ProbeCount() = 0;
    static bool registered = false;
    if (!registered) {
      WNDCLASSEX wc;
      wc.lpfnWndProc = ProbeProc;
      wc.lpszClassName = "SkinHostedProbe";
      ASSERT_NE(RegisterClassEx(&wc), 0);
      registered = true;
    }
    ASSERT_NE(Open("<static name=\"panel\" left=\"10\" top=\"10\" width=\"150\" height=\"100\">"
                   "<hwndobj name=\"h\" left=\"5\" top=\"10\" width=\"100\" height=\"50\" /></static>"
                   "<hwndobj name=\"other\" left=\"0\" top=\"0\" width=\"10\" height=\"10\" />"),
              nullptr);
    ShowWindow(m_host, SW_SHOW);
    m_child = CreateWindowEx(0, "SkinHostedProbe", "", WS_CHILD, 0, 0, 10, 10, m_host, nullptr, nullptr, nullptr);
    ASSERT_NE(m_child, nullptr);
    m_h = Find<duHwndObj>("h");
    ASSERT_NE(m_h, nullptr);
  }
  // The hosted window's rectangle in the host's client coordinates.
  RECT Placed() const {
    RECT r;
    GetWindowRect(m_child, &r);
    POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
    MapWindowPoints(nullptr, m_host, corners, 2);
    return RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
  }
  static RECT RectOf(const duPlugin* p) {
    RECT r;
    p->GetRect(&r);
    return r;
  }
  HWND m_child = nullptr;
  duHwndObj* m_h = nullptr;
};

TEST_F(HwndObj, TheWindowKeepsTheControlsRectangle) {
  ASSERT_TRUE(m_h->Attach(m_child));
  EXPECT_EQ(m_h->GetAttach(), m_child);
  RECT expected{15, 20, 115, 70};
  RECT placed = Placed(), own = RectOf(m_h);
  EXPECT_TRUE(EqualRect(&placed, &expected));
  EXPECT_TRUE(EqualRect(&own, &expected));
  // A layout change moves the window with the control.
  m_h->put_pos_left(25);
  Find("panel")->Resize(nullptr);
  placed = Placed();
  EXPECT_EQ(placed.left, 35);
  EXPECT_EQ(placed.right, 135);
}

TEST_F(HwndObj, TheWindowFollowsVisibilityEnabledStateAndFocus) {
  ASSERT_TRUE(m_h->Attach(m_child));
  EXPECT_TRUE(IsWindowVisible(m_child));
  m_h->put_visible(FALSE);
  EXPECT_FALSE(IsWindowVisible(m_child));
  m_h->put_visible(TRUE);
  EXPECT_TRUE(IsWindowVisible(m_child));
  // A hidden ancestor hides it too.
  Find("panel")->put_visible(FALSE);
  EXPECT_FALSE(IsWindowVisible(m_child));
  Find("panel")->put_visible(TRUE);
  EXPECT_TRUE(IsWindowVisible(m_child));

  // The script's disable and focus reach the control's own setters.
  int id = duDispGetIdOfName(m_h->GetDispTable(), "disable");
  duScriptValue yes{DU_SCRIPT_BOOL, 1, 0.0f, nullptr, ""};
  ASSERT_EQ(duDispInvoke(m_h, id, DU_DISP_PUT, &yes, 1, nullptr), duDispResult::kOk);
  EXPECT_FALSE(IsWindowEnabled(m_child));
  EXPECT_TRUE(m_h->get_disable());
  m_h->put_disable(FALSE);
  EXPECT_TRUE(IsWindowEnabled(m_child));
  id = duDispGetIdOfName(m_h->GetDispTable(), "focus");
  ASSERT_EQ(duDispInvoke(m_h, id, DU_DISP_PUT, &yes, 1, nullptr), duDispResult::kOk);
  EXPECT_EQ(GetFocus(), m_child);
  m_h->put_focus(FALSE);
  EXPECT_EQ(GetFocus(), m_host);
}

TEST_F(HwndObj, AWindowHasOneHost) {
  EXPECT_FALSE(m_h->Attach(nullptr));
  ASSERT_TRUE(m_h->Attach(m_child));
  auto* other = Find<duHwndObj>("other");
  EXPECT_FALSE(other->Attach(m_child));
  EXPECT_EQ(other->GetAttach(), nullptr);
  // Messages still reach the window's own procedure through the host.
  SendMessage(m_child, kProbe, 0, 0);
  EXPECT_EQ(ProbeCount(), 1);
  m_h->Detach();
  EXPECT_EQ(GetProp(m_child, "duHWNDOBJ"), nullptr);
  EXPECT_TRUE(other->Attach(m_child));
}

TEST_F(HwndObj, ARemovedControlLeavesTheWindowWithItsOwnProcedure) {
  ASSERT_TRUE(m_h->Attach(m_child));
  EXPECT_NE(GetProp(m_child, "duHWNDOBJ"), nullptr);
  m_window->RemovePlugin("panel");
  ASSERT_TRUE(IsWindow(m_child));
  EXPECT_EQ(GetProp(m_child, "duHWNDOBJ"), nullptr);
  SendMessage(m_child, kProbe, 0, 0);
  EXPECT_EQ(ProbeCount(), 1);
}

}  // namespace
