#pragma once
// A translucent progress bar with a caption, drawn in a view's overlay
// pass in OpenGL pixels (y up from the bottom).
#include <string>

class CGLProgressBar {
 public:
  // Filled length in pixels: the width times (position - minimum) /
  // (maximum - minimum) in integers, 0 when maximum equals minimum; never
  // below 0 nor above the width.
  int FilledLength() const;
  // The caption, or the position as "%d%%" when the caption is empty.
  std::string CaptionText() const;

  // Draws with the stored viewport size; nothing below 2 x 2 pixels.
  void Draw();

  int m_left = 0, m_top = 0, m_right = 0, m_bottom = 0;
  int m_min = 0, m_max = 0, m_pos = 0;
  int m_viewportWidth = 0, m_viewportHeight = 0;
  std::string m_caption;
};
