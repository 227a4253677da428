/*
 * Turns the loaded model into a tree of rows and keeps the shown texts and the stored texts in
 * step. FillPartList clears the list, sets the headings and the yes/no texts, then passes parts to
 * AddPartRows, which files numbered names under a shared group row. State changes are written
 * twice, to the rows now shown and to the tree items, because a row hidden by a collapsed ancestor
 * is later rebuilt from its item. Group records point into the item tree owned by the base class,
 * so both are emptied together before a refill.
 */
#include "shell/ListTreeCtrl.h"

#include <cctype>

#include "core/AssemblyDoc.h"
#include "core/KvtModel.h"
#include "core/LanguageTexts.h"
#include "core/LibraryCatalogue.h"
#include "core/MainView.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/ResourceLoader.h"

namespace {

constexpr int kPartBitmap = 131;
constexpr COLORREF kPartMask = RGB(255, 0, 0);
const char* const kSection = "CLibOperateStepDlg";

// Kinds other than 1 and 2, 0 included, get the component image.
int ImageForKind(int kind) {
  return kind == 1   ? CListTreeCtrl::kPartImage
         : kind == 2 ? CListTreeCtrl::kConnectionImage
                     : CListTreeCtrl::kComponentImage;
}

// The element kind of a part: 1 part, 2 connection, 3 component, 0 none.
int KindOfPart(const KVT::ModelPart* part) {
  const int kind = GetElementKind(part->m_id);
  return kind < 0 ? 0 : kind;
}

}  // namespace

// The last underscore decides, so "A_B_12" gives stem "A_B" and number 12. Text after the digits
// is ignored ("Bolt_12a" also gives 12), while "_5", "Bolt_" and "Bolt_0" are refused. On false,
// stem and number keep their old values.
bool SplitNumberedName(const std::string& name, std::string& stem, int& number) {
  const auto at = name.rfind('_');
  if (at == std::string::npos || at == 0) return false;
  long long value = 0;
  std::size_t i = at + 1;
  for (; i < name.size() && std::isdigit(static_cast<unsigned char>(name[i])); ++i) {
    value = value * 10 + (name[i] - '0');
    // Tested after each digit, so a long run of digits cannot overflow the long long, and the cast
    // to int below fits.
    if (value > 1000000000) return false;
  }
  if (i == at + 1 || value <= 0) return false;
  stem = name.substr(0, at);
  number = static_cast<int>(value);
  return true;
}

BEGIN_MESSAGE_MAP(CListTreeCtrl, CSuperGridCtrl)
ON_WM_PAINT()
END_MESSAGE_MAP()

CListTreeCtrl::~CListTreeCtrl() {
  // With LVS_SHAREIMAGELISTS the control does not free its image lists, so the row images are
  // freed here, also when InitImages stopped after creating them.
  if (m_images) ImageList_Destroy(m_images);
}

BOOL CListTreeCtrl::Create(const RECT& rect, CWnd* parent, UINT id) {
  const DWORD style =
      WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_SHAREIMAGELISTS | LVS_OWNERDRAWFIXED;
  if (!CSuperGridCtrl::Create(style, rect, parent, id)) return FALSE;
  // A list without its row images is not kept: the window goes again and the caller sees FALSE.
  if (InitImages()) return TRUE;
  DestroyWindow();
  return FALSE;
}

bool CListTreeCtrl::InitImages() {
  HBITMAP strip = qm::ui::LoadResourceBitmap(kPartBitmap);
  if (!strip) return false;
  m_images = ImageList_Create(16, 16, ILC_COLOR24 | ILC_MASK, 6, 1);
  // ImageList_AddMasked returns -1 on failure, otherwise the index of the first new image. It
  // copies the pixels, so the strip can be deleted in either case.
  const bool filled = m_images && ImageList_AddMasked(m_images, strip, kPartMask) >= 0;
  DeleteObject(strip);
  if (!filled) return false;
  SetImageList(m_images, LVSIL_SMALL);
  SetImageSize(16);
  // A failure here does not fail the setup: without check-box images DrawItem writes the cell's
  // "+" or "-" as text.
  CreateCheckBoxImages();
  SetCheckBoxColumn(kTransparentColumn);
  return true;
}

void CListTreeCtrl::OnPaint() {
  m_header.AttachToList(*this);
  Default();
}

int CListTreeCtrl::InsertColumnSkinned(int index, const char* heading, int format, int width) {
  const int at = InsertColumn(index, heading, format, width);
  m_header.AttachToList(*this);
  return at;
}

void CListTreeCtrl::SetupDefaultColumns() {
  // DrawItem reads this style to decide whether it draws the grid lines itself.
  SetExtendedStyle(GetExtendedStyle() | LVS_EX_GRIDLINES);
  InsertColumnSkinned(0, "名称", LVCFMT_LEFT, 120);
  InsertColumnSkinned(1, "已安装", LVCFMT_LEFT, 55);
  InsertColumnSkinned(2, "透明", LVCFMT_LEFT, 55);
}

void CListTreeCtrl::DeleteRowsAndColumns() {
  // Group records hold raw pointers to the items freed here, so they are cleared right after and
  // before new parts arrive.
  DeleteAll();
  m_groups.clear();
  const CHeaderCtrl* header = GetHeaderCtrl();
  // The remaining columns move down after each deletion, so column 0 is deleted as many times as
  // there were columns.
  for (int n = header ? header->GetItemCount() : 0; n > 0; --n) DeleteColumn(0);
}

CItemInfo CListTreeCtrl::RowInfo(const std::string& name, int image, bool assembled) const {
  CItemInfo info;
  info.m_text = name;
  info.m_image = image;
  // Sub-item texts start at column 1, hence the index one below the column.
  info.SetSubItemText(kAssembledColumn - 1, assembled ? m_yes : m_no);
  info.SetSubItemText(kTransparentColumn - 1, kTransparentNo);
  return info;
}

// The owner key is part of the match, so "Bolt" under two components makes two groups. Each record
// is allocated on its own, so the returned pointer stays valid when the vector grows.
CItemRoot* CListTreeCtrl::FindOrAddGroup(const std::string& stem, int ownerKey) {
  for (const auto& g : m_groups) {
    if (g->m_name == stem && g->m_ownerKey == ownerKey) return g.get();
  }
  auto group = std::make_unique<CItemRoot>();
  group->m_name = stem;
  group->m_ownerKey = ownerKey;
  m_groups.push_back(std::move(group));
  return m_groups.back().get();
}

// With parts "Bolt_1" and "Bolt_2", the first call inserts row "Bolt" and "Bolt_1" below it; the
// second finds the group and adds only "Bolt_2". The group row takes its image and assembled text
// from the first part shown. topLevel matters only for names without a number.
void CListTreeCtrl::AddPartRows(CTreeItem* parent, const std::string& name, int kind, bool assembled, int ownerKey,
                                bool topLevel) {
  const bool shownKind = kind == 1 || kind == 2;
  const int image = ImageForKind(kind);
  std::string stem;
  int number = 0;
  if (SplitNumberedName(name, stem, number)) {
    CItemRoot* group = FindOrAddGroup(stem, ownerKey);
    if (shownKind) {
      if (!group->m_row) group->m_row = InsertItem(parent, RowInfo(stem, image, assembled));
      InsertItem(group->m_row, RowInfo(name, image, assembled));
    }
    // "Bolt_7" and "Bolt_07" both give 7, which is stored once.
    if (std::find(group->m_members.begin(), group->m_members.end(), number) == group->m_members.end()) {
      group->m_members.push_back(number);
    }
    return;
  }
  if (shownKind || topLevel) InsertItem(parent, RowInfo(name, image, assembled));
}

void CListTreeCtrl::FillPartList(const AssemblyModel* model) {
  if (!model && g_pAssemblyDoc) model = &g_pAssemblyDoc->m_model;
  DeleteRowsAndColumns();
  const CIniFile& texts = LangText();
  InsertColumnSkinned(0, texts.GetValueNoMark(kSection, "LISTCTRLCOL1").c_str(), LVCFMT_CENTER, 120);
  InsertColumnSkinned(1, texts.GetValueNoMark(kSection, "LISTCTRLCOL2").c_str(), LVCFMT_LEFT, 55);
  InsertColumnSkinned(2, texts.GetValueNoMark(kSection, "LISTCTRLCOL3").c_str(), LVCFMT_LEFT, 55);
  // Read before the first RowInfo call, which copies them into the rows, and before the early
  // return, so the setters have them even without a model.
  m_yes = texts.GetValueNoMark(kSection, "CHKYES");
  m_no = texts.GetValueNoMark(kSection, "CHKNO");
  if (!model) return;
  const int components = static_cast<int>(model->m_components.size());
  for (int c = 0; c < components; ++c) {
    const KVT::Component* component = model->m_components[static_cast<std::size_t>(c)];
    // Components with an owner get no row, but they still use up an index, so c remains the
    // position in the model's list.
    if (component->m_owner) continue;
    CTreeItem* row = InsertRootItem(RowInfo(component->m_name, kComponentImage, component->ASSEMBLED != 0));
    for (const KVT::ModelPart* part : component->m_parts) {
      AddPartRows(row, part->m_name, KindOfPart(part), part->ASSEMBLED != 0, c, false);
    }
  }
  // The component count serves as owner key here because no index reaches it: with 3 components
  // the keys are 0 to 2, and top-level parts use 3.
  for (const KVT::ModelPart* part : model->CollectTopLevelParts()) {
    AddPartRows(nullptr, part->m_name, KindOfPart(part), part->ASSEMBLED != 0, components, true);
  }
}

void CListTreeCtrl::SetRowsText(const std::string& name, int column, const std::string& text) {
  const int rows = GetItemCount();
  for (int r = 0; r < rows; ++r) {
    if (qm::EqualsNoCase(GetItemText(r, 0), name)) SetItemText(r, column, text.c_str());
  }
}

void CListTreeCtrl::SetEveryRowText(int column, const std::string& text) {
  const int rows = GetItemCount();
  for (int r = 0; r < rows; ++r) SetItemText(r, column, text.c_str());
}

// Rows match in any case and all of them change, while the tree search is exact and stops at the
// first match.
void CListTreeCtrl::SetPartCheck(const std::string& name, bool assembled) {
  const std::string& text = assembled ? m_yes : m_no;
  SetRowsText(name, kAssembledColumn, text);
  SetPartCheckRecursive(nullptr, name, kAssembledColumn - 1, text);
}

void CListTreeCtrl::SetPartTransparentMark(const std::string& name, bool transparent) {
  const char* mark = transparent ? kTransparentYes : kTransparentNo;
  SetRowsText(name, kTransparentColumn, mark);
  SetPartCheckRecursive(nullptr, name, kTransparentColumn - 1, mark);
}

void CListTreeCtrl::SetAllPartsCheck(bool transparent) {
  const char* mark = transparent ? kTransparentYes : kTransparentNo;
  SetEveryRowText(kTransparentColumn, mark);
  // The empty name makes the search store the mark in every item, including those without a row.
  SetPartCheckRecursive(nullptr, "", kTransparentColumn - 1, mark);
}

void CListTreeCtrl::SetAllPartsAssembled(bool assembled) {
  const std::string& text = assembled ? m_yes : m_no;
  SetEveryRowText(kAssembledColumn, text);
  SetPartCheckRecursive(nullptr, "", kAssembledColumn - 1, text);
}

// Only texts in the items change here; callers update the rows themselves. A match ends the search
// at once, so later items of the same name keep their text.
bool CListTreeCtrl::SetPartCheckRecursive(CTreeItem* parent, const std::string& name, int index,
                                          const std::string& text) {
  bool found = false;
  for (const auto& item : parent ? parent->m_children : RootItems()) {
    if (name.empty()) {
      item->m_info.SetSubItemText(index, text);
      SetPartCheckRecursive(item.get(), name, index, text);
      found = true;
      continue;
    }
    if (item->m_info.m_text == name) {
      item->m_info.SetSubItemText(index, text);
      return true;
    }
    if (SetPartCheckRecursive(item.get(), name, index, text)) return true;
  }
  return found;
}

bool CListTreeCtrl::IsGroupName(const std::string& name, std::vector<std::string>& names) const {
  names.clear();
  for (const auto& g : m_groups) {
    if (g->m_name == name) return true;
  }
  return false;
}

void CListTreeCtrl::OnRowClick(int row, int column) {
  const std::string name = GetItemText(row, 0);
  if (column == kTransparentColumn) {
    if (row < 0) return;
    // Any text other than "+" counts as not transparent, so the click then turns transparency on.
    const bool transparent = !qm::EqualsNoCase(GetItemText(row, kTransparentColumn), kTransparentYes);
    SetPartTransparentMark(name, transparent);
    if (g_pAssemblyDoc) g_pAssemblyDoc->m_model.SetTranslucentByName(name, transparent);
    if (g_pMainView) g_pMainView->Redraw();
    if (g_pLibraryBar) g_pLibraryBar->ShowItemInPreview(name);
    return;
  }
  std::vector<std::string> names;
  if (row >= 0 && IsGroupName(name, names)) {
    for (const std::string& member : names) {
      if (g_pLibraryBar) g_pLibraryBar->ShowItemInPreview(member);
    }
  } else if (g_pLibraryBar) {
    g_pLibraryBar->ShowItemInPreview(name);
  }
  if (g_pMainView) g_pMainView->Redraw();
}
