#pragma once
// A tree control whose items are renamed, inserted, deleted and sorted from
// the keyboard, each action behind a permission a derived class may refuse.
#include <map>
#include <tuple>

#include "platform/ui/Controls.h"

class CEditTreeCtrl : public CTreeCtrl {
 public:
  using Command = bool (CEditTreeCtrl::*)(HTREEITEM item);
  // (virtual key, Ctrl held, Shift held)
  using KeyCombo = std::tuple<UINT, bool, bool>;

  CEditTreeCtrl();

  BOOL PreTranslateMessage(MSG* msg) override;

  virtual bool CanEditLabel(HTREEITEM) { return true; }
  virtual bool CanSetLabelText(HTREEITEM) { return true; }
  virtual bool CanDeleteItem(HTREEITEM) { return true; }
  virtual bool CanInsertItem(HTREEITEM) { return true; }
  virtual bool CanSortLevel(HTREEITEM) { return true; }
  // The tree layer moves no items by dragging; kept as the refusal a
  // derived class would see.
  virtual bool CanDragItem(HTREEITEM) { return false; }
  // Runs the key's command on the caret item, or passes Enter and Escape to
  // an open label edit; true when the key was used.
  virtual bool HandleKeyDown(WPARAM key, LPARAM keyData);
  // HandleKeyDown with the state of Ctrl and Shift given.
  bool DispatchKey(UINT key, bool ctrl, bool shift);
  virtual bool InsertNewItem(const TVINSERTSTRUCT& ins);
  virtual void OnItemInserted(HTREEITEM) {}
  virtual bool SortLevel(HTREEITEM item);
  virtual bool SortLevelAndBelow(HTREEITEM item);
  virtual bool OnRename(HTREEITEM item);
  virtual bool OnNewSibling(HTREEITEM item);
  virtual bool OnNewChild(HTREEITEM item);
  virtual bool OnNewRoot(HTREEITEM item);
  virtual bool OnDeleteItem(HTREEITEM item);
  virtual bool OnSortLevel(HTREEITEM item);
  virtual bool OnSortLevelAndBelow(HTREEITEM item);

  bool IsEditingLabel() const { return GetEditControl() != nullptr; }

 protected:
  std::map<KeyCombo, Command> m_keyMap;

  void OnBeginLabelEdit(NMHDR* hdr, LRESULT* result);
  void OnEndLabelEdit(NMHDR* hdr, LRESULT* result);
  void OnRightClick(NMHDR* hdr, LRESULT* result);
  // The tree has no context menu: the request goes nowhere.
  void OnContextMenu(CWnd*, CPoint) {}

  DECLARE_MESSAGE_MAP()

 private:
  bool InsertUnder(HTREEITEM parent);
  void SortChildrenOf(HTREEITEM parent, bool recurse);
};
