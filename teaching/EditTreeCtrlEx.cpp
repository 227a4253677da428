#include "teaching/EditTreeCtrlEx.h"

#include <algorithm>

#include "core/GlobalInfor.h"
#include "core/LanguageTexts.h"

BEGIN_MESSAGE_MAP(CEditTreeCtrlEx, CEditTreeCtrl)
ON_NOTIFY_REFLECT(TVN_SELCHANGED, OnSelChanged)
ON_NOTIFY_REFLECT(TVN_DELETEITEM, OnDeleteNotify)
END_MESSAGE_MAP()

CEditTreeCtrlEx::CEditTreeCtrlEx() {
  m_keyMap[{'A', true, false}] = static_cast<Command>(&CEditTreeCtrlEx::OnSelectAll);
}

std::string CEditTreeCtrlEx::LocalizedTitle(const std::string& title) const {
  if (m_localizer) return m_localizer(title);
  // The model the program has loaded names the section.
  std::string model = g_pGlobalInfor ? g_pGlobalInfor->GetModelName() : std::string();
  return title + " " + (model.empty() ? std::string() : g_modelText.GetValueNoMark(model, title));
}

bool CEditTreeCtrlEx::LoadMenuTreeXml(const std::string& path) {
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
    if (!item) continue;
    m_rows.push_back({m.title, m.webAddr, m.iconIndex, item, m.partList});
    AddItems(m.children, item);
  }
}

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
  std::string parts = PartListOf(m_firstSelected);
  m_owner->Navigate(address);
  m_owner->ShowPartList(parts);
}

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
