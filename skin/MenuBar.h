#pragma once
// A menu of the framework layer drawn as a skinned bar: one item for each
// top-level entry, each opening the entry's popup below it. Entries that do
// not fit gather under a last item ">>" whose popup holds copies of them.
// Before a popup opens the bar fires "MenuPopup" with the popup's handle;
// while one is open, moving onto another item switches to that item's popup.
// The chosen command reaches the host window as WM_COMMAND. The bar owns its
// menu.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "skin/Plugin.h"

constexpr int DU_EVENT_MENUPOPUP = 1;

class duMenuBar : public duPlugin {
 public:
  struct Item {
    int position = 0;  // the top-level entry; for ">>" the first entry not on the bar
    bool overflow = false;
    int state = qm::kStateNormal;
    std::string text;
  };

  ~duMenuBar() override;
  const duDispTable* GetDispTable() const override;
  void RegisterControlProperty() override;
  void OnCreate() override;
  // Lays the control out and rebuilds the items for the new width.
  void Resize(const RECT* parentArea) override;
  void DrawObject(HDC dc, const RECT* area, std::uint8_t* bits) override;
  LRESULT OnNotify(duPlugin* source, HWND hwnd, UINT msg, WPARAM first, LPARAM second, BOOL* goOn) override;
  void OnMouseMove(POINT pt) override;
  void OnMouseLeave(POINT pt) override;
  void OnMouseLDown(POINT pt) override;
  // A second press soon after the first opens the popup as well.
  void OnMouseDbClick(POINT pt) override { OnMouseLDown(pt); }

  // Rebuilds the items from the menu and the bar's width; a handle that is
  // not a menu leaves the bar empty.
  void RefreshMenuBar();
  const std::vector<Item>& GetItems() const { return m_items; }
  // The item's rectangle in the host's client area.
  RECT GetItemRect(int index) const;
  // The first item under the point, or -1.
  int HitTest(POINT pt) const;
  int GetHotItem() const { return m_hot; }
  bool IsTracking() const { return m_tracking; }

  // A popup menu holding copies of the menu's entries from position `first`
  // on: each popup copied to any depth, with texts, ids, check and enabled
  // states and separators. The caller destroys it.
  static HMENU CopyEntries(HMENU menu, int first);

  const char* get_itemstyle() const { return m_itemStyle.c_str(); }
  void put_itemstyle(const char* v) { m_itemStyle = du::CutText(v ? v : ""); }
  int get_itemfixleft() const { return m_fixLeft; }
  void put_itemfixleft(int v) { m_fixLeft = v; }
  int get_itemfixright() const { return m_fixRight; }
  void put_itemfixright(int v) { m_fixRight = v; }
  int get_itemstartx() const { return m_startX; }
  void put_itemstartx(int v) { m_startX = v; }
  HMENU get_hmenu() const { return m_menu; }
  // The bar takes the menu and destroys the one it held (not when the same
  // menu is put again).
  void put_hmenu(HMENU menu);

 private:
  int ItemWidth(const Item& item, int state) const;
  void SetHot(int index, int state);
  // Opens the hot item's popup; false when it has none.
  bool TrackHot();

  std::string m_itemStyle;
  int m_fixLeft = 0;
  int m_fixRight = 0;
  int m_startX = 0;
  HMENU m_menu = nullptr;
  bool m_switch = false;
  bool m_tracking = false;
  std::vector<Item> m_items;
  int m_hot = -1;
};
