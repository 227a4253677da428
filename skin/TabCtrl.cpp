/*
 * Switches pages in two independent ways: through sibling tab buttons that each keep their own
 * selected flag, and through a strip that holds a list of tab records with a selected and a hot
 * index into it. Mouse handlers change states and indexes, then ask for a redraw. The strip stores
 * no positions: its rectangle methods work them out from the records on each call, and drawing and
 * hit testing share them, so a click lands on what is drawn. Pages, styles and icons are held as
 * names and looked up at each use, so one that cannot be found is skipped.
 */
#include "skin/TabCtrl.h"

#include <cstring>

#include "skin/Buttons.h"
#include "skin/Resources.h"
#include "skin/Window.h"

namespace {

using namespace du::state;
// Every state bit a style may draw for.
constexpr int kStateAll = 0x3D1F;

// The cast relies on the resource type passed to the lookup. Callers test the result for null
// before they draw or measure.
duStyleGroup* StyleGroup(const duPlugin* p, const std::string& name) {
  return static_cast<duStyleGroup*>(p->GetResObj(name.c_str(), DU_RES_STYLEGROUP));
}

// Stretches the whole image over `dst`. A name with no image draws nothing.
void DrawIcon(const duPlugin* p, const std::string& name, HDC dc, const RECT* area, std::uint8_t* bits,
              const RECT& dst) {
  auto* icon = static_cast<duImage*>(p->GetResObj(name.c_str(), DU_RES_IMAGE));
  if (!icon) return;
  RECT src{0, 0, icon->GetWidth(), icon->GetHeight()};
  icon->DrawStretch(dc, area, bits, &dst, &src);
}

// A box of `width` by `height` at (x, y) in `r`; a negative offset counts
// from the right or bottom edge.
RECT OffsetBox(const RECT& r, int x, int y, int width, int height) {
  // With `r` running from 100 to 300, x = -20 and width 16 give a box from 280 to 296. An offset
  // of 0 counts from the left or top edge.
  int left = x < 0 ? r.right + x : r.left + x;
  int top = y < 0 ? r.bottom + y : r.top + y;
  return RECT{left, top, left + width, top + height};
}

// Stores the state; true when it changed.
bool SetState(int& field, int value) {
  // The comparison has to come before the store, or no change would ever be reported.
  bool changed = field != value;
  field = value;
  return changed;
}

// The right and bottom edges are outside, so a point on the border between two neighbouring tabs
// belongs to one of them only, and an empty rectangle holds no point.
bool Inside(const RECT& r, POINT pt) { return pt.x >= r.left && pt.x < r.right && pt.y >= r.top && pt.y < r.bottom; }

}  // namespace

// ---------------------------------------------------------------------------
// Tab button

void duTabButton::RegisterControlProperty() {
  RegisterProperty("autosize", DU_PROPERTY_BOOL, &m_autosize);
  RegisterProperty("fixleft", DU_PROPERTY_LONG, &m_fixLeft);
  RegisterProperty("fixright", DU_PROPERTY_LONG, &m_fixRight);
  RegisterProperty("icon", DU_PROPERTY_STRING, &m_icon);
  RegisterProperty("iconx", DU_PROPERTY_LONG, &m_iconX);
  RegisterProperty("icony", DU_PROPERTY_LONG, &m_iconY);
  RegisterProperty("iconwidth", DU_PROPERTY_LONG, &m_iconWidth);
  RegisterProperty("iconheight", DU_PROPERTY_LONG, &m_iconHeight);
  RegisterProperty("tabpage", DU_PROPERTY_STRING, &m_tabPage);
  RegisterProperty("selected", DU_PROPERTY_BOOL, &m_selected);
  // The event's argument tells the direction: Select fires it with FALSE on a tab being deselected
  // and TRUE on the one being selected.
  RegisterEvent(DU_EVENT_TBBSELECTED, "TbbSelected", DU_SCRIPT_BOOL, DU_SCRIPT_NONE);
}

// Sets the starting look directly instead of going through Select, so no event fires and the
// siblings are left alone. A button that starts unselected hides its page here.
void duTabButton::OnCreate() {
  if (m_autosize) ResizeByText(get_text());
  if (m_selected) put_state(kChecked);
  ShowPage(m_selected != 0);
}

void duTabButton::ResizeByText(const char* text) { duResizeToText(this, m_fixLeft, m_fixRight, text); }

void duTabButton::put_text(const char* text) {
  // The new text is passed along because the base class receives it only on the next line.
  if (m_autosize) ResizeByText(text);
  duPlugin::put_text(text);
}

// Looks the page up afresh on each call, so a page created after the name was stored is still
// found.
duPlugin* duTabButton::get_tabpage() const { return m_tabPage.empty() ? nullptr : GetPluginByName(m_tabPage.c_str()); }

void duTabButton::put_tabpage(duPlugin* page) { m_tabPage = page ? du::CutText(page->get_name()) : std::string(); }

// A null or unknown name empties the icon; the old one is not kept.
void duTabButton::put_icon(const char* name) {
  m_icon = name && GetResObj(name, DU_RES_IMAGE) ? du::CutText(name) : std::string();
}

void duTabButton::ShowPage(bool visible) const {
  if (duPlugin* page = get_tabpage()) page->put_visible(visible ? TRUE : FALSE);
}

// Runs in two steps: collect the sibling tab buttons, then fire events and switch. Handlers can
// remove controls, this one included, so after each event the references are tested before a
// member is touched. With no parent there are no siblings to switch, and the button is only
// redrawn.
void duTabButton::Select() {
  duPlugin* parent = GetParent();
  if (!parent) {
    Redraw();
    return;
  }
  // The list is complete before the first event fires, so a handler that adds or removes siblings
  // cannot upset the walk over the children.
  std::vector<duPluginRef> tabs;
  for (duPlugin* c = parent->GetFirstChild(); c; c = c->GetNextSibling())
    if (std::strcmp(c->GetType(), "tabbutton") == 0 && dynamic_cast<duTabButton*>(c)) tabs.emplace_back(c);
  // Taken before any event, so it can still be tested after a handler has removed this button.
  duPluginRef self(this);
  for (const duPluginRef& ref : tabs) {
    auto* tab = static_cast<duTabButton*>(ref.get());
    if (!tab) continue;
    // The list includes this button and the unselected ones, so leftover hover or press looks are
    // cleared too. Only tabs that were selected go on to the event and the hiding of their page.
    tab->put_state(kNormal);
    if (!tab->m_selected) continue;
    // The flag is still set while the handler runs. If this button was already selected, it is
    // told FALSE here and TRUE further down.
    tab->FireEvent(tab, DU_EVENT_TBBSELECTED, FALSE, 0);
    // The handler may have removed the tab.
    if (!ref) continue;
    tab->m_selected = 0;
    tab->ShowPage(false);
  }
  if (!self) return;
  // Fired before the flag is set and the page shown, so a handler still reads this tab as
  // unselected, and a page it assigns now is the one that appears.
  FireEvent(this, DU_EVENT_TBBSELECTED, TRUE, 0);
  if (!self) return;
  m_selected = 1;
  ShowPage(true);
  put_state(kCheckedOver);
  Redraw();
}

void duTabButton::put_selected(BOOL) { Select(); }

void duTabButton::OnMouseIn(POINT) {
  put_state(m_selected ? kCheckedOver : kOver);
  Redraw();
}

void duTabButton::OnMouseLeave(POINT) {
  put_state(m_selected ? kChecked : kNormal);
  Redraw();
}

void duTabButton::OnMouseLDown(POINT) {
  put_state(m_selected ? kCheckedPress : kPress);
  Redraw();
}

// Releasing on the tab that is already selected skips Select, which would fire a deselect and a
// select event for the same tab.
void duTabButton::OnMouseLUp(POINT) {
  if (m_selected)
    Redraw();
  else
    Select();
}

void duTabButton::DrawObject(HDC dc, const RECT* area, std::uint8_t* bits) {
  RECT r;
  GetRect(&r);
  // A missing style group skips only the background and text. The icon is drawn afterwards, so it
  // lies on top.
  if (duStyleGroup* group = StyleGroup(this, get_style())) group->Draw(dc, area, bits, &r, get_state(), get_text());
  DrawIcon(this, m_icon, dc, area, bits, duIconRect(r, m_iconX, m_iconY, m_iconWidth, m_iconHeight));
}

// ---------------------------------------------------------------------------
// Tab strip

struct duTabCtrl::Tab {
  // Cleared when the strip scrolls past the tab and set when it scrolls back. A cleared tab takes
  // no room and gets no rectangle.
  int shown = 1;
  std::string text;
  // Real width and height, not lengths along and across the strip; Along and Across pick the right
  // one for a row or a column.
  int fixedWidth = 0;
  int fixedHeight = 0;
  // Filled in by MeasureTab, and only while autosize is on.
  int textWidth = 0;
  int textHeight = 0;
  // Padding counts along the strip and only for an autosize tab; a fixed size is used as it
  // stands.
  int padBefore = 0;
  int padAfter = 0;
  int autosize = 0;
  // Offsets within the tab's rectangle; negative ones count from its right or bottom edge.
  int iconX = 0;
  int iconY = 0;
  int iconWidth = 0;
  int iconHeight = 0;
  std::string icon;
  int state = kNormal;
  int closable = 0;
  // Drawn only while this tab is the selected one, since no other tab shows a close button.
  int closeState = kNormal;
  std::string page;
  std::string style;
};

// The constructor and destructor are defined here because the header only declares Tab, and
// destroying the list of unique_ptr needs the full type.
duTabCtrl::duTabCtrl() = default;
duTabCtrl::~duTabCtrl() = default;

void duTabCtrl::RegisterControlProperty() {
  // Values 0 and 2 lay the tabs out in a row, any other value in a column.
  RegisterProperty("docktype", DU_PROPERTY_LONG, &m_dockType);
  RegisterProperty("tabstyle", DU_PROPERTY_STYLEGROUP, &m_tabStyle);
  RegisterProperty("closebuttonleft", DU_PROPERTY_LONG, &m_closeLeft);
  RegisterProperty("closebuttontop", DU_PROPERTY_LONG, &m_closeTop);
  RegisterProperty("closebuttonwidth", DU_PROPERTY_LONG, &m_closeWidth);
  RegisterProperty("closebuttonheight", DU_PROPERTY_LONG, &m_closeHeight);
  RegisterProperty("closebuttonstyle", DU_PROPERTY_STYLEGROUP, &m_closeStyle);
  RegisterProperty("showprenextbutton", DU_PROPERTY_BOOL, &m_showPreNext);
  RegisterProperty("prenextbuttonleft", DU_PROPERTY_LONG, &m_preNextLeft);
  RegisterProperty("prenextbuttontop", DU_PROPERTY_LONG, &m_preNextTop);
  RegisterProperty("prenextbuttonwidth", DU_PROPERTY_LONG, &m_preNextWidth);
  RegisterProperty("prenextbuttonheight", DU_PROPERTY_LONG, &m_preNextHeight);
  RegisterProperty("prenextbuttonspace", DU_PROPERTY_LONG, &m_preNextSpace);
  RegisterProperty("prebuttonstyle", DU_PROPERTY_STYLEGROUP, &m_preStyle);
  RegisterProperty("nextbuttonstyle", DU_PROPERTY_STYLEGROUP, &m_nextStyle);
}

// The single range check behind the tab accessors. An index of -1, meaning no selected or hot tab,
// gives null like any other bad index, so callers need no separate test.
duTabCtrl::Tab* duTabCtrl::At(int index) const {
  return index >= 0 && index < GetTabCount() ? m_tabs[static_cast<std::size_t>(index)].get() : nullptr;
}

void duTabCtrl::ShowPage(const Tab& tab, bool visible) const {
  if (tab.page.empty()) return;
  if (duPlugin* page = GetPluginByName(tab.page.c_str())) page->put_visible(visible ? TRUE : FALSE);
}

// A bad index is refused before the old tab is touched, so the current selection survives a failed
// call.
BOOL duTabCtrl::SetCurSel(int index) {
  Tab* next = At(index);
  if (!next) return FALSE;
  // Hiding comes before showing, so choosing the current tab again, or one that names the same
  // page, leaves that page visible.
  if (Tab* old = At(m_sel)) {
    old->state = kNormal;
    ShowPage(*old, false);
  }
  next->state = kChecked;
  ShowPage(*next, true);
  m_sel = index;
  return TRUE;
}

BOOL duTabCtrl::InsertTab(int position, const char* text, BOOL autosize, int padBefore, int padAfter, int fixedWidth,
                          int fixedHeight, const char* icon, int iconX, int iconY, int iconWidth, int iconHeight,
                          duPlugin* page, BOOL select, BOOL closable) {
  if (position < -1 || position > GetTabCount()) return FALSE;
  if (position == -1) position = GetTabCount();
  auto tab = std::make_unique<Tab>();
  tab->text = du::CutText(text ? text : "");
  tab->autosize = autosize ? 1 : 0;
  tab->padBefore = padBefore;
  tab->padAfter = padAfter;
  tab->fixedWidth = fixedWidth;
  tab->fixedHeight = fixedHeight;
  tab->icon = du::CutText(icon ? icon : "");
  tab->iconX = iconX;
  tab->iconY = iconY;
  tab->iconWidth = iconWidth;
  tab->iconHeight = iconHeight;
  tab->page = page ? du::CutText(page->get_name()) : std::string();
  tab->closable = closable ? 1 : 0;
  // The strip's style is copied at insertion, so changing it later affects only tabs inserted
  // afterwards.
  tab->style = m_tabStyle;
  m_tabs.insert(m_tabs.begin() + position, std::move(tab));
  // Tabs from `position` on have moved up by one. With tab 2 selected, an insert at 2 makes the
  // selection 3, while an insert at 3 leaves it at 2; -1 stays -1 because `position` is at least 0
  // by now.
  if (m_sel >= position) ++m_sel;
  if (m_hot >= position) ++m_hot;
  // Measuring finds the tab by index, so it must follow the insertion. The scroll buttons are
  // updated last because they depend on the measured length.
  MeasureTab(position);
  if (select) SetCurSel(position);
  UpdateButtons();
  return TRUE;
}

BOOL duTabCtrl::DeleteTab(int index, BOOL removePage) {
  Tab* tab = At(index);
  if (!tab) return FALSE;
  // The record is moved out before the erase because its page name is still needed for the removal
  // below.
  std::unique_ptr<Tab> doomed = std::move(m_tabs[static_cast<std::size_t>(index)]);
  m_tabs.erase(m_tabs.begin() + index);
  // Deleting tab 1 with tab 3 selected and tab 1 hot leaves 2 selected and nothing hot.
  for (int* i : {&m_sel, &m_hot}) {
    if (*i == index)
      *i = -1;
    else if (*i > index)
      --*i;
  }
  if (removePage && !doomed->page.empty())
    if (duWindow* w = duFindWindow(get_hwnd())) w->RemovePlugin(doomed->page.c_str());
  UpdateButtons();
  return TRUE;
}

// Deletes from the end, so no remaining tab has to move.
void duTabCtrl::DeleteAllTabs(BOOL removePage) {
  while (!m_tabs.empty()) DeleteTab(GetTabCount() - 1, removePage);
}

duPlugin* duTabCtrl::GetTabPage(int index) const {
  Tab* tab = At(index);
  return tab && !tab->page.empty() ? GetPluginByName(tab->page.c_str()) : nullptr;
}

void duTabCtrl::SetTabPage(int index, duPlugin* page) {
  if (Tab* tab = At(index)) tab->page = page ? du::CutText(page->get_name()) : std::string();
}

// The pointer refers to the record's own string and is good only until the text changes or the tab
// is deleted.
const char* duTabCtrl::GetTabText(int index) const {
  Tab* tab = At(index);
  return tab ? tab->text.c_str() : "";
}

void duTabCtrl::SetTabText(int index, const char* text) {
  Tab* tab = At(index);
  if (!tab) return;
  tab->text = du::CutText(text ? text : "");
  MeasureTab(index);
}

const char* duTabCtrl::GetTabStyle(int index) const {
  Tab* tab = At(index);
  return tab ? tab->style.c_str() : "";
}

void duTabCtrl::SetTabStyle(int index, const char* style) {
  if (Tab* tab = At(index)) tab->style = du::CutText(style ? style : "");
}

const char* duTabCtrl::GetTabIcon(int index) const {
  Tab* tab = At(index);
  return tab ? tab->icon.c_str() : "";
}

// Unlike the tab button's icon, the name is stored without checking that the image exists; an
// unknown one simply draws nothing.
void duTabCtrl::SetTabIcon(int index, const char* icon) {
  if (Tab* tab = At(index)) tab->icon = du::CutText(icon ? icon : "");
}

BOOL duTabCtrl::GetTabClosable(int index) const {
  Tab* tab = At(index);
  return tab && tab->closable ? TRUE : FALSE;
}

void duTabCtrl::SetTabClosable(int index, BOOL closable) {
  if (Tab* tab = At(index)) tab->closable = closable ? 1 : 0;
}

BOOL duTabCtrl::GetTabAutoSize(int index) const {
  Tab* tab = At(index);
  return tab && tab->autosize ? TRUE : FALSE;
}

void duTabCtrl::SetTabAutoSize(int index, BOOL autosize) {
  Tab* tab = At(index);
  if (!tab) return;
  if (autosize) {
    tab->fixedWidth = tab->fixedHeight = 0;
    tab->autosize = 1;
    MeasureTab(index);
    return;
  }
  // Both lengths are read before the fixed fields are written, since Along and Across may read
  // those same fields. In a row, padding of 8 and 8 with text 40 wide becomes a fixed width of 56.
  // A tab that is already fixed gets its own values back.
  int along = Along(*tab), across = Across(*tab);
  tab->fixedWidth = IsRow() ? along : across;
  tab->fixedHeight = IsRow() ? across : along;
  tab->autosize = 0;
}

// The member pointer lets one range check serve all the plain number getters; SetField does the
// same for the setters.
int duTabCtrl::Field(int index, int Tab::*field) const {
  Tab* tab = At(index);
  return tab ? tab->*field : 0;
}

void duTabCtrl::SetField(int index, int Tab::*field, int v) {
  if (Tab* tab = At(index)) tab->*field = v;
}

int duTabCtrl::GetTabIconX(int index) const { return Field(index, &Tab::iconX); }
void duTabCtrl::SetTabIconX(int index, int v) { SetField(index, &Tab::iconX, v); }
int duTabCtrl::GetTabIconY(int index) const { return Field(index, &Tab::iconY); }
void duTabCtrl::SetTabIconY(int index, int v) { SetField(index, &Tab::iconY, v); }
int duTabCtrl::GetTabIconWidth(int index) const { return Field(index, &Tab::iconWidth); }
void duTabCtrl::SetTabIconWidth(int index, int v) { SetField(index, &Tab::iconWidth, v); }
int duTabCtrl::GetTabIconHeight(int index) const { return Field(index, &Tab::iconHeight); }
void duTabCtrl::SetTabIconHeight(int index, int v) { SetField(index, &Tab::iconHeight, v); }
int duTabCtrl::GetTabPadBefore(int index) const { return Field(index, &Tab::padBefore); }
void duTabCtrl::SetTabPadBefore(int index, int v) { SetField(index, &Tab::padBefore, v); }
int duTabCtrl::GetTabPadAfter(int index) const { return Field(index, &Tab::padAfter); }
void duTabCtrl::SetTabPadAfter(int index, int v) { SetField(index, &Tab::padAfter, v); }

BOOL duTabCtrl::GetTabShown(int index) const {
  Tab* tab = At(index);
  return tab && tab->shown ? TRUE : FALSE;
}

int duTabCtrl::GetTabState(int index) const { return Field(index, &Tab::state); }

// Does nothing for a fixed tab. When the style group is not found, the previous measurements stay.
void duTabCtrl::MeasureTab(int index) {
  Tab* tab = At(index);
  if (!tab || !tab->autosize) return;
  if (duStyleGroup* group = StyleGroup(this, tab->style))
    group->GetTextExtent(kStateAll, tab->text.c_str(), &tab->textWidth, &tab->textHeight);
}

// Reports 0 by 0 for a fixed tab or a bad index, even if an earlier measurement is still stored.
void duTabCtrl::GetTabTextSize(int index, SIZE* size) const {
  if (!size) return;
  Tab* tab = At(index);
  bool measured = tab && tab->autosize;
  size->cx = measured ? tab->textWidth : 0;
  size->cy = measured ? tab->textHeight : 0;
}

int duTabCtrl::Along(const Tab& tab) const {
  if (tab.autosize) return tab.padBefore + tab.padAfter + tab.textWidth;
  return IsRow() ? tab.fixedWidth : tab.fixedHeight;
}

// Used to freeze a tab's size, not to lay it out: GetTabRect gives a tab the full depth of the
// strip.
int duTabCtrl::Across(const Tab& tab) const { return IsRow() ? tab.fixedHeight : tab.fixedWidth; }

void duTabCtrl::GetPreNextRect(RECT* rect) const {
  if (!rect) return;
  RECT r;
  GetRect(&r);
  *rect = OffsetBox(r, m_preNextLeft, m_preNextTop, m_preNextWidth, m_preNextHeight);
}

// Takes the first half of the button area after the gap is left out. In a row 51 wide with a gap
// of 4, it is (51 - 4) / 2 = 23 wide.
void duTabCtrl::GetPreButtonRect(RECT* rect) const {
  if (!rect) return;
  GetPreNextRect(rect);
  if (IsRow())
    rect->right = rect->left + (m_preNextWidth - m_preNextSpace) / 2;
  else
    rect->bottom = rect->top + (m_preNextHeight - m_preNextSpace) / 2;
}

// Starts after the first button and the gap and keeps the area's far edge, so it takes the odd
// pixel: with 51 and 4 it runs from 27 to 51 and is 24 wide.
void duTabCtrl::GetNextButtonRect(RECT* rect) const {
  if (!rect) return;
  GetPreNextRect(rect);
  if (IsRow())
    rect->left += m_preNextSpace + (m_preNextWidth - m_preNextSpace) / 2;
  else
    rect->top += m_preNextSpace + (m_preNextHeight - m_preNextSpace) / 2;
}

// The strip ends where the button area begins, if that lies before the control's own end. In a
// control from 0 to 300 with buttons at -50, the tabs have 0 to 250.
void duTabCtrl::GetTabStripRect(RECT* rect) const {
  if (!rect) return;
  GetRect(rect);
  if (!m_showPreNext) return;
  RECT area;
  GetPreNextRect(&area);
  if (IsRow() && area.left < rect->right) rect->right = area.left;
  if (!IsRow() && area.top < rect->bottom) rect->bottom = area.top;
}

int duTabCtrl::StripExtent() const {
  RECT strip;
  GetTabStripRect(&strip);
  return IsRow() ? strip.right - strip.left : strip.bottom - strip.top;
}

BOOL duTabCtrl::GetTabRect(int index, RECT* rect) const {
  if (!rect) return FALSE;
  *rect = RECT{0, 0, 0, 0};
  Tab* tab = At(index);
  if (!tab || !tab->shown) return FALSE;
  // Only shown tabs before this one take up room. With lengths 60, 80 and 50 in a strip of 150,
  // the second tab runs from 60 to 140, and the third would end at 190 and is refused.
  int offset = 0;
  for (int i = 0; i < index; ++i)
    if (m_tabs[static_cast<std::size_t>(i)]->shown) offset += Along(*m_tabs[static_cast<std::size_t>(i)]);
  int size = Along(*tab);
  // A tab that ends exactly at the strip's edge still fits.
  if (offset + size > StripExtent()) return FALSE;
  // Starting from the whole strip keeps its full depth; only the edges along the strip are then
  // moved.
  GetTabStripRect(rect);
  if (IsRow()) {
    rect->left += offset;
    rect->right = rect->left + size;
  } else {
    rect->top += offset;
    rect->bottom = rect->top + size;
  }
  return TRUE;
}

// The result means something only when GetTabRect succeeds. Otherwise the box is placed against an
// empty rectangle at 0, 0, which is why DrawObject tests the tab first.
void duTabCtrl::GetTabIconRect(int index, RECT* rect) const {
  if (!rect) return;
  RECT r;
  GetTabRect(index, &r);
  Tab* tab = At(index);
  *rect = tab ? OffsetBox(r, tab->iconX, tab->iconY, tab->iconWidth, tab->iconHeight) : RECT{0, 0, 0, 0};
}

// One set of offsets serves all tabs, and the same condition holds: test GetTabRect first, as
// InCloseButton does.
void duTabCtrl::GetCloseButtonRect(int index, RECT* rect) const {
  if (!rect) return;
  RECT r;
  GetTabRect(index, &r);
  *rect = At(index) ? OffsetBox(r, m_closeLeft, m_closeTop, m_closeWidth, m_closeHeight) : RECT{0, 0, 0, 0};
}

// Gives -1 both for an empty list and when no tab is shown.
int duTabCtrl::GetFirstShownTab() const {
  for (int i = 0; i < GetTabCount(); ++i)
    if (m_tabs[static_cast<std::size_t>(i)]->shown) return i;
  return -1;
}

int duTabCtrl::GetLastFitTab() const {
  int first = GetFirstShownTab();
  if (first < 0) return -1;
  int extent = StripExtent(), offset = 0, last = -1;
  for (int i = first; i < GetTabCount(); ++i) {
    // Lengths 60, 80 and 50 in a strip of 150 add up to 60, 140 and 190, so the answer is tab 1.
    // If the first tab alone is too long, `last` is still -1.
    offset += Along(*m_tabs[static_cast<std::size_t>(i)]);
    if (offset > extent) break;
    last = i;
  }
  return last;
}

void duTabCtrl::UpdateButtons() {
  int total = 0;
  for (const auto& tab : m_tabs)
    if (tab->shown) total += Along(*tab);
  bool scrolls = m_showPreNext && !m_tabs.empty() && total > StripExtent();
  m_preEnabled = scrolls && GetFirstShownTab() != 0;
  m_nextEnabled = scrolls && GetLastFitTab() != GetTabCount() - 1;
}

void duTabCtrl::ScrollPrevious() {
  int first = GetFirstShownTab();
  if (first > 0) m_tabs[static_cast<std::size_t>(first - 1)]->shown = 1;
  UpdateButtons();
}

void duTabCtrl::ScrollNext() {
  if (Tab* tab = At(GetFirstShownTab())) tab->shown = 0;
  UpdateButtons();
}

// Tabs that are scrolled out or do not fit have no rectangle, so they cannot be hit.
int duTabCtrl::HitTest(POINT pt) const {
  for (int i = 0; i < GetTabCount(); ++i) {
    RECT r;
    if (GetTabRect(i, &r) && Inside(r, pt)) return i;
  }
  return -1;
}

// Follows the drawing rule: only the selected tab has a close button, and only if it is closable
// and fits the strip. The first rectangle is fetched just for that test and is then overwritten.
bool duTabCtrl::InCloseButton(POINT pt) const {
  Tab* sel = At(m_sel);
  if (!sel || !sel->closable) return false;
  RECT r;
  if (!GetTabRect(m_sel, &r)) return false;
  GetCloseButtonRect(m_sel, &r);
  return Inside(r, pt);
}

// Paints from back to front: the control's background, then each visible tab with its icon and
// close button, then the scroll buttons.
void duTabCtrl::DrawObject(HDC dc, const RECT* area, std::uint8_t* bits) {
  RECT r;
  GetRect(&r);
  if (duStyleGroup* group = StyleGroup(this, get_style())) group->Draw(dc, area, bits, &r, kStateAll, get_text());
  for (int i = 0; i < GetTabCount(); ++i) {
    RECT tr;
    if (!GetTabRect(i, &tr)) continue;
    const Tab& tab = *m_tabs[static_cast<std::size_t>(i)];
    if (duStyleGroup* group = StyleGroup(this, tab.style))
      group->Draw(dc, area, bits, &tr, tab.state, tab.text.c_str());
    RECT ir;
    GetTabIconRect(i, &ir);
    DrawIcon(this, tab.icon, dc, area, bits, ir);
    if (i != m_sel || !tab.closable) continue;
    RECT cr;
    GetCloseButtonRect(i, &cr);
    if (duStyleGroup* group = StyleGroup(this, m_closeStyle)) group->Draw(dc, area, bits, &cr, tab.closeState, "");
  }
  if (!m_showPreNext) return;
  RECT pr, nr;
  GetPreButtonRect(&pr);
  GetNextButtonRect(&nr);
  // The disabled look is chosen only while drawing; the stored state is left as it is.
  if (duStyleGroup* group = StyleGroup(this, m_preStyle))
    group->Draw(dc, area, bits, &pr, m_preEnabled ? m_preState : kDisable, "");
  if (duStyleGroup* group = StyleGroup(this, m_nextStyle))
    group->Draw(dc, area, bits, &nr, m_nextEnabled ? m_nextState : kDisable, "");
}

void duTabCtrl::OnMouseMove(POINT pt) {
  bool changed = false;
  // Collects changes from several fields, so one move causes at most one redraw, and none when
  // nothing looks different.
  auto set = [&changed](int& field, int value) { changed |= SetState(field, value); };
  int hot = HitTest(pt);
  if (hot != m_hot) {
    // The tab being left gets its resting look back while `m_hot` still points to it.
    if (Tab* old = At(m_hot)) set(old->state, m_hot == m_sel ? kChecked : kNormal);
    m_hot = hot;
    changed = true;
  }
  if (Tab* tab = At(m_hot)) {
    set(tab->state, m_hot == m_sel ? kCheckedOver : kOver);
    if (Tab* sel = At(m_sel); sel && tab->closable) set(sel->closeState, InCloseButton(pt) ? kOver : kNormal);
  }
  RECT pr, nr;
  GetPreButtonRect(&pr);
  GetNextButtonRect(&nr);
  // States are updated only for enabled buttons, since a disabled one is drawn with the disabled
  // look anyway.
  if (m_preEnabled) set(m_preState, Inside(pr, pt) ? kOver : kNormal);
  if (m_nextEnabled) set(m_nextState, Inside(nr, pt) ? kOver : kNormal);
  if (changed) Redraw();
}

void duTabCtrl::OnMouseLeave(POINT) {
  bool changed = false;
  auto set = [&changed](int& field, int value) { changed |= SetState(field, value); };
  if (Tab* old = At(m_hot)) set(old->state, m_hot == m_sel ? kChecked : kNormal);
  if (m_hot != -1) changed = true;
  // Cleared only after the old hot tab has been restored through it.
  m_hot = -1;
  if (Tab* sel = At(m_sel); sel && sel->closable) set(sel->closeState, kNormal);
  if (m_preEnabled) set(m_preState, kNormal);
  if (m_nextEnabled) set(m_nextState, kNormal);
  if (changed) Redraw();
}

void duTabCtrl::OnMouseLDown(POINT pt) {
  // The press state on an unselected tab is also the mark OnMouseLUp looks for before it selects
  // the tab.
  if (Tab* tab = At(m_hot)) tab->state = m_hot == m_sel ? kCheckedOver : kPress;
  bool redraw = false;
  if (InCloseButton(pt)) {
    // The selected tab cannot be null here, because InCloseButton has already checked it.
    At(m_sel)->closeState = kPress;
    redraw = true;
  }
  RECT pr, nr;
  GetPreButtonRect(&pr);
  GetNextButtonRect(&nr);
  if (m_showPreNext && m_preEnabled && Inside(pr, pt)) {
    m_preState = kPress;
    redraw = true;
  }
  if (m_showPreNext && m_nextEnabled && Inside(nr, pt)) {
    m_nextState = kPress;
    redraw = true;
  }
  if (redraw) Redraw();
}

void duTabCtrl::OnMouseLUp(POINT pt) {
  bool changed = false;
  if (Tab* tab = At(m_hot)) {
    // The state from before the release is kept, because it tells whether the press began on this
    // tab and whether the look has changed.
    int old = tab->state;
    if (m_hot == m_sel) tab->state = kChecked;
    if (old == kPress) SetCurSel(m_hot);
    changed = tab->state != old;
  }
  // OnMouseLDown marks the close button only of the tab selected at that moment, so a click that
  // has just selected a tab does not mark that tab's button too.
  if (InCloseButton(pt)) {
    Tab* sel = At(m_sel);
    int old = sel->closeState;
    sel->closeState = kNormal;
    changed = true;
    if (old == kPress) {
      // Hidden first, because DeleteTab is told not to remove the page and destroys the record
      // that names it.
      ShowPage(*sel, false);
      int closed = m_sel;
      // Worked out from the count before deletion. With three tabs, closing tab 2 selects 1, and
      // closing tab 1 selects the old tab 2, which moves into its place. Closing the only tab
      // gives -1, which SetCurSel refuses, so nothing stays selected.
      int next = GetTabCount() == 1 ? -1 : closed == GetTabCount() - 1 ? closed - 1 : closed;
      DeleteTab(closed, FALSE);
      SetCurSel(next);
    }
  }
  RECT pr, nr;
  GetPreButtonRect(&pr);
  GetNextButtonRect(&nr);
  // Scrolls only when the press and the release both fall on this button.
  if (m_preEnabled && m_preState == kPress && Inside(pr, pt)) {
    m_preState = kNormal;
    ScrollPrevious();
    changed = true;
  }
  if (m_nextEnabled && m_nextState == kPress && Inside(nr, pt)) {
    m_nextState = kNormal;
    ScrollNext();
    changed = true;
  }
  if (changed) Redraw();
}
