// The tree view on a QTreeWidget. Items are handed out as small numbers
// (never reused); labels are edited in an edit control window of this
// module, with the owner's veto at the start and at the end.
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTreeWidget>
#include <algorithm>
#include <functional>
#include <unordered_map>

#include "platform/ui/ControlsCore.h"
#include "platform/ui/ControlsImageList.h"
#include "platform/win/QtBridge.h"
#include "platform/win/WinInternal.h"

namespace qm::ui::detail {

namespace {

constexpr int kHandleRole = Qt::UserRole;
constexpr int kParamRole = Qt::UserRole + 1;
constexpr int kImageRole = Qt::UserRole + 2;
constexpr int kSelectedImageRole = Qt::UserRole + 3;
constexpr int kEditId = 1;
// Window property on the edit control that leads EditProc back to its tree.
const char* const kTreeOfEdit = "qm.tree.edit";

// Brackets Qt's own handling of a press or key with two calls of input, so that a caret change
// happening in between can be put down to the mouse or the keyboard.
class TreeRows : public QTreeWidget {
 public:
  std::function<void(UINT action, bool begin)> input;

 protected:
  void mousePressEvent(QMouseEvent* e) override {
    Input(TVC_BYMOUSE, [&] { QTreeWidget::mousePressEvent(e); });
  }
  void keyPressEvent(QKeyEvent* e) override {
    Input(TVC_BYKEYBOARD, [&] { QTreeWidget::keyPressEvent(e); });
  }

 private:
  template <class F>
  void Input(UINT action, F base) {
    std::function<void(UINT, bool)> f = input;  // the control may go away meanwhile
    if (f) f(action, true);
    base();
    if (f) f(action, false);
  }
};

// Messages come in through Handle and act on the QTreeWidget; Qt's signals come back through
// CaretChanged and Expanded, which tell the owner. Changes the program makes are wrapped in quiet_
// where the owner must not hear of them as the user's. A Notify can end with the control
// destroyed, which its alive flag reports, so code after it looks at the flag before going on.
class TreeView : public Control {
 public:
  TreeView(HWND h, const CREATESTRUCT& cs) : Control(h) {
    view_ = new TreeRows;
    view_->setHeaderHidden(true);
    view_->setColumnCount(1);
    view_->header()->setStretchLastSection(true);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setExpandsOnDoubleClick(true);
    ApplyStyle(static_cast<DWORD>(cs.style));
    // CaretChanged runs inside the bracketed Qt handler and copies action_ into its notice;
    // outside it the cause is TVC_UNKNOWN.
    view_->input = [this](UINT action, bool begin) { action_ = begin ? action : TVC_UNKNOWN; };
    // Qt delivers a scroll area's mouse events to its viewport but the keys to the view itself, so
    // each is routed from its own widget. eventFilter tells them apart in the same way.
    RouteMouse(view_->viewport());
    RouteKeys(view_);
    connect(view_, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* now, QTreeWidgetItem* old) { CaretChanged(now, old); });
    connect(view_, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* i) { Expanded(i, TVE_EXPAND); });
    connect(view_, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* i) { Expanded(i, TVE_COLLAPSE); });
    Adopt(view_);
  }

  LRESULT Handle(UINT msg, WPARAM wp, LPARAM lp) override {
    switch (msg) {
      case TVM_INSERTITEM:
        return reinterpret_cast<LRESULT>(Handle(Insert(reinterpret_cast<const TVINSERTSTRUCT*>(lp))));
      case TVM_DELETEITEM:
        return Delete(reinterpret_cast<HTREEITEM>(lp)) ? TRUE : FALSE;
      case TVM_EXPAND:
        return Expand(Item(reinterpret_cast<HTREEITEM>(lp)), wp) ? TRUE : FALSE;
      case TVM_GETITEMRECT: {
        auto* r = reinterpret_cast<RECT*>(lp);
        // The RECT is both input and output: its first bytes hold the item's handle, which is read
        // here before ItemRect writes over them.
        return r ? ItemRect(Item(*reinterpret_cast<HTREEITEM*>(lp)), wp != 0, r) : FALSE;
      }
      case TVM_GETCOUNT:
        return static_cast<LRESULT>(items_.size());
      case TVM_SETIMAGELIST: {
        if (wp != TVSIL_NORMAL) return 0;
        auto old = reinterpret_cast<LRESULT>(images_);
        images_ = reinterpret_cast<HIMAGELIST>(lp);
        if (images_) view_->setIconSize(QSize(images_->ImageSize().cx, images_->ImageSize().cy));
        // Icons are copied into the items, so a new list, or none, must be applied to each of
        // them.
        for (auto& [id, item] : items_) UpdateIcon(item);
        return old;
      }
      case TVM_GETIMAGELIST:
        return wp == TVSIL_NORMAL ? reinterpret_cast<LRESULT>(images_) : 0;
      case TVM_GETNEXTITEM:
        return reinterpret_cast<LRESULT>(Handle(Next(static_cast<UINT>(wp), Item(reinterpret_cast<HTREEITEM>(lp)))));
      case TVM_SELECTITEM:
        return Select(static_cast<UINT>(wp), Item(reinterpret_cast<HTREEITEM>(lp)), reinterpret_cast<HTREEITEM>(lp));
      case TVM_GETITEM:
        return Get(reinterpret_cast<TVITEM*>(lp));
      case TVM_SETITEM:
        return Set(reinterpret_cast<const TVITEM*>(lp));
      case TVM_GETITEMSTATE:
        return State(Item(reinterpret_cast<HTREEITEM>(wp))) & static_cast<UINT>(lp);
      case TVM_EDITLABEL:
        return reinterpret_cast<LRESULT>(EditLabel(reinterpret_cast<HTREEITEM>(lp)));
      case TVM_GETEDITCONTROL:
        return reinterpret_cast<LRESULT>(IsWindow(edit_) ? edit_ : nullptr);
      case TVM_ENDEDITLABELNOW:
        return EndEdit(wp != 0) ? TRUE : FALSE;
      case TVM_GETVISIBLECOUNT: {
        // The first root item's height stands for all rows. A viewport of 205 pixels with rows of
        // 20 gives 10 whole rows; an empty tree gives 0.
        const int row = view_->topLevelItemCount() ? view_->visualItemRect(view_->topLevelItem(0)).height() : 0;
        return row > 0 ? view_->viewport()->height() / row : 0;
      }
      case TVM_HITTEST:
        return reinterpret_cast<LRESULT>(HitTest(reinterpret_cast<TVHITTESTINFO*>(lp)));
      case TVM_SORTCHILDREN:
        return Sort(reinterpret_cast<HTREEITEM>(lp), wp != 0, nullptr) ? TRUE : FALSE;
      case TVM_SORTCHILDRENCB: {
        auto* s = reinterpret_cast<const TVSORTCB*>(lp);
        // The callback form sorts one level only; recursion is left to TVM_SORTCHILDREN.
        return (s && s->lpfnCompare && Sort(s->hParent, false, s)) ? TRUE : FALSE;
      }
      case TVM_ENSUREVISIBLE:
        return EnsureVisible(Item(reinterpret_cast<HTREEITEM>(lp))) ? TRUE : FALSE;
      default:
        return Control::Handle(msg, wp, lp);
    }
  }

  void Retire() override {
    // Without the property EditProc finds no tree, so a late message to the edit goes to
    // DefWindowProc and not to a retired control.
    if (IsWindow(edit_)) RemoveProp(edit_, kTreeOfEdit);
    Control::Retire();
  }

 protected:
  void OnFocus(bool gained) override {
    NMHDR hdr;
    bool alive = false;
    Notify(&hdr, gained ? NM_SETFOCUS : NM_KILLFOCUS, &alive);
  }

  bool eventFilter(QObject* watched, QEvent* e) override {
    if (Control::eventFilter(watched, e)) return true;  // kept by the window's procedure
    if (Alive() && view_ && watched == view_->viewport()) {
      if (e->type() == QEvent::MouseButtonRelease) {
        auto* me = static_cast<QMouseEvent*>(e);
        NMHDR hdr;
        bool alive = false;
        if (me->button() == Qt::LeftButton) Notify(&hdr, NM_CLICK, &alive);
        // A nonzero answer to NM_RCLICK keeps the release from Qt, whereas the answer to NM_CLICK
        // is not looked at.
        if (me->button() == Qt::RightButton && Notify(&hdr, NM_RCLICK, &alive)) return true;
      } else if (e->type() == QEvent::MouseButtonDblClick) {
        NMHDR hdr;
        bool alive = false;
        // Swallowing the double click also stops Qt from expanding the item. It is swallowed too
        // when the control died in the notice, since Qt must not go on with it.
        if (Notify(&hdr, NM_DBLCLK, &alive) || !alive) return true;
      }
    }
    // When NotifyKey returns false the key is kept from the QTreeWidget, so it neither moves the
    // caret nor expands anything.
    if (Alive() && view_ && watched == view_ && e->type() == QEvent::KeyPress && KeyArrives(watched) &&
        !NotifyKey(static_cast<QKeyEvent*>(e), TVN_KEYDOWN))
      return true;
    return false;
  }

 private:
  void ApplyStyle(DWORD style) {
    // Either style alone is enough to give the root items their expand marks.
    view_->setRootIsDecorated(style & (TVS_LINESATROOT | TVS_HASBUTTONS));
    view_->setItemsExpandable(true);
  }

  // Turns a handle into its item, or null for one that is unknown or deleted. Since numbers are
  // not reused, an old handle cannot reach a newer item.
  QTreeWidgetItem* Item(HTREEITEM h) const {
    auto it = items_.find(reinterpret_cast<std::uintptr_t>(h));
    return it == items_.end() ? nullptr : it->second;
  }
  // The way back from item to handle, read from the item's own data; it shares its name with the
  // message handler but is a separate overload.
  static HTREEITEM Handle(const QTreeWidgetItem* i) {
    return i ? reinterpret_cast<HTREEITEM>(static_cast<std::uintptr_t>(i->data(0, kHandleRole).toULongLong()))
             : nullptr;
  }
  // Null and TVI_ROOT both stand for the invisible parent of the root items, which has no
  // QTreeWidgetItem.
  static bool IsRoot(HTREEITEM h) { return h == nullptr || h == TVI_ROOT; }

  QTreeWidgetItem* Insert(const TVINSERTSTRUCT* ins) {
    if (!ins) return nullptr;
    QTreeWidgetItem* parent = IsRoot(ins->hParent) ? nullptr : Item(ins->hParent);
    // A parent handle that is neither the root nor known fails before anything is created.
    if (!IsRoot(ins->hParent) && !parent) return nullptr;
    auto* item = new QTreeWidgetItem;
    const std::uintptr_t id = nextHandle_++;
    item->setData(0, kHandleRole, static_cast<qulonglong>(id));
    // Image 0 is the default for both states, so an item inserted without image flags shows the
    // first image of the list.
    item->setData(0, kImageRole, 0);
    item->setData(0, kSelectedImageRole, 0);
    items_[id] = item;
    TVITEM tv = ins->item;
    tv.hItem = reinterpret_cast<HTREEITEM>(id);
    const int count = parent ? parent->childCount() : view_->topLevelItemCount();
    int at = count;
    if (ins->hInsertAfter == TVI_FIRST) {
      at = 0;
    } else if (ins->hInsertAfter == TVI_SORT) {
      const QString text = ToQ(tv.pszText);
      at = 0;
      while (at < count && Child(parent, at)->text(0).compare(text, Qt::CaseInsensitive) <= 0) ++at;
    } else if (QTreeWidgetItem* after = Item(ins->hInsertAfter); after && after->parent() == parent) {
      at = (parent ? parent->indexOfChild(after) : view_->indexOfTopLevelItem(after)) + 1;
    }
    if (parent)
      parent->insertChild(at, item);
    else
      view_->insertTopLevelItem(at, item);
    // Set finds the item by its handle and selects or expands it through the view, so the item
    // must be in items_ and in the tree before this call.
    Set(&tv);
    return item;
  }

  QTreeWidgetItem* Child(QTreeWidgetItem* parent, int i) const {
    return parent ? parent->child(i) : view_->topLevelItem(i);
  }

  // Reports a subtree as deleted, children before their parent, and drops its handles; the Qt
  // items themselves stay until Delete removes them. It stops as soon as alive turns false.
  void Forget(QTreeWidgetItem* item, bool* alive) {
    for (int i = 0; i < item->childCount() && *alive; ++i) Forget(item->child(i), alive);
    if (!*alive) return;
    NMTREEVIEW nm;
    nm.itemOld.mask = TVIF_HANDLE | TVIF_PARAM;
    nm.itemOld.hItem = Handle(item);
    nm.itemOld.lParam = static_cast<LPARAM>(item->data(0, kParamRole).toLongLong());
    Notify(&nm.hdr, TVN_DELETEITEM, alive);
    items_.erase(reinterpret_cast<std::uintptr_t>(nm.itemOld.hItem));
    // The handle has just left items_, so EndEdit finds no item and closes the edit without asking
    // the owner.
    if (nm.itemOld.hItem == editing_) EndEdit(true);
  }

  // Works in two passes: first the owner hears of each item while the items still exist, then they
  // are deleted. The root handle, or null, empties the tree.
  bool Delete(HTREEITEM h) {
    std::vector<QTreeWidgetItem*> doomed;
    if (IsRoot(h)) {
      for (int i = 0; i < view_->topLevelItemCount(); ++i) doomed.push_back(view_->topLevelItem(i));
    } else if (QTreeWidgetItem* item = Item(h)) {
      doomed.push_back(item);
    } else {
      return false;
    }
    bool alive = true;
    for (QTreeWidgetItem* item : doomed) {
      Forget(item, &alive);
      if (!alive) return false;
    }
    ++quiet_;  // Qt moves the caret as items go; Windows reports nothing of it
    // Deleting a QTreeWidgetItem also deletes its children, so doomed needs just the tops of the
    // subtrees.
    for (QTreeWidgetItem* item : doomed) delete item;
    --quiet_;
    return true;
  }

  bool Expand(QTreeWidgetItem* item, WPARAM code) {
    if (!item) return false;
    // TVE_TOGGLE is 3 and contains the bit of TVE_EXPAND, 2, so it is compared as a whole first.
    // Code 2 then opens, and code 1, TVE_COLLAPSE, closes.
    const bool open = (code & TVE_TOGGLE) == TVE_TOGGLE ? !item->isExpanded() : (code & TVE_EXPAND) != 0;
    // Nothing to change counts as success, and the owner is not told.
    if (open == item->isExpanded()) return true;
    NMTREEVIEW nm;
    nm.action = open ? TVE_EXPAND : TVE_COLLAPSE;
    nm.itemNew = Describe(item);
    bool alive = false;
    // A nonzero answer is the owner's refusal; the item keeps its state and the caller gets false.
    if (Notify(&nm.hdr, TVN_ITEMEXPANDING, &alive) || !alive) return false;
    // Keeps Qt's signal from reaching Expanded, which would send the same notices a second time.
    ++quiet_;
    item->setExpanded(open);
    --quiet_;
    Notify(&nm.hdr, TVN_ITEMEXPANDED, &alive);
    return true;
  }

  // Expanded or collapsed by the user.
  void Expanded(QTreeWidgetItem* item, UINT action) {
    if (quiet_ || !Alive()) return;
    NMTREEVIEW nm;
    nm.action = action;
    nm.itemNew = Describe(item);
    bool alive = false;
    Notify(&nm.hdr, TVN_ITEMEXPANDING, &alive);
    if (alive) Notify(&nm.hdr, TVN_ITEMEXPANDED, &alive);
  }

  // Fills the item part of a notice. A null item, such as the old caret of a first selection,
  // leaves the mask without flags.
  TVITEM Describe(QTreeWidgetItem* item) const {
    TVITEM tv;
    if (!item) return tv;
    tv.mask = TVIF_HANDLE | TVIF_PARAM | TVIF_STATE;
    tv.hItem = Handle(item);
    tv.lParam = static_cast<LPARAM>(item->data(0, kParamRole).toLongLong());
    tv.state = State(item);
    tv.stateMask = 0xFFFF;
    return tv;
  }

  UINT State(QTreeWidgetItem* item) const {
    if (!item) return 0;
    UINT s = item->isSelected() ? TVIS_SELECTED : 0;
    if (item->isExpanded()) s |= TVIS_EXPANDED;
    // Bold has no field of its own: it lives in the item's font, where Set puts it.
    if (item->font(0).bold()) s |= TVIS_BOLD;
    return s;
  }

  LRESULT Get(TVITEM* tv) const {
    QTreeWidgetItem* item = tv ? Item(tv->hItem) : nullptr;
    if (!item) return FALSE;
    if (tv->mask & TVIF_TEXT) CopyText(item->text(0), tv->pszText, tv->cchTextMax);
    if (tv->mask & TVIF_IMAGE) tv->iImage = item->data(0, kImageRole).toInt();
    if (tv->mask & TVIF_SELECTEDIMAGE) tv->iSelectedImage = item->data(0, kSelectedImageRole).toInt();
    if (tv->mask & TVIF_PARAM) tv->lParam = static_cast<LPARAM>(item->data(0, kParamRole).toLongLong());
    // A stateMask of 0 is read as a wish for the whole state.
    if (tv->mask & TVIF_STATE) tv->state = State(item) & (tv->stateMask ? tv->stateMask : 0xFFFF);
    // Counts the children really present; the cChildren given to Set only governs the expand mark.
    if (tv->mask & TVIF_CHILDREN) tv->cChildren = item->childCount() > 0 ? 1 : 0;
    return TRUE;
  }

  LRESULT Set(const TVITEM* tv) {
    QTreeWidgetItem* item = tv ? Item(tv->hItem) : nullptr;
    if (!item) return FALSE;
    if (tv->mask & TVIF_TEXT) item->setText(0, ToQ(tv->pszText));
    if (tv->mask & TVIF_IMAGE) item->setData(0, kImageRole, tv->iImage);
    if (tv->mask & TVIF_SELECTEDIMAGE) item->setData(0, kSelectedImageRole, tv->iSelectedImage);
    if (tv->mask & TVIF_PARAM) item->setData(0, kParamRole, static_cast<qlonglong>(tv->lParam));
    // Lets an item show an expand mark before it has children, so that the owner can add them when
    // TVN_ITEMEXPANDING arrives.
    if (tv->mask & TVIF_CHILDREN)
      item->setChildIndicatorPolicy(tv->cChildren ? QTreeWidgetItem::ShowIndicator
                                                  : QTreeWidgetItem::DontShowIndicatorWhenChildless);
    if (tv->mask & TVIF_STATE) {
      // State set by the program is applied without notices to the owner. Only the bits named in
      // stateMask are touched.
      ++quiet_;
      if (tv->stateMask & TVIS_SELECTED) item->setSelected(tv->state & TVIS_SELECTED);
      if (tv->stateMask & TVIS_EXPANDED) item->setExpanded(tv->state & TVIS_EXPANDED);
      if (tv->stateMask & TVIS_BOLD) {
        QFont f = item->font(0);
        f.setBold(tv->state & TVIS_BOLD);
        item->setFont(0, f);
      }
      --quiet_;
    }
    // Comes last because the image numbers may just have changed.
    UpdateIcon(item);
    return TRUE;
  }

  // The caret item shows its selected image and others the normal one, so this must run again when
  // the caret moves or the list changes. An index without an image clears the icon.
  void UpdateIcon(QTreeWidgetItem* item) const {
    if (!images_) {
      item->setIcon(0, QIcon());
      return;
    }
    const bool caret = view_->currentItem() == item;
    const int index = item->data(0, caret ? kSelectedImageRole : kImageRole).toInt();
    const QImage img = images_->Image(index);
    item->setIcon(0, img.isNull() ? QIcon() : QIcon(QPixmap::fromImage(img)));
  }

  // Follows the last child down through expanded items; the result may well lie outside the
  // scrolled view.
  QTreeWidgetItem* LastVisible() const {
    QTreeWidgetItem* last = view_->topLevelItemCount() ? view_->topLevelItem(view_->topLevelItemCount() - 1) : nullptr;
    while (last && last->isExpanded() && last->childCount()) last = last->child(last->childCount() - 1);
    return last;
  }

  QTreeWidgetItem* Next(UINT code, QTreeWidgetItem* item) const {
    switch (code) {
      case TVGN_ROOT:
        return view_->topLevelItemCount() ? view_->topLevelItem(0) : nullptr;
      case TVGN_NEXT:
      case TVGN_PREVIOUS: {
        if (!item) return nullptr;
        QTreeWidgetItem* p = item->parent();
        // The neighbour's index is worked out first and checked afterwards: the last of 3 items
        // gives 3 for TVGN_NEXT, which is not below n, so the result is null.
        const int i = (p ? p->indexOfChild(item) : view_->indexOfTopLevelItem(item)) + (code == TVGN_NEXT ? 1 : -1);
        const int n = p ? p->childCount() : view_->topLevelItemCount();
        return (i >= 0 && i < n) ? Child(p, i) : nullptr;
      }
      case TVGN_PARENT:
        return item ? item->parent() : nullptr;
      case TVGN_CHILD:
        // Without an item the question is about the root, whose first child is the first root
        // item.
        return item ? item->child(0) : (view_->topLevelItemCount() ? view_->topLevelItem(0) : nullptr);
      case TVGN_FIRSTVISIBLE:
        // The item at the viewport's top left corner, so the answer depends on scrolling; an empty
        // tree gives null.
        return view_->itemAt(1, 1);
      case TVGN_NEXTVISIBLE:
        // An item under a collapsed ancestor has no row, so it has no visible neighbour either.
        return item && IsShown(item) ? view_->itemBelow(item) : nullptr;
      case TVGN_PREVIOUSVISIBLE:
        return item && IsShown(item) ? view_->itemAbove(item) : nullptr;
      case TVGN_CARET:
        return view_->currentItem();
      case TVGN_LASTVISIBLE:
        return LastVisible();
      default:
        return nullptr;
    }
  }

  // All its ancestors are expanded.
  static bool IsShown(QTreeWidgetItem* item) {
    for (QTreeWidgetItem* p = item->parent(); p; p = p->parent())
      if (!p->isExpanded()) return false;
    return true;
  }

  LRESULT Select(UINT code, QTreeWidgetItem* item, HTREEITEM h) {
    if (code == TVGN_FIRSTVISIBLE) {
      if (!item) return FALSE;
      EnsureVisible(item);
      view_->scrollToItem(item, QAbstractItemView::PositionAtTop);
      return TRUE;
    }
    // A null handle is a valid request to clear the caret, but a handle that finds no item is an
    // error; h is passed along with item to tell the two apart.
    if (code != TVGN_CARET || (h && !item)) return FALSE;
    action_ = TVC_UNKNOWN;
    view_->setCurrentItem(item);
    if (!item) view_->clearSelection();
    // setCurrentItem runs CaretChanged before it returns, and the owner may refuse there and get
    // the old caret back. Comparing shows whether the change lasted.
    return view_->currentItem() == item ? TRUE : FALSE;
  }

  void CaretChanged(QTreeWidgetItem* now, QTreeWidgetItem* old) {
    if (quiet_ || !Alive()) return;
    NMTREEVIEW nm;
    nm.action = action_;
    nm.itemOld = Describe(old);
    nm.itemNew = Describe(now);
    bool alive = false;
    if (Notify(&nm.hdr, TVN_SELCHANGING, &alive)) {
      if (!alive) return;
      // Without quiet_ putting the caret back would ask the owner again about that move.
      ++quiet_;  // refused: back to the old caret
      view_->setCurrentItem(old);
      if (!old) view_->clearSelection();
      --quiet_;
      return;
    }
    if (!alive) return;
    // The caret has already moved in the view, so the old item falls back to its normal image and
    // the new one takes its selected image.
    if (old && Item(Handle(old))) UpdateIcon(old);
    if (now) UpdateIcon(now);
    // Described afresh, as the owner may have changed the item while handling TVN_SELCHANGING.
    nm.itemNew = Describe(now);
    Notify(&nm.hdr, TVN_SELCHANGED, &alive);
  }

  // Opens collapsed ancestors from the nearest one outwards. Expand asks the owner each time, and
  // one refusal ends it with false and without scrolling.
  bool EnsureVisible(QTreeWidgetItem* item) {
    if (!item) return false;
    for (QTreeWidgetItem* p = item->parent(); p; p = p->parent())
      if (!p->isExpanded() && !Expand(p, TVE_EXPAND)) return false;
    view_->scrollToItem(item);
    return true;
  }

  // The label within its row, in viewport coordinates. With the row at 20, an icon 16 wide and a
  // text of 50, it starts at 20 + 16 + 4 = 40 and is 56 wide.
  QRect LabelRect(QTreeWidgetItem* item) const {
    const QRect row = view_->visualItemRect(item);
    const int icon = item->icon(0).isNull() ? 0 : view_->iconSize().width() + 4;
    const int text = view_->fontMetrics().horizontalAdvance(item->text(0)) + 6;
    return QRect(row.left() + icon, row.top(), text, row.height());
  }

  // The viewport's place within the control's window: added to go from view to client coordinates,
  // subtracted for the way back.
  QPoint ViewOffset() const { return view_->viewport()->mapTo(win::WidgetOf(hwnd_), QPoint(0, 0)); }

  // QRect's right and bottom are the last pixels inside, those of a RECT lie one beyond, hence the
  // + 1: left 10 and width 50 give right() 59 and a RECT right of 60. For an item under a
  // collapsed ancestor out is left as it was.
  LRESULT ItemRect(QTreeWidgetItem* item, bool labelOnly, RECT* out) const {
    if (!item || !IsShown(item)) return FALSE;
    QRect r = labelOnly ? LabelRect(item) : view_->visualItemRect(item);
    // The whole row starts at the viewport's edge, while visualItemRect begins behind the
    // indentation.
    if (!labelOnly) r.setLeft(0);
    r.translate(ViewOffset());
    *out = RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
    return TRUE;
  }

  HTREEITEM HitTest(TVHITTESTINFO* info) const {
    if (!info) return nullptr;
    const QPoint p = QPoint(info->pt.x, info->pt.y) - ViewOffset();
    info->hItem = nullptr;
    // Points above and below are sorted out first, since itemAt would give null for them as for
    // empty space.
    if (p.y() < 0) {
      info->flags = TVHT_ABOVE;
      return nullptr;
    }
    if (p.y() >= view_->viewport()->height()) {
      info->flags = TVHT_BELOW;
      return nullptr;
    }
    QTreeWidgetItem* item = view_->itemAt(p);
    if (!item) {
      info->flags = TVHT_NOWHERE;
      return nullptr;
    }
    info->hItem = Handle(item);
    const QRect row = view_->visualItemRect(item);
    const QRect label = LabelRect(item);
    // The row rectangle begins behind indentation and expand mark. With an indentation of 20 and
    // row.left() at 40, x = 25 hits the button if the item has children, and x = 10 is plain
    // indentation.
    if (p.x() < row.left())
      info->flags =
          (p.x() >= row.left() - view_->indentation() && item->childCount()) ? TVHT_ONITEMBUTTON : TVHT_ONITEMINDENT;
    else if (p.x() < label.left())
      info->flags = TVHT_ONITEMICON;
    else if (p.x() <= label.right())
      info->flags = TVHT_ONITEMLABEL;
    else
      info->flags = TVHT_ONITEMRIGHT;
    return info->hItem;
  }

  // Notes the state of the whole subtree, because items taken out of a QTreeWidget lose their
  // expansion.
  static void SaveExpansion(QTreeWidgetItem* item, std::vector<std::pair<QTreeWidgetItem*, bool>>* out) {
    out->emplace_back(item, item->isExpanded());
    for (int i = 0; i < item->childCount(); ++i) SaveExpansion(item->child(i), out);
  }

  // Sorts the children of parent (the root items for the root) by text
  // without regard to case, or by the caller's comparison.
  bool Sort(HTREEITEM h, bool recurse, const TVSORTCB* cb) {
    QTreeWidgetItem* parent = IsRoot(h) ? nullptr : Item(h);
    if (!IsRoot(h) && !parent) return false;
    QList<QTreeWidgetItem*> kids;
    const int n = parent ? parent->childCount() : view_->topLevelItemCount();
    for (int i = 0; i < n; ++i) kids.push_back(Child(parent, i));
    // Stable, so items that compare equal keep their order; a negative answer from the callback
    // puts the first item before the second.
    std::stable_sort(kids.begin(), kids.end(), [cb](QTreeWidgetItem* a, QTreeWidgetItem* b) {
      if (cb)
        return cb->lpfnCompare(static_cast<LPARAM>(a->data(0, kParamRole).toLongLong()),
                               static_cast<LPARAM>(b->data(0, kParamRole).toLongLong()), cb->lParam) < 0;
      return a->text(0).compare(b->text(0), Qt::CaseInsensitive) < 0;
    });
    std::vector<std::pair<QTreeWidgetItem*, bool>> expansion;
    // Must happen before the items are taken out below, when isExpanded still tells the truth.
    for (QTreeWidgetItem* k : kids) SaveExpansion(k, &expansion);
    QTreeWidgetItem* caret = view_->currentItem();
    // Taking the items out and putting them back moves the caret and changes expansion; none of
    // that is the user's doing.
    ++quiet_;
    if (parent) {
      parent->takeChildren();
      parent->addChildren(kids);
    } else {
      while (view_->topLevelItemCount()) view_->takeTopLevelItem(0);
      view_->addTopLevelItems(kids);
    }
    for (auto& [item, open] : expansion) item->setExpanded(open);
    if (caret) view_->setCurrentItem(caret);
    --quiet_;
    // Deeper levels are sorted by text, one call for each child that has children of its own.
    if (recurse)
      for (QTreeWidgetItem* k : kids)
        if (k->childCount()) Sort(Handle(k), true, nullptr);
    return true;
  }

  // Label editing in an edit control over the label.
  HWND EditLabel(HTREEITEM h) {
    QTreeWidgetItem* item = Item(h);
    if (!item) return nullptr;
    // There is one edit at a time; the open one ends as if it had been left, so its text is
    // offered to the owner.
    if (IsWindow(edit_)) EndEdit(false);
    if (!Alive()) return nullptr;
    EnsureVisible(item);
    NMTVDISPINFO di;
    di.item = Describe(item);
    di.item.mask |= TVIF_TEXT;
    // The notice points into this string, so it has to live until Notify returns.
    std::string text = ToUtf8(item->text(0));
    di.item.pszText = text.data();
    bool alive = false;
    // Item(h) is looked up anew, since the owner may have deleted the item while being asked.
    if (Notify(&di.hdr, TVN_BEGINLABELEDIT, &alive) || !alive || !Item(h)) return nullptr;
    RECT r;
    ItemRect(item, true, &r);
    // Room for typing: 40 more than the label but at least 80 wide. A label from 40 to 96 gives
    // 136 on the right, one from 40 to 60 gives 120.
    r.right = std::max<LONG>(r.right + 40, r.left + 80);
    edit_ = CreateWindowEx(0, WC_EDIT, text.c_str(), WS_CHILD | WS_BORDER | ES_AUTOHSCROLL, r.left, r.top,
                           r.right - r.left, r.bottom - r.top, hwnd_,
                           reinterpret_cast<HMENU>(static_cast<std::intptr_t>(kEditId)), nullptr, nullptr);
    if (!edit_) return nullptr;
    editing_ = h;
    // Set before the window procedure is replaced, because EditProc finds the tree and the old
    // procedure through it.
    SetProp(edit_, kTreeOfEdit, this);
    editProc_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtr(edit_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TreeView::EditProc)));
    if (QWidget* w = win::WidgetOf(edit_)) w->raise();
    ShowWindow(edit_, SW_SHOW);
    SendMessage(edit_, EM_SETSEL, 0, -1);
    // The edit must hold the focus, as losing it is one of the ways in which editing ends.
    SetFocus(edit_);
    return edit_;
  }

  // Stands in front of the edit's own procedure: Return offers the text, Escape drops it, and
  // neither key reaches the edit. Other messages pass through.
  static LRESULT EditProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
    auto* self = static_cast<TreeView*>(GetProp(h, kTreeOfEdit));
    WNDPROC base = self ? self->editProc_ : nullptr;
    if (self && m == WM_KEYDOWN && (wp == VK_RETURN || wp == VK_ESCAPE)) {
      self->EndEdit(wp == VK_ESCAPE);
      return 0;
    }
    if (self && m == WM_KILLFOCUS) {
      // The edit handles the loss of focus first, because EndEdit may destroy the window.
      LRESULT r = base ? CallWindowProc(base, h, m, wp, lp) : 0;
      self->EndEdit(false);  // leaving the edit keeps the text
      return r;
    }
    return base ? CallWindowProc(base, h, m, wp, lp) : DefWindowProc(h, m, wp, lp);
  }

  // Asks the owner about the new text, stores it if the answer is nonzero, and removes the edit.
  // False means there was nothing to end or an ending is already under way.
  bool EndEdit(bool cancel) {
    if (!IsWindow(edit_) || ending_) return false;
    // The owner's handler or the closing window can take the focus from the edit, and EditProc
    // then calls in here again; the flag stops that second run.
    ending_ = true;
    HWND edit = edit_;
    const HTREEITEM h = editing_;
    const int n = GetWindowTextLength(edit);
    std::string text(static_cast<std::size_t>(n) + 1, '\0');
    GetWindowText(edit, text.data(), n + 1);
    bool alive = true;
    if (QTreeWidgetItem* item = Item(h)) {
      NMTVDISPINFO di;
      di.item = Describe(item);
      di.item.mask |= TVIF_TEXT;
      // A null text tells the owner that editing was cancelled.
      di.item.pszText = cancel ? nullptr : text.data();
      di.item.cchTextMax = n + 1;
      const LRESULT keep = Notify(&di.hdr, TVN_ENDLABELEDIT, &alive);
      // The item is looked up again after the notice. The text comes from the buffer the owner was
      // given, so a change made in place is kept.
      if (alive && !cancel && keep && (item = Item(h))) item->setText(0, QString::fromUtf8(text.c_str()));
    }
    // The control is gone, so no member may be touched, not even to reset ending_.
    if (!alive) return true;
    // Asked before the window is destroyed, since afterwards the focus is no longer there. The
    // tree takes it back only if the edit had it.
    const bool hadFocus = GetFocus() == edit;
    edit_ = nullptr;
    editing_ = nullptr;
    // Handles and property are cleared before DestroyWindow, so messages sent while the window
    // closes do not lead back to the tree.
    RemoveProp(edit, kTreeOfEdit);
    DestroyWindow(edit);
    if (hadFocus && Alive()) SetFocus(hwnd_);
    ending_ = false;
    return true;
  }

  QPointer<TreeRows> view_;
  std::unordered_map<std::uintptr_t, QTreeWidgetItem*> items_;
  // Starts at 1 because 0 would be the null handle, which means no item.
  std::uintptr_t nextHandle_ = 1;
  _IMAGELIST* images_ = nullptr;
  UINT action_ = TVC_UNKNOWN;
  // A counter and not a flag, so that nested changes work; each increase needs its decrease, or
  // CaretChanged and Expanded stay silent for good.
  int quiet_ = 0;  // changes made here that Qt reports back
  HWND edit_ = nullptr;
  HTREEITEM editing_ = nullptr;
  WNDPROC editProc_ = nullptr;
  bool ending_ = false;
};

}  // namespace

void RegisterTreeViewClass() { RegisterControlClass(WC_TREEVIEW, Make<TreeView>); }

}  // namespace qm::ui::detail
