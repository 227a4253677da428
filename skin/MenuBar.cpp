/*
 * Shows a menu as a row of items and runs the popup of the item that is pressed. RefreshMenuBar
 * turns the top-level entries into m_items, and measuring, hit testing and drawing all work from
 * that list. A press makes an item hot and TrackHot opens its popup, blocking until it closes.
 * Meanwhile hooked host messages reach OnNotify, which ends the popup when the pointer is over
 * another item, and the loop in OnMouseLDown then opens that one. m_hot, m_switch and m_tracking
 * carry the state between them.
 */
#include "skin/MenuBar.h"

#include "platform/ui/Menu.h"
#include "platform/win/Gdi.h"
#include "skin/Buttons.h"
#include "skin/Resources.h"

namespace {

using namespace du::state;

constexpr const char* kOverflowText = ">>";
constexpr UINT kKeptStates = MF_GRAYED | MF_DISABLED | MF_CHECKED;

std::string EntryText(HMENU menu, int position) {
  char text[256] = {};
  GetMenuString(menu, static_cast<UINT>(position), text, sizeof text, MF_BYPOSITION);
  return text;
}

// Appends copies of the items of `from` from position `first` on to `to`.
void CopyItems(HMENU from, HMENU to, int first) {
  const int count = GetMenuItemCount(from);
  for (int i = first < 0 ? 0 : first; i < count; ++i) {
    const UINT state = GetMenuState(from, static_cast<UINT>(i), MF_BYPOSITION);
    const std::string text = EntryText(from, i);
    // Popups are tested before separators: in the Win32 API the high byte of a popup's state is
    // its item count, so one with 8 items has 0x0800 set, the same bit as MF_SEPARATOR. Masking
    // with kKeptStates drops that count.
    if (HMENU popup = GetSubMenu(from, i)) {
      HMENU copy = CreatePopupMenu();
      CopyItems(popup, copy, 0);
      // The appended popup now belongs to `to`, so destroying the outermost copy destroys the
      // nested ones too.
      AppendMenu(to, MF_POPUP | (state & kKeptStates), reinterpret_cast<UINT_PTR>(copy), text.c_str());
    } else if (state & MF_SEPARATOR) {
      AppendMenu(to, MF_SEPARATOR, 0, nullptr);
    } else {
      AppendMenu(to, MF_STRING | (state & kKeptStates), GetMenuItemID(from, i), text.c_str());
    }
  }
}

}  // namespace

duMenuBar::~duMenuBar() {
  if (m_menu && IsMenu(m_menu)) DestroyMenu(m_menu);
}

void duMenuBar::RegisterControlProperty() {
  RegisterProperty("itemstyle", DU_PROPERTY_STYLEGROUP, &m_itemStyle);
  RegisterProperty("itemfixleft", DU_PROPERTY_LONG, &m_fixLeft);
  RegisterProperty("itemfixright", DU_PROPERTY_LONG, &m_fixRight);
  RegisterProperty("itemstartx", DU_PROPERTY_LONG, &m_startX);
  RegisterEvent(DU_EVENT_MENUPOPUP, "MenuPopup", DU_SCRIPT_INT, DU_SCRIPT_NONE);
}

void duMenuBar::OnCreate() { HookWindowMessage(); }

void duMenuBar::put_hmenu(HMENU menu) {
  if (m_menu && m_menu != menu && IsMenu(m_menu)) DestroyMenu(m_menu);
  m_menu = menu;
  RefreshMenuBar();
}

void duMenuBar::Resize(const RECT* parentArea) {
  // The base sets the new rectangle first, since RefreshMenuBar reads the bar's width from it.
  duPlugin::Resize(parentArea);
  RefreshMenuBar();
}

int duMenuBar::ItemWidth(const Item& item, int state) const {
  int width = 0;
  if (auto* group = static_cast<duStyleGroup*>(GetResObj(m_itemStyle.c_str(), DU_RES_STYLEGROUP)))
    group->GetTextExtent(state, item.text.c_str(), &width, nullptr);
  return m_fixLeft + m_fixRight + width;
}

void duMenuBar::RefreshMenuBar() {
  m_items.clear();
  m_hot = -1;
  if (!IsMenu(m_menu)) return;
  const int barWidth = get_width();
  const int count = GetMenuItemCount(m_menu);
  int sum = 0;
  for (int i = 0; i < count; ++i) {
    Item item;
    item.position = i;
    item.text = du::CutText(EntryText(m_menu, i));
    const int before = sum;
    sum += ItemWidth(item, kNormal);
    if (barWidth >= sum + m_startX) {
      m_items.push_back(std::move(item));
      continue;
    }
    // Say the bar is 100 wide, m_startX is 0 and the entries are 40 each. The third brings the sum
    // to 120, so it becomes ">>". If ">>" takes 15, 80 + 15 fits and its popup starts at entry 2.
    // If it takes 30, 110 does not fit, so the second item is dropped and the popup starts at
    // entry 1.
    item.overflow = true;
    item.text = kOverflowText;
    if (barWidth < m_startX + before + ItemWidth(item, kNormal)) {
      if (!m_items.empty()) m_items.pop_back();
      item.position = i > 0 ? i - 1 : 0;
    }
    m_items.push_back(std::move(item));
    return;
  }
}

RECT duMenuBar::GetItemRect(int index) const {
  RECT bar;
  GetRect(&bar);
  int x = bar.left + m_startX;
  for (int i = 0; i < static_cast<int>(m_items.size()); ++i) {
    const int width = ItemWidth(m_items[static_cast<size_t>(i)], m_items[static_cast<size_t>(i)].state);
    if (i == index) return RECT{x, bar.top, x + width, bar.bottom};
    x += width;
  }
  return RECT{0, 0, 0, 0};
}

int duMenuBar::HitTest(POINT pt) const {
  for (int i = 0; i < static_cast<int>(m_items.size()); ++i) {
    const RECT r = GetItemRect(i);
    if (PtInRect(&r, pt)) return i;
  }
  return -1;
}

void duMenuBar::DrawObject(HDC dc, const RECT* area, std::uint8_t* bits) {
  RECT r;
  GetRect(&r);
  if (auto* group = static_cast<duStyleGroup*>(GetResObj(get_style(), DU_RES_STYLEGROUP)))
    group->Draw(dc, area, bits, &r, get_state(), get_text());
  auto* itemGroup = static_cast<duStyleGroup*>(GetResObj(m_itemStyle.c_str(), DU_RES_STYLEGROUP));
  if (!itemGroup) return;
  for (int i = 0; i < static_cast<int>(m_items.size()); ++i) {
    const RECT item = GetItemRect(i);
    itemGroup->Draw(dc, area, bits, &item, m_items[static_cast<size_t>(i)].state,
                    m_items[static_cast<size_t>(i)].text.c_str());
  }
}

// The new index must be -1 or valid in m_items; just the old one is checked against the list's
// size.
void duMenuBar::SetHot(int index, int state) {
  if (m_hot >= 0 && m_hot < static_cast<int>(m_items.size())) m_items[static_cast<size_t>(m_hot)].state = kNormal;
  m_hot = index;
  if (m_hot >= 0) m_items[static_cast<size_t>(m_hot)].state = state;
  Redraw();
}

void duMenuBar::OnMouseMove(POINT pt) {
  const int hit = HitTest(pt);
  if (hit == -1) {
    if (m_hot != -1) SetHot(-1, kNormal);
  } else if (hit != m_hot) {
    SetHot(hit, kOver);
  }
}

void duMenuBar::OnMouseLeave(POINT) {
  // While a popup is open the item stays hot, as the loop in OnMouseLDown still reads m_hot.
  if (m_hot != -1 && !m_tracking) SetHot(-1, kNormal);
}

bool duMenuBar::TrackHot() {
  const Item item = m_items[static_cast<size_t>(m_hot)];
  HWND host = get_hwnd();
  RECT r = GetItemRect(m_hot);
  POINT corner{r.left, r.bottom};
  ClientToScreen(host, &corner);
  duPluginRef self(this);
  if (item.overflow) {
    HMENU copy = CopyEntries(m_menu, item.position);
    FireEvent(this, DU_EVENT_MENUPOPUP, reinterpret_cast<std::intptr_t>(copy), 0);
    if (self) TrackPopupMenu(copy, TPM_LEFTBUTTON, corner.x, corner.y, 0, host, nullptr);
    // The copy belongs to this call and is destroyed even when a handler removed the bar; `self`
    // tells whether members may still be used.
    DestroyMenu(copy);
    return self.get() != nullptr;
  }
  HMENU popup = GetSubMenu(m_menu, item.position);
  if (!popup) return false;
  FireEvent(this, DU_EVENT_MENUPOPUP, reinterpret_cast<std::intptr_t>(popup), 0);
  if (!self || !IsMenu(m_menu)) return false;
  TrackPopupMenu(popup, TPM_LEFTBUTTON, corner.x, corner.y, 0, host, nullptr);
  return self.get() != nullptr;
}

void duMenuBar::OnMouseLDown(POINT pt) {
  // The item under the press: after a popup closes the pointer may not
  // have moved, so no move has made it hot again.
  const int hit = HitTest(pt);
  if (hit < 0) return;
  SetHot(hit, kPress);
  duPluginRef self(this);
  do {
    m_switch = false;
    m_tracking = true;
    // False can mean that the bar is gone, so the loop condition, which reads members, must not
    // run.
    if (!TrackHot()) break;
  } while (m_switch && m_hot >= 0 && m_hot < static_cast<int>(m_items.size()));
  if (!self) return;
  m_tracking = false;
  m_switch = false;
  if (m_hot != -1) SetHot(-1, kNormal);
}

LRESULT duMenuBar::OnNotify(duPlugin*, HWND hwnd, UINT msg, WPARAM first, LPARAM, BOOL*) {
  if (msg != WM_ENTERIDLE || first != MSGF_MENU || !m_tracking) return 0;
  POINT pt;
  GetCursorPos(&pt);
  ScreenToClient(hwnd, &pt);
  const int hit = HitTest(pt);
  if (hit == -1 || hit == m_hot) return 0;
  // Ending the menu lets TrackPopupMenu return in TrackHot; with m_switch set, OnMouseLDown goes
  // round again and opens the item made hot here.
  m_switch = true;
  EndMenu();
  SetHot(hit, kPress);
  return 0;
}

HMENU duMenuBar::CopyEntries(HMENU menu, int first) {
  HMENU copy = CreatePopupMenu();
  CopyItems(menu, copy, first);
  return copy;
}
