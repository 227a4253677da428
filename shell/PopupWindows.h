#pragma once
// Small popup windows of the shell:
// - CBODWindowBase: a minimal window object of our own on the window layer
//   (not a framework window): it creates or subclasses a window, keeps a
//   program-wide map from window handle to object, and dispatches messages
//   through per-class message tables chained to the base class's.
// - CBODNoActivePopupWindow: a popup that takes the mouse and keys while
//   its host window stays active, in a loop of its own, and closes when
//   clicked outside or when the host loses activation.
// - CComboboxPopupWnd: a drop-down list drawn by the skin engine (layout
//   "combobox_popup_list", list box "combobox_popup_listbox") under a skin
//   control; picking an entry puts its text into the control and closes.
// - CGeneralSelectDlg: a translucent one-line selection popup with one combo
//   box; the owner is told of every change of selection.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"
#include "platform/win/WinApi.h"
#include "skin/Plugin.h"

class duWindowManager;
class duListBox;

class CBODWindowBase {
 public:
  using Handler = LRESULT (CBODWindowBase::*)(WPARAM wParam, LPARAM lParam);
  // One row of a message table; a row whose message is 0 ends the table.
  struct MessageEntry {
    UINT message;
    Handler handler;
    std::ptrdiff_t adjust;  // added to the object's address before the call
    std::intptr_t spare1;
    std::intptr_t spare2;
  };
  struct MessageTable {
    const MessageTable* base;
    const MessageEntry* entries;
  };
  struct HandlerInfo {
    Handler handler = nullptr;
    std::ptrdiff_t adjust = 0;
    std::intptr_t spare1 = 0;
    std::intptr_t spare2 = 0;
  };
  static constexpr const char* kClassName = "BODWINDOW:121";

  CBODWindowBase() = default;
  CBODWindowBase(const CBODWindowBase&) = delete;
  CBODWindowBase& operator=(const CBODWindowBase&) = delete;
  // Leaves the window map (and puts a subclassed window's procedure back).
  virtual ~CBODWindowBase();

  // Creates the window with this object as its creation parameter; with no
  // class name the class "BODWINDOW:121" is registered on first use and
  // used. True when the window exists.
  virtual BOOL Create(const char* className, const char* windowName, DWORD style, int x, int y, int width, int height,
                      HWND parent, HMENU menuOrId, HINSTANCE instance);
  virtual BOOL CreateEx(const char* className, const char* windowName, DWORD exStyle, DWORD style, int x, int y,
                        int width, int height, HWND parent, HMENU menuOrId, HINSTANCE instance);
  // Installs the shared procedure on an existing window; false when this
  // object subclassed one already or the window is not there.
  virtual BOOL Subclass(HWND hwnd);
  // The message's handler, else the previous procedure, else the default.
  virtual LRESULT WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  virtual BOOL RegisterWindowClass(HINSTANCE instance);
  // The first row for the message in this class's table or a base table.
  virtual HandlerInfo FindMessageHandler(UINT message) const;
  virtual const MessageTable* GetMessageTable() const { return nullptr; }

  HWND GetHwnd() const { return m_hWnd; }

  // The window map. A window's entry also goes when the window is
  // destroyed (its last message), so a handle never names a gone window.
  static CBODWindowBase* FromHandle(HWND hwnd);
  // Refuses a null handle, a null object and a handle already mapped.
  static bool InsertWindow(HWND hwnd, CBODWindowBase* object);
  static std::size_t WindowCount();
  static LRESULT SharedWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

 protected:
  HWND m_hWnd = nullptr;
  WNDPROC m_prevProc = nullptr;
};

class CBODNoActivePopupWindow : public CBODWindowBase {
 public:
  static constexpr UINT kControlId = 8001;

  // Creates the popup at the screen rectangle over the desktop, topmost and
  // not activated, and runs its input loop until it closes; -1 when the
  // host is not a window or the popup cannot be made, else 0.
  virtual int Show(HWND host, int x, int y, int width, int height, HINSTANCE instance);
  // A press outside the client area closes the popup.
  virtual LRESULT OnLButtonDown(WPARAM wParam, LPARAM lParam);
  virtual LRESULT OnCreate(WPARAM wParam, LPARAM lParam) { return 0; }
  virtual LRESULT OnDestroy(WPARAM wParam, LPARAM lParam) { return 0; }

  const MessageTable* GetMessageTable() const override;

  bool IsClosing() const { return m_close != 0; }
  void RequestClose() { m_close = 1; }
  HWND GetHost() const { return m_host; }
  RECT GetPopupRect() const { return {m_x, m_y, m_x + m_width, m_y + m_height}; }

 protected:
  // Which window a message of the loop goes to, and its point.
  void Retarget(MSG& msg) const;
  // Whether the active window is the host or one of its own (a child, or
  // a window it owns); no active window counts when none was active as the
  // popup opened.
  bool HostIsActive() const;

  int m_close = 0;
  HWND m_host = nullptr;
  bool m_nothingActiveAtStart = false;
  int m_x = 0, m_y = 0, m_width = 0, m_height = 0;
};

// Where a drop-down list goes and how many of its rows show: below the
// control with the asked height, kept inside the work area (above the
// control when there is more room there), the rows that fit and whether the
// list needs its scroll bar.
struct PopupListLayout {
  RECT rect{};
  int visibleRows = 0;
  bool scrollBar = false;
};
PopupListLayout LayoutPopupList(const RECT& controlOnScreen, int height, const RECT& workArea, int entryCount,
                                int rowHeight);
// The first visible row after scrolling by `lines` (negative: up), kept
// between 0 and the last row that still fills the list.
int ScrollPopupLines(int first, int lines, int entryCount, int visibleRows);

class CComboboxPopupWnd : public CBODNoActivePopupWindow {
 public:
  static constexpr const char* kLayoutName = "combobox_popup_list";
  static constexpr const char* kListBoxName = "combobox_popup_listbox";

  explicit CComboboxPopupWnd(duWindowManager* manager);
  ~CComboboxPopupWnd() override;

  // Appends an entry (a null text is refused).
  BOOL AddEntry(const char* text);
  void AddEntryValue(int value);
  // Drops the list under the control (its rectangle in the host's client
  // coordinates) with the given height and runs it until it closes; -1
  // without a control or when the list cannot be made.
  int ShowBelowControl(duPlugin* control, HWND host, int height, HINSTANCE instance);
  // The value of the first entry whose text begins with the control's text;
  // -1 when none matches or it has no value.
  int GetSelectedEntryValue() const;

  LRESULT OnCreate(WPARAM wParam, LPARAM lParam) override;
  LRESULT OnDestroy(WPARAM wParam, LPARAM lParam) override;
  LRESULT OnSkinNotify(WPARAM wParam, LPARAM lParam);
  // Up, Down, Page Up and Page Down scroll the list (within its rows),
  // Enter picks the entry under the pointer or the first shown, Escape
  // closes without a pick.
  LRESULT OnKeyDown(WPARAM wParam, LPARAM lParam);

  const MessageTable* GetMessageTable() const override;

  const std::vector<std::string>& GetEntries() const { return m_texts; }
  duListBox* GetListBox() const;
  duPlugin* GetControl() const { return m_control.get(); }

 private:
  // Puts the entry's text into the control and closes.
  void Pick(int index);

  std::vector<std::string> m_texts;
  std::vector<HICON> m_icons;
  std::vector<int> m_values;
  std::string m_listBoxName;
  std::string m_layoutName;
  duPluginRef m_control;
  duWindowManager* m_manager;
};

class CGeneralSelectDlg : public CDialog {
 public:
  static constexpr UINT IDD = 3000;
  static constexpr UINT kComboId = 3001;
  static constexpr BYTE kOpacity = 178;

  using SelectionCallback = std::function<void(int index)>;

  explicit CGeneralSelectDlg(CWnd* parent = nullptr);

  // Replaces the combo box's entries with the texts, in order.
  void SetItems(const std::vector<std::string>& items);
  void SetSelectionCallback(SelectionCallback callback) { m_onSelect = std::move(callback); }
  CComboBox& GetComboBox() { return m_combo; }

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;

 protected:
  DECLARE_MESSAGE_MAP()
  void OnSelChange();

 private:
  CComboBox m_combo;
  SelectionCallback m_onSelect;
};
