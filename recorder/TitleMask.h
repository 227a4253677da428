#pragma once
// The program's title drawn into every recorded frame. The text is drawn
// once on the main thread into a coverage mask; the record thread lays the
// mask over each frame in the title's colour.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/media/Frame.h"

namespace recorder {

struct TitleMask {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> coverage;  // rows top-down, 0 none to 255 full
};

// The title in the default font of a drawing context, at most maxWidth x
// maxHeight pixels; empty for an empty title.
TitleMask RenderTitleMask(const std::string& title, int maxWidth, int maxHeight);

// Lays the mask over the frame at (x, y) in yellow, clipped to the frame.
void DrawTitle(qm::media::Frame24& frame, const TitleMask& mask, int x, int y);

// Where the title goes in a frame.
constexpr int kTitleX = 120;
constexpr int kTitleY = 3;

}  // namespace recorder
