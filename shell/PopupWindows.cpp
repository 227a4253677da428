/*
 * Binds window handles to C++ objects and builds on that a popup that leaves the activation with
 * its host, and a drop-down list; a small combo dialog stands beside them. SharedWindowProc finds
 * the object in one process-wide map, and the object's message tables choose the handler. Show
 * blocks in its own loop, sending mouse and key input to the popup, until m_close is set, the host
 * is no longer active or the window goes. List entries must be added before the list is shown,
 * because OnCreate copies them into the list box.
 */
#include "shell/PopupWindows.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "platform/SharedIds.h"
#include "platform/win/Gdi.h"
#include "skin/ListBox.h"
#include "skin/ScrollBar.h"
#include "skin/Window.h"
#include "skin/WindowManager.h"

namespace {

std::map<HWND, CBODWindowBase*>& WindowMap() {
  static std::map<HWND, CBODWindowBase*> map;
  return map;
}

// Client-area mouse messages, whose point is in the target's client area.
bool IsClientMouse(UINT m) { return (m >= WM_MOUSEMOVE && m <= WM_MBUTTONDBLCLK) || (m >= 0x020B && m <= 0x020D); }
bool IsWheel(UINT m) { return m == WM_MOUSEWHEEL || m == 0x020E; }
bool IsNonClientMouse(UINT m) { return m >= WM_NCMOUSEMOVE && m <= 0x00AD; }
bool IsKey(UINT m) { return m >= WM_KEYFIRST && m <= WM_KEYLAST; }

constexpr int kEventSelChanged = 1;
constexpr int kRowHeight = 24;  // the sample layout's item height

}  // namespace

// ---------------------------------------------------------------------------
// CBODWindowBase

CBODWindowBase::~CBODWindowBase() {
  auto& map = WindowMap();
  auto it = map.find(m_hWnd);
  if (it != map.end() && it->second == this) map.erase(it);
  // The old procedure goes back only while ours is the current one; if another subclass came
  // later, writing here would cut it out of the chain.
  if (m_prevProc && IsWindow(m_hWnd) &&
      GetWindowLongPtr(m_hWnd, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&SharedWindowProc))
    SetWindowLongPtr(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_prevProc));
}

CBODWindowBase* CBODWindowBase::FromHandle(HWND hwnd) {
  auto& map = WindowMap();
  auto it = map.find(hwnd);
  return it == map.end() ? nullptr : it->second;
}

bool CBODWindowBase::InsertWindow(HWND hwnd, CBODWindowBase* object) {
  if (!hwnd || !object) return false;
  return WindowMap().emplace(hwnd, object).second;
}

std::size_t CBODWindowBase::WindowCount() { return WindowMap().size(); }

BOOL CBODWindowBase::RegisterWindowClass(HINSTANCE instance) {
  WNDCLASSEX existing;
  if (GetClassInfoEx(instance, kClassName, &existing)) return TRUE;
  WNDCLASSEX wc;
  wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = &SharedWindowProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  wc.lpszClassName = kClassName;
  return RegisterClassEx(&wc) != 0;
}

BOOL CBODWindowBase::Create(const char* className, const char* windowName, DWORD style, int x, int y, int width,
                            int height, HWND parent, HMENU menuOrId, HINSTANCE instance) {
  return CreateEx(className, windowName, 0, style, x, y, width, height, parent, menuOrId, instance);
}

BOOL CBODWindowBase::CreateEx(const char* className, const char* windowName, DWORD exStyle, DWORD style, int x, int y,
                              int width, int height, HWND parent, HMENU menuOrId, HINSTANCE instance) {
  if (!className) {
    if (!RegisterWindowClass(instance)) return FALSE;
    className = kClassName;
  }
  // The object travels as the creation parameter, and SharedWindowProc ties it to the handle at
  // WM_NCCREATE. A class named by the caller must therefore use SharedWindowProc, or m_hWnd stays
  // null.
  HWND h = CreateWindowEx(exStyle, className, windowName ? windowName : "", style, x, y, width, height, parent,
                          menuOrId, instance, this);
  return h && IsWindow(h);
}

BOOL CBODWindowBase::Subclass(HWND hwnd) {
  if (m_prevProc || !IsWindow(hwnd) || FromHandle(hwnd)) return FALSE;
  m_prevProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtr(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CBODWindowBase::SharedWindowProc)));
  m_hWnd = hwnd;
  InsertWindow(hwnd, this);
  return TRUE;
}

CBODWindowBase::HandlerInfo CBODWindowBase::FindMessageHandler(UINT message) const {
  // The search runs from the class's own table to its bases and the first match wins:
  // CComboboxPopupWnd's WM_CREATE entry hides the base's, while WM_LBUTTONDOWN is found in the
  // base table.
  for (const MessageTable* table = GetMessageTable(); table; table = table->base) {
    for (const MessageEntry* e = table->entries; e && e->message; ++e) {
      if (e->message == message) return {e->handler, e->adjust, e->spare1, e->spare2};
    }
  }
  return {};
}

LRESULT CBODWindowBase::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  const HandlerInfo info = FindMessageHandler(message);
  if (info.handler) {
    // A handler's result is final: neither the earlier procedure nor the default runs after it, so
    // a handler that wants them must call them. adjust is a byte offset added to the object's
    // address; the tables here use 0.
    auto* receiver = reinterpret_cast<CBODWindowBase*>(reinterpret_cast<char*>(this) + info.adjust);
    return (receiver->*info.handler)(wParam, lParam);
  }
  if (m_prevProc) return CallWindowProc(m_prevProc, hwnd, message, wParam, lParam);
  return DefWindowProc(hwnd, message, wParam, lParam);
}

LRESULT CBODWindowBase::SharedWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE && !FromHandle(hwnd)) {
    const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
    if (auto* object = cs ? static_cast<CBODWindowBase*>(cs->lpCreateParams) : nullptr) {
      if (InsertWindow(hwnd, object)) object->m_hWnd = hwnd;
    }
  }
  CBODWindowBase* object = FromHandle(hwnd);
  if (!object) return DefWindowProc(hwnd, message, wParam, lParam);
  const LRESULT result = object->WindowProc(hwnd, message, wParam, lParam);
  // The handler may have deleted the object. Its destructor takes the entry out of the map, so
  // this lookup tells whether the object may still be touched. Clearing m_hWnd ends the loop in
  // Show and lets the object be shown again.
  if (message == WM_NCDESTROY && FromHandle(hwnd) == object) {
    WindowMap().erase(hwnd);
    object->m_hWnd = nullptr;
  }
  return result;
}

// ---------------------------------------------------------------------------
// CBODNoActivePopupWindow

const CBODWindowBase::MessageTable* CBODNoActivePopupWindow::GetMessageTable() const {
  static const MessageEntry entries[] = {
      {WM_CREATE, static_cast<Handler>(&CBODNoActivePopupWindow::OnCreate), 0, 0, 0},
      {WM_DESTROY, static_cast<Handler>(&CBODNoActivePopupWindow::OnDestroy), 0, 0, 0},
      {WM_LBUTTONDOWN, static_cast<Handler>(&CBODNoActivePopupWindow::OnLButtonDown), 0, 0, 0},
      {0, nullptr, 0, 0, 0},
  };
  static const MessageTable table = {nullptr, entries};
  return &table;
}

LRESULT CBODNoActivePopupWindow::OnLButtonDown(WPARAM, LPARAM lParam) {
  RECT client;
  GetClientRect(m_hWnd, &client);
  // Retarget has turned clicks on other windows into this window's coordinates, so they may be
  // negative or past the edge. With the popup's left edge at screen x 100 and a width of 200, a
  // click at 350 arrives as 250, lies outside and closes it.
  const POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  if (!PtInRect(&client, at)) m_close = 1;
  return 0;
}

void CBODNoActivePopupWindow::Retarget(MSG& msg) const {
  if (!m_hWnd || msg.hwnd == m_hWnd) return;
  if (IsClientMouse(msg.message)) {
    POINT p{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
    MapWindowPoints(msg.hwnd, m_hWnd, &p, 1);
    msg.lParam = MAKELPARAM(p.x, p.y);
    msg.hwnd = m_hWnd;
  } else if (IsNonClientMouse(msg.message) || IsKey(msg.message) || IsWheel(msg.message)) {
    // The host stays active and would otherwise get the keys. Paint and timer messages match none
    // of the tests and keep their window, so the host goes on drawing.
    msg.hwnd = m_hWnd;
  }
}

bool CBODNoActivePopupWindow::HostIsActive() const {
  // On an X server without a window manager nothing may be active at all:
  // when nothing was active as the list opened, nothing active is the host.
  HWND active = GetActiveWindow();
  if (!active) return m_nothingActiveAtStart;
  // So do the host's own windows: a control's window inside it, or a window
  // it owns (the edit of a skinned box that floats above it).
  for (HWND w = active; w; w = GetWindow(w, GW_OWNER)) {
    // The host must be the window that gets activated: were it just a control inside the active
    // window, none of these tests would hold and Show's loop would end at once.
    if (w == m_host || IsChild(m_host, w) || GetAncestor(w, GA_ROOT) == m_host) return true;
  }
  return false;
}

int CBODNoActivePopupWindow::Show(HWND host, int x, int y, int width, int height, HINSTANCE instance) {
  if (!IsWindow(host) || m_hWnd) return -1;
  // Stored before CreateEx, because WM_CREATE arrives inside that call and
  // CComboboxPopupWnd::OnCreate reads the place and size.
  m_host = host;
  m_x = x;
  m_y = y;
  m_width = width;
  m_height = height;
  m_close = 0;
  m_nothingActiveAtStart = GetActiveWindow() == nullptr;
  // A child of the desktop is a top-level window here: it is kept from
  // taking the activation, which stays with the host.
  if (!CreateEx(nullptr, "", WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, WS_CHILD, x, y, width, height, GetDesktopWindow(),
                reinterpret_cast<HMENU>(static_cast<std::intptr_t>(kControlId)), instance))
    return -1;
  ::SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);

  MSG msg{};
  bool quit = false;
  // The tests run between messages, so a handler that sets m_close finishes its work before the
  // popup is destroyed. m_hWnd is null when the window has already gone during a dispatch.
  while (!m_close && HostIsActive() && m_hWnd) {
    if (!GetMessage(&msg, nullptr, 0, 0)) {
      quit = true;
      break;
    }
    Retarget(msg);
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  if (m_hWnd && IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
  // GetMessage has taken WM_QUIT out of the queue; posting it again lets the outer loop end too.
  if (quit) PostQuitMessage(static_cast<int>(msg.wParam));
  return 0;
}

// ---------------------------------------------------------------------------
// The drop-down list's place and scrolling

PopupListLayout LayoutPopupList(const RECT& control, int height, const RECT& work, int entryCount, int rowHeight) {
  PopupListLayout out;
  const int width = std::max(0, static_cast<int>(control.right - control.left));
  int h = std::max(0, height);
  int x = control.left;
  if (x + width > work.right) x = work.right - width;
  if (x < work.left) x = work.left;
  const int below = std::max(0, static_cast<int>(work.bottom - control.bottom));
  const int above = std::max(0, static_cast<int>(control.top - work.top));
  int y = control.bottom;
  // The list goes below the control when it fits, otherwise to the side with more room, cut to
  // that room. In a work area from 0 to 768, a control from 700 to 724 has 44 below and 700 above,
  // so a list 200 high spans 500 to 700.
  if (h > below) {
    if (above > below) {
      h = std::min(h, above);
      y = control.top - h;
    } else {
      h = below;
    }
  }
  out.rect = {x, y, x + width, y + h};
  // The list sits inside a one-pixel frame.
  const int inner = std::max(0, h - 2);
  out.visibleRows = rowHeight > 0 ? inner / rowHeight : 0;
  out.scrollBar = entryCount > out.visibleRows;
  return out;
}

int ScrollPopupLines(int first, int lines, int entryCount, int visibleRows) {
  // The furthest position still fills the list: 20 entries with 8 visible stop at 12, so paging on
  // from 10 by 8 gives 12, not 18. A list shorter than its rows stays at 0. The wide type keeps
  // first + lines from overflowing.
  const long long last = std::max(0LL, static_cast<long long>(entryCount) - std::max(1, visibleRows));
  const long long wanted = static_cast<long long>(first) + lines;
  return static_cast<int>(std::clamp(wanted, 0LL, last));
}

// ---------------------------------------------------------------------------
// CComboboxPopupWnd

CComboboxPopupWnd::CComboboxPopupWnd(duWindowManager* manager) : m_manager(manager) {}

CComboboxPopupWnd::~CComboboxPopupWnd() {
  // This must happen here: in the base destructor the virtual GetMessageTable would give the
  // base's table, and this class's OnDestroy would not run.
  if (m_hWnd && IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
}

const CBODWindowBase::MessageTable* CComboboxPopupWnd::GetMessageTable() const {
  static const MessageEntry entries[] = {
      {WM_CREATE, static_cast<Handler>(&CComboboxPopupWnd::OnCreate), 0, 0, 0},
      {WM_DESTROY, static_cast<Handler>(&CComboboxPopupWnd::OnDestroy), 0, 0, 0},
      {qm::kWmSkinNotify, static_cast<Handler>(&CComboboxPopupWnd::OnSkinNotify), 0, 0, 0},
      {WM_KEYDOWN, static_cast<Handler>(&CComboboxPopupWnd::OnKeyDown), 0, 0, 0},
      {0, nullptr, 0, 0, 0},
  };
  static const MessageTable table = {CBODNoActivePopupWindow::GetMessageTable(), entries};
  return &table;
}

BOOL CComboboxPopupWnd::AddEntry(const char* text) {
  if (!text) return FALSE;
  m_texts.emplace_back(text);
  m_icons.push_back(nullptr);
  return TRUE;
}

// Values belong to entries by position, so they are added in the same order; an entry without one
// reads as -1.
void CComboboxPopupWnd::AddEntryValue(int value) { m_values.push_back(value); }

int CComboboxPopupWnd::ShowBelowControl(duPlugin* control, HWND host, int height, HINSTANCE instance) {
  if (!control || !IsWindow(host)) return -1;
  m_layoutName = kLayoutName;
  m_listBoxName = kListBoxName;
  m_control = duPluginRef(control);
  RECT r;
  control->GetRect(&r);
  MapWindowPoints(host, nullptr, reinterpret_cast<POINT*>(&r), 2);
  const PopupListLayout place =
      LayoutPopupList(r, height, qm::win::GetWorkArea(host), static_cast<int>(m_texts.size()), kRowHeight);
  const int result = Show(host, place.rect.left, place.rect.top, place.rect.right - place.rect.left,
                          place.rect.bottom - place.rect.top, instance);
  // The box shows its new text.
  InvalidateRect(host, nullptr, FALSE);
  return result;
}

duListBox* CComboboxPopupWnd::GetListBox() const {
  duWindow* window = m_manager && m_hWnd ? m_manager->duGetWindow(m_hWnd) : nullptr;
  return window ? dynamic_cast<duListBox*>(window->FindPlugin(m_listBoxName.c_str())) : nullptr;
}

LRESULT CComboboxPopupWnd::OnCreate(WPARAM, LPARAM) {
  if (!m_manager || !m_manager->duAttach(m_hWnd, m_layoutName.c_str())) return -1;
  ::SetWindowPos(m_hWnd, HWND_TOPMOST, m_x, m_y, m_width, m_height, SWP_SHOWWINDOW | SWP_NOACTIVATE);
  if (duListBox* list = GetListBox()) {
    // Pick takes the list's row as an index into m_texts, so the rows must keep this order.
    for (std::size_t i = 0; i < m_texts.size(); ++i) {
      const int index = list->InsertItem(-1, m_texts[i].c_str());
      if (index >= 0) list->SetItemIcon(index, m_icons[i]);
    }
    if (duWindow* window = m_manager->duGetWindow(m_hWnd)) window->SetFocusPlugin(list);
  }
  return 0;
}

LRESULT CComboboxPopupWnd::OnDestroy(WPARAM, LPARAM) {
  if (m_manager) m_manager->duDeleteWindow(m_hWnd);
  return 0;
}

void CComboboxPopupWnd::Pick(int index) {
  if (index < 0 || index >= static_cast<int>(m_texts.size())) return;
  if (duPlugin* control = m_control.get()) {
    control->put_text(m_texts[index].c_str());
    control->Redraw();
  }
  // The window is not destroyed here, since the list box may still be in its notification; Show
  // does it after the dispatch. A bad index returns earlier and leaves the list open.
  m_close = 1;
}

LRESULT CComboboxPopupWnd::OnSkinNotify(WPARAM wParam, LPARAM lParam) {
  auto* source = reinterpret_cast<duPlugin*>(wParam);
  const auto* record = reinterpret_cast<const duNotifyRecord*>(lParam);
  if (!source || !record || !source->get_name()) return 0;
  if (record->id == kEventSelChanged && m_listBoxName == source->get_name()) Pick(static_cast<int>(record->second));
  return 0;
}

LRESULT CComboboxPopupWnd::OnKeyDown(WPARAM wParam, LPARAM) {
  duListBox* list = GetListBox();
  if (wParam == VK_ESCAPE) {
    m_close = 1;
    return 0;
  }
  if (!list) return 0;
  const int count = list->GetItemCount();
  auto* bar = dynamic_cast<duScroll*>(list->GetVertScrollBar());
  // Without a visible bar the whole list counts as one page, which puts the last scroll position
  // at 0, so the keys do not move it.
  const int rows = bar && bar->get_visible() ? std::max(1, bar->get_page()) : std::max(1, count);
  int lines = 0;
  switch (wParam) {
    case VK_UP:
      lines = -1;
      break;
    case VK_DOWN:
      lines = 1;
      break;
    case VK_PRIOR:
      lines = -rows;
      break;
    case VK_NEXT:
      lines = rows;
      break;
    case VK_RETURN: {
      const int hot = list->GetHotIndex();
      // The arrow keys only scroll, so without a hot row Enter takes the first visible one.
      Pick(hot >= 0 ? hot : list->GetFirstVisible());
      return 0;
    }
    default:
      return 0;
  }
  const int first = ScrollPopupLines(list->GetFirstVisible(), lines, count, rows);
  if (bar) bar->put_pos(first);
  list->VScroll(1, first);
  return 0;
}

int CComboboxPopupWnd::GetSelectedEntryValue() const {
  duPlugin* control = m_control.get();
  const char* text = control ? control->get_text() : nullptr;
  if (!text) return -1;
  const std::size_t length = std::strlen(text);
  for (std::size_t i = 0; i < m_texts.size(); ++i) {
    // An entry matches when it starts with the control's text and the first match wins, so the
    // order of entries counts; an empty text gives the first entry's value.
    if (m_texts[i].size() >= length && m_texts[i].compare(0, length, text) == 0)
      return i < m_values.size() ? m_values[i] : -1;
  }
  return -1;
}

// ---------------------------------------------------------------------------
// CGeneralSelectDlg

BEGIN_MESSAGE_MAP(CGeneralSelectDlg, CDialog)
ON_CBN_SELCHANGE(CGeneralSelectDlg::kComboId, OnSelChange)
END_MESSAGE_MAP()

CGeneralSelectDlg::CGeneralSelectDlg(CWnd* parent) : CDialog(IDD, parent) {}

void CGeneralSelectDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  if (!m_combo.GetSafeHwnd()) m_combo.SubclassDlgItem(kComboId, this);
}

BOOL CGeneralSelectDlg::OnInitDialog() {
  const BOOL result = CDialog::OnInitDialog();
  SetWindowLongPtr(m_hWnd, GWL_EXSTYLE, GetWindowLongPtr(m_hWnd, GWL_EXSTYLE) | WS_EX_LAYERED);
  SetLayeredWindowAttributes(m_hWnd, 0, kOpacity, LWA_ALPHA);
  return result;
}

void CGeneralSelectDlg::SetItems(const std::vector<std::string>& items) {
  // Before the dialog is created there is no combo and the items are dropped, so this is to be
  // called once it exists.
  if (!m_combo.GetSafeHwnd()) return;
  m_combo.ResetContent();
  for (const std::string& item : items) m_combo.AddString(item.c_str());
}

void CGeneralSelectDlg::OnSelChange() {
  if (m_onSelect) m_onSelect(m_combo.GetCurSel());
}
