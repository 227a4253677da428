// The combo box (drop-down list and editable) and the list box.
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QListWidget>
#include <cstring>
#include <functional>

#include "platform/ui/ControlsCore.h"

namespace qm::ui::detail {

namespace {

// Item data of both controls is stored under this role, apart from the display text, so setting it
// leaves the text alone. An item whose data was never set reads back as 0, because an empty
// QVariant converts to 0.
constexpr int kDataRole = Qt::UserRole;

// The index where a text goes in a sorted list (after equal texts).
template <class TextAt>
int SortedIndex(int count, const QString& text, TextAt textAt) {
  // The scan stops at the first text that is greater, so it relies on the list being in order
  // already. With "a", "B", "c" and the new text "b" it passes "a" and the equal "B", stops at "c"
  // and returns 2.
  int at = 0;
  while (at < count && textAt(at).compare(text, Qt::CaseInsensitive) <= 0) ++at;
  return at;
}

// First index after start (wrapping round) whose text begins with or
// equals the text, without regard to case.
template <class TextAt>
LRESULT Find(int count, int start, const QString& text, bool exact, TextAt textAt) {
  // The start item is tried last, after the wrap. With 3 items and start 2 the order is 0, 1, 2;
  // with start -1 the first index is (-1 + 1 + 3) % 3 = 0, so the search covers the list from its
  // top. An empty list skips the loop and so never divides by zero.
  for (int k = 1; k <= count; ++k) {
    const int i = (start + k + count) % count;
    const QString t = textAt(i);
    if (exact ? t.compare(text, Qt::CaseInsensitive) == 0 : t.startsWith(text, Qt::CaseInsensitive)) return i;
  }
  // The same value as CB_ERR and LB_ERR, so callers pass it straight back as the message result.
  return -1;
}

// Copies an item's text into a caller's buffer that is as long as the
// item's length says (the caller asks for it first).
LRESULT CopyItemText(const QString& s, char* buffer) {
  if (!buffer) return -1;
  const std::string t = ToUtf8(s);
  // The extra byte is the terminating zero, which the returned length leaves out: a text of 3
  // bytes writes 4 and returns 3.
  std::memcpy(buffer, t.c_str(), t.size() + 1);
  return static_cast<LRESULT>(t.size());
}

// Opening and closing are caught by overriding the virtual functions, since QComboBox has no
// signal for them. Qt closes the list through hidePopup() too, so a choice by the user and a
// CB_SHOWDROPDOWN message take the same path.
class Combo : public QComboBox {
 public:
  std::function<void(bool open)> popup;
  void showPopup() override {
    std::function<void(bool)> f = popup;
    // Told before the list appears, so an owner that fills the box on CBN_DROPDOWN has its items
    // in place when the list is drawn.
    if (f) f(true);
    QComboBox::showPopup();
  }
  void hidePopup() override {
    QComboBox::hidePopup();
    // The local copy keeps the callable alive while it runs, even if the handler destroys this
    // box. Nothing after the call touches the object.
    std::function<void(bool)> f = popup;
    if (f) f(false);
  }
};

// Window messages come in through Handle() and become calls on combo_; Qt signals go back out
// through Command() as CBN_ codes. Qt emits the same index signal for changes by the user and by
// the program, so program changes run inside Quietly() to keep them from being reported.
class ComboBox : public Control {
 public:
  ComboBox(HWND h, const CREATESTRUCT& cs)
      : Control(h), sorted_(cs.style & CBS_SORT), simple_((cs.style & 3) == CBS_SIMPLE) {
    combo_ = new Combo;
    // The low two bits hold the kind as a number, not as separate flags, so they have to be masked
    // and compared as a whole.
    const DWORD kind = static_cast<DWORD>(cs.style) & 3;
    combo_->setEditable(kind != CBS_DROPDOWNLIST);
    // Otherwise Enter in the edit field would add the typed text to the list, whose items belong
    // to the program.
    combo_->setInsertPolicy(QComboBox::NoInsert);
    combo_->popup = [this](bool open) {
      // Set before the notification, so that an owner asking CB_GETDROPPEDSTATE in its handler
      // gets the new state.
      dropped_ = open;
      Command(open ? CBN_DROPDOWN : CBN_CLOSEUP);
    };
    connect(combo_, &QComboBox::currentIndexChanged, this, [this] {
      if (!quiet_) Command(CBN_SELCHANGE);
    });
    // A drop-down list has no line edit. textEdited fires for typing but not for setText(), so
    // texts set by the program cause no CBN_EDITCHANGE.
    if (QLineEdit* e = combo_->lineEdit()) {
      e->setText(ToQ(cs.lpszName));
      connect(e, &QLineEdit::textEdited, this, [this] { Command(CBN_EDITCHANGE); });
    }
    Adopt(combo_);
  }

  LRESULT Handle(UINT msg, WPARAM wp, LPARAM lp) override {
    const auto text = [this](int i) { return combo_->itemText(i); };
    switch (msg) {
      case WM_CREATE: {
        if (simple_) return 0;
        // The window is as high as the selection field; the height it was
        // made with is the dropped list's.
        RECT rc;
        GetClientRect(hwnd_, &rc);
        // The full height is passed on as it is; the WM_WINDOWPOSCHANGING case below cuts it to
        // the field and works out the list length from the rest.
        SetWindowPos(hwnd_, nullptr, 0, 0, rc.right, rc.bottom, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
      }
      case WM_WINDOWPOSCHANGING:
        if (auto* pos = reinterpret_cast<WINDOWPOS*>(lp); pos && !simple_ && !(pos->flags & SWP_NOSIZE)) {
          const int field = combo_->sizeHint().height();
          // Only a height beyond the field says anything about the list. A later resize to the
          // reduced height therefore keeps the row count found before. With cy 200, a field of 24
          // and a font height of 16, a row is 18 and (200 - 24) / 18 gives 9 visible items.
          if (pos->cy > field) {
            const int row = std::max(1, combo_->fontMetrics().height() + 2);
            combo_->setMaxVisibleItems(std::max(1, (pos->cy - field) / row));
          }
          // Written into the caller's structure, which is how this message changes the size about
          // to be applied.
          pos->cy = field;
        }
        return Control::Handle(msg, wp, lp);
      case CB_ADDSTRING:
      case CB_INSERTSTRING: {
        const QString s = ToQ(reinterpret_cast<const char*>(lp));
        int at = static_cast<int>(static_cast<std::intptr_t>(wp));
        if (msg == CB_ADDSTRING) at = sorted_ ? SortedIndex(combo_->count(), s, text) : combo_->count();
        // An index of -1 or one past the end appends. CB_INSERTSTRING takes the caller's index
        // even in a sorted box.
        if (at < 0 || at > combo_->count()) at = combo_->count();
        Quietly([&] {
          // Qt selects the first item of an empty box; Windows selects nothing.
          const bool none = combo_->currentIndex() < 0;
          // Selecting the first item and then clearing the index both overwrite the edit field, so
          // the typed text is saved here and put back afterwards.
          const QString typed = Text();
          combo_->insertItem(at, s);
          if (none) combo_->setCurrentIndex(-1);
          if (none && combo_->lineEdit()) combo_->lineEdit()->setText(typed);
        });
        return at;
      }
      case CB_DELETESTRING:
        if (static_cast<int>(wp) >= combo_->count()) return CB_ERR;
        // Removing the current item makes Qt move the selection, which must not look like a choice
        // by the user.
        Quietly([&] { combo_->removeItem(static_cast<int>(wp)); });
        return combo_->count();
      case CB_RESETCONTENT:
        Quietly([&] { combo_->clear(); });
        return 0;
      case CB_GETCOUNT:
        return combo_->count();
      case CB_GETCURSEL:
        return combo_->currentIndex();
      case CB_SETCURSEL: {
        const int i = static_cast<int>(static_cast<std::intptr_t>(wp));
        // An index outside the list clears the selection. The result is then CB_ERR, also for a
        // deliberate -1, because CB_ERR is -1 itself.
        Quietly([&] { combo_->setCurrentIndex(i >= 0 && i < combo_->count() ? i : -1); });
        return combo_->currentIndex() == i ? i : CB_ERR;
      }
      case CB_GETLBTEXT:
        return static_cast<int>(wp) < combo_->count()
                   ? CopyItemText(text(static_cast<int>(wp)), reinterpret_cast<char*>(lp))
                   : CB_ERR;
      case CB_GETLBTEXTLEN:
        // Counted in bytes of the converted text and without the terminator, so the buffer for
        // CB_GETLBTEXT needs one byte more.
        return static_cast<int>(wp) < combo_->count() ? static_cast<LRESULT>(ToUtf8(text(static_cast<int>(wp))).size())
                                                      : CB_ERR;
      case CB_FINDSTRING:
      case CB_FINDSTRINGEXACT:
        return Find(combo_->count(), static_cast<int>(static_cast<std::intptr_t>(wp)),
                    ToQ(reinterpret_cast<const char*>(lp)), msg == CB_FINDSTRINGEXACT, text);
      case CB_GETITEMDATA:
        return static_cast<int>(wp) < combo_->count()
                   ? static_cast<LRESULT>(combo_->itemData(static_cast<int>(wp), kDataRole).toLongLong())
                   : CB_ERR;
      case CB_SETITEMDATA:
        if (static_cast<int>(wp) >= combo_->count()) return CB_ERR;
        combo_->setItemData(static_cast<int>(wp), static_cast<qlonglong>(lp), kDataRole);
        return TRUE;
      case CB_SHOWDROPDOWN:
        // Both calls go through the overrides in Combo, so the owner gets CBN_DROPDOWN or
        // CBN_CLOSEUP here as well.
        if (wp)
          combo_->showPopup();
        else
          combo_->hidePopup();
        return TRUE;
      case CB_GETDROPPEDSTATE:
        return dropped_ ? TRUE : FALSE;
      case CB_LIMITTEXT:
        // A limit of 0 restores 32767, the default of QLineEdit.
        if (QLineEdit* e = combo_->lineEdit()) e->setMaxLength(wp ? static_cast<int>(wp) : 32767);
        return TRUE;
      case WM_GETTEXT:
        return CopyText(Text(), reinterpret_cast<char*>(lp), static_cast<int>(wp));
      case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(ToUtf8(Text()).size());
      default:
        return Control::Handle(msg, wp, lp);
    }
  }

 protected:
  // An editable box takes any text. A drop-down list can only select the item whose whole text
  // matches without regard to case; findText() gives -1 when there is none, which clears the
  // selection.
  void OnTextSet() override {
    const QString t = WindowText();
    if (QLineEdit* e = combo_->lineEdit())
      e->setText(t);
    else
      Quietly([&] { combo_->setCurrentIndex(combo_->findText(t, Qt::MatchFixedString)); });
  }
  void OnFocus(bool gained) override { Command(gained ? CBN_SETFOCUS : CBN_KILLFOCUS); }

 private:
  QString Text() const { return combo_->lineEdit() ? combo_->lineEdit()->text() : combo_->currentText(); }
  template <class F>
  void Quietly(F f) {
    // A counter rather than a flag, so that a nested call does not end the silence of the outer
    // one. It works because Qt runs the connected slots directly, before f() returns.
    ++quiet_;
    f();
    --quiet_;
  }

  QPointer<Combo> combo_;
  bool sorted_;
  bool simple_;  // the list is always shown, inside the window
  bool dropped_ = false;
  int quiet_ = 0;  // changes by the program are not reported
};

// Built like ComboBox: messages in through Handle(), notifications out through Command(). Both
// notifications also depend on LBS_NOTIFY; without that style the owner hears nothing and has to
// ask for the selection.
class ListBox : public Control {
 public:
  ListBox(HWND h, const CREATESTRUCT& cs) : Control(h), style_(static_cast<DWORD>(cs.style)) {
    list_ = new QListWidget;
    // LBS_EXTENDEDSEL is tested first and so wins when both styles are set.
    list_->setSelectionMode((style_ & LBS_EXTENDEDSEL)   ? QAbstractItemView::ExtendedSelection
                            : (style_ & LBS_MULTIPLESEL) ? QAbstractItemView::MultiSelection
                                                         : QAbstractItemView::SingleSelection);
    connect(list_, &QListWidget::itemSelectionChanged, this, [this] {
      if (!quiet_ && (style_ & LBS_NOTIFY)) Command(LBN_SELCHANGE);
    });
    connect(list_, &QListWidget::itemDoubleClicked, this, [this] {
      if (style_ & LBS_NOTIFY) Command(LBN_DBLCLK);
    });
    Adopt(list_);
  }

  LRESULT Handle(UINT msg, WPARAM wp, LPARAM lp) override {
    const auto text = [this](int i) { return list_->item(i)->text(); };
    const int index = static_cast<int>(static_cast<std::intptr_t>(wp));
    // Looked up once for all messages and null when the index is out of range. It has no meaning
    // where wp is not an index: LB_SETSEL carries a flag there and its index in lp.
    QListWidgetItem* item = (index >= 0 && index < list_->count()) ? list_->item(index) : nullptr;
    switch (msg) {
      case LB_ADDSTRING:
      case LB_INSERTSTRING: {
        const QString s = ToQ(reinterpret_cast<const char*>(lp));
        int at = index;
        if (msg == LB_ADDSTRING) at = (style_ & LBS_SORT) ? SortedIndex(list_->count(), s, text) : list_->count();
        if (at < 0 || at > list_->count()) at = list_->count();
        list_->insertItem(at, s);
        return at;
      }
      case LB_DELETESTRING:
        if (!item) return LB_ERR;
        // takeItem() hands the item over to the caller without freeing it, hence the delete.
        Quietly([&] { delete list_->takeItem(index); });
        return list_->count();
      case LB_RESETCONTENT:
        Quietly([&] { list_->clear(); });
        return 0;
      case LB_GETCOUNT:
        return list_->count();
      case LB_SETCURSEL:
        Quietly([&] {
          list_->clearSelection();
          if (item) list_->setCurrentItem(item);
        });
        return item ? index : LB_ERR;
      case LB_GETCURSEL:
        // Clearing the selection, as LB_SETCURSEL with -1 does, leaves Qt's current item in place.
        // The current row counts only while it is also selected.
        return list_->currentItem() && list_->currentItem()->isSelected() ? list_->currentRow() : LB_ERR;
      case LB_SETSEL: {
        // An index of -1 means all items. Any other index outside the list matches nothing in the
        // loop and returns LB_ERR.
        const int which = static_cast<int>(lp);
        Quietly([&] {
          for (int i = 0; i < list_->count(); ++i)
            if (which == -1 || i == which) list_->item(i)->setSelected(wp != 0);
        });
        return (which == -1 || (which >= 0 && which < list_->count())) ? 0 : LB_ERR;
      }
      case LB_GETSEL:
        return item ? (item->isSelected() ? 1 : 0) : LB_ERR;
      case LB_GETSELCOUNT:
        return static_cast<LRESULT>(list_->selectedItems().size());
      case LB_GETTEXT:
        return item ? CopyItemText(item->text(), reinterpret_cast<char*>(lp)) : LB_ERR;
      case LB_GETTEXTLEN:
        return item ? static_cast<LRESULT>(ToUtf8(item->text()).size()) : LB_ERR;
      case LB_FINDSTRING:
      case LB_FINDSTRINGEXACT:
        return list_->count() ? Find(list_->count(), index, ToQ(reinterpret_cast<const char*>(lp)),
                                     msg == LB_FINDSTRINGEXACT, text)
                              : LB_ERR;
      case LB_GETITEMDATA:
        return item ? static_cast<LRESULT>(item->data(kDataRole).toLongLong()) : LB_ERR;
      case LB_SETITEMDATA:
        if (!item) return LB_ERR;
        item->setData(kDataRole, static_cast<qlonglong>(lp));
        return TRUE;
      case LB_GETTOPINDEX: {
        // A point one pixel inside the viewport lies in the topmost visible row. An empty list has
        // no item there and answers 0.
        QListWidgetItem* top = list_->itemAt(1, 1);
        return top ? list_->row(top) : 0;
      }
      case LB_SETTOPINDEX:
        if (!item) return LB_ERR;
        list_->scrollToItem(item, QAbstractItemView::PositionAtTop);
        return 0;
      default:
        return Control::Handle(msg, wp, lp);
    }
  }

 private:
  template <class F>
  void Quietly(F f) {
    ++quiet_;
    f();
    --quiet_;
  }

  QPointer<QListWidget> list_;
  DWORD style_;
  int quiet_ = 0;
};

}  // namespace

// The two control classes are local to this file; other code reaches them through the class names
// registered here.
void RegisterListClasses() {
  RegisterControlClass(WC_COMBOBOX, Make<ComboBox>);
  RegisterControlClass(WC_LISTBOX, Make<ListBox>);
}

}  // namespace qm::ui::detail
