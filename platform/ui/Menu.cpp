/*
 * Keeps menus as plain records in one table keyed by HMENU, and builds Qt menus from them only
 * while a popup is tracked. Handles are counted numbers, not pointers, so a destroyed or unknown
 * one is simply not found. FindItem locates an item by position in one menu, or by command id
 * through its popups too. TrackPopupMenu notifies the owner, fills a QMenu, waits for a choice and
 * returns or posts its id; submenus are filled as they open, after the owner could change them. A
 * popup belongs to the item that opens it, so destroying a menu destroys the tree below it.
 */
#include "platform/ui/Menu.h"

#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>

#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "resources/ResourceData.h"

namespace {

// MF_POPUP decides which of id and popup is in use; the other keeps its default.
struct MenuEntry {
  std::string text;
  UINT id = 0;
  UINT flags = 0;  // MF_GRAYED, MF_DISABLED, MF_CHECKED, MF_POPUP, MF_SEPARATOR
  HMENU popup = nullptr;
};

struct MenuData {
  std::vector<MenuEntry> items;
};

struct Menus {
  std::map<HMENU, std::unique_ptr<MenuData>> all;
  // One wrapper for each menu asked for, dropped by DestroyMenu together with the menu.
  std::map<HMENU, std::unique_ptr<CMenu>> wrappers;  // CMenu::FromHandle
  // Only counts up, so the handle of a destroyed menu is not given to a later one.
  std::uintptr_t next = 0x10000;
  // The root QMenu while TrackPopupMenu runs, otherwise null.
  QPointer<QMenu> tracking;

  // Never destroyed: menu objects of static storage may go after it.
  static Menus& Get() {
    static auto* m = new Menus;
    return *m;
  }
  MenuData* Find(HMENU h) {
    auto it = all.find(h);
    return it == all.end() ? nullptr : it->second.get();
  }
  HMENU Make() {
    auto h = reinterpret_cast<HMENU>(next++);
    all[h] = std::make_unique<MenuData>();
    return h;
  }
};

Menus& M() { return Menus::Get(); }

constexpr UINT kStateFlags = MF_GRAYED | MF_DISABLED | MF_CHECKED;

// The item named by position or (searching the popups too) by command id,
// with the menu that holds it.
MenuEntry* FindItem(HMENU menu, UINT item, UINT flags, HMENU* holder = nullptr) {
  MenuData* m = M().Find(menu);
  if (!m) return nullptr;
  if (flags & MF_BYPOSITION) {
    // The index is unsigned, so (UINT)-1 is also past the end and finds nothing.
    if (item >= m->items.size()) return nullptr;
    if (holder) *holder = menu;
    return &m->items[item];
  }
  // Searches depth first in item order, and the first match wins. The pointer returned points into
  // the holder's vector, so it is good only until items are added to or removed from that menu.
  for (auto& e : m->items) {
    // Separators are passed over, so a search for command 0 does not stop at one made with id 0.
    if (!(e.flags & MF_POPUP) && !(e.flags & MF_SEPARATOR) && e.id == item) {
      if (holder) *holder = menu;
      return &e;
    }
    if (e.flags & MF_POPUP)
      if (MenuEntry* inner = FindItem(e.popup, item, flags, holder)) return inner;
  }
  return nullptr;
}

MenuEntry MakeEntry(UINT flags, UINT_PTR idOrPopup, const char* text) {
  MenuEntry e;
  // Drops bits that say how to find the item, which would otherwise show up in GetMenuState:
  // MF_BYPOSITION | MF_POPUP | MF_GRAYED (0x411) is stored as 0x011.
  e.flags = flags & (kStateFlags | MF_POPUP | MF_SEPARATOR);
  if (flags & MF_POPUP)
    e.popup = reinterpret_cast<HMENU>(idOrPopup);
  else
    e.id = static_cast<UINT>(idOrPopup);
  if (!(flags & MF_SEPARATOR) && text) e.text = text;
  return e;
}

// An item with MF_POPUP must name a live menu; other items need no check.
bool Insertable(UINT flags, UINT_PTR idOrPopup) {
  return !(flags & MF_POPUP) || M().Find(reinterpret_cast<HMENU>(idOrPopup));
}

// An entry without text becomes a separator, one with a popup list a submenu, the rest commands.
// Each submenu is built before it is appended, because AppendMenu refuses a popup that does not
// exist yet.
HMENU BuildFromResource(std::span<const qm::res::MenuItem> items) {
  HMENU h = CreatePopupMenu();
  for (const auto& item : items) {
    if (!item.text)
      AppendMenu(h, MF_SEPARATOR, 0, nullptr);
    else if (!item.popup.empty())
      AppendMenu(h, MF_POPUP, reinterpret_cast<UINT_PTR>(BuildFromResource(item.popup)), item.text);
    else
      AppendMenu(h, MF_STRING, item.id, item.text);
  }
  return h;
}

// ---------------------------------------------------------------------------
// Tracking

constexpr char kIdProperty[] = "qmMenuCommand";

// One watcher serves the root menu and the submenus, as Fill installs it on each. Returning true
// from the filter swallows the event.
class MenuWatcher : public QObject {
 public:
  MenuWatcher(HWND owner, bool rightButton) : owner_(owner), rightButton_(rightButton) {}
  bool eventFilter(QObject* o, QEvent* e) override {
    switch (e->type()) {
      case QEvent::MouseMove:
        // The owner may be destroyed while the menu is open, hence the IsWindow test on each move.
        if (owner_ && IsWindow(owner_)) ::SendMessage(owner_, WM_ENTERIDLE, MSGF_MENU, 0);
        return false;
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
        // Only TPM_RIGHTBUTTON lets the right button choose.
        return !rightButton_ && static_cast<QMouseEvent*>(e)->button() == Qt::RightButton;
      default:
        return false;
    }
  }

 private:
  HWND owner_;
  bool rightButton_;
};

void Fill(QMenu* q, HMENU menu, HWND owner, MenuWatcher* watcher);

void FillOnShow(QMenu* q, HMENU menu, HWND owner, int position, MenuWatcher* watcher) {
  // Runs each time the submenu opens. The owner's message comes before Fill, so changes made in
  // its handler are shown; the position is the item's index in the parent, 2 for the third item.
  QObject::connect(q, &QMenu::aboutToShow, q, [=] {
    if (owner && IsWindow(owner))
      ::SendMessage(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), MAKELPARAM(position, FALSE));
    Fill(q, menu, owner, watcher);
  });
}

void Fill(QMenu* q, HMENU menu, HWND owner, MenuWatcher* watcher) {
  q->clear();
  // Installing the same filter again does not double it, so refilling on each opening is harmless.
  q->installEventFilter(watcher);
  MenuData* m = M().Find(menu);
  // The owner's WM_INITMENUPOPUP handler may have destroyed the menu, which leaves the QMenu
  // empty.
  if (!m) return;
  int position = 0;
  for (const MenuEntry& e : m->items) {
    if (e.flags & MF_SEPARATOR) {
      q->addSeparator();
    } else if (e.flags & MF_POPUP) {
      QMenu* sub = q->addMenu(QString::fromUtf8(e.text.c_str()));
      sub->setEnabled(!(e.flags & (MF_GRAYED | MF_DISABLED)));
      FillOnShow(sub, e.popup, owner, position, watcher);
    } else {
      QAction* a = q->addAction(QString::fromUtf8(e.text.c_str()));
      // TrackPopupMenu reads the command from this property; an action without it reads as 0,
      // which counts as no command.
      a->setProperty(kIdProperty, e.id);
      a->setEnabled(!(e.flags & (MF_GRAYED | MF_DISABLED)));
      if (e.flags & MF_CHECKED) {
        a->setCheckable(true);
        a->setChecked(true);
      }
    }
    // Separators count too, so positions agree with the indexes used by MF_BYPOSITION.
    ++position;
  }
}

}  // namespace

HMENU CreateMenu() { return M().Make(); }
HMENU CreatePopupMenu() { return M().Make(); }

HMENU LoadMenu(HINSTANCE, int id) {
  const auto items = qm::res::FindMenu(id);
  return items.empty() ? nullptr : BuildFromResource(items);
}

BOOL IsMenu(HMENU menu) { return M().Find(menu) != nullptr; }

BOOL DestroyMenu(HMENU menu) {
  auto it = M().all.find(menu);
  if (it == M().all.end()) return FALSE;
  std::unique_ptr<MenuData> data = std::move(it->second);
  // The record leaves the table before its popups are destroyed, so a handle met again on the way
  // down is not found and the recursion stops there. Erasing the wrapper does not come back here,
  // since a temporary CMenu destroys nothing.
  M().all.erase(it);
  M().wrappers.erase(menu);
  for (const MenuEntry& e : data->items)
    if (e.flags & MF_POPUP) DestroyMenu(e.popup);
  return TRUE;
}

BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR idOrPopup, const char* text) {
  // As an unsigned number -1 lies past any item count, which InsertMenu takes as the end.
  return InsertMenu(menu, static_cast<UINT>(-1), flags | MF_BYPOSITION, idOrPopup, text);
}

BOOL InsertMenu(HMENU menu, UINT item, UINT flags, UINT_PTR idOrPopup, const char* text) {
  MenuData* m = M().Find(menu);
  if (!m || !Insertable(flags, idOrPopup)) return FALSE;
  MenuEntry e = MakeEntry(flags, idOrPopup, text);
  if (flags & MF_BYPOSITION) {
    const size_t at = item >= m->items.size() ? m->items.size() : item;
    m->items.insert(m->items.begin() + static_cast<std::ptrdiff_t>(at), std::move(e));
    return TRUE;
  }
  // By command id the match may sit in a nested popup; the new item then goes before it in that
  // popup, not in the menu passed in.
  HMENU holder = nullptr;
  MenuEntry* before = FindItem(menu, item, flags, &holder);
  if (!before) return FALSE;
  auto& items = M().Find(holder)->items;
  items.insert(items.begin() + (before - items.data()), std::move(e));
  return TRUE;
}

BOOL ModifyMenu(HMENU menu, UINT item, UINT flags, UINT_PTR idOrPopup, const char* text) {
  MenuEntry* e = FindItem(menu, item, flags);
  if (!e || !Insertable(flags, idOrPopup)) return FALSE;
  // The whole entry is replaced, state included: changing a checked item with plain MF_STRING
  // leaves it unchecked.
  MenuEntry now = MakeEntry(flags, idOrPopup, text);
  // The old popup is destroyed unless the new entry names the same one, so an item can be renamed
  // by passing its own popup again.
  if ((e->flags & MF_POPUP) && e->popup != now.popup) DestroyMenu(e->popup);
  *e = std::move(now);
  return TRUE;
}

namespace {

BOOL TakeOut(HMENU menu, UINT item, UINT flags, bool destroyPopup) {
  HMENU holder = nullptr;
  MenuEntry* e = FindItem(menu, item, flags, &holder);
  if (!e) return FALSE;
  // Done while e is still valid; the erase below ends that. Without destroyPopup the popup stays
  // in the table and the caller has to destroy it.
  if (destroyPopup && (e->flags & MF_POPUP)) DestroyMenu(e->popup);
  auto& items = M().Find(holder)->items;
  items.erase(items.begin() + (e - items.data()));
  return TRUE;
}

}  // namespace

BOOL DeleteMenu(HMENU menu, UINT item, UINT flags) { return TakeOut(menu, item, flags, true); }
BOOL RemoveMenu(HMENU menu, UINT item, UINT flags) { return TakeOut(menu, item, flags, false); }

DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags) {
  MenuEntry* e = FindItem(menu, item, flags);
  if (!e) return static_cast<DWORD>(-1);
  const DWORD old = e->flags & MF_CHECKED;
  // Flags without MF_CHECKED clear the mark, as MF_UNCHECKED is 0.
  e->flags = (e->flags & ~MF_CHECKED) | (flags & MF_CHECKED);
  return old;
}

BOOL EnableMenuItem(HMENU menu, UINT item, UINT flags) {
  MenuEntry* e = FindItem(menu, item, flags);
  if (!e) return -1;
  const BOOL old = static_cast<BOOL>(e->flags & (MF_GRAYED | MF_DISABLED));
  // MF_ENABLED is 0, so passing neither MF_GRAYED nor MF_DISABLED enables the item.
  e->flags = (e->flags & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
  return old;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
  MenuEntry* e = FindItem(menu, item, flags);
  if (!e) return static_cast<UINT>(-1);
  UINT state = e->flags;
  // The popup's item count goes above the low byte: a grayed popup item with 5 entries gives
  // 0x511.
  if (e->flags & MF_POPUP) state |= static_cast<UINT>(GetMenuItemCount(e->popup)) << 8;
  return state;
}

HMENU GetSubMenu(HMENU menu, int position) {
  MenuEntry* e = position < 0 ? nullptr : FindItem(menu, static_cast<UINT>(position), MF_BYPOSITION);
  return e && (e->flags & MF_POPUP) ? e->popup : nullptr;
}

int GetMenuItemCount(HMENU menu) {
  MenuData* m = M().Find(menu);
  return m ? static_cast<int>(m->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int position) {
  MenuEntry* e = position < 0 ? nullptr : FindItem(menu, static_cast<UINT>(position), MF_BYPOSITION);
  if (!e) return static_cast<UINT>(-1);
  if (e->flags & MF_POPUP) return static_cast<UINT>(-1);
  return e->id;
}

int GetMenuString(HMENU menu, UINT item, char* buffer, int size, UINT flags) {
  MenuEntry* e = FindItem(menu, item, flags);
  if (!e) return 0;
  const int n = static_cast<int>(e->text.size());
  // Without a buffer the full length is returned, not counting the end zero; CMenu::GetMenuString
  // sizes its string by this.
  if (!buffer || size <= 0) return n;
  // One byte is kept for the end zero: "Open" into a buffer of 4 gives "Ope" and returns 3.
  const int copied = n < size - 1 ? n : size - 1;
  std::memcpy(buffer, e->text.data(), static_cast<size_t>(copied));
  buffer[copied] = '\0';
  return copied;
}

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
  // One popup at a time: exec below handles messages while it waits, and a second call from one of
  // them is refused.
  if (!M().Find(menu) || M().tracking) return FALSE;
  // Declared before q so that it outlives the menus it filters.
  MenuWatcher watcher(owner, flags & TPM_RIGHTBUTTON);
  QMenu q;
  if (owner && IsWindow(owner) && !(flags & TPM_NONOTIFY))
    ::SendMessage(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), MAKELPARAM(0, FALSE));
  Fill(&q, menu, owner, &watcher);
  // Measured after Fill, as the size depends on the items. QMenu is placed by its top left corner,
  // so with TPM_RIGHTALIGN, x 300 and width 120 it opens at 180.
  const QSize size = q.sizeHint();
  if (flags & TPM_CENTERALIGN) x -= size.width() / 2;
  if (flags & TPM_RIGHTALIGN) x -= size.width();
  if (flags & TPM_VCENTERALIGN) y -= size.height() / 2;
  if (flags & TPM_BOTTOMALIGN) y -= size.height();
  M().tracking = &q;
  QAction* chosen = q.exec(QPoint(x, y));
  M().tracking = nullptr;
  const UINT id = chosen ? chosen->property(kIdProperty).toUInt() : 0;
  if (flags & TPM_RETURNCMD) return static_cast<BOOL>(id);
  // Posted, not sent, so the owner handles the command after this call has returned. The owner is
  // checked again because it may have gone while the menu was open.
  if (id && owner && IsWindow(owner)) ::PostMessage(owner, WM_COMMAND, MAKEWPARAM(static_cast<int>(id), 0), 0);
  return TRUE;
}

BOOL EndMenu() {
  if (!M().tracking) return FALSE;
  // Closing makes exec in TrackPopupMenu return without a choice, and that function then clears
  // tracking.
  M().tracking->close();
  return TRUE;
}

// ---------------------------------------------------------------------------
// CMenu

CMenu::~CMenu() {
  // Wrappers from FromHandle do not own their menu, so they leave it alone.
  if (!temporary_ && m_hMenu) ::DestroyMenu(m_hMenu);
}

CMenu* CMenu::FromHandle(HMENU menu) {
  if (!IsMenu(menu)) return nullptr;
  // Asking again for the same menu gives the same pointer; it dies when the menu is destroyed.
  auto& slot = M().wrappers[menu];
  if (!slot) {
    slot = std::make_unique<CMenu>();
    slot->temporary_ = true;
    slot->m_hMenu = menu;
  }
  return slot.get();
}

BOOL CMenu::LoadMenu(UINT id) { return Attach(::LoadMenu(GetModuleHandle(nullptr), static_cast<int>(id))); }
BOOL CMenu::CreatePopupMenu() { return Attach(::CreatePopupMenu()); }
BOOL CMenu::CreateMenu() { return Attach(::CreateMenu()); }

BOOL CMenu::DestroyMenu() {
  if (!m_hMenu) return FALSE;
  // Detached first, so the destructor does not try to destroy the menu a second time.
  HMENU h = Detach();
  return ::DestroyMenu(h);
}

BOOL CMenu::Attach(HMENU menu) {
  // A held menu is not replaced, and null from a failed load is refused, since IsMenu does not
  // find it.
  if (m_hMenu || !IsMenu(menu)) return FALSE;
  m_hMenu = menu;
  return TRUE;
}

HMENU CMenu::Detach() {
  HMENU h = m_hMenu;
  m_hMenu = nullptr;
  return h;
}

CMenu* CMenu::GetSubMenu(int position) const { return FromHandle(::GetSubMenu(m_hMenu, position)); }

std::string CMenu::GetMenuString(UINT item, UINT flags) const {
  const int n = ::GetMenuString(m_hMenu, item, nullptr, 0, flags);
  // One byte more for the end zero, which the resize below cuts off again; a missing item gives
  // length 0 and so an empty string.
  std::string s(static_cast<size_t>(n) + 1, '\0');
  s.resize(static_cast<size_t>(::GetMenuString(m_hMenu, item, s.data(), n + 1, flags)));
  return s;
}
