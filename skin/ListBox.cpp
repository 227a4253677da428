/*
 * Implements a list box that draws text rows from its own items, a list whose rows are child
 * controls, and a node that shows or hides a group of other controls. Both lists look up a named
 * scroll bar in OnCreate, hide it, and work out what is in view again as rows, size or scroll
 * position change. Hot and selected rows are remembered by serial number or by handle, because an
 * event handler may remove rows or even the control; the local handles named self detect the
 * latter.
 */
#include "skin/ListBox.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/win/Gdi.h"
#include "skin/Resources.h"
#include "skin/ScrollBar.h"
#include "skin/Window.h"
#include "skin/WindowManager.h"

namespace {

constexpr int kStateAll = 0x3D1F;

duStyleGroup* StyleGroup(const duPlugin* p, const char* name) {
  return static_cast<duStyleGroup*>(p->GetResObj(name, DU_RES_STYLEGROUP));
}

// Shows or hides a control, telling its watchers only of a change.
void Show(duPlugin* p, bool visible) {
  // The stored flag is compared as a bool, so any non-zero value counts as visible.
  if (p && p->GetItem() && (p->GetItem()->m_visible != 0) != visible) p->put_visible(visible);
}

bool IsAncestor(const duPlugin* ancestor, const duPlugin* p) {
  for (const duPlugin* a = p ? p->GetParent() : nullptr; a; a = a->GetParent())
    if (a == ancestor) return true;
  return false;
}

// The scroll bar a list names. A clone's names carry the suffix of the
// clone's own name: its own scroll bar is the named one with that suffix.
duPlugin* FindScrollBar(duPlugin* list, const std::string& name) {
  const duItemBase* item = list->GetItem();
  const std::string& from = item->m_cloneFrom;
  // A clone of "list" named "list_2" that names the scroll bar "bar" looks for "bar_2": the suffix
  // is what follows the original name.
  if (!from.empty() && item->m_name.size() > from.size() && item->m_name.compare(0, from.size(), from) == 0) {
    std::string own = name + item->m_name.substr(from.size());
    duPlugin* bar = list->GetPluginByName(own.c_str());
    // The suffixed bar counts only when it sits somewhere inside this list; otherwise the plain
    // name is looked up.
    if (IsAncestor(list, bar)) return bar;
  }
  return list->GetPluginByName(name.c_str());
}

// The right and bottom edges are outside, so a point on the border of two touching rectangles
// belongs to one of them only.
bool Contains(const RECT& r, POINT pt) { return pt.x >= r.left && pt.x < r.right && pt.y >= r.top && pt.y < r.bottom; }

RECT RectOf(const duPlugin* p) {
  RECT r;
  p->GetRect(&r);
  return r;
}

}  // namespace

// ---------------------------------------------------------------------------
// List box

struct duListBox::Item {
  // Identifies the row for m_hot and m_sel whatever its index becomes; 0 stands for no row.
  std::uint64_t serial;
  int height;
  int state;
  int iconX, iconY, iconWidth, iconHeight;
  HICON icon;
  std::string text;
  std::string style;
};

duListBox::duListBox() = default;
duListBox::~duListBox() = default;

void duListBox::RegisterControlProperty() {
  RegisterProperty("itemheight", DU_PROPERTY_LONG, &m_itemHeight);
  RegisterProperty("itemstyle", DU_PROPERTY_STYLEGROUP, &m_itemStyle);
  RegisterProperty("itemiconx", DU_PROPERTY_LONG, &m_itemIconX);
  RegisterProperty("itemicony", DU_PROPERTY_LONG, &m_itemIconY);
  RegisterProperty("itemiconwidth", DU_PROPERTY_LONG, &m_itemIconWidth);
  RegisterProperty("itemiconheight", DU_PROPERTY_LONG, &m_itemIconHeight);
  RegisterProperty("bordersize", DU_PROPERTY_LONG, &m_borderSize);
  RegisterProperty("vertscrollbar", DU_PROPERTY_STRING, &m_scrollName);
  RegisterEvent(DU_EVENT_LBSELCHANGED, "LbSelChanged", DU_SCRIPT_INT, DU_SCRIPT_INT);
  RegisterEvent(DU_EVENT_LBHOVER, "LbHover", DU_SCRIPT_INT, DU_SCRIPT_INT);
  RegisterEvent(DU_EVENT_LBRBUTTONDOWN, "LbRButtonDown", DU_SCRIPT_INT, DU_SCRIPT_INT);
  RegisterEvent(DU_EVENT_LBLBUTTONDBCLICK, "LbLButtonDbClick", DU_SCRIPT_INT, DU_SCRIPT_INT);
}

void duListBox::OnCreate() {
  m_scroll = duPluginRef(FindScrollBar(this, m_scrollName));
  // Hiding the bar may run a watcher that removes the list, so the list checks that it still
  // exists before going on.
  duPluginRef self(this);
  Show(m_scroll.get(), false);
  if (self) UpdateRange();
}

void duListBox::Resize(const RECT* parentArea) {
  duPlugin::Resize(parentArea);
  UpdateRange();
}

// Takes any index and gives null outside the range, so the -1 of a failed search can be passed
// straight in. Rows are allocated one by one, so the pointer survives insertions and ends with its
// own row.
duListBox::Item* duListBox::At(int index) const {
  if (index < 0 || index >= GetItemCount()) return nullptr;
  return m_items[index].get();
}

duListBox::Item* duListBox::BySerial(std::uint64_t serial) const { return At(IndexOf(serial)); }

int duListBox::IndexOf(std::uint64_t serial) const {
  if (serial == 0) return -1;
  for (int i = 0; i < GetItemCount(); ++i)
    if (m_items[i]->serial == serial) return i;
  return -1;
}

int duListBox::GetHotIndex() const { return IndexOf(m_hot); }
int duListBox::GetSelIndex() const { return IndexOf(m_sel); }

int duListBox::InsertItem(int index, const char* text) {
  int count = GetItemCount();
  // Both -1 and the item count append; anything else outside the range is refused with -1.
  if (index < -1 || index > count) return -1;
  if (index == -1) index = count;
  // The row copies the list's current height, icon and style defaults, so changing these later
  // affects new rows only.
  auto item = std::make_unique<Item>(Item{m_nextSerial++, m_itemHeight, static_cast<int>(qm::kStateNormal), m_itemIconX,
                                          m_itemIconY, m_itemIconWidth, m_itemIconHeight, nullptr, text ? text : "",
                                          m_itemStyle});
  m_items.insert(m_items.begin() + index, std::move(item));
  UpdateRange();
  return index;
}

BOOL duListBox::RemoveAt(int index, int) {
  if (!At(index)) return FALSE;
  std::uint64_t serial = m_items[index]->serial;
  // Only references to the removed row are cleared; others need no correction, since serials do
  // not shift as indexes do.
  if (m_hot == serial) m_hot = 0;
  if (m_sel == serial) m_sel = 0;
  m_items.erase(m_items.begin() + index);
  // The view moves back two rows, stopping at 0: first row 5 becomes 3, and 1 becomes 0.
  m_first = std::clamp(m_first - 2, 0, GetItemCount());
  UpdateRange();
  return TRUE;
}

void duListBox::RemoveAll(int, int) {
  // The serial counter keeps running, so a serial saved before the clearing does not match a row
  // added afterwards.
  m_items.clear();
  m_hot = m_sel = 0;
  m_first = m_last = 0;
  Show(m_scroll.get(), false);
}

// Makes a getter and a setter for one number of a row. A bad index reads as 0 and is ignored on
// writing. The setters only store the value: a new height counts in the visible range at the next
// UpdateRange, and nothing is repainted here.
#define DU_ITEM_FIELD(Name, field)                  \
  int duListBox::GetItem##Name(int index) const {   \
    const Item* item = At(index);                   \
    return item ? item->field : 0;                  \
  }                                                 \
  void duListBox::SetItem##Name(int index, int v) { \
    if (Item* item = At(index)) item->field = v;    \
  }
DU_ITEM_FIELD(Height, height)
DU_ITEM_FIELD(IconX, iconX)
DU_ITEM_FIELD(IconY, iconY)
DU_ITEM_FIELD(IconWidth, iconWidth)
DU_ITEM_FIELD(IconHeight, iconHeight)
#undef DU_ITEM_FIELD

HICON duListBox::GetItemIcon(int index) const {
  const Item* item = At(index);
  return item ? item->icon : nullptr;
}
void duListBox::SetItemIcon(int index, HICON icon) {
  if (Item* item = At(index)) item->icon = icon;
}
// The pointer belongs to the row and holds until its text changes or the row is removed.
const char* duListBox::GetItemText(int index) const {
  const Item* item = At(index);
  return item ? item->text.c_str() : "";
}
void duListBox::SetItemText(int index, const char* text) {
  if (Item* item = At(index)) item->text = text ? text : "";
}
const char* duListBox::GetItemStyle(int index) const {
  const Item* item = At(index);
  return item ? item->style.c_str() : "";
}
void duListBox::SetItemStyle(int index, const char* style) {
  if (Item* item = At(index)) item->style = du::CutText(style ? style : "");
}

// A bad index clears the hot row. Row states are left alone and nothing is redrawn.
void duListBox::SetHotItem(int index) {
  const Item* item = At(index);
  m_hot = item ? item->serial : 0;
}

// Adds row heights from m_first until they fill the space inside the borders. The row that fills
// it becomes m_last, and the bar is set up and shown; if the rows run out first, m_last is the
// item count, one past the last row.
void duListBox::UpdateRange() {
  int count = GetItemCount();
  m_first = std::clamp(m_first, 0, count);
  int height = get_height() - 2 * m_borderSize;
  long long sum = 0;
  for (int i = m_first; i < count; ++i) {
    sum += m_items[i]->height;
    // With 50 pixels and rows of 20, the sums are 20, 40 and 60: row 2 is the last in view, but
    // only two rows are whole. With 40 pixels row 1 fits exactly and counts as whole.
    if (sum < height) continue;
    m_last = i;
    if (duPlugin* bar = m_scroll.get()) {
      // The page counts the items shown whole, so that the bar scrolls until
      // the last item is shown whole.
      int whole = sum == height ? i - m_first + 1 : i - m_first;
      if (auto* scroll = dynamic_cast<duScroll*>(bar)) {
        scroll->put_maxpos(count);
        scroll->put_step(1);
        scroll->put_page(std::max(1, whole));
      }
      Show(bar, true);
    }
    return;
  }
  // Away from the top the bar is left as it is, even if the remaining rows fit, because there are
  // still rows above to scroll back to.
  if (m_first == 0) Show(m_scroll.get(), false);
  m_last = count;
}

int duListBox::VScroll(int action, int pos) {
  if (action < 1 || action > 7) return 0;
  // The position is the index of the first row in view; UpdateRange brings it into range.
  m_first = pos;
  UpdateRange();
  Redraw();
  return 0;
}

LRESULT duListBox::OnNotify(duPlugin* source, HWND, UINT msg, WPARAM first, LPARAM second, BOOL*) {
  if (msg == DU_EVENT_VSCROLL && source && m_scroll.Is(source))
    VScroll(static_cast<int>(first), static_cast<int>(second));
  return 0;
}

// Walks down from the first row in view, since rows may differ in height. Points on the border or
// below the last row give -1.
int duListBox::HitTest(POINT pt) const {
  RECT r = RectOf(this);
  int left = r.left + m_borderSize, right = r.right - m_borderSize;
  int top = r.top + m_borderSize, bottom = r.bottom - m_borderSize;
  if (pt.x < left || pt.x >= right || pt.y < top || pt.y >= bottom) return -1;
  // m_last can equal the item count when the rows do not fill the view, so it is limited before it
  // is used as an index.
  int last = std::min(m_last, GetItemCount() - 1);
  for (int i = m_first; i <= last; ++i) {
    int next = top + m_items[i]->height;
    if (pt.y >= top && pt.y < next) return i;
    top = next;
  }
  return -1;
}

void duListBox::SetItemState(std::uint64_t serial, int state) {
  // Serial 0, or that of a removed row, finds nothing, so callers need no check of their own.
  if (Item* item = BySerial(serial)) item->state = state;
}

void duListBox::OnMouseMove(POINT pt) {
  const Item* under = At(HitTest(pt));
  std::uint64_t serial = under ? under->serial : 0;
  // Movement within one row, or over empty space with no hot row, causes no repaint.
  if (serial == m_hot) return;
  SetItemState(m_hot, qm::kStateNormal);
  SetItemState(serial, qm::kStateOver);
  m_hot = serial;
  Redraw();
}

void duListBox::OnMouseLeave(POINT) {
  SetItemState(m_hot, qm::kStateNormal);
  m_hot = 0;
  Redraw();
}

void duListBox::OnMouseLDown(POINT) {
  // The press goes to the hot row set by the last mouse move, not to the point of the click; with
  // no hot row it clears the selection.
  int hot = GetHotIndex();
  SetItemState(m_sel, qm::kStateNormal);
  if (hot < 0) {
    m_sel = 0;
    Redraw();
    return;
  }
  // The serial is kept rather than the index, because handlers may insert or remove rows and shift
  // it.
  std::uint64_t pressed = m_hot;
  duPluginRef self(this);
  // m_sel still holds the old selection here, so handlers receive the old index, or -1 for none,
  // and the new one.
  FireEvent(this, DU_EVENT_LBSELCHANGED, GetSelIndex(), hot);
  // The handlers may have removed the list or the item.
  if (!self || !BySerial(pressed)) return;
  m_sel = pressed;
  SetItemState(m_sel, qm::kStateFocus);
  Redraw();
}

void duListBox::FireHot(int id) {
  int hot = GetHotIndex();
  if (hot >= 0) FireEvent(this, id, hot, 0);
}

void duListBox::OnMouseRDown(POINT) { FireHot(DU_EVENT_LBRBUTTONDOWN); }
void duListBox::OnMouseHover(POINT) { FireHot(DU_EVENT_LBHOVER); }
void duListBox::OnMouseDbClick(POINT) { FireHot(DU_EVENT_LBLBUTTONDBCLICK); }

void duListBox::OnMouseWheel(UINT keys, int delta, POINT pt) {
  duPlugin* bar = m_scroll.get();
  // The list does not scroll on its own: the wheel goes to the bar, and does nothing while the bar
  // is hidden.
  if (bar && bar->get_visible()) bar->OnMouseWheel(keys, delta, pt);
}

void duListBox::DrawObject(HDC dc, const RECT* area, std::uint8_t* bits) {
  RECT r = RectOf(this);
  if (duStyleGroup* group = StyleGroup(this, get_style())) group->Draw(dc, area, bits, &r, get_state(), get_text());
  RECT inner{r.left + m_borderSize, r.top + m_borderSize, r.right - m_borderSize, r.bottom - m_borderSize};
  duPlugin* bar = m_scroll.get();
  // Rows stop at the bar while it is visible and use the full inner width otherwise.
  int right = inner.right - (bar && bar->get_visible() ? bar->get_width() : 0);
  // The last row may reach below the inner rectangle, so the rows are drawn by way of a copy, with
  // that rectangle as the limit.
  duDrawThroughCopy(dc, r, inner, [&](HDC copy, const RECT* whole, std::uint8_t* copyBits) {
    int top = inner.top;
    int last = std::min(m_last, GetItemCount() - 1);
    for (int i = m_first; i <= last; ++i) {
      const Item& item = *m_items[i];
      RECT ir{inner.left, top, right, top + item.height};
      top = ir.bottom;
      // Hot wins over selected, and selected over the row's own state, so a selected row looks hot
      // while the pointer is on it.
      int state = item.serial == m_hot ? qm::kStateOver : item.serial == m_sel ? qm::kStateFocus : item.state;
      if (duStyleGroup* g = StyleGroup(this, item.style.c_str()))
        g->Draw(copy, whole, copyBits, &ir, state, item.text.c_str());
    }
  });
}

// ---------------------------------------------------------------------------
// List of child controls

void duListBoxEx::RegisterControlProperty() {
  RegisterProperty("itemstyle", DU_PROPERTY_STYLEGROUP, &m_itemStyle);
  RegisterProperty("vertscrollbar", DU_PROPERTY_STRING, &m_scrollName);
  RegisterEvent(DU_EVENT_LBEXSELCHANGED, "LbExSelChanged", DU_SCRIPT_OBJECT, DU_SCRIPT_OBJECT);
  RegisterEvent(DU_EVENT_LBEXDBCLICK, "LbExDbClick", DU_SCRIPT_OBJECT, DU_SCRIPT_NONE);
  RegisterEvent(DU_EVENT_LBEXHOVER, "LbExHover", DU_SCRIPT_OBJECT, DU_SCRIPT_NONE);
  RegisterEvent(DU_EVENT_LBEXRBUTTONDOWN, "LbExRButtonDown", DU_SCRIPT_OBJECT, DU_SCRIPT_NONE);
}

void duListBoxEx::OnCreate() {
  // Hooking makes the host's messages arrive in OnNotify with this control as the source; the
  // pointer handling in OnMessage depends on it.
  HookWindowMessage();
  m_scroll = duPluginRef(FindScrollBar(this, m_scrollName));
  duPluginRef self(this);
  Show(m_scroll.get(), false);
  if (self) RefreshPane();
}

std::vector<duPlugin*> duListBoxEx::Items() const {
  std::vector<duPlugin*> items;
  for (duPlugin* c = GetFirstChild(); c; c = c->GetNextSibling())
    if (!m_scroll.Is(c) && c->GetItem() && c->GetItem()->m_visible) items.push_back(c);
  return items;
}

// Lays out in passes: stacks the children from the top as if unscrolled, sets up the bar, fits the
// widths beside it, and finally moves everything up by the scroll position.
void duListBoxEx::RefreshPane() {
  if (!GetItem()) return;
  RECT r = RectOf(this);
  std::vector<duPlugin*> items = Items();
  long long sum = 0;
  int inView = 0, below = 0;
  for (duPlugin* c : items) {
    // Each child starts where the one before it ended: heights of 30 and 20 give tops of 0 and 30,
    // and the next child starts at 50.
    c->put_pos_top(below);
    c->put_pos_vertanchor(0);
    c->Resize(&r);
    sum += c->get_height();
    // Children that are only partly in view count too.
    if (c->get_bottom() > r.top && c->get_top() < r.bottom) ++inView;
    below = c->get_bottom() - r.top;
  }
  auto* bar = dynamic_cast<duScroll*>(m_scroll.get());
  if (bar) {
    bool show = sum > r.bottom - r.top;
    // Showing the bar tells its watchers, who may remove the list or it.
    duPluginRef self(this), barRef(bar);
    Show(bar, show);
    if (!self || !barRef) return;
    // The watchers may have added, removed or hidden children, so the pointers collected earlier
    // are not used again.
    items = Items();
    if (show) {
      int n = static_cast<int>(items.size());
      // With 10 children and 4 in view, the range is 11 and the position stops at 7, which leaves
      // the last three children below the hidden ones.
      if (bar->get_pos() > n + 1 - inView) bar->put_pos(n + 1 - inView);
      bar->put_maxpos(n + 1);
      bar->put_step(1);
      bar->put_page(inView);
    }
  }
  bool barShown = bar && bar->get_visible();
  int barWidth = barShown ? bar->get_width() : 0;
  int available = r.right - r.left - barWidth;
  for (duPlugin* c : items) {
    // In a list 200 wide with a bar of 16, a child with anchor 0 and a left offset of 4 becomes
    // 180 wide. Anchor 2 keeps its width and moves clear of the bar.
    int anchor = c->get_pos_horzanchor();
    if (anchor == 0) c->put_pos_width(available - std::abs(c->get_pos_left()));
    if (anchor == 2) c->put_pos_right(barWidth);
    c->Resize(&r);
  }
  duPlugin::Resize(nullptr);
  if (!barShown) return;
  r = RectOf(this);
  long long shift = 0;
  // The position counts children, not pixels: position 2 over heights of 30 and 20 moves the list
  // up by 50.
  for (int i = 0; i < bar->get_pos() && i < static_cast<int>(items.size()); ++i) shift += items[i]->get_height();
  RECT shifted{r.left, static_cast<LONG>(r.top - shift), r.right, static_cast<LONG>(r.bottom - shift)};
  for (duPlugin* c : items) c->Resize(&shifted);
  bar->Resize(nullptr);
}

// Null clears the field. Otherwise only a visible direct child other than the scroll bar is
// accepted, and anything else leaves the field unchanged.
void duListBoxEx::Store(duPluginRef& field, duPlugin* p) {
  if (!p) {
    field.reset();
    return;
  }
  if (p->GetParent() == this && p->get_visible() && !m_scroll.Is(p)) field = duPluginRef(p);
}

bool duListBoxEx::Inside(POINT pt) const { return Contains(RectOf(this), pt); }

duPlugin* duListBoxEx::ChildAt(POINT pt) const {
  for (duPlugin* c : Items())
    if (Contains(RectOf(c), pt)) return c;
  return nullptr;
}

// Moving onto another child also drops a pending press, so releasing the button there selects
// nothing.
void duListBoxEx::MakeHot(duPlugin* child) {
  if (m_hot.Is(child)) return;
  m_hot = duPluginRef(child);
  m_press.reset();
  Redraw();
}

void duListBoxEx::FireChild(int id, duPlugin* child, duPlugin* second) {
  // The handles drop a child a handler removes.
  FireEvent(this, id, reinterpret_cast<std::intptr_t>(child), reinterpret_cast<std::intptr_t>(second));
}

LRESULT duListBoxEx::OnNotify(duPlugin* source, HWND, UINT msg, WPARAM wParam, LPARAM lParam, BOOL*) {
  // The coordinates are sign-extended from 16 bits, because they can be negative while the mouse
  // is captured.
  if (source == this) {
    // A hooked message of the host; it goes on to its normal handling.
    OnMessage(msg, wParam, POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
  } else if (msg == DU_EVENT_VSCROLL && source && m_scroll.Is(source)) {
    duPluginRef self(this);
    RefreshPane();
    if (self) Redraw();
  }
  return 0;
}

// The hook delivers mouse messages for the whole host window, so each case decides for itself
// whether the point concerns this list.
void duListBoxEx::OnMessage(UINT msg, WPARAM wParam, POINT pt) {
  duPluginRef self(this);
  bool inside = Inside(pt);
  switch (msg) {
    case WM_MOUSEMOVE:
      if (!inside) {
        if (m_hot) {
          m_hot.reset();
          Redraw();
        }
      } else if (duPlugin* child = ChildAt(pt)) {
        MakeHot(child);
      } else if (m_hot || m_press) {
        m_hot.reset();
        m_press.reset();
        Redraw();
      }
      break;
    case WM_LBUTTONDOWN:
      m_inside = inside;
      m_press = m_hot;
      if (m_press) Redraw();
      break;
    case WM_LBUTTONUP:
      if (duPlugin* pressed = m_press.get()) {
        // The handle empties itself if a handler removes the child, so the selection ends up empty
        // rather than pointing at a deleted control.
        duPluginRef keep(pressed);
        FireChild(DU_EVENT_LBEXSELCHANGED, m_sel.get(), pressed);
        if (!self) return;
        m_sel = keep;
        Redraw();
      }
      break;
    case WM_LBUTTONDBLCLK:
      m_inside = inside;
      if (inside && m_hot) FireChild(DU_EVENT_LBEXDBCLICK, m_hot.get(), nullptr);
      break;
    case WM_RBUTTONDOWN:
      m_inside = inside;
      if (!inside) {
        if (m_hot) {
          m_hot.reset();
          Redraw();
        }
      } else if (duPlugin* child = ChildAt(pt)) {
        // The child is made hot first, so the event names the one under the pointer even if no
        // mouse move came before.
        MakeHot(child);
        if (self && m_hot) FireChild(DU_EVENT_LBEXRBUTTONDOWN, m_hot.get(), nullptr);
      } else {
        m_hot.reset();
        m_press.reset();
      }
      break;
    case WM_MOUSEHOVER:
      if (inside && m_hot) FireChild(DU_EVENT_LBEXHOVER, m_hot.get(), nullptr);
      break;
    case WM_MOUSEWHEEL:
      // Wheel messages carry screen coordinates, so the test against the list's rectangle does not
      // apply; m_inside, set at the last button press, decides instead.
      if (duPlugin* bar = m_scroll.get())
        if (bar->get_visible() && m_inside)
          bar->OnMouseWheel(GET_KEYSTATE_WPARAM(wParam), GET_WHEEL_DELTA_WPARAM(wParam), pt);
      break;
    default:
      break;
  }
}

void duListBoxEx::DrawObject(HDC dc, const RECT* area, std::uint8_t* bits) {
  duPluginRef self(this);
  // Laying out before drawing picks up children added, hidden or resized since the last paint. It
  // can change the bar's visibility and so run watchers, hence the check that follows.
  RefreshPane();
  if (!self) return;
  RECT r = RectOf(this);
  if (duStyleGroup* group = StyleGroup(this, get_style())) group->Draw(dc, area, bits, &r, kStateAll, get_text());
  duStyleGroup* itemGroup = StyleGroup(this, m_itemStyle.c_str());
  if (!itemGroup) return;
  for (duPlugin* c : Items()) {
    int state = qm::kStateNormal;
    if (m_sel.Is(c)) state = qm::kStateFocus;
    // The hot state is applied last and so replaces the selected look.
    if (m_hot.Is(c)) state = m_press ? qm::kStatePress : qm::kStateOver;
    RECT cr = RectOf(c);
    if (cr.bottom <= r.top || cr.top >= r.bottom) continue;
    if (cr.top >= r.top && cr.bottom <= r.bottom) {
      itemGroup->Draw(dc, area, bits, &cr, state, c->get_text());
      continue;
    }
    // A child partly in view is cut to the list's height: one from 90 to 120 in a list ending at
    // 100 keeps 90 to 100.
    RECT keep{cr.left, std::max(cr.top, r.top), cr.right, std::min(cr.bottom, r.bottom)};
    duDrawThroughCopy(dc, cr, keep, [&](HDC copy, const RECT* whole, std::uint8_t* copyBits) {
      itemGroup->Draw(copy, whole, copyBits, &cr, state, c->get_text());
    });
  }
}

// ---------------------------------------------------------------------------
// Panel node

namespace {

// Moves `p` right behind `anchor` in their parent's child order.
void MoveAfter(duPlugin* p, duPlugin* anchor) {
  // Both controls must share a parent and differ from each other; AppendItem checks this.
  // Unlinking comes first, so the anchor's next sibling is read from the repaired chain: in A B C
  // D, moving D behind A gives A D B C.
  duPlugin* parent = p->GetParent();
  // Unlink.
  duPlugin* before = p->GetPreSibling();
  duPlugin* after = p->GetNextSibling();
  if (before)
    before->SetNextSibling(after);
  else
    parent->SetFirstChild(after);
  if (after)
    after->SetPreSibling(before);
  else
    parent->SetLastChild(before);
  // Link behind the anchor.
  duPlugin* next = anchor->GetNextSibling();
  p->SetPreSibling(anchor);
  p->SetNextSibling(next);
  anchor->SetNextSibling(p);
  if (next)
    next->SetPreSibling(p);
  else
    parent->SetLastChild(p);
}

}  // namespace

void duIMPanelNode::RegisterControlProperty() {
  RegisterEvent(DU_EVENT_IMPEXPAND, "ImpExpand", DU_SCRIPT_BOOL, DU_SCRIPT_NONE);
}

void duIMPanelNode::DrawObject(HDC dc, const RECT* area, std::uint8_t* bits) {
  RECT r = RectOf(this);
  if (duStyleGroup* group = StyleGroup(this, get_style())) group->Draw(dc, area, bits, &r, get_state(), get_text());
}

BOOL duIMPanelNode::AppendItem(duPlugin* p) {
  if (!p || !GetItem()) return FALSE;
  // The manager's lock is held while the member list and the sibling links change together.
  std::lock_guard<std::recursive_mutex> lock(duWindowManager::Instance()->Lock());
  duPlugin* anchor = this;
  // The new member goes behind the last one that still exists, or behind the node itself, which
  // keeps the group together in order.
  for (auto it = m_members.rbegin(); it != m_members.rend(); ++it)
    if (duPlugin* m = it->get()) {
      anchor = m;
      break;
    }
  m_members.emplace_back(p);
  duPlugin* parent = p->GetParent();
  // Only siblings of the node are moved; a control elsewhere in the tree still becomes a member
  // but keeps its place.
  if (p != anchor && parent && parent == duPlugin::GetParent() && anchor->GetParent() == parent &&
      anchor->GetNextSibling() != p)
    MoveAfter(p, anchor);
  return TRUE;
}

// A member that was destroyed keeps its slot, so a valid index can also give null.
duPlugin* duIMPanelNode::GetItem(int index) const {
  if (index < 0 || index >= GetItemCount()) return nullptr;
  return m_members[index].get();
}

// Ends the membership of the first live member with that name; the control itself stays as it is.
BOOL duIMPanelNode::RemoveItem(const char* name) {
  if (!name) return FALSE;
  for (auto it = m_members.begin(); it != m_members.end(); ++it) {
    duPlugin* m = it->get();
    if (m && std::strcmp(m->get_name(), name) == 0) {
      m_members.erase(it);
      return TRUE;
    }
  }
  return FALSE;
}

void duIMPanelNode::Expand(BOOL expand) {
  duPluginRef self(this);
  // Showing a member tells its watchers, who may remove members or the node.
  std::vector<duPluginRef> members = m_members;
  for (duPluginRef& m : members)
    if (duPlugin* p = m.get()) {
      p->put_visible(expand);
      if (!self) return;
    }
  // The flag and the look change only after the members were shown or hidden, and the event comes
  // last, so nothing here touches the node after its handlers run.
  m_expanded = expand ? 1 : 0;
  put_state(expand ? qm::kStateChecked : qm::kStateNormal);
  FireEvent(this, DU_EVENT_IMPEXPAND, m_expanded, 0);
}

void duIMPanelNode::OnMouseIn(POINT) {
  // The expanded node has its own over and pressed looks, so pointing at it does not make it seem
  // collapsed.
  put_state(Checked() ? qm::kStateCheckedOver : qm::kStateOver);
  Redraw();
}

void duIMPanelNode::OnMouseLeave(POINT) {
  put_state(Checked() ? qm::kStateChecked : qm::kStateNormal);
  Redraw();
}

void duIMPanelNode::OnMouseLDown(POINT) {
  put_state(Checked() ? qm::kStateCheckedPress : qm::kStatePress);
  Redraw();
}

void duIMPanelNode::OnMouseLUp(POINT) {
  int state = get_state();
  duPluginRef self(this);
  // The pressed look records what the press started on, so a release collapses an expanded node
  // and expands a collapsed one. If the pointer left in between, OnMouseLeave has removed that
  // look, and the release toggles nothing.
  if (state == static_cast<int>(qm::kStateCheckedPress)) {
    put_state(qm::kStateNormal);
    Expand(FALSE);
  } else if (state == static_cast<int>(qm::kStatePress)) {
    put_state(qm::kStateChecked);
    Expand(TRUE);
  } else {
    put_state(Checked() ? qm::kStateChecked : qm::kStateNormal);
  }
  if (self) Redraw();
}
