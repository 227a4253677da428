/*
 * Draws push buttons, check boxes and radio buttons and turns mouse and key input into state
 * changes and events. The state number carries the whole interaction: entering, leaving and
 * pressing set it through handlers shared in duButton, and each class's OnMouseLUp reads it to
 * tell a completed click from a release after the pointer had left. An event's handlers may remove
 * the control, so work done after firing needs a duPluginRef check first.
 */
#include "skin/Buttons.h"

#include <cstring>

#include "platform/win/Gdi.h"
#include "skin/Resources.h"
#include "skin/Styles.h"

namespace {

using namespace du::state;
constexpr UINT kSpace = 32;

}  // namespace

// An offset of -1 centres the icon on that axis: an icon 20 wide in a rectangle 100 wide starts 40
// from its left edge. Other offsets count from the left and top edges.
RECT duIconRect(const RECT& rect, int x, int y, int width, int height) {
  if (x == -1) x = (rect.right - rect.left - width) / 2;
  if (y == -1) y = (rect.bottom - rect.top - height) / 2;
  return RECT{rect.left + x, rect.top + y, rect.left + x + width, rect.top + y + height};
}

void duResizeToText(duPlugin* control, int fixLeft, int fixRight, const char* text) {
  auto* group = static_cast<duStyleGroup*>(control->GetResObj(control->get_style(), DU_RES_STYLEGROUP));
  if (!group) return;
  int width = 0, height = 0;
  group->GetTextExtent(control->get_state(), text, &width, &height);
  // The left edge stays in place: margins of 8 and 8 around a text 50 wide make the control 66
  // wide.
  int total = fixLeft + fixRight + width;
  control->put_pos_width(total);
  RECT r;
  control->GetRect(&r);
  r.right = r.left + total;
  control->SetRect(&r);
  control->Resize(nullptr);
}

// ---------------------------------------------------------------------------
// Shared by the family

void duButton::RegisterControlProperty() {
  RegisterProperty("autosize", DU_PROPERTY_BOOL, &m_autosize);
  RegisterProperty("fixleft", DU_PROPERTY_LONG, &m_fixLeft);
  RegisterProperty("fixright", DU_PROPERTY_LONG, &m_fixRight);
  RegisterProperty("icon", DU_PROPERTY_IMAGE, &m_icon);
  RegisterProperty("iconx", DU_PROPERTY_LONG, &m_iconX);
  RegisterProperty("icony", DU_PROPERTY_LONG, &m_iconY);
  RegisterProperty("iconwidth", DU_PROPERTY_LONG, &m_iconWidth);
  RegisterProperty("iconheight", DU_PROPERTY_LONG, &m_iconHeight);
  RegisterProperty("graydisable", DU_PROPERTY_BOOL, &m_grayDisable);
  // Checkable controls register a click event of their own, which carries the new checked state.
  if (!m_checkable) {
    RegisterEvent(DU_EVENT_BTNCLICK, "BtnClick", DU_SCRIPT_NONE, DU_SCRIPT_NONE);
    RegisterEvent(DU_EVENT_BTNDBCLICK, "BtnDbClick", DU_SCRIPT_NONE, DU_SCRIPT_NONE);
  }
}

void duButton::OnCreate() {
  if (m_autosize) ResizeByText(get_text());
}

void duButton::put_text(const char* text) {
  // Measures the new text before the base class stores it, hence the explicit argument.
  if (m_autosize) ResizeByText(text);
  duPlugin::put_text(text);
}

void duButton::ResizeByText(const char* text) { duResizeToText(this, m_fixLeft, m_fixRight, text); }

void duButton::DrawObject(HDC dc, const RECT* area, std::uint8_t* bits) {
  RECT r;
  GetRect(&r);
  int state = get_state();
  bool grey = m_grayDisable && state == kDisable;
  if (auto* group = static_cast<duStyleGroup*>(GetResObj(get_style(), DU_RES_STYLEGROUP))) {
    if (grey)
      DrawStyleGroupGrey(bits, &r, group, dc, area, state, get_text());
    else
      group->Draw(dc, area, bits, &r, state, get_text());
  }
  auto* icon = static_cast<duImage*>(GetResObj(m_icon.c_str(), DU_RES_IMAGE));
  if (!icon) return;
  RECT dst = duIconRect(r, m_iconX, m_iconY, m_iconWidth, m_iconHeight);
  RECT src{0, 0, icon->GetWidth(), icon->GetHeight()};
  if (!grey) {
    icon->DrawStretch(dc, area, bits, &dst, &src);
    return;
  }
  if (duImage* copy = icon->CloneImage()) {
    copy->DrawStretch(dc, area, bits, &dst, &src);
    delete copy;
  }
}

// Relies on the checked states being numbered from kChecked up, above those of an unchecked
// control.
bool duButton::IsChecked() const { return m_checkable && get_state() >= kChecked; }

void duButton::ShowOver() {
  put_state(IsChecked() ? kCheckedOver : kOver);
  Redraw();
}

void duButton::ShowAway() {
  put_state(IsChecked() ? kChecked : kNormal);
  Redraw();
}

void duButton::ShowPress() {
  put_state(IsChecked() ? kCheckedPress : kPress);
  Redraw();
}

void duButton::OnMouseIn(POINT) { ShowOver(); }
void duButton::OnMouseLeave(POINT) { ShowAway(); }
void duButton::OnMouseLDown(POINT) { ShowPress(); }

// ---------------------------------------------------------------------------
// Push button

void duButton::OnMouseLUp(POINT) {
  // Read before it is overwritten: leaving the button while pressed has set kNormal, and coming
  // back sets kOver, so a release then fires no click.
  int old = get_state();
  put_state(kOver);
  Redraw();
  if (old == kPress) FireEvent(this, DU_EVENT_BTNCLICK, 0, 0);
}

void duButton::OnMouseDbClick(POINT) { FireEvent(this, DU_EVENT_BTNDBCLICK, 0, 0); }

void duButton::OnKeyDown(UINT key, UINT, UINT) {
  if (key == kSpace) FireEvent(this, DU_EVENT_BTNCLICK, 0, 0);
}

// ---------------------------------------------------------------------------
// Check box

void duCheckBox::RegisterControlProperty() {
  duButton::RegisterControlProperty();
  RegisterEvent(DU_EVENT_CKCLICK, "CkClick", DU_SCRIPT_BOOL, DU_SCRIPT_NONE);
}

// Fires no event, so code can set the box without its click handlers running.
void duCheckBox::put_checked(BOOL checked) { put_state(checked ? kChecked : kNormal); }

void duCheckBox::OnMouseLUp(POINT) {
  int state = get_state();
  duPluginRef self(this);
  if (IsChecked() && state == kCheckedPress) {
    put_state(kNormal);
    FireEvent(this, DU_EVENT_CKCLICK, FALSE, 0);
  } else if (IsChecked()) {
    // Checked but not pressed, as after the pointer left: the box keeps its mark and no event is
    // fired.
    put_state(kChecked);
  } else if (state == kPress) {
    put_state(kChecked);
    FireEvent(this, DU_EVENT_CKCLICK, TRUE, 0);
  } else {
    put_state(kNormal);
  }
  // The event's handlers may have removed the control.
  if (self) Redraw();
}

void duCheckBox::OnKeyDown(UINT key, UINT, UINT) {
  if (key != kSpace) return;
  BOOL checked = !get_checked();
  put_checked(checked);
  duPluginRef self(this);
  // Redrawn before the event, so nothing touches the control after the handlers have run.
  Redraw();
  if (self) FireEvent(this, DU_EVENT_CKCLICK, checked, 0);
}

// ---------------------------------------------------------------------------
// Radio button

void duRadio::RegisterControlProperty() {
  duButton::RegisterControlProperty();
  RegisterProperty("groupid", DU_PROPERTY_LONG, &m_groupId);
  RegisterEvent(DU_EVENT_RADIOCLICK, "RadioClick", DU_SCRIPT_BOOL, DU_SCRIPT_NONE);
}

void duRadio::put_checked(BOOL checked) {
  duPlugin* parent = GetParent();
  if (!parent) return;
  // Clears the whole group under this parent, this control included, before setting this one, so
  // at most one stays checked. The type check leaves out derived controls that report another type
  // name.
  for (duPlugin* c = parent->GetFirstChild(); c; c = c->GetNextSibling()) {
    auto* radio = dynamic_cast<duRadio*>(c);
    if (radio && std::strcmp(c->GetType(), "radio") == 0 && radio->m_groupId == m_groupId) c->put_state(kNormal);
  }
  put_state(checked ? kChecked : kNormal);
}

void duRadio::OnMouseLUp(POINT) {
  int state = get_state();
  duPluginRef self(this);
  if (IsChecked() && state == kCheckedPress) {
    put_state(kNormal);
    put_checked(FALSE);
    FireEvent(this, DU_EVENT_RADIOCLICK, FALSE, 0);
  } else if (IsChecked()) {
    put_state(kChecked);
  } else if (state == kPress) {
    put_state(kChecked);
    // Unchecks the others of the group. Without a parent it does nothing, and the put_state above
    // still marks this control.
    put_checked(TRUE);
    FireEvent(this, DU_EVENT_RADIOCLICK, TRUE, 0);
  } else {
    put_state(kNormal);
  }
  if (self) Redraw();
}
