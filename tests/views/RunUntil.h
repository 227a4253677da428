#pragma once
// Waits for a condition by running the window layer's message loop, for
// tests whose windows change in the X server's or a timer's own time.
#include "platform/win/WinApi.h"

#include <functional>

namespace qmtest {

// Runs the message loop until `done` holds; true when it did. `window` gets
// a timer meanwhile that wakes the loop now and then, so that a condition
// no message announces (a picture on the screen) is looked at again. After
// `limitMs` without success the result is false.
inline bool RunUntil(HWND window, const std::function<bool()>& done, DWORD limitMs = 5000) {
  constexpr UINT_PTR kWakeTimer = 0x5157;
  SetTimer(window, kWakeTimer, 20, nullptr);
  const DWORD start = GetTickCount();
  bool ok = done();
  while (!ok && GetTickCount() - start < limitMs) {
    WaitMessage();
    qm::win::PumpMessages();
    ok = done();
  }
  KillTimer(window, kWakeTimer);
  return ok;
}

}  // namespace qmtest
