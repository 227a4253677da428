#pragma once
// Keys and the mouse on the X display as another program sees them, for the
// recorder's tests: a key pressed or the left button moved through the XTEST
// extension, and whether a key is grabbed by some client.
namespace qm::test {

// Presses and releases the key of the keysym name ("Escape") on $DISPLAY.
bool PressKeyOnDisplay(const char* keysymName);
// Moves the pointer to the screen point and presses or releases the left
// button there on $DISPLAY.
bool LeftButtonOnDisplay(int x, int y, bool press);
// True when another client holds a grab of the key on the root window.
bool KeyGrabbedOnDisplay(const char* keysymName);

}  // namespace qm::test
