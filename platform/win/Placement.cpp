// Placement, showing, z-order, maximising, regions and opacity; the default
// window procedure with the non-client behaviour of frameless windows and
// the system move and size loops.
#include <QApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <cstring>

#include "platform/win/QtBridge.h"
#include "platform/win/WinInternal.h"

namespace qm::win::detail {

// A child has no frame, so its widget area is mapped to the screen; a top-level window counts with
// the frame the window manager adds.
QRect WindowRectOf(Window* w) {
  if (!w->widget) return QRect();
  if (w->IsChild()) return QRect(w->widget->mapToGlobal(QPoint(0, 0)), w->widget->size());
  return w->widget->frameGeometry();
}

// The rectangle SetWindowPos works in: parent client coordinates for a
// child, screen coordinates of the whole window for a top-level window.
static QRect PosRectOf(Window* w) {
  if (!w->widget) return QRect();
  return w->IsChild() ? w->widget->geometry() : w->widget->frameGeometry();
}

// Keeps the backing image at the widget's size. An equal size returns at once, leaving the picture
// and the invalid region alone; a new size makes the whole window invalid. Growing from 100x50 to
// 120x50 copies 400 bytes in each of 50 rows and leaves the 20 new columns white.
void SyncBacking(Window* w) {
  if (!w->widget) return;
  QSize sz = w->widget->size();
  if (w->backing.size() == sz) return;
  // Format_RGB32 takes 4 bytes a pixel, which the row copy below relies on.
  QImage img(sz.expandedTo(QSize(0, 0)), QImage::Format_RGB32);
  img.fill(Qt::white);
  if (!w->backing.isNull() && !img.isNull()) {
    // Keep what was drawn, as a window does until it repaints.
    for (int y = 0; y < std::min(img.height(), w->backing.height()); ++y)
      std::memcpy(img.scanLine(y), w->backing.constScanLine(y), 4 * std::min(img.width(), w->backing.width()));
  }
  w->backing = img;
  std::lock_guard lock(S().mu);
  w->invalid = QRegion(0, 0, sz.width(), sz.height());
  w->eraseNeeded = true;
  Wake();
}

// Tells the window procedure about a geometry that differs from the last one reported.
// SetWindowPos updates the same reported rectangle, so a change it has announced already is not
// announced again here.
void NotifyGeometry(HWND h, UINT flags) {
  State& s = S();
  Window* w = Find(h);
  if (!w || !w->widget) return;
  QRect now = PosRectOf(w);
  WINDOWPOS wp;
  wp.hwnd = h;
  wp.x = now.x();
  wp.y = now.y();
  wp.cx = now.width();
  wp.cy = now.height();
  wp.flags = flags | SWP_NOZORDER | SWP_NOACTIVATE;
  if (now.topLeft() == w->reported.topLeft()) wp.flags |= SWP_NOMOVE;
  if (now.size() == w->reported.size()) wp.flags |= SWP_NOSIZE;
  if ((wp.flags & SWP_NOMOVE) && (wp.flags & SWP_NOSIZE)) return;
  // During a resize run by the window manager the new size is already in place, so WM_SIZING only
  // informs: changes the procedure makes to the rectangle are not applied.
  if (s.moveSize.active && !s.moveSize.manual && s.moveSize.sizing && s.moveSize.hwnd == h &&
      !(wp.flags & SWP_NOSIZE)) {
    // QRect::right() is left + width - 1, while RECT wants the edge after the last pixel, so the
    // edges are added up by hand. Left 10 and width 100 give 110, not 109.
    RECT r{now.left(), now.top(), now.left() + now.width(), now.top() + now.height()};
    SendMessage(h, WM_SIZING, static_cast<WPARAM>(s.moveSize.edge), reinterpret_cast<LPARAM>(&r));
    if (!(w = Find(h))) return;
  }
  // Stored before the send, so that a procedure which moves the window from inside the message is
  // compared with the new geometry.
  w->reported = now;
  SendMessage(h, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
}

// Fills in the defaults and lets the window procedure change them through WM_GETMINMAXINFO. The
// procedure may destroy the window, so callers look the handle up again afterwards. The maximised
// position is in screen coordinates.
MINMAXINFO QueryMinMax(HWND h) {
  MINMAXINFO mmi{};
  RECT wa = qm::win::GetWorkArea(h);
  if (Window* w = Find(h); w && !(w->style & (WS_CAPTION | WS_THICKFRAME))) {
    // A window without caption and frame maximises over the whole screen.
    QScreen* sc = w->widget ? w->widget->screen() : QGuiApplication::primaryScreen();
    if (sc) {
      const QRect g = sc->geometry();
      wa = RECT{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
    }
  }
  mmi.ptMaxSize = POINT{wa.right - wa.left, wa.bottom - wa.top};
  mmi.ptMaxPosition = POINT{wa.left, wa.top};
  mmi.ptMinTrackSize = POINT{1, 1};
  mmi.ptMaxTrackSize = POINT{GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN)};
  SendMessage(h, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
  return mmi;
}

static void Maximize(HWND h, bool show) {
  Window* w = Find(h);
  if (!w || w->IsChild()) return;
  // Saved only on the way from the normal state; maximising twice would otherwise replace the
  // rectangle to return to with the maximised one.
  if (!w->maximized) w->restoreRect = PosRectOf(w);
  MINMAXINFO mmi = QueryMinMax(h);
  if (!(w = Find(h))) return;
  // Set before SetWindowPos, so that the WM_SIZE that follows from it says SIZE_MAXIMIZED.
  w->maximized = true;
  w->minimized = false;
  // The tracking limit also bounds the maximised size: a maximum of 1920 with a tracking limit of
  // 1600 gives 1600.
  int cx = std::min(mmi.ptMaxSize.x, mmi.ptMaxTrackSize.x);
  int cy = std::min(mmi.ptMaxSize.y, mmi.ptMaxTrackSize.y);
  SetWindowPos(h, nullptr, mmi.ptMaxPosition.x, mmi.ptMaxPosition.y, cx, cy,
               SWP_NOZORDER | (show ? SWP_SHOWWINDOW : 0) | SWP_FRAMECHANGED);
}

static void Restore(HWND h, bool show) {
  Window* w = Find(h);
  if (!w) return;
  if (w->minimized) {
    w->minimized = false;
    if (w->widget) w->widget->setWindowState(w->widget->windowState() & ~Qt::WindowMinimized);
  }
  if (w->maximized) {
    // Cleared before SetWindowPos, because DefWindowProc reads the flag to choose the type of
    // WM_SIZE.
    w->maximized = false;
    QRect r = w->restoreRect;
    SetWindowPos(h, nullptr, r.x(), r.y(), r.width(), r.height(), SWP_NOZORDER | (show ? SWP_SHOWWINDOW : 0));
  } else if (show) {
    SetWindowPos(h, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
  }
}

static Qt::Edges EdgesFor(int edge) {
  switch (edge) {
    case WMSZ_LEFT:
      return Qt::LeftEdge;
    case WMSZ_RIGHT:
      return Qt::RightEdge;
    case WMSZ_TOP:
      return Qt::TopEdge;
    case WMSZ_TOPLEFT:
      return Qt::TopEdge | Qt::LeftEdge;
    case WMSZ_TOPRIGHT:
      return Qt::TopEdge | Qt::RightEdge;
    case WMSZ_BOTTOM:
      return Qt::BottomEdge;
    case WMSZ_BOTTOMLEFT:
      return Qt::BottomEdge | Qt::LeftEdge;
    case WMSZ_BOTTOMRIGHT:
      return Qt::BottomEdge | Qt::RightEdge;
    default:
      return {};
  }
}

// The system move and size loop (SC_MOVE, SC_SIZE + edge). With a window
// manager that takes the job, Qt's system move or resize runs it and the
// loop ends with the button; otherwise the layer moves the window from the
// mouse deltas in a nested loop until the button goes up.
static LRESULT MoveSizeLoop(HWND h, bool sizing, int edge) {
  State& s = S();
  Window* w = Find(h);
  if (!w || !w->widget || w->IsChild() || s.moveSize.active) return 0;
  // A maximised window is neither moved nor sized here. SC_SIZE without an edge arrives as 0,
  // below WMSZ_LEFT, and is refused too.
  if (w->maximized || (sizing && (edge < static_cast<int>(WMSZ_LEFT) || edge > static_cast<int>(WMSZ_BOTTOMRIGHT))))
    return 0;
  // Only a held button drives the loop; asked for again after the button
  // went up (the host passing WM_NCLBUTTONDOWN on) it does nothing.
  if (!(s.keys[VK_LBUTTON] & 0x80)) return 0;
  s.moveSize = MoveSize{};
  s.moveSize.hwnd = h;
  s.moveSize.active = true;
  s.moveSize.sizing = sizing;
  s.moveSize.edge = edge;
  // The cursor and the rectangle are recorded as a pair. MoveSizeMouse works from the whole
  // distance since this point and not step by step, so a window held at a size limit picks up the
  // cursor again without drift.
  s.moveSize.startCursor = CursorScreenPos();
  s.moveSize.startRect = PosRectOf(w);
  s.moveSize.withButton = (s.keys[VK_LBUTTON] & 0x80) != 0;
  if (s.capture) ReleaseCapture();
  SendMessage(h, WM_ENTERSIZEMOVE, 0, 0);
  // The procedure may have destroyed the window. The state must be reset then, since an active
  // flag left behind would refuse every later move or resize.
  if (!(w = Find(h))) {
    s.moveSize = MoveSize{};
    return 0;
  }
  s.moveSize.mmi = QueryMinMax(h);
  if (!(w = Find(h))) {
    s.moveSize = MoveSize{};
    return 0;
  }
  bool system = false;
  QWindow* wh = w->widget->windowHandle();
  if (!IsOffscreen() && s.moveSize.withButton && wh) {
    if (sizing) {
      // The window manager does the sizing on this path and never sees the mmi, so the limits are
      // handed to it through the widget.
      w->widget->setMinimumSize(s.moveSize.mmi.ptMinTrackSize.x, s.moveSize.mmi.ptMinTrackSize.y);
      w->widget->setMaximumSize(std::max(1, int(s.moveSize.mmi.ptMaxTrackSize.x)),
                                std::max(1, int(s.moveSize.mmi.ptMaxTrackSize.y)));
      system = wh->startSystemResize(EdgesFor(edge));
    } else {
      system = wh->startSystemMove();
    }
  }
  // The state stays active on this path, which is what lets NotifyGeometry send WM_SIZING during
  // the resize.
  if (system) return 0;  // ends in WinWidget::Mouse with the button
  // From here on MoveSizeMouse acts on mouse events; it ignores them while this flag is off.
  s.moveSize.manual = true;
  QEventLoop loop;
  s.moveSize.loop = &loop;
  if (!IsOffscreen()) w->widget->grabMouse();
  // A finish that came before exec() would be lost, as quit() does nothing to a loop that is not
  // running; the done flag remembers it.
  if (!s.moveSize.done) loop.exec();
  if (Window* ww = Find(h); ww && ww->widget && !IsOffscreen()) ww->widget->releaseMouse();
  // The state points to the local event loop, so it has to be cleared before this function
  // returns. WM_EXITSIZEMOVE goes out afterwards, when no loop counts as active any more.
  s.moveSize = MoveSize{};
  if (IsWindow(h)) SendMessage(h, WM_EXITSIZEMOVE, 0, 0);
  return 0;
}

void MoveSizeMouse(QEvent::Type type, QPoint global, Qt::MouseButtons buttons) {
  State& s = S();
  MoveSize& ms = s.moveSize;
  if (!ms.active || !ms.manual) return;
  auto finish = [&] {
    ms.done = true;
    if (ms.loop) ms.loop->quit();
  };
  if (type == QEvent::MouseButtonRelease || (type == QEvent::MouseButtonPress && !ms.withButton)) {
    finish();
    return;
  }
  if (type != QEvent::MouseMove) return;
  // The release may have gone elsewhere; a move without the left button shows that it happened.
  if (ms.withButton && !(buttons & Qt::LeftButton)) {
    finish();
    return;
  }
  HWND h = ms.hwnd;
  const int dx = global.x() - ms.startCursor.x();
  const int dy = global.y() - ms.startCursor.y();
  const QRect r0 = ms.startRect;
  if (!ms.sizing) {
    RECT r{r0.left() + dx, r0.top() + dy, r0.left() + dx + r0.width(), r0.top() + dy + r0.height()};
    // The procedure may change the rectangle, for instance to snap it, and the window goes where
    // it says. Only the position is taken from it. With the cursor gone from 500 to 530, a left
    // edge that started at 100 is offered as 130.
    SendMessage(h, WM_MOVING, 0, reinterpret_cast<LPARAM>(&r));
    SetWindowPos(h, nullptr, r.left, r.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return;
  }
  int l = r0.left(), t = r0.top(), rr = r0.left() + r0.width(), b = r0.top() + r0.height();
  const int e = ms.edge;
  const bool left = e == WMSZ_LEFT || e == WMSZ_TOPLEFT || e == WMSZ_BOTTOMLEFT;
  const bool right = e == WMSZ_RIGHT || e == WMSZ_TOPRIGHT || e == WMSZ_BOTTOMRIGHT;
  const bool top = e == WMSZ_TOP || e == WMSZ_TOPLEFT || e == WMSZ_TOPRIGHT;
  const bool bottom = e == WMSZ_BOTTOM || e == WMSZ_BOTTOMLEFT || e == WMSZ_BOTTOMRIGHT;
  if (left) l += dx;
  if (right) rr += dx;
  if (top) t += dy;
  if (bottom) b += dy;
  const MINMAXINFO& m = ms.mmi;
  // The minimum is applied last and wins if the limits contradict each other.
  auto clampLen = [](int len, int mn, int mx) { return std::max(mn, std::min(len, mx)); };
  int wdt = clampLen(rr - l, m.ptMinTrackSize.x, m.ptMaxTrackSize.x);
  int hgt = clampLen(b - t, m.ptMinTrackSize.y, m.ptMaxTrackSize.y);
  // The length is corrected on the dragged side, so the opposite edge stays put. With edges 100
  // and 300, the left one dragged by 250 and a minimum of 120, the width of -50 becomes 120 and
  // the left edge 180.
  if (left)
    l = rr - wdt;
  else
    rr = l + wdt;
  if (top)
    t = b - hgt;
  else
    b = t + hgt;
  RECT r{l, t, rr, b};
  // What the procedure writes into the rectangle is applied as it stands, without being limited
  // again.
  SendMessage(h, WM_SIZING, static_cast<WPARAM>(e), reinterpret_cast<LPARAM>(&r));
  SetWindowPos(h, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT DoSysCommand(HWND h, WPARAM wp, LPARAM) {
  // The low four bits carry the edge or a hit code, so they are masked off to find the command:
  // 0xF008 is SC_SIZE with edge 8, the bottom right corner.
  switch (wp & 0xFFF0) {
    case SC_MOVE:
      return MoveSizeLoop(h, false, 0);
    case SC_SIZE:
      return MoveSizeLoop(h, true, static_cast<int>(wp & 0xF));
    case SC_MINIMIZE:
      ShowWindow(h, SW_MINIMIZE);
      return 0;
    case SC_MAXIMIZE:
      ShowWindow(h, SW_MAXIMIZE);
      return 0;
    case SC_RESTORE:
      ShowWindow(h, SW_RESTORE);
      return 0;
    case SC_CLOSE:
      SendMessage(h, WM_CLOSE, 0, 0);
      return 0;
    default:
      return 0;
  }
}

}  // namespace qm::win::detail

using namespace qm::win::detail;

// Moving, sizing, stacking, showing and hiding come together here, and MoveWindow, ShowWindow,
// Maximize and Restore go through it. The order is: ask the procedure, change the widget, bring
// the backing up to date, then report what really came out. Each send may destroy the window, so
// the handle is looked up again after it.
BOOL SetWindowPos(HWND h, HWND after, int x, int y, int cx, int cy, UINT flags) {
  Window* w = Find(h);
  if (!w || !w->widget || !OnMainThread()) return FALSE;
  QRect cur = PosRectOf(w);
  WINDOWPOS wp;
  wp.hwnd = h;
  wp.hwndInsertAfter = after;
  // Parts the caller leaves alone are filled with the present values, so the procedure sees a
  // complete rectangle.
  wp.x = (flags & SWP_NOMOVE) ? cur.x() : x;
  wp.y = (flags & SWP_NOMOVE) ? cur.y() : y;
  wp.cx = (flags & SWP_NOSIZE) ? cur.width() : std::max(0, cx);
  wp.cy = (flags & SWP_NOSIZE) ? cur.height() : std::max(0, cy);
  wp.flags = flags;
  if (!(flags & SWP_NOSENDCHANGING)) {
    SendMessage(h, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
    if (!(w = Find(h)) || !w->widget) return FALSE;
  }
  // The procedure may have changed the flags as well, for example to forbid a move.
  flags = wp.flags;
  QWidget* wd = w->widget;
  // Raised only while this function works on the widget. It is lowered around the sends below,
  // because the procedure may call back in here.
  w->applying = true;
  if (!(flags & SWP_NOMOVE) || !(flags & SWP_NOSIZE)) {
    if (w->IsChild()) {
      wd->setGeometry(wp.x, wp.y, std::max(0, wp.cx), std::max(0, wp.cy));
    } else {
      const QRect fg = wd->frameGeometry(), g = wd->geometry();
      // The requested size includes the frame, but resize() takes the size without it. A frame of
      // 816x639 around 800x600 gives 16 and 39 extra, so a width of 1016 becomes resize(1000).
      const int extraW = fg.width() - g.width(), extraH = fg.height() - g.height();
      wd->move(wp.x, wp.y);
      wd->resize(std::max(0, wp.cx - extraW), std::max(0, wp.cy - extraH));
    }
  }
  if (!(flags & SWP_NOZORDER)) {
    // Being topmost is a property of top-level windows only; a child is just raised.
    if (after == HWND_TOPMOST || after == HWND_NOTOPMOST) {
      if (!w->IsChild()) {
        if (after == HWND_TOPMOST)
          w->exStyle |= WS_EX_TOPMOST;
        else
          w->exStyle &= ~WS_EX_TOPMOST;
        ApplyWindowFlags(w);
      }
      if (w->IsChild() || !IsOffscreen()) wd->raise();
    } else if (after == HWND_TOP) {
      if (w->IsChild() || !IsOffscreen()) wd->raise();  // the offscreen platform has no stacking
    } else if (after == HWND_BOTTOM) {
      if (w->IsChild() || !IsOffscreen()) wd->lower();
    } else if (Window* a = Find(after); a && a->widget && a->parent == w->parent && a->IsChild() == w->IsChild()) {
      // Win32 puts the window behind the one named, which is what stackUnder does. It works among
      // siblings only, hence the tests for the same parent and kind.
      wd->stackUnder(a->widget);
    }
  }
  const bool wasVisible = w->visible;
  if ((flags & SWP_SHOWWINDOW) && !w->visible) {
    w->applying = false;
    // Sent while visible is still false, so the procedure can prepare the window before it
    // appears.
    SendMessage(h, WM_SHOWWINDOW, TRUE, 0);
    if (!(w = Find(h)) || !w->widget) return FALSE;
    wd = w->widget;
    w->applying = true;
    const bool noActivate = (flags & SWP_NOACTIVATE) || (w->exStyle & WS_EX_NOACTIVATE);
    // The attribute stays on the widget, so it is written at each show, also to switch off what an
    // earlier show had set.
    wd->setAttribute(Qt::WA_ShowWithoutActivating, noActivate);
    w->visible = true;
    if (!w->IsChild() && !w->cls->background && !IsOffscreen() && !w->widget->isVisible()) {
      // A window without a background brush starts out showing what was on
      // the screen beneath it, until it paints.
      if (QScreen* sc = wd->screen()) {
        QRect g = wd->geometry();
        QImage under = sc->grabWindow(0, g.x(), g.y(), g.width(), g.height()).toImage();
        if (!under.isNull() && !w->backing.isNull()) {
          QPainter bp(&w->backing);
          bp.drawImage(0, 0, under);
        }
      }
    }
    if (w->minimized)
      wd->showMinimized();
    else
      wd->show();
    if (w->haveRegion) wd->setMask(w->region);
    if (!w->IsChild() && !noActivate && !IsOffscreen()) wd->activateWindow();
    // Everything is invalidated, so a window that was hidden paints itself afresh.
    InvalidateRect(h, nullptr, TRUE);
  } else if ((flags & SWP_HIDEWINDOW) && w->visible) {
    w->applying = false;
    SendMessage(h, WM_SHOWWINDOW, FALSE, 0);
    if (!(w = Find(h)) || !w->widget) return FALSE;
    wd = w->widget;
    w->applying = true;
    w->visible = false;
    wd->hide();
    State& s = S();
    // A hidden window must not go on holding the mouse, nor may one of its descendants.
    if (s.capture == h || IsChild(h, s.capture)) ReleaseCapture();
  }
  w->applying = false;
  SyncBacking(w);
  // Qt or the window manager may have settled on something other than was asked for, so the
  // message carries the geometry read back from the widget.
  QRect now = PosRectOf(w);
  wp.x = now.x();
  wp.y = now.y();
  wp.cx = now.width();
  wp.cy = now.height();
  // A request that ended where the window was reported before is marked as no move, so no WM_MOVE
  // follows from it.
  if (now.topLeft() == w->reported.topLeft()) wp.flags |= SWP_NOMOVE;
  if (now.size() == w->reported.size()) wp.flags |= SWP_NOSIZE;
  w->reported = now;
  // A z-order request counts as a change even if the order was the same already.
  const bool changed =
      !(wp.flags & SWP_NOMOVE) || !(wp.flags & SWP_NOSIZE) || wasVisible != w->visible || !(wp.flags & SWP_NOZORDER);
  if (changed || (flags & SWP_FRAMECHANGED)) SendMessage(h, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
  return TRUE;
}

BOOL MoveWindow(HWND h, int x, int y, int width, int height, BOOL repaint) {
  return SetWindowPos(h, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

// Returns whether the window was visible before the call, not whether the call worked; FALSE also
// stands for an unknown window.
BOOL ShowWindow(HWND h, int cmd) {
  Window* w = Find(h);
  if (!w) return FALSE;
  const BOOL was = w->visible ? TRUE : FALSE;
  const UINT keep = SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER;
  switch (cmd) {
    case SW_HIDE:
      SetWindowPos(h, nullptr, 0, 0, 0, 0, keep | SWP_HIDEWINDOW | SWP_NOACTIVATE);
      break;
    case SW_SHOWMAXIMIZED:
      Maximize(h, true);
      break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
      if (!w->IsChild()) {
        // Set first, because SetWindowPos reads it to show a hidden window minimised. A window
        // that is visible already skips that branch and is minimised by the next line.
        w->minimized = true;
        if (w->visible && w->widget) w->widget->showMinimized();
        SetWindowPos(h, nullptr, 0, 0, 0, 0, keep | SWP_SHOWWINDOW | SWP_NOACTIVATE);
        if (Find(h)) {
          RECT rc;
          GetClientRect(h, &rc);
          // Sent by hand, since minimising need not change the widget's geometry and then no
          // WM_SIZE would come from SetWindowPos.
          SendMessage(h, WM_SIZE, SIZE_MINIMIZED, MAKELPARAM(rc.right, rc.bottom));
        }
      }
      break;
    case SW_RESTORE:
    case SW_SHOWNORMAL:
      Restore(h, true);
      break;
    case SW_SHOWNOACTIVATE:
    case SW_SHOWNA:
      SetWindowPos(h, nullptr, 0, 0, 0, 0, keep | SWP_SHOWWINDOW | SWP_NOACTIVATE);
      break;
    default:  // SW_SHOW
      SetWindowPos(h, nullptr, 0, 0, 0, 0, keep | SWP_SHOWWINDOW);
      break;
  }
  return was;
}

BOOL IsZoomed(HWND h) {
  Window* w = Find(h);
  return (w && w->maximized) ? TRUE : FALSE;
}

BOOL IsIconic(HWND h) {
  Window* w = Find(h);
  return (w && w->minimized) ? TRUE : FALSE;
}

BOOL GetWindowRect(HWND h, RECT* r) {
  if (!r) return FALSE;
  // The desktop handle is answered first, from the screen metrics and not from a window record.
  if (h == S().desktop) {
    *r = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    return TRUE;
  }
  Window* w = Find(h);
  if (!w || !w->widget) return FALSE;
  QRect q = WindowRectOf(w);
  *r = RECT{q.left(), q.top(), q.left() + q.width(), q.top() + q.height()};
  return TRUE;
}

BOOL GetClientRect(HWND h, RECT* r) {
  if (!r) return FALSE;
  if (h == S().desktop) return GetWindowRect(h, r);
  Window* w = Find(h);
  if (!w || !w->widget) return FALSE;
  *r = RECT{0, 0, w->widget->width(), w->widget->height()};
  return TRUE;
}

BOOL ClientToScreen(HWND h, POINT* pt) {
  if (!pt) return FALSE;
  if (h == S().desktop) return TRUE;
  Window* w = Find(h);
  if (!w || !w->widget) return FALSE;
  QPoint g = w->widget->mapToGlobal(QPoint(pt->x, pt->y));
  *pt = POINT{g.x(), g.y()};
  return TRUE;
}

BOOL ScreenToClient(HWND h, POINT* pt) {
  if (!pt) return FALSE;
  if (h == S().desktop) return TRUE;
  Window* w = Find(h);
  if (!w || !w->widget) return FALSE;
  QPoint c = w->widget->mapFromGlobal(QPoint(pt->x, pt->y));
  *pt = POINT{c.x(), c.y()};
  return TRUE;
}

// A null window stands for the screen. With the origin of from at 100,50 and that of to at 30,20
// the shift is 70,30, so the point 5,5 becomes 75,35. The shift is returned packed, so 0 means
// either failure or two equal origins.
int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count) {
  if (!points) return 0;
  POINT o{0, 0}, t{0, 0};
  if (from && !ClientToScreen(from, &o)) return 0;
  if (to && !ClientToScreen(to, &t)) return 0;
  const int dx = o.x - t.x, dy = o.y - t.y;
  for (UINT i = 0; i < count; ++i) {
    points[i].x += dx;
    points[i].y += dy;
  }
  return MAKELONG(static_cast<unsigned>(dx), static_cast<unsigned>(dy));
}

BOOL BringWindowToTop(HWND h) { return SetWindowPos(h, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }

BOOL SetForegroundWindow(HWND h) {
  // A child's handle is accepted: the window brought forward is the root above it.
  Window* w = Find(GetAncestor(h, GA_ROOT));
  if (!w || !w->widget) return FALSE;
  w->widget->raise();
  w->widget->activateWindow();
  // Recorded at once, because activateWindow is only a request to the window manager;
  // GetActiveWindow then answers with this window right away.
  S().active = w->handle;
  return TRUE;
}

HWND GetForegroundWindow() { return GetActiveWindow(); }

HWND GetActiveWindow() {
  State& s = S();
  // The recorded handle may belong to a window that is gone; Qt's own active window is asked then.
  if (IsWindow(s.active)) return s.active;
  if (QWidget* aw = QApplication::activeWindow()) return qm::win::WindowOf(aw);
  return nullptr;
}

HWND SetActiveWindow(HWND h) {
  HWND old = GetActiveWindow();
  SetForegroundWindow(h);
  return old;
}

BOOL SetLayeredWindowAttributes(HWND h, COLORREF, BYTE alpha, DWORD flags) {
  Window* w = Find(h);
  if (!w || !w->widget || w->IsChild() || !(w->exStyle & WS_EX_LAYERED)) return FALSE;
  if (!(flags & LWA_ALPHA)) return FALSE;  // colour keys are not offered
  // Alpha runs from 0, invisible, to 255, opaque; Qt wants 0 to 1, so 128 becomes about 0.5.
  w->widget->setWindowOpacity(alpha / 255.0);
  return TRUE;
}

// On success the handle is deleted after its contents were copied, so the caller must not use it
// again. If the region cannot be read, 0 is returned and the caller still owns it. A null region
// takes the shape away.
int SetWindowRgn(HWND h, HRGN rgn, BOOL redraw) {
  Window* w = Find(h);
  if (!w || !w->widget) return 0;
  QRegion r;
  if (rgn) {
    if (!RegionGet(rgn, &r)) return 0;
    DeleteObject(rgn);  // the window owns it now
    w->region = r;
    w->haveRegion = true;
    w->widget->setMask(r);
  } else {
    w->haveRegion = false;
    w->region = QRegion();
    w->widget->clearMask();
  }
  if (redraw) w->widget->update();
  return 1;
}

// Copies the shape into a region the caller has already created and still owns; a window without a
// shape yields ERROR.
int GetWindowRgn(HWND h, HRGN rgn) {
  Window* w = Find(h);
  if (!w || !w->haveRegion || !rgn) return ERROR;
  if (!RegionSet(rgn, w->region)) return ERROR;
  return RegionType(w->region);
}

HWND WindowFromPoint(POINT pt) {
  QWidget* wd = QApplication::widgetAt(QPoint(pt.x, pt.y));
  return wd ? qm::win::WindowOf(wd) : nullptr;
}

namespace qm::win {

RECT GetWorkArea(HWND h) {
  // Tried in turn: the screen the window is on, the primary screen, and a fixed size when there is
  // no screen at all.
  QScreen* sc = nullptr;
  if (Window* w = Find(h); w && w->widget) sc = w->widget->screen();
  if (!sc) sc = QGuiApplication::primaryScreen();
  if (!sc) return RECT{0, 0, 1024, 768};
  QRect a = sc->availableGeometry();
  return RECT{a.left(), a.top(), a.left() + a.width(), a.top() + a.height()};
}

}  // namespace qm::win

// Mouse messages outside the client area become WM_SYSCOMMAND, and that in turn becomes a move,
// resize or show. Each step goes through SendMessage, so the window's own procedure can step in at
// any stage.
LRESULT DefWindowProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  State& s = S();
  Window* w = Find(h);
  if (!w) return 0;
  switch (msg) {
    case WM_NCCREATE:
      return TRUE;
    // The whole window counts as client area. A frameless window that wants to be dragged or sized
    // must answer HTCAPTION or an edge code in its own procedure.
    case WM_NCHITTEST: {
      RECT r;
      GetWindowRect(h, &r);
      POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
      return PtInRect(&r, p) ? HTCLIENT : HTNOWHERE;
    }
    case WM_SETCURSOR: {
      // The parent is asked first and can settle the cursor by returning TRUE; with nested
      // children the question climbs to the top-level window.
      if (w->IsChild() && SendMessage(w->parent, WM_SETCURSOR, wp, lp)) return TRUE;
      // The cast to SHORT keeps negative hit codes negative.
      const int hit = static_cast<SHORT>(LOWORD(lp));
      int id = IDC_ARROW;
      switch (hit) {
        case HTCLIENT:
          if (HCURSOR c = w->cls->cursor) {
            SetCursor(c);
            return FALSE;
          }
          // A class without a cursor leaves the present one as it is.
          return FALSE;
        case HTLEFT:
        case HTRIGHT:
          id = IDC_SIZEWE;
          break;
        case HTTOP:
        case HTBOTTOM:
          id = IDC_SIZENS;
          break;
        case HTTOPLEFT:
        case HTBOTTOMRIGHT:
          id = IDC_SIZENWSE;
          break;
        case HTTOPRIGHT:
        case HTBOTTOMLEFT:
          id = IDC_SIZENESW;
          break;
        default:
          break;
      }
      SetCursor(LoadCursor(nullptr, id));
      return FALSE;
    }
    case WM_NCLBUTTONDOWN: {
      const LRESULT hit = static_cast<LRESULT>(wp);
      if (hit == HTCAPTION) return SendMessage(h, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, lp);
      if (hit >= HTLEFT && hit <= HTBOTTOMRIGHT) {
        // Indexed by hit code, so the order must follow the consecutive values from HTLEFT to
        // HTBOTTOMRIGHT. HTBOTTOMRIGHT is 17 and HTLEFT 10, which gives index 7, the last entry.
        static const int edge[] = {WMSZ_LEFT,     WMSZ_RIGHT,  WMSZ_TOP,        WMSZ_TOPLEFT,
                                   WMSZ_TOPRIGHT, WMSZ_BOTTOM, WMSZ_BOTTOMLEFT, WMSZ_BOTTOMRIGHT};
        return SendMessage(h, WM_SYSCOMMAND, SC_SIZE + edge[hit - HTLEFT], lp);
      }
      if (hit == HTCLOSE) return SendMessage(h, WM_SYSCOMMAND, SC_CLOSE, lp);
      return 0;
    }
    case WM_NCLBUTTONDBLCLK:
      if (static_cast<LRESULT>(wp) == HTCAPTION && (w->style & WS_MAXIMIZEBOX))
        return SendMessage(h, WM_SYSCOMMAND, w->maximized ? SC_RESTORE : SC_MAXIMIZE, lp);
      return 0;
    case WM_SYSCOMMAND:
      return DoSysCommand(h, wp, lp);
    case WM_SYSKEYDOWN:
      if (wp == static_cast<WPARAM>(VK_F1 + 3) && !w->IsChild())  // Alt+F4
        return SendMessage(h, WM_SYSCOMMAND, SC_CLOSE, 0);
      return 0;
    case WM_CLOSE:
      // A procedure that answers WM_CLOSE without passing it on here keeps the window alive.
      DestroyWindow(h);
      return 0;
    case WM_ACTIVATE:
      if (LOWORD(wp) != WA_INACTIVE && !(w->exStyle & WS_EX_NOACTIVATE)) {
        HWND f = GetFocus();
        // If the focus is already on a control inside the window it stays there.
        if (f != h && !IsChild(h, f)) SetFocus(h);
      }
      return 0;
    case WM_MOUSEACTIVATE:
      return (w->exStyle & WS_EX_NOACTIVATE) ? MA_NOACTIVATE : MA_ACTIVATE;
    case WM_MOUSEWHEEL:
    case WM_CONTEXTMENU:
      // Not handled here: the parent gets the chance.
      if (w->IsChild()) return SendMessage(w->parent, msg, wp, lp);
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // Nothing is drawn, but the pair validates the window so that the paint does not come back.
      BeginPaint(h, &ps);
      EndPaint(h, &ps);
      return 0;
    }
    case WM_ERASEBKGND: {
      HBRUSH br = w->cls->background;
      // Returning 0 says that the background was not erased; 1 says that it was.
      if (!br || !wp) return 0;
      RECT rc;
      GetClientRect(h, &rc);
      FillRect(reinterpret_cast<HDC>(wp), &rc, br);
      return 1;
    }
    // WM_MOVE and WM_SIZE are made here and nowhere else in the SetWindowPos path, so a procedure
    // that keeps this message to itself gets neither.
    case WM_WINDOWPOSCHANGED: {
      auto* p = reinterpret_cast<const WINDOWPOS*>(lp);
      if (!p) return 0;
      if (!(p->flags & SWP_NOMOVE)) {
        POINT o{0, 0};
        // WM_MOVE reports the client origin, in screen coordinates for a top-level window and in
        // the parent's for a child.
        if (!w->IsChild())
          ClientToScreen(h, &o);
        else
          o = POINT{p->x, p->y};
        SendMessage(h, WM_MOVE, 0, MAKELPARAM(o.x, o.y));
      }
      // Looked up again, as the WM_MOVE just sent may have destroyed the window.
      if (!(p->flags & SWP_NOSIZE) && (w = Find(h))) {
        RECT rc;
        GetClientRect(h, &rc);
        WPARAM type = w->maximized ? SIZE_MAXIMIZED : w->minimized ? SIZE_MINIMIZED : SIZE_RESTORED;
        SendMessage(h, WM_SIZE, type, MAKELPARAM(rc.right, rc.bottom));
      }
      return 0;
    }
    case WM_SETTEXT: {
      const char* t = reinterpret_cast<const char*>(lp);
      w->text = t ? t : "";
      if (!w->IsChild() && w->widget) w->widget->setWindowTitle(QString::fromUtf8(w->text.c_str()));
      return TRUE;
    }
    case WM_GETTEXT: {
      char* buf = reinterpret_cast<char*>(lp);
      const int size = static_cast<int>(wp);
      if (!buf || size <= 0) return 0;
      // One byte is kept for the terminator: a buffer of 5 gets the first 4 bytes of "Caption" and
      // a zero, and 4 is returned.
      int n = std::min<int>(size - 1, static_cast<int>(w->text.size()));
      std::memcpy(buf, w->text.data(), n);
      buf[n] = 0;
      return n;
    }
    case WM_GETTEXTLENGTH:
      // Counted in bytes without the terminator, so a buffer for WM_GETTEXT needs one more.
      return static_cast<LRESULT>(w->text.size());
    case WM_SETFONT:
      // Only the handle is stored, so the font must outlive its use by the window.
      w->font = reinterpret_cast<HFONT>(wp);
      if (LOWORD(lp)) InvalidateRect(h, nullptr, TRUE);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(w->font);
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
      return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
    default:
      (void)s;
      return 0;
  }
}
