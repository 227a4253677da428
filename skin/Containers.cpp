/*
 * Draws the simple controls through style groups looked up by name, and places a layout's children
 * by writing their layout values. An arrangement sets a child's position, and in the filling types
 * its size, then calls Resize to turn these into a rectangle, which the next child's position may
 * be measured from. The layout arranges at creation, before painting and when a direct child is
 * shown or hidden. The group panel keeps hover, press and folding together in one head state,
 * which its mouse handlers and put_expand update.
 */
#include "skin/Containers.h"

#include <algorithm>
#include <vector>

#include "skin/Resources.h"

namespace {

// Every state bit a style group knows: draws all of its styles.
constexpr int kStateAll = 0x3D1F;

// The cast relies on the lookup being limited to style groups. Callers test for null and then skip
// that part of the drawing.
duStyleGroup* StyleGroup(const duPlugin* p, const char* name) {
  return static_cast<duStyleGroup*>(p->GetResObj(name, DU_RES_STYLEGROUP));
}

// Draws the control's own style group in its rectangle.
void DrawOwnStyle(duPlugin* p, HDC dc, const RECT* area, std::uint8_t* bits, int state) {
  duStyleGroup* group = StyleGroup(p, p->get_style());
  if (!group) return;
  RECT r;
  p->GetRect(&r);
  group->Draw(dc, area, bits, &r, state, p->get_text());
}

}  // namespace

// ---------------------------------------------------------------------------
// Static

void duStatic::DrawObject(HDC dc, const RECT* area, std::uint8_t* bits) {
  DrawOwnStyle(this, dc, area, bits, kStateAll);
}

// ---------------------------------------------------------------------------
// Progress bar

RECT duProgressBarRect(const RECT& r, int leftBorder, int rightBorder, int topBorder, int bottomBorder,
                       float position) {
  RECT bar{r.left + leftBorder, r.top + topBorder, r.right - rightBorder, r.bottom - bottomBorder};
  // Positions above 100 are cut to the full bar, so it never runs over the right border.
  if (position > 100.0f) return bar;
  // Written as a negation so that NaN, which fails every comparison, gives the empty bar as well
  // as negative values do.
  if (!(position >= 0.0f)) return RECT{0, 0, 0, 0};
  // Only the width between the borders is scaled, and fractions of a pixel are dropped. From 0 to
  // 102 with borders of 1, position 50 gives 100 * 50 / 100 = 50, so the bar runs from 1 to 51.
  double extent = static_cast<double>(r.right - rightBorder - leftBorder - r.left) * position / 100.0;
  bar.right = static_cast<LONG>(extent) + r.left + leftBorder;
  return bar;
}

void duProgress::RegisterControlProperty() {
  RegisterProperty("progresspos", DU_PROPERTY_FLOAT, &m_position);
  RegisterProperty("leftborder", DU_PROPERTY_LONG, &m_leftBorder);
  RegisterProperty("rightborder", DU_PROPERTY_LONG, &m_rightBorder);
  RegisterProperty("topborder", DU_PROPERTY_LONG, &m_topBorder);
  RegisterProperty("bottomborder", DU_PROPERTY_LONG, &m_bottomBorder);
  RegisterProperty("progressstyle", DU_PROPERTY_STYLEGROUP, &m_progressStyle);
}

void duProgress::DrawObject(HDC dc, const RECT* area, std::uint8_t* bits) {
  DrawOwnStyle(this, dc, area, bits, get_state());
  // The bar is drawn second so that it lies on top of the background.
  duStyleGroup* group = StyleGroup(this, m_progressStyle.c_str());
  if (!group) return;
  RECT r;
  GetRect(&r);
  RECT bar = duProgressBarRect(r, m_leftBorder, m_rightBorder, m_topBorder, m_bottomBorder, m_position);
  group->Draw(dc, area, bits, &bar, kStateAll, get_text());
}

// ---------------------------------------------------------------------------
// Layout

namespace {

// One axis of an arrangement: the position, anchor and size slots of the
// layout values and the rectangle's edges along it.
struct Axis {
  bool vertical;
  // Pos, Anchor and Size return references into the child's layout values, so assigning to them
  // edits the child. Its rectangle follows only at the next Resize; Start and End read the
  // rectangle.
  int& Pos(duPlugin* p) const { return p->GetItem()->m_pos[vertical ? duItemBase::kTop : duItemBase::kLeft]; }
  int& Anchor(duPlugin* p) const {
    return p->GetItem()->m_pos[vertical ? duItemBase::kVertAnchor : duItemBase::kHorzAnchor];
  }
  int& Size(duPlugin* p) const { return p->GetItem()->m_pos[vertical ? duItemBase::kHeight : duItemBase::kWidth]; }
  LONG Start(const RECT& r) const { return vertical ? r.top : r.left; }
  LONG End(const RECT& r) const { return vertical ? r.bottom : r.right; }
  LONG Start(const duPlugin* p) const { return vertical ? p->get_top() : p->get_left(); }
  LONG End(const duPlugin* p) const { return vertical ? p->get_bottom() : p->get_right(); }
};

// The children that take part: those not hidden themselves.
std::vector<duPlugin*> ShownChildren(const duPlugin* layout) {
  std::vector<duPlugin*> shown;
  for (duPlugin* c = layout->GetFirstChild(); c; c = c->GetNextSibling())
    if (c->GetItem() && c->GetItem()->m_visible) shown.push_back(c);
  return shown;
}

// Places the children one after the other from the axis' start; `fill`
// shares the layout's extent among them.
void Line(const std::vector<duPlugin*>& shown, const RECT& area, Axis axis, int start, int space, bool fill) {
  int n = static_cast<int>(shown.size());
  if (n == 0) return;
  // What is left for the children after the start offset and the n - 1 gaps; used only when
  // filling.
  int extent = axis.End(area) - axis.Start(area) - (n - 1) * space - start;
  for (int i = 0; i < n; ++i) {
    duPlugin* c = shown[i];
    // Positions are relative to the area, while rectangles are not. With the area starting at 10,
    // the previous child ending at 60 and a space of 5, the position is 60 - 10 + 5 = 55.
    axis.Pos(c) = i == 0 ? start : axis.End(shown[i - 1]) - axis.Start(area) + space;
    axis.Anchor(c) = 0;
    // The first children take one pixel each of the remainder, so the sizes add up to the extent:
    // 100 among 3 gives 34, 33 and 33.
    if (fill) axis.Size(c) = extent / n + (i < extent % n ? 1 : 0);
    // Must run inside the loop, since the next child reads this one's new end.
    c->Resize(&area);
  }
}

// Places the children from the axis' end backwards (negative positions
// count from the parent's far edge).
void LineFromEnd(const std::vector<duPlugin*>& shown, const RECT& area, Axis axis, int start, int space) {
  // Runs from the last child to the first, so the children keep their order on screen and the last
  // one sits nearest the far edge.
  for (int i = static_cast<int>(shown.size()) - 1; i >= 0; --i) {
    duPlugin* c = shown[i];
    int size = axis.End(c) - axis.Start(c);
    // With start 4, space 5, a last child of 20 and one of 30 before it, the positions are -(4 +
    // 20) = -24 and -24 - 5 - 30 = -59.
    axis.Pos(c) = i == static_cast<int>(shown.size()) - 1 ? -(start + size) : axis.Pos(shown[i + 1]) - space - size;
    axis.Anchor(c) = 0;
    c->Resize(&area);
  }
}

}  // namespace

void duLayout::RegisterControlProperty() {
  RegisterProperty("type", DU_PROPERTY_LONG, &m_type);
  RegisterProperty("startx", DU_PROPERTY_LONG, &m_startX);
  RegisterProperty("starty", DU_PROPERTY_LONG, &m_startY);
  RegisterProperty("xspace", DU_PROPERTY_LONG, &m_xSpace);
  RegisterProperty("yspace", DU_PROPERTY_LONG, &m_ySpace);
}

void duLayout::OnCreate() { AdjustChilds(); }

void duLayout::DrawObject(HDC dc, const RECT* area, std::uint8_t* bits) {
  // The setters only store their values, so arranging before each paint is what makes a changed
  // type, start or spacing take effect.
  AdjustChilds();
  DrawOwnStyle(this, dc, area, bits, get_state());
}

LRESULT duLayout::OnNotify(duPlugin* source, HWND, UINT msg, WPARAM, LPARAM, BOOL*) {
  // Only direct children are arranged here, so a deeper descendant being shown or hidden changes
  // nothing in this layout.
  if (m_type == 0 || msg != DU_EVENT_SHOWCONTROL || !get_visible() || !source || source->GetParent() != this) return 0;
  AdjustChilds();
  Redraw();
  return 0;
}

void duLayout::AdjustChilds() {
  // The children's places are derived from the layout's own rectangle, so nothing is arranged
  // until it has an item.
  if (!GetItem()) return;
  RECT area;
  GetRect(&area);
  std::vector<duPlugin*> shown = ShownChildren(this);
  constexpr Axis kRow{false}, kColumn{true};
  switch (m_type) {
    case 1:
      Line(shown, area, kRow, m_startX, m_xSpace, false);
      break;
    case 2:
      LineFromEnd(shown, area, kRow, m_startX, m_xSpace);
      break;
    case 3:
      Line(shown, area, kColumn, m_startY, m_ySpace, false);
      break;
    case 4:
      LineFromEnd(shown, area, kColumn, m_startY, m_ySpace);
      break;
    case 5:
      Line(shown, area, kRow, m_startX, m_xSpace, true);
      break;
    case 6:
      Line(shown, area, kColumn, m_startY, m_ySpace, true);
      break;
    case 7:
      Flow(shown, area);
      break;
    default:
      break;
  }
}

void duLayout::Flow(const std::vector<duPlugin*>& shown, const RECT& area) {
  // The lowest bottom edge of the children placed so far, in the same coordinates as the area; a
  // wrapped child goes below it, so a tall child pushes the next line down.
  int lineBottom = area.top + m_startY;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    duPlugin* c = shown[i];
    int* pos = c->GetItem()->m_pos;
    if (i > 0) {
      // Tries the place to the right of the previous child, level with its top.
      pos[duItemBase::kTop] = shown[i - 1]->get_top() - area.top;
      pos[duItemBase::kLeft] = shown[i - 1]->get_right() - area.left + m_xSpace;
    } else {
      pos[duItemBase::kTop] = m_startY;
      pos[duItemBase::kLeft] = m_startX;
    }
    // The right edge is known only after resizing, so each child is placed on trial first and
    // moved if it sticks out.
    c->Resize(&area);
    // In an area 100 wide with x space 5, a child of 50 after one ending at 60 would reach 115, so
    // it wraps. A child wider than the area is moved once and then left sticking out.
    if (c->get_right() > area.right) {
      pos[duItemBase::kHorzAnchor] = 0;
      pos[duItemBase::kVertAnchor] = 0;
      // The first child has no line above it, so it gets no gap and stays at the start offset even
      // when it is too wide.
      pos[duItemBase::kTop] = lineBottom - area.top + (i == 0 ? 0 : m_ySpace);
      pos[duItemBase::kLeft] = m_startX;
      c->Resize(&area);
    }
    lineBottom = std::max<int>(lineBottom, c->get_bottom());
  }
}

// ---------------------------------------------------------------------------
// Group panel

void duGroupPanel::RegisterControlProperty() {
  RegisterProperty("headstyle", DU_PROPERTY_STYLEGROUP, &m_headStyle);
  RegisterProperty("headheight", DU_PROPERTY_LONG, &m_headHeight);
  RegisterEvent(DU_EVENT_GROUPPANEEXPAND, "GroupPaneExpand", DU_SCRIPT_BOOL, DU_SCRIPT_NONE);
}

// Remembers the full height so that unfolding has a value to return to; each folding refreshes it.
void duGroupPanel::OnCreate() { m_unfoldedHeight = get_height(); }

void duGroupPanel::DrawObject(HDC dc, const RECT* area, std::uint8_t* bits) {
  DrawOwnStyle(this, dc, area, bits, kStateAll);
  duStyleGroup* head = StyleGroup(this, m_headStyle.c_str());
  if (!head) return;
  RECT r;
  GetRect(&r);
  // The head covers the same band that InHead tests, so the drawn head and the clickable one
  // agree.
  r.bottom = r.top + m_headHeight;
  head->Draw(dc, area, bits, &r, m_headState, get_text());
}

bool duGroupPanel::InHead(POINT pt) const {
  return pt.x >= get_left() && pt.x < get_right() && pt.y >= get_top() && pt.y < get_top() + m_headHeight;
}

void duGroupPanel::OnMouseIn(POINT pt) {
  if (!InHead(pt)) return;
  // The checked states stand for a folded panel. Each handler picks its new state from the same
  // half, because Folded reads nothing but this value.
  m_headState = Folded() ? qm::kStateCheckedOver : qm::kStateOver;
  Redraw();
}

void duGroupPanel::OnMouseLeave(POINT) { m_headState = Folded() ? qm::kStateChecked : qm::kStateNormal; }

void duGroupPanel::OnMouseLDown(POINT pt) {
  if (!InHead(pt)) return;
  m_headState = Folded() ? qm::kStateCheckedPress : qm::kStatePress;
  Redraw();
}

void duGroupPanel::OnMouseLUp(POINT pt) {
  if (!InHead(pt)) return;
  duPluginRef self(this);
  // The panel toggles only if the head still shows the press; a release without one, such as after
  // the pointer left and came back, just restores the hover look.
  if (Folded() && m_headState == static_cast<int>(qm::kStateCheckedPress)) {
    // The panel changes before the event fires, so handlers see the new height. The argument tells
    // the state before the click: FALSE when unfolding, TRUE when folding.
    put_expand(TRUE);
    FireEvent(this, DU_EVENT_GROUPPANEEXPAND, FALSE, 0);
  } else if (Folded()) {
    m_headState = qm::kStateCheckedOver;
  } else if (m_headState == static_cast<int>(qm::kStatePress)) {
    put_expand(FALSE);
    FireEvent(this, DU_EVENT_GROUPPANEEXPAND, TRUE, 0);
  } else {
    m_headState = qm::kStateOver;
  }
  // The event's handlers may have removed the panel.
  if (self) Redraw();
}

void duGroupPanel::put_expand(BOOL expand) {
  if (expand) {
    m_headState = qm::kStateOver;
    put_pos_height(m_unfoldedHeight);
  } else {
    m_headState = qm::kStateCheckedOver;
    // Saved before the height is overwritten with the head's, or the panel could not unfold to its
    // old size.
    m_unfoldedHeight = get_height();
    put_pos_height(m_headHeight);
  }
  // Applies the new height to the rectangle. No event is fired from here; the click handler does
  // that.
  Resize(nullptr);
}
