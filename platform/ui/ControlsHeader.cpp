// The header control: a window of the layer drawn with GDI, so that its
// owner can subclass it, lay it out (HDM_LAYOUT) and custom-draw it
// (NM_CUSTOMDRAW to the parent) the Windows way. Dividers are dragged with
// the left button; a click on an item reports HDN_ITEMCLICK.
#include <string>
#include <vector>

#include "platform/ui/ControlsCore.h"

namespace qm::ui::detail {

namespace {

// Keeps a row of column titles with their widths, formats and caller data, and paints and edits
// them in answer to window messages. The HDM_ messages read and write items_ through Insert, Get
// and Set, while the mouse goes through MouseDown, Track and MouseUp, which share tracking_ and
// pressed_. Item positions are not stored: ItemRect adds up the widths, and painting, hit testing
// and dragging all use it. Width changes and clicks go out through Notify, which tells by its
// alive flag whether the control outlived the handler.
constexpr int kDefaultHeight = 20;
// Pixels on either side of a divider that still grab it: a divider at x = 50 is hit from 46 to 54.
constexpr int kDividerSlack = 4;

struct HeaderItem {
  std::string text;
  int width = 50;
  int fmt = HDF_LEFT;
  LPARAM lParam = 0;
};

class Header : public Control {
 public:
  Header(HWND h, const CREATESTRUCT&) : Control(h) {}

  LRESULT Handle(UINT msg, WPARAM wp, LPARAM lp) override {
    switch (msg) {
      case HDM_GETITEMCOUNT:
        return static_cast<LRESULT>(items_.size());
      case HDM_INSERTITEM:
        return Insert(static_cast<int>(wp), reinterpret_cast<const HDITEM*>(lp));
      case HDM_DELETEITEM:
        if (wp >= items_.size()) return FALSE;
        items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(wp));
        InvalidateRect(hwnd_, nullptr, TRUE);
        return TRUE;
      case HDM_GETITEM:
        return Get(static_cast<int>(wp), reinterpret_cast<HDITEM*>(lp));
      case HDM_SETITEM:
        return Set(static_cast<int>(wp), reinterpret_cast<const HDITEM*>(lp), true);
      case HDM_GETITEMRECT: {
        auto* r = reinterpret_cast<RECT*>(lp);
        if (!r || wp >= items_.size()) return FALSE;
        *r = ItemRect(static_cast<int>(wp));
        return TRUE;
      }
      // Takes the header's strip off the top of the caller's rectangle. For {0, 0, 300, 200} the
      // position is 300 by 20 at the origin, and the rectangle's top becomes 20.
      case HDM_LAYOUT: {
        auto* l = reinterpret_cast<HDLAYOUT*>(lp);
        if (!l || !l->prc || !l->pwpos) return FALSE;
        *l->pwpos =
            WINDOWPOS{hwnd_, nullptr, l->prc->left, l->prc->top, l->prc->right - l->prc->left, kDefaultHeight, 0};
        l->prc->top += kDefaultHeight;
        return TRUE;
      }
      case WM_PAINT:
      case WM_PRINTCLIENT:
        if (wp) {
          Paint(reinterpret_cast<HDC>(wp));
        } else {
          PAINTSTRUCT ps;
          HDC dc = BeginPaint(hwnd_, &ps);
          Paint(dc);
          EndPaint(hwnd_, &ps);
        }
        return 0;
      // Claims the erase as done, because the default painting fills the whole client area itself.
      case WM_ERASEBKGND:
        return 1;
      case WM_SETCURSOR:
        // During a drag the sizing cursor stays even when the pointer has left the divider, as
        // happens once the width has reached 0.
        if (LOWORD(lp) == HTCLIENT && (tracking_ >= 0 || DividerAt(CursorPoint()) >= 0)) {
          SetCursor(LoadCursor(nullptr, IDC_SIZEWE));
          return TRUE;
        }
        return Control::Handle(msg, wp, lp);
      case WM_LBUTTONDOWN:
        MouseDown(POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
        return 0;
      case WM_MOUSEMOVE:
        if (tracking_ >= 0) Track(GET_X_LPARAM(lp));
        return Control::Handle(msg, wp, lp);
      case WM_LBUTTONUP:
        MouseUp(POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
        return 0;
      // Also sent by the ReleaseCapture in MouseUp. When the capture is lost in another way, this
      // ends the drag or press without a click.
      case WM_CAPTURECHANGED:
        tracking_ = -1;
        pressed_ = -1;
        return 0;
      default:
        return Control::Handle(msg, wp, lp);
    }
  }

 private:
  // An index out of range is moved to the nearest end, and the index really used is returned. Set
  // runs without notifying, so the parent gets no HDN_ITEMCHANGED for a new item.
  LRESULT Insert(int index, const HDITEM* item) {
    if (!item) return -1;
    index = std::clamp(index, 0, static_cast<int>(items_.size()));
    items_.insert(items_.begin() + index, HeaderItem{});
    Set(index, item, false);
    InvalidateRect(hwnd_, nullptr, TRUE);
    return index;
  }

  LRESULT Get(int index, HDITEM* item) const {
    if (!item || index < 0 || index >= static_cast<int>(items_.size())) return FALSE;
    const HeaderItem& it = items_[static_cast<std::size_t>(index)];
    if (item->mask & HDI_WIDTH) item->cxy = it.width;
    if (item->mask & HDI_FORMAT) item->fmt = it.fmt;
    if (item->mask & HDI_LPARAM) item->lParam = it.lParam;
    if (item->mask & HDI_ORDER) item->iOrder = index;
    if ((item->mask & HDI_TEXT) && item->pszText && item->cchTextMax > 0) {
      // One place is kept for the closing zero: a buffer of 4 receives "Pri" from "Price".
      const int n = std::min<int>(item->cchTextMax - 1, static_cast<int>(it.text.size()));
      it.text.copy(item->pszText, static_cast<std::size_t>(n));
      item->pszText[n] = 0;
    }
    return TRUE;
  }

  LRESULT Set(int index, const HDITEM* item, bool notify) {
    if (!item || index < 0 || index >= static_cast<int>(items_.size())) return FALSE;
    HeaderItem& it = items_[static_cast<std::size_t>(index)];
    if (item->mask & HDI_WIDTH) it.width = std::max(0, item->cxy);
    if (item->mask & HDI_FORMAT) it.fmt = item->fmt;
    if (item->mask & HDI_LPARAM) it.lParam = item->lParam;
    if (item->mask & HDI_TEXT) it.text = item->pszText ? item->pszText : "";
    InvalidateRect(hwnd_, nullptr, TRUE);
    // Only a width is announced, even if it equals the old one; a change of text or format alone
    // is not. FALSE here means that the control did not survive the notification.
    if (notify && (item->mask & HDI_WIDTH)) return Changed(index) ? TRUE : FALSE;
    return TRUE;
  }

  bool Changed(int index) {
    HDITEM item;
    item.mask = HDI_WIDTH;
    item.cxy = items_[static_cast<std::size_t>(index)].width;
    NMHEADER nm;
    nm.iItem = index;
    nm.pitem = &item;
    bool alive = false;
    Notify(&nm.hdr, HDN_ITEMCHANGED, &alive);
    return alive;
  }

  // The index must be valid. With widths 50, 80 and 30, item 2 spans x from 130 to 160.
  RECT ItemRect(int index) const {
    RECT rc;
    GetClientRect(hwnd_, &rc);
    int x = 0;
    for (int i = 0; i < index; ++i) x += items_[static_cast<std::size_t>(i)].width;
    return RECT{x, 0, x + items_[static_cast<std::size_t>(index)].width, rc.bottom};
  }

  POINT CursorPoint() const {
    POINT p;
    GetCursorPos(&p);
    ScreenToClient(hwnd_, &p);
    return p;
  }

  int ItemAt(POINT p) const {
    for (int i = 0; i < static_cast<int>(items_.size()); ++i) {
      const RECT r = ItemRect(i);
      if (PtInRect(&r, p)) return i;
    }
    return -1;
  }

  int DividerAt(POINT p) const {
    // Searches from the right so that, of several dividers in one place, the last wins. With
    // widths 50 and 0 both lie at 50, and item 1 is taken, so a column closed to 0 can be dragged
    // open again.
    for (int i = static_cast<int>(items_.size()) - 1; i >= 0; --i)
      if (std::abs(p.x - ItemRect(i).right) <= kDividerSlack) return i;
    return -1;
  }

  // A divider takes precedence over the item under it, so a drag never ends as a click. The
  // capture keeps the moves and the release coming when the pointer leaves the window.
  void MouseDown(POINT p) {
    tracking_ = DividerAt(p);
    pressed_ = tracking_ >= 0 ? -1 : ItemAt(p);
    if (tracking_ >= 0) trackLeft_ = ItemRect(tracking_).left;
    if (tracking_ >= 0 || pressed_ >= 0) SetCapture(hwnd_);
  }

  void Track(int x) {
    HeaderItem& it = items_[static_cast<std::size_t>(tracking_)];
    // The left edge was fixed when the drag began: with it at 50, a pointer at 130 gives width 80,
    // and one left of 50 gives 0.
    const int w = std::max(0, x - trackLeft_);
    if (w == it.width) return;
    it.width = w;
    InvalidateRect(hwnd_, nullptr, TRUE);
    Changed(tracking_);
  }

  void MouseUp(POINT p) {
    // Saved first, because ReleaseCapture brings WM_CAPTURECHANGED, which clears pressed_.
    const int pressed = pressed_;
    tracking_ = -1;
    pressed_ = -1;
    if (GetCapture() == hwnd_) ReleaseCapture();
    if (pressed < 0 || ItemAt(p) != pressed) return;
    NMHEADER nm;
    nm.iItem = pressed;
    bool alive = false;
    Notify(&nm.hdr, HDN_ITEMCLICK, &alive);
  }

  LRESULT CustomDraw(HDC dc, DWORD stage, RECT rc, DWORD_PTR item, bool* alive) {
    NMCUSTOMDRAW cd;
    cd.dwDrawStage = stage;
    cd.hdc = dc;
    cd.rc = rc;
    cd.dwItemSpec = item;
    return Notify(&cd.hdr, NM_CUSTOMDRAW, alive);
  }

  // The parent's answer to the first stage steers the rest: it may replace all default drawing,
  // ask to be called for each item, or ask for a call at the end. An item whose own answer has
  // CDRF_SKIPDEFAULT is left to the parent.
  void Paint(HDC dc) {
    RECT client;
    GetClientRect(hwnd_, &client);
    bool alive = true;
    const LRESULT flags = CustomDraw(dc, CDDS_PREPAINT, client, 0, &alive);
    if (!alive) return;
    if (!(flags & CDRF_SKIPDEFAULT)) {
      FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
      for (int i = 0; i < static_cast<int>(items_.size()); ++i) {
        const RECT rc = ItemRect(i);
        LRESULT r = CDRF_DODEFAULT;
        if (flags & CDRF_NOTIFYITEMDRAW) {
          r = CustomDraw(dc, CDDS_ITEMPREPAINT, rc, static_cast<DWORD_PTR>(i), &alive);
          if (!alive) return;
        }
        if (!(r & CDRF_SKIPDEFAULT)) DrawItem(dc, i, rc);
      }
    }
    if (flags & CDRF_NOTIFYPOSTPAINT) CustomDraw(dc, CDDS_POSTPAINT, client, 0, &alive);
  }

  void DrawItem(HDC dc, int i, RECT rc) {
    const HeaderItem& it = items_[static_cast<std::size_t>(i)];
    HPEN shadow = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    HGDIOBJ old = SelectObject(dc, shadow);
    MoveToEx(dc, rc.right - 1, rc.top + 2, nullptr);
    LineTo(dc, rc.right - 1, rc.bottom - 2);
    MoveToEx(dc, rc.left, rc.bottom - 1, nullptr);
    LineTo(dc, rc.right, rc.bottom - 1);
    // The pen has to leave the context before it can be deleted.
    SelectObject(dc, old);
    DeleteObject(shadow);
    HFONT font = reinterpret_cast<HFONT>(DefWindowProc(hwnd_, WM_GETFONT, 0, 0));
    HGDIOBJ oldFont = font ? SelectObject(dc, font) : nullptr;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    RECT text{rc.left + 6, rc.top, rc.right - 6, rc.bottom};
    // The low two bits of the format hold the justification; other bits must not disturb the
    // comparison.
    const UINT align = (it.fmt & 3) == HDF_CENTER ? DT_CENTER : (it.fmt & 3) == HDF_RIGHT ? DT_RIGHT : DT_LEFT;
    DrawText(dc, it.text.c_str(), -1, &text, align | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
    if (oldFont) SelectObject(dc, oldFont);
  }

  std::vector<HeaderItem> items_;
  int tracking_ = -1;  // the item whose right divider is being dragged
  int trackLeft_ = 0;
  int pressed_ = -1;
};

}  // namespace

// Has to run before the first list view is created, since that creates a window of this class in
// its WM_CREATE.
void RegisterHeaderClass() { RegisterControlClass(WC_HEADER, Make<Header>); }

}  // namespace qm::ui::detail
