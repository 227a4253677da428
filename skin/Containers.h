#pragma once
// Simple controls and containers: a text or picture area, a progress bar, a
// container that arranges its visible children and a panel whose head band
// folds it.
#include <string>
#include <vector>

#include "skin/Plugin.h"

// Draws its style group in every state with its text; never changes look.
class duStatic : public duPlugin {
 public:
  void DrawObject(HDC dc, const RECT* area, std::uint8_t* bits) override;
};

// The bar of a progress control in `rect` with the borders at `position`
// per cent: full above 100, empty (all 0) below 0.
RECT duProgressBarRect(const RECT& rect, int leftBorder, int rightBorder, int topBorder, int bottomBorder,
                       float position);

class duProgress : public duPlugin {
 public:
  const duDispTable* GetDispTable() const override;
  void RegisterControlProperty() override;
  void DrawObject(HDC dc, const RECT* area, std::uint8_t* bits) override;

  const char* get_progressstyle() const { return m_progressStyle.c_str(); }
  void put_progressstyle(const char* v) { m_progressStyle = du::CutText(v ? v : ""); }
  int get_leftborder() const { return m_leftBorder; }
  void put_leftborder(int v) { m_leftBorder = v; }
  int get_rightborder() const { return m_rightBorder; }
  void put_rightborder(int v) { m_rightBorder = v; }
  int get_topborder() const { return m_topBorder; }
  void put_topborder(int v) { m_topBorder = v; }
  int get_bottomborder() const { return m_bottomBorder; }
  void put_bottomborder(int v) { m_bottomBorder = v; }
  float get_position() const { return m_position; }
  void put_position(float v) { m_position = v; }

 private:
  float m_position = 50.0f;
  int m_leftBorder = 1;
  int m_rightBorder = 1;
  int m_topBorder = 1;
  int m_bottomBorder = 1;
  std::string m_progressStyle;
};

// Arranges the visible children: 1 a row from the left, 2 a row from the
// right, 3 a column from the top, 4 a column from the bottom, 5 a row and 6
// a column filling the layout, 7 a wrapping flow; other types arrange
// nothing.
class duLayout : public duPlugin {
 public:
  const duDispTable* GetDispTable() const override;
  void RegisterControlProperty() override;
  void OnCreate() override;
  void DrawObject(HDC dc, const RECT* area, std::uint8_t* bits) override;
  // A direct child shown or hidden closes or opens its gap at once.
  LRESULT OnNotify(duPlugin* source, HWND hwnd, UINT msg, WPARAM first, LPARAM second, BOOL* goOn) override;

  int get_type() const { return m_type; }
  void put_type(int v) { m_type = v; }
  int get_startx() const { return m_startX; }
  void put_startx(int v) { m_startX = v; }
  int get_starty() const { return m_startY; }
  void put_starty(int v) { m_startY = v; }
  int get_xspace() const { return m_xSpace; }
  void put_xspace(int v) { m_xSpace = v; }
  int get_yspace() const { return m_ySpace; }
  void put_yspace(int v) { m_ySpace = v; }
  void AdjustChilds();

 private:
  void Flow(const std::vector<duPlugin*>& shown, const RECT& area);

  int m_type = 0;
  int m_startX = 0;
  int m_startY = 0;
  int m_xSpace = 0;
  int m_ySpace = 0;
};

constexpr int DU_EVENT_GROUPPANEEXPAND = 1;

// A panel with a head band; a click on the head folds it to the head's
// height and the next unfolds it.
class duGroupPanel : public duPlugin {
 public:
  const duDispTable* GetDispTable() const override;
  void RegisterControlProperty() override;
  void OnCreate() override;
  void DrawObject(HDC dc, const RECT* area, std::uint8_t* bits) override;
  void OnMouseIn(POINT pt) override;
  void OnMouseLeave(POINT pt) override;
  void OnMouseLDown(POINT pt) override;
  void OnMouseLUp(POINT pt) override;

  int get_headstate() const { return m_headState; }
  void put_headstate(int v) { m_headState = v; }
  int get_headheight() const { return m_headHeight; }
  void put_headheight(int v) { m_headHeight = v; }
  const char* get_headstyle() const { return m_headStyle.c_str(); }
  void put_headstyle(const char* v) { m_headStyle = du::CutText(v ? v : ""); }
  // Unfolded: the height differs from the head's.
  BOOL get_expand() const { return get_height() != m_headHeight; }
  void put_expand(BOOL expand);

 private:
  bool InHead(POINT pt) const;
  bool Folded() const { return m_headState >= static_cast<int>(qm::kStateChecked); }

  std::string m_headStyle;
  int m_headHeight = 0;
  int m_headState = qm::kStateNormal;
  int m_unfoldedHeight = 0;
};
