// The tooltip control: tools are windows or rectangles of windows with a
// text; the tip shows (as plain text) when the mouse rests on a tool,
// seen through relayed mouse messages or, for TTF_SUBCLASS tools, by
// watching the tool window's widget.
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>
#include <list>

#include "platform/ui/ControlsCore.h"
#include "platform/win/QtBridge.h"

namespace qm::ui::detail {

namespace {

constexpr int kInitialDelayMs = 500;
constexpr UINT TTDT_INITIAL = 3;

// One registered tool. The pair hwnd and id names it; flags decide whether id is a plain number or
// itself a window handle.
struct Tool {
  UINT flags = 0;
  HWND hwnd = nullptr;
  UINT_PTR id = 0;
  RECT rect;
  QString text;
  // The window whose mouse counts: with TTF_IDISHWND the id carries the handle, and hwnd then
  // serves only for matching.
  HWND Window() const { return (flags & TTF_IDISHWND) ? reinterpret_cast<HWND>(id) : hwnd; }
  bool Same(const TOOLINFO& ti) const { return hwnd == ti.hwnd && id == ti.uId; }
  // A window tool matches wherever the mouse is in its window. A rectangle tool needs the point
  // too, and PtInRect leaves out the right and bottom edges: a rect of 0,0,10,10 holds 9,9 but not
  // 10,10.
  bool Contains(HWND h, POINT p) const {
    if (flags & TTF_IDISHWND) return Window() == h;
    return hwnd == h && PtInRect(&rect, p);
  }
};

// Relay picks the tool under the mouse and starts the timer, Show turns the pending tool into the
// shown one, and Pop undoes both. While a tip is visible pending_ stays set, so further moves over
// the same tool leave it alone.
class ToolTip : public Control {
 public:
  ToolTip(HWND h, const CREATESTRUCT&) : Control(h) {
    tip_ = new QLabel(win::WidgetOf(h), Qt::ToolTip);
    // Tips come from data: never read as markup.
    tip_->setTextFormat(Qt::PlainText);
    tip_->setMargin(3);
    tip_->setStyleSheet("QLabel { background: #ffffe1; color: black; border: 1px solid #767676; }");
    timer_ = new QTimer(this);
    timer_->setSingleShot(true);
    connect(timer_, &QTimer::timeout, this, [this] { Show(); });
  }

  ~ToolTip() override {
    if (tip_) tip_->hide();
  }

  void Retire() override {
    timer_->stop();
    if (tip_) tip_->hide();
    for (const Tool& t : tools_) Unwatch(t);
    Control::Retire();
  }

  LRESULT Handle(UINT msg, WPARAM wp, LPARAM lp) override {
    // Only the tool messages may use this pointer; for others lp is a width, a delay or a MSG.
    auto* ti = reinterpret_cast<TOOLINFO*>(lp);
    switch (msg) {
      case TTM_ADDTOOL:
        if (!ti) return FALSE;
        // Adding a tool that is already there replaces it, so a pair of hwnd and id never occurs
        // twice in the list.
        Remove(*ti);
        tools_.push_back(Tool{ti->uFlags, ti->hwnd, ti->uId, ti->rect, ToQ(ti->lpszText)});
        Watch(tools_.back());
        return TRUE;
      case TTM_DELTOOL:
        if (ti) Remove(*ti);
        return 0;
      case TTM_UPDATETIPTEXT:
        if (Tool* t = Find(ti)) {
          t->text = ToQ(ti->lpszText);
          // Show sets the text and fits the size again, so a visible tip changes at once.
          if (t == shown_ && tip_->isVisible()) Show();
        }
        return 0;
      case TTM_NEWTOOLRECT:
        if (Tool* t = Find(ti)) t->rect = ti->rect;
        return 0;
      case TTM_GETTOOLCOUNT:
        return static_cast<LRESULT>(tools_.size());
      case TTM_GETTEXT:
        // wp is the size of the caller's buffer; 0 is taken as 80.
        if (Tool* t = Find(ti)) CopyText(t->text, ti->lpszText, wp ? static_cast<int>(wp) : 80);
        return 0;
      case TTM_GETTOOLINFO:
        if (Tool* t = Find(ti)) {
          ti->uFlags = t->flags;
          ti->rect = t->rect;
          return TRUE;
        }
        return FALSE;
      case TTM_ACTIVATE:
        active_ = wp != 0;
        if (!active_) Pop();
        return 0;
      case TTM_SETMAXTIPWIDTH: {
        const int old = maxWidth_;
        maxWidth_ = static_cast<int>(lp);
        return old;
      }
      case TTM_GETMAXTIPWIDTH:
        return maxWidth_;
      case TTM_SETDELAYTIME:
        // The low word is read as signed: 200 sets 200 ms, while 0xFFFF is -1 and brings back the
        // default of 500. Other delay kinds are ignored.
        if (wp == TTDT_INITIAL) delayMs_ = static_cast<SHORT>(LOWORD(lp)) < 0 ? kInitialDelayMs : LOWORD(lp);
        return 0;
      case TTM_POP:
        Pop();
        return 0;
      case TTM_RELAYEVENT:
        if (const auto* m = reinterpret_cast<const MSG*>(lp)) Relay(m->hwnd, m->message, m->lParam);
        return 0;
      default:
        return Control::Handle(msg, wp, lp);
    }
  }

  bool Visible() const { return tip_ && tip_->isVisible(); }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (Alive() &&
        (e->type() == QEvent::MouseMove || e->type() == QEvent::MouseButtonPress || e->type() == QEvent::Leave)) {
      HWND h = win::WindowOf(static_cast<QWidget*>(watched));
      if (e->type() == QEvent::MouseMove) {
        const QPoint p = static_cast<QMouseEvent*>(e)->position().toPoint();
        // The position is relative to the watched widget, which is what Relay expects for the
        // window h.
        Relay(h, WM_MOUSEMOVE, MAKELPARAM(p.x(), p.y()));
      } else {
        // Leaving the widget and pressing a button both end the tip. Relay pops on whatever is not
        // WM_MOUSEMOVE, so one message stands for both.
        Relay(h, WM_LBUTTONDOWN, 0);
      }
    }
    return Control::eventFilter(watched, e);
  }

 private:
  Tool* Find(const TOOLINFO* ti) {
    if (!ti) return nullptr;
    for (Tool& t : tools_)
      if (t.Same(*ti)) return &t;
    return nullptr;
  }

  void Watch(const Tool& t) {
    // Tools without TTF_SUBCLASS get no filter and depend on the program sending TTM_RELAYEVENT.
    if (!(t.flags & TTF_SUBCLASS)) return;
    if (QWidget* w = win::WidgetOf(t.Window())) w->installEventFilter(this);
  }
  void Unwatch(const Tool& t) {
    if (QWidget* w = win::WidgetOf(t.Window())) w->removeEventFilter(this);
  }

  void Remove(const TOOLINFO& ti) {
    for (auto it = tools_.begin(); it != tools_.end(); ++it) {
      if (!it->Same(ti)) continue;
      if (&*it == shown_) Pop();
      Unwatch(*it);
      tools_.erase(it);
      return;
    }
  }

  // A mouse message of a tool window decides whether a tip is coming.
  void Relay(HWND h, UINT msg, LPARAM lp) {
    if (msg != WM_MOUSEMOVE) {
      Pop();
      return;
    }
    const POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
    Tool* under = nullptr;
    // The loop runs to the end, so where tools overlap the one added last wins.
    for (Tool& t : tools_)
      if (t.Contains(h, p)) under = &t;
    if (!under || !active_) {
      Pop();
      return;
    }
    POINT screen = p;
    ClientToScreen(h, &screen);
    // Taken on each move over a tool, also while the timer runs, so the tip opens where the mouse
    // came to rest and not where it entered.
    anchor_ = QPoint(screen.x, screen.y);
    // Without this test each small move would restart the delay or make a visible tip flicker.
    if (under == pending_ && (timer_->isActive() || Visible())) return;
    Pop();
    pending_ = under;
    timer_->start(delayMs_);
  }

  void Show() {
    if (!pending_ || !tip_ || !Alive()) return;
    shown_ = pending_;
    tip_->setText(shown_->text);
    tip_->setWordWrap(maxWidth_ > 0);
    // A width of 0 or less means no limit: QWIDGETSIZE_MAX lifts one set earlier, and the text
    // stays unwrapped.
    tip_->setMaximumWidth(maxWidth_ > 0 ? maxWidth_ : QWIDGETSIZE_MAX);
    tip_->adjustSize();
    // 20 pixels below the mouse position, so that the pointer does not cover the text.
    tip_->move(anchor_ + QPoint(0, 20));
    tip_->show();
    NMHDR hdr;
    bool alive = false;
    Notify(&hdr, TTN_SHOW, &alive);
  }

  void Pop() {
    timer_->stop();
    pending_ = nullptr;
    // TTN_POP goes out only for a tip that was really visible; stopping a tip that was still
    // waiting is silent.
    if (!Visible()) return;
    tip_->hide();
    shown_ = nullptr;
    NMHDR hdr;
    bool alive = false;
    Notify(&hdr, TTN_POP, &alive);
  }

  std::list<Tool> tools_;  // stable addresses for pending_ and shown_
  // The label is a child of the window's widget and can be deleted with it; the QPointer then
  // turns null, hence the tests of tip_.
  QPointer<QLabel> tip_;
  QTimer* timer_ = nullptr;
  Tool* pending_ = nullptr;
  Tool* shown_ = nullptr;
  QPoint anchor_;
  bool active_ = true;
  int maxWidth_ = -1;
  int delayMs_ = kInitialDelayMs;
};

}  // namespace

void RegisterToolTipClass() { RegisterControlClass(TOOLTIPS_CLASS, Make<ToolTip>); }

}  // namespace qm::ui::detail
