// The list view in report mode and the header control: columns, items and
// sub-items, states and their notifications, owner-drawn rows, check
// boxes, image lists, rectangles and hit tests; header layout, custom
// drawing and clicks.
#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QTreeWidget>

#include "ControlsTestUtil.h"
#include "platform/ui/ControlsImageList.h"

using namespace qmtest;

namespace {

class ListViews : public ControlsTest {
 protected:
  HWND MakeList(DWORD style = LVS_REPORT, RECT r = {10, 10, 310, 210}) { return Make(WC_LISTVIEW, style, 2, "", r); }
  static void AddColumns(HWND l, std::initializer_list<std::pair<const char*, int>> cols) {
    int i = 0;
    for (auto [text, width] : cols) {
      LVCOLUMN c;
      c.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
      c.fmt = LVCFMT_LEFT;
      c.cx = width;
      c.pszText = const_cast<char*>(text);
      EXPECT_EQ(SendMessage(l, LVM_INSERTCOLUMN, i, reinterpret_cast<LPARAM>(&c)), i);
      ++i;
    }
  }
  static int AddRow(HWND l, int at, std::initializer_list<const char*> texts, LPARAM param = 0) {
    LVITEM it;
    it.mask = LVIF_TEXT | LVIF_PARAM;
    it.iItem = at;
    auto t = texts.begin();
    it.pszText = const_cast<char*>(*t);
    it.lParam = param;
    const int row = static_cast<int>(SendMessage(l, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&it)));
    int sub = 1;
    for (++t; t != texts.end(); ++t, ++sub) {
      LVITEM s;
      s.iSubItem = sub;
      s.pszText = const_cast<char*>(*t);
      SendMessage(l, LVM_SETITEMTEXT, row, reinterpret_cast<LPARAM>(&s));
    }
    return row;
  }
  static std::string ItemText(HWND l, int row, int sub) {
    char buf[256] = {};
    LVITEM it;
    it.iSubItem = sub;
    it.pszText = buf;
    it.cchTextMax = sizeof buf;
    SendMessage(l, LVM_GETITEMTEXT, row, reinterpret_cast<LPARAM>(&it));
    return buf;
  }
  static RECT Rect(HWND l, int row, int sub = 0, int code = LVIR_BOUNDS) {
    RECT r;
    r.left = code;
    r.top = sub;
    SendMessage(l, sub ? LVM_GETSUBITEMRECT : LVM_GETITEMRECT, row, reinterpret_cast<LPARAM>(&r));
    return r;
  }
  static void SetState(HWND l, int row, UINT state, UINT mask) {
    LVITEM it;
    it.state = state;
    it.stateMask = mask;
    SendMessage(l, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&it));
  }
};

TEST_F(ListViews, ColumnsItemsAndSubItems) {
  HWND l = MakeList();
  AddColumns(l, {{"Name", 120}, {"Done", 55}, {"Clear", 55}});
  EXPECT_EQ(AddRow(l, 0, {"gear", "yes", "-"}, 11), 0);
  EXPECT_EQ(AddRow(l, 0, {"<b>shaft</b>", "no", "+"}, 22), 0);  // inserted at the top
  EXPECT_EQ(AddRow(l, 99, {"bolt_1", "no", "-"}, 33), 2);       // past the end: appended
  EXPECT_EQ(SendMessage(l, LVM_GETITEMCOUNT, 0, 0), 3);
  EXPECT_EQ(ItemText(l, 0, 0), "<b>shaft</b>");
  EXPECT_EQ(ItemText(l, 1, 1), "yes");
  EXPECT_EQ(ItemText(l, 2, 2), "-");
  LVITEM it;
  it.mask = LVIF_PARAM;
  it.iItem = 1;
  SendMessage(l, LVM_GETITEM, 0, reinterpret_cast<LPARAM>(&it));
  EXPECT_EQ(it.lParam, 11);
  EXPECT_EQ(SendMessage(l, LVM_GETCOLUMNWIDTH, 1, 0), 55);
  SendMessage(l, LVM_SETCOLUMNWIDTH, 1, MAKELPARAM(70, 0));
  EXPECT_EQ(SendMessage(l, LVM_GETCOLUMNWIDTH, 1, 0), 70);

  // A column inserted in the middle moves the later sub-items right.
  LVCOLUMN c;
  c.mask = LVCF_TEXT | LVCF_WIDTH;
  c.cx = 40;
  c.pszText = const_cast<char*>("New");
  EXPECT_EQ(SendMessage(l, LVM_INSERTCOLUMN, 1, reinterpret_cast<LPARAM>(&c)), 1);
  EXPECT_EQ(ItemText(l, 1, 2), "yes");
  EXPECT_EQ(ItemText(l, 1, 1), "");
  SendMessage(l, LVM_DELETECOLUMN, 1, 0);
  EXPECT_EQ(ItemText(l, 1, 1), "yes");
  char heading[32] = {};
  LVCOLUMN got;
  got.mask = LVCF_TEXT | LVCF_WIDTH;
  got.pszText = heading;
  got.cchTextMax = sizeof heading;
  ASSERT_TRUE(SendMessage(l, LVM_GETCOLUMN, 2, reinterpret_cast<LPARAM>(&got)));
  EXPECT_STREQ(heading, "Clear");
  EXPECT_EQ(SendMessage(HWND(SendMessage(l, LVM_GETHEADER, 0, 0)), HDM_GETITEMCOUNT, 0, 0), 3);

  Notes().clear();
  EXPECT_TRUE(SendMessage(l, LVM_DELETEITEM, 0, 0));
  EXPECT_EQ(ItemText(l, 0, 0), "gear");
  EXPECT_TRUE(SendMessage(l, LVM_DELETEALLITEMS, 0, 0));
  EXPECT_EQ(SendMessage(l, LVM_GETITEMCOUNT, 0, 0), 0);
  EXPECT_EQ(CodesFrom(l), (std::vector<UINT>{LVN_DELETEITEM, LVN_DELETEALLITEMS, LVN_DELETEITEM, LVN_DELETEITEM}));
}

TEST_F(ListViews, SelectionStatesAndTheirNotifications) {
  HWND l = MakeList(LVS_REPORT | LVS_SINGLESEL);
  AddColumns(l, {{"Name", 100}});
  for (int i = 0; i < 4; ++i) AddRow(l, i, {"row"});
  std::vector<std::tuple<int, UINT, UINT>> changes;  // item, old, new
  Hook() = [&](UINT m, WPARAM, LPARAM lp, LRESULT*) {
    auto* nm = reinterpret_cast<NMLISTVIEW*>(lp);
    if (m == WM_NOTIFY && nm->hdr.code == LVN_ITEMCHANGED)
      changes.emplace_back(nm->iItem, nm->uOldState, nm->uNewState);
    return false;
  };
  SetState(l, 2, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  EXPECT_EQ(SendMessage(l, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 2);
  EXPECT_EQ(SendMessage(l, LVM_GETNEXTITEM, 2, LVNI_SELECTED), -1);
  EXPECT_EQ(SendMessage(l, LVM_GETITEMSTATE, 2, LVIS_SELECTED | LVIS_FOCUSED), LVIS_SELECTED | LVIS_FOCUSED);
  SetState(l, 0, LVIS_SELECTED, LVIS_SELECTED);  // single selection: row 2 loses it
  EXPECT_EQ(SendMessage(l, LVM_GETSELECTEDCOUNT, 0, 0), 1);
  EXPECT_EQ(SendMessage(l, LVM_GETITEMSTATE, 2, LVIS_SELECTED), 0);
  const std::vector<std::tuple<int, UINT, UINT>> expected = {
      {2, 0u, LVIS_SELECTED | LVIS_FOCUSED},
      {2, LVIS_SELECTED | LVIS_FOCUSED, LVIS_FOCUSED},  // the loss first
      {0, 0u, LVIS_SELECTED},
  };
  EXPECT_EQ(changes, expected);
}

TEST_F(ListViews, CheckBoxesAreStateImages) {
  HWND l = MakeList();
  AddColumns(l, {{"Name", 100}});
  SendMessage(l, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT,
              LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
  EXPECT_EQ(SendMessage(l, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0), LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
  AddRow(l, 0, {"a"});
  EXPECT_EQ(SendMessage(l, LVM_GETITEMSTATE, 0, LVIS_STATEIMAGEMASK), INDEXTOSTATEIMAGEMASK(1));
  Notes().clear();
  SetState(l, 0, INDEXTOSTATEIMAGEMASK(2), LVIS_STATEIMAGEMASK);
  EXPECT_EQ(SendMessage(l, LVM_GETITEMSTATE, 0, LVIS_STATEIMAGEMASK), INDEXTOSTATEIMAGEMASK(2));
  EXPECT_EQ(CodesFrom(l), (std::vector<UINT>{LVN_ITEMCHANGED}));
}

// The owner measures the rows once and paints each of them through
// WM_DRAWITEM into the context it is given, at the row's rectangle.
TEST_F(ListViews, OwnerDrawnRowsArePaintedByTheOwner) {
  std::vector<UINT> drawn;
  int measured = 0;
  Hook() = [&](UINT m, WPARAM, LPARAM lp, LRESULT* r) {
    if (m == WM_MEASUREITEM) {
      auto* mi = reinterpret_cast<MEASUREITEMSTRUCT*>(lp);
      EXPECT_EQ(mi->CtlType, ODT_LISTVIEW);
      mi->itemHeight = 18;
      ++measured;
      *r = TRUE;
      return true;
    }
    if (m == WM_DRAWITEM) {
      auto* di = reinterpret_cast<DRAWITEMSTRUCT*>(lp);
      EXPECT_EQ(di->CtlType, ODT_LISTVIEW);
      EXPECT_EQ(di->itemAction, ODA_DRAWENTIRE);
      drawn.push_back(di->itemID);
      HBRUSH b = CreateSolidBrush((di->itemState & ODS_SELECTED) ? RGB(32, 64, 192) : RGB(200, 10, 10));
      FillRect(di->hDC, &di->rcItem, b);
      DeleteObject(b);
      *r = TRUE;
      return true;
    }
    return false;
  };
  HWND l = MakeList(LVS_REPORT | LVS_SINGLESEL | LVS_OWNERDRAWFIXED);
  AddColumns(l, {{"A", 120}, {"B", 120}});
  for (int i = 0; i < 3; ++i) AddRow(l, i, {"x", "y"});
  SetState(l, 1, LVIS_SELECTED, LVIS_SELECTED);
  const QImage shot = qm::win::WidgetOf(l)->grab().toImage();
  EXPECT_EQ(measured, 1);
  const RECT r0 = Rect(l, 0), r1 = Rect(l, 1);
  EXPECT_EQ(r0.bottom - r0.top, 18);
  EXPECT_EQ(r1.top, r0.bottom);
  for (UINT row : {0u, 1u, 2u}) EXPECT_NE(std::find(drawn.begin(), drawn.end(), row), drawn.end()) << row;
  EXPECT_EQ(QColor(shot.pixel(r0.left + 5, r0.top + 9)), QColor(200, 10, 10));
  EXPECT_EQ(QColor(shot.pixel(r1.right - 5, r1.top + 9)), QColor(32, 64, 192));
}

TEST_F(ListViews, RectanglesTopIndexRowsPerPageAndHitTests) {
  Hook() = [&](UINT m, WPARAM, LPARAM lp, LRESULT* r) {
    if (m != WM_MEASUREITEM) return false;
    reinterpret_cast<MEASUREITEMSTRUCT*>(lp)->itemHeight = 20;
    *r = TRUE;
    return true;
  };
  HWND l = MakeList(LVS_REPORT | LVS_OWNERDRAWFIXED, {0, 0, 300, 220});
  AddColumns(l, {{"A", 100}, {"B", 60}, {"C", 60}});
  for (int i = 0; i < 30; ++i) AddRow(l, i, {"a", "b", "c"});
  const RECT header = [&] {
    RECT r;
    GetWindowRect(HWND(SendMessage(l, LVM_GETHEADER, 0, 0)), &r);
    return r;
  }();
  const RECT r0 = Rect(l, 0);
  EXPECT_GE(r0.top, header.bottom - header.top);  // below the header
  const RECT sub = Rect(l, 0, 2);
  EXPECT_EQ(sub.left - r0.left, 160);
  EXPECT_EQ(sub.right - sub.left, 60);
  EXPECT_EQ(SendMessage(l, LVM_GETTOPINDEX, 0, 0), 0);
  const int perPage = static_cast<int>(SendMessage(l, LVM_GETCOUNTPERPAGE, 0, 0));
  EXPECT_GE(perPage, 8);
  EXPECT_LE(perPage, 10);
  SendMessage(l, LVM_ENSUREVISIBLE, 25, FALSE);
  const int top = static_cast<int>(SendMessage(l, LVM_GETTOPINDEX, 0, 0));
  EXPECT_GT(top, 25 - perPage);
  EXPECT_LE(top, 25);
  const RECT r25 = Rect(l, 25, 1);
  LVHITTESTINFO hit;
  hit.pt = POINT{r25.left + 3, r25.top + 3};
  EXPECT_EQ(SendMessage(l, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit)), 25);
  EXPECT_EQ(hit.iSubItem, 1);
  EXPECT_EQ(hit.flags, LVHT_ONITEMLABEL);
  hit.pt = POINT{5, 2};  // on the header
  EXPECT_EQ(SendMessage(l, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), -1);
  EXPECT_EQ(hit.flags, LVHT_NOWHERE);
}

struct TwoColours : _IMAGELIST {
  int ImageCount() const override { return 2; }
  SIZE ImageSize() const override { return SIZE{16, 16}; }
  QImage Image(int i) const override {
    if (i < 0 || i >= 2) return QImage();
    QImage img(16, 16, QImage::Format_ARGB32);
    img.fill(i == 0 ? QColor(255, 0, 0) : QColor(0, 0, 255));
    return img;
  }
};

TEST_F(ListViews, ItemImagesComeFromTheImageList) {
  TwoColours images;
  HWND l = MakeList();
  AddColumns(l, {{"A", 100}});
  EXPECT_EQ(SendMessage(l, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(&images)), 0);
  EXPECT_EQ(SendMessage(l, LVM_GETIMAGELIST, LVSIL_SMALL, 0), reinterpret_cast<LRESULT>(&images));
  LVITEM it;
  it.mask = LVIF_TEXT | LVIF_IMAGE;
  it.iImage = 1;
  it.pszText = const_cast<char*>("part");
  SendMessage(l, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&it));
  auto* view = Inner<QTreeWidget>(l);
  ASSERT_TRUE(view);
  const QImage icon = view->topLevelItem(0)->icon(0).pixmap(16, 16).toImage();
  EXPECT_EQ(QColor(icon.pixel(8, 8)), QColor(0, 0, 255));
  const RECT icn = Rect(l, 0, 0, LVIR_ICON), label = Rect(l, 0, 0, LVIR_LABEL);
  EXPECT_EQ(icn.right, label.left);
  EXPECT_GE(icn.right - icn.left, 16);
}

TEST_F(ListViews, ClicksAndColumnClicksAreReported) {
  HWND l = MakeList();
  AddColumns(l, {{"A", 100}, {"B", 100}});
  AddRow(l, 0, {"a", "b"});
  const RECT r = Rect(l, 0, 1);
  NMITEMACTIVATE click;
  Hook() = [&](UINT m, WPARAM, LPARAM lp, LRESULT*) {
    if (m == WM_NOTIFY && reinterpret_cast<NMHDR*>(lp)->code == NM_CLICK)
      click = *reinterpret_cast<NMITEMACTIVATE*>(lp);
    return false;
  };
  auto* viewport = Inner<QTreeWidget>(l)->viewport();
  const QPoint at = viewport->mapFrom(qm::win::WidgetOf(l), QPoint(r.left + 4, r.top + 4));
  QMouseEvent press(QEvent::MouseButtonPress, at, viewport->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QMouseEvent release(QEvent::MouseButtonRelease, at, viewport->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  Notes().clear();
  QCoreApplication::sendEvent(viewport, &press);
  QCoreApplication::sendEvent(viewport, &release);
  EXPECT_EQ(CodesFrom(l), (std::vector<UINT>{LVN_ITEMCHANGED, NM_CLICK}));
  EXPECT_EQ(click.iItem, 0);
  EXPECT_EQ(click.iSubItem, 1);

  // A click on the second heading.
  HWND header = HWND(SendMessage(l, LVM_GETHEADER, 0, 0));
  int column = -1;
  Hook() = [&](UINT m, WPARAM, LPARAM lp, LRESULT*) {
    if (m == WM_NOTIFY && reinterpret_cast<NMHDR*>(lp)->code == LVN_COLUMNCLICK)
      column = reinterpret_cast<NMLISTVIEW*>(lp)->iSubItem;
    return false;
  };
  SendMessage(header, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(150, 5));
  SendMessage(header, WM_LBUTTONUP, 0, MAKELPARAM(150, 5));
  EXPECT_EQ(column, 1);
}

WNDPROC g_listProc = nullptr;
int g_selfPaints = 0;

// A list that paints its whole client area itself, never passing WM_PAINT on.
LRESULT SelfPainting(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  if (m != WM_PAINT) return CallWindowProc(g_listProc, h, m, wp, lp);
  ++g_selfPaints;
  PAINTSTRUCT ps;
  BeginPaint(h, &ps);
  EndPaint(h, &ps);
  HDC dc = GetDC(h);
  RECT rc;
  GetClientRect(h, &rc);
  const int rows = static_cast<int>(SendMessage(h, LVM_GETITEMCOUNT, 0, 0));
  HBRUSH b = CreateSolidBrush(rows ? RGB(0, 0, 200) : RGB(0, 200, 0));
  FillRect(dc, &rc, b);
  DeleteObject(b);
  ReleaseDC(h, dc);
  return 0;
}

TEST_F(ListViews, AProcedureThatPaintsTheListItselfIsShown) {
  HWND l = MakeList();
  AddColumns(l, {{"A", 100}});
  g_selfPaints = 0;
  g_listProc = reinterpret_cast<WNDPROC>(SetWindowLongPtr(l, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SelfPainting)));
  auto* viewport = Inner<QTreeWidget>(l)->viewport();
  QImage shot = viewport->grab().toImage();
  EXPECT_EQ(QColor(shot.pixel(10, 10)), QColor(0, 200, 0));
  // A new row asks the procedure to paint again.
  AddRow(l, 0, {"a"});
  const int before = g_selfPaints;
  EXPECT_TRUE(PumpUntil([&] { return g_selfPaints > before; }));
  shot = viewport->grab().toImage();
  EXPECT_EQ(QColor(shot.pixel(10, 10)), QColor(0, 0, 200));
  // Nothing paints on and on by itself.
  PumpFor(50);
  const int settled = g_selfPaints;
  PumpFor(50);
  EXPECT_EQ(g_selfPaints, settled);
}

TEST_F(ListViews, DestroyedByItsOwnClickNotification) {
  HWND l = MakeList();
  AddColumns(l, {{"A", 100}});
  AddRow(l, 0, {"a"});
  Hook() = [&](UINT m, WPARAM, LPARAM lp, LRESULT*) {
    if (m == WM_NOTIFY && reinterpret_cast<NMHDR*>(lp)->code == NM_CLICK && IsWindow(l)) DestroyWindow(l);
    return false;
  };
  auto* viewport = Inner<QTreeWidget>(l)->viewport();
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), viewport->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(viewport, &release);
  EXPECT_FALSE(IsWindow(l));
  PumpFor(20);
}

using Headers = ControlsTest;

TEST_F(Headers, LayoutCustomDrawStagesAndItemPaintSkipping) {
  HWND h = Make(WC_HEADER, 0, 7, "", {0, 0, 300, 20});
  for (int i = 0; i < 2; ++i) {
    HDITEM it;
    it.mask = HDI_TEXT | HDI_WIDTH | HDI_FORMAT;
    it.cxy = 100;
    it.fmt = HDF_CENTER;
    it.pszText = const_cast<char*>(i ? "Second" : "First");
    EXPECT_EQ(SendMessage(h, HDM_INSERTITEM, 99, reinterpret_cast<LPARAM>(&it)), i);
  }
  RECT area{0, 0, 300, 200};
  WINDOWPOS pos;
  HDLAYOUT layout{&area, &pos};
  ASSERT_TRUE(SendMessage(h, HDM_LAYOUT, 0, reinterpret_cast<LPARAM>(&layout)));
  EXPECT_EQ(pos.cy, 20);
  EXPECT_EQ(pos.cx, 300);
  EXPECT_EQ(area.top, 20);
  RECT item;
  SendMessage(h, HDM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&item));
  EXPECT_EQ(item.left, 100);
  EXPECT_EQ(item.right, 200);

  std::vector<std::pair<DWORD, DWORD_PTR>> stages;
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  Hook() = [&](UINT m, WPARAM, LPARAM lp, LRESULT* r) {
    auto* cd = reinterpret_cast<NMCUSTOMDRAW*>(lp);
    if (m != WM_NOTIFY || cd->hdr.code != NM_CUSTOMDRAW) return false;
    stages.emplace_back(cd->dwDrawStage, cd->dwDrawStage == CDDS_ITEMPREPAINT ? cd->dwItemSpec : 0);
    if (cd->dwDrawStage == CDDS_PREPAINT) *r = CDRF_NOTIFYITEMDRAW | CDRF_NOTIFYPOSTPAINT;
    if (cd->dwDrawStage == CDDS_ITEMPREPAINT) {
      if (cd->dwItemSpec == 1) {
        FillRect(cd->hdc, &cd->rc, red);
        *r = CDRF_SKIPDEFAULT;
      }
    }
    return true;
  };
  InvalidateRect(h, nullptr, TRUE);
  UpdateWindow(h);
  const std::vector<std::pair<DWORD, DWORD_PTR>> expected = {
      {CDDS_PREPAINT, 0}, {CDDS_ITEMPREPAINT, 0}, {CDDS_ITEMPREPAINT, 1}, {CDDS_POSTPAINT, 0}};
  EXPECT_EQ(stages, expected);
  HDC dc = GetDC(h);
  EXPECT_EQ(GetPixel(dc, 150, 10), RGB(255, 0, 0));
  EXPECT_NE(GetPixel(dc, 50, 10), RGB(255, 0, 0));
  ReleaseDC(h, dc);
  Hook() = nullptr;
  DeleteObject(red);
}

TEST_F(Headers, DraggingADividerResizesAndReportsTheChange) {
  HWND h = Make(WC_HEADER, 0, 7, "", {0, 0, 300, 20});
  HDITEM it;
  it.mask = HDI_WIDTH;
  it.cxy = 80;
  SendMessage(h, HDM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&it));
  Notes().clear();
  SendMessage(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(79, 5));
  SendMessage(h, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(120, 5));
  SendMessage(h, WM_LBUTTONUP, 0, MAKELPARAM(120, 5));
  HDITEM got;
  got.mask = HDI_WIDTH;
  SendMessage(h, HDM_GETITEM, 0, reinterpret_cast<LPARAM>(&got));
  EXPECT_EQ(got.cxy, 120);
  EXPECT_EQ(CodesFrom(h), (std::vector<UINT>{HDN_ITEMCHANGED}));  // a drag is no click
}

}  // namespace
