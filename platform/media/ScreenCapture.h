#pragma once
// Grabs rectangles of the X screen (MIT-SHM when the server offers it) with
// the mouse cursor composited at its place. One object holds one display
// connection and is used by one thread.
#include <memory>
#include <string>

#include "platform/media/Frame.h"

namespace qm::media {

class ScreenCapture {
 public:
  ScreenCapture();
  ~ScreenCapture();
  ScreenCapture(const ScreenCapture&) = delete;
  ScreenCapture& operator=(const ScreenCapture&) = delete;

  // Connects to the display of $DISPLAY; false with Error() set when it cannot.
  bool Open();
  int ScreenWidth() const;
  int ScreenHeight() const;
  // Copies the screen rectangle (left, top, frame.width x frame.height after
  // Allocate) into frame; with drawCursor the cursor image is drawn with its
  // hot spot at the pointer. Parts outside the screen stay black. False with
  // Error() set when the server refuses the image.
  bool Grab(int left, int top, Frame24& frame, bool drawCursor);
  const std::string& Error() const { return error_; }

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::string error_;
};

// The keys that interrupt a recording, grabbed on the whole screen while a
// recording runs, so that they reach the recorder whichever window has the
// focus.
class InterruptKeys {
 public:
  InterruptKeys();
  ~InterruptKeys();
  InterruptKeys(const InterruptKeys&) = delete;
  InterruptKeys& operator=(const InterruptKeys&) = delete;

  // Grabs Escape; false when there is no display or another client holds
  // the key (try again later).
  bool Grab();
  // The virtual-key code of a grabbed key pressed since the last call, or 0.
  int Poll();
  // Gives the keys back; also done by the destructor.
  void Release();
  bool Grabbed() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace qm::media
