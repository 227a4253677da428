#pragma once
// An in-view bar of textured buttons drawn in a view's overlay pass. A
// click sends the button's message to the owner window. Coordinates: the
// bar is laid out in OpenGL pixels of the view (y up from the bottom);
// mouse points arrive in window pixels (y down from the top).
#include "platform/win/WinApi.h"

#include <string>

class CGLMenuBar {
 public:
  static constexpr int kMaxButtons = 100;

  enum State : unsigned char { Normal = 0, Disabled = 1, Pressed = 2, Checked = 3 };
  static constexpr unsigned char kRadioFlag = 1;

  CGLMenuBar();

  // The button count the bar works with: the stored count clamped to 0..100.
  int ButtonCount() const;

  void Layout(int viewWidth, int viewHeight);
  // Lays the bar out and draws it; needs a current OpenGL context.
  void Draw(int viewWidth, int viewHeight);

  // The button under a window point in the last layout, -1 for none.
  int HitTest(int x, int y) const;

  bool OnLButtonDown(int x, int y);
  bool OnLButtonUp(int x, int y);
  bool OnMouseMove(int x, int y, std::string& tip);

  int m_buttonCount = 0;
  int m_messages[kMaxButtons] = {};
  int m_images[kMaxButtons] = {};
  HWND m_owner = nullptr;
  unsigned char m_states[kMaxButtons] = {};
  unsigned char m_flags[kMaxButtons] = {};
  std::string m_tips[kMaxButtons];
  int m_iconHeight = 32;
  int m_iconWidth = 32;
  unsigned int m_normalTexture = 0;
  unsigned int m_checkTexture = 0;
  unsigned int m_disableTexture = 0;
  int m_slotCount = 0;
  int m_gap = 2;
  int m_left = 0, m_top = 0, m_right = 0, m_bottom = 0;
  int m_viewWidth = 0, m_viewHeight = 0;
  bool m_panel = true;
  bool m_fixedX = false;
  int m_y = 0;
  int m_x = 0;

 private:
  void Send(int index, WPARAM wParam);
};
