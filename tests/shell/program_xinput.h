#pragma once
// More real input on the X display through the XTEST extension than the
// shared helpers give: the right button, the pointer moved alone and keys
// held together. Kept apart from Qt's headers (Xlib's macros clash with
// them).

#include <vector>

namespace qmtest {

// A window's place on the screen.
struct ScreenRect {
  int x = 0, y = 0, width = 0, height = 0;
};

// The mapped child windows of a top-level window (native child windows,
// such as the 3-D views), on the screen.
std::vector<ScreenRect> MappedChildrenOf(unsigned long topLevel);

// Moves the pointer to the screen point and clicks the right button there;
// false when there is no display or no XTEST extension.
bool RightClickOnScreen(int x, int y);
// Moves the pointer to the screen point and clicks the left button there
// twice in a row, as a double click.
bool DoubleClickOnScreen(int x, int y);
// Moves the pointer to the screen point without a click.
bool MovePointerOnScreen(int x, int y);
// Turns the wheel one notch (towards the user when `down`) at the point.
bool WheelOnScreen(int x, int y, bool down);
// Holds the first named key ("Control_L") while the second ("s") is pressed
// and released.
bool PressChordOnScreen(const char* held, const char* key);

// Whether the X input focus lies in the top-level window or one of its
// children.
bool HasInputFocus(unsigned long topLevel);

}  // namespace qmtest
