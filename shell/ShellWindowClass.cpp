/*
 * Registers a window class with fixed looks under the caller's name; a name already registered for
 * this module counts as success, so callers may ask again before each window.
 */
#include "shell/ShellWindowClass.h"

#include <cstdint>

#include "platform/ui/Wnd.h"

namespace qm::shell {

bool RegisterShellWindowClass(const char* name) {
  WNDCLASSEX existing;
  if (GetClassInfoEx(GetModuleHandle(nullptr), name, &existing)) return true;
  WNDCLASSEX wc;
  wc.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
  wc.lpfnWndProc = &FrameworkWindowProc;
  wc.hInstance = GetModuleHandle(nullptr);
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::intptr_t>(COLOR_WINDOW + 1));
  wc.lpszClassName = name;
  return RegisterClassEx(&wc) != 0;
}

}  // namespace qm::shell
