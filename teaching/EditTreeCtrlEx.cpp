/*
 * Fills the tree from a menu file and adds multiple selection by click, keyboard and rubber band.
 * AddItems keeps one row in m_rows for each item it inserts, and OnDeleteNotify drops the row when
 * the item goes. A caret change reaches OnSelChanged, which sends the address and part list of the
 * first selected item to the owner. The caret (GetSelectedItem) and the set of selected items are
 * separate, and SetCaretAndSelection brings them together. A band runs from BeginBand through
 * TrackBand to EndBand, under mouse capture.
 */
#include "teaching/EditTreeCtrlEx.h"

#include <algorithm>
#include <functional>

#include "core/GlobalInfor.h"
#include "core/LanguageTexts.h"

BEGIN_MESSAGE_MAP(CEditTreeCtrlEx, CEditTreeCtrl)
ON_NOTIFY_REFLECT(TVN_SELCHANGED, OnSelChanged)
ON_NOTIFY_REFLECT(TVN_DELETEITEM, OnDeleteNotify)
ON_NOTIFY_REFLECT(TVN_ITEMEXPANDED, OnItemExpanded)
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

CEditTreeCtrlEx::CEditTreeCtrlEx() {
  // The cast to the base's pointer type is valid because this map belongs to a CEditTreeCtrlEx.
  m_keyMap[{'A', true, false}] = static_cast<Command>(&CEditTreeCtrlEx::OnSelectAll);
}

std::string CEditTreeCtrlEx::LocalizedTitle(const std::string& title) const {
  if (m_localizer) return m_localizer(title);
  // The model the program has loaded names the section.
  std::string model = g_pGlobalInfor ? g_pGlobalInfor->GetModelName() : std::string();
  return title + " " + (model.empty() ? std::string() : ModelText().GetValueNoMark(model, title));
}

bool CEditTreeCtrlEx::LoadMenuTreeXml(const std::string& path) {
  // The old content goes before the file is read, so a failed read leaves an empty tree.
  DeleteAllItems();
  m_rows.clear();
  m_firstSelected = nullptr;
  std::vector<qm::teaching::MenuItem> roots;
  if (!qm::teaching::ReadMenuTree(path, roots)) return false;
  AddItems(roots, nullptr);
  if (HTREEITEM first = GetRootItem()) Expand(first, TVE_EXPAND);
  return true;
}

void CEditTreeCtrlEx::AddItems(const std::vector<qm::teaching::MenuItem>& items, HTREEITEM parent) {
  for (const qm::teaching::MenuItem& m : items) {
    HTREEITEM item =
        InsertItem(LocalizedTitle(m.title).c_str(), m.iconIndex, m.iconIndex, parent ? parent : TVI_ROOT, TVI_LAST);
    // An item that cannot be inserted is skipped together with its children.
    if (!item) continue;
    m_rows.push_back({m.title, m.webAddr, m.iconIndex, item, m.partList});
    AddItems(m.children, item);
  }
}

// The pointer leads into m_rows and is good only until rows are added or erased.
const CEditTreeCtrlEx::NODEDOCINDEX* CEditTreeCtrlEx::RowOf(HTREEITEM item) const {
  if (!item) return nullptr;
  auto it = std::find_if(m_rows.begin(), m_rows.end(), [item](const NODEDOCINDEX& r) { return r.item == item; });
  return it == m_rows.end() ? nullptr : &*it;
}

std::string CEditTreeCtrlEx::WebAddrOf(HTREEITEM item) const {
  const NODEDOCINDEX* row = RowOf(item);
  return row ? row->WebAddr : std::string();
}

std::string CEditTreeCtrlEx::PartListOf(HTREEITEM item) const {
  const NODEDOCINDEX* row = RowOf(item);
  return row ? row->PartList : std::string();
}

// The tree also notifies for the children of a deleted item, so m_rows and m_firstSelected keep no
// dead handles.
void CEditTreeCtrlEx::OnDeleteNotify(NMHDR* hdr, LRESULT* result) {
  HTREEITEM item = reinterpret_cast<NMTREEVIEW*>(hdr)->itemOld.hItem;
  std::erase_if(m_rows, [item](const NODEDOCINDEX& r) { return r.item == item; });
  if (m_firstSelected == item) m_firstSelected = nullptr;
  *result = 0;
}

void CEditTreeCtrlEx::OnSelChanged(NMHDR*, LRESULT* result) {
  *result = 0;
  std::vector<HTREEITEM> selected = SelectedItems();
  m_firstSelected = selected.empty() ? GetSelectedItem() : selected.front();
  std::string address = WebAddrOf(m_firstSelected);
  if (address.empty() || !m_owner) return;
  // Copied before the owner is called, so nothing Navigate does to the tree can change the part
  // list shown.
  std::string parts = PartListOf(m_firstSelected);
  m_owner->Navigate(address);
  m_owner->ShowPartList(parts);
}

// Collects in tree order and does not look below collapsed items; OnItemExpanded deselects what a
// collapse hides.
std::vector<HTREEITEM> CEditTreeCtrlEx::SelectedItems() const {
  std::vector<HTREEITEM> out;
  for (HTREEITEM i = GetRootItem(); i; i = GetNextVisibleItem(i))
    if (IsSelected(i)) out.push_back(i);
  return out;
}

bool CEditTreeCtrlEx::CanEditLabel(HTREEITEM) { return SelectedItems().size() < 2; }

bool CEditTreeCtrlEx::CanInsertItem(HTREEITEM) { return SelectedItems().size() < 2; }

bool CEditTreeCtrlEx::HasAncestorIn(HTREEITEM item, const std::vector<HTREEITEM>& items) const {
  for (HTREEITEM p = GetParentItem(item); p; p = GetParentItem(p))
    if (std::find(items.begin(), items.end(), p) != items.end()) return true;
  return false;
}

// Deletes the topmost selected items, or the given item if none is selected. With A, its child B
// and C selected, just A and C are deleted: B goes with A, and its handle would be dead by then.
// The first refusal stops the loop, but earlier deletions stand.
bool CEditTreeCtrlEx::OnDeleteItem(HTREEITEM item) {
  std::vector<HTREEITEM> selected = SelectedItems();
  if (selected.empty() && item) selected.push_back(item);
  std::vector<HTREEITEM> doomed;
  for (HTREEITEM i : selected)
    if (!HasAncestorIn(i, selected)) doomed.push_back(i);
  bool any = false;
  for (HTREEITEM i : doomed) {
    if (!CanDeleteItem(i)) break;
    any = DeleteItem(i) || any;
  }
  return any;
}

bool CEditTreeCtrlEx::OnSelectAll(HTREEITEM) {
  bool any = false;
  for (HTREEITEM i = GetRootItem(); i; i = GetNextVisibleItem(i))
    any = SetItemState(i, TVIS_SELECTED, TVIS_SELECTED) || any;
  return any;
}

BOOL CEditTreeCtrlEx::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_LBUTTONDOWN && msg->hwnd == m_hWnd) {
    POINT pt{GET_X_LPARAM(msg->lParam), GET_Y_LPARAM(msg->lParam)};
    // A click handled here is kept from the tree, whose own handling would reset the selection.
    // Clicks on the expand button reach the base class.
    if (ClickSelect(pt, (msg->wParam & MK_CONTROL) != 0, (msg->wParam & MK_SHIFT) != 0)) return TRUE;
    UINT flags = 0;
    HTREEITEM item = HitTest(pt, &flags);
    if (!item || (flags & (TVHT_ONITEMRIGHT | TVHT_NOWHERE))) {
      BeginBand(pt);
      return TRUE;
    }
  }
  return CEditTreeCtrl::PreTranslateMessage(msg);
}

bool CEditTreeCtrlEx::HandleKeyDown(WPARAM key, LPARAM keyData) {
  if ((key == VK_UP || key == VK_DOWN) && !IsEditingLabel() && (GetKeyState(VK_SHIFT) & 0x8000)) {
    // The key is used up even when the caret cannot move further, so the tree does not act on it
    // too.
    MoveCaret(key == VK_DOWN, true);
    return true;
  }
  return CEditTreeCtrl::HandleKeyDown(key, keyData);
}

bool CEditTreeCtrlEx::MoveCaret(bool down, bool shift) {
  HTREEITEM caret = GetSelectedItem();
  HTREEITEM next = !caret ? GetRootItem() : down ? GetNextVisibleItem(caret) : GetPrevVisibleItem(caret);
  if (!next) return false;
  std::vector<HTREEITEM> selected = shift ? SelectedItems() : std::vector<HTREEITEM>{};
  selected.push_back(next);
  SetCaretAndSelection(next, selected);
  return true;
}

// The caret moves first because SelectItem changes selection states itself; the loop then sets the
// state of each item not hidden by a collapse.
void CEditTreeCtrlEx::SetCaretAndSelection(HTREEITEM caret, const std::vector<HTREEITEM>& selected) {
  if (GetSelectedItem() != caret) SelectItem(caret);
  for (HTREEITEM i = GetRootItem(); i; i = GetNextVisibleItem(i))
    Select(i, std::find(selected.begin(), selected.end(), i) != selected.end());
}

// Returns the items from one end to the other in tree order, whichever end comes first. For A, B,
// C, D with from C and to A, A opens the range, B is inside, and C closes it.
std::vector<HTREEITEM> CEditTreeCtrlEx::VisibleRange(HTREEITEM from, HTREEITEM to) const {
  std::vector<HTREEITEM> out;
  bool inside = false;
  for (HTREEITEM i = GetRootItem(); i; i = GetNextVisibleItem(i)) {
    const bool end = i == from || i == to;
    if (end || inside) out.push_back(i);
    if (end && (inside || from == to)) break;
    if (end) inside = true;
  }
  return out;
}

// Shift selects from the caret to the item and moves the caret there, so the next range starts
// from that item. Ctrl toggles one item, moving the caret just when it adds a different item.
// False means the click missed label and icon.
bool CEditTreeCtrlEx::ClickSelect(POINT pt, bool ctrl, bool shift) {
  UINT flags = 0;
  HTREEITEM item = HitTest(pt, &flags);
  if (!item || !(flags & (TVHT_ONITEMLABEL | TVHT_ONITEMICON))) return false;
  SetFocus();
  HTREEITEM caret = GetSelectedItem();
  const bool onCaretLabel = item == caret && (flags & TVHT_ONITEMLABEL);
  std::vector<HTREEITEM> selected = SelectedItems();
  if (shift && caret) {
    SetCaretAndSelection(item, VisibleRange(caret, item));
  } else if (ctrl && onCaretLabel) {
    Select(item, !IsSelected(item));
  } else if (ctrl && IsSelected(item)) {
    Select(item, false);
  } else if (ctrl) {
    selected.push_back(item);
    SetCaretAndSelection(item, selected);
  } else {
    SetCaretAndSelection(item, {item});
  }
  return true;
}

// Hidden items would stay selected out of SelectedItems' sight, so the whole subtree is
// deselected, but not the collapsed item itself.
void CEditTreeCtrlEx::OnItemExpanded(NMHDR* hdr, LRESULT* result) {
  *result = 0;
  const NMTREEVIEW* nm = reinterpret_cast<NMTREEVIEW*>(hdr);
  if (nm->action != TVE_COLLAPSE) return;
  std::function<void(HTREEITEM)> deselect = [&](HTREEITEM first) {
    for (HTREEITEM i = first; i; i = GetNextSiblingItem(i)) {
      Select(i, false);
      deselect(GetChildItem(i));
    }
  };
  deselect(GetChildItem(nm->itemNew.hItem));
}

void CEditTreeCtrlEx::BeginBand(POINT at) {
  SetFocus();
  m_bandRemembered = SelectedItems();
  for (HTREEITEM i : m_bandRemembered) Select(i, false);
  m_bandActive = true;
  m_bandDragged = false;
  m_bandStart = at;
  // Capture brings the moves and the button release here even outside the window.
  SetCapture(m_hWnd);
}

void CEditTreeCtrlEx::TrackBand(const RECT& band) {
  const RECT b{std::min(band.left, band.right), std::min(band.top, band.bottom), std::max(band.left, band.right),
               std::max(band.top, band.bottom)};
  RECT client;
  GetClientRect(&client);
  std::vector<std::pair<HTREEITEM, bool>> pass;
  HTREEITEM first = nullptr;
  for (HTREEITEM i = GetRootItem(); i; i = GetNextVisibleItem(i)) {
    RECT r;
    if (!GetItemRect(i, &r, TRUE)) continue;
    // PtInRect leaves out the right and bottom edges, hence the minus one. A label at 20,40,80,56
    // is tested at (20,40) and (79,55); a band of 10,30,50,50 holds the first point and selects
    // it.
    const POINT corners[] = {{r.left, r.top}, {r.right - 1, r.bottom - 1}};
    if (!PtInRect(&client, corners[0]) && !PtInRect(&client, corners[1])) continue;
    const bool on = PtInRect(&b, corners[0]) || PtInRect(&b, corners[1]);
    if (on && !first) first = i;
    pass.emplace_back(i, on);
  }
  // The whole pass runs before the tree paints again.
  if (first && GetSelectedItem() != first) SelectItem(first);
  // Applied after the caret has moved, so these states replace those SelectItem set.
  for (const auto& [item, on] : pass) Select(item, on);
}

// A press without a drag restores the selection BeginBand remembered; after a drag the last
// TrackBand result stays.
void CEditTreeCtrlEx::EndBand(bool dragged) {
  if (!m_bandActive) return;
  m_bandActive = false;
  if (GetCapture() == m_hWnd) ReleaseCapture();
  if (!dragged) {
    for (HTREEITEM i : SelectedItems()) Select(i, false);
    for (HTREEITEM i : m_bandRemembered) Select(i, true);
  }
  m_bandRemembered.clear();
}

void CEditTreeCtrlEx::OnMouseMove(UINT flags, CPoint pt) {
  if (!m_bandActive) return CEditTreeCtrl::OnMouseMove(flags, pt);
  // A move message can arrive without movement and must not turn a plain click into a drag.
  if (pt.x == m_bandStart.x && pt.y == m_bandStart.y) return;
  m_bandDragged = true;
  TrackBand({m_bandStart.x, m_bandStart.y, pt.x, pt.y});
}

void CEditTreeCtrlEx::OnLButtonUp(UINT flags, CPoint pt) {
  if (!m_bandActive) return CEditTreeCtrl::OnLButtonUp(flags, pt);
  EndBand(m_bandDragged);
}
