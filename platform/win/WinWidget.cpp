// The widget behind each window: shows the backing image and turns Qt's
// input into Win32 messages (hit test, cursor request, client or
// non-client button messages with Win32 double clicks, wheel, keys); mouse
// capture, keyboard focus, hover and leave tracking and key state.
#include <QCloseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>
#include <QWindow>
#include <cstdlib>

#include "platform/win/WinInternal.h"

namespace qm::win::detail {

namespace {

// Builds the MK_ mask that mouse messages carry in wParam: the left button with Shift gives
// MK_LBUTTON | MK_SHIFT. Alt has no MK_ flag, so it is not reported here.
WPARAM MouseKeyState(Qt::MouseButtons b, Qt::KeyboardModifiers m) {
  WPARAM r = 0;
  if (b & Qt::LeftButton) r |= MK_LBUTTON;
  if (b & Qt::RightButton) r |= MK_RBUTTON;
  if (b & Qt::MiddleButton) r |= MK_MBUTTON;
  if (m & Qt::ShiftModifier) r |= MK_SHIFT;
  if (m & Qt::ControlModifier) r |= MK_CONTROL;
  return r;
}

// Only bit 0x80, the down bit, of the three generic modifier entries changes; the other bits of
// each entry are kept.
void NoteModifiers(Qt::KeyboardModifiers m) {
  State& s = S();
  auto set = [&](int vk, bool on) { s.keys[vk] = on ? (s.keys[vk] | 0x80) : (s.keys[vk] & ~0x80); };
  set(VK_SHIFT, m & Qt::ShiftModifier);
  set(VK_CONTROL, m & Qt::ControlModifier);
  set(VK_MENU, m & Qt::AltModifier);
}

void NoteButtons(Qt::MouseButtons b) {
  State& s = S();
  auto set = [&](int vk, bool on) { s.keys[vk] = on ? (s.keys[vk] | 0x80) : (s.keys[vk] & ~0x80); };
  set(VK_LBUTTON, b & Qt::LeftButton);
  set(VK_RBUTTON, b & Qt::RightButton);
  set(VK_MBUTTON, b & Qt::MiddleButton);
}

// Relies on the numbering of the Win32 button messages, where up is down plus one: WM_RBUTTONDOWN
// 0x204 gives WM_RBUTTONUP 0x205.
UINT ClientMessageFor(QEvent::Type type, Qt::MouseButton button) {
  if (type == QEvent::MouseMove) return WM_MOUSEMOVE;
  UINT base = button == Qt::RightButton ? WM_RBUTTONDOWN : button == Qt::MiddleButton ? WM_MBUTTONDOWN : WM_LBUTTONDOWN;
  return type == QEvent::MouseButtonRelease ? base + 1 : base;
}

// Climbs only through child windows. In a top-level window the parent field holds its owner, so
// the walk stops there and an owned dialog counts as its own top. Null comes back for null input
// or when a parent is gone.
Window* TopOf(Window* w) {
  while (w && w->IsChild()) w = Find(w->parent);
  return w;
}

}  // namespace

WinWidget::WinWidget(HWND h, QWidget* parent, Qt::WindowFlags flags, bool native)
    : QWidget(parent, flags), hwnd_(h), native_(native) {
  // Without tracking Qt reports moves only while a button is down, and hit tests, cursor requests
  // and hover need the others too.
  setMouseTracking(true);
  setFocusPolicy(Qt::ClickFocus);
  setAttribute(Qt::WA_NoSystemBackground);
  // A native widget is drawn on from outside Qt, which takes WA_PaintOnScreen together with the
  // null paintEngine() below. WA_DontCreateNativeAncestors keeps the parents from becoming native
  // windows as well.
  if (native) {
    setAttribute(Qt::WA_DontCreateNativeAncestors);
    setAttribute(Qt::WA_NativeWindow);
    setAttribute(Qt::WA_PaintOnScreen);
  } else {
    // Promises Qt that paintEvent covers each pixel it is asked for, so nothing is cleared behind
    // the backing image.
    setAttribute(Qt::WA_OpaquePaintEvent);
  }
}

QPaintEngine* WinWidget::paintEngine() const { return native_ ? nullptr : QWidget::paintEngine(); }

void WinWidget::paintEvent(QPaintEvent* e) {
  if (native_) {
    // The X server exposed the native window: its owner repaints on WM_PAINT.
    const QRect r = e->rect();
    // RECT excludes its right and bottom edges, while QRect::right() is left + width - 1. For left
    // 10 and width 20 this stores 30, where r.right() would give 29 and lose a column.
    RECT rc{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
    InvalidateRect(hwnd_, &rc, FALSE);
    return;
  }
  Window* w = Find(hwnd_);
  if (!w || w->backing.isNull()) return;
  QPainter p(this);
  p.setCompositionMode(QPainter::CompositionMode_Source);
  // The backing starts at the client origin, so source and target coordinates are the same; only
  // the exposed rectangles are copied.
  for (const QRect& r : e->region()) p.drawImage(r.topLeft(), w->backing, r);
}

// First half of the mouse path: records pointer, button and modifier state, feeds a running move
// or size loop, updates tracking, then queues a raw message. CookInput does the second half when
// the message is retrieved.
void WinWidget::Mouse(QMouseEvent* e, QEvent::Type type) {
  State& s = S();
  Window* w = Find(hwnd_);
  if (!w) return;
  const QPoint global = e->globalPosition().toPoint();
  const QPoint local = e->position().toPoint();
  s.lastCursor = global;
  s.haveLastCursor = true;
  NoteButtons(e->buttons());
  NoteModifiers(e->modifiers());

  // A manual loop consumes all mouse events. Otherwise the first release, or the first event with
  // no button held, shows that the window manager's drag is over.
  if (s.moveSize.active) {
    if (s.moveSize.manual) {
      MoveSizeMouse(type, global, e->buttons());
      return;
    }
    // The window manager moved or sized the window; it ends with the button.
    if (type == QEvent::MouseButtonRelease || e->buttons() == Qt::NoButton) {
      HWND mh = s.moveSize.hwnd;
      // The handle is copied and the state reset before the message goes out, so a WM_EXITSIZEMOVE
      // handler finds no loop active and can start a new one.
      s.moveSize = MoveSize{};
      SendMessage(mh, WM_EXITSIZEMOVE, 0, 0);
    }
    // Presses and releases seen during the drag, including the release that ends it, are not
    // passed to the window; only moves continue below.
    if (type != QEvent::MouseMove) return;
  }

  const bool captured = s.capture && IsWindow(s.capture);
  HWND target = captured ? s.capture : hwnd_;
  Window* tw = Find(target);
  if (!tw || !tw->widget) return;
  const QPoint client = target == hwnd_ ? local : tw->widget->mapFromGlobal(global);
  // While a button is held or the mouse is grabbed, Qt delivers events from outside the widget
  // too. The window really under the pointer must then be looked up, or leave and hover tracking
  // would take this one for it.
  HWND under = rect().contains(local) ? hwnd_ : WindowFromPoint(POINT{global.x(), global.y()});
  s.cursorWidget = this;
  TrackingOnMouse(tw, client, under);

  // Queued raw; the hit test, the cursor request and the choice between
  // client and non-client message happen when the message is retrieved.
  MSG m;
  // Addressed to this widget's window even under capture, because CookInput looks the capture up
  // again: a handler that runs in between may set or release it.
  m.hwnd = hwnd_;
  m.message = ClientMessageFor(type, e->button());
  m.wParam = MouseKeyState(e->buttons(), e->modifiers());
  m.time = e->timestamp() ? static_cast<DWORD>(e->timestamp()) : Now();
  m.pt = POINT{global.x(), global.y()};
  m.lPrivate = kRawMouse;
  Enqueue(m);
}

// Unpacks what Key() stored in lPrivate. 0x21000041 is the marker, Shift and the character 0x41:
// with apply set, Shift goes down, Control and Alt go up, and 0x41 remains. Without apply the key
// state is left alone and only the packing is removed. The marker goes as well, so a second call
// does nothing.
void TakeKeyModifiers(MSG* m, bool apply) {
  if (!(m->lPrivate & kKeyModifiers)) return;
  const bool key =
      m->message == WM_KEYDOWN || m->message == WM_KEYUP || m->message == WM_SYSKEYDOWN || m->message == WM_SYSKEYUP;
  if (!key) return;
  if (apply) {
    State& s = S();
    auto set = [&](int vk, bool on) { s.keys[vk] = on ? (s.keys[vk] | 0x80) : (s.keys[vk] & ~0x80); };
    set(VK_SHIFT, m->lPrivate & kKeyShift);
    set(VK_CONTROL, m->lPrivate & kKeyControl);
    set(VK_MENU, m->lPrivate & kKeyAlt);
  }
  m->lPrivate &= kKeyCharacter;
}

// Completes a message on retrieval, when the window procedures have dealt with the earlier ones.
// It sends messages itself, so any window may be destroyed during the call and Window pointers
// held by the caller may no longer be valid.
void CookInput(MSG* m) {
  TakeKeyModifiers(m, true);
  if (!(m->lPrivate & kRawMouse)) return;
  // Clearing the raw mark first means the same message is not hit tested or counted as a click
  // twice.
  m->lPrivate = 0;
  State& s = S();
  const QPoint global(m->pt.x, m->pt.y);
  const bool captured = s.capture && IsWindow(s.capture);
  HWND target = captured ? s.capture : m->hwnd;
  Window* tw = Find(target);
  // A message whose window has vanished becomes WM_NULL without a window, so the caller still has
  // a harmless message to return.
  auto drop = [m] {
    m->hwnd = nullptr;
    m->message = WM_NULL;
  };
  if (!tw || !tw->widget) return drop();
  UINT msg = m->message;
  LRESULT hit = HTCLIENT;
  // With capture there is no hit test and no cursor request: the hit stays HTCLIENT, and the
  // capture window gets client messages even for points outside it.
  if (!captured) {
    hit = SendMessage(target, WM_NCHITTEST, 0, MAKELPARAM(global.x(), global.y()));
    // The WM_NCHITTEST handler may have destroyed the window. After WM_SETCURSOR the record is
    // looked up afresh for the same reason, since tw could dangle.
    if (!IsWindow(target)) return drop();
    SendMessage(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target), MAKELPARAM(static_cast<int>(hit), msg));
    if (!(tw = Find(target)) || !tw->widget) return drop();
  }
  const bool nonClient = hit != HTCLIENT;
  const bool press = msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN || msg == WM_MBUTTONDOWN;
  if (press) {
    // Win32 double clicks: a second press of the same button on the same
    // window within the double-click time and rectangle.
    const DWORD t = m->time;
    // Non-client presses can form double clicks whatever the class style; client presses need
    // CS_DBLCLKS.
    const bool classDbl = (tw->cls->style & CS_DBLCLKS) != 0 || nonClient;
    const int dx = std::abs(global.x() - s.lastClickPos.x());
    const int dy = std::abs(global.y() - s.lastClickPos.y());
    // The unsigned subtraction stays right when the tick count wraps. With 500 ms allowed, presses
    // at 1000 and 1400 differ by 400 and pair up. Half the system size is allowed on each side of
    // the first press.
    if (classDbl && s.lastClickWnd == target && s.lastClickMsg == msg && t - s.lastClickTime <= GetDoubleClickTime() &&
        dx <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 && dy <= GetSystemMetrics(SM_CYDOUBLECLK) / 2) {
      msg += 2;  // WM_xBUTTONDBLCLK
      // Forgetting the first press makes a third quick press a plain button-down that starts a new
      // pair, rather than a second double click.
      s.lastClickWnd = nullptr;
    } else {
      s.lastClickWnd = target;
      s.lastClickMsg = msg;
      s.lastClickTime = t;
      s.lastClickPos = global;
    }
  }
  m->hwnd = target;
  if (nonClient) {
    // Both message ranges have the same order, so an offset converts them: WM_LBUTTONDOWN 0x201 -
    // 0x200 + 0xA0 gives WM_NCLBUTTONDOWN 0xA1. Non-client messages carry the hit code in wParam
    // and screen coordinates in lParam, where client ones keep the MK_ mask and use client
    // coordinates.
    m->message = msg - WM_MOUSEMOVE + WM_NCMOUSEMOVE;
    m->wParam = static_cast<WPARAM>(hit);
    m->lParam = MAKELPARAM(global.x(), global.y());
  } else {
    const QPoint client = tw->widget->mapFromGlobal(global);
    m->message = msg;
    m->lParam = MAKELPARAM(client.x(), client.y());
  }
}

// The time and button are kept so that mouseDoubleClickEvent can recognise a press that has
// already been handled.
void WinWidget::mousePressEvent(QMouseEvent* e) {
  lastPressTimestamp_ = e->timestamp();
  lastPressButton_ = e->button();
  Mouse(e, QEvent::MouseButtonPress);
}

void WinWidget::mouseDoubleClickEvent(QMouseEvent* e) {
  // Qt may report the second press of a double click as its own event, or
  // after a press event of the same moment; the layer decides itself.
  if (e->timestamp() == lastPressTimestamp_ && e->button() == lastPressButton_ && lastPressTimestamp_ != 0) return;
  // Passed on as an ordinary press; whether it becomes a double-click message is settled in
  // CookInput.
  mousePressEvent(e);
}

void WinWidget::mouseReleaseEvent(QMouseEvent* e) { Mouse(e, QEvent::MouseButtonRelease); }
void WinWidget::mouseMoveEvent(QMouseEvent* e) { Mouse(e, QEvent::MouseMove); }

// Unlike Mouse(), this queues a finished message without kRawMouse, so the target is fixed when
// the event arrives: the capture window, else the focus window if it shares this widget's
// top-level window, else this window.
void WinWidget::wheelEvent(QWheelEvent* e) {
  State& s = S();
  const QPoint global = e->globalPosition().toPoint();
  NoteModifiers(e->modifiers());
  HWND target = hwnd_;
  if (s.capture && IsWindow(s.capture)) {
    target = s.capture;
  } else if (s.focus && IsWindow(s.focus) && TopOf(Find(s.focus)) == TopOf(Find(hwnd_))) {
    target = s.focus;  // the wheel goes to the keyboard focus, as on Windows
  }
  int delta = e->angleDelta().y();
  // A purely horizontal turn is sent as a vertical one; an event with no angle at all yields no
  // message.
  if (delta == 0) delta = e->angleDelta().x();
  if (delta == 0) return;
  MSG m;
  m.hwnd = target;
  m.message = WM_MOUSEWHEEL;
  // The signed delta goes in the high word: -120 is stored there as 0xFF88. The position in lParam
  // is in screen coordinates, as WM_MOUSEWHEEL defines it.
  m.wParam = MAKEWPARAM(static_cast<int>(MouseKeyState(e->buttons(), e->modifiers())), delta);
  m.lParam = MAKELPARAM(global.x(), global.y());
  m.time = Now();
  m.pt = POINT{global.x(), global.y()};
  Enqueue(m);
}

bool NoteKey(int vk, bool down, Qt::KeyboardModifiers mods) {
  State& s = S();
  if (vk <= 0 || vk > 255) return false;
  // Read before NoteModifiers, which may already change the entry when the key is itself Shift,
  // Control or Alt.
  const bool wasDown = (s.keys[vk] & 0x80) != 0;
  // The modifiers first, then the key itself: Qt reports a modifier key's
  // own press or release without (or with) its modifier.
  NoteModifiers(mods);
  if (down) {
    // Only a fresh press flips the toggle, so holding Caps Lock down with auto-repeat does not
    // switch it back and forth.
    if (vk == VK_CAPITAL && !wasDown) s.capsToggled = !s.capsToggled;
    s.keys[vk] |= 0x80;
  } else {
    s.keys[vk] &= ~0x80;
  }
  return wasDown;
}

// Turns a Qt key event into a queued key message with its lParam bits, typed character and
// modifier snapshot. Keys that VirtualKeyFromQt maps to 0 are dropped before any state changes.
void WinWidget::Key(QKeyEvent* e, bool down) {
  State& s = S();
  if (!down && e->isAutoRepeat()) return;  // Win32 repeats key-downs only
  int vk = VirtualKeyFromQt(e->key(), e->modifiers(), e->nativeVirtualKey());
  if (vk == 0) return;
  // During a manual move or size loop the keyboard belongs to the loop: no key reaches a window,
  // and keys other than Escape have no effect.
  if (s.moveSize.active && s.moveSize.manual) {
    // Escape cancels the move or size loop: the window goes back.
    if (down && vk == VK_ESCAPE) {
      const QRect r = s.moveSize.startRect;
      SetWindowPos(s.moveSize.hwnd, nullptr, r.x(), r.y(), r.width(), r.height(), SWP_NOZORDER | SWP_NOACTIVATE);
      s.moveSize.done = true;
      if (s.moveSize.loop) s.moveSize.loop->quit();
    }
    return;
  }
  // If this very event was noted earlier, NoteKey finds the key already down and would report a
  // repeat. For a first press of A it returns true, while notedAhead.wasDown still holds false,
  // which keeps KF_REPEAT_BIT clear.
  const bool ahead = s.notedAhead.event == e && s.notedAhead.vk == vk;
  const bool before = NoteKey(vk, down, e->modifiers());
  const bool wasDown = ahead ? s.notedAhead.wasDown : before;
  // Cleared after use, since a later event may be allocated at the same address and match by
  // accident.
  s.notedAhead.event = nullptr;
  HWND target = hwnd_;
  if (s.focus && IsWindow(s.focus) && TopOf(Find(s.focus)) == TopOf(Find(hwnd_))) target = s.focus;
  // Control with Alt does not count as Alt alone, so such combinations, AltGr among them, stay
  // ordinary key messages. F10 and the Alt key itself are system keys in either case.
  const bool alt = (e->modifiers() & Qt::AltModifier) != 0 && !(e->modifiers() & Qt::ControlModifier);
  const bool sys = alt || vk == VK_F10 || (vk == VK_MENU);
  // The low word is the repeat count, held at 1, and bits 16 to 23 are the scan code: 0x1E gives
  // 0x001E0001.
  LPARAM lp = 1 | ((static_cast<LPARAM>(e->nativeScanCode()) & 0xFF) << 16);
  switch (vk) {
    case VK_INSERT:
    case VK_DELETE:
    case VK_HOME:
    case VK_END:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
    case VK_DIVIDE:
      lp |= KF_EXTENDED_BIT;
      break;
    default:
      break;
  }
  if (alt) lp |= KF_ALTDOWN_BIT;
  // This bit tells that the key was down before the message, so each key-up carries it too.
  if (!down || e->isAutoRepeat() || wasDown) lp |= KF_REPEAT_BIT;
  if (!down) lp |= KF_UP_BIT;
  MSG m;
  m.hwnd = target;
  m.message = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
  m.wParam = static_cast<WPARAM>(vk);
  m.lParam = lp;
  m.time = Now();
  QPoint c = CursorScreenPos();
  m.pt = POINT{c.x(), c.y()};
  if (down) {
    const QString t = e->text();
    // Only the first code point is kept. toUcs4 joins surrogate pairs, and the highest code point,
    // 0x10FFFF, fits in the 24 bits of kKeyCharacter.
    if (!t.isEmpty()) m.lPrivate = t.toUcs4().value(0) & kKeyCharacter;
  }
  // Taken after NoteKey, so a press of Shift carries Shift as down and its release carries it as
  // up. TakeKeyModifiers restores this state on retrieval.
  m.lPrivate |= kKeyModifiers | ((s.keys[VK_SHIFT] & 0x80) ? kKeyShift : 0) |
                ((s.keys[VK_CONTROL] & 0x80) ? kKeyControl : 0) | ((s.keys[VK_MENU] & 0x80) ? kKeyAlt : 0);
  Enqueue(m);
}

void WinWidget::keyPressEvent(QKeyEvent* e) { Key(e, true); }
void WinWidget::keyReleaseEvent(QKeyEvent* e) { Key(e, false); }

void WinWidget::leaveEvent(QEvent*) { TrackingOnLeave(hwnd_); }

void WinWidget::resizeEvent(QResizeEvent*) {
  Window* w = Find(hwnd_);
  if (!w) return;
  // The backing is brought up to date before the geometry is reported, so handlers of that report
  // work with the new one. The report is left out while SetWindowPos is at work or when this size
  // was reported already.
  SyncBacking(w);
  if (!w->applying && w->widget && w->reported.size() != w->widget->size()) NotifyGeometry(hwnd_, 0);
}

void WinWidget::moveEvent(QMoveEvent*) {
  Window* w = Find(hwnd_);
  if (!w || w->applying || !w->widget) return;
  // Only top-level windows report moves from here, and only if the screen position differs from
  // the last one reported.
  if (w->reported.topLeft() != WindowRectOf(w).topLeft() && !w->IsChild()) NotifyGeometry(hwnd_, SWP_NOSIZE);
}

void WinWidget::closeEvent(QCloseEvent* e) {
  // The window manager's close button: the system close command.
  e->ignore();
  if (IsWindow(hwnd_)) SendMessage(hwnd_, WM_SYSCOMMAND, SC_CLOSE, 0);
}

void WinWidget::changeEvent(QEvent* e) {
  if (e->type() == QEvent::WindowStateChange) {
    Window* w = Find(hwnd_);
    // WS_CAPTION consists of two bits, so both are compared. Windows without a full caption keep
    // the flags the layer sets itself, which Qt's state must not overwrite.
    if (w && !w->IsChild() && (w->style & WS_CAPTION) == WS_CAPTION) {
      w->maximized = windowState() & Qt::WindowMaximized;
      w->minimized = windowState() & Qt::WindowMinimized;
    }
  }
  QWidget::changeEvent(e);
}

bool WinWidget::event(QEvent* e) {
  State& s = S();
  // Marks that a handler of some window widget is running; the count goes down again in the
  // destructor on return. It nests, because a handler can send messages that lead to further
  // widget events.
  ++s.widgetEventDepth;
  struct Leave {
    ~Leave() { --S().widgetEventDepth; }
  } leave;
  // Qt tells every widget of a window about its activation; only the
  // top-level window is the active window.
  const bool topLevel = isWindow();
  if (topLevel && e->type() == QEvent::WindowActivate) {
    if (IsWindow(hwnd_)) {
      s.active = hwnd_;
      SendMessage(hwnd_, WM_ACTIVATE, WA_ACTIVE, 0);
    }
  } else if (topLevel && e->type() == QEvent::WindowDeactivate) {
    // Another window may have become active already; its entry must not be wiped by this late
    // deactivation.
    if (s.active == hwnd_) s.active = nullptr;
    if (IsWindow(hwnd_)) SendMessage(hwnd_, WM_ACTIVATE, WA_INACTIVE, 0);
  }
  return QWidget::event(e);
}

// ---------------------------------------------------------------------------
// Tracking

void TrackingOnMouse(Window* target, QPoint client, HWND under) {
  State& s = S();
  // The handles are gathered under the lock and dealt with after it is released, so messages are
  // not posted while the window table is being walked.
  std::vector<HWND> leave;
  {
    std::lock_guard lock(s.mu);
    for (auto& [k, w] : s.windows)
      if ((w->trackFlags & TME_LEAVE) && w->handle != under) leave.push_back(w->handle);
  }
  for (HWND h : leave) TrackingOnLeave(h);
  if ((target->trackFlags & TME_HOVER) && target->handle == under) {
    // The distance is measured from where the hover began, not from the last move, so slow
    // creeping adds up. From (10,10), a move to (12,11) lets the timer run on, while (13,10)
    // restarts it.
    if (std::abs(client.x() - target->hoverStart.x()) > 2 || std::abs(client.y() - target->hoverStart.y()) > 2) {
      target->hoverStart = client;
      if (target->hoverTimerId) s.host->StopTimer(target->hoverTimerId);
      target->hoverTimerId = s.host->StartTimer(static_cast<int>(target->hoverTime));
    }
  }
}

// Tracking is used up by one leave: with the flags cleared, further moves outside post nothing
// until TrackMouseEvent is called again. A window that asked only for hover is left untouched.
void TrackingOnLeave(HWND h) {
  State& s = S();
  Window* w = Find(h);
  if (!w || !(w->trackFlags & TME_LEAVE)) return;
  w->trackFlags = 0;  // leaving ends hover tracking too
  if (w->hoverTimerId && s.host) s.host->StopTimer(w->hoverTimerId);
  w->hoverTimerId = 0;
  PostMessage(h, WM_MOUSELEAVE, 0, 0);
}

void HoverTimerFired(int qtId) {
  State& s = S();
  Window* w = nullptr;
  {
    std::lock_guard lock(s.mu);
    for (auto& [k, win] : s.windows)
      if (win->hoverTimerId == qtId) w = win.get();
  }
  // Qt timers repeat until killed, so this one is stopped even if its window has gone in the
  // meantime.
  s.host->StopTimer(qtId);
  if (!w) return;
  w->hoverTimerId = 0;
  if (!(w->trackFlags & TME_HOVER)) return;
  // Hover is reported once per request, but a pending TME_LEAVE request stays in force.
  w->trackFlags &= ~TME_HOVER;
  QPoint c = w->hoverStart;
  if (w->widget) c = w->widget->mapFromGlobal(CursorScreenPos());
  // There is no mouse event at hand here, so the wParam mask is rebuilt from the noted key state.
  Qt::MouseButtons b;
  if (s.keys[VK_LBUTTON] & 0x80) b |= Qt::LeftButton;
  if (s.keys[VK_RBUTTON] & 0x80) b |= Qt::RightButton;
  if (s.keys[VK_MBUTTON] & 0x80) b |= Qt::MiddleButton;
  Qt::KeyboardModifiers mods;
  if (s.keys[VK_SHIFT] & 0x80) mods |= Qt::ShiftModifier;
  if (s.keys[VK_CONTROL] & 0x80) mods |= Qt::ControlModifier;
  PostMessage(w->handle, WM_MOUSEHOVER, MouseKeyState(b, mods), MAKELPARAM(c.x(), c.y()));
}

// Needs the window still in the table, as its hover timer can be found only through the record.
// Dropping the click record keeps a later press from pairing with one on this window.
void ForgetInput(HWND h) {
  State& s = S();
  Window* w = Find(h);
  if (w && w->hoverTimerId && s.host) s.host->StopTimer(w->hoverTimerId);
  if (s.lastClickWnd == h) s.lastClickWnd = nullptr;
}

QPoint CursorScreenPos() {
  State& s = S();
  // Under the offscreen platform there is no pointer: the last input event tells.
  if (IsOffscreen() && s.haveLastCursor) return s.lastCursor;
  return QCursor::pos();
}

// Maps a Qt key to a virtual key code, or 0 if there is none. Qt reports the symbol typed, so
// shifted symbols are led back to their key on a US layout: an exclamation mark gives '1', a
// question mark VK_OEM_2.
int VirtualKeyFromQt(int k, Qt::KeyboardModifiers mods, quint32) {
  const bool keypad = (mods & Qt::KeypadModifier) != 0;
  // Qt and Win32 both use the ASCII codes for digits and letters. The keypad has codes of its own:
  // keypad 7 gives VK_NUMPAD0 + 7, the 7 in the top row '7'.
  if (k >= Qt::Key_0 && k <= Qt::Key_9) return keypad ? VK_NUMPAD0 + (k - Qt::Key_0) : '0' + (k - Qt::Key_0);
  if (k >= Qt::Key_A && k <= Qt::Key_Z) return 'A' + (k - Qt::Key_A);
  if (k >= Qt::Key_F1 && k <= Qt::Key_F24) return VK_F1 + (k - Qt::Key_F1);
  switch (k) {
    case Qt::Key_Escape:
      return VK_ESCAPE;
    case Qt::Key_Tab:
    // Qt reports Shift+Tab as a key of its own; in Win32 it is VK_TAB with Shift down.
    case Qt::Key_Backtab:
      return VK_TAB;
    case Qt::Key_Backspace:
      return VK_BACK;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return VK_RETURN;
    case Qt::Key_Insert:
      return VK_INSERT;
    case Qt::Key_Delete:
      return VK_DELETE;
    case Qt::Key_Pause:
      return VK_PAUSE;
    case Qt::Key_Print:
      return VK_SNAPSHOT;
    case Qt::Key_Home:
      return VK_HOME;
    case Qt::Key_End:
      return VK_END;
    case Qt::Key_Left:
      return VK_LEFT;
    case Qt::Key_Up:
      return VK_UP;
    case Qt::Key_Right:
      return VK_RIGHT;
    case Qt::Key_Down:
      return VK_DOWN;
    case Qt::Key_PageUp:
      return VK_PRIOR;
    case Qt::Key_PageDown:
      return VK_NEXT;
    case Qt::Key_Shift:
      return VK_SHIFT;
    case Qt::Key_Control:
      return VK_CONTROL;
    case Qt::Key_Alt:
      return VK_MENU;
    case Qt::Key_Meta:
      return VK_LWIN;
    case Qt::Key_Menu:
      return VK_APPS;
    case Qt::Key_CapsLock:
      return VK_CAPITAL;
    case Qt::Key_NumLock:
      return VK_NUMLOCK;
    case Qt::Key_ScrollLock:
      return VK_SCROLL;
    case Qt::Key_Space:
      return VK_SPACE;
    case Qt::Key_Asterisk:
      return keypad ? VK_MULTIPLY : '8';
    case Qt::Key_Plus:
      return keypad ? VK_ADD : VK_OEM_PLUS;
    case Qt::Key_Minus:
      return keypad ? VK_SUBTRACT : VK_OEM_MINUS;
    case Qt::Key_Period:
      return keypad ? VK_DECIMAL : VK_OEM_PERIOD;
    case Qt::Key_Slash:
      return keypad ? VK_DIVIDE : VK_OEM_2;
    case Qt::Key_Semicolon:
    case Qt::Key_Colon:
      return VK_OEM_1;
    case Qt::Key_Equal:
      return VK_OEM_PLUS;
    case Qt::Key_Comma:
    case Qt::Key_Less:
      return VK_OEM_COMMA;
    case Qt::Key_Underscore:
      return VK_OEM_MINUS;
    case Qt::Key_Greater:
      return VK_OEM_PERIOD;
    case Qt::Key_Question:
      return VK_OEM_2;
    case Qt::Key_QuoteLeft:
    case Qt::Key_AsciiTilde:
      return VK_OEM_3;
    case Qt::Key_BracketLeft:
    case Qt::Key_BraceLeft:
      return VK_OEM_4;
    case Qt::Key_Backslash:
    case Qt::Key_Bar:
      return VK_OEM_5;
    case Qt::Key_BracketRight:
    case Qt::Key_BraceRight:
      return VK_OEM_6;
    case Qt::Key_Apostrophe:
    case Qt::Key_QuoteDbl:
      return VK_OEM_7;
    case Qt::Key_Exclam:
      return '1';
    case Qt::Key_At:
      return '2';
    case Qt::Key_NumberSign:
      return '3';
    case Qt::Key_Dollar:
      return '4';
    case Qt::Key_Percent:
      return '5';
    case Qt::Key_AsciiCircum:
      return '6';
    case Qt::Key_Ampersand:
      return '7';
    case Qt::Key_ParenLeft:
      return '9';
    case Qt::Key_ParenRight:
      return '0';
    default:
      return 0;
  }
}

}  // namespace qm::win::detail

using namespace qm::win::detail;

// Returns the previous capture window, or null if there was none or h is not a window. Capturing
// again with the same window sends nothing.
HWND SetCapture(HWND h) {
  State& s = S();
  if (!Find(h)) return nullptr;
  HWND prev = s.capture;
  if (prev == h) return prev;
  // Set before WM_CAPTURECHANGED goes out, so its handler sees the new owner through GetCapture.
  s.capture = h;
  if (prev && IsWindow(prev)) {
    if (Window* pw = Find(prev); pw && pw->widget) pw->widget->releaseMouse();
    SendMessage(prev, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(h));
  }
  // Looked up only now because the handler above may have destroyed the window. The Qt grab needs
  // a visible widget; without one, messages are still routed through s.capture.
  Window* w = Find(h);
  if (w && w->widget && w->widget->isVisible() && !IsOffscreen()) w->widget->grabMouse();
  return prev;
}

BOOL ReleaseCapture() {
  State& s = S();
  HWND old = s.capture;
  if (!old) return TRUE;
  // Cleared first, so a WM_CAPTURECHANGED handler that calls ReleaseCapture itself returns at once
  // instead of recursing.
  s.capture = nullptr;
  if (Window* w = Find(old)) {
    if (w->widget && !IsOffscreen()) w->widget->releaseMouse();
    SendMessage(old, WM_CAPTURECHANGED, 0, 0);
  }
  return TRUE;
}

HWND GetCapture() {
  State& s = S();
  return IsWindow(s.capture) ? s.capture : nullptr;
}

// Null is accepted and leaves no window with the focus. Setting the window that already has it
// sends no messages.
HWND SetFocus(HWND h) {
  State& s = S();
  if (h && !Find(h)) return nullptr;
  HWND old = IsWindow(s.focus) ? s.focus : nullptr;
  if (old == h) return old;
  s.focus = h;
  if (old) SendMessage(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(h), 0);
  // The WM_KILLFOCUS handler may have moved the focus elsewhere; then this window must not get a
  // WM_SETFOCUS for a focus it no longer has.
  if (h && s.focus == h) {
    if (Window* w = Find(h); w && w->widget) w->widget->setFocus(Qt::OtherFocusReason);
    SendMessage(h, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
  }
  return old;
}

HWND GetFocus() {
  State& s = S();
  return IsWindow(s.focus) ? s.focus : nullptr;
}

BOOL TrackMouseEvent(TRACKMOUSEEVENT* tme) {
  if (!tme) return FALSE;
  State& s = S();
  Window* w = Find(tme->hwndTrack);
  // A query ignores the window passed in and fills the structure from a window that has tracking
  // on, or with zeros and null if there is none.
  if (tme->dwFlags & TME_QUERY) {
    Window* any = nullptr;
    {
      std::lock_guard lock(s.mu);
      for (auto& [k, win] : s.windows)
        if (win->trackFlags) any = win.get();
    }
    tme->dwFlags = any ? any->trackFlags : 0;
    tme->hwndTrack = any ? any->handle : nullptr;
    tme->dwHoverTime = any ? any->hoverTime : 0;
    return TRUE;
  }
  if (!w) return FALSE;
  EnsureHost();
  DWORD flags = tme->dwFlags & (TME_HOVER | TME_LEAVE);
  if (tme->dwFlags & TME_CANCEL) {
    // Cancels only the kinds named: giving up TME_LEAVE alone leaves a running hover timer in
    // place.
    w->trackFlags &= ~flags;
    if (!(w->trackFlags & TME_HOVER) && w->hoverTimerId) {
      s.host->StopTimer(w->hoverTimerId);
      w->hoverTimerId = 0;
    }
    return TRUE;
  }
  w->trackFlags |= flags;
  if (flags & TME_HOVER) {
    DWORD t = tme->dwHoverTime;
    if (t == HOVER_DEFAULT) t = 400;
    w->hoverTime = t < 1 ? 1 : t;
    w->hoverStart = w->widget ? w->widget->mapFromGlobal(CursorScreenPos()) : QPoint();
    // The old timer is stopped before its id is overwritten; otherwise it would go on ticking with
    // no record pointing to it.
    if (w->hoverTimerId) s.host->StopTimer(w->hoverTimerId);
    w->hoverTimerId = s.host->StartTimer(static_cast<int>(w->hoverTime));
  }
  if ((flags & TME_LEAVE) && w->widget && s.haveLastCursor) {
    // Asked while the pointer is elsewhere already: the leave comes at once.
    QPoint c = w->widget->mapFromGlobal(CursorScreenPos());
    // This also ends a hover request made in the same call, since TrackingOnLeave clears all flags
    // and stops the timer just started.
    if (!w->widget->rect().contains(c)) TrackingOnLeave(w->handle);
  }
  return TRUE;
}

SHORT GetKeyState(int vk) {
  State& s = S();
  if (vk < 0 || vk > 255) return 0;
  // 0x8000 is the sign bit of SHORT, so callers may test for a negative result. The toggle bit is
  // reported for Caps Lock only.
  int v = (s.keys[vk] & 0x80) ? 0x8000 : 0;
  if (vk == VK_CAPITAL && s.capsToggled) v |= 1;
  return static_cast<SHORT>(v);
}

// Asks Qt for the present buttons and modifiers, as the noted key state follows the message being
// handled and may lag behind. If Qt does not show the key as down, the noted state decides,
// without its toggle bit.
SHORT GetAsyncKeyState(int vk) {
  if (vk == VK_LBUTTON || vk == VK_RBUTTON || vk == VK_MBUTTON) {
    Qt::MouseButtons b = QGuiApplication::mouseButtons();
    Qt::MouseButton want = vk == VK_LBUTTON ? Qt::LeftButton : vk == VK_RBUTTON ? Qt::RightButton : Qt::MiddleButton;
    if (b & want) return static_cast<SHORT>(0x8000);
  }
  if (vk == VK_SHIFT || vk == VK_CONTROL || vk == VK_MENU) {
    Qt::KeyboardModifiers m = QGuiApplication::queryKeyboardModifiers();
    Qt::KeyboardModifier want = vk == VK_SHIFT     ? Qt::ShiftModifier
                                : vk == VK_CONTROL ? Qt::ControlModifier
                                                   : Qt::AltModifier;
    if (m & want) return static_cast<SHORT>(0x8000);
  }
  return static_cast<SHORT>(GetKeyState(vk) & 0x8000);
}

BOOL GetCursorPos(POINT* pt) {
  if (!pt) return FALSE;
  QPoint c = CursorScreenPos();
  pt->x = c.x();
  pt->y = c.y();
  return TRUE;
}

BOOL SetCursorPos(int x, int y) {
  State& s = S();
  QCursor::setPos(x, y);
  // Recorded so that CursorScreenPos returns the new place on the offscreen platform, before any
  // mouse event arrives.
  s.lastCursor = QPoint(x, y);
  s.haveLastCursor = true;
  return TRUE;
}

// In milliseconds, and inclusive: CookInput still pairs two presses exactly 500 apart.
UINT GetDoubleClickTime() { return 500; }
