// Buttons (push, default, check box, radio, push-like, group box, bitmap)
// and statics (text and bitmap).
#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>

#include "platform/ui/ControlsCore.h"
#include "platform/win/QtBridge.h"
#include "platform/win/WinInternal.h"

namespace qm::ui::detail {

namespace {

bool IsRadio(DWORD type) { return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON; }
bool IsCheck(DWORD type) { return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX; }

// Holds either button_ or group_, never both. For a group box button_ stays null, which is why
// each handler tests it first.
class Button : public Control {
 public:
  Button(HWND h, const CREATESTRUCT& cs) : Control(h), type_(static_cast<DWORD>(cs.style) & BS_TYPEMASK) {
    const DWORD style = static_cast<DWORD>(cs.style);
    const QString text = ToQ(cs.lpszName);
    if (type_ == BS_GROUPBOX) {
      group_ = new QGroupBox(text);
      // A group box only frames its siblings; clicks go through it.
      group_->setAttribute(Qt::WA_TransparentForMouseEvents);
      // The etched frame line of Windows, with the title on it.
      group_->setStyleSheet(
          "QGroupBox { border: 1px solid #a0a0a0; border-radius: 0; margin-top: 0.6em; }"
          "QGroupBox::title { subcontrol-origin: margin; left: 7px; padding: 0 2px; }");
      // The layer's own widget around the frame must let the mouse through too, or it would catch
      // the clicks meant for the siblings.
      if (QWidget* w = win::WidgetOf(h)) w->setAttribute(Qt::WA_TransparentForMouseEvents);
      Adopt(group_);
      return;
    }
    // Push-like comes first: BS_PUSHLIKE | BS_AUTORADIOBUTTON is 0x1009, type 9, and becomes a
    // checkable push button. Types that are neither radio nor check also end here.
    if ((style & BS_PUSHLIKE) || (!IsRadio(type_) && !IsCheck(type_))) {
      auto* b = new QPushButton(text);
      b->setCheckable(IsRadio(type_) || IsCheck(type_));
      b->setDefault(type_ == BS_DEFPUSHBUTTON);
      button_ = b;
    } else if (IsRadio(type_)) {
      auto* r = new QRadioButton(text);
      // Qt's exclusivity knows nothing of WS_GROUP and would refuse to clear the checked button.
      // UncheckGroup does this work instead.
      r->setAutoExclusive(false);
      button_ = r;
    } else {
      button_ = new QCheckBox(text);
    }
    button_->setFocusPolicy(Qt::StrongFocus);
    // Qt emits clicked for user clicks and click(), not for setChecked, so BM_SETCHECK and
    // UncheckGroup raise no BN_CLICKED.
    connect(button_, &QAbstractButton::clicked, this, [this] { Clicked(); });
    Adopt(button_);
  }

  LRESULT Handle(UINT msg, WPARAM wp, LPARAM lp) override {
    switch (msg) {
      case BM_GETCHECK:
        return (button_ && button_->isCheckable() && button_->isChecked()) ? BST_CHECKED : BST_UNCHECKED;
      case BM_SETCHECK:
        // Any value other than BST_CHECKED clears the button. The rest of a radio group is left as
        // it is.
        if (button_ && button_->isCheckable()) button_->setChecked(wp == BST_CHECKED);
        return 0;
      case BM_GETSTATE: {
        LRESULT st = Handle(BM_GETCHECK, 0, 0);
        if (button_ && button_->isDown()) st |= BST_PUSHED;
        return st;
      }
      case BM_CLICK:
        // Takes the same path as a mouse click: clicked, then Clicked(), then BN_CLICKED to the
        // owner.
        if (button_ && IsWindowEnabled(hwnd_)) button_->click();
        return 0;
      case BM_SETSTYLE:
        if (auto* b = qobject_cast<QPushButton*>(button_.data())) {
          b->setDefault((wp & BS_TYPEMASK) == BS_DEFPUSHBUTTON);
          // A push-like check box or radio button is a QPushButton too, but must keep its type,
          // since Clicked() depends on it.
          if (type_ == BS_PUSHBUTTON || type_ == BS_DEFPUSHBUTTON) {
            type_ = static_cast<DWORD>(wp) & BS_TYPEMASK;
            SetWindowLongPtr(hwnd_, GWL_STYLE, static_cast<LONG_PTR>((Style() & ~BS_TYPEMASK) | type_));
          }
        }
        return 0;
      case BM_SETIMAGE: {
        if (wp != IMAGE_BITMAP || !button_) return 0;
        // The previous handle goes back to the caller; this class only stores handles and deletes
        // none.
        auto old = reinterpret_cast<LRESULT>(image_);
        image_ = reinterpret_cast<HBITMAP>(lp);
        const QImage img = ImageOfBitmap(image_);
        button_->setIcon(QIcon(QPixmap::fromImage(img)));
        // Without this Qt would fit the picture to the style's usual icon size.
        button_->setIconSize(img.size());
        if (Style() & BS_BITMAP) button_->setText(QString());
        return old;
      }
      case BM_GETIMAGE:
        return reinterpret_cast<LRESULT>(image_);
      default:
        return Control::Handle(msg, wp, lp);
    }
  }

 protected:
  void OnTextSet() override {
    const QString t = WindowText();
    if (group_) group_->setTitle(t);
    // A bitmap button shows its text until it has an image.
    if (button_ && !((Style() & BS_BITMAP) && image_)) button_->setText(t);
  }

 private:
  // Qt has toggled a checkable button already; Windows rules decide.
  void Clicked() {
    if (!Alive() || !button_) return;
    if (type_ == BS_CHECKBOX || type_ == BS_RADIOBUTTON) {
      // Undoes Qt's toggle: an unchecked box was just checked and is unchecked again, until the
      // owner sends BM_SETCHECK.
      button_->setChecked(!button_->isChecked());  // the owner sets the state
    } else if (type_ == BS_AUTORADIOBUTTON) {
      // A second click on a checked radio button has made Qt clear it; this sets it again.
      button_->setChecked(true);
      UncheckGroup();
    }
    // Comes last, so that the owner reads the final state and nothing here runs after its handler.
    Command(BN_CLICKED);
  }

  // The other automatic radio buttons of this one's group (siblings from a
  // WS_GROUP window to the next one, in creation order) are cleared.
  void UncheckGroup() {
    HWND parent = Parent();
    if (!parent) return;
    win::detail::Window* pw = win::detail::Find(parent);
    if (!pw) return;
    const std::vector<HWND> siblings = pw->children;  // creation order
    auto self = std::find(siblings.begin(), siblings.end(), hwnd_);
    if (self == siblings.end()) return;
    auto first = self;
    while (first != siblings.begin() && !(GetWindowLongPtr(*first, GWL_STYLE) & WS_GROUP)) --first;
    // With siblings A (WS_GROUP), B, C and D (WS_GROUP), a click on C starts at A, clears A and B,
    // and stops at D. The test against first keeps A's own WS_GROUP from ending the walk at once.
    for (auto it = first; it != siblings.end(); ++it) {
      if (it != first && (GetWindowLongPtr(*it, GWL_STYLE) & WS_GROUP)) break;
      if (*it == hwnd_) continue;
      auto* other = dynamic_cast<Button*>(ControlOf(*it));
      if (other && other->type_ == BS_AUTORADIOBUTTON && other->button_) other->button_->setChecked(false);
    }
  }

  DWORD type_;
  QPointer<QAbstractButton> button_;
  QPointer<QGroupBox> group_;
  HBITMAP image_ = nullptr;
};

// Shows text or a bitmap in a QLabel, and watches the label's events to report clicks and to ask
// the owner for colors before each paint.
class Static : public Control {
 public:
  Static(HWND h, const CREATESTRUCT& cs) : Control(h) {
    const DWORD style = static_cast<DWORD>(cs.style);
    label_ = new QLabel;
    // Texts come from data: never read as markup.
    label_->setTextFormat(Qt::PlainText);
    const DWORD type = style & SS_TYPEMASK;
    Qt::Alignment a = type == SS_CENTER ? Qt::AlignHCenter : type == SS_RIGHT ? Qt::AlignRight : Qt::AlignLeft;
    a |= (style & SS_CENTERIMAGE) ? Qt::AlignVCenter : Qt::AlignTop;
    label_->setAlignment(a);
    label_->setWordWrap(type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT);
    // A bitmap static ignores its window name, here and in OnTextSet.
    if (type != SS_BITMAP) label_->setText(ToQ(cs.lpszName));
    label_->installEventFilter(this);
    Adopt(label_);
  }

  LRESULT Handle(UINT msg, WPARAM wp, LPARAM lp) override {
    switch (msg) {
      case STM_SETIMAGE: {
        if (wp != IMAGE_BITMAP) return 0;
        auto old = reinterpret_cast<LRESULT>(image_);
        image_ = reinterpret_cast<HBITMAP>(lp);
        // QLabel holds one kind of content, so the pixmap replaces any text.
        label_->setPixmap(QPixmap::fromImage(ImageOfBitmap(image_)));
        return old;
      }
      case STM_GETIMAGE:
        return reinterpret_cast<LRESULT>(image_);
      default:
        return Control::Handle(msg, wp, lp);
    }
  }

 protected:
  void OnTextSet() override {
    if ((Style() & SS_TYPEMASK) != SS_BITMAP) label_->setText(WindowText());
  }

  bool eventFilter(QObject* watched, QEvent* e) override {
    if (watched == label_ && Alive()) {
      // Without SS_NOTIFY the press is not consumed and goes on to the base class.
      if (e->type() == QEvent::MouseButtonPress && (Style() & SS_NOTIFY)) {
        Command(STN_CLICKED);
        return true;
      }
      if (e->type() == QEvent::Paint) ApplyColors();
    }
    return Control::eventFilter(watched, e);
  }

 private:
  void ApplyColors() {
    // The owner's color handler may cause another paint of the label, which would lead back here.
    if (asking_) return;
    asking_ = true;
    ControlColors c;
    const bool alive = AskColors(WM_CTLCOLORSTATIC, &c);
    asking_ = false;
    if (!alive || !label_) return;
    // The parent's brush under the text (this runs inside the label's paint).
    if (c.backgroundGiven && c.background.style() != Qt::NoBrush)
      QPainter(label_).fillRect(label_->rect(), c.background);
    QPalette pal = label_->palette();
    // Setting a palette schedules a new paint. Without this test each paint would cause the next
    // one.
    if (pal.color(QPalette::WindowText) == c.text) return;
    pal.setColor(QPalette::WindowText, c.text);
    label_->setPalette(pal);
  }

  QPointer<QLabel> label_;
  HBITMAP image_ = nullptr;
  bool asking_ = false;
};

}  // namespace

// Ties both class names to their wrappers; the single Button class covers every button kind
// through its style.
void RegisterButtonClasses() {
  RegisterControlClass(WC_BUTTON, Make<Button>);
  RegisterControlClass(WC_STATIC, Make<Static>);
}

}  // namespace qm::ui::detail
