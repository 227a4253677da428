/*
 * Turns key presses in the tree into commands on the caret item. PreTranslateMessage hands
 * key-down messages to HandleKeyDown, and DispatchKey looks the combination up in m_keyMap unless
 * a label is being edited. The insert commands meet in InsertUnder and InsertNewItem, the sort
 * commands in SortChildrenOf. The permission virtuals are asked before a change; for label edits
 * the tree's own notifications ask them.
 */
#include "teaching/EditTreeCtrl.h"

namespace {

bool Held(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }

const char kNewItemText[] = "New Item";
constexpr UINT kVkF2 = VK_F1 + 1;

}  // namespace

BEGIN_MESSAGE_MAP(CEditTreeCtrl, CTreeCtrl)
ON_NOTIFY_REFLECT(TVN_BEGINLABELEDIT, OnBeginLabelEdit)
ON_NOTIFY_REFLECT(TVN_ENDLABELEDIT, OnEndLabelEdit)
ON_NOTIFY_REFLECT(NM_RCLICK, OnRightClick)
ON_WM_CONTEXTMENU()
END_MESSAGE_MAP()

CEditTreeCtrl::CEditTreeCtrl() {
  m_keyMap[{kVkF2, false, false}] = &CEditTreeCtrl::OnRename;
  m_keyMap[{VK_INSERT, false, false}] = &CEditTreeCtrl::OnNewSibling;
  m_keyMap[{VK_INSERT, true, false}] = &CEditTreeCtrl::OnNewChild;
  m_keyMap[{VK_INSERT, false, true}] = &CEditTreeCtrl::OnNewRoot;
  m_keyMap[{VK_DELETE, false, false}] = &CEditTreeCtrl::OnDeleteItem;
  m_keyMap[{'S', true, false}] = &CEditTreeCtrl::OnSortLevel;
  m_keyMap[{'S', true, true}] = &CEditTreeCtrl::OnSortLevelAndBelow;
}

BOOL CEditTreeCtrl::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_KEYDOWN && HandleKeyDown(msg->wParam, msg->lParam)) return TRUE;
  return CTreeCtrl::PreTranslateMessage(msg);
}

bool CEditTreeCtrl::HandleKeyDown(WPARAM key, LPARAM) {
  return DispatchKey(static_cast<UINT>(key), Held(VK_CONTROL), Held(VK_SHIFT));
}

bool CEditTreeCtrl::DispatchKey(UINT key, bool ctrl, bool shift) {
  if (!IsEditingLabel()) {
    auto it = m_keyMap.find({key, ctrl, shift});
    // The pointers name virtual methods, so a derived class's override runs. A command that
    // returns false leaves the key to the tree's normal handling.
    return it != m_keyMap.end() && (this->*(it->second))(GetSelectedItem());
  }
  // Escape ends the edit by cancelling it, Enter by keeping the text; other keys go on to the edit
  // box.
  if (key == VK_RETURN || key == VK_ESCAPE) {
    EndEditLabelNow(key == VK_ESCAPE);
    return true;
  }
  return false;
}

bool CEditTreeCtrl::OnRename(HTREEITEM item) { return item && EditLabel(item) != nullptr; }

bool CEditTreeCtrl::OnNewSibling(HTREEITEM item) { return InsertUnder(item ? GetParentItem(item) : nullptr); }

bool CEditTreeCtrl::OnNewChild(HTREEITEM item) { return InsertUnder(item); }

bool CEditTreeCtrl::OnNewRoot(HTREEITEM) { return InsertUnder(nullptr); }

bool CEditTreeCtrl::InsertUnder(HTREEITEM parent) {
  TVINSERTSTRUCT ins;
  ins.hParent = parent ? parent : TVI_ROOT;
  ins.hInsertAfter = TVI_LAST;
  // The mask limits the tree to the text, so the fields left unset are not read.
  ins.item.mask = TVIF_TEXT;
  ins.item.pszText = const_cast<char*>(kNewItemText);
  return InsertNewItem(ins);
}

bool CEditTreeCtrl::InsertNewItem(const TVINSERTSTRUCT& ins) {
  // The permission hook sees null for the root level, not TVI_ROOT.
  if (!CanInsertItem(ins.hParent == TVI_ROOT ? nullptr : ins.hParent)) return false;
  HTREEITEM item = InsertItem(&ins);
  if (!item) return false;
  SelectItem(item);
  OnItemInserted(item);
  EditLabel(item);
  return true;
}

bool CEditTreeCtrl::OnDeleteItem(HTREEITEM item) { return item && CanDeleteItem(item) && DeleteItem(item); }

bool CEditTreeCtrl::OnSortLevel(HTREEITEM item) { return SortLevel(item); }

bool CEditTreeCtrl::OnSortLevelAndBelow(HTREEITEM item) { return SortLevelAndBelow(item); }

bool CEditTreeCtrl::SortLevel(HTREEITEM item) {
  if (!item) item = GetSelectedItem();
  if (!CanSortLevel(item)) return false;
  SortChildrenOf(item ? GetParentItem(item) : nullptr, false);
  return true;
}

bool CEditTreeCtrl::SortLevelAndBelow(HTREEITEM item) {
  if (!item) item = GetSelectedItem();
  if (!CanSortLevel(item)) return false;
  SortChildrenOf(item ? GetParentItem(item) : nullptr, true);
  return true;
}

// Sorts this level first; sorting the deeper levels later does not change the sibling order the
// loop walks.
void CEditTreeCtrl::SortChildrenOf(HTREEITEM parent, bool recurse) {
  SortChildren(parent ? parent : TVI_ROOT);
  if (!recurse) return;
  for (HTREEITEM i = parent ? GetChildItem(parent) : GetRootItem(); i; i = GetNextSiblingItem(i))
    if (ItemHasChildren(i)) SortChildrenOf(i, true);
}

// A result of 1 makes the tree refuse the edit, so EditLabel returns null and OnRename false.
void CEditTreeCtrl::OnBeginLabelEdit(NMHDR* hdr, LRESULT* result) {
  *result = CanEditLabel(reinterpret_cast<NMTVDISPINFO*>(hdr)->item.hItem) ? 0 : 1;
}

// The text is null when the edit was cancelled; a result of 1 makes the tree take the new label.
void CEditTreeCtrl::OnEndLabelEdit(NMHDR* hdr, LRESULT* result) {
  const TVITEM& item = reinterpret_cast<NMTVDISPINFO*>(hdr)->item;
  *result = item.pszText && CanSetLabelText(item.hItem) ? 1 : 0;
}

void CEditTreeCtrl::OnRightClick(NMHDR*, LRESULT* result) { *result = 1; }
