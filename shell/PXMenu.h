#pragma once
// CPXMenu: a popup menu the program draws itself. A borderless topmost tool
// window lists text items, separators and items that open child menus, in
// the colours and font of PXMenuStyle(); it has its own keyboard and mouse
// handling, opens and closes child menus after a delay, and runs its own
// modal message loop. The chosen item reaches the owner window as
// WM_COMMAND with the item's command id.
//
// A tracked menu holds the mouse capture and the keyboard focus. It ends
// without a choice on Escape (in the top-level menu), a click outside every
// menu of the chain, a system key, or the activation of a window that is
// neither the owner nor a menu; a deactivation that does not name the new
// window is judged by the active window once the change is done. A child
// menu closed on its own (Escape, Left) leaves its parent tracking.
//
//   CPXMenu menu, child;
//   menu.AppendItem("Open", ID_OPEN, 0, 0);
//   menu.AppendItem("More", 0, 0, 0);
//   child.AppendItem("Close", ID_CLOSE, 0, 0);
//   menu.SetSubMenu(1, &child);
//   UINT chosen = menu.TrackMenu(x, y, owner);   // 0: nothing chosen
#include <deque>
#include <string>

#include "platform/ui/Object.h"
#include "platform/win/Gdi.h"
#include "platform/win/WinApi.h"

class CPXMenu;

// Colours and font shared by every popup menu. They hold the system's
// values from the first use on; a caller may change them before tracking.
struct PXMenuStyleSet {
  HFONT font = nullptr;
  COLORREF highlightFill = 0;
  COLORREF background = 0;
  COLORREF frame = 0;
  COLORREF highlightFrame = 0;
  COLORREF separator = 0;
  COLORREF highlightText = 0;
  COLORREF text = 0;
  COLORREF highlightArrow = 0;
};
PXMenuStyleSet& PXMenuStyle();

// Where the menus' timers run. Null (the default) means the window layer's
// timers on the menu window; tests put in a clock of their own with
// qm::ScopedOverride. A source delivers an elapsed timer as WM_TIMER (id in
// wParam) to the window it was started on.
class CPXMenuTimers {
 public:
  virtual ~CPXMenuTimers() = default;
  virtual void Start(HWND menuWnd, UINT id, UINT elapseMs) = 0;
  virtual void Stop(HWND menuWnd, UINT id) = 0;
};
extern CPXMenuTimers* g_pPXMenuTimers;

// Item states kept by a menu (the others given are dropped).
constexpr UINT PXMENU_GRAYED = 0x0001;
constexpr UINT PXMENU_DISABLED = 0x0002;
constexpr UINT PXMENU_POPUP = 0x0010;
constexpr UINT PXMENU_SEPARATOR = 0x0800;
constexpr UINT PXMENU_STATE_MASK = 0x0813;

// Flag bits of a menu.
constexpr DWORD PXMENU_CHILD_OPEN = 0x80000000;  // a child menu of this menu is open
constexpr DWORD PXMENU_IS_CHILD = 0x40000000;    // this menu is some item's child menu
constexpr DWORD PXMENU_DRAWING_HIGHLIGHT = 0x08000000;
constexpr DWORD PXMENU_CLOSE_PENDING = 0x01000000;  // the delayed close of a child is due
constexpr DWORD PXMENU_CLASS_REGISTERED = 0x00200000;

// Timers of a menu window.
constexpr UINT PXMENU_TIMER_OPEN = 1;   // open the selected item's child menu
constexpr UINT PXMENU_TIMER_CLOSE = 2;  // close the open child menu
constexpr UINT PXMENU_DELAY_MS = 300;
constexpr UINT PXMENU_RETRY_MS = 10;

// Sizes of the layout.
constexpr int PXMENU_MARGIN = 3;
constexpr int PXMENU_SEPARATOR_HEIGHT = 5;
constexpr int PXMENU_ITEM_HEIGHT = 22;

inline constexpr const char* kPXMenuClassName = "PXMENU_PRODUCT_BY_PELORIX";

struct PXMenuItem {
  DWORD_PTR spare = 0;         // carried for the caller, never drawn
  UINT id = 0;                 // the command id; (UINT)-1 for a child-menu item from a menu resource
  UINT state = 0;              // PXMENU_* state bits
  CPXMenu* subMenu = nullptr;  // owned elsewhere
  std::string text;
  int top = 0;  // set by the layout
  int height = 0;

  bool IsSeparator() const { return (state & PXMENU_SEPARATOR) != 0; }
  bool IsGrayed() const { return (state & PXMENU_GRAYED) != 0; }
  bool IsDisabled() const { return (state & PXMENU_DISABLED) != 0; }
  // A command item that may be chosen.
  bool CanChoose() const { return (state & (PXMENU_GRAYED | PXMENU_DISABLED | PXMENU_POPUP | PXMENU_SEPARATOR)) == 0; }
};

class CPXMenu : public CObject {
  DECLARE_DYNAMIC(CPXMenu)

 public:
  CPXMenu();
  CPXMenu(const CPXMenu&) = delete;
  CPXMenu& operator=(const CPXMenu&) = delete;
  ~CPXMenu() override;  // frees the items; child menus are not deleted

  // Resets the menu (no items, no parent, nothing selected) and registers the
  // window class once in the process; true when the class is there.
  BOOL RegisterMenuClass();
  // Appends an item; the state is masked with PXMENU_STATE_MASK; a null text
  // becomes "( Empty )".
  void AppendItem(const char* text, UINT id, DWORD_PTR spare, UINT state);
  // Makes child (or none) the menu opened by item index. False, and nothing
  // changed, for a bad index, a separator or a child that has a parent.
  BOOL SetSubMenu(int index, CPXMenu* child);
  // Shows the menu at the screen point and runs its loop until it closes;
  // the id of the chosen item, 0 when nothing was chosen (Escape, a click
  // outside, another window activated) or the window could not be made.
  UINT TrackMenu(short x, short y, HWND owner);

  virtual void Serialize() {}
  virtual void Paint(HDC dc);
  virtual void OnKeyDown(UINT key);
  virtual void OnMouseMove(int x, int y);
  virtual void OnTimer(UINT id);
  virtual void OnLButtonDown(int x, int y);
  virtual void OnLButtonUp(int x, int y);
  virtual void OnOtherButtonDown(int x, int y);
  virtual void OnRButtonUp(int, int) {}
  // Resets the menu and fills it from a menu of the framework layer; its
  // popups become child menus made here (deleted with their parent item's
  // menu). Check marks are not kept.
  virtual void LoadFromMenu(HMENU menu);
  virtual void DrawItem(HDC dc, const PXMenuItem& item, const RECT& rect, bool highlighted);
  // The extent of the item's text in the menu font.
  virtual SIZE MeasureItem(HDC dc, const PXMenuItem& item);
  virtual void DrawBackground(HDC dc);
  // Copies source onto rect of target in one step.
  virtual void AnimateOpen(const RECT& rect, HDC target, HDC source);
  virtual void AnimateHighlight(const RECT& rect, HDC target, HDC source);

  // Lays the items out (sizes and tops) in the menu font.
  void Layout();
  // Where the menu window goes for the point, within the work area.
  POINT Place(int x, int y, const RECT& workArea) const;
  // The item under a point of the menu window, -1 for none.
  int HitTest(int x, int y) const;

  HWND GetSafeHwnd() const { return m_hWnd; }
  HWND GetOwner() const { return m_hOwner; }
  int GetWidth() const { return m_width; }
  int GetHeight() const { return m_height; }
  CPXMenu* GetParentMenu() const { return m_pParent; }
  int GetOpenItem() const { return m_openItem; }
  int GetSelectedItem() const { return m_selectedItem; }
  DWORD GetFlags() const { return m_flags; }
  const std::deque<PXMenuItem>& GetItems() const { return m_items; }

  // The menu whose window it is, or null.
  static CPXMenu* FromHandle(HWND hwnd);

 protected:
  HWND m_hWnd = nullptr;
  HWND m_hOwner = nullptr;
  int m_width = 6;
  int m_height = 6;
  int m_separatorHeight = PXMENU_SEPARATOR_HEIGHT;
  int m_itemHeight = PXMENU_ITEM_HEIGHT;
  CPXMenu* m_pParent = nullptr;
  int m_openItem = -1;
  int m_selectedItem = -1;
  DWORD m_flags = 0;
  std::deque<PXMenuItem> m_items;

 private:
  static LRESULT WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  void Reset();
  void Select(int item);
  void ScheduleChildMenus();
  void OpenChildMenu(int item);
  void CloseChildChain();
  void CloseWholeChain(UINT chosen);
  void Choose();
  void ReturnToParent();
  void DrawOneItem(HDC dc, int index, bool highlighted);
  void RedrawItem(int index, bool highlighted);
  bool IsInside(int x, int y) const;
  void StartTimer(UINT id, UINT elapseMs);
  void StopTimer(UINT id);

  UINT m_chosen = 0;                     // the command the chain ended with
  std::deque<CPXMenu*> m_ownedChildren;  // child menus made by LoadFromMenu
};
