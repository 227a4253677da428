#pragma once
// List controls: a list box of text items of its own, a list whose items are
// its child controls, and a group head that shows or hides its members.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "skin/Plugin.h"

constexpr int DU_EVENT_LBSELCHANGED = 1;
constexpr int DU_EVENT_LBHOVER = 2;
constexpr int DU_EVENT_LBRBUTTONDOWN = 3;
constexpr int DU_EVENT_LBLBUTTONDBCLICK = 4;
constexpr int DU_EVENT_LBEXSELCHANGED = 1;
constexpr int DU_EVENT_LBEXDBCLICK = 2;
constexpr int DU_EVENT_LBEXHOVER = 3;
constexpr int DU_EVENT_LBEXRBUTTONDOWN = 4;
constexpr int DU_EVENT_IMPEXPAND = 1;

// A list of text items drawn inside the border, scrolled by a scroll bar
// control named in "vertscrollbar".
class duListBox : public duPlugin {
 public:
  duListBox();
  ~duListBox() override;
  const duDispTable* GetDispTable() const override;
  void RegisterControlProperty() override;
  void OnCreate() override;
  void Resize(const RECT* parentArea) override;
  void DrawObject(HDC dc, const RECT* area, std::uint8_t* bits) override;
  LRESULT OnNotify(duPlugin* source, HWND hwnd, UINT msg, WPARAM first, LPARAM second, BOOL* goOn) override;
  void OnMouseMove(POINT pt) override;
  void OnMouseLeave(POINT pt) override;
  void OnMouseLDown(POINT pt) override;
  void OnMouseRDown(POINT pt) override;
  void OnMouseHover(POINT pt) override;
  void OnMouseDbClick(POINT pt) override;
  void OnMouseWheel(UINT keys, int delta, POINT pt) override;

  duPlugin* GetVertScrollBar() const { return m_scroll.get(); }
  void SetVertScrollBar(duPlugin* bar) { m_scroll = duPluginRef(bar); }
  // -1 or the count appends, 0 .. count - 1 inserts before; -1 on failure.
  int InsertItem(int index, const char* text);
  BOOL RemoveAt(int index, int unused);
  void RemoveAll(int unused1, int unused2);
  int GetItemCount() const { return static_cast<int>(m_items.size()); }
  int GetItemHeight(int index) const;
  void SetItemHeight(int index, int v);
  int GetItemIconX(int index) const;
  void SetItemIconX(int index, int v);
  int GetItemIconY(int index) const;
  void SetItemIconY(int index, int v);
  int GetItemIconWidth(int index) const;
  void SetItemIconWidth(int index, int v);
  int GetItemIconHeight(int index) const;
  void SetItemIconHeight(int index, int v);
  HICON GetItemIcon(int index) const;
  void SetItemIcon(int index, HICON icon);
  const char* GetItemText(int index) const;
  void SetItemText(int index, const char* text);
  const char* GetItemStyle(int index) const;
  void SetItemStyle(int index, const char* style);
  int get_bordersize() const { return m_borderSize; }
  void put_bordersize(int v) { m_borderSize = v; }
  // An invalid index clears the hot item; no redraw.
  void SetHotItem(int index);
  // Actions 1 to 7 make pos the first visible index.
  int VScroll(int action, int pos);

  int GetHotIndex() const;
  int GetSelIndex() const;
  int GetFirstVisible() const { return m_first; }
  int GetLastVisible() const { return m_last; }

 private:
  struct Item;
  // Items are known by a serial number, so that a handle on one survives
  // handlers that insert or remove items.
  Item* At(int index) const;
  Item* BySerial(std::uint64_t serial) const;
  int IndexOf(std::uint64_t serial) const;
  void UpdateRange();
  // The visible item under the pointer, as an index, or -1.
  int HitTest(POINT pt) const;
  void SetItemState(std::uint64_t serial, int state);
  // Fires an item event with the hot item's index.
  void FireHot(int id);

  int m_itemHeight = 0;
  std::string m_itemStyle;
  int m_itemIconX = 0;
  int m_itemIconY = 0;
  int m_itemIconWidth = 0;
  int m_itemIconHeight = 0;
  int m_borderSize = 0;
  std::string m_scrollName;
  duPluginRef m_scroll;
  std::vector<std::unique_ptr<Item>> m_items;
  std::uint64_t m_nextSerial = 1;
  std::uint64_t m_hot = 0;
  std::uint64_t m_sel = 0;
  int m_first = 0;
  int m_last = 0;
};

// A column of its own child controls with a hot, pressed and selected child;
// it hooks the host's messages to see the mouse over its children.
class duListBoxEx : public duPlugin {
 public:
  const duDispTable* GetDispTable() const override;
  void RegisterControlProperty() override;
  void OnCreate() override;
  void DrawObject(HDC dc, const RECT* area, std::uint8_t* bits) override;
  LRESULT OnNotify(duPlugin* source, HWND hwnd, UINT msg, WPARAM first, LPARAM second, BOOL* goOn) override;

  const char* get_itemstyle() const { return m_itemStyle.c_str(); }
  void put_itemstyle(const char* v) { m_itemStyle = du::CutText(v ? v : ""); }
  duPlugin* GetVertScrollBar() const { return m_scroll.get(); }
  duPlugin* GetHotItem() const { return m_hot.get(); }
  duPlugin* GetSelItem() const { return m_sel.get(); }
  duPlugin* GetPressItem() const { return m_press.get(); }
  void RefreshPane();
  // Each stores null or a visible direct child; anything else changes nothing.
  void SetHotItem(duPlugin* p) { Store(m_hot, p); }
  void SetSelItem(duPlugin* p) { Store(m_sel, p); }
  void SetPressItem(duPlugin* p) { Store(m_press, p); }

 private:
  void Store(duPluginRef& field, duPlugin* p);
  std::vector<duPlugin*> Items() const;
  duPlugin* ChildAt(POINT pt) const;
  bool Inside(POINT pt) const;
  // Fires an event of the child; the list forgets the child when a handler
  // removed it.
  void FireChild(int id, duPlugin* child, duPlugin* second);
  void OnMessage(UINT msg, WPARAM wParam, POINT pt);
  void MakeHot(duPlugin* child);

  std::string m_itemStyle;
  std::string m_scrollName;
  duPluginRef m_scroll;
  bool m_inside = false;
  duPluginRef m_hot;
  duPluginRef m_press;
  duPluginRef m_sel;
};

// A clickable group head whose members it shows and hides.
class duIMPanelNode : public duPlugin {
 public:
  const duDispTable* GetDispTable() const override;
  void RegisterControlProperty() override;
  void DrawObject(HDC dc, const RECT* area, std::uint8_t* bits) override;
  void OnMouseIn(POINT pt) override;
  void OnMouseLeave(POINT pt) override;
  void OnMouseLDown(POINT pt) override;
  void OnMouseLUp(POINT pt) override;

  int GetItemCount() const { return static_cast<int>(m_members.size()); }
  // Joins the members and moves the control behind the node or the last
  // member in its parent's child order (when it has the node's parent).
  BOOL AppendItem(duPlugin* p);
  // The member at the index (the item core stays reachable beside it).
  using duPlugin::GetItem;
  duPlugin* GetItem(int index) const;
  BOOL RemoveItem(const char* name);
  void Expand(BOOL expand);
  BOOL IsExpand() const { return m_expanded; }

 private:
  bool Checked() const { return get_state() >= static_cast<int>(qm::kStateChecked); }

  std::vector<duPluginRef> m_members;
  int m_expanded = 0;
};
