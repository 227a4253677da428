/*
 * Draws the frame around the recorded rectangle as a window cut down to its corner marks, so
 * painting is one plain fill. Create must come first: it puts the handle in the shared state, from
 * which the record thread's job takes it. That thread only posts messages, and Handle turns them
 * into SetupRegion, PaintBorder, showing and hiding.
 */
#include "recorder/FlashingWnd.h"

#include "platform/win/Gdi.h"
#include "recorder/CaptureArea.h"
#include "recorder/HelperWindow.h"
#include "recorder/RecordThread.h"

namespace recorder {

namespace {
constexpr const char* kClassName = "QuillmarFlashingWnd";
}  // namespace

CFlashingWnd::~CFlashingWnd() {
  if (hwnd_ && IsWindow(hwnd_)) DestroyWindow(hwnd_);
}

bool CFlashingWnd::Create() {
  hwnd_ = CreateHelperWindow({kClassName, 0, nullptr, "Flashing", WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_TRANSPARENT,
                              GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)},
                             &HelperWindowProc<CFlashingWnd>, this);
  if (!hwnd_) return false;
  state_.flashingWnd = hwnd_;
  return true;
}

void CFlashingWnd::SetupRegion(int left, int top, int width, int height) {
  framed_ = {left, top, left + width - 1, top + height - 1};
  const RECT at = FlashingWindowRect(left, top, width, height);
  SetWindowPos(hwnd_, HWND_TOPMOST, at.left, at.top, at.right - at.left, at.bottom - at.top, SWP_NOACTIVATE);
  // The system owns the region after SetWindowRgn, so it must not be deleted or reused here.
  SetWindowRgn(hwnd_, CreateFlashingRegion(width, height), TRUE);
}

void CFlashingWnd::PaintBorder(COLORREF colour) {
  colour_ = colour;
  // Until SetupRegion has run, framed_ is all zero and the colour is only kept for a later
  // WM_PAINT.
  if (framed_.left < framed_.right && framed_.top < framed_.bottom) {
    InvalidateRect(hwnd_, nullptr, FALSE);
    UpdateWindow(hwnd_);
  }
}

LRESULT CFlashingWnd::Handle(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_ERASEBKGND:
      // Claims the background as erased, so that no other colour shows before WM_PAINT fills the
      // marks.
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd_, &ps);
      RECT all;
      GetClientRect(hwnd_, &all);
      HBRUSH brush = CreateSolidBrush(colour_);
      FillRect(dc, &all, brush);
      DeleteObject(brush);
      EndPaint(hwnd_, &ps);
      return 0;
    }
    case kFlashShowMsg:
      if (wParam) {
        const RECT& r = state_.recordRect;
        SetupRegion(r.left, r.top, r.right - r.left + 1, r.bottom - r.top + 1);
        // Showing without activation leaves the keyboard focus where it was.
        ShowWindow(hwnd_, SW_SHOWNOACTIVATE);
      } else {
        ShowWindow(hwnd_, SW_HIDE);
      }
      return 0;
    case kFlashPaintMsg:
      PaintBorder(static_cast<COLORREF>(wParam));
      return 0;
    default:
      return DefWindowProc(hwnd_, msg, wParam, lParam);
  }
}

}  // namespace recorder
