/*
 * Lays out, draws and drives a scroll bar and a slider, both drawn through style groups looked up
 * by name. For the bar, pointer moves pick the hot part, a press steps or starts a drag, and a
 * timer repeats the step; each position change made with the mouse recomputes the parts. The
 * slider keeps a pixel offset along its track and derives its position from it. Rectangles are
 * stored relative to the control and shifted only for drawing or hit tests. Event handlers may
 * remove the control, so members are touched after an event only once a duPluginRef shows it still
 * exists.
 */
#include "skin/ScrollBar.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "skin/Exports.h"
#include "skin/Resources.h"

namespace {

// Interval between repeated steps while an arrow or page area is held down.
constexpr UINT kRepeatMs = 100;

// The cast relies on the DU_RES_STYLEGROUP lookup returning that type; a style that isn't found
// draws nothing.
void DrawGroup(const duPlugin* p, const char* style, HDC dc, const RECT* area, std::uint8_t* bits, const RECT& r,
               int state, const char* text) {
  if (auto* group = static_cast<duStyleGroup*>(p->GetResObj(style, DU_RES_STYLEGROUP)))
    group->Draw(dc, area, bits, &r, state, text);
}

RECT Offset(RECT r, int dx, int dy) {
  r.left += dx;
  r.right += dx;
  r.top += dy;
  r.bottom += dy;
  return r;
}

// Right and bottom edges are excluded, so touching parts never both claim a pixel and an empty
// rectangle contains no point.
bool Contains(const RECT& r, POINT pt) { return pt.x >= r.left && pt.x < r.right && pt.y >= r.top && pt.y < r.bottom; }

// The track between the arrows and the thumb's length along it.
struct Track {
  float length;
  float thumb;
};

// The thumb takes the share of the track that a page takes of maxpos: length 100, arrow 10, maxpos
// 200 and page 50 give a track of 80 and a thumb of 20. A bar too short for its arrows gets a
// track of 0.
Track MeasureTrack(int length, int arrow, int maxpos, int page) {
  float track = std::max(0.0f, static_cast<float>(length - 2 * arrow));
  if (maxpos <= 0) return Track{track, 0.0f};
  float thumb = page >= maxpos ? track : static_cast<float>(page) / static_cast<float>(maxpos) * track;
  return Track{track, thumb};
}

}  // namespace

duScrollParts duLayoutScrollBar(int width, int height, bool vertical, int arrow, int maxpos, int page, int pos) {
  duScrollParts parts;
  // Without a maxpos all parts stay empty, so nothing can be hit, arrows included.
  if (maxpos <= 0) return parts;
  int length = vertical ? height : width, across = vertical ? width : height;
  Track t = MeasureTrack(length, arrow, maxpos, page);
  int range = maxpos - page;
  // Positions run to maxpos - page, not maxpos, so the last page ends at the end of the track.
  float ratio = range > 0 ? std::clamp(static_cast<float>(pos) / static_cast<float>(range), 0.0f, 1.0f) : 0.0f;
  // The thumb's start moves over the track left free by its length. With the track of 80 and thumb
  // of 20, range 150 and pos 75 give 10 + 0.5 * 60 = 40, and the thumb spans 40 to 60. The start
  // rounds down and the length up, so a fractional thumb still gets a pixel.
  int thumbStart = arrow + static_cast<int>(ratio * (t.length - t.thumb));
  int thumbEnd = thumbStart + static_cast<int>(std::ceil(t.thumb));
  auto span = [&](int start, int end) { return vertical ? RECT{0, start, across, end} : RECT{start, 0, end, across}; };
  parts.up = span(0, arrow);
  parts.down = span(length - arrow, length);
  parts.pageUp = span(arrow, thumbStart);
  parts.pageDown = span(thumbEnd, length - arrow);
  parts.thumb = span(thumbStart, thumbEnd);
  return parts;
}

// ---------------------------------------------------------------------------
// Scroll bar

void duScroll::RegisterControlProperty() {
  RegisterProperty("maxpos", DU_PROPERTY_LONG, &m_maxPos);
  RegisterProperty("pos", DU_PROPERTY_LONG, &m_pos);
  RegisterProperty("page", DU_PROPERTY_LONG, &m_page);
  RegisterProperty("arrowheight", DU_PROPERTY_LONG, &m_arrowHeight);
  RegisterProperty("upstyle", DU_PROPERTY_STYLEGROUP, &m_upStyle);
  RegisterProperty("downstyle", DU_PROPERTY_STYLEGROUP, &m_downStyle);
  RegisterProperty("thumbstyle", DU_PROPERTY_STYLEGROUP, &m_thumbStyle);
  RegisterProperty("vert", DU_PROPERTY_BOOL, &m_vert);
  RegisterProperty("step", DU_PROPERTY_LONG, &m_step);
  // Both events carry the action and the position; Fire picks one by orientation.
  RegisterEvent(DU_EVENT_VSCROLL, "VScroll", DU_SCRIPT_INT, DU_SCRIPT_INT);
  RegisterEvent(DU_EVENT_HSCROLL, "HScroll", DU_SCRIPT_INT, DU_SCRIPT_INT);
}

void duScroll::OnCreate() {
  m_prevPos = m_pos;
  RefreshScrollBar();
  // The same id starts and stops the repeat and lets OnTimer ignore other timers.
  m_timerId = duGetUnionTimerId();
}

void duScroll::Resize(const RECT* parentArea) {
  // The base goes first because the layout reads the control's current width and height.
  duPlugin::Resize(parentArea);
  RefreshScrollBar();
}

void duScroll::RefreshScrollBar() {
  m_parts = duLayoutScrollBar(get_width(), get_height(), m_vert != 0, m_arrowHeight, m_maxPos, m_page, m_pos);
}

// Negative values are ignored and leave the layout as it was; accepted ones lay the parts out
// again at once.
#define DU_SCROLL_SETTER(name, field) \
  void duScroll::put_##name(int v) {  \
    if (v < 0) return;                \
    field = v;                        \
    RefreshScrollBar();               \
  }
DU_SCROLL_SETTER(maxpos, m_maxPos)
DU_SCROLL_SETTER(pos, m_pos)
DU_SCROLL_SETTER(page, m_page)
DU_SCROLL_SETTER(arrowheight, m_arrowHeight)
#undef DU_SCROLL_SETTER

void duScroll::put_vert(BOOL v) {
  m_vert = v ? 1 : 0;
  RefreshScrollBar();
}

void duScroll::DrawObject(HDC dc, const RECT* area, std::uint8_t* bits) {
  RECT r;
  GetRect(&r);
  // The background comes first so that the arrows and thumb are painted over it.
  DrawGroup(this, get_style(), dc, area, bits, r, get_state(), get_text());
  DrawGroup(this, m_upStyle.c_str(), dc, area, bits, Offset(m_parts.up, r.left, r.top), m_upState, "");
  DrawGroup(this, m_downStyle.c_str(), dc, area, bits, Offset(m_parts.down, r.left, r.top), m_downState, "");
  DrawGroup(this, m_thumbStyle.c_str(), dc, area, bits, Offset(m_parts.thumb, r.left, r.top), m_thumbState, "");
}

bool duScroll::Inside(POINT pt) const {
  RECT r;
  GetRect(&r);
  return Contains(r, pt);
}

// Takes a point relative to the bar. The first match wins, which matters only where parts overlap
// on a very short bar.
int duScroll::HitTest(POINT rel) const {
  if (Contains(m_parts.up, rel)) return kUp;
  if (Contains(m_parts.pageUp, rel)) return kPageUp;
  if (Contains(m_parts.pageDown, rel)) return kPageDown;
  if (Contains(m_parts.thumb, rel)) return kThumb;
  if (Contains(m_parts.down, rel)) return kDown;
  return kNone;
}

void duScroll::SetPos(long long v) {
  m_pos = static_cast<int>(std::clamp<long long>(v, 0, Range()));
  RefreshScrollBar();
}

// Moves one step for the hot part and returns the matching action without firing it. Both the
// first press and each timer tick come through here.
int duScroll::StepHotPart() {
  m_prevPos = m_pos;
  // Widened so that sums and products can't overflow int before SetPos clamps them.
  long long pos = m_pos, page = m_page;
  switch (m_hot) {
    case kUp:
      SetPos(pos - m_step);
      return DU_SB_LINEUP;
    case kPageUp:
      // Paging stops at the page under the pointer, however long the button is held. With page 50
      // and m_clickPage 1, position 150 goes to 100, then 50, and stays there.
      SetPos(std::max(pos - page, page * m_clickPage));
      return DU_SB_PAGEUP;
    case kPageDown:
      // The mirror case: with page 50, m_clickPage 2 and range 150, position 0 goes to 50, then
      // 100, and stops.
      SetPos(std::min({static_cast<long long>(Range()), page * m_clickPage, pos + page}));
      return DU_SB_PAGEDOWN;
    case kDown:
      SetPos(pos + m_step);
      return DU_SB_LINEDOWN;
    default:
      return DU_SB_NONE;
  }
}

bool duScroll::Fire(int action) {
  // The reference is taken before the event, since the handler may remove the bar while it runs.
  duPluginRef self(this);
  FireEvent(this, m_vert ? DU_EVENT_VSCROLL : DU_EVENT_HSCROLL, action, m_pos);
  return self.get() != nullptr;
}

void duScroll::OnMouseMove(POINT pt) {
  // Comes before the Inside test, so a captured drag keeps following a pointer that has left the
  // bar.
  if (m_dragging) {
    DragTo(pt);
    return;
  }
  if (!Inside(pt)) return;
  POINT rel = Relative(pt);
  Track t = MeasureTrack(m_vert ? get_height() : get_width(), m_arrowHeight, m_maxPos, m_page);
  int along = (m_vert ? rel.y : rel.x) - m_arrowHeight;
  // Counts whole thumb lengths from the track's start: 45 pixels along with a thumb of 20 gives 2.
  // It is updated even when the hot part is unchanged, as the pointer can move within a page area.
  m_clickPage = m_page > 0 && t.thumb > 0.0f ? static_cast<int>(static_cast<float>(along) / t.thumb) : 0;
  int hot = HitTest(rel);
  if (hot == m_hot) return;
  // Indexed by Part, so the order must match that enum; the null entries are parts without a state
  // of their own.
  int* states[] = {nullptr, &m_upState, nullptr, &m_thumbState, nullptr, &m_downState};
  if (int* old = states[m_hot]) *old = qm::kStateNormal;
  // The timer steps whatever part is hot, so without this a held button would go on stepping the
  // newly entered part.
  KillRepeat();
  if (int* now = states[hot]) *now = qm::kStateOver;
  m_hot = hot;
  Redraw();
}

void duScroll::OnMouseLDown(POINT pt) {
  if (m_dragging) return;
  int action = DU_SB_NONE;
  // Relies on m_hot from the last pointer move; the press itself does no hit test.
  if (m_hot == kThumb) {
    m_dragStart = Relative(pt);
    m_dragPos = m_pos;
    m_thumbState = qm::kStatePress;
    m_dragging = true;
    SetCapture();
    RefreshScrollBar();
  } else if (m_hot != kNone) {
    action = StepHotPart();
    SetTimer(m_timerId, kRepeatMs);
    if (m_hot == kUp) m_upState = qm::kStatePress;
    if (m_hot == kDown) m_downState = qm::kStatePress;
  }
  // Fires for a press on the thumb or on no part too, with DU_SB_NONE and the position unchanged.
  // It comes last because the handler may remove the bar.
  Fire(action);
}

void duScroll::OnTimer(UINT id) {
  if (id != m_timerId) return;
  int action = StepHotPart();
  duPluginRef self(this);
  Redraw();
  if (self) Fire(action);
}

void duScroll::DragTo(POINT pt) {
  int range = Range();
  Track t = MeasureTrack(m_vert ? get_height() : get_width(), m_arrowHeight, m_maxPos, m_page);
  float free = t.length - t.thumb;
  // With nothing to scroll the thumb fills the track and stays put.
  if (range <= 0 || free <= 0.0f) return;
  POINT rel = Relative(pt);
  double moved = m_vert ? rel.y - m_dragStart.y : rel.x - m_dragStart.x;
  // Truncated just as the layout truncates the thumb's start, so the drag begins from the drawn
  // pixel. With range 150, free 60 and a drag from 75, start is 30; moving 10 pixels gives 150 *
  // 40 / 60 = 100. Measuring from the drag's start keeps rounding from adding up between moves.
  double start = std::trunc(static_cast<double>(m_dragPos) / range * free);
  double pos = range * (start + moved) / free;
  m_prevPos = m_pos;
  m_pos = static_cast<int>(std::clamp(pos, 0.0, static_cast<double>(range)));
  // The handler sees the new position before the parts are laid out, and any change it makes to
  // the bar is included in the layout that follows.
  if (!Fire(DU_SB_THUMBTRACK)) return;
  RefreshScrollBar();
  Redraw();
}

void duScroll::OnMouseLUp(POINT pt) {
  KillRepeat();
  if (m_dragging) {
    ReleaseCapture();
    m_dragging = false;
    m_thumbState = qm::kStateNormal;
    // Clearing the hot part makes the next pointer move inside the bar work out afresh what lies
    // under it.
    m_hot = kNone;
    Redraw();
    return;
  }
  if (!Inside(pt)) return;
  if (m_hot == kUp) m_upState = qm::kStateOver;
  if (m_hot == kDown) m_downState = qm::kStateOver;
  if (m_hot == kThumb) m_thumbState = qm::kStateOver;
  Redraw();
}

void duScroll::OnMouseLeave(POINT) {
  KillRepeat();
  // A drag survives the pointer leaving; only releasing the button ends it.
  if (m_dragging) return;
  m_upState = m_downState = m_thumbState = qm::kStateNormal;
  m_hot = kNone;
  Redraw();
}

void duScroll::OnMouseWheel(UINT, int delta, POINT) {
  // One wheel notch is 120, so 240 moves two steps. A smaller delta moves nothing but still fires
  // the event.
  long long notches = std::abs(delta / 120);
  long long n = m_step * notches;
  m_prevPos = m_pos;
  int action = delta <= 0 ? DU_SB_WHEELDOWN : DU_SB_WHEELUP;
  SetPos(delta <= 0 ? m_pos + n : m_pos - n);
  duPluginRef self(this);
  Redraw();
  if (self) Fire(action);
}

// ---------------------------------------------------------------------------
// Slider

void duSlider::RegisterControlProperty() {
  RegisterProperty("maxpos", DU_PROPERTY_LONG, &m_maxPos);
  RegisterProperty("pos", DU_PROPERTY_LONG, &m_pos);
  RegisterProperty("thumbwidth", DU_PROPERTY_LONG, &m_thumbWidth);
  RegisterProperty("thumbheight", DU_PROPERTY_LONG, &m_thumbHeight);
  RegisterProperty("thumbstyle", DU_PROPERTY_STYLEGROUP, &m_thumbStyle);
  RegisterProperty("forestyle", DU_PROPERTY_STYLEGROUP, &m_foreStyle);
  RegisterProperty("vert", DU_PROPERTY_BOOL, &m_vert);
  RegisterEvent(DU_EVENT_SLIDERCHANGED, "SliderChanged", DU_SCRIPT_INT, DU_SCRIPT_INT);
}

void duSlider::OnCreate() {
  m_track = static_cast<float>(m_vert ? get_height() : get_width());
  // The offset needs m_track, so the track is measured first; a maxpos of 0 would divide by zero.
  if (m_maxPos != 0) m_offset = static_cast<float>(m_pos) / static_cast<float>(m_maxPos) * m_track;
  Layout();
}

int duSlider::get_pos() const {
  if (m_track == 0.0f) return 0;
  // Adding 0.5 rounds to the nearest position: offset 50 on a track of 200 with maxpos 10 is 2.5,
  // which gives 3.
  return static_cast<int>(m_offset / m_track * static_cast<float>(m_maxPos) + 0.5f);
}

void duSlider::put_pos(int p) {
  if (m_maxPos == 0 || p > m_maxPos || p < 0) return;
  m_offset = static_cast<float>(p) / static_cast<float>(m_maxPos) * m_track;
  Layout();
}

void duSlider::Resize(const RECT* parentArea) {
  duPlugin::Resize(parentArea);
  // Must be read before m_track changes, as it is the offset's share of the old track. Offset 60
  // of 200 with maxpos 10 is position 3, which becomes offset 120 on a track of 400.
  int pos = get_pos();
  m_track = static_cast<float>(m_vert ? get_height() : get_width());
  put_pos(pos);
  // put_pos returns without a layout when maxpos is 0, so the new size is applied here.
  Layout();
}

void duSlider::Layout() {
  int w = get_width(), h = get_height();
  m_fore = RECT{0, 0, w, h};
  float share = m_track == 0.0f ? 0.0f : m_offset / m_track;
  if (m_vert)
    m_fore.bottom = static_cast<int>(static_cast<float>(h) * share);
  else
    m_fore.right = static_cast<int>(static_cast<float>(w) * share);
  // A thumb without a size gets an empty rectangle, so it can't be grabbed, though clicks still
  // set the position.
  if (m_thumbWidth == 0 || m_thumbHeight == 0) {
    m_thumb = RECT{};
    return;
  }
  // Along the track the thumb centres on the fore part's end and stays
  // inside; across it centres on the fore part.
  int along = m_vert ? m_thumbHeight : m_thumbWidth, across = m_vert ? m_thumbWidth : m_thumbHeight;
  int end = m_vert ? m_fore.bottom : m_fore.right, extent = m_vert ? h : w;
  // With width 200 and a thumb 20 wide, an end of 60 puts the thumb at 50 to 70; an end of 200
  // would give 190 to 210, so it is pulled back to 180.
  int start = std::max(0, end - along / 2);
  if (start + along > extent) start = extent - along;
  int mid = m_vert ? (m_fore.left + m_fore.right) / 2 : (m_fore.top + m_fore.bottom) / 2;
  // May be negative: a thumb 16 across on a bar of 10 starts at -3 and overhangs both sides
  // equally.
  int side = mid - across / 2;
  m_thumb = m_vert ? RECT{side, start, side + across, start + along} : RECT{start, side, start + along, side + across};
}

RECT duSlider::Moved(const RECT& r) const { return Offset(r, get_left(), get_top()); }

bool duSlider::OnThumb(POINT pt) const { return Contains(Moved(m_thumb), pt); }

void duSlider::DrawObject(HDC dc, const RECT* area, std::uint8_t* bits) {
  RECT r;
  GetRect(&r);
  DrawGroup(this, get_style(), dc, area, bits, r, get_state(), get_text());
  DrawGroup(this, m_foreStyle.c_str(), dc, area, bits, Moved(m_fore), get_state(), get_text());
  DrawGroup(this, m_thumbStyle.c_str(), dc, area, bits, Moved(m_thumb), m_thumbState, get_text());
}

void duSlider::SetFromPointer(POINT pt) {
  int at = m_vert ? pt.y - get_top() : pt.x - get_left();
  m_offset = std::clamp(static_cast<float>(at), 0.0f, m_track);
  Layout();
  m_pos = get_pos();
  // Snaps the thumb to a whole position: offset 50 of 200 with maxpos 10 reads as 3, and the
  // offset becomes 60.
  put_pos(m_pos);
  FireEvent(this, DU_EVENT_SLIDERCHANGED, m_pos, m_maxPos);
}

void duSlider::OnMouseLDown(POINT pt) {
  RECT r;
  GetRect(&r);
  if (m_dragging || !Contains(r, pt)) return;
  // Tested before the thumb moves: a press elsewhere jumps to that point but starts no drag.
  if (OnThumb(pt)) {
    m_thumbState = qm::kStatePress;
    m_dragging = true;
    SetCapture();
  }
  // SetFromPointer fires the change event, whose handler may remove the slider before the redraw.
  duPluginRef self(this);
  SetFromPointer(pt);
  if (self) Redraw();
}

void duSlider::OnMouseMove(POINT pt) {
  if (m_dragging) {
    duPluginRef self(this);
    SetFromPointer(pt);
    if (self) Redraw();
    return;
  }
  RECT r;
  GetRect(&r);
  if (!Contains(r, pt)) return;
  bool on = OnThumb(pt);
  // Redraws only when the state changes, not on each move.
  if (on && m_thumbState == static_cast<int>(qm::kStateNormal)) {
    m_thumbState = qm::kStateOver;
    Redraw();
  } else if (!on && m_thumbState != static_cast<int>(qm::kStateNormal)) {
    m_thumbState = qm::kStateNormal;
    Redraw();
  }
}

void duSlider::OnMouseLUp(POINT) {
  // No event is fired on release, since each move of the drag has already reported its position.
  if (!m_dragging) return;
  ReleaseCapture();
  m_dragging = false;
  m_thumbState = qm::kStateNormal;
  Redraw();
}

void duSlider::OnMouseLeave(POINT) {
  m_thumbState = qm::kStateNormal;
  Redraw();
}
