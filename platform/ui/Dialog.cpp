/*
 * Builds a dialog window and its controls from a template, runs it modal or modeless, and moves
 * values between controls and variables. Build measures the font first, because later places and
 * sizes depend on base_, then makes the window and its controls, and last sends WM_INITDIALOG,
 * whose default handler fills the controls through UpdateData. Enter, Escape and closing become
 * WM_COMMAND messages, which the message map hands to OnOK or OnCancel. EndDialog records result_
 * and ended_, which DoModal reads to decide whether to loop and what to return.
 */
#include "platform/ui/Dialog.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/ui/App.h"
#include "platform/ui/ControlsApi.h"
#include "platform/ui/QtInput.h"
#include "platform/ui/ResourceLoader.h"
#include "resources/ResourceData.h"

namespace {

constexpr UINT kParseIntString = 0xF110;
constexpr int kNoId = 0xFFFF;

// Compares without regard to case. The end test follows the comparison, so "Edit" against "EditX"
// fails at the fifth character and neither string is read past its terminator.
bool ClassIs(HWND h, const char* name) {
  char buf[64] = {};
  GetClassName(h, buf, sizeof buf);
  for (size_t i = 0;; ++i) {
    if (std::tolower(static_cast<unsigned char>(buf[i])) != std::tolower(static_cast<unsigned char>(name[i])))
      return false;
    if (!buf[i]) return true;
  }
}

DWORD StyleOf(HWND h) { return static_cast<DWORD>(GetWindowLong(h, GWL_STYLE)); }

bool IsPushButton(HWND h) {
  if (!h || !ClassIs(h, WC_BUTTON)) return false;
  const DWORD type = StyleOf(h) & BS_TYPEMASK;
  return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON;
}

bool WantsReturn(HWND h) {
  // Both bits are required, so the masked value is compared with the mask; a plain nonzero test
  // would also accept an edit that has just one of them.
  return h && ClassIs(h, WC_EDIT) && (StyleOf(h) & (ES_MULTILINE | ES_WANTRETURN)) == (ES_MULTILINE | ES_WANTRETURN);
}

// The direct child of the dialog that holds h (h itself for a control).
HWND ControlOf(HWND dialog, HWND h) {
  while (h && h != dialog) {
    HWND p = GetParent(h);
    if (p == dialog) return h;
    // For a window without WS_CHILD, GetParent can give its owner, so climbing on would leave this
    // window's own tree.
    if (!(StyleOf(h) & WS_CHILD)) return nullptr;
    h = p;
  }
  return nullptr;
}

bool ShiftDown() {
  const auto typed = qm::ui::TypedShiftState();
  return typed ? *typed : GetKeyState(VK_SHIFT) < 0;
}

int Scale(int units, int base, int divisor) {
  // 5 units at base 6 and divisor 4 give 7.5 + 0.5, so 8; 50 units at base 13 and divisor 8 give
  // 81.25 + 0.5, cut to 81.
  return static_cast<int>(units * static_cast<double>(base) / divisor + 0.5);
}

}  // namespace

// ---------------------------------------------------------------------------
// Data exchange

HWND CDataExchange::PrepareCtrl(int id) {
  // A failed lookup is stored too, so Fail then leaves the focus alone instead of moving it to a
  // control from an earlier transfer.
  last_ = ::GetDlgItem(m_pDlgWnd->m_hWnd, id);
  return last_;
}

void CDataExchange::Fail() {
  if (last_) {
    ::SetFocus(last_);
    ::SendMessage(last_, EM_SETSEL, 0, -1);
  }
  // The throw skips the rest of DoDataExchange: variables already read keep their new values,
  // later ones are not reached.
  throw this;  // caught by UpdateData
}

void DDX_Text(CDataExchange* dx, int id, std::string& value) {
  HWND h = dx->PrepareCtrl(id);
  if (!h) return;
  if (!dx->m_bSaveAndValidate) {
    ::SetWindowText(h, value.c_str());
    return;
  }
  CWnd* w = CWnd::FromHandle(h);
  value = w ? w->GetWindowText() : std::string();
}

void DDX_Text(CDataExchange* dx, int id, int& value) {
  HWND h = dx->PrepareCtrl(id);
  if (!h) return;
  if (!dx->m_bSaveAndValidate) {
    ::SetWindowText(h, std::to_string(value).c_str());
    return;
  }
  CWnd* w = CWnd::FromHandle(h);
  const std::string text = w ? w->GetWindowText() : std::string();
  // Blanks around a whole number with an optional sign.
  const char* s = text.c_str();
  while (*s == ' ' || *s == '\t') ++s;
  char* end = nullptr;
  // strtol sets errno on overflow but does not clear it on success, so a leftover ERANGE would
  // refuse a good number.
  errno = 0;
  const long v = std::strtol(s, &end, 10);
  while (end && (*end == ' ' || *end == '\t')) ++end;
  // strtol also skips line breaks and other white space by itself; testing the first characters
  // here limits leading space to the blanks and tabs skipped above.
  const bool digits = end != s && (std::isdigit(static_cast<unsigned char>(s[0])) ||
                                   ((s[0] == '-' || s[0] == '+') && std::isdigit(static_cast<unsigned char>(s[1]))));
  // " 42 " passes, since end has moved over the trailing blank to the terminator; "12x" stops at
  // the x, and an empty text has no digits. Where long is wider than int, 2147483648 raises no
  // ERANGE and is caught by the range test. Fail does not return, so value stays unchanged.
  if (!digits || *end || errno == ERANGE || v < INT32_MIN || v > INT32_MAX) {
    AfxMessageBox(qm::ui::LoadResString(kParseIntString).c_str(), MB_OK | MB_ICONEXCLAMATION);
    dx->Fail();
  }
  value = static_cast<int>(v);
}

void DDX_Check(CDataExchange* dx, int id, int& value) {
  HWND h = dx->PrepareCtrl(id);
  if (!h) return;
  if (dx->m_bSaveAndValidate)
    value = static_cast<int>(::SendMessage(h, BM_GETCHECK, 0, 0));
  else
    ::SendMessage(h, BM_SETCHECK, static_cast<WPARAM>(value), 0);
}

// ---------------------------------------------------------------------------
// Building

namespace qm::ui {

const char* DialogWindowClass() {
  // The static initialiser registers the class once, on the first call.
  static const bool registered =
      (RegisterFrameworkClass("#32770", reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1))), true);
  return registered ? "#32770" : nullptr;
}

}  // namespace qm::ui

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_COMMAND(IDOK, OnOK)
ON_COMMAND(IDCANCEL, OnCancel)
ON_WM_CLOSE()
END_MESSAGE_MAP()

CDialog::~CDialog() {
  // The window goes before the font because its controls were given font_ to draw with.
  if (m_hWnd) DestroyWindow();
  if (font_) DeleteObject(font_);
}

bool CDialog::Build(UINT templateId, HWND owner) {
  // An object holds one window at a time. After that window is destroyed it can be built again,
  // which is why font_ may still hold an earlier font below.
  if (m_hWnd) return false;
  template_ = qm::res::FindDialogTemplate(static_cast<int>(templateId));
  if (!template_) return false;
  templateId_ = templateId;
  qm::ui::RegisterControlClasses();

  // The template's font, measured.
  const int points = template_->pointSize > 0 ? template_->pointSize : 8;
  // Without a point size the template's face is ignored as well, giving 8 point Tahoma.
  const char* face = template_->pointSize > 0 && template_->face ? template_->face : "Tahoma";
  if (font_) DeleteObject(font_);
  // A negative height asks for the character height, not the cell height: 8 points are 10.67
  // pixels, + 0.5 cut to 11, passed as -11.
  font_ = CreateFont(-static_cast<int>(points * 96 / 72.0 + 0.5), 0, 0, 0, template_->weight ? template_->weight : 400,
                     template_->italic, FALSE, FALSE, 0, 0, 0, 0, 0, face);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font_);
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
  SIZE extent{};
  GetTextExtentPoint32(dc, kLetters, 52, &extent);
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  // The font must be out of the context before the context is deleted, as font_ lives on in the
  // controls.
  SelectObject(dc, old);
  DeleteDC(dc);
  // Integer arithmetic throughout: a width of 312 gives 312 / 26 = 12, then 13 / 2 = 6.
  base_.cx = (extent.cx / 26 + 1) / 2;
  base_.cy = tm.tmHeight;

  RECT r{template_->x, template_->y, template_->x + template_->cx, template_->y + template_->cy};
  MapDialogRect(&r);
  // Kept hidden while the controls are made and filled; Create and DoModal show the window
  // afterwards.
  const DWORD style = template_->style & ~WS_VISIBLE;
  if (!CreateEx(template_->exStyle, qm::ui::DialogWindowClass(), template_->caption, style,
                CRect(0, 0, r.right - r.left, r.bottom - r.top), CWnd::FromHandle(owner), 0)) {
    return false;
  }
  ::SendMessage(m_hWnd, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
  if (!CreateControls()) {
    DestroyWindow();
    return false;
  }
  if (!(style & WS_CHILD)) CenterWindow();
  // The handle is copied because OnInitDialog may destroy the window, and the check below must
  // still have the old handle to ask about.
  HWND self = m_hWnd;
  const BOOL focusFirst = static_cast<BOOL>(::SendMessage(self, WM_INITDIALOG, 0, 0));
  if (!IsWindow(self)) return false;
  if (focusFirst) MoveFocus(true);
  return true;
}

bool CDialog::CreateControls() {
  defId_ = IDOK;
  bool defaultFound = false;
  for (const auto& item : template_->items) {
    RECT r{item.x, item.y, item.x + item.cx, item.y + item.cy};
    MapDialogRect(&r);
    // TabOrder maps negative ids the same way; the two must agree or such controls lose their
    // template position.
    const int id = item.id < 0 ? kNoId : item.id;
    HWND h = ::CreateWindowEx(item.exStyle, item.className, item.text, item.style | WS_CHILD, r.left, r.top,
                              r.right - r.left, r.bottom - r.top, m_hWnd,
                              reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), GetModuleHandle(nullptr), nullptr);
    if (!h) return false;
    ::SendMessage(h, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    // The type is a number in the low bits, not a set of flags, hence the mask. The first default
    // button in the template wins.
    if (!defaultFound && ClassIs(h, WC_BUTTON) && (item.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
      defId_ = static_cast<UINT>(id);
      defaultFound = true;
    }
  }
  return true;
}

void CDialog::MapDialogRect(RECT* r) const {
  // Needs the base units from Build; before that they are zero and every edge maps to 0. Edges are
  // scaled, not sizes, so rectangles that touch in dialog units still touch in pixels.
  r->left = Scale(r->left, base_.cx, 4);
  r->right = Scale(r->right, base_.cx, 4);
  r->top = Scale(r->top, base_.cy, 8);
  r->bottom = Scale(r->bottom, base_.cy, 8);
}

BOOL CDialog::Create(UINT templateId, CWnd* parent) {
  parent_ = parent;
  modal_ = false;
  ended_ = false;
  if (!Build(templateId, parent ? parent->m_hWnd : nullptr)) return FALSE;
  if (template_->style & WS_VISIBLE) ShowWindow(SW_SHOW);
  return TRUE;
}

INT_PTR CDialog::DoModal() {
  CWnd* ownerWnd = parent_ ? parent_ : AfxGetMainWnd();
  HWND owner = ownerWnd ? ownerWnd->m_hWnd : nullptr;
  owner = owner && IsWindow(owner) ? GetAncestor(owner, GA_ROOT) : nullptr;  // a top-level window owns
  modal_ = true;
  ended_ = false;
  result_ = -1;
  if (!Build(templateId_, owner)) {
    modal_ = false;
    return -1;
  }
  // An owner that was already disabled, for example by another modal dialog, is left that way at
  // the end.
  const bool disableOwner = owner && ::IsWindowEnabled(owner);
  if (disableOwner) ::EnableWindow(owner, FALSE);
  int result = result_;
  // OnInitDialog may have called EndDialog during Build; then the loop is skipped and the dialog
  // is never shown here.
  if (!ended_) {
    ShowWindow(SW_SHOW);
    result = RunModalLoop();
    if (m_hWnd && ended_) result = result_;
  }
  // The owner is enabled before the dialog is destroyed, since a disabled window cannot take the
  // activation and it could pass to another program.
  if (disableOwner && IsWindow(owner)) ::EnableWindow(owner, TRUE);
  if (m_hWnd) DestroyWindow();
  modal_ = false;
  return result;
}

void CDialog::EndDialog(int result) {
  result_ = result;
  // Set before the window test, so DoModal sees the end even when no loop is running yet. The
  // window is just hidden here; DoModal destroys it.
  ended_ = true;
  if (!m_hWnd) return;
  if (modal_) EndModalLoop(result);
  ShowWindow(SW_HIDE);
}

BOOL CDialog::OnInitDialog() {
  UpdateData(FALSE);
  return TRUE;
}

void CDialog::OnOK() {
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

// Sent as a command instead of calling OnCancel, so a derived class's own IDCANCEL entry handles
// closing and Escape alike.
void CDialog::OnClose() { ::SendMessage(m_hWnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0); }

BOOL CDialog::UpdateData(BOOL saveAndValidate) {
  CDataExchange dx(this, saveAndValidate);
  try {
    DoDataExchange(&dx);
  } catch (CDataExchange*) {
    return FALSE;
  }
  return TRUE;
}

LRESULT CDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      return OnInitDialog();
    case DM_GETDEFID:
      return MAKELRESULT(static_cast<int>(defId_), DC_HASDEFID);
    case DM_SETDEFID:
      SetDefID(static_cast<UINT>(wParam));
      return TRUE;
    case WM_SETFONT:
      shownFont_ = reinterpret_cast<HFONT>(wParam);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(shownFont_);
    default:
      return CWnd::WindowProc(message, wParam, lParam);
  }
}

void CDialog::SetDefID(UINT id) {
  // The old button is restyled while defId_ still names it. An id that is no push button is stored
  // all the same.
  if (HWND old = ::GetDlgItem(m_hWnd, static_cast<int>(defId_)); IsPushButton(old))
    ::SendMessage(old, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
  defId_ = id;
  if (HWND now = ::GetDlgItem(m_hWnd, static_cast<int>(id)); IsPushButton(now))
    ::SendMessage(now, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
}

UINT CDialog::GetDefID() const { return defId_; }

// ---------------------------------------------------------------------------
// Keys and focus

namespace {

// The dialog's controls in tab order: the template's, then any made later.
std::vector<HWND> TabOrder(HWND dialog, const qm::res::DialogTemplate* t) {
  std::vector<HWND> order;
  for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) order.push_back(c);
  if (!t) return order;
  std::vector<HWND> sorted;
  auto unused = [&](HWND c) { return std::find(sorted.begin(), sorted.end(), c) == sorted.end(); };
  for (const auto& item : t->items) {
    const int id = item.id < 0 ? kNoId : item.id;
    // Ids may repeat, as with several controls at kNoId, so each template item takes the first
    // window with its id that is not yet taken.
    auto it = std::find_if(order.begin(), order.end(), [&](HWND c) { return GetDlgCtrlID(c) == id && unused(c); });
    if (it != order.end()) sorted.push_back(*it);
  }
  for (HWND c : order)
    if (unused(c)) sorted.push_back(c);
  return sorted;
}

bool CanTakeFocus(HWND c) { return (StyleOf(c) & WS_TABSTOP) && IsWindowVisible(c) && IsWindowEnabled(c); }

}  // namespace

void CDialog::MoveFocus(bool forward) {
  const std::vector<HWND> order = TabOrder(m_hWnd, template_);
  if (order.empty()) return;
  HWND current = ControlOf(m_hWnd, ::GetFocus());
  auto it = std::find(order.begin(), order.end(), current);
  const int n = static_cast<int>(order.size());
  // With no current control, the first step must land on an end: -1 + 1 is index 0, n - 1 is the
  // last.
  int start = it == order.end() ? (forward ? -1 : n) : static_cast<int>(it - order.begin());
  for (int step = 1; step <= n; ++step) {
    // % can be negative in C++: with n = 3, stepping back from 0 gives -1, and + 3 turns that into
    // 2. Step n returns to the starting control, so a lone tab stop keeps the focus.
    const int i = ((start + (forward ? step : -step)) % n + n) % n;
    if (CanTakeFocus(order[static_cast<size_t>(i)])) {
      GotoDlgCtrl(order[static_cast<size_t>(i)]);
      return;
    }
  }
}

void CDialog::NextDlgCtrl() { MoveFocus(true); }
void CDialog::PrevDlgCtrl() { MoveFocus(false); }

void CDialog::GotoDlgCtrl(HWND control) {
  if (!control) return;
  ::SetFocus(control);
  if (ClassIs(control, WC_EDIT)) ::SendMessage(control, EM_SETSEL, 0, -1);
}

BOOL CDialog::PreTranslateMessage(MSG* msg) { return IsDialogMessage(m_hWnd, msg); }

BOOL IsDialogMessage(HWND dialog, MSG* msg) {
  if (msg->message != WM_KEYDOWN || !dialog) return FALSE;
  if (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd)) return FALSE;
  // Null for a window that is not a CDialog; Tab is then swallowed without moving the focus, while
  // Enter and Escape still work through messages.
  auto* dlg = dynamic_cast<CDialog*>(CWnd::FromHandlePermanent(dialog));
  HWND control = ControlOf(dialog, msg->hwnd);
  switch (msg->wParam) {
    case VK_TAB:
      if (dlg) dlg->MoveFocus(!ShiftDown());
      return TRUE;
    case VK_RETURN: {
      if (WantsReturn(control)) return FALSE;
      const int id = IsPushButton(control) ? GetDlgCtrlID(control) : LOWORD(::SendMessage(dialog, DM_GETDEFID, 0, 0));
      HWND button = ::GetDlgItem(dialog, id);
      // A disabled button swallows the key. A missing one does not: the command is still sent,
      // with a null handle.
      if (button && !IsWindowEnabled(button)) return TRUE;
      ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
      return TRUE;
    }
    case VK_ESCAPE: {
      HWND cancel = ::GetDlgItem(dialog, IDCANCEL);
      if (cancel && !IsWindowEnabled(cancel)) return TRUE;
      ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
      return TRUE;
    }
    default:
      return FALSE;
  }
}
