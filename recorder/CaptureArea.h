#pragma once
// Rectangle arithmetic of the capture area: inclusive screen rectangles
// (left, top, right, bottom all inside), the band that follows the mouse,
// and the shape of the flashing frame around a recorded rectangle.
#include "platform/win/Gdi.h"
#include "platform/win/WinApi.h"

namespace recorder {

// Swaps the sides so that left <= right and top <= bottom.
RECT NormalizeRect(RECT r);
// Normalises r, then moves it onto a w x h screen keeping its size, and
// shrinks it to the screen when it is larger.
RECT NormalizeAndClampRect(RECT r, int w, int h);

// The offsets of a band's sides from its centre, for a band that follows
// the mouse.
struct BandOffsets {
  int left = 0, top = 0, right = 0, bottom = 0;
};
BandOffsets OffsetsFromCentre(const RECT& band);
// The band around the mouse at (x, y), pushed back onto the screen with its
// size kept.
RECT BandAtMouse(const BandOffsets& o, int x, int y, int w, int h);

// A band of width or height 1 (or less) picks nothing.
bool IsEmptyBand(const RECT& band);

// Where the band's label goes: above the band when there is room, else
// below it.
POINT LabelPosition(const RECT& band, int textHeight);

// The flashing frame's window region for a recorded rectangle of width x
// height: four corner marks 4 pixels thick and 24 long just outside it. The
// window lies at (left - 4, top - 4); the region is in window coordinates.
HRGN CreateFlashingRegion(int width, int height);
// The window rectangle of the flashing frame around the recorded rectangle.
RECT FlashingWindowRect(int left, int top, int width, int height);

}  // namespace recorder
