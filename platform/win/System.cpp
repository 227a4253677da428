// Cursors, the clipboard, the system message box, system colours and
// metrics, and the rectangle helpers.
#include <QApplication>
#include <QBitmap>
#include <QClipboard>
#include <QCursor>
#include <QFile>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <algorithm>
#include <cstring>
#include <set>

#include "platform/image/Image.h"
#include "platform/win/WinInternal.h"

namespace qm::win::detail {
namespace {

// Implements window-system services on top of Qt: cursor handles, clipboard text, modal message
// boxes, fixed colours and metrics, and rectangle arithmetic. Cursor objects live on the heap, and
// their addresses go into one mutex-guarded set. Calls that take a cursor handle look it up there
// before using it, so a stale or foreign handle is turned away. The current cursor, the widgets it
// applies to and the message box handler come from the state returned by S(), while the clipboard
// flag and the drag setting are kept here. The rectangle helpers hold no state.
std::mutex& CursorMu() {
  static std::mutex m;
  return m;
}
std::set<HICON__*>& Cursors() {
  // Allocated once and never freed, so the set itself still exists while other static objects are
  // being destroyed at exit.
  static auto* s = new std::set<HICON__*>;
  return *s;
}
// Compares the address only and never dereferences it, so a handle that was already deleted gives
// null instead of a read of freed memory. The lock covers the lookup, not the later use of the
// returned pointer.
HICON__* Valid(HCURSOR c) {
  std::lock_guard lock(CursorMu());
  return Cursors().count(c) ? c : nullptr;
}
HCURSOR Add(HICON__* c) {
  std::lock_guard lock(CursorMu());
  Cursors().insert(c);
  return c;
}

}  // namespace

HCURSOR AddCursor(HICON__* c) { return Add(c); }
}  // namespace qm::win::detail

using namespace qm::win::detail;

// ---------------------------------------------------------------------------
// Cursors

HCURSOR LoadCursor(HINSTANCE, int id) {
  static std::map<int, HCURSOR> shared;
  static std::mutex m;
  Qt::CursorShape shape;
  switch (id) {
    case IDC_ARROW:
      shape = Qt::ArrowCursor;
      break;
    case IDC_IBEAM:
      shape = Qt::IBeamCursor;
      break;
    case IDC_WAIT:
      shape = Qt::WaitCursor;
      break;
    case IDC_CROSS:
      shape = Qt::CrossCursor;
      break;
    case IDC_UPARROW:
      shape = Qt::UpArrowCursor;
      break;
    case IDC_SIZENWSE:
      shape = Qt::SizeFDiagCursor;
      break;
    case IDC_SIZENESW:
      shape = Qt::SizeBDiagCursor;
      break;
    case IDC_SIZEWE:
      shape = Qt::SizeHorCursor;
      break;
    case IDC_SIZENS:
      shape = Qt::SizeVerCursor;
      break;
    case IDC_SIZEALL:
      shape = Qt::SizeAllCursor;
      break;
    case IDC_NO:
      shape = Qt::ForbiddenCursor;
      break;
    case IDC_HAND:
      shape = Qt::PointingHandCursor;
      break;
    case IDC_APPSTARTING:
      shape = Qt::BusyCursor;
      break;
    default:
      return nullptr;
  }
  // Held across lookup and insertion, so two threads asking for the same id cannot create two
  // cursors. Add takes the registry lock while this one is held; code that holds the registry lock
  // must therefore not call LoadCursor.
  std::lock_guard lock(m);
  auto it = shared.find(id);
  if (it != shared.end()) return it->second;
  // The last field marks the cursor as shared, which makes DestroyCursor leave it alone. Without
  // it, one caller's destroy would leave a dangling pointer in the cache.
  auto* c = new HICON__{QCursor(shape), POINT{0, 0}, true};
  HCURSOR h = Add(c);
  shared[id] = h;
  return h;
}

// Builds a cursor from two one-bit masks. Each mask must hold stride * height bytes, which cannot
// be checked here: a 32 x 32 cursor needs 4 * 32 = 128 bytes in each. Sizes outside 1 to 256 and
// null masks give null.
HCURSOR CreateCursor(HINSTANCE, int hotX, int hotY, int width, int height, const void* andMask, const void* xorMask) {
  if (width <= 0 || height <= 0 || width > 256 || height > 256 || !andMask || !xorMask) return nullptr;
  // Rows of both masks are padded to 16 bits. AND 0 / XOR 0 black, 0 / 1
  // white, 1 / 0 transparent, 1 / 1 inverted (shown black).
  const int stride = ((width + 15) / 16) * 2;
  QImage img(width, height, QImage::Format_ARGB32);
  const auto* a = static_cast<const std::uint8_t*>(andMask);
  const auto* x = static_cast<const std::uint8_t*>(xorMask);
  for (int yy = 0; yy < height; ++yy)
    for (int xx = 0; xx < width; ++xx) {
      // The leftmost pixel is the highest bit of its byte. For xx = 10 the byte is 10 / 8 = 1 and
      // the bit is 7 - 2 = 5.
      const int bit = 7 - (xx & 7);
      const bool an = (a[yy * stride + xx / 8] >> bit) & 1;
      const bool xo = (x[yy * stride + xx / 8] >> bit) & 1;
      QRgb c =
          an ? (xo ? qRgba(0, 0, 0, 255) : qRgba(0, 0, 0, 0)) : (xo ? qRgba(255, 255, 255, 255) : qRgba(0, 0, 0, 255));
      img.setPixel(xx, yy, c);
    }
  // A hot spot outside the image is moved to the nearest edge pixel, so the one given to Qt and
  // the one reported by GetCursorHotSpot agree.
  hotX = std::clamp(hotX, 0, width - 1);
  hotY = std::clamp(hotY, 0, height - 1);
  auto* c = new HICON__{QCursor(QPixmap::fromImage(img), hotX, hotY), POINT{hotX, hotY}, false};
  return Add(c);
}

// Decodes the bytes to an image and copies it pixel by pixel into a Qt cursor. Empty input, a
// failed decode or a side over 256 gives null. The result is not shared, so DestroyCursor frees
// it.
HCURSOR CreateCursorFromFileBytes(const void* data, std::size_t size) {
  if (!data || size == 0) return nullptr;
  qm::Image im;
  if (!qm::DecodeIconFile(static_cast<const std::uint8_t*>(data), size, im) || !im.IsValid()) return nullptr;
  if (im.GetWidth() > 256 || im.GetHeight() > 256) return nullptr;
  QImage img(im.GetWidth(), im.GetHeight(), QImage::Format_ARGB32);
  for (int y = 0; y < im.GetHeight(); ++y)
    for (int x = 0; x < im.GetWidth(); ++x) {
      COLORREF c = im.GetPixelColor(x, y);
      int a = im.HasAlpha() ? im.GetPixelAlpha(x, y) : 255;
      // The transparent colour wins over the alpha channel: a pixel of that colour becomes fully
      // clear whatever its stored alpha.
      if (im.HasTransparentColor() && c == im.GetTransparentColor()) a = 0;
      img.setPixel(x, y, qRgba(GetRValue(c), GetGValue(c), GetBValue(c), a));
    }
  int hx = std::clamp(im.GetHotSpotX(), 0, im.GetWidth() - 1);
  int hy = std::clamp(im.GetHotSpotY(), 0, im.GetHeight() - 1);
  auto* c = new HICON__{QCursor(QPixmap::fromImage(img), hx, hy), POINT{hx, hy}, false};
  return Add(c);
}

HCURSOR LoadCursorFromFile(const char* path) {
  if (!path || !*path) return nullptr;
  QFile f(QString::fromUtf8(path));
  // The size is checked before anything is read, so a file over 4 MiB is refused without being
  // loaded into memory.
  if (!f.open(QIODevice::ReadOnly) || f.size() > 4 * 1024 * 1024) return nullptr;
  QByteArray bytes = f.readAll();
  return CreateCursorFromFileBytes(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// Frees a cursor that was created by the caller. Shared cursors report success but stay alive, and
// an unknown or already destroyed handle gives FALSE.
BOOL DestroyCursor(HCURSOR cursor) {
  HICON__* c = Valid(cursor);
  if (!c) return FALSE;
  if (c->shared) return TRUE;
  State& s = S();
  // Must come before the erase and delete: it replaces the current cursor with the arrow, so
  // s.cursor never points at freed memory.
  if (s.cursor == cursor) SetCursor(LoadCursor(nullptr, IDC_ARROW));
  {
    std::lock_guard lock(CursorMu());
    Cursors().erase(c);
  }
  delete c;
  return TRUE;
}

// Makes the cursor current, applies it to the tracked widget and to the widget of the capturing
// window, and returns the previous handle. Null or an unregistered handle is stored as null and
// shows a blank cursor.
HCURSOR SetCursor(HCURSOR cursor) {
  State& s = S();
  HCURSOR old = s.cursor;
  HICON__* c = Valid(cursor);
  s.cursor = c;
  QCursor q = c ? c->cursor : QCursor(Qt::BlankCursor);
  auto apply = [&](QWidget* w) {
    // Every mouse move asks for the cursor again: change only what differs.
    const QVariant cur = w->property("qmCursor");
    // The isValid test separates a widget that was never given a cursor from one whose stored
    // value is 0 for the blank cursor. Without it the first request for a blank cursor would be
    // skipped.
    if (cur.isValid() && cur.value<quintptr>() == reinterpret_cast<quintptr>(c)) return;
    w->setProperty("qmCursor", QVariant::fromValue(reinterpret_cast<quintptr>(c)));
    w->setCursor(q);
  };
  if (s.cursorWidget) apply(s.cursorWidget);
  // A window holding the capture gets the cursor too, unless it is the widget already handled
  // above.
  if (Window* w = Find(s.capture); w && w->widget && w->widget != s.cursorWidget) apply(w->widget);
  return old;
}

HCURSOR GetCursor() { return S().cursor; }

BOOL DestroyIcon(HICON icon) { return DestroyCursor(icon); }

BOOL GetCursorHotSpot(HCURSOR cursor, POINT* hot) {
  HICON__* c = Valid(cursor);
  if (!c || !hot) return FALSE;
  *hot = c->hot;
  return TRUE;
}

int ShowCursor(BOOL show) {
  static int counter = 0;
  counter += show ? 1 : -1;
  if (counter < 0)
    QGuiApplication::setOverrideCursor(QCursor(Qt::BlankCursor));
  else if (QGuiApplication::overrideCursor())
    QGuiApplication::restoreOverrideCursor();
  return counter;
}

// ---------------------------------------------------------------------------
// Clipboard

namespace {
// A flag within this process, not a lock on the system clipboard. Opening twice without a close
// fails, and closing or emptying needs it set; the two text functions do not look at it.
bool g_clipOpen = false;
}

BOOL OpenClipboard(HWND) {
  if (g_clipOpen || !QGuiApplication::clipboard()) return FALSE;
  g_clipOpen = true;
  return TRUE;
}

BOOL CloseClipboard() {
  if (!g_clipOpen) return FALSE;
  g_clipOpen = false;
  return TRUE;
}

BOOL EmptyClipboard() {
  if (!g_clipOpen) return FALSE;
  QGuiApplication::clipboard()->clear();
  return TRUE;
}

BOOL SetClipboardText(const char* utf8) {
  if (!utf8 || !QGuiApplication::clipboard()) return FALSE;
  QGuiApplication::clipboard()->setText(QString::fromUtf8(utf8));
  return TRUE;
}

// Copies the clipboard text as UTF-8, cut to fit and always zero-terminated on success. A null
// string from Qt gives false and leaves the buffer untouched.
bool GetClipboardText(char* buffer, int size) {
  if (!buffer || size <= 0 || !QGuiApplication::clipboard()) return false;
  QString t = QGuiApplication::clipboard()->text();
  if (t.isNull()) return false;
  QByteArray u = t.toUtf8();
  // One byte is kept for the terminator. When the cut falls inside a character, n moves back to
  // its start: "aé" is 3 bytes, so with size 3, n starts at 2, finds a continuation byte, drops to
  // 1, and only "a" is copied.
  int n = std::min<int>(size - 1, static_cast<int>(u.size()));
  while (n > 0 && n < u.size() && (static_cast<unsigned char>(u[n]) & 0xC0) == 0x80) --n;  // whole characters
  std::memcpy(buffer, u.constData(), n);
  buffer[n] = 0;
  return true;
}

// ---------------------------------------------------------------------------
// Message box

int MessageBox(HWND owner, const char* text, const char* caption, UINT type) {
  State& s = S();
  if (s.messageBoxHandler) return s.messageBoxHandler(owner, text, caption, type);
  if (!QApplication::instance() || !OnMainThread()) {
    // Another thread asks: the box runs on the main thread while this one waits.
    if (!QApplication::instance()) return IDCANCEL;
    // The lambda may capture locals by reference because this thread blocks until it has run. The
    // main thread must be processing events and must not itself be waiting for this thread, or
    // neither can continue.
    int result = IDCANCEL;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [&] { result = MessageBox(owner, text, caption, type); },
        Qt::BlockingQueuedConnection);
    return result;
  }
  QMessageBox box;
  // Texts come from language files and data: shown as they stand, never as markup.
  box.setTextFormat(Qt::PlainText);
  box.setText(QString::fromUtf8(text ? text : ""));
  box.setWindowTitle(QString::fromUtf8(caption ? caption : "Error"));
  // The icon sits in the second hex digit of type and the button set in the lowest one, so the two
  // switches work independently.
  switch (type & 0xF0) {
    case MB_ICONERROR:
      box.setIcon(QMessageBox::Critical);
      break;
    case MB_ICONQUESTION:
      box.setIcon(QMessageBox::Question);
      break;
    case MB_ICONWARNING:
      box.setIcon(QMessageBox::Warning);
      break;
    case MB_ICONINFORMATION:
      box.setIcon(QMessageBox::Information);
      break;
    default:
      break;
  }
  if (type & MB_TOPMOST) box.setWindowFlag(Qt::WindowStaysOnTopHint);
  std::vector<std::pair<QAbstractButton*, int>> buttons;
  // Records which id belongs to each button object, so the clicked pointer can be translated back
  // after the box closes.
  auto add = [&](QMessageBox::StandardButton b, int id) { buttons.push_back({box.addButton(b), id}); };
  switch (type & 0x0F) {
    case MB_OKCANCEL:
      add(QMessageBox::Ok, IDOK);
      add(QMessageBox::Cancel, IDCANCEL);
      break;
    case MB_YESNOCANCEL:
      add(QMessageBox::Yes, IDYES);
      add(QMessageBox::No, IDNO);
      add(QMessageBox::Cancel, IDCANCEL);
      break;
    case MB_YESNO:
      add(QMessageBox::Yes, IDYES);
      add(QMessageBox::No, IDNO);
      break;
    default:
      add(QMessageBox::Ok, IDOK);
      break;
  }
  // Passing the current window flags keeps the box a separate window and preserves the topmost
  // flag; setParent without them would reset the flags and embed the box in its parent.
  if (Window* w = Find(GetAncestor(owner, GA_ROOT)); w && w->widget) box.setParent(w->widget, box.windowFlags());
  // Posted messages, timers and paints go on while the box is open.
  ++s.procDepth;
  box.exec();
  --s.procDepth;
  QAbstractButton* clicked = box.clickedButton();
  for (auto& [b, id] : buttons)
    if (b == clicked) return id;
  // Closed without a button: Cancel where there is one, else No, else OK.
  const UINT kind = type & 0x0F;
  return kind == MB_YESNO ? IDNO : kind == MB_OK ? IDOK : IDCANCEL;
}

void MessageBeep(UINT) { QApplication::beep(); }

namespace qm::win {
void SetMessageBoxHandler(MessageBoxHandler handler) { S().messageBoxHandler = handler; }
}  // namespace qm::win

// ---------------------------------------------------------------------------
// System colours and metrics (the system's default scheme)

COLORREF GetSysColor(int index) {
  switch (index) {
    case COLOR_SCROLLBAR:
      return RGB(200, 200, 200);
    case COLOR_BACKGROUND:
      return RGB(0, 0, 0);
    case COLOR_ACTIVECAPTION:
      return RGB(153, 180, 209);
    case COLOR_MENU:
      return RGB(240, 240, 240);
    case COLOR_WINDOW:
      return RGB(255, 255, 255);
    case COLOR_WINDOWFRAME:
      return RGB(100, 100, 100);
    case COLOR_MENUTEXT:
      return RGB(0, 0, 0);
    case COLOR_WINDOWTEXT:
      return RGB(0, 0, 0);
    case COLOR_CAPTIONTEXT:
      return RGB(0, 0, 0);
    case COLOR_HIGHLIGHT:
      return RGB(0, 120, 215);
    case COLOR_HIGHLIGHTTEXT:
      return RGB(255, 255, 255);
    case COLOR_BTNFACE:
      return RGB(240, 240, 240);
    case COLOR_BTNSHADOW:
      return RGB(160, 160, 160);
    case COLOR_GRAYTEXT:
      return RGB(109, 109, 109);
    case COLOR_BTNTEXT:
      return RGB(0, 0, 0);
    case COLOR_BTNHIGHLIGHT:
      return RGB(255, 255, 255);
    case COLOR_3DDKSHADOW:
      return RGB(105, 105, 105);
    case COLOR_3DLIGHT:
      return RGB(227, 227, 227);
    case COLOR_INFOTEXT:
      return RGB(0, 0, 0);
    case COLOR_INFOBK:
      return RGB(255, 255, 225);
    default:
      return 0;
  }
}

int GetSystemMetrics(int index) {
  QScreen* sc = QGuiApplication::primaryScreen();
  // Without a primary screen, a 1024 x 768 area stands in for the screen, the virtual desktop and
  // the available area alike, so sizes never come out as zero.
  const QRect g = sc ? sc->geometry() : QRect(0, 0, 1024, 768);
  const QRect v = sc ? sc->virtualGeometry() : g;
  const QRect a = sc ? sc->availableGeometry() : g;
  switch (index) {
    case SM_CXSCREEN:
      return g.width();
    case SM_CYSCREEN:
      return g.height();
    case SM_CXVIRTUALSCREEN:
      return v.width();
    case SM_CYVIRTUALSCREEN:
      return v.height();
    // The full-screen and maximized sizes both come from the available area, which leaves out
    // space reserved by the desktop, such as a taskbar.
    case SM_CXFULLSCREEN:
      return a.width();
    case SM_CYFULLSCREEN:
      return a.height();
    case SM_CXMAXIMIZED:
      return a.width();
    case SM_CYMAXIMIZED:
      return a.height();
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
      return 17;
    case SM_CYCAPTION:
      return 23;
    case SM_CXBORDER:
    case SM_CYBORDER:
      return 1;
    case SM_CXFRAME:
    case SM_CYFRAME:
      return 4;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR:
      return 32;
    case SM_CXSMICON:
    case SM_CYSMICON:
      return 16;
    case SM_CXMIN:
      return 136;
    case SM_CYMIN:
      return 39;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
      return 4;
    default:
      return 0;
  }
}

BOOL SystemParametersInfo(UINT action, UINT uiParam, void* pv, UINT) {
  // Lives only in this process: setting it changes what later queries here return, not the
  // desktop's own setting.
  static BOOL dragFull = TRUE;
  switch (action) {
    case SPI_GETWORKAREA:
      if (!pv) return FALSE;
      *static_cast<RECT*>(pv) = qm::win::GetWorkArea(nullptr);
      return TRUE;
    case SPI_GETDRAGFULLWINDOWS:
      if (!pv) return FALSE;
      *static_cast<BOOL*>(pv) = dragFull;
      return TRUE;
    case SPI_SETDRAGFULLWINDOWS:
      // The new value arrives in uiParam, and any nonzero number is stored as TRUE. The queries
      // write through pv instead and fail when it is null.
      dragFull = uiParam ? TRUE : FALSE;
      return TRUE;
    case SPI_GETMOUSEHOVERTIME:
      if (!pv) return FALSE;
      *static_cast<UINT*>(pv) = 400;
      return TRUE;
    default:
      return FALSE;
  }
}

// ---------------------------------------------------------------------------
// Rectangles

BOOL SetRect(RECT* r, int l, int t, int rr, int b) {
  if (!r) return FALSE;
  *r = RECT{l, t, rr, b};
  return TRUE;
}
BOOL SetRectEmpty(RECT* r) { return SetRect(r, 0, 0, 0, 0); }
BOOL CopyRect(RECT* d, const RECT* s) {
  if (!d || !s) return FALSE;
  *d = *s;
  return TRUE;
}
// A rectangle without positive width and height counts as empty, including an inverted one, and so
// does a null pointer.
BOOL IsRectEmpty(const RECT* r) { return (!r || r->right <= r->left || r->bottom <= r->top) ? TRUE : FALSE; }
// Left and top edges are inside, right and bottom are outside: {0, 0, 10, 10} contains (9, 9) but
// not (10, 10). Adjacent rectangles thus never share a point.
BOOL PtInRect(const RECT* r, POINT p) {
  return (r && p.x >= r->left && p.x < r->right && p.y >= r->top && p.y < r->bottom) ? TRUE : FALSE;
}
BOOL OffsetRect(RECT* r, int dx, int dy) {
  if (!r) return FALSE;
  r->left += dx, r->right += dx, r->top += dy, r->bottom += dy;
  return TRUE;
}
// Moves each side outwards, so the width grows by 2 * dx. Negative values shrink and may invert
// the result: {0, 0, 10, 10} with -6, -6 becomes {6, 6, 4, 4}, which IsRectEmpty reports as empty.
BOOL InflateRect(RECT* r, int dx, int dy) {
  if (!r) return FALSE;
  r->left -= dx, r->right += dx, r->top -= dy, r->bottom += dy;
  return TRUE;
}
BOOL IntersectRect(RECT* d, const RECT* a, const RECT* b) {
  if (!d || !a || !b) return FALSE;
  // Built in a local first, so d may be the same rectangle as a or b. Rectangles that only touch
  // do not intersect: {0, 0, 10, 10} and {10, 0, 20, 10} give left = right = 10, so d is zeroed
  // and the result is FALSE.
  RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
         std::min(a->bottom, b->bottom)};
  if (IsRectEmpty(&r)) {
    *d = RECT{};
    return FALSE;
  }
  *d = r;
  return TRUE;
}
BOOL UnionRect(RECT* d, const RECT* a, const RECT* b) {
  if (!d || !a || !b) return FALSE;
  // An empty rectangle adds nothing, so its coordinates must not stretch the result; the other one
  // is copied instead. FALSE comes back only when both are empty or a pointer is null.
  if (IsRectEmpty(a)) return CopyRect(d, b) && !IsRectEmpty(b);
  if (IsRectEmpty(b)) return CopyRect(d, a);
  *d = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
            std::max(a->bottom, b->bottom)};
  return TRUE;
}
// Compares coordinates, not areas, so two empty rectangles at different positions are unequal. A
// null on either side gives FALSE, even when both are null.
BOOL EqualRect(const RECT* a, const RECT* b) {
  return (a && b && a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom) ? TRUE
                                                                                                              : FALSE;
}
