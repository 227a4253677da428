#pragma once
// The root control of every tree and the engine's side of one host window:
// it keeps the tree's controls in a z-ordered list, replaces the host's
// window procedure, routes mouse, keyboard, timer, sizing and paint messages
// to the controls and paints them all into one off-screen buffer.
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "skin/PaintBuffer.h"
#include "skin/Plugin.h"

class duWindow : public duPlugin {
 public:
  duWindow();
  ~duWindow() override;

  // --- overrides ------------------------------------------------------------
  void RegisterControlProperty() override;
  void OnCreate() override;
  void DrawObject(HDC dc, const RECT* area, std::uint8_t* bits) override;
  void Resize(const RECT* parentArea) override;
  const duDispTable* GetDispTable() const override;

  // --- own operations -------------------------------------------------------
  LRESULT WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  BOOL RemovePlugin(const char* name);
  void SetFocusPlugin(duPlugin* plugin);
  duPlugin* GetFocusPlugin() const { return m_focus.get(); }
  duPlugin* GetHotPlugin() const { return m_hot.get(); }
  duPlugin* GetCapturePlugin() const { return m_capture.get(); }
  WNDPROC GetWndProc() const { return m_hostProc; }
  int GetPluginCount() const { return static_cast<int>(m_plugins.size()); }
  duPlugin* GetPluginAt(int index) const;

  int get_captionheight() const { return m_captionHeight; }
  void put_captionheight(int v) { m_captionHeight = v; }
  int get_minwidth() const { return m_minWidth; }
  void put_minwidth(int v) { m_minWidth = v; }
  int get_minheight() const { return m_minHeight; }
  void put_minheight(int v) { m_minHeight = v; }
  int get_maxwidth() const { return m_maxWidth; }
  void put_maxwidth(int v) { m_maxWidth = v; }
  int get_maxheight() const { return m_maxHeight; }
  void put_maxheight(int v) { m_maxHeight = v; }
  int get_x() const { return m_x; }
  void put_x(int v) { m_x = v; }
  int get_y() const { return m_y; }
  void put_y(int v) { m_y = v; }
  int get_bordersize() const { return m_borderSize; }
  void put_bordersize(int v) { m_borderSize = v; }
  const char* get_rgn() const { return m_rgn.c_str(); }
  void put_rgn(const char* v) { m_rgn = du::CutText(v ? v : ""); }

  // --- used by the rest of the engine -------------------------------------
  // Registers the name, appends the control to the list and re-sorts.
  void InsertPlugin(duPlugin* plugin);
  // False (and a debugger line) when the name is taken or empty.
  bool RegisterPluginName(duPlugin* plugin);
  void SortPluginsByZorder();
  void PaintWindow(HDC dc);
  // The control of that name in this window, or null.
  duPlugin* FindPlugin(const char* name) const;
  bool AddHook(duPlugin* plugin);
  BOOL SetPluginCapture(duPlugin* plugin);
  BOOL ReleasePluginCapture(duPlugin* plugin);
  BOOL SetPluginTimer(duPlugin* plugin, UINT id, UINT intervalMs);
  BOOL KillPluginTimer(duPlugin* plugin, UINT id);
  int HitTestBorder(POINT screenPoint);
  // Relayout to a new client size (and the region).
  void Relayout(int width, int height);
  // Puts the host's own procedure back (before the window is destroyed).
  void Unsubclass();
  // Whether a message or event is being handled by this window right now;
  // the manager defers destroying a busy window.
  bool IsBusy() const { return m_busy > 0; }
  void EnterBusy() { ++m_busy; }
  // Whether the caller runs on the thread that attached the host.
  bool OnHostThread() const { return std::this_thread::get_id() == m_thread; }
  void LeaveBusy() { --m_busy; }

 private:
  // After a call that may have removed `p` (known by `name`): whether it is
  // still in the window.
  bool StillThere(duPlugin* p, const std::string& name) const;
  void RouteMouse(UINT msg, WPARAM wParam, LPARAM lParam);
  bool VisibleAt(duPlugin* p, POINT pt) const;
  void ApplyRegion(int width, int height);
  void DrawPlugin(duPlugin* p, HDC bufferDc, std::uint8_t* bits, int width, int height);

  int m_captionHeight = -1;
  int m_minWidth = 0;
  int m_minHeight = 0;
  int m_maxWidth = 0;
  int m_maxHeight = 0;
  int m_x = 0;
  int m_y = 0;
  int m_borderSize = 0;
  std::string m_rgn;
  int m_lastHitTest = 0;
  bool m_sizeMove = false;
  int m_savedDrag = 1;
  duPluginRef m_focus;
  duPluginRef m_hot;
  duPluginRef m_capture;
  WNDPROC m_hostProc = nullptr;
  HWND m_subclassed = nullptr;
  std::vector<duPlugin*> m_plugins;
  std::vector<duPluginRef> m_hooks;
  std::map<UINT, duPluginRef> m_timers;
  std::map<std::string, duPlugin*> m_names;
  int m_busy = 0;
  duPaintBuffer m_paintBuffer;
  std::thread::id m_thread = std::this_thread::get_id();
};

// The procedure every attached host gets: the attached window's WindowProc,
// or the default procedure for a handle without one.
LRESULT SkinWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Draws through an off-screen copy of `whole` (client coordinates; the copy
// starts as what lies beneath) and copies back only `keep`, so that nothing
// lands outside it.
void duDrawThroughCopy(HDC dc, const RECT& whole, const RECT& keep,
                       const std::function<void(HDC copy, const RECT* area, std::uint8_t* bits)>& draw);

// Keeps a window marked busy for a scope.
class duWindowBusy {
 public:
  explicit duWindowBusy(duWindow* w);
  ~duWindowBusy();
  duWindowBusy(const duWindowBusy&) = delete;
  duWindowBusy& operator=(const duWindowBusy&) = delete;

 private:
  duWindow* m_window;
  std::weak_ptr<char> m_token;
};
