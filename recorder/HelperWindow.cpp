/*
 * Creates a hidden popup bound to its C++ object, registering the window class on first use.
 */
#include "recorder/HelperWindow.h"

namespace recorder {

HWND CreateHelperWindow(const HelperWindowSpec& spec, WNDPROC proc, void* self) {
  HINSTANCE instance = GetModuleHandle(nullptr);
  WNDCLASSEX wc;
  if (!GetClassInfoEx(instance, spec.className, &wc)) {
    wc = WNDCLASSEX();
    wc.style = spec.classStyle;
    wc.lpfnWndProc = DefWindowProc;
    wc.hInstance = instance;
    wc.hCursor = spec.cursor ? spec.cursor : LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = spec.background;
    wc.lpszClassName = spec.className;
    if (!RegisterClassEx(&wc)) return nullptr;
  }
  HWND hwnd = CreateWindowEx(spec.exStyle, spec.className, spec.title, WS_POPUP, 0, 0, spec.width, spec.height, nullptr,
                             nullptr, instance, nullptr);
  if (!hwnd) return nullptr;
  // The class is registered with DefWindowProc, so messages sent during creation do not reach the
  // object. The user data goes in before the procedure, because HelperWindowProc reads the object
  // from it.
  SetWindowLongPtr(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  SetWindowLongPtr(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(proc));
  return hwnd;
}

}  // namespace recorder
