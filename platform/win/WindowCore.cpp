// Window classes, the handle table, creation and destruction, the window
// tree, window data and texts.
#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QThread>
#include <QWindow>
#include <algorithm>
#include <cstring>

#include "platform/win/QtBridge.h"
#include "platform/win/WinInternal.h"

namespace qm::win::detail {

// Built on the first call; C++ runs this initialisation once even if two threads arrive together.
// The window and class tables inside are read and changed under mu, while fields such as capture,
// focus and active are used here without it.
State& S() {
  static State* s = new State;  // lives as long as the process (windows may outlive statics)
  return *s;
}

// The main thread's id is learned on the first call made from the application object's thread.
// Until then the stored id is the default one, which no running thread has, so the answer is false
// for every caller.
bool OnMainThread() {
  State& s = S();
  if (s.mainThread == std::thread::id()) {
    if (QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread())
      s.mainThread = std::this_thread::get_id();
  }
  return std::this_thread::get_id() == s.mainThread;
}

// The lock covers only the lookup. The table keeps ownership, so the returned pointer is good
// until DestroyWindow erases the entry. Any SendMessage may lead there, which is why callers look
// the handle up again after sending. Null means the handle is unknown.
Window* Find(HWND h) {
  State& s = S();
  std::lock_guard lock(s.mu);
  auto it = s.windows.find(reinterpret_cast<std::uintptr_t>(h));
  return it == s.windows.end() ? nullptr : it->second.get();
}

// The parent field holds a child's parent or a top-level window's owner, so an owned window's
// widget also gets its owner's widget as Qt parent.
QWidget* ParentWidgetFor(Window* w) {
  if (!w->parent) return nullptr;
  Window* p = Find(w->parent);
  return p ? p->widget.data() : nullptr;
}

// The platform name is compared once and the answer kept, with -1 meaning not asked yet. The first
// call has to come after the QGuiApplication is built, or a false answer stays for good.
bool IsOffscreen() {
  static int v = -1;
  if (v < 0) v = QGuiApplication::platformName() == QLatin1String("offscreen") ? 1 : 0;
  return v == 1;
}

// Folds ASCII letters only and ignores the locale: "Button" and "BUTTON" both become "button",
// while the bytes of multi-byte UTF-8 characters stay as they are. Null gives an empty string.
static std::string Lower(const char* s) {
  std::string r = s ? s : "";
  for (auto& c : r) c = static_cast<char>((c >= 'A' && c <= 'Z') ? c + 32 : c);
  return r;
}

// Hands out a shared reference, so a class taken here stays alive even if it is unregistered right
// afterwards.
static std::shared_ptr<WindowClass> FindClass(const char* name) {
  State& s = S();
  std::lock_guard lock(s.mu);
  // A class may be named by its atom, as Win32 allows.
  auto v = reinterpret_cast<std::uintptr_t>(name);
  // A pointer value from 1 to 0xFFFF is compared with the atoms and must not be read as a string.
  // Larger values are looked up by lower-cased name.
  if (v != 0 && v < 0x10000) {
    for (auto& [k, c] : s.classes)
      if (c->atom == v) return c;
    return nullptr;
  }
  auto it = s.classes.find(Lower(name));
  return it == s.classes.end() ? nullptr : it->second;
}

static void CollectDescendantsFirst(HWND h, std::vector<HWND>& out);

}  // namespace qm::win::detail

using namespace qm::win::detail;

// Returns the new atom, or 0 when the name or procedure is missing or the name is taken. Names
// clash regardless of case: after "Panel", registering "PANEL" gives 0 and leaves the first class
// as it was. The key is lower-cased, but the class keeps the caller's spelling for GetClassName.
ATOM RegisterClassEx(const WNDCLASSEX* wc) {
  if (!wc || !wc->lpszClassName || !*wc->lpszClassName || !wc->lpfnWndProc) return 0;
  State& s = S();
  std::lock_guard lock(s.mu);
  std::string key = Lower(wc->lpszClassName);
  if (s.classes.count(key)) return 0;  // already registered
  auto c = std::make_shared<WindowClass>();
  c->name = wc->lpszClassName;
  c->style = wc->style;
  c->proc = wc->lpfnWndProc;
  c->cursor = wc->hCursor;
  c->background = wc->hbrBackground;
  c->icon = wc->hIcon;
  c->instance = wc->hInstance;
  c->atom = s.nextAtom++;
  s.classes[key] = c;
  return c->atom;
}

ATOM RegisterClass(const WNDCLASS* wc) {
  if (!wc) return 0;
  WNDCLASSEX ex;
  ex.style = wc->style;
  ex.lpfnWndProc = wc->lpfnWndProc;
  ex.hInstance = wc->hInstance;
  ex.hIcon = wc->hIcon;
  ex.hCursor = wc->hCursor;
  ex.hbrBackground = wc->hbrBackground;
  ex.lpszMenuName = wc->lpszMenuName;
  ex.lpszClassName = wc->lpszClassName;
  return RegisterClassEx(&ex);
}

// The address of a static byte serves as the program's own instance handle: it is non-null and the
// same on each call. Asking for a module by name gives null.
HINSTANCE GetModuleHandle(const char* moduleName) {
  static char self;
  return moduleName ? nullptr : reinterpret_cast<HINSTANCE>(&self);
}

// Drops only the table's reference. Windows hold their class through their own shared pointer, so
// existing ones keep working while new ones can no longer be created by that name.
BOOL UnregisterClass(const char* className, HINSTANCE) {
  State& s = S();
  std::lock_guard lock(s.mu);
  return s.classes.erase(Lower(className)) ? TRUE : FALSE;
}

BOOL GetClassInfoEx(HINSTANCE, const char* className, WNDCLASSEX* out) {
  auto c = FindClass(className);
  if (!c || !out) return FALSE;
  out->style = c->style;
  out->lpfnWndProc = c->proc;
  out->hCursor = c->cursor;
  out->hbrBackground = c->background;
  out->hIcon = c->icon;
  out->hInstance = c->instance;
  // Points into the class object's own string, so the caller may use it only while the class is
  // registered or some window still holds it.
  out->lpszClassName = c->name.c_str();
  return TRUE;
}

ULONG_PTR GetClassLongPtr(HWND hwnd, int index) {
  Window* w = Find(hwnd);
  if (!w) return 0;
  switch (index) {
    case GCLP_HCURSOR:
      return reinterpret_cast<ULONG_PTR>(w->cls->cursor);
    case GCLP_HBRBACKGROUND:
      return reinterpret_cast<ULONG_PTR>(w->cls->background);
    case GCL_STYLE:
      return w->cls->style;
    default:
      return 0;
  }
}

// The class object is shared, so a change made through one window shows in the other windows of
// that class. The window procedure is different: each window copied it at creation.
ULONG_PTR SetClassLongPtr(HWND hwnd, int index, LONG_PTR value) {
  Window* w = Find(hwnd);
  if (!w) return 0;
  ULONG_PTR old = GetClassLongPtr(hwnd, index);
  switch (index) {
    case GCLP_HCURSOR:
      w->cls->cursor = reinterpret_cast<HCURSOR>(value);
      break;
    case GCLP_HBRBACKGROUND:
      w->cls->background = reinterpret_cast<HBRUSH>(value);
      break;
    case GCL_STYLE:
      // The caller's CS_NATIVEWINDOW bit is masked out and the old one put back, so trying to set
      // or clear it has no effect while the other style bits change.
      w->cls->style = static_cast<UINT>(value) & ~CS_NATIVEWINDOW;  // nativeness is fixed at creation
      w->cls->style |= (old & CS_NATIVEWINDOW);
      break;
    default:
      return 0;
  }
  return old;
}

int GetClassName(HWND hwnd, char* buffer, int size) {
  Window* w = Find(hwnd);
  if (!w || !buffer || size <= 0) return 0;
  // One byte is kept for the terminator. With size 5 and the name "Button", n is min(4, 6) = 4,
  // the buffer gets "Butt" and a zero, and 4 is returned.
  int n = std::min<int>(size - 1, static_cast<int>(w->cls->name.size()));
  std::memcpy(buffer, w->cls->name.data(), n);
  buffer[n] = 0;
  return n;
}

namespace {

Qt::WindowFlags TopLevelFlags(DWORD style, DWORD ex) {
  Qt::WindowFlags f = Qt::Window;
  // This assignment replaces Qt::Window, so it has to come before the lines that add hints, or it
  // would wipe them.
  if (ex & WS_EX_TOOLWINDOW) f = Qt::Tool;
  // WS_CAPTION is made of more than one bit, so the whole mask is compared. A window with only
  // WS_BORDER still counts as having no caption and becomes frameless.
  if ((style & WS_CAPTION) != WS_CAPTION) f |= Qt::FramelessWindowHint;
  if (ex & WS_EX_TOPMOST) f |= Qt::WindowStaysOnTopHint;
  if (ex & WS_EX_NOACTIVATE) f |= Qt::WindowDoesNotAcceptFocus;
  // A transparent top-level window lets the mouse through to what lies
  // beneath it, whichever program that is.
  if (ex & WS_EX_TRANSPARENT) f |= Qt::WindowTransparentForInput;
  return f;
}

}  // namespace

namespace qm::win::detail {

void ApplyWindowFlags(Window* w) {
  if (!w->widget || w->IsChild()) return;
  Qt::WindowFlags f = TopLevelFlags(w->style, w->exStyle);
  // Stopping when nothing changed spares a shown window the needless hiding or remapping that new
  // flags can bring.
  if (w->widget->windowFlags() == f) return;
  bool vis = w->widget->isVisible();
  if (QWindow* wh = w->widget->windowHandle(); wh && vis) {
    // Changing the flags of a shown window through Qt's window keeps it mapped.
    wh->setFlags(f);
    // Records the flags in the widget without Qt rebuilding its window. Without this,
    // windowFlags() would stay stale and the comparison above would fail next time.
    w->widget->overrideWindowFlags(f);
  } else {
    // setWindowFlags hides a shown widget, so visibility was read beforehand and is restored
    // afterwards.
    w->widget->setWindowFlags(f);
    if (vis) w->widget->show();
  }
}

}  // namespace qm::win::detail

// Builds the window in three stages: the record goes into the table, the widget is made and
// placed, then the creation messages are sent. Handlers may destroy the window during any message,
// so after each stage that runs them the handle is checked again and null is returned if it is
// gone.
HWND CreateWindowEx(DWORD exStyle, const char* className, const char* windowName, DWORD style, int x, int y, int width,
                    int height, HWND parent, HMENU menuOrId, HINSTANCE instance, void* param) {
  if (!OnMainThread() || !QApplication::instance()) return nullptr;
  EnsureHost();
  auto cls = FindClass(className);
  if (!cls) return nullptr;
  State& s = S();
  if (parent == s.desktop) parent = nullptr;
  if (parent && !Find(parent)) return nullptr;
  // From here on a set WS_CHILD bit implies a valid parent, which the id, the parent widget and
  // the widget flags below rely on.
  if ((style & WS_CHILD) && !parent) style &= ~WS_CHILD;  // a child of the desktop is a top-level window

  auto win = std::make_unique<Window>();
  Window* w = win.get();
  {
    std::lock_guard lock(s.mu);
    w->handle = reinterpret_cast<HWND>(s.nextHandle++);
    // The entry must exist before any message is sent, because window procedures find their window
    // by handle. Moving the unique_ptr does not move the Window, so w stays valid.
    s.windows[reinterpret_cast<std::uintptr_t>(w->handle)] = std::move(win);
  }
  HWND h = w->handle;
  w->cls = cls;
  w->proc = cls->proc;
  // WS_VISIBLE is kept out of the stored style because the visible field holds that state;
  // GetWindowLongPtr merges it back in.
  w->style = style & ~WS_VISIBLE;
  w->exStyle = exStyle;
  w->parent = parent;
  w->instance = instance;
  w->text = windowName ? windowName : "";
  // The argument has two meanings: a child's control id, or a menu for other windows. Only the
  // first is stored, though the creation message passes the raw value on in both cases.
  if (style & WS_CHILD) w->id = static_cast<int>(reinterpret_cast<std::intptr_t>(menuOrId));
  if (parent) {
    if (Window* p = Find(parent)) p->children.push_back(h);
  }

  const bool child = (style & WS_CHILD) != 0;
  const bool native = (cls->style & CS_NATIVEWINDOW) != 0;
  QWidget* pw = ParentWidgetFor(w);
  Qt::WindowFlags flags = child ? Qt::Widget : TopLevelFlags(style, exStyle);
  auto* widget = new WinWidget(h, pw, flags, native);
  widget->hide();  // shown by ShowWindow only, not with its parent
  w->widget = widget;
  if (!child && (exStyle & WS_EX_NOACTIVATE)) widget->setAttribute(Qt::WA_ShowWithoutActivating);
  if (exStyle & WS_EX_TRANSPARENT) widget->setAttribute(Qt::WA_TransparentForMouseEvents);
  if (!child) widget->setWindowTitle(QString::fromUtf8(w->text.c_str()));

  // A default x overrides y as well: x = CW_USEDEFAULT with y = 30 gives 100, 100. In the same way
  // a default width ignores the height passed in and gives 640 by 480.
  if (x == CW_USEDEFAULT) x = y = 100;
  if (width == CW_USEDEFAULT) {
    width = 640;
    height = 480;
  }
  width = std::max(0, width);
  height = std::max(0, height);
  widget->setGeometry(x, y, width, height);
  if (style & WS_DISABLED) widget->setEnabled(false);
  SyncBacking(w);
  w->reported = QRect(x, y, width, height);
  w->invalid = QRegion(0, 0, width, height);
  w->eraseNeeded = true;

  CREATESTRUCT cs;
  cs.lpCreateParams = param;
  cs.hInstance = instance;
  cs.hMenu = menuOrId;
  cs.hwndParent = parent;
  cs.cx = width;
  cs.cy = height;
  cs.x = x;
  cs.y = y;
  // Handlers see the requested style, including WS_VISIBLE, which the stored style has already
  // dropped. Position and size are the resolved values, not CW_USEDEFAULT.
  cs.style = static_cast<LONG>(style);
  cs.lpszName = windowName;
  cs.lpszClass = cls->name.c_str();
  cs.dwExStyle = exStyle;
  // The two creation messages refuse in different ways: WM_NCCREATE by returning 0, WM_CREATE by
  // returning -1. Either way the half-made window is taken down again.
  if (!SendMessage(h, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
    DestroyWindow(h);
    return nullptr;
  }
  // If the WM_NCCREATE handler destroyed the window, WM_CREATE is not sent; DestroyWindow then
  // finds no entry and merely returns FALSE.
  if (!IsWindow(h) || SendMessage(h, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    DestroyWindow(h);
    return nullptr;
  }
  if (!IsWindow(h)) return nullptr;
  SendMessage(h, WM_SIZE, SIZE_RESTORED, MAKELPARAM(width, height));
  SendMessage(h, WM_MOVE, 0, MAKELPARAM(x, y));
  if (!IsWindow(h)) return nullptr;
  if (style & WS_MAXIMIZE) ShowWindow(h, SW_SHOWMAXIMIZED);
  if (style & WS_VISIBLE) ShowWindow(h, SW_SHOW);
  return IsWindow(h) ? h : nullptr;
}

HWND CreateWindow(const char* className, const char* windowName, DWORD style, int x, int y, int width, int height,
                  HWND parent, HMENU menuOrId, HINSTANCE instance, void* param) {
  return CreateWindowEx(0, className, windowName, style, x, y, width, height, parent, menuOrId, instance, param);
}

// Takes down owned windows, then sends WM_DESTROY, destroys the children and sends WM_NCDESTROY.
// The entry leaves the table only after that, so procedures can still use the handle during both
// messages. Works on the main thread only.
BOOL DestroyWindow(HWND h) {
  Window* w = Find(h);
  if (!w || !OnMainThread()) return FALSE;
  // A nested call for the same window, for instance from its WM_DESTROY handler, ends here with
  // success instead of running the teardown twice.
  if (w->destroying) return TRUE;
  w->destroying = true;
  State& s = S();

  // Owned top-level windows go first.
  std::vector<HWND> owned;
  {
    // Handles are collected first and destroyed after the lock is released, since each destruction
    // takes the lock itself and erases from the table being walked.
    std::lock_guard lock(s.mu);
    for (auto& [k, o] : s.windows)
      if (o->parent == h && !o->IsChild()) owned.push_back(o->handle);
  }
  for (HWND o : owned) DestroyWindow(o);

  if (w->widget && w->visible) {
    w->visible = false;
    w->widget->hide();
  }
  if (s.capture == h) ReleaseCapture();
  // A move or size loop still running for this window is told to finish, and its event loop is
  // woken so that it notices.
  if (s.moveSize.hwnd == h) {
    s.moveSize.done = true;
    if (s.moveSize.loop) s.moveSize.loop->quit();
  }
  SendMessage(h, WM_DESTROY, 0, 0);

  if ((w = Find(h))) {
    // Works on a copy: each destroyed child removes itself from the parent's list, which would
    // invalidate an iterator over the original.
    std::vector<HWND> kids = w->children;
    for (HWND c : kids) DestroyWindow(c);
  }
  if (s.focus == h) s.focus = nullptr;
  if (s.active == h) s.active = nullptr;
  KillTimersOf(h);
  RemoveQueuedFor(h);
  ForgetInput(h);
  SendMessage(h, WM_NCDESTROY, 0, 0);

  // Declared outside the locked block so that the Window object is destroyed at the end of the
  // function, after the lock has been released.
  std::unique_ptr<Window> dead;
  {
    std::lock_guard lock(s.mu);
    auto it = s.windows.find(reinterpret_cast<std::uintptr_t>(h));
    if (it == s.windows.end()) return TRUE;
    dead = std::move(it->second);
    s.windows.erase(it);
    // The parent may already be gone from the table, in which case there is no list to correct.
    if (dead->parent) {
      auto pit = s.windows.find(reinterpret_cast<std::uintptr_t>(dead->parent));
      if (pit != s.windows.end()) {
        auto& v = pit->second->children;
        v.erase(std::remove(v.begin(), v.end(), h), v.end());
      }
    }
  }
  if (dead->haveRegion) dead->haveRegion = false;
  if (dead->widget) {
    // Detaching the widget from its Qt parent matters because Qt deletes child widgets with their
    // parent, which could happen before the delayed deletion gets its turn.
    WinWidget* wd = dead->widget.data();
    wd->hide();
    // The widget may be inside one of its own event handlers: delete it later.
    wd->setParent(nullptr);
    wd->deleteLater();            // under Qt's own loop
    S().graveyard.push_back(wd);  // under the layer's loop (BuryWidgets)
  }
  return TRUE;
}

BOOL IsWindow(HWND h) {
  if (h == S().desktop) return TRUE;
  Window* w = Find(h);
  return w != nullptr ? TRUE : FALSE;
}

// A child counts as visible only if it and each window above it, up to the top-level one, are
// visible. The walk stops there, so a hidden owner does not count. A child whose parent cannot be
// found is reported as not visible.
BOOL IsWindowVisible(HWND h) {
  for (Window* w = Find(h); w; w = w->IsChild() ? Find(w->parent) : nullptr) {
    if (!w->visible) return FALSE;
    if (!w->IsChild()) return TRUE;
  }
  return FALSE;
}

BOOL IsWindowEnabled(HWND h) {
  Window* w = Find(h);
  return (w && !(w->style & WS_DISABLED)) ? TRUE : FALSE;
}

// The result is not a success code: TRUE means the window was disabled before the call.
BOOL EnableWindow(HWND h, BOOL enable) {
  Window* w = Find(h);
  if (!w) return FALSE;
  BOOL wasDisabled = (w->style & WS_DISABLED) ? TRUE : FALSE;
  // Nothing to change: enabling an enabled window compares true with true and returns FALSE,
  // without sending WM_ENABLE.
  if (bool(enable) == !wasDisabled) return wasDisabled;
  if (enable)
    w->style &= ~WS_DISABLED;
  else
    w->style |= WS_DISABLED;
  if (w->widget) w->widget->setEnabled(enable != FALSE);
  // Qt disables a widget's windows with it; the windows it owns (a modal
  // dialog over a disabled owner) keep taking input unless disabled themselves.
  for (HWND c : w->children)
    if (Window* owned = Find(c); owned && !owned->IsChild() && owned->widget && !(owned->style & WS_DISABLED))
      owned->widget->setEnabled(true);
  // A disabled window must not keep receiving input, so it gives up the capture and the focus
  // before it hears of the change.
  if (!enable) {
    State& s = S();
    if (s.capture == h) ReleaseCapture();
    if (s.focus == h) SetFocus(nullptr);
  }
  SendMessage(h, WM_ENABLE, enable ? TRUE : FALSE, 0);
  return wasDisabled;
}

// Climbs from h towards the top, so any depth counts. A window is not its own child, and ownership
// does not count because the walk ends at a top-level window.
BOOL IsChild(HWND parent, HWND h) {
  for (Window* w = Find(h); w && w->IsChild(); w = Find(w->parent))
    if (w->parent == parent) return TRUE;
  return FALSE;
}

// For a top-level window this is its owner, since both relations share one field; GetAncestor with
// GA_PARENT gives the desktop instead.
HWND GetParent(HWND h) {
  Window* w = Find(h);
  return w ? w->parent : nullptr;
}

HWND SetParent(HWND h, HWND newParent) {
  Window* w = Find(h);
  if (!w) return nullptr;
  State& s = S();
  if (newParent == s.desktop) newParent = nullptr;
  if (newParent && !Find(newParent)) return nullptr;
  HWND old = w->parent;
  if (Window* op = Find(old)) {
    auto& v = op->children;
    v.erase(std::remove(v.begin(), v.end(), h), v.end());
  }
  w->parent = newParent;
  if (Window* np = Find(newParent)) np->children.push_back(h);
  if (w->widget) {
    // Qt hides a widget when its parent changes, so visibility and geometry are saved before the
    // move and put back after it.
    bool vis = w->visible;
    QRect g = w->widget->geometry();
    if (w->style & WS_CHILD && newParent)
      w->widget->setParent(Find(newParent)->widget, Qt::Widget);
    else
      w->widget->setParent(newParent ? Find(newParent)->widget.data() : nullptr, TopLevelFlags(w->style, w->exStyle));
    w->widget->setGeometry(g);
    if (vis) w->widget->show();
  }
  // A window without a parent reports the desktop, because null is the answer for failure.
  return old ? old : s.desktop;
}

HWND GetAncestor(HWND h, UINT flags) {
  Window* w = Find(h);
  if (!w) return nullptr;
  // Any other flag climbs to the enclosing top-level window and does not go on to its owner.
  if (flags == GA_PARENT) return w->IsChild() ? w->parent : S().desktop;
  while (w->IsChild()) w = Find(w->parent);
  return w->handle;
}

HWND GetDesktopWindow() { return S().desktop; }

namespace {

// Children in z-order, topmost first (Qt keeps the stacking order of siblings).
std::vector<HWND> ChildrenInZOrder(Window* p) {
  std::vector<HWND> out;
  if (!p->widget) return p->children;
  const auto& objs = p->widget->children();
  for (auto it = objs.rbegin(); it != objs.rend(); ++it) {
    if (auto* ww = dynamic_cast<WinWidget*>(*it)) {
      Window* c = Find(ww->hwnd());
      // Owned top-level windows are Qt children of the same widget too, so the IsChild test keeps
      // them out of the result.
      if (c && c->parent == p->handle && c->IsChild()) out.push_back(c->handle);
    }
  }
  for (HWND c : p->children)  // windows whose widget is gone or elsewhere
    if (std::find(out.begin(), out.end(), c) == out.end()) {
      Window* cw = Find(c);
      if (cw && cw->IsChild()) out.push_back(c);
    }
  return out;
}

}  // namespace

HWND GetWindow(HWND h, UINT cmd) {
  Window* w = Find(h);
  if (!w) return nullptr;
  if (cmd == GW_OWNER) return w->IsChild() ? nullptr : w->parent;
  if (cmd == GW_CHILD) {
    auto v = ChildrenInZOrder(w);
    return v.empty() ? nullptr : v.front();
  }
  if (!w->IsChild()) return nullptr;  // siblings of top-level windows are not tracked
  Window* p = Find(w->parent);
  if (!p) return nullptr;
  auto v = ChildrenInZOrder(p);
  auto it = std::find(v.begin(), v.end(), h);
  // v runs from top to bottom. With A, B, C in it, the next window after B is C, which lies below,
  // and the previous one is A. CreateWindowEx and SetParent list a child with its parent, so v
  // holds at least h and front() and back() are valid.
  switch (cmd) {
    case GW_HWNDFIRST:
      return v.front();
    case GW_HWNDLAST:
      return v.back();
    case GW_HWNDNEXT:
      return (it == v.end() || it + 1 == v.end()) ? nullptr : *(it + 1);
    case GW_HWNDPREV:
      return (it == v.end() || it == v.begin()) ? nullptr : *(it - 1);
    default:
      return nullptr;
  }
}

// Searches direct children only, in the order they were attached; if ids repeat, the first one
// wins.
HWND GetDlgItem(HWND parent, int id) {
  Window* p = Find(parent);
  if (!p) return nullptr;
  for (HWND c : p->children)
    if (Window* cw = Find(c); cw && cw->IsChild() && cw->id == id) return c;
  return nullptr;
}

int GetDlgCtrlID(HWND h) {
  Window* w = Find(h);
  return (w && w->IsChild()) ? w->id : 0;
}

namespace qm::win::detail {
// Each child is added just before its own descendants: with A holding A1, and B beside A, the
// result is A, A1, B.
static void CollectDescendantsFirst(HWND h, std::vector<HWND>& out) {
  Window* w = Find(h);
  if (!w) return;
  for (HWND c : ChildrenInZOrder(w)) {
    out.push_back(c);
    CollectDescendantsFirst(c, out);
  }
}
}  // namespace qm::win::detail

BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam) {
  if (!proc) return FALSE;
  std::vector<HWND> all;
  CollectDescendantsFirst(parent, all);
  // The list is a snapshot, so the callback may create or destroy windows. Those destroyed
  // meanwhile are skipped, and a callback returning 0 ends the walk with FALSE.
  for (HWND c : all) {
    if (!IsWindow(c)) continue;
    if (!proc(c, lParam)) return FALSE;
  }
  return TRUE;
}

HWND FindWindow(const char* className, const char* windowName) {
  State& s = S();
  std::vector<Window*> tops;
  {
    std::lock_guard lock(s.mu);
    for (auto& [k, w] : s.windows)
      if (!w->IsChild()) tops.push_back(w.get());
  }
  // Handles are given out in rising order, so sorting makes the oldest matching window win,
  // whatever order the table has.
  std::sort(tops.begin(), tops.end(), [](Window* a, Window* b) { return a->handle < b->handle; });
  for (Window* w : tops) {
    // A null argument matches everything. Class names are compared without regard to case, window
    // texts exactly.
    if (className && Lower(className) != Lower(w->cls->name.c_str())) continue;
    if (windowName && w->text != windowName) continue;
    return w->handle;
  }
  return nullptr;
}

LONG_PTR GetWindowLongPtr(HWND h, int index) {
  Window* w = Find(h);
  if (!w) return 0;
  switch (index) {
    case GWLP_WNDPROC:
      return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_HINSTANCE:
      return reinterpret_cast<LONG_PTR>(w->instance);
    case GWLP_HWNDPARENT:
      return reinterpret_cast<LONG_PTR>(w->parent);
    case GWLP_ID:
      return w->id;
    case GWL_STYLE:
      // Shown, maximized and minimized are kept as separate fields, so the style word is put
      // together on each read.
      return static_cast<LONG_PTR>(w->style | (w->visible ? WS_VISIBLE : 0) | (w->maximized ? WS_MAXIMIZE : 0) |
                                   (w->minimized ? WS_MINIMIZE : 0));
    case GWL_EXSTYLE:
      return static_cast<LONG_PTR>(w->exStyle);
    case GWLP_USERDATA:
      return w->userData;
    default:
      return 0;
  }
}

LONG_PTR SetWindowLongPtr(HWND h, int index, LONG_PTR value) {
  Window* w = Find(h);
  if (!w) return 0;
  LONG_PTR old = GetWindowLongPtr(h, index);
  switch (index) {
    case GWLP_WNDPROC:
      // A zero procedure is ignored, so the window always keeps one to call; the old value is
      // returned all the same.
      if (value) w->proc = reinterpret_cast<WNDPROC>(value);
      break;
    case GWLP_HINSTANCE:
      w->instance = reinterpret_cast<HINSTANCE>(value);
      break;
    case GWLP_ID:
      w->id = static_cast<int>(value);
      break;
    case GWL_STYLE: {
      DWORD v = static_cast<DWORD>(value);
      if ((v & WS_VISIBLE) && !w->visible)
        ShowWindow(h, SW_SHOWNA);
      else if (!(v & WS_VISIBLE) && w->visible)
        ShowWindow(h, SW_HIDE);
      // The disabled bit goes through EnableWindow so that the widget, the capture, the focus and
      // WM_ENABLE follow. A bare change of the style word would leave them behind.
      if ((v & WS_DISABLED) != (w->style & WS_DISABLED)) EnableWindow(h, (v & WS_DISABLED) ? FALSE : TRUE);
      if ((w = Find(h))) {
        // The three state bits are dropped because their own fields hold them. WS_CHILD is carried
        // over, so a child stays a child even if the new value leaves it out.
        w->style = (v & ~(WS_VISIBLE | WS_MAXIMIZE | WS_MINIMIZE)) | (w->style & WS_CHILD);
        ApplyWindowFlags(w);
      }
      break;
    }
    case GWL_EXSTYLE:
      w->exStyle = static_cast<DWORD>(value);
      if (w->widget) w->widget->setAttribute(Qt::WA_TransparentForMouseEvents, (w->exStyle & WS_EX_TRANSPARENT) != 0);
      ApplyWindowFlags(w);
      break;
    case GWLP_USERDATA:
      w->userData = value;
      break;
    default:
      return 0;
  }
  return old;
}

LONG GetWindowLong(HWND h, int index) { return static_cast<LONG>(GetWindowLongPtr(h, index)); }
LONG SetWindowLong(HWND h, int index, LONG value) {
  // Widening through DWORD avoids sign extension: a word with only its top bit set becomes
  // 0x80000000 in a 64-bit LONG_PTR, not 0xFFFFFFFF80000000.
  if (index == GWL_STYLE || index == GWL_EXSTYLE)  // 32-bit flag words
    return static_cast<LONG>(SetWindowLongPtr(h, index, static_cast<LONG_PTR>(static_cast<DWORD>(value))));
  return static_cast<LONG>(SetWindowLongPtr(h, index, value));
}

BOOL SetProp(HWND h, const char* name, void* data) {
  Window* w = Find(h);
  if (!w || !name) return FALSE;
  w->props[name] = data;
  return TRUE;
}

void* GetProp(HWND h, const char* name) {
  Window* w = Find(h);
  if (!w || !name) return nullptr;
  auto it = w->props.find(name);
  return it == w->props.end() ? nullptr : it->second;
}

// Gives the stored pointer back and frees nothing; what it points to remains the caller's
// business.
void* RemoveProp(HWND h, const char* name) {
  Window* w = Find(h);
  if (!w || !name) return nullptr;
  auto it = w->props.find(name);
  if (it == w->props.end()) return nullptr;
  void* v = it->second;
  w->props.erase(it);
  return v;
}

// The text travels as a message, so a window procedure can handle or change it. Null is sent as an
// empty string.
BOOL SetWindowText(HWND h, const char* text) {
  return SendMessage(h, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")) ? TRUE : FALSE;
}

int GetWindowText(HWND h, char* buffer, int size) {
  if (!buffer || size <= 0) return 0;
  // Terminated up front, so the caller has a valid empty string even if no procedure fills the
  // buffer.
  buffer[0] = 0;
  return static_cast<int>(SendMessage(h, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLength(HWND h) { return static_cast<int>(SendMessage(h, WM_GETTEXTLENGTH, 0, 0)); }

namespace qm::win {

unsigned long GetNativeWindowId(HWND h) {
  Window* w = Find(h);
  // Asking Qt for winId() makes a widget native if it was not, so only windows of native classes
  // get that far; the rest give 0.
  if (!w || !w->widget || !(w->cls->style & CS_NATIVEWINDOW)) return 0;
  return static_cast<unsigned long>(w->widget->winId());
}

int WindowCount() {
  State& s = S();
  std::lock_guard lock(s.mu);
  return static_cast<int>(s.windows.size());
}

QWidget* WidgetOf(HWND h) {
  Window* w = Find(h);
  return w ? w->widget.data() : nullptr;
}

// Climbs the Qt parents, so a plain widget placed inside one of these windows leads to the window
// around it.
HWND WindowOf(const QWidget* widget) {
  for (const QWidget* p = widget; p; p = p->parentWidget())
    if (auto* ww = dynamic_cast<const WinWidget*>(p)) return ww->hwnd();
  return nullptr;
}

}  // namespace qm::win
