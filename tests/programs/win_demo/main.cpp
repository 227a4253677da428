// A frameless window with a caption band and sizing borders, drawn through
// the window layer's device contexts. The caption band moves the window and
// the borders size it (WM_NCHITTEST); after start the program also moves
// and resizes the window itself, gives it rounded corners and, with
// --quit-after MS, ends on its own.
#include <QApplication>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/win/Gdi.h"
#include "platform/win/WinApi.h"

namespace {

// Opens one popup window and drives it from its window procedure. main creates the window and its
// timers, then the message loop feeds CALLBACK_Proc. Hit testing tells the layer which parts move
// or size the window, and a size change renews the rounded region and asks for a repaint.
// Destroying the window posts the quit message that ends the loop.
constexpr int kCaption = 32;
constexpr int kBorder = 5;
constexpr UINT_PTR kTimerMove = 1;
constexpr UINT_PTR kTimerQuit = 2;
// Counts the ticks of the move timer and so selects its next action.
int g_step = 0;

void Paint(HWND h) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(h, &ps);
  RECT rc;
  GetClientRect(h, &rc);
  // Compose in a paint buffer, then one copy to the window.
  HDC mem = CreateCompatibleDC(dc);
  // Made from dc and not from mem, because a new memory context starts with a monochrome bitmap. A
  // client rectangle starts at 0, so right and bottom are its width and height.
  HBITMAP buf = CreateCompatibleBitmap(dc, rc.right, rc.bottom);
  HGDIOBJ old = SelectObject(mem, buf);
  HBRUSH body = CreateSolidBrush(RGB(236, 239, 244));
  FillRect(mem, &rc, body);
  RECT band{0, 0, rc.right, kCaption};
  HBRUSH cap = CreateSolidBrush(RGB(32, 74, 135));
  FillRect(mem, &band, cap);
  // A negative height asks for a character height of 15 pixels instead of a cell height.
  HFONT font = CreateFont(-15, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, ANTIALIASED_QUALITY, 0, "Tahoma");
  HGDIOBJ oldFont = SelectObject(mem, font);
  SetBkMode(mem, TRANSPARENT);
  SetTextColor(mem, RGB(255, 255, 255));
  RECT title{12, 0, rc.right - 12, kCaption};
  DrawText(mem, "Window layer demo - drag the band to move, the edges to size", -1, &title,
           DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
  SetTextColor(mem, RGB(40, 40, 40));
  char text[128];
  std::snprintf(text, sizeof text, "Client %ld x %ld", static_cast<long>(rc.right), static_cast<long>(rc.bottom));
  RECT mid{0, kCaption, rc.right, rc.bottom};
  DrawText(mem, text, -1, &mid, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(32, 74, 135));
  HGDIOBJ oldPen = SelectObject(mem, pen);
  // Rectangle fills its inside with the current brush; without the null brush it would cover the
  // text drawn before.
  SelectObject(mem, GetStockObject(NULL_BRUSH));
  Rectangle(mem, 0, 0, rc.right, rc.bottom);
  BitBlt(dc, 0, 0, rc.right, rc.bottom, mem, 0, 0, SRCCOPY);
  // GDI objects must not be deleted while selected, so the old ones go back in before the
  // deletions.
  SelectObject(mem, oldPen);
  SelectObject(mem, oldFont);
  SelectObject(mem, old);
  DeleteObject(pen);
  DeleteObject(font);
  DeleteObject(cap);
  DeleteObject(body);
  DeleteObject(buf);
  DeleteDC(mem);
  EndPaint(h, &ps);
}

void Shape(HWND h) {
  RECT rc;
  GetClientRect(h, &rc);
  // The window owns the region after this call, so it is not deleted here. Since the region has a
  // fixed size, it must be built again at each size change.
  SetWindowRgn(h, CreateRoundRectRgn(0, 0, rc.right, rc.bottom, 16, 16), TRUE);
}

LRESULT CALLBACK_Proc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  switch (m) {
    case WM_NCHITTEST: {
      // The macros keep the sign, as screen coordinates can be negative with several monitors.
      POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
      ScreenToClient(h, &p);
      RECT rc;
      GetClientRect(h, &rc);
      const bool l = p.x < kBorder, r = p.x >= rc.right - kBorder, t = p.y < kBorder, b = p.y >= rc.bottom - kBorder;
      // Corners come before edges, because a corner point also meets both edge conditions. At 360
      // by 220, (357, 2) is HTTOPRIGHT, (357, 100) is HTRIGHT and (100, 20) is HTCAPTION.
      if (t && l) return HTTOPLEFT;
      if (t && r) return HTTOPRIGHT;
      if (b && l) return HTBOTTOMLEFT;
      if (b && r) return HTBOTTOMRIGHT;
      if (l) return HTLEFT;
      if (r) return HTRIGHT;
      if (t) return HTTOP;
      if (b) return HTBOTTOM;
      return p.y < kCaption ? HTCAPTION : HTCLIENT;
    }
    case WM_GETMINMAXINFO: {
      auto* mm = reinterpret_cast<MINMAXINFO*>(lp);
      mm->ptMinTrackSize = POINT{240, 120};
      return 0;
    }
    case WM_SIZE:
      Shape(h);
      // The whole area is repainted, since the outline and the centred text depend on the size. No
      // erase is needed because Paint covers everything.
      InvalidateRect(h, nullptr, FALSE);
      return 0;
    case WM_PAINT:
      Paint(h);
      return 0;
    case WM_TIMER:
      if (wp == kTimerMove) {
        // Moved and sized through the layer, as a user's drag would.
        ++g_step;
        // The first tick, after about 300 ms, only moves the window; the second only sizes it to
        // 480 by 300 and stops the timer.
        if (g_step == 1) SetWindowPos(h, nullptr, 160, 120, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        if (g_step == 2) SetWindowPos(h, nullptr, 0, 0, 480, 300, SWP_NOMOVE | SWP_NOZORDER);
        if (g_step >= 2) KillTimer(h, kTimerMove);
      } else if (wp == kTimerQuit) {
        DestroyWindow(h);
      }
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProc(h, m, wp, lp);
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Must precede the QApplication constructor, which picks the platform plugin. A value already
  // set in the environment is kept.
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "xcb", 1);
  QApplication app(argc, argv);
  int quitAfter = 0;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--quit-after") == 0) quitAfter = std::atoi(argv[i + 1]);

  WNDCLASSEX wc;
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = CALLBACK_Proc;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.lpszClassName = "QmWinDemo";
  RegisterClassEx(&wc);
  HWND h = CreateWindowEx(0, "QmWinDemo", "Window layer demo", WS_POPUP | WS_VISIBLE | WS_MAXIMIZEBOX, 40, 40, 360, 220,
                          nullptr, nullptr, nullptr, nullptr);
  if (!h) return 1;
  SetTimer(h, kTimerMove, 300, nullptr);
  if (quitAfter > 0) SetTimer(h, kTimerQuit, static_cast<UINT>(quitAfter), nullptr);
  return qm::win::RunMessageLoop();
}
