#pragma once
// Keys and the mouse on the X display as another program sees them, for the
// recorder's tests: a key pressed or the left button moved through the XTEST
// extension, a key grabbed by some client or held by the test itself.
struct xcb_connection_t;

namespace qm::test {

// Presses and releases the key of the keysym name ("Escape") on $DISPLAY.
bool PressKeyOnDisplay(const char* keysymName);
// Moves the pointer to the screen point and presses or releases the left
// button there on $DISPLAY.
bool LeftButtonOnDisplay(int x, int y, bool press);
// True when another client holds a grab of the key on the root window.
bool KeyGrabbedOnDisplay(const char* keysymName);

// A grab of the key on the root window, held on a connection of its own
// while the object lives. The grab is tried through XCB, whose checked
// request reports its own refusal: Xlib's error handler is one for the whole
// process, and the code under test may set it from another thread.
class KeyHeldOnDisplay {
 public:
  explicit KeyHeldOnDisplay(const char* keysymName);
  ~KeyHeldOnDisplay();
  KeyHeldOnDisplay(const KeyHeldOnDisplay&) = delete;
  KeyHeldOnDisplay& operator=(const KeyHeldOnDisplay&) = delete;

  // False when another client held the key (or there is no display).
  bool Held() const { return held_; }
  // Whether another client refused the grab.
  bool Refused() const { return refused_; }

 private:
  xcb_connection_t* connection_ = nullptr;
  unsigned root_ = 0;
  unsigned char code_ = 0;
  bool held_ = false;
  bool refused_ = false;
};

}  // namespace qm::test
