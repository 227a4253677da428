/*
 * Lets the user place or drag a band over a still picture of the screen and stores the result as
 * the record rectangle. PrepareCaptureArea or ShowOverScreen opens the window, mouse messages
 * change band_, and ShowBand hands it to Paint through shown_. Releasing the left button takes the
 * band; Escape, or a right click in fixed-size mode, closes the window and leaves recordRect
 * alone. The popup lies at (0, 0) without a border, so mouse positions serve directly as screen
 * coordinates.
 */
#include "recorder/RegionWnd.h"

#include "platform/Format.h"
#include "platform/media/ScreenCapture.h"
#include "platform/ui/ResourceLoader.h"
#include "platform/win/DibBuffer.h"
#include "platform/win/Gdi.h"
#include "recorder/HelperWindow.h"

namespace recorder {

namespace {

constexpr const char* kClassName = "ShiftRegionWindow";
constexpr int kFrameThickness = 3;
constexpr int kCursorIcon = 380;

void InvertBandFrame(HDC dc, const RECT& r) {
  if (IsEmptyBand(r)) return;
  HBRUSH hatch = CreateHatchBrush(HS_BDIAGONAL, RGB(0, 0, 100));
  HGDIOBJ old = SelectObject(dc, hatch);
  const int w = r.right - r.left + 1, h = r.bottom - r.top + 1, t = kFrameThickness;
  PatBlt(dc, r.left, r.top, w, t, PATINVERT);
  PatBlt(dc, r.left, r.bottom - t + 1, w, t, PATINVERT);
  // The side strips start below the top strip and stop above the bottom one. PATINVERT is an XOR,
  // so corners covered twice would turn back into the plain picture. For h = 200 the sides are 194
  // high.
  PatBlt(dc, r.left, r.top + t, t, h - 2 * t, PATINVERT);
  PatBlt(dc, r.right - t + 1, r.top + t, t, h - 2 * t, PATINVERT);
  // The old brush goes back first, because a brush still selected into a DC must not be deleted.
  SelectObject(dc, old);
  DeleteObject(hatch);
}

void DrawLabel(HDC dc, const RECT& band) {
  const std::string text = CRegionWnd::LabelText(band);
  // The font must be selected before the text is measured, or the box would not fit it.
  HGDIOBJ oldFont = SelectObject(dc, GetStockObject(ANSI_VAR_FONT));
  SIZE size{};
  GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &size);
  const POINT at = LabelPosition(band, size.cy);
  HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(WHITE_BRUSH));
  HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
  // The box reaches 4 pixels beyond the text and LabelPosition leaves 5, so the box stays clear of
  // the band.
  RoundRect(dc, at.x - 4, at.y - 4, at.x + size.cx + 4, at.y + size.cy + 4, 10, 10);
  SetBkMode(dc, OPAQUE);
  SetBkColor(dc, RGB(255, 255, 255));
  SetTextColor(dc, RGB(0, 0, 0));
  TextOut(dc, at.x, at.y, text.c_str(), static_cast<int>(text.size()));
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldFont);
}

}  // namespace

CRegionWnd::~CRegionWnd() {
  if (hwnd_ && IsWindow(hwnd_)) DestroyWindow(hwnd_);
}

std::string CRegionWnd::LabelText(const RECT& b) {
  return qm::FormatText("Left : %d  Top : %d  Width : %d  Height : %d", b.left, b.top, b.right - b.left + 1,
                        b.bottom - b.top + 1);
}

bool CRegionWnd::Create() {
  RefreshScreenSize(state_);
  // The program's cross icon is the cursor over the whole window.
  hwnd_ = CreateHelperWindow({kClassName, 0, nullptr, "Mouse Capture Wnd", WS_EX_TOPMOST | WS_EX_TOOLWINDOW,
                              state_.screenWidth, state_.screenHeight, LoadIcon(GetModuleHandle(nullptr), kCursorIcon)},
                             &HelperWindowProc<CRegionWnd>, this);
  if (!hwnd_) return false;
  state_.regionWnd = hwnd_;
  state_.recordRect = {0, 0, state_.screenWidth - 1, state_.screenHeight - 1};
  return true;
}

void CRegionWnd::ShowOverScreen() {
  RefreshScreenSize(state_);
  qm::media::ScreenCapture capture;
  // The picture is taken before the window is shown, or the window would be in it. If that fails,
  // the empty frame makes Paint fill the window with grey.
  if (!capture.Open() || !screen_.Allocate(state_.screenWidth, state_.screenHeight) ||
      !capture.Grab(0, 0, screen_, false))
    screen_ = qm::media::Frame24();
  shown_ = RECT{};
  SetWindowPos(hwnd_, HWND_TOPMOST, 0, 0, state_.screenWidth, state_.screenHeight, SWP_SHOWWINDOW);
  SetForegroundWindow(hwnd_);
  // Without the focus the window would not get the Escape key.
  SetFocus(hwnd_);
  UpdateWindow(hwnd_);
}

void CRegionWnd::PrepareCaptureArea() {
  // Cleared so that this placement is not reported to a window that asked for an earlier pick.
  state_.pickRequested = false;
  RefreshScreenSize(state_);
  switch (state_.captureMode) {
    case CaptureMode::FixedSize:
      band_ = {0, 0, state_.fixedWidth - 1, state_.fixedHeight - 1};
      ShowOverScreen();
      // The band is clamped before its offsets are taken, so BandAtMouse gets one that fits the
      // screen. A band of 320 x 200 at the origin has its centre at (159, 99) and offsets -159,
      // -99, 160, 100. ShowBand has to follow ShowOverScreen, which clears shown_.
      band_ = NormalizeAndClampRect(band_, state_.screenWidth, state_.screenHeight);
      lastBand_ = band_;
      ShowBand(band_);
      offsets_ = OffsetsFromCentre(band_);
      break;
    case CaptureMode::Region:
      ShowOverScreen();
      break;
    case CaptureMode::WholeScreen:
      state_.recordRect = {0, 0, state_.screenWidth - 1, state_.screenHeight - 1};
      break;
  }
}

void CRegionWnd::ShowBand(const RECT& band) {
  shown_ = band;
  // Nothing is drawn here. The whole window is invalidated, so Paint restores the picture under
  // the old band before drawing the new one.
  InvalidateRect(hwnd_, nullptr, FALSE);
}

void CRegionWnd::Hide() {
  shown_ = RECT{};
  ShowWindow(hwnd_, SW_HIDE);
  // Drops the picture, which takes three bytes a pixel, until the next showing.
  screen_ = qm::media::Frame24();
}

void CRegionWnd::OnMouseMove(int x, int y) {
  if (state_.captureMode == CaptureMode::FixedSize) {
    band_ = BandAtMouse(offsets_, x, y, state_.screenWidth, state_.screenHeight);
    // Repainting the whole screen is costly, so a band held still at an edge is not drawn again.
    if (!EqualRect(&band_, &lastBand_)) ShowBand(band_);
    lastBand_ = band_;
  } else if (dragging_) {
    // The anchor is kept apart because normalising loses which corner was pressed. From (300, 200)
    // to (100, 50) the band is 100, 50, 300, 200.
    band_ = NormalizeRect({anchor_.x, anchor_.y, x, y});
    ShowBand(band_);
  }
}

void CRegionWnd::OnLButtonDown(int x, int y) {
  // In fixed-size mode the band already follows the mouse, and only the release counts.
  if (state_.captureMode == CaptureMode::FixedSize) return;
  anchor_ = {x, y};
  band_ = {x, y, x, y};
  ShowBand(band_);
  dragging_ = true;
}

void CRegionWnd::OnLButtonUp() {
  if (state_.captureMode != CaptureMode::FixedSize) {
    band_ = NormalizeRect(band_);
    dragging_ = false;
  }
  lastBand_ = band_;
  Hide();
  // A click without a drag leaves a band of one pixel, which counts as empty: recordRect stays as
  // it was and the requester gets no message.
  if (IsEmptyBand(lastBand_)) return;
  state_.recordRect = NormalizeRect(lastBand_);
  if (state_.pickRequested && state_.pickRequester) PostMessage(state_.pickRequester, kRegionPickedMsg, 0, 0);
}

void CRegionWnd::OnEscape() {
  if (state_.captureMode != CaptureMode::FixedSize) {
    band_ = NormalizeRect(band_);
    lastBand_ = band_;
    dragging_ = false;
  }
  Hide();
}

void CRegionWnd::Paint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd_, &ps);
  RECT all;
  GetClientRect(hwnd_, &all);
  // A positive biHeight means the rows are stored from the bottom up. The picture is drawn first
  // on every paint, so the inverted frame never lands on an earlier one.
  if (screen_.width > 0) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = screen_.width;
    info.bmiHeader.biHeight = screen_.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    SetDIBitsToDevice(dc, 0, 0, screen_.width, screen_.height, 0, 0, 0, screen_.height, screen_.bits.data(), &info,
                      DIB_RGB_COLORS);
  } else {
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
  }
  if (!IsEmptyBand(shown_)) {
    InvertBandFrame(dc, shown_);
    DrawLabel(dc, shown_);
  }
  EndPaint(hwnd_, &ps);
}

LRESULT CRegionWnd::Handle(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_PAINT:
      Paint();
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_MOUSEMOVE:
      OnMouseMove(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
      return 0;
    case WM_LBUTTONDOWN:
      OnLButtonDown(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
      return 0;
    case WM_LBUTTONUP:
      OnLButtonUp();
      return 0;
    case WM_RBUTTONDOWN:
      if (state_.captureMode == CaptureMode::FixedSize) Hide();
      return 0;
    case WM_KEYDOWN:
      if (wParam == VK_ESCAPE) {
        OnEscape();
        return 0;
      }
      break;
    default:
      break;
  }
  return DefWindowProc(hwnd_, msg, wParam, lParam);
}

}  // namespace recorder
