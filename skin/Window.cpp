/*
 * Runs one host window as the root of a tree of skin controls. OnCreate walks the tree into one
 * z-ordered list and then puts SkinWindowProc in front of the host's procedure. WindowProc offers
 * a message to the hooks first, then handles it or routes it to a control, and in many cases still
 * passes it on to the host. Hit testing reads the list from its top, painting from its bottom.
 * Events and control methods may remove controls, so a control is checked through a handle or
 * StillThere before it is used again.
 */
#include "skin/Window.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstring>
#include <deque>

#include "platform/win/Gdi.h"
#include "skin/PropertyGroup.h"
#include "skin/Resources.h"
#include "skin/WindowManager.h"

namespace {

// The macros sign-extend, so a point left of or above the origin stays negative: a low word of
// 0xFFFF gives x = -1, not 65535.
POINT PointOf(LPARAM lp) { return POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)}; }

// An empty result carries meaning further on: RegisterPluginName refuses it and StillThere answers
// false for it.
std::string NameOf(const duPlugin* p) { return p && p->get_name() ? p->get_name() : ""; }

// Touching edges count as inside, and a control without a parent passes at once. DrawPlugin uses
// the answer to choose between drawing directly and drawing through a copy.
bool InsideAll(const RECT& r, const duPlugin* p) {
  for (duPlugin* a = p->GetParent(); a; a = a->GetParent()) {
    RECT ar;
    a->GetRect(&ar);
    if (r.left < ar.left || r.top < ar.top || r.right > ar.right || r.bottom > ar.bottom) return false;
  }
  return true;
}

// Without an overlap the result is inverted instead of zeroed: 0..50 against an ancestor at
// 60..100 gives left 60, right 50. Callers must treat right <= left as empty, as VisibleAt and
// duDrawThroughCopy do.
RECT ClipToAncestors(RECT r, const duPlugin* p) {
  for (duPlugin* a = p->GetParent(); a; a = a->GetParent()) {
    RECT ar;
    a->GetRect(&ar);
    r.left = std::max(r.left, ar.left);
    r.top = std::max(r.top, ar.top);
    r.right = std::min(r.right, ar.right);
    r.bottom = std::min(r.bottom, ar.bottom);
  }
  return r;
}

}  // namespace

// The window is looked up anew for each message, so once duDeleteWindow has erased the handle,
// messages go to the default procedure even if the object still waits for its deferred
// destruction.
LRESULT SkinWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  duWindow* w = duWindowManager::Instance()->duGetWindow(hwnd);
  if (!w) return DefWindowProc(hwnd, msg, wParam, lParam);
  return w->WindowProc(hwnd, msg, wParam, lParam);
}

duWindowBusy::duWindowBusy(duWindow* w) : m_window(w) {
  if (w) {
    // The weak token outlives the window, so the destructor can tell whether m_window still points
    // at an object.
    m_token = w->LifeToken();
    w->EnterBusy();
  }
}

duWindowBusy::~duWindowBusy() {
  if (!m_window || m_token.expired()) return;
  m_window->LeaveBusy();
  // Scopes nest, and the deferred work runs when the outermost one has ended. Exists() is asked
  // first because Instance() would create a new manager during shutdown.
  if (!m_window->IsBusy() && duWindowManager::Exists()) duWindowManager::Instance()->FlushDeferred();
}

duWindow::duWindow() = default;

duWindow::~duWindow() {
  // This must come before m_timers is cleared, because Unsubclass reads the ids in it to stop the
  // system timers.
  Unsubclass();
  // Every control of the tree goes, listed or not (unnamed controls of a
  // clone are in the tree only), each once.
  std::vector<duPlugin*> all;
  for (duPlugin* c = GetFirstChild(); c; c = c->GetNextSibling()) all.push_back(c);
  // The loop goes by index because the body appends to the vector it walks; an iterator would be
  // invalidated when the vector grows. Children land behind their parents until no level is left.
  for (std::size_t i = 0; i < all.size(); ++i)
    for (duPlugin* c = all[i]->GetFirstChild(); c; c = c->GetNextSibling()) all.push_back(c);
  for (duPlugin* p : m_plugins)
    if (p != this && std::find(all.begin(), all.end(), p) == all.end()) all.push_back(p);
  m_plugins.clear();
  m_names.clear();
  m_hooks.clear();
  m_timers.clear();
  // The pointers were collected beforehand, since sibling and child links can't be followed once
  // their controls are destroyed.
  for (duPlugin* p : all) duDestroyPlugin(p);
}

void duWindow::Unsubclass() {
  if (m_subclassed && m_hostProc && IsWindow(m_subclassed)) {
    // The host's procedure goes back only while ours is still the current one. If somebody
    // subclassed the window after us, writing here would cut that procedure out of the chain.
    if (reinterpret_cast<WNDPROC>(GetWindowLongPtr(m_subclassed, GWLP_WNDPROC)) == SkinWindowProc)
      SetWindowLongPtr(m_subclassed, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_hostProc));
  }
  if (m_subclassed) {
    for (auto& [id, ref] : m_timers) ::KillTimer(m_subclassed, id);
  }
  // Makes a second call do nothing, which matters because duDeleteWindow calls this and the
  // destructor calls it again. m_hostProc stays set.
  m_subclassed = nullptr;
}

void duWindow::RegisterControlProperty() {
  // The type constant must fit the field behind the pointer. A caption height of -1, the default,
  // turns off dragging by the caption in RouteMouse.
  RegisterProperty("captionheight", DU_PROPERTY_LONG, &m_captionHeight);
  RegisterProperty("minwidth", DU_PROPERTY_LONG, &m_minWidth);
  RegisterProperty("minheight", DU_PROPERTY_LONG, &m_minHeight);
  RegisterProperty("maxwidth", DU_PROPERTY_LONG, &m_maxWidth);
  RegisterProperty("maxheight", DU_PROPERTY_LONG, &m_maxHeight);
  RegisterProperty("x", DU_PROPERTY_LONG, &m_x);
  RegisterProperty("y", DU_PROPERTY_LONG, &m_y);
  RegisterProperty("bordersize", DU_PROPERTY_LONG, &m_borderSize);
  RegisterProperty("rgn", DU_PROPERTY_RGN, &m_rgn);
}

// The first control to take a name keeps it. A later one with the same name can still be in
// m_plugins, but FindPlugin returns the first, and StillThere answers false for the second.
bool duWindow::RegisterPluginName(duPlugin* p) {
  std::string name = NameOf(p);
  if (name.empty()) return false;
  if (m_names.count(name)) {
    du::DebugOutput("error : " + name + " is repeated\r\n");
    return false;
  }
  m_names[name] = p;
  return true;
}

// Puts the highest z-order first and keeps the existing order among equals: 5a, 9, 5b becomes 9,
// 5a, 5b. Mouse hits and painting both depend on this order. The mutex is recursive, so
// InsertPlugin can call this while holding it.
void duWindow::SortPluginsByZorder() {
  std::lock_guard<std::recursive_mutex> lock(duWindowManager::Instance()->Lock());
  std::stable_sort(m_plugins.begin(), m_plugins.end(),
                   [](duPlugin* a, duPlugin* b) { return a->GetZorder() > b->GetZorder(); });
}

void duWindow::InsertPlugin(duPlugin* p) {
  if (!p) return;
  std::lock_guard<std::recursive_mutex> lock(duWindowManager::Instance()->Lock());
  RegisterPluginName(p);
  // The list takes the control even when its name was refused, so it is still painted and
  // hit-tested; the search keeps it from being listed twice.
  if (std::find(m_plugins.begin(), m_plugins.end(), p) == m_plugins.end()) m_plugins.push_back(p);
  SortPluginsByZorder();
}

duPlugin* duWindow::FindPlugin(const char* name) const {
  // The map's key is a std::string, which must not be built from a null pointer.
  if (!name) return nullptr;
  auto it = m_names.find(name);
  return it == m_names.end() ? nullptr : it->second;
}

// The index counts in the z-ordered list, which holds the window itself too, so inserting a
// control can shift the indexes of others.
duPlugin* duWindow::GetPluginAt(int index) const {
  if (index < 0 || index >= GetPluginCount()) return nullptr;
  return m_plugins[static_cast<std::size_t>(index)];
}

// Compares the pointer without following it, so p may already be destroyed. The name must
// therefore be copied before the call that could remove p. A control not registered under that
// name counts as gone.
bool duWindow::StillThere(duPlugin* p, const std::string& name) const {
  if (!p || name.empty()) return false;
  return FindPlugin(name.c_str()) == p;
}

void duWindow::OnCreate() {
  // The create scripts below may ask for this window to be deleted; while it is marked busy,
  // duDeleteWindow puts the destruction off.
  duWindowBusy busy(this);
  // The queue starts with the window itself, so it gets a place in its own list and name index.
  // Entries are appended without a check for duplicates, so this is meant to run once per window.
  std::deque<duPlugin*> queue{this};
  while (!queue.empty()) {
    duPlugin* p = queue.front();
    queue.pop_front();
    RegisterPluginName(p);
    m_plugins.push_back(p);
    for (duPlugin* c = p->GetFirstChild(); c; c = c->GetNextSibling()) queue.push_back(c);
  }
  SortPluginsByZorder();
  // Controls above the window's own z-order are initialised, highest first.
  std::vector<duPluginRef> ahead;
  for (duPlugin* p : m_plugins) {
    // With z-orders 9, 5, 0 (the window) and -1, the controls at 9 and 5 are initialised here and
    // the one at -1 is not.
    if (p == this) break;
    ahead.emplace_back(p);
  }
  duWindowManager* mgr = duWindowManager::Instance();
  for (duPluginRef& r : ahead) {
    // The handle is asked again before the script call, because the control's own OnCreate may
    // have removed it.
    if (duPlugin* p = r.get()) p->OnCreate();
    if (duPlugin* p = r.get()) mgr->CallOnCreateScript(p);
  }
  HWND hwnd = get_hwnd();
  // The create calls above may have destroyed the host window.
  if (!IsWindow(hwnd)) return;
  // The procedure is replaced after the controls are initialised and before SetWindowPos, so a
  // size change made below already reaches WindowProc and lays out the tree.
  m_hostProc =
      reinterpret_cast<WNDPROC>(SetWindowLongPtr(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(SkinWindowProc)));
  m_subclassed = hwnd;
  m_thread = std::this_thread::get_id();
  LONG style = GetWindowLong(hwnd, GWL_STYLE);
  UINT show = get_visible() ? SWP_SHOWWINDOW : SWP_HIDEWINDOW;
  // A child window keeps the position its parent gave it; other windows move to the skin's x and
  // y.
  if ((style & WS_CHILD) && !(style & WS_POPUP))
    ::SetWindowPos(hwnd, nullptr, 0, 0, get_pos_width(), get_pos_height(), SWP_NOMOVE | SWP_NOZORDER | show);
  else
    ::SetWindowPos(hwnd, nullptr, m_x, m_y, get_pos_width(), get_pos_height(), SWP_NOZORDER | show);
}

void duWindow::Resize(const RECT* parentArea) {
  // The window is the root: its rectangle is its client area.
  duPlugin::Resize(parentArea);
}

// The new size and rectangle are stored before the children resize, so a child that asks its
// parent sees the new area. Only direct children are called; deeper levels are left to each
// child's own Resize.
void duWindow::Relayout(int width, int height) {
  put_pos_width(width);
  put_pos_height(height);
  RECT r{0, 0, width, height};
  SetRect(&r);
  for (duPlugin* c = GetFirstChild(); c; c = c->GetNextSibling()) c->Resize(nullptr);
  ApplyRegion(width, height);
}

void duWindow::ApplyRegion(int width, int height) {
  if (m_rgn.empty()) return;
  auto* rgn = static_cast<duRgn*>(GetResObj(m_rgn.c_str(), DU_RES_RGN));
  if (!rgn) return;
  HRGN h = rgn->GetHRgn(0, 0, width, height);
  // After a successful call the system owns the region handle, so it must not be deleted here.
  if (h) SetWindowRgn(get_hwnd(), h, TRUE);
}

// Works in two passes: first every reference to the subtree is dropped, then the controls are
// destroyed. The window itself can't be removed, and an unknown or null name still returns TRUE.
// The search goes through the list, so it also finds controls whose repeated name is missing from
// m_names.
BOOL duWindow::RemovePlugin(const char* name) {
  std::lock_guard<std::recursive_mutex> lock(duWindowManager::Instance()->Lock());
  duPlugin* target = nullptr;
  for (duPlugin* p : m_plugins)
    if (p != this && name && NameOf(p) == name) {
      target = p;
      break;
    }
  if (!target) return TRUE;
  // Pre-order collection of the subtree.
  std::vector<duPlugin*> doomed;
  std::vector<duPlugin*> stack{target};
  while (!stack.empty()) {
    duPlugin* p = stack.back();
    stack.pop_back();
    doomed.push_back(p);
    std::vector<duPlugin*> kids;
    for (duPlugin* c = p->GetFirstChild(); c; c = c->GetNextSibling()) kids.push_back(c);
    // Children are pushed in reverse so that the first one is popped first. A with children B and
    // C, and D under B, gives A, B, D, C.
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(*it);
  }
  target->SetParent(nullptr);
  for (duPlugin* p : doomed) {
    if (m_capture.Is(p)) {
      m_capture.reset();
      if (GetCapture() == get_hwnd()) ::ReleaseCapture();
    }
    if (m_focus.Is(p)) m_focus.reset();
    if (m_hot.Is(p)) m_hot.reset();
    auto n = m_names.find(NameOf(p));
    // The name may belong to another control that registered it first; that entry has to stay.
    if (n != m_names.end() && n->second == p) m_names.erase(n);
    // Its timers stop and it leaves the hook list: handles would notice it
    // is gone, but the system timers must not tick on.
    for (auto t = m_timers.begin(); t != m_timers.end();) {
      if (t->second.Is(p)) {
        if (m_subclassed) ::KillTimer(m_subclassed, t->first);
        t = m_timers.erase(t);
      } else {
        ++t;
      }
    }
    m_hooks.erase(std::remove_if(m_hooks.begin(), m_hooks.end(), [p](const duPluginRef& r) { return r.Is(p); }),
                  m_hooks.end());
    m_plugins.erase(std::remove(m_plugins.begin(), m_plugins.end(), p), m_plugins.end());
  }
  // By now no list, name, timer or hook of this window refers to these controls, so code run by
  // their destruction can't reach them through it.
  for (duPlugin* p : doomed) duDestroyPlugin(p);
  return TRUE;
}

// Hooks run in the order they were added. Adding one again succeeds without a second entry, which
// would call it twice per message.
bool duWindow::AddHook(duPlugin* p) {
  for (auto& r : m_hooks)
    if (r.Is(p)) return true;
  m_hooks.emplace_back(p);
  return true;
}

BOOL duWindow::SetPluginCapture(duPlugin* p) {
  if (duPlugin* old = m_capture.get()) {
    // The old holder is told before the change and may remove p in response; the handle notices
    // that, and the capture is then not handed over.
    duPluginRef keep(p);
    old->OnCaptureChanged(p);
    if (!keep.get()) return FALSE;
  }
  m_capture = duPluginRef(p);
  HWND hwnd = get_hwnd();
  if (GetCapture() != hwnd) ::SetCapture(hwnd);
  return TRUE;
}

// The argument is ignored: whoever calls, the current holder loses the capture. It is told first,
// and m_capture is empty before the system capture is released.
BOOL duWindow::ReleasePluginCapture(duPlugin*) {
  if (duPlugin* old = m_capture.get()) old->OnCaptureChanged(nullptr);
  m_capture.reset();
  if (GetCapture() == get_hwnd()) ::ReleaseCapture();
  return TRUE;
}

// Timer ids are shared by the whole window: while a live control holds an id, a second request for
// it fails, even from the same control.
BOOL duWindow::SetPluginTimer(duPlugin* p, UINT id, UINT intervalMs) {
  auto it = m_timers.find(id);
  if (it != m_timers.end()) {
    // A handle whose control is gone no longer holds the id.
    if (it->second.get()) return FALSE;
    m_timers.erase(it);
  }
  m_timers[id] = duPluginRef(p);
  ::SetTimer(get_hwnd(), id, intervalMs, nullptr);
  return TRUE;
}

// The owner isn't compared, so the id alone decides which timer stops. WM_TIMER relies on this
// when it passes a null control.
BOOL duWindow::KillPluginTimer(duPlugin*, UINT id) {
  auto it = m_timers.find(id);
  if (it == m_timers.end()) return FALSE;
  ::KillTimer(get_hwnd(), id);
  m_timers.erase(it);
  return TRUE;
}

// Moves the focus in two halves: the old control gets the event and then OnKillFocus, the new one
// gets the event and then OnSetFocus. Presence is checked after each call, since any of them may
// remove either control. A disabled target changes nothing, and null just clears the focus.
void duWindow::SetFocusPlugin(duPlugin* p) {
  if (m_focus.Is(p) || (p && p->get_disable())) return;
  if (!p && !m_focus.get()) return;
  duPluginRef target(p);
  duPluginRef previous = m_focus;
  std::string targetName = NameOf(p);
  if (duPlugin* old = m_focus.get()) {
    std::string oldName = NameOf(old);
    FireEvent(old, DU_EVENT_KILLFOCUS, reinterpret_cast<std::intptr_t>(p), 0);
    // If the old control vanishes during its own notice, the focus stays empty and the new control
    // is not given it.
    if (!StillThere(old, oldName)) {
      m_focus.reset();
      return;
    }
    old->OnKillFocus(p);
    if (!StillThere(old, oldName)) {
      m_focus.reset();
      return;
    }
    if (!old->get_disable()) old->GetItem()->m_focus = 0;
    m_focus.reset();
  }
  if (p && target.get()) {
    FireEvent(p, DU_EVENT_SETFOCUS, 0, 0);
    if (target.get() && StillThere(p, targetName)) {
      // The handle yields null if the previous control has been destroyed in the meantime.
      p->OnSetFocus(previous.get());
      if (target.get() && StillThere(p, targetName)) {
        if (!p->get_disable()) p->GetItem()->m_focus = 1;
        // Set last, so m_focus doesn't yet name p while p handles its own focus event.
        m_focus = duPluginRef(p);
      }
    }
  }
  Redraw();
}

// Corners are tested before edges because a corner point meets both conditions. With a border of 4
// in a 200 by 100 client area, (2, 98) is left (2 < 4) and bottom (98 >= 96), so HTBOTTOMLEFT. A
// border of 0 always gives HTCLIENT.
int duWindow::HitTestBorder(POINT screen) {
  int b = m_borderSize;
  int code = HTCLIENT;
  if (b > 0) {
    POINT pt = screen;
    ScreenToClient(get_hwnd(), &pt);
    RECT cr;
    GetClientRect(get_hwnd(), &cr);
    int w = cr.right, h = cr.bottom;
    bool left = pt.x < b, right = pt.x >= w - b, top = pt.y < b, bottom = pt.y >= h - b;
    if (top && left)
      code = HTTOPLEFT;
    else if (top && right)
      code = HTTOPRIGHT;
    else if (bottom && left)
      code = HTBOTTOMLEFT;
    else if (bottom && right)
      code = HTBOTTOMRIGHT;
    else if (top)
      code = HTTOP;
    else if (left)
      code = HTLEFT;
    else if (right)
      code = HTRIGHT;
    else if (bottom)
      code = HTBOTTOM;
  }
  // RouteMouse reads this to keep a press on the sizing border from starting a caption drag.
  m_lastHitTest = code;
  return code;
}

bool duWindow::VisibleAt(duPlugin* p, POINT pt) const {
  if (!p->get_visible()) return false;
  RECT r;
  p->GetRect(&r);
  r = ClipToAncestors(r, p);
  // Right and bottom are exclusive, so a point on the shared edge of two neighbours belongs to one
  // of them.
  return pt.x >= r.left && pt.x < r.right && pt.y >= r.top && pt.y < r.bottom;
}

// Moves decide which control is hot; buttons and hover go to the capturing control or else the hot
// one, and the wheel goes to the capturing or else the focused one. Where an event is fired, it
// comes before the control's own method, which runs only if the control survived.
void duWindow::RouteMouse(UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND hwnd = get_hwnd();
  POINT pt = PointOf(lParam);
  duPlugin* capture = m_capture.get();
  // The stored capture counts only while the system capture is on this window too.
  bool captured = capture && GetCapture() == hwnd;
  auto fire = [&](duPlugin* target, int event) -> bool {
    std::string name = NameOf(target);
    FireEvent(target, event, pt.x, pt.y);
    if (!StillThere(target, name)) {
      if (m_hot.Is(target) || !m_hot.get()) m_hot.reset();
      return false;
    }
    return true;
  };

  if (msg == WM_MOUSEMOVE) {
    if (captured) {
      capture->OnMouseMove(pt);
      return;
    }
    duPlugin* found = nullptr;
    // The list is sorted from the top down, so the first control containing the point is the one
    // the user sees there.
    for (duPlugin* p : m_plugins)
      if (VisibleAt(p, pt)) {
        found = p;
        break;
      }
    // Entering another control leaves the hot one; a disabled control
    // becomes nobody's hot plugin, so clicks on it reach nobody.
    duPluginRef foundRef(found);
    if (found && !m_hot.Is(found)) {
      if (duPlugin* old = m_hot.get()) {
        // Resets both the class cursor and the current one, since the control entered next may
        // have no cursor of its own.
        SetClassLongPtr(hwnd, GCLP_HCURSOR, reinterpret_cast<LONG_PTR>(LoadCursor(nullptr, IDC_ARROW)));
        SetCursor(LoadCursor(nullptr, IDC_ARROW));
        std::string oldName = NameOf(old);
        FireEvent(old, DU_EVENT_MOUSELEAVE, pt.x, pt.y);
        if (StillThere(old, oldName)) old->OnMouseLeave(pt);
        m_hot.reset();
      }
      // The leave may have removed the control entered.
      found = foundRef.get();
    }
    if (found && !found->get_disable() && !m_hot.Is(found)) {
      if (auto* cur = static_cast<duCursor*>(found->GetResObj(found->get_cursor(), DU_RES_CURSOR))) {
        if (cur->get_hCursor()) {
          SetClassLongPtr(hwnd, GCLP_HCURSOR, reinterpret_cast<LONG_PTR>(cur->get_hCursor()));
          SetCursor(cur->get_hCursor());
        }
      }
      std::string name = NameOf(found);
      FireEvent(found, DU_EVENT_MOUSEIN, pt.x, pt.y);
      if (!StillThere(found, name)) {
        du::DebugLine("OnMouseMove pTemp: " + name + " is NULL\r\n");
        return;
      }
      found->OnMouseIn(pt);
      if (!StillThere(found, name)) return;
      // The control becomes hot only after surviving both enter calls. On the early returns above,
      // m_hot isn't set, so a later move tries again.
      m_hot = duPluginRef(found);
    }
    if (duPlugin* hot = m_hot.get())
      if (!hot->get_disable()) hot->OnMouseMove(pt);
    TRACKMOUSEEVENT tme;
    tme.dwFlags = TME_HOVER | TME_LEAVE;
    tme.hwndTrack = hwnd;
    tme.dwHoverTime = 300;
    TrackMouseEvent(&tme);
    return;
  }

  if (msg == WM_MOUSELEAVE) {
    if (captured) {
      if (fire(capture, DU_EVENT_MOUSELEAVE)) capture->OnMouseLeave(pt);
      return;
    }
    if (duPlugin* hot = m_hot.get())
      if (!hot->get_disable() && fire(hot, DU_EVENT_MOUSELEAVE)) hot->OnMouseLeave(pt);
    m_hot = duPluginRef(this);
    return;
  }

  if (msg == WM_MOUSEWHEEL) {
    duPlugin* target = captured ? capture : m_focus.get();
    // A capturing control gets the wheel even when disabled; a focused one must be enabled.
    if (target && (captured || !target->get_disable()))
      target->OnMouseWheel(GET_KEYSTATE_WPARAM(wParam), GET_WHEEL_DELTA_WPARAM(wParam), pt);
    return;
  }

  if (msg == WM_LBUTTONDOWN) SetFocus(hwnd);
  duPlugin* target = captured ? capture : nullptr;
  if (!target) {
    duPlugin* hot = m_hot.get();
    if (hot && !hot->get_disable()) target = hot;
  }
  if (target) {
    std::string name = NameOf(target);
    int event = 0;
    switch (msg) {
      case WM_LBUTTONDOWN:
        event = DU_EVENT_MOUSELDOWN;
        break;
      case WM_LBUTTONUP:
        event = DU_EVENT_MOUSELUP;
        break;
      case WM_LBUTTONDBLCLK:
        event = DU_EVENT_MOUSEDBCLICK;
        break;
      case WM_RBUTTONDOWN:
        event = DU_EVENT_MOUSERDOWN;
        break;
      case WM_RBUTTONUP:
        event = DU_EVENT_MOUSERUP;
        break;
      case WM_MOUSEHOVER:
        event = DU_EVENT_MOUSEHOVER;
        break;
    }
    if (!fire(target, event)) return;
    switch (msg) {
      case WM_LBUTTONDOWN:
        target->OnMouseLDown(pt);
        break;
      case WM_LBUTTONUP:
        target->OnMouseLUp(pt);
        break;
      case WM_LBUTTONDBLCLK:
        target->OnMouseDbClick(pt);
        break;
      case WM_RBUTTONDOWN:
        target->OnMouseRDown(pt);
        break;
      case WM_RBUTTONUP:
        target->OnMouseRUp(pt);
        break;
      case WM_MOUSEHOVER:
        target->OnMouseHover(pt);
        break;
    }
    if (!StillThere(target, name)) {
      if (m_capture.Is(target)) m_capture.reset();
      return;
    }
  }
  // captured was worked out before the handlers ran, so a control that took the capture during
  // this very press still goes on to receive the focus below.
  if (msg != WM_LBUTTONDOWN || captured) return;
  // A drag needs the window itself to be hot, meaning no control lies above it there. With a
  // caption height of 30, rows 0 to 29 start one.
  if (m_hot.Is(this) && m_captionHeight != -1 && m_lastHitTest == HTCLIENT && pt.y >= 0 && pt.y < m_captionHeight &&
      !IsZoomed(hwnd)) {
    BOOL drag = TRUE;
    SystemParametersInfo(SPI_GETDRAGFULLWINDOWS, 0, &drag, 0);
    m_savedDrag = drag;
    // The system's move loop takes the capture for itself, so ours is given up first.
    if (GetCapture() == hwnd) ::ReleaseCapture();
    POINT screen;
    GetCursorPos(&screen);
    SendMessage(hwnd, WM_SYSCOMMAND, 0xF019, MAKELPARAM(screen.x, screen.y));
  }
  // Read again because the event and handlers above may have changed the hot control.
  duPlugin* hot = m_hot.get();
  if (hot && !m_focus.Is(hot) && !hot->get_disable()) SetFocusPlugin(hot);
}

LRESULT duWindow::WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!IsWindow(hwnd)) return DefWindowProc(hwnd, msg, wParam, lParam);
  duWindowBusy busy(this);
  // Copied up front so that passOn works without touching the object.
  WNDPROC host = m_hostProc;
  auto passOn = [&]() -> LRESULT {
    return host ? CallWindowProc(host, hwnd, msg, wParam, lParam) : DefWindowProc(hwnd, msg, wParam, lParam);
  };
  // Hooks first; a hook that clears the flag ends the message.
  std::vector<duPluginRef> hooks = m_hooks;
  for (duPluginRef& r : hooks) {
    duPlugin* p = r.get();
    if (!p) continue;
    BOOL goOn = TRUE;
    LRESULT res = p->OnNotify(p, hwnd, msg, wParam, lParam, &goOn);
    if (!goOn) return res;
  }
  m_hooks.erase(std::remove_if(m_hooks.begin(), m_hooks.end(), [](const duPluginRef& r) { return !r.get(); }),
                m_hooks.end());

  switch (msg) {
    case WM_PAINT:
    case WM_PRINT: {
      if (wParam) {
        PaintWindow(reinterpret_cast<HDC>(wParam));
      } else {
        PAINTSTRUCT ps;
        // BeginPaint and EndPaint validate the update region; without the pair the system would
        // keep sending WM_PAINT.
        HDC dc = BeginPaint(hwnd, &ps);
        if (dc) PaintWindow(dc);
        EndPaint(hwnd, &ps);
      }
      return 0;
    }
    case WM_ERASEBKGND:
      // Reports the background as erased, because PaintWindow covers the client area in one copy
      // and a separate erase would flicker.
      return 1;
    case WM_SETCURSOR: {
      int code = LOWORD(lParam);
      int id = 0;
      if (code == HTLEFT || code == HTRIGHT)
        id = IDC_SIZEWE;
      else if (code == HTTOP || code == HTBOTTOM)
        id = IDC_SIZENS;
      else if (code == HTTOPLEFT || code == HTBOTTOMRIGHT)
        id = IDC_SIZENWSE;
      else if (code == HTTOPRIGHT || code == HTBOTTOMLEFT)
        id = IDC_SIZENESW;
      // Away from the sizing border the default procedure applies the class cursor, which
      // RouteMouse keeps in step with the hot control.
      if (!id) return DefWindowProc(hwnd, msg, wParam, lParam);
      SetCursor(LoadCursor(nullptr, id));
      return 1;
    }
    case WM_NCHITTEST:
      if (IsZoomed(hwnd)) {
        m_lastHitTest = HTCLIENT;
        return HTCLIENT;
      }
      return HitTestBorder(PointOf(lParam));
    case WM_GETMINMAXINFO: {
      auto* mmi = reinterpret_cast<MINMAXINFO*>(lParam);
      if (mmi) {
        RECT work = qm::win::GetWorkArea(hwnd);
        int ww = work.right - work.left, wh = work.bottom - work.top;
        // With a work area of 1920 by 1040, a maximum width of 800 and no maximum height, the cap
        // becomes 800 by 1040. The host receives the filled structure afterwards and can still
        // change it.
        mmi->ptMinTrackSize = POINT{m_minWidth, m_minHeight};
        // A maximum of 0 (or less) sets no cap.
        mmi->ptMaxSize =
            POINT{m_maxWidth > 0 ? std::min(ww, m_maxWidth) : ww, m_maxHeight > 0 ? std::min(wh, m_maxHeight) : wh};
        mmi->ptMaxTrackSize = mmi->ptMaxSize;
      }
      break;
    }
    case WM_WINDOWPOSCHANGED: {
      auto* wp = reinterpret_cast<WINDOWPOS*>(lParam);
      // During a drag WM_SIZING has laid out the tree already, so it isn't done again here.
      if (wp && !m_sizeMove && !(wp->flags & SWP_NOSIZE)) Relayout(wp->cx, wp->cy);
      break;
    }
    case WM_SIZING: {
      auto* r = reinterpret_cast<RECT*>(lParam);
      if (r) {
        RECT cur;
        GetRect(&cur);
        int w = r->right - r->left, h = r->bottom - r->top;
        // Only sizes are compared, since one rectangle is in screen coordinates and the other
        // starts at the client origin.
        if (w != cur.right - cur.left || h != cur.bottom - cur.top) Relayout(w, h);
      }
      break;
    }
    case WM_ENTERSIZEMOVE:
      m_sizeMove = true;
      break;
    case WM_EXITSIZEMOVE:
      // Puts back the full-drag setting that the caption drag or border press saved before its
      // loop began.
      SystemParametersInfo(SPI_SETDRAGFULLWINDOWS, static_cast<UINT>(m_savedDrag), nullptr, 0);
      m_sizeMove = false;
      break;
    case WM_NCLBUTTONDOWN:
      if (wParam >= HTLEFT && wParam <= HTBOTTOMRIGHT) {
        BOOL drag = TRUE;
        SystemParametersInfo(SPI_GETDRAGFULLWINDOWS, 0, &drag, 0);
        m_savedDrag = drag;
        SystemParametersInfo(SPI_SETDRAGFULLWINDOWS, TRUE, nullptr, 0);
        // Hit codes HTLEFT to HTBOTTOMRIGHT are 10 to 17, and the sizing command wants 1 to 8 for
        // the same edges: the bottom right corner gives SC_SIZE + 8.
        SendMessage(hwnd, WM_SYSCOMMAND, SC_SIZE + (wParam - 9), lParam);
      }
      break;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MOUSEHOVER:
    case WM_MOUSELEAVE:
    case WM_MOUSEWHEEL: {
      duPluginRef self(this);
      RouteMouse(msg, wParam, lParam);
      // If the object itself was destroyed while routing, its members must not be touched, and the
      // message ends here.
      if (!self.get()) return 0;
      break;
    }
    case WM_KEYDOWN:
    case WM_KEYUP: {
      duPlugin* f = m_focus.get();
      if (f && !f->get_disable()) {
        UINT repeat = LOWORD(lParam), flags = HIWORD(lParam);
        if (msg == WM_KEYDOWN)
          f->OnKeyDown(static_cast<UINT>(wParam), repeat, flags);
        else
          f->OnKeyUp(static_cast<UINT>(wParam), repeat, flags);
      }
      break;
    }
    case WM_TIMER: {
      auto it = m_timers.find(static_cast<UINT>(wParam));
      // An id not listed here isn't a control's timer, so it goes on to the host.
      if (it == m_timers.end()) break;
      duPlugin* p = it->second.get();
      UINT id = static_cast<UINT>(wParam);
      if (!p) {
        KillPluginTimer(nullptr, id);
        break;
      }
      std::string name = NameOf(p);
      p->OnTimer(id);
      // If the control went away during its own tick, its timer must not fire again. When
      // RemovePlugin has already cleared the id, this call does nothing.
      if (!StillThere(p, name)) KillPluginTimer(nullptr, id);
      break;
    }
    default:
      break;
  }
  // The host may have been detached by what happened above; it still gets
  // its own procedure's answer.
  return passOn();
}

void duDrawThroughCopy(HDC dc, const RECT& whole, const RECT& keep,
                       const std::function<void(HDC copy, const RECT* area, std::uint8_t* bits)>& draw) {
  int w = whole.right - whole.left, h = whole.bottom - whole.top;
  if (keep.right <= keep.left || keep.bottom <= keep.top) return;
  if (w <= 0 || h <= 0 || w > qm::kMaxImageSide || h > qm::kMaxImageSide) return;
  duPaintBuffer buffer;
  HBITMAP bmp = buffer.Prepare(dc, w, h);
  if (!bmp) return;
  HDC copy = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(copy, bmp);
  // The copy's pixels start as what lies beneath.
  BitBlt(copy, 0, 0, w, h, dc, whole.left, whole.top, SRCCOPY);
  // Shifts the origin so that draw can use client coordinates: with whole.left = 100, x = 100
  // lands in column 0. The raw bits don't know about this shift, which is why the area is passed
  // along with them.
  SetViewportOrgEx(copy, -whole.left, -whole.top, nullptr);
  draw(copy, &whole, buffer.Bits());
  SetViewportOrgEx(copy, 0, 0, nullptr);
  // With whole starting at 100 and keep covering 120 to 180, this copies 60 columns from column 20
  // of the copy.
  BitBlt(dc, keep.left, keep.top, keep.right - keep.left, keep.bottom - keep.top, copy, keep.left - whole.left,
         keep.top - whole.top, SRCCOPY);
  SelectObject(copy, old);
  DeleteDC(copy);
}

void duWindow::DrawPlugin(duPlugin* p, HDC bufferDc, std::uint8_t* bits, int width, int height) {
  RECT r;
  p->GetRect(&r);
  RECT whole{0, 0, width, height};
  // A control within its ancestors can draw straight into the window's buffer; one that sticks out
  // goes through a copy, so its overhang can't land on others.
  if (InsideAll(r, p)) {
    p->DrawObject(bufferDc, &whole, bits);
    return;
  }
  duDrawThroughCopy(bufferDc, r, ClipToAncestors(r, p),
                    [p](HDC copy, const RECT* area, std::uint8_t* copyBits) { p->DrawObject(copy, area, copyBits); });
}

void duWindow::PaintWindow(HDC dc) {
  std::lock_guard<std::recursive_mutex> lock(duWindowManager::Instance()->Lock());
  HWND hwnd = get_hwnd();
  RECT cr;
  GetClientRect(hwnd, &cr);
  int w = cr.right - cr.left, h = cr.bottom - cr.top;
  if (w <= 0 || h <= 0 || w > qm::kMaxImageSide || h > qm::kMaxImageSide) return;
  duPaintBuffer nested;
  // If drawing a control sets off another paint of this window, the inner one gets a buffer of its
  // own and leaves the half-drawn outer picture alone.
  duPaintBuffer& buffer = m_paintBuffer.InUse() ? nested : m_paintBuffer;
  HBITMAP bmp = buffer.Prepare(dc, w, h);
  if (!bmp) return;
  std::uint8_t* bits = buffer.Bits();
  buffer.SetInUse(true);
  HDC mem = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(mem, bmp);
  // Controls may remove others while drawing: walk a copy by handles.
  std::vector<duPluginRef> order(m_plugins.rbegin(), m_plugins.rend());
  for (duPluginRef& r : order) {
    duPlugin* p = r.get();
    if (p && p->get_visible()) DrawPlugin(p, mem, bits, w, h);
  }
  // Native child windows are not painted over.
  HRGN clip = CreateRectRgn(0, 0, w, h);
  for (HWND child = GetWindow(hwnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if (!IsWindowVisible(child)) continue;
    RECT wr;
    GetWindowRect(child, &wr);
    POINT tl{wr.left, wr.top}, br{wr.right, wr.bottom};
    ScreenToClient(hwnd, &tl);
    ScreenToClient(hwnd, &br);
    HRGN cut = CreateRectRgn(tl.x, tl.y, br.x, br.y);
    // Cut out, not toggled: where two child windows overlap stays cut.
    CombineRgn(clip, clip, cut, RGN_DIFF);
    DeleteObject(cut);
  }
  SelectClipRgn(dc, clip);
  BitBlt(dc, 0, 0, w, h, mem, 0, 0, SRCCOPY);
  // The device context belongs to the caller, so the clip is taken off again. SelectClipRgn works
  // on a copy of the region, which leaves clip to be deleted here.
  SelectClipRgn(dc, nullptr);
  DeleteObject(clip);
  // The bitmap belongs to the buffer and must be out of the memory context before that context is
  // deleted.
  SelectObject(mem, old);
  DeleteDC(mem);
  buffer.SetInUse(false);
}

// Without a style group the window draws no background of its own; the other controls are still
// painted by PaintWindow.
void duWindow::DrawObject(HDC dc, const RECT* area, std::uint8_t* bits) {
  auto* group = static_cast<duStyleGroup*>(GetResObj(get_style(), DU_RES_STYLEGROUP));
  if (!group) return;
  RECT r;
  GetRect(&r);
  group->Draw(dc, area, bits, &r, get_state(), get_text());
}
