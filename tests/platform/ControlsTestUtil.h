/*
 * Each test gets a fresh popup, and what its controls send goes through ParentProc, which logs a
 * Note, then offers the message to the hook, then falls back to DefWindowProc. The note list and
 * the hook are function-local statics shared by the whole process, so the fixture resets both
 * before it creates the window. Tests make controls under that parent and read the codes back for
 * one control at a time.
 */
#pragma once
// A parent window for the standard controls' tests: it records the
// WM_COMMAND and WM_NOTIFY codes its controls send, in order, and lets a
// test answer them.
#include <QApplication>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "WinTestUtil.h"
#include "platform/ui/ControlsApi.h"

namespace qmtest {

struct Note {
  HWND from;
  UINT msg;   // WM_COMMAND or WM_NOTIFY
  UINT code;  // notification code
};

inline std::vector<Note>& Notes() {
  static std::vector<Note> n;
  return n;
}

// Answers a parent message (return true when handled, with *result).
using ParentHook = std::function<bool(UINT msg, WPARAM wp, LPARAM lp, LRESULT* result)>;
inline ParentHook& Hook() {
  static ParentHook h;
  return h;
}

inline LRESULT ParentProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  // A zero lp means the command came from no control, as with a menu, so it is not logged. Logging
  // comes before the hook, so answered messages are recorded too.
  if (m == WM_COMMAND && lp) Notes().push_back({reinterpret_cast<HWND>(lp), m, HIWORD(wp)});
  if (m == WM_NOTIFY && lp) {
    auto* hdr = reinterpret_cast<NMHDR*>(lp);
    Notes().push_back({hdr->hwndFrom, m, hdr->code});
  }
  LRESULT r = 0;
  if (Hook() && Hook()(m, wp, lp, &r)) return r;
  return DefWindowProc(h, m, wp, lp);
}

inline std::vector<UINT> CodesFrom(HWND from) {
  std::vector<UINT> out;
  for (const Note& n : Notes())
    if (n.from == from) out.push_back(n.code);
  return out;
}

class ControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WinApp();
    qm::ui::RegisterControlClasses();
    WNDCLASSEX wc;
    if (!GetClassInfoEx(nullptr, "CtlParent", &wc)) {
      wc.lpfnWndProc = ParentProc;
      wc.lpszClassName = "CtlParent";
      RegisterClassEx(&wc);
    }
    // Cleared before CreateWindowEx, whose creation messages already run through ParentProc and
    // would reach an earlier test's hook.
    Notes().clear();
    Hook() = nullptr;
    parent = CreateWindowEx(0, "CtlParent", "parent", WS_POPUP | WS_VISIBLE, 20, 20, 400, 300, nullptr, nullptr,
                            nullptr, nullptr);
    ASSERT_TRUE(parent);
  }
  void TearDown() override {
    // Dropped before the window goes: destruction sends messages too, and the hook may capture
    // locals of the finished test body.
    Hook() = nullptr;
    if (IsWindow(parent)) DestroyWindow(parent);
    PumpFor(5);
  }
  // The rectangle holds edges in the parent's client area, so the default gives a control 200 wide
  // and 30 high. For a child window the menu argument carries the control id.
  HWND Make(const char* cls, DWORD style, int id = 100, const char* text = "", RECT r = {10, 10, 210, 40}) {
    return CreateWindowEx(0, cls, text, WS_CHILD | WS_VISIBLE | style, r.left, r.top, r.right - r.left,
                          r.bottom - r.top, parent, reinterpret_cast<HMENU>(static_cast<std::intptr_t>(id)), nullptr,
                          nullptr);
  }
  static std::string Text(HWND h) {
    // One byte more than the length for the terminator; returning c_str() cuts the text at the
    // first zero.
    std::string buf(static_cast<std::size_t>(GetWindowTextLength(h)) + 1, '\0');
    GetWindowText(h, buf.data(), static_cast<int>(buf.size()));
    return buf.c_str();
  }
  template <class W>
  static W* Inner(HWND h) {
    return qm::win::WidgetOf(h) ? qm::win::WidgetOf(h)->findChild<W*>() : nullptr;
  }
  HWND parent = nullptr;
};

}  // namespace qmtest
