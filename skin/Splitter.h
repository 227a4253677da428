#pragma once
// A bar between two sibling controls that the user drags to share the space
// between them: the first control lies before the bar (left of it, or above
// it when vertical) and the second after it. While dragging, an inverted
// checkered copy of the bar follows the pointer over the host window within
// the limits that keep each control at its minimum; on release the three are
// repositioned. On a parent resize the bar stays docked to one control.
#include <string>

#include "skin/Plugin.h"

constexpr int DU_EVENT_SPLITTERMOVED = 1;

class duSplitter : public duPlugin {
 public:
  const duDispTable* GetDispTable() const override;
  void RegisterControlProperty() override;
  void OnCreate() override;
  void Resize(const RECT* parentArea) override;
  void DrawObject(HDC dc, const RECT* area, std::uint8_t* bits) override;
  void OnMouseLDown(POINT pt) override;
  void OnMouseLUp(POINT pt) override;
  void OnMouseMove(POINT pt) override;
  void OnMouseLeave(POINT pt) override;

  int get_firstminpixel() const { return m_firstMin; }
  void put_firstminpixel(int v) { m_firstMin = v; }
  int get_secondminpixel() const { return m_secondMin; }
  void put_secondminpixel(int v) { m_secondMin = v; }
  duPlugin* get_firstplugin() const { return m_first.get(); }
  void put_firstplugin(duPlugin* p) { m_first = p; }
  duPlugin* get_secondplugin() const { return m_second.get(); }
  void put_secondplugin(duPlugin* p) { m_second = p; }
  BOOL get_bvert() const { return m_vert; }
  void put_bvert(BOOL v) { m_vert = v ? 1 : 0; }
  BOOL get_dockfirst() const { return m_dockFirst; }
  void put_dockfirst(BOOL v) { m_dockFirst = v ? 1 : 0; }
  BOOL IsDragging() const { return m_dragging; }
  // Where the inverted bar was last drawn (empty when none is).
  RECT GetDragBar() const { return m_dragBar; }
  // Moves the bar `d` pixels left (up), growing the second control and
  // shrinking the first; then fires the event.
  void MoveHorz(int d);
  void MoveVert(int d);
  // The edges and layout values of one direction of movement.
  struct Axis;

 private:
  void Move(const Axis& axis, int d);
  void Dock(const Axis& axis, const RECT& parent);

  std::string m_firstName;
  std::string m_secondName;
  int m_firstMin = 0;
  int m_secondMin = 0;
  duPluginRef m_first;
  duPluginRef m_second;
  int m_vert = 0;
  int m_dockFirst = 0;
  int m_dragging = 0;
  POINT m_dragStart{0, 0};
  RECT m_dragBar{0, 0, 0, 0};
};
