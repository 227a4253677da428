#pragma once
// Helpers for the window layer's tests: the Qt application, a recording
// window procedure, Qt input sent to a window's widget, and waiting while
// the layer's messages are dispatched.
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>
#include <functional>
#include <string>
#include <vector>

#include "platform/win/Gdi.h"
#include "platform/win/QtBridge.h"
#include "platform/win/WinApi.h"

namespace qmtest {

inline QApplication& WinApp() {
  static int argc = 1;
  static char name[] = "win_test";
  static char* argv[] = {name, nullptr};
  static QApplication* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  if (!app) app = new QApplication(argc, argv);
  return *app;
}

struct Msg {
  HWND hwnd;
  UINT msg;
  WPARAM wp;
  LPARAM lp;
};

// Every message a window of the "RecWnd" classes sees, in order.
inline std::vector<Msg>& Log() {
  static std::vector<Msg> log;
  return log;
}

// A hook a test sets to answer messages itself (return true when handled).
inline std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT*)>& Answer() {
  static std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT*)> f;
  return f;
}

inline LRESULT RecordingProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  Log().push_back({h, m, wp, lp});
  LRESULT r = 0;
  if (Answer() && Answer()(h, m, wp, lp, &r)) return r;
  return DefWindowProc(h, m, wp, lp);
}

// Registers a recording class once per name.
inline const char* RecClass(const char* name = "RecWnd", UINT style = CS_DBLCLKS) {
  WinApp();
  WNDCLASSEX wc;
  if (!GetClassInfoEx(nullptr, name, &wc)) {
    wc.style = style;
    wc.lpfnWndProc = RecordingProc;
    wc.lpszClassName = name;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    RegisterClassEx(&wc);
  }
  return name;
}

inline std::vector<UINT> Messages(HWND h, std::initializer_list<UINT> only = {}) {
  std::vector<UINT> out;
  for (const Msg& m : Log()) {
    if (h && m.hwnd != h) continue;
    if (only.size() && std::find(only.begin(), only.end(), m.msg) == only.end()) continue;
    out.push_back(m.msg);
  }
  return out;
}

inline const Msg* Last(UINT msg, HWND h = nullptr) {
  for (auto it = Log().rbegin(); it != Log().rend(); ++it)
    if (it->msg == msg && (!h || it->hwnd == h)) return &*it;
  return nullptr;
}

inline int Count(UINT msg, HWND h = nullptr) {
  int n = 0;
  for (const Msg& m : Log())
    if (m.msg == msg && (!h || m.hwnd == h)) ++n;
  return n;
}

// Runs Qt and the layer until the condition holds or the time is up.
inline bool PumpUntil(const std::function<bool()>& done, int ms = 2000) {
  QElapsedTimer t;
  t.start();
  while (!done()) {
    if (t.elapsed() > ms) return false;
    qm::win::PumpMessages();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return true;
}

inline void PumpFor(int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) {
    qm::win::PumpMessages();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
}

// Mouse input as Qt delivers it to the window's widget; the point is in the
// window's client coordinates.
inline void SendMouse(HWND h, QEvent::Type type, QPoint client, Qt::MouseButton button = Qt::NoButton,
                      Qt::MouseButtons buttons = Qt::NoButton, ulong timestamp = 0,
                      Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QWidget* w = qm::win::WidgetOf(h);
  if (!w) return;
  QMouseEvent e(type, QPointF(client), QPointF(w->mapToGlobal(client)), button, buttons, mods);
  e.setTimestamp(timestamp);
  QCoreApplication::sendEvent(w, &e);
}

inline void Press(HWND h, QPoint p, ulong ts = 0, Qt::MouseButton b = Qt::LeftButton) {
  SendMouse(h, QEvent::MouseButtonPress, p, b, b, ts);
}
inline void Release(HWND h, QPoint p, ulong ts = 0, Qt::MouseButton b = Qt::LeftButton) {
  SendMouse(h, QEvent::MouseButtonRelease, p, b, Qt::NoButton, ts);
}
inline void Move(HWND h, QPoint p, Qt::MouseButtons held = Qt::NoButton) {
  SendMouse(h, QEvent::MouseMove, p, Qt::NoButton, held);
}

inline void SendKey(HWND h, QEvent::Type type, int key, const QString& text = QString(),
                    Qt::KeyboardModifiers mods = Qt::NoModifier, bool autoRepeat = false) {
  QWidget* w = qm::win::WidgetOf(h);
  if (!w) return;
  QKeyEvent e(type, key, mods, 0x26, 0, 0, text, autoRepeat);
  QCoreApplication::sendEvent(w, &e);
}

inline void SendWheel(HWND h, QPoint client, int delta, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QWidget* w = qm::win::WidgetOf(h);
  if (!w) return;
  QWheelEvent e(QPointF(client), QPointF(w->mapToGlobal(client)), QPoint(), QPoint(0, delta), Qt::NoButton, mods,
                Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(w, &e);
}

// A top-level window of a recording class; shown unless asked not to.
inline HWND MakeTop(const char* cls, int x, int y, int w, int h, DWORD style = WS_POPUP | WS_VISIBLE, DWORD ex = 0) {
  return CreateWindowEx(ex, cls, "test", style, x, y, w, h, nullptr, nullptr, nullptr, nullptr);
}

// Waits until the window shows on the screen with its latest painting: Qt
// reports it exposed and the layer has no paint pending for it; then its
// widget draws at once and the window system is synced, so that a screen
// grab sees what the window drew.
inline bool WaitExposed(HWND h, int ms = 3000) {
  QWidget* w = qm::win::WidgetOf(h);
  if (!w) return false;
  QWidget* top = w->window();
  bool shown = PumpUntil(
      [&] { return top->windowHandle() && top->windowHandle()->isExposed() && !GetUpdateRect(h, nullptr, FALSE); }, ms);
  if (!shown) return false;
  top->repaint();
  QGuiApplication::sync();
  return true;
}

inline bool AnyMouseButtonHeld() {
  return GetKeyState(VK_LBUTTON) < 0 || GetKeyState(VK_RBUTTON) < 0 || GetKeyState(VK_MBUTTON) < 0;
}

// Lets go of every mouse button the layer still sees held, so that a test
// ending with a button down cannot start the next test's move loop.
inline void LetGoOfTheMouse() {
  if (!AnyMouseButtonHeld()) return;
  HWND w = MakeTop(RecClass(), 0, 0, 10, 10);
  SendMouse(w, QEvent::MouseButtonRelease, QPoint(1, 1), Qt::LeftButton, Qt::NoButton);
  PumpUntil([] { return !AnyMouseButtonHeld(); });
  DestroyWindow(w);
}

}  // namespace qmtest
