/*
 * Puts a Qt widget behind each standard control window and carries messages and events between the
 * two. ControlProc creates a Control at WM_NCCREATE through the factory registered under the class
 * name, keeps it in a map by window handle and passes it the window's later messages until
 * WM_NCDESTROY. Input runs the other way: event filters turn key and mouse events into window
 * messages, and the widget acts on them once Handle has received them. The two maps are shared by
 * the control classes, so a class must be registered before its windows are created. A message to
 * the parent may destroy the control, so its senders report whether it survived.
 */
#include "platform/ui/ControlsCore.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <cstring>
#include <unordered_map>

#include "platform/win/DibBuffer.h"
#include "platform/win/GdiInternal.h"
#include "platform/win/QtBridge.h"
#include "platform/win/WinInternal.h"

namespace qm::ui {

void RegisterControlClasses() {
  static bool done = false;
  if (done) return;
  done = true;
  detail::RegisterEditClass();
  detail::RegisterButtonClasses();
  detail::RegisterListClasses();
  detail::RegisterRangeClasses();
  detail::RegisterToolTipClass();
  detail::RegisterHeaderClass();
  detail::RegisterListViewClass();
  detail::RegisterTreeViewClass();
  detail::RegisterHtmlViewClass();
}

}  // namespace qm::ui

namespace qm::ui::detail {

namespace {

// The map does not own the controls: they are children of the window's widget. An entry goes at
// WM_NCDESTROY, while its object may live on.
std::unordered_map<HWND, Control*>& Registry() {
  static std::unordered_map<HWND, Control*> r;
  return r;
}

std::unordered_map<std::string, ControlFactory>& Factories() {
  static std::unordered_map<std::string, ControlFactory> f;
  return f;
}

// Folds ASCII letters only, so the result does not depend on the locale and UTF-8 bytes stay
// intact: "ListBox" becomes "listbox". Null gives an empty name.
std::string LowerName(const char* s) {
  std::string out = s ? s : "";
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

LRESULT ControlProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  auto& reg = Registry();
  if (m == WM_NCCREATE) {
    const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lp);
    auto f = Factories().find(LowerName(cs ? cs->lpszClass : nullptr));
    // FALSE makes the creation of the window fail, so a window without a Control behind it is
    // refused here.
    if (!cs || f == Factories().end()) return FALSE;
    DefWindowProc(h, m, wp, lp);
    // The factory runs before the entry is made, so a message that reaches this procedure during
    // the constructor still gets the default handling below.
    reg[h] = f->second(h, *cs);
    return TRUE;
  }
  auto it = reg.find(h);
  if (it == reg.end()) return DefWindowProc(h, m, wp, lp);
  Control* c = it->second;
  if (m == WM_NCDESTROY) {
    // The entry goes first, so messages caused by Retire() fall through to DefWindowProc. The
    // object is not deleted here, because one of its methods may still be running further up the
    // stack.
    reg.erase(it);
    c->Retire();
    return DefWindowProc(h, m, wp, lp);
  }
  return c->Handle(m, wp, lp);
}

}  // namespace

QString ToQ(const char* utf8) { return utf8 ? QString::fromUtf8(utf8) : QString(); }

std::string ToUtf8(const QString& s) {
  const QByteArray b = s.toUtf8();
  return std::string(b.constData(), static_cast<std::size_t>(b.size()));
}

// Example: "aé" is the bytes 61 C3 A9. With size 3, n starts at 2; b[2] is a continuation byte, so
// n drops to 1 and only "a" is copied.
int CopyText(const QString& s, char* buffer, int size) {
  if (!buffer || size <= 0) return 0;
  const QByteArray b = s.toUtf8();
  // One byte is kept back for the terminating zero.
  int n = std::min<int>(size - 1, static_cast<int>(b.size()));
  // Do not cut a character: step back over continuation bytes.
  if (n < b.size())
    while (n > 0 && (static_cast<unsigned char>(b[n]) & 0xC0) == 0x80) --n;
  std::memcpy(buffer, b.constData(), static_cast<std::size_t>(n));
  buffer[n] = 0;
  return n;
}

QImage ImageOfBitmap(HBITMAP bitmap) {
  const DibBuffer* dib = DibOf(bitmap);
  if (!dib || dib->Empty()) return QImage();
  QImage img(dib->Width(), dib->Height(), QImage::Format_ARGB32);
  const int bpp = dib->BytesPerPixel();
  for (int y = 0; y < dib->Height(); ++y) {
    const std::uint8_t* row = dib->Row(y);
    auto* out = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < dib->Width(); ++x) {
      const std::uint8_t* p = row + x * bpp;
      // The source bytes lie in the order blue, green, red. qRgb sets the alpha to 255, so a
      // fourth source byte has no effect on the picture.
      out[x] = qRgb(p[2], p[1], p[0]);
    }
  }
  return img;
}

QColor ColorOf(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

QBrush BrushOf(HBRUSH brush) {
  const auto v = reinterpret_cast<std::uintptr_t>(brush);
  // A brush handle may be a small number instead of an object: COLOR_BTNFACE + 1 is 16 and leads
  // to GetSysColor(15). This test must come before the handle is treated as a brush object.
  if (v > 0 && v <= 64) return QBrush(ColorOf(GetSysColor(static_cast<int>(v) - 1)));  // COLOR_* + 1
  auto* b = win::gdi::As<win::gdi::Brush>(brush, OBJ_BRUSH);
  if (!b) return QBrush();
  switch (b->kind) {
    case win::gdi::Brush::kNull:
      return QBrush(Qt::NoBrush);
    case win::gdi::Brush::kPattern:
      return QBrush(b->pattern);
    default:
      return QBrush(ColorOf(b->color));
  }
}

// Each class shares ControlProc, which tells them apart by the name in the CREATESTRUCT. The
// factory is stored before the class is registered, and a second call with the same name replaces
// it.
void RegisterControlClass(const char* name, ControlFactory make, UINT classStyle) {
  Factories()[LowerName(name)] = make;
  WNDCLASSEX wc;
  wc.style = classStyle;
  wc.lpfnWndProc = ControlProc;
  wc.lpszClassName = name;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::intptr_t>(COLOR_BTNFACE + 1));
  RegisterClassEx(&wc);
}

// Also null while the control's constructor runs and after WM_NCDESTROY, even if the object still
// exists.
Control* ControlOf(HWND h) {
  auto it = Registry().find(h);
  return it == Registry().end() ? nullptr : it->second;
}

// The window's widget becomes the QObject parent and so owns this object. The filter on it lets
// eventFilter see the resizes that call for a new layout.
Control::Control(HWND hwnd) : QObject(win::WidgetOf(hwnd)), hwnd_(hwnd) {
  if (QWidget* w = win::WidgetOf(hwnd)) w->installEventFilter(this);
  // The disconnect() in Retire drops connections from this object's own signals, not this one from
  // qApp, so the Alive() test has to silence it for a retired control.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
    // A click into the widget gives the window the focus, as on Windows.
    if (!Alive() || !inner_ || !now) return;
    // SetFocus brings WM_SETFOCUS, whose handler focuses the widget again; the GetFocus() test
    // ends that circle.
    if ((now == inner_ || inner_->isAncestorOf(now)) && GetFocus() != hwnd_) SetFocus(hwnd_);
  });
}

Control::~Control() = default;

void Control::Retire() {
  // Set before the widget is touched, so focus or other events raised by hiding it already find
  // Alive() false.
  retired_ = true;
  disconnect();
  if (inner_) {
    inner_->disconnect();
    inner_->hide();
  }
}

void Control::Adopt(QWidget* inner) {
  inner_ = inner;
  if (QWidget* w = win::WidgetOf(hwnd_)) {
    // setParent hides the widget, hence the show() at the end, once font and geometry are in
    // place.
    inner->setParent(w);
    w->setFocusProxy(inner);
  }
  if (HFONT f = reinterpret_cast<HFONT>(DefWindowProc(hwnd_, WM_GETFONT, 0, 0)))
    if (auto* font = win::gdi::As<win::gdi::Font>(f, OBJ_FONT)) inner->setFont(font->qfont);
  // Adopt is called from constructors, where a virtual call reaches the version of the class under
  // construction, not that of a class derived from it.
  Layout();
  inner->show();
}

void Control::Layout() {
  RECT rc;
  GetClientRect(hwnd_, &rc);
  if (inner_) inner_->setGeometry(0, 0, rc.right, rc.bottom);
}

void Control::OnFontSet(const QFont& f) {
  if (inner_) inner_->setFont(f);
}

// Qt keeps one entry per filter object, so a widget may be given to RouteKeys, RouteMouse and
// ReportMoves together and still be filtered once.
void Control::RouteKeys(QWidget* w) {
  keyWidget_ = w;
  w->installEventFilter(this);
}

namespace {

// The button and key flags of a mouse message.
WPARAM MouseKeys(const QMouseEvent* e) {
  // On a release, buttons() no longer holds the released button, which agrees with the flags of a
  // Windows button-up message.
  WPARAM mk = 0;
  if (e->buttons() & Qt::LeftButton) mk |= MK_LBUTTON;
  if (e->buttons() & Qt::RightButton) mk |= MK_RBUTTON;
  if (e->buttons() & Qt::MiddleButton) mk |= MK_MBUTTON;
  if (e->modifiers() & Qt::ShiftModifier) mk |= MK_SHIFT;
  if (e->modifiers() & Qt::ControlModifier) mk |= MK_CONTROL;
  return mk;
}

}  // namespace

void Control::RouteMouse(QWidget* w) {
  mouseWidget_ = w;
  w->installEventFilter(this);
}

// Returns true to keep the event from the widget. The position is mapped first, because the routed
// widget may be a child that does not start at the client origin.
bool Control::MouseFilter(QMouseEvent* e) {
  QWidget* window = win::WidgetOf(hwnd_);
  if (!window) return false;
  const QPoint client = mouseWidget_->mapTo(window, e->position().toPoint());
  if (GetCapture() == hwnd_) {
    // The copy carries window coordinates; the original's position is relative to the routed
    // widget.
    QMouseEvent moved(e->type(), QPointF(client), e->globalPosition(), e->button(), e->buttons(), e->modifiers());
    QCoreApplication::sendEvent(window, &moved);
    return true;
  }
  if (e->type() == QEvent::MouseMove) return false;
  const UINT base = e->button() == Qt::RightButton    ? WM_RBUTTONDOWN
                    : e->button() == Qt::MiddleButton ? WM_MBUTTONDOWN
                    : e->button() == Qt::LeftButton   ? WM_LBUTTONDOWN
                                                      : 0;
  if (!base) return false;
  // The messages of a button follow each other as down, up, double click: WM_RBUTTONDOWN 0x204
  // plus 2 is WM_RBUTTONDBLCLK 0x206.
  const UINT msg = base + (e->type() == QEvent::MouseButtonRelease    ? 1
                           : e->type() == QEvent::MouseButtonDblClick ? 2
                                                                      : 0);
  const WPARAM mk = MouseKeys(e);
  // Cleared before the send and set again by Handle. If it is still false afterwards, a subclass
  // procedure kept the message and the widget must not get the event.
  mouseDefault_ = false;
  SendMessage(hwnd_, msg, mk, MAKELPARAM(client.x(), client.y()));
  return !Alive() || !mouseDefault_;
}

void Control::ReportMoves(QWidget* w) {
  movesWidget_ = w;
  w->installEventFilter(this);
}

bool Control::ReportMove(QMouseEvent* e) {
  QWidget* window = win::WidgetOf(hwnd_);
  // With the capture held the move is left alone here; if the widget is also the routed mouse
  // widget, MouseFilter forwards it.
  if (!window || GetCapture() == hwnd_) return false;
  const QPoint client = movesWidget_->mapTo(window, e->position().toPoint());
  const WPARAM mk = MouseKeys(e);
  SendMessage(hwnd_, WM_MOUSEMOVE, mk, MAKELPARAM(client.x(), client.y()));
  return !Alive();  // a control destroyed by the message takes the move along
}

bool Control::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::Resize && watched == win::WidgetOf(hwnd_) && Alive()) Layout();
  const QEvent::Type t = e->type();
  if (watched == movesWidget_ && t == QEvent::MouseMove && Alive() && ReportMove(static_cast<QMouseEvent*>(e)))
    return true;
  if (watched == mouseWidget_ && Alive() &&
      (t == QEvent::MouseButtonPress || t == QEvent::MouseButtonRelease || t == QEvent::MouseButtonDblClick ||
       t == QEvent::MouseMove))
    return MouseFilter(static_cast<QMouseEvent*>(e));
  const bool key = e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease;
  // The replaying_ test lets the event sent by KeyMessage through to the widget. Without it the
  // key would be queued again instead of arriving.
  if (key && watched == keyWidget_ && !replaying_ && Routed()) {
    auto* ke = static_cast<QKeyEvent*>(e);
    // Qt's event ends with its delivery while the key message comes later, so a copy waits in
    // keys_.
    keys_.push_back(std::make_unique<QKeyEvent>(ke->type(), ke->key(), ke->modifiers(), ke->nativeScanCode(),
                                                ke->nativeVirtualKey(), ke->nativeModifiers(), ke->text(),
                                                ke->isAutoRepeat(), ke->count()));
    // The window's widget turns it into the queued key message.
    QCoreApplication::sendEvent(win::WidgetOf(hwnd_), e);
    return true;
  }
  return false;
}

namespace {

// The Qt key of a virtual key, for key messages the program sends itself.
int QtKeyOf(WPARAM vk) {
  static const std::unordered_map<WPARAM, int> keys = {
      {VK_RETURN, Qt::Key_Return},  {VK_ESCAPE, Qt::Key_Escape}, {VK_TAB, Qt::Key_Tab},
      {VK_BACK, Qt::Key_Backspace}, {VK_SPACE, Qt::Key_Space},   {VK_DELETE, Qt::Key_Delete},
      {VK_INSERT, Qt::Key_Insert},  {VK_HOME, Qt::Key_Home},     {VK_END, Qt::Key_End},
      {VK_PRIOR, Qt::Key_PageUp},   {VK_NEXT, Qt::Key_PageDown}, {VK_LEFT, Qt::Key_Left},
      {VK_RIGHT, Qt::Key_Right},    {VK_UP, Qt::Key_Up},         {VK_DOWN, Qt::Key_Down},
  };
  if (auto it = keys.find(vk); it != keys.end()) return it->second;
  // Digits and capital letters have the same codes in both systems: 'A' is 0x41 and so is
  // Qt::Key_A.
  if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z')) return static_cast<int>(vk);
  if (vk >= static_cast<WPARAM>(VK_F1) && vk <= static_cast<WPARAM>(VK_F12))
    return Qt::Key_F1 + static_cast<int>(vk - VK_F1);
  return 0;
}

}  // namespace

// The widget gets the key of a key message: the typed one it stands for,
// or one made from the virtual key.
bool Control::KeyMessage(UINT msg, WPARAM vk) {
  if (!keyWidget_) return false;
  const QEvent::Type type = msg == WM_KEYDOWN ? QEvent::KeyPress : QEvent::KeyRelease;
  std::unique_ptr<QKeyEvent> ev;
  // Only the oldest waiting key is compared, since messages arrive in typing order. If type or
  // virtual key differs, the message counts as sent by the program and the waiting key stays.
  if (!keys_.empty() && keys_.front()->type() == type &&
      static_cast<WPARAM>(win::detail::VirtualKeyFromQt(keys_.front()->key(), keys_.front()->modifiers(),
                                                        keys_.front()->nativeVirtualKey())) == vk) {
    // Taken out of the queue before it is sent, so a key message handled during the delivery
    // cannot match it a second time.
    ev = std::move(keys_.front());
    keys_.pop_front();
  } else if (const int key = QtKeyOf(vk)) {
    Qt::KeyboardModifiers mods;
    // GetKeyState reports a pressed key in its high bit, which makes the value negative.
    if (GetKeyState(VK_CONTROL) < 0) mods |= Qt::ControlModifier;
    if (GetKeyState(VK_SHIFT) < 0) mods |= Qt::ShiftModifier;
    ev = std::make_unique<QKeyEvent>(type, key, mods);
  } else {
    return false;
  }
  replaying_ = true;
  QCoreApplication::sendEvent(keyWidget_, ev.get());
  replaying_ = false;
  return true;
}

DWORD Control::Style() const { return static_cast<DWORD>(GetWindowLongPtr(hwnd_, GWL_STYLE)); }

void Control::SetStyleBits(DWORD bits, bool on) {
  DWORD s = Style();
  SetWindowLongPtr(hwnd_, GWL_STYLE, static_cast<LONG_PTR>(on ? (s | bits) : (s & ~bits)));
}

HWND Control::Parent() const { return GetParent(hwnd_); }
int Control::Id() const { return GetDlgCtrlID(hwnd_); }

// Asks DefWindowProc directly, because a derived control may answer WM_GETTEXT from its widget
// instead of the stored text, as Edit does.
QString Control::WindowText() const {
  const int n = static_cast<int>(DefWindowProc(hwnd_, WM_GETTEXTLENGTH, 0, 0));
  std::string buf(static_cast<std::size_t>(n) + 1, '\0');
  DefWindowProc(hwnd_, WM_GETTEXT, static_cast<WPARAM>(n + 1), reinterpret_cast<LPARAM>(buf.data()));
  return QString::fromUtf8(buf.c_str());
}

// Bypasses Handle, so OnTextSet does not run. A control can therefore store its text from its own
// change handler without setting the widget again.
void Control::StoreText(const QString& s) {
  const std::string t = ToUtf8(s);
  DefWindowProc(hwnd_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(t.c_str()));
}

bool Control::Command(WORD code) {
  if (!Alive()) return false;
  HWND p = Parent();
  // The id is the low word and the code the high word: id 5 with EN_CHANGE (0x0300) gives
  // 0x03000005.
  if (p) SendMessage(p, WM_COMMAND, MAKEWPARAM(Id(), code), reinterpret_cast<LPARAM>(hwnd_));
  return Alive();
}

// hdr must be the first member of the notification structure, since the parent gets its address as
// that of the whole structure. The caller fills in the rest and can read the parent's answers
// there afterwards.
LRESULT Control::Notify(NMHDR* hdr, UINT code, bool* alive) {
  *alive = Alive();
  if (!*alive) return 0;
  hdr->hwndFrom = hwnd_;
  hdr->idFrom = static_cast<UINT_PTR>(Id());
  hdr->code = code;
  HWND p = Parent();
  LRESULT r = p ? SendMessage(p, WM_NOTIFY, hdr->idFrom, reinterpret_cast<LPARAM>(hdr)) : 0;
  *alive = Alive();
  return r;
}

bool Control::NotifyKey(const QKeyEvent* e, UINT code) {
  NMTVKEYDOWN kd;
  kd.wVKey = static_cast<WORD>(win::detail::VirtualKeyFromQt(e->key(), e->modifiers(), e->nativeVirtualKey()));
  bool alive = false;
  Notify(&kd.hdr, code, &alive);
  return alive;
}

bool Control::AskColors(UINT msg, ControlColors* out) {
  HWND p = Parent();
  if (!p || !Alive()) return Alive();
  HDC dc = CreateCompatibleDC(nullptr);
  const COLORREF text0 = GetSysColor(COLOR_WINDOWTEXT);
  // The memory DC carries the colours to the parent and back. It starts with the system colours,
  // so a parent that sets no text colour leaves the default in place.
  SetTextColor(dc, text0);
  SetBkColor(dc, GetSysColor(COLOR_WINDOW));
  auto brush =
      reinterpret_cast<HBRUSH>(SendMessage(p, msg, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(hwnd_)));
  out->text = ColorOf(GetTextColor(dc));
  out->backgroundGiven = brush != nullptr;
  if (brush) out->background = BrushOf(brush);
  DeleteDC(dc);
  return Alive();
}

LRESULT Control::Handle(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_SETFOCUS:
      // The widget takes the focus before OnFocus, which may notify the parent and lose the
      // control.
      if (inner_) inner_->setFocus(Qt::OtherFocusReason);
      OnFocus(true);
      return 0;
    case WM_KILLFOCUS:
      OnFocus(false);
      return 0;
    case WM_SETFONT: {
      // The default procedure stores the font first, so WM_GETFONT knows it even when the handle
      // yields no font for the widget.
      DefWindowProc(hwnd_, msg, wp, lp);
      if (auto* font = win::gdi::As<win::gdi::Font>(reinterpret_cast<HFONT>(wp), OBJ_FONT)) OnFontSet(font->qfont);
      return 0;
    }
    case WM_SETTEXT:
      // The text must be stored before OnTextSet, which reads it back through WindowText().
      DefWindowProc(hwnd_, msg, wp, lp);
      OnTextSet();
      return TRUE;
    case WM_ERASEBKGND:
      return 1;  // the widget covers the client area
    case WM_KEYDOWN:
    case WM_KEYUP:
      if (KeyMessage(msg, wp)) return 0;
      return DefWindowProc(hwnd_, msg, wp, lp);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
      mouseDefault_ = true;  // the widget handles it
      return 0;
    case WM_CHAR:
      if (keyWidget_) return 0;  // the typed key carries its text
      return DefWindowProc(hwnd_, msg, wp, lp);
    default:
      return DefWindowProc(hwnd_, msg, wp, lp);
  }
}

}  // namespace qm::ui::detail
