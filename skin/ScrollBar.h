#pragma once
// The value controls: a scroll bar with arrows, tracks and a thumb that
// steps, pages, drags and follows the wheel, and a slider whose thumb
// follows clicks and drags.
#include <string>

#include "skin/Plugin.h"

constexpr int DU_EVENT_VSCROLL = 1;
constexpr int DU_EVENT_HSCROLL = 2;
constexpr int DU_EVENT_SLIDERCHANGED = 1;

// Scroll actions (the events' first argument).
enum duScrollAction {
  DU_SB_NONE = 0,
  DU_SB_LINEUP = 1,
  DU_SB_LINEDOWN = 2,
  DU_SB_THUMBTRACK = 3,
  DU_SB_PAGEUP = 4,
  DU_SB_PAGEDOWN = 5,
  DU_SB_WHEELUP = 6,
  DU_SB_WHEELDOWN = 7,
};

// The parts of a scroll bar, relative to its top left.
struct duScrollParts {
  RECT up{}, down{}, pageUp{}, pageDown{}, thumb{};
};

// The layout of a bar `width` by `height`; the thumb fills the track when
// there is nothing to scroll (page not below maxpos) and stays inside it
// when pos lies beyond the range.
duScrollParts duLayoutScrollBar(int width, int height, bool vertical, int arrow, int maxpos, int page, int pos);

class duScroll : public duPlugin {
 public:
  // The parts under the pointer.
  enum Part { kNone = 0, kUp = 1, kPageUp = 2, kThumb = 3, kPageDown = 4, kDown = 5 };

  const duDispTable* GetDispTable() const override;
  void RegisterControlProperty() override;
  void OnCreate() override;
  void Resize(const RECT* parentArea) override;
  void DrawObject(HDC dc, const RECT* area, std::uint8_t* bits) override;
  void OnMouseMove(POINT pt) override;
  void OnMouseLDown(POINT pt) override;
  void OnMouseLUp(POINT pt) override;
  void OnMouseLeave(POINT pt) override;
  void OnMouseWheel(UINT keys, int delta, POINT pt) override;
  void OnTimer(UINT id) override;

  // Lays the parts out from the current rectangle.
  void RefreshScrollBar();
  int get_maxpos() const { return m_maxPos; }
  void put_maxpos(int v);
  int get_pos() const { return m_pos; }
  // Not clamped: the owner keeps the value in range.
  void put_pos(int v);
  int get_page() const { return m_page; }
  void put_page(int v);
  int get_arrowheight() const { return m_arrowHeight; }
  void put_arrowheight(int v);
  BOOL get_vert() const { return m_vert; }
  void put_vert(BOOL v);
  int get_step() const { return m_step; }
  void put_step(int v) {
    if (v >= 0) m_step = v;
  }
  const char* get_upstyle() const { return m_upStyle.c_str(); }
  void put_upstyle(const char* v) { m_upStyle = du::CutText(v ? v : ""); }
  const char* get_downstyle() const { return m_downStyle.c_str(); }
  void put_downstyle(const char* v) { m_downStyle = du::CutText(v ? v : ""); }
  const char* get_thumbstyle() const { return m_thumbStyle.c_str(); }
  void put_thumbstyle(const char* v) { m_thumbStyle = du::CutText(v ? v : ""); }

  const duScrollParts& GetParts() const { return m_parts; }
  UINT GetTimerId() const { return m_timerId; }
  int GetHotPart() const { return m_hot; }

 private:
  // The last position the thumb can take (0 when nothing scrolls).
  int Range() const { return m_maxPos - m_page > 0 ? m_maxPos - m_page : 0; }
  // Sets pos within 0 .. Range(); returns the action.
  int StepHotPart();
  void SetPos(long long v);
  void DragTo(POINT pt);
  // Fires the bar's event; false when a handler removed the bar.
  bool Fire(int action);
  int HitTest(POINT rel) const;
  void KillRepeat() { KillTimer(m_timerId); }
  POINT Relative(POINT pt) const { return POINT{pt.x - get_left(), pt.y - get_top()}; }
  bool Inside(POINT pt) const;

  int m_maxPos = 0;
  int m_pos = 0;
  int m_page = 0;
  int m_arrowHeight = 0;
  int m_vert = 1;
  int m_step = 1;
  std::string m_upStyle;
  std::string m_downStyle;
  std::string m_thumbStyle;
  duScrollParts m_parts;
  bool m_dragging = false;
  POINT m_dragStart{0, 0};
  int m_dragPos = 0;
  int m_upState = qm::kStateNormal;
  int m_downState = qm::kStateNormal;
  int m_thumbState = qm::kStateNormal;
  int m_hot = kNone;
  int m_clickPage = 0;
  int m_prevPos = 0;
  UINT m_timerId = 0;
};

class duSlider : public duPlugin {
 public:
  const duDispTable* GetDispTable() const override;
  void RegisterControlProperty() override;
  void OnCreate() override;
  // Keeps the position (not the thumb's pixel offset) across a new size.
  void Resize(const RECT* parentArea) override;
  void DrawObject(HDC dc, const RECT* area, std::uint8_t* bits) override;
  void OnMouseMove(POINT pt) override;
  void OnMouseLDown(POINT pt) override;
  void OnMouseLUp(POINT pt) override;
  void OnMouseLeave(POINT pt) override;

  // The offset as a whole position of 0 .. maxpos.
  int get_pos() const;
  // Moves the thumb to the position when it lies in 0 .. maxpos.
  void put_pos(int p);
  int get_maxpos() const { return m_maxPos; }
  void put_maxpos(int v) { Store(m_maxPos, v); }
  int get_thumbwidth() const { return m_thumbWidth; }
  void put_thumbwidth(int v) { Store(m_thumbWidth, v); }
  int get_thumbheight() const { return m_thumbHeight; }
  void put_thumbheight(int v) { Store(m_thumbHeight, v); }
  BOOL get_vert() const { return m_vert; }
  void put_vert(BOOL v) { Store(m_vert, v ? 1 : 0); }
  const char* get_forestyle() const { return m_foreStyle.c_str(); }
  void put_forestyle(const char* v) { m_foreStyle = du::CutText(v ? v : ""); }
  const char* get_thumbstyle() const { return m_thumbStyle.c_str(); }
  void put_thumbstyle(const char* v) { m_thumbStyle = du::CutText(v ? v : ""); }

  float GetOffset() const { return m_offset; }
  const RECT& GetThumbRect() const { return m_thumb; }
  const RECT& GetForeRect() const { return m_fore; }

 private:
  void Store(int& field, int v) {
    field = v;
    Layout();
  }
  void Layout();
  void SetFromPointer(POINT pt);
  bool OnThumb(POINT pt) const;
  RECT Moved(const RECT& r) const;

  std::string m_foreStyle;
  std::string m_thumbStyle;
  int m_thumbWidth = 0;
  int m_thumbHeight = 0;
  int m_maxPos = 0;
  int m_pos = 0;
  int m_vert = 0;
  RECT m_fore{};
  RECT m_thumb{};
  int m_thumbState = qm::kStateNormal;
  float m_track = 0.0f;
  float m_offset = 0.0f;
  bool m_dragging = false;
};
