/*
 * Binds C++ objects to window handles and carries window messages to their handlers. A message
 * enters FrameworkWindowProc, which finds the object in the registry or binds the one being
 * created, then passes through Dispatch, WindowProc and OnWndMsg. There a child's own object and
 * the message maps get their turn, and what stays unhandled goes to the replaced procedure or the
 * layer's default. A handler may destroy the window and delete the object, so Dispatch, WindowProc
 * and the modal loop ask the registry before they touch members again.
 */
#include "platform/ui/Wnd.h"

#include <map>
#include <memory>
#include <vector>

#include "platform/ui/App.h"
#include "platform/ui/ControlsApi.h"
#include "platform/ui/QtInput.h"

// ---------------------------------------------------------------------------
// Message maps

namespace qm::ui {

// Searches from the most derived map towards the bases, so a derived entry hides a base entry for
// the same message, code and id, and within one map the earlier entry wins. Both ends of the id
// range count: 100 to 105 accepts 105. Plain window messages are looked up with code 0 and id 0,
// the values ON_MESSAGE stores.
const MessageMapEntry* FindMessageEntry(const MessageMap* map, UINT message, UINT code, UINT id) {
  for (; map; map = map->base ? map->base() : nullptr)
    for (const MessageMapEntry* e = map->entries; e->handler; ++e)
      if (e->message == message && e->code == code && id >= e->idFirst && id <= e->idLast) return e;
  return nullptr;
}

}  // namespace qm::ui

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)
IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

const qm::ui::MessageMap* CCmdTarget::GetThisMessageMap() {
  // Even an empty table needs the entry with the null handler, because the search stops there. The
  // null base in the map below ends the whole chain.
  static const qm::ui::MessageMapEntry entries[] = {{0, 0, 0, 0, nullptr}};
  static const qm::ui::MessageMap map = {nullptr, entries};
  return &map;
}

const qm::ui::MessageMap* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

// GetMessageMap is virtual, so the search starts at the map of the object's real class. The
// handler gets id and code packed into wParam again, which ON_COMMAND_RANGE needs to read the id,
// and 0 as lParam even if a control sent the command.
BOOL CCmdTarget::OnCmdMsg(UINT id, int code) {
  const auto* e = qm::ui::FindMessageEntry(GetMessageMap(), WM_COMMAND, static_cast<UINT>(code), id);
  if (!e) return FALSE;
  e->handler(this, MAKEWPARAM(static_cast<int>(id), code), 0);
  return TRUE;
}

const qm::ui::MessageMap* CWnd::GetThisMessageMap() {
  static const qm::ui::MessageMapEntry entries[] = {{0, 0, 0, 0, nullptr}};
  static const qm::ui::MessageMap map = {&CCmdTarget::GetThisMessageMap, entries};
  return &map;
}

const qm::ui::MessageMap* CWnd::GetMessageMap() const { return GetThisMessageMap(); }

// ---------------------------------------------------------------------------
// Handle maps

struct WndRegistry {
  // Bound objects, not owned by the map; Attach and CreateEx keep it to one object per window and
  // one window per object.
  std::map<HWND, CWnd*> permanent;
  // Wrappers owned by the map: erasing an entry ends the life of pointers FromHandle gave out for
  // it.
  std::map<HWND, std::unique_ptr<CWnd>> temporary;
  // Objects whose window is being created by CreateEx: the first message of
  // a window of a framework class binds the innermost one not yet bound.
  std::vector<CWnd*> creating;

  // Never destroyed: window objects of static storage may go after it.
  static WndRegistry& Get() {
    static auto* r = new WndRegistry;
    return *r;
  }
  CWnd* Find(HWND h) const {
    auto it = permanent.find(h);
    return it == permanent.end() ? nullptr : it->second;
  }
  // Compares addresses without reading through w, so it may be asked about an object that has
  // already been deleted.
  bool Alive(HWND h, const CWnd* w) const { return h && Find(h) == w; }
  // Erases the map entry only if it belongs to this object, then clears the members tied to the
  // window. Callers that still need superProc_ or inModalLoop_ must read them first.
  void Unbind(CWnd* w) {
    if (w->m_hWnd && Find(w->m_hWnd) == w) permanent.erase(w->m_hWnd);
    w->m_hWnd = nullptr;
    w->superProc_ = nullptr;
    w->inModalLoop_ = false;
  }
};

namespace {
WndRegistry& Reg() { return WndRegistry::Get(); }
}  // namespace

// SubclassWindow, Attach and window creation all bind through here. A temporary wrapper of the
// same window is freed, so pointers to it end here.
void CWnd::Bind(HWND hwnd) {
  qm::ui::InstallQtInputFilter();
  m_hWnd = hwnd;
  Reg().permanent[hwnd] = this;
  Reg().temporary.erase(hwnd);
}

// At this point the object is a plain CWnd, so messages sent by ::DestroyWindow reach CWnd's map
// and virtuals, not those of the derived class. Its handlers and PostNcDestroy override do not run
// for them; a class that needs them must destroy the window earlier.
CWnd::~CWnd() {
  if (temporary_ || !m_hWnd) return;
  HWND h = m_hWnd;
  if (IsWindow(h)) ::DestroyWindow(h);  // WM_NCDESTROY unbinds a subclassed window
  if (Reg().Find(h) == this) Reg().Unbind(this);
}

CWnd* CWnd::FromHandlePermanent(HWND hwnd) { return Reg().Find(hwnd); }

CWnd* CWnd::FromHandle(HWND hwnd) {
  if (!hwnd || !IsWindow(hwnd)) return nullptr;
  if (CWnd* w = Reg().Find(hwnd)) return w;
  // The first request creates an empty slot; later ones get the same wrapper until the entry is
  // erased.
  auto& slot = Reg().temporary[hwnd];
  if (!slot) {
    slot = std::make_unique<CWnd>();
    // Without this flag the wrapper's destructor would destroy the window it merely refers to.
    slot->temporary_ = true;
    slot->m_hWnd = hwnd;
  }
  return slot.get();
}

void CWnd::DeleteTempMap() { Reg().temporary.clear(); }

// Fails if the object already has a window, the handle is no window, or another object is bound to
// it.
BOOL CWnd::Attach(HWND hwnd) {
  if (m_hWnd || !IsWindow(hwnd) || Reg().Find(hwnd)) return FALSE;
  Bind(hwnd);
  return TRUE;
}

HWND CWnd::Detach() {
  HWND h = m_hWnd;
  // Must come before Unbind, which clears superProc_. The window itself lives on.
  if (superProc_ && IsWindow(h)) SetWindowLongPtr(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(superProc_));
  Reg().Unbind(this);
  return h;
}

BOOL CWnd::SubclassWindow(HWND hwnd) {
  if (!Attach(hwnd)) return FALSE;
  // The object is bound before the procedure is swapped, so FrameworkWindowProc can find it from
  // the first message on.
  auto old =
      reinterpret_cast<WNDPROC>(SetWindowLongPtr(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&FrameworkWindowProc)));
  // If the framework's procedure were kept as the default one, DefWindowProc would call it, land
  // in Dispatch again and recurse without end.
  superProc_ = old == &FrameworkWindowProc ? nullptr : old;
  return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent) {
  // A missing item gives a null handle, which Attach turns down.
  return parent ? SubclassWindow(::GetDlgItem(parent->m_hWnd, static_cast<int>(id))) : FALSE;
}

HWND CWnd::UnsubclassWindow() { return Detach(); }

// ---------------------------------------------------------------------------
// Creation and destruction

namespace qm::ui {

void RegisterFrameworkClass(const char* name, HBRUSH background) {
  WNDCLASSEX wc;
  // Without CS_DBLCLKS the second press of a double click would arrive as another button-down
  // message.
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = &FrameworkWindowProc;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = background;
  wc.lpszClassName = name;
  RegisterClassEx(&wc);
}

const char* FrameworkWindowClass() {
  // The comma expression makes registration part of the static's initialisation, so it happens
  // once.
  static const bool registered = (RegisterFrameworkClass("QmFrameworkWnd", nullptr), true);
  return registered ? "QmFrameworkWnd" : nullptr;
}

}  // namespace qm::ui

BOOL CWnd::PreCreateWindow(CREATESTRUCT& cs) { return TRUE; }

BOOL CWnd::CreateEx(DWORD exStyle, const char* className, const char* windowName, DWORD style, const RECT& rect,
                    CWnd* parent, UINT id, void* param) {
  if (m_hWnd) return FALSE;
  // The arguments are gathered here so that PreCreateWindow can change them or refuse the
  // creation; from then on the values are read from cs, not from the parameters.
  CREATESTRUCT cs;
  cs.lpCreateParams = param;
  cs.hInstance = GetModuleHandle(nullptr);
  // For a child window the menu field carries the control id.
  cs.hMenu = reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id));
  cs.hwndParent = parent ? parent->m_hWnd : nullptr;
  // The default place (CW_USEDEFAULT as left and top) goes with the default size.
  const bool byDefault = rect.left == CW_USEDEFAULT;
  // Edges become a size: a rect of 10, 20, 110, 70 asks for 100 by 50 at 10, 20.
  cs.x = rect.left;
  cs.y = rect.top;
  cs.cx = byDefault ? CW_USEDEFAULT : rect.right - rect.left;
  cs.cy = byDefault ? CW_USEDEFAULT : rect.bottom - rect.top;
  cs.style = static_cast<LONG>(style);
  cs.lpszName = windowName;
  cs.lpszClass = className;
  cs.dwExStyle = exStyle;
  if (!PreCreateWindow(cs)) return FALSE;
  const char* cls = cs.lpszClass ? cs.lpszClass : qm::ui::FrameworkWindowClass();
  auto& creating = Reg().creating;
  // FrameworkWindowProc sets this slot to null when it binds the object, but does not remove it.
  // The pop below therefore matches this push, even if creation handlers create further windows.
  creating.push_back(this);
  HWND h = ::CreateWindowEx(cs.dwExStyle, cls, cs.lpszName, static_cast<DWORD>(cs.style), cs.x, cs.y, cs.cx, cs.cy,
                            cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
  creating.pop_back();
  if (!h) return FALSE;
  if (!m_hWnd) SubclassWindow(h);  // a class of its own: its creation messages went to its procedure
  return TRUE;
}

BOOL CWnd::Create(const char* className, const char* windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CreateEx(0, className, windowName, style | WS_CHILD, rect, parent, id);
}

BOOL CWnd::DestroyWindow() {
  if (!m_hWnd) return FALSE;
  HWND h = m_hWnd;
  // Settled before the call, because the object may be deleted during it. True means that
  // WM_NCDESTROY will reach Dispatch, which unbinds; afterwards only the address of the object is
  // compared.
  const bool subclassed = Reg().Find(h) == this && (superProc_ || GetWindowLongPtr(h, GWLP_WNDPROC) ==
                                                                      reinterpret_cast<LONG_PTR>(&FrameworkWindowProc));
  BOOL ok = ::DestroyWindow(h);
  // A window only attached sends its WM_NCDESTROY elsewhere.
  if (!subclassed && Reg().Find(h) == this) Reg().Unbind(this);
  return ok;
}

// ---------------------------------------------------------------------------
// Dispatch

LRESULT FrameworkWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  WndRegistry& reg = Reg();
  // A bound object comes first; an unknown handle goes to the innermost creation still waiting for
  // one. With neither, as for a detached framework window, the layer's default answers.
  CWnd* wnd = reg.Find(hwnd);
  if (!wnd && !reg.creating.empty() && reg.creating.back()) {
    wnd = reg.creating.back();
    reg.creating.back() = nullptr;  // bound; windows made inside its creation are not its
    wnd->Bind(hwnd);
  }
  if (!wnd) return ::DefWindowProc(hwnd, message, wParam, lParam);
  return CWnd::Dispatch(wnd, hwnd, message, wParam, lParam);
}

LRESULT CWnd::Dispatch(CWnd* wnd, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // Handlers can send their own window further messages, which nest here. Restoring the saved copy
  // lets the outer handler still call Default with its own message.
  MSG saved = wnd->current_;
  wnd->current_.hwnd = hwnd;
  wnd->current_.message = message;
  wnd->current_.wParam = wParam;
  wnd->current_.lParam = lParam;
  LRESULT r = wnd->WindowProc(message, wParam, lParam);
  // The handler may have destroyed the window and deleted the object: only
  // the handle map says whether it is still there.
  if (!Reg().Alive(hwnd, wnd)) return r;
  if (message == WM_NCDESTROY) {
    // Read before Unbind, which resets the flag.
    const bool wasModal = wnd->inModalLoop_;
    Reg().Unbind(wnd);
    if (wasModal) ::PostMessage(nullptr, WM_NULL, 0, 0);  // wakes the loop, which sees the window gone
    // The end of the main window ends the program's loop.
    if (CWinApp* app = AfxGetApp(); app && app->m_pMainWnd == wnd) {
      app->m_pMainWnd = nullptr;
      PostQuitMessage(0);
    }
    // Comes last because an override may delete the object; current_ is not restored on this path.
    wnd->PostNcDestroy();
    return r;
  }
  wnd->current_ = saved;
  return r;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Kept in a local because the object may be gone after OnWndMsg. The check below covers an
  // override that destroyed the window and still returned FALSE.
  HWND h = m_hWnd;
  LRESULT r = 0;
  if (OnWndMsg(message, wParam, lParam, &r)) return r;
  if (!Reg().Alive(h, this)) return 0;
  return DefWindowProc(message, wParam, lParam);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (superProc_) return ::CallWindowProc(superProc_, m_hWnd, message, wParam, lParam);
  return ::DefWindowProc(m_hWnd, message, wParam, lParam);
}

// Passes on the arguments as Dispatch stored them, whatever the handler did to its own copies.
LRESULT CWnd::Default() { return DefWindowProc(current_.message, current_.wParam, current_.lParam); }

namespace {

// The child control a parent's message comes from, for reflection.
HWND ReflectionSource(HWND parent, UINT message, WPARAM wParam, LPARAM lParam) {
  // The sender is found in three ways: WM_DRAWITEM names the window in its structure,
  // WM_MEASUREITEM gives just a control id to look up, and the colour and scroll messages carry
  // the handle in lParam. A window's own scroll bar sends a null lParam, so that message stays
  // with the window.
  switch (message) {
    case WM_DRAWITEM:
      return lParam ? reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)->hwndItem : nullptr;
    case WM_MEASUREITEM:
      return lParam ? ::GetDlgItem(parent, static_cast<int>(reinterpret_cast<const MEASUREITEMSTRUCT*>(lParam)->CtlID))
                    : nullptr;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORLISTBOX:
    case WM_HSCROLL:
    case WM_VSCROLL:
      return reinterpret_cast<HWND>(lParam);
    default:
      return nullptr;
  }
}

}  // namespace

// TRUE means handled and keeps the message from the default procedure. Commands and notifications
// go through their own virtuals; for the rest, a child's bound object is asked before this
// window's map. The test against this stops a window from reflecting a message to itself.
BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_COMMAND) {
    if (!OnCommand(wParam, lParam)) return FALSE;
    *result = 0;
    return TRUE;
  }
  if (message == WM_NOTIFY) return OnNotify(wParam, lParam, result);
  if (HWND src = ReflectionSource(m_hWnd, message, wParam, lParam)) {
    CWnd* child = FromHandlePermanent(src);
    if (child && child != this && child->OnChildNotify(message, wParam, lParam, result)) return TRUE;
  }
  const auto* e = qm::ui::FindMessageEntry(GetMessageMap(), message, 0, 0);
  if (!e) return FALSE;
  *result = e->handler(this, wParam, lParam);
  return TRUE;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  // For wParam 0x030003E9 the id is 1001 and the code 0x0300, which an ON_EN_CHANGE entry for 1001
  // matches.
  const UINT id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  if (auto ctl = reinterpret_cast<HWND>(lParam)) {
    CWnd* child = FromHandlePermanent(ctl);
    // No result pointer is passed, as OnWndMsg answers a handled command with 0.
    if (child && child != this && child->OnChildNotify(WM_COMMAND, wParam, lParam, nullptr)) return TRUE;
  }
  return OnCmdMsg(id, code);
}

BOOL CWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  auto* nm = reinterpret_cast<NMHDR*>(lParam);
  if (!nm) return FALSE;
  const UINT code = nm->code;
  const auto id = static_cast<UINT>(nm->idFrom);
  CWnd* child = FromHandlePermanent(nm->hwndFrom);
  if (child && child != this && child->OnChildNotify(WM_NOTIFY, wParam, lParam, result)) return TRUE;
  // The entry is chosen by the id and code in the header structure, not by wParam.
  const auto* e = qm::ui::FindMessageEntry(GetMessageMap(), WM_NOTIFY, code, id);
  if (!e) return FALSE;
  *result = e->handler(this, wParam, lParam);
  return TRUE;
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  UINT code = 0;
  if (message == WM_COMMAND) code = HIWORD(wParam);
  if (message == WM_NOTIFY) code = reinterpret_cast<const NMHDR*>(lParam)->code;
  // Reflected entries live in the same map under shifted numbers, so they do not mix with messages
  // from the control's own children: WM_COMMAND, 0x0111, is looked up as 0xBD11. The id is 0
  // because the reflect macros store 0, and the code stays 0 for messages without one. A match
  // keeps the parent's own entry from running.
  const auto* e = qm::ui::FindMessageEntry(GetMessageMap(), qm::ui::kReflectBase + message, code, 0);
  if (!e) return FALSE;
  LRESULT r = e->handler(this, wParam, lParam);
  if (result) *result = r;
  return TRUE;
}

BOOL CWnd::PreTranslateMessage(MSG* msg) { return FALSE; }

// ---------------------------------------------------------------------------
// Loops

namespace qm::ui {

BOOL PreTranslateForLoop(MSG* msg) {
  // A message without a window, such as the WM_NULL Dispatch posts, skips the climb and goes
  // straight to the application.
  for (HWND h = msg->hwnd; h && IsWindow(h);) {
    if (CWnd* w = CWnd::FromHandlePermanent(h))
      if (w->PreTranslateMessage(msg)) return TRUE;
    // PreTranslateMessage may have destroyed the window, hence the second test. The climb ends at
    // the first window that is not a child, since GetParent would give the owner of a popup and
    // the owner must not see its messages.
    if (!IsWindow(h) || !(GetWindowLong(h, GWL_STYLE) & WS_CHILD)) break;
    h = ::GetParent(h);
  }
  CWinApp* app = AfxGetApp();
  return app ? app->PreTranslateMessage(msg) : FALSE;
}

BOOL PumpMessage(MSG* msg) {
  if (!::GetMessage(msg, nullptr, 0, 0)) return FALSE;
  if (!PreTranslateForLoop(msg)) {
    ::TranslateMessage(msg);
    ::DispatchMessage(msg);
  }
  return TRUE;
}

}  // namespace qm::ui

int CWnd::RunModalLoop() {
  HWND h = m_hWnd;
  if (!h) return -1;
  inModalLoop_ = true;
  // Clears the mark of an earlier run, which would otherwise end this one at once.
  modalEnded_ = false;
  MSG msg;
  for (;;) {
    // A window destroyed inside the loop ends it (its object may be gone).
    if (!Reg().Alive(h, this)) return -1;
    // Read after the Alive test, since the member is gone if the object is.
    if (modalEnded_) break;
    if (!qm::ui::PumpMessage(&msg)) {
      PostQuitMessage(static_cast<int>(msg.wParam));  // for the outer loop
      if (Reg().Alive(h, this)) inModalLoop_ = false;
      return -1;
    }
  }
  inModalLoop_ = false;
  return modalResult_;
}

// Only records the result and the end; RunModalLoop returns once the message in progress has been
// dealt with. Outside a loop the call does nothing.
void CWnd::EndModalLoop(int result) {
  if (!inModalLoop_) return;
  modalResult_ = result;
  modalEnded_ = true;
  // Wakes a loop that waits (the call may come from outside any message).
  ::PostMessage(m_hWnd, WM_NULL, 0, 0);
}

// ---------------------------------------------------------------------------
// Thin forms

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
  return ::SendMessage(m_hWnd, message, wParam, lParam);
}
BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
  return ::PostMessage(m_hWnd, message, wParam, lParam);
}
void CWnd::SetWindowText(const char* text) { ::SetWindowText(m_hWnd, text); }
std::string CWnd::GetWindowText() const {
  const int n = ::GetWindowTextLength(m_hWnd);
  // One place more than the length, for the terminating null: a text of 5 needs 6. The resize then
  // cuts the string to the count really copied.
  std::string s(static_cast<size_t>(n) + 1, '\0');
  s.resize(static_cast<size_t>(::GetWindowText(m_hWnd, s.data(), n + 1)));
  return s;
}
// May be a temporary wrapper, so the pointer should not be kept past the current message.
CWnd* CWnd::GetDlgItem(int id) const { return FromHandle(::GetDlgItem(m_hWnd, id)); }
int CWnd::GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
void CWnd::SetDlgItemText(int id, const char* text) { ::SetWindowText(::GetDlgItem(m_hWnd, id), text); }
std::string CWnd::GetDlgItemText(int id) const {
  CWnd* item = GetDlgItem(id);
  return item ? item->GetWindowText() : std::string();
}
void CWnd::CheckDlgButton(int id, UINT check) { ::SendMessage(::GetDlgItem(m_hWnd, id), BM_SETCHECK, check, 0); }
UINT CWnd::IsDlgButtonChecked(int id) const {
  return static_cast<UINT>(::SendMessage(::GetDlgItem(m_hWnd, id), BM_GETCHECK, 0, 0));
}
CWnd* CWnd::GetParent() const { return FromHandle(::GetParent(m_hWnd)); }
BOOL CWnd::ShowWindow(int cmd) { return ::ShowWindow(m_hWnd, cmd); }
BOOL CWnd::IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
BOOL CWnd::EnableWindow(BOOL enable) { return ::EnableWindow(m_hWnd, enable); }
BOOL CWnd::IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
void CWnd::MoveWindow(int x, int y, int width, int height, BOOL repaint) {
  ::MoveWindow(m_hWnd, x, y, width, height, repaint);
}
void CWnd::MoveWindow(const RECT& r, BOOL repaint) {
  ::MoveWindow(m_hWnd, r.left, r.top, r.right - r.left, r.bottom - r.top, repaint);
}
BOOL CWnd::SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags) {
  // A null insertAfter means the top of the Z order, unless flags has SWP_NOZORDER.
  return ::SetWindowPos(m_hWnd, insertAfter ? insertAfter->m_hWnd : nullptr, x, y, cx, cy, flags);
}
void CWnd::GetClientRect(RECT* r) const { ::GetClientRect(m_hWnd, r); }
void CWnd::GetWindowRect(RECT* r) const { ::GetWindowRect(m_hWnd, r); }
void CWnd::ScreenToClient(POINT* p) const { ::ScreenToClient(m_hWnd, p); }
void CWnd::ClientToScreen(POINT* p) const { ::ClientToScreen(m_hWnd, p); }
// A RECT is laid out as two points, top left and bottom right, so both corners are mapped in one
// call.
void CWnd::ScreenToClient(RECT* r) const { ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(r), 2); }
void CWnd::ClientToScreen(RECT* r) const { ::MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<POINT*>(r), 2); }
void CWnd::Invalidate(BOOL erase) { ::InvalidateRect(m_hWnd, nullptr, erase); }
void CWnd::UpdateWindow() { ::UpdateWindow(m_hWnd); }
// Returns the window that had the focus before, or null.
CWnd* CWnd::SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
CWnd* CWnd::GetFocus() { return FromHandle(::GetFocus()); }
void CWnd::SetFont(HFONT font, BOOL redraw) {
  ::SendMessage(m_hWnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), redraw);
}
HFONT CWnd::GetFont() const { return reinterpret_cast<HFONT>(::SendMessage(m_hWnd, WM_GETFONT, 0, 0)); }
DWORD CWnd::GetStyle() const { return static_cast<DWORD>(GetWindowLong(m_hWnd, GWL_STYLE)); }
DWORD CWnd::GetExStyle() const { return static_cast<DWORD>(GetWindowLong(m_hWnd, GWL_EXSTYLE)); }
UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapse, TIMERPROC proc) { return ::SetTimer(m_hWnd, id, elapse, proc); }
BOOL CWnd::KillTimer(UINT_PTR id) { return ::KillTimer(m_hWnd, id); }

int CWnd::MessageBox(const char* text, const char* caption, UINT type) {
  // Without an application object or a name the caption is empty.
  if (!caption) {
    CWinApp* app = AfxGetApp();
    caption = app && app->m_pszAppName ? app->m_pszAppName : "";
  }
  return ::MessageBox(m_hWnd, text, caption, type);
}

void CWnd::CenterWindow(CWnd* alternateOwner) {
  RECT me, area;
  GetWindowRect(&me);
  // The owner's rectangle is used only if the owner is visible and this window is not a child;
  // otherwise the work area serves.
  HWND owner = alternateOwner ? alternateOwner->m_hWnd : ::GetParent(m_hWnd);
  if (owner && ::IsWindowVisible(owner) && !(GetStyle() & WS_CHILD))
    ::GetWindowRect(owner, &area);
  else
    area = qm::win::GetWorkArea(m_hWnd);
  const int w = me.right - me.left, h = me.bottom - me.top;
  // Half of the spare room goes on each side: an area from 100 to 900 and a width of 400 give 100
  // + 400 / 2 = 300. A window wider than the area starts left of it.
  int x = area.left + (area.right - area.left - w) / 2;
  int y = area.top + (area.bottom - area.top - h) / 2;
  // The position so far is in screen coordinates, but SetWindowPos places a child relative to its
  // parent's client area.
  if (GetStyle() & WS_CHILD) {
    POINT p{x, y};
    ::ScreenToClient(::GetParent(m_hWnd), &p);
    x = p.x;
    y = p.y;
  }
  ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}
