// The list view in report mode: rows on a QTreeWidget below a header
// control window of this module. Owner-drawn fixed rows are painted by the
// owner through WM_DRAWITEM into a memory context of the row.
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <functional>
#include <vector>

#include "platform/ui/ControlsCore.h"
#include "platform/ui/ControlsImageList.h"
#include "platform/win/DibBuffer.h"
#include "platform/win/QtBridge.h"
#include "platform/win/WinInternal.h"

namespace qm::ui::detail {

namespace {

// Answers the LVM_ messages by translating them into calls on a Qt tree widget, with a header
// control as the authority on columns. SyncColumns copies widths and alignments from the header to
// the view, never the other way. Changes of selection, focus and check marks, whether from the
// user or a message, end in ReportStates, which compares each row with reported_ and notifies the
// parent of the differences. batch_ and reporting_ hold such reports back while rows are in flux.
// Owner-drawn rows and procedures that paint the whole list hook into the view's painting through
// callbacks.
constexpr int kParamRole = Qt::UserRole;
// Index into the image list, kept in column 0 of each row; -1 stands for no image.
constexpr int kImageRole = Qt::UserRole + 1;

// Rows of a fixed height when the owner measured them.
class RowDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // 0 leaves the natural height of the row in force; Measure stores the owner's answer here.
  int height = 0;
  QSize sizeHint(const QStyleOptionViewItem& o, const QModelIndex& i) const override {
    QSize s = QStyledItemDelegate::sizeHint(o, i);
    if (height > 0) s.setHeight(height);
    return s;
  }
};

class RowView : public QTreeWidget {
 public:
  // Returns true when the row has been dealt with, which keeps the view from drawing it.
  std::function<bool(QPainter*, int row)> ownerDraw;
  // Called around each input event, so that the changes it makes are
  // reported once, as one change per row.
  std::function<void(bool begin)> batch;
  // Paints the viewport instead of the view when it returns true.
  std::function<bool(QPaintEvent*)> paint;
  // Unites the cells of all columns, since Qt gives rectangles only per cell. The result is in
  // viewport coordinates, and empty if no cell is laid out.
  QRect RowRect(int row) const {
    QRect r;
    for (int c = 0; c < std::max(1, columnCount()); ++c) r |= visualRect(model()->index(row, c));
    return r;
  }

 protected:
  void drawRow(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override {
    if (ownerDraw && ownerDraw(p, i.row())) return;
    QTreeWidget::drawRow(p, o, i);
  }
  void paintEvent(QPaintEvent* e) override {
    std::function<bool(QPaintEvent*)> f = paint;  // the control may go away meanwhile
    if (!f || !f(e)) QTreeWidget::paintEvent(e);
  }
  void mousePressEvent(QMouseEvent* e) override {
    Batched([&] { QTreeWidget::mousePressEvent(e); });
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    Batched([&] { QTreeWidget::mouseMoveEvent(e); });
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    Batched([&] { QTreeWidget::mouseReleaseEvent(e); });
  }
  void keyPressEvent(QKeyEvent* e) override {
    Batched([&] { QTreeWidget::keyPressEvent(e); });
  }

 private:
  template <class F>
  void Batched(F base) {
    // The closing call must follow the base handler, which may change selection and current row in
    // separate signals.
    std::function<void(bool)> b = batch;  // the control may go away meanwhile
    if (b) b(true);
    base();
    if (b) b(false);
  }
};

class ListView : public Control {
 public:
  ListView(HWND h, const CREATESTRUCT& cs) : Control(h) {
    view_ = new RowView;
    delegate_ = new RowDelegate(view_);
    view_->setItemDelegate(delegate_);
    // The view's own header stays hidden, as the header control window takes its place.
    view_->setHeaderHidden(true);
    view_->setRootIsDecorated(false);
    view_->setUniformRowHeights(true);
    view_->setAllColumnsShowFocus(true);
    view_->setColumnCount(1);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode((cs.style & LVS_SINGLESEL) ? QAbstractItemView::SingleSelection
                                                       : QAbstractItemView::ExtendedSelection);
    view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // A stretched last column would no longer have the width that the header control holds for it.
    view_->header()->setStretchLastSection(false);
    view_->ownerDraw = [this](QPainter* p, int row) { return PaintOwnerRow(p, row); };
    view_->paint = [this](QPaintEvent* e) { return PaintViewport(e); };
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
      connect(view_->model(), signal, this, [this] { Repaint(); });
    connect(view_->model(), &QAbstractItemModel::dataChanged, this, [this] { Repaint(); });
    connect(view_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { Repaint(); });
    connect(view_, &QTreeWidget::itemSelectionChanged, this, [this] { Repaint(); });
    // Batches may nest; the outermost end, which brings the count back to 0, triggers the report.
    view_->batch = [this](bool begin) {
      batch_ += begin ? 1 : -1;
      if (!begin && batch_ == 0) ReportStates();
    };
    RouteMouse(view_->viewport());
    RouteKeys(view_);
    // Selection, focus and check marks arrive by different signals. The last one also fires for
    // texts and icons, in which case ReportStates finds no difference and sends nothing.
    connect(view_, &QTreeWidget::itemSelectionChanged, this, [this] { ReportStates(); });
    connect(view_, &QTreeWidget::currentItemChanged, this, [this] { ReportStates(); });
    connect(view_, &QTreeWidget::itemChanged, this, [this] { ReportStates(); });
    // The header is a separate window and does not scroll with the view, so Layout has to shift
    // it.
    connect(view_->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { Layout(); });
    Adopt(view_);
  }

  LRESULT Handle(UINT msg, WPARAM wp, LPARAM lp) override {
    switch (msg) {
      case WM_CREATE:
        // Created without a size, which Layout supplies at once. Being a child of this window, it
        // sends its notifications here, where FromHeader takes them.
        header_ = CreateWindowEx(0, WC_HEADER, "", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, hwnd_, nullptr, nullptr, nullptr);
        Layout();
        return 0;
      case WM_NOTIFY:
        return FromHeader(reinterpret_cast<NMHDR*>(lp));
      case WM_PAINT: {
        // Reached: the view paints itself.
        paintReached_ = true;
        PAINTSTRUCT ps;
        BeginPaint(hwnd_, &ps);
        EndPaint(hwnd_, &ps);
        return 0;
      }
      case LVM_GETITEMCOUNT:
        return view_->topLevelItemCount();
      case LVM_INSERTITEM:
        return InsertItem(reinterpret_cast<const LVITEM*>(lp));
      case LVM_SETITEM:
        return SetItem(reinterpret_cast<const LVITEM*>(lp));
      case LVM_GETITEM:
        return GetItem(reinterpret_cast<LVITEM*>(lp));
      case LVM_SETITEMTEXT: {
        auto* it = reinterpret_cast<LVITEM*>(lp);
        if (!it) return FALSE;
        // Works on a copy so that the row comes from wParam and nothing but the text is set,
        // whatever the caller left in the other fields.
        LVITEM copy = *it;
        copy.iItem = static_cast<int>(wp);
        copy.mask = LVIF_TEXT;
        return SetItem(&copy);
      }
      case LVM_GETITEMTEXT: {
        auto* it = reinterpret_cast<LVITEM*>(lp);
        QTreeWidgetItem* row = Row(static_cast<int>(wp));
        if (!it) return 0;
        return CopyText(row ? row->text(it->iSubItem) : QString(), it->pszText, it->cchTextMax);
      }
      case LVM_SETITEMSTATE: {
        auto* it = reinterpret_cast<const LVITEM*>(lp);
        if (!it) return FALSE;
        const int n = view_->topLevelItemCount();
        // With wParam -1 every row is changed before the first report goes out. Inside an outer
        // batch the ReportStates below does nothing, and the end of that batch reports instead.
        ++batch_;
        for (int i = 0; i < n; ++i)
          if (static_cast<int>(wp) == -1 || i == static_cast<int>(wp)) ApplyState(i, it->state, it->stateMask);
        --batch_;
        ReportStates();
        return TRUE;
      }
      case LVM_GETITEMSTATE:
        return State(static_cast<int>(wp)) & static_cast<UINT>(lp);
      case LVM_DELETEITEM:
        return DeleteItem(static_cast<int>(wp)) ? TRUE : FALSE;
      case LVM_DELETEALLITEMS:
        return DeleteAll();
      case LVM_GETNEXTITEM:
        return NextItem(static_cast<int>(wp), static_cast<UINT>(lp));
      case LVM_GETSELECTEDCOUNT:
        return static_cast<LRESULT>(view_->selectedItems().size());
      case LVM_GETITEMRECT: {
        auto* r = reinterpret_cast<RECT*>(lp);
        // On entry the rectangle's left field carries the code of the wanted part; the result
        // overwrites it.
        return r ? ItemRect(static_cast<int>(wp), 0, r->left, r) : FALSE;
      }
      case LVM_GETSUBITEMRECT: {
        auto* r = reinterpret_cast<RECT*>(lp);
        // Here top holds the column and left the code, so both are read before ItemRect writes the
        // result.
        return r ? ItemRect(static_cast<int>(wp), r->top, r->left, r) : FALSE;
      }
      case LVM_HITTEST:
      case LVM_SUBITEMHITTEST:
        return HitTest(reinterpret_cast<LVHITTESTINFO*>(lp));
      case LVM_ENSUREVISIBLE:
        if (QTreeWidgetItem* row = Row(static_cast<int>(wp))) view_->scrollToItem(row);
        return TRUE;
      case LVM_REDRAWITEMS:
        view_->viewport()->update();
        return TRUE;
      case LVM_GETTOPINDEX: {
        const QModelIndex top = view_->indexAt(QPoint(1, 1));
        return top.isValid() ? top.row() : 0;
      }
      case LVM_GETCOUNTPERPAGE:
        // Rows cut off at the bottom do not count: 205 pixels with rows of 20 give 10.
        return view_->viewport()->height() / RowHeight();
      case LVM_INSERTCOLUMN:
        return InsertColumn(static_cast<int>(wp), reinterpret_cast<const LVCOLUMN*>(lp));
      case LVM_SETCOLUMN:
        return SetColumn(static_cast<int>(wp), reinterpret_cast<const LVCOLUMN*>(lp));
      case LVM_GETCOLUMN:
        return GetColumn(static_cast<int>(wp), reinterpret_cast<LVCOLUMN*>(lp));
      case LVM_DELETECOLUMN:
        return DeleteColumn(static_cast<int>(wp));
      case LVM_GETCOLUMNWIDTH: {
        HDITEM hi;
        hi.mask = HDI_WIDTH;
        return SendMessage(header_, HDM_GETITEM, wp, reinterpret_cast<LPARAM>(&hi)) ? hi.cxy : 0;
      }
      case LVM_SETCOLUMNWIDTH: {
        HDITEM hi;
        hi.mask = HDI_WIDTH;
        hi.cxy = static_cast<int>(static_cast<SHORT>(LOWORD(lp)));
        // The view is not touched here: the header answers a width change with HDN_ITEMCHANGED,
        // and FromHeader then runs SyncColumns.
        return SendMessage(header_, HDM_SETITEM, wp, reinterpret_cast<LPARAM>(&hi));
      }
      case LVM_GETHEADER:
        return reinterpret_cast<LRESULT>(header_);
      case LVM_SETEXTENDEDLISTVIEWSTYLE: {
        const DWORD old = exStyle_;
        // A mask of 0 means all bits. With old style 0x21, mask 0x4 and value 0x4 the result is
        // 0x25; with mask 0 it would be 0x4.
        const DWORD mask = wp ? static_cast<DWORD>(wp) : 0xFFFFFFFF;
        exStyle_ = (exStyle_ & ~mask) | (static_cast<DWORD>(lp) & mask);
        ApplyExStyle();
        return old;
      }
      case LVM_GETEXTENDEDLISTVIEWSTYLE:
        return exStyle_;
      case LVM_SETIMAGELIST:
        return SetImageList(static_cast<int>(wp), reinterpret_cast<HIMAGELIST>(lp));
      case LVM_GETIMAGELIST:
        return reinterpret_cast<LRESULT>(wp == LVSIL_NORMAL ? normal_ : wp == LVSIL_SMALL ? small_ : nullptr);
      case WM_SETFONT:
        // Makes the next Measure ask the owner again, as the row height may depend on the font.
        measured_ = false;
        return Control::Handle(msg, wp, lp);
      default:
        return Control::Handle(msg, wp, lp);
    }
  }

 protected:
  // Places the header first, because its HDM_LAYOUT answer lowers rc.top; the view then gets what
  // remains. Without a visible header the view takes the whole client area.
  void Layout() override {
    if (!view_) return;
    RECT rc;
    GetClientRect(hwnd_, &rc);
    const bool showHeader = header_ && !(Style() & LVS_NOCOLUMNHEADER);
    if (header_) ShowWindow(header_, showHeader ? SW_SHOWNA : SW_HIDE);
    if (showHeader) {
      WINDOWPOS pos;
      HDLAYOUT layout{&rc, &pos};
      SendMessage(header_, HDM_LAYOUT, 0, reinterpret_cast<LPARAM>(&layout));
      // The owner can subclass the header, so it may be gone after handling the message.
      if (!IsWindow(header_)) return;
      const int scroll = view_->horizontalScrollBar()->value();
      // Moves the header left by the scroll distance and widens it by the same amount, so its
      // right edge stays put. Scrolled by 30, a header 300 wide lies at -30 with width 330.
      SetWindowPos(header_, nullptr, pos.x - scroll, pos.y, pos.cx + scroll, pos.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    view_->setGeometry(rc.left, rc.top, rc.right - rc.left, std::max(0, static_cast<int>(rc.bottom - rc.top)));
    Measure();
  }

  void OnFocus(bool gained) override {
    NMHDR hdr;
    bool alive = false;
    Notify(&hdr, gained ? NM_SETFOCUS : NM_KILLFOCUS, &alive);
  }

  // Runs before the view sees the event. Clicks are announced and then left to the view, while a
  // key goes no further when NotifyKey returns false. Alive is tested again before the key branch
  // because a click handler may destroy the control.
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (Control::eventFilter(watched, e)) return true;  // kept by the window's procedure
    // What the window's procedure drew shows through the viewport.
    if (selfPainted_ && e->type() == QEvent::Paint && watched == win::WidgetOf(hwnd_) && view_)
      view_->viewport()->update();
    if (Alive() && view_ && watched == view_->viewport()) {
      switch (e->type()) {
        case QEvent::MouseButtonRelease: {
          auto* me = static_cast<QMouseEvent*>(e);
          if (me->button() == Qt::LeftButton || me->button() == Qt::RightButton)
            Clicked(me->button() == Qt::LeftButton ? NM_CLICK : NM_RCLICK, me->position().toPoint());
          break;
        }
        case QEvent::MouseButtonDblClick:
          Clicked(NM_DBLCLK, static_cast<QMouseEvent*>(e)->position().toPoint());
          break;
        default:
          break;
      }
    }
    if (Alive() && view_ && watched == view_ && e->type() == QEvent::KeyPress && KeyArrives(watched) &&
        !NotifyKey(static_cast<QKeyEvent*>(e), LVN_KEYDOWN))
      return true;
    return false;
  }

 private:
  // Null for an index out of range, which callers use as their range check.
  QTreeWidgetItem* Row(int i) const {
    return (i >= 0 && i < view_->topLevelItemCount()) ? view_->topLevelItem(i) : nullptr;
  }
  int Columns() const { return static_cast<int>(SendMessage(header_, HDM_GETITEMCOUNT, 0, 0)); }
  bool Checkboxes() const { return exStyle_ & LVS_EX_CHECKBOXES; }

  // Builds the state from the view at the moment of the call. The state image sits in bits 12 to
  // 15, with 1 for unchecked and 2 for checked, so a focused, selected and checked row gives
  // 0x2003.
  UINT State(int i) const {
    QTreeWidgetItem* row = Row(i);
    if (!row) return 0;
    UINT s = row->isSelected() ? LVIS_SELECTED : 0;
    if (view_->currentItem() == row) s |= LVIS_FOCUSED;
    if (Checkboxes()) s |= INDEXTOSTATEIMAGEMASK(row->checkState(0) == Qt::Checked ? 2 : 1);
    return s;
  }

  void ApplyState(int i, UINT state, UINT mask) {
    QTreeWidgetItem* row = Row(i);
    if (!row) return;
    // In a single-selection list the old selection is dropped before another row is selected.
    if ((mask & LVIS_SELECTED) && (state & LVIS_SELECTED) && (Style() & LVS_SINGLESEL)) view_->clearSelection();
    if (mask & LVIS_SELECTED) row->setSelected(state & LVIS_SELECTED);
    // NoUpdate moves the focus alone; without it the row would be selected too. Clearing the focus
    // bit has no effect, because focus only moves by being given to another row.
    if ((mask & LVIS_FOCUSED) && (state & LVIS_FOCUSED)) view_->setCurrentItem(row, 0, QItemSelectionModel::NoUpdate);
    if ((mask & LVIS_STATEIMAGEMASK) && Checkboxes())
      row->setCheckState(0, ((state & LVIS_STATEIMAGEMASK) >> 12) == 2 ? Qt::Checked : Qt::Unchecked);
  }

  // LVN_ITEMCHANGED for every row whose state differs from the last report:
  // first the rows that lost a state, then the others.
  void ReportStates() {
    if (reporting_ || batch_ > 0 || !Alive()) return;
    // Keeps changes made by notification handlers from starting a nested report.
    reporting_ = true;
    const int n = view_->topLevelItemCount();
    reported_.resize(static_cast<std::size_t>(n), 0);
    for (int pass = 0; pass < 2; ++pass)
      if (!ReportPass(pass == 0)) return;
    reporting_ = false;
  }

  bool ReportPass(bool losses) {
    // The size is read anew on each turn because a handler may add or delete rows.
    for (int i = 0; i < static_cast<int>(reported_.size()); ++i) {
      const UINT now = State(i);
      const UINT old = reported_[static_cast<std::size_t>(i)];
      // A row belongs to the first pass if any bit went from set to clear. When the selection
      // moves from row 2 to row 5, row 2 goes from 3 to 0 and is told first, then row 5 from 0 to
      // 3.
      if (now == old || losses != ((old & ~now) != 0)) continue;
      // Recorded before the notification, so that a later comparison does not announce the same
      // change again.
      reported_[static_cast<std::size_t>(i)] = now;
      NMLISTVIEW nm;
      nm.iItem = i;
      nm.uChanged = LVIF_STATE;
      nm.uNewState = now;
      nm.uOldState = old;
      nm.lParam = Row(i)->data(0, kParamRole).toLongLong();
      bool alive = false;
      Notify(&nm.hdr, LVN_ITEMCHANGED, &alive);
      if (!alive) return false;
    }
    return true;
  }

  void SetIcon(QTreeWidgetItem* row) const {
    const int image = row->data(0, kImageRole).toInt();
    // The small list has precedence; the normal one serves only when no small one is set.
    _IMAGELIST* list = small_ ? small_ : normal_;
    row->setIcon(0, (list && image >= 0) ? QIcon(QPixmap::fromImage(list->Image(image))) : QIcon());
  }

  LRESULT InsertItem(const LVITEM* it) {
    if (!it) return -1;
    const int index = std::clamp(it->iItem, 0, view_->topLevelItemCount());
    auto* row = new QTreeWidgetItem;
    // An unset value would read as 0 and so show the first image of the list.
    row->setData(0, kImageRole, -1);
    for (int c = 0; c < view_->columnCount(); ++c) row->setTextAlignment(c, ColumnAlignment(c));
    view_->insertTopLevelItem(index, row);
    // Gives the new row its own entry at the same index; otherwise the rows below would be
    // compared with their neighbours' states.
    reported_.insert(reported_.begin() + index, 0);
    LVITEM copy = *it;
    copy.iItem = index;
    copy.iSubItem = 0;
    // A row shows a box only once it has a check state. New rows start unchecked, state 0x1000,
    // before the caller's own state is applied.
    if (Checkboxes()) {
      row->setCheckState(0, Qt::Unchecked);
      reported_[static_cast<std::size_t>(index)] = State(index);
    }
    SetItem(&copy);
    Measure();
    // Sent last, when the row already has its text, data and state.
    NMLISTVIEW nm;
    nm.iItem = index;
    bool alive = false;
    Notify(&nm.hdr, LVN_INSERTITEM, &alive);
    return index;
  }

  LRESULT SetItem(const LVITEM* it) {
    QTreeWidgetItem* row = it ? Row(it->iItem) : nullptr;
    if (!row || it->iSubItem < 0 || it->iSubItem >= std::max(1, view_->columnCount())) return FALSE;
    if (it->mask & LVIF_TEXT) row->setText(it->iSubItem, ToQ(it->pszText));
    // Caller data, image and state belong to the row as a whole, so they are ignored for other
    // columns.
    if (it->iSubItem == 0) {
      if (it->mask & LVIF_PARAM) row->setData(0, kParamRole, static_cast<qlonglong>(it->lParam));
      if (it->mask & LVIF_IMAGE) {
        row->setData(0, kImageRole, it->iImage);
        SetIcon(row);
      }
      if (it->mask & LVIF_STATE) {
        // Selection and focus set together reach the parent as one change.
        ++batch_;
        ApplyState(it->iItem, it->state, it->stateMask);
        --batch_;
        ReportStates();
      }
    }
    return TRUE;
  }

  LRESULT GetItem(LVITEM* it) const {
    QTreeWidgetItem* row = it ? Row(it->iItem) : nullptr;
    if (!row) return FALSE;
    if (it->mask & LVIF_TEXT) CopyText(row->text(it->iSubItem), it->pszText, it->cchTextMax);
    if (it->mask & LVIF_PARAM) it->lParam = static_cast<LPARAM>(row->data(0, kParamRole).toLongLong());
    if (it->mask & LVIF_IMAGE) it->iImage = row->data(0, kImageRole).toInt();
    if (it->mask & LVIF_STATE) it->state = State(it->iItem) & it->stateMask;
    return TRUE;
  }

  // The parent is told while the row still exists, so it can read the row or release what lParam
  // refers to. False means that there was no such row or that the control did not survive.
  bool DeleteItem(int i) {
    QTreeWidgetItem* row = Row(i);
    if (!row) return false;
    NMLISTVIEW nm;
    nm.iItem = i;
    nm.lParam = row->data(0, kParamRole).toLongLong();
    bool alive = false;
    Notify(&nm.hdr, LVN_DELETEITEM, &alive);
    if (!alive) return false;
    // Until the matching entry is erased from reported_, rows and entries are out of step, and a
    // report set off by the view's signals would blame the wrong rows. The ReportStates afterwards
    // catches real changes, such as the focus passing to a neighbour.
    reporting_ = true;  // the rows after it move up; their states stay
    delete view_->takeTopLevelItem(i);
    reporting_ = false;
    reported_.erase(reported_.begin() + i);
    ReportStates();
    return true;
  }

  LRESULT DeleteAll() {
    NMLISTVIEW nm;
    nm.iItem = -1;
    bool alive = false;
    // A nonzero answer spares the parent the LVN_DELETEITEM for each row.
    const bool quiet = Notify(&nm.hdr, LVN_DELETEALLITEMS, &alive) != 0;
    if (!alive) return FALSE;
    if (!quiet) {
      // From the last row upwards, so that the indexes still to come do not shift.
      for (int i = view_->topLevelItemCount() - 1; i >= 0; --i)
        if (!DeleteItem(i)) return FALSE;
    }
    reporting_ = true;
    view_->clear();
    reporting_ = false;
    reported_.clear();
    return TRUE;
  }

  LRESULT NextItem(int start, UINT flags) const {
    // The start row itself is excluded: -1 begins at row 0, and passing each result back in walks
    // through all matches. With both flags set a row must satisfy both.
    for (int i = start + 1; i < view_->topLevelItemCount(); ++i) {
      const UINT s = State(i);
      if ((flags & LVNI_SELECTED) && !(s & LVIS_SELECTED)) continue;
      if ((flags & LVNI_FOCUSED) && !(s & LVIS_FOCUSED)) continue;
      return i;
    }
    return -1;
  }

  // Added to a viewport point it gives client coordinates of the window; subtracted it leads back.
  // The header's height is part of it.
  QPoint ViewOffset() const { return view_->viewport()->mapTo(win::WidgetOf(hwnd_), QPoint(0, 0)); }

  LRESULT ItemRect(int i, int sub, int code, RECT* out) const {
    if (!Row(i)) return FALSE;
    QRect r = (sub <= 0 && code == LVIR_BOUNDS) ? view_->RowRect(i) : view_->visualRect(view_->model()->index(i, sub));
    // Column 0 is split into icon and label. With icons 16 wide the icon part takes 20 pixels and
    // the label starts after it; without an image list the icon part is empty.
    if (sub == 0 && code != LVIR_BOUNDS) {
      const int icon = (small_ || normal_) ? view_->iconSize().width() + 4 : 0;
      r = code == LVIR_ICON ? QRect(r.left(), r.top(), icon, r.height()) : r.adjusted(icon, 0, 0, 0);
    }
    r.translate(ViewOffset());
    *out = RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
    return TRUE;
  }

  LRESULT HitTest(LVHITTESTINFO* info) const {
    if (!info) return -1;
    const QPoint p = QPoint(info->pt.x, info->pt.y) - ViewOffset();
    // A point over the header or a scroll bar lies outside the viewport and counts as no item.
    const QModelIndex idx = view_->viewport()->rect().contains(p) ? view_->indexAt(p) : QModelIndex();
    info->iItem = idx.isValid() ? idx.row() : -1;
    info->iSubItem = idx.isValid() ? idx.column() : 0;
    info->flags = idx.isValid() ? LVHT_ONITEMLABEL : LVHT_NOWHERE;
    return info->iItem;
  }

  // Goes through client coordinates because HitTest and the notification both expect them. A click
  // on empty space is reported too, with item -1.
  void Clicked(UINT code, QPoint viewportPoint) {
    const QPoint p = viewportPoint + ViewOffset();
    LVHITTESTINFO hit;
    hit.pt = POINT{p.x(), p.y()};
    HitTest(&hit);
    NMITEMACTIVATE nm;
    nm.iItem = hit.iItem;
    nm.iSubItem = hit.iSubItem;
    nm.ptAction = hit.pt;
    bool alive = false;
    Notify(&nm.hdr, code, &alive);
  }

  Qt::Alignment ColumnAlignment(int c) const {
    HDITEM hi;
    hi.mask = HDI_FORMAT;
    // With no such column in the header, as before the first is inserted, text is left-aligned.
    if (!SendMessage(header_, HDM_GETITEM, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&hi))) return Qt::AlignLeft;
    const int f = hi.fmt & 3;
    return (f == HDF_CENTER ? Qt::AlignHCenter : f == HDF_RIGHT ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
  }

  void SyncColumns() {
    const int n = Columns();
    // The view keeps at least one column, so rows still have a place for their text when the
    // header has none.
    view_->setColumnCount(std::max(1, n));
    for (int c = 0; c < n; ++c) {
      HDITEM hi;
      hi.mask = HDI_WIDTH;
      SendMessage(header_, HDM_GETITEM, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&hi));
      view_->setColumnWidth(c, hi.cxy);
      const Qt::Alignment a = ColumnAlignment(c);
      // Qt keeps alignment per cell, so every row is visited, on each width change of a drag as
      // well.
      for (int i = 0; i < view_->topLevelItemCount(); ++i) view_->topLevelItem(i)->setTextAlignment(c, a);
    }
  }

  // The result points into *text, so the caller has to keep that string until the message has been
  // sent.
  static HDITEM ToHeader(const LVCOLUMN* col, std::string* text) {
    HDITEM hi;
    if (col->mask & LVCF_WIDTH) {
      hi.mask |= HDI_WIDTH;
      hi.cxy = col->cx;
    }
    if (col->mask & LVCF_FMT) {
      hi.mask |= HDI_FORMAT;
      hi.fmt = col->fmt & 3;
    }
    if (col->mask & LVCF_TEXT) {
      hi.mask |= HDI_TEXT;
      *text = col->pszText ? col->pszText : "";
      hi.pszText = text->data();
    }
    return hi;
  }

  LRESULT InsertColumn(int index, const LVCOLUMN* col) {
    if (!col) return -1;
    std::string text;
    HDITEM hi = ToHeader(col, &text);
    // The header may correct the index, so the rest works with the position it returns.
    const int at = static_cast<int>(
        SendMessage(header_, HDM_INSERTITEM, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&hi)));
    if (at < 0) return -1;
    // Sub-item texts at and after the new column move one column right.
    const int n = Columns();
    view_->setColumnCount(std::max(1, n));
    // The first header column takes over the text already in column 0, so nothing moves then.
    if (n > 1) {
      for (int i = 0; i < view_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = view_->topLevelItem(i);
        // Runs from the right so that no text is overwritten before it is copied. With 3 columns
        // after an insert at 1, column 2 takes the text of column 1, which is then emptied.
        for (int c = n - 1; c > at; --c) row->setText(c, row->text(c - 1));
        row->setText(at, QString());
      }
    }
    SyncColumns();
    return at;
  }

  LRESULT SetColumn(int index, const LVCOLUMN* col) {
    if (!col) return FALSE;
    std::string text;
    HDITEM hi = ToHeader(col, &text);
    const LRESULT r = SendMessage(header_, HDM_SETITEM, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&hi));
    // Needed because the header announces only width changes; a new alignment would otherwise not
    // reach the rows.
    SyncColumns();
    return r;
  }

  LRESULT GetColumn(int index, LVCOLUMN* col) const {
    if (!col) return FALSE;
    HDITEM hi;
    hi.mask = ((col->mask & LVCF_WIDTH) ? HDI_WIDTH : 0) | ((col->mask & LVCF_FMT) ? HDI_FORMAT : 0) |
              ((col->mask & LVCF_TEXT) ? HDI_TEXT : 0);
    // The header writes the title straight into the caller's buffer.
    hi.pszText = col->pszText;
    hi.cchTextMax = col->cchTextMax;
    if (!SendMessage(header_, HDM_GETITEM, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&hi))) return FALSE;
    col->cx = hi.cxy;
    col->fmt = hi.fmt;
    if (col->mask & LVCF_SUBITEM) col->iSubItem = index;
    if (col->mask & LVCF_ORDER) col->iOrder = index;
    return TRUE;
  }

  LRESULT DeleteColumn(int index) {
    const int n = Columns();
    if (index < 0 || index >= n) return FALSE;
    for (int i = 0; i < view_->topLevelItemCount(); ++i) {
      QTreeWidgetItem* row = view_->topLevelItem(i);
      // Texts move left before the view drops its last column. Deleting column 0 of 3 copies 1 to
      // 0 and 2 to 1, and SyncColumns then cuts the leftover column.
      for (int c = index; c + 1 < n; ++c) row->setText(c, row->text(c + 1));
    }
    SendMessage(header_, HDM_DELETEITEM, static_cast<WPARAM>(index), 0);
    SyncColumns();
    return TRUE;
  }

  // Ignores notifications from other windows. The 0 returned to the header means default drawing
  // when it asks about custom drawing.
  LRESULT FromHeader(NMHDR* hdr) {
    if (!hdr || hdr->hwndFrom != header_) return 0;
    if (hdr->code == HDN_ITEMCHANGED) {
      SyncColumns();
    } else if (hdr->code == HDN_ITEMCLICK) {
      NMLISTVIEW nm;
      nm.iSubItem = reinterpret_cast<NMHEADER*>(hdr)->iItem;
      bool alive = false;
      Notify(&nm.hdr, LVN_COLUMNCLICK, &alive);
    }
    return 0;
  }

  void ApplyExStyle() {
    const bool checks = Checkboxes();
    // Adding or removing boxes changes every row's state bits, but is not to be told as a change
    // by the user. Reports are held back here, and reported_ is then refilled with the new states.
    reporting_ = true;
    for (int i = 0; i < view_->topLevelItemCount(); ++i) {
      QTreeWidgetItem* row = view_->topLevelItem(i);
      // Rows that already have a check state keep it.
      if (checks && row->data(0, Qt::CheckStateRole).isNull()) row->setCheckState(0, Qt::Unchecked);
      if (!checks) row->setData(0, Qt::CheckStateRole, QVariant());
    }
    reporting_ = false;
    reported_.assign(reported_.size(), 0);
    for (int i = 0; i < static_cast<int>(reported_.size()); ++i) reported_[static_cast<std::size_t>(i)] = State(i);
  }

  LRESULT SetImageList(int which, HIMAGELIST list) {
    _IMAGELIST*& slot = which == LVSIL_NORMAL ? normal_ : small_;
    if (which != LVSIL_NORMAL && which != LVSIL_SMALL) return 0;
    _IMAGELIST* old = slot;
    slot = list;
    // The icon size follows the list that SetIcon will use, which need not be the one just set.
    // The lists are only referred to and not freed here, so they must outlive their use by the
    // control.
    if (_IMAGELIST* l = small_ ? small_ : normal_) {
      const SIZE s = l->ImageSize();
      view_->setIconSize(QSize(s.cx, s.cy));
    }
    for (int i = 0; i < view_->topLevelItemCount(); ++i) SetIcon(view_->topLevelItem(i));
    return reinterpret_cast<LRESULT>(old);
  }

  int RowHeight() const {
    if (delegate_->height > 0) return delegate_->height;
    const int h = view_->topLevelItemCount() ? view_->sizeHintForRow(0) : view_->fontMetrics().height() + 4;
    // At least 1, because the page count divides by it.
    return std::max(1, h);
  }

  // Owner-drawn rows get their height from the owner once (again after a
  // font change).
  void Measure() {
    if (measured_ || !(Style() & LVS_OWNERDRAWFIXED) || !Alive()) return;
    // Set before the owner is asked, so that a Layout caused by its handler does not ask a second
    // time.
    measured_ = true;
    MEASUREITEMSTRUCT mi;
    mi.CtlType = ODT_LISTVIEW;
    mi.CtlID = static_cast<UINT>(Id());
    // The owner finds this default in the structure and may leave or replace it.
    mi.itemHeight = static_cast<UINT>(view_->fontMetrics().height() + 4);
    HWND owner = Parent();
    if (owner) SendMessage(owner, WM_MEASUREITEM, mi.CtlID, reinterpret_cast<LPARAM>(&mi));
    if (!Alive()) return;
    delegate_->height = static_cast<int>(mi.itemHeight);
    view_->doItemsLayout();
  }

  // A procedure that paints the whole list itself (WM_PAINT not passed on
  // to the control) is asked once; from then on the viewport shows what it
  // drew into the window, and each change of the rows invalidates the
  // window for its next WM_PAINT.
  bool PaintViewport(QPaintEvent* e) {
    if (!Alive()) return false;
    if (!probed_) {
      // Set before the message goes out, so that a paint arising from it does not probe again.
      probed_ = true;
      paintReached_ = false;
      SendMessage(hwnd_, WM_PAINT, 0, 0);
      // True keeps the view from painting after the control has gone.
      if (!Alive()) return true;
      selfPainted_ = !paintReached_;
    }
    if (!selfPainted_) return false;
    win::detail::Window* w = win::detail::Find(hwnd_);
    if (!w || w->backing.isNull()) return true;
    QPainter p(view_->viewport());
    const QRect r = e->rect();
    p.drawImage(r.topLeft(), w->backing, r.translated(ViewOffset()));
    return true;
  }

  void Repaint() {
    if (selfPainted_ && Alive()) InvalidateRect(hwnd_, nullptr, FALSE);
  }

  // False hands the row back to the view's own drawing. Otherwise the owner draws into a bitmap of
  // the row's size, prefilled with the window colour, which is then copied to the view.
  bool PaintOwnerRow(QPainter* p, int row) {
    if (!(Style() & LVS_OWNERDRAWFIXED) || !Alive()) return false;
    const QRect r = view_->RowRect(row);
    if (r.isEmpty()) return true;
    const QPoint off = ViewOffset();
    DibBuffer dib(r.width(), r.height());
    dib.Fill(GetSysColor(COLOR_WINDOW));
    HBITMAP bmp = CreateBitmapFromDib(dib);
    HDC mem = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(mem, bmp);
    // The owner draws in the list's client coordinates.
    SetViewportOrgEx(mem, -(r.left() + off.x()), -(r.top() + off.y()), nullptr);
    DRAWITEMSTRUCT di;
    di.CtlType = ODT_LISTVIEW;
    di.CtlID = static_cast<UINT>(Id());
    di.itemID = static_cast<UINT>(row);
    di.itemAction = ODA_DRAWENTIRE;
    const UINT state = State(row);
    di.itemState = ((state & LVIS_SELECTED) ? ODS_SELECTED : 0) | ((state & LVIS_FOCUSED) ? ODS_FOCUS : 0);
    di.hwndItem = hwnd_;
    di.hDC = mem;
    di.rcItem = RECT{r.left() + off.x(), r.top() + off.y(), r.right() + 1 + off.x(), r.bottom() + 1 + off.y()};
    di.itemData = static_cast<ULONG_PTR>(Row(row)->data(0, kParamRole).toLongLong());
    HWND owner = Parent();
    if (owner) SendMessage(owner, WM_DRAWITEM, di.CtlID, reinterpret_cast<LPARAM>(&di));
    // The bitmap has to leave the context before its image is taken and it is deleted.
    SelectObject(mem, old);
    DeleteDC(mem);
    p->drawImage(r.topLeft(), ImageOfBitmap(bmp));
    DeleteObject(bmp);
    return true;
  }

  // Becomes null when Qt destroys the view, hence the tests for it in Layout and eventFilter.
  QPointer<RowView> view_;
  RowDelegate* delegate_ = nullptr;
  // Null until WM_CREATE has been handled.
  HWND header_ = nullptr;
  DWORD exStyle_ = 0;
  _IMAGELIST* normal_ = nullptr;
  _IMAGELIST* small_ = nullptr;
  // Holds one entry per row in row order; code that adds or removes rows must do the same here.
  std::vector<UINT> reported_;  // row states as last reported
  // Also set while rows are removed or check boxes switched, to silence the view's signals.
  bool reporting_ = false;
  int batch_ = 0;  // changes being made; reported when it drops to 0
  bool measured_ = false;
  bool probed_ = false;        // WM_PAINT was offered to the window's procedure
  bool selfPainted_ = false;   // the procedure paints the list itself
  bool paintReached_ = false;  // the last WM_PAINT came to the control
};

}  // namespace

// Makes the class name known to CreateWindowEx, so it must precede the creation of any list view.
void RegisterListViewClass() { RegisterControlClass(WC_LISTVIEW, Make<ListView>); }

}  // namespace qm::ui::detail
