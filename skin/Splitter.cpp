#include "skin/Splitter.h"

#include <algorithm>

#include "skin/Buttons.h"
#include "skin/Resources.h"

using namespace du::state;

// One direction of movement: the rectangle's edges and the layout values
// along it.
struct duSplitter::Axis {
  LONG RECT::*lo;
  LONG RECT::*hi;
  int start, end, anchor, size;  // indexes of the layout values
};

namespace {

const duSplitter::Axis kHorz{&RECT::left, &RECT::right, 0, 2, 4, 6};
const duSplitter::Axis kVert{&RECT::top, &RECT::bottom, 1, 3, 5, 7};

int Pos(const duPlugin* p, int index) {
  int v[8];
  p->GetPosition(&v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7]);
  return v[index];
}

void SetPos(duPlugin* p, int index, int value) {
  int v[8];
  p->GetPosition(&v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7]);
  v[index] = value;
  p->SetPosition(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
}

RECT RectOf(const duPlugin* p) {
  RECT r;
  p->GetRect(&r);
  return r;
}

// The layout value of a percentage anchor: `extent` as a percentage of the
// parent's `whole`.
int Percent(int extent, int whole) { return whole < 1 ? 0 : static_cast<int>(100LL * extent / whole); }

}  // namespace

void duSplitter::RegisterControlProperty() {
  RegisterProperty("firstminpixel", DU_PROPERTY_LONG, &m_firstMin);
  RegisterProperty("secondminpixel", DU_PROPERTY_LONG, &m_secondMin);
  RegisterProperty("firstpluginname", DU_PROPERTY_STRING, &m_firstName);
  RegisterProperty("secondpluginname", DU_PROPERTY_STRING, &m_secondName);
  RegisterProperty("vert", DU_PROPERTY_BOOL, &m_vert);
  RegisterProperty("dockfirst", DU_PROPERTY_BOOL, &m_dockFirst);
  RegisterEvent(DU_EVENT_SPLITTERMOVED, "SplitterMoved", DU_SCRIPT_NONE, DU_SCRIPT_NONE);
}

void duSplitter::OnCreate() {
  m_first = m_firstName.empty() ? nullptr : GetPluginByName(m_firstName.c_str());
  m_second = m_secondName.empty() ? nullptr : GetPluginByName(m_secondName.c_str());
}

void duSplitter::MoveHorz(int d) { Move(kHorz, d); }
void duSplitter::MoveVert(int d) { Move(kVert, d); }

void duSplitter::Move(const Axis& a, int d) {
  duPlugin* first = m_first.get();
  duPlugin* second = m_second.get();
  duPlugin* parent = GetParent();
  if (!first || !second || !parent) return;
  RECT P = RectOf(parent), F = RectOf(first), T = RectOf(second);
  int whole = P.*a.hi - P.*a.lo;
  int w = F.*a.hi - F.*a.lo - d;
  switch (Pos(first, a.anchor)) {
    case 0:
      SetPos(first, a.size, w);
      break;
    case 1:
      SetPos(first, a.size, Percent(w, whole));
      break;
    case 2:
      SetPos(first, a.end, P.*a.hi - F.*a.lo - w);
      break;
  }
  first->Resize(nullptr);
  F = RectOf(first);
  RECT S = RectOf(this);
  if (Pos(this, a.anchor) != 0) {
    SetPos(this, a.anchor, 0);
    SetPos(this, a.size, S.*a.hi - S.*a.lo);
  }
  SetPos(this, a.start, F.*a.hi - P.*a.lo);
  duPlugin::Resize(nullptr);
  S = RectOf(this);
  int g = std::max(0, static_cast<int>(S.*a.hi - P.*a.lo));
  if (Pos(second, a.start) < 0) g = std::min(0, g - whole);
  SetPos(second, a.start, g);
  switch (Pos(second, a.anchor)) {
    case 0:
      SetPos(second, a.size, T.*a.hi - S.*a.hi);
      break;
    case 1:
      SetPos(second, a.size, Percent(T.*a.hi - S.*a.hi, whole));
      break;
    case 2:
      SetPos(second, a.end, P.*a.hi - T.*a.hi);
      break;
  }
  second->Resize(nullptr);
  FireEvent(this, DU_EVENT_SPLITTERMOVED, 0, 0);
}

void duSplitter::Resize(const RECT* parentArea) {
  duPlugin* parent = GetParent();
  if (parent && m_first && m_second) Dock(m_vert ? kVert : kHorz, parentArea ? *parentArea : RectOf(parent));
  duPlugin::Resize(parentArea);
}

void duSplitter::Dock(const Axis& a, const RECT& P) {
  duPlugin* first = m_first.get();
  duPlugin* second = m_second.get();
  RECT S = RectOf(this);
  int bar = S.*a.hi - S.*a.lo, whole = P.*a.hi - P.*a.lo;
  if (m_dockFirst) {
    RECT F = RectOf(first), T = RectOf(second);
    SetPos(this, a.start, F.*a.hi - P.*a.lo);
    SetPos(second, a.start, F.*a.hi - P.*a.lo + bar);
    if (Pos(second, a.anchor) == 1) SetPos(second, a.size, Percent(T.*a.hi - T.*a.lo, whole));
    second->Resize(&P);
    return;
  }
  second->Resize(&P);
  RECT F = RectOf(first), T = RectOf(second);
  SetPos(this, a.start, T.*a.lo - bar - P.*a.lo);
  switch (Pos(first, a.anchor)) {
    case 2:
      SetPos(first, a.end, P.*a.hi - T.*a.lo + bar);
      break;
    case 1:
      SetPos(first, a.size, Percent(F.*a.hi - F.*a.lo, whole));
      break;
    case 0:
      SetPos(first, a.size, T.*a.lo - bar - F.*a.lo);
      break;
  }
  first->Resize(&P);
}

void duSplitter::OnMouseLDown(POINT pt) {
  if (!m_first || !m_second) return;
  m_dragStart = pt;
  m_dragBar = RECT{0, 0, 0, 0};
  m_dragging = 1;
  put_state(kPress);
  SetCapture();
  Redraw();
}

void duSplitter::OnMouseMove(POINT pt) {
  // The stored state: a focused bar reads as focused.
  if (GetItem() && GetItem()->m_state == kNormal) {
    put_state(kOver);
    Redraw();
  }
  if (!m_dragging || !m_first || !m_second) return;
  const Axis& a = m_vert ? kVert : kHorz;
  RECT S = RectOf(this), F = RectOf(m_first.get()), T = RectOf(m_second.get());
  int delta = m_vert ? pt.y - m_dragStart.y : pt.x - m_dragStart.x;
  int extent = S.*a.hi - S.*a.lo;
  int lo = std::min(static_cast<int>(S.*a.lo) + delta, static_cast<int>(T.*a.hi) - m_secondMin - extent);
  lo = std::max(lo, static_cast<int>(F.*a.lo) + m_firstMin);
  RECT bar = S;
  bar.*a.lo = lo;
  bar.*a.hi = lo + extent;
  if (EqualRect(&bar, &m_dragBar)) return;
  m_dragBar = bar;
  Redraw();
}

void duSplitter::OnMouseLUp(POINT pt) {
  if (m_dragging) {
    ReleaseCapture();
    m_dragging = 0;
    m_dragBar = RECT{0, 0, 0, 0};
    if (m_first && m_second) {
      const Axis& a = m_vert ? kVert : kHorz;
      RECT S = RectOf(this), F = RectOf(m_first.get()), T = RectOf(m_second.get());
      int p = m_vert ? pt.y : pt.x, s = m_vert ? m_dragStart.y : m_dragStart.x;
      int upper = s + m_firstMin + F.*a.lo - S.*a.lo;
      int lower = s + T.*a.hi - m_secondMin - S.*a.hi;
      int d = p < upper ? s - upper : p > lower && p > s ? s - lower : s - p;
      duPluginRef self(this);
      Move(a, d);
      if (!self) return;
    }
  }
  put_state(kNormal);
  Redraw();
}

void duSplitter::OnMouseLeave(POINT) {
  put_state(kNormal);
  Redraw();
}

void duSplitter::DrawObject(HDC dc, const RECT* area, std::uint8_t* bits) {
  RECT r = RectOf(this);
  if (auto* group = static_cast<duStyleGroup*>(GetResObj(get_style(), DU_RES_STYLEGROUP)))
    group->Draw(dc, area, bits, &r, get_state(), get_text());
  if (IsRectEmpty(&m_dragBar) || !bits) return;
  // The dragged bar over the host's picture: every other pixel inverted in a
  // checkerboard.
  int width = area->right - area->left, height = area->bottom - area->top;
  int stride = (width * 3 + 3) & ~3;
  for (int y = std::max(m_dragBar.top, area->top); y < std::min(m_dragBar.bottom, area->bottom); ++y) {
    std::uint8_t* row = bits + static_cast<std::ptrdiff_t>(height - 1 - (y - area->top)) * stride;
    for (int x = std::max(m_dragBar.left, area->left); x < std::min(m_dragBar.right, area->right); ++x) {
      if (((x + y) & 1) == 0) continue;
      std::uint8_t* px = row + (x - area->left) * 3;
      for (int c = 0; c < 3; ++c) px[c] = static_cast<std::uint8_t>(~px[c]);
    }
  }
}
