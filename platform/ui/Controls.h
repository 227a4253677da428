/*
 * Gives the standard controls typed members over plain window messages: arguments are packed into
 * WPARAM and LPARAM, and the LRESULT is cast back to the type the caller expects. Text, items,
 * positions and selection live in the control's window, not in these objects, so an object has to
 * be created or attached to a window before its other members mean anything. CListCtrl and
 * CTreeCtrl also hold a wrapper for a child window that belongs to the control, and they let go of
 * its handle on destruction. Message layouts differ between controls, so argument order and word
 * packing must be kept exactly as each message wants them.
 */
#pragma once
// Thin C++ wrappers of the standard controls on the framework's CWnd: each
// member sends the control's message. Create makes the control window (and
// registers the control classes first).
#include <string>

#include "platform/ui/ControlsApi.h"
#include "platform/ui/Wnd.h"

// Creates a control of the class as a child of parent (the classes are
// registered first).
BOOL CreateControl(CWnd* self, const char* cls, const char* text, DWORD style, const RECT& rect, CWnd* parent, UINT id);

class CStatic : public CWnd {
 public:
  // The default id 0xFFFF is -1 in 16 bits, the customary id for labels that the program never
  // looks up.
  BOOL Create(const char* text, DWORD style, const RECT& rect, CWnd* parent, UINT id = 0xFFFF) {
    return CreateControl(this, WC_STATIC, text, style, rect, parent, id);
  }
  // Returns the bitmap shown before, so that the caller can dispose of it once it is no longer in
  // use.
  HBITMAP SetBitmap(HBITMAP b) {
    return reinterpret_cast<HBITMAP>(SendMessage(STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(b)));
  }
  HBITMAP GetBitmap() const { return reinterpret_cast<HBITMAP>(SendMessage(STM_GETIMAGE, IMAGE_BITMAP)); }
};

class CButton : public CWnd {
 public:
  BOOL Create(const char* text, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CreateControl(this, WC_BUTTON, text, style, rect, parent, id);
  }
  // 0 is unchecked, 1 checked and 2 the undetermined state of a three-state button.
  int GetCheck() const { return static_cast<int>(SendMessage(BM_GETCHECK)); }
  void SetCheck(int check) { SendMessage(BM_SETCHECK, static_cast<WPARAM>(check)); }
  // Mixes the check state with the pushed and focus bits, so test single bits: a checked button
  // with the focus gives 1 | 8 = 9, not 1.
  UINT GetState() const { return static_cast<UINT>(SendMessage(BM_GETSTATE)); }
  void SetButtonStyle(UINT style, BOOL redraw = TRUE) { SendMessage(BM_SETSTYLE, style, redraw); }
  HBITMAP SetBitmap(HBITMAP b) {
    return reinterpret_cast<HBITMAP>(SendMessage(BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(b)));
  }
  // Acts like a user's click, so the parent's click handler runs before this returns.
  void Click() { SendMessage(BM_CLICK); }
};

class CEdit : public CWnd {
 public:
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CreateControl(this, WC_EDIT, "", style, rect, parent, id);
  }
  // SetSel(0, -1) selects all the text, and a start of -1 removes the selection. The unnamed third
  // argument is ignored.
  void SetSel(int start, int end, BOOL = FALSE) { SendMessage(EM_SETSEL, static_cast<WPARAM>(start), end); }
  // Both ends come back through pointers because the message's own result has just 16 bits for
  // each. The zeros give an empty selection at the start if nothing fills them in.
  void GetSel(int& start, int& end) const {
    DWORD s = 0, e = 0;
    SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
    start = static_cast<int>(s);
    end = static_cast<int>(e);
  }
  // With an empty selection this inserts at the caret. The second argument is ignored; wParam
  // stays 0, which asks for a replacement that cannot be undone.
  void ReplaceSel(const char* text, BOOL = FALSE) { SendMessage(EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(text)); }
  // The limit applies to what the user enters, not to text the program sets.
  void SetLimitText(UINT max) { SendMessage(EM_SETLIMITTEXT, max); }
  void LimitText(int max = 0) { SendMessage(EM_LIMITTEXT, static_cast<WPARAM>(max)); }
  BOOL SetReadOnly(BOOL readOnly = TRUE) { return static_cast<BOOL>(SendMessage(EM_SETREADONLY, readOnly)); }
  // A zero character shows the text plainly again.
  void SetPasswordChar(char c) { SendMessage(EM_SETPASSWORDCHAR, static_cast<WPARAM>(c)); }
  void GetRect(RECT* r) const { SendMessage(EM_GETRECT, 0, reinterpret_cast<LPARAM>(r)); }
  // An empty edit still counts as one line.
  int GetLineCount() const { return static_cast<int>(SendMessage(EM_GETLINECOUNT)); }
  // User edits raise this flag; the program lowers it with SetModify(FALSE), for example after
  // saving the text.
  BOOL GetModify() const { return static_cast<BOOL>(SendMessage(EM_GETMODIFY)); }
  void SetModify(BOOL modified = TRUE) { SendMessage(EM_SETMODIFY, modified); }
};

// Items are addressed by index from zero. Members that return an index or a length give -1
// (CB_ERR) on failure, so check the result before using it as an index.
class CComboBox : public CWnd {
 public:
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CreateControl(this, WC_COMBOBOX, "", style, rect, parent, id);
  }
  // In a sorted box the new item need not be the last one, so pass the returned index to
  // SetItemData rather than GetCount() - 1.
  int AddString(const char* s) { return Int(CB_ADDSTRING, 0, s); }
  // Puts the item exactly at i even in a sorted box; -1 appends. The cast widens -1 with its sign,
  // so it still reads as -1 on the other side.
  int InsertString(int i, const char* s) { return Int(CB_INSERTSTRING, static_cast<WPARAM>(i), s); }
  // Returns how many items are left. Later items move down by one, so a loop that deletes several
  // should run from the last index to the first.
  int DeleteString(UINT i) { return static_cast<int>(SendMessage(CB_DELETESTRING, i)); }
  void ResetContent() { SendMessage(CB_RESETCONTENT); }
  int GetCount() const { return static_cast<int>(SendMessage(CB_GETCOUNT)); }
  int GetCurSel() const { return static_cast<int>(SendMessage(CB_GETCURSEL)); }
  // -1 clears the selection. A change made this way does not send the parent the notification that
  // a user's choice would.
  int SetCurSel(int i) { return static_cast<int>(SendMessage(CB_SETCURSEL, static_cast<WPARAM>(i))); }
  // The length leaves out the terminating zero, so a buffer for the text needs one more byte.
  int GetLBTextLen(int i) const { return static_cast<int>(SendMessage(CB_GETLBTEXTLEN, static_cast<WPARAM>(i))); }
  void GetLBText(int i, std::string& out) const;
  // Matches the beginning of items without regard to case. The search starts after item start and
  // wraps around, so -1 searches from the first item.
  int FindString(int start, const char* s) const { return Int(CB_FINDSTRING, static_cast<WPARAM>(start), s); }
  // Searches in the same way, but the whole text has to match.
  int FindStringExact(int start, const char* s) const { return Int(CB_FINDSTRINGEXACT, static_cast<WPARAM>(start), s); }
  // A failure is also reported as -1, so stored data of that value cannot be told apart from an
  // error.
  DWORD_PTR GetItemData(int i) const {
    return static_cast<DWORD_PTR>(SendMessage(CB_GETITEMDATA, static_cast<WPARAM>(i)));
  }
  int SetItemData(int i, DWORD_PTR data) {
    return static_cast<int>(SendMessage(CB_SETITEMDATA, static_cast<WPARAM>(i), static_cast<LPARAM>(data)));
  }
  void ShowDropDown(BOOL show = TRUE) { SendMessage(CB_SHOWDROPDOWN, show); }
  BOOL GetDroppedState() const { return static_cast<BOOL>(SendMessage(CB_GETDROPPEDSTATE)); }
  BOOL LimitText(int max) { return static_cast<BOOL>(SendMessage(CB_LIMITTEXT, static_cast<WPARAM>(max))); }

 private:
  // Shared by the members that pass text: wp is an index or a search start, and narrowing the
  // result to int keeps -1 as -1.
  int Int(UINT m, WPARAM wp, const char* s) const {
    return static_cast<int>(SendMessage(m, wp, reinterpret_cast<LPARAM>(s)));
  }
};

// GetCurSel and SetCurSel are meant for single-selection lists; SetSel and GetSelCount are meant
// for multiple-selection ones and report an error on the other kind.
class CListBox : public CWnd {
 public:
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CreateControl(this, WC_LISTBOX, "", style, rect, parent, id);
  }
  int AddString(const char* s) { return static_cast<int>(SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s))); }
  int InsertString(int i, const char* s) {
    return static_cast<int>(SendMessage(LB_INSERTSTRING, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(s)));
  }
  int DeleteString(UINT i) { return static_cast<int>(SendMessage(LB_DELETESTRING, i)); }
  void ResetContent() { SendMessage(LB_RESETCONTENT); }
  int GetCount() const { return static_cast<int>(SendMessage(LB_GETCOUNT)); }
  int GetCurSel() const { return static_cast<int>(SendMessage(LB_GETCURSEL)); }
  int SetCurSel(int i) { return static_cast<int>(SendMessage(LB_SETCURSEL, static_cast<WPARAM>(i))); }
  int GetSel(int i) const { return static_cast<int>(SendMessage(LB_GETSEL, static_cast<WPARAM>(i))); }
  // The flag goes in WPARAM and the index in LPARAM, the reverse of most item messages. An index
  // of -1 applies the flag to all items.
  int SetSel(int i, BOOL select = TRUE) { return static_cast<int>(SendMessage(LB_SETSEL, select, i)); }
  int GetSelCount() const { return static_cast<int>(SendMessage(LB_GETSELCOUNT)); }
  void GetText(int i, std::string& out) const;
  DWORD_PTR GetItemData(int i) const {
    return static_cast<DWORD_PTR>(SendMessage(LB_GETITEMDATA, static_cast<WPARAM>(i)));
  }
  int SetItemData(int i, DWORD_PTR data) {
    return static_cast<int>(SendMessage(LB_SETITEMDATA, static_cast<WPARAM>(i), static_cast<LPARAM>(data)));
  }
  int GetTopIndex() const { return static_cast<int>(SendMessage(LB_GETTOPINDEX)); }
  int SetTopIndex(int i) { return static_cast<int>(SendMessage(LB_SETTOPINDEX, static_cast<WPARAM>(i))); }
};

class CScrollBar : public CWnd {
 public:
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CreateControl(this, WC_SCROLLBAR, "", style, rect, parent, id);
  }
  int GetScrollPos() const { return static_cast<int>(SendMessage(SBM_GETPOS)); }
  // Returns the previous position.
  int SetScrollPos(int pos, BOOL redraw = TRUE) {
    return static_cast<int>(SendMessage(SBM_SETPOS, static_cast<WPARAM>(pos), redraw));
  }
  // The redraw argument is ignored, because this message changes the range without repainting the
  // bar.
  void SetScrollRange(int lo, int hi, BOOL = TRUE) { SendMessage(SBM_SETRANGE, static_cast<WPARAM>(lo), hi); }
  void GetScrollRange(int* lo, int* hi) const {
    SendMessage(SBM_GETRANGE, reinterpret_cast<WPARAM>(lo), reinterpret_cast<LPARAM>(hi));
  }
  // The message answers with the scroll position rather than success, so a position of 0 would
  // look like a failure; the result is therefore fixed. The caller chooses the fields to apply
  // through si->fMask.
  BOOL SetScrollInfo(SCROLLINFO* si, BOOL redraw = TRUE) {
    SendMessage(SBM_SETSCROLLINFO, redraw, reinterpret_cast<LPARAM>(si));
    return TRUE;
  }
  BOOL GetScrollInfo(SCROLLINFO* si, UINT mask = SIF_ALL) const {
    // Overwrites the caller's fMask, so the wanted fields must be named in the mask argument, not
    // in the structure.
    si->fMask = mask;
    return static_cast<BOOL>(SendMessage(SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(si)));
  }
};

class CSpinButtonCtrl : public CWnd {
 public:
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CreateControl(this, UPDOWN_CLASS, "", style, rect, parent, id);
  }
  // This message wants the upper limit in the low word, the reverse of the slider and the progress
  // bar: SetRange(0, 100) sends 0x00000064. Limits outside 16 bits need SetRange32.
  void SetRange(short lo, short hi) { SendMessage(UDM_SETRANGE, 0, MAKELPARAM(hi, lo)); }
  void SetRange32(int lo, int hi) { SendMessage(UDM_SETRANGE32, static_cast<WPARAM>(lo), hi); }
  // Uses the 32-bit message, so positions set through SetRange32 are not cut, and returns the
  // previous position.
  int SetPos(int pos) { return static_cast<int>(SendMessage(UDM_SETPOS32, 0, pos)); }
  int GetPos() const { return static_cast<int>(SendMessage(UDM_GETPOS32)); }
  // Returns the previous buddy; a null buddy detaches the current one. FromHandle may give a
  // temporary wrapper, which idle processing frees, so do not store the result.
  CWnd* SetBuddy(CWnd* buddy) {
    return CWnd::FromHandle(
        reinterpret_cast<HWND>(SendMessage(UDM_SETBUDDY, reinterpret_cast<WPARAM>(buddy ? buddy->m_hWnd : nullptr))));
  }
  CWnd* GetBuddy() const { return CWnd::FromHandle(reinterpret_cast<HWND>(SendMessage(UDM_GETBUDDY))); }
};

class CSliderCtrl : public CWnd {
 public:
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CreateControl(this, TRACKBAR_CLASS, "", style, rect, parent, id);
  }
  int GetPos() const { return static_cast<int>(SendMessage(TBM_GETPOS)); }
  // The TRUE asks the slider to redraw at the new position.
  void SetPos(int pos) { SendMessage(TBM_SETPOS, TRUE, pos); }
  // Both limits share one LPARAM with 16 bits each: an upper limit of 70000 would arrive as 4464.
  // SetRangeMin and SetRangeMax send a full value each.
  void SetRange(int lo, int hi, BOOL redraw = FALSE) { SendMessage(TBM_SETRANGE, redraw, MAKELPARAM(lo, hi)); }
  void SetRangeMin(int lo, BOOL redraw = FALSE) { SendMessage(TBM_SETRANGEMIN, redraw, lo); }
  void SetRangeMax(int hi, BOOL redraw = FALSE) { SendMessage(TBM_SETRANGEMAX, redraw, hi); }
  int GetRangeMin() const { return static_cast<int>(SendMessage(TBM_GETRANGEMIN)); }
  int GetRangeMax() const { return static_cast<int>(SendMessage(TBM_GETRANGEMAX)); }
  // Has an effect only on a slider created with the automatic ticks style.
  void SetTicFreq(int freq) { SendMessage(TBM_SETTICFREQ, static_cast<WPARAM>(freq)); }
  // The page size is the step for Page Up, Page Down and clicks in the channel; the line size
  // below is the step for the arrow keys. Both calls return the previous size.
  int SetPageSize(int size) { return static_cast<int>(SendMessage(TBM_SETPAGESIZE, 0, size)); }
  int SetLineSize(int size) { return static_cast<int>(SendMessage(TBM_SETLINESIZE, 0, size)); }
};

class CProgressCtrl : public CWnd {
 public:
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CreateControl(this, PROGRESS_CLASS, "", style, rect, parent, id);
  }
  // Here the lower limit goes in the low word, unlike in CSpinButtonCtrl::SetRange.
  void SetRange(short lo, short hi) { SendMessage(PBM_SETRANGE, 0, MAKELPARAM(lo, hi)); }
  void SetRange32(int lo, int hi) { SendMessage(PBM_SETRANGE32, static_cast<WPARAM>(lo), hi); }
  int SetPos(int pos) { return static_cast<int>(SendMessage(PBM_SETPOS, static_cast<WPARAM>(pos))); }
  int GetPos() const { return static_cast<int>(SendMessage(PBM_GETPOS)); }
  // A negative delta moves the bar back; the cast keeps its sign. The previous position is
  // returned.
  int OffsetPos(int delta) { return static_cast<int>(SendMessage(PBM_DELTAPOS, static_cast<WPARAM>(delta))); }
  int SetStep(int step) { return static_cast<int>(SendMessage(PBM_SETSTEP, static_cast<WPARAM>(step))); }
  // Advances by the amount given to SetStep and starts over from the minimum once it passes the
  // maximum.
  int StepIt() { return static_cast<int>(SendMessage(PBM_STEPIT)); }
};

// Has no Create of its own; the usual way to one is CListCtrl::GetHeaderCtrl.
class CHeaderCtrl : public CWnd {
 public:
  int GetItemCount() const { return static_cast<int>(SendMessage(HDM_GETITEMCOUNT)); }
  // The mask in HDITEM says which fields are valid, here and in GetItem and SetItem; fields
  // outside it are ignored.
  int InsertItem(int i, HDITEM* item) {
    return static_cast<int>(SendMessage(HDM_INSERTITEM, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(item)));
  }
  BOOL DeleteItem(int i) { return static_cast<BOOL>(SendMessage(HDM_DELETEITEM, static_cast<WPARAM>(i))); }
  BOOL GetItem(int i, HDITEM* item) const {
    return static_cast<BOOL>(SendMessage(HDM_GETITEM, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(item)));
  }
  BOOL SetItem(int i, HDITEM* item) {
    return static_cast<BOOL>(SendMessage(HDM_SETITEM, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(item)));
  }
  BOOL GetItemRect(int i, RECT* r) const {
    return static_cast<BOOL>(SendMessage(HDM_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(r)));
  }
  // The caller supplies both pointers inside HDLAYOUT. The header fills in the position it wants
  // and shrinks the rectangle to what remains below it.
  BOOL Layout(HDLAYOUT* layout) {
    return static_cast<BOOL>(SendMessage(HDM_LAYOUT, 0, reinterpret_cast<LPARAM>(layout)));
  }
};

class CToolTipCtrl : public CWnd {
 public:
  // A top-level tip window owned by parent.
  BOOL Create(CWnd* parent, DWORD style = 0);
  // A tool over the rectangle of window (its whole client area when the
  // rectangle is null), or the window itself with id 0 and no rectangle.
  BOOL AddTool(CWnd* window, const char* text, const RECT* rect = nullptr, UINT_PTR id = 0);
  // A tool is known by its window and id together, so pass the same pair here and to UpdateTipText
  // as was given to AddTool.
  void DelTool(CWnd* window, UINT_PTR id = 0);
  void UpdateTipText(const char* text, CWnd* window, UINT_PTR id = 0);
  void Activate(BOOL active) { SendMessage(TTM_ACTIVATE, active); }
  // Setting a width also lets long texts wrap onto several lines; -1 turns wrapping off.
  int SetMaxTipWidth(int width) { return static_cast<int>(SendMessage(TTM_SETMAXTIPWIDTH, 0, width)); }
  // The delay travels in the low word, so only its low 16 bits arrive.
  void SetDelayTime(UINT ms) { SendMessage(TTM_SETDELAYTIME, 3, MAKELPARAM(static_cast<int>(ms), 0)); }
  // Shows the tip control a mouse message meant for a tool's window; a PreTranslateMessage
  // override is the usual place to call it.
  void RelayEvent(MSG* msg) { SendMessage(TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(msg)); }
  int GetToolCount() const { return static_cast<int>(SendMessage(TTM_GETTOOLCOUNT)); }
  void Pop() { SendMessage(TTM_POP); }

 private:
  TOOLINFO Info(CWnd* window, UINT_PTR id, const RECT* rect, const char* text) const;
};

// A row is an item and its further columns are sub-items, numbered from 1. Insert the row first
// and then fill its other columns with SetItemText, using the index that InsertItem returned.
class CListCtrl : public CWnd {
 public:
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CreateControl(this, WC_LISTVIEW, "", style, rect, parent, id);
  }
  int InsertColumn(int i, const char* heading, int format = LVCFMT_LEFT, int width = -1, int subItem = -1);
  BOOL DeleteColumn(int i) { return static_cast<BOOL>(SendMessage(LVM_DELETECOLUMN, static_cast<WPARAM>(i))); }
  // Set the mask in c first; for the heading also supply a text buffer and its size.
  BOOL GetColumn(int i, LVCOLUMN* c) const {
    return static_cast<BOOL>(SendMessage(LVM_GETCOLUMN, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(c)));
  }
  BOOL SetColumn(int i, const LVCOLUMN* c) {
    return static_cast<BOOL>(SendMessage(LVM_SETCOLUMN, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(c)));
  }
  int GetColumnWidth(int i) const { return static_cast<int>(SendMessage(LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(i))); }
  // The width is cut to 16 bits: the automatic width -1 is sent as 0xFFFF and depends on the
  // receiver reading that word as signed.
  BOOL SetColumnWidth(int i, int width) {
    return static_cast<BOOL>(SendMessage(LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(i), MAKELPARAM(width, 0)));
  }
  CHeaderCtrl* GetHeaderCtrl() const;
  int InsertItem(int i, const char* text, int image = -1);
  // The position comes from the structure's iItem. A sorted list may place the row elsewhere, so
  // rely on the returned index.
  int InsertItem(const LVITEM* item) {
    return static_cast<int>(SendMessage(LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(item)));
  }
  BOOL SetItem(const LVITEM* item) {
    return static_cast<BOOL>(SendMessage(LVM_SETITEM, 0, reinterpret_cast<LPARAM>(item)));
  }
  // The caller selects the row, column and wanted fields in the structure before the call.
  BOOL GetItem(LVITEM* item) const {
    return static_cast<BOOL>(SendMessage(LVM_GETITEM, 0, reinterpret_cast<LPARAM>(item)));
  }
  BOOL SetItemText(int i, int sub, const char* text);
  std::string GetItemText(int i, int sub) const;
  BOOL SetItemData(int i, DWORD_PTR data);
  DWORD_PTR GetItemData(int i) const;
  // Only the bits named in mask change; the others keep their values.
  BOOL SetItemState(int i, UINT state, UINT mask);
  UINT GetItemState(int i, UINT mask) const {
    return static_cast<UINT>(SendMessage(LVM_GETITEMSTATE, static_cast<WPARAM>(i), mask));
  }
  // The check box is a state image whose number sits in bits 12 to 15, 1 for empty and 2 for
  // ticked: 0x2000 >> 12 is 2, less 1 gives true, while 0x1000 gives 0.
  BOOL GetCheck(int i) const { return ((GetItemState(i, LVIS_STATEIMAGEMASK) >> 12) - 1) != 0; }
  BOOL SetCheck(int i, BOOL check = TRUE) {
    // Image 2 becomes 0x2000 and image 1 becomes 0x1000. The mask confines the change to these
    // bits, so selection and focus stay as they are.
    return SetItemState(i, INDEXTOSTATEIMAGEMASK(check ? 2 : 1), LVIS_STATEIMAGEMASK);
  }
  // Rows after i move up by one, so delete several from the highest index down.
  BOOL DeleteItem(int i) { return static_cast<BOOL>(SendMessage(LVM_DELETEITEM, static_cast<WPARAM>(i))); }
  BOOL DeleteAllItems() { return static_cast<BOOL>(SendMessage(LVM_DELETEALLITEMS)); }
  int GetItemCount() const { return static_cast<int>(SendMessage(LVM_GETITEMCOUNT)); }
  // The start row itself is not examined. Begin with -1 and feed each result back in until -1
  // comes out, for example to visit the selected rows.
  int GetNextItem(int start, int flags) const {
    return static_cast<int>(SendMessage(LVM_GETNEXTITEM, static_cast<WPARAM>(start), flags));
  }
  UINT GetSelectedCount() const { return static_cast<UINT>(SendMessage(LVM_GETSELECTEDCOUNT)); }
  BOOL GetItemRect(int i, RECT* r, UINT code) const;
  BOOL GetSubItemRect(int i, int sub, int code, RECT* r) const;
  // The caller sets the point in client coordinates. The result is the row or -1, and the
  // structure's flags tell which part was hit.
  int HitTest(LVHITTESTINFO* info) const {
    return static_cast<int>(SendMessage(LVM_HITTEST, 0, reinterpret_cast<LPARAM>(info)));
  }
  // Also fills in the column that was hit, which HitTest does not.
  int SubItemHitTest(LVHITTESTINFO* info) const {
    return static_cast<int>(SendMessage(LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(info)));
  }
  BOOL EnsureVisible(int i, BOOL partialOk) {
    return static_cast<BOOL>(SendMessage(LVM_ENSUREVISIBLE, static_cast<WPARAM>(i), partialOk));
  }
  // Only marks the rows first to last, both included, for repainting; they are drawn with the next
  // paint message.
  BOOL RedrawItems(int first, int last) {
    return static_cast<BOOL>(SendMessage(LVM_REDRAWITEMS, static_cast<WPARAM>(first), last));
  }
  int GetTopIndex() const { return static_cast<int>(SendMessage(LVM_GETTOPINDEX)); }
  // Counts the rows that fit completely, so a partly shown last row is left out.
  int GetCountPerPage() const { return static_cast<int>(SendMessage(LVM_GETCOUNTPERPAGE)); }
  // The zero in WPARAM means that all extended styles are replaced. To add one, combine it with
  // GetExtendedStyle() first.
  DWORD SetExtendedStyle(DWORD style) {
    return static_cast<DWORD>(SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, static_cast<LPARAM>(style)));
  }
  DWORD GetExtendedStyle() const { return static_cast<DWORD>(SendMessage(LVM_GETEXTENDEDLISTVIEWSTYLE)); }
  // which selects the large, small or state images. The list set before is returned.
  HIMAGELIST SetImageList(HIMAGELIST list, int which) {
    return reinterpret_cast<HIMAGELIST>(
        SendMessage(LVM_SETIMAGELIST, static_cast<WPARAM>(which), reinterpret_cast<LPARAM>(list)));
  }
  HIMAGELIST GetImageList(int which) const {
    return reinterpret_cast<HIMAGELIST>(SendMessage(LVM_GETIMAGELIST, static_cast<WPARAM>(which)));
  }

  // Owner-drawn rows: the owner's WM_DRAWITEM and WM_MEASUREITEM for this
  // list come here (reflected by the framework).
  virtual void DrawItem(DRAWITEMSTRUCT*) {}
  virtual void MeasureItem(MEASUREITEMSTRUCT*) {}
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  // header_ is destroyed after this body has run, so its handle has to be null by then.
  ~CListCtrl() override { header_.m_hWnd = nullptr; }  // the header goes with the list's window

 private:
  // Mutable so that the const GetHeaderCtrl can point it at the current header window.
  mutable CHeaderCtrl header_;  // sends to the header when no object of the program holds it
};

// Items are named by handles rather than indexes. A handle stays good while other items come and
// go, but must not be used once its own item is deleted.
class CTreeCtrl : public CWnd {
 public:
  ~CTreeCtrl() override { edit_.m_hWnd = nullptr; }  // the edit goes with the tree's window
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CreateControl(this, WC_TREEVIEW, "", style, rect, parent, id);
  }
  HTREEITEM InsertItem(const TVINSERTSTRUCT* ins) {
    return reinterpret_cast<HTREEITEM>(SendMessage(TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(ins)));
  }
  HTREEITEM InsertItem(const char* text, int image, int selectedImage, HTREEITEM parent = TVI_ROOT,
                       HTREEITEM after = TVI_LAST);
  // Shorthand that uses image 0 for both the normal and the selected state.
  HTREEITEM InsertItem(const char* text, HTREEITEM parent = TVI_ROOT, HTREEITEM after = TVI_LAST) {
    return InsertItem(text, 0, 0, parent, after);
  }
  // Takes the whole branch below the item with it, so handles kept for its descendants become
  // invalid too.
  BOOL DeleteItem(HTREEITEM item) { return Send(TVM_DELETEITEM, 0, item); }
  // Deleting the root marker empties the tree.
  BOOL DeleteAllItems() { return Send(TVM_DELETEITEM, 0, TVI_ROOT); }
  BOOL Expand(HTREEITEM item, UINT code) { return Send(TVM_EXPAND, code, item); }
  UINT GetCount() const { return static_cast<UINT>(SendMessage(TVM_GETCOUNT)); }
  // Tells how many rows fit in the window, not how many items are showing.
  UINT GetVisibleCount() const { return static_cast<UINT>(SendMessage(TVM_GETVISIBLECOUNT)); }
  HIMAGELIST SetImageList(HIMAGELIST list, int which) {
    return reinterpret_cast<HIMAGELIST>(
        SendMessage(TVM_SETIMAGELIST, static_cast<WPARAM>(which), reinterpret_cast<LPARAM>(list)));
  }
  // The members below are fixed uses of this one, with null when there is no such item. To walk
  // the children of an item, take GetChildItem and then GetNextSiblingItem until null.
  HTREEITEM GetNextItem(HTREEITEM item, UINT code) const {
    return reinterpret_cast<HTREEITEM>(SendMessage(TVM_GETNEXTITEM, code, reinterpret_cast<LPARAM>(item)));
  }
  HTREEITEM GetRootItem() const { return GetNextItem(nullptr, TVGN_ROOT); }
  HTREEITEM GetChildItem(HTREEITEM item) const { return GetNextItem(item, TVGN_CHILD); }
  HTREEITEM GetNextSiblingItem(HTREEITEM item) const { return GetNextItem(item, TVGN_NEXT); }
  HTREEITEM GetPrevSiblingItem(HTREEITEM item) const { return GetNextItem(item, TVGN_PREVIOUS); }
  HTREEITEM GetParentItem(HTREEITEM item) const { return GetNextItem(item, TVGN_PARENT); }
  HTREEITEM GetFirstVisibleItem() const { return GetNextItem(nullptr, TVGN_FIRSTVISIBLE); }
  HTREEITEM GetNextVisibleItem(HTREEITEM item) const { return GetNextItem(item, TVGN_NEXTVISIBLE); }
  HTREEITEM GetPrevVisibleItem(HTREEITEM item) const { return GetNextItem(item, TVGN_PREVIOUSVISIBLE); }
  HTREEITEM GetSelectedItem() const { return GetNextItem(nullptr, TVGN_CARET); }
  // Null clears the selection. The owner is notified and may refuse the change, so check the
  // result.
  BOOL SelectItem(HTREEITEM item) { return Send(TVM_SELECTITEM, TVGN_CARET, item); }
  // Sends the same message as SelectItem, but the code makes it scroll the item to the top and
  // leaves the selection alone.
  BOOL SelectSetFirstVisible(HTREEITEM item) { return Send(TVM_SELECTITEM, TVGN_FIRSTVISIBLE, item); }
  // Set the item's handle and the mask of wanted fields first; text also needs a buffer and its
  // size.
  BOOL GetItem(TVITEM* item) const {
    return static_cast<BOOL>(SendMessage(TVM_GETITEM, 0, reinterpret_cast<LPARAM>(item)));
  }
  BOOL SetItem(const TVITEM* item) {
    return static_cast<BOOL>(SendMessage(TVM_SETITEM, 0, reinterpret_cast<LPARAM>(item)));
  }
  std::string GetItemText(HTREEITEM item) const;
  BOOL SetItemText(HTREEITEM item, const char* text);
  DWORD_PTR GetItemData(HTREEITEM item) const;
  BOOL SetItemData(HTREEITEM item, DWORD_PTR data);
  BOOL GetItemImage(HTREEITEM item, int& image, int& selectedImage) const;
  BOOL SetItemImage(HTREEITEM item, int image, int selectedImage);
  // The item travels in WPARAM and the mask in LPARAM, so this cannot go through Send, which puts
  // the item in LPARAM.
  UINT GetItemState(HTREEITEM item, UINT mask) const {
    return static_cast<UINT>(SendMessage(TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item), mask));
  }
  BOOL SetItemState(HTREEITEM item, UINT state, UINT mask);
  // Looks for an actual child. An item that shows an expand button but has not been filled yet
  // gives FALSE.
  BOOL ItemHasChildren(HTREEITEM item) const { return GetChildItem(item) != nullptr; }
  BOOL GetItemRect(HTREEITEM item, RECT* r, BOOL textOnly) const;
  CEdit* EditLabel(HTREEITEM item);
  CEdit* GetEditControl() const;
  // TRUE drops the typed text; FALSE ends the edit as if the user had confirmed it.
  BOOL EndEditLabelNow(BOOL cancel) { return static_cast<BOOL>(SendMessage(TVM_ENDEDITLABELNOW, cancel)); }
  HTREEITEM HitTest(POINT pt, UINT* flags = nullptr) const;
  // Expects the point in client coordinates and also leaves the handle and the hit flags in the
  // structure.
  HTREEITEM HitTest(TVHITTESTINFO* info) const {
    return reinterpret_cast<HTREEITEM>(SendMessage(TVM_HITTEST, 0, reinterpret_cast<LPARAM>(info)));
  }
  // Sorts by text and only one level: the children of item, not their own children.
  BOOL SortChildren(HTREEITEM item) { return Send(TVM_SORTCHILDREN, FALSE, item); }
  // The callback receives the data values of two items, not their handles, so set each child's
  // data before sorting.
  BOOL SortChildrenCB(const TVSORTCB* sort) {
    return static_cast<BOOL>(SendMessage(TVM_SORTCHILDRENCB, 0, reinterpret_cast<LPARAM>(sort)));
  }
  // Expands collapsed parents where needed, as well as scrolling.
  BOOL EnsureVisible(HTREEITEM item) { return Send(TVM_ENSUREVISIBLE, 0, item); }

 private:
  // Common path for messages that carry the item in LPARAM and answer with success or failure.
  BOOL Send(UINT m, WPARAM wp, HTREEITEM item) {
    return static_cast<BOOL>(SendMessage(m, wp, reinterpret_cast<LPARAM>(item)));
  }
  // Mutable for the const GetEditControl. Pointers to it are useful only during a label edit.
  mutable CEdit edit_;  // sends to the label edit while one is open
};
