/*
 * Fills a tree from an XML model list and turns the user's choice in it into a name, a folder and
 * a callback. LoadModelTree replaces document, items and index together, because item data points
 * into the document and the index is looked up by tree item. Both tree notifications end in
 * ReportPick, which stores the pick before it calls the owner, so the getters can still answer
 * when the tree window is gone. The chooser must be created before a list is loaded, since
 * OnCreate makes the tree.
 */
#include "shell/PopUpTreeCtrl.h"

#include <charconv>

#include "core/GlobalInfor.h"
#include "platform/IniFile.h"
#include "platform/Utility.h"
#include "shell/ShellWindowClass.h"
#include "shell/UserSettings.h"

namespace {

// The wait cursor while a list loads.
class WaitCursor {
 public:
  WaitCursor() : m_previous(SetCursor(LoadCursor(nullptr, IDC_WAIT))) {}
  ~WaitCursor() { SetCursor(m_previous); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;

 private:
  HCURSOR m_previous;
};

// "img" as a number; missing or not a number: 0.
int ImageNumber(const std::string& text) {
  // from_chars stops at the first character that is no digit, so "12x" gives 12; a leading blank
  // or plus sign, or a number too large for int, gives 0.
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() ? value : 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// CSkinTreeCtrl

BEGIN_MESSAGE_MAP(CSkinTreeCtrl, CTreeCtrl)
ON_NOTIFY_REFLECT(TVN_SELCHANGED, OnSelChanged)
ON_NOTIFY_REFLECT(NM_DBLCLK, OnDblClk)
END_MESSAGE_MAP()

void CSkinTreeCtrl::OnSelChanged(NMHDR* header, LRESULT* result) {
  *result = 0;
  const auto* nm = reinterpret_cast<const NMTREEVIEW*>(header);
  // Only the user's mouse or keys pick: the tree also sets its caret itself
  // (on taking the focus) and the program selects items, neither of which
  // is a choice.
  if (!nm || (nm->action != TVC_BYMOUSE && nm->action != TVC_BYKEYBOARD)) return;
  HTREEITEM item = nm->itemNew.hItem;
  if (!item || ItemHasChildren(item)) return;
  if (m_pOwner) m_pOwner->ReportPick(item);
}

void CSkinTreeCtrl::OnDblClk(NMHDR*, LRESULT* result) {
  *result = 0;
  HTREEITEM item = GetSelectedItem();
  if (!item) return;
  // A nonzero result stops the tree control's own double-click handling, which would open or close
  // the folder.
  if (ItemHasChildren(item)) {
    *result = 1;
    return;
  }
  if (m_pOwner) m_pOwner->ReportPick(item);
}

// ---------------------------------------------------------------------------
// CPopUpTreeCtrl

BEGIN_MESSAGE_MAP(CPopUpTreeCtrl, CWnd)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_DESTROY()
END_MESSAGE_MAP()

CPopUpTreeCtrl::CPopUpTreeCtrl() : m_tree(this) {}

CPopUpTreeCtrl::~CPopUpTreeCtrl() {
  // Done here while m_tree still exists, because OnDestroy uses it; in the base destructor the
  // members would already be gone.
  if (m_hWnd) DestroyWindow();
}

bool CPopUpTreeCtrl::RegisterChooserClass() { return qm::shell::RegisterShellWindowClass(kClassName); }

BOOL CPopUpTreeCtrl::CreateChooser(DWORD exStyle, DWORD style, const RECT& rect, CWnd* parent) {
  if (!RegisterChooserClass()) return FALSE;
  return CreateEx(exStyle, kClassName, "Hi", style, rect, parent, 0);
}

int CPopUpTreeCtrl::OnCreate(CREATESTRUCT*) {
  if (Default() == -1) return -1;
  CRect client;
  GetClientRect(&client);
  if (!m_tree.Create(WS_CHILD | WS_BORDER | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT, client, this, kTreeId))
    return -1;
  m_tree.ShowWindow(SW_HIDE);
  return 0;
}

void CPopUpTreeCtrl::OnSize(UINT type, int cx, int cy) {
  Default();
  if (!m_tree.GetSafeHwnd()) return;
  m_tree.MoveWindow(0, 0, cx, cy);
  m_tree.ShowWindow(SW_SHOW);
}

void CPopUpTreeCtrl::OnDestroy() {
  // Once the tree's handle is null, the name and folder getters turn to the stored pick.
  if (m_tree.GetSafeHwnd()) m_tree.DestroyWindow();
  Default();
}

std::string CPopUpTreeCtrl::CurrentUserModel() {
  CIniFile user(qm::shell::UserIniPath());
  if (!user.ReadFile()) return {};
  return user.GetValue("SETTINGS", "MODEL");
}

bool CPopUpTreeCtrl::LoadModelTree(const std::string& listPath, UINT bitmapId) {
  if (!m_tree.GetSafeHwnd()) return false;
  WaitCursor wait;
  // The tree lets go of the image list before the list is deleted. This comes before the file is
  // read, so after a failed load the old items show the new pictures.
  m_tree.SetImageList(nullptr, TVSIL_NORMAL);
  m_images.DeleteImageList();
  if (m_images.Create(bitmapId, kImageWidth, 1, RGB(255, 0, 0))) m_tree.SetImageList(m_images, TVSIL_NORMAL);

  // The tree's items point at the document's elements: the old document
  // stays until a new one has loaded.
  auto document = std::make_unique<CXmlDocument>();
  if (!document->Load(listPath)) return false;
  m_tree.DeleteAllItems();
  m_index.Clear();
  m_document = std::move(document);

  CIniFile modelTexts(GetLanIniPath() + "/lang/" +
                      (g_pGlobalInfor ? g_pGlobalInfor->GetModelLanguageFile() : std::string()));
  modelTexts.ReadFile();
  BuildModelTree(modelTexts, m_document->GetRoot(), TVI_ROOT);
  SelectCurrentModel();
  return true;
}

void CPopUpTreeCtrl::BuildModelTree(const CIniFile& modelTexts, CXmlElement& element, HTREEITEM parent) {
  const int images = m_images.GetSafeHandle() ? m_images.GetImageCount() : 0;
  // GetNextChild takes no position, so the element itself keeps the place among its children; the
  // recursion walks child, not element, and leaves that place alone.
  for (CXmlElement* child = element.GetFirstChild(); child; child = element.GetNextChild()) {
    ModelIndexEntry entry;
    entry.name = child->GetAttribute("name");
    entry.dir = child->GetAttribute("dir");
    entry.pdir = child->GetAttribute("pdir");
    std::string text = entry.name.empty() ? std::string() : modelTexts.GetValueNoMark("GENERAL", entry.name);
    if (text.empty()) text = child->GetText();
    if (text.empty()) text = child->GetTagName();
    int icon = 0;
    if (!child->HasChildren()) {
      // With six pictures, img 3 gives 5, while img 4 gives 6 and falls back to 2; a missing or
      // negative img ends at 2 as well. Without an image list the upper limit is not tested.
      icon = ImageNumber(child->GetAttribute("img")) + 2;
      // A number past the strip shows the first model picture.
      if (icon < 2 || (images > 0 && icon >= images)) icon = 2;
    }
    entry.item = m_tree.InsertItem(text.c_str(), icon, icon, parent, TVI_LAST);
    // An element whose row could not be made is left out with everything below it.
    if (!entry.item) continue;
    m_tree.SetItemData(entry.item, reinterpret_cast<DWORD_PTR>(child));
    HTREEITEM item = entry.item;
    m_index.Add(std::move(entry));
    BuildModelTree(modelTexts, *child, item);
  }
}

void CPopUpTreeCtrl::SelectCurrentModel() {
  const ModelIndexEntry* entry = m_index.FindByName(CurrentUserModel());
  std::string text;
  if (entry && entry->item) {
    m_tree.EnsureVisible(entry->item);
    m_tree.SelectSetFirstVisible(entry->item);
    text = m_tree.GetItemText(entry->item);
  }
  if (m_onSelect) m_onSelect(text);
}

void CPopUpTreeCtrl::ShowBelow() {
  if (!m_hWnd) return;
  CRect r;
  GetWindowRect(&r);
  ::SetWindowPos(m_hWnd, HWND_TOPMOST, r.left, r.top, r.Width(), kDropHeight, SWP_SHOWWINDOW);
  // No WM_SIZE comes when the window already has this size, so a tree hidden by HideChooser has to
  // be shown again here.
  if (m_tree.GetSafeHwnd()) {
    m_tree.MoveWindow(0, 0, r.Width(), kDropHeight);
    m_tree.ShowWindow(SW_SHOW);
  }
  m_shown = true;
}

void CPopUpTreeCtrl::HideChooser() {
  if (m_tree.GetSafeHwnd()) m_tree.ShowWindow(SW_HIDE);
  if (m_hWnd) ShowWindow(SW_HIDE);
  m_shown = false;
}

HTREEITEM CPopUpTreeCtrl::ParentOf(HTREEITEM item) const { return m_tree.GetParentItem(item); }

std::string CPopUpTreeCtrl::GetSelectedModelName() const {
  HTREEITEM selected = m_tree.GetSafeHwnd() ? m_tree.GetSelectedItem() : nullptr;
  // A live tree without a selection answers from user.ini even after a pick; the stored name
  // counts only when the tree is gone.
  if (!selected) return m_tree.GetSafeHwnd() || m_pickedName.empty() ? CurrentUserModel() : m_pickedName;
  const ModelIndexEntry* entry = m_index.FindByItem(selected);
  return entry ? entry->name : "-1";
}

std::string CPopUpTreeCtrl::GetModelFolder(HTREEITEM item, const std::string& modelName) const {
  // A given or selected item decides alone; modelName is looked at only when there is neither.
  if (!item && m_tree.GetSafeHwnd()) item = m_tree.GetSelectedItem();
  if (!item && !m_tree.GetSafeHwnd() && !m_pickedName.empty() && modelName == m_pickedName) return m_pickedFolder;
  if (!item) {
    const ModelIndexEntry* entry = m_index.FindByName(modelName.empty() ? CurrentUserModel() : modelName);
    if (!entry) return {};
    item = entry->item;
  }
  return m_index.FolderOf(item, [this](HTREEITEM i) { return ParentOf(i); });
}

void CPopUpTreeCtrl::ReportPick(HTREEITEM item) {
  if (!item) return;
  // An item that is not in the index leaves the last pick as it was, but its text is still
  // reported.
  if (const ModelIndexEntry* entry = m_index.FindByItem(item)) {
    m_pickedName = entry->name;
    m_pickedFolder = GetModelFolder(item, entry->name);
  }
  if (m_onSelect) m_onSelect(m_tree.GetItemText(item));
}
