#pragma once
// Menus: made at run time or loaded from the program's menu resources,
// changed by command id or by position, and tracked as popup menus on Qt's
// QMenu. Item texts are plain text ('&' marks the mnemonic).
//
// Tracking sends the owner WM_INITMENUPOPUP before each popup opens and
// WM_ENTERIDLE (MSGF_MENU) while the pointer moves over an open menu; the
// chosen command is posted to the owner as WM_COMMAND, or returned with
// TPM_RETURNCMD. Without TPM_RIGHTBUTTON the right button chooses nothing.
#include <string>

#include "platform/ui/Wnd.h"

constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_UNCHECKED = 0x0000;
constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_POPUP = 0x0010;
constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT MF_SEPARATOR = 0x0800;

constexpr UINT TPM_LEFTBUTTON = 0x0000;
constexpr UINT TPM_RIGHTBUTTON = 0x0002;
constexpr UINT TPM_LEFTALIGN = 0x0000;
constexpr UINT TPM_CENTERALIGN = 0x0004;
constexpr UINT TPM_RIGHTALIGN = 0x0008;
constexpr UINT TPM_TOPALIGN = 0x0000;
constexpr UINT TPM_VCENTERALIGN = 0x0010;
constexpr UINT TPM_BOTTOMALIGN = 0x0020;
constexpr UINT TPM_NONOTIFY = 0x0080;
constexpr UINT TPM_RETURNCMD = 0x0100;

constexpr UINT WM_INITMENUPOPUP = 0x0117;
constexpr WPARAM MSGF_MENU = 2;

HMENU CreateMenu();
HMENU CreatePopupMenu();
// The menu resource (its bar, whose items open the sub-menus); null for an
// unknown id.
HMENU LoadMenu(HINSTANCE instance, int id);
// Destroys the menu and the popups of its items.
BOOL DestroyMenu(HMENU menu);
BOOL IsMenu(HMENU menu);

// idOrPopup: the command id, or with MF_POPUP the popup menu (which the item
// then owns). Position -1 (or past the end) appends.
BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR idOrPopup, const char* text);
BOOL InsertMenu(HMENU menu, UINT item, UINT flags, UINT_PTR idOrPopup, const char* text);
BOOL ModifyMenu(HMENU menu, UINT item, UINT flags, UINT_PTR idOrPopup, const char* text);
// DeleteMenu destroys an item's popup, RemoveMenu leaves it to the caller.
BOOL DeleteMenu(HMENU menu, UINT item, UINT flags);
BOOL RemoveMenu(HMENU menu, UINT item, UINT flags);
// By command id the search goes into the popups; the previous state, or
// (DWORD)-1 when there is no such item.
DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags);
BOOL EnableMenuItem(HMENU menu, UINT item, UINT flags);
UINT GetMenuState(HMENU menu, UINT item, UINT flags);
HMENU GetSubMenu(HMENU menu, int position);
int GetMenuItemCount(HMENU menu);              // -1 for a bad menu
UINT GetMenuItemID(HMENU menu, int position);  // (UINT)-1 for a popup item
int GetMenuString(HMENU menu, UINT item, char* buffer, int size, UINT flags);

// Shows the popup with its corner at the screen point and runs until it
// closes. TPM_RETURNCMD: the chosen command or 0; otherwise TRUE (the command
// is posted to the owner).
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* ignored);
// Closes the menu being tracked (for a menu bar that opens another one).
BOOL EndMenu();

class CMenu {
 public:
  HMENU m_hMenu = nullptr;

  CMenu() = default;
  CMenu(const CMenu&) = delete;
  CMenu& operator=(const CMenu&) = delete;
  ~CMenu();  // destroys the menu it holds

  // A wrapper for a menu held elsewhere (a popup of a loaded menu); it lives
  // as long as that menu.
  static CMenu* FromHandle(HMENU menu);

  BOOL LoadMenu(UINT id);
  BOOL CreatePopupMenu();
  BOOL CreateMenu();
  BOOL DestroyMenu();
  BOOL Attach(HMENU menu);
  HMENU Detach();
  HMENU GetSafeHmenu() const { return m_hMenu; }
  operator HMENU() const { return m_hMenu; }

  CMenu* GetSubMenu(int position) const;
  int GetMenuItemCount() const { return ::GetMenuItemCount(m_hMenu); }
  UINT GetMenuItemID(int position) const { return ::GetMenuItemID(m_hMenu, position); }
  std::string GetMenuString(UINT item, UINT flags) const;
  UINT GetMenuState(UINT item, UINT flags) const { return ::GetMenuState(m_hMenu, item, flags); }
  BOOL AppendMenu(UINT flags, UINT_PTR idOrPopup = 0, const char* text = nullptr) {
    return ::AppendMenu(m_hMenu, flags, idOrPopup, text);
  }
  BOOL InsertMenu(UINT item, UINT flags, UINT_PTR idOrPopup = 0, const char* text = nullptr) {
    return ::InsertMenu(m_hMenu, item, flags, idOrPopup, text);
  }
  BOOL ModifyMenu(UINT item, UINT flags, UINT_PTR idOrPopup = 0, const char* text = nullptr) {
    return ::ModifyMenu(m_hMenu, item, flags, idOrPopup, text);
  }
  BOOL DeleteMenu(UINT item, UINT flags) { return ::DeleteMenu(m_hMenu, item, flags); }
  BOOL RemoveMenu(UINT item, UINT flags) { return ::RemoveMenu(m_hMenu, item, flags); }
  UINT CheckMenuItem(UINT item, UINT flags) { return ::CheckMenuItem(m_hMenu, item, flags); }
  UINT EnableMenuItem(UINT item, UINT flags) { return ::EnableMenuItem(m_hMenu, item, flags); }
  BOOL TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, const RECT* rect = nullptr) {
    return ::TrackPopupMenu(m_hMenu, flags, x, y, 0, owner ? owner->m_hWnd : nullptr, rect);
  }

 private:
  bool temporary_ = false;
};
