/*
 * Holds what controls have in common: their place in a tree, layout, state, events and their
 * making from an XML description. The data sits in a duItemBase that owns the plugin, and methods
 * called before SetItem has bound one do nothing or return a fallback. ParseXmlElement builds the
 * tree breadth-first, giving each control its properties and rectangle before its children are
 * made. Painting, focus, capture, timers and hooks go to the duWindow found by the control's hwnd.
 * FireEvent takes an event up through the ancestors, then to a script function, then to the host
 * window.
 */
#include "skin/Plugin.h"

#include <tinyxml.h>

#include <cstring>

#include <deque>
#include <thread>
#include "platform/Paths.h"

#include "platform/win/Gdi.h"
#include "skin/PropertyGroup.h"
#include "skin/Resources.h"
#include "skin/Window.h"
#include "skin/WindowManager.h"

// ---------------------------------------------------------------------------
// Handles

duPluginRef::duPluginRef(duPlugin* p) : m_plugin(p) {
  if (p) m_token = p->LifeToken();
}

// ---------------------------------------------------------------------------
// Item

duItemBase::duItemBase(duPlugin* plugin) : m_plugin(plugin) {}

duItemBase::~duItemBase() {
  // The plugin goes first: its destructor may still look at its item.
  m_plugin.reset();
  m_properties.reset();
}

TiXmlElement* duItemBase::GetElement() const { return m_properties ? m_properties->GetElement() : nullptr; }

// Common events are searched before the item's own. They are returned through the single
// m_commonEvent slot, so the next lookup of a common event on this item overwrites the result; use
// it before asking again.
const duEventInfo* duItemBase::GetEventInfo(int id) {
  struct Common {
    int id;
    const char* name;
    int first, second;
  };
  static const Common kCommon[] = {
      {DU_EVENT_SHOWCONTROL, "ShowControl", DU_SCRIPT_BOOL, DU_SCRIPT_NONE},
      {DU_EVENT_MOUSEIN, "MouseIn", DU_SCRIPT_INT, DU_SCRIPT_INT},
      {DU_EVENT_MOUSELEAVE, "MouseLeave", DU_SCRIPT_INT, DU_SCRIPT_INT},
      {DU_EVENT_MOUSELDOWN, "MouseLDown", DU_SCRIPT_INT, DU_SCRIPT_INT},
      {DU_EVENT_MOUSELUP, "MouseLUp", DU_SCRIPT_INT, DU_SCRIPT_INT},
      {DU_EVENT_MOUSERDOWN, "MouseRDown", DU_SCRIPT_INT, DU_SCRIPT_INT},
      {DU_EVENT_MOUSERUP, "MouseRUp", DU_SCRIPT_INT, DU_SCRIPT_INT},
      {DU_EVENT_MOUSEHOVER, "MouseHover", DU_SCRIPT_INT, DU_SCRIPT_INT},
      {DU_EVENT_MOUSEDBCLICK, "MouseDbClick", DU_SCRIPT_INT, DU_SCRIPT_INT},
      {DU_EVENT_KILLFOCUS, "KillFocus", DU_SCRIPT_OBJECT, DU_SCRIPT_NONE},
      {DU_EVENT_SETFOCUS, "SetFocus", DU_SCRIPT_NONE, DU_SCRIPT_NONE},
  };
  for (const Common& c : kCommon)
    if (c.id == id) {
      m_commonEvent = duEventInfo{c.id, c.name, c.first, c.second};
      return &m_commonEvent;
    }
  for (const duEventInfo& e : m_events)
    if (e.id == id) return &e;
  return nullptr;
}

// An item owns its plugin and deletes it in its destructor, so a bound plugin must go through its
// item; deleting both would free it twice.
void duDestroyPlugin(duPlugin* plugin) {
  if (!plugin) return;
  if (duItemBase* item = plugin->GetItem())
    delete item;
  else
    delete plugin;
}

duWindow* duFindWindow(HWND hwnd) {
  if (!hwnd || !duWindowManager::Exists()) return nullptr;
  return duWindowManager::Instance()->duGetWindow(hwnd);
}

// ---------------------------------------------------------------------------
// Plugin: binding and plain forwards

duPlugin::duPlugin() = default;
duPlugin::~duPlugin() = default;

void duPlugin::SetItem(duItemBase* item) {
  if (!m_item) m_item = item;
}

#define DU_ITEM_OR(fallback) \
  if (!m_item) return fallback

// The pointer is into the item's own string: it is good until the name is next changed or the item
// is destroyed, so copy it to keep it.
const char* duPlugin::get_name() const {
  DU_ITEM_OR(nullptr);
  return m_item->m_name.c_str();
}
void duPlugin::put_name(const char* name) {
  if (m_item) m_item->m_name = du::CutText(name ? name : "");
}
const char* duPlugin::get_style() const {
  DU_ITEM_OR(nullptr);
  return m_item->m_style.c_str();
}
void duPlugin::put_style(const char* style) {
  if (m_item) m_item->m_style = du::CutText(style ? style : "");
}
const char* duPlugin::get_text() const {
  DU_ITEM_OR(nullptr);
  return m_item->m_text.c_str();
}
void duPlugin::put_text(const char* text) {
  if (m_item) m_item->m_text = text ? text : "";
}
const char* duPlugin::get_cursor() const {
  DU_ITEM_OR(nullptr);
  return m_item->m_cursor.c_str();
}
void duPlugin::put_cursor(const char* cursor) {
  if (m_item) m_item->m_cursor = du::CutText(cursor ? cursor : "");
}
BOOL duPlugin::get_disable() const {
  DU_ITEM_OR(FALSE);
  return m_item->m_disable;
}
void duPlugin::put_disable(BOOL disable) {
  if (m_item) m_item->m_disable = disable ? 1 : 0;
}
HWND duPlugin::get_hwnd() const {
  DU_ITEM_OR(nullptr);
  return m_item->m_hwnd;
}
void duPlugin::put_hwnd(HWND hwnd) {
  if (m_item) m_item->m_hwnd = hwnd;
}
const char* duPlugin::GetType() const {
  DU_ITEM_OR(nullptr);
  return m_item->m_type.c_str();
}
void duPlugin::SetType(const char* type) {
  if (m_item) m_item->m_type = du::CutText(type ? type : "");
}
int duPlugin::GetZorder() const {
  DU_ITEM_OR(0);
  return m_item->m_zorder;
}
void duPlugin::SetZorder(int z) {
  if (m_item) m_item->m_zorder = z;
}
BOOL duPlugin::GetRect(RECT* rect) const {
  DU_ITEM_OR(FALSE);
  if (!rect) return FALSE;
  *rect = m_item->m_rect;
  return TRUE;
}
// Stores the rectangle as given and lays out no children. The next Resize of a control with a
// parent computes it again from the position values.
BOOL duPlugin::SetRect(const RECT* rect) {
  DU_ITEM_OR(FALSE);
  if (!rect) return FALSE;
  m_item->m_rect = *rect;
  return TRUE;
}
std::intptr_t duPlugin::GetUserData() const {
  DU_ITEM_OR(0);
  return m_item->m_userData;
}
void duPlugin::SetUserData(std::intptr_t data) {
  if (m_item) m_item->m_userData = data;
}

// Null outputs are skipped. SetPosition writes the array in this same order, so the two lists must
// be changed together.
void duPlugin::GetPosition(int* left, int* top, int* right, int* bottom, int* horzanchor, int* vertanchor, int* width,
                           int* height) const {
  if (!m_item) return;
  int* outs[8] = {left, top, right, bottom, horzanchor, vertanchor, width, height};
  for (int i = 0; i < 8; ++i)
    if (outs[i]) *outs[i] = m_item->m_pos[i];
}
void duPlugin::SetPosition(int left, int top, int right, int bottom, int horzanchor, int vertanchor, int width,
                           int height) {
  if (!m_item) return;
  int v[8] = {left, top, right, bottom, horzanchor, vertanchor, width, height};
  std::memcpy(m_item->m_pos, v, sizeof v);
}

#define DU_POS_ACCESS(name, index)                    \
  int duPlugin::get_pos_##name() const {              \
    DU_ITEM_OR(0);                                    \
    return m_item->m_pos[duItemBase::index];          \
  }                                                   \
  void duPlugin::put_pos_##name(int v) {              \
    if (m_item) m_item->m_pos[duItemBase::index] = v; \
  }
DU_POS_ACCESS(left, kLeft)
DU_POS_ACCESS(top, kTop)
DU_POS_ACCESS(right, kRight)
DU_POS_ACCESS(bottom, kBottom)
DU_POS_ACCESS(horzanchor, kHorzAnchor)
DU_POS_ACCESS(vertanchor, kVertAnchor)
DU_POS_ACCESS(width, kWidth)
DU_POS_ACCESS(height, kHeight)
#undef DU_POS_ACCESS

#define DU_LINK_ACCESS(Name, field)       \
  duPlugin* duPlugin::Get##Name() const { \
    DU_ITEM_OR(nullptr);                  \
    return m_item->field;                 \
  }                                       \
  void duPlugin::Set##Name(duPlugin* p) { \
    if (m_item) m_item->field = p;        \
  }
DU_LINK_ACCESS(FirstChild, m_firstChild)
DU_LINK_ACCESS(LastChild, m_lastChild)
DU_LINK_ACCESS(PreSibling, m_preSibling)
DU_LINK_ACCESS(NextSibling, m_nextSibling)
#undef DU_LINK_ACCESS

duPlugin* duPlugin::GetParent() const {
  DU_ITEM_OR(nullptr);
  return m_item->m_parent;
}

// A parent is set once: to move a control, detach it with null first, as a second parent is
// ignored. Attaching appends it as the last child and starts it with no children of its own, so a
// control gets its parent before its children, as ParseXmlElement does.
void duPlugin::SetParent(duPlugin* parent) {
  if (!m_item) return;
  if (parent) {
    if (m_item->m_parent || !parent->GetItem()) return;
    // The control itself or one of its descendants as parent would close a
    // loop in the tree.
    for (duPlugin* a = parent; a; a = a->GetParent())
      if (a == this) return;
    m_item->m_firstChild = m_item->m_lastChild = nullptr;
    m_item->m_nextSibling = m_item->m_preSibling = nullptr;
    m_item->m_parent = parent;
    duItemBase* pi = parent->GetItem();
    if (!pi->m_lastChild) {
      pi->m_firstChild = pi->m_lastChild = this;
    } else {
      duPlugin* last = pi->m_lastChild;
      last->GetItem()->m_nextSibling = this;
      m_item->m_preSibling = last;
      pi->m_lastChild = this;
    }
    return;
  }
  // Detaching joins the neighbours and moves the parent's ends where needed. With children A, B,
  // C, taking out B links A to C and leaves both ends alone; taking out C makes B the last child.
  // The control's own child links stay, so its subtree goes with it.
  duPlugin* old = m_item->m_parent;
  duPlugin* prev = m_item->m_preSibling;
  duPlugin* next = m_item->m_nextSibling;
  if (prev && prev->GetItem()) prev->GetItem()->m_nextSibling = next;
  if (next && next->GetItem()) next->GetItem()->m_preSibling = prev;
  if (old && old->GetItem()) {
    duItemBase* pi = old->GetItem();
    if (pi->m_firstChild == this) pi->m_firstChild = next;
    if (pi->m_lastChild == this) pi->m_lastChild = prev;
  }
  m_item->m_parent = nullptr;
  m_item->m_preSibling = m_item->m_nextSibling = nullptr;
}

int duPlugin::GetChildCount() const {
  DU_ITEM_OR(0);
  int n = 0;
  for (duPlugin* c = m_item->m_firstChild; c; c = c->GetNextSibling()) ++n;
  return n;
}

int duPlugin::GetPropertyCount() const {
  DU_ITEM_OR(0);
  return m_item->m_properties ? m_item->m_properties->GetCount() : 0;
}
const char* duPlugin::GetPropertyAt(int index) const {
  DU_ITEM_OR(nullptr);
  return m_item->m_properties ? m_item->m_properties->GetNameAt(index) : nullptr;
}
BOOL duPlugin::SaveProperties() {
  DU_ITEM_OR(FALSE);
  return m_item->m_properties && m_item->m_properties->SaveProperties();
}
// Fails until the item has a property group, which ParseOne makes just before it calls
// RegisterControlProperty. LoadProperties runs later, so `value` must still point to a living
// field then, normally a member of the control.
BOOL duPlugin::RegisterProperty(const char* name, int type, void* value) {
  DU_ITEM_OR(FALSE);
  if (!m_item->m_properties) return FALSE;
  return m_item->m_properties->AddProperty(name, type, value);
}

// ---------------------------------------------------------------------------
// Visibility, focus, state

BOOL duPlugin::get_visible() const {
  DU_ITEM_OR(FALSE);
  if (!m_item->m_visible) return FALSE;
  // Walk the ancestors iteratively: deep trees must not deepen the stack.
  for (duPlugin* p = m_item->m_parent; p; p = p->GetParent()) {
    if (!p->GetItem() || !p->GetItem()->m_visible) return FALSE;
  }
  return TRUE;
}

// Hiding a parent does not change the flags of its children; get_visible combines them. OnShow
// therefore gets the combined result, so an edit whose own flag is off stays hidden when its
// parent is shown again. The event carries the flag asked for, and fires even when it did not
// change.
void duPlugin::put_visible(BOOL visible) {
  if (!m_item) return;
  m_item->m_visible = visible ? 1 : 0;
  // Native windows of the subtree follow the new visibility.
  std::deque<duPlugin*> queue{this};
  while (!queue.empty()) {
    duPlugin* p = queue.front();
    queue.pop_front();
    const char* type = p->GetType();
    if (type &&
        (std::strcmp(type, "hwndobj") == 0 || std::strcmp(type, "edit") == 0 || std::strcmp(type, "combobox") == 0))
      p->OnShow(p->get_visible());
    for (duPlugin* c = p->GetFirstChild(); c; c = c->GetNextSibling()) queue.push_back(c);
  }
  FireEvent(this, DU_EVENT_SHOWCONTROL, visible ? 1 : 0, 0);
}

BOOL duPlugin::get_focus() const {
  DU_ITEM_OR(FALSE);
  return m_item->m_focus;
}

// Giving up the focus clears the window's focus control just when that is this one, so a late call
// cannot take the focus from another control.
void duPlugin::put_focus(BOOL focus) {
  if (!m_item) return;
  if (!m_item->m_disable) m_item->m_focus = focus ? 1 : 0;
  duWindow* w = duFindWindow(m_item->m_hwnd);
  if (!w) return;
  if (focus)
    w->SetFocusPlugin(this);
  else if (w->GetFocusPlugin() == this)
    w->SetFocusPlugin(nullptr);
}

// The state reported is derived from the stored one and two flags. Disable wins over everything
// else, while focus replaces just the plain normal or checked state: a focused control stored as
// normal reports kStateFocus, but one stored as pressed still reports pressed.
int duPlugin::get_state() const {
  DU_ITEM_OR(0);
  int s = m_item->m_state;
  if (s & qm::kStateCheckedMask) {
    if (m_item->m_disable) return qm::kStateCheckedDisable;
    if (m_item->m_focus && s == static_cast<int>(qm::kStateChecked)) return qm::kStateCheckedFocus;
    return s;
  }
  if (m_item->m_disable) return qm::kStateDisable;
  if (m_item->m_focus && s == static_cast<int>(qm::kStateNormal)) return qm::kStateFocus;
  return s;
}

// These four states are what get_state derives from the flags. Were one stored, it would still be
// reported after the control is enabled again or loses the focus.
void duPlugin::put_state(int state) {
  if (!m_item) return;
  if (state == static_cast<int>(qm::kStateFocus) || state == static_cast<int>(qm::kStateDisable) ||
      state == static_cast<int>(qm::kStateCheckedFocus) || state == static_cast<int>(qm::kStateCheckedDisable))
    return;
  m_item->m_state = state;
}

// ---------------------------------------------------------------------------
// Rectangle edges

int duPlugin::get_left() const { return m_item ? m_item->m_rect.left : 0; }
int duPlugin::get_top() const { return m_item ? m_item->m_rect.top : 0; }
int duPlugin::get_right() const { return m_item ? m_item->m_rect.right : 0; }
int duPlugin::get_bottom() const { return m_item ? m_item->m_rect.bottom : 0; }
int duPlugin::get_width() const { return m_item ? m_item->m_rect.right - m_item->m_rect.left : 0; }
int duPlugin::get_height() const { return m_item ? m_item->m_rect.bottom - m_item->m_rect.top : 0; }
void duPlugin::put_left(int v) {
  if (m_item) m_item->m_rect.left = v;
}
void duPlugin::put_top(int v) {
  if (m_item) m_item->m_rect.top = v;
}
void duPlugin::put_right(int v) {
  if (m_item) m_item->m_rect.right = v;
}
void duPlugin::put_bottom(int v) {
  if (m_item) m_item->m_rect.bottom = v;
}
// The left edge stays and the right one moves: with left at 10, a width of 50 puts right at 60.
// put_left moves one edge alone, so setting left to 20 afterwards shrinks the width to 40.
void duPlugin::put_width(int v) {
  if (m_item) m_item->m_rect.right = m_item->m_rect.left + v;
}
void duPlugin::put_height(int v) {
  if (m_item) m_item->m_rect.bottom = m_item->m_rect.top + v;
}

// ---------------------------------------------------------------------------
// Layout

bool duLayoutAxis(int pStart, int pEnd, int first, int second, int anchor, int size, LONG* outStart, LONG* outEnd) {
  // Another anchor leaves both outputs untouched, and as Resize does not look at the result, the
  // control keeps its former edges on this axis.
  if (anchor < 0 || anchor > 2) return false;
  // 64-bit intermediate values: skins may hold any number.
  const long long W = static_cast<long long>(pEnd) - pStart;
  long long s, e;
  // Anchor 0 takes the size in pixels, 1 as a percentage of the parent, and 2 ignores it and uses
  // the second margin. Centred in a parent from 0 to 200, a size of 50 gives 75 to 125 with anchor
  // 0, as does 25 with anchor 1. With anchor 2 a second margin of 20 is used on both sides, giving
  // 20 to 180.
  if (first == DU_POS_CENTER) {
    if (anchor == 0) {
      s = pStart + (W - size) / 2;
      e = s + size;
    } else if (anchor == 1) {
      long long span = W * size / 100;
      s = pStart + (W - span) / 2;
      e = s + span;
    } else {
      s = static_cast<long long>(pStart) + second;
      e = static_cast<long long>(second < 0 ? pStart : pEnd) - second;
    }
  } else {
    // A negative margin is measured from the opposite edge. In a parent from 0 to 200, first -30
    // with size 20 and anchor 0 gives 170 to 190. With anchor 2, first 10 and second 20 give 10 to
    // 180, while second -60 puts the end at 60.
    s = static_cast<long long>(first < 0 ? pEnd : pStart) + first;
    if (anchor == 0)
      e = s + size;
    else if (anchor == 1)
      e = s + W * size / 100;
    else
      e = static_cast<long long>(second < 0 ? pStart : pEnd) - second;
  }
  // Values outside 32 bits stop at the limit instead of wrapping: a start of 2000000000 with an
  // equal size would end at 4000000000 and is held at 2147483647.
  auto clamp = [](long long v) -> LONG {
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return static_cast<LONG>(v);
  };
  *outStart = clamp(s);
  *outEnd = clamp(e);
  return true;
}

// parentArea stands in for the parent's rectangle for this control alone; the children get null
// and so measure against the rectangle just computed here, which must be set before they are
// visited. A control without a parent keeps its rectangle and lays out just its children.
void duPlugin::Resize(const RECT* parentArea) {
  if (!m_item) return;
  if (duPlugin* parent = m_item->m_parent) {
    RECT parentRect;
    if (parentArea)
      parentRect = *parentArea;
    else
      parent->GetRect(&parentRect);
    const int* v = m_item->m_pos;
    duLayoutAxis(parentRect.left, parentRect.right, v[duItemBase::kLeft], v[duItemBase::kRight],
                 v[duItemBase::kHorzAnchor], v[duItemBase::kWidth], &m_item->m_rect.left, &m_item->m_rect.right);
    duLayoutAxis(parentRect.top, parentRect.bottom, v[duItemBase::kTop], v[duItemBase::kBottom],
                 v[duItemBase::kVertAnchor], v[duItemBase::kHeight], &m_item->m_rect.top, &m_item->m_rect.bottom);
  }
  // Each child lays itself out (and its own children) by its own Resize.
  // The depth is that of the tree, which the description's depth bounds.
  for (duPlugin* c = GetFirstChild(); c; c = c->GetNextSibling()) c->Resize(nullptr);
}

// ---------------------------------------------------------------------------
// Window-level operations

duPlugin* duPlugin::GetPluginByName(const char* name) const {
  DU_ITEM_OR(nullptr);
  duWindow* w = duFindWindow(m_item->m_hwnd);
  return w ? w->FindPlugin(name) : nullptr;
}

void duPlugin::Redraw() {
  if (!m_item || !get_visible()) return;
  HWND hwnd = m_item->m_hwnd;
  duWindow* w = duFindWindow(hwnd);
  if (!w || !IsWindow(hwnd)) return;
  // Painting happens on the host's thread. From another thread the window is merely invalidated
  // and painted later; on the host's thread the whole window, not just this control, is painted
  // before the call returns.
  if (!w->OnHostThread()) {
    InvalidateRect(hwnd, nullptr, TRUE);
    return;
  }
  HDC dc = GetDC(hwnd);
  if (!dc) return;
  w->PaintWindow(dc);
  ReleaseDC(hwnd, dc);
}

// Needs the hwnd to be set and its window to be known to the manager, so it is called from
// OnCreate rather than a constructor. The mutex is recursive, so a thread already holding it may
// hook as well.
BOOL duPlugin::HookWindowMessage() {
  DU_ITEM_OR(FALSE);
  duWindow* w = duFindWindow(m_item->m_hwnd);
  if (!w) return FALSE;
  std::lock_guard<std::recursive_mutex> lock(duWindowManager::Instance()->Lock());
  return w->AddHook(this);
}

// Callers static_cast the result to the class that goes with `type`, so the two must match. They
// also have to expect null, which comes back when there is no manager or no resource manager.
duResBase* duPlugin::GetResObj(const char* name, int type) const {
  if (!m_item || !duWindowManager::Exists()) return nullptr;
  duResManager* res = duWindowManager::Instance()->duGetResManager();
  return res ? res->duGetResObj(name, type) : nullptr;
}

duPlugin* duPlugin::Clone(duPlugin* parent, int suffix) {
  if (!m_item || !parent) return nullptr;
  return duWindowManager::Instance()->duClone(this, parent, suffix);
}

// Inside the class, unqualified calls to SetCapture, ReleaseCapture, SetTimer and KillTimer find
// these members and not the Win32 functions of the same names.
BOOL duPlugin::SetCapture() {
  DU_ITEM_OR(FALSE);
  duWindow* w = duFindWindow(m_item->m_hwnd);
  return w ? w->SetPluginCapture(this) : FALSE;
}
BOOL duPlugin::ReleaseCapture() {
  DU_ITEM_OR(FALSE);
  duWindow* w = duFindWindow(m_item->m_hwnd);
  return w ? w->ReleasePluginCapture(this) : FALSE;
}
BOOL duPlugin::SetTimer(UINT id, UINT intervalMs) {
  DU_ITEM_OR(FALSE);
  duWindow* w = duFindWindow(m_item->m_hwnd);
  return w ? w->SetPluginTimer(this, id, intervalMs) : FALSE;
}
BOOL duPlugin::KillTimer(UINT id) {
  DU_ITEM_OR(FALSE);
  duWindow* w = duFindWindow(m_item->m_hwnd);
  return w ? w->KillPluginTimer(this, id) : FALSE;
}

// ---------------------------------------------------------------------------
// Events

BOOL duPlugin::RegisterEvent(int id, const char* name, int firstType, int secondType) {
  DU_ITEM_OR(FALSE);
  if (!name || !*name) return FALSE;
  // An id already in use, common events included, is refused and the first registration stays. Ids
  // are kept for each item, so different control types may reuse the same number.
  if (m_item->GetEventInfo(id)) return FALSE;
  m_item->m_events.push_back(duEventInfo{id, du::CutText(name), firstType, secondType});
  return TRUE;
}

// `source` is the control the event is about, while the climb starts at the parent of this one.
// The result is the host window's answer, or 0 when the event ends before reaching it.
LRESULT duPlugin::FireEvent(duPlugin* source, int id, std::intptr_t first, std::intptr_t second) {
  DU_ITEM_OR(0);
  // Climb to the root: every ancestor sees the event in turn, nearest first.
  // The chain is walked by handles, since a watcher may remove controls.
  duPluginRef here(this);
  duPlugin* root = this;
  for (duPlugin* p = GetParent(); p; p = p->GetParent()) {
    duPluginRef ref(p);
    // Not read after the call: a watcher cannot stop the event through it, just by being removed
    // itself.
    BOOL goOn = TRUE;
    p->OnNotify(source, p->get_hwnd(), static_cast<UINT>(id), static_cast<WPARAM>(first), static_cast<LPARAM>(second),
                &goOn);
    // The next step reads the parent link of p, so a removed ancestor ends the event here, before
    // the script and the host.
    if (!ref.get()) return 0;
    root = p;
  }
  duItemBase* rootItem = root->GetItem();
  if (!rootItem) return 0;
  // Copied out now because the script called below may remove the root item or close the window;
  // that is also why IsWindow is asked afterwards.
  HWND hwnd = rootItem->m_hwnd;
  duWindow* window = duFindWindow(hwnd);
  duWindowBusy busy(window);
  duPluginRef src(source);
  CallEventScript(rootItem, id, source, first, second);
  // The script may have removed the source; the host still hears of it by
  // the pointer it was fired with (it compares names only while it exists).
  duNotifyRecord record{id, first, second};
  if (!hwnd || !IsWindow(hwnd)) return 0;
  // The record lies on this stack frame, so the message has to be sent, not posted, and its
  // receiver must not keep the pointer. The source is passed as null once the script has removed
  // it.
  return SendMessage(hwnd, qm::kWmSkinNotify, reinterpret_cast<WPARAM>(src.get() ? source : nullptr),
                     reinterpret_cast<LPARAM>(&record));
}

void CallEventScript(duItemBase* root, int id, duPlugin* source, std::intptr_t first, std::intptr_t second) {
  if (!root || !source || !source->GetItem()) return;
  const duEventInfo* info = source->GetItem()->GetEventInfo(id);
  if (!info) return;
  duWindow* window = duFindWindow(root->m_hwnd);
  if (!window) return;
  // The function name joins window, control and event: window "main", control "bar" and event
  // "MenuPopup" call main_bar_MenuPopup. Renaming either one therefore changes which function is
  // called.
  std::string fn = std::string(window->get_name()) + "_" + source->get_name() + "_" + info->name;
  std::vector<duScriptArg> args = {duScriptArg::Object(source), duScriptArg::Typed(info->firstType, first),
                                   duScriptArg::Typed(info->secondType, second)};
  duWindowManager::Instance()->duCallScript(fn.c_str(), args);
}

// ---------------------------------------------------------------------------
// Building a tree from the description

namespace {

// A missing attribute leaves the field as it was, unlike the text, which becomes empty.
void ReadName(const TiXmlElement* e, const char* attr, std::string& field) {
  if (const char* v = e->Attribute(attr)) field = du::CutText(v);
}

void ParseOne(duItemBase* item, TiXmlElement* element) {
  duPlugin* plugin = item->GetPlugin();
  item->m_type = du::CutText(element->Value() ? element->Value() : "");
  ReadName(element, "name", item->m_name);
  ReadName(element, "style", item->m_style);
  ReadName(element, "cursor", item->m_cursor);
  ReadName(element, "clonefrom", item->m_cloneFrom);
  const char* text = element->Attribute("text");
  item->m_text = text ? text : "";
  if (const char* vis = element->Attribute("visible")) {
    if (qm::EqualsNoCase(vis, "true"))
      item->m_visible = 1;
    else if (qm::EqualsNoCase(vis, "false"))
      item->m_visible = 0;
  }
  item->m_zorder = du::ParseInt(element->Attribute("zorder"));
  int* pos = item->m_pos;
  // "center" is accepted for left and top alone, in lower case, and becomes the DU_POS_CENTER that
  // duLayoutAxis looks for in its first margin. The comparison is made just when the number read
  // is 0, so ordinary values skip it.
  auto edge = [&](const char* name) {
    const char* v = element->Attribute(name);
    int n = du::ParseInt(v);
    if (n == 0 && v && std::strcmp(v, "center") == 0) n = DU_POS_CENTER;
    return n;
  };
  pos[duItemBase::kLeft] = edge("left");
  pos[duItemBase::kTop] = edge("top");
  pos[duItemBase::kRight] = du::ParseInt(element->Attribute("right"));
  pos[duItemBase::kBottom] = du::ParseInt(element->Attribute("bottom"));
  pos[duItemBase::kHorzAnchor] = du::ParseInt(element->Attribute("horzanchor"));
  pos[duItemBase::kVertAnchor] = du::ParseInt(element->Attribute("vertanchor"));
  // "%d%%" reads the leading number whether or not the sign follows.
  pos[duItemBase::kWidth] = du::ParseInt(element->Attribute("width"));
  pos[duItemBase::kHeight] = du::ParseInt(element->Attribute("height"));

  // The order matters: RegisterProperty refuses to work without the group, and LoadProperties can
  // fill just the fields registered before it.
  item->m_properties = std::make_unique<duPropertyGroup>(element);
  plugin->RegisterControlProperty();
  item->m_properties->LoadProperties();

  // Layout comes after loading because a Resize override may use loaded values, as duMenuBar does
  // with its item margins. The parent already has its rectangle, since it was taken from the queue
  // earlier.
  if (item->m_parent) {
    plugin->Resize(nullptr);
  } else {
    // The root has nothing to be placed against, so it starts at 0, 0 and takes width and height
    // as pixels whatever its anchors say.
    item->m_rect = RECT{0, 0, pos[duItemBase::kWidth], pos[duItemBase::kHeight]};
  }
}

}  // namespace

void ParseXmlElement(duItemBase* item, TiXmlElement* element) {
  if (!item || !element || !item->GetPlugin()) return;
  // Breadth-first over the elements, so that no skin depth can exhaust the
  // stack; each control is complete before its children are made.
  std::deque<std::pair<duItemBase*, TiXmlElement*>> queue{{item, element}};
  duWindowManager* mgr = duWindowManager::Instance();
  while (!queue.empty()) {
    auto [it, el] = queue.front();
    queue.pop_front();
    // For a root holding A and B, with A holding C, the order is root, A, B, C: a control's parent
    // is complete by the time its own turn comes.
    ParseOne(it, el);
    duPlugin* parent = it->GetPlugin();
    for (TiXmlElement* child = el->FirstChildElement(); child; child = child->NextSiblingElement()) {
      duPlugin* p = mgr->duCreatePlugin(child->Value());
      if (!p) continue;  // unregistered type: skipped with its subtree
      // Parent and hwnd are set before the child is queued, because ParseOne picks the layout by
      // the parent, and the window lookups need the hwnd. SetParent appends, so the children keep
      // the order of their elements.
      p->SetParent(parent);
      p->put_hwnd(it->m_hwnd);
      queue.emplace_back(p->GetItem(), child);
    }
  }
}
