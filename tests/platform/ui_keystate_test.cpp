// The key state GetKeyState reports while the Qt widget inside a control
// (a line edit, a tree) has the keyboard: it follows the keys Qt gives that
// widget, as it follows the keys of the window layer's own widgets.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>
#include <ostream>
#include <string>
#include <vector>

#include "WinTestUtil.h"
#include "platform/ui/ControlsApi.h"
#include "platform/ui/Wnd.h"

namespace {

// What PreTranslateMessage saw of a key-down: the key and whether the
// modifier under test was held by GetKeyState then.
struct Seen {
  WPARAM vk;
  bool modifierDown;
  bool keyDown;
};

// A frame-like window whose PreTranslateMessage takes Ctrl+E (or Shift+E)
// the way the program's accelerators are checked.
class AcceleratorHost : public CWnd {
 public:
  explicit AcceleratorHost(int modifierVk) : modifierVk_(modifierVk) {}
  BOOL PreTranslateMessage(MSG* m) override {
    if (m->message != WM_KEYDOWN) return FALSE;
    const int vk = static_cast<int>(m->wParam);
    seen.push_back({m->wParam, GetKeyState(modifierVk_) < 0, GetKeyState(vk) < 0});
    return m->wParam == 'E' && GetKeyState(modifierVk_) < 0;
  }
  std::vector<Seen> seen;

 private:
  int modifierVk_;
};

struct Case {
  const char* name;
  const char* controlClass;
  int modifierKey;  // Qt key
  Qt::KeyboardModifier modifier;
  int modifierVk;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Creates a host window and a focused control of the class in it; returns
// the control's inner Qt widget, the one Qt gives the keys to.
class KeyStateFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    qmtest::WinApp();
    qm::ui::RegisterControlClasses();
  }
  void TearDown() override { qm::win::PumpMessages(); }
  static QWidget* FocusedControl(CWnd& host, const char* controlClass) {
    if (!host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 240, 160), nullptr, 0)) return nullptr;
    HWND control = CreateWindowEx(0, controlClass, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 10, 10, 200, 100,
                                  host.m_hWnd, reinterpret_cast<HMENU>(5), nullptr, nullptr);
    if (!control) return nullptr;
    SetFocus(control);
    return qm::win::WidgetOf(control)->focusProxy();
  }
};

class UiKeyStateTest : public KeyStateFixture, public ::testing::WithParamInterface<Case> {};

void SendKey(QWidget* to, QEvent::Type type, int key, Qt::KeyboardModifiers mods) {
  QKeyEvent e(type, key, mods);
  QCoreApplication::sendEvent(to, &e);
}

TEST_P(UiKeyStateTest, ModifierHeldInAControlsWidgetIsSeenByPreTranslateMessage) {
  const Case c = GetParam();
  AcceleratorHost host(c.modifierVk);
  QWidget* inner = FocusedControl(host, c.controlClass);
  ASSERT_NE(inner, nullptr);

  // As the X server reports them: a modifier's own press comes with the
  // state before it, its release with the state before the release.
  SendKey(inner, QEvent::KeyPress, c.modifierKey, Qt::NoModifier);
  EXPECT_LT(GetKeyState(c.modifierVk), 0) << "held modifier";
  SendKey(inner, QEvent::KeyPress, Qt::Key_E, c.modifier);
  EXPECT_LT(GetKeyState('E'), 0);
  SendKey(inner, QEvent::KeyRelease, Qt::Key_E, c.modifier);
  EXPECT_GE(GetKeyState('E'), 0);
  EXPECT_LT(GetKeyState(c.modifierVk), 0) << "still held after the letter went up";
  SendKey(inner, QEvent::KeyRelease, c.modifierKey, c.modifier);
  EXPECT_GE(GetKeyState(c.modifierVk), 0) << "after the release";

  // The same letter again, the modifier up now: not the accelerator.
  SendKey(inner, QEvent::KeyPress, Qt::Key_E, Qt::NoModifier);
  SendKey(inner, QEvent::KeyRelease, Qt::Key_E, Qt::NoModifier);

  std::vector<WPARAM> keys;
  for (const Seen& s : host.seen) keys.push_back(s.vk);
  ASSERT_EQ(keys, (std::vector<WPARAM>{static_cast<WPARAM>(c.modifierVk), 'E', 'E'}));
  EXPECT_TRUE(host.seen[0].keyDown);
  EXPECT_TRUE(host.seen[1].modifierDown);
  EXPECT_TRUE(host.seen[1].keyDown);
  EXPECT_FALSE(host.seen[2].modifierDown);
  host.DestroyWindow();
}

INSTANTIATE_TEST_SUITE_P(
    Controls, UiKeyStateTest,
    ::testing::Values(Case{"CtrlInEdit", WC_EDIT, Qt::Key_Control, Qt::ControlModifier, VK_CONTROL},
                      Case{"ShiftInEdit", WC_EDIT, Qt::Key_Shift, Qt::ShiftModifier, VK_SHIFT},
                      Case{"CtrlInTree", WC_TREEVIEW, Qt::Key_Control, Qt::ControlModifier, VK_CONTROL}),
    [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

// Caps Lock pressed in a control's widget toggles once, even though the key
// event is passed on to the parents the widget leaves it to.
TEST_F(KeyStateFixture, CapsLockInAControlsWidgetTogglesOncePerPress) {
  CWnd host;
  QWidget* inner = FocusedControl(host, WC_EDIT);
  ASSERT_NE(inner, nullptr);
  const bool before = (GetKeyState(VK_CAPITAL) & 1) != 0;
  for (bool expected : {!before, before}) {
    SendKey(inner, QEvent::KeyPress, Qt::Key_CapsLock, Qt::NoModifier);
    EXPECT_LT(GetKeyState(VK_CAPITAL), 0);
    SendKey(inner, QEvent::KeyRelease, Qt::Key_CapsLock, Qt::NoModifier);
    EXPECT_GE(GetKeyState(VK_CAPITAL), 0);
    EXPECT_EQ((GetKeyState(VK_CAPITAL) & 1) != 0, expected);
  }
  host.DestroyWindow();
}

// The key-downs of a focused control carry the key's state before the event
// (lParam bit 30): up for the first press, down for an autorepeat.
WNDPROC g_editProc = nullptr;
std::vector<LPARAM> g_keyMessages;

LRESULT RecordingEditProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_KEYDOWN && wp == 'A') g_keyMessages.push_back(lp & KF_REPEAT_BIT);
  return CallWindowProc(g_editProc, h, m, wp, lp);
}

TEST_F(KeyStateFixture, KeyMessagesOfAFocusedControlCarryThePreviousKeyState) {
  CWnd host;
  QWidget* inner = FocusedControl(host, WC_EDIT);
  ASSERT_NE(inner, nullptr);
  HWND edit = GetFocus();
  g_keyMessages.clear();
  g_editProc =
      reinterpret_cast<WNDPROC>(SetWindowLongPtr(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RecordingEditProc)));
  SendKey(inner, QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
  {
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QString(), true);
    QCoreApplication::sendEvent(inner, &repeat);
  }
  SendKey(inner, QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier);
  ASSERT_TRUE(qmtest::PumpUntil([] { return g_keyMessages.size() >= 2; }));
  EXPECT_EQ(g_keyMessages, (std::vector<LPARAM>{0, KF_REPEAT_BIT}));
  SetWindowLongPtr(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_editProc));
  host.DestroyWindow();
}

}  // namespace
