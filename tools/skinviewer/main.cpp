// skinviewer ARCHIVE WINDOW [--quit-after MS]
// Opens the skin archive, attaches the named layout to a new top-level
// window and runs until the window is closed (or the time is up). Slots for
// hosted windows ("hwndobj") get a native child window of the viewer's own,
// and menu bars without a menu get a sample menu, so that a layout shows as
// the program would fill it.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>

#include "NativePanel.h"
#include "platform/Paths.h"
#include "platform/ui/ControlsApi.h"
#include "platform/ui/Menu.h"
#include "platform/win/Application.h"
#include "platform/win/WinApi.h"
#include "skin/Exports.h"
#include "skin/HwndObj.h"
#include "skin/MenuBar.h"
#include "skin/Window.h"
#include "skin/WindowManager.h"

namespace {

// What the viewer's native child window shows: a dark panel with a line of
// text, where the program puts a 3-D view.
constexpr unsigned long kNativeFill = 0x3A4A60;

LRESULT NativeProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg != WM_PAINT) return DefWindowProc(hwnd, msg, wParam, lParam);
  PAINTSTRUCT ps;
  BeginPaint(hwnd, &ps);
  EndPaint(hwnd, &ps);
  skinviewer::PaintNativePanel(qm::win::GetNativeWindowId(hwnd), kNativeFill, "native window");
  return 0;
}

// A menu with more entries than a narrow bar shows.
HMENU SampleMenu() {
  struct Entry {
    const char* text;
    std::initializer_list<const char*> items;
  };
  const Entry entries[] = {
      {"File", {"Open", "Save", "", "Exit"}},
      {"Edit", {"Cut", "Copy", "Paste"}},
      {"View", {"Exploded view", "Toolbar"}},
      {"Teaching", {"Contents"}},
      {"Classroom", {"Connect"}},
      {"Recorder", {"Record", "Stop"}},
      {"Window", {"Cascade"}},
      {"Help", {"About"}},
  };
  HMENU bar = CreateMenu();
  UINT id = 40001;
  for (const Entry& e : entries) {
    HMENU popup = CreatePopupMenu();
    for (const char* item : e.items)
      if (*item)
        AppendMenu(popup, MF_STRING, id++, item);
      else
        AppendMenu(popup, MF_SEPARATOR, 0, nullptr);
    AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), e.text);
  }
  return bar;
}

// Fills the layout's slots and menu bars.
void FillLayout(HWND host) {
  duWindow* w = duGetWinManager()->duGetWindow(host);
  if (!w) return;
  for (int i = 0; i < w->GetPluginCount(); ++i) {
    duPlugin* p = w->GetPluginAt(i);
    if (auto* slot = dynamic_cast<duHwndObj*>(p); slot && std::strcmp(p->GetType(), "hwndobj") == 0) {
      HWND child = CreateWindowEx(0, "SkinViewerNative", "", WS_CHILD, 0, 0, 10, 10, host, nullptr, nullptr, nullptr);
      if (child && slot->Attach(child)) std::printf("native window in \"%s\"\n", p->get_name());
    } else if (auto* bar = dynamic_cast<duMenuBar*>(p); bar && !IsMenu(bar->get_hmenu())) {
      bar->put_hmenu(SampleMenu());
    }
  }
  std::fflush(stdout);
}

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
    case WM_COMMAND:
      // Menu commands (controls' notifications name their window).
      if (lParam == 0) {
        std::printf("command %u\n", static_cast<unsigned>(LOWORD(wParam)));
        std::fflush(stdout);
      }
      return 0;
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
  // The framework's controls ("EDIT" ...) that skin controls host.
  qm::ui::RegisterControlClasses();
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
  WNDCLASSEX native;
  native.style = CS_NATIVEWINDOW;
  native.lpfnWndProc = NativeProc;
  native.lpszClassName = "SkinViewerNative";
  native.hCursor = LoadCursor(nullptr, IDC_ARROW);
  RegisterClassEx(&native);
  HWND hwnd = CreateWindowEx(0, "SkinViewerHost", argv[2], WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, 400, 300,
                             nullptr, nullptr, nullptr, nullptr);
  if (!hwnd || !duGetWinManager()->duAttach(hwnd, argv[2])) {
    std::fprintf(stderr, "skinviewer: the skin has no window \"%s\"\n", argv[2]);
    return 1;
  }
  FillLayout(hwnd);
  if (quitAfter > 0) SetTimer(hwnd, 1, static_cast<UINT>(quitAfter), nullptr);
  int code = qm::win::RunMessageLoop();
  duWindowManager::DestroyInstance();
  return code;
}
