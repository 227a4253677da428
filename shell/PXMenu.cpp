/*
 * Shows popup menus with cascading submenus in windows of their own. TrackMenu lays the items out,
 * creates the window, takes the mouse capture and runs a message loop until that window is gone;
 * WndProc finds the object through the window's user data and hands it the input. A new selection
 * starts timers that close the old submenu and open the next, and an open submenu runs its own
 * TrackMenu inside its parent's. The parent links, m_selectedItem, m_openItem and the flags hold
 * the state of the chain. Choosing an item destroys the windows of the chain first and then sends
 * WM_COMMAND to the owner.
 */
#include "shell/PXMenu.h"

#include <strings.h>

#include "platform/ui/Menu.h"

IMPLEMENT_DYNAMIC(CPXMenu, CObject)

CPXMenuTimers* g_pPXMenuTimers = nullptr;

namespace {

// Posted to a menu window that lost the activation: the window layer does
// not say which window took it, so the menu looks once the change is done.
constexpr UINT kCheckActivation = WM_APP + 0x125;

const char* const kEmptyText = "( Empty )";

// Window class names ignore case, hence the comparison without case.
bool IsMenuWindow(HWND hwnd) {
  char name[64] = {};
  return hwnd && GetClassName(hwnd, name, sizeof name) > 0 && strcasecmp(name, kPXMenuClassName) == 0;
}

// Registers the menu class once in the process; true when it is there.
bool EnsureMenuClass(WNDPROC proc, bool* registeredHere) {
  WNDCLASSEX existing;
  if (GetClassInfoEx(GetModuleHandle(nullptr), kPXMenuClassName, &existing)) return true;
  WNDCLASSEX wc;
  wc.style = 0;
  wc.lpfnWndProc = proc;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  // No background brush is needed, because Paint covers the whole face itself.
  wc.hbrBackground = nullptr;
  wc.lpszClassName = kPXMenuClassName;
  if (!RegisterClassEx(&wc)) return false;
  if (registeredHere) *registeredHere = true;
  return true;
}

// The work area is read once per process.
const RECT& WorkArea() {
  static const RECT area = qm::win::GetWorkArea(nullptr);
  return area;
}

// Owns its brush for one scope; a copy would delete the same handle twice, so copying is ruled
// out.
class Brush {
 public:
  explicit Brush(COLORREF c) : m_brush(CreateSolidBrush(c)) {}
  ~Brush() { DeleteObject(m_brush); }
  Brush(const Brush&) = delete;
  Brush& operator=(const Brush&) = delete;
  operator HBRUSH() const { return m_brush; }

 private:
  HBRUSH m_brush;
};

// A one-pixel line in the colour (the end point not drawn).
void Line(HDC dc, int x0, int y0, int x1, int y1, COLORREF color) {
  HPEN pen = CreatePen(PS_SOLID, 1, color);
  HGDIOBJ old = SelectObject(dc, pen);
  MoveToEx(dc, x0, y0, nullptr);
  LineTo(dc, x1, y1);
  // The pen must leave the context before it is deleted.
  SelectObject(dc, old);
  DeleteObject(pen);
}

// An off-screen picture compatible with a context, selected into a context
// of its own for the life of the object.
class OffScreen {
 public:
  // The bitmap is made from the given context, not from the new one: a fresh memory context holds
  // a monochrome bitmap, and a bitmap compatible with that would lose the colours.
  OffScreen(HDC like, int width, int height)
      : m_dc(CreateCompatibleDC(like)), m_bitmap(CreateCompatibleBitmap(like, width, height)) {
    m_old = SelectObject(m_dc, m_bitmap);
  }
  ~OffScreen() {
    // The old bitmap goes back first, since a bitmap still selected into a context cannot be
    // deleted.
    SelectObject(m_dc, m_old);
    DeleteObject(m_bitmap);
    DeleteDC(m_dc);
  }
  OffScreen(const OffScreen&) = delete;
  OffScreen& operator=(const OffScreen&) = delete;
  HDC dc() const { return m_dc; }

 private:
  HDC m_dc;
  HBITMAP m_bitmap;
  HGDIOBJ m_old;
};

}  // namespace

// Built at the first call and shared by all menus. Callers get a reference they can write to, and
// the system colours are not read again afterwards. The default font is a stock object, which
// needs no deleting.
PXMenuStyleSet& PXMenuStyle() {
  static PXMenuStyleSet style = [] {
    PXMenuStyleSet s;
    s.font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    s.highlightFill = GetSysColor(COLOR_HIGHLIGHT);
    s.background = GetSysColor(COLOR_MENU);
    s.frame = RGB(170, 170, 170);
    s.highlightFrame = RGB(47, 60, 174);
    s.separator = RGB(160, 160, 160);
    s.highlightText = GetSysColor(COLOR_HIGHLIGHTTEXT);
    s.text = GetSysColor(COLOR_MENUTEXT);
    s.highlightArrow = GetSysColor(COLOR_HIGHLIGHTTEXT);
    return s;
  }();
  return style;
}

CPXMenu::CPXMenu() = default;

CPXMenu::~CPXMenu() {
  if (m_hWnd && IsWindow(m_hWnd)) {
    // With the user data cleared, the messages sent during DestroyWindow find no menu object and
    // go to DefWindowProc instead of an object being destroyed.
    SetWindowLongPtr(m_hWnd, GWLP_USERDATA, 0);
    DestroyWindow(m_hWnd);
  }
  Reset();
}

// Returns the menu to its empty state and breaks its link to a parent, but leaves m_hWnd alone.
// Only the children made by LoadFromMenu are deleted; one attached through SetSubMenu by a caller
// remains the caller's.
void CPXMenu::Reset() {
  m_width = m_height = 6;
  m_separatorHeight = PXMENU_SEPARATOR_HEIGHT;
  m_itemHeight = PXMENU_ITEM_HEIGHT;
  m_pParent = nullptr;
  m_openItem = m_selectedItem = -1;
  m_flags = 0;
  m_items.clear();
  for (CPXMenu* child : m_ownedChildren) delete child;
  m_ownedChildren.clear();
}

// Empties the menu as well, so it must come before items are added. The flag is set after Reset,
// which would otherwise clear it.
BOOL CPXMenu::RegisterMenuClass() {
  Reset();
  bool registeredHere = false;
  const bool available = EnsureMenuClass(&CPXMenu::WndProc, &registeredHere);
  if (registeredHere) m_flags |= PXMENU_CLASS_REGISTERED;
  return available ? TRUE : FALSE;
}

void CPXMenu::AppendItem(const char* text, UINT id, DWORD_PTR spare, UINT state) {
  PXMenuItem item;
  item.spare = spare;
  item.id = id;
  item.state = state & PXMENU_STATE_MASK;
  // Only a null text gets the placeholder; an empty string stays empty.
  item.text = text ? text : kEmptyText;
  m_items.push_back(std::move(item));
}

// Attaches a child to an item, or detaches the present one when child is null. A separator, an
// index out of range or a child that already has a parent is refused with nothing changed. A
// replaced child is only unlinked, not deleted.
BOOL CPXMenu::SetSubMenu(int index, CPXMenu* child) {
  if (m_items.empty() || index < 0 || index >= static_cast<int>(m_items.size())) return FALSE;
  PXMenuItem& item = m_items[static_cast<size_t>(index)];
  if (item.IsSeparator() || (child && child->m_pParent)) return FALSE;
  if (CPXMenu* old = item.subMenu) {
    old->m_pParent = nullptr;
    old->m_flags &= ~PXMENU_IS_CHILD;
    item.state &= ~PXMENU_POPUP;
    item.subMenu = nullptr;
  }
  if (child) {
    item.subMenu = child;
    item.state |= PXMENU_POPUP;
    child->m_flags |= PXMENU_IS_CHILD;
    child->m_pParent = this;
  }
  return TRUE;
}

void CPXMenu::LoadFromMenu(HMENU menu) {
  Reset();
  // An invalid menu handle gives a count of -1, so the loop does not run and the menu stays empty.
  const int count = GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    char text[256] = {};
    GetMenuString(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
    const UINT id = GetMenuItemID(menu, i);
    const UINT state = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
    HMENU popup = GetSubMenu(menu, i);
    if (id == static_cast<UINT>(-1) && popup) {
      auto* child = new CPXMenu;
      m_ownedChildren.push_back(child);
      // The child must be loaded before it is attached: its own Reset would wipe the parent link
      // and the child flag that SetSubMenu sets.
      child->LoadFromMenu(popup);
      // For a submenu GetMenuState packs the number of entries into the high byte, so 8 entries
      // give 0x800, the value of MF_SEPARATOR. The separator bit is dropped because SetSubMenu
      // would refuse such an item.
      AppendItem(text, static_cast<UINT>(-1), 0, state & ~PXMENU_SEPARATOR);
      SetSubMenu(static_cast<int>(m_items.size()) - 1, child);
    } else {
      AppendItem(text, id, 0, state);
    }
  }
}

CPXMenu* CPXMenu::FromHandle(HWND hwnd) {
  // The class is checked first, as the user data of a foreign window is no CPXMenu pointer.
  if (!IsMenuWindow(hwnd)) return nullptr;
  return reinterpret_cast<CPXMenu*>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
}

// ---------------------------------------------------------------------------
// Layout and placement

SIZE CPXMenu::MeasureItem(HDC dc, const PXMenuItem& item) {
  SIZE size{0, 0};
  GetTextExtentPoint32(dc, item.text.c_str(), static_cast<int>(item.text.size()), &size);
  return size;
}

// Computes the size of the menu and the place of every item; Place, HitTest and the drawing rely
// on its results.
void CPXMenu::Layout() {
  m_width = m_height = 6;
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, PXMenuStyle().font);
  for (PXMenuItem& item : m_items) {
    const SIZE text = MeasureItem(dc, item);
    // Separators have a fixed height. With an item height of 20, text 18 high gives an item of 20
    // and text 22 high gives 24.
    if (item.IsSeparator())
      item.height = m_separatorHeight;
    else
      item.height = text.cy > m_itemHeight ? text.cy + 2 : m_itemHeight;
    // The width ends up as the widest text plus 81: a text of 100 gives 181, and a later one of 90
    // leaves that as it is.
    if (m_width - 6 < text.cx + 75) m_width = text.cx + 81;
    m_height += item.height;
    // The height already includes this item, so its own height is taken off again; each top
    // therefore equals the previous top plus the previous height.
    item.top = m_height - item.height - PXMENU_MARGIN;
  }
  SelectObject(dc, old);
  DeleteDC(dc);
}

POINT CPXMenu::Place(int x, int y, const RECT& workArea) const {
  POINT p{x, y};
  // A root menu flips to the left of the point, a child to the far side of its parent. With x 900,
  // a parent 200 wide, a child 150 wide and a right limit of 1000, the child goes to 900 + 6 - 200
  // - 150 = 556.
  if (x + m_width > workArea.right) p.x = m_pParent ? x + 6 - m_pParent->m_width - m_width : x - m_width;
  if (y + m_height > workArea.bottom) {
    if (m_pParent) {
      const int opener = m_pParent->m_selectedItem;
      const int openerHeight = opener >= 0 && opener < static_cast<int>(m_pParent->m_items.size())
                                   ? m_pParent->m_items[static_cast<size_t>(opener)].height
                                   : 0;
      // Opens the child upwards from its opener: with y 700, an opener 20 high and a child 200
      // high the top is 526, so the bottom lies at 726.
      p.y = y + openerHeight - m_height + 6;
    } else {
      p.y = y - m_height;
    }
  }
  // Done last, so a menu that was flipped too far still shows its top left corner.
  if (p.x < 0) p.x = 0;
  if (p.y < 0) p.y = 0;
  return p;
}

// Returns the item at a client point, or -1 on the margin, outside or in an empty menu. The search
// starts at the selected item, which is usually near the pointer, or else in the middle.
int CPXMenu::HitTest(int x, int y) const {
  const int n = static_cast<int>(m_items.size());
  if (x <= PXMENU_MARGIN || y <= PXMENU_MARGIN || x >= m_width - PXMENU_MARGIN || y >= m_height - PXMENU_MARGIN ||
      n == 0)
    return -1;
  int i = m_selectedItem >= 0 && m_selectedItem < n ? m_selectedItem : n / 2;
  // Tops grow down the list, so the search keeps one direction.
  const int step = m_items[static_cast<size_t>(i)].top < y ? 1 : -1;
  for (; i >= 0 && i < n; i += step) {
    const PXMenuItem& item = m_items[static_cast<size_t>(i)];
    // The top edge is excluded and the bottom edge included, so neighbours never both match: with
    // tops 3 and 23 and heights of 20, y 23 belongs to the first item and y 24 to the second.
    if (item.top < y && y <= item.top + item.height) return i;
  }
  return -1;
}

bool CPXMenu::IsInside(int x, int y) const {
  if (x <= 0 || y <= 0 || x >= m_width || y >= m_height) return false;
  if (!m_hWnd) return true;
  HRGN rgn = CreateRectRgn(0, 0, 0, 0);
  // GetWindowRgn returns 0 for a window without a region, and then the rectangle test above is
  // enough.
  const bool inside = GetWindowRgn(m_hWnd, rgn) == 0 || PtInRegion(rgn, x, y);
  DeleteObject(rgn);
  return inside;
}

// ---------------------------------------------------------------------------
// Tracking

UINT CPXMenu::TrackMenu(short x, short y, HWND owner) {
  // Blocks until the menu is closed and returns the chosen id, or 0 when nothing was chosen or the
  // window could not be made.
  m_hOwner = owner;
  m_chosen = 0;
  // Place needs the width and height that Layout computes.
  Layout();
  const POINT at = Place(x, y, WorkArea());
  if (!EnsureMenuClass(&CPXMenu::WndProc, nullptr)) return 0;
  // The object travels as the creation parameter; WndProc stores it and sets m_hWnd while this
  // call is still running.
  HWND hwnd = CreateWindowEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kPXMenuClassName, "", WS_POPUP, at.x, at.y, m_width,
                             m_height, owner, nullptr, nullptr, this);
  if (!hwnd) return 0;
  // The system owns the region after this call, so it is not deleted here.
  SetWindowRgn(hwnd, CreateRectRgn(0, 0, m_width, m_height), FALSE);
  ShowWindow(hwnd, SW_SHOW);
  SetCapture(hwnd);
  SetFocus(hwnd);
  if (m_pParent) {
    // The parent is marked only once the child's window exists, so a failed opening leaves its
    // state unchanged.
    m_pParent->m_flags |= PXMENU_CHILD_OPEN;
    m_pParent->m_openItem = m_pParent->m_selectedItem;
  }
  m_selectedItem = m_openItem = -1;

  MSG msg;
  // Each open level has such a loop, and any of them dispatches messages for the whole chain. A
  // loop ends when its own window is destroyed, whoever destroyed it.
  while (IsWindow(hwnd)) {
    if (!GetMessage(&msg, nullptr, 0, 0)) {
      // The quit message was taken by this nested loop, so it is posted again for the loops
      // outside.
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    if (!IsWindow(hwnd)) break;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  if (IsWindow(hwnd)) CloseWholeChain(0);
  return m_chosen;
}

// Start and stop must go to the same timer source, so g_pPXMenuTimers should not change while a
// menu is open.
void CPXMenu::StartTimer(UINT id, UINT elapseMs) {
  if (!m_hWnd) return;
  if (g_pPXMenuTimers)
    g_pPXMenuTimers->Start(m_hWnd, id, elapseMs);
  else
    ::SetTimer(m_hWnd, id, elapseMs, nullptr);
}

void CPXMenu::StopTimer(UINT id) {
  if (!m_hWnd) return;
  if (g_pPXMenuTimers)
    g_pPXMenuTimers->Stop(m_hWnd, id);
  else
    ::KillTimer(m_hWnd, id);
}

// Moves the highlight at once; -1 stands for no item. Any other value must be a valid index,
// because later code uses m_selectedItem on m_items without a range check.
void CPXMenu::Select(int item) {
  const int old = m_selectedItem;
  if (old != -1) RedrawItem(old, false);
  if (item != -1) RedrawItem(item, true);
  m_selectedItem = item;
}

// Called after a change of selection. A waiting opening is dropped, and an open child gets one
// close timer, not restarted while it is pending. If item 2 is open and the selection goes to 4,
// the child of 2 is due to close and that of 4 to open; going back to 2 in time cancels both.
void CPXMenu::ScheduleChildMenus() {
  StopTimer(PXMENU_TIMER_OPEN);
  if ((m_flags & PXMENU_CHILD_OPEN) && !(m_flags & PXMENU_CLOSE_PENDING)) {
    m_flags |= PXMENU_CLOSE_PENDING;
    StartTimer(PXMENU_TIMER_CLOSE, PXMENU_DELAY_MS);
  }
  if (m_selectedItem == -1) return;
  if (m_selectedItem == m_openItem) {
    StopTimer(PXMENU_TIMER_OPEN);
    StopTimer(PXMENU_TIMER_CLOSE);
    m_flags &= ~PXMENU_CLOSE_PENDING;
    return;
  }
  const PXMenuItem& item = m_items[static_cast<size_t>(m_selectedItem)];
  if (item.subMenu && !item.IsGrayed()) StartTimer(PXMENU_TIMER_OPEN, PXMENU_DELAY_MS);
}

void CPXMenu::OpenChildMenu(int index) {
  CPXMenu* child = m_items[static_cast<size_t>(index)].subMenu;
  if (!child || !m_hWnd) return;
  // The child starts at the right edge of this menu, level with the item that opens it.
  POINT pt{m_width - PXMENU_MARGIN, m_items[static_cast<size_t>(index)].top - PXMENU_MARGIN};
  ClientToScreen(m_hWnd, &pt);
  // Does not return while the child is being tracked. By then this menu may be closed too, hence
  // the test of m_hWnd below.
  child->TrackMenu(static_cast<short>(pt.x), static_cast<short>(pt.y), m_hOwner);
  // A child that closed on its own (Escape, Left) leaves this menu tracking
  // with nothing open.
  if (m_hWnd && m_openItem == index && !(child->m_hWnd)) {
    m_flags &= ~(PXMENU_CHILD_OPEN | PXMENU_CLOSE_PENDING);
    StopTimer(PXMENU_TIMER_CLOSE);
    m_openItem = -1;
  }
}

// Closes the submenus below this menu from the nearest one down and takes the input back; this
// menu itself stays open.
void CPXMenu::CloseChildChain() {
  if (m_openItem >= 0 && m_openItem < static_cast<int>(m_items.size())) {
    CPXMenu* next = nullptr;
    for (CPXMenu* m = m_items[static_cast<size_t>(m_openItem)].subMenu; m; m = next) {
      next = m->m_openItem >= 0 && m->m_openItem < static_cast<int>(m->m_items.size())
                 ? m->m_items[static_cast<size_t>(m->m_openItem)].subMenu
                 : nullptr;
      // A menu can keep an old m_openItem after its child has closed, so the flag decides whether
      // the walk goes on. It must be read before the next line clears it.
      if (!(m->m_flags & PXMENU_CHILD_OPEN)) next = nullptr;
      m->m_flags &= ~(PXMENU_DRAWING_HIGHLIGHT | PXMENU_CHILD_OPEN);
      if (m->m_hWnd) DestroyWindow(m->m_hWnd);
    }
  }
  const int old = m_openItem;
  m_flags &= ~PXMENU_CHILD_OPEN;
  m_openItem = -1;
  if (!m_hWnd) return;
  // The opener was drawn lit while its child was open; it loses the highlight unless it is still
  // selected.
  if (old != -1 && old != m_selectedItem) RedrawItem(old, false);
  SetActiveWindow(m_hWnd);
  SetCapture(m_hWnd);
  SetFocus(m_hWnd);
}

// Closes the submenus, then this menu and its parents up to the root. Each of these gets the same
// result: when id 105 is chosen in a submenu, both its TrackMenu and the root's return 105.
void CPXMenu::CloseWholeChain(UINT chosen) {
  if (m_flags & PXMENU_CHILD_OPEN) CloseChildChain();
  for (CPXMenu* m = this; m; m = m->m_pParent) {
    m->m_chosen = chosen;
    m->m_flags &= ~(PXMENU_DRAWING_HIGHLIGHT | PXMENU_CHILD_OPEN);
    if (m->m_hWnd) DestroyWindow(m->m_hWnd);
  }
}

void CPXMenu::Choose() {
  const PXMenuItem& item = m_items[static_cast<size_t>(m_selectedItem)];
  // The id and the owner are copied before the chain closes, and the command goes out afterwards,
  // so the handler runs with the menu windows gone. The TrackMenu calls are still on the stack at
  // that moment and read m_chosen later, so the handler must not delete the menu.
  const UINT id = item.id;
  HWND owner = m_hOwner;
  CloseWholeChain(id);
  if (owner && IsWindow(owner)) SendMessage(owner, WM_COMMAND, id, 0);
}

void CPXMenu::ReturnToParent() {
  // The parent is activated before this window goes; otherwise the system would pick the next
  // active window itself, and a foreign one would close the chain. The parent's open state is
  // cleared in OpenChildMenu once the child's TrackMenu returns.
  if (m_pParent && m_pParent->m_hWnd) {
    SetActiveWindow(m_pParent->m_hWnd);
    SetCapture(m_pParent->m_hWnd);
    SetFocus(m_pParent->m_hWnd);
  }
  if (m_hWnd) DestroyWindow(m_hWnd);
}

// ---------------------------------------------------------------------------
// Input

void CPXMenu::OnKeyDown(UINT key) {
  // In an empty menu every key acts as Escape.
  if (m_items.empty()) key = VK_ESCAPE;
  const int n = static_cast<int>(m_items.size());
  switch (key) {
    case VK_RETURN:
    case VK_SPACE:
      if (m_selectedItem >= 0 && m_items[static_cast<size_t>(m_selectedItem)].CanChoose()) Choose();
      break;
    case VK_ESCAPE:
      if (m_pParent)
        ReturnToParent();
      else if (m_hWnd)
        DestroyWindow(m_hWnd);
      break;
    case VK_LEFT:
      if (m_pParent) ReturnToParent();
      break;
    case VK_UP:
    case VK_DOWN: {
      const int step = key == VK_DOWN ? 1 : -1;
      int i = m_selectedItem;
      if (i == -1) i = key == VK_DOWN ? n - 1 : 0;  // the first step lands on the first or the last item
      // At most n steps, so a menu of nothing but separators ends the search with the selection
      // unchanged.
      for (int tries = 0; tries < n; ++tries) {
        // Adding n keeps the value from going negative: with 5 items, Up from item 0 gives (0 - 1
        // + 5) % 5 = 4. Only separators are passed over, so a grayed item can be selected, too.
        i = (i + step + n) % n;
        if (!m_items[static_cast<size_t>(i)].IsSeparator()) {
          if (i != m_selectedItem) {
            Select(i);
            ScheduleChildMenus();
          }
          break;
        }
      }
      break;
    }
    case VK_RIGHT:
      // Opens the submenu without the delay the mouse has.
      if (m_selectedItem >= 0 && !(m_flags & PXMENU_CHILD_OPEN)) {
        const PXMenuItem& item = m_items[static_cast<size_t>(m_selectedItem)];
        if (item.subMenu && !item.IsGrayed() && !item.IsDisabled()) OpenChildMenu(m_selectedItem);
      }
      break;
    default:
      break;
  }
}

// The window with the capture also gets moves outside its own area, so a chain of menus has to
// pass the capture on to the menu under the pointer.
void CPXMenu::OnMouseMove(int x, int y) {
  if (m_flags & (PXMENU_IS_CHILD | PXMENU_CHILD_OPEN)) {
    POINT screen{x, y};
    ClientToScreen(m_hWnd, &screen);
    HWND under = WindowFromPoint(screen);
    CPXMenu* other = FromHandle(under);
    if (other && other != this) {
      // The pointer may cross other items on its way into the child. Selecting the opener again
      // makes ScheduleChildMenus cancel the pending close, so the child stays open.
      if (m_selectedItem != m_openItem) {
        Select(m_openItem);
        ScheduleChildMenus();
      }
      SetCapture(under);
      return;
    }
  }
  const int hit = HitTest(x, y);
  if (hit != m_selectedItem) {
    Select(hit);
    ScheduleChildMenus();
  }
}

void CPXMenu::OnTimer(UINT id) {
  // System timers repeat, so each one is stopped at its first tick.
  StopTimer(id);
  if (id == PXMENU_TIMER_OPEN) {
    // The close and open timers run with the same delay. If the open one fires while the old child
    // is still there, it tries again after PXMENU_RETRY_MS.
    if (!(m_flags & PXMENU_CHILD_OPEN) && m_selectedItem != -1)
      OpenChildMenu(m_selectedItem);
    else
      StartTimer(PXMENU_TIMER_OPEN, PXMENU_RETRY_MS);
  } else if (id == PXMENU_TIMER_CLOSE) {
    m_flags &= ~PXMENU_CLOSE_PENDING;
    CloseChildChain();
  }
}

void CPXMenu::OnLButtonDown(int x, int y) {
  // The capture also brings presses made outside the window, and these dismiss the whole chain.
  if (!IsInside(x, y)) CloseWholeChain(0);
}

void CPXMenu::OnOtherButtonDown(int x, int y) {
  if (!IsInside(x, y)) CloseWholeChain(0);
}

void CPXMenu::OnLButtonUp(int x, int y) {
  // The item taken is the one selected by the last move or key, not one looked up from the point.
  if (IsInside(x, y) && m_selectedItem >= 0 && m_items[static_cast<size_t>(m_selectedItem)].CanChoose()) Choose();
}

// ---------------------------------------------------------------------------
// Painting

void CPXMenu::AnimateOpen(const RECT& rect, HDC target, HDC source) {
  BitBlt(target, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, source, 0, 0, SRCCOPY);
}

void CPXMenu::AnimateHighlight(const RECT& rect, HDC target, HDC source) {
  BitBlt(target, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, source, 0, 0, SRCCOPY);
}

void CPXMenu::DrawBackground(HDC dc) {
  const PXMenuStyleSet& style = PXMenuStyle();
  // This rectangle serves while there is no window; otherwise GetWindowRgn overwrites it with the
  // window's own shape.
  HRGN rgn = CreateRectRgn(0, 0, m_width, m_height);
  if (m_hWnd) GetWindowRgn(m_hWnd, rgn);
  Brush fill(style.background), frame(style.frame);
  FillRgn(dc, rgn, fill);
  FrameRgn(dc, rgn, frame, 1, 1);
  DeleteObject(rgn);
}

// Draws in the coordinates of the given context, so the same code serves the window and an
// off-screen picture. A separator is never lit, and gray takes precedence over the highlight
// colour.
void CPXMenu::DrawItem(HDC dc, const PXMenuItem& item, const RECT& rect, bool highlighted) {
  const PXMenuStyleSet& style = PXMenuStyle();
  const bool lit = highlighted && !item.IsSeparator();
  {
    Brush fill(lit ? style.highlightFill : style.background), frame(lit ? style.highlightFrame : style.background);
    FillRect(dc, &rect, fill);
    FrameRect(dc, &rect, frame);
  }
  const int middle = (rect.top + rect.bottom) / 2;
  if (item.IsSeparator()) {
    Line(dc, rect.left + 8, middle, rect.right - 8, middle, style.separator);
    return;
  }
  HGDIOBJ oldFont = SelectObject(dc, style.font);
  SIZE text{0, 0};
  GetTextExtentPoint32(dc, item.text.c_str(), static_cast<int>(item.text.size()), &text);
  const COLORREF gray = GetSysColor(COLOR_GRAYTEXT);
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  const COLORREF oldColor = SetTextColor(dc, item.IsGrayed() ? gray : lit ? style.highlightText : style.text);
  TextOut(dc, rect.left + 20, (rect.top + rect.bottom - text.cy) / 2, item.text.c_str(),
          static_cast<int>(item.text.size()));
  SetTextColor(dc, oldColor);
  SetBkMode(dc, oldMode);
  SelectObject(dc, oldFont);
  if (!item.subMenu) return;
  const COLORREF arrow = item.IsGrayed() ? gray : lit ? style.highlightArrow : style.text;
  const int tip = rect.right - 8;
  // Four columns going left from the tip, 1, 3, 5 and 7 pixels high, form an arrow pointing right.
  // The + 1 makes up for the end point that LineTo leaves out.
  for (int k = 0; k < 4; ++k) Line(dc, tip - k, middle - k, tip - k, middle + k + 1, arrow);
}

void CPXMenu::DrawOneItem(HDC dc, int index, bool highlighted) {
  const PXMenuItem& item = m_items[static_cast<size_t>(index)];
  const RECT rect{PXMENU_MARGIN, item.top, m_width - PXMENU_MARGIN, item.top + item.height};
  if (!highlighted || item.IsSeparator()) {
    DrawItem(dc, item, rect, false);
    return;
  }
  m_flags |= PXMENU_DRAWING_HIGHLIGHT;
  // A lit item is composed off screen at 0, 0 and copied in one go, so its fill is not seen before
  // its text.
  OffScreen off(dc, rect.right - rect.left, rect.bottom - rect.top);
  DrawItem(off.dc(), item, RECT{0, 0, rect.right - rect.left, rect.bottom - rect.top}, true);
  AnimateHighlight(rect, dc, off.dc());
  m_flags &= ~PXMENU_DRAWING_HIGHLIGHT;
}

// Draws straight to the window without waiting for WM_PAINT; a missing window or an index out of
// range is ignored.
void CPXMenu::RedrawItem(int index, bool highlighted) {
  if (!m_hWnd || index < 0 || index >= static_cast<int>(m_items.size())) return;
  HDC dc = GetDC(m_hWnd);
  if (!dc) return;
  DrawOneItem(dc, index, highlighted);
  ReleaseDC(m_hWnd, dc);
}

void CPXMenu::Paint(HDC dc) {
  // The lit item: the one whose child is open, else the selected one.
  const int lit = m_openItem != -1 ? m_openItem : m_selectedItem;
  auto drawAll = [&](HDC target) {
    DrawBackground(target);
    for (int i = 0; i < static_cast<int>(m_items.size()); ++i)
      if (i != lit) DrawOneItem(target, i, false);
    if (lit != -1) DrawOneItem(target, lit, true);
  };
  // With nothing lit, as when the menu first appears, the face is built off screen and shown by
  // AnimateOpen; otherwise it is drawn directly.
  if (lit != -1) {
    drawAll(dc);
    return;
  }
  OffScreen off(dc, m_width, m_height);
  drawAll(off.dc());
  AnimateOpen(RECT{0, 0, m_width, m_height}, dc, off.dc());
}

// ---------------------------------------------------------------------------
// The window procedure

LRESULT CPXMenu::WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) {
    auto* menu = static_cast<CPXMenu*>(reinterpret_cast<CREATESTRUCT*>(lParam)->lpCreateParams);
    // From here on FromHandle finds the object. Messages that arrive earlier have none and get the
    // default handling.
    SetWindowLongPtr(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(menu));
    if (menu) menu->m_hWnd = hwnd;
    return DefWindowProc(hwnd, msg, wParam, lParam);
  }
  CPXMenu* menu = FromHandle(hwnd);
  if (!menu) return DefWindowProc(hwnd, msg, wParam, lParam);
  switch (msg) {
    case WM_ACTIVATE:
      // Losing the activation to the owner or to another menu window is normal within a chain; any
      // other window closes it.
      if (LOWORD(wParam) == WA_INACTIVE) {
        auto other = reinterpret_cast<HWND>(lParam);
        if (!other)
          PostMessage(hwnd, kCheckActivation, 0, 0);
        else if (other != menu->m_hOwner && !IsMenuWindow(other))
          menu->CloseWholeChain(0);
      }
      return 0;
    case kCheckActivation: {
      HWND active = GetActiveWindow();
      // A null answer, as when another program is active, closes nothing.
      if (active && active != hwnd && active != menu->m_hOwner && !IsMenuWindow(active)) menu->CloseWholeChain(0);
      return 0;
    }
    case WM_SYSKEYDOWN:
      menu->CloseWholeChain(0);
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      menu->Paint(dc);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_KEYDOWN:
      menu->OnKeyDown(static_cast<UINT>(wParam));
      return 0;
    case WM_TIMER:
      menu->OnTimer(static_cast<UINT>(wParam));
      return 0;
    case WM_MOUSEMOVE:
      // The signed macros matter under capture, where points left of or above the window have
      // negative coordinates.
      menu->OnMouseMove(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
      return 0;
    case WM_LBUTTONDOWN:
      menu->OnLButtonDown(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
      return 0;
    case WM_LBUTTONUP:
      menu->OnLButtonUp(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
      return 0;
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      menu->OnOtherButtonDown(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
      return 0;
    case WM_RBUTTONUP:
      menu->OnRButtonUp(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
      return 0;
    case WM_NCDESTROY:
      // The last message of the window: both links are cut here. The object lives on and can be
      // tracked again, and a null m_hWnd tells the other methods that the menu is closed.
      SetWindowLongPtr(hwnd, GWLP_USERDATA, 0);
      menu->m_hWnd = nullptr;
      return DefWindowProc(hwnd, msg, wParam, lParam);
    default:
      return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}
