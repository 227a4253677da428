#pragma once
// The teaching tree's control: the editable tree with several items
// selected at once, the course items read from menutree.xml and their
// rows, and the hand-over of a selected item's page and parts.
#include <functional>
#include <string>
#include <vector>

#include "teaching/EditTreeCtrl.h"
#include "teaching/MenuTree.h"

// What the control calls when a course item is selected.
class ITeachTreeOwner {
 public:
  virtual ~ITeachTreeOwner() = default;
  virtual void Navigate(const std::string& address) = 0;
  virtual void ShowPartList(const std::string& partList) = 0;
};

class CEditTreeCtrlEx : public CEditTreeCtrl {
 public:
  struct NODEDOCINDEX {
    std::string Title;
    std::string WebAddr;
    int IconIndex = 0;
    HTREEITEM item = nullptr;
    std::string PartList;
  };
  // The shown text of a title.
  using TitleLocalizer = std::function<std::string(const std::string& title)>;

  CEditTreeCtrlEx();

  void SetOwner(ITeachTreeOwner* owner) { m_owner = owner; }
  // Replaces the default: the title, a blank and the model text of the
  // loaded model for the title.
  void SetTitleLocalizer(TitleLocalizer localizer) { m_localizer = std::move(localizer); }

  // Rebuilds the items and rows from the file; false (and no items) when it
  // cannot be read.
  bool LoadMenuTreeXml(const std::string& path);
  std::string WebAddrOf(HTREEITEM item) const;
  std::string PartListOf(HTREEITEM item) const;
  std::string LocalizedTitle(const std::string& title) const;
  const std::vector<NODEDOCINDEX>& Rows() const { return m_rows; }

  BOOL PreTranslateMessage(MSG* msg) override;
  // Shift with the up and down arrows extends the selection; the rest as
  // the editable tree has it.
  bool HandleKeyDown(WPARAM key, LPARAM keyData) override;
  // A left click at the point (client coordinates) with Ctrl and Shift as
  // given; true when it fell on an item and chose the selection.
  bool ClickSelect(POINT pt, bool ctrl, bool shift);
  // A caret move by the up or down arrow; false at the end of the tree.
  bool MoveCaret(bool down, bool shift);

  bool CanEditLabel(HTREEITEM item) override;
  bool CanInsertItem(HTREEITEM parent) override;
  bool OnDeleteItem(HTREEITEM item) override;
  virtual bool OnSelectAll(HTREEITEM item);

  // The rubber band: a left press on empty space or right of a label
  // starts it with the selection remembered and cleared; each change of the
  // band selects the visible items with a label corner inside it; a band
  // that ends without being dragged brings the remembered selection back.
  void BeginBand(POINT at);
  void TrackBand(const RECT& band);
  void EndBand(bool dragged);
  bool BandActive() const { return m_bandActive; }

  // The selected items in visible order.
  std::vector<HTREEITEM> SelectedItems() const;
  HTREEITEM FirstSelected() const { return m_firstSelected; }

 protected:
  void OnSelChanged(NMHDR* hdr, LRESULT* result);
  void OnDeleteNotify(NMHDR* hdr, LRESULT* result);
  void OnItemExpanded(NMHDR* hdr, LRESULT* result);
  void OnMouseMove(UINT flags, CPoint pt);
  void OnLButtonUp(UINT flags, CPoint pt);

  DECLARE_MESSAGE_MAP()

 private:
  void AddItems(const std::vector<qm::teaching::MenuItem>& items, HTREEITEM parent);
  const NODEDOCINDEX* RowOf(HTREEITEM item) const;
  bool IsSelected(HTREEITEM item) const { return (GetItemState(item, TVIS_SELECTED) & TVIS_SELECTED) != 0; }
  bool HasAncestorIn(HTREEITEM item, const std::vector<HTREEITEM>& items) const;
  void Select(HTREEITEM item, bool on) { SetItemState(item, on ? TVIS_SELECTED : 0, TVIS_SELECTED); }
  // Makes the item the caret and leaves exactly `selected` selected.
  void SetCaretAndSelection(HTREEITEM caret, const std::vector<HTREEITEM>& selected);
  std::vector<HTREEITEM> VisibleRange(HTREEITEM from, HTREEITEM to) const;

  ITeachTreeOwner* m_owner = nullptr;
  TitleLocalizer m_localizer;
  HTREEITEM m_firstSelected = nullptr;
  std::vector<NODEDOCINDEX> m_rows;
  bool m_bandActive = false;
  bool m_bandDragged = false;
  POINT m_bandStart{0, 0};
  std::vector<HTREEITEM> m_bandRemembered;
};
