#pragma once
// Real key input on the X display through the XTEST extension, for the
// login window's tests; kept apart from Qt's headers (Xlib's macros clash
// with them).
#include <string>

namespace qmtest {

// Types the text (letters, digits, blanks and the punctuation of a US
// layout), as a user would, into whatever window has the focus; false when
// there is no display or no XTEST extension.
bool TypeOnScreen(const std::string& text);
// Presses and releases one named key ("Return", "Escape", "Tab").
bool PressKeyOnScreen(const char* keyName);

}  // namespace qmtest
