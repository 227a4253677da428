#pragma once
// A placeholder that hosts a child window of the host window in a skin
// slot: the window is kept at the control's rectangle, shown only while the
// control and its ancestors are visible, enabled with the control, and given
// the keyboard focus with it. A hosted window carries the property
// "duHWNDOBJ" naming its control.
#include "skin/Plugin.h"

class duHwndObj : public duPlugin {
 public:
  ~duHwndObj() override;
  const duDispTable* GetDispTable() const override;
  void OnCreate() override;
  void Resize(const RECT* parentArea) override;
  void OnShow(BOOL visible) override;
  void OnSetFocus(duPlugin* oldFocus) override;
  void OnKillFocus(duPlugin* newFocus) override;

  // Hosts the window: false when it is not a window or another control
  // hosts it already.
  BOOL Attach(HWND hwnd);
  HWND GetAttach() const { return m_attached; }
  // Gives the window its own procedure back and forgets it; the window
  // itself stays.
  void Detach();
  // The hosted window's messages; the default passes them on.
  virtual LRESULT WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

  // The keyboard focus goes to the hosted window (true) or to the host.
  void put_focus(BOOL focus);
  // The hosted window follows.
  void put_disable(BOOL disable);

 private:
  // Whether the control and every ancestor are visible.
  bool Shown() const;
  void Place() const;

  HWND m_attached = nullptr;
  WNDPROC m_previous = nullptr;
};
