// The tree-of-rows list under the part list: items, their rows, expanding
// and collapsing, and the owner-drawn rows.
#include <algorithm>

#include "platform/ui/ImageList.h"
#include "platform/ui/ResourceLoader.h"
#include "shell/ListTreeCtrl.h"

namespace {

// DrawItem picks images by position in this strip: 0 is the empty box, 1 the ticked one.
constexpr int kCheckBitmap = 141;
constexpr COLORREF kCheckMask = RGB(255, 0, 255);
constexpr COLORREF kText = RGB(34, 38, 46);
constexpr COLORREF kSelection = RGB(32, 64, 192);
constexpr COLORREF kGrid = RGB(200, 205, 214);
constexpr int kBoxSize = 9;

void FillColour(HDC dc, const RECT& r, COLORREF colour) {
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}

void Line(HDC dc, int x0, int y0, int x1, int y1) {
  MoveToEx(dc, x0, y0, nullptr);
  LineTo(dc, x1, y1);
}

}  // namespace

// The shared empty string is static so that the returned reference stays valid after the call.
const std::string& CItemInfo::GetSubItemText(int index) const {
  static const std::string empty;
  return index >= 0 && index < static_cast<int>(m_subTexts.size()) ? m_subTexts[static_cast<std::size_t>(index)]
                                                                   : empty;
}

void CItemInfo::SetSubItemText(int index, const std::string& text) {
  if (index < 0) return;
  // Skipped columns are filled with empty texts: storing index 2 in a new item makes three
  // entries, the first two empty.
  if (index >= static_cast<int>(m_subTexts.size())) m_subTexts.resize(static_cast<std::size_t>(index) + 1);
  m_subTexts[static_cast<std::size_t>(index)] = text;
}

// Counts the steps along the parent pointers. Row placement, collapsing and indentation all rely
// on it.
int CTreeItem::Depth() const {
  int depth = 0;
  for (const CTreeItem* p = m_parent; p; p = p->m_parent) ++depth;
  return depth;
}

BEGIN_MESSAGE_MAP(CSuperGridCtrl, CListCtrl)
ON_NOTIFY_REFLECT(NM_CLICK, OnClick)
ON_NOTIFY_REFLECT(NM_DBLCLK, OnDblClick)
ON_WM_DESTROY()
END_MESSAGE_MAP()

CSuperGridCtrl::~CSuperGridCtrl() { ReleaseImages(); }

// The handle is reset to null, so the destructor's call after OnDestroy does nothing.
void CSuperGridCtrl::ReleaseImages() {
  if (m_checkImages) ImageList_Destroy(m_checkImages);
  m_checkImages = nullptr;
}

void CSuperGridCtrl::OnDestroy() {
  m_roots.clear();
  ReleaseImages();
  CListCtrl::OnDestroy();
}

bool CSuperGridCtrl::CreateCheckBoxImages() {
  // Frees the images of an earlier call before the handle is overwritten.
  ReleaseImages();
  HBITMAP strip = qm::ui::LoadResourceBitmap(kCheckBitmap);
  if (!strip) return false;
  m_checkImages = ImageList_Create(16, 16, ILC_COLOR24 | ILC_MASK, 2, 1);
  // Both images must be there, since DrawItem uses index 0 and 1.
  const bool ok = m_checkImages && ImageList_AddMasked(m_checkImages, strip, kCheckMask) >= 0 &&
                  ImageList_GetImageCount(m_checkImages) >= 2;
  DeleteObject(strip);
  if (!ok) ReleaseImages();
  return ok;
}

CTreeItem* CSuperGridCtrl::InsertRootItem(const CItemInfo& info) { return InsertItem(nullptr, info); }

// The item joins the tree first and gets a row only if the window exists and its parent is shown
// and expanded. The returned pointer is owned by the tree and stays valid until the items are
// cleared.
CTreeItem* CSuperGridCtrl::InsertItem(CTreeItem* parent, const CItemInfo& info) {
  auto item = std::make_unique<CTreeItem>();
  item->m_info = info;
  item->m_parent = parent;
  CTreeItem* raw = item.get();
  auto& siblings = parent ? parent->m_children : m_roots;
  siblings.push_back(std::move(item));
  if (!m_hWnd) return raw;
  if (!parent) {
    // A new root item is the last one in tree order, so its row goes to the very end.
    InsertRow(GetItemCount(), raw);
    return raw;
  }
  const int parentRow = RowOf(parent);
  // Without a row for the parent, or with the parent collapsed, the item waits in the tree until
  // Expand builds its row.
  if (parentRow < 0 || parent->m_collapsed) {
    if (parentRow >= 0) RedrawItems(parentRow, parentRow);  // its expand box appears
    return raw;
  }
  // After the parent's row and the rows of every earlier sibling's subtree.
  int row = parentRow + 1;
  // Rows deeper than the parent belong to its subtree. With the parent at row 2 (depth 0) and rows
  // 3, 4 and 5 at depths 1, 2 and 0, the new row goes in at 5.
  const int depth = parent->Depth();
  const int rows = GetItemCount();
  while (row < rows && GetTreeItem(row) && GetTreeItem(row)->Depth() > depth) ++row;
  InsertRow(row, raw);
  // A first child gives the parent an expand box, which shows only after a redraw.
  RedrawItems(parentRow, parentRow);
  return raw;
}

void CSuperGridCtrl::InsertRow(int row, CTreeItem* item) {
  // The qualified name is needed because this class's own InsertItem hides the base one.
  const int at = CListCtrl::InsertItem(row, item->m_info.m_text.c_str(), item->m_info.m_image);
  if (at < 0) return;
  // This link is how GetTreeItem and RowOf get from rows to items, so each row must carry it.
  SetItemData(at, reinterpret_cast<DWORD_PTR>(item));
  for (std::size_t c = 0; c < item->m_info.m_subTexts.size(); ++c) {
    SetItemText(at, static_cast<int>(c) + 1, item->m_info.m_subTexts[c].c_str());
  }
}

// The rows must not exist yet, or they would appear twice. For row 5 and children A (expanded,
// with child A1) and B, A lands at 5, A1 at 6 and B at 7, and the result is 3. A collapsed child
// adds just its own row.
int CSuperGridCtrl::InsertChildRows(CTreeItem* item, int row) {
  if (item->m_collapsed) return 0;
  int inserted = 0;
  for (const auto& child : item->m_children) {
    InsertRow(row + inserted, child.get());
    ++inserted;
    inserted += InsertChildRows(child.get(), row + inserted);
  }
  return inserted;
}

void CSuperGridCtrl::DeleteAll() {
  // Rows go before the items, because their item data points at them.
  if (m_hWnd) DeleteAllItems();
  m_roots.clear();
}

CTreeItem* CSuperGridCtrl::GetTreeItem(int row) const {
  // Callers may probe one row past the end; the null they get ends their loops.
  if (row < 0 || row >= GetItemCount()) return nullptr;
  return reinterpret_cast<CTreeItem*>(GetItemData(row));
}

// A linear search, since row numbers shift with each insertion and deletion and are not stored in
// the items.
int CSuperGridCtrl::RowOf(const CTreeItem* item) const {
  const int rows = GetItemCount();
  for (int r = 0; r < rows; ++r) {
    if (GetTreeItem(r) == item) return r;
  }
  return -1;
}

void CSuperGridCtrl::Expand(CTreeItem* item) {
  if (!item || !item->m_collapsed) return;
  // Must be cleared before InsertChildRows, which inserts nothing for a collapsed item. It also
  // changes for an item without a row, so the state holds when its ancestors open.
  item->m_collapsed = false;
  const int row = RowOf(item);
  if (row < 0) return;
  InsertChildRows(item, row + 1);
  RedrawItems(row, row);
}

void CSuperGridCtrl::Collapse(CTreeItem* item) {
  if (!item || item->m_collapsed) return;
  item->m_collapsed = true;
  const int row = RowOf(item);
  if (row < 0) return;
  // The rows below move up after each deletion, so the loop keeps deleting row + 1 until it meets
  // a row no deeper than this one. The items stay in the tree with their own collapsed flags.
  const int depth = item->Depth();
  while (GetTreeItem(row + 1) && GetTreeItem(row + 1)->Depth() > depth) DeleteItem(row + 1);
  RedrawItems(row, row);
}

RECT CSuperGridCtrl::ExpandBox(int row) const {
  RECT cell{};
  GetItemRect(row, &cell, LVIR_BOUNDS);
  const CTreeItem* item = GetTreeItem(row);
  // At depth 2 with the cell starting at 0, x is 2 * 16 + (16 - 9) / 2 = 35, so the box spans 35
  // to 44.
  const int x = cell.left + (item ? item->Depth() : 0) * kIndent + (kIndent - kBoxSize) / 2;
  const int y = cell.top + (cell.bottom - cell.top - kBoxSize) / 2;
  return RECT{x, y, x + kBoxSize, y + kBoxSize};
}

void CSuperGridCtrl::OnClick(NMHDR* header, LRESULT* result) {
  *result = 0;
  const auto* hit = reinterpret_cast<NMITEMACTIVATE*>(header);
  CTreeItem* item = GetTreeItem(hit->iItem);
  if (item && hit->iSubItem == 0 && !item->m_children.empty()) {
    // The whole indent step of the item counts as its box.
    RECT box = ExpandBox(hit->iItem);
    // Adds 3 pixels left and right, so a box from 35 to 44 takes clicks from 32 up to 47, and 4
    // pixels above and below.
    InflateRect(&box, (kIndent - kBoxSize) / 2, 4);
    if (PtInRect(&box, hit->ptAction)) {
      // The return after this keeps a click on the box from reaching OnRowClick, so expanding
      // never changes a part's state.
      item->m_collapsed ? Expand(item) : Collapse(item);
      return;
    }
  }
  OnRowClick(hit->iItem, hit->iSubItem);
}

void CSuperGridCtrl::OnDblClick(NMHDR* header, LRESULT* result) {
  *result = 0;
  CTreeItem* item = GetTreeItem(reinterpret_cast<NMITEMACTIVATE*>(header)->iItem);
  if (!item || item->m_children.empty()) return;
  item->m_collapsed ? Expand(item) : Collapse(item);
}

void CSuperGridCtrl::MeasureItem(MEASUREITEMSTRUCT* measure) {
  // Only raises the height: 16-pixel images need at least 20, and a taller row is left alone.
  measure->itemHeight = std::max<UINT>(measure->itemHeight, static_cast<UINT>(m_imageSize + 4));
}

// Cell texts come from the row, while depth, image and expand box come from the tree item. Objects
// selected into the device context are put back before the end.
void CSuperGridCtrl::DrawItem(DRAWITEMSTRUCT* draw) {
  HDC dc = draw->hDC;
  const int row = static_cast<int>(draw->itemID);
  const CTreeItem* item = reinterpret_cast<const CTreeItem*>(draw->itemData);
  const bool selected = (draw->itemState & ODS_SELECTED) != 0;
  const RECT& whole = draw->rcItem;
  FillColour(dc, whole, selected ? kSelection : RGB(255, 255, 255));
  HGDIOBJ oldFont = SelectObject(dc, GetFont() ? GetFont() : GetStockObject(DEFAULT_GUI_FONT));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, selected ? RGB(255, 255, 255) : kText);
  HPEN gridPen = CreatePen(PS_SOLID, 1, kGrid);
  HGDIOBJ oldPen = SelectObject(dc, gridPen);
  const bool grid = (GetExtendedStyle() & LVS_EX_GRIDLINES) != 0;
  HIMAGELIST images = GetImageList(LVSIL_SMALL);
  const CHeaderCtrl* header = GetHeaderCtrl();
  const int columns = header ? header->GetItemCount() : 1;
  int x = whole.left;
  for (int c = 0; c < std::max(1, columns); ++c) {
    const int width = GetColumnWidth(c);
    RECT cell{x, whole.top, x + width, whole.bottom};
    x += width;
    const std::string text = GetItemText(row, c);
    if (c == 0) {
      const int depth = item ? item->Depth() : 0;
      int left = cell.left + depth * kIndent;
      if (item && !item->m_children.empty()) {
        const RECT box = ExpandBox(row);
        HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(WHITE_BRUSH));
        Rectangle(dc, box.left, box.top, box.right, box.bottom);
        SelectObject(dc, oldBrush);
        // In the 9-pixel box the centre is 4 pixels in. LineTo leaves out its end point, so each
        // stroke covers 5 pixels, 2 to 6, around that centre.
        const int cy = (box.top + box.bottom) / 2, cx = (box.left + box.right) / 2;
        HPEN signPen = CreatePen(PS_SOLID, 1, kText);
        HGDIOBJ old = SelectObject(dc, signPen);
        Line(dc, box.left + 2, cy, box.right - 2, cy);
        if (item->m_collapsed) Line(dc, cx, box.top + 2, cx, box.bottom - 2);
        SelectObject(dc, old);
        DeleteObject(signPen);
      }
      // The box's step is reserved even for items without children, so images of the same depth
      // line up.
      left += kIndent;
      if (images && item) {
        ImageList_Draw(images, item->m_info.m_image, dc, left, cell.top + (cell.bottom - cell.top - m_imageSize) / 2,
                       ILD_TRANSPARENT);
        left += m_imageSize + 2;
      }
      // The text starts after the indent and image: at depth 1 from 0, the image is at 32 and the
      // cell continues at 50.
      cell.left = left;
    }
    if (c == m_checkColumn && m_checkImages) {
      const int image = text == "+" ? 1 : 0;
      ImageList_Draw(m_checkImages, image, dc, (cell.left + cell.right - 16) / 2, (cell.top + cell.bottom - 16) / 2,
                     ILD_TRANSPARENT);
    } else {
      LVCOLUMN col{};
      col.mask = LVCF_FMT;
      GetColumn(c, &col);
      // The tree column reads from its indent; the others follow their format.
      const int fmt = c == 0 ? LVCFMT_LEFT : col.fmt & 3;
      const UINT align = fmt == LVCFMT_CENTER ? DT_CENTER : fmt == LVCFMT_RIGHT ? DT_RIGHT : DT_LEFT;
      RECT textRect{cell.left + 3, cell.top, cell.right - 3, cell.bottom};
      // DT_NOPREFIX keeps an ampersand in a name as a plain character, and text too wide for its
      // cell ends in an ellipsis.
      DrawText(dc, text.c_str(), static_cast<int>(text.size()), &textRect,
               align | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    }
    if (grid) Line(dc, cell.right - 1, whole.top, cell.right - 1, whole.bottom);
  }
  if (grid) Line(dc, whole.left, whole.bottom - 1, whole.right, whole.bottom - 1);
  // The pen must be deselected before it is deleted. The font was not created here, so it is only
  // swapped back.
  SelectObject(dc, oldPen);
  DeleteObject(gridPen);
  SelectObject(dc, oldFont);
}
