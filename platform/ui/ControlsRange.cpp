// Controls of a position in a range: scroll bar, up-down (spin) with its
// buddy, trackbar and progress bar. Scroll bars and up-downs report to the
// parent with WM_HSCROLL/WM_VSCROLL as on Windows.
#include <QBoxLayout>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QProgressBar>
#include <QScrollBar>
#include <QSlider>
#include <QToolButton>

#include "platform/ui/ControlsCore.h"
#include "platform/win/QtBridge.h"
#include "platform/win/WinInternal.h"

namespace qm::ui::detail {

namespace {

// Turns a QAbstractSlider action into the scroll code sent to the parent. The vertical names serve
// horizontal controls too, because SB_LINEUP and SB_LINELEFT, for instance, have the same value.
// The TB_ codes of a trackbar are numbered alike, so Trackbar uses this function as well.
WORD ScrollCode(int action) {
  switch (action) {
    case QAbstractSlider::SliderSingleStepAdd:
      return SB_LINEDOWN;
    case QAbstractSlider::SliderSingleStepSub:
      return SB_LINEUP;
    case QAbstractSlider::SliderPageStepAdd:
      return SB_PAGEDOWN;
    case QAbstractSlider::SliderPageStepSub:
      return SB_PAGEUP;
    case QAbstractSlider::SliderToMinimum:
      return SB_TOP;
    case QAbstractSlider::SliderToMaximum:
      return SB_BOTTOM;
    default:
      return SB_THUMBTRACK;
  }
}

// Sends WM_HSCROLL or WM_VSCROLL to the parent; false when the control
// died meanwhile.
bool Scroll(HWND h, bool vertical, WORD code, int pos) {
  // The position travels in the high word, so only its low 16 bits arrive: 70000 reaches the
  // parent as 4464. The control's handle in lParam tells the parent which control is speaking.
  if (HWND p = GetParent(h))
    SendMessage(p, vertical ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, pos), reinterpret_cast<LPARAM>(h));
  // SendMessage returns after the parent's handler has run, and that handler may destroy the
  // control. On false a caller must not touch its members again.
  return IsWindow(h) != FALSE;
}

// The scroll bar keeps the position its owner sets: an arrow or page click
// only reports; the thumb follows the mouse while dragged.
class ScrollBar : public Control {
 public:
  // Two number ranges meet here: pos_, min_ and max_ are the owner's, while the Qt bar always runs
  // from 0. ToBar() converts one way and adding min_ the other. User actions go out through
  // Action(), and the owner's answer comes back as SBM_SETPOS or SBM_SETSCROLLINFO.
  ScrollBar(HWND h, const CREATESTRUCT& cs) : Control(h), vertical_(cs.style & SBS_VERT) {
    bar_ = new QScrollBar(vertical_ ? Qt::Vertical : Qt::Horizontal);
    bar_->setRange(0, 0);
    // Qt emits this signal after moving the slider position but before changing the value, which
    // is what lets Action() take a step back.
    connect(bar_, &QAbstractSlider::actionTriggered, this, [this](int action) { Action(action); });
    connect(bar_, &QAbstractSlider::sliderReleased, this, [this] {
      const int track = bar_->sliderPosition();
      // The thumb returns to the owner's position before the drop is reported. An owner that
      // accepts the drop sets the new position itself.
      bar_->setSliderPosition(ToBar(pos_));
      if (Scroll(hwnd_, vertical_, SB_THUMBPOSITION, track)) Scroll(hwnd_, vertical_, SB_ENDSCROLL, 0);
    });
    // Mouse events go to the Qt bar, not to this object, so the filter is needed to see the button
    // go up.
    bar_->installEventFilter(this);
    Adopt(bar_);
  }

  LRESULT Handle(UINT msg, WPARAM wp, LPARAM lp) override {
    switch (msg) {
      case SBM_SETPOS: {
        const int old = pos_;
        pos_ = Clamp(static_cast<int>(wp));
        // setValue() triggers no slider action, so a position set by the program is not reported
        // to the parent.
        bar_->setValue(ToBar(pos_));
        return old;
      }
      case SBM_GETPOS:
        return pos_;
      case SBM_SETRANGE:
        min_ = static_cast<int>(wp);
        max_ = static_cast<int>(lp);
        Apply();
        return pos_;
      case SBM_GETRANGE:
        if (wp) *reinterpret_cast<int*>(wp) = min_;
        if (lp) *reinterpret_cast<int*>(lp) = max_;
        return 0;
      case SBM_SETSCROLLINFO: {
        const auto* si = reinterpret_cast<const SCROLLINFO*>(lp);
        if (!si) return pos_;
        if (si->fMask & SIF_RANGE) {
          min_ = si->nMin;
          max_ = si->nMax;
        }
        if (si->fMask & SIF_PAGE) page_ = si->nPage;
        // Stored unchecked, because Apply() clamps it once range and page are both in place. A
        // call with nMin 0, nMax 99, nPage 10 and nPos 95 has a highest position of 99 - 10 + 1 =
        // 90 and therefore returns 90.
        if (si->fMask & SIF_POS) pos_ = si->nPos;
        Apply();
        return pos_;
      }
      case SBM_GETSCROLLINFO: {
        auto* si = reinterpret_cast<SCROLLINFO*>(lp);
        if (!si) return FALSE;
        if (si->fMask & SIF_RANGE) {
          si->nMin = min_;
          si->nMax = max_;
        }
        if (si->fMask & SIF_PAGE) si->nPage = page_;
        if (si->fMask & SIF_POS) si->nPos = pos_;
        // The thumb's place during a drag, in the owner's numbers and at full width, unlike the 16
        // bits in the scroll message.
        if (si->fMask & SIF_TRACKPOS) si->nTrackPos = bar_->sliderPosition() + min_;
        return TRUE;
      }
      default:
        return Control::Handle(msg, wp, lp);
    }
  }

 protected:
  // The filter sees the release before the bar does, so after a thumb drag the slider still counts
  // as down. That case is left to the sliderReleased handler, which sends its own SB_ENDSCROLL.
  bool eventFilter(QObject* watched, QEvent* e) override {
    // Arrow and page clicks end with SB_ENDSCROLL when the button goes up.
    if (watched == bar_ && e->type() == QEvent::MouseButtonRelease && !bar_->isSliderDown() && Alive())
      Scroll(hwnd_, vertical_, SB_ENDSCROLL, 0);
    return Control::eventFilter(watched, e);
  }

 private:
  // The highest position is nMax - nPage + 1 (nMax with no page).
  int Top() const { return std::max(min_, page_ ? max_ - static_cast<int>(page_) + 1 : max_); }
  // Top() is never below min_, as std::clamp requires. With a range of 0 to 5 and a page of 10,
  // Top() gives max(0, -4) = 0 and the bar has a single position.
  int Clamp(int p) const { return std::clamp(p, min_, Top()); }
  int ToBar(int p) const { return p - min_; }

  // Has to run after any change to min_, max_ or page_. The range is set before the value because
  // Qt bounds a value by the range in force at that moment.
  void Apply() {
    pos_ = Clamp(pos_);
    bar_->setRange(0, Top() - min_);
    bar_->setPageStep(std::max(1, static_cast<int>(page_)));
    bar_->setValue(ToBar(pos_));
  }

  void Action(int action) {
    const WORD code = ScrollCode(action);
    const int track = bar_->sliderPosition() + min_;
    // Example with pos_ 20: an arrow click moves Qt's slider to 21, this line puts it back to 20,
    // and SB_LINEDOWN goes out with 20. The bar moves only if the owner then sets 21.
    if (code != SB_THUMBTRACK) bar_->setSliderPosition(ToBar(pos_));  // the owner moves it
    Scroll(hwnd_, vertical_, code, code == SB_THUMBTRACK ? track : pos_);
  }

  QPointer<QScrollBar> bar_;
  bool vertical_;
  // pos_ changes only on the owner's messages. During a drag the Qt bar runs ahead of it, and
  // SBM_GETPOS still returns the old position.
  int min_ = 0, max_ = 0, pos_ = 0;
  // 0 means that no page size is set, and max_ itself can then be reached.
  UINT page_ = 0;
};

// Two arrow buttons beside an optional buddy window. Button clicks and the arrow keys caught in
// the buddy all end in Step(), which asks the owner, moves pos_, updates the buddy's text and then
// sends the scroll messages. Positions set by message skip the owner and the scroll messages but
// still update the buddy.
class UpDown : public Control {
 public:
  UpDown(HWND h, const CREATESTRUCT& cs) : Control(h), style_(static_cast<DWORD>(cs.style)) {
    auto* box = new QWidget;
    // The cast gives both branches of the conditional a common type.
    auto* layout = (style_ & UDS_HORZ) ? static_cast<QBoxLayout*>(new QHBoxLayout(box)) : new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const bool horz = style_ & UDS_HORZ;
    // The first button lowers the position on a horizontal control, the
    // upper one raises it on a vertical one.
    for (int step : {horz ? -1 : 1, horz ? 1 : -1}) {
      auto* b = new QToolButton;
      b->setArrowType(horz ? (step < 0 ? Qt::LeftArrow : Qt::RightArrow) : (step > 0 ? Qt::UpArrow : Qt::DownArrow));
      // A button held down emits clicked repeatedly, and each one runs a full Step().
      b->setAutoRepeat(true);
      // Keeps the keyboard focus in the buddy while the arrows are clicked.
      b->setFocusPolicy(Qt::NoFocus);
      b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
      connect(b, &QToolButton::clicked, this, [this, step] { Step(step); });
      layout->addWidget(b);
    }
    box->installEventFilter(this);
    Adopt(box);
  }

  LRESULT Handle(UINT msg, WPARAM wp, LPARAM lp) override {
    switch (msg) {
      case WM_CREATE:
        // The buddy is the sibling just before this window, so it has to be created first.
        if (style_ & UDS_AUTOBUDDY) SetBuddy(PreviousSibling());
        return 0;
      case UDM_SETRANGE:
        // The minimum is in the high word and the maximum in the low word, both signed: 0xFFFF
        // means -1. The minimum may be the larger of the two, which reverses the direction of the
        // arrows.
        min_ = static_cast<SHORT>(HIWORD(lp));
        max_ = static_cast<SHORT>(LOWORD(lp));
        return 0;
      case UDM_SETRANGE32:
        min_ = static_cast<int>(wp);
        max_ = static_cast<int>(lp);
        return 0;
      case UDM_GETRANGE:
        return MAKELRESULT(max_, min_);
      case UDM_GETRANGE32:
        if (wp) *reinterpret_cast<int*>(wp) = min_;
        if (lp) *reinterpret_cast<int*>(lp) = max_;
        return 0;
      case UDM_SETPOS:
      case UDM_SETPOS32: {
        const int old = pos_;
        // The short form carries a signed 16-bit position in the low word, the other a full int.
        // In the default range of 100 to 0, a position of 500 becomes 100.
        pos_ = Clamp(msg == UDM_SETPOS ? static_cast<SHORT>(LOWORD(lp)) : static_cast<int>(lp));
        ShowInBuddy();
        return old;
      }
      case UDM_GETPOS:
        // The high word of 0 says that the position is valid. A negative position has to be read
        // from the low word as a signed short.
        return MAKELRESULT(pos_, 0);
      case UDM_GETPOS32:
        return pos_;
      case UDM_SETBUDDY: {
        // Read before SetBuddy() overwrites it, since the message returns the previous buddy.
        HWND old = buddy_;
        SetBuddy(reinterpret_cast<HWND>(wp));
        return reinterpret_cast<LRESULT>(old);
      }
      case UDM_GETBUDDY:
        return reinterpret_cast<LRESULT>(buddy_);
      default:
        return Control::Handle(msg, wp, lp);
    }
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() == QEvent::KeyPress && (style_ & UDS_ARROWKEYS) && Alive()) {
      const int key = static_cast<QKeyEvent*>(e)->key();
      const bool horz = style_ & UDS_HORZ;
      const int up = horz ? Qt::Key_Right : Qt::Key_Up, down = horz ? Qt::Key_Left : Qt::Key_Down;
      if (key == up || key == down) {
        Step(key == up ? 1 : -1);
        // The key is consumed, so the buddy does not act on it as well. Other keys pass through to
        // it.
        return true;
      }
    }
    return Control::eventFilter(watched, e);
  }

 private:
  // min_ may be above max_, while std::clamp needs its bounds in ascending order.
  int Clamp(int p) const { return std::clamp(p, std::min(min_, max_), std::max(min_, max_)); }

  HWND PreviousSibling() const {
    win::detail::Window* pw = win::detail::Find(Parent());
    if (!pw) return nullptr;
    auto it = std::find(pw->children.begin(), pw->children.end(), hwnd_);
    // The first child has no predecessor, and stepping back from begin() would leave the vector.
    return it == pw->children.begin() || it == pw->children.end() ? nullptr : *(it - 1);
  }

  void SetBuddy(HWND buddy) {
    buddy_ = IsWindow(buddy) ? buddy : nullptr;
    if (!buddy_) return;
    // Keys go to the focus proxy where a widget has one, so the filter belongs there. Qt keeps a
    // filter just once per object, so choosing the same buddy again does not double the steps.
    if (QWidget* w = win::WidgetOf(buddy_)) (w->focusProxy() ? w->focusProxy() : w)->installEventFilter(this);
    if (style_ & (UDS_ALIGNRIGHT | UDS_ALIGNLEFT)) {
      // Beside the buddy, inside its old width.
      RECT b, me;
      GetWindowRect(buddy_, &b);
      GetWindowRect(hwnd_, &me);
      POINT tl{b.left, b.top};
      // GetWindowRect gives screen coordinates, but SetWindowPos expects those of the parent's
      // client area for a child window.
      ScreenToClient(Parent(), &tl);
      const int w = me.right - me.left, bw = b.right - b.left, bh = b.bottom - b.top;
      const bool right = style_ & UDS_ALIGNRIGHT;
      // With a buddy at x 10, 100 wide, and an up-down 20 wide on the right, the buddy keeps x 10
      // with width 80 and the up-down goes to 90. On the left, the up-down takes 10 and the buddy
      // moves to 30.
      SetWindowPos(buddy_, nullptr, right ? tl.x : tl.x + w, tl.y, bw - w, bh, SWP_NOZORDER | SWP_NOACTIVATE);
      SetWindowPos(hwnd_, nullptr, right ? tl.x + bw - w : tl.x, tl.y, w, bh, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    ShowInBuddy();
  }

  void ShowInBuddy() {
    // The buddy may have been destroyed since it was set, so its handle is checked on each use.
    if (buddy_ && (style_ & UDS_SETBUDDYINT) && IsWindow(buddy_)) SetWindowText(buddy_, std::to_string(pos_).c_str());
  }

  // One step towards the maximum (+1) or the minimum (-1): the owner may
  // refuse it or change the step (UDN_DELTAPOS), then hears the new
  // position.
  void Step(int towardsMax) {
    if (!Alive()) return;
    NMUPDOWN nm;
    nm.iPos = pos_;
    // In a reversed range, moving towards the maximum means counting down: with the default 100 to
    // 0, the up arrow at 50 proposes -1 and leads to 49.
    nm.iDelta = max_ >= min_ ? towardsMax : -towardsMax;
    bool alive = false;
    // A nonzero answer refuses the step. If the control died in the handler, no member may be
    // touched any more.
    if (Notify(&nm.hdr, UDN_DELTAPOS, &alive) || !alive) return;
    // Read back from the structure, because the owner may have changed the delta.
    int next = pos_ + nm.iDelta;
    const int lo = std::min(min_, max_), hi = std::max(min_, max_);
    // Wrapping lands on the opposite end whatever the size of the overshoot: in 0 to 10, both 10 +
    // 1 and 9 + 5 lead to 0.
    if ((style_ & UDS_WRAP) && (next < lo || next > hi)) next = next < lo ? hi : lo;
    next = Clamp(next);
    // At the end of a range without wrapping nothing changes, so no scroll message follows,
    // although the owner was asked.
    if (next == pos_) return;
    pos_ = next;
    // Position and buddy are updated before the parent is told, so its handler can read the new
    // value from either.
    ShowInBuddy();
    const bool vertical = !(style_ & UDS_HORZ);
    if (Scroll(hwnd_, vertical, SB_THUMBPOSITION, pos_)) Scroll(hwnd_, vertical, SB_ENDSCROLL, pos_);
  }

  DWORD style_;
  int min_ = 100, max_ = 0, pos_ = 0;  // the system's default range runs from 100 down to 0
  // A plain handle without ownership; it may outlive the window it names.
  HWND buddy_ = nullptr;
};

// Unlike ScrollBar, this control moves by itself: the QSlider holds position, range and step
// sizes, and the parent is merely told. Messages read and write the slider directly.
class Trackbar : public Control {
 public:
  Trackbar(HWND h, const CREATESTRUCT& cs) : Control(h), vertical_(cs.style & TBS_VERT) {
    slider_ = new QSlider(vertical_ ? Qt::Vertical : Qt::Horizontal);
    slider_->setRange(0, 100);
    slider_->setTickPosition((cs.style & TBS_NOTICKS) ? QSlider::NoTicks : QSlider::TicksBelow);
    // At this point the slider position is already new while value() has yet to follow, which is
    // why the position is what gets sent.
    connect(slider_, &QAbstractSlider::actionTriggered, this, [this](int action) {
      // The position the action leads to is reported with it.
      const WORD code = action == QAbstractSlider::SliderMove ? TB_THUMBTRACK : ScrollCode(action);
      Scroll(hwnd_, vertical_, code, slider_->sliderPosition());
    });
    connect(slider_, &QAbstractSlider::sliderReleased, this, [this] {
      if (Scroll(hwnd_, vertical_, TB_THUMBPOSITION, slider_->value())) Scroll(hwnd_, vertical_, TB_ENDTRACK, 0);
    });
    Adopt(slider_);
  }

  LRESULT Handle(UINT msg, WPARAM wp, LPARAM lp) override {
    switch (msg) {
      case TBM_GETPOS:
        return slider_->value();
      case TBM_SETPOS:
        // Qt bounds the value to the range, and no scroll message goes out because setValue()
        // triggers no action.
        slider_->setValue(static_cast<int>(lp));
        return 0;
      case TBM_GETRANGEMIN:
        return slider_->minimum();
      case TBM_GETRANGEMAX:
        return slider_->maximum();
      case TBM_SETRANGE:
        // The minimum is in the low word here, the reverse of UDM_SETRANGE.
        slider_->setRange(static_cast<SHORT>(LOWORD(lp)), static_cast<SHORT>(HIWORD(lp)));
        return 0;
      case TBM_SETRANGEMIN:
        // A minimum above the current maximum raises the maximum with it; the case below lowers
        // the minimum in the same way.
        slider_->setMinimum(static_cast<int>(lp));
        return 0;
      case TBM_SETRANGEMAX:
        slider_->setMaximum(static_cast<int>(lp));
        return 0;
      case TBM_SETTICFREQ:
        slider_->setTickInterval(static_cast<int>(wp));
        return 0;
      case TBM_SETPAGESIZE: {
        const int old = slider_->pageStep();
        slider_->setPageStep(static_cast<int>(lp));
        return old;
      }
      case TBM_SETLINESIZE: {
        const int old = slider_->singleStep();
        slider_->setSingleStep(static_cast<int>(lp));
        return old;
      }
      default:
        return Control::Handle(msg, wp, lp);
    }
  }

 private:
  QPointer<QSlider> slider_;
  bool vertical_;
};

// Display only: it sends nothing to the parent. Position messages go through Move(), and the
// QProgressBar holds position and range.
class Progress : public Control {
 public:
  Progress(HWND h, const CREATESTRUCT&) : Control(h) {
    bar_ = new QProgressBar;
    bar_->setRange(0, 100);
    // A new QProgressBar starts below its minimum, so PBM_GETPOS would not give 0 without this.
    bar_->setValue(0);
    bar_->setTextVisible(false);
    Adopt(bar_);
  }

  LRESULT Handle(UINT msg, WPARAM wp, LPARAM lp) override {
    switch (msg) {
      case PBM_SETRANGE: {
        const LRESULT old = MAKELRESULT(bar_->minimum(), bar_->maximum());
        // Both words are unsigned here, giving limits of 0 to 65535; PBM_SETRANGE32 takes full
        // ints.
        bar_->setRange(LOWORD(lp), HIWORD(lp));
        return old;
      }
      case PBM_SETRANGE32: {
        const LRESULT old = MAKELRESULT(bar_->minimum(), bar_->maximum());
        bar_->setRange(static_cast<int>(wp), static_cast<int>(lp));
        return old;
      }
      case PBM_GETRANGE:
        return wp ? bar_->minimum() : bar_->maximum();
      case PBM_SETPOS:
        return Move(static_cast<int>(wp));
      case PBM_DELTAPOS:
        // The cast to int lets a negative delta move the bar back.
        return Move(bar_->value() + static_cast<int>(wp));
      case PBM_SETSTEP: {
        const int old = step_;
        step_ = static_cast<int>(wp);
        return old;
      }
      case PBM_STEPIT: {
        // Stepping past the end starts over from the beginning.
        int next = bar_->value() + step_;
        // In 0 to 100 at 95, a step of 10 gives 105, which becomes 0 + 5 - 1 = 4. The -1 makes
        // 101, the first position past the end, land on the minimum.
        if (next > bar_->maximum()) next = bar_->minimum() + (next - bar_->maximum()) - 1;
        return Move(next);
      }
      case PBM_GETPOS:
        return bar_->value();
      default:
        return Control::Handle(msg, wp, lp);
    }
  }

 private:
  LRESULT Move(int pos) {
    const int old = bar_->value();
    // QProgressBar ignores a value outside its range, so without the clamp an overshoot would
    // leave the bar where it was instead of at its end.
    bar_->setValue(std::clamp(pos, bar_->minimum(), bar_->maximum()));
    return old;
  }

  QPointer<QProgressBar> bar_;
  int step_ = 10;
};

}  // namespace

// Connects the four window class names to the classes above, which are local to this file. A
// window of one of these classes can be created only after its name is registered.
void RegisterRangeClasses() {
  RegisterControlClass(WC_SCROLLBAR, Make<ScrollBar>);
  RegisterControlClass(UPDOWN_CLASS, Make<UpDown>);
  RegisterControlClass(TRACKBAR_CLASS, Make<Trackbar>);
  RegisterControlClass(PROGRESS_CLASS, Make<Progress>);
}

}  // namespace qm::ui::detail
