#include "shell/QNListCtrl.h"

#include <algorithm>

#include "core/GlobalInfor.h"
#include "core/LanguageTexts.h"
#include "skin/SkinCommon.h"

namespace {

constexpr int kColumnCount = 4;
constexpr int kColumnWidths[kColumnCount] = {120, 120, 120, 400};
constexpr int kFirstColumnIndent = 24;
constexpr std::size_t kMaxText = 255;
constexpr UINT kTextFormat = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX;

std::string ColumnHeading(int number) {
  const std::string key = "LIST_COL" + std::to_string(number);
  return du::CutText(LangText().GetValueNoMark("CMessageBar", key), kMaxText);
}

}  // namespace

BEGIN_MESSAGE_MAP(CQNListCtrl, CListCtrl)
ON_WM_DESTROY()
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_MESSAGE(LVM_INSERTCOLUMN, OnInsertColumn)
END_MESSAGE_MAP()

CQNListCtrl::CQNListCtrl() = default;

CQNListCtrl::~CQNListCtrl() {
  // The window (and with it the header) goes before the members do.
  if (m_hWnd && IsWindow(m_hWnd)) DestroyWindow();
  if (m_font) DeleteObject(m_font);
}

BOOL CQNListCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  if (!CreateControl(this, WC_LISTVIEW, "", style, rect, parent, id)) return FALSE;
  if (!m_font) m_font = CreateListFont();
  SetupMessageColumns();
  return TRUE;
}

BOOL CQNListCtrl::PreCreateWindow(CREATESTRUCT& cs) {
  cs.style |= LVS_OWNERDRAWFIXED;
  return CListCtrl::PreCreateWindow(cs);
}

void CQNListCtrl::OnDestroy() {
  if (m_font) DeleteObject(m_font);
  m_font = nullptr;
  Default();
}

BOOL CQNListCtrl::OnEraseBkgnd(HDC) { return TRUE; }

void CQNListCtrl::EnsureHeader() {
  if (!m_header.GetSafeHwnd()) m_header.AttachToList(*this);
}

LRESULT CQNListCtrl::OnInsertColumn(WPARAM, LPARAM) {
  EnsureHeader();
  return Default();
}

void CQNListCtrl::AddMessage(const AssemblyMsg& message) {
  m_messages.insert(m_messages.begin(), message);
  if (PassesFilter(message)) InsertRow(message, 0);
}

void CQNListCtrl::InsertRow(const AssemblyMsg& message, int at) {
  const int row = InsertItem(at, message.time.c_str());
  if (row < 0) return;
  SetItemText(row, 1, message.pick.c_str());
  SetItemText(row, 2, message.tool.c_str());
  SetItemText(row, 3, message.message.c_str());
}

void CQNListCtrl::AppendToFirstRow(const std::string& text) {
  if (GetItemCount() <= 0) return;
  SetItemText(0, 3, (GetItemText(0, 3) + ", " + text).c_str());
}

void CQNListCtrl::RebuildMessageRows() {
  DeleteAllItems();
  for (auto it = m_messages.rbegin(); it != m_messages.rend(); ++it)
    if (PassesFilter(*it)) InsertRow(*it, 0);
}

void CQNListCtrl::SetupMessageColumns() {
  DeleteAllItems();
  EnsureHeader();
  CHeaderCtrl* header = GetHeaderCtrl();
  if (!header || header->GetItemCount() == 0) {
    for (int i = 0; i < kColumnCount; ++i)
      InsertColumn(i, ColumnHeading(i + 1).c_str(), LVCFMT_CENTER, kColumnWidths[i], i);
  } else {
    for (int i = 0; i < header->GetItemCount(); ++i) {
      std::string text = ColumnHeading(i + 1);
      LVCOLUMN column;
      column.mask = LVCF_TEXT;
      column.pszText = text.data();
      SetColumn(i, &column);
    }
  }
  RebuildMessageRows();
}

void CQNListCtrl::MeasureItem(MEASUREITEMSTRUCT* item) {
  if (item) item->itemHeight = kRowHeight;
}

void CQNListCtrl::RefreshColors() {
  if (!g_pGlobalInfor) return;
  m_normalColor = g_pGlobalInfor->m_msgNormalColor;
  m_warningColor = g_pGlobalInfor->m_msgWarningColor;
  m_errorColor = g_pGlobalInfor->m_msgErrorColor;
}

COLORREF CQNListCtrl::TypeColor(int type) const {
  switch (type) {
    case AssemblyMsg::kNormal:
      return m_normalColor;
    case AssemblyMsg::kWarning:
      return m_warningColor;
    case AssemblyMsg::kError:
      return m_errorColor;
    default:
      return RGB(0, 0, 0);
  }
}

bool CQNListCtrl::RowLook(int row, COLORREF* text) const {
  int type = m_filter;
  if (m_filter == 0) type = row >= 0 && row < static_cast<int>(m_messages.size()) ? m_messages[row].type : 0;
  *text = TypeColor(type);
  return type >= AssemblyMsg::kNormal && type <= AssemblyMsg::kError;
}

void CQNListCtrl::DrawItem(DRAWITEMSTRUCT* item) {
  if (!item || item->CtlType != ODT_LISTVIEW || !(item->itemAction & ODA_DRAWENTIRE)) return;
  RefreshColors();
  HDC dc = item->hDC;
  const int row = static_cast<int>(item->itemID);
  const RECT bounds = item->rcItem;
  COLORREF text = RGB(0, 0, 0);
  const bool known = RowLook(row, &text);
  const bool selected = item->itemState & ODS_SELECTED;
  // A row of no known type is left on the list's own ground.
  if (selected || known) {
    HBRUSH brush = CreateSolidBrush(selected ? kSelectedBackground : kRowBackground);
    FillRect(dc, &bounds, brush);
    DeleteObject(brush);
  }
  HGDIOBJ oldFont = m_font ? SelectObject(dc, m_font) : nullptr;
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, text);

  RECT first = bounds;
  first.right = std::min<LONG>(bounds.right, bounds.left + GetColumnWidth(0));
  first.left += kFirstColumnIndent;
  const std::string label = du::CutText(GetItemText(row, 0), kMaxText);
  DrawText(dc, label.c_str(), -1, &first, kTextFormat | DT_LEFT);
  CHeaderCtrl* header = GetHeaderCtrl();
  const int columns = header ? header->GetItemCount() : 0;
  for (int sub = 1; sub < columns; ++sub) {
    RECT cell;
    if (!GetSubItemRect(row, sub, LVIR_BOUNDS, &cell)) continue;
    const std::string value = du::CutText(GetItemText(row, sub), kMaxText);
    DrawText(dc, value.c_str(), -1, &cell, kTextFormat | DT_CENTER);
  }
  if (oldFont) SelectObject(dc, oldFont);
}

void CQNListCtrl::OnPaint() {
  EnsureHeader();
  CBufferedPaint paint(m_hWnd);
  if (!paint.Ready()) return;
  HDC mem = paint.Memory();
  const RECT& client = paint.Client();
  // The header keeps what it painted itself.
  int headerHeight = 0;
  if (m_header.GetSafeHwnd() && m_header.IsWindowVisible()) {
    CRect rc;
    m_header.GetWindowRect(&rc);
    headerHeight = rc.Height();
  }
  IntersectClipRect(paint.Window(), 0, headerHeight, client.right, client.bottom);

  HBRUSH back = CreateSolidBrush(kRowBackground);
  FillRect(mem, &client, back);
  DeleteObject(back);

  // The rows in view, the one cut by the bottom edge too.
  const int count = GetItemCount();
  const int top = GetTopIndex();
  const int end = std::min(count, top + GetCountPerPage() + 1);
  for (int row = top; row < end; ++row) {
    DRAWITEMSTRUCT di;
    di.CtlType = ODT_LISTVIEW;
    di.CtlID = static_cast<UINT>(GetDlgCtrlID());
    di.itemID = static_cast<UINT>(row);
    di.itemAction = ODA_DRAWENTIRE;
    di.itemState = (GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED) ? ODS_SELECTED : 0;
    di.hwndItem = m_hWnd;
    di.hDC = mem;
    if (!GetItemRect(row, &di.rcItem, LVIR_BOUNDS)) continue;
    DrawItem(&di);
  }

  HPEN pen = CreatePen(PS_SOLID, 1, kBorderColor);
  HGDIOBJ oldPen = SelectObject(mem, pen);
  HGDIOBJ oldBrush = SelectObject(mem, GetStockObject(NULL_BRUSH));
  Rectangle(mem, 0, 0, client.right, client.bottom);
  SelectObject(mem, oldBrush);
  SelectObject(mem, oldPen);
  DeleteObject(pen);
}
