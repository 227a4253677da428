#pragma once
// The framework layer's window objects: command targets with static message
// maps and C++ window objects bound to windows of the window layer.
//
// A class with a message map declares DECLARE_MESSAGE_MAP() and defines
//   BEGIN_MESSAGE_MAP(CMyWnd, CWnd)
//     ON_WM_CREATE()
//     ON_COMMAND(ID_FILE_OPEN, OnFileOpen)
//     ON_NOTIFY(UDN_DELTAPOS, 1001, OnDeltaPos)
//   END_MESSAGE_MAP()
// Messages a class does not map go to its base class's map, then to the
// window's default procedure. WM_COMMAND, WM_NOTIFY, WM_DRAWITEM,
// WM_MEASUREITEM and the colour requests coming from a child control are
// offered to the control's own C++ object first (reflection: ON_NOTIFY_REFLECT,
// ON_CONTROL_REFLECT, OnChildNotify). Everything runs on the main thread.
#include <string>

#include "platform/ui/Object.h"
#include "platform/win/Gdi.h"
#include "platform/win/WinApi.h"

struct NMHDR;
class CCmdTarget;
class CWnd;

struct CPoint : POINT {
  CPoint() = default;
  CPoint(int px, int py) {
    x = px;
    y = py;
  }
  CPoint(const POINT& p) : POINT(p) {}
  bool operator==(const CPoint& o) const { return x == o.x && y == o.y; }
};

struct CSize : SIZE {
  CSize() = default;
  CSize(int w, int h) {
    cx = w;
    cy = h;
  }
};

struct CRect : RECT {
  CRect() = default;
  CRect(int l, int t, int r, int b) {
    left = l;
    top = t;
    right = r;
    bottom = b;
  }
  CRect(const RECT& r) : RECT(r) {}
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  CPoint TopLeft() const { return {left, top}; }
  CPoint BottomRight() const { return {right, bottom}; }
  bool IsRectEmpty() const { return right <= left || bottom <= top; }
  bool PtInRect(POINT p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
  void OffsetRect(int dx, int dy) { ::OffsetRect(this, dx, dy); }
  bool operator==(const CRect& o) const { return EqualRect(this, &o) != FALSE; }
  operator RECT*() { return this; }
  operator const RECT*() const { return this; }
};

namespace qm::ui {

// Messages reflected to a child control's own object are looked up in its
// map as kReflectBase + the message.
constexpr UINT kReflectBase = 0xBC00;

// One entry: the message, for WM_COMMAND/WM_NOTIFY the notification code and
// the range of control ids, and the handler, which casts the target to the
// class that declared the entry. A handler returns the message's result.
using MessageHandler = LRESULT (*)(CCmdTarget* target, WPARAM wParam, LPARAM lParam);
struct MessageMapEntry {
  UINT message;
  UINT code;
  UINT idFirst;
  UINT idLast;
  MessageHandler handler;
};
struct MessageMap {
  const MessageMap* (*base)();
  const MessageMapEntry* entries;  // ends with a null handler
};

// The first entry of the map (or its bases) for the message, code and id.
const MessageMapEntry* FindMessageEntry(const MessageMap* map, UINT message, UINT code, UINT id);

}  // namespace qm::ui

#define DECLARE_MESSAGE_MAP()                               \
 protected:                                                 \
  static const qm::ui::MessageMap* GetThisMessageMap();     \
  const qm::ui::MessageMap* GetMessageMap() const override; \
                                                            \
 public:

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                              \
  const qm::ui::MessageMap* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
  const qm::ui::MessageMap* theClass::GetThisMessageMap() {                                 \
    using ThisClass [[maybe_unused]] = theClass;                                            \
    using TheBaseClass = baseClass;                                                         \
    static const qm::ui::MessageMapEntry entries[] = {
#define END_MESSAGE_MAP()                                                            \
  { 0, 0, 0, 0, nullptr }                                                            \
  }                                                                                  \
  ;                                                                                  \
  static const qm::ui::MessageMap map = {&TheBaseClass::GetThisMessageMap, entries}; \
  return &map;                                                                       \
  }

#define QM_UI_SELF static_cast<ThisClass*>(t)
#define QM_UI_ENTRY(msg, code, first, last, body) \
  {msg, code, first, last, [](CCmdTarget * t, [[maybe_unused]] WPARAM wp, [[maybe_unused]] LPARAM lp) -> LRESULT body},

// Handler: LRESULT fn(WPARAM, LPARAM)
#define ON_MESSAGE(msg, fn) QM_UI_ENTRY(msg, 0, 0, 0, { return QM_UI_SELF->fn(wp, lp); })
#define ON_REGISTERED_MESSAGE(msgVar, fn) ON_MESSAGE(msgVar, fn)
// Handler: void fn()
#define ON_COMMAND(id, fn)             \
  QM_UI_ENTRY(WM_COMMAND, 0, id, id, { \
    QM_UI_SELF->fn();                  \
    return 0;                          \
  })
#define ON_COMMAND_RANGE(first, last, fn)          \
  QM_UI_ENTRY(WM_COMMAND, 0, first, last, {        \
    QM_UI_SELF->fn(static_cast<UINT>(LOWORD(wp))); \
    return 0;                                      \
  })
#define ON_CONTROL(code, id, fn)          \
  QM_UI_ENTRY(WM_COMMAND, code, id, id, { \
    QM_UI_SELF->fn();                     \
    return 0;                             \
  })
#define ON_BN_CLICKED(id, fn) ON_CONTROL(0, id, fn)
#define ON_EN_CHANGE(id, fn) ON_CONTROL(0x0300, id, fn)
#define ON_CBN_SELCHANGE(id, fn) ON_CONTROL(1, id, fn)
// Handler: void fn(NMHDR*, LRESULT*)
#define ON_NOTIFY(code, id, fn)                       \
  QM_UI_ENTRY(WM_NOTIFY, code, id, id, {              \
    LRESULT r = 0;                                    \
    QM_UI_SELF->fn(reinterpret_cast<NMHDR*>(lp), &r); \
    return r;                                         \
  })
// Reflected to the control itself. Handlers: void fn(NMHDR*, LRESULT*) and void fn().
#define ON_NOTIFY_REFLECT(code, fn)                           \
  QM_UI_ENTRY(qm::ui::kReflectBase + WM_NOTIFY, code, 0, 0, { \
    LRESULT r = 0;                                            \
    QM_UI_SELF->fn(reinterpret_cast<NMHDR*>(lp), &r);         \
    return r;                                                 \
  })
#define ON_CONTROL_REFLECT(code, fn)                           \
  QM_UI_ENTRY(qm::ui::kReflectBase + WM_COMMAND, code, 0, 0, { \
    QM_UI_SELF->fn();                                          \
    return 0;                                                  \
  })

// The window messages, with the handler signatures of the framework.
#define ON_WM_CREATE() \
  QM_UI_ENTRY(WM_CREATE, 0, 0, 0, { return QM_UI_SELF->OnCreate(reinterpret_cast<CREATESTRUCT*>(lp)); })
#define ON_WM_DESTROY()              \
  QM_UI_ENTRY(WM_DESTROY, 0, 0, 0, { \
    QM_UI_SELF->OnDestroy();         \
    return 0;                        \
  })
#define ON_WM_CLOSE()              \
  QM_UI_ENTRY(WM_CLOSE, 0, 0, 0, { \
    QM_UI_SELF->OnClose();         \
    return 0;                      \
  })
#define ON_WM_PAINT()              \
  QM_UI_ENTRY(WM_PAINT, 0, 0, 0, { \
    QM_UI_SELF->OnPaint();         \
    return 0;                      \
  })
#define ON_WM_ERASEBKGND() \
  QM_UI_ENTRY(WM_ERASEBKGND, 0, 0, 0, { return QM_UI_SELF->OnEraseBkgnd(reinterpret_cast<HDC>(wp)); })
#define ON_WM_SIZE()                                                   \
  QM_UI_ENTRY(WM_SIZE, 0, 0, 0, {                                      \
    QM_UI_SELF->OnSize(static_cast<UINT>(wp), LOWORD(lp), HIWORD(lp)); \
    return 0;                                                          \
  })
#define ON_WM_MOVE()                                        \
  QM_UI_ENTRY(WM_MOVE, 0, 0, 0, {                           \
    QM_UI_SELF->OnMove(GET_X_LPARAM(lp), GET_Y_LPARAM(lp)); \
    return 0;                                               \
  })
#define ON_WM_SHOWWINDOW()                                                  \
  QM_UI_ENTRY(WM_SHOWWINDOW, 0, 0, 0, {                                     \
    QM_UI_SELF->OnShowWindow(static_cast<BOOL>(wp), static_cast<UINT>(lp)); \
    return 0;                                                               \
  })
#define ON_WM_TIMER()                               \
  QM_UI_ENTRY(WM_TIMER, 0, 0, 0, {                  \
    QM_UI_SELF->OnTimer(static_cast<UINT_PTR>(wp)); \
    return 0;                                       \
  })
#define ON_WM_SYSCOMMAND()                               \
  QM_UI_ENTRY(WM_SYSCOMMAND, 0, 0, 0, {                  \
    QM_UI_SELF->OnSysCommand(static_cast<UINT>(wp), lp); \
    return 0;                                            \
  })
#define QM_UI_MOUSE(msg, fn)                                                           \
  QM_UI_ENTRY(msg, 0, 0, 0, {                                                          \
    QM_UI_SELF->fn(static_cast<UINT>(wp), CPoint(GET_X_LPARAM(lp), GET_Y_LPARAM(lp))); \
    return 0;                                                                          \
  })
#define ON_WM_MOUSEMOVE() QM_UI_MOUSE(WM_MOUSEMOVE, OnMouseMove)
#define ON_WM_LBUTTONDOWN() QM_UI_MOUSE(WM_LBUTTONDOWN, OnLButtonDown)
#define ON_WM_LBUTTONUP() QM_UI_MOUSE(WM_LBUTTONUP, OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK() QM_UI_MOUSE(WM_LBUTTONDBLCLK, OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() QM_UI_MOUSE(WM_RBUTTONDOWN, OnRButtonDown)
#define ON_WM_RBUTTONUP() QM_UI_MOUSE(WM_RBUTTONUP, OnRButtonUp)
#define ON_WM_MBUTTONDOWN() QM_UI_MOUSE(WM_MBUTTONDOWN, OnMButtonDown)
#define ON_WM_MBUTTONUP() QM_UI_MOUSE(WM_MBUTTONUP, OnMButtonUp)
#define ON_WM_MOUSEWHEEL()                                                                                   \
  QM_UI_ENTRY(WM_MOUSEWHEEL, 0, 0, 0, {                                                                      \
    return QM_UI_SELF->OnMouseWheel(GET_KEYSTATE_WPARAM(wp), static_cast<short>(GET_WHEEL_DELTA_WPARAM(wp)), \
                                    CPoint(GET_X_LPARAM(lp), GET_Y_LPARAM(lp)));                             \
  })
#define ON_WM_KEYDOWN()                                                   \
  QM_UI_ENTRY(WM_KEYDOWN, 0, 0, 0, {                                      \
    QM_UI_SELF->OnKeyDown(static_cast<UINT>(wp), LOWORD(lp), HIWORD(lp)); \
    return 0;                                                             \
  })
#define ON_WM_SETCURSOR()                                                                                 \
  QM_UI_ENTRY(WM_SETCURSOR, 0, 0, 0, {                                                                    \
    return QM_UI_SELF->OnSetCursor(CWnd::FromHandle(reinterpret_cast<HWND>(wp)), LOWORD(lp), HIWORD(lp)); \
  })

#define ON_WM_SETFOCUS()                                                  \
  QM_UI_ENTRY(WM_SETFOCUS, 0, 0, 0, {                                     \
    QM_UI_SELF->OnSetFocus(CWnd::FromHandle(reinterpret_cast<HWND>(wp))); \
    return 0;                                                             \
  })
#define ON_WM_KILLFOCUS()                                                  \
  QM_UI_ENTRY(WM_KILLFOCUS, 0, 0, 0, {                                     \
    QM_UI_SELF->OnKillFocus(CWnd::FromHandle(reinterpret_cast<HWND>(wp))); \
    return 0;                                                              \
  })
#define ON_WM_CHAR()                                                   \
  QM_UI_ENTRY(WM_CHAR, 0, 0, 0, {                                      \
    QM_UI_SELF->OnChar(static_cast<UINT>(wp), LOWORD(lp), HIWORD(lp)); \
    return 0;                                                          \
  })
#define ON_WM_KEYUP()                                                   \
  QM_UI_ENTRY(WM_KEYUP, 0, 0, 0, {                                      \
    QM_UI_SELF->OnKeyUp(static_cast<UINT>(wp), LOWORD(lp), HIWORD(lp)); \
    return 0;                                                           \
  })
#define ON_WM_CONTEXTMENU()                                                 \
  QM_UI_ENTRY(WM_CONTEXTMENU, 0, 0, 0, {                                    \
    QM_UI_SELF->OnContextMenu(CWnd::FromHandle(reinterpret_cast<HWND>(wp)), \
                              CPoint(GET_X_LPARAM(lp), GET_Y_LPARAM(lp)));  \
    return 0;                                                               \
  })
#define ON_WM_GETMINMAXINFO()                                       \
  QM_UI_ENTRY(WM_GETMINMAXINFO, 0, 0, 0, {                          \
    QM_UI_SELF->OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(lp)); \
    return 0;                                                       \
  })
#define ON_WM_NCHITTEST() \
  QM_UI_ENTRY(WM_NCHITTEST, 0, 0, 0, { return QM_UI_SELF->OnNcHitTest(CPoint(GET_X_LPARAM(lp), GET_Y_LPARAM(lp))); })
#define ON_WM_MOUSELEAVE()              \
  QM_UI_ENTRY(WM_MOUSELEAVE, 0, 0, 0, { \
    QM_UI_SELF->OnMouseLeave();         \
    return 0;                           \
  })
#define ON_WM_CAPTURECHANGED()                                                  \
  QM_UI_ENTRY(WM_CAPTURECHANGED, 0, 0, 0, {                                     \
    QM_UI_SELF->OnCaptureChanged(CWnd::FromHandle(reinterpret_cast<HWND>(lp))); \
    return 0;                                                                   \
  })
#define ON_WM_RBUTTONDBLCLK() QM_UI_MOUSE(WM_RBUTTONDBLCLK, OnRButtonDblClk)
#define QM_UI_SCROLL(msg, fn)                                                     \
  QM_UI_ENTRY(msg, 0, 0, 0, {                                                     \
    QM_UI_SELF->fn(LOWORD(wp), static_cast<UINT>(static_cast<short>(HIWORD(wp))), \
                   CWnd::FromHandle(reinterpret_cast<HWND>(lp)));                 \
    return 0;                                                                     \
  })
#define ON_WM_HSCROLL() QM_UI_SCROLL(0x0114, OnHScroll)
#define ON_WM_VSCROLL() QM_UI_SCROLL(0x0115, OnVScroll)
// The colour requests of child controls; handler: HBRUSH fn(HDC, CWnd* control, UINT CTLCOLOR_*).
constexpr UINT CTLCOLOR_EDIT = 1;
constexpr UINT CTLCOLOR_LISTBOX = 2;
constexpr UINT CTLCOLOR_BTN = 3;
constexpr UINT CTLCOLOR_STATIC = 6;
#define QM_UI_CTLCOLOR(msg, kind)                                                                               \
  QM_UI_ENTRY(msg, 0, 0, 0, {                                                                                   \
    return reinterpret_cast<LRESULT>(                                                                           \
        QM_UI_SELF->OnCtlColor(reinterpret_cast<HDC>(wp), CWnd::FromHandle(reinterpret_cast<HWND>(lp)), kind)); \
  })
#define ON_WM_CTLCOLOR()                         \
  QM_UI_CTLCOLOR(WM_CTLCOLOREDIT, CTLCOLOR_EDIT) \
  QM_UI_CTLCOLOR(0x0134, CTLCOLOR_LISTBOX)       \
  QM_UI_CTLCOLOR(0x0135, CTLCOLOR_BTN)           \
  QM_UI_CTLCOLOR(WM_CTLCOLORSTATIC, CTLCOLOR_STATIC)

class CCmdTarget : public CObject {
  DECLARE_DYNAMIC(CCmdTarget)
  CCmdTarget() = default;
  CCmdTarget(const CCmdTarget&) = delete;
  CCmdTarget& operator=(const CCmdTarget&) = delete;

  // Looks the command (a WM_COMMAND id and notification code) up in this
  // object's map; TRUE when a handler ran.
  virtual BOOL OnCmdMsg(UINT id, int code);

 protected:
  static const qm::ui::MessageMap* GetThisMessageMap();
  virtual const qm::ui::MessageMap* GetMessageMap() const;
};

class CWnd : public CCmdTarget {
  DECLARE_DYNCREATE(CWnd)
  HWND m_hWnd = nullptr;

  CWnd() = default;
  // Destroys the window when it is still alive (a temporary wrapper only lets go).
  ~CWnd() override;

  HWND GetSafeHwnd() const { return m_hWnd; }
  operator HWND() const { return GetSafeHwnd(); }

  // The object bound to the window; for a window without one, a temporary
  // wrapper that lives until the next idle time (or until the window goes).
  static CWnd* FromHandle(HWND hwnd);
  static CWnd* FromHandlePermanent(HWND hwnd);
  // Frees the temporary wrappers (idle processing does this).
  static void DeleteTempMap();

  // Binds the object to a window without taking over its procedure.
  BOOL Attach(HWND hwnd);
  HWND Detach();
  // Binds the object and routes the window's messages through its map; the
  // window's own procedure becomes the default procedure.
  BOOL SubclassWindow(HWND hwnd);
  BOOL SubclassDlgItem(UINT id, CWnd* parent);
  HWND UnsubclassWindow();

  // Null class name: the framework's own window class. A window of another
  // class is subclassed as soon as it exists (its creation messages go to
  // that class's procedure alone).
  virtual BOOL CreateEx(DWORD exStyle, const char* className, const char* windowName, DWORD style, const RECT& rect,
                        CWnd* parent, UINT id, void* param = nullptr);
  virtual BOOL Create(const char* className, const char* windowName, DWORD style, const RECT& rect, CWnd* parent,
                      UINT id);
  virtual BOOL DestroyWindow();

  virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
  // Called for every message the framework's loops retrieve for this window
  // or one of its children before it is dispatched; TRUE keeps it from being
  // dispatched.
  virtual BOOL PreTranslateMessage(MSG* msg);
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  // The window's previous procedure (subclassed) or the layer's default.
  virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  // The current message to the default procedure (inside a handler).
  LRESULT Default();
  virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
  virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
  virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result);
  // A message of this control reflected by its parent; TRUE when handled.
  virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
  // After WM_NCDESTROY, when the object no longer has a window.
  virtual void PostNcDestroy() {}

  // Modal loop on this window: runs until EndModalLoop, the window is
  // destroyed (result -1) or WM_QUIT arrives (posted again for the outer
  // loop, result -1). Loops end in any order: a loop that was ended while
  // another ran inside it returns as soon as the inner one has.
  int RunModalLoop();
  void EndModalLoop(int result);
  bool ContinueModal() const { return inModalLoop_ && !modalEnded_; }

  // Thin forms of the layer's calls.
  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
  BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
  void SetWindowText(const char* text);
  std::string GetWindowText() const;
  CWnd* GetDlgItem(int id) const;
  int GetDlgCtrlID() const;
  void SetDlgItemText(int id, const char* text);
  std::string GetDlgItemText(int id) const;
  void CheckDlgButton(int id, UINT check);
  UINT IsDlgButtonChecked(int id) const;
  CWnd* GetParent() const;
  BOOL ShowWindow(int cmd);
  BOOL IsWindowVisible() const;
  BOOL EnableWindow(BOOL enable = TRUE);
  BOOL IsWindowEnabled() const;
  void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
  void MoveWindow(const RECT& r, BOOL repaint = TRUE);
  BOOL SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags);
  void GetClientRect(RECT* r) const;
  void GetWindowRect(RECT* r) const;
  void ScreenToClient(POINT* p) const;
  void ClientToScreen(POINT* p) const;
  void ScreenToClient(RECT* r) const;
  void ClientToScreen(RECT* r) const;
  void Invalidate(BOOL erase = TRUE);
  void UpdateWindow();
  CWnd* SetFocus();
  static CWnd* GetFocus();
  void SetFont(HFONT font, BOOL redraw = TRUE);
  HFONT GetFont() const;
  DWORD GetStyle() const;
  DWORD GetExStyle() const;
  UINT_PTR SetTimer(UINT_PTR id, UINT elapse, TIMERPROC proc = nullptr);
  BOOL KillTimer(UINT_PTR id);
  // Caption null: the application's name.
  int MessageBox(const char* text, const char* caption = nullptr, UINT type = MB_OK);
  void CenterWindow(CWnd* alternateOwner = nullptr);

 protected:
  // Handlers with the framework's default behaviour (the message's default
  // procedure), for derived classes that map the message and chain.
  int OnCreate(CREATESTRUCT*) { return static_cast<int>(Default()); }
  void OnDestroy() { Default(); }
  void OnClose() { Default(); }
  void OnPaint() { Default(); }
  BOOL OnEraseBkgnd(HDC) { return static_cast<BOOL>(Default()); }
  void OnSize(UINT, int, int) { Default(); }
  void OnMove(int, int) { Default(); }
  void OnShowWindow(BOOL, UINT) { Default(); }
  void OnTimer(UINT_PTR) { Default(); }
  void OnSysCommand(UINT, LPARAM) { Default(); }
  void OnMouseMove(UINT, CPoint) { Default(); }
  void OnLButtonDown(UINT, CPoint) { Default(); }
  void OnLButtonUp(UINT, CPoint) { Default(); }
  void OnLButtonDblClk(UINT, CPoint) { Default(); }
  void OnRButtonDown(UINT, CPoint) { Default(); }
  void OnRButtonUp(UINT, CPoint) { Default(); }
  void OnMButtonDown(UINT, CPoint) { Default(); }
  void OnMButtonUp(UINT, CPoint) { Default(); }
  BOOL OnMouseWheel(UINT, short, CPoint) { return static_cast<BOOL>(Default()); }
  void OnKeyDown(UINT, UINT, UINT) { Default(); }
  BOOL OnSetCursor(CWnd*, UINT, UINT) { return static_cast<BOOL>(Default()); }
  void OnSetFocus(CWnd*) { Default(); }
  void OnKillFocus(CWnd*) { Default(); }
  void OnChar(UINT, UINT, UINT) { Default(); }
  void OnKeyUp(UINT, UINT, UINT) { Default(); }
  void OnContextMenu(CWnd*, CPoint) { Default(); }
  void OnGetMinMaxInfo(MINMAXINFO*) { Default(); }
  LRESULT OnNcHitTest(CPoint) { return Default(); }
  void OnMouseLeave() { Default(); }
  void OnCaptureChanged(CWnd*) { Default(); }
  void OnRButtonDblClk(UINT, CPoint) { Default(); }
  void OnHScroll(UINT, UINT, CWnd*) { Default(); }
  void OnVScroll(UINT, UINT, CWnd*) { Default(); }
  HBRUSH OnCtlColor(HDC, CWnd*, UINT) { return reinterpret_cast<HBRUSH>(Default()); }

  static const qm::ui::MessageMap* GetThisMessageMap();
  const qm::ui::MessageMap* GetMessageMap() const override;

 private:
  friend LRESULT FrameworkWindowProc(HWND, UINT, WPARAM, LPARAM);
  friend struct WndRegistry;
  static LRESULT Dispatch(CWnd* wnd, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  void Bind(HWND hwnd);

  WNDPROC superProc_ = nullptr;  // the procedure replaced by subclassing
  bool temporary_ = false;
  bool inModalLoop_ = false;
  bool modalEnded_ = false;
  int modalResult_ = -1;
  MSG current_{};  // the message being handled (for Default)
};

// The procedure of the framework's window classes.
LRESULT FrameworkWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

namespace qm::ui {

// The framework's plain window class (registered on first use).
const char* FrameworkWindowClass();
// Registers a window class whose windows are bound to C++ objects.
void RegisterFrameworkClass(const char* name, HBRUSH background);

// Offers the message to PreTranslateMessage of the windows from msg->hwnd up
// to the top-level window, then to the application; TRUE when one took it.
BOOL PreTranslateForLoop(MSG* msg);

// One round of the framework's message pump: waits for a message, offers it
// for translation and dispatches it. FALSE on WM_QUIT (the exit code in *msg).
BOOL PumpMessage(MSG* msg);

}  // namespace qm::ui
