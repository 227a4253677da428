#pragma once
// Real pointer input on the X display, through the XTEST extension: the
// events come from the X server as a user's would, so they go to whatever
// window the server finds under the pointer. Kept apart from Qt's headers
// (Xlib's macros clash with them).

namespace qmtest {

// Moves the pointer to the screen point and clicks the left button there;
// false when there is no display or no XTEST extension.
bool ClickOnScreen(int x, int y);

}  // namespace qmtest
