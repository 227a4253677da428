#pragma once
// The part list: a report list whose rows form a tree (components, groups of
// numbered parts, parts) with two state columns, assembled and transparent.
// CSuperGridCtrl is the tree-of-rows list underneath; CListTreeCtrl fills it
// from the loaded model and turns clicks into transparency changes and
// previews.
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Controls.h"
#include "shell/QNHeaderCtrl.h"

class AssemblyModel;

// What one tree item shows: its name (column 0), its image and the texts of
// its further columns (index 0 is column 1).
struct CItemInfo {
  std::string m_text;
  int m_image = 0;
  std::vector<std::string> m_subTexts;

  // The text of column index + 1; empty when it was never set.
  const std::string& GetSubItemText(int index) const;
  void SetSubItemText(int index, const std::string& text);
};

// One item of the tree; its row exists while every ancestor is expanded.
class CTreeItem {
 public:
  CItemInfo m_info;
  CTreeItem* m_parent = nullptr;
  std::vector<std::unique_ptr<CTreeItem>> m_children;
  bool m_collapsed = false;

  // 0 for a root item, one more per ancestor.
  int Depth() const;
};

// A report list of tree items. Rows are the shown items in tree order; each
// row's item data is its CTreeItem. The rows keep texts of their own (what
// is shown); an item's texts are what its row gets when it is shown again.
// A click on the expand box of column 0, or a double click on a row with
// children, collapses or expands it.
class CSuperGridCtrl : public CListCtrl {
 public:
  static constexpr int kIndent = 16;
  CSuperGridCtrl() = default;
  ~CSuperGridCtrl() override;

  // Items: inserted as the last child (a root item without a parent); the
  // row appears when the parent's row is shown and expanded.
  CTreeItem* InsertRootItem(const CItemInfo& info);
  CTreeItem* InsertItem(CTreeItem* parent, const CItemInfo& info);
  // Every row and every item.
  void DeleteAll();
  const std::vector<std::unique_ptr<CTreeItem>>& RootItems() const { return m_roots; }

  // The item of a row, or null; the row of an item, -1 when not shown.
  CTreeItem* GetTreeItem(int row) const;
  int RowOf(const CTreeItem* item) const;
  void Expand(CTreeItem* item);
  void Collapse(CTreeItem* item);

  // The size of the row images, and the column drawn as a check box: the
  // ticked image for a cell whose text is "+", the empty one otherwise.
  void SetImageSize(int size) { m_imageSize = size; }
  void SetCheckBoxColumn(int column) { m_checkColumn = column; }
  int CheckBoxColumn() const { return m_checkColumn; }
  // The two 16 x 16 check-box images (bitmap resource 141); false when it
  // cannot be built.
  bool CreateCheckBoxImages();

  void DrawItem(DRAWITEMSTRUCT* draw) override;
  void MeasureItem(MEASUREITEMSTRUCT* measure) override;

 protected:
  // A left click on a row (row -1 below the last one) after the grid's own
  // handling of the expand box; the default does nothing.
  virtual void OnRowClick(int row, int column) {}
  void OnClick(NMHDR* header, LRESULT* result);
  void OnDblClick(NMHDR* header, LRESULT* result);
  void OnDestroy();
  DECLARE_MESSAGE_MAP()

 private:
  // Inserts rows for the shown descendants of item below `row`; the number
  // of rows inserted.
  int InsertChildRows(CTreeItem* item, int row);
  void InsertRow(int row, CTreeItem* item);
  // The expand box of the row's item in client coordinates.
  RECT ExpandBox(int row) const;
  void ReleaseImages();

  std::vector<std::unique_ptr<CTreeItem>> m_roots;
  int m_imageSize = 16;
  int m_checkColumn = -1;
  HIMAGELIST m_checkImages = nullptr;
};

// One group of numbered parts: parts named "<stem>_<n>" (n a positive
// number) under the same component, or among the top-level parts.
class CItemRoot {
 public:
  std::string m_name;  // the stem
  // The index of the owning component in the model's list, or the number of
  // components for top-level parts.
  int m_ownerKey = 0;
  CTreeItem* m_row = nullptr;  // the group's item, null until inserted
  // Each distinct member number, in order of first appearance.
  std::vector<int> m_members;
};

// The part list of the main frame (control 132) and the edit-model dialog
// (control 152).
class CListTreeCtrl : public CSuperGridCtrl {
 public:
  static constexpr UINT kMainFrameId = 132;
  static constexpr UINT kEditModelId = 152;
  static constexpr int kAssembledColumn = 1;
  static constexpr int kTransparentColumn = 2;
  static constexpr int kPartImage = 0;
  static constexpr int kConnectionImage = 1;
  static constexpr int kComponentImage = 2;
  static constexpr const char* kTransparentYes = "+";
  static constexpr const char* kTransparentNo = "-";

  CListTreeCtrl() = default;
  ~CListTreeCtrl() override;

  // A visible child with report style, single selection, selection always
  // shown, shared image lists and owner-drawn fixed rows, with its row and
  // check-box images; false when the window or its image list cannot be
  // made.
  BOOL Create(const RECT& rect, CWnd* parent, UINT id);
  // Grid lines and the three built-in columns shown until the first fill.
  void SetupDefaultColumns();
  // Rebuilds every row from the model (the document's when null).
  void FillPartList(const AssemblyModel* model = nullptr);

  // Rows named `name` (any case) show assembled yes or no; the item of that
  // exact name stores it.
  void SetPartCheck(const std::string& name, bool assembled);
  // Every row and item gets the transparent mark "+" (true) or "-".
  void SetAllPartsCheck(bool transparent);
  // Every row and item gets assembled yes (true) or no.
  void SetAllPartsAssembled(bool assembled);
  // Stores the text as column (index + 1) of the first item below parent
  // (the roots when null), depth-first, whose name equals `name` exactly;
  // with an empty name every item stores it. True when an item got it.
  bool SetPartCheckRecursive(CTreeItem* parent, const std::string& name, int index, const std::string& text);
  // Rows named `name` (any case) get "+" or "-" in column 2; the item of
  // that exact name stores it.
  void SetPartTransparentMark(const std::string& name, bool transparent);

  // Whether the name is a group's stem; `names` comes back with what the
  // group would show in the preview (nothing: a group keeps only numbers).
  bool IsGroupName(const std::string& name, std::vector<std::string>& names) const;
  const std::vector<std::unique_ptr<CItemRoot>>& GroupRecords() const { return m_groups; }
  const std::string& AssembledYesText() const { return m_yes; }
  const std::string& AssembledNoText() const { return m_no; }
  CQNHeaderCtrl& Header() { return m_header; }

 protected:
  void OnRowClick(int row, int column) override;
  void OnPaint();
  DECLARE_MESSAGE_MAP()

 private:
  // The row images (bitmap 131) and the check-box column; false when the
  // image list cannot be built.
  bool InitImages();
  int InsertColumnSkinned(int index, const char* heading, int format, int width);
  void DeleteRowsAndColumns();
  // Rows whose column-0 text equals the name (any case) get the text in column.
  void SetRowsText(const std::string& name, int column, const std::string& text);
  void SetEveryRowText(int column, const std::string& text);
  CItemRoot* FindOrAddGroup(const std::string& stem, int ownerKey);
  // Adds the rows of one part under parent (null: at the root); topLevel
  // gives kind-0 parts a row with the component image.
  void AddPartRows(CTreeItem* parent, const std::string& name, int kind, bool assembled, int ownerKey, bool topLevel);
  CItemInfo RowInfo(const std::string& name, int image, bool assembled) const;

  CQNHeaderCtrl m_header;
  HIMAGELIST m_images = nullptr;
  std::string m_yes;
  std::string m_no;
  std::vector<std::unique_ptr<CItemRoot>> m_groups;
};

// Splits "<stem>_<n>": true when the last underscore lies after the first
// character and the text after it starts with digits that make a positive
// number; stem and number are set then.
bool SplitNumberedName(const std::string& name, std::string& stem, int& number);
