/*
 * Hosts a native EDIT child window inside the border ring that a skin control draws. OnCreate
 * makes the window and passes it to the base class's Attach; from then on the window's messages
 * run through WindowProc, and its colour requests are answered in OnNotify. BackgroundBrush draws
 * the control's style group off screen and cuts out the part under the window, so the skin seems
 * to continue behind the text. The flags live in the control and are pushed to the window when
 * there is one.
 */
#include "skin/Edit.h"

#include <vector>

#include "platform/ui/Controls.h"
#include "skin/PaintBuffer.h"
#include "skin/Resources.h"

duEdit::~duEdit() {
  // The handle is read before Detach clears it. Detaching first gives the window its own procedure
  // back, so the messages sent while it is destroyed no longer reach this dying control.
  HWND edit = GetAttach();
  Detach();
  if (edit && IsWindow(edit)) DestroyWindow(edit);
  if (m_brush) DeleteObject(m_brush);
}

void duEdit::RegisterControlProperty() {
  RegisterProperty("topborder", DU_PROPERTY_LONG, &m_top);
  RegisterProperty("leftborder", DU_PROPERTY_LONG, &m_left);
  RegisterProperty("rightborder", DU_PROPERTY_LONG, &m_right);
  RegisterProperty("bottomborder", DU_PROPERTY_LONG, &m_bottom);
  RegisterProperty("resid", DU_PROPERTY_LONG, &m_resId);
  RegisterProperty("font", DU_PROPERTY_STRING, &m_font);
  RegisterProperty("textcolor", DU_PROPERTY_COLOR, &m_textColor);
  RegisterProperty("readonly", DU_PROPERTY_BOOL, &m_readOnly);
  RegisterProperty("password", DU_PROPERTY_BOOL, &m_password);
}

void duEdit::OnCreate() {
  RECT r;
  GetRect(&r);
  DWORD style = WS_CHILD | ES_AUTOHSCROLL | (get_visible() ? WS_VISIBLE : 0) | (m_readOnly ? ES_READONLY : 0) |
                (m_password ? ES_PASSWORD : 0);
  HWND edit = CreateWindowEx(0, "EDIT", get_text(), style, r.left, r.top, r.right - r.left, r.bottom - r.top,
                             get_hwnd(), reinterpret_cast<HMENU>(static_cast<INT_PTR>(m_resId)), nullptr, nullptr);
  if (edit) {
    if (m_password) SendMessage(edit, EM_SETPASSWORDCHAR, '*', 0);
    Attach(edit);
    if (auto* font = static_cast<duFont*>(GetResObj(m_font.c_str(), DU_RES_FONT)); font && font->get_hFont())
      SendMessage(edit, WM_SETFONT, reinterpret_cast<WPARAM>(font->get_hFont()), TRUE);
  }
  // Attach has just stretched the window over the whole control, so it must be pulled back inside
  // the borders here.
  PlaceInside();
  ApplyToFrameControls();
  // An edit sends its colour requests to its parent, the host window, so the control hooks the
  // host's messages to answer them in OnNotify.
  HookWindowMessage();
}

void duEdit::Resize(const RECT* parentArea) {
  duHwndObj::Resize(parentArea);
  PlaceInside();
}

void duEdit::PlaceInside() const {
  HWND edit = GetAttach();
  if (!edit || !IsWindow(edit)) return;
  RECT r;
  GetRect(&r);
  // A control 120 wide with side borders of 4 and 20 leaves 96 for the window; borders wider than
  // the control give a negative size, which becomes 0 below.
  const int width = r.right - r.left - m_left - m_right, height = r.bottom - r.top - m_top - m_bottom;
  MoveWindow(edit, r.left + m_left, r.top + m_top, width > 0 ? width : 0, height > 0 ? height : 0, FALSE);
}

void duEdit::ApplyToFrameControls() const {
  for (duPlugin* p = GetFirstChild(); p; p = p->GetNextSibling()) p->put_disable(m_readOnly);
}

void duEdit::DrawObject(HDC dc, const RECT* area, std::uint8_t* bits) {
  RECT r;
  GetRect(&r);
  if (auto* group = static_cast<duStyleGroup*>(GetResObj(get_style(), DU_RES_STYLEGROUP)))
    group->Draw(dc, area, bits, &r, get_state(), nullptr);
}

void duEdit::put_text(const char* text) {
  duHwndObj::put_text(text);
  if (HWND edit = GetAttach(); edit && IsWindow(edit)) SetWindowText(edit, text ? text : "");
}

const char* duEdit::ReadText() {
  HWND edit = GetAttach();
  if (!edit || !IsWindow(edit)) return get_text();
  std::vector<char> buffer(static_cast<size_t>(GetWindowTextLength(edit)) + 1, '\0');
  GetWindowText(edit, buffer.data(), static_cast<int>(buffer.size()));
  // The base version stores the text; this class's own put_text would write it straight back into
  // the edit window.
  duHwndObj::put_text(buffer.data());
  return get_text();
}

void duEdit::put_readonly(BOOL readOnly) {
  m_readOnly = readOnly ? TRUE : FALSE;
  if (HWND edit = GetAttach(); edit && IsWindow(edit)) SendMessage(edit, EM_SETREADONLY, m_readOnly, 0);
  ApplyToFrameControls();
}

void duEdit::put_password(BOOL password) {
  m_password = password ? TRUE : FALSE;
  if (HWND edit = GetAttach(); edit && IsWindow(edit)) SendMessage(edit, EM_SETPASSWORDCHAR, m_password ? '*' : 0, 0);
}

LRESULT duEdit::OnNotify(duPlugin*, HWND, UINT msg, WPARAM first, LPARAM second, BOOL* goOn) {
  // A read-only or disabled edit asks with WM_CTLCOLORSTATIC instead of WM_CTLCOLOREDIT, so both
  // are answered, but only for the window hosted here.
  if ((msg != WM_CTLCOLOREDIT && msg != WM_CTLCOLORSTATIC) || reinterpret_cast<HWND>(second) != GetAttach()) return 0;
  auto dc = reinterpret_cast<HDC>(first);
  SetTextColor(dc, m_textColor);
  SetBkMode(dc, TRANSPARENT);
  if (goOn) *goOn = FALSE;
  HBRUSH brush = BackgroundBrush();
  return reinterpret_cast<LRESULT>(brush ? brush : GetStockObject(NULL_BRUSH));
}

LRESULT duEdit::WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  const int shown = msg == WM_MOUSEMOVE    ? static_cast<int>(qm::kStateOver)
                    : msg == WM_MOUSELEAVE ? static_cast<int>(qm::kStateNormal)
                                           : -1;
  if (shown >= 0 && !get_disable() && get_state() != shown) {
    put_state(shown);
    if (shown == static_cast<int>(qm::kStateOver)) {
      // Leave tracking is used up by one WM_MOUSELEAVE, so it is requested again at each change to
      // the over state; without it the control would stay lit.
      TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, hwnd, 0};
      TrackMouseEvent(&track);
    }
    Redraw();
    // The edit must repaint too, since only then does it ask for the brush of the new state.
    InvalidateRect(hwnd, nullptr, TRUE);
  }
  return duHwndObj::WindowProc(hwnd, msg, wParam, lParam);
}

HBRUSH duEdit::BackgroundBrush() {
  RECT r;
  GetRect(&r);
  const int width = r.right - r.left, height = r.bottom - r.top;
  const int inner = width - m_left - m_right, innerHeight = height - m_top - m_bottom;
  auto* group = static_cast<duStyleGroup*>(GetResObj(get_style(), DU_RES_STYLEGROUP));
  if (!group || inner <= 0 || innerHeight <= 0) return nullptr;
  const int state = get_state();
  // A brush that already shows this state at this size is kept: a new one
  // would make the edit take a new palette, and repaint, at every paint.
  if (m_brush && state == m_brushState && inner == m_brushWidth && innerHeight == m_brushHeight) return m_brush;
  HDC wholeDc = CreateCompatibleDC(nullptr);
  HDC innerDc = CreateCompatibleDC(nullptr);
  duPaintBuffer whole, part;
  HBRUSH brush = nullptr;
  HBITMAP wholeBitmap = whole.Prepare(wholeDc, width, height);
  HBITMAP innerBitmap = part.Prepare(innerDc, inner, innerHeight);
  if (wholeBitmap && innerBitmap) {
    HGDIOBJ oldWhole = SelectObject(wholeDc, wholeBitmap);
    HGDIOBJ oldInner = SelectObject(innerDc, innerBitmap);
    const RECT area{0, 0, width, height};
    group->Draw(wholeDc, &area, whole.Bits(), &area, state, nullptr);
    // With a left border of 4 and a top border of 3, pixel (4, 3) of the drawing becomes (0, 0) of
    // the pattern, which lines it up with the window's corner.
    BitBlt(innerDc, 0, 0, inner, innerHeight, wholeDc, m_left, m_top, SRCCOPY);
    SelectObject(innerDc, oldInner);
    SelectObject(wholeDc, oldWhole);
    brush = CreatePatternBrush(innerBitmap);
  }
  DeleteDC(innerDc);
  DeleteDC(wholeDc);
  // After a failure the previous brush stays in use with its recorded state and size, so the next
  // request tries again.
  if (!brush) return m_brush;
  if (m_brush) DeleteObject(m_brush);
  m_brush = brush;
  m_brushState = state;
  m_brushWidth = inner;
  m_brushHeight = innerHeight;
  return m_brush;
}
