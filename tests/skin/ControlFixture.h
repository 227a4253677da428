#pragma once
// Include once per test program (it includes SkinFixtures.h). A skin of the
// built-in control classes attached to a host that records the events it is
// told of, with helpers that send the host mouse and key input.
#include "SkinFixtures.h"

#include <tinyxml.h>

#include "platform/win/Gdi.h"
#include "skin/HostEvents.h"

namespace skintest {

// The plugin list naming every built-in type of the engine's factory.
inline std::string BuiltInPlugins() {
  std::string list;
  for (int i = 0; i < kBuiltInControlTypeCount; ++i)
    list += std::string("<p type=\"") + kBuiltInControlTypes[i] + "\" dll=\"qmasm\" proc=\"duCreateObject\" />";
  return list;
}

// An event the host heard of (the common mouse events left out).
struct Heard {
  std::string source;
  std::intptr_t id;
  std::intptr_t first;
  std::intptr_t second;
  bool operator==(const Heard&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Heard& h) {
  return os << h.source << ":" << h.id << "(" << h.first << "," << h.second << ")";
}

inline std::vector<Heard>& HostHeard() {
  static std::vector<Heard> heard;
  return heard;
}

// Every event id the host was told of, the common ones too.
inline std::vector<std::intptr_t>& HostIds() {
  static std::vector<std::intptr_t> ids;
  return ids;
}

// The commands (WM_COMMAND ids) the host got.
inline std::vector<UINT>& HostCommands() {
  static std::vector<UINT> commands;
  return commands;
}

// What the host does when it hears a control event.
inline std::function<void(duPlugin* source, const Heard& heard)>& HostAction() {
  static std::function<void(duPlugin*, const Heard&)> action;
  return action;
}

inline LRESULT ControlHostProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == qm::kWmSkinNotify) {
    auto* src = reinterpret_cast<duPlugin*>(wParam);
    auto* rec = reinterpret_cast<duNotifyRecord*>(lParam);
    HostIds().push_back(rec->id);
    if (rec->id >= 0xF00) return 0;
    HostHeard().push_back({src ? src->get_name() : "", rec->id, rec->first, rec->second});
    if (auto fn = HostAction()) fn(src, HostHeard().back());
    return 0;
  }
  if (msg == WM_COMMAND) {
    HostCommands().push_back(LOWORD(wParam));
    return 0;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

class ControlTest : public SkinTest {
 protected:
  void SetUp() override {
    SkinTest::SetUp();
    HostHeard().clear();
    HostIds().clear();
    HostCommands().clear();
    HostAction() = nullptr;
    static bool registered = false;
    if (!registered) {
      WNDCLASSEX wc;
      wc.lpfnWndProc = ControlHostProc;
      wc.lpszClassName = "SkinControlHost";
      ASSERT_NE(RegisterClassEx(&wc), 0);
      registered = true;
    }
  }
  void TearDown() override {
    HostAction() = nullptr;
    duWindowManager::DestroyInstance();
    if (m_host && IsWindow(m_host)) ::DestroyWindow(m_host);
    SkinTest::TearDown();
  }
  // Opens a skin of the tree "cw" (and the theme) and attaches it.
  duWindow* Open(const std::string& children, const std::string& theme = "<theme />", int width = 200,
                 int height = 120) {
    std::string tree = "<duwindow name=\"cw\" width=\"" + std::to_string(width) + "\" height=\"" +
                       std::to_string(height) + "\">" + children + "</duwindow>";
    if (!OpenDescription(Description(tree, BuiltInPlugins(), theme))) return nullptr;
    m_host =
        CreateWindowEx(0, "SkinControlHost", "", WS_POPUP, 0, 0, width, height, nullptr, nullptr, nullptr, nullptr);
    if (!duWindowManager::Instance()->duAttach(m_host, "cw")) return nullptr;
    m_window = duWindowManager::Instance()->duGetWindow(m_host);
    return m_window;
  }
  template <typename T = duPlugin>
  T* Find(const char* name) const {
    return dynamic_cast<T*>(m_window->FindPlugin(name));
  }
  LRESULT Mouse(UINT msg, int x, int y, WPARAM keys = 0) { return SendMessage(m_host, msg, keys, MAKELPARAM(x, y)); }
  void Wheel(int delta, int x, int y) {
    SendMessage(m_host, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(delta)), MAKELPARAM(x, y));
  }
  void Key(UINT key) { SendMessage(m_host, WM_KEYDOWN, key, 1); }
  HWND m_host = nullptr;
  duWindow* m_window = nullptr;
};

}  // namespace skintest
