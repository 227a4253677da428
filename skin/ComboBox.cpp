/*
 * Paints the field, turns presses into either a list event or a temporary edit, and carries the
 * edit's text back. OpenEdit creates the child window, stores this object in its user data and
 * puts EditProc in front of its window procedure; losing the focus then leads through CommitEdit
 * to EndEdit, which takes the window down and stores the text. Hiding or destroying the field ends
 * in EndEdit too. m_edit marks an open edit and guards all of these paths.
 */
#include "skin/ComboBox.h"

#include <vector>

#include "platform/ui/Controls.h"
#include "platform/win/Gdi.h"
#include "skin/Buttons.h"
#include "skin/Resources.h"

namespace {

using namespace du::state;

// The temporary edit keeps at most this many characters.
constexpr std::size_t kEditMax = 255;

// The text cut to `max` characters, never inside a UTF-8 sequence.
std::string CutCharacters(const std::string& text, std::size_t max) {
  // Counts lead bytes only, since continuation bytes have the form 10xxxxxx. The cut falls where
  // character number max + 1 starts: with max 2, "aéb" takes 1 + 2 bytes for its first two
  // characters and is cut at byte 3, giving "aé".
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
    if (count++ == max) return text.substr(0, i);
  }
  return text;
}

}  // namespace

// The edit's user data points to this object, so the window must not outlive it. No redraw is
// asked for, as the field is going away.
duComboBox::~duComboBox() { EndEdit(false); }

void duComboBox::RegisterControlProperty() {
  RegisterProperty("editable", DU_PROPERTY_BOOL, &m_editable);
  RegisterProperty("resid", DU_PROPERTY_LONG, &m_resId);
  RegisterProperty("leftborder", DU_PROPERTY_LONG, &m_left);
  RegisterProperty("topborder", DU_PROPERTY_LONG, &m_top);
  RegisterProperty("rightborder", DU_PROPERTY_LONG, &m_right);
  RegisterProperty("bottomborder", DU_PROPERTY_LONG, &m_bottom);
  RegisterProperty("font", DU_PROPERTY_STRING, &m_font);
  RegisterProperty("textcolor", DU_PROPERTY_COLOR, &m_textColor);
  RegisterEvent(DU_EVENT_COMBOLIST, "ComboList", DU_SCRIPT_NONE, DU_SCRIPT_NONE);
}

// Windows sends an edit's colour messages to its parent window, and this field has no window of
// its own to receive those that OnNotify answers.
void duComboBox::OnCreate() { HookWindowMessage(); }

RECT duComboBox::GetTextArea() const {
  RECT r;
  GetRect(&r);
  return RECT{r.left + m_left, r.top + m_top, r.right - m_right, r.bottom - m_bottom};
}

RECT duComboBox::GetButtonStrip() const {
  RECT r;
  GetRect(&r);
  // Starts exactly where the text area ends: in a field from 0 to 100 with a right border of 20,
  // the text stops at 80 and the strip runs from 80 to 100.
  r.left = r.right - m_right;
  return r;
}

HFONT duComboBox::TextFont() const {
  auto* font = static_cast<duFont*>(GetResObj(m_font.c_str(), DU_RES_FONT));
  return font ? font->get_hFont() : nullptr;
}

void duComboBox::DrawObject(HDC dc, const RECT* area, std::uint8_t* bits) {
  RECT r;
  GetRect(&r);
  if (auto* group = static_cast<duStyleGroup*>(GetResObj(get_style(), DU_RES_STYLEGROUP)))
    group->Draw(dc, area, bits, &r, get_state(), nullptr);
  const char* text = get_text();
  // A font name that finds no resource leaves the text undrawn; the stock font stands in only for
  // a resource that has no handle.
  if (!dc || !text || !*text || !GetResObj(m_font.c_str(), DU_RES_FONT)) return;
  HFONT font = TextFont();
  HGDIOBJ old = SelectObject(dc, font ? static_cast<HGDIOBJ>(font) : GetStockObject(DEFAULT_GUI_FONT));
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  const COLORREF oldColor = SetTextColor(dc, m_textColor);
  RECT textArea = GetTextArea();
  DrawText(dc, text, -1, &textArea, DT_SINGLELINE | DT_VCENTER);
  // The device context belongs to the caller, so its colour, mode and font are put back.
  SetTextColor(dc, oldColor);
  SetBkMode(dc, oldMode);
  if (old) SelectObject(dc, old);
}

void duComboBox::OnMouseIn(POINT) {
  put_state(kOver);
  Redraw();
}

void duComboBox::OnMouseLeave(POINT) {
  put_state(kNormal);
  Redraw();
}

void duComboBox::OnMouseLDown(POINT pt) {
  put_state(kPress);
  Redraw();
  const RECT textArea = GetTextArea(), strip = GetButtonStrip();
  RECT whole;
  GetRect(&whole);
  // In an editable field, a press on the left, top or bottom border outside both rectangles
  // changes only the look.
  if (m_editable && PtInRect(&textArea, pt))
    OpenEdit();
  else if (PtInRect(m_editable ? &strip : &whole, pt))
    FireEvent(this, DU_EVENT_COMBOLIST, 0, 0);
}

void duComboBox::OpenEdit() {
  HWND host = get_hwnd();
  // A second press while an edit is open must not create another, since m_edit can track just one.
  if (m_edit || !host || !IsWindow(host)) return;
  const RECT area = GetTextArea();
  const int width = area.right - area.left, height = area.bottom - area.top;
  HWND edit = CreateWindowEx(0, "EDIT", "", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, area.left, area.top, width, height,
                             host, reinterpret_cast<HMENU>(static_cast<INT_PTR>(m_resId)), nullptr, nullptr);
  if (!edit) return;
  // EditProc recognises its window by m_edit and finds the object through the user data, so both
  // are set before the procedure is swapped.
  m_edit = edit;
  SetWindowLongPtr(edit, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  m_previous = reinterpret_cast<WNDPROC>(
      SetWindowLongPtr(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(static_cast<WNDPROC>(&EditProc))));
  HFONT font = TextFont();
  if (!font) font = reinterpret_cast<HFONT>(SendMessage(host, WM_GETFONT, 0, 0));
  if (font) SendMessage(edit, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  SetWindowText(edit, get_text());
  // Preset to the whole area, so the edit keeps the full text area if the query leaves the
  // rectangle untouched.
  RECT format{0, 0, width, height};
  SendMessage(edit, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
  // Centres the formatting rectangle in the area: with a height of 30 and a rectangle from 0 to
  // 16, the edit sits (0 + 30 - 16) / 2 = 7 pixels down.
  const int top = area.top + (format.top + height - format.bottom) / 2;
  MoveWindow(edit, area.left + format.left, top, format.right - format.left, format.bottom - format.top, TRUE);
  ShowWindow(edit, SW_SHOW);
  // Selects everything, so typing replaces the old text.
  SendMessage(edit, EM_SETSEL, 0, -1);
  SetFocus(edit);
}

void duComboBox::CommitEdit() { EndEdit(true); }

void duComboBox::OnShow(BOOL visible) {
  if (!visible) EndEdit(false);
}

void duComboBox::EndEdit(bool redraw) {
  HWND edit = m_edit;
  if (!edit) return;
  // Cleared before any window call, so a nested EndEdit returns at the check above.
  m_edit = nullptr;
  // If the window is already gone, the field keeps its earlier text.
  if (!IsWindow(edit)) return;
  std::vector<char> buffer(static_cast<size_t>(GetWindowTextLength(edit)) + 1, '\0');
  GetWindowText(edit, buffer.data(), static_cast<int>(buffer.size()));
  // The old procedure returns before the window is destroyed, so the teardown messages no longer
  // pass through EditProc.
  SetWindowLongPtr(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_previous));
  SetWindowLongPtr(edit, GWLP_USERDATA, 0);
  m_previous = nullptr;
  DestroyWindow(edit);
  put_text(CutCharacters(buffer.data(), kEditMax).c_str());
  if (redraw) Redraw();
}

LRESULT duComboBox::EditProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<duComboBox*>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
  if (!self || self->m_edit != hwnd) return DefWindowProc(hwnd, msg, wParam, lParam);
  WNDPROC previous = self->m_previous;
  LRESULT result = CallWindowProc(previous, hwnd, msg, wParam, lParam);
  // Comes after the edit's own handling of the message, because committing destroys the window.
  if (msg == WM_KILLFOCUS) self->CommitEdit();
  return result;
}

LRESULT duComboBox::OnNotify(duPlugin*, HWND, UINT msg, WPARAM first, LPARAM second, BOOL* goOn) {
  // A read-only or disabled edit asks for its colours with WM_CTLCOLORSTATIC. Other controls of
  // the host fail the handle test and are left alone.
  if ((msg != WM_CTLCOLOREDIT && msg != WM_CTLCOLORSTATIC) || !m_edit || reinterpret_cast<HWND>(second) != m_edit)
    return 0;
  auto dc = reinterpret_cast<HDC>(first);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, m_textColor);
  if (goOn) *goOn = FALSE;
  return 0;
}
