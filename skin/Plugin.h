#pragma once
// The control object model: every control is a plugin (a class derived from
// duPlugin that draws and reacts) bound to an item core (duItemBase) that
// holds what all controls share: names, text, flags, host window, state,
// layout, tree links, declared attributes and events. The plugin forwards
// the common operations to its item; without an item they give 0 or null.
// Destroying the item destroys its plugin.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "skin/Dispatch.h"
#include "skin/SkinCommon.h"

class duItemBase;
class duPlugin;
class duPropertyGroup;
class duResBase;
class duWindow;
class TiXmlElement;

// Common event ids.
constexpr int DU_EVENT_SHOWCONTROL = 0xF02;
constexpr int DU_EVENT_MOUSEIN = 0xF03;
constexpr int DU_EVENT_MOUSELEAVE = 0xF04;
constexpr int DU_EVENT_MOUSELDOWN = 0xF05;
constexpr int DU_EVENT_MOUSELUP = 0xF06;
constexpr int DU_EVENT_MOUSERDOWN = 0xF07;
constexpr int DU_EVENT_MOUSERUP = 0xF08;
constexpr int DU_EVENT_MOUSEHOVER = 0xF09;
constexpr int DU_EVENT_MOUSEDBCLICK = 0xF10;
constexpr int DU_EVENT_KILLFOCUS = 0xF11;
constexpr int DU_EVENT_SETFOCUS = 0xF12;

// One declared event.
struct duEventInfo {
  int id = 0;
  std::string name;  // at most 127 bytes
  int firstType = DU_SCRIPT_NONE;
  int secondType = DU_SCRIPT_NONE;
};

// The record that message 0x588 points to (pointer-sized fields).
struct duNotifyRecord {
  std::intptr_t id;
  std::intptr_t first;
  std::intptr_t second;
};

// A handle on a plugin that notices when the plugin is destroyed.
class duPluginRef {
 public:
  duPluginRef() = default;
  duPluginRef(duPlugin* p);  // NOLINT: converts implicitly on purpose
  duPlugin* get() const { return m_token.expired() ? nullptr : m_plugin; }
  explicit operator bool() const { return get() != nullptr; }
  // Compares the plugin pointers only (a stale handle equals nothing alive).
  bool Is(const duPlugin* p) const { return p && get() == p; }
  void reset() {
    m_plugin = nullptr;
    m_token.reset();
  }

 private:
  duPlugin* m_plugin = nullptr;
  std::weak_ptr<char> m_token;
};

// The common base of plugins and items.
class duCtrlBase : public duDispatch {};

class duPlugin : public duCtrlBase {
 public:
  duPlugin();
  ~duPlugin() override;
  duPlugin(const duPlugin&) = delete;
  duPlugin& operator=(const duPlugin&) = delete;

  duItemBase* GetItem() const { return m_item; }
  // Binds the item once; later calls change nothing.
  void SetItem(duItemBase* item);
  // The common control table; each control class gives its own, chained to it.
  const duDispTable* GetDispTable() const override;

  // --- common operations, forwarded to the item -------------------------
  const char* get_name() const;
  void put_name(const char* name);
  const char* get_style() const;
  void put_style(const char* style);
  const char* get_text() const;
  // Controls that size themselves to their text override it.
  virtual void put_text(const char* text);
  const char* get_cursor() const;
  void put_cursor(const char* cursor);
  BOOL get_visible() const;
  void put_visible(BOOL visible);
  BOOL get_focus() const;
  void put_focus(BOOL focus);
  BOOL get_disable() const;
  void put_disable(BOOL disable);
  HWND get_hwnd() const;
  void put_hwnd(HWND hwnd);
  int get_state() const;
  void put_state(int state);
  const char* GetType() const;
  void SetType(const char* type);
  int GetZorder() const;
  void SetZorder(int z);
  BOOL GetRect(RECT* rect) const;
  BOOL SetRect(const RECT* rect);
  std::intptr_t GetUserData() const;
  void SetUserData(std::intptr_t data);
  void GetPosition(int* left, int* top, int* right, int* bottom, int* horzanchor, int* vertanchor, int* width,
                   int* height) const;
  void SetPosition(int left, int top, int right, int bottom, int horzanchor, int vertanchor, int width, int height);
  int get_pos_top() const;
  int get_pos_left() const;
  int get_pos_right() const;
  int get_pos_bottom() const;
  int get_pos_horzanchor() const;
  int get_pos_vertanchor() const;
  int get_pos_width() const;
  int get_pos_height() const;
  void put_pos_top(int v);
  void put_pos_left(int v);
  void put_pos_right(int v);
  void put_pos_bottom(int v);
  void put_pos_horzanchor(int v);
  void put_pos_vertanchor(int v);
  void put_pos_width(int v);
  void put_pos_height(int v);
  duPlugin* GetParent() const;
  void SetParent(duPlugin* parent);
  duPlugin* GetFirstChild() const;
  void SetFirstChild(duPlugin* p);
  duPlugin* GetLastChild() const;
  void SetLastChild(duPlugin* p);
  duPlugin* GetPreSibling() const;
  void SetPreSibling(duPlugin* p);
  duPlugin* GetNextSibling() const;
  void SetNextSibling(duPlugin* p);
  int GetPropertyCount() const;
  const char* GetPropertyAt(int index) const;
  BOOL SaveProperties();
  int GetChildCount() const;
  duPlugin* GetPluginByName(const char* name) const;
  void Redraw();
  BOOL HookWindowMessage();
  BOOL RegisterProperty(const char* name, int type, void* value);
  // Recomputes the rectangle from the parent area (null: the parent's
  // rectangle) and then the children's.
  virtual void Resize(const RECT* parentArea);
  duResBase* GetResObj(const char* name, int type) const;
  BOOL RegisterEvent(int id, const char* name, int firstType, int secondType);
  LRESULT FireEvent(duPlugin* source, int id, std::intptr_t first, std::intptr_t second);
  duPlugin* Clone(duPlugin* parent, int suffix);
  BOOL SetCapture();
  BOOL ReleaseCapture();
  BOOL SetTimer(UINT id, UINT intervalMs);
  BOOL KillTimer(UINT id);

  // --- the rectangle's edges (layout values untouched, no redraw) ---------
  int get_left() const;
  void put_left(int v);
  int get_top() const;
  void put_top(int v);
  int get_right() const;
  void put_right(int v);
  int get_bottom() const;
  void put_bottom(int v);
  int get_width() const;
  void put_width(int v);
  int get_height() const;
  void put_height(int v);

  // --- notifications each control may override (defaults do nothing) -----
  virtual LRESULT OnNotify(duPlugin* source, HWND hwnd, UINT msg, WPARAM first, LPARAM second, BOOL* goOn) { return 0; }
  virtual void OnMouseIn(POINT pt) {}
  virtual void OnMouseLeave(POINT pt) {}
  virtual void OnMouseLDown(POINT pt) {}
  virtual void OnMouseLUp(POINT pt) {}
  virtual void OnMouseRDown(POINT pt) {}
  virtual void OnMouseRUp(POINT pt) {}
  virtual void OnMouseHover(POINT pt) {}
  virtual void OnMouseMove(POINT pt) {}
  virtual void OnMouseDbClick(POINT pt) {}
  virtual void OnMouseWheel(UINT keys, int delta, POINT pt) {}
  virtual void OnCaptureChanged(duPlugin* newCapture) {}
  virtual void OnKillFocus(duPlugin* newFocus) {}
  virtual void OnSetFocus(duPlugin* oldFocus) {}
  virtual void OnKeyDown(UINT key, UINT repeat, UINT flags) {}
  virtual void OnKeyUp(UINT key, UINT repeat, UINT flags) {}
  virtual void OnTimer(UINT id) {}
  virtual void OnShow(BOOL visible) {}
  // Declares the control's attributes and events (RegisterProperty,
  // RegisterEvent) before they are read from its element.
  virtual void RegisterControlProperty() {}
  virtual void OnCreate() {}
  // Draws into the paint buffer: `area` is the part of the client area the
  // buffer covers, `bits` its 24-bit bottom-up pixels.
  virtual void DrawObject(HDC dc, const RECT* area, std::uint8_t* bits) {}

 private:
  duItemBase* m_item = nullptr;
};

// Destroys a plugin together with its item (or alone when it has none).
void duDestroyPlugin(duPlugin* plugin);

class duItemBase : public duCtrlBase {
 public:
  // The item takes ownership of the plugin.
  explicit duItemBase(duPlugin* plugin);
  ~duItemBase() override;

  duPlugin* GetPlugin() const { return m_plugin.get(); }

  std::string m_type;
  std::string m_name;
  std::string m_style;
  std::string m_cursor;
  std::string m_text;
  int m_visible = 1;
  HWND m_hwnd = nullptr;
  int m_zorder = 0;
  int m_state = qm::kStateNormal;
  int m_pos[8] = {0, 0, 0, 0, 0, 0, 0, 0};  // left, top, right, bottom, horzanchor, vertanchor, width, height
  std::intptr_t m_userData = 0;
  duPlugin* m_parent = nullptr;
  duPlugin* m_firstChild = nullptr;
  duPlugin* m_lastChild = nullptr;
  duPlugin* m_nextSibling = nullptr;
  duPlugin* m_preSibling = nullptr;
  std::unique_ptr<duPropertyGroup> m_properties;
  std::vector<duEventInfo> m_events;
  int m_focus = 0;
  int m_disable = 0;
  RECT m_rect;
  std::string m_cloneFrom;
  duEventInfo m_commonEvent;
  // The copied element a clone was built from; owned by the clone.
  std::unique_ptr<TiXmlElement> m_ownedElement;

  enum PosIndex { kLeft, kTop, kRight, kBottom, kHorzAnchor, kVertAnchor, kWidth, kHeight };

  // The event record for an id: common ids by the fixed table, others from
  // the declared events; null when there is none.
  const duEventInfo* GetEventInfo(int id);
  TiXmlElement* GetElement() const;

 private:
  std::unique_ptr<duPlugin> m_plugin;
};

// The attached window of a host handle, or null.
duWindow* duFindWindow(HWND hwnd);

// The layout of one axis: `start`/`end` are the parent area's edges, the
// values those of the control; returns false when the anchor is not 0, 1
// or 2 (the axis is left unchanged).
bool duLayoutAxis(int pStart, int pEnd, int first, int second, int anchor, int size, LONG* outStart, LONG* outEnd);

// Builds a control tree below `item`'s plugin from the element (the type,
// common attributes, declared attributes, layout and every child).
void ParseXmlElement(duItemBase* item, TiXmlElement* element);

// The script call of an event of `source` (under the window of its host).
void CallEventScript(duItemBase* root, int id, duPlugin* source, std::intptr_t first, std::intptr_t second);
