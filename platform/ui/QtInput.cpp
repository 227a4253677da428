#include "platform/ui/QtInput.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include "platform/ui/Wnd.h"
#include "platform/win/QtBridge.h"
#include "platform/win/WinInternal.h"

namespace qm::ui {
namespace {

std::optional<bool> g_typedShift;

UINT MouseMessage(QEvent::Type type, Qt::MouseButton b) {
  const int kind = type == QEvent::MouseButtonPress ? 0 : type == QEvent::MouseButtonRelease ? 1 : 2;
  static const UINT table[3][3] = {{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK},
                                   {WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK},
                                   {WM_MBUTTONDOWN, WM_MBUTTONUP, WM_MBUTTONDBLCLK}};
  switch (b) {
    case Qt::LeftButton:
      return table[0][kind];
    case Qt::RightButton:
      return table[1][kind];
    case Qt::MiddleButton:
      return table[2][kind];
    default:
      return 0;
  }
}

WPARAM MouseKeys(const QMouseEvent* e) {
  WPARAM k = 0;
  if (e->buttons() & Qt::LeftButton) k |= MK_LBUTTON;
  if (e->buttons() & Qt::RightButton) k |= MK_RBUTTON;
  if (e->buttons() & Qt::MiddleButton) k |= MK_MBUTTON;
  if (e->modifiers() & Qt::ShiftModifier) k |= MK_SHIFT;
  if (e->modifiers() & Qt::ControlModifier) k |= MK_CONTROL;
  return k;
}

// A key Qt gives any other widget goes into the key state the layer keeps
// for its own widgets, so GetKeyState answers for it from now on.
void NoteKey(const QKeyEvent* e) {
  if (e->type() == QEvent::KeyRelease && e->isAutoRepeat()) return;
  const int vk = qm::win::detail::VirtualKeyFromQt(e->key(), e->modifiers(), e->nativeVirtualKey());
  if (!vk) return;
  auto& ahead = qm::win::detail::S().notedAhead;
  const bool wasDown = qm::win::detail::NoteKey(vk, e->type() == QEvent::KeyPress, e->modifiers());
  // Passed on to the parent widgets, the event comes here again.
  if (ahead.event == e && ahead.vk == vk) return;
  ahead.event = e;
  ahead.vk = vk;
  ahead.wasDown = wasDown;
}

class InputFilter : public QObject {
 public:
  bool eventFilter(QObject* o, QEvent* e) override {
    const QEvent::Type type = e->type();
    const bool key = type == QEvent::KeyPress;
    const bool mouse =
        type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease || type == QEvent::MouseButtonDblClick;
    const bool release = type == QEvent::KeyRelease;
    if ((!key && !mouse && !release) || !o->isWidgetType()) return false;
    auto* w = static_cast<QWidget*>(o);
    HWND h = qm::win::WindowOf(w);
    // The layer's own widgets queue their input themselves.
    if (h && qm::win::WidgetOf(h) == w) return false;
    if (key || release) NoteKey(static_cast<QKeyEvent*>(e));
    if (!h || release) return false;
    // An open drop-down list or menu takes its input.
    if (QApplication::activePopupWidget()) return false;
    MSG msg;
    msg.hwnd = h;
    if (key) {
      // A key the widget ignores goes on to its parents and comes here again
      // with the same answer.
      auto* ke = static_cast<QKeyEvent*>(e);
      const int vk = qm::win::detail::VirtualKeyFromQt(ke->key(), ke->modifiers(), ke->nativeVirtualKey());
      if (!vk) return false;
      msg.message = WM_KEYDOWN;
      msg.wParam = static_cast<WPARAM>(vk);
      msg.lParam = 1;
      g_typedShift = (ke->modifiers() & Qt::ShiftModifier) || ke->key() == Qt::Key_Backtab;
    } else {
      auto* me = static_cast<QMouseEvent*>(e);
      // Only the widget under the point; the parents a press goes on to
      // when it is ignored have seen it through their child.
      const QPoint local = me->position().toPoint();
      if (w->childAt(local)) return false;
      msg.message = MouseMessage(type, me->button());
      if (!msg.message) return false;
      const QPoint global = me->globalPosition().toPoint();
      POINT client{global.x(), global.y()};
      ::ScreenToClient(h, &client);
      msg.wParam = MouseKeys(me);
      msg.lParam = MAKELPARAM(client.x, client.y);
      msg.pt = POINT{global.x(), global.y()};
    }
    const BOOL taken = PreTranslateForLoop(&msg);
    g_typedShift.reset();
    return taken;
  }
};

}  // namespace

void InstallQtInputFilter() {
  static InputFilter* filter = nullptr;
  if (filter || !QCoreApplication::instance()) return;
  filter = new InputFilter;
  QCoreApplication::instance()->installEventFilter(filter);
}

std::optional<bool> TypedShiftState() { return g_typedShift; }

}  // namespace qm::ui
