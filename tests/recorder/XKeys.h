#pragma once
// Keys on the X display as another program sees them, for the recorder's
// tests: a key pressed through the XTEST extension, and whether a key is
// grabbed by some client.
namespace qm::test {

// Presses and releases the key of the keysym name ("Escape") on $DISPLAY.
bool PressKeyOnDisplay(const char* keysymName);
// True when another client holds a grab of the key on the root window.
bool KeyGrabbedOnDisplay(const char* keysymName);

}  // namespace qm::test
