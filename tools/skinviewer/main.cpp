// skinviewer ARCHIVE WINDOW [--quit-after MS]
// Opens the skin archive, attaches the named layout to a new top-level
// window and runs until the window is closed (or the time is up).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/Paths.h"
#include "platform/win/Application.h"
#include "platform/win/WinApi.h"
#include "skin/Exports.h"
#include "skin/Window.h"
#include "skin/WindowManager.h"

namespace {

LRESULT HostProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case qm::kWmSkinNotify: {
      auto* src = reinterpret_cast<duPlugin*>(wParam);
      auto* rec = reinterpret_cast<duNotifyRecord*>(lParam);
      std::printf("event 0x%lX from \"%s\" (%ld, %ld)\n", static_cast<long>(rec->id),
                  src && src->get_name() ? src->get_name() : "", static_cast<long>(rec->first),
                  static_cast<long>(rec->second));
      std::fflush(stdout);
      return 0;
    }
    case WM_TIMER:
      if (wParam == 1) ::DestroyWindow(hwnd);
      return 0;
    case WM_CLOSE:
      ::DestroyWindow(hwnd);
      return 0;
    case WM_DESTROY:
      ::PostQuitMessage(0);
      return 0;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

// The engine's messages go to standard error: a viewer run from a script
// must not wait on a message box.
void ReportToStandardError(const char* text, const char* caption) {
  std::string line = text ? text : "";
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  std::fprintf(stderr, "skinviewer: %s: %s\n", caption ? caption : "", line.c_str());
}

// So does the engine's debugger output: the script's errors and its
// OutputDebugString lines.
void DebugToStandardError(const std::string& text) {
  std::string line = text;
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  std::fprintf(stderr, "skinviewer: %s\n", line.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s ARCHIVE WINDOW [--quit-after MS]\n", argv[0]);
    return 2;
  }
  qm::win::StartApplication(argc, argv);
  int quitAfter = 0;
  for (int i = 3; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--quit-after") == 0) quitAfter = std::atoi(argv[i + 1]);

  duWindowManager::SetMessageFunction(ReportToStandardError);
  du::SetDebugSink(DebugToStandardError);
  std::string archive = qm::ResolvePath(argv[1]);
  if (archive.find('/') == std::string::npos) archive = "./" + archive;
  if (!duLoadStyle(archive.c_str())) {
    std::fprintf(stderr, "skinviewer: cannot open the skin %s\n", archive.c_str());
    return 1;
  }
  WNDCLASSEX wc;
  wc.lpfnWndProc = HostProc;
  wc.lpszClassName = "SkinViewerHost";
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  RegisterClassEx(&wc);
  HWND hwnd = CreateWindowEx(0, "SkinViewerHost", argv[2], WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, 400, 300,
                             nullptr, nullptr, nullptr, nullptr);
  if (!hwnd || !duGetWinManager()->duAttach(hwnd, argv[2])) {
    std::fprintf(stderr, "skinviewer: the skin has no window \"%s\"\n", argv[2]);
    return 1;
  }
  if (quitAfter > 0) SetTimer(hwnd, 1, static_cast<UINT>(quitAfter), nullptr);
  int code = qm::win::RunMessageLoop();
  duWindowManager::DestroyInstance();
  return code;
}
