/*
 * Places the button bar in the view and turns mouse events into button states and owner messages.
 * HitTest uses the rectangle stored by the last Layout, so a layout must precede the mouse calls.
 * A press marks the button, a release on it settles the state and sends the message, and moving
 * off it cancels the press.
 */
#include "views/GLMenuBar.h"

#include <algorithm>

CGLMenuBar::CGLMenuBar() = default;

int CGLMenuBar::ButtonCount() const { return std::clamp(m_buttonCount, 0, kMaxButtons); }

void CGLMenuBar::Layout(int viewWidth, int viewHeight) {
  m_viewWidth = viewWidth;
  m_viewHeight = viewHeight;
  // Three 32-pixel icons with a gap of 2 give 2 + 34 * 3 = 104.
  const int width = m_gap + (m_gap + m_iconWidth) * ButtonCount();
  const int height = m_iconHeight + 2 * m_gap;
  const double centred = (viewWidth - width) * 0.5;
  // With m_fixedX, m_x is the left edge itself and 0 means centred; otherwise it shifts the bar
  // from the centre.
  if (m_fixedX)
    m_left = m_x != 0 ? m_x : static_cast<int>(centred);
  else
    m_left = static_cast<int>(centred + m_x);
  m_right = m_left + width;
  m_bottom = m_y;
  m_top = m_bottom + height;
}

int CGLMenuBar::HitTest(int x, int y) const {
  const int lx = x - m_left;
  // Flips the window's downward y into a height above the bar's bottom edge.
  const int ly = m_viewHeight - m_bottom - y;
  if (!(m_gap < ly && ly < m_gap + m_iconHeight)) return -1;
  const int count = ButtonCount();
  for (int i = 0; i < count; ++i) {
    const int start = i * (m_iconWidth + m_gap);
    // Both bounds are exclusive: with the default sizes button 0 takes lx 3 to 35 and button 1
    // takes 37 to 69.
    if (m_gap + start < lx && lx < 2 * m_gap + m_iconWidth + start) return i;
  }
  return -1;
}

bool CGLMenuBar::OnLButtonDown(int x, int y) {
  const int i = HitTest(x, y);
  if (i < 0) return false;
  // A disabled button keeps its state but still consumes the click.
  if (m_states[i] == Normal) m_states[i] = Pressed;
  return true;
}

bool CGLMenuBar::OnLButtonUp(int x, int y) {
  const int i = HitTest(x, y);
  if (i < 0) return false;
  if (m_states[i] == Pressed && (m_flags[i] & kRadioFlag)) {
    const int count = ButtonCount();
    for (int k = 0; k < count; ++k) {
      // Releases the other pressed or checked buttons whether or not they carry the radio flag.
      if (k != i && (m_states[k] == Pressed || m_states[k] == Checked)) m_states[k] = Normal;
    }
    m_states[i] = Checked;
    Send(i, 3);
  } else if (m_states[i] == Pressed || m_states[i] == Checked) {
    m_states[i] = Normal;
    Send(i, 0);
  }
  return true;
}

bool CGLMenuBar::OnMouseMove(int x, int y, std::string& tip) {
  const int hit = HitTest(x, y);
  const int count = ButtonCount();
  for (int i = 0; i < count; ++i) {
    // A cancelled press returns at once, before later buttons can set the tip.
    if (m_states[i] == Pressed && hit != i) {
      m_states[i] = Normal;
      return true;
    }
    if (hit == i) tip = m_tips[i];
  }
  return false;
}

void CGLMenuBar::Send(int index, WPARAM wParam) {
  if (m_owner) SendMessage(m_owner, static_cast<UINT>(m_messages[index]), wParam, 0);
}
