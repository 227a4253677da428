/*
 * Computes the bar's filled width and its caption without needing OpenGL.
 */
#include "views/GLProgressBar.h"

#include <algorithm>
#include <cstdio>

int CGLProgressBar::FilledLength() const {
  const long long width = static_cast<long long>(m_right) - m_left;
  const long long range = static_cast<long long>(m_max) - m_min;
  if (range == 0 || width <= 0) return 0;
  // Multiplying before dividing keeps the fraction, in 64 bits against overflow: width 200, range
  // 0 to 3, position 1 gives 66.
  const long long filled = width * (static_cast<long long>(m_pos) - m_min) / range;
  return static_cast<int>(std::clamp(filled, 0LL, width));
}

std::string CGLProgressBar::CaptionText() const {
  if (!m_caption.empty()) return m_caption;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%d%%", m_pos);
  return buf;
}
