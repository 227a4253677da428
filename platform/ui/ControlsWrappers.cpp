/*
 * Turns typed calls on the control classes into window messages, so the controls keep the state
 * and these methods mostly pack and unpack structures. A mask in the structure says which fields
 * count, and a null text is sent as an empty one. Texts of unknown length are fetched either by
 * asking for the length first or by retrying with a larger buffer. Tooltip and tree calls end up
 * in the Handle methods of the ToolTip and TreeView classes. Creation registers the window classes
 * first, because CreateEx needs them by name.
 */
#include <cstring>
#include <functional>
#include <vector>

#include "platform/ui/Controls.h"

BOOL CreateControl(CWnd* self, const char* cls, const char* text, DWORD style, const RECT& rect, CWnd* parent,
                   UINT id) {
  // Runs for each control created, so registration has to bear being repeated.
  qm::ui::RegisterControlClasses();
  return self->CreateEx(0, cls, text, style, rect, parent, id);
}

namespace {

// Calls fill with a zeroed buffer one byte longer than the text, for the terminator. A negative
// length, as list controls give for a bad index, yields an empty string and fill is not called.
std::string TextBySize(int length, const std::function<void(char*)>& fill) {
  if (length < 0) return std::string();
  std::vector<char> buf(static_cast<std::size_t>(length) + 1, '\0');
  fill(buf.data());
  return buf.data();
}

}  // namespace

void CComboBox::GetLBText(int i, std::string& out) const {
  out = TextBySize(GetLBTextLen(i),
                   [&](char* b) { SendMessage(CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(b)); });
}

void CListBox::GetText(int i, std::string& out) const {
  // LB_GETTEXTLEN is sent before LB_GETTEXT because the latter takes no buffer size and writes the
  // whole text.
  out = TextBySize(static_cast<int>(SendMessage(LB_GETTEXTLEN, static_cast<WPARAM>(i))),
                   [&](char* b) { SendMessage(LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(b)); });
}

// ---------------------------------------------------------------------------
// Tooltip

BOOL CToolTipCtrl::Create(CWnd* parent, DWORD style) {
  qm::ui::RegisterControlClasses();
  return CreateEx(WS_EX_TOPMOST, TOOLTIPS_CLASS, "", WS_POPUP | style, RECT{}, parent, 0);
}

// Describes a tool in one of three ways. Neither rect nor id means the whole window, known by its
// handle; a rect means that area; an id alone means the window's client area as it is now. Only
// the first kind asks for TTF_SUBCLASS, so for the others the program must relay mouse messages.
TOOLINFO CToolTipCtrl::Info(CWnd* window, UINT_PTR id, const RECT* rect, const char* text) const {
  TOOLINFO ti;
  ti.hwnd = window ? window->m_hWnd : nullptr;
  ti.uId = id;
  ti.lpszText = const_cast<char*>(text ? text : "");
  if (!rect && id == 0) {
    ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    ti.uId = reinterpret_cast<UINT_PTR>(ti.hwnd);
  } else if (rect) {
    ti.rect = *rect;
  } else if (window) {
    window->GetClientRect(&ti.rect);
  }
  return ti;
}

BOOL CToolTipCtrl::AddTool(CWnd* window, const char* text, const RECT* rect, UINT_PTR id) {
  TOOLINFO ti = Info(window, id, rect, text);
  return static_cast<BOOL>(SendMessage(TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&ti)));
}

void CToolTipCtrl::DelTool(CWnd* window, UINT_PTR id) {
  // The control matches window and id, so both must come out as they did in AddTool. Id 0 without
  // a rect stands for the whole window; a tool added with a rect therefore needs an id other than
  // 0 to be found here.
  TOOLINFO ti = Info(window, id, nullptr, nullptr);
  SendMessage(TTM_DELTOOL, 0, reinterpret_cast<LPARAM>(&ti));
}

void CToolTipCtrl::UpdateTipText(const char* text, CWnd* window, UINT_PTR id) {
  // Finds its tool by the same match as DelTool; the tool's rectangle stays as it was, as the
  // message takes over just the text.
  TOOLINFO ti = Info(window, id, nullptr, text);
  SendMessage(TTM_UPDATETIPTEXT, 0, reinterpret_cast<LPARAM>(&ti));
}

// ---------------------------------------------------------------------------
// List view

int CListCtrl::InsertColumn(int i, const char* heading, int format, int width, int subItem) {
  LVCOLUMN c;
  // A negative width or subItem means not given: its flag is left out, so the control ignores the
  // field.
  c.mask = LVCF_TEXT | LVCF_FMT | (width >= 0 ? LVCF_WIDTH : 0) | (subItem >= 0 ? LVCF_SUBITEM : 0);
  c.fmt = format;
  c.cx = width;
  c.iSubItem = subItem;
  c.pszText = const_cast<char*>(heading ? heading : "");
  return static_cast<int>(SendMessage(LVM_INSERTCOLUMN, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&c)));
}

CHeaderCtrl* CListCtrl::GetHeaderCtrl() const {
  auto h = reinterpret_cast<HWND>(SendMessage(LVM_GETHEADER));
  if (!h) return nullptr;
  // If the program has its own object for the header, that one is returned, so its overrides and
  // state stay in use.
  if (auto* own = dynamic_cast<CHeaderCtrl*>(CWnd::FromHandlePermanent(h))) return own;  // subclassed by the program
  // Otherwise one wrapper kept in the list object is pointed at the header. The list owns it, so
  // callers must not delete it.
  header_.m_hWnd = h;
  return &header_;
}

int CListCtrl::InsertItem(int i, const char* text, int image) {
  LVITEM it;
  // A negative image leaves out LVIF_IMAGE, so no image number is passed on.
  it.mask = LVIF_TEXT | (image >= 0 ? LVIF_IMAGE : 0);
  it.iItem = i;
  it.iImage = image;
  it.pszText = const_cast<char*>(text ? text : "");
  return InsertItem(&it);
}

BOOL CListCtrl::SetItemText(int i, int sub, const char* text) {
  LVITEM it;
  it.iSubItem = sub;
  it.pszText = const_cast<char*>(text ? text : "");
  // The row travels in wParam; the structure carries just the column and the text.
  return static_cast<BOOL>(SendMessage(LVM_SETITEMTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&it)));
}

std::string CListCtrl::GetItemText(int i, int sub) const {
  // The text can be longer than any first guess: grow until it fits.
  for (int size = 256;; size *= 4) {
    std::vector<char> buf(static_cast<std::size_t>(size), '\0');
    LVITEM it;
    it.iSubItem = sub;
    it.pszText = buf.data();
    it.cchTextMax = size;
    const auto n = SendMessage(LVM_GETITEMTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&it));
    // A text that comes within 4 bytes of the buffer's end may have been cut, so it is fetched
    // again with four times the room: 251 bytes in 256 are accepted, 252 lead to a try with 1024.
    if (n < size - 4) return buf.data();
  }
}

BOOL CListCtrl::SetItemData(int i, DWORD_PTR data) {
  LVITEM it;
  it.mask = LVIF_PARAM;
  it.iItem = i;
  it.lParam = static_cast<LPARAM>(data);
  return SetItem(&it);
}

DWORD_PTR CListCtrl::GetItemData(int i) const {
  LVITEM it;
  it.mask = LVIF_PARAM;
  it.iItem = i;
  // 0 is also the answer for a failed call, so it cannot be told from a stored 0.
  return GetItem(&it) ? static_cast<DWORD_PTR>(it.lParam) : 0;
}

BOOL CListCtrl::SetItemState(int i, UINT state, UINT mask) {
  LVITEM it;
  it.state = state;
  // Only the bits in mask change; the others keep their value whatever state says.
  it.stateMask = mask;
  return static_cast<BOOL>(SendMessage(LVM_SETITEMSTATE, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&it)));
}

BOOL CListCtrl::GetItemRect(int i, RECT* r, UINT code) const {
  // The message reads from left which part of the item is wanted, then overwrites the rectangle,
  // so r must point to a real RECT.
  r->left = static_cast<LONG>(code);
  return static_cast<BOOL>(SendMessage(LVM_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(r)));
}

BOOL CListCtrl::GetSubItemRect(int i, int sub, int code, RECT* r) const {
  r->left = code;
  // Here left carries the part and top the column on the way in; both are replaced by the result.
  r->top = sub;
  return static_cast<BOOL>(SendMessage(LVM_GETSUBITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(r)));
}

// Drawing and measuring requests that come back from the parent go to DrawItem and MeasureItem,
// which a derived list can override. They are reported as handled; other messages take the usual
// way through CWnd.
BOOL CListCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_DRAWITEM) {
    DrawItem(reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
  } else if (message == WM_MEASUREITEM) {
    MeasureItem(reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
  } else {
    return CWnd::OnChildNotify(message, wParam, lParam, result);
  }
  if (result) *result = TRUE;
  return TRUE;
}

// ---------------------------------------------------------------------------
// Tree view

HTREEITEM CTreeCtrl::InsertItem(const char* text, int image, int selectedImage, HTREEITEM parent, HTREEITEM after) {
  TVINSERTSTRUCT ins;
  ins.hParent = parent;
  ins.hInsertAfter = after;
  // Both image numbers are sent with the text, so the tree's default of image 0 does not come into
  // play.
  ins.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
  ins.item.pszText = const_cast<char*>(text ? text : "");
  ins.item.iImage = image;
  ins.item.iSelectedImage = selectedImage;
  return InsertItem(&ins);
}

std::string CTreeCtrl::GetItemText(HTREEITEM item) const {
  for (int size = 256;; size *= 4) {
    std::vector<char> buf(static_cast<std::size_t>(size), '\0');
    TVITEM tv;
    tv.mask = TVIF_TEXT;
    tv.hItem = item;
    tv.pszText = buf.data();
    tv.cchTextMax = size;
    // An unknown item ends the loop with an empty text.
    if (!GetItem(&tv)) return std::string();
    // TVM_GETITEM reports success but no length, so the copied text is measured here; the 4 bytes
    // to spare serve as in the list view.
    if (std::string(buf.data()).size() < static_cast<std::size_t>(size) - 4) return buf.data();
  }
}

BOOL CTreeCtrl::SetItemText(HTREEITEM item, const char* text) {
  TVITEM tv;
  tv.mask = TVIF_TEXT;
  tv.hItem = item;
  tv.pszText = const_cast<char*>(text ? text : "");
  return SetItem(&tv);
}

DWORD_PTR CTreeCtrl::GetItemData(HTREEITEM item) const {
  TVITEM tv;
  tv.mask = TVIF_PARAM;
  tv.hItem = item;
  // An unknown item gives 0, the same as an item whose data is 0.
  return GetItem(&tv) ? static_cast<DWORD_PTR>(tv.lParam) : 0;
}

BOOL CTreeCtrl::SetItemData(HTREEITEM item, DWORD_PTR data) {
  TVITEM tv;
  tv.mask = TVIF_PARAM;
  tv.hItem = item;
  tv.lParam = static_cast<LPARAM>(data);
  return SetItem(&tv);
}

BOOL CTreeCtrl::GetItemImage(HTREEITEM item, int& image, int& selectedImage) const {
  TVITEM tv;
  tv.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
  tv.hItem = item;
  // On failure image and selectedImage keep the caller's values.
  if (!GetItem(&tv)) return FALSE;
  image = tv.iImage;
  selectedImage = tv.iSelectedImage;
  return TRUE;
}

BOOL CTreeCtrl::SetItemImage(HTREEITEM item, int image, int selectedImage) {
  TVITEM tv;
  tv.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
  tv.hItem = item;
  tv.iImage = image;
  tv.iSelectedImage = selectedImage;
  return SetItem(&tv);
}

BOOL CTreeCtrl::SetItemState(HTREEITEM item, UINT state, UINT mask) {
  TVITEM tv;
  // Goes through TVM_SETITEM, where the tree applies selection, expansion and bold without
  // notifying the owner.
  tv.mask = TVIF_STATE;
  tv.hItem = item;
  tv.state = state;
  tv.stateMask = mask;
  return SetItem(&tv);
}

BOOL CTreeCtrl::GetItemRect(HTREEITEM item, RECT* r, BOOL textOnly) const {
  // The message has a single pointer for both directions, so the handle has to fit into the
  // rectangle's memory.
  static_assert(sizeof(HTREEITEM) <= sizeof(RECT));
  std::memcpy(static_cast<void*>(r), &item, sizeof item);  // the item goes in, the rectangle comes out
  return static_cast<BOOL>(SendMessage(TVM_GETITEMRECT, textOnly, reinterpret_cast<LPARAM>(r)));
}

CEdit* CTreeCtrl::GetEditControl() const {
  auto h = reinterpret_cast<HWND>(SendMessage(TVM_GETEDITCONTROL));
  if (!h) return nullptr;
  if (auto* own = dynamic_cast<CEdit*>(CWnd::FromHandlePermanent(h))) return own;
  // The shared wrapper follows the current edit; a pointer from an earlier call then stands for
  // the new window as well.
  edit_.m_hWnd = h;
  return &edit_;
}

CEdit* CTreeCtrl::EditLabel(HTREEITEM item) {
  auto h = reinterpret_cast<HWND>(SendMessage(TVM_EDITLABEL, 0, reinterpret_cast<LPARAM>(item)));
  // Set even when editing was refused, so the wrapper does not keep the handle of an earlier edit.
  edit_.m_hWnd = h;
  return h ? &edit_ : nullptr;
}

HTREEITEM CTreeCtrl::HitTest(POINT pt, UINT* flags) const {
  TVHITTESTINFO info;
  info.pt = pt;
  HTREEITEM item = HitTest(&info);
  // flags is optional; it tells which part of the row was hit, or why there is no item.
  if (flags) *flags = info.flags;
  return item;
}
