#pragma once
// Tabbed pages. A tab button is one tab among its sibling tab buttons: the
// selected one shows the control named as its page, the others hide theirs.
// A tab strip draws tabs of its own (text, icon, size, style, close button,
// page name) in a row or a column, with previous and next buttons that
// scroll the strip when the tabs do not fit.
#include <memory>
#include <string>
#include <vector>

#include "skin/Plugin.h"

constexpr int DU_EVENT_TBBSELECTED = 1;

class duTabButton : public duPlugin {
 public:
  const duDispTable* GetDispTable() const override;
  void RegisterControlProperty() override;
  void OnCreate() override;
  void DrawObject(HDC dc, const RECT* area, std::uint8_t* bits) override;
  void OnMouseIn(POINT pt) override;
  void OnMouseLeave(POINT pt) override;
  void OnMouseLDown(POINT pt) override;
  void OnMouseLUp(POINT pt) override;
  // With autosize on, sizes the tab to the new text first.
  void put_text(const char* text) override;

  // The page control by name, or null.
  duPlugin* get_tabpage() const;
  // Stores the control's name; null empties it.
  void put_tabpage(duPlugin* page);
  BOOL get_selected() const { return m_selected; }
  // Selects this tab whatever the value (a tab is deselected by selecting
  // another).
  void put_selected(BOOL);
  BOOL get_autosize() const { return m_autosize; }
  void put_autosize(BOOL v) { m_autosize = v ? 1 : 0; }
  int get_fixleft() const { return m_fixLeft; }
  void put_fixleft(int v) { m_fixLeft = v; }
  int get_fixright() const { return m_fixRight; }
  void put_fixright(int v) { m_fixRight = v; }
  const char* get_icon() const { return m_icon.c_str(); }
  // Keeps the name only when an image of that name exists.
  void put_icon(const char* name);
  int get_iconx() const { return m_iconX; }
  void put_iconx(int v) { m_iconX = v; }
  int get_icony() const { return m_iconY; }
  void put_icony(int v) { m_iconY = v; }
  int get_iconwidth() const { return m_iconWidth; }
  void put_iconwidth(int v) { m_iconWidth = v; }
  int get_iconheight() const { return m_iconHeight; }
  void put_iconheight(int v) { m_iconHeight = v; }
  void ResizeByText(const char* text);

 private:
  // Deselects the sibling tabs (each told with the event), then selects
  // this one; stops when an event's handler removed this tab.
  void Select();
  void ShowPage(bool visible) const;

  std::string m_icon;
  std::string m_tabPage;
  int m_autosize = 0;
  int m_fixLeft = 0;
  int m_fixRight = 0;
  int m_iconX = 0;
  int m_iconY = 0;
  int m_iconWidth = 0;
  int m_iconHeight = 0;
  int m_selected = 0;
};

class duTabCtrl : public duPlugin {
 public:
  duTabCtrl();
  ~duTabCtrl() override;
  const duDispTable* GetDispTable() const override;
  void RegisterControlProperty() override;
  void DrawObject(HDC dc, const RECT* area, std::uint8_t* bits) override;
  void OnMouseMove(POINT pt) override;
  void OnMouseLeave(POINT pt) override;
  void OnMouseLDown(POINT pt) override;
  void OnMouseLUp(POINT pt) override;

  int GetDockType() const { return m_dockType; }
  int GetTabCount() const { return static_cast<int>(m_tabs.size()); }
  int GetCurSel() const { return m_sel; }
  // The old selected tab returns to normal and its page hides; the new one
  // is checked and its page shown. False for an index out of range. No
  // redraw, no event.
  BOOL SetCurSel(int index);
  // False for a position below -1 or above the count; -1 appends.
  BOOL InsertTab(int position, const char* text, BOOL autosize, int padBefore, int padAfter, int fixedWidth,
                 int fixedHeight, const char* icon, int iconX, int iconY, int iconWidth, int iconHeight, duPlugin* page,
                 BOOL select, BOOL closable);
  // The selected and hot indexes keep pointing at the same tabs, or at none
  // when that tab goes. With `removePage` the host window removes the page.
  BOOL DeleteTab(int index, BOOL removePage);
  void DeleteAllTabs(BOOL removePage);

  duPlugin* GetTabPage(int index) const;
  void SetTabPage(int index, duPlugin* page);
  const char* GetTabText(int index) const;
  // Stores the text and measures an autosize tab again.
  void SetTabText(int index, const char* text);
  const char* GetTabStyle(int index) const;
  void SetTabStyle(int index, const char* style);
  const char* GetTabIcon(int index) const;
  void SetTabIcon(int index, const char* icon);
  BOOL GetTabClosable(int index) const;
  void SetTabClosable(int index, BOOL closable);
  BOOL GetTabAutoSize(int index) const;
  // On: the fixed size drops and the text is measured; off: the current size
  // becomes the fixed size.
  void SetTabAutoSize(int index, BOOL autosize);
  int GetTabIconX(int index) const;
  void SetTabIconX(int index, int v);
  int GetTabIconY(int index) const;
  void SetTabIconY(int index, int v);
  int GetTabIconWidth(int index) const;
  void SetTabIconWidth(int index, int v);
  int GetTabIconHeight(int index) const;
  void SetTabIconHeight(int index, int v);
  int GetTabPadBefore(int index) const;
  void SetTabPadBefore(int index, int v);
  int GetTabPadAfter(int index) const;
  void SetTabPadAfter(int index, int v);
  BOOL GetTabShown(int index) const;
  int GetTabState(int index) const;
  void MeasureTab(int index);
  void GetTabTextSize(int index, SIZE* size) const;

  // True when the tab lies wholly inside the strip (else the rectangle is
  // empty).
  BOOL GetTabRect(int index, RECT* rect) const;
  void GetTabIconRect(int index, RECT* rect) const;
  void GetCloseButtonRect(int index, RECT* rect) const;
  void GetTabStripRect(RECT* rect) const;
  void GetPreNextRect(RECT* rect) const;
  void GetPreButtonRect(RECT* rect) const;
  void GetNextButtonRect(RECT* rect) const;
  int GetFirstShownTab() const;
  // The last tab that fits the strip laid out from the first shown tab; -1
  // when none does.
  int GetLastFitTab() const;
  BOOL GetPreEnabled() const { return m_preEnabled; }
  BOOL GetNextEnabled() const { return m_nextEnabled; }
  // Brings back the tab before the first shown one, or takes the first shown
  // one out of the strip.
  void ScrollPrevious();
  void ScrollNext();

  int get_closebuttonleft() const { return m_closeLeft; }
  void put_closebuttonleft(int v) { m_closeLeft = v; }
  int get_closebuttontop() const { return m_closeTop; }
  void put_closebuttontop(int v) { m_closeTop = v; }
  int get_closebuttonwidth() const { return m_closeWidth; }
  void put_closebuttonwidth(int v) { m_closeWidth = v; }
  int get_closebuttonheight() const { return m_closeHeight; }
  void put_closebuttonheight(int v) { m_closeHeight = v; }
  const char* get_closebuttonstyle() const { return m_closeStyle.c_str(); }
  void put_closebuttonstyle(const char* v) { m_closeStyle = du::CutText(v ? v : ""); }
  BOOL get_showprenextbutton() const { return m_showPreNext; }
  void put_showprenextbutton(BOOL v) { m_showPreNext = v ? 1 : 0; }
  int get_prenextbuttonleft() const { return m_preNextLeft; }
  void put_prenextbuttonleft(int v) { m_preNextLeft = v; }
  int get_prenextbuttontop() const { return m_preNextTop; }
  void put_prenextbuttontop(int v) { m_preNextTop = v; }
  int get_prenextbuttonwidth() const { return m_preNextWidth; }
  void put_prenextbuttonwidth(int v) { m_preNextWidth = v; }
  int get_prenextbuttonheight() const { return m_preNextHeight; }
  void put_prenextbuttonheight(int v) { m_preNextHeight = v; }
  int get_prenextbuttonspace() const { return m_preNextSpace; }
  void put_prenextbuttonspace(int v) { m_preNextSpace = v; }
  const char* get_prebuttonstyle() const { return m_preStyle.c_str(); }
  void put_prebuttonstyle(const char* v) { m_preStyle = du::CutText(v ? v : ""); }
  const char* get_nextbuttonstyle() const { return m_nextStyle.c_str(); }
  void put_nextbuttonstyle(const char* v) { m_nextStyle = du::CutText(v ? v : ""); }

 private:
  struct Tab;
  Tab* At(int index) const;
  // A number field of a tab record (0, or nothing, out of range).
  int Field(int index, int Tab::*field) const;
  void SetField(int index, int Tab::*field, int v);
  bool IsRow() const { return m_dockType == 0 || m_dockType == 2; }
  // The tab's extent along the strip and across it.
  int Along(const Tab& tab) const;
  int Across(const Tab& tab) const;
  int StripExtent() const;
  // The tab under the point (in list order), or -1.
  int HitTest(POINT pt) const;
  bool InCloseButton(POINT pt) const;
  void ShowPage(const Tab& tab, bool visible) const;
  void UpdateButtons();

  int m_dockType = 0;
  std::string m_tabStyle;
  int m_closeLeft = 0;
  int m_closeTop = 0;
  int m_closeWidth = 0;
  int m_closeHeight = 0;
  std::string m_closeStyle;
  int m_showPreNext = 0;
  int m_preNextLeft = 0;
  int m_preNextTop = 0;
  int m_preNextWidth = 0;
  int m_preNextHeight = 0;
  int m_preNextSpace = 0;
  std::string m_preStyle;
  std::string m_nextStyle;
  std::vector<std::unique_ptr<Tab>> m_tabs;
  int m_sel = -1;
  int m_hot = -1;
  int m_preEnabled = 0;
  int m_nextEnabled = 0;
  int m_preState = 1;
  int m_nextState = 1;
};
