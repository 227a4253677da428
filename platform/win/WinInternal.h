#pragma once
// Inside the window layer: the handle table, the window records, the widget
// that backs a window, the message queue and the timers.
#include <QCursor>
#include <QEvent>
#include <QEventLoop>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QRegion>
#include <QWidget>
#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/win/Gdi.h"
#include "platform/win/WinApi.h"

// A cursor (or icon) of the layer.
struct HICON__ {
  QCursor cursor;
  POINT hot;
  bool shared = false;
};

namespace qm::win::detail {

HCURSOR AddCursor(HICON__* c);  // registers a new cursor handle

struct WindowClass {
  std::string name;
  UINT style = 0;
  WNDPROC proc = nullptr;
  HCURSOR cursor = nullptr;
  HBRUSH background = nullptr;
  HICON icon = nullptr;
  HINSTANCE instance = nullptr;
  ATOM atom = 0;
};

class WinWidget;

struct Window {
  HWND handle = nullptr;
  std::shared_ptr<WindowClass> cls;
  WNDPROC proc = nullptr;
  DWORD style = 0;
  DWORD exStyle = 0;
  HWND parent = nullptr;  // child: parent; top-level: owner
  int id = 0;
  HINSTANCE instance = nullptr;
  LONG_PTR userData = 0;
  std::string text;
  std::map<std::string, void*> props;
  std::vector<HWND> children;  // creation order; z-order lives in Qt
  QPointer<WinWidget> widget;
  QImage backing;   // client area, Format_RGB32
  QRegion invalid;  // client coordinates; guarded by State::mu
  bool eraseNeeded = false;
  unsigned validations = 0;  // counts BeginPaint and ValidateRect
  bool destroying = false;
  bool applying = false;  // SetWindowPos is changing the widget
  bool visible = false;
  bool minimized = false;
  bool maximized = false;  // frameless windows: by the layer
  QRect restoreRect;       // window rect before maximising (screen)
  QRect reported;          // the last geometry reported by WM_WINDOWPOSCHANGED
  bool haveRegion = false;
  QRegion region;  // window region (window coordinates)
  HFONT font = nullptr;
  // mouse tracking
  DWORD trackFlags = 0;
  DWORD hoverTime = 400;
  QPoint hoverStart;
  bool hoverArmed = false;
  int hoverTimerId = 0;
  bool IsChild() const { return (style & WS_CHILD) != 0 && parent != nullptr; }
};

struct Timer {
  HWND hwnd = nullptr;
  UINT_PTR id = 0;
  TIMERPROC proc = nullptr;
  int qtId = 0;
  bool fired = false;
};

struct QueuedItem {
  MSG msg;
};

struct CrossSend {
  HWND hwnd;
  UINT msg;
  WPARAM wp;
  LPARAM lp;
  LRESULT result = 0;
  bool done = false;
};

// The object on the main thread that receives wake-ups and timer ticks.
class Host : public QObject {
 public:
  Host();
  int StartTimer(int ms) { return startTimer(ms < 1 ? 1 : ms, Qt::PreciseTimer); }
  void StopTimer(int id) { killTimer(id); }

 protected:
  void customEvent(QEvent* e) override;
  void timerEvent(QTimerEvent* e) override;
};

struct ModalLoop {
  bool ended = false;
  int code = 0;
};

struct MoveSize {
  HWND hwnd = nullptr;
  QEventLoop* loop = nullptr;
  bool withButton = false;
  MINMAXINFO mmi{};
  bool active = false;
  bool manual = false;
  bool sizing = false;
  int edge = 0;  // WMSZ_*
  QPoint startCursor;
  QRect startRect;  // screen
  bool done = false;
};

struct State {
  std::recursive_mutex mu;
  std::unordered_map<std::uintptr_t, std::unique_ptr<Window>> windows;
  std::uintptr_t nextHandle = 0x100;
  std::map<std::string, std::shared_ptr<WindowClass>> classes;  // by lower-case name
  ATOM nextAtom = 0xC000;
  std::map<std::string, UINT> registered;
  UINT nextRegistered = kFirstRegisteredMessage;
  std::deque<MSG> queue;  // the main thread's posted and input messages
  std::deque<CrossSend*> crossSends;
  bool quitPosted = false;
  int quitCode = 0;
  std::vector<Timer> timers;
  Host* host = nullptr;
  std::atomic<bool> wakePending{false};
  std::thread::id mainThread;
  int procDepth = 0;
  int widgetEventDepth = 0;                  // inside an event handler of a window's widget
  std::vector<QPointer<QWidget>> graveyard;  // widgets of destroyed windows
  std::vector<int> waiters;                  // procDepth of each GetMessage waiting now
  std::vector<ModalLoop*> modalLoops;
  // input state
  HWND capture = nullptr;
  HWND focus = nullptr;
  HWND active = nullptr;
  std::uint8_t keys[256] = {};
  // A key event noted ahead of a control's Qt widget, which may pass that
  // same event on to the control's window widget: what the key was before.
  struct {
    const QEvent* event = nullptr;
    int vk = 0;
    bool wasDown = false;
  } notedAhead;
  bool capsToggled = false;
  QPoint lastCursor;
  bool haveLastCursor = false;
  DWORD lastMsgTime = 0;
  DWORD lastMsgPos = 0;
  // double clicks
  HWND lastClickWnd = nullptr;
  UINT lastClickMsg = 0;
  DWORD lastClickTime = 0;
  QPoint lastClickPos;
  bool lastClickWasDouble = false;
  MoveSize moveSize;
  HCURSOR cursor = nullptr;
  QPointer<QWidget> cursorWidget;
  MessageBoxHandler messageBoxHandler = nullptr;
  HWND desktop = reinterpret_cast<HWND>(0x10);
};

State& S();
void EnsureHost();
bool OnMainThread();
Window* Find(HWND h);  // null when not a window (callers on the main thread)
QWidget* ParentWidgetFor(Window* w);
void Wake();
DWORD Now();
bool IsOffscreen();
QPoint CursorScreenPos();

// Calls the window's procedure (counting the nesting).
LRESULT CallProc(WNDPROC proc, HWND h, UINT m, WPARAM wp, LPARAM lp);
void Enqueue(const MSG& m);
void RemoveQueuedFor(HWND h);
void KillTimersOf(HWND h);
void DispatchPending();
// Deletes the widgets of destroyed windows when no handler of theirs can be running.
void BuryWidgets();

// Placement
void SyncBacking(Window* w);
void NotifyGeometry(HWND h, UINT flags);
QRect WindowRectOf(Window* w);  // screen coordinates
LRESULT DoSysCommand(HWND h, WPARAM wp, LPARAM lp);
void MoveSizeMouse(QEvent::Type type, QPoint global, Qt::MouseButtons buttons);
void ApplyWindowFlags(Window* w);

// Input
void TrackingOnMouse(Window* target, QPoint client, HWND under);
void TrackingOnLeave(HWND h);
void HoverTimerFired(int qtId);
void ForgetInput(HWND h);
// Queued mouse input carries this in MSG::lPrivate until it is retrieved.
constexpr DWORD kRawMouse = 0x40000000;
// Queued key input carries the state of Shift, Control and Alt at the key's
// time in MSG::lPrivate (above the character it types) until it is
// retrieved: then the key state is that of the message being handled, as
// GetKeyState reports it, however far the input has run ahead.
constexpr DWORD kKeyModifiers = 0x20000000;
constexpr DWORD kKeyShift = 0x01000000, kKeyControl = 0x02000000, kKeyAlt = 0x04000000;
constexpr DWORD kKeyCharacter = 0x00FFFFFF;
// Sets the key state of a retrieved key message and leaves its character.
void TakeKeyModifiers(MSG* m, bool apply);
void CookInput(MSG* m);

// Regions of the GDI part
bool RegionGet(HRGN rgn, QRegion* out);
bool RegionSet(HRGN rgn, const QRegion& r);
int RegionType(const QRegion& r);
HRGN RegionNew(const QRegion& r);
MINMAXINFO QueryMinMax(HWND h);

// Key mapping
int VirtualKeyFromQt(int qtKey, Qt::KeyboardModifiers mods, quint32 nativeVirtualKey);
// Notes a key going down or up, with the modifiers it came with, in the key
// state GetKeyState reports. Noting the same key twice (a key event passed
// on to a parent widget) changes nothing more.
// Returns whether the key was down before.
bool NoteKey(int vk, bool down, Qt::KeyboardModifiers mods);

class WinWidget : public QWidget {
 public:
  WinWidget(HWND h, QWidget* parent, Qt::WindowFlags flags, bool native);
  HWND hwnd() const { return hwnd_; }
  QPaintEngine* paintEngine() const override;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void keyReleaseEvent(QKeyEvent* e) override;
  void leaveEvent(QEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void moveEvent(QMoveEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void changeEvent(QEvent* e) override;
  bool event(QEvent* e) override;
  bool focusNextPrevChild(bool) override { return false; }

 private:
  void Mouse(QMouseEvent* e, QEvent::Type type);
  void Key(QKeyEvent* e, bool down);
  HWND hwnd_;
  bool native_;
  ulong lastPressTimestamp_ = 0;
  Qt::MouseButton lastPressButton_ = Qt::NoButton;
};

}  // namespace qm::win::detail
